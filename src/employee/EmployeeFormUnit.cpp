/*
 * Runs the employee window, a department tree beside a grid of employees. A tree selection sets
 * CurrentDeptID and SelectedDeptNode, from which ListEmployees builds its statement together with
 * the find condition and sort order kept in the form. The editor, the move and the report work on
 * that same Query. The layout rows must be read before the field order and columns are built, and
 * both must be ready before the first listing, which FormShow starts once the tree is loaded.
 */
#include "EmployeeFormUnit.h"

#include "DeptFormUnit.h"
#include "EditEmployeeFormUnit.h"
#include "EmployeeAttachmentsUnit.h"
#include "EmployeeFieldUnit.h"
#include "QZDataSourceUnit.h"
#include "QZErrorUnit.h"
#include "QZFindDialogUnit.h"
#include "QZFormInputRecords.h"
#include "QZFormInputUnit.h"
#include "QZFormRegistry.h"
#include "QZIdTableUnit.h"
#include "QZLayoutDesignerUnit.h"
#include "QZListRoutinesUnit.h"
#include "QZModalRunner.h"
#include "QZMsgUnit.h"
#include "QZNDBGridUnit.h"
#include "QZSchemaUnit.h"
#include "QZSessionUnit.h"
#include "QZTreeConditionUnit.h"
#include "QZTreeViewUnit.h"
#include "QZValuePickerUnit.h"
#include "SelectDeptFormUnit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kEmployeeTable = QStringLiteral("QZ_EMPLOYEE_TABLE");
const QString kBaseSQL = QStringLiteral("SELECT * FROM QZ_EMPLOYEE_TABLE ");
const QString kFindText = QStringLiteral("查找条件：");
const QString kDefaultOrder = QStringLiteral(" ORDER BY EMPLOYEE_ID,EMPLOYEE_NAME");
const QString kDataSetName = QStringLiteral("M,EmployeeForm.Query");
const QString kChooseDept = QStringLiteral("必须选择一个部门名称节点");
constexpr int kTreeWidth = 220;
constexpr int kLabelWidth = 782;
constexpr quint32 kYellow = 0x00FFFF;

// Describes a check for duplicates on one column. The statement stops at WHERE and leaves the
// comparison to the key in Keys[0]: for EMPLOYEE_ID it reads SELECT EMPLOYEE_ID FROM
// QZ_EMPLOYEE_TABLE WHERE.
TCheckData UniqueCheck(const char* field, const char* message)
{
    TCheckData c;
    const QString name = QString::fromLatin1(field);
    c.Keys[0] = {name, name, {}, {}, QStringLiteral("C")};
    c.SQL = QStringLiteral("SELECT %1 FROM QZ_EMPLOYEE_TABLE WHERE ").arg(name);
    c.Message = QString::fromUtf8(message);
    c.FocusField = name;
    c.Unique = true;
    return c;
}

TInsertData Insert(const char* field, const char* kind, const QString& value = {}, int length = 0)
{
    TInsertData e;
    e.FieldName = QString::fromLatin1(field);
    e.Kind = QString::fromLatin1(kind);
    e.Value = value;
    e.Length = length;
    return e;
}

} // namespace

// Joins the find condition with the department condition. Level 0 is the company itself and adds
// no department condition, so the list then depends on the find condition alone; from level 1 on,
// a COMPANY_ID condition is built from the department's id and level.
TBoundSQL EmployeeListStatement(const TSqlCondition& find, const QString& deptId, int level)
{
    TSqlCondition where = find;
    if (level > 0)
        where &= PrefixCondition(QStringLiteral("COMPANY_ID"), deptId, level);
    return WithCondition(kBaseSQL, QStringLiteral(" WHERE "), where);
}

