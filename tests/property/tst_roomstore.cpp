// QZ_DB_TEST: two workstations on one room, through room lists set up as the
// property browser's (the whole-row writer, the save rule, the status rules):
// edits of different columns both stand and edits of one column are refused,
// never overwritten; a room closed elsewhere is refused with its stored
// status; the save rule keeps the room's row locked from its re-read to the
// commit; a room save leaves no error on the server; and the one list of a
// room's dependent rows holds every table that keeps rows of a room.
#include "QZBaseFormUnit.h"
#include "QZMessageService.h"
#include "QZMoneyUnit.h"
#include "QZQueryUnit.h"
#include "QZSQLUnit.h"
#include "QZSchemaUnit.h"
#include "QZTestSession.h"
#include "QZTransaction.h"
#include "QZUpdateSQL.h"
#include "RoomAttachmentKindsUnit.h"
#include "RoomRecordUnit.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

namespace {

void Exec(const QString& sql, const QVariantList& params = {}) { QVERIFY2(ExecSQL(kDataBaseAlias, sql, params), qPrintable(sql)); }

QString Stored(const char* column, const QString& room = QStringLiteral("R1"))
{
    const QString text = GetSQLString(
        kDataBaseAlias, QStringLiteral("SELECT %1 FROM QZ_ROOM_TABLE WHERE ROOM_RECORD_ID = ?").arg(QLatin1String(column)), {room});
    return QString::fromLatin1(column).endsWith(QLatin1String("MONEY")) && !text.isEmpty() ? MoneyTextToDecimal(text).ToString()
                                                                                            : text;
}

// 晴川花园 1号楼 with R1 "101" for sale at 500000 on 100 m², and R2.
void Estate()
{
    Exec(QStringLiteral("INSERT INTO QZ_REGION_TABLE (REGION_RECORD_ID, PRIOR_ID, REGION_NAME, ORDER_ID) VALUES "
                        "('001', 'G001', '晴川花园', 1), ('001001', '001', '1号楼', 1)"));
    Exec(QStringLiteral("INSERT INTO QZ_ROOM_STATUS_TABLE (ROOM_STATUS_ID, ROOM_STATUS, STATUS_TYPE) VALUES "
                        "('SS1', '待售', '初始状态'), ('SS2', '预售', '中间状态'), ('SS3', '已售', '完成状态')"));
    Exec(QStringLiteral("INSERT INTO QZ_ROOM_TABLE (REGION_RECORD_ID, ROOM_RECORD_ID, ROOM_ID, HOUSE_ADD, HOUSE_ORDER_ID, "
                        "ROOM_STATUS_ID, SELL_AREA, BUILD_AREA, REAL_SELL_PRICE, REAL_ROOM_MONEY, REAL_ROOM_SUM_MONEY, "
                        "ROOM_OWE_MONEY, COMMISSION_OWE_MONEY) VALUES "
                        "('001001', 'R1', '101', '晴川花园1号楼', '001001', 'SS1', '按建筑面积', 100, 5000, 500000, 500000, 500000, 0), "
                        "('001001', 'R2', '102', '晴川花园1号楼', '001001', 'SS1', '按建筑面积', 90, 5000, 450000, 450000, 450000, 0)"));
}

// One workstation's room list, as the property browser sets it up.
struct TBrowserRooms {
    TQZQuery Statuses;
    TQZQuery Query;
    TQZUpdateSQL Writer;
    explicit TBrowserRooms(const QString& alias)
    {
        Statuses.SetDatabaseName(alias);
        Statuses.SetSQL(QStringLiteral("SELECT * FROM QZ_ROOM_STATUS_TABLE ORDER BY STATUS_TYPE"));
        Statuses.OpenData();
        Query.setObjectName(QStringLiteral("Query"));
        Query.SetDatabaseName(alias);
        Query.StoreTableName(kRoomTable);
        Query.SetCachedUpdates(true);
        Query.ActiveStatus = true;
        SetupRoomRowWriter(Writer);
        Query.SetUpdateObject(&Writer);
        Query.AddLookupField(QStringLiteral("STATUS"), QStringLiteral("ROOM_STATUS_ID"), &Statuses,
                             QStringLiteral("ROOM_STATUS_ID"), QStringLiteral("ROOM_STATUS"));
        RegisterRoomStatuses(Query, Statuses);
        Query.BeforePost = [](TQZDataSet& ds) { ApplyRoomSaveRule(ds, true); };
        StampSessionValues(&Query, true);
        Query.SetSQL(QStringLiteral("SELECT * FROM QZ_ROOM_TABLE ORDER BY ROOM_RECORD_ID"));
        Query.OpenData();
    }
    void Edit(const QString& column, const QString& value)
    {
        Query.EditRecord();
        Query.FieldByName(column).SetAsString(value);
    }
    // Saves; false after a refusal (its message recorded).
    bool Save()
    {
        try {
            Query.SaveRecord();
        } catch (const EAbort&) {
        }
        return Query.Saved;
    }
};

const QString kChanged = QStringLiteral("数据已被其它用户修改,请重新查找刷新该记录,查看其它用户修改后的数据");

} // namespace

