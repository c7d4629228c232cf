// QZ_DB_TEST: the room record's shared routines: the derived totals, the
// targeted write of the sale's money columns (a room being inserted, a
// caller's transaction that rolls back, columns that are no money columns)
// and the comparison that decides whether the room is written at all.
#include "QZQueryUnit.h"
#include "QZSQLUnit.h"
#include "QZMoneyUnit.h"
#include "QZSessionUnit.h"
#include "QZTestSession.h"
#include "QZTransaction.h"
#include "QZUpdateSQL.h"
#include "RoomRecordUnit.h"

#include <QtTest>

namespace {

QString Money(const QString& column)
{
    const QString text = GetSQLString(kDataBaseAlias, QStringLiteral("SELECT %1 FROM QZ_ROOM_TABLE WHERE ROOM_RECORD_ID = 'R1'").arg(column));
    return text.isEmpty() ? text : MoneyTextToDecimal(text).ToString();
}

std::optional<TQZDecimal> Amount(const char* text) { return TQZDecimal::Parse(QString::fromLatin1(text)); }

} // namespace

class TestRoomRecord : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TQZTestDb> m_db;
    std::unique_ptr<TQZQuery> m_rooms;
    std::unique_ptr<TQZUpdateSQL> m_writer;

private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }
    void init()
    {
        m_db = FreshSessionDb();
        QVERIFY(ExecSQL(kDataBaseAlias,
                        QStringLiteral("INSERT INTO QZ_ROOM_TABLE (REGION_RECORD_ID, ROOM_RECORD_ID, ROOM_ID, REAL_ROOM_MONEY, "
                                       "REAL_PERTAIN_ROOM_MONEY, ROOM_PAY_MONEY, COMMISSION_MONEY) VALUES "
                                       "('001', 'R1', '101', 1000, 200, 300, 50)")));
        m_writer = std::make_unique<TQZUpdateSQL>();
        m_writer->InsertSQL = {QStringLiteral("INSERT INTO QZ_ROOM_TABLE (REGION_RECORD_ID, ROOM_RECORD_ID) VALUES "
                                              "(:REGION_RECORD_ID, :ROOM_RECORD_ID)")};
        m_rooms = std::make_unique<TQZQuery>();
        m_rooms->SetCachedUpdates(true);
        m_rooms->SetUpdateObject(m_writer.get());
        m_rooms->SetSQL(QStringLiteral("SELECT * FROM QZ_ROOM_TABLE"));
        m_rooms->OpenData();
    }
    void cleanup()
    {
        m_rooms.reset();
        m_db.reset();
    }

    void derivedTotals_data()
    {
        QTest::addColumn<QStringList>("amounts"); // room, attached rooms, facilities, paid, fees, fees paid
        QTest::addColumn<QStringList>("totals");  // sum, owed, fees owed
        QTest::newRow("empty facility counts 0") << QStringList{"1000", "200", "", "300", "", ""}
                                                 << QStringList{"1200", "900", "0"};
        QTest::newRow("exact cents") << QStringList{"0.1", "0.2", "0.3", "0.6", "5000", "2000"}
                                     << QStringList{"0.6", "0", "3000"};
        QTest::newRow("paid more than the total") << QStringList{"100", "", "", "150.5", "10", "20"}
                                                  << QStringList{"100", "-50.5", "-10"};
        QTest::newRow("money texts") << QStringList{"￥1,234,567.89", "10", "0", "1", "", ""}
                                     << QStringList{"1234577.89", "1234576.89", "0"};
        QTest::newRow("nothing at all") << QStringList{"", "", "", "", "", ""} << QStringList{"0", "0", "0"};
    }
    void derivedTotals()
    {
        QFETCH(QStringList, amounts);
        QFETCH(QStringList, totals);
        const QStringList columns{"REAL_ROOM_MONEY", "REAL_PERTAIN_ROOM_MONEY", "REAL_PERTAIN_FACILITY_MONEY",
                                  "ROOM_PAY_MONEY",  "COMMISSION_MONEY",        "COMMISSION_PAY_MONEY"};
        const TRoomTotals t = DeriveRoomTotals(
            [&](const QString& column) { return MoneyTextToDecimal(amounts.value(int(columns.indexOf(column)))); });
        QCOMPARE(t.SumMoney.ToString(), totals[0]);
        QCOMPARE(t.OweMoney.ToString(), totals[1]);
        QCOMPARE(t.CommissionOweMoney.ToString(), totals[2]);
    }

    void targetedWrite()
    {
        // written with the totals from the stored row; the row takes them
        StoreRoomMoneyColumns(*m_rooms, {{QStringLiteral("REAL_PERTAIN_FACILITY_MONEY"), Amount("99.999")},
                                         {QStringLiteral("COMMISSION_PAY_MONEY"), Amount("20")}});
        QCOMPARE(Money(QStringLiteral("REAL_PERTAIN_FACILITY_MONEY")), QStringLiteral("100"));
        QCOMPARE(Money(QStringLiteral("REAL_ROOM_SUM_MONEY")), QStringLiteral("1300"));
        QCOMPARE(Money(QStringLiteral("ROOM_OWE_MONEY")), QStringLiteral("1000"));
        QCOMPARE(Money(QStringLiteral("COMMISSION_OWE_MONEY")), QStringLiteral("30"));
        QCOMPARE(MoneyTextToDecimal(m_rooms->FieldByName(QStringLiteral("ROOM_OWE_MONEY")).AsString()).ToString(),
                 QStringLiteral("1000"));
        QVERIFY(!m_rooms->UpdatesPending());

        // inside a caller's transaction that rolls back: nothing stored, the row untouched
        {
            TQZTransaction tx(m_db->Link());
            StoreRoomMoneyColumns(*m_rooms, {{QStringLiteral("ROOM_PAY_MONEY"), Amount("1300")}});
            tx.Rollback();
        }
        QCOMPARE(Money(QStringLiteral("ROOM_PAY_MONEY")), QStringLiteral("300"));
        QCOMPARE(MoneyTextToDecimal(m_rooms->FieldByName(QStringLiteral("ROOM_PAY_MONEY")).AsString()).ToString(),
                 QStringLiteral("300"));

        // an empty value empties the column; only the sale's money columns are taken
        StoreRoomMoneyColumns(*m_rooms, {{QStringLiteral("SELL_EMPLOYEE_MONEY"), std::nullopt}});
        QCOMPARE(Money(QStringLiteral("SELL_EMPLOYEE_MONEY")), QString());
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 StoreRoomMoneyColumns(*m_rooms, {{QStringLiteral("REAL_ROOM_MONEY"), Amount("1")}}));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 StoreRoomMoneyColumns(*m_rooms, {{QStringLiteral("ROOM_ID = '1'; --"), Amount("1")}}));

        // a room another workstation deleted: refused, nothing written
        QVERIFY(ExecSQL(kDataBaseAlias, QStringLiteral("DELETE FROM QZ_ROOM_TABLE")));
        QVERIFY_THROWS_EXCEPTION(EUpdateNotApplied,
                                 StoreRoomMoneyColumns(*m_rooms, {{QStringLiteral("ROOM_PAY_MONEY"), Amount("1")}}));
    }

    // A room that is being inserted is not stored yet: its row takes the
    // values, for its own save.
    void roomBeingInserted()
    {
        m_rooms->Append();
        m_rooms->FieldByName(QStringLiteral("REGION_RECORD_ID")).SetAsString(QStringLiteral("001"));
        m_rooms->FieldByName(QStringLiteral("ROOM_RECORD_ID")).SetAsString(QStringLiteral("R9"));
        StoreRoomMoneyColumns(*m_rooms, {{QStringLiteral("REAL_PERTAIN_ROOM_MONEY"), Amount("500")}});
        QCOMPARE(m_rooms->State(), TDataSetState::Insert);
        QCOMPARE(m_rooms->FieldByName(QStringLiteral("REAL_PERTAIN_ROOM_MONEY")).AsString(), QStringLiteral("500"));
        QCOMPARE(GetSQLString(kDataBaseAlias, QStringLiteral("SELECT COUNT(*) FROM QZ_ROOM_TABLE")), QStringLiteral("1"));
        QVERIFY_THROWS_EXCEPTION(std::logic_error, StoreRoomSums(*m_rooms, {PertainRoomSum()}));
        m_rooms->Cancel();
    }

    // The room is written only when a sum differs from the row's value (an
    // empty value counting as 0); then every sum of the call is written.
    void sumsWrittenOnlyWhenChanged()
    {
        QVERIFY(ExecSQL(kDataBaseAlias, QStringLiteral("UPDATE QZ_ROOM_TABLE SET ROOM_OWE_MONEY = 7")));
        m_rooms->Refresh();
        TRoomSumsResult r = StoreRoomSums(*m_rooms, {PertainFacilitySum(), StaffCommissionSum()});
        QVERIFY(!r.Written);
        QCOMPARE(r.Sums.size(), size_t(2));
        QVERIFY(!r.Sums[0] && !r.Sums[1]);
        QCOMPARE(Money(QStringLiteral("ROOM_OWE_MONEY")), QStringLiteral("7"));
        // 300 paid in the row and no receipt stored: paid becomes 0, first payment 0
        r = StoreRoomSums(*m_rooms, {RoomFirstPaySum(), RoomPaySum()});
        QVERIFY(r.Written);
        QCOMPARE(Money(QStringLiteral("ROOM_PAY_MONEY")), QStringLiteral("0"));
        QCOMPARE(Money(QStringLiteral("ROOM_FIRST_PAY_MONEY")), QStringLiteral("0"));
        QCOMPARE(Money(QStringLiteral("ROOM_OWE_MONEY")), QStringLiteral("1200"));
    }
};

QTEST_MAIN(TestRoomRecord)
#include "tst_roomrecord.moc"
