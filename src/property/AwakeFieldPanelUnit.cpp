/*
 * Builds the title bar and the field block of a reminder and runs the pickers that fill it. The
 * constructor places label and editor pairs on a fixed pixel grid, binds each editor to one column
 * of the data source it is given, and wires the button and Enter events to the handlers below. A
 * handler asks Editing() for the data set, opens a dialog and writes the choice into the data
 * set's field, not into the editor. Outside an add or an edit the pickers do nothing.
 */
#include "AwakeFieldPanelUnit.h"

#include "AwakeRecordUnit.h"
#include "QZDataSourceUnit.h"
#include "QZErrorUnit.h"
#include "QZModalRunner.h"
#include "QZMoneyUnit.h"
#include "QZMsgUnit.h"
#include "QZSessionUnit.h"
#include "QZTag.h"
#include "SelectEditFormUnit.h"
#include "SelectPickersUnit.h"

#include <QHBoxLayout>

namespace {

// The places the fields are designed with: two columns, rows 20 pixels apart.
constexpr int kLeftColumn = 54;
// The left editors end at 54 + 160 = 214 and a label of this column starts at 276 - 50 - 4 = 222,
// which leaves 8 pixels between the columns.
constexpr int kRightColumn = 276;
// The step equals kFieldHeight, so the rows touch without overlapping; change the two together.
constexpr int kRowTops[] = {6, 26, 46};
constexpr int kShortWidth = 160;
constexpr int kLongWidth = 393;
// 54 + 615 = 669, the same right edge as 276 + 393 in the right column.
constexpr int kNoteFullWidth = 615;
constexpr int kFieldHeight = 20;
constexpr int kLabelWidth = 50;
// Always read-only: the location is computed, the picker sets it.
constexpr int kAlwaysReadOnly = 2;

// `editLeft` is the left edge of the editor the label belongs to, not of the label itself: for the
// left column the label lands at 54 - 50 - 4 = 0. `row` indexes kRowTops and must be 0 to 2.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption, int editLeft, int row)
{
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setGeometry(editLeft - kLabelWidth - 4, kRowTops[row], kLabelWidth, kFieldHeight);
    return l;
}

template <class TEditor>
TEditor* MakeEditor(QWidget* parent, TQZDataSource* source, const char* name, const QString& field, int left, int row,
                    int width)
{
    auto* e = new TEditor(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->SetDataSource(source);
    e->SetDataField(field);
    e->setGeometry(left, kRowTops[row], width, kFieldHeight);
    return e;
}

// Both roles are set because a label draws its text with WindowText and an edit field with Text;
// that way one helper serves both.
void SetBlue(QWidget* w)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, Qt::blue);
    p.setColor(QPalette::Text, Qt::blue);
    w->setPalette(p);
}

constexpr TColor kTitleFace = 0xFFC246;
constexpr int kTitleWidth = 660;

} // namespace

TAwakeTitleBar BuildAwakeTitleBar(QWidget* parent, int windowWidth)
{
    TAwakeTitleBar bar;
    bar.Panel4 = new QFrame(parent);
    bar.Panel4->setObjectName(QStringLiteral("Panel4"));
    bar.Panel4->setFixedHeight(32);
    bar.QZPanel1 = new TQZPanel(bar.Panel4);
    bar.QZPanel1->setObjectName(QStringLiteral("QZPanel1"));
    bar.QZPanel1->SetFaceColor(kTitleFace);
    bar.QZPanel1->SetBorderLine(blNone);
    auto* row = new QHBoxLayout(bar.Panel4);
    row->setContentsMargins(2, 2, 2, 2);
    row->addWidget(bar.QZPanel1);
    bar.QZ3DLabel1 = new TQZ3DLabel(bar.QZPanel1);
    bar.QZ3DLabel1->setObjectName(QStringLiteral("QZ3DLabel1"));
    bar.QZ3DLabel1->SetAutoSize(false);
    bar.QZ3DLabel1->SetAlignment(Qt::AlignHCenter);
    bar.QZ3DLabel1->SetTransparent(true);
    bar.QZ3DLabel1->SetDrawType(dtLightRaised);
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(14);
    font.setBold(true);
    bar.QZ3DLabel1->setFont(font);
    // The 4 is the layout's margin on both sides (2 + 2). A window 800 wide gives (800 - 4 - 660)
    // / 2 = 68. The label stands outside the layout, so `windowWidth` has to be the width the
    // window is shown with.
    bar.QZ3DLabel1->setGeometry((windowWidth - 4 - kTitleWidth) / 2, 4, kTitleWidth, 22);
    return bar;
}

void SetAwakeTitle(TQZ3DLabel* label, const QString& title)
{
    label->SetCaption(title);
    // The left edge stays where BuildAwakeTitleBar put it, so the caption is centred only while
    // the width is this same one.
    label->setFixedWidth(kTitleWidth);
}

