/*
 * Turns one field, relation and value into a single condition and closes with mrOk. Both the
 * search and the all-data path end with that same result, so AllData tells them apart. Keys the
 * base class leaves unhandled are then tried here as focus moves.
 */
#include "QZFindSimpleFormUnit.h"

#include "QZErrorUnit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

TQZFindSimpleForm::TQZFindSimpleForm(QWidget* parent) : TQZFindBaseForm(parent)
{
    setObjectName(QStringLiteral("QZFindSimpleForm"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {SureButton, AllDataButton, CloseButton})
        buttons->addWidget(b);
    auto* top = new QVBoxLayout(this);
    top->addLayout(EditorGrid());
    top->addLayout(buttons);

    QWidget* order[] = {ComboBox1, ComboBox2, TextEdit, DateEdit, ComboBox3, YearEdit, MonthEdit,
                        SureButton, AllDataButton, CloseButton};
    // Each pass links one neighbouring pair, so the pairs must run in order to form a single
    // chain.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(AllDataButton, &QPushButton::clicked, this, [this] { AllDataButtonClick(); });
    installEventFilter(this);
    WatchControls(findChildren<QWidget*>());
}

void TQZFindSimpleForm::SureButtonClick()
{
    AllData = false;
    TFindCondition condition;
    // Building into a local keeps the previous Result intact when the input is refused, and the
    // window stays open.
    if (!BuildCondition(true, TFindJoin::None, condition))
        return;
    Result = condition;
    SetModalResult(mrOk);
}

void TQZFindSimpleForm::AllDataButtonClick()
{
    // The condition of the last search stays readable; the caller tests the flag first.
    AllData = true;
    SetModalResult(mrOk);
}

bool TQZFindSimpleForm::ControlKeyDown(QWidget* control, QKeyEvent* event)
{
    if (TQZFindBaseForm::ControlKeyDown(control, event))
        return true;
    // Enter on the numeric keypad carries KeypadModifier, so it must pass as unmodified.
    if (event->modifiers() != Qt::NoModifier && event->modifiers() != Qt::KeypadModifier)
        return false;
    // DateEdit is left out, so its Enter and arrow keys are not consumed here.
    const bool moves = control == ComboBox1 || control == ComboBox2 || control == ComboBox3 || control == TextEdit
                       || control == YearEdit || control == MonthEdit;
    if (!moves)
        return false;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Right: MoveFocus(true); return true;
    case Qt::Key_Left: MoveFocus(false); return true;
    default: return false;
    }
}
