// The viewing-client window's commands: find on either page with the find
// window's value pickers, add and edit (the client editor on the client
// page, the contact-log editor on the contact page) and verify.
#include "SeeClientRoomFormUnit.h"

#include "EditSeeClientFormUnit.h"
#include "QZDataSourceUnit.h"
#include "QZFormInputRecords.h"
#include "QZFormInputUnit.h"
#include "QZModalRunner.h"
#include "QZMsgUnit.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"
#include "QZTreeViewUnit.h"
#include "SelectPickersUnit.h"
#include "DemandDesignerUnit.h"
#include "EditClientDemandFormUnit.h"
#include "QZLayoutDesignerUnit.h"
#include "SelectRegionPictureFormUnit.h"
#include "QZTreeConditionUnit.h"
#include "SeeClientFindUnit.h"
#include "SeeClientQueryUnit.h"
#include "SelectClientDemandFormUnit.h"
#include "SelectSeeClientFormUnit.h"
#include "SelectSeeClientStatusFormUnit.h"

#include <QRadioButton>
#include <QStackedWidget>



// --- find -----------------------------------------------------------------------------------

void TSeeClientRoomForm::button_findClick(QObject*)
{
    // One find window serves both pages. FindFieldsSet remembers whose columns it holds, 1 for the
    // clients and 2 for the contacts, and the columns are handed over again only when the page
    // differs from the last find.
    const bool clients = ClientPageShown();
    if (clients && FindFieldsSet != 1) {
        FindFormDialog->SetFieldsData(ClientColumns.Fields);
        FindFieldsSet = 1;
    } else if (!clients && FindFieldsSet != 2) {
        FindFormDialog->SetFieldsData(DemandColumns.Fields);
        FindFieldsSet = 2;
    }
    FindFormDialog->Caption = clients ? QStringLiteral("看房客户资料") : SessionDemandShowName;
    // Cancelling leaves the page's former condition, caption and order as they were, and the grid
    // is not reopened.
    if (!FindFormDialog->Execute())
        return;
    // A request for all data becomes an empty condition, so the earlier find is replaced instead
    // of being narrowed further.
    const TFindCondition found = FindFormDialog->GetAllData() ? TFindCondition{} : FindFormDialog->Condition();
    if (clients) {
        FindCondition = TSqlCondition(found.Sql, found.Params);
        FindCaption = found.Display;
        // The tree node is unchanged but its rows are now out of date, so the loaded node is
        // forgotten before the grid is opened. The sort order is cleared with it, and the new
        // result starts without the former choice.
        ClientLoadedNode.clear();
        ClientOrder.clear();
        OpenClientGrid();
    } else {
        DemandFindCondition = TSqlCondition(found.Sql, found.Params);
        DemandFindCaption = found.Display;
        DemandOrder.clear();
        OpenDemandGrid();
    }
}

void TSeeClientRoomForm::FindFormDialogPopupWindow(QString& Value, QString& ID, QString& FieldName)
{
    // Passed as a function, so the employee picker is fetched only if the popup really asks for
    // it.
    const TEmployeePickerSource employees = [this] { return EmployeePicker(); };
    // The choice follows the columns loaded into the find window, which button_findClick recorded,
    // so field names and pickers belong to the same page.
    if (FindFieldsSet == 1)
        ClientFindValuePopup(*FindFormDialog, employees, Value, ID, FieldName);
    else
        DemandFindValuePopup(employees, Value, ID, FieldName);
}

// --- add, edit, show ---------------------------------------------------------------------------

