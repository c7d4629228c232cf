#pragma once
// The input-method chooser: the input methods installed on the computer,
// followed by three empty entries.
#include "QZDialogUnit.h"
#include "QZEditUnit.h"

#include <QPushButton>

class TSelectImesForm : public TQZDialog {
    Q_OBJECT
public:
    explicit TSelectImesForm(QWidget* parent = nullptr);

    TQZComboBox* QZComboBox1 = nullptr;
    QPushButton* Button_ok = nullptr;
    QPushButton* Button_Close = nullptr;

    QString ChosenName() const { return QZComboBox1->currentText(); }
};
