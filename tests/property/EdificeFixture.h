/*
 * FreshEstate opens the session database first and then fills it by SQL through Fixture; EndEstate
 * takes the same pointer once the test is over. In between, a test puts its answers into a TUser,
 * hands that to Runner so that modal dialogs close by themselves, and works the form through
 * TBrowser. Exec, Stored and Room all go through kDataBaseAlias, so they need that database open.
 * The unnamed namespace gives each source file that includes this its own copy of these helpers.
 */
#pragma once
// The estate the property browser's tests work on: two projects (buildings,
// floors, rooms in three statuses, reminders), the user in front of the modal
// windows, and the browser shown and driven as a user drives it.
#include "EdificeFormUnit.h"
#include "QZClock.h"
#include "QZFindFormUnit.h"
#include "QZModalRunner.h"
#include "QZNDBGridUnit.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"
#include "QZTestDb.h"
#include "QZTestEstate.h"
#include "QZTestFind.h"
#include "QZTestRights.h"
#include "QZTestSession.h"
#include "QZTestTreeWindow.h"
#include "QZTreeConditionUnit.h"
#include "QZTreeViewUnit.h"
#include "SelectFormUnit.h"
#include "SelectItemFormUnit.h"
#include "SelectPickersUnit.h"
#include "SetRoomFieldFormUnit.h"

#include <QImage>
#include <QToolButton>
#include <QtTest>

#include <functional>