TInsertDataArray EmployeeInsertData(bool autoNumber)
{
    // The captions below are set by index, so the order in the initialiser counts: 0 record id, 1
    // creator, 2 creation date, 3 sort number. With automatic numbering the employee number
    // follows as entry 4, and the record id's prefix is E instead of A.
    TInsertData record = Insert("EMPLOYEE_RECORD_ID", "T", {}, 12);
    record.Prefix = autoNumber ? QStringLiteral("E") : QStringLiteral("A");
    record.DisplayName = QStringLiteral("纪录编号");
    TInsertDataArray out{record, Insert("CREATE_NAME", "A", SessionUserName), Insert("CREATE_DATE", "A", SessionWorkDate),
                         Insert("EMPLOYEE_ORDER_ID", "C")};
    out[1].DisplayName = QStringLiteral("建档人员");
    out[2].DisplayName = QStringLiteral("建档日期");
    out[3].DisplayName = QStringLiteral("排列序号");
    if (autoNumber) {
        TInsertData number = Insert("EMPLOYEE_ID", "C", {}, 5);
        number.DisplayName = QStringLiteral("员工编号");
        out.push_back(number);
    }
    return out;
}

// --- the window ----------------------------------------------------------------------------------

TEmployeeForm::TEmployeeForm(QWidget* owner)
    : TQZTreeForm(owner), UpDept(new TQZUpdateSQL(this)), QyFieldName(new TQZQuery(this)), UPFieldName(new TQZUpdateSQL(this)), QyDept(new TQZDataSet(this)),
      FindFormDialog(new TFindFormDialog(this)), CurrentDeptID(kTreeRootID), BaseSQL(kBaseSQL)
{
    setObjectName(QStringLiteral("EmployeeForm"));
    setWindowTitle(QStringLiteral("员工资料录入编辑窗口"));
    BuildControls();
    ArrangeCommandButtons();
    BuildQueries();
}

// The handlers run in this destructor's body, while the members of this class still exist.
TEmployeeForm::~TEmployeeForm() { RunDestroyHandlers(); }

void TEmployeeForm::BuildControls()
{
    const TTreeFrame frame = BuildTreeFrame(
        {.TreePanel = "Panel5", .TreeWidth = kTreeWidth, .Heading = "Panel4", .HeadingHeight = 22,
         .Label = {4, 2, kLabelWidth, 18}, .LabelSpans = false, .Pages = "GridPages",
         .NodeExpanding = [this](QTreeWidgetItem* node) { SetDeptTreeLevels(QZTreeView, node, kTreeRootID); },
         .NodeChanged = [this](QTreeWidgetItem* node) { QZTreeViewChange(node); }});
    Panel5 = frame.TreePanel;
    Panel4 = frame.Heading;
    GridPages = frame.Pages;
    QZTreeView->setRootIsDecorated(false);
    QZTreeView->setIndentation(27);

    DBGrid1 = new TQZNDBGrid(GridPages);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(DS);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    PanelShow = new QLabel(QStringLiteral("正在处理数据......"), GridPages);
    PanelShow->setObjectName(QStringLiteral("PanelShow"));
    PanelShow->setAlignment(Qt::AlignCenter);
    GridPages->addWidget(DBGrid1);
    GridPages->addWidget(PanelShow);

    Panel6 = new QFrame(Panel1);
    Panel6->setObjectName(QStringLiteral("Panel6"));
    Panel6->setFrameShape(QFrame::Panel);
    Panel6->setFixedHeight(22);
    Panel3 = new QFrame(Panel6);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setGeometry(0, 1, 788, 20);
    // Both buttons are 137 wide and touch: 257 + 137 = 394, where the second starts, and it ends
    // at 531. That leaves 257 on either side of the panel's 788, so another width or a third
    // button means new left values.
    auto button = [this](const char* name, const char* caption, int left) {
        auto* b = new QToolButton(Panel3);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(QString::fromUtf8(caption));
        b->setAutoRaise(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setGeometry(left, 0, 137, 20);
        return b;
    };
    SpeedButton3 = button("SpeedButton3", "相关图片资料", 257);
    SpeedButton2 = button("SpeedButton2", "相关电子文档资料", 394);
    KeepCentred(Panel6, Panel3);
    frame.Side->addWidget(Panel6);

    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, QZGuarded([this] { DBGrid1DblClick(); }, this));
    // A right click opens no menu; under the custom policy set above, Qt sends this signal and the
    // grid returns to its default layout.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            QZGuarded([this] { DBGrid1->RestoreDefaultLayout(); }, this));
    connect(SpeedButton2, &QToolButton::clicked, this, QZGuarded([this] { SpeedButton2Click(); }, this));
    connect(SpeedButton3, &QToolButton::clicked, this, QZGuarded([this] { SpeedButton3Click(); }, this));
}

