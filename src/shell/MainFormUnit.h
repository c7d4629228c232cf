#pragma once
// The main window: child windows live in its MDI area.
#include <QMainWindow>
#include <QMdiArea>

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);
    QMdiArea* MdiArea() const { return m_mdi; }
    // The title: the company name followed by "房地产销售管理系统".
    void UpdateTitle();

private:
    QMdiArea* m_mdi = nullptr;
};
