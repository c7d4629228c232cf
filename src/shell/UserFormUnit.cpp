/*
 * Runs a four-page administration window: user records, rights per program, and the users granted
 * a project or a room status. The constructor makes widgets and queries, FormCreate binds SQL,
 * field lists and checks and opens the user list, and FormShow prepares the values for new and
 * edited rows. PageControl1Change points the shared buttons at the query of the page in front.
 * Record pages edit through queries and the save button, while a right box saves as soon as it is
 * toggled. m_lastUser, m_lastCompose and m_lastProgram name the right on show; m_projectId and
 * m_statusId hold the chosen tree node.
 */
#include "UserFormUnit.h"

#include "PrevFormUnit.h"
#include "QZBusyWait.h"

#include "QZChildUnit.h"
#include "QZComboEditUnit.h"
#include "QZConnection.h"
#include "QZDataSourceUnit.h"
#include "QZDbError.h"
#include "QZEditUnit.h"
#include "QZErrorUnit.h"
#include "QZIdTableUnit.h"
#include "QZModalRunner.h"
#include "QZMsgUnit.h"
#include "QZNDBGridUnit.h"
#include "QZPageControlUnit.h"
#include "QZPasswordUnit.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"
#include "QZTag.h"
#include "QZTransaction.h"
#include "QZTreeViewUnit.h"
#include "QZUpdateSQL.h"
#include "SelectFormUnit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// Root number of both trees. It also means that no real node is chosen: m_projectId and m_statusId
// hold it then, and button_addClick refuses a new row for as long as they do.
const QString kRootId = QStringLiteral("G001");
const QString kYes = QStringLiteral("是");
const QString kNo = QStringLiteral("否");
const QString kValid = QStringLiteral("有效");
const QString kStopped = QStringLiteral("停用");
constexpr TColor kAdminRowColor = 0xD6FFC8;
constexpr TColor kAdminSelectedText = 0xE6FFE6;
// The right index of each box (CB1 … CB5).
constexpr int kBoxRight[5] = {0, 3, 4, 5, 6};

TFieldsData Field(const char* name, const QString& caption, const char* type, bool required, bool visible = true)
{
    TFieldsData d;
    d.FieldName = QString::fromLatin1(name);
    d.DisplayLabel = caption;
    d.TypeCode = QString::fromLatin1(type);
    d.Required = required;
    d.Visible = visible;
    return d;
}

// Describes one check of a record. Each field is compared with the column of the same name, and
// the SQL passed in stops at WHERE because the keys make up the condition. The focus goes to the
// first field, except in a lookup with several fields: USE_ID with USE_NAME that is not unique
// gives USE_NAME, while the unique pair of USE_ID and a node key gives USE_ID. The list must not
// be longer than the Keys array.
TCheckData Check(const QStringList& fields, const QString& sql, const QString& message, bool unique)
{
    TCheckData c;
    for (int i = 0; i < fields.size(); ++i) {
        c.Keys[size_t(i)].FieldName = fields[i];
        c.Keys[size_t(i)].CheckFieldName = fields[i];
        c.Keys[size_t(i)].TypeCode = QStringLiteral("C");
    }
    c.SQL = sql;
    c.Message = message;
    c.Unique = unique;
    c.FocusField = fields.value(fields.size() > 1 && !unique ? 1 : 0);
    return c;
}

TInsertData InsertValue(const char* field, const QString& caption, const QString& value)
{
    TInsertData d;
    d.FieldName = QString::fromLatin1(field);
    d.DisplayName = caption;
    d.Value = value;
    d.Kind = QStringLiteral("A");
    return d;
}

QLabel* Help(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}
} // namespace

TUserForm::TUserForm(QWidget* owner) : TQZDForm(owner)
{
    setObjectName(QStringLiteral("UserForm"));
    setWindowTitle(QStringLiteral("户管理窗口"));
    // There is no search here, so the button is hidden and the data source is also given no button
    // to manage.
    button_find->setVisible(false);
    DS->ButtonFind = nullptr;
    button_print->OnClick = [this](QObject* s) { button_printClick(s); };

    auto* body = new QVBoxLayout(Panel1);
    body->setContentsMargins(0, 0, 0, 0);
    PageControl1 = new TQZPageControl(Panel1);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setDocumentMode(true);
    body->addWidget(PageControl1);

    // The queries and data sources of the two right pages must exist before BuildRightRowsPage
    // runs, since it binds its edits to DSRight or DSStatusRight. Their SQL comes later, in
    // SetupRightQuery, which in turn needs the finished edits and grids.
    QyRight = new TQZQuery(this);
    QyRight->setObjectName(QStringLiteral("QyRight"));
    DSRight = new TQZDataSource(this);
    DSRight->setObjectName(QStringLiteral("DSRight"));
    UpdateRight = new TQZUpdateSQL(this);
    QyStatusRight = new TQZQuery(this);
    QyStatusRight->setObjectName(QStringLiteral("QyStatusRight"));
    DSStatusRight = new TQZDataSource(this);
    DSStatusRight->setObjectName(QStringLiteral("DSStatusRight"));
    UpdateStatusRight = new TQZUpdateSQL(this);

    BuildUserPage();
    BuildRightsPage();
    SheetCompanyRight = BuildRightRowsPage(false);
    SheetStatusRight = BuildRightRowsPage(true);
    PageControl1->addTab(SheetUser, QStringLiteral("用户列表"));
    PageControl1->addTab(SheetUserRight, QStringLiteral("用户权限"));
    PageControl1->addTab(SheetCompanyRight, QStringLiteral("房产项目权限"));
    PageControl1->addTab(SheetStatusRight, QStringLiteral("房屋状态权限"));
    // No page change while a record of one of the lists is pending.
    PageControl1->DataSource1 = DS;
    // The rights page has no entry here: its boxes save at once and leave no pending record
    // behind.
    PageControl1->DataSource2 = DSRight;
    PageControl1->DataSource3 = DSStatusRight;
    PageControl1->InstallChangeGuard();
    resize(760, 520);
}

// Called from this destructor because the members of this class still exist here; once the base
// destructor runs they are gone.
TUserForm::~TUserForm() { RunDestroyHandlers(); }

void TUserForm::BuildUserPage()
{
    SheetUser = new QWidget;
    SheetUser->setObjectName(QStringLiteral("SheetUser"));
    auto* layout = new QVBoxLayout(SheetUser);
    auto* grid = new QGridLayout;
    // Places a label in the given column and its edit in the next one, so callers step by two:
    // column 0 fills 0 and 1, column 2 fills 2 and 3. The lambda refers to locals of this method
    // and must not outlive it.
    auto edit = [&](const char* name, const char* field, const QString& caption, int row, int col) {
        auto* e = new TQZDBEdit(SheetUser);
        e->setObjectName(QString::fromLatin1(name));
        e->SetDataSource(DS);
        e->SetDataField(QString::fromLatin1(field));
        grid->addWidget(new QLabel(caption, SheetUser), row, col);
        grid->addWidget(e, row, col + 1);
        return e;
    };
    DBEditUseId = edit("DBEditUseId", "USE_ID", QStringLiteral("用户编号"), 0, 0);
    DBEditUseId->SetMaxLength(6);
    // User numbers are kept in capitals.
    connect(DBEditUseId, &QLineEdit::textEdited, DBEditUseId, [this](const QString& text) {
        if (text != text.toUpper()) {
            // setText moves the cursor to the end, so its place is noted first and put back
            // afterwards; otherwise typing in the middle of a number would jump. setText does not
            // emit textEdited, so this handler does not call itself.
            const int pos = DBEditUseId->cursorPosition();
            DBEditUseId->setText(text.toUpper());
            DBEditUseId->setCursorPosition(pos);
        }
    });
    DBEditUseName = edit("DBEditUseName", "USE_NAME", QStringLiteral("用户姓名"), 0, 2);
    DBEditUseName->SetMaxLength(20);
    DBComboBoxStop = new TQZDBComboBox(SheetUser);
    DBComboBoxStop->setObjectName(QStringLiteral("DBComboBoxStop"));
    // These two texts are the values stored in STOP_RIGHT. The list is not editable, which keeps
    // other values from being typed in.
    DBComboBoxStop->addItems({kValid, kStopped});
    DBComboBoxStop->setEditable(false);
    DBComboBoxStop->SetDataSource(DS);
    DBComboBoxStop->SetDataField(QStringLiteral("STOP_RIGHT"));
    grid->addWidget(new QLabel(QStringLiteral("用户状态"), SheetUser), 1, 0);
    grid->addWidget(DBComboBoxStop, 1, 1);
    DBEditNote = edit("DBEditNote", "NOTE", QStringLiteral("备注"), 1, 2);
    DBEditNote->SetMaxLength(30);
    layout->addLayout(grid);
    DBGrid1 = new TQZNDBGrid(SheetUser);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    layout->addWidget(DBGrid1, 1);
}

