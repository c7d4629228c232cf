/*
 * Builds the DELETE statements for one project's data or for the data of all projects, and runs
 * them behind a window with two options. Button_okClick reads the option, has a project picked or
 * a question answered, and hands a statement list with its matching parent rows to RunStatements.
 * That method sets up the progress window and calls RunDeleteStatements, which locks the parent
 * rows, runs the list in order and commits once at the end. The order within a project's list
 * matters, because many statements find their rows through tables that later statements empty.
 */
#include "DeleteDataFormUnit.h"

#include "QZConnection.h"
#include "QZDbError.h"
#include "QZErrorUnit.h"
#include "QZModalRunner.h"
#include "QZMsgUnit.h"
#include "QZParentRowsUnit.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"
#include "QZThreadUnit.h"
#include "QZTransaction.h"
#include "QZTreeConditionUnit.h"
#include "SelectPickersUnit.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Both texts are shown by RunStatements, after the progress scope has ended.
const QString kDeletedText = QStringLiteral("数据成功删除");
const QString kFailedText = QStringLiteral("数据删除过程发生错误");

// Rows of a table that hang on the rooms of the project.
QString ByRooms(const QString& table, const QString& where)
{
    // The text has no blank between WHERE and the condition, so `where` must bring its own leading
    // blank, as the " 1 = 1" of AllDeletedParents does. The rooms are looked up when the statement
    // runs, so it must come before the one that deletes them from QZ_ROOM_TABLE; afterwards the
    // inner SELECT would find nothing and the rows would stay.
    return QStringLiteral("DELETE FROM %1 WHERE ROOM_RECORD_ID IN(SELECT ROOM_RECORD_ID FROM QZ_ROOM_TABLE WHERE%2)")
        .arg(table, where);
}

// Rows of a table that carry the region condition's column themselves, so no detour through the
// rooms is needed and the place in the list is free as far as the rooms go.
QString ByRegion(const QString& table, const QString& where)
{
    return QStringLiteral("DELETE FROM %1 WHERE%2").arg(table, where);
}

// Rows of a table that hang on the returned rooms of the project.
QString ByReturnedRooms(const QString& table, const QString& where)
{
    // The same rule of order as in ByRooms, with QZ_RETURN_ROOM_TABLE as the table that must still
    // hold its rows.
    return QStringLiteral("DELETE FROM %1 WHERE ROOM_RECORD_ID IN(SELECT ROOM_RECORD_ID FROM QZ_RETURN_ROOM_TABLE WHERE%2)")
        .arg(table, where);
}

// Rows of a sale whose room is gone: neither a room nor a returned room
// holds their ROOM_RECORD_ID (the returned sales of other projects keep theirs).
QString SaleOrphans(const QString& table)
{
    // Must run after the project's rooms and returned rooms are deleted, since until then its
    // sales still have a parent and are kept. A room id found in either of the two tables keeps
    // the row.
    return QStringLiteral("DELETE FROM %1 WHERE NOT (ROOM_RECORD_ID IN(SELECT ROOM_RECORD_ID FROM QZ_ROOM_TABLE)) "
                          "AND NOT (ROOM_RECORD_ID IN(SELECT ROOM_RECORD_ID FROM QZ_RETURN_ROOM_TABLE))")
        .arg(table);
}

// Rows whose parent row is gone anywhere in the database.
QString Orphans(const QString& table, const QString& column, const QString& parentTable, const QString& parentColumn)
{
    // The parent column is filled in before the parent table, the reverse of the parameter order.
    // For instance QZ_ROOM_DETAIL_FILE_TABLE with FILE_RECORD_ID keeps the rows whose id is still
    // in QZ_ROOM_MASTER_FILE_TABLE. When the parent table is empty every row goes, so the master
    // rows must be deleted first and the details after them.
    return QStringLiteral("DELETE FROM %1 WHERE NOT (%2 IN(SELECT %3 FROM %4))").arg(table, column, parentColumn, parentTable);
}

} // namespace