bool TSeeClientRoomForm::NodeChecked()
{
    // The projects are read when the root is first opened.
    QTreeWidgetItem* root = RootNode();
    // An unread root holds one temporary child. Expanding it makes the tree read the projects, and
    // this must come before the count below, which would otherwise take the placeholder for a
    // project.
    if (root && !root->isExpanded() && root->childCount() == 1 && TQZTreeView::IsTempNode(root->child(0)))
        root->setExpanded(true);
    if (!root || root->childCount() == 0) {
        ShowMsg(QStringLiteral("必须先关闭这个窗口，然后打开“房产和客户资料录入编辑”窗口输入房产项目资料"));
        return false;
    }
    if (!CurrentNode) {
        ShowMsg(QStringLiteral("必须选择一个房产项目节点"));
        return false;
    }
    // The returned pickers are not used here; they are requested once the node is accepted, and
    // the editor functions ask for them again when they fill in their forms.
    RegionPicker();
    EmployeePicker();
    return true;
}

void TSeeClientRoomForm::button_addClick(QObject*)
{
    // The two flags are add and edit, and at most one is true. The double clicks pass neither,
    // which opens the editor on the current record without starting a change.
    if (ClientPageShown())
        OpenClientEditor(true, false);
    else
        OpenDemandEditor(true, false);
}

void TSeeClientRoomForm::button_editClick(QObject*)
{
    if (ClientPageShown())
        OpenClientEditor(false, true);
    else
        OpenDemandEditor(false, true);
}

void TSeeClientRoomForm::DBGrid1DblClick() { OpenClientEditor(false, false); }

void TSeeClientRoomForm::DBGrid2DblClick() { OpenDemandEditor(false, false); }

void TSeeClientRoomForm::SpeedButton3Click()
{
    // A contact entry belongs to a client, so the log is not opened without a current client row.
    if (!Query->Active() || Query->IsEmpty()) {
        ShowMsg(QStringLiteral("没有看客户记录,不能有") + SessionDemandShowName + QStringLiteral("资料"));
        return;
    }
    // Keeps the button disabled until this function returns. The modal form runs its own event
    // loop, in which another click could otherwise open a second log.
    TDisabledWhileOpen off(SpeedButton3);
    auto log = MakeForm<TSelectClientDemandForm>(nullptr);
    // The log works on the window's own query object, so both share one current client row.
    log->ClientQuery = Query;
    log->ContactButton = SpeedButton3;
    log->ContactPageOption = RadioButton2;
    log->EmployeePicker = EmployeePicker();
    log->Rights = Rights;
    log->raise();
    RunModal(*log);
}

void TSeeClientRoomForm::OpenClientEditor(bool add, bool edit)
{
    // The node check comes first for adding, editing and viewing alike, so even a double click
    // needs a project node selected.
    if (!NodeChecked())
        return;
    // Only editing needs an existing row; adding must remain possible while the list is empty.
    if (edit && (!Query->Active() || Query->IsEmpty())) {
        ShowMsg(QStringLiteral("没有看房客户资料"));
        return;
    }
    auto editor = MakeClientEditor(add, edit);
    editor->raise();
    RunModal(*editor);
}

TQZFormPtr<TEditSeeClientForm> TSeeClientRoomForm::MakeClientEditor(bool add, bool edit)
{
    auto editor = MakeForm<TEditSeeClientForm>(this);
    // The editor receives the window's own queries rather than copies, so its changes are made in
    // the same dataset the grid shows.
    editor->EditQuery = Query;
    editor->Rights = Rights;
    editor->LayoutQuery = QyFieldName;
    editor->StatusColorQuery = QyClientStatusColor;
    editor->AddOnShow = add;
    editor->EditOnShow = edit;
    editor->AutoClientID = AutoClientID;
    // Passed by address, so the window's check array has to outlive the editor. OpenClientEditor
    // ensures this by running the editor modally before it returns.
    editor->CheckData = &ClientCheckData;
    editor->RegionPicker = RegionPicker();
    editor->EmployeePicker = EmployeePicker();
    return editor;
}

