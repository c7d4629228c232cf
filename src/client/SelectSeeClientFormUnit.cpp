/*
 * Lists viewing clients found by a search and lets the user pick, add, edit, verify or print them.
 * Each show loads the status rules and the column layout, runs the find dialog and then opens the
 * list. RunFind and OpenList communicate through FindCondition, FindCaption and OrderText: the
 * first sets what to look for, the second turns it into a statement limited by project rights.
 * Columns, filled from the layout, feeds the find dialog, the sort choice and the printing, so it
 * has to be set up before any of them.
 */
#include "SelectSeeClientFormUnit.h"

#include "EditSeeClientFormUnit.h"
#include "QZConnection.h"
#include "QZDataSourceUnit.h"
#include "QZErrorUnit.h"
#include "QZFindDialogUnit.h"
#include "QZFindFormUnit.h"
#include "QZFormInputRecords.h"
#include "QZFormInputUnit.h"
#include "QZFormRegistry.h"
#include "QZIdTableUnit.h"
#include "QZModalRunner.h"
#include "QZMsgUnit.h"
#include "QZNDBGridUnit.h"
#include "QZSQLUnit.h"
#include "QZSchemaUnit.h"
#include "QZUpdateSQL.h"
#include "QZSessionUnit.h"
#include "QZTreeConditionUnit.h"
#include "SeeClientFindUnit.h"
#include "SeeClientQueryUnit.h"
#include "SeeClientRecordUnit.h"
#include "SeeClientRulesUnit.h"
#include "SelectPickersUnit.h"
#include "SelectSeeClientStatusFormUnit.h"

#include <QHBoxLayout>

#include <tuple>

TSelectSeeClientForm::TSelectSeeClientForm(QWidget* owner)
    : TSeeClientListForm(owner), FindFormDialog(new TFindFormDialog(this))
{
    setObjectName(QStringLiteral("SelectSeeClientForm"));
    setWindowTitle(QStringLiteral("看房客户资料管理窗口"));
    Query->ActiveStatus = true;
    UpdateSQL1->SetRowStatements(kSeeClientTable, OriginalTableColumns(kSeeClientTable), {QStringLiteral("CLIENT_RECORD_ID")});
    // Saved through the stored row: an edit writes only the columns it changed.
    Query->ApplyBySQL = true;
    Button_Check = new TQZToolButton(QStringLiteral("审核"), Panel2);
    Button_Check->setObjectName(QStringLiteral("Button_Check"));
    // Before 关闭, as wide as the bar's own buttons.
    Button_Check->setMinimumWidth(button_close->minimumWidth());
    if (auto* row = qobject_cast<QHBoxLayout*>(Panel2->layout()))
        row->insertWidget(row->indexOf(button_close), Button_Check);
    Button_Check->OnClick = [this](QObject*) { Button_CheckClick(); };
    // Enabled in browse state with the verify right.
    DS->ButtonCheck = Button_Check;
    // Designed with the list, without a use in it.
    for (auto [button, name, caption] : {std::tuple{&button_File, "button_File", "电子文档"},
                                         std::tuple{&button_Picture, "button_Picture", "图片资料"}}) {
        *button = new TQZToolButton(QString::fromUtf8(caption), Panel2);
        (*button)->setObjectName(QString::fromLatin1(name));
        (*button)->setVisible(false);
    }
    button_find->OnClick = [this](QObject*) { button_findClick(); };
    // The value buttons of the find window, as on the viewing-client window's client page.
    FindFormDialog->PopupWindow = [this](QString& value, QString& id, QString& field) {
        ClientFindValuePopup(*FindFormDialog, [this] { return EmployeePicker.data(); }, value, id, field);
    };
    Button_Print->OnClick = [this](QObject*) { Button_PrintClick(); };
    // Gives a new client its starting status, which FormShow fills in if the caller left it empty.
    // The region id and its readable address are set together, and only when a default region was
    // handed over.
    Query->AfterInsert = [this](TQZDataSet& d) {
        d.FieldByName(QStringLiteral("CLIENT_STATUS_ID")).SetAsString(InitialStatusID);
        if (!DefaultRegionID.isEmpty()) {
            d.FieldByName(QStringLiteral("REGION_RECORD_ID")).SetAsString(DefaultRegionID);
            d.FieldByName(QStringLiteral("REGION_ADD")).SetAsString(GetRegionPriorAndName(DefaultRegionID));
        }
    };
    // Rebuilt at each post, so the search text cannot lag behind the telephone. 555123 is stored
    // as the same digits with one blank on each side; an empty telephone becomes two blanks.
    Query->BeforePost = [](TQZDataSet& d) {
        // The telephone search text, the telephone itself untrimmed.
        d.FieldByName(QStringLiteral("CLIENT_PHONE_NEW"))
            .SetAsString(QLatin1Char(' ') + d.FieldByName(QStringLiteral("CLIENT_PHONE")).AsString() + QLatin1Char(' '));
    };
    // Refuses to delete a client that still has contact entries; a single one is enough.
    Query->BeforeDelete = [](TQZDataSet& d) {
        // Counted inside the delete's transaction, after the client's row is
        // locked, so an entry another workstation saved meanwhile counts too.
        const QString id = d.FieldByName(QStringLiteral("CLIENT_RECORD_ID")).AsString();
        // Called for its lock only, the returned status is not used. It must stay ahead of the
        // count.
        StoredStatusTypeLocked(id);
        const double n = GetSQLFloat(kDataBaseAlias,
                                     QStringLiteral("SELECT COUNT(CLIENT_RECORD_ID) FROM QZ_CLIENT_DEMAND_TABLE WHERE CLIENT_RECORD_ID = ?"),
                                     {id});
        if (n > 0) {
            ShowMsg(QStringLiteral("有该客户的") + SessionDemandShowName + QStringLiteral("资料,不能删除该客户资料"));
            // The exception is what stops the delete. It is created without a text, so the user
            // has to be told beforehand.
            throw EAbort();
        }
    };
}