// The list runs in stages: what hangs on rooms, what hangs on returned rooms, the returned rooms,
// the details of the deleted masters, the region's own rows with QZ_ROOM_TABLE among them, and at
// last the orphans this leaves. The sales rows in QZ_CLIENT_OUGHT_MONEY_TABLE and
// QZ_ROOM_SELL_EMPLOYEE_NAME_TABLE that belong to rooms not returned are reached by the closing
// SaleOrphans alone, so these must stay behind the deletion of the rooms.
QStringList ProjectDeleteStatements(const QString& projectId)
{
    // One condition text serves all the region, room and returned room statements, and
    // ProjectDeletedParents builds its own from the same function, so the rows locked are the rows
    // deleted.
    const QString w = RegionSubTreeWhere(projectId);
    // Used where a statement compares with the project's own id alone and not with the condition
    // of its subtree.
    const QString id = QuotedStr(projectId);
    // The room picture details are cleaned twice, because the second SaleOrphans on the master
    // pictures can leave further details without a parent.
    return {
        ByRegion(QStringLiteral("QZ_ROOM_AWAKE_TABLE"), w),
        ByRooms(QStringLiteral("QZ_REAL_PERTAIN_ROOM_TABLE"), w),
        ByRooms(QStringLiteral("QZ_ROOM_COMMISSION_MONEY_TABLE"), w),
        ByRooms(QStringLiteral("QZ_ROOM_COMMISSION_PAY_MONEY_TABLE"), w),
        ByRooms(QStringLiteral("QZ_ROOM_PAY_MONEY_TABLE"), w),
        ByRooms(QStringLiteral("QZ_PRINT_PAY_MONEY_TABLE"), w),
        ByRooms(QStringLiteral("QZ_REAL_PERTAIN_FACILITY_TABLE"), w),
        ByRooms(QStringLiteral("QZ_ROOM_MASTER_PICTURE_TABLE"), w),
        ByRooms(QStringLiteral("QZ_ROOM_MASTER_FILE_TABLE"), w),
        // The project's returned sales and what hangs on them.
        ByReturnedRooms(QStringLiteral("QZ_ROOM_AWAKE_TABLE"), w),
        ByReturnedRooms(QStringLiteral("QZ_REAL_PERTAIN_ROOM_TABLE"), w),
        ByReturnedRooms(QStringLiteral("QZ_ROOM_COMMISSION_MONEY_TABLE"), w),
        ByReturnedRooms(QStringLiteral("QZ_ROOM_COMMISSION_PAY_MONEY_TABLE"), w),
        ByReturnedRooms(QStringLiteral("QZ_ROOM_PAY_MONEY_TABLE"), w),
        ByReturnedRooms(QStringLiteral("QZ_PRINT_PAY_MONEY_TABLE"), w),
        ByReturnedRooms(QStringLiteral("QZ_REAL_PERTAIN_FACILITY_TABLE"), w),
        ByReturnedRooms(QStringLiteral("QZ_ROOM_MASTER_PICTURE_TABLE"), w),
        ByReturnedRooms(QStringLiteral("QZ_ROOM_MASTER_FILE_TABLE"), w),
        ByReturnedRooms(QStringLiteral("QZ_CLIENT_OUGHT_MONEY_TABLE"), w),
        ByReturnedRooms(QStringLiteral("QZ_ROOM_SELL_EMPLOYEE_NAME_TABLE"), w),
        ByRegion(QStringLiteral("QZ_RETURN_ROOM_TABLE"), w),
        Orphans(QStringLiteral("QZ_ROOM_DETAIL_PICTURE_TABLE"), QStringLiteral("PICTURE_RECORD_ID"),
                QStringLiteral("QZ_ROOM_MASTER_PICTURE_TABLE"), QStringLiteral("PICTURE_RECORD_ID")),
        Orphans(QStringLiteral("QZ_ROOM_DETAIL_FILE_TABLE"), QStringLiteral("FILE_RECORD_ID"),
                QStringLiteral("QZ_ROOM_MASTER_FILE_TABLE"), QStringLiteral("FILE_RECORD_ID")),
        ByRegion(QStringLiteral("SYS_USER_REGION_RIGHT_TABLE"), w),
        ByRegion(QStringLiteral("QZ_SUM_ROOM_TABLE"), w),
        ByRegion(QStringLiteral("QZ_SUM_PAY_MONEY_TABLE"), w),
        QStringLiteral("DELETE FROM QZ_SUM_PAY_COMMISSION_MONEY_TABLE WHERE REGION_RECORD_ID = %1").arg(id),
        ByRegion(QStringLiteral("QZ_ROOM_MODEL_TABLE"), w),
        ByRegion(QStringLiteral("QZ_REGION_TEXT_TABLE"), w),
        ByRegion(QStringLiteral("QZ_REGION_MASTER_FILE_TABLE"), w),
        ByRegion(QStringLiteral("QZ_REGION_MASTER_PICTURE_TABLE"), w),
        ByRegion(QStringLiteral("QZ_ROOM_AWAKE_TABLE"), w),
        ByRegion(QStringLiteral("QZ_ROOM_TABLE"), w),
        QStringLiteral("DELETE FROM QZ_ROOM_MODEL_TABLE WHERE REGION_RECORD_ID IN(SELECT REGION_RECORD_ID FROM "
                       "QZ_REGION_TABLE WHERE REGION_RECORD_ID = %1 )")
            .arg(id),
        Orphans(QStringLiteral("QZ_MODEL_MASTER_PICTURE_TABLE"), QStringLiteral("MODEL_RECORD_ID"),
                QStringLiteral("QZ_ROOM_MODEL_TABLE"), QStringLiteral("MODEL_RECORD_ID")),
        Orphans(QStringLiteral("QZ_MODEL_DETAIL_PICTURE_TABLE"), QStringLiteral("PICTURE_RECORD_ID"),
                QStringLiteral("QZ_MODEL_MASTER_PICTURE_TABLE"), QStringLiteral("PICTURE_RECORD_ID")),
        Orphans(QStringLiteral("QZ_REGION_DETAIL_FILE_TABLE"), QStringLiteral("FILE_RECORD_ID"),
                QStringLiteral("QZ_REGION_MASTER_FILE_TABLE"), QStringLiteral("FILE_RECORD_ID")),
        Orphans(QStringLiteral("QZ_REGION_DETAIL_PICTURE_TABLE"), QStringLiteral("PICTURE_RECORD_ID"),
                QStringLiteral("QZ_REGION_MASTER_PICTURE_TABLE"), QStringLiteral("PICTURE_RECORD_ID")),
        SaleOrphans(QStringLiteral("QZ_ROOM_MASTER_PICTURE_TABLE")),
        Orphans(QStringLiteral("QZ_ROOM_DETAIL_PICTURE_TABLE"), QStringLiteral("PICTURE_RECORD_ID"),
                QStringLiteral("QZ_ROOM_MASTER_PICTURE_TABLE"), QStringLiteral("PICTURE_RECORD_ID")),
        SaleOrphans(QStringLiteral("QZ_CLIENT_OUGHT_MONEY_TABLE")),
        SaleOrphans(QStringLiteral("QZ_ROOM_SELL_EMPLOYEE_NAME_TABLE")),
    };
}

