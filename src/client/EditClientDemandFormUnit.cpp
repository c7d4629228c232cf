/*
 * Edits one contact entry on a slot grid whose fields are placed by the layout rows. The claim
 * table names the editors, the constructor makes them once, and FormShow places them through
 * ApplyFieldLayout. The caller hands over query, rights and pickers with TakeInput, which has to
 * come before FormShow; picked values are then written into that EditQuery. Overridden handlers
 * call TQZRecordEditForm for the record work and add checks, focus and labels around it.
 * VerifyContactEntry needs no editor window and works on the current row of a contact query.
 */
#include "EditClientDemandFormUnit.h"

#include "QZ3DLabelUnit.h"
#include "QZComboEditUnit.h"
#include "QZConnection.h"
#include "QZLayoutFieldUnit.h"
#include "QZDataSourceUnit.h"
#include "QZEditUnit.h"
#include "QZFormRegistry.h"
#include "QZModalRunner.h"
#include "QZMoneyUnit.h"
#include "QZMsgUnit.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"
#include "QZTreeConditionUnit.h"
#include "SeeClientColumnsUnit.h"
#include "SeeClientListFormUnit.h"
#include "SeeClientRecordUnit.h"
#include "SeeClientSlotLayoutUnit.h"
#include "SelectEditFormUnit.h"
#include "SelectPickersUnit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QString Numbered(const char* stem, int n) { return QString::fromLatin1(stem) + QString::number(n); }

// A claim made here covers one mode, so a column that may be typed or picked from a list needs two
// of them. The last slot is 20 for both the narrow and the wide start, which keeps these claims
// out of the remark row.
TSlotClaim Claim(TLayoutBuilder builder, const QString& field, const QString& mode, const QString& editor, int first = 2)
{
    TSlotClaim c;
    c.Builder = builder;
    c.FieldName = field;
    c.Modes = {mode};
    c.Editor = editor;
    c.FirstSlot = first;
    c.LastSlot = 20;
    return c;
}

const QColor kUnverifiedColor(255, 0, 0);
const QColor kVerifiedColor(70, 194, 255); // 16761414

} // namespace

TSlotGrid DemandSlotGrid()
{
    // The client forms' grid with the contact differences.
    TSlotGrid g = ClientSlotGrid();
    // Just the members set here differ; the rest, such as column positions, follows
    // ClientSlotGrid, so a change there moves this form too. The two fixed slots are the number
    // and the date with its time.
    g.FixedSlots = 2;
    g.WidenFromSlot = 2;
    // The same 160 the constructor passes to MakeFieldPanel; change both together.
    g.PanelHeight = 160;
    g.RemarkRule = TRemarkRule::FirstEmptyRow;
    g.RemarkMove = TRemarkMove::CaptionAndEditor;
    g.RaiseFirstColumn = true;
    return g;
}