void TEmployeeForm::ArrangeCommandButtons()
{
    button_check->setText(QStringLiteral("移动"));
    Button_Other->setText(QStringLiteral("设 置"));
    button_save->setVisible(false);
    button_cancel->setVisible(false);
    // The command bar in the order the office knows.
    auto* bar = static_cast<QHBoxLayout*>(ToolBar1->layout());
    const QList<QWidget*> order{button_add,  button_edit,  button_delete, button_find, button_First, button_Prior,
                                button_next, button_Last,  Button_Other,  button_check, button_print, button_close};
    for (QWidget* w : order) {
        // Taking a widget out and adding it again puts it last, so after the loop the buttons
        // stand in the list's order. Button_Other is shown here too, until FormShow hides it from
        // users who are not administrators.
        bar->removeWidget(w);
        bar->addWidget(w);
        w->setVisible(true);
    }
    button_find->OnClick = [this](QObject* s) { button_findClick(s); };
    button_print->OnClick = [this](QObject* s) { button_printClick(s); };
    Button_Other->OnClick = [this](QObject* s) { Button_OtherClick(s); };
}

void TEmployeeForm::BuildQueries()
{
    Query->StoreTableName(kEmployeeTable);
    Query->DBNGride = DBGrid1;
    // Hidden until the list is first read (its columns then say what shows):
    // the grid would show the bare field, under its name, behind the sort choice.
    Query->AddLookupField(QStringLiteral("COMPANY_DEPT_NAME"), QStringLiteral("COMPANY_ID"), QyDept,
                          QStringLiteral("COMPANY_ID"), QStringLiteral("COMPANY_NAME"))
        .SetVisible(false);
    const QStringList keys{QStringLiteral("COMPANY_ID"), QStringLiteral("EMPLOYEE_RECORD_ID"), QStringLiteral("EMPLOYEE_ID")};
    UpdateSQL1->SetRowStatements(kEmployeeTable, OriginalTableColumns(kEmployeeTable), keys);
    // The writer for a move covers just the department and the edit stamps, so it writes no other
    // employee column. Its insert and delete statements are emptied after SetRowStatements, which
    // leaves the update.
    UpDept->SetRowStatements(kEmployeeTable,
                             {QStringLiteral("COMPANY_ID"), QStringLiteral("EDIT_NAME"), QStringLiteral("EDIT_DATE")}, keys);
    UpDept->InsertSQL.clear();
    UpDept->DeleteSQL.clear();
    Query->BeforeDelete = [this](TQZDataSet& d) { QueryBeforeDelete(d); };
    // The move follows the list like the add button; the hidden save and cancel stay hidden.
    DS->ButtonSave = nullptr;
    DS->ButtonCancel = nullptr;
    DS->ButtonNew = button_check;
    QyDept->SetDatabaseName(kDataBaseAlias);
    QyDept->SetSQL(QStringLiteral("SELECT COMPANY_ID,COMPANY_NAME FROM SYS_COMPANY_TABLE"));
    SetupEmployeeLayoutQuery(*QyFieldName, *UPFieldName);
    QyFieldName->SetDatabaseName(kDataBaseAlias);
    FindFormDialog->PopupWindow = [this](QString& value, QString& id, QString& field) {
        FindFormDialogPopupWindow(value, id, field);
    };
    FindFormDialog->Caption = QStringLiteral("员工资料");
    // The report templates reach the list by this name.
    RegisterNamedDataSet(kDataSetName, Query);
}

