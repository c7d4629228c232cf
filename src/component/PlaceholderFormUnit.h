#pragma once
// Stand-ins for windows that this build does not carry yet: a child window
// and a dialog that say so, and behave like the real ones towards the main
// window (their notices, their close).
#include <QDialog>
#include <QWidget>

class TPlaceholderForm : public QWidget {
    Q_OBJECT
public:
    TPlaceholderForm(const QString& formName, const QString& caption, QWidget* parent = nullptr);
    QString FormName() const { return objectName(); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
};

class TPlaceholderDialog : public QDialog {
    Q_OBJECT
public:
    TPlaceholderDialog(const QString& formName, const QString& caption, QWidget* parent = nullptr);
};
