#pragma once
// The splash window shown while the database is opened.
#include <QTimer>
#include <QWidget>

class TShowForm : public QWidget {
    Q_OBJECT
public:
    explicit TShowForm(QWidget* parent = nullptr, int interval = 3000);
    QTimer* tmMainTimer = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void FormCreate();
    void tmMainTimerTimer();
};