void TUserForm::BuildRightsPage()
{
    SheetUserRight = new QWidget;
    SheetUserRight->setObjectName(QStringLiteral("SheetUserRight"));
    auto* layout = new QVBoxLayout(SheetUserRight);
    auto* lists = new QHBoxLayout;
    QZDBListBoxUser = new QListWidget(SheetUserRight);
    QZDBListBoxUser->setObjectName(QStringLiteral("QZDBListBoxUser"));
    lists->addWidget(QZDBListBoxUser, 1);
    auto* programs = new QVBoxLayout;
    QZDBComboBoxCompose = new QComboBox(SheetUserRight);
    QZDBComboBoxCompose->setObjectName(QStringLiteral("QZDBComboBoxCompose"));
    programs->addWidget(QZDBComboBoxCompose);
    QZDBListBoxProgram = new QListWidget(SheetUserRight);
    QZDBListBoxProgram->setObjectName(QStringLiteral("QZDBListBoxProgram"));
    programs->addWidget(QZDBListBoxProgram, 1);
    lists->addLayout(programs, 2);
    GroupBoxRight = new QGroupBox(QStringLiteral("权限"), SheetUserRight);
    GroupBoxRight->setObjectName(QStringLiteral("GroupBoxRight"));
    auto* boxes = new QVBoxLayout(GroupBoxRight);
    const QString captions[5] = {QStringLiteral(" 编辑"), QStringLiteral(" 浏览"), QStringLiteral(" 打印"),
                                 QStringLiteral(" 审核"), QStringLiteral(" 管理")};
    // Addresses of the five members, so that one loop can create the boxes and fill CB1 to CB5 in
    // the order that Box() and kBoxRight rely on.
    QCheckBox** targets[5] = {&CB1, &CB2, &CB3, &CB4, &CB5};
    for (int i = 0; i < 5; ++i) {
        auto* b = new QCheckBox(captions[i], GroupBoxRight);
        b->setObjectName(QStringLiteral("CB%1").arg(i + 1));
        boxes->addWidget(b);
        *targets[i] = b;
        // toggled also fires when the program itself changes a box, which is why BoxClick checks
        // m_loading and m_loaded before it saves. The box is captured by value because the loop
        // variable changes with each turn.
        connect(b, &QCheckBox::toggled, this, [this, b](bool on) { QZGuard([&] { BoxClick(b, on); }, this); });
    }
    SpeedButton3 = new QToolButton(GroupBoxRight);
    SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));
    SpeedButton3->setText(QStringLiteral("全选"));
    SpeedButton4 = new QToolButton(GroupBoxRight);
    SpeedButton4->setObjectName(QStringLiteral("SpeedButton4"));
    SpeedButton4->setText(QStringLiteral("反选"));
    boxes->addWidget(SpeedButton3);
    boxes->addWidget(SpeedButton4);
    boxes->addStretch(1);
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { QZGuard([this] { SpeedButton3Click(); }, this); });
    connect(SpeedButton4, &QToolButton::clicked, this, [this] { QZGuard([this] { SpeedButton4Click(); }, this); });
    lists->addWidget(GroupBoxRight);
    layout->addLayout(lists, 1);
    layout->addWidget(Help(QStringLiteral("1. 启用帐款类别权限后有管理权限的可以打开全部帐款类别的资料。"), SheetUserRight));
    layout->addWidget(
        Help(QStringLiteral("2. 有审核权限的可以修改记录的状态，状态是已审核的记录不能修改和删除。"), SheetUserRight));
    layout->addWidget(Help(QStringLiteral("3. 授权方法： 先用鼠标点击一个用户(该用户名称上必须出现蓝道)，再在程序组下拉框中"
                                          "选择一个程序组，在程序列表中用鼠标点击"),
                           SheetUserRight));
    layout->addWidget(Help(QStringLiteral("一个程序名称(该程序名称上必须出现蓝道)，最后再用鼠标点击旁边的操作权限，"),
                           SheetUserRight));
    // Needs the five boxes and the group box, and leaves the group disabled until a user, a
    // program group and a program have been chosen.
    checked_cancel();

    connect(QZDBListBoxUser, &QListWidget::currentRowChanged, this, [this] { QZGuard([this] { CheckSelect(); }, this); });
    connect(QZDBListBoxProgram, &QListWidget::currentRowChanged, this,
            [this] { QZGuard([this] { CheckSelect(); }, this); });
    connect(QZDBComboBoxCompose, &QComboBox::currentIndexChanged, this,
            [this] { QZGuard([this] { QZDBComboBoxComposeClick(); }, this); });
}

