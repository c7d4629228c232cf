/*
 * Edits a viewing client on the current row of EditQuery, and shows a single client read-only from
 * a query of its own, both on a field panel placed by ClientFormLayout. In the editor, FormCreate
 * ties the combo editors to pickers, whose choices go straight into EditQuery's fields; saving
 * checks the required entries, the region and the stored status before the base class takes over.
 * RefreshStatusLabels is called after steps that may change the row, its status or its region, so
 * the status strip and heading follow the row. A missing region or employee picker makes its
 * button do nothing.
 */
#include "EditSeeClientFormUnit.h"

#include "QZ3DLabelUnit.h"
#include "QZColorUnit.h"
#include "QZComboEditUnit.h"
#include "QZDataSourceUnit.h"
#include "QZEditUnit.h"
#include "QZModalRunner.h"
#include "QZMoneyUnit.h"
#include "QZMsgUnit.h"
#include "QZSQLUnit.h"
#include "QZServerLinkUnit.h"
#include "QZSessionUnit.h"
#include "QZTreeConditionUnit.h"
#include "SeeClientColumnsUnit.h"
#include "SeeClientRecordUnit.h"
#include "SeeClientRulesUnit.h"
#include "SelectEditFormUnit.h"
#include "SelectPickersUnit.h"
#include "SelectSeeClientStatusFormUnit.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QLabel>

// --- the editor -------------------------------------------------------------------------------

TEditSeeClientForm::TEditSeeClientForm(QWidget* owner) : TQZRecordEditForm(owner)
{
    setObjectName(QStringLiteral("EditSeeClientForm"));
    setWindowTitle(QStringLiteral("看房客户资料录入编辑窗口"));
    Panel4 = MakeHeadingStrip(this, Label240, QStringLiteral("Label240"), QRect(4, 4, 795, 24), 14);
    CreateClientFieldEditors(MakeFieldPanel({807, 175}), TClientFormKind::Editor);
    MakeStatusStrip(22);
    Panel3->setAutoFillBackground(true);
    QPalette red = Panel3->palette();
    red.setColor(QPalette::WindowText, QColor(255, 0, 0));
    Panel3->setPalette(red);
    BuildRecordBar(QStringLiteral("房产位置"));
    setFixedSize(807, 283);
}

// The handlers run here, in the derived destructor, while this class's own members still exist.
TEditSeeClientForm::~TEditSeeClientForm() { RunDestroyHandlers(); }

void TEditSeeClientForm::FormCreate()
{
    TQZRecordEditForm::FormCreate();
    // The region button is the reverse of the add button: it can be pressed just while adding is
    // disabled, and follows each state change of the data source.
    DS->OnStateChange = [this](QObject*) { Button_Client->setEnabled(!Button_add->isEnabled()); };
    for (int n = 1; n <= 12; ++n) {
        // An editor that the panel does not have is skipped, so the numbers need not all be
        // present.
        if (auto* e = Editor<TQZDBComboEdit>(QStringLiteral("QZDBComboEdit_TEXT_FIELD%1").arg(n))) {
            e->OnButtonClick = [this, n](QObject*) { PickClientTextField(n); };
            // The same picker serves the button and the select event, but only the select event
            // uses its result: true holds the focus in the edit.
            e->OnSelect = [this, n](bool& value) { value = PickClientTextField(n); };
        }
    }
    for (int n = 1; n <= 3; ++n) {
        if (auto* e = Editor<TQZDBComboEdit>(QStringLiteral("QZDBComboEdit_DATE_FIELD%1").arg(n))) {
            const QString column = QStringLiteral("DATE_FIELD%1").arg(n);
            e->OnButtonClick = [this, e, column](QObject*) { PickRecordDate(column, e->objectName()); };
            e->OnSelect = [this, e, column](bool& value) {
                // An empty date asks for one while the record is being edited. A filled date, or a
                // record merely browsed, leaves the flag as the editor passed it in. The result of
                // PickRecordDate is inverted because true here means that the focus stays.
                if (!Editing() || !e->text().trimmed().isEmpty())
                    return;
                value = !PickRecordDate(column, e->objectName());
            };
        }
    }
    if (auto* e = Editor<TQZDBComboEdit>(QStringLiteral("QZDBComboEdit_CLIENT_EMPLOYEE_NAME")))
        e->OnButtonClick = [this](QObject*) { PickClientEmployee(); };
}

