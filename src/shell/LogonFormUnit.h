/*
 * Declares a dialog whose controls are public and whose result is read from accept or reject, with
 * the failure count kept per dialog object.
 */
#pragma once
// The logon dialog: a user number or name and the password.
#include "QZDialogUnit.h"

#include <QLabel>
#include <QPushButton>

class TQZComboBox;
class TQZEdit;

class TLogonForm : public TQZDialog {
    Q_OBJECT
public:
    explicit TLogonForm(QWidget* parent = nullptr);

    TQZComboBox* UserIDBox = nullptr;
    TQZEdit* PasswordEdit = nullptr;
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
    // Counts failed attempts that allowed another try, so it stops at 3; the attempt that closes
    // the dialog is not added.
    int m_failures = 0;
};