// Builds the project page or, with statusPage true, the room status page; both have the same
// layout and differ in object names, texts and data source. The widgets stay in locals until the
// end, where they are stored in the members of the page concerned. The handlers capture statusPage
// by value, so each page keeps acting on its own query.
QWidget* TUserForm::BuildRightRowsPage(bool statusPage)
{
    auto* page = new QWidget;
    page->setObjectName(statusPage ? QStringLiteral("SheetStatusRight") : QStringLiteral("SheetCompanyRight"));
    auto* layout = new QHBoxLayout(page);
    auto* tree = new TQZTreeView(page);
    tree->setObjectName(statusPage ? QStringLiteral("QZTreeView1") : QStringLiteral("QZTreeView"));
    tree->setHeaderHidden(true);
    layout->addWidget(tree, 1);
    auto* right = new QVBoxLayout;
    auto* nameEdit = new TQZEdit(page);
    nameEdit->setObjectName(statusPage ? QStringLiteral("EditStatusName") : QStringLiteral("EditProjectName"));
    nameEdit->setReadOnly(true);
    right->addWidget(nameEdit);
    auto* box = new QCheckBox(statusPage ? QStringLiteral("启用房屋状态权限") : QStringLiteral("启用房产项目权限"), page);
    box->setObjectName(statusPage ? QStringLiteral("CheckBox2") : QStringLiteral("CheckBox1"));
    right->addWidget(box);
    TQZDataSource* source = statusPage ? DSStatusRight : DSRight;
    auto* grid = new TQZNDBGrid(page);
    grid->setObjectName(statusPage ? QStringLiteral("DBGrid3") : QStringLiteral("DBGrid2"));
    right->addWidget(grid, 1);
    auto* edits = new QGridLayout;
    auto* userName = new TQZDBComboEdit(page);
    userName->setObjectName(statusPage ? QStringLiteral("EditStatusUserName") : QStringLiteral("EditRightUserName"));
    userName->SetDataSource(source);
    userName->SetDataField(QStringLiteral("USE_NAME"));
    auto* userId = new TQZDBEdit(page);
    userId->setObjectName(statusPage ? QStringLiteral("EditStatusUserId") : QStringLiteral("EditRightUserId"));
    userId->SetDataSource(source);
    userId->SetDataField(QStringLiteral("USE_ID"));
    SetQZTag(userId, 4);
    // The number cannot be typed. PickRightUser writes it together with the name, so the two stay
    // a pair from the user table.
    userId->SetReadOnly(true);
    auto* note = new TQZDBEdit(page);
    note->setObjectName(statusPage ? QStringLiteral("EditStatusNote") : QStringLiteral("EditRightNote"));
    note->SetDataSource(source);
    note->SetDataField(QStringLiteral("NOTE"));
    edits->addWidget(new QLabel(QStringLiteral("用户名称"), page), 0, 0);
    edits->addWidget(userName, 0, 1);
    edits->addWidget(userId, 0, 2);
    edits->addWidget(new QLabel(QStringLiteral("备注"), page), 1, 0);
    edits->addWidget(note, 1, 1, 1, 2);
    right->addLayout(edits);
    right->addWidget(Help(statusPage ? QStringLiteral("如果员工有某个房屋状态权限就可以看到该房屋状态的房屋资料,"
                                                      "系统管理员和有管理权限的可以看到")
                                     : QStringLiteral("如果员工没有某个房产项目权限,该房产项目就不显示,"
                                                      "系统管理员和有管理权限的有全部房产项目"),
                          page));
    right->addWidget(Help(statusPage ? QStringLiteral("全部房屋资料。房屋状态权限只在房产和客户资料录入编辑窗口和"
                                                      "房产销售销控图表资料窗口里起作用")
                                     : QStringLiteral("权限。"),
                          page));
    layout->addLayout(right, 2);

    // The button asks for the list in any case, while OnSelect below lets PickRightUser take the
    // user directly when there is only one.
    userName->OnButtonClick = [this, statusPage](QObject*) { PickRightUser(statusPage, true); };
    userName->OnSelect = [this, statusPage, userName](bool& keep) {
        TQZQuery* q = statusPage ? QyStatusRight : QyRight;
        if (!q->IsEditing())
            return;
        PickRightUser(statusPage, false);
        keep = true;
        userName->setFocus();
    };
    // clicked is emitted for a user's action only, so filling the box in FormShow does not write
    // the switch back. The choice is saved at once, without the save button, and the session flag
    // follows it, so this session need not read the switch again.
    connect(box, &QCheckBox::clicked, this, [this, statusPage](bool on) {
        QZGuard(
            [&] {
                if (statusPage) {
                    SaveAutoID(kIdStatusRights, on ? kYes : kNo);
                    SessionStatusRights = on;
                } else {
                    SaveAutoID(kIdProjectRights, on ? kYes : kNo);
                    SessionProjectRights = on;
                }
            },
            this);
    });
    tree->HookEvents();
    connect(tree, &TQZTreeView::Change, this, [this, statusPage](QTreeWidgetItem* node) {
        QZGuard([&] { statusPage ? OpenStatusRights(node) : OpenProjectRights(node); }, this);
    });
    // The project tree lists the first level below the root only.
    connect(tree, &TQZTreeView::Expanding, this, [tree](QTreeWidgetItem* node) {
        if (node == tree->RootNode)
            tree->SetTreeInfo(1, {}, {}, {}, {}, 0);
    });

    // From here on the other methods can reach the widgets. A widget added to one branch needs its
    // counterpart in the other, because SetupRightQuery and PickRightUser choose between the two
    // sets by statusPage.
    if (statusPage) {
        QZTreeView1 = tree;
        EditStatusName = nameEdit;
        CheckBox2 = box;
        DBGrid3 = grid;
        EditStatusUserName = userName;
        EditStatusUserId = userId;
        EditStatusNote = note;
    } else {
        QZTreeView = tree;
        EditProjectName = nameEdit;
        CheckBox1 = box;
        DBGrid2 = grid;
        EditRightUserName = userName;
        EditRightUserId = userId;
        EditRightNote = note;
    }
    return page;
}

// Gives one right page its query, write statements, field list and checks. Both tables have the
// same columns apart from the node key, so one set of texts serves both: %1 becomes the table and
// %2 the key. FormCreate calls it once for each page, after the constructor has built the widgets.
void TUserForm::SetupRightQuery(bool statusPage)
{
    TQZQuery* q = statusPage ? QyStatusRight : QyRight;
    TQZDataSource* source = statusPage ? DSStatusRight : DSRight;
    TQZUpdateSQL* writer = statusPage ? UpdateStatusRight : UpdateRight;
    TQZNDBGrid* grid = statusPage ? DBGrid3 : DBGrid2;
    const QString table = statusPage ? QStringLiteral("SYS_USER_STATUS_RIGHT_TABLE")
                                     : QStringLiteral("SYS_USER_REGION_RIGHT_TABLE");
    const QString key = statusPage ? QStringLiteral("ROOM_STATUS_ID") : QStringLiteral("REGION_RECORD_ID");
    q->SetCachedUpdates(true);
    q->SetUpdateObject(writer);
    q->QZDS = source;
    q->SetDatabaseName(kDataBaseAlias);
    q->SqlType = SessionSqlType;
    q->SetStatusEditValue(QStringLiteral("未审核"));
    q->StoreTableName(table);
    // The user's name comes with the row from the user table.
    q->SetSQL(QStringLiteral("SELECT A.USE_ID, B.USE_NAME, A.%2, A.NOTE, A.CREATE_NAME, A.CREATE_DATE, A.EDIT_NAME, "
                             "A.EDIT_DATE FROM %1 A LEFT JOIN SYS_USER_TABLE B ON B.USE_ID = A.USE_ID "
                             "WHERE A.%2 = ? ORDER BY A.USE_ID")
                  .arg(table, key));
    writer->InsertSQL = QStringList{QStringLiteral("insert into %1 (USE_ID, %2, NOTE, CREATE_NAME, CREATE_DATE) "
                                                   "values (:USE_ID, :%2, :NOTE, :CREATE_NAME, :CREATE_DATE)")
                                        .arg(table, key)};
    // The row is found by its old values, since the user of a row may be changed: with USE_ID
    // going from A1 to A2, the condition still looks for A1. On the status page, :OLD_%2 becomes
    // :OLD_ROOM_STATUS_ID. The node itself is not among the updated columns.
    writer->ModifySQL = QStringList{QStringLiteral("update %1 set USE_ID = :USE_ID, NOTE = :NOTE, EDIT_NAME = :EDIT_NAME, "
                                                   "EDIT_DATE = :EDIT_DATE where USE_ID = :OLD_USE_ID and %2 = :OLD_%2")
                                        .arg(table, key)};
    writer->DeleteSQL =
        QStringList{QStringLiteral("delete from %1 where USE_ID = :OLD_USE_ID and %2 = :OLD_%2").arg(table, key)};
    source->SetDataSet(q);
    // A row changes only after the edit button has been pressed; typing into a bound edit does not
    // start an edit by itself.
    source->SetAutoEdit(false);
    source->ActiveColor = true;
    source->ButtonAdd = button_add;
    source->ButtonEdit = button_edit;
    source->ButtonDelete = button_delete;
    source->ButtonSave = button_save;
    source->ButtonCancel = button_cancel;

    TFieldsDataArray& fields = statusPage ? m_statusFields : m_rightFields;
    // USE_NAME must stay first, because the edit control and the active control below are taken
    // from position 0. The node key comes last, required but not visible: AfterInsert fills it,
    // not the user.
    fields = {Field("USE_NAME", QStringLiteral("用户姓名"), "C", true),
              Field("USE_ID", QStringLiteral("用户编号"), "C", true),
              Field("NOTE", QStringLiteral("备注"), "C", false),
              Field("CREATE_NAME", QStringLiteral("建档人员"), "C", false),
              Field("CREATE_DATE", QStringLiteral("建档日期"), "D", false),
              Field("EDIT_NAME", QStringLiteral("修改人员"), "C", false),
              Field("EDIT_DATE", QStringLiteral("修改日期"), "D", false),
              Field(statusPage ? "ROOM_STATUS_ID" : "REGION_RECORD_ID", QString(), "C", true, false)};
    fields[0].EditControl = statusPage ? EditStatusUserName : EditRightUserName;
    TCheckDataArray& checks = statusPage ? m_statusChecks : m_rightChecks;
    // The first check demands that the user number and name exist together in the user table. The
    // second demands that the user has no row yet for the same node, so one user may appear under
    // many nodes but only once under each.
    checks = {Check({QStringLiteral("USE_ID"), QStringLiteral("USE_NAME")},
                    QStringLiteral("SELECT USE_ID FROM SYS_USER_TABLE WHERE "),
                    QStringLiteral("用户资料数据库中无该名称或该编号的用户"), false),
              Check({QStringLiteral("USE_ID"), key}, QStringLiteral("SELECT USE_ID FROM %1 WHERE ").arg(table),
                    statusPage ? QStringLiteral("该房屋状态已有该用户权限记录,记录重复")
                               : QStringLiteral("该楼盘项目已有该用户权限记录,记录重复"),
                    true)};
    for (TCheckData& c : checks)
        c.FocusControl = statusPage ? EditStatusUserName : EditRightUserName;
    q->SetFieldsData(fields);
    q->SetCheckData(checks);
    q->SetInsertData(m_rightInserts);
    q->SetEditData(m_rightEdits);
    q->ActiveControl = fields[0].EditControl->objectName();
    // A new row belongs to the node chosen in the tree. The number is read when the row is
    // inserted, not when this handler is set, so it follows later changes of the node.
    q->AfterInsert = [this, statusPage, key](TQZDataSet& d) {
        d.FieldByName(key).SetAsString(statusPage ? m_statusId : m_projectId);
    };
    grid->SetFieldsData(fields);
    grid->SetDataSource(source);
    q->DBNGride = grid;
    connect(q, &TQZDataSet::StateChanged, this, [this] { RightStateChange(); });
}

