/*
 * Provides the modal pickers for employees, projects, money types, verification states and room
 * states, with small functions that run a picker and hand back its choice. The tree pickers load
 * level by level: an Expanding signal sets the statement for the next level, and a Change signal
 * copies the selected node into the result fields. In the employee picker that same change also
 * rereads the employee list, unless m_loading holds it back. OK handlers test the selection before
 * they end the dialog, so after mrOk a caller reads the results from the picker. The status grid
 * is described by a TStatusPickerSetup and coloured row by row from its data.
 */
#include "SelectPickersUnit.h"

#include "QZColorUnit.h"
#include "QZDataSourceUnit.h"
#include "QZErrorUnit.h"
#include "QZModalRunner.h"
#include "QZMsgUnit.h"
#include "QZSessionUnit.h"
#include "QZTreeConditionUnit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {

const QString kOrderTail = QStringLiteral(" ORDER BY ORDER_ID");
const QString kRegionRootName = QStringLiteral("房产项目");
const QString kMoneyRootName = QStringLiteral("帐款类别");
// The projects of the root's list ("PRIOR_ID = 'G001'"), the user's own
// while project rights are in force for him.
void SetProjectList(TQZTreeView* tree, const QString& list, bool currencyRight)
{
    // With rights in force the user's own condition is joined to the list by AND, and its
    // parameters are set for the same level 0. The list must therefore already contain a WHERE
    // clause, as both callers' lists do.
    if (ProjectRightsInForce(currencyRight)) {
        const TSqlCondition own = UserProjectsCondition(QStringLiteral("REGION_RECORD_ID"));
        tree->SetTreeInfo(0, list + QStringLiteral(" AND ") + own.Sql, kOrderTail, {}, {}, 0);
        tree->SetTreeParams(0, own.Params);
    } else {
        tree->SetTreeInfo(0, list, kOrderTail, {}, {}, 0);
    }
}

// Counts the items at all depths, the root included. The callers take a result below 2 as a tree
// that has no more than its root and needs loading.
int TreeItemCount(QTreeWidget* tree)
{
    int n = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        ++n;
    return n;
}

// Describes a text column. A caller with another type changes TypeCode afterwards, as
// TSelectRoomStatusForm::FormCreate does; hidden columns also get the width -2.
TFieldsData Field(const QString& name, const QString& label, bool visible, bool required = false)
{
    TFieldsData f;
    f.FieldName = name;
    f.DisplayLabel = label;
    f.TypeCode = QStringLiteral("C");
    f.Visible = visible;
    f.Required = required;
    f.DisplayWidth = visible ? 0 : -2;
    return f;
}

QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    // Without this Qt would make the button auto-default inside a dialog, and Enter could press
    // whichever button has the focus. A form that wants a default button sets it itself.
    b->setAutoDefault(false);
    return b;
}

} // namespace

// --- TSelectEmployeeForm ------------------------------------------------------------