TSlotClaimTable DemandEditorClaims()
{
    TSlotClaimTable t;
    for (int n = 1; n <= 2; ++n)
        t.push_back(Claim(TLayoutBuilder::Date, Numbered("DEMAND_DATE_FIELD", n), kModeDate,
                          Numbered("QZDBComboEditDEMAND_DATE_FIELD", n)));
    // One layout column stands for two widgets. The row is found as TRANSACT_DATE_TIME, the date
    // editor is bound to TRANSACT_DATE, and the time editor goes along as its companion.
    TSlotClaim transact = Claim(TLayoutBuilder::Date, QStringLiteral("TRANSACT_DATE_TIME"), kModeDate,
                                QStringLiteral("QZDBComboEdit_TRANSACT_DATE"));
    transact.BoundField = QStringLiteral("TRANSACT_DATE");
    transact.Companion = QStringLiteral("QZDBEdit_TRANSACT_TIME");
    t.push_back(transact);
    TSlotClaim employee = Claim(TLayoutBuilder::List, QStringLiteral("DEMAND_EMPLOYEE_NAME"), kModeList,
                                QStringLiteral("QZDBComboEdit_DEMAND_EMPLOYEE_NAME"));
    employee.KeptInSlot = true;
    t.push_back(employee);
    // DEMAND_TEXT_FIELD5 in list mode takes the combo, in typed mode the plain edit claimed in the
    // next loop. Each claim names the other's widget as twin, so the two spellings have to agree.
    for (int n = 1; n <= 12; ++n) {
        TSlotClaim c = Claim(TLayoutBuilder::List, Numbered("DEMAND_TEXT_FIELD", n), kModeList,
                             Numbered("QZDBComboEdit_DEMAND_TEXT_FIELD", n));
        c.Twin = Numbered("QZDBEdit_DEMAND_TEXT_FIELD", n);
        c.KeptInSlot = true;
        t.push_back(c);
    }
    for (int n = 1; n <= 12; ++n) {
        TSlotClaim c = Claim(TLayoutBuilder::Text, Numbered("DEMAND_TEXT_FIELD", n), kModeTyped,
                             Numbered("QZDBEdit_DEMAND_TEXT_FIELD", n));
        c.Twin = Numbered("QZDBComboEdit_DEMAND_TEXT_FIELD", n);
        c.KeptInSlot = true;
        t.push_back(c);
    }
    // The note in a grid slot moves there; in its own row it is only bound again.
    t.push_back(Claim(TLayoutBuilder::Text, QStringLiteral("DEMAND_TEXT_NOTE"), kModeTyped,
                      QStringLiteral("QZDBEdit_DEMAND_TEXT_NOTE")));
    for (int n = 1; n <= 4; ++n)
        t.push_back(Claim(TLayoutBuilder::Number, Numbered("DEMAND_NUMBER_FIELD", n), kModeTyped,
                          Numbered("QZDBEdit_DEMAND_NUMBER_FIELD", n), 1));
    return t;
}

TSlotLayoutHost DemandFormLayout(QWidget* form, TQZBaseDataSource* source, TQZDataSet* layoutRows)
{
    TSlotLayoutHost host;
    host.Form = form;
    host.LayoutRows = layoutRows;
    host.DataSource = source;
    host.Grid = DemandSlotGrid();
    host.Claims = DemandEditorClaims();
    host.RemarkField = QStringLiteral("DEMAND_TEXT_NOTE");
    host.RemarkEditor = QStringLiteral("QZDBEdit_DEMAND_TEXT_NOTE");
    // DEMAND_DATE_TIME appears twice because slot 2 holds two widgets, the date and the time, each
    // with a bound field of its own. DEMAND_ID leaves the bound field empty, and its editor gets
    // its field in CreateDemandFieldEditors.
    host.KeyColumns = {
        {QStringLiteral("DEMAND_ID"), 1, QStringLiteral("QZDBEdit41"), 0, {}},
        {QStringLiteral("DEMAND_DATE_TIME"), 2, QStringLiteral("QZDBComboEdit_DEMAND_DATE"), 1, QStringLiteral("DEMAND_DATE")},
        {QStringLiteral("DEMAND_DATE_TIME"), 2, QStringLiteral("QZDBEdit_DEMAND_TIME"), 2, QStringLiteral("DEMAND_TIME")}};
    return host;
}