// The order of the steps matters: the layout query is opened, and an empty table filled, before
// the field order and columns are taken from its rows. The tree is loaded last, and the listing
// itself waits for FormShow.
void TEmployeeForm::FormCreate()
{
    // 1. The window fills the main window's area.
    FixChildAreaSize(this);
    // 2.
    TQZDForm::FormCreate();
    // 4. The users' own column layouts of the grid.
    DBGrid1->FormName = QStringLiteral("EmployeeForm");
    DBGrid1->LayoutTable = QStringLiteral("SYS_EMPLOYEE_DBGRID_TABLE");
    DBGrid1->DatabaseName = kDataBaseAlias;
    DBGrid1->UserID = SessionUserID;
    DBGrid1->SetFooterRowCount(1);
    DBGrid1->SetFooterColor(TColorToQColor(kYellow));
    DBGrid1->SetSumListActive(true);
    // 5.
    CheckData = {UniqueCheck("EMPLOYEE_ID", "员工编号重复"), UniqueCheck("EMPLOYEE_RECORD_ID", "纪录编号重复")};
    Query->SetCheckData(CheckData);
    // 6.
    ComposeName = QStringLiteral("基本数据录入编辑");
    ProgramName = QStringLiteral("公司员工资料录入编辑");
    // 7. The layout, with its default rows when the table is empty.
    EnsureDefaultEmployeeFields(*QyFieldName);
    // 8.
    FindCaption = kFindText;
    FindFormDialog->ColorOnFocus = SessionFocusColor;
    FindFormDialog->Color = SessionEditColor;
    FindFormDialog->ColorNotOnFocus = SessionEditColor;
    // 9.
    AutoEmployeeNumber = IsAutoID(kIdEmployeeNumbers);
    // 10.
    OrderEmployeeListFields();
    BuildEmployeeColumns();
    // 11, 12. The tree: the company alone, its departments read as it opens.
    TreeListingSuppressed = true;
    // Listing is already suppressed when the events are hooked, so a selection change during
    // LoadTree records the department without reading employees or asking for a sort order.
    QZTreeView->HookEvents();
    CurrentDeptID = kTreeRootID;
    QZTreeView->RootID = kTreeRootID;
    QZTreeView->RootName = SessionCompanyName.isEmpty() ? QStringLiteral("公司名称") : SessionCompanyName;
    QZTreeView->DataBaseName = kDataBaseAlias;
    QZTreeView->SetTreeInfo(0, {}, {}, {}, {}, 0);
    QZTreeView->SetTreeInfo(1, {}, {}, QStringLiteral("A"), {}, 0);
    QZTreeView->LoadTree();
}

void TEmployeeForm::FormShow()
{
    // 1.
    TQZDForm::FormShow();
    // 2. The values of a new employee and the stamps of an edit.
    InsertData = EmployeeInsertData(AutoEmployeeNumber);
    EditData = {TEditData{QStringLiteral("EDIT_NAME"), {}, SessionUserName},
                TEditData{QStringLiteral("EDIT_DATE"), {}, SessionWorkDate}};
    Query->SetInsertData(InsertData);
    Query->SetEditData(EditData);
    SetupQuery(QyFieldName);
    // 3.
    Button_Other->setVisible(SessionIsAdmin);
    // 4, 5. The company selected and listed (the first listing asks the sort order).
    if (QZTreeView->topLevelItemCount() > 0) {
        QZTreeView->setCurrentItem(QZTreeView->topLevelItem(0));
        // Set by hand as well, because Qt reports no change when the item is already the current
        // one.
        SelectedDeptNode = QZTreeView->topLevelItem(0);
    }
    ListEmployees();
    TreeListingSuppressed = false;
}

void TEmployeeForm::FormActivate()
{
    SessionHelpContext = 19;
    // Cleared here too, so a FormShow that left with an exception does not keep the tree from
    // listing.
    TreeListingSuppressed = false;
}

void TEmployeeForm::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    // Key is a reference: the base handler sees it first, and F3, the shortcut for the move, is
    // tested on what that leaves.
    TQZDForm::FormKeyDown(Key, Shift);
    if (Key == Qt::Key_F3)
        ClickCommandButton(button_check, this);
}