TSelectEmployeeForm::TSelectEmployeeForm(QWidget* parent) : TQZDialog(parent)
{
    setObjectName(QStringLiteral("SelectEmployeeForm"));
    setWindowTitle(QStringLiteral("人员选择窗口"));
    setFixedSize(700, 450);

    QZTreeView = new TQZTreeView(this);
    QZTreeView->setObjectName(QStringLiteral("QZTreeView"));
    Query_Dept = new TQZQuery(this);
    Query_Dept->setObjectName(QStringLiteral("Query_Dept"));
    // Serves as the lookup table for the employee list. The employee rows carry COMPANY_ID alone,
    // and the lookup field below finds the matching COMPANY_NAME here, so the employee statement
    // needs no join.
    Query_Dept->SetSQL(QStringLiteral("SELECT COMPANY_ID, COMPANY_NAME FROM SYS_COMPANY_TABLE"));
    Query_Select = new TQZQuery(this);
    Query_Select->setObjectName(QStringLiteral("Query_Select"));
    Query_Select->AddLookupField(QStringLiteral("COMPANY_NAME"), QStringLiteral("COMPANY_ID"), Query_Dept,
                                 QStringLiteral("COMPANY_ID"), QStringLiteral("COMPANY_NAME"));
    DS = new TQZBaseDataSource(this);
    DS->SetDataSet(Query_Select);
    DBGrid = new TQZNDBGrid(this);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    DBGrid->SetDataSource(DS);
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Query_Select->DBNGride = DBGrid;
    CheckBox1 = new QCheckBox(QStringLiteral("不显示下级部门人员记录"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    // Hidden and unchecked from the start, so a department is listed together with those below it
    // as long as nothing changes the box.
    CheckBox1->setVisible(false);
    Button_OK = MakeButton(this, QStringLiteral("Button_OK"), QStringLiteral("确认[F3]"));
    Button_OK->setDefault(true);
    Button_Close = MakeButton(this, QStringLiteral("Button_Close"), QStringLiteral("关闭[F12]"));
    SetCancelButton(Button_Close);

    auto* body = new QHBoxLayout;
    body->addWidget(QZTreeView, 2);
    body->addWidget(DBGrid, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CheckBox1);
    buttons->addStretch();
    buttons->addWidget(Button_OK);
    buttons->addWidget(Button_Close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);

    connect(Button_OK, &QPushButton::clicked, this, QZGuarded([this] { Button_OKClick(); }, this));
    connect(Button_Close, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(DBGrid, &QAbstractItemView::doubleClicked, this, [this] { Button_OK->click(); });
    connect(CheckBox1, &QCheckBox::clicked, this, QZGuarded([this] {
                // The department stays the same when the box is clicked, and RefreshEmployees
                // skips a department it has just read. Forgetting the last one forces a new read
                // with the other condition.
                m_lastDept.clear();
                RefreshEmployees();
            }, this));
    // Needs the queries, the tree and the grid made above, so it comes last.
    FormCreate();
}

TSelectEmployeeForm::~TSelectEmployeeForm()
{
    if (Query_Select->Active())
        Query_Select->CloseData();
}

void TSelectEmployeeForm::FormCreate()
{
    // COMPANY_ID is hidden but must remain in the list, because the department name shown in the
    // third column is looked up through it.
    m_fields = {Field(QStringLiteral("EMPLOYEE_ID"), SessionEmployeeIdCaption, true),
                Field(QStringLiteral("EMPLOYEE_NAME"), SessionEmployeeNameCaption, true),
                Field(QStringLiteral("COMPANY_NAME"), QStringLiteral("任职部门"), true),
                Field(QStringLiteral("COMPANY_ID"), QStringLiteral("选择"), false, true)};
    Query_Select->SetFieldsData(m_fields);
    DBGrid->SetFieldsData(m_fields);
    Query_Select->SetDatabaseName(kDataBaseAlias);
    Query_Dept->SetDatabaseName(kDataBaseAlias);
    QZTreeView->DataBaseName = kDataBaseAlias;
    QZTreeView->HookEvents();
    connect(QZTreeView, &TQZTreeView::Expanding, this, [this](QTreeWidgetItem* n) { TreeExpanding(n); });
    connect(QZTreeView, &TQZTreeView::Change, this, QZGuarded([this](QTreeWidgetItem* n) { TreeChange(n); }, this));
    QZTreeView->SetColor = false;
    DBGrid->SetColor(SessionFormColor);
    // RefreshEmployees puts an optional WHERE between these two parts; their outer blanks keep the
    // words apart.
    m_baseSql = QStringLiteral("SELECT COMPANY_ID,EMPLOYEE_ID,EMPLOYEE_NAME FROM QZ_EMPLOYEE_TABLE ");
    m_order = QStringLiteral(" ORDER BY EMPLOYEE_ID");
    DeptID = kTreeRootID;
    DeptName = SessionCompanyName;
    QZTreeView->RootID = kTreeRootID;
    QZTreeView->RootName = SessionCompanyName;
    QZTreeView->SetTreeInfo(1, {}, {}, QStringLiteral("A"), {}, 0);
    // Loading the tree and selecting its root raise Change signals. While this is set TreeChange
    // notes the department without reading employees, and FormShow reads them once at the end.
    m_loading = true;
}

// Prepares the statements for the children of the node being expanded. Under the root the parent
// key is written out as 'G001'; deeper down the statement ends at the equals sign and goes in with
// "C", which leaves the parent's key to the tree.
void TSelectEmployeeForm::TreeExpanding(QTreeWidgetItem* node)
{
    const QString list = QStringLiteral("SELECT COMPANY_ID,COMPANY_NAME,ORDER_ID FROM SYS_COMPANY_TABLE WHERE PRIOR_ID = ");
    if (node == QZTreeView->RootNode)
        QZTreeView->SetTreeInfo(0, list + QStringLiteral("'G001'"), kOrderTail, {}, {}, 0);
    else
        QZTreeView->SetTreeInfo(0, list, kOrderTail, QStringLiteral("C"), {}, 0);
    QZTreeView->SetTreeChildCount(QStringLiteral("SYS_COMPANY_TABLE"), QStringLiteral("COMPANY_ID"));
}

void TSelectEmployeeForm::FormShow()
{
    // Must be open before the employees are read, since their department names come from it. Later
    // showings use it as it stands.
    if (!Query_Dept->Active())
        Query_Dept->Open();
    // A tree that already shows departments is kept, with its selection, when the picker is shown
    // again.
    if (TreeItemCount(QZTreeView) < 2) {
        QZTreeView->RootName = SessionCompanyName;
        QZTreeView->SetTreeInfo(1, {}, {}, QStringLiteral("A"), {}, 0);
        QZTreeView->LoadTree();
        if (QZTreeView->topLevelItemCount() > 0)
            QZTreeView->setCurrentItem(QZTreeView->topLevelItem(0));
    }
    // On a second showing with the same department the query is still open and this returns
    // without reading.
    RefreshEmployees();
    DBGrid->setFocus();
    // From now on a change of department reads its employees.
    m_loading = false;
}

// A node with data sets the department and rereads the list. No node closes the list and goes back
// to the root. A node without data changes nothing.
void TSelectEmployeeForm::TreeChange(QTreeWidgetItem* node)
{
    TTreeData data;
    if (node && TQZTreeView::NodeData(node, &data)) {
        DeptID = data.ID;
        DeptName = data.Name;
        if (!m_loading)
            RefreshEmployees();
    } else if (!node) {
        // m_lastDept may keep its value here: RefreshEmployees compares it only while the query is
        // open, so the next call reads again.
        if (Query_Select->Active())
            Query_Select->CloseData();
        DeptID = kTreeRootID;
    }
}

// Reads the employees of the current department. It does nothing while a row is being edited, or
// when the open list already belongs to this department.
void TSelectEmployeeForm::RefreshEmployees()
{
    if (Query_Select->Active() && Query_Select->IsEditing())
        return;
    if (Query_Select->Active() && DeptID == m_lastDept)
        return;
    m_lastDept = DeptID;
    QString where;
    QVariantList params;
    // There are three cases. With the box checked the condition is the department itself, bound as
    // a parameter; a node below the root gives the condition for its subtree, built from its key
    // and level; the root or no node leaves the condition empty, and the employees of the whole
    // table are listed.
    QTreeWidgetItem* node = QZTreeView->currentItem();
    if (CheckBox1->isChecked()) {
        where = QStringLiteral(" COMPANY_ID = ? ");
        params << DeptID;
    } else if (node && node != QZTreeView->RootNode && TQZTreeView::NodeData(node)) {
        where = CompanySubTreeWhere(DeptID, TQZTreeView::NodeLevel(node));
    }
    Query_Select->CloseData();
    // For a checked box this gives the base statement, then " WHERE  COMPANY_ID = ? " and the
    // ordering by EMPLOYEE_ID. An empty condition must drop the word WHERE as well.
    Query_Select->SetSQL(m_baseSql + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where) + m_order);
    Query_Select->SetParams(params);
    Query_Select->OpenData();
    // Counts the reads that went through; the early returns above and a failing open leave it
    // unchanged.
    ++m_reads;
}

void TSelectEmployeeForm::Button_OKClick()
{
    // With SelectDept set the caller wants the department in DeptID, so OK passes even if the list
    // has no employee. Otherwise there must be a current row for the caller to read.
    if (!SelectDept && (!Query_Select->Active() || Query_Select->RecordCount() == 0)) {
        ShowMsgOn(this, QStringLiteral("必须选择一个人员记录"));
        return;
    }
    done(mrOk);
}

void TSelectEmployeeForm::showEvent(QShowEvent* event)
{
    TQZDialog::showEvent(event);
    QZGuard([this] { FormShow(); }, this);
}

void TSelectEmployeeForm::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    // Enter in the dialog confirms just as F3 does. The handler is called directly and not by a
    // click, so it needs its own guard.
    case Qt::Key_F3:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        QZGuard([this] { Button_OKClick(); }, this);
        return;
    case Qt::Key_F12:
        done(mrCancel);
        return;
    default:
        TQZDialog::keyPressEvent(event);
    }
}