void CreateDemandFieldEditors(QWidget* panel)
{
    const TSlotGrid g = DemandSlotGrid();
    // Editors start hidden at the parking line and wait there for the layout. The width is given
    // per widget, since the halves of a date and time pair are narrower than a slot editor.
    auto park = [&](QWidget* w, int width) {
        w->setGeometry(g.RemarkLeft(), kParkedTop, width, 20);
        w->setVisible(false);
    };
    auto* number = qobject_cast<TQZDBEdit*>(MakeSlotEditor(panel, QStringLiteral("QZDBEdit41"), TLayoutBuilder::Text));
    number->setGeometry(g.Left(1), g.Top(1), g.EditorWidth, 20);
    number->SetDataField(QStringLiteral("DEMAND_ID"));
    // Makes a date combo and its time edit. The time edit is built directly instead of through
    // MakeSlotEditor, because it needs the time type and its own length limit.
    auto pair = [&](const QString& date, const QString& time, const char* dateField, const char* timeField) {
        auto* d = qobject_cast<TQZDBComboEdit*>(MakeSlotEditor(panel, date, TLayoutBuilder::Date));
        d->SetDataField(QString::fromLatin1(dateField));
        auto* t = new TQZDBEdit(panel);
        t->setObjectName(time);
        t->SetEditType(etTime);
        t->SetMaxLength(5);
        t->SetDataField(QString::fromLatin1(timeField));
        return std::pair<QWidget*, QWidget*>{d, t};
    };
    auto [date, time] = pair(QStringLiteral("QZDBComboEdit_DEMAND_DATE"), QStringLiteral("QZDBEdit_DEMAND_TIME"),
                             "DEMAND_DATE", "DEMAND_TIME");
    // The pair shares one slot: 96 for the date, then 39 for the time starting where the date
    // ends, 135 in all.
    date->setGeometry(g.Left(2), g.Top(2), 96, 20);
    time->setGeometry(g.Left(2) + 96, g.Top(2), 39, 20);
    for (QWidget* w : {date, time})
        w->setFocusPolicy(Qt::StrongFocus);
    auto [tdate, ttime] = pair(QStringLiteral("QZDBComboEdit_TRANSACT_DATE"), QStringLiteral("QZDBEdit_TRANSACT_TIME"),
                               "TRANSACT_DATE", "TRANSACT_TIME");
    park(tdate, 96);
    park(ttime, 39);
    ttime->setFocusPolicy(Qt::StrongFocus);
    for (const TSlotClaim& c : DemandEditorClaims()) {
        // QZDBComboEdit_TRANSACT_DATE is in the claim table but was made above with its time edit.
        // Without this check there would be two widgets of that name, and a lookup by name could
        // find the wrong one.
        if (panel->findChild<QWidget*>(c.Editor))
            continue;
        QWidget* w = MakeSlotEditor(panel, c.Editor, c.Builder);
        if (auto* e = qobject_cast<TQZDBEdit*>(w); e && c.Builder == TLayoutBuilder::Number) {
            e->SetEditType(etFloat);
            e->SetMaxLength(12);
        }
        // The note is made 738 wide, for a row of its own; the other claimed editors get the width
        // of a slot.
        park(w, c.FieldName == QLatin1String("DEMAND_TEXT_NOTE") ? 738 : g.EditorWidth);
    }
    // button_saveClick looks up Label1 and Label2 to name a missing entry in its message, so these
    // object names have to stay. The captions of the other slots follow the same pattern, Label3
    // for slot 3 and so on.
    MakeSlotCaption(panel, QStringLiteral("Label1"), QStringLiteral("往来编号"), g.Left(1) - 2, g.Top(1) + g.CaptionDrop, 48);
    MakeSlotCaption(panel, QStringLiteral("Label2"), QStringLiteral("往来时间"), g.Left(2) - 2, g.Top(2) + g.CaptionDrop, 48);
    for (int s = 3; s <= g.SlotCount(); ++s)
        MakeSlotCaption(panel, Numbered("Label", s), kUndefinedCaption, g.Left(s) - 2, g.Top(s) + g.CaptionDrop, 36);
    MakeSlotCaption(panel, Numbered("Label", g.RemarkSlot()), kUndefinedCaption, g.RemarkLeft() - 2,
                    g.RemarkTop() + g.CaptionDrop, 36);
}

// --- the editor -------------------------------------------------------------------------------

TEditClientDemandForm::TEditClientDemandForm(QWidget* owner) : TQZRecordEditForm(owner)
{
    setObjectName(TEditClientDemandInput::FormName);
    Panel4 = MakeHeadingStrip(this, Label24, QStringLiteral("Label24"), QRect(15, 4, 777, 24), 12);
    // The editors have to exist before FormCreate runs, which finds them by name to attach its
    // handlers.
    CreateDemandFieldEditors(MakeFieldPanel({807, 160}));
    MakeStatusStrip(20);
    BuildRecordBar(QStringLiteral("客户选择"));
    setFixedSize(807, 264);
}

// Called here and not left to the base destructor, because by then the members of this class are
// gone and virtual calls no longer reach its overrides.
TEditClientDemandForm::~TEditClientDemandForm() { RunDestroyHandlers(); }

void TEditClientDemandForm::TakeInput(const TEditClientDemandInput& input)
{
    EditQuery = input.Query;
    Rights = input.Rights;
    LayoutQuery = input.LayoutQuery;
    CheckData = input.CheckData;
    NodeRegionID = input.NodeRegionID;
    // The pickers come as general pointers. One that is missing or of another class becomes null
    // here, and the methods that need it then return without opening a window.
    EmployeePicker = qobject_cast<TSelectEmployeeForm*>(input.EmployeePicker.data());
    ClientPicker = qobject_cast<TSeeClientListForm*>(input.ClientPicker.data());
    HeadingText = input.HeadingText;
    AddOnShow = input.AddOnShow;
    EditOnShow = input.EditOnShow;
    ClientFixed = input.ClientFixed;
}