namespace {

// Region ids grow by three digits a level: 001 is a project, 001001 a building in it, 001001001 a
// floor of that building. PRIOR_ID in Fixture is the id without its last three digits.
const QString kBuilding = QStringLiteral("001001");
const QString kFloor1 = QStringLiteral("001001001");
const QString kFloor2 = QStringLiteral("001001002");
constexpr int kAwakeProgram = 13; // "房产事务提醒资料管理" in group 1

// A failed statement marks the test as failed and names the SQL, but QVERIFY2 returns from Exec
// only, so the caller carries on with its next statement.
void Exec(const QString& sql, const QVariantList& params = {})
{
    QVERIFY2(ExecSQL(kDataBaseAlias, sql, params), qPrintable(sql));
}
QString Stored(const QString& sql, const QVariantList& params = {}) { return GetSQLString(kDataBaseAlias, sql, params); }

// The region id goes into HOUSE_ORDER_ID as well. Ids and status must be plain ASCII because they
// are read as Latin-1; number, address and client may be Chinese.
void Room(const char* id, const QString& region, const char* roomId, const char* address, const char* status,
          const char* client = "")
{
    AddRow(QStringLiteral("QZ_ROOM_TABLE"),
           {{"ROOM_RECORD_ID", QString::fromLatin1(id)}, {"REGION_RECORD_ID", region}, {"ROOM_ID", QString::fromUtf8(roomId)},
            {"HOUSE_ADD", QString::fromUtf8(address)}, {"HOUSE_ORDER_ID", region},
            {"ROOM_STATUS_ID", QString::fromLatin1(status)}, {"CLIENT_NAME", QString::fromUtf8(client)}});
}

// Two projects; 晴川花园 has 1号楼 with two floors (rooms on the building and
// on both floors) and 2号楼 without any; 滨江苑 has A座. Statuses: 待售 green
// (initial), 预售 yellow, 已售 red (completed).
void Fixture()
{
    // The SUM_ columns are fixed figures, not counts of the rooms below: 001 says 6 while only R1
    // to R4 lie under it. BUILD_HOLD_AREA is NULL for 002 and a number elsewhere, so both cases
    // are present.
    Exec(QStringLiteral(
        "INSERT INTO QZ_REGION_TABLE (REGION_RECORD_ID, PRIOR_ID, REGION_NAME, ORDER_ID, REGION_TYPE, REGION_HOLD_AREA, "
        "BUILD_HOLD_AREA, SUM_ROOM_NUMBER, SUM_CAR_NUMBER, SUM_PUBLIC_AREA, SUM_INSIDE_AREA, SUM_BUILD_AREA) VALUES "
        "('001', 'G001', '晴川花园', 1, '项目', 1000, 400, 6, 10, 50.5, 300, 350.5), "
        "('002', 'G001', '滨江苑', 2, '项目', 500, NULL, 2, 0, 0, 0, 0), "
        "('001001', '001', '1号楼', 1, '楼宇', 0, 0, 4, 0, 0, 0, 0), "
        "('001001001', '001001', '一层', 1, '楼层', 0, 0, 0, 0, 0, 0, 0), "
        "('001001002', '001001', '二层', 2, '楼层', 0, 0, 0, 0, 0, 0, 0), "
        "('001002', '001', '2号楼', 2, '楼宇', 0, 0, 0, 0, 0, 0, 0), "
        "('002001', '002', 'A座', 1, '楼宇', 0, 0, 0, 0, 0, 0, 0)"));
    // The status rows must already be in the fresh database; an UPDATE that matches no row is no
    // SQL error and would leave the colour unset unnoticed.
    Exec(QStringLiteral("UPDATE QZ_ROOM_STATUS_TABLE SET STATUS_COLOR = 'clLime' WHERE ROOM_STATUS = '待售'"));
    Exec(QStringLiteral("UPDATE QZ_ROOM_STATUS_TABLE SET STATUS_COLOR = 'clYellow' WHERE ROOM_STATUS = '预售'"));
    Exec(QStringLiteral("UPDATE QZ_ROOM_STATUS_TABLE SET STATUS_COLOR = 'clRed' WHERE ROOM_STATUS = '已售'"));
    // On the first floor room 102 goes in before 101, so insertion order and room number order
    // give different lists.
    Room("R1", kBuilding, "099", "晴川花园1号楼", "SS2007000001");
    Room("R2", kFloor1, "102", "晴川花园1号楼一层", "SS2007000002");
    Room("R3", kFloor1, "101", "晴川花园1号楼一层", "SS2007000003");
    Room("R4", kFloor2, "201", "晴川花园1号楼二层", "SS2007000001");
    Room("R5", QStringLiteral("002001"), "A01", "滨江苑A座", "SS2007000001");
    Room("R6", QStringLiteral("002001"), "A02", "滨江苑A座", "SS2007000003");
    Exec(QStringLiteral("INSERT INTO QZ_ROOM_MODEL_TABLE (MODEL_RECORD_ID, REGION_RECORD_ID, ROOM_MODEL) "
                        "VALUES ('M1', '001', '三室两厅')"));
    // Runs after R4 and model M1 exist, and touches R4 alone; the other rooms show the case
    // without a model.
    Exec(QStringLiteral("UPDATE QZ_ROOM_TABLE SET MODEL_RECORD_ID = 'M1', REAL_ROOM_MONEY = 1234567.5 "
                        "WHERE ROOM_RECORD_ID = 'R4'"));
    // Dates run against the ids (5, 4, 1 and 2 March), so sorting by one cannot pass for sorting
    // by the other. G001 in place of a room id marks a reminder that belongs to a region.
    Exec(QStringLiteral(
        "INSERT INTO QZ_ROOM_AWAKE_TABLE (AWAKE_ID, ROOM_RECORD_ID, REGION_RECORD_ID, ROOT_REGION_RECORD_ID, AWAKE_DATE, "
        "AWAKE_NAME, STATUS, CREATE_NAME) VALUES "
        "('2024000001', 'R2', '001001001', '001', '2024-03-05 00:00:00', '交房', '有效提醒', '张三'), "
        "('2024000002', 'G001', '001001', '001', '2024-03-04 00:00:00', '签约', '有效提醒', '张三'), "
        "('2024000003', 'R4', '001001002', '001', '2024-03-01 00:00:00', '催款', '作废提醒', '张三'), "
        "('2024000004', 'G001', '002001', '002', '2024-03-02 00:00:00', '看房', '有效提醒', '李四')"));
    // The text is bound as UTF-8 bytes, not as a string.
    Exec(QStringLiteral("INSERT INTO QZ_REGION_TEXT_TABLE (REGION_RECORD_ID, REGION_TEXT) VALUES (?, ?)"),
         {QStringLiteral("001"), QStringLiteral("<p>交通便利，临江。</p>").toUtf8()});
}

// A fresh database holding the estate, the session as the browser's tests
// have it (a 1280 x 800 screen, the company, 2024-03-05 10:00 on the
// workstation's clock); EndEstate puts the clock back.
inline std::unique_ptr<TQZTestDb> FreshEstate()
{
    // The caller owns the result and must keep it for as long as the tests use the data.
    auto db = FreshEstateSession();
    Fixture();
    return db;
}
inline void EndEstate(std::unique_ptr<TQZTestDb>& db) { EndEstateSession(db); }

// The user in front of the modal windows; Other answers the rest (an
// editor, the status picker).
struct TUser : TTreeWindowUser {
    // A handler left empty means the user cancels that dialog.
    std::function<int(TSelectRegionForm&)> Region;
    std::function<int(TSetRoomFieldForm&)> Designer;
    std::function<int(TSelectForm&)> Picker;
};

// Holds the user by reference: it must outlive the runner, and a handler changed later counts for
// the next dialog. Dialogs of other types get no answer here.
TModalRunner Runner(TUser& user)
{
    return TreeWindowRunner(user, [&user](QDialog& d) -> std::optional<int> {
        if (auto* f = dynamic_cast<TSelectRegionForm*>(&d))
            return user.Region ? user.Region(*f) : mrCancel;
        if (auto* f = dynamic_cast<TSetRoomFieldForm*>(&d))
            return user.Designer ? user.Designer(*f) : mrCancel;
        if (auto* f = dynamic_cast<TSelectForm*>(&d))
            return user.Picker ? user.Picker(*f) : mrCancel;
        return std::nullopt;
    });
}

// Both grants go to user U1 in group 1; only the program number differs.
void GrantWindow(TQZTestDb& db, const QString& flags) { GrantRights(db, QStringLiteral("U1"), 1, 1, flags); }
void GrantAwake(TQZTestDb& db, const QString& flags) { GrantRights(db, QStringLiteral("U1"), 1, kAwakeProgram, flags); }

struct TBrowser : TShownWindow<TEdificeForm> {
    TBrowser() : TShownWindow("the browser") {}