// Runs after the constructor, whose widgets it binds. The field lists and checks have to be
// complete before they are handed to the query, and the handlers are in place before the user list
// is opened.
void TUserForm::FormCreate()
{
    TQZDForm::FormCreate();
    m_userFields = {Field("USE_ID", QStringLiteral("用户编号"), "C", true),
                    Field("USE_NAME", QStringLiteral("用户姓名"), "C", true),
                    Field("SYS_USER", QStringLiteral("是否系统用户"), "C", false, false),
                    Field("STOP_RIGHT", QStringLiteral("用户状态"), "C", true),
                    Field("NOTE", QStringLiteral("备注"), "C", false),
                    Field("CREATE_NAME", QStringLiteral("建档人员"), "C", false),
                    Field("CREATE_DATE", QStringLiteral("建档日期"), "D", false),
                    Field("EDIT_NAME", QStringLiteral("修改人员"), "C", false),
                    Field("EDIT_DATE", QStringLiteral("修改日期"), "D", false),
                    Field("USE_PASSWORD", QStringLiteral("用户口令"), "C", false, false)};
    // The positions refer to the list above: SYS_USER takes position 2, so the status box belongs
    // to position 3. Inserting a field in that list shifts these numbers.
    m_userFields[0].EditControl = DBEditUseId;
    m_userFields[1].EditControl = DBEditUseName;
    m_userFields[3].EditControl = DBComboBoxStop;
    // Number and name must each be unique on their own, hence two checks with one field rather
    // than one check with two.
    m_userChecks = {Check({QStringLiteral("USE_ID")}, QStringLiteral("SELECT USE_ID FROM SYS_USER_TABLE WHERE "),
                          QStringLiteral("用户编号重复"), true),
                    Check({QStringLiteral("USE_NAME")}, QStringLiteral("SELECT USE_ID FROM SYS_USER_TABLE WHERE "),
                          QStringLiteral("用户名称重复"), true)};
    m_userChecks[0].FocusControl = DBEditUseId;
    m_userChecks[1].FocusControl = DBEditUseName;

    Query->StoreTableName(QStringLiteral("SYS_USER_TABLE"));
    Query->SetSQL(QStringLiteral("SELECT * FROM SYS_USER_TABLE ORDER BY USE_ID"));
    Query->SetFieldsData(m_userFields);
    Query->SetCheckData(m_userChecks);
    Query->SetInsertData(m_userInserts);
    Query->SetEditData(m_userEdits);
    Query->ActiveControl = DBEditUseId->objectName();
    // The password is written by the new-user insert and by the password
    // change only, never by an edit of the user's record.
    UpdateSQL1->InsertSQL = QStringList{QStringLiteral(
        "insert into SYS_USER_TABLE (USE_ID, USE_NAME, USE_PASSWORD, SYS_USER, STOP_RIGHT, NOTE, CREATE_NAME, "
        "CREATE_DATE) values (:USE_ID, :USE_NAME, :USE_PASSWORD, :SYS_USER, :STOP_RIGHT, :NOTE, :CREATE_NAME, "
        ":CREATE_DATE)")};
    // USE_ID is missing from the updated columns as well: the rows of the rights tables refer to a
    // user by this number.
    UpdateSQL1->ModifySQL = QStringList{QStringLiteral(
        "update SYS_USER_TABLE set USE_NAME = :USE_NAME, STOP_RIGHT = :STOP_RIGHT, NOTE = :NOTE, "
        "EDIT_NAME = :EDIT_NAME, EDIT_DATE = :EDIT_DATE where USE_ID = :OLD_USE_ID")};
    UpdateSQL1->DeleteSQL = QStringList{QStringLiteral("delete from SYS_USER_TABLE where USE_ID = :OLD_USE_ID")};
    Query->BeforePost = [this](TQZDataSet&) { QueryBeforePost(); };
    DBGrid1->SetFieldsData(m_userFields);
    DBGrid1->SetDataSource(DS);
    Query->DBNGride = DBGrid1;
    // Marks the rows of system users. The test reads the text of the row being drawn, not of the
    // current record. A selected row keeps its selection background and gets only another text
    // colour.
    DBGrid1->OnApplyCellAttr = [this](TQZGridView*, TQZField*, int row, TCellCanvas& canvas, TGridDrawState state) {
        const TQZField* admin = Query->FindField(QStringLiteral("SYS_USER"));
        if (!admin || Query->RowText(row, admin->Index()) != kYes)
            return;
        if (state.testFlag(TGridDrawFlag::gdSelected)) {
            canvas.FontColor = ColorOf(kAdminSelectedText);
        } else {
            canvas.Brush = ColorOf(kAdminRowColor);
            canvas.FontColor = ColorOf(clBlack);
        }
    };
    connect(Query, &TQZDataSet::StateChanged, this, [this] { DSStateChange(); });
    SetupRightQuery(false);
    SetupRightQuery(true);

    for (TQZTreeView* tree : {QZTreeView, QZTreeView1})
        tree->DataBaseName = kDataBaseAlias;
    QZTreeView->RootID = kRootId;
    QZTreeView->RootName = QStringLiteral("房产项目");
    QZTreeView1->RootID = kRootId;
    QZTreeView1->RootName = QStringLiteral("房屋状态");

    // Opened once here; the rights page later fills its user list from the rows of this query
    // instead of reading the table again.
    Query->OpenData();
    auto groups = OpenQuery(kDataBaseAlias,
                            QStringLiteral("SELECT COMPOSE_ID, COMPOSE_NAME FROM SYS_COMPOSE_TABLE ORDER BY COMPOSE_ID"));
    {
        // Adding the first item to an empty combo box makes it current and would run the handler
        // for the program groups. The signals are held back until the index is at -1, so the page
        // starts without a chosen group.
        const QSignalBlocker block(QZDBComboBoxCompose);
        // The query already stands on its first row, so the loop tests isValid before it calls
        // next; calling next first would lose that row. The name is the visible text and the
        // number goes into the item's data.
        for (bool row = groups->isValid(); row; row = groups->next())
            QZDBComboBoxCompose->addItem(FieldText(*groups, 1), FieldText(*groups, 0));
        QZDBComboBoxCompose->setCurrentIndex(-1);
    }
    // Connected only after the data is ready, so page changes during construction do not reach
    // PageControl1Change.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { QZGuard([this] { PageControl1Change(); }, this); });
    PageControl1->setCurrentWidget(SheetUser);
}

