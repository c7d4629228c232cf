#pragma once
// The viewing clients the client windows' tests work on: the projects
// 晴川花园 ("001", with the building 3号楼 "001002" and its floor "001002001")
// and 滨江苑 ("002"); twelve clients on them in the three seeded statuses,
// with contact entries; the user in front of the modal windows; and the
// viewing-client window shown and driven as a user drives it.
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
#include "SeeClientRoomFormUnit.h"
#include "SelectItemFormUnit.h"

#include <QHash>
#include <QImage>
#include <QToolButton>
#include <QtTest>

#include <functional>

namespace {

const QString kBuilding = QStringLiteral("001002");
const QString kFloor = QStringLiteral("001002001");
// "看房客户资料录入编辑": program 4 of group 1.
constexpr int kSeeClientProgram = 4;
const QString kFollowing = QStringLiteral("CS2007000001"); // 在跟进 (initial, coloured)
const QString kBought = QStringLiteral("CS2007000002");    // 已购房 (completed)
const QString kLost = QStringLiteral("CS2007000003");      // 已流失

void Exec(const QString& sql, const QVariantList& params = {})
{
    QVERIFY2(ExecSQL(kDataBaseAlias, sql, params), qPrintable(sql));
}
QString Stored(const QString& sql, const QVariantList& params = {}) { return GetSQLString(kDataBaseAlias, sql, params); }

void Client(const char* record, const QString& region, const char* id, const char* name, const QString& status,
            const char* phone = "")
{
    static const QHash<QString, QString> paths{{QStringLiteral("001"), QStringLiteral("晴川花园")},
                                              {QStringLiteral("002"), QStringLiteral("滨江苑")},
                                              {QStringLiteral("001002"), QStringLiteral("晴川花园3号楼")},
                                              {QStringLiteral("001002001"), QStringLiteral("晴川花园3号楼一层")}};
    Exec(QStringLiteral("INSERT INTO QZ_SEE_CLIENT_TABLE (CLIENT_RECORD_ID, REGION_RECORD_ID, REGION_ADD, CLIENT_ID, "
                        "CLIENT_NAME, CLIENT_STATUS_ID, CLIENT_PHONE, CLIENT_PHONE_NEW, NUMBER_FIELD1, TEXT_FIELD1) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
         {QString::fromLatin1(record), region, paths.value(region), QString::fromLatin1(id), QString::fromUtf8(name),
          status, QString::fromLatin1(phone), QStringLiteral(" ") + QString::fromLatin1(phone) + QStringLiteral(" "),
          1.5, QStringLiteral("一般")});
}

void Contact(const char* record, const char* client, const char* id, const char* date, const char* status)
{
    Exec(QStringLiteral("INSERT INTO QZ_CLIENT_DEMAND_TABLE (DEMAND_RECORD_ID, CLIENT_RECORD_ID, DEMAND_ID, DEMAND_DATE, "
                        "DEMAND_TIME, STATUS) VALUES (?, ?, ?, ?, '09:30', ?)"),
         {QString::fromLatin1(record), QString::fromLatin1(client), QString::fromLatin1(id),
          QString::fromLatin1(date) + QStringLiteral(" 00:00:00"), QString::fromUtf8(status)});
}

void Fixture()
{
    AddRegion("001", kTreeRootID, "晴川花园", 1, "项目");
    AddRegion("002", kTreeRootID, "滨江苑", 2, "项目");
    AddRegion(kBuilding, "001", "3号楼", 2, "楼宇");
    AddRegion(kFloor, kBuilding, "一层", 1, "楼层");
    Client("C01", QStringLiteral("001"), "K01", "张三", kFollowing, "13900000001");
    Client("C02", QStringLiteral("001"), "K02", "李四", kBought);
    Client("C03", kBuilding, "K03", "王五", kFollowing);
    Client("C04", kFloor, "K04", "赵六", kLost);
    Client("C05", kBuilding, "K05", "O'Neil", kFollowing);
    Client("C06", QStringLiteral("002"), "K06", "钱七", kFollowing);
    Client("C07", QStringLiteral("002"), "K07", "孙八", kBought);
    Client("C08", QStringLiteral("001"), "K08", "周九", kFollowing);
    Client("C09", QStringLiteral("002"), "K09", "吴十", kLost);
    Client("C10", kFloor, "K10", "郑一", kFollowing);
    Client("C11", QStringLiteral("001"), "K11", "冯二", kFollowing);
    Client("C12", QStringLiteral("002"), "K12", "陈三", kFollowing);
    Contact("D01", "C01", "W01", "2024-03-01", "未审核");
    Contact("D02", "C01", "W02", "2024-03-02", "已审核");
    Contact("D03", "C03", "W03", "2024-02-20", "未审核");
    Contact("D04", "C04", "W04", "2024-02-21", "已审核");
    Contact("D05", "C06", "W05", "2024-01-05", "未审核");
    Contact("D06", "C09", "W06", "2024-01-06", "已审核");
    Contact("D07", "C10", "W07", "2024-02-22", "未审核");
}

// A fresh database holding the clients, the session as the client windows'
// tests have it (a 1280 x 800 child area, 2024-03-05 10:00 on the
// workstation's clock); EndClients puts the clock back.
inline std::unique_ptr<TQZTestDb> FreshClients()
{
    auto db = FreshEstateSession();
    Fixture();
    return db;
}
inline void EndClients(std::unique_ptr<TQZTestDb>& db) { EndEstateSession(db); }

void GrantWindow(TQZTestDb& db, const QString& flags) { GrantRights(db, QStringLiteral("U1"), 1, kSeeClientProgram, flags); }

// The user in front of the modal windows.
using TUser = TTreeWindowUser;

TModalRunner Runner(TUser& user) { return TreeWindowRunner(user); }

// The find window confirmed with 全部数据.
void AllData(TQZFindForm& w) { w.AllDataButton->click(); }

struct TClientWindow : TShownWindow<TSeeClientRoomForm> {
    TClientWindow() : TShownWindow("the viewing-client window") {}

    // Opens the path to the node and selects it.
    void Select(const QString& id)
    {
        SelectTreeNode(Form->QZTreeView, id);
        QCOMPARE(Form->CurrentNodeID, id);
    }
    static QStringList Column(TQZDataSet* q, const char* field) { return FieldColumn(q, field); }
    QStringList Clients() const { return Column(Form->Query, "CLIENT_RECORD_ID"); }
    QStringList Contacts() const { return Column(Form->QyDemand, "DEMAND_RECORD_ID"); }
    static QColor RowColor(TQZNDBGrid* grid, int row, const char* field) { return GridRowColor(grid, row, field); }
};

} // namespace