TSelectSeeClientForm::~TSelectSeeClientForm() { RunDestroyHandlers(); }

void TSelectSeeClientForm::FormCreate()
{
    TSeeClientListForm::FormCreate();
    // Kept between uses: each use asks for its clients again (the caller
    // closes the list as it hands the status rows over).
    QZChild->ShowEveryTime = true;
    DBGrid->FormName = QStringLiteral("SelectSeeClientForm");
    DBGrid->LayoutTable = QStringLiteral("SYS_SELECT_SEE_CLIENT_TABLE");
    DBGrid->DatabaseName = kDataBaseAlias;
    DBGrid->UserID = SessionUserID;
    CheckData = ClientChecks();
    Query->SetCheckData(CheckData);
    FindFormDialog->Color = SessionEditColor;
    FindFormDialog->ColorNotOnFocus = SessionEditColor;
    FindFormDialog->ColorOnFocus = SessionFocusColor;
    FindFormDialog->ShowAllDataButton = true;
    FindFormDialog->Caption = QStringLiteral("客户资料");
    AutoClientID = IsAutoID(kIdSeeClientNumbers);
    // A client cannot be chosen while an edit is waiting to be saved.
    DS->OnStateChange = [this](QObject*) { button_Ok->setEnabled(!button_save->isEnabled()); };
    // Button_PrintClick refers to the query by exactly this name; change both together.
    RegisterNamedDataSet(QStringLiteral("M,SelectSeeClientForm.Query"), Query);
}

void TSelectSeeClientForm::FormShow()
{
    TSeeClientListForm::FormShow();
    if (StatusColorQuery()) {
        // The rules are loaded at each show if there is a status query, but an initial status
        // already set by the caller is kept.
        const TClientInitialStatus initial = LoadClientStatusRules(*Query, *StatusColorQuery());
        if (InitialStatusID.isEmpty())
            InitialStatusID = initial.ID;
    }
    Inserts = ClientInsertData(AutoClientID);
    EditStamps = ClientEditData();
    Query->SetInsertData(Inserts);
    Query->SetEditData(EditStamps);
    // Fills Columns and prepares the find dialog, so it comes before RunFind. Fields are arranged
    // before the columns are built on them.
    if (LayoutQuery) {
        ArrangeClientFields(*LayoutQuery, *Query, ClientListFieldOrder(), ClientBuiltInFields());
        SetupClientColumns(*LayoutQuery, Columns, TClientList::ClientPicker, Query, DBGrid, FindFormDialog);
    }
    // The result is not needed: a cancelled dialog leaves a condition that matches no client, and
    // the list opens empty.
    RunFind(true);
    OpenList();
}

// Asks for a search and stores it for OpenList; false means the dialog was cancelled. On opening,
// a cancel sets the no-client condition together with a sort order, so OpenList has no reason to
// ask for one. Later, a cancel leaves the condition, caption and order as they were.
bool TSelectSeeClientForm::RunFind(bool opening)
{
    FindFormDialog->SetFieldsData(Columns.Fields);
    if (!FindFormDialog->Execute()) {
        if (opening) {
            FindCaption = QStringLiteral("不显示客户资料");
            FindCondition = NoClientCondition();
            OrderText = QStringLiteral(" ORDER BY CLIENT_ID");
        }
        return false;
    }
    if (FindFormDialog->GetAllData()) {
        // An empty condition adds no restriction of its own; OpenList still applies the project
        // rights.
        FindCondition = TSqlCondition();
        if (opening)
            FindCaption = QStringLiteral("查找条件：") + FindFormDialog->Condition().Display;
        return true;
    }
    const TFindCondition found = FindFormDialog->Condition();
    // The parentheses keep an OR inside the search together. Without them, a = ? OR b = ? followed
    // by AND c = ? would let rows matching only a past the last test.
    FindCondition = TSqlCondition(QStringLiteral("(") + found.Sql + QStringLiteral(")"), found.Params);
    FindCaption = QStringLiteral("查找条件：") + found.Display;
    return true;
}