// Prepares the session-dependent values: rights, the user name and the work date. The insert and
// edit lists are filled before SetupQuery and SetupDataSource are called.
void TUserForm::FormShow()
{
    TQZDForm::FormShow();
    {
        const QSignalBlocker b1(CheckBox1);
        const QSignalBlocker b2(CheckBox2);
        CheckBox1->setChecked(SessionProjectRights);
        CheckBox2->setChecked(IsAutoID(kIdStatusRights));
    }
    // The window is for administrators: every right.
    Rights.Add = Rights.Edit = Rights.Delete = Rights.Browse = Rights.Print = true;
    DS->RightAdd = DS->RightEdit = DS->RightDelete = Rights.Add;
    DS->RightPrint = Rights.Print;
    // USE_PASSWORD has to stay first: button_addClick replaces the value at index 0 with the hash
    // of a fresh password. The dash only holds the place until then.
    m_userInserts = {InsertValue("USE_PASSWORD", QStringLiteral("用户口令"), QStringLiteral("-")),
                     InsertValue("CREATE_NAME", QStringLiteral("建档人员"), SessionUserName),
                     InsertValue("CREATE_DATE", QStringLiteral("建档日期"), SessionWorkDate),
                     InsertValue("STOP_RIGHT", QStringLiteral("用户状态"), kValid),
                     InsertValue("SYS_USER", QStringLiteral("是否系统用户"), kNo)};
    m_userEdits = {TEditData{QStringLiteral("EDIT_NAME"), {}, SessionUserName},
                   TEditData{QStringLiteral("EDIT_DATE"), {}, SessionWorkDate}};
    m_rightInserts = {InsertValue("CREATE_NAME", QStringLiteral("建档人员"), SessionUserName),
                      InsertValue("CREATE_DATE", QStringLiteral("建档日期"), SessionWorkDate)};
    // The right pages stamp the same two columns, EDIT_NAME and EDIT_DATE, on a changed row as the
    // user page does.
    m_rightEdits = m_userEdits;
    SetupQuery(QyRight);
    SetupQuery(QyStatusRight);
    SetupDataSource(DSRight);
    SetupDataSource(DSStatusRight);
    SetupDataSource(DS);
    // Called directly, because currentChanged is not emitted for a page that is already in front,
    // and the buttons must still be set for it.
    PageControl1Change();
}

void TUserForm::FormActivate() { SessionHelpContext = 27; }

// The base class handles the closing first, then leftovers are removed table by table. By the
// rules of SQL, NOT IN matches nothing once the inner select yields a null, and a row whose own
// USE_ID is null is not matched either.
void TUserForm::FormClose(TCloseAction& Action)
{
    TQZDForm::FormClose(Action);
    // Rows kept for users that no longer exist go; a table that cannot be
    // cleaned is left as it is.
    static const char* const tables[] = {
        "SYS_ROOM_PICTURE_TABLE",          "SYS_ROOM_MONEY_QUERY_TABLE",  "SYS_SELECT_PAY_MONEY_TABLE",
        "SYS_EMPLOYEE_DBGRID_TABLE",       "SYS_SELECT_EMPLOYEE_FILE_TABLE", "QZ_SHOW_ROOM_MONEY_TABLE",
        "SYS_SELECT_EMPLOYEE_PICTURE_TABLE", "SYS_SELECT_ROOM_AWAKE_TABLE", "SYS_EDIFICE_AWAKE_TABLE",
        "SYS_SELL_ROOM_SUM_TABLE",         "SYS_EDIFICE_TABLE",           "SYS_AWAKE_TABLE",
        "SYS_USER_REGION_RIGHT_TABLE",     "SYS_ROOM_AWAKE_TABLE"};
    // One statement per table, with the table name put in for %1. A table added to this list must
    // have a USE_ID column that refers to the user table.
    for (const char* table : tables)
        ExecSQL(kDataBaseAlias, QStringLiteral("DELETE FROM %1 WHERE USE_ID NOT IN (SELECT USE_ID FROM SYS_USER_TABLE)")
                                    .arg(QString::fromLatin1(table)));
}

// --- pages ------------------------------------------------------------------------------

void TUserForm::PageControl1Change()
{
    // Points EditQuery and NavQuery at the page in front, so the shared buttons act on the right
    // query, and sets the buttons to match. Save and cancel start disabled, which fits because the
    // change guard holds the page while a record is pending. The trees are loaded on the first
    // visit only.
    QWidget* page = PageControl1->currentWidget();
    auto browseButtons = [this](bool on, bool print) {
        button_add->setEnabled(on);
        button_edit->setEnabled(on);
        button_delete->setEnabled(on);
        button_save->setEnabled(false);
        button_cancel->setEnabled(false);
        button_print->setEnabled(print);
    };
    if (page == SheetUser) {
        EditQuery = Query;
        NavQuery = Query;
        browseButtons(Rights.Add, Rights.Print);
    } else if (page == SheetUserRight) {
        // No query belongs to the buttons here, so add, edit, delete and print are off as well.
        EditQuery = nullptr;
        NavQuery = nullptr;
        browseButtons(false, false);
        // Filled again on each visit, since users may have been added, renamed or deleted on the
        // first page in the meantime.
        FillUserList();
    } else if (page == SheetCompanyRight) {
        EditQuery = QyRight;
        NavQuery = QyRight;
        browseButtons(Rights.Add, false);
        if (!m_projectTreeLoaded) {
            m_projectTreeLoaded = true;
            QZTreeView->SetTreeInfo(0, QStringLiteral("SELECT REGION_RECORD_ID, REGION_NAME FROM QZ_REGION_TABLE WHERE PRIOR_ID = "),
                                    QStringLiteral("ORDER BY ORDER_ID"), QStringLiteral("C"), {}, 0);
            QZTreeView->SetTreeInfo(1, {}, {}, QStringLiteral("A"), {}, 0);
            QZTreeView->LoadTree();
            QZTreeView->setCurrentItem(QZTreeView->RootNode);
            // Opens the rows for the root explicitly. If selecting the root has already done so
            // through the Change signal, OpenRights sees the same number with an active query and
            // returns at once.
            OpenProjectRights(QZTreeView->RootNode);
        }
    } else if (page == SheetStatusRight) {
        EditQuery = QyStatusRight;
        NavQuery = QyStatusRight;
        browseButtons(Rights.Add, false);
        if (!m_statusTreeLoaded) {
            m_statusTreeLoaded = true;
            QZTreeView1->SetTreeInfo(0,
                                     QStringLiteral("SELECT ROOM_STATUS_ID, ROOM_STATUS FROM QZ_ROOM_STATUS_TABLE"),
                                     QStringLiteral("ORDER BY STATUS_ORDER"), {}, {}, 0);
            QZTreeView1->SetTreeInfo(1, {}, {}, QStringLiteral("A"), {}, 0);
            QZTreeView1->LoadTree();
            QZTreeView1->setCurrentItem(QZTreeView1->RootNode);
            OpenStatusRights(QZTreeView1->RootNode);
        }
    }
}

