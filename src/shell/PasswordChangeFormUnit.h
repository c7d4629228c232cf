#pragma once
// The logged-on user replaces the own password: the old one, the new one
// twice. The stored text is the salted hash of the password; the old
// password is checked against it in code.
#include "QZBaseFormUnit.h"

#include <QLabel>
#include <QPushButton>

class TQZEdit;

class TPasswordChangeForm : public TQZBaseForm {
    Q_OBJECT
public:
    explicit TPasswordChangeForm(QWidget* owner = nullptr);
    ~TPasswordChangeForm() override;

    TQZEdit* QZEdit3 = nullptr; // old password
    TQZEdit* QZEdit1 = nullptr; // new password
    TQZEdit* QZEdit2 = nullptr; // the new password again
    QPushButton* Button_ok = nullptr;
    QPushButton* Button_Close = nullptr;

    void Button_okClick();
    void Button_CloseClick();

protected:
    void FormShow() override;
    void FormActivate() override;
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
};