void TEditSeeClientForm::FormShow()
{
    TQZRecordEditForm::FormShow();
    MoveOverMainWindow();
    // The layout is applied before the record begins and the labels are filled last, from the row
    // that is then current.
    Layout = ClientFormLayout(this, DS, LayoutQuery, TClientFormKind::Editor);
    ApplyFieldLayout(Layout);
    BeginRecord();
    RefreshStatusLabels();
}

// With automatic client ids the typing starts at the name (QZDBEdit5), otherwise at the id
// (QZDBEdit41).
void TEditSeeClientForm::FocusFirstEdit()
{
    if (QWidget* w = Editor(AutoClientID ? QStringLiteral("QZDBEdit5") : QStringLiteral("QZDBEdit41")))
        w->setFocus(Qt::OtherFocusReason);
}

void TEditSeeClientForm::Button_addClick(QObject* Sender)
{
    // The region and address of the current row are read before the base class adds the new one,
    // because afterwards EditQuery stands on the new row. An empty or closed query leaves both
    // strings empty.
    QString region, address;
    if (EditQuery && EditQuery->Active() && !EditQuery->IsEmpty()) {
        region = EditQuery->FieldByName(QStringLiteral("REGION_RECORD_ID")).AsString();
        address = EditQuery->FieldByName(QStringLiteral("REGION_ADD")).AsString();
    }
    TQZRecordEditForm::Button_addClick(Sender);
    TQZQuery& q = OpenEditQuery();
    q.FieldByName(QStringLiteral("REGION_RECORD_ID")).SetAsString(region);
    q.FieldByName(QStringLiteral("REGION_ADD")).SetAsString(address);
    FocusFirstEdit();
    RefreshStatusLabels();
}

void TEditSeeClientForm::button_editClick(QObject* Sender)
{
    TQZRecordEditForm::button_editClick(Sender);
    FocusFirstEdit();
}