void TSeeClientRoomForm::OpenDemandEditor(bool add, bool edit)
{
    if (!NodeChecked())
        return;
    // Editing on an empty contact list ends without a message, unlike the client page.
    if (edit && (!QyDemand->Active() || QyDemand->IsEmpty()))
        return;
    TEditClientDemandInput input;
    input.Query = QyDemand;
    input.Rights = Rights;
    input.LayoutQuery = QyFieldNameDemand;
    input.CheckData = &DemandCheckData;
    // The selected node goes along with the entry's input, and NodeChecked has already made sure
    // that a node is selected.
    input.NodeRegionID = CurrentNodeID;
    input.EmployeePicker = EmployeePicker();
    input.ClientPicker = static_cast<QWidget*>(ClientPicker());
    input.AddOnShow = add;
    input.EditOnShow = edit;
    RunFormWithInput(input, this);
}

// --- verify -------------------------------------------------------------------------------------

void TSeeClientRoomForm::button_checkClick(QObject*)
{
    if (ClientPageShown())
        VerifyClient();
    else
        VerifyDemand();
}

void TSeeClientRoomForm::VerifyClient()
{
    // The message is only a beginning, saying that another user has already verified the client
    // as, and ends in a blank so that the state can follow.
    VerifyCurrentClient(*Query, DS, QStringLiteral("该客户已经被其他用户审核成 "));
}

void TSeeClientRoomForm::VerifyDemand() { VerifyContactEntry(*QyDemand); }

// --- the viewer, pictures, print and the designers ---------------------------------------------

void TSeeClientRoomForm::SpeedButton4Click()
{
    if (!Query->Active() || Query->IsEmpty())
        return;
    TDisabledWhileOpen off(SpeedButton4);
    auto viewer = MakeForm<TShowSeeClientForm>(nullptr);
    // The viewer gets the record id as text instead of the client query, so it does not hold on to
    // the grid's current row. The layout query is still shared.
    viewer->ClientRecordID = Query->FieldByName(QStringLiteral("CLIENT_RECORD_ID")).AsString();
    viewer->LayoutQuery = QyFieldName;
    RunModal(*viewer);
}

void TSeeClientRoomForm::ProjectPictureClick(QToolButton* button)
{
    // A row being entered counts even if the list is otherwise empty, so pictures can be opened
    // while the first client is added.
    if (!Query->IsEditing() && (!Query->Active() || Query->IsEmpty()))
        return;
    if (!CurrentNode) {
        ShowMsg(QStringLiteral("必须选择一个房产节点"));
        return;
    }
    // The root stands above all projects and so names no single one; any node below it will do.
    if (CurrentNodeID == kTreeRootID) {
        ShowMsg(QStringLiteral("不能选择根节点，必须选择一个房产节点"));
        return;
    }
    // Pictures belong to the project, so a node deeper in the tree is first traced to its top
    // region. That id, not the node's, is used from here on.
    const QString project = GetTopRegionID(CurrentNodeID);
    if (project.isEmpty()) {
        ShowMsg(QStringLiteral("没有房产项目"));
        return;
    }
    const QString name = GetSQLString(kDataBaseAlias, QStringLiteral("SELECT REGION_NAME FROM QZ_REGION_TABLE WHERE REGION_RECORD_ID = ?"),
                                      {project});
    TDisabledWhileOpen off(button);
    // One handler serves several buttons and tells them apart by pointer: Model_Picture1 opens the
    // room model editor, any other button the picture list.
    if (button == Model_Picture1) {
        TRoomModelEditInput input;
        input.RegionRecordID = project;
        input.RegionName = name;
        input.Rights = Rights;
        RunFormWithInput(input, this);
        return;
    }
    auto list = MakeForm<TSelectRegionPictureForm>(nullptr);
    list->RegionRecordID = project;
    list->TitleText = name;
    list->Rights = Rights;
    ForceFocus(list.get());
    RunModal(*list);
}

void TSeeClientRoomForm::button_printClick()
{
    // Both are called without a test because each checks the page itself; their conditions are
    // opposite, so one click prints one grid.
    PrintClientGrid();
    PrintDemandGrid();
}