// No statement has a condition, so the order doesn't decide which rows go. Unlike the project's
// list, this one empties QZ_REGION_TABLE too.
QStringList AllDeleteStatements()
{
    // Four tables stand here twice; the second DELETE finds no rows but still counts as a step, so
    // the progress bar runs to 32.
    static const char* const tables[] = {
        "QZ_REGION_TABLE", "QZ_ROOM_AWAKE_TABLE", "QZ_REAL_PERTAIN_ROOM_TABLE", "QZ_ROOM_COMMISSION_MONEY_TABLE",
        "QZ_ROOM_COMMISSION_PAY_MONEY_TABLE", "QZ_ROOM_PAY_MONEY_TABLE", "QZ_PRINT_PAY_MONEY_TABLE",
        "QZ_REAL_PERTAIN_FACILITY_TABLE", "QZ_ROOM_MASTER_PICTURE_TABLE", "QZ_ROOM_MASTER_FILE_TABLE",
        "QZ_ROOM_DETAIL_PICTURE_TABLE", "QZ_ROOM_DETAIL_FILE_TABLE", "SYS_USER_REGION_RIGHT_TABLE",
        "QZ_SUM_ROOM_TABLE", "QZ_SUM_PAY_MONEY_TABLE", "QZ_SUM_PAY_COMMISSION_MONEY_TABLE", "QZ_ROOM_MODEL_TABLE",
        "QZ_REGION_TEXT_TABLE", "QZ_REGION_MASTER_FILE_TABLE", "QZ_REGION_MASTER_PICTURE_TABLE",
        "QZ_ROOM_AWAKE_TABLE", "QZ_ROOM_TABLE", "QZ_ROOM_MODEL_TABLE", "QZ_MODEL_MASTER_PICTURE_TABLE",
        "QZ_MODEL_DETAIL_PICTURE_TABLE", "QZ_REGION_DETAIL_FILE_TABLE", "QZ_REGION_DETAIL_PICTURE_TABLE",
        "QZ_ROOM_MASTER_PICTURE_TABLE", "QZ_ROOM_DETAIL_PICTURE_TABLE", "QZ_CLIENT_OUGHT_MONEY_TABLE",
        "QZ_ROOM_SELL_EMPLOYEE_NAME_TABLE", "QZ_RETURN_ROOM_TABLE",
    };
    QStringList out;
    for (const char* t : tables)
        out << QStringLiteral("DELETE FROM ") + QString::fromLatin1(t);
    return out;
}