// --- the list ------------------------------------------------------------------------------------

void TEmployeeForm::OrderEmployeeListFields()
{
    // With the list closed, ListEmployees cannot take its early return, so the next listing opens
    // with the new order.
    Query->CloseData();
    Query->FieldOrder = EmployeeListFieldOrder(QyFieldName->Active() ? ReadLayoutRows(*QyFieldName) : std::vector<TLayoutRow>{});
    BaseSQL = kBaseSQL;
}

// The leading :: picks the free function; a plain call would find this method instead and not
// compile with two arguments. A closed layout query counts as having no rows. Query, grid and find
// window get the same Fields so that they agree on the columns.
void TEmployeeForm::BuildEmployeeColumns()
{
    ::BuildEmployeeColumns(QyFieldName->Active() ? ReadLayoutRows(*QyFieldName) : std::vector<TLayoutRow>{}, Columns);
    Query->SetFieldsData(Columns.Fields);
    DBGrid1->SetFieldsData(Columns.Fields);
    FindFormDialog->SetFieldsData(Columns.Fields);
}

void TEmployeeForm::ShowFindCaption()
{
    ShowHeading(FindCaption);
}

// Reads the employees of the selected department into the grid. An open list of the same
// department is left alone, so whoever needs a fresh read must first close Query, as
// Button_OtherClick does, or clear ListedDeptID, as button_findClick does.
void TEmployeeForm::ListEmployees()
{
    // 9. The condition label, also on an early end or a failure.
    auto caption = qScopeGuard([this] { ShowFindCaption(); });
    // 1. The department listed last is not read again.
    if (Query->Active() && ListedDeptID == CurrentDeptID)
        return;
    // 2, 3.
    const int level = SelectedDeptNode ? TQZTreeView::NodeLevel(SelectedDeptNode) : 0;
    ListedDeptID = CurrentDeptID;
    BaseSQL = kBaseSQL;
    // 4. The grid does not follow the list while it is read.
    Query->DisableControls();
    // Guards run in reverse order: this one switches the controls on and rebuilds the columns if
    // the list is open, then the caption guard above writes the heading.
    auto redraw = qScopeGuard([this] {
        Query->EnableControls();
        if (Query->Active()) {
            DBGrid1->ClearColumnsSetUp();
            DBGrid1->SetupColumns();
        }
    });
    // 5, 6.
    const TBoundSQL statement = EmployeeListStatement(FindWhere, CurrentDeptID, level);
    // The question comes up while OrderBy is empty, as at the first listing and after a find; the
    // answer is then kept across departments. An empty answer becomes kDefaultOrder below and is
    // kept in the same way.
    if (OrderBy.isEmpty() && !SortCaptions.isEmpty())
        OrderBy = SelectSortOrder(SortCaptions, SortFields, {}, QStringLiteral("排序方式选择"));
    if (OrderBy.isEmpty())
        OrderBy = kDefaultOrder;
    // 7. The departments' names are read with the first list.
    Query->CloseData();
    // QyDept feeds the COMPANY_DEPT_NAME lookup, so it is opened ahead of the employees. It then
    // stays open, and KnowDepartment refreshes it.
    if (!QyDept->Active())
        QyDept->Open();
    Query->SetSQL(statement.Sql + OrderBy);
    Query->SetParams(statement.Params);
    Query->OpenData();
    // These fields are made visible before the guard rebuilds the grid columns on leaving. A field
    // the query lacks is skipped.
    for (const char* name : {"EMPLOYEE_ID", "EMPLOYEE_NAME", "CREATE_NAME", "CREATE_DATE", "EDIT_NAME", "EDIT_DATE"})
        if (TQZField* f = Query->FindField(QString::fromLatin1(name)))
            f->SetVisible(true);
}

// A closed query counts as empty; testing that first means IsEmpty is asked of an open one.
bool TEmployeeForm::ListEmpty() const { return !Query->Active() || Query->IsEmpty(); }