namespace {

// The query is dereferenced and must not be null. The dataSet text has to name that same query,
// since the templates refer to it by name while the Excel export receives the pointer.
void PrintGrid(QWidget* owner, TQZQuery* query, const QString& slot, const QString& caption, const TPrintFieldsArray& fields,
               const QString& dataSet, const QString& excelTitle)
{
    TSelectPrintTableInput p;
    p.PrintIndex = slot;
    p.TemplateTable = QStringLiteral("SYS_PRINT_SEE_CLIENT_TABLE");
    p.KindCaption = caption;
    p.TemplateKind = 1;
    p.PrintFields = fields;
    p.MasterDataSetRef = dataSet;
    p.DefaultDataSet = query;
    p.ExcelEnabled = true;
    p.ExcelDataSet = query;
    p.ExcelReportName = excelTitle;
    // Holds the controls bound to the query still while the print window moves through its rows,
    // and releases them when this function returns.
    TControlsDisabled quiet(*query);
    RunFormWithInput(p, owner);
}

} // namespace

void TSeeClientRoomForm::PrintClientGrid()
{
    if (!ClientPageShown())
        return;
    PrintGrid(this, Query, QStringLiteral("SeeClientRoomForm1"), QStringLiteral("设置看房客户资料报表(单表报表模版)"),
              ClientColumns.PrintFields, QStringLiteral("M,SeeClientRoomForm.Query"), QStringLiteral("看房客户资料"));
}

void TSeeClientRoomForm::PrintDemandGrid()
{
    if (ClientPageShown())
        return;
    PrintGrid(this, QyDemand, QStringLiteral("SeeClientRoomForm2"),
              QStringLiteral("设置") + SessionDemandShowName + QStringLiteral("报表(单表报表模版)"), DemandColumns.PrintFields,
              QStringLiteral("M,SeeClientRoomForm.QyDemand"), SessionDemandShowName + QStringLiteral("资料"));
}

void TSeeClientRoomForm::Button_OtherClick()
{
    if (!SessionIsAdmin) {
        ShowMsg(QStringLiteral("只有系统管理员才能设置"));
        return;
    }
    if (ClientPageShown()) {
        // Leaving the designer without a result ends here, with grid, query and layout untouched.
        if (!RunLayoutDesigner(QStringLiteral("SetSeeClientFieldForm"), QyFieldName, this))
            return;
        // Another page covers the grid while its columns are rebuilt; the client page returns only
        // once the rows are loaded.
        Panel30->setCurrentWidget(PanelShow);
        // The layout is closed and reopened so that the saved rows are read before
        // ArrangeClientFields and SetupClientColumns work from them.
        QyFieldName->CloseData();
        QyFieldName->OpenData();
        Query->CloseData();
        DBGrid1->RestoreDefaultLayoutAll();
        // The field order must be set while the client query is closed, so this comes before
        // OpenClientGrid.
        ArrangeClientFields(*QyFieldName, *Query);
        SetupClientColumns();
        // The selected node has not changed, but its rows must be loaded again under the new
        // columns.
        ClientLoadedNode.clear();
        OpenClientGrid();
        Panel30->setCurrentWidget(PanelClient);
        return;
    }
    TDemandDesignerHost host;
    host.LayoutQuery = QyFieldNameDemand;
    host.Contacts = QyDemand;
    host.Grid = DBGrid2;
    host.Pages = Panel30;
    host.Busy = PanelShow;
    host.Shown = PanelDemand;
    host.ContactButton = SpeedButton3;
    host.ContactPageOption = RadioButton2;
    // The designer calls this back, and it keeps the client page's order: arrange the fields, set
    // up the columns, open the grid. It does not reread the layout, so it uses the rows the layout
    // query holds at that moment.
    host.Rebuild = [this] {
        ArrangeDemandFields(*QyFieldNameDemand, *QyDemand);
        SetupDemandColumns();
        OpenDemandGrid();
    };
    RunDemandLayoutDesigner(host, this);
}