class TestRoomStore : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TQZTestDb> m_db;
    std::unique_ptr<TQZDatabase> m_other;

private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }
    void init()
    {
        m_db = FreshSessionDb();
        Estate();
        m_other = m_db->OpenSecondLink(QStringLiteral("OTHER"));
    }
    void cleanup()
    {
        m_other.reset();
        m_db.reset();
    }

    // A changes R1 first, then B, both from the list they read before.
    void twoWorkstationsEditOneRoom_data()
    {
        QTest::addColumn<QString>("aColumn");
        QTest::addColumn<QString>("aValue");
        QTest::addColumn<QString>("bColumn");
        QTest::addColumn<QString>("bValue");
        QTest::addColumn<bool>("bRefused");
        QTest::newRow("the buyer and the note") << "CLIENT_NAME" << "李四" << "ROOM_TEXT_NOTE" << "朝南" << false;
        QTest::newRow("the room money and the buyer") << "REAL_ROOM_MONEY" << "520000" << "CLIENT_NAME" << "李四" << false;
        QTest::newRow("the buyer twice") << "CLIENT_NAME" << "李四" << "CLIENT_NAME" << "王五" << true;
        QTest::newRow("the room money twice") << "REAL_ROOM_MONEY" << "520000" << "REAL_ROOM_MONEY" << "480000" << true;
    }
    void twoWorkstationsEditOneRoom()
    {
        QFETCH(QString, aColumn);
        QFETCH(QString, aValue);
        QFETCH(QString, bColumn);
        QFETCH(QString, bValue);
        QFETCH(bool, bRefused);
        TScopedMessageRecorder rec;
        TBrowserRooms a(kDataBaseAlias), b(QStringLiteral("OTHER"));
        a.Edit(aColumn, aValue);
        QVERIFY(a.Save());
        b.Edit(bColumn, bValue);
        QCOMPARE(b.Save(), !bRefused);
        QCOMPARE(Stored(aColumn.toLatin1().constData()), aValue);
        if (bRefused) {
            QCOMPARE(rec.Recorder.LastText(), kChanged);
            QCOMPARE(b.Query.State(), TDataSetState::Edit);
            QCOMPARE(b.Query.FieldByName(bColumn).AsString(), bValue);
        } else {
            QCOMPARE(Stored(bColumn.toLatin1().constData()), bValue);
            QVERIFY2(rec.Recorder.Texts().isEmpty(), qPrintable(rec.Recorder.LastText()));
        }
        // The totals follow the room money whoever saved last.
        QCOMPARE(Stored("REAL_ROOM_SUM_MONEY"), Stored("REAL_ROOM_MONEY"));
        QCOMPARE(Stored("ROOM_OWE_MONEY"), Stored("REAL_ROOM_MONEY"));
    }

    // A room that another workstation closed since the list was read is
    // refused with its stored status word (read through ROOM_STATUS_ID).
    void roomSoldElsewhereIsRefused()
    {
        TScopedMessageRecorder rec;
        TBrowserRooms a(kDataBaseAlias);
        a.Edit(QStringLiteral("ROOM_TEXT_NOTE"), QStringLiteral("朝南"));
        QVERIFY(ExecADOSQL(*m_other, QStringLiteral("UPDATE QZ_ROOM_TABLE SET ROOM_STATUS_ID = 'SS3' WHERE ROOM_RECORD_ID = 'R1'")));
        QVERIFY(!a.Save());
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("状态为： “ 已售 ”  的记录不能编辑"));
        QCOMPARE(Stored("ROOM_TEXT_NOTE"), QString());
    }

    // Between the save rule's re-read of the stored room and the commit,
    // another workstation's write-back of the room waits (here: gives up
    // after a short wait); once the save is in, it goes through on top of it.
    void saveRuleHoldsTheRoomUntilTheCommit()
    {
        QSqlQuery setup(m_other->Handle());
        QVERIFY(setup.exec(m_other->Backend() == TBackend::PostgreSQL ? QStringLiteral("SET lock_timeout = '300ms'")
                                                                      : QStringLiteral("PRAGMA busy_timeout = 300")));
        TBrowserRooms a(kDataBaseAlias);
        QString blocked;
        a.Query.BeforePost = [&](TQZDataSet& ds) {
            ApplyRoomSaveRule(ds, true);
            QSqlQuery w(m_other->Handle());
            if (!w.exec(QStringLiteral("UPDATE QZ_ROOM_TABLE SET ROOM_PAY_MONEY = 100000 WHERE ROOM_RECORD_ID = 'R1'")))
                blocked = w.lastError().text();
        };
        a.Edit(QStringLiteral("REAL_ROOM_MONEY"), QStringLiteral("520000"));
        QVERIFY(a.Save());
        QVERIFY2(!blocked.isEmpty(), "the other workstation wrote into the room while its save was open");
        QCOMPARE(Stored("ROOM_PAY_MONEY"), QString());
        QCOMPARE(Stored("ROOM_OWE_MONEY"), QStringLiteral("520000"));
        // The write-back afterwards, from the other workstation's own list.
        TBrowserRooms b(QStringLiteral("OTHER"));
        StoreRoomMoneyColumns(b.Query, {{QStringLiteral("ROOM_PAY_MONEY"), TQZDecimal::FromInteger(100000)}});
        QCOMPARE(Stored("ROOM_PAY_MONEY"), QStringLiteral("100000"));
        QCOMPARE(Stored("ROOM_OWE_MONEY"), QStringLiteral("420000"));
    }

    // The stored status is read again through the room's ROOM_STATUS_ID: a
    // save sends no statement the server refuses (a refused statement would
    // also abort a transaction around the save).
    void roomSaveLeavesNoServerError()
    {
        if (m_db->Link().Backend() != TBackend::PostgreSQL)
            QSKIP("the server's error count is PostgreSQL's");
        auto refused = [&] {
            QSqlQuery q(m_db->Link().Handle());
            if (!q.exec(QStringLiteral("SELECT pg_stat_force_next_flush()")) || !q.exec(QStringLiteral("SELECT pg_stat_clear_snapshot()"))
                || !q.exec(QStringLiteral("SELECT xact_rollback FROM pg_stat_database WHERE datname = current_database()"))
                || !q.next())
                return qint64(-1);
            return q.value(0).toLongLong();
        };
        TBrowserRooms a(kDataBaseAlias);
        const qint64 before = refused();
        QVERIFY(before >= 0);
        a.Edit(QStringLiteral("ROOM_TEXT_NOTE"), QStringLiteral("朝南"));
        QVERIFY(a.Save());
        QCOMPARE(refused(), before);
        {
            TQZTransaction outer(m_db->Link());
            a.Edit(QStringLiteral("ROOM_TEXT_NOTE"), QStringLiteral("朝北"));
            QVERIFY(a.Save());
            outer.Commit();
        }
        QCOMPARE(Stored("ROOM_TEXT_NOTE"), QStringLiteral("朝北"));
    }

    // Every table that keeps rows of a room is in the room's one list of
    // dependents (or is the room's picture or document list), so that the
    // delete of a room, of a batch and of a region leave none behind.
    void dependentsListEveryTableOfARoom()
    {
        QStringList listed;
        for (const TRoomDependent& d : RoomDependents())
            listed << d.Table;
        listed << RoomPictures().ListTable << RoomFiles().ListTable;
        // The room itself, and the returned sales, which keep the room's id.
        const QStringList kept{kRoomTable, QStringLiteral("QZ_RETURN_ROOM_TABLE")};
        QStringList missing;
        for (const TSchemaCatalogue* c : {&OriginalSchema(), &ExtraSchema()})
            for (const TTableDef& t : c->Tables)
                if (t.Column(QStringLiteral("ROOM_RECORD_ID")) && !kept.contains(t.Name) && !listed.contains(t.Name))
                    missing << t.Name;
        QCOMPARE(missing, QStringList());
        QCOMPARE(listed.removeDuplicates(), 0);
        // Each is found by the room's id through a key or an index that
        // begins with it: a delete or sum per room never reads a whole table.
        QStringList unindexed;
        for (const QString& table : listed) {
            bool indexed = false;
            for (const TSchemaCatalogue* c : {&OriginalSchema(), &ExtraSchema()}) {
                if (const TTableDef* t = c->FindTable(table))
                    indexed = indexed || t->PrimaryKey.value(0) == QLatin1String("ROOM_RECORD_ID");
                for (const TIndexDef& i : c->Indexes)
                    indexed = indexed || (i.Table == table && i.Columns.value(0) == QLatin1String("ROOM_RECORD_ID"));
            }
            if (!indexed)
                unindexed << table;
        }
        QCOMPARE(unindexed, QStringList());
    }
};

QTEST_MAIN(TestRoomStore)
#include "tst_roomstore.moc"