// `source` is kept as a plain pointer and must outlive the panel. Without the location Label2 and
// QZDBComboEdit2 stay null, so code that uses them has to check.
TAwakeFieldPanel::TAwakeFieldPanel(TQZDataSource* source, bool withLocation, QWidget* parent)
    : QFrame(parent), m_source(source)
{
    setObjectName(QStringLiteral("Panel1"));
    Label25 = MakeLabel(this, "Label25", QStringLiteral("提醒日期"), kLeftColumn, 0);
    QZDBComboEdit14 = MakeEditor<TQZDBComboEdit>(this, source, "QZDBComboEdit14", QStringLiteral("AWAKE_DATE"),
                                                 kLeftColumn, 0, kShortWidth);
    QZDBComboEdit14->SetEditType(etDate);
    Label36 = MakeLabel(this, "Label36", QStringLiteral("提醒内容"), kRightColumn, 0);
    QZDBComboEdit15 = MakeEditor<TQZDBComboEdit>(this, source, "QZDBComboEdit15", QStringLiteral("AWAKE_NAME"),
                                                 kRightColumn, 0, kLongWidth);
    // The content is not typed here; PickCodeValue writes the column through the data set and so
    // does not depend on this flag.
    QZDBComboEdit15->SetReadOnly(true);
    Label22 = MakeLabel(this, "Label22", QStringLiteral("提醒人员"), kLeftColumn, 1);
    QZDBComboEdit11 = MakeEditor<TQZDBComboEdit>(this, source, "QZDBComboEdit11",
                                                 QStringLiteral("AWAKE_EMPLOYEE_NAME"), kLeftColumn, 1, kShortWidth);
    QZDBComboEdit11->SetMaxLength(20);
    Label1 = MakeLabel(this, "Label1", QStringLiteral("处理结果"), kRightColumn, 1);
    QZDBComboEdit1 = MakeEditor<TQZDBComboEdit>(this, source, "QZDBComboEdit1", QStringLiteral("AWAKE_RESULT"),
                                                kRightColumn, 1, kLongWidth);
    QZDBComboEdit1->SetReadOnly(true);
    if (withLocation) {
        Label2 = MakeLabel(this, "Label2", QStringLiteral("房产位置"), kLeftColumn, 2);
        SetBlue(Label2);
        QZDBComboEdit2 = MakeEditor<TQZDBComboEdit>(this, source, "QZDBComboEdit2", QStringLiteral("NEW_ROOM_ADD"),
                                                    kLeftColumn, 2, kShortWidth);
        QZDBComboEdit2->SetReadOnly(true);
        QZDBComboEdit2->SetDirectInput(false);
        SetQZTag(QZDBComboEdit2, kAlwaysReadOnly);
        SetBlue(QZDBComboEdit2);
        Label37 = MakeLabel(this, "Label37", QStringLiteral("备注"), kRightColumn, 2);
        QZDBEdit18 = MakeEditor<TQZDBEdit>(this, source, "QZDBEdit18", QStringLiteral("NOTE"), kRightColumn, 2, kLongWidth);
    } else {
        Label37 = MakeLabel(this, "Label37", QStringLiteral("备注"), kLeftColumn, 2);
        QZDBEdit18 = MakeEditor<TQZDBEdit>(this, source, "QZDBEdit18", QStringLiteral("NOTE"), kLeftColumn, 2,
                                           kNoteFullWidth);
    }
    QZDBEdit18->SetMaxLength(120);
    // The tab order runs as the pickers move the focus.
    QWidget* chain[] = {QZDBComboEdit14, QZDBComboEdit15, QZDBComboEdit11, QZDBComboEdit1, QZDBComboEdit2, QZDBEdit18};
    QWidget* previous = nullptr;
    for (QWidget* w : chain) {
        // Without the location QZDBComboEdit2 is null, and the outcome is linked straight to the
        // note.
        if (!w)
            continue;
        if (previous)
            setTabOrder(previous, w);
        previous = w;
    }

    // Capturing `this` holds because the editors are children of the panel and are destroyed with
    // it.
    QZDBComboEdit14->OnButtonClick = [this](QObject*) { QZGuard([this] { QZDBComboEdit14ButtonClick(); }, this); };
    QZDBComboEdit14->OnSelect = [this](bool& handled) { QZDBComboEdit14Select(handled); };
    QZDBComboEdit15->OnButtonClick = [this](QObject*) { QZGuard([this] { QZDBComboEdit15ButtonClick(); }, this); };
    QZDBComboEdit15->OnSelect = [this](bool& handled) { QZDBComboEdit15Select(handled); };
    QZDBComboEdit11->OnButtonClick = [this](QObject*) { QZGuard([this] { QZDBComboEdit11ButtonClick(); }, this); };
    QZDBComboEdit1->OnButtonClick = [this](QObject*) { QZGuard([this] { QZDBComboEdit1ButtonClick(); }, this); };
    QZDBComboEdit1->OnSelect = [this](bool& handled) { QZDBComboEdit1Select(handled); };
}

