#pragma once
// The returned sales the returned-room tests work on: two projects of two
// buildings each, four returned rooms in three statuses, three payments,
// two users (U1 sees everything he has rights to, U2 only project 001), and
// the returned-client window shown and driven as a user drives it.
#include "QZClock.h"
#include "QZFindFormUnit.h"
#include "QZMessageService.h"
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
#include "SelectItemFormUnit.h"
#include "SelectPickersUnit.h"
#include "SellReturnClientRoomFormUnit.h"

#include <QtTest>

#include <functional>

namespace {

constexpr int kReturnProgram = 5;  // "退房客户资料录入编辑" in group 1
constexpr int kReceiptProgram = 2; // "房产销售收款资料管理"

void Exec(const QString& sql, const QVariantList& params = {})
{
    QVERIFY2(ExecSQL(kDataBaseAlias, sql, params), qPrintable(sql));
}
QString Stored(const QString& sql, const QVariantList& params = {}) { return GetSQLString(kDataBaseAlias, sql, params); }
double Count(const QString& table, const QString& where = QStringLiteral("1 = 1"))
{
    return GetSQLFloat(kDataBaseAlias, QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE ") + where);
}

void ReturnedRoom(const char* id, const char* region, const char* roomId, const char* address, const char* status,
                  const char* client, double paid)
{
    Exec(QStringLiteral("INSERT INTO QZ_RETURN_ROOM_TABLE (ROOM_RECORD_ID, REGION_RECORD_ID, ROOM_ID, HOUSE_ADD, "
                        "HOUSE_ORDER_ID, ROOM_STATUS_ID, CLIENT_NAME, ROOM_PAY_MONEY, RETURN_ROOM_DATE, "
                        "RETURN_FELL_BACK_MONEY, RETURN_OWE_MONEY, RETURN_ROOM_CAUSE, CREATE_NAME) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, '2024-03-01 00:00:00', 0, ?, '资金不足', '张三')"),
         {QString::fromLatin1(id), QString::fromLatin1(region), QString::fromUtf8(roomId), QString::fromUtf8(address),
          QString::fromLatin1(region), QString::fromLatin1(status), QString::fromUtf8(client), paid, paid});
}

void Payment(const char* room, const char* id, const char* status, double money)
{
    Exec(QStringLiteral("INSERT INTO QZ_ROOM_PAY_MONEY_TABLE (ROOM_RECORD_ID, PAY_RECORD_ID, PAY_TYPE, PAY_ROOM_DATE, "
                        "PAY_ROOM_MONEY, STATUS) VALUES (?, ?, '首付款', '2024-02-01 00:00:00', ?, ?)"),
         {QString::fromLatin1(room), QString::fromLatin1(id), money, QString::fromUtf8(status)});
}

// 晴川花园 (001: 1号楼 001001, 2号楼 001002) and 滨江苑 (002: A座 002001,
// B座 002002). Statuses: the seeded 未审核 (initial, coloured) and 已审核
// (completed), and 待退款 (intermediate, a colour text that is no colour).
void ReturnFixture()
{
    AddRegion("001", kTreeRootID, "晴川花园", 1);
    AddRegion("002", kTreeRootID, "滨江苑", 2);
    AddRegion("001001", "001", "1号楼", 1);
    AddRegion("001002", "001", "2号楼", 2);
    AddRegion("002001", "002", "A座", 1);
    AddRegion("002002", "002", "B座", 2);
    Exec(QStringLiteral("INSERT INTO QZ_RETURN_ROOM_STATUS_TABLE (ROOM_STATUS_ID, ROOM_STATUS, STATUS_TYPE, STATUS_COLOR, "
                        "STATUS_ORDER) VALUES ('SS2007000002', '待退款', '中间状态', 'notacolour', 2)"));
    ReturnedRoom("RR1", "001001", "101", "晴川花园1号楼", "SS2007000001", "王五", 200);
    ReturnedRoom("RR2", "001002", "201", "晴川花园2号楼", "SS2007000003", "赵六", 0);
    ReturnedRoom("RR3", "002001", "A01", "滨江苑A座", "SS2007000001", "钱七", 500);
    ReturnedRoom("RR4", "002002", "B01", "滨江苑B座", "SS2007000002", "孙八", 0);
    Payment("RR1", "P1", "未审核", 150);
    Payment("RR1", "P2", "已审核", 50);
    Payment("RR3", "P3", "未审核", 500);
    Exec(QStringLiteral("INSERT INTO SYS_USER_REGION_RIGHT_TABLE (USE_ID, REGION_RECORD_ID) VALUES ('U2', '001')"));
}

inline std::unique_ptr<TQZTestDb> FreshReturnSales()
{
    auto db = FreshEstateSession();
    ReturnFixture();
    return db;
}
inline void EndReturnSales(std::unique_ptr<TQZTestDb>& db) { EndEstateSession(db); }

// The window's rights ('Y'/'N' for add, edit, delete, browse, print, verify, currency) and the receipts'.
void GrantReturn(TQZTestDb& db, const QString& user, const QString& flags, const QString& receipts = QStringLiteral("YYYYYYN"))
{
    GrantRights(db, user, 1, kReturnProgram, flags);
    GrantRights(db, user, 1, kReceiptProgram, receipts);
}

// The user in front of the modal windows.
struct TUser : TTreeWindowUser {
    std::function<int(TSelectRoomStatusForm&)> Status;
    std::function<int(TSetStatusForm&)> SetStatus;
};

TModalRunner Runner(TUser& user)
{
    return TreeWindowRunner(user, [&user](QDialog& d) -> std::optional<int> {
        if (auto* f = dynamic_cast<TSelectRoomStatusForm*>(&d))
            return user.Status ? user.Status(*f) : mrCancel;
        if (auto* f = dynamic_cast<TSetStatusForm*>(&d))
            return user.SetStatus ? user.SetStatus(*f) : mrCancel;
        return std::nullopt;
    });
}

// The status picker's row of a status name, chosen.
std::function<int(TSelectRoomStatusForm&)> ChooseStatus(const QString& name)
{
    return [name](TSelectRoomStatusForm& f) {
        TQZQuery* q = f.Query;
        for (q->First(); !q->Eof(); q->Next())
            if (q->FieldByName(QStringLiteral("ROOM_STATUS")).AsString() == name)
                return int(mrOk);
        return int(mrCancel);
    };
}

struct TReturnWindow : TShownWindow<TSellReturnClientRoomForm> {
    TReturnWindow() : TShownWindow("the window")
    {
        // The first activation ends the reload suppression.
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(Form.get(), &activate);
    }

    void Select(const QString& id)
    {
        SelectTreeNode(Form->QZTreeView, id);
        QCOMPARE(Form->CurrentNodeID, id);
    }
    static QStringList Column(TQZDataSet* q, const char* field) { return FieldColumn(q, field); }
    QStringList Rooms() const { return Column(Form->Query, "ROOM_RECORD_ID"); }
    QStringList Payments() const { return Column(Form->QyMoney, "PAY_RECORD_ID"); }
    // Moves the returned-room list onto a record.
    void Locate(const QString& id) const
    {
        TQZQuery* q = Form->Query;
        for (q->First(); !q->Eof(); q->Next())
            if (q->FieldByName(QStringLiteral("ROOM_RECORD_ID")).AsString() == id)
                return;
        QFAIL(qPrintable(id));
    }
};

} // namespace