// Runs a picker the caller keeps. On OK both Value and ID receive the employee's name, not
// EMPLOYEE_ID; on cancel neither is touched.
void SelectEmployeeName(TSelectEmployeeForm& Picker, QString& Value, QString& ID)
{
    Picker.raise();
    Picker.activateWindow();
    if (RunModal(Picker) != mrOk)
        return;
    const QString name = Picker.Query_Select->FieldByName(QStringLiteral("EMPLOYEE_NAME")).AsString();
    Value = name;
    ID = name;
}

std::optional<QString> ChooseEmployeeName(TSelectEmployeeForm& Picker)
{
    // The picker may have been used for departments before. Resetting this makes OK insist on an
    // employee row, which the last line reads.
    Picker.SelectDept = false;
    ForceFocus(&Picker);
    if (RunModal(Picker) != mrOk)
        return std::nullopt;
    return Picker.Query_Select->FieldByName(QStringLiteral("EMPLOYEE_NAME")).AsString();
}

// --- the tree pickers ---------------------------------------------------------------

TTreePickerForm::TTreePickerForm(QWidget* parent, const QString& title) : TQZDialog(parent)
{
    setWindowTitle(title);
    QZTreeView = new TQZTreeView(this);
    QZTreeView->setObjectName(QStringLiteral("QZTreeView"));
    QZTreeView->DataBaseName = kDataBaseAlias;
    Button_OK = MakeButton(this, QStringLiteral("Button_OK"), QStringLiteral("确定"));
    Button_Close = MakeButton(this, QStringLiteral("Button_Close"), QStringLiteral("关闭"));
    // Esc presses OK here, not the close button, so it takes the selected node. This differs from
    // the employee picker, where Esc closes without a choice.
    SetCancelButton(Button_OK);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button_OK);
    buttons->addWidget(Button_Close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(QZTreeView, 1);
    layout->addLayout(buttons);
    resize(320, 420);

    QZTreeView->HookEvents();
    // The calls are resolved when a signal arrives, so they reach the derived picker's own
    // handlers. While this constructor runs the derived part does not exist yet, and no signal may
    // depend on it.
    connect(QZTreeView, &TQZTreeView::Expanding, this, [this](QTreeWidgetItem* n) { TreeExpanding(n); });
    connect(QZTreeView, &TQZTreeView::Change, this, [this](QTreeWidgetItem* n) { TreeChange(n); });
    connect(QZTreeView, &QTreeWidget::itemDoubleClicked, this, [this] { Button_OK->click(); });
    connect(Button_OK, &QPushButton::clicked, this, QZGuarded([this] { Button_OKClick(); }, this));
    connect(Button_Close, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

// Sets the statements for the children of a node whose table keeps the parent key in PRIOR_ID.
// With lastTestLevel 3, nodes at levels 0 to 3 also have their children tested for further
// children; from level 4 on that second statement is emptied.
void TTreePickerForm::SetLevelStatements(QTreeWidgetItem* node, const QString& columns, const QString& table,
                                         const QString& keyColumn, int lastTestLevel)
{
    const int level = TQZTreeView::NodeLevel(node);
    const QString list = QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + table
                         + QStringLiteral(" WHERE PRIOR_ID = ");
    // The root's children are asked for with the key 'G001' written out. For other nodes the
    // statement is left open after the equals sign and marked "C".
    if (level == 0)
        QZTreeView->SetTreeInfo(0, list + QStringLiteral("'G001'"), kOrderTail, {}, {}, 0);
    else
        QZTreeView->SetTreeInfo(0, list, kOrderTail, QStringLiteral("C"), {}, 0);
    if (level <= lastTestLevel)
        QZTreeView->SetTreeChildCount(table, keyColumn);
    else
        QZTreeView->SetTreeInfo(1, {}, {}, {}, {}, 0);
}

TSelectRegionForm::TSelectRegionForm(QWidget* parent) : TTreePickerForm(parent, QStringLiteral("房产项目选择窗口"))
{
    setObjectName(QStringLiteral("SelectRegionForm"));
    RegionID = kTreeRootID;
    RegionName = kRegionRootName;
    QZTreeView->RootID = kTreeRootID;
    QZTreeView->RootName = kRegionRootName;
    QZTreeView->SetTreeInfo(1, {}, {}, QStringLiteral("A"), {}, 0);
}

void SetRegionTreeLevels(TQZTreeView* tree, QTreeWidgetItem* node, bool currencyRight)
{
    // Both statements are emptied first, since they still hold those of the node expanded before.
    // From level 4 on, the second one stays empty because nothing below fills it.
    tree->SetTreeInfo(0, {}, {}, {}, {}, 0);
    tree->SetTreeInfo(1, {}, {}, {}, {}, 0);
    const int level = TQZTreeView::NodeLevel(node);
    const QString list = QStringLiteral("SELECT REGION_RECORD_ID,REGION_NAME,ORDER_ID FROM QZ_REGION_TABLE WHERE PRIOR_ID = ");
    // The user's project rights matter at the root only, where the projects themselves are listed.
    // Nodes further down belong to a project that has passed that test.
    if (level > 0)
        tree->SetTreeInfo(0, list, kOrderTail, QStringLiteral("C"), {}, 0);
    else
        SetProjectList(tree, list + QStringLiteral("'G001'"), currencyRight);
    if (level <= 3)
        tree->SetTreeChildCount(QStringLiteral("QZ_REGION_TABLE"), QStringLiteral("REGION_RECORD_ID"));
}

void TSelectRegionForm::TreeExpanding(QTreeWidgetItem* node) { SetRegionTreeLevels(QZTreeView, node, AllProjects); }

// Copies the selected node into the result fields. No selection clears them, while a node without
// data leaves the earlier values in place.
void TTreePickerForm::TakeNode(QTreeWidgetItem* node, QString& id, QString& name)
{
    TTreeData data;
    if (node && TQZTreeView::NodeData(node, &data)) {
        id = data.ID;
        name = data.Name;
    } else if (!node) {
        id.clear();
        name.clear();
    }
}

void TSelectRegionForm::TreeChange(QTreeWidgetItem* node) { TakeNode(node, RegionID, RegionName); }

// Loads the tree anew at each showing, unlike the money type picker. AllProjects may have changed
// since the last time, and a kept tree would still show the projects of the earlier setting.
void TSelectRegionForm::showEvent(QShowEvent* event)
{
    TQZDialog::showEvent(event);
    QZGuard([this] {
        QZTreeView->SetTreeInfo(1, {}, {}, QStringLiteral("A"), {}, 0);
        QZTreeView->LoadTree();
        if (QZTreeView->topLevelItemCount() > 0)
            QZTreeView->setCurrentItem(QZTreeView->topLevelItem(0));
        QZTreeView->setFocus();
    }, this);
}

void TSelectRegionForm::Button_OKClick()
{
    QTreeWidgetItem* node = QZTreeView->currentItem();
    // The root stands for the whole list and is not a project, so it is refused along with an
    // empty selection.
    if (!node || node == QZTreeView->RootNode || !TQZTreeView::NodeData(node)) {
        ShowMsgOn(this, QStringLiteral("必须选择一个房产项目节点"));
        return;
    }
    done(mrOk);
}

// Returns the key of the chosen node, or an empty string when the picker was closed without OK.
// The root key also counts as no target.
QString ChooseMoveTarget(TSelectRegionForm& picker, bool allProjects)
{
    // Must be set before the picker is shown, because showing it loads the tree and expanding a
    // node reads this setting.
    picker.AllProjects = allProjects;
    ForceFocus(&picker);
    if (RunModal(picker) != mrOk || picker.RegionID == kTreeRootID)
        return {};
    return picker.RegionID;
}

TSelectMoneyTypeForm::TSelectMoneyTypeForm(QWidget* parent) : TTreePickerForm(parent, QStringLiteral("帐款类别选择窗口"))
{
    setObjectName(QStringLiteral("SelectMoneyTypeForm"));
    TypeID = kTreeRootID;
    TypeName = kMoneyRootName;
    QZTreeView->RootID = kTreeRootID;
    QZTreeView->RootName = kMoneyRootName;
    QZTreeView->SetTreeInfo(1, {}, {}, QStringLiteral("A"), {}, 0);
}

void TSelectMoneyTypeForm::TreeExpanding(QTreeWidgetItem* node)
{
    SetLevelStatements(node, QStringLiteral("MONEY_TYPE_ID,MONEY_TYPE_NAME,ORDER_ID"),
                       QStringLiteral("QZ_MONEY_INTO_OUT_TYPE_TABLE"), QStringLiteral("MONEY_TYPE_ID"), 3);
}

void TSelectMoneyTypeForm::TreeChange(QTreeWidgetItem* node) { TakeNode(node, TypeID, TypeName); }

void TSelectMoneyTypeForm::showEvent(QShowEvent* event)
{
    TQZDialog::showEvent(event);
    QZGuard([this] {
        // The tree is loaded once and kept, so a second showing comes up with the earlier
        // selection.
        if (TreeItemCount(QZTreeView) < 2) {
            QZTreeView->SetTreeInfo(1, {}, {}, QStringLiteral("A"), {}, 0);
            QZTreeView->LoadTree();
            if (QZTreeView->topLevelItemCount() > 0)
                QZTreeView->setCurrentItem(QZTreeView->topLevelItem(0));
        }
        QZTreeView->setFocus();
    }, this);
}

void TSelectMoneyTypeForm::Button_OKClick()
{
    QTreeWidgetItem* node = QZTreeView->currentItem();
    // Unlike the project picker this accepts the root node; TypeID is then kTreeRootID, and a
    // caller has to expect that value.
    if (!node || !TQZTreeView::NodeData(node)) {
        ShowMsgOn(this, QStringLiteral("必须选择一个帐款类别节点"));
        return;
    }
    done(mrOk);
}

// --- TSelectRegionNameRootForm --------------------------------------------------------

TSelectRegionNameRootForm::TSelectRegionNameRootForm(QWidget* parent) : TQZDialog(parent)
{
    setObjectName(QStringLiteral("SelectRegionNameRootForm"));
    setWindowTitle(QStringLiteral("房产项目选择窗口"));
    // The flags are listed in full because setting them replaces the usual ones. The close button
    // hint is not among them, so the title bar is not asked to offer one.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    setFixedHeight(372);
    setMinimumWidth(330);
    setMaximumWidth(372);
    resize(330, 372);
    QZTreeView = new TQZTreeView(this);
    QZTreeView->setObjectName(QStringLiteral("QZTreeView"));
    QZTreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QZTreeView->setCursor(Qt::PointingHandCursor);
    QZTreeView->setRootIsDecorated(false);
    QPalette white = QZTreeView->palette();
    white.setColor(QPalette::Base, Qt::white);
    QZTreeView->setPalette(white);
    QZTreeView->DataBaseName = kDataBaseAlias;
    QZTreeView->RootID = kTreeRootID;
    QZTreeView->RootName = kRegionRootName;
    QZTreeView->HookEvents();
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Button_ok = MakeButton(Panel1, QStringLiteral("Button_ok"), QStringLiteral("确定"));
    // Esc presses the form's single button and so takes the selected project.
    SetCancelButton(Button_ok);
    auto* buttons = new QHBoxLayout(Panel1);
    buttons->addStretch();
    buttons->addWidget(Button_ok);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(QZTreeView, 1);
    layout->addWidget(Panel1);
    // The projects have no children in this picker.
    connect(QZTreeView, &TQZTreeView::Expanding, this, [this] { QZTreeView->SetTreeInfo(1, {}, {}, {}, {}, 0); });
    connect(QZTreeView, &QTreeWidget::itemCollapsed, this, [](QTreeWidgetItem* node) { node->setIcon(0, {}); });
    connect(QZTreeView, &QTreeWidget::itemDoubleClicked, this, [this] { Button_ok->click(); });
    connect(Button_ok, &QPushButton::clicked, this, QZGuarded([this] { Button_okClick(); }, this));
}

void TSelectRegionNameRootForm::FormShow()
{
    // The root only carries the projects; the tree shows them as its top nodes.
    QZTreeView->setRootIndex({});
    // The root's list has to be in place before LoadTree and ExpandNode use it. The user's project
    // rights apply here too.
    SetProjectList(QZTreeView,
                   QStringLiteral("SELECT REGION_RECORD_ID,REGION_NAME,ORDER_ID FROM QZ_REGION_TABLE WHERE PRIOR_ID = 'G001'"),
                   false);
    QZTreeView->SetTreeInfo(1, {}, {}, QStringLiteral("A"), {}, 0);
    QZTreeView->LoadTree();
    if (!QZTreeView->RootNode)
        return;
    // The projects become children of the root at this step. Without it ProjectNode(0) would find
    // nothing to select.
    QZTreeView->ExpandNode(QZTreeView->RootNode);
    // Makes the first top item the view's root, which hides it and shows its children as the top
    // rows. It has to come after the load, when that item exists.
    QZTreeView->setRootIndex(QZTreeView->model()->index(0, 0));
    if (QTreeWidgetItem* first = ProjectNode(0))
        QZTreeView->setCurrentItem(first);
    QZTreeView->setFocus();
}

// Gives the project at a position, or null if the tree has no root, the index is out of range or
// the child carries no data. With three projects the indexes 0 to 2 are valid and 3 gives null.
QTreeWidgetItem* TSelectRegionNameRootForm::ProjectNode(int index) const
{
    QTreeWidgetItem* root = QZTreeView->RootNode;
    return root && index >= 0 && index < root->childCount() && TQZTreeView::NodeData(root->child(index))
               ? root->child(index)
               : nullptr;
}

void TSelectRegionNameRootForm::showEvent(QShowEvent* event)
{
    TQZDialog::showEvent(event);
    QZGuard([this] { FormShow(); }, this);
}

void TSelectRegionNameRootForm::Button_okClick()
{
    QTreeWidgetItem* node = QZTreeView->currentItem();
    TTreeData data;
    // The hidden root can still be the current item, for instance when there are no projects, so
    // it is refused explicitly.
    if (!node || node == QZTreeView->RootNode || !TQZTreeView::NodeData(node, &data)) {
        ShowMsgOn(this, QStringLiteral("必须选择一个房产项目节点"));
        return;
    }
    // The results are written on acceptance only; moving through the tree does not touch them. The
    // index is the position under the root, the same one that ProjectNode takes.
    ChosenIndex = QZTreeView->RootNode->indexOfChild(node);
    ChosenRegionRecordID = data.ID;
    ChosenRegionName = data.Name;
    done(mrOk);
}

// The result is true when nothing was picked and false when a project was, the reverse of what a
// caller might expect. Text and Value change in the second case only.
bool PickProjectForFind(TSelectRegionNameRootForm& Picker, QString& Text, QString& Value)
{
    Picker.raise();
    Picker.activateWindow();
    if (RunModal(Picker) != mrOk)
        return true;
    Text = Picker.ChosenRegionName;
    Value = Picker.ChosenRegionRecordID;
    return false;
}

// --- TSetStatusForm -------------------------------------------------------------------

TSetStatusForm::TSetStatusForm(QWidget* parent) : TQZDialog(parent)
{
    setObjectName(QStringLiteral("SetStatusForm"));
    setWindowTitle(QStringLiteral("状态选择窗口"));
    Label1 = new QLabel(QStringLiteral("状态"), this);
    QZComboBox1 = new TQZComboBox(this);
    QZComboBox1->setObjectName(QStringLiteral("QZComboBox1"));
    QZComboBox1->setEditable(false);
    QZComboBox1->SetColorOnFocus(SessionFocusColor);
    CheckBox1 = new QCheckBox(QStringLiteral("全部审核"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setVisible(false);
    Button_OK = MakeButton(this, QStringLiteral("Button_OK"), QStringLiteral("确定"));
    Button_Close = MakeButton(this, QStringLiteral("Button_Close"), QStringLiteral("关闭"));
    // Esc presses OK, so it accepts the status shown in the box.
    SetCancelButton(Button_OK);
    auto* row = new QHBoxLayout;
    row->addWidget(Label1);
    row->addWidget(QZComboBox1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CheckBox1);
    buttons->addStretch();
    buttons->addWidget(Button_OK);
    buttons->addWidget(Button_Close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);
    connect(Button_OK, &QPushButton::clicked, this, [this] { Button_OKClick(); });
    connect(Button_Close, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

// Proposes the opposite of the old status, on the assumption of two entries: index 0 selects 1,
// and another index selects 0. With the entries of ChooseVerifyStatus, an old "未审核" opens the box
// on "已审核". An empty or unknown old status leaves the selection as it is.
void TSetStatusForm::FormShow()
{
    if (!OldStatus.isEmpty()) {
        const int i = QZComboBox1->findText(OldStatus);
        if (i >= 0)
            QZComboBox1->setCurrentIndex(i == 0 ? 1 : 0);
    }
    QZComboBox1->setFocus();
}

void TSetStatusForm::showEvent(QShowEvent* event)
{
    TQZDialog::showEvent(event);
    FormShow();
}

void TSetStatusForm::Button_OKClick()
{
    if (QZComboBox1->currentText().trimmed().isEmpty()) {
        ShowMsgOn(this, QStringLiteral("必须选择状态"));
        QZComboBox1->setFocus();
        return;
    }
    done(mrOk);
}

QString ChooseVerifyStatus(const QString& status, QWidget* parent)
{
    TSetStatusForm form(parent);
    // The entries and OldStatus have to be set before the dialog is shown, because FormShow looks
    // the old status up among them.
    form.QZComboBox1->addItems({QStringLiteral("未审核"), QStringLiteral("已审核")});
    form.OldStatus = status;
    ForceFocus(&form);
    // An empty string means that the dialog was not accepted. It cannot be a chosen status, since
    // OK refuses a blank one.
    return RunModal(form) == mrOk ? form.QZComboBox1->currentText() : QString();
}

// --- TSelectRoomStatusForm --------------------------------------------------------------

TStatusPickerSetup RoomStatusPicker()
{
    // The values are, in order, the form name, caption, table, ordering, size and hidden columns.
    // STATUS_COLOR is hidden as a column but still read, because the rows are coloured by it.
    return {QStringLiteral("SelectRoomStatusForm"), QStringLiteral("房产状态选择窗口"), QStringLiteral("QZ_ROOM_STATUS_TABLE"),
            QStringLiteral("STATUS_TYPE,ROOM_STATUS"), QSize(520, 360),
            {QStringLiteral("STATUS_COLOR"), QStringLiteral("ROOM_STATUS_ID"), QStringLiteral("STATUS_ORDER")}};
}

TStatusPickerSetup ReturnRoomStatusPicker()
{
    // The rows are sorted by STATUS_ORDER although that column is hidden; the ordering works on
    // the table, not on what the grid shows.
    return {QStringLiteral("SelectReturnRoomStatusForm"), QStringLiteral("退房客户状态选择窗口"),
            QStringLiteral("QZ_RETURN_ROOM_STATUS_TABLE"), QStringLiteral("STATUS_ORDER"), QSize(496, 302),
            {QStringLiteral("STATUS_COLOR"), QStringLiteral("ROOM_STATUS_ID"), QStringLiteral("STATUS_ORDER")}};
}

TSelectRoomStatusForm::TSelectRoomStatusForm(QWidget* owner, TStatusPickerSetup setup)
    : TQZBasePopForm(owner), m_setup(std::move(setup))
{
    // The parameter has been moved from by now, so m_setup is the one to read in this constructor.
    setObjectName(m_setup.FormName);
    setWindowTitle(m_setup.Caption);
    DBGrid = new TQZNDBGrid(this);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    DBGrid->SetDataSource(DS);
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Query->DBNGride = DBGrid;
    BodyLayout()->addWidget(DBGrid, 1);
    // The base form brings buttons for maintaining and printing data. They are hidden because this
    // form is for choosing a row.
    for (QWidget* b : {static_cast<QWidget*>(Button_add), static_cast<QWidget*>(button_edit),
                       static_cast<QWidget*>(button_delete), static_cast<QWidget*>(button_find),
                       static_cast<QWidget*>(button_save), static_cast<QWidget*>(button_cancel),
                       static_cast<QWidget*>(Button_Print)})
        b->setVisible(false);
    DBGrid->OnApplyCellAttr = [this](TQZGridView*, TQZField* field, int row, TCellCanvas& canvas,
                                     TGridDrawState state) { DBGridApplyCellAttr(field, row, canvas, state); };
    // A double click goes through the form's command for OK, so it follows the same path as the
    // button.
    connect(DBGrid, &QAbstractItemView::doubleClicked, this,
            QZGuarded([this] { ClickCommandButton(button_Ok, button_Ok); }, this));
    resize(m_setup.ClientSize);
}

// Builds the column list from the setup and opens the query. It needs m_setup, which the
// constructor fills.
void TSelectRoomStatusForm::FormCreate()
{
    TQZBasePopForm::FormCreate();
    struct TColumn {
        const char* Name;
        const char* Caption;
        const char* Type;
        bool Wide;
    };
    // TColumn holds bare character pointers, so these arrays must outlive the loop below. Calling
    // constData() on a temporary inside the table would leave the pointers dangling. Names are
    // encoded as Latin-1 and captions as UTF-8, matching the way the loop decodes them.
    const QByteArray nameColumn = m_setup.NameColumn.toLatin1();
    const QByteArray nameCaption = m_setup.NameCaption.toUtf8();
    const QByteArray idColumn = m_setup.IdColumn.toLatin1();
    const TColumn columns[] = {{nameColumn.constData(), nameCaption.constData(), "C", true},
                               {"STATUS_TYPE", "状态类别", "C", true},
                               {"STATUS_COLOR", "状态颜色", "C", false},
                               {"NOTE", "备注", "C", false},
                               {"CREATE_NAME", "建档人员", "C", false},
                               {"CREATE_DATE", "建档日期", "D", false},
                               {"EDIT_NAME", "修改人员", "C", false},
                               {"EDIT_DATE", "修改日期", "D", false},
                               {idColumn.constData(), "纪录编号", "C", false},
                               {"STATUS_ORDER", "序号", "N", false}};
    m_fields.clear();
    // The columns in the order described, the status names first.
    Query->FieldOrder.clear();
    // A column is visible unless the setup hides it, and the name, the type and the key are
    // required. Hidden columns are described as well: STATUS_COLOR, for example, gets a field with
    // Visible false.
    for (const TColumn& c : columns) {
        const QString name = QString::fromLatin1(c.Name);
        TFieldsData f = Field(name, QString::fromUtf8(c.Caption), !m_setup.HiddenColumns.contains(name),
                              name == m_setup.NameColumn || name == QLatin1String("STATUS_TYPE")
                                  || name == m_setup.IdColumn);
        f.TypeCode = QString::fromLatin1(c.Type);
        // Replaces the width that Field has set, so the name and the type columns get 20.
        if (c.Wide)
            f.DisplayWidth = 20;
        m_fields.push_back(f);
        Query->FieldOrder << name;
    }
    Query->SetFieldsData(m_fields);
    DBGrid->SetFieldsData(m_fields);
    Query->SetDatabaseName(kDataBaseAlias);
    // The table and the ordering are joined into the text as they stand, so a setup has to supply
    // plain SQL names, as the two functions above do.
    Query->SetSQL(QStringLiteral("SELECT  *  FROM  ") + m_setup.Table + QStringLiteral(" ORDER BY ") + m_setup.OrderBy);
    Query->OpenData();
}

// Colours a cell by the status of its row. The field passed in is ignored, which gives the cells
// of a row the same look.
void TSelectRoomStatusForm::DBGridApplyCellAttr(TQZField*, int row, TCellCanvas& canvas, TGridDrawState state)
{
    TQZField* colorField = Query->FindField(QStringLiteral("STATUS_COLOR"));
    if (!colorField)
        return;
    // The text is taken by row number, not from the current record, because painting goes through
    // many rows while the current record stays where it is.
    const QString text = Query->RowText(row, colorField->Index()).trimmed();
    TColor color = 0;
    // An empty or unreadable colour leaves the cell with the grid's normal look.
    if (text.isEmpty() || !StringToColor(text, color))
        return;
    // In a selected row the status colour goes into the text, which leaves the selection's
    // background visible. In other rows it fills the cell, and the text takes the window text
    // colour.
    if (state & TGridDrawFlag::gdSelected) {
        canvas.FontColor = ColorOf(color);
    } else {
        canvas.Brush = ColorOf(color);
        canvas.FontColor = ColorOf(clWindowText);
    }
}
