#pragma once
// The one-condition find window: one field, one relation and one value give
// one condition, and the window closes. It keeps no list of conditions; the
// last field, relation and value stay chosen for the next search.
#include "QZFindFormUnit.h"

class TQZFindSimpleForm : public TQZFindBaseForm {
    Q_OBJECT
public:
    explicit TQZFindSimpleForm(QWidget* parent = nullptr);

    // The condition of the last search that ended with OK.
    TFindCondition Result;

    TFindWindow Kind() const override { return TFindWindow::Simple; }

    void SureButtonClick() override;
    void AllDataButtonClick();

protected:
    bool ControlKeyDown(QWidget* control, QKeyEvent* event) override;
};