void TSelectSeeClientForm::OpenList()
{
    ShowCaption(FindCaption);
    // Starts from the root of the tree, so the project rights alone narrow the list here.
    const TSqlCondition projects = ClientNodeCondition(kTreeRootID, ProjectRightsInForce(Rights.Currency));
    const TBoundSQL statement = ClientGridStatement(FindCondition, projects);
    // An order already set is used again without asking. The text is appended directly to the
    // statement, so it has to begin with a blank. The choice is made before the query is closed
    // and its controls are disabled.
    if (OrderText.isEmpty())
        OrderText = ChooseSortOrder(Columns.SortCaptions, Columns.SortFields, QStringLiteral(" ORDER BY CLIENT_NAME"));
    TControlsDisabled quiet(*Query);
    Query->CloseData();
    Query->SetSQL(statement.Sql + OrderText);
    Query->SetParams(statement.Params);
    Query->OpenData();
    // These five are shown after each opening, whatever visibility the layout gave them. A field
    // the query does not have is skipped.
    for (const char* name : {"CLIENT_ID", "CLIENT_NAME", "CREATE_DATE", "EDIT_NAME", "EDIT_DATE"})
        if (TQZField* f = Query->FindField(QString::fromLatin1(name)))
            f->SetVisible(true);
}

void TSelectSeeClientForm::button_findClick()
{
    if (!RunFind(false))
        return;
    // Clearing the order makes OpenList ask for a new one. A cancelled search returns before this,
    // so the list on screen and its order stay.
    OrderText.clear();
    OpenList();
}

void TSelectSeeClientForm::button_addClick(QObject*) { OpenEditor(true, false); }

void TSelectSeeClientForm::button_editClick(QObject*)
{
    if (!Query->Active() || Query->IsEmpty()) {
        ShowMsg(QStringLiteral("没有客户资料"));
        return;
    }
    OpenEditor(false, true);
}

// Runs the client editor on this form's Query, with the rights, rules and pickers this window
// holds. It borrows pointers to members and is destroyed before the method returns.
void TSelectSeeClientForm::OpenEditor(bool add, bool edit)
{
    TEditSeeClientForm editor(nullptr);
    editor.EditQuery = Query;
    editor.AutoClientID = AutoClientID;
    editor.Rights = Rights;
    editor.LayoutQuery = LayoutQuery;
    editor.StatusColorQuery = StatusColorQuery();
    editor.CheckData = &CheckData;
    editor.RegionPicker = RegionPicker;
    editor.EmployeePicker = EmployeePicker;
    editor.AddOnShow = add;
    editor.EditOnShow = edit;
    editor.raise();
    RunModal(editor);
}

// OK passes the choice on to the base form only if there is a current client; otherwise the window
// stays open with a message.
void TSelectSeeClientForm::button_OkClick(QObject* Sender)
{
    if (!Query->Active() || Query->IsEmpty()) {
        ShowMsg(QStringLiteral("必须选择一个客户"));
        return;
    }
    TSeeClientListForm::button_OkClick(Sender);
}

void TSelectSeeClientForm::Button_CheckClick()
{
    if (!Query->Active() || Query->IsEmpty())
        return;
    VerifyCurrentClient(*Query, DS, QStringLiteral("该客户的状态已经被其他用户审核成 "));
}

void TSelectSeeClientForm::Button_PrintClick()
{
    TSelectPrintTableInput p;
    p.PrintIndex = QStringLiteral("SeeClientRoomForm");
    p.TemplateTable = QStringLiteral("SYS_PRINT_SEE_CLIENT_TABLE");
    p.KindCaption = QStringLiteral("设置看房客户资料报表(单表报表模版)");
    p.TemplateKind = 1;
    // Comes from the column setup in FormShow, so the printable fields follow the client layout.
    p.PrintFields = Columns.PrintFields;
    p.MasterDataSetRef = QStringLiteral("M,SelectSeeClientForm.Query");
    p.DefaultDataSet = Query;
    p.ExcelEnabled = true;
    p.ExcelDataSet = Query;
    p.ExcelReportName = QStringLiteral("看房客户资料");
    // Stays in force until the print window has closed, as that window works on the same Query the
    // grid shows.
    TControlsDisabled quiet(*Query);
    RunFormWithInput(p, this);
}
