#pragma once
// The telephone entry: asks for a telephone number to search for.
#include "QZDialogUnit.h"
#include "QZEditUnit.h"

#include <QPushButton>

class TSelectClientPhoneForm : public TQZDialog {
    Q_OBJECT
public:
    explicit TSelectClientPhoneForm(QWidget* parent = nullptr);

    TQZEdit* PhoneEdit = nullptr;
    QPushButton* Button_ok = nullptr;
    QPushButton* Button_Close = nullptr;

    // The number typed, trimmed (read after OK).
    QString PhoneNumber() const { return PhoneEdit->text().trimmed(); }

protected:
    void showEvent(QShowEvent* event) override;
    void FormShow();
    void Button_okClick();
};
