/*
 * Offers a few options as radio buttons and hands back the chosen one as a number. TQZRadioGroup
 * keeps its buttons under the ids 0 to Count() - 1, and its placing, reading and selecting all
 * rely on that. TSelectItemForm sizes itself on showing, when the options are known, and stores
 * the choice on OK; TSelectItemQueryForm adds a way to cancel. Set the items before the form is
 * shown.
 */
#include "SelectItemFormUnit.h"

#include "QZMsgUnit.h"
#include "QZScreenFit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

TQZRadioGroup::TQZRadioGroup(QWidget* parent) : QGroupBox(parent)
{
    // Becomes the group's layout and is owned by it; PlaceButtons casts layout() back to this
    // type.
    new QGridLayout(this);
    m_buttons.setExclusive(true);
}

void TQZRadioGroup::SetItems(const QStringList& items)
{
    // buttons() returns a copy of the list, so removing from the group inside the loop is allowed.
    // The old buttons must go first, as the new ones take the same ids from 0.
    for (QAbstractButton* b : m_buttons.buttons()) {
        m_buttons.removeButton(b);
        delete b;
    }
    int id = 0;
    for (const QString& text : items)
        m_buttons.addButton(new QRadioButton(text, this), id++);
    PlaceButtons();
}

void TQZRadioGroup::SetColumns(int columns)
{
    m_columns = std::max(columns, 1);
    PlaceButtons();
}

void TQZRadioGroup::PlaceButtons()
{
    auto* grid = static_cast<QGridLayout*>(layout());
    const int count = Count();
    // Rounded up: 5 options in 2 columns need (5 + 1) / 2 = 3 rows, so options 0 to 2 fill the
    // first column and 3 and 4 the second. With no options rows is 0, but the loop that divides by
    // it does not run.
    const int rows = (count + m_columns - 1) / m_columns;
    // Each option as wide as its text: a wider group (for its window's
    // title) leaves the room beside the options empty, not clickable.
    for (int i = 0; i < count; ++i) {
        grid->removeWidget(m_buttons.button(i));
        grid->addWidget(m_buttons.button(i), i % rows, i / rows, Qt::AlignLeft);
    }
    // The columns share the width alike.
    for (int c = 0; c < grid->columnCount(); ++c)
        grid->setColumnStretch(c, c < m_columns ? 1 : 0);
}

QStringList TQZRadioGroup::Items() const
{
    QStringList items;
    for (int i = 0; i < Count(); ++i)
        items << m_buttons.button(i)->text();
    return items;
}

// An index without a button, such as -1, clears the choice. Qt does not let the checked button of
// an exclusive group be unchecked, so exclusivity is switched off for that moment.
void TQZRadioGroup::SetItemIndex(int index)
{
    if (QAbstractButton* b = m_buttons.button(index)) {
        b->setChecked(true);
        return;
    }
    if (QAbstractButton* checked = m_buttons.checkedButton()) {
        m_buttons.setExclusive(false);
        checked->setChecked(false);
        m_buttons.setExclusive(true);
    }
}

TSelectItemForm::TSelectItemForm(QWidget* parent)
    : TQZDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("SelectItemForm"));
    setWindowTitle(QStringLiteral("打印选择窗口"));
    RadioGroup = new TQZRadioGroup(this);
    RadioGroup->setObjectName(QStringLiteral("RadioGroup"));
    RadioGroup->setFixedHeight(kDesignGroupHeight);
    Button_ok = new QPushButton(QStringLiteral("确定"), this);
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    m_buttons = new QHBoxLayout;
    m_buttons->addStretch();
    m_buttons->addWidget(Button_ok);
    auto* top = new QVBoxLayout(this);
    top->addWidget(RadioGroup);
    top->addLayout(m_buttons);
    // The window always follows its layout's size hint, so changing the group's height or width in
    // showEvent resizes the window too.
    top->setSizeConstraint(QLayout::SetFixedSize);
    SetCancelButton(Button_ok); // Esc presses OK
    connect(Button_ok, &QPushButton::clicked, this, [this] { Button_okClick(); });
}

void TSelectItemForm::showEvent(QShowEvent* event)
{
    switch (RadioGroup->Count()) {
    case 2: RadioGroup->setFixedHeight(89); break;
    case 3: RadioGroup->setFixedHeight(113); break;
    case 4: RadioGroup->setFixedHeight(129); break;
    default: break;
    }
    // Never lower than its options need: every row is seen whole.
    if (const int need = RadioGroup->minimumSizeHint().height(); RadioGroup->maximumHeight() < need)
        RadioGroup->setFixedHeight(need);
    // Preselects the first option unless the caller has already chosen one.
    if (RadioGroup->ItemIndex() < 0 && RadioGroup->Count() > 0)
        RadioGroup->SetItemIndex(0);
    // Never narrower than its title needs: the window manager cuts a title
    // that has no room ("排序方式选择" read "排序…择").
    const QMargins margins = layout()->contentsMargins();
    RadioGroup->setMinimumWidth(TitleBarWidth(this) - margins.left() - margins.right());
    // Applies the new sizes before the base class handles the show event.
    layout()->activate();
    TQZDialog::showEvent(event);
    if (QAbstractButton* b = RadioGroup->Button(RadioGroup->ItemIndex()))
        b->setFocus();
}

// SelectItem changes only here: the first option, index 0, is stored as 1, so 0 means that nothing
// has been confirmed yet.
void TSelectItemForm::Button_okClick()
{
    if (RadioGroup->ItemIndex() < 0) {
        ShowMsg(QStringLiteral("必须选择一个选项"));
        return;
    }
    SelectItem = RadioGroup->ItemIndex() + 1;
    SetModalResult(mrOk);
}

TSelectItemQueryForm::TSelectItemQueryForm(QWidget* parent) : TSelectItemForm(parent)
{
    setObjectName(QStringLiteral("SelectItemQueryForm"));
    // Set before the first show, since changing window flags hides a window that is already
    // visible.
    setWindowFlag(Qt::WindowStaysOnTopHint);
    Button_Close = new QPushButton(QStringLiteral("关闭"), this);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    // Goes into the base form's button row, to the right of OK; it is the button that gives
    // mrCancel.
    m_buttons->addWidget(Button_Close);
    connect(Button_Close, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
}