// The data set is looked up on every call, so the pickers follow the source when it is given
// another one. Null stands for no source, no data set or a record that is only being viewed.
TQZDataSet* TAwakeFieldPanel::Editing() const
{
    TQZDataSet* d = m_source ? m_source->DataSet() : nullptr;
    return d && d->IsEditing() ? d : nullptr;
}

// False covers both a record that is not being edited and a cancelled dialog; the field is
// untouched in either case.
bool TAwakeFieldPanel::PickDate()
{
    TQZDataSet* d = Editing();
    if (!d)
        return false;
    const QString date = SelectDate(QZDBComboEdit14->text(), SessionWorkDate);
    if (date.isEmpty())
        return false;
    d->FieldByName(QStringLiteral("AWAKE_DATE")).SetAsString(date);
    return true;
}

void TAwakeFieldPanel::QZDBComboEdit14ButtonClick()
{
    if (!Editing())
        return;
    // The result is ignored: the focus moves on to the content even after a cancel, unlike on the
    // Enter path below.
    PickDate();
    QZDBComboEdit15->setFocus(Qt::OtherFocusReason);
}

void TAwakeFieldPanel::QZDBComboEdit14Select(bool& handled)
{
    // A date that passes the check leaves the key unhandled, so no dialog opens.
    handled = false;
    if (!Editing() || CheckDateText(QZDBComboEdit14->text(), kAwakeDateName))
        return;
    // An empty or wrong date: the picker; cancelled, the field keeps the focus.
    handled = !PickDate();
}

// The result tells that the dialog was shown, not that a value was taken: a cancel also returns
// true, but leaves the field and the focus alone. `next` gets the focus only on OK.
bool TAwakeFieldPanel::PickCodeValue(const QString& field, const QString& caption, const QString& table, QWidget* next)
{
    TQZDataSet* d = Editing();
    if (!d)
        return false;
    TSelectEditForm picker(window());
    picker.Setup(field, caption, table);
    picker.Query->OpenData();
    ForceFocus(&picker);
    if (RunModal(picker) == mrOk) {
        d->FieldByName(field).SetAsString(picker.SelectedValue());
        next->setFocus(Qt::OtherFocusReason);
    }
    return true;
}

bool TAwakeFieldPanel::PickAwakeName()
{
    return PickCodeValue(QStringLiteral("AWAKE_NAME"), QStringLiteral("提醒内容"),
                         QStringLiteral("QZ_ROOM_AWAKE_NAME_TABLE"), QZDBComboEdit11);
}

bool TAwakeFieldPanel::PickAwakeResult()
{
    return PickCodeValue(QStringLiteral("AWAKE_RESULT"), QStringLiteral("处理结果"),
                         QStringLiteral("QZ_ROOM_AWAKE_RESULT_TABLE"), QZDBEdit18);
}

void TAwakeFieldPanel::QZDBComboEdit15ButtonClick() { PickAwakeName(); }

// The conditions run left to right, so the picker opens only for a record in edit with a blank
// field. `handled` takes QZGuard's result; what PickAwakeName returns is dropped.
void TAwakeFieldPanel::QZDBComboEdit15Select(bool& handled)
{
    // Only an empty field opens the picker on Enter.
    handled = Editing() && QZDBComboEdit15->text().trimmed().isEmpty() && QZGuard([&] { PickAwakeName(); }, this);
}

void TAwakeFieldPanel::QZDBComboEdit1ButtonClick() { PickAwakeResult(); }

void TAwakeFieldPanel::QZDBComboEdit1Select(bool& handled)
{
    handled = Editing() && QZDBComboEdit1->text().trimmed().isEmpty() && QZGuard([&] { PickAwakeResult(); }, this);
}

// The picker belongs to the caller and is reused, not created here. Its QPointer turns null when
// the caller destroys it, and the button then does nothing.
void TAwakeFieldPanel::PickAwakeEmployee()
{
    TQZDataSet* d = Editing();
    if (!d || !EmployeePicker)
        return;
    ForceFocus(EmployeePicker);
    if (RunModal(*EmployeePicker) != mrOk)
        return;
    // The name comes from the row the picker's query stands on when the dialog closes.
    d->FieldByName(QStringLiteral("AWAKE_EMPLOYEE_NAME"))
        .SetAsString(EmployeePicker->Query_Select->FieldByName(QStringLiteral("EMPLOYEE_NAME")).AsString());
    QZDBComboEdit1->setFocus(Qt::OtherFocusReason);
}

void TAwakeFieldPanel::QZDBComboEdit11ButtonClick() { PickAwakeEmployee(); }