void TEditClientDemandForm::FormCreate()
{
    TQZRecordEditForm::FormCreate();
    setWindowTitle(SessionDemandShowName + QStringLiteral("资料录入编辑窗口"));
    // The client button follows button_save; FormShow sets it once more for the state at opening.
    DS->OnStateChange = [this](QObject*) { Button_Client->setEnabled(button_save->isEnabled()); };
    for (int n = 1; n <= 12; ++n)
        if (auto* e = Editor<TQZDBComboEdit>(Numbered("QZDBComboEdit_DEMAND_TEXT_FIELD", n))) {
            e->OnButtonClick = [this, n](QObject*) { PickDemandTextField(n); };
            // PickDemandTextField returns true when the list was closed without a value, and that
            // answer becomes stay. After a pick, or outside editing, stay is false.
            e->OnSelect = [this, n](bool& stay) { stay = PickDemandTextField(n); };
        }
    if (auto* e = Editor<TQZDBComboEdit>(QStringLiteral("QZDBComboEdit_DEMAND_EMPLOYEE_NAME")))
        e->OnButtonClick = [this](QObject*) { PickDemandEmployee(); };
    // The editors of the two numbered date fields have no underscore after QZDBComboEdit, as in
    // DemandEditorClaims. A name that finds no editor is passed over, and that date would have no
    // picker.
    const std::pair<const char*, const char*> dates[] = {
        {"DEMAND_DATE", "QZDBComboEdit_DEMAND_DATE"},
        {"TRANSACT_DATE", "QZDBComboEdit_TRANSACT_DATE"},
        {"DEMAND_DATE_FIELD1", "QZDBComboEditDEMAND_DATE_FIELD1"},
        {"DEMAND_DATE_FIELD2", "QZDBComboEditDEMAND_DATE_FIELD2"}};
    for (const auto& [field, name] : dates) {
        // Made into QStrings here and captured by value, because the handlers run long after the
        // loop and its array are gone.
        const QString column = QString::fromLatin1(field), editor = QString::fromLatin1(name);
        if (auto* e = Editor<TQZDBComboEdit>(editor)) {
            e->OnButtonClick = [this, column, editor](QObject*) { PickRecordDate(column, editor); };
            e->OnSelect = [this, e, column, editor](bool& stay) {
                // With text present or outside editing, stay is left as it came in. Otherwise the
                // date picker opens, and stay becomes true when no date was taken.
                if (!Editing() || !e->text().trimmed().isEmpty())
                    return;
                stay = !PickRecordDate(column, editor);
            };
        }
    }
}

void TEditClientDemandForm::FormShow()
{
    TQZRecordEditForm::FormShow();
    MoveOverMainWindow();
    Layout = DemandFormLayout(this, DS, LayoutQuery);
    ApplyFieldLayout(Layout);
    ShowHeading(HeadingText.isEmpty() ? ComposedHeading() : HeadingText);
    // A given client: the verify button stands alone, centred.
    if (ClientFixed)
        Button_Client->setVisible(false);
    Button_Client->setEnabled(button_save->isEnabled());
    BeginRecord();
    // Comes after BeginRecord, so that heading and status are read from the record as it then
    // stands.
    RefreshDemandLabels();
}

void TEditClientDemandForm::FocusNumber()
{
    if (QWidget* w = Editor(QStringLiteral("QZDBEdit41")))
        w->setFocus(Qt::OtherFocusReason);
}

void TEditClientDemandForm::ShowHeading(const QString& text)
{
    Label24->SetCaption(text);
    // The geometry is set again with the text, so the heading keeps the full strip whatever its
    // length.
    Label24->setGeometry(15, 4, 777, 24);
}