// Makes sure the department's name can be looked up. QyDept is kept open between listings, so a
// department added meanwhile can be missing from it; an id without a valid name leads to a full
// reread.
void TEmployeeForm::KnowDepartment(const QString& id)
{
    if (QyDept->Active() && QyDept->Lookup(QStringLiteral("COMPANY_ID"), {id}, QStringLiteral("COMPANY_NAME")).isValid())
        return;
    QyDept->Close();
    QyDept->Open();
}

// --- the tree -------------------------------------------------------------------------------------

void TEmployeeForm::QZTreeViewChange(QTreeWidgetItem* node)
{
    if (!node || !TQZTreeView::NodeData(node)) {
        Query->CloseData();
        CurrentDeptID = kTreeRootID;
        CurrentDeptName.clear();
        SelectedDeptNode = nullptr;
        return;
    }
    // Node and id are set before ListEmployees, which takes the level from the one and the
    // department from the other.
    SelectedDeptNode = node;
    QZTreeView->GetNodeID(node, CurrentDeptID);
    QZTreeView->GetNodeName(node, CurrentDeptName);
    if (!TreeListingSuppressed)
        ListEmployees();
}

// --- find ------------------------------------------------------------------------------------------

void TEmployeeForm::button_findClick(QObject*)
{
    FindFormDialog->ShowAllDataButton = true;
    if (!FindFormDialog->Execute())
        return;
    TFindCondition found;
    if (!FindFormDialog->GetAllData())
        found = FindFormDialog->Condition();
    // The brackets hold an OR together when the department condition is joined on: a OR b AND c
    // would read as a OR (b AND c). Choosing all data, like a blank condition, empties FindWhere.
    FindWhere = found.Sql.trimmed().isEmpty() ? TSqlCondition{}
                                              : TSqlCondition{QLatin1Char('(') + found.Sql + QLatin1Char(')'), found.Params};
    FindCaption = kFindText + found.Display;
    // Emptying ListedDeptID forces a read although the department is unchanged; emptying OrderBy
    // brings the sort question again.
    ListedDeptID.clear();
    OrderBy.clear();
    ListEmployees();
}

void TEmployeeForm::FindFormDialogPopupWindow(QString& Value, QString& ID, QString& FieldName)
{
    static const QString textField = QStringLiteral("EMPLOYEE_TEXT_FIELD");
    if (!FieldName.startsWith(textField))
        return;
    bool ok = false;
    // The text after the prefix must be a number from 1 to 12 in plain form. EMPLOYEE_TEXT_FIELD03
    // parses as 3 but differs from EMPLOYEE_TEXT_FIELD3, and 13 is out of range; in both cases
    // Value and ID stay as they were.
    const int n = FieldName.mid(textField.size()).toInt(&ok);
    if (ok && n >= 1 && n <= 12 && FieldName == textField + QString::number(n))
        SelectEmployeeTextField(n, Value, ID, EmployeeFieldCaption(FieldName));
}

// --- the editor -------------------------------------------------------------------------------------

bool TEmployeeForm::TreeAllowsEditor(bool adding)
{
    if (QZTreeView->RecordCount() <= 1) {
        ShowMsg(adding ? QStringLiteral("必须先关闭这个窗口，然后打开“公司部门资料录入编辑”窗口输入部门名称资料")
                       : QStringLiteral("必须先在“基本数据录入编辑”菜单下打开“公司部门资料录入编辑”窗口输入部门名称资料"));
        return false;
    }
    // Adding needs a department below the company, while editing and viewing are allowed at level
    // 0 too. A result of true means SelectedDeptNode is not null, which DBGrid1DblClick relies on.
    if (!SelectedDeptNode || (adding && TQZTreeView::NodeLevel(SelectedDeptNode) == 0)) {
        ShowMsg(kChooseDept);
        return false;
    }
    return true;
}