// Must name the parent tables whose rows ProjectDeleteStatements removes; a table added there that
// others are stored under belongs here as well.
std::vector<TDeletedParents> ProjectDeletedParents(const QString& projectId)
{
    const QString w = RegionSubTreeWhere(projectId);
    // The project's regions stay.
    return {{QStringLiteral("QZ_ROOM_TABLE"), w}, {QStringLiteral("QZ_RETURN_ROOM_TABLE"), w},
            {QStringLiteral("QZ_ROOM_MODEL_TABLE"), w}};
}

// The same three tables as for a project, and QZ_REGION_TABLE, because the full deletion removes
// the regions too.
std::vector<TDeletedParents> AllDeletedParents()
{
    // The condition is true for each row and begins with a blank, like the conditions built for a
    // project.
    std::vector<TDeletedParents> all;
    for (const char* table : {"QZ_REGION_TABLE", "QZ_ROOM_TABLE", "QZ_RETURN_ROOM_TABLE", "QZ_ROOM_MODEL_TABLE"})
        all.push_back({QString::fromLatin1(table), QStringLiteral(" 1 = 1")});
    return all;
}

bool RunDeleteStatements(const QStringList& statements, TQZThread* progress, const std::vector<TDeletedParents>& parents)
{
    // Without a connection nothing has been started, so the answer is simply false.
    TQZDatabase* db = MainDataBase();
    if (!db)
        return false;
    try {
        // The transaction lives inside the try block: on an early return or an exception it is
        // destroyed without Commit, which is what rolls the work back.
        TQZTransaction transaction(*db);
        // The locks come after the start of the transaction, which holds them until its end, and
        // before the first DELETE.
        for (const TDeletedParents& p : parents)
            LockParentRows(*db, p.Table, p.Where, {});
        int done = 0;
        for (const QString& sql : statements) {
            if (!ExecSQL(kDataBaseAlias, sql))
                return false; // the transaction rolls back as it goes
            // The position counts finished statements, so with 32 of them the bar reaches 32 just
            // before the commit.
            if (progress) {
                progress->SetPosition2(++done);
                progress->GetCanceled();
            }
        }
        // Reached only when each statement has succeeded; an empty list also arrives here and
        // reports true.
        transaction.Commit();
        return true;
    } catch (const EDatabaseError&) {
        // A database error from the locks, a statement or the commit becomes false, like a refused
        // statement; other exceptions pass on to the caller.
        return false;
    }
}

// --- the window -----------------------------------------------------------------------------------