void TUserForm::DSStateChange()
{
    // While a record is being edited only the moEnter option stays on; moUpDn is added again when
    // the editing ends.
    QZChild->Options = Query->IsEditing() ? TMoveOptions(moEnter) : TMoveOptions(moEnter | moUpDn);
}

void TUserForm::RightStateChange()
{
    // Choosing another project closes and reopens QyRight, which must not happen while one of its
    // rows is being edited. So the tree is locked until the row is saved or cancelled.
    QZTreeView->setEnabled(!QyRight->IsEditing());
}

// --- user page ------------------------------------------------------------------------------

void TUserForm::QueryBeforePost()
{
    // Writes the trimmed texts into the record just before it is posted, so that blanks around a
    // number or name are not stored. A number typed as " a01 " ends up as "A01".
    Query->FieldByName(QStringLiteral("USE_ID")).SetAsString(DBEditUseId->text().trimmed().toUpper());
    Query->FieldByName(QStringLiteral("USE_NAME")).SetAsString(DBEditUseName->text().trimmed());
}

// Prepares what the page in front needs and then lets the base class insert the row. The password
// comes first, because its hash has to be among the insert values by then. On the tree pages a
// real node must be chosen, as its number becomes the key of the new row.
void TUserForm::button_addClick(QObject* Sender)
{
    QWidget* page = PageControl1->currentWidget();
    if (page == SheetUser) {
        // Every new user gets a password of its own, shown once after the save.
        m_initialPassword = RandomInitialPassword();
        const QString password = m_initialPassword;
        QString hash;
        // Hashing runs inside the busy wrapper. The result must be there when the call returns,
        // since the next line uses it.
        RunWhileBusy(this, [&] { hash = HashPassword(password); });
        // Only the hash goes into the record. The readable password stays in m_initialPassword
        // until the save has succeeded.
        m_userInserts[0].Value = hash;
        // Undoes the lock that button_editClick may have left on the edit; a new user needs a
        // number typed in.
        DBEditUseId->SetReadOnly(false);
    } else if (page == SheetCompanyRight && m_projectId == kRootId) {
        ShowMsg(QStringLiteral("必须选择一个房产项目节点"));
        return;
    } else if (page == SheetStatusRight && m_statusId == kRootId) {
        ShowMsg(QStringLiteral("必须选择一个房屋状态节点"));
        return;
    }
    TQZDForm::button_addClick(Sender);
}

// The base class decides whether editing starts, so the state is checked afterwards. If it did not
// start, the edit for the number is left as it was.
void TUserForm::button_editClick(QObject* Sender)
{
    TQZDForm::button_editClick(Sender);
    if (PageControl1->currentWidget() == SheetUser && Query->IsEditing()) {
        // A user number never changes.
        DBEditUseId->SetReadOnly(true);
        DBEditUseId->SetColor(SessionFormColor);
    }
}

// Saves through the base class, with two extras for the user page: a system user cannot be
// stopped, and a new user's password is shown after a successful save.
void TUserForm::button_saveClick(QObject* Sender)
{
    const bool userPage = PageControl1->currentWidget() == SheetUser;
    if (userPage && Query->IsEditing() && Query->FieldByName(QStringLiteral("SYS_USER")).AsString() == kYes
        && DBComboBoxStop->currentText() == kStopped) {
        ShowMsg(QStringLiteral("该用户是系统管理员,不能被停用"));
        // Sets the status back in the record and in the box, so that both agree, and then goes on
        // with the save: the other changes to the user are kept.
        Query->FieldByName(QStringLiteral("STOP_RIGHT")).SetAsString(kValid);
        DBComboBoxStop->setCurrentText(kValid);
    }
    // Noted before the save, because a successful save ends the insert state and the question
    // could no longer be answered.
    const bool adding = userPage && Query->State() == TDataSetState::Insert;
    TQZDForm::button_saveClick(Sender);
    // The password appears only when the record has been stored and editing is over. After a
    // refused save it is kept, so a second attempt can still show the one whose hash is in the
    // record.
    if (userPage && adding && Query->Saved && !Query->IsEditing()) {
        ShowMsg(QStringLiteral("新用户的口令是: ") + m_initialPassword + QLatin1Char(' '));
        m_initialPassword.clear();
    }
    Adding = false;
}

// The right pages delete a single row through the base class. A user goes through DeleteUser
// instead, since rows in other tables belong to the user too.
void TUserForm::button_deleteClick(QObject* Sender)
{
    if (PageControl1->currentWidget() != SheetUser) {
        TQZDForm::button_deleteClick(Sender);
        return;
    }
    if (!Query->Active() || Query->IsEmpty())
        return;
    DeleteUser();
}

// Deletes a user together with the rows in three rights tables. System users are refused before
// the question is asked. Direct statements do the work, not UpdateSQL1, so the list has to be
// reloaded at the end.
void TUserForm::DeleteUser()
{
    if (Query->FieldByName(QStringLiteral("SYS_USER")).AsString() == kYes) {
        ShowMsg(QStringLiteral("该用户是系统管理员，不能被删除"));
        return;
    }
    if (!AskYesNo(QStringLiteral("请确认是否删除")))
        return;
    // Copied before anything is deleted: the statements need the number, and the query is closed
    // afterwards.
    const QString userId = Query->FieldByName(QStringLiteral("USE_ID")).AsString();
    // The user's rights go with the user, so that a later user with the same
    // number inherits nothing.
    TQZDatabase& link = AliasDataBase(kDataBaseAlias);
    {
        // The four deletes share one transaction and reach Commit only when each has run. The
        // user's own row goes last, after the rows that refer to it.
        TQZTransaction transaction(link);
        for (const char* table : {"SYS_RIGHT_TABLE", "SYS_USER_REGION_RIGHT_TABLE", "SYS_USER_STATUS_RIGHT_TABLE",
                                  "SYS_USER_TABLE"})
            ExecADOSQL(link, QStringLiteral("DELETE FROM %1 WHERE USE_ID = ?").arg(QString::fromLatin1(table)), {userId});
        transaction.Commit();
    }
    const int recNo = Query->RecNo();
    Query->CloseData();
    Query->OpenData();
    // Stays near the old place. After deleting record 5 of 5, four remain and the smaller of 5 and
    // 4 selects record 4; after deleting record 2 it stays at 2, now the following user. An empty
    // list has no record to go to.
    if (!Query->IsEmpty())
        Query->SetRecNo(qMin(recNo, Query->RecordCount()));
}

// --- rights page ----------------------------------------------------------------------------

QCheckBox* TUserForm::Box(int i) const
{
    // Order of the boxes for the whole rights page: edit, browse, print, verify, manage.
    // TProgramRow::Flags and kBoxRight use the same positions 0 to 4; there is no range check, so
    // callers must keep to them.
    QCheckBox* const boxes[5] = {CB1, CB2, CB3, CB4, CB5};
    return boxes[i];
}

void TUserForm::FillUserList()
{
    // Remembers the chosen user by number, as the row may change when the list is rebuilt. If that
    // user is gone, no item is selected afterwards.
    const QString current = QZDBListBoxUser->currentItem() ? QZDBListBoxUser->currentItem()->data(Qt::UserRole).toString()
                                                           : QString();
    // Keeps clear and setCurrentItem from calling CheckSelect while the list is only half filled.
    const QSignalBlocker block(QZDBListBoxUser);
    QZDBListBoxUser->clear();
    if (!Query->Active())
        return;
    const int id = Query->FieldByName(QStringLiteral("USE_ID")).Index();
    const int name = Query->FieldByName(QStringLiteral("USE_NAME")).Index();
    for (int row = 0; row < Query->RecordCount(); ++row) {
        auto* item = new QListWidgetItem(Query->RowText(row, name), QZDBListBoxUser);
        // The list shows the name, while the number travels in the item's data, from which
        // CheckSelect reads it.
        item->setData(Qt::UserRole, Query->RowText(row, id));
        if (!current.isEmpty() && Query->RowText(row, id) == current)
            QZDBListBoxUser->setCurrentItem(item);
    }
}