    // Opens the path to the node and selects it.
    void Select(const QString& id)
    {
        // Comparing NodeID shows that the form followed the selection, not just that the tree
        // moved.
        SelectTreeNode(Form->QZTreeView, id);
        QCOMPARE(Form->NodeID, id);
    }
    QStringList Column(TQZDataSet* q, const char* field) const { return FieldColumn(q, field); }
    QStringList Rooms() const { return Column(Form->Query, "ROOM_RECORD_ID"); }
    QStringList Children(QTreeWidgetItem* node) const
    {
        QStringList out;
        for (int i = 0; i < node->childCount(); ++i)
            out << node->child(i)->text(0);
        return out;
    }
    // The command bar's enabled buttons.
    QStringList Enabled() const
    {
        // Texts come in the order of this list, not of the screen. The casts to QWidget give the
        // list one element type; the cast back is unchecked, so a button added here must be a
        // QToolButton.
        QStringList out;
        for (QWidget* b : {static_cast<QWidget*>(Form->button_add), static_cast<QWidget*>(Form->button_edit),
                           static_cast<QWidget*>(Form->button_delete), static_cast<QWidget*>(Form->button_save),
                           static_cast<QWidget*>(Form->button_cancel), static_cast<QWidget*>(Form->button_find),
                           static_cast<QWidget*>(Form->button_print), static_cast<QWidget*>(Form->button_check),
                           static_cast<QWidget*>(Form->button_First), static_cast<QWidget*>(Form->Button_Other)})
            if (b->isEnabled())
                out << static_cast<QToolButton*>(b)->text();
        return out;
    }
    static QColor RowColor(TQZNDBGrid* grid, int row, const char* field) { return GridRowColor(grid, row, field); }
};

} // namespace