TDeleteDataForm::TDeleteDataForm(QWidget* owner) : TQZBaseForm(owner)
{
    setObjectName(QStringLiteral("DeleteDataForm"));
    setWindowTitle(QStringLiteral("数据删除选择窗口"));
    auto* layout = new QVBoxLayout(this);
    auto* box = new QGroupBox(this);
    auto* boxLayout = new QVBoxLayout(box);
    RadioButton0 = new QRadioButton(QStringLiteral("删除指定房产项目的全部资料（包括全部收款资料）"), box);
    RadioButton1 = new QRadioButton(QStringLiteral("删除全部资料"), box);
    RadioGroup1 = new QButtonGroup(this);
    // The button ids are the option numbers that ItemIndex returns and Button_okClick tests, so
    // they must change together. Neither button is checked here, which leaves the checked id at
    // -1.
    RadioGroup1->addButton(RadioButton0, 0);
    RadioGroup1->addButton(RadioButton1, 1);
    boxLayout->addWidget(RadioButton0);
    boxLayout->addWidget(RadioButton1);
    layout->addWidget(box);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    Button_ok = new QPushButton(QStringLiteral("确定"), this);
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    Button_Close = new QPushButton(QStringLiteral("关闭"), this);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    buttons->addWidget(Button_ok);
    buttons->addWidget(Button_Close);
    layout->addLayout(buttons);
    QZThread = new TQZThread(this);
    QZThread->setObjectName(QStringLiteral("QZThread"));
    QZThread->SetKind(crDelete);

    connect(Button_ok, &QPushButton::clicked, this, [this] { QZGuard([this] { Button_okClick(); }, this); });
    connect(Button_Close, &QPushButton::clicked, this, [this] { Button_CloseClick(); });
}

// Called while the object is still of this class; from a base destructor a virtual call would no
// longer reach the FormDestroy below.
TDeleteDataForm::~TDeleteDataForm() { RunDestroyHandlers(); }

int TDeleteDataForm::ItemIndex() const { return RadioGroup1->checkedId(); }

void TDeleteDataForm::FormCreate()
{
    TQZBaseForm::FormCreate();
    // These two names are the key under which FormShow loads the user's rights, so they must be
    // set before the window is shown.
    ComposeName = QStringLiteral("系统管理");
    ProgramName = QStringLiteral("过时数据删除");
}

void TDeleteDataForm::FormShow()
{
    TQZBaseForm::FormShow();
    QZChild->LoadRights(ComposeName, ProgramName, Rights, SessionUserID);
    // The right to add is the one that governs deletion here; without it the OK button stays
    // disabled.
    Button_ok->setEnabled(Rights.Add);
}

void TDeleteDataForm::FormActivate() { SessionHelpContext = 13; }

void TDeleteDataForm::FormDestroy()
{
    // The picker has no parent widget, so this pointer is its sole owner.
    m_picker.reset();
    TQZBaseForm::FormDestroy();
}

void TDeleteDataForm::Button_CloseClick() { SetModalResult(mrCancel); }

QString TDeleteDataForm::ChooseProject()
{
    // Made without a parent on the first call; later calls show the same window again.
    if (!m_picker)
        m_picker = std::make_unique<TSelectRegionNameRootForm>(nullptr);
    ForceFocus(m_picker.get());
    // Any result but mrOk counts as cancelled and gives the empty id that makes Button_okClick
    // stop.
    if (RunModal(*m_picker) != mrOk)
        return {};
    return m_picker->ChosenRegionRecordID;
}

void TDeleteDataForm::RunStatements(const QStringList& statements, const std::vector<TDeletedParents>& parents)
{
    QZThread->SetCaption(QStringLiteral("正在删除数据....."));
    QZThread->SetProgressBar2(true);
    // The maximum equals the number of statements, since RunDeleteStatements moves the bar by one
    // for each.
    QZThread->SetMax2(int(statements.size()));
    QZThread->SetPosition2(0);
    bool ok = false;
    {
        // The inner block ends the progress scope before the result is shown, so the message does
        // not appear while it is still in force.
        TQZProgressScope scope(*QZThread);
        ok = RunDeleteStatements(statements, QZThread, parents);
    }
    if (ok)
        ShowMsgOn(nullptr, kDeletedText);
    else
        ShowErrorMsgOn(nullptr, kFailedText);
}

void TDeleteDataForm::Button_okClick()
{
    const int option = ItemIndex();
    if (option < 0) {
        ShowMsg(QStringLiteral("必须选择删除选项"));
        return;
    }
    if (option == 0) {
        // Choosing a project in the picker serves as the confirmation for this option; the full
        // deletion asks its own question instead.
        const QString id = ChooseProject();
        if (id.isEmpty())
            return;
        RunStatements(ProjectDeleteStatements(id), ProjectDeletedParents(id));
        return;
    }
    if (AskYesNo(QStringLiteral("是否删除包括房产和收款等全部资料")))
        RunStatements(AllDeleteStatements(), AllDeletedParents());
}