// Reads the programs of one group into the list and into m_programs. Both are filled in the same
// order, so a row of the list is also the index in m_programs. An empty number leaves both empty.
void TUserForm::LoadPrograms(const QString& composeId)
{
    const QSignalBlocker block(QZDBListBoxProgram);
    QZDBListBoxProgram->clear();
    m_programs.clear();
    if (composeId.isEmpty())
        return;
    auto q = OpenQuery(kDataBaseAlias,
                       QStringLiteral("SELECT COMPOSE_ID, PROGRAM_ID, PROGRAM_NAME, ADD_RIGHT, BROWSE_RIGHT, PRINT_RIGHT, "
                                      "VERIFY_RIGHT, CURRENCY_RIGHT FROM SYS_PROGRAM_TABLE WHERE COMPOSE_ID = ? "
                                      "ORDER BY PROGRAM_ID"),
                       {composeId.toInt()});
    for (bool row = q->isValid(); row; row = q->next()) {
        TProgramRow p;
        p.ComposeId = FieldText(*q, 0);
        p.ProgramId = FieldText(*q, 1);
        p.Name = FieldText(*q, 2);
        // The flags start at column 3 and follow the order of the boxes: i = 2 reads column 5,
        // PRINT_RIGHT, which belongs to CB3.
        for (int i = 0; i < 5; ++i)
            p.Flags[i] = FieldText(*q, 3 + i);
        m_programs << p;
        QZDBListBoxProgram->addItem(p.Name);
    }
}

// Loads the programs of the chosen group. The reload leaves no program selected, so CheckSelect
// ends in checked_cancel and the boxes stay off until a program of the new group is clicked.
void TUserForm::QZDBComboBoxComposeClick()
{
    if (QZDBComboBoxCompose->currentIndex() < 0) {
        checked_cancel();
        return;
    }
    LoadPrograms(QZDBComboBoxCompose->currentData().toString());
    if (!m_lastUser.isEmpty() && !m_lastCompose.isEmpty() && !m_lastProgram.isEmpty()) {
        checked_enabled();
        CheckSelect();
    } else {
        checked_cancel();
        CheckSelect();
    }
}

// Common target of the user and program lists. The boxes are loaded once a user, a group and a
// program are all chosen; with one of them missing they are cleared and disabled.
void TUserForm::CheckSelect()
{
    QListWidgetItem* user = QZDBListBoxUser->currentItem();
    const int program = QZDBListBoxProgram->currentRow();
    if (!user || program < 0 || program >= m_programs.size() || QZDBComboBoxCompose->currentIndex() < 0) {
        checked_cancel();
        return;
    }
    const QString userId = user->data(Qt::UserRole).toString();
    const QString composeId = QZDBComboBoxCompose->currentData().toString();
    const QString programId = m_programs[program].ProgramId;
    // The same three numbers are already on show, so the boxes need not be read again.
    // checked_cancel clears the numbers, so this shortcut does not hold after a cancel.
    if (userId == m_lastUser && composeId == m_lastCompose && programId == m_lastProgram)
        return;
    m_lastUser = userId;
    m_lastCompose = composeId;
    m_lastProgram = programId;
    checked_enabled();
}

// Clears and disables the boxes without saving anything: m_loading makes BoxClick ignore the
// toggles, so clearing a box on the screen does not take the right away from the user.
void TUserForm::checked_cancel()
{
    m_loading = true;
    for (int i = 0; i < 5; ++i)
        Box(i)->setChecked(false);
    m_loading = false;
    GroupBoxRight->setEnabled(false);
    m_loaded = false;
    // Nothing is loaded now: the next choice loads the boxes again, also
    // when it is the same user and program as before.
    m_lastUser.clear();
    m_lastCompose.clear();
    m_lastProgram.clear();
}

// Loads the boxes for the user, group and program held in the m_last members. A box is usable only
// if the program's own flag allows that right, and only usable boxes are read. m_loaded becomes
// true at the very end, so after an early return a click saves nothing.
void TUserForm::checked_enabled()
{
    m_loading = true;
    m_loaded = false;
    for (int i = 0; i < 5; ++i)
        Box(i)->setChecked(false);
    GroupBoxRight->setEnabled(true);
    const TProgramRow* program = nullptr;
    for (const TProgramRow& p : m_programs)
        if (p.ComposeId == m_lastCompose && p.ProgramId == m_lastProgram)
            program = &p;
    for (int i = 0; i < 5; ++i)
        Box(i)->setEnabled(program && program->Flags[i] == kYes);
    // Sets m_loading back on each way out of the method, the early returns included. Without it,
    // one missing number would leave BoxClick switched off.
    struct TLoadingEnd {
        bool& Flag;
        ~TLoadingEnd() { Flag = false; }
    } end{m_loading};
    if (m_lastUser.isEmpty()) {
        ShowMsg(QStringLiteral("用户编号为空"));
        return;
    }
    if (m_lastCompose.isEmpty()) {
        ShowMsg(QStringLiteral("程序组编号为空"));
        return;
    }
    if (m_lastProgram.isEmpty()) {
        ShowMsg(QStringLiteral("程序编号为空"));
        return;
    }
    for (int i = 0; i < 5; ++i) {
        if (!Box(i)->isEnabled())
            continue;
        QString value;
        // kBoxRight turns the position of a box into the index of the right: print is box 2 and
        // asks for right 4. Positions and indexes differ from the second box on, so the loop
        // counter must not be passed directly.
        QZChild->HasRight(m_lastUser, m_lastCompose, m_lastProgram, kBoxRight[i], value);
        Box(i)->setChecked(value == kYes);
    }
    m_loaded = true;
}

// Saves a single right as soon as its box changes, and keeps browse on while edit, print or verify
// is on. Toggles made during loading, or with nothing loaded, are ignored.
void TUserForm::BoxClick(QCheckBox* box, bool checked)
{
    if (m_loading || !m_loaded)
        return;
    // The loop has no upper limit, so it depends on the box being one of the five; only those are
    // connected to this method.
    int index = 0;
    while (Box(index) != box)
        ++index;
    // Browse goes with edit, print and verify.
    if (box == CB2 && !checked && (CB1->isChecked() || CB3->isChecked() || CB4->isChecked())) {
        // Turning the box on again calls this method once more, which stores a yes for browse; the
        // refused no is not saved. To remove browse, the user first has to clear edit, print and
        // verify.
        CB2->setChecked(true);
        return;
    }
    // The clicked right is saved first, then browse if it is needed. Checking edit with browse off
    // stores right 0, and the setChecked below comes back here and stores right 3. Manage does not
    // bring browse with it.
    QZChild->SaveRight(m_lastUser, m_lastCompose, m_lastProgram, kBoxRight[index], checked ? kYes : kNo);
    if (checked && (box == CB1 || box == CB3 || box == CB4) && CB2->isEnabled() && !CB2->isChecked())
        CB2->setChecked(true);
}

void TUserForm::SpeedButton3Click()
{
    // Each box that changes goes through BoxClick and is saved separately; a box that already has
    // the wanted state emits nothing. Boxes the program does not offer stay off.
    for (int i = 0; i < 5; ++i)
        Box(i)->setChecked(Box(i)->isEnabled());
}