QString TEditClientDemandForm::ComposedHeading() const
{
    // A closed or empty query, or a missing column, reads as an empty text. With REGION_ADD "A1",
    // CLIENT_ID "7" and CLIENT_NAME "X" the heading is "房产位置:A1", the number caption with ":7",
    // then the name caption with ":X". Without an address it shows the path of the node instead.
    const bool row = EditQuery && EditQuery->Active() && !EditQuery->IsEmpty();
    auto value = [&](const char* name) {
        const TQZField* f = row ? EditQuery->FindField(QString::fromLatin1(name)) : nullptr;
        return f ? f->AsString() : QString();
    };
    const QString address = value("REGION_ADD");
    if (!address.isEmpty())
        return QStringLiteral("房产位置:") + address + QLatin1Char(' ') + ClientFieldCaption(QStringLiteral("CLIENT_ID"))
               + QLatin1Char(':') + value("CLIENT_ID") + QStringLiteral("  ")
               + ClientFieldCaption(QStringLiteral("CLIENT_NAME")) + QLatin1Char(':') + value("CLIENT_NAME");
    // The node's name path, read once for the editor's headings.
    if (m_nodePathOf != NodeRegionID) {
        // Kept with the ID it was read for, so GetRegionPriorAndName is called again just when the
        // node differs. An empty ID gives an empty path without that call. Both members are
        // written in a const method and so have to be mutable.
        m_nodePath = NodeRegionID.isEmpty() ? QString() : GetRegionPriorAndName(NodeRegionID);
        m_nodePathOf = NodeRegionID;
    }
    return QStringLiteral("房产位置:") + m_nodePath;
}

void TEditClientDemandForm::RefreshDemandLabels()
{
    if (HeadingText.isEmpty())
        ShowHeading(ComposedHeading());
    const bool row = EditQuery && EditQuery->Active() && !EditQuery->IsEmpty();
    const TQZField* f = row ? EditQuery->FindField(QStringLiteral("STATUS")) : nullptr;
    const QString status = f ? f->AsString() : QString();
    Panel3->setText(status);
    QPalette p = Panel3->palette();
    // Just the unverified status is red. Any other text, also the empty one when there is no row,
    // gets the verified colour.
    p.setColor(QPalette::WindowText, status == kDemandUnverified ? kUnverifiedColor : kVerifiedColor);
    Panel3->setPalette(p);
}

void TEditClientDemandForm::Button_addClick(QObject* Sender)
{
    TQZRecordEditForm::Button_addClick(Sender);
    RefreshDemandLabels();
    // The check list is reached through the caller's pointer, so its first entry is pointed at the
    // number editor of this form.
    if (CheckData && !CheckData->empty())
        (*CheckData)[0].FocusControl = Editor(QStringLiteral("QZDBEdit41"));
    FocusNumber();
}

void TEditClientDemandForm::button_editClick(QObject* Sender)
{
    TQZRecordEditForm::button_editClick(Sender);
    FocusNumber();
}

// Returns true when a client was copied into EditQuery, and false with nothing written when there
// is no picker, the dialog was cancelled or its list is empty. The query has to be in edit state
// already; both callers check that first.
bool TEditClientDemandForm::ChooseClient()
{
    if (!ClientPicker)
        return false;
    ForceFocus(ClientPicker);
    if (RunModal(*ClientPicker) != mrOk)
        return false;
    // The values are read after the dialog has closed, so the picker's query has to stay open on
    // the chosen row.
    TQZQuery* chosen = ClientPicker->Query;
    if (!chosen->Active() || chosen->IsEmpty())
        return false;
    // Both queries use the same column names; a column added here has to exist in each of them.
    for (const char* name : {"CLIENT_RECORD_ID", "CLIENT_ID", "CLIENT_NAME", "CLIENT_PHONE", "REGION_ADD"})
        EditQuery->FieldByName(QString::fromLatin1(name))
            .SetAsString(chosen->FieldByName(QString::fromLatin1(name)).AsString());
    // The address has just changed, so a composed heading is made again; one given by the caller
    // stays.
    if (HeadingText.isEmpty())
        ShowHeading(ComposedHeading());
    return true;
}