// Opens the editor modally on the list's own Query. A double click passes add and edit both false,
// so neither is asked for on show. CheckList points to this form's CheckData, which outlives the
// modal editor.
void TEmployeeForm::OpenEditor(const QString& deptId, bool add, bool edit)
{
    KnowDepartment(deptId);
    TQZFormPtr<TEditEmployeeForm> editor = MakeForm<TEditEmployeeForm>(this);
    editor->Query = Query;
    editor->Rights = Rights;
    editor->LayoutQuery = QyFieldName;
    editor->DeptID = deptId;
    editor->CheckList = &CheckData;
    editor->AddOnShow = add;
    editor->EditOnShow = edit;
    ForceFocus(editor.get());
    RunModal(*editor);
}

void TEmployeeForm::button_addClick(QObject*)
{
    if (TreeAllowsEditor(true))
        OpenEditor(CurrentDeptID, true, false);
}

void TEmployeeForm::button_editClick(QObject*)
{
    if (!TreeAllowsEditor(false))
        return;
    if (ListEmpty()) {
        ShowMsg(QStringLiteral("没有员工资料"));
        return;
    }
    // The department comes from the employee's row, not from the tree, because a list under the
    // company can hold people of different departments.
    OpenEditor(Query->FieldByName(QStringLiteral("COMPANY_ID")).AsString(), false, true);
}

void TEmployeeForm::DBGrid1DblClick()
{
    if (!TreeAllowsEditor(false))
        return;
    // An empty list is refused at the company, where there is neither an employee nor a department
    // to work with; under a department the editor opens even without rows.
    if (ListEmpty() && TQZTreeView::NodeLevel(SelectedDeptNode) == 0) {
        ShowMsg(kChooseDept);
        return;
    }
    OpenEditor(CurrentDeptID, false, false);
}

// --- move, delete ------------------------------------------------------------------------------------

void TEmployeeForm::button_checkClick(QObject* Sender)
{
    TQZDForm::button_checkClick(Sender);
    if (ListEmpty() || Query->FieldByName(QStringLiteral("EMPLOYEE_ID")).AsString().isEmpty()) {
        ShowMsg(QStringLiteral("没有员工记录"));
        return;
    }
    if (!DeptPicker)
        DeptPicker = new TSelectDeptForm(this);
    DeptPicker->RootID = kTreeRootID;
    DeptPicker->RootName = QZTreeView->RootName;
    ForceFocus(DeptPicker);
    if (RunModal(*DeptPicker) != mrOk)
        return;
    const QString target = DeptPicker->DeptID;
    if (target.isEmpty() || target == Query->FieldByName(QStringLiteral("COMPANY_ID")).AsString())
        return;
    // The row changes in place: the window stays in browse, the checks run.
    auto cancel = qScopeGuard([this] {
        // Once the save has succeeded there is nothing left to cancel; if a step throws while the
        // row is being edited, this drops the half-made change.
        if (Query->IsEditing())
            Query->CancelRecord();
    });
    KnowDepartment(target);
    // UpDept must be in place when SaveRecord writes. The guard after it puts UpdateSQL1 back on
    // any exit, for otherwise later edits would write just the columns of UpDept.
    Query->SetUpdateObject(UpDept);
    auto writer = qScopeGuard([this] { Query->SetUpdateObject(UpdateSQL1); });
    TQZNoControlUpdate quiet(*Query);
    Query->EditRecord();
    Query->FieldByName(QStringLiteral("COMPANY_ID")).SetAsString(target);
    Query->SaveRecord();
}

void TEmployeeForm::QueryBeforeDelete(TQZDataSet& DataSet)
{
    // Inside the delete's transaction: a failure here keeps the employee
    // and every attachment.
    const QString id = DataSet.FieldByName(QStringLiteral("EMPLOYEE_RECORD_ID")).AsString();
    // Attachments hang on EMPLOYEE_RECORD_ID, the key OpenAttachments passes as owner, not on the
    // visible employee number. EAbort is thrown without a text, so the message is shown first.
    if (!DeleteOwnerAttachments(EmployeeFiles(), id)) {
        ShowMsg(QStringLiteral("该员工的电子文档记录删除过程发生错误"));
        throw EAbort();
    }
    if (!DeleteOwnerAttachments(EmployeePictures(), id)) {
        ShowMsg(QStringLiteral("该员工的图片记录删除过程发生错误"));
        throw EAbort();
    }
}

