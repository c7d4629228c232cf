#pragma once
// The logon dialog: a user number or name and the password.
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class TLogonForm : public QDialog {
    Q_OBJECT
public:
    explicit TLogonForm(QWidget* parent = nullptr);

    QComboBox* UserIDBox = nullptr;
    QLineEdit* PasswordEdit = nullptr;
    QPushButton* ButtonOK = nullptr;
    QPushButton* ButtonCancel = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;

    void ButtonOKClick();
    void ButtonCancelClick();
    int Failures() const { return m_failures; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    int m_failures = 0;
};