// Each failed check returns before the base save, so the record stays in editing with what was
// typed; the two text checks also put the focus on the missing entry.
void TEditSeeClientForm::button_saveClick(QObject* Sender)
{
    TQZQuery& q = OpenEditQuery();
    if (!q.IsEditing())
        return;
    if (TypedText(QStringLiteral("QZDBEdit41")).isEmpty()) {
        ShowMsg(QStringLiteral("必须输入") + ClientFieldCaption(QStringLiteral("CLIENT_ID")));
        Editor(QStringLiteral("QZDBEdit41"))->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (TypedText(QStringLiteral("QZDBEdit5")).isEmpty()) {
        ShowMsg(QStringLiteral("必须输入") + ClientFieldCaption(QStringLiteral("CLIENT_NAME")));
        Editor(QStringLiteral("QZDBEdit5"))->setFocus(Qt::OtherFocusReason);
        return;
    }
    const QString region = q.FieldByName(QStringLiteral("REGION_RECORD_ID")).AsString();
    // G001 counts as no choice, just like an empty region id.
    if (region.isEmpty() || region == QLatin1String("G001")) {
        ShowMsg(QStringLiteral("必须选择一个房产位置"));
        return;
    }
    // Only an edited row is checked against the stored status; a newly added one has no earlier
    // status to compare. The status is asked for by record id, since the value held in the row may
    // be older than the stored one.
    if (q.State() == TDataSetState::Edit
        && StoredStatusType(q.FieldByName(QStringLiteral("CLIENT_RECORD_ID")).AsString()) == kFinalStatusType) {
        ShowMsg(QStringLiteral("该客户的状态类别已经被其他用户修改成 完成状态，不能保存您修改后的数据"));
        return;
    }
    TQZRecordEditForm::button_saveClick(Sender);
    // The client as stored: another workstation may have moved it meanwhile.
    RefreshStatusLabels();
}

void TEditSeeClientForm::button_deleteClick(QObject* Sender)
{
    TQZRecordEditForm::button_deleteClick(Sender);
    RefreshStatusLabels();
}

// Returns true only when the list is left without a choice, which holds the focus; a chosen value,
// or a record not in editing, returns false and lets it go on.
bool TEditSeeClientForm::PickClientTextField(int n)
{
    if (!Editing())
        return false;
    const QString column = QStringLiteral("TEXT_FIELD") + QString::number(n);
    // The column name also gives the list's table: n = 3 reads TEXT_FIELD3 and
    // QZ_CLIENT_TEXT_FIELD3_TABLE.
    const auto value = ChooseListValue(nullptr, column, ClientFieldCaption(column),
                                       QStringLiteral("QZ_CLIENT_") + column + QStringLiteral("_TABLE"));
    if (!value)
        return true;
    EditQuery->FieldByName(column).SetAsString(*value);
    return false;
}

void TEditSeeClientForm::PickClientEmployee()
{
    if (!Editing() || !EmployeePicker)
        return;
    if (const auto name = ChooseEmployeeName(*EmployeePicker))
        EditQuery->FieldByName(QStringLiteral("CLIENT_EMPLOYEE_NAME")).SetAsString(*name);
}

void TEditSeeClientForm::Button_ClientClick()
{
    if (!Editing() || !RegionPicker)
        return;
    Button_Client->setEnabled(false);
    // Enables the button again on every way out, including a cancelled picker and an exception.
    struct TEnable {
        TQZToolButton* b;
        ~TEnable() { b->setEnabled(true); }
    } enable{Button_Client};
    ForceFocus(RegionPicker);
    if (RunModal(*RegionPicker) != mrOk)
        return;
    // The id and its name path are written together from the same picked region, so the two
    // columns agree; the labels are then refreshed because the heading shows REGION_ADD.
    EditQuery->FieldByName(QStringLiteral("REGION_RECORD_ID")).SetAsString(RegionPicker->RegionID);
    EditQuery->FieldByName(QStringLiteral("REGION_ADD")).SetAsString(GetRegionPriorAndName(RegionPicker->RegionID));
    RefreshStatusLabels();
}

void TEditSeeClientForm::Button_CheckClick()
{
    if (!EditQuery)
        return;
    if (VerifyCurrentClient(*EditQuery, DS, StaleVerifyLead))
        RefreshStatusLabels();
}

// Works without a row too: the status id, the strip's text and the heading are then empty. The
// colour query is optional, and without it only the texts change.
void TEditSeeClientForm::RefreshStatusLabels()
{
    const bool row = EditQuery && EditQuery->Active() && !EditQuery->IsEmpty();
    const QString statusId = row ? EditQuery->FieldByName(QStringLiteral("CLIENT_STATUS_ID")).AsString() : QString();
    if (StatusColorQuery && StatusColorQuery->Active()) {
        const TQZField* id = StatusColorQuery->FindField(QStringLiteral("CLIENT_STATUS_ID"));
        const TQZField* color = StatusColorQuery->FindField(QStringLiteral("STATUS_COLOR"));
        // A missing id or colour column ends the loop before its first pass.
        for (int r = 0; id && color && r < StatusColorQuery->RecordCount(); ++r) {
            if (StatusColorQuery->RowText(r, id->Index()) != statusId)
                continue;
            const QString text = StatusColorQuery->RowText(r, color->Index()).trimmed();
            TColor c = SessionFormColor;
            // A colour text that cannot be read is passed over and the strip keeps the colour it
            // had; a blank one gives the session's form colour and ends the search.
            if (!text.isEmpty() && !StringToColor(text, c))
                continue;
            QPalette p = Panel3->palette();
            p.setColor(QPalette::Window, ColorOf(text.isEmpty() ? SessionFormColor : c));
            Panel3->setPalette(p);
            if (text.isEmpty())
                break;
        }
    }
    Panel3->setText(row ? EditQuery->FieldByName(QStringLiteral("STATUS")).AsString() : QString());
    Label240->SetCaption(row ? EditQuery->FieldByName(QStringLiteral("REGION_ADD")).AsString() : QString());
}

// --- the viewer -------------------------------------------------------------------------------

TShowSeeClientForm::TShowSeeClientForm(QWidget* owner) : TQZBasePopEditShowForm(owner), QyMaster(new TQZQuery(this))
{
    setObjectName(QStringLiteral("ShowSeeClientForm"));
    setWindowTitle(QStringLiteral("看房客户资料显示窗口"));
    QyMaster->setObjectName(QStringLiteral("QyMaster"));
    QyMaster->SetDatabaseName(kDataBaseAlias);
    QyMaster->SetReadOnly(true);
    Panel4 = MakeHeadingStrip(this, Label24, QStringLiteral("Label24"), QRect(4, 4, 777, 24), 14);
    CreateClientFieldEditors(MakeFieldPanel({807, 175}), TClientFormKind::Viewer);
    BodyLayout()->setSpacing(2);
    BodyLayout()->addWidget(Panel4);
    BodyLayout()->addWidget(Panel1);
    // Hides the base form's editing, printing, confirming and browsing buttons, as this dialog
    // only shows one client.
    for (QWidget* b : {static_cast<QWidget*>(Button_add), static_cast<QWidget*>(button_edit),
                       static_cast<QWidget*>(button_delete), static_cast<QWidget*>(button_save),
                       static_cast<QWidget*>(button_cancel), static_cast<QWidget*>(Button_Print),
                       static_cast<QWidget*>(button_Ok), static_cast<QWidget*>(button1_first),
                       static_cast<QWidget*>(button1_prior), static_cast<QWidget*>(button1_next),
                       static_cast<QWidget*>(button1_last)})
        b->setVisible(false);
    // The close button alone, in the middle of the command panel.
    static_cast<QHBoxLayout*>(Panel2->layout())->addStretch(1);
    setFixedSize(807 + 8, 261 + 40);
}

TShowSeeClientForm::~TShowSeeClientForm() { RunDestroyHandlers(); }

// The query is built and opened on each show, so ClientRecordID must be set beforehand. An id with
// no stored client gives an empty result and an empty heading.
void TShowSeeClientForm::FormShow()
{
    TQZBasePopEditShowForm::FormShow();
    MoveOverMainWindow();
    QyMaster->SetSQL(QStringLiteral("SELECT * FROM QZ_SEE_CLIENT_TABLE  WHERE CLIENT_RECORD_ID = ?"));
    QyMaster->SetParams({ClientRecordID});
    QyMaster->OpenData();
    Layout = ClientFormLayout(this, DS, LayoutQuery, TClientFormKind::Viewer);
    ApplyFieldLayout(Layout);
    const QString region =
        QyMaster->IsEmpty() ? QString() : QyMaster->FieldByName(QStringLiteral("REGION_RECORD_ID")).AsString();
    // The heading is built from the region id rather than from the stored REGION_ADD that the
    // editor shows, so it gives the path as looked up now.
    Label24->SetCaption(region.isEmpty() ? QString() : GetRegionPriorAndName(region));
    // The data source gets the query once it is open and the panel is laid out, then the controls
    // are told to update.
    DS->SetDataSet(QyMaster);
    DS->UpdateControls();
}