void TEditClientDemandForm::button_saveClick(QObject* Sender)
{
    TQZQuery& q = OpenEditQuery();
    if (!q.IsEditing())
        return;
    // Messages take the caption from the label on the form, so they name the field as the user
    // sees it. A missing label gives an empty name.
    auto caption = [this](const char* name) {
        auto* l = Editor<QLabel>(QString::fromLatin1(name));
        return l ? l->text() : QString();
    };
    if (TypedText(QStringLiteral("QZDBEdit41")).isEmpty()) {
        ShowMsg(QStringLiteral("必须输入") + caption("Label1"));
        FocusNumber();
        return;
    }
    if (TypedText(QStringLiteral("QZDBComboEdit_DEMAND_DATE")).isEmpty()) {
        ShowMsg(QStringLiteral("必须输入") + caption("Label2"));
        Editor(QStringLiteral("QZDBComboEdit_DEMAND_DATE"))->setFocus(Qt::OtherFocusReason);
        return;
    }
    // A successful ChooseClient fills this column, so the save goes on in the same click without a
    // second press.
    if (q.FieldByName(QStringLiteral("CLIENT_RECORD_ID")).AsString().isEmpty()) {
        ShowMsg(QStringLiteral("必须选择一个客户"));
        // Without a client list (the log of one client) the entry stays in edit.
        if (!ChooseClient())
            return;
    }
    TQZRecordEditForm::button_saveClick(Sender);
}

void TEditClientDemandForm::Button_ClientClick()
{
    if (!Editing() || !ClientPicker)
        return;
    // Set before the dialog runs, so that the picker has the region of this form's node when it
    // opens.
    ClientPicker->DefaultRegionID = NodeRegionID;
    ChooseClient();
}

// For n from 1 to 12. The list's table follows from the column: 3 gives DEMAND_TEXT_FIELD3 and
// QZ_DEMAND_TEXT_FIELD3_TABLE. The result answers whether the pick was left without a value, not
// whether it succeeded.
bool TEditClientDemandForm::PickDemandTextField(int n)
{
    if (!Editing())
        return false;
    const QString column = Numbered("DEMAND_TEXT_FIELD", n);
    const auto value =
        ChooseListValue(nullptr, column, DemandFieldCaption(column), QStringLiteral("QZ_") + column + QStringLiteral("_TABLE"));
    if (!value)
        return true;
    EditQuery->FieldByName(column).SetAsString(*value);
    return false;
}

void TEditClientDemandForm::PickDemandEmployee()
{
    if (!Editing() || !EmployeePicker)
        return;
    // Closing the picker without a name leaves the field as it was.
    if (const auto name = ChooseEmployeeName(*EmployeePicker))
        EditQuery->FieldByName(QStringLiteral("DEMAND_EMPLOYEE_NAME")).SetAsString(*name);
}

void TEditClientDemandForm::Button_CheckClick()
{
    if (!EditQuery || !EditQuery->Active() || EditQuery->IsEmpty())
        return;
    // Needs a current row but no edit state. The labels are refreshed afterwards whether or not
    // the status changed.
    VerifyContactEntry(*EditQuery);
    RefreshDemandLabels();
}

void VerifyContactEntry(TQZQuery& entries)
{
    if (!entries.Active() || entries.IsEmpty())
        return;
    // The status as this query loaded it, which may be older than the one in the table; the
    // comparison below depends on keeping it.
    const QString current = entries.FieldByName(QStringLiteral("STATUS")).AsString();
    TSetStatusForm dialog(nullptr);
    dialog.QZComboBox1->addItem(kDemandUnverified);
    dialog.QZComboBox1->addItem(kDemandVerified);
    dialog.OldStatus = current;
    dialog.raise();
    if (RunModal(dialog) != mrOk)
        return;
    const QString chosen = dialog.QZComboBox1->currentText();
    // Choosing the status it already has ends here, before the table is read.
    if (chosen == current)
        return;
    // Reads the status now stored for this record. If the row was loaded as unverified and another
    // user has verified it since, the two differ, the user is told to reopen the window, and
    // nothing is written.
    const QString stored = GetSQLString(
        kDataBaseAlias, QStringLiteral("SELECT STATUS FROM QZ_CLIENT_DEMAND_TABLE WHERE DEMAND_RECORD_ID = ?"),
        {entries.FieldByName(QStringLiteral("DEMAND_RECORD_ID")).AsString()});
    if (stored != current) {
        ShowMsg(QStringLiteral("该") + SessionDemandShowName + QStringLiteral("的状态已经被其他用户审核成 ") + stored
                + QStringLiteral("，请重新打开窗口刷新数据后再审核"));
        return;
    }
    // Reached when the choice differs from the loaded status and the table still held that loaded
    // status when it was read.
    entries.CheckRecord(chosen);
}