void TUserForm::SpeedButton4Click()
{
    // Boxes are handled from left to right, and the browse rule of BoxClick applies in between.
    // With only browse on and all five usable, edit goes on first, so browse cannot be cleared and
    // remains on.
    for (int i = 0; i < 5; ++i)
        if (Box(i)->isEnabled())
            Box(i)->setChecked(!Box(i)->isChecked());
}

// --- project and status pages -------------------------------------------------------------

void TUserForm::OpenRights(TQZQuery* query, QString& keptId, const QString& id)
{
    // Reopens the query only for another node or when it is closed. keptId refers to m_projectId
    // or m_statusId, so the chosen node is recorded here, before the rows are read.
    if (query->Active() && keptId == id)
        return;
    keptId = id;
    query->CloseData();
    query->SetParams({id});
    query->OpenData();
}

// Shows the users of the chosen project. The root counts as no project: its name is left blank and
// its number is the one that button_addClick refuses.
void TUserForm::OpenProjectRights(QTreeWidgetItem* node)
{
    TTreeData data;
    if (!node || !TQZTreeView::NodeData(node, &data)) {
        // Without a usable node the rows are closed and the number falls back to the root. A later
        // click on the root still opens the query, because OpenRights also checks that it is
        // active.
        QyRight->CloseData();
        m_projectId = kRootId;
        EditProjectName->clear();
        return;
    }
    EditProjectName->setText(node == QZTreeView->RootNode ? QString() : data.Name);
    OpenRights(QyRight, m_projectId, node == QZTreeView->RootNode ? kRootId : data.ID);
}

// Works like OpenProjectRights, with the query, tree and name edit of the status page and with
// m_statusId as the recorded node.
void TUserForm::OpenStatusRights(QTreeWidgetItem* node)
{
    TTreeData data;
    if (!node || !TQZTreeView::NodeData(node, &data)) {
        QyStatusRight->CloseData();
        m_statusId = kRootId;
        EditStatusName->clear();
        return;
    }
    EditStatusName->setText(node == QZTreeView1->RootNode ? QString() : data.Name);
    OpenRights(QyStatusRight, m_statusId, node == QZTreeView1->RootNode ? kRootId : data.ID);
}

// Lets the administrator choose a user for the row being edited and writes number and name into
// it. Nothing happens unless the row is in edit or insert state. With showList false, a user table
// holding a single user needs no dialog.
void TUserForm::PickRightUser(bool statusPage, bool showList)
{
    TQZQuery* q = statusPage ? QyStatusRight : QyRight;
    TQZDBComboEdit* edit = statusPage ? EditStatusUserName : EditRightUserName;
    if (!q->IsEditing())
        return;
    TSelectForm picker(this);
    picker.Query_Select->SetDatabaseName(kDataBaseAlias);
    picker.Query_Select->SetSQL(QStringLiteral("SELECT USE_ID, USE_NAME FROM SYS_USER_TABLE ORDER BY USE_ID"));
    picker.Query_Select->Open();
    if (picker.Query_Select->IsEmpty()) {
        ShowMsg(QStringLiteral("用户资料数据库找不到符合查找条件的用户记录"));
        return;
    }
    // The captions belong to the fields of the opened query, so they are set after Open and before
    // the column widths are fitted.
    picker.Query_Select->FieldByName(QStringLiteral("USE_ID")).SetDisplayLabel(QStringLiteral("用户编号"));
    picker.Query_Select->FieldByName(QStringLiteral("USE_NAME")).SetDisplayLabel(QStringLiteral("用户姓名"));
    picker.DBGrid->SetColorOnFocus(SessionEditColor);
    bool chosen = !showList && picker.Query_Select->RecordCount() == 1;
    if (!chosen) {
        picker.FitColumnWidths();
        chosen = RunModal(picker) == mrOk;
    }
    // Leaving the dialog without OK changes nothing in the row. The list is checked again, as
    // there must be a current record to read from.
    if (!chosen || picker.Query_Select->IsEmpty())
        return;
    const QString id = picker.Query_Select->FieldByName(QStringLiteral("USE_ID")).AsString();
    const QString name = picker.Query_Select->FieldByName(QStringLiteral("USE_NAME")).AsString();
    // Both fields are set because the lookup check on these rows tests number and name together;
    // only USE_ID is written to the rights table, the name comes from the join.
    q->FieldByName(QStringLiteral("USE_ID")).SetAsString(id);
    q->FieldByName(QStringLiteral("USE_NAME")).SetAsString(name);
    edit->setText(name);
    edit->setFocus();
}

// --- printing -------------------------------------------------------------------------------

TQZListReport TUserForm::UserReport() const
{
    // Collects the rows for printing from the open user query; if it is closed, the report has
    // headings but no rows. The print date is the session's work date, or today's date when that
    // is not valid.
    TQZListReport report;
    report.Title = QStringLiteral("用户列表");
    report.Columns = {{QStringLiteral("USE_ID"), QStringLiteral("用户编号"), 8},
                      {QStringLiteral("USE_NAME"), QStringLiteral("用户姓名"), 14},
                      {QStringLiteral("STOP_RIGHT"), QStringLiteral("用户状态"), 8},
                      {QStringLiteral("CREATE_DATE"), QStringLiteral("注册日期"), 11},
                      {QStringLiteral("NOTE"), QStringLiteral("备注"), 20}};
    report.SetLanguageFonts(SessionLanguage);
    report.PrintDate = SessionWorkDateValue.isValid() ? SessionWorkDateValue : QDate::currentDate();
    if (Query->Active())
        report.LoadRows(*Query);
    // Index 3 is CREATE_DATE in the column list above. Ten characters are just the length of
    // yyyy-MM-dd, so a time after the date is cut off. Moving a column means changing this index.
    for (QStringList& row : report.Rows)
        row[3] = row[3].left(10);
    return report;
}

void TUserForm::RepUserPreview()
{
    // Opens the preview without waiting for it. The report is a finished set of rows, while the
    // export takes the user query itself with its own column list, in which the note comes before
    // the date.
    TPrevForm* form = TPrevForm::Create();
    form->SetReport(UserReport().FixedReport(QStringLiteral("RepUser")));
    form->QZExcel->ReportName = QStringLiteral("用户列表");
    form->SetExcelDataSet(Query);
    form->ExcelColumns = {{QStringLiteral("USE_ID"), {}, QStringLiteral("用户编号")},
                          {QStringLiteral("USE_NAME"), {}, QStringLiteral("用户姓名")},
                          {QStringLiteral("STOP_RIGHT"), {}, QStringLiteral("用户状态")},
                          {QStringLiteral("NOTE"), {}, QStringLiteral("备注")},
                          {QStringLiteral("CREATE_DATE"), {}, QStringLiteral("建档日期")}};
    form->ShowExcelButton();
    form->show();
}

// Only the user list has a report; on the other pages nothing happens.
void TUserForm::button_printClick(QObject*)
{
    if (PageControl1->currentWidget() == SheetUser)
        RepUserPreview();
}

#include "DecimalFormUnit.h"
#include "PasswordChangeFormUnit.h"
#include "QZFormRegistry.h"

// Ties each form name to a function that creates the window. The lambdas only describe how to
// build it, so no window exists until an opener is called with its owner.
void RegisterAdminForms()
{
    RegisterFormOpener(QStringLiteral("UserForm"), [](QWidget* owner) { return NewForm<TUserForm>(owner); });
    RegisterFormOpener(QStringLiteral("PasswordChangeForm"),
                       [](QWidget* owner) { return NewForm<TPasswordChangeForm>(owner); });
    RegisterFormOpener(QStringLiteral("DecimalForm"), [](QWidget* owner) { return NewForm<TDecimalForm>(owner); });
}