// --- designer, attachments, print ---------------------------------------------------------------------

void TEmployeeForm::Button_OtherClick(QObject*)
{
    if (!SessionIsAdmin) {
        ShowMsg(QStringLiteral("只有系统管理员才能设置"));
        return;
    }
    if (!RunLayoutDesigner(QStringLiteral("SetEmployeeFieldForm"), QyFieldName, this))
        return;
    GridPages->setCurrentWidget(PanelShow);
    auto front = qScopeGuard([this] { GridPages->setCurrentWidget(DBGrid1); });
    // Reopening fetches the rows as the designer left them, from which the field order and columns
    // below are built. Closing Query makes ListEmployees read again although the department is the
    // same.
    QyFieldName->CloseData();
    QyFieldName->OpenData();
    Query->CloseData();
    // The saved column layouts of the grid no longer fit: every user's goes.
    DBGrid1->RestoreDefaultLayoutAll();
    DBGrid1->ClearColumnsSetUp();
    OrderEmployeeListFields();
    BuildEmployeeColumns();
    ListEmployees();
}

void TEmployeeForm::OpenAttachments(QToolButton* button, bool pictures)
{
    if (ListEmpty()) {
        ShowMsg(pictures ? QStringLiteral("没有员工记录,不能有员工图片资料")
                         : QStringLiteral("没有员工记录，不能有员工电子文档"));
        return;
    }
    // Disabled until the modal list closes, so a second click cannot open another; the guard also
    // covers an exception.
    button->setEnabled(false);
    auto enable = qScopeGuard([button] { button->setEnabled(true); });
    const QString heading = EmployeeAttachmentHeading(
        GetCompanyFullName(Query->FieldByName(QStringLiteral("COMPANY_ID")).AsString()),
        Query->FieldByName(QStringLiteral("EMPLOYEE_NAME")).AsString());
    const QString owner = Query->FieldByName(QStringLiteral("EMPLOYEE_RECORD_ID")).AsString();
    // Both kinds of list are handled through their common base class, so the settings below are
    // written once.
    TQZFormPtr<TQZAttachmentListForm> list;
    if (pictures)
        list.reset(MakeForm<TSelectEmployeePictureForm>(this).release());
    else
        list.reset(MakeForm<TSelectEmployeeFileForm>(this).release());
    list->OwnerID = owner;
    list->TitleText = heading;
    list->Rights = Rights;
    ForceFocus(list.get());
    RunModal(*list);
}

void TEmployeeForm::SpeedButton2Click() { OpenAttachments(SpeedButton2, false); }

void TEmployeeForm::SpeedButton3Click() { OpenAttachments(SpeedButton3, true); }

void TEmployeeForm::button_printClick(QObject*)
{
    TSelectPrintTableInput p;
    p.PrintIndex = QStringLiteral("EmployeeFormMaster");
    p.TemplateKind = 1;
    p.KindCaption = QStringLiteral("设置员工资料报表(报表模版)");
    p.PrintFields = Columns.PrintFields;
    p.MasterDataSetRef = kDataSetName;
    p.DefaultDataSet = Query;
    p.TemplateTable = QStringLiteral("SYS_PRINT_SUM_MONEY_TABLE");
    p.ExcelEnabled = true;
    p.ExcelDataSet = Query;
    p.ExcelReportName = QStringLiteral("员工资料");
    p.ExportRowNumbers = true;
    // The Excel export gets the same columns and captions as the printed report, in the same
    // order.
    for (const TPrintFields& f : Columns.PrintFields)
        p.ExcelColumns << TExcelFieldName{f.FieldName, {}, f.Caption};
    // Keeps the grid from following Query while the report window uses it; the guard switches the
    // controls on again however the call ends.
    Query->DisableControls();
    auto enable = qScopeGuard([this] { Query->EnableControls(); });
    RunFormWithInput(p, nullptr);
}
