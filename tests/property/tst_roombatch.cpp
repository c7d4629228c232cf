// QZ_DB_TEST
// The batch operations on a room list set up as the property browser's:
// verify and move in groups of a hundred rooms (a trace of every change that
// reaches the database, with the room the progress window showed when it
// went), "停止" pressed in the real progress window, what each writes and
// what it keeps of changes made elsewhere, the move's refused room numbers
// and its region deleted elsewhere,
// and the delete's rules, a hundred rooms at a time, each group all or nothing.
#include "QZConnection.h"
#include "QZMessageService.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"
#include "QZTestBatchTrace.h"
#include "QZRecordKeysUnit.h"
#include "QZTestRoomList.h"
#include "QZTestSession.h"
#include "QZThreadUnit.h"
#include "QZTreeConditionUnit.h"
#include "RoomBatchUnit.h"
#include "QZUpdateSQL.h"

#include <QPushButton>
#include <QtTest>

namespace {

const QString kInitial = QStringLiteral("SS2007000001"); // 待售
const QString kPresale = QStringLiteral("SS2007000002"); // 预售
const QString kSold = QStringLiteral("SS2007000003");    // 已售
const QString kUnit = QStringLiteral("001001001");
const QString kOtherUnit = QStringLiteral("001002001");

void Exec(const QString& sql, const QVariantList& params = {})
{
    QVERIFY2(ExecSQL(kDataBaseAlias, sql, params), qPrintable(sql));
}
QString Stored(const QString& sql, const QVariantList& params = {}) { return GetSQLString(kDataBaseAlias, sql, params); }
int Count(const QString& sql, const QVariantList& params = {}) { return int(GetSQLFloat(kDataBaseAlias, sql, params)); }

// A project with two buildings of one unit each.
void Regions()
{
    Exec(QStringLiteral("INSERT INTO QZ_REGION_TABLE (REGION_RECORD_ID, PRIOR_ID, REGION_NAME, ORDER_ID) VALUES "
                        "('001', 'G001', '阳光花园', 1), ('001001', '001', '1栋', 1), ('001001001', '001001', '1单元', 2), "
                        "('001002', '001', '2栋', 2), ('001002001', '001002', '3单元', 3)"));
}

// `n` rooms R001 … in the unit, listed in that order; the statuses by ordinal.
void Rooms(int n, const std::function<QString(int)>& status)
{
    TQZDatabase& db = AliasDataBase(kDataBaseAlias);
    QVERIFY(db.Handle().transaction());
    for (int i = 1; i <= n; ++i)
        Exec(QStringLiteral("INSERT INTO QZ_ROOM_TABLE (ROOM_RECORD_ID, REGION_RECORD_ID, ROOM_ID, HOUSE_ADD, "
                            "HOUSE_ORDER_ID, ROOM_STATUS_ID, REAL_ROOM_MONEY) VALUES (?, ?, ?, ?, ?, ?, ?)"),
             {QStringLiteral("R%1").arg(i, 3, 10, QLatin1Char('0')), kUnit, QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')),
              QStringLiteral("阳光花园1栋1单元"), QStringLiteral("001001002"), status(i), 1000 + i});
    QVERIFY(db.Handle().commit());
}

QString Id(int i) { return QStringLiteral("R%1").arg(i, 3, 10, QLatin1Char('0')); }

// The progress window as the batch drives it, with a hand on "停止".
class TStoppingProgress : public TBatchProgress {
public:
    using TBatchProgress::TBatchProgress;
    int StopAt = 0; // the room during which "停止" is pressed
    int Shown = 0;
    std::function<void(int)> OnPosition; // another workstation's hand meanwhile
    bool StopButtonShown = false;
    void Position(int ordinal) override
    {
        TBatchProgress::Position(ordinal);
        Shown = ordinal;
        StopButtonShown = Thread().Window() && Thread().Window()->button_close->isVisible();
        if (ordinal == StopAt)
            Thread().Window()->button_close->click();
        if (OnPosition)
            OnPosition(ordinal);
    }
};

} // namespace

class TestRoomBatch : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TQZTestDb> m_db;
    std::unique_ptr<TTestRoomList> m_rooms;
    std::unique_ptr<TQZThread> m_thread;
    std::unique_ptr<TStoppingProgress> m_progress;
    TQZUpdateSQL m_statusWriter;
    TBatchTrace m_trace;

    void Trace()
    {
        m_rooms->Query.OnUpdateRecord = [this](TQZDataSet& ds, TUpdateKind kind, TUpdateAction& action) {
            m_trace.Add(ds.FieldByName(QStringLiteral("ROOM_RECORD_ID")).AsString(), m_progress->Shown);
            ds.ApplyThroughWriters(kind);
            action = TUpdateAction::Applied;
        };
    }
    QString Status(int i) const
    {
        return Stored(QStringLiteral("SELECT ROOM_STATUS_ID FROM QZ_ROOM_TABLE WHERE ROOM_RECORD_ID = ?"), {Id(i)});
    }

private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }
    void init()
    {
        m_db = FreshSessionDb();
        Regions();
        m_rooms = std::make_unique<TTestRoomList>();
        m_thread = std::make_unique<TQZThread>();
        m_progress = std::make_unique<TStoppingProgress>(*m_thread);
        m_statusWriter.SetRowStatements(QStringLiteral("QZ_ROOM_TABLE"),
                                        {QStringLiteral("REGION_RECORD_ID"), QStringLiteral("ROOM_RECORD_ID"),
                                         QStringLiteral("ROOM_STATUS_ID"), QStringLiteral("VERIFY_NAME"),
                                         QStringLiteral("VERIFY_DATE")},
                                        {QStringLiteral("REGION_RECORD_ID"), QStringLiteral("ROOM_RECORD_ID")});
        m_statusWriter.InsertSQL.clear();
        m_statusWriter.DeleteSQL.clear();
        m_trace.Clear();
    }
    void cleanup()
    {
        m_progress.reset();
        m_thread.reset();
        m_rooms.reset();
        m_db.reset();
    }

    // 250 rooms, every tenth already presold: the changes go after the
    // 100th, the 200th and the last room, the presold ones not at all but
    // counted in their group; only the status columns are written (a client
    // recorded elsewhere since loading stays), the list's own writer is back.
    void verifyInGroups()
    {
        Rooms(250, [](int i) { return i % 10 == 0 ? kPresale : kInitial; });
        m_rooms->Open(kUnit);
        Exec(QStringLiteral("UPDATE QZ_ROOM_TABLE SET CLIENT_NAME = '李四' WHERE ROOM_RECORD_ID = ?"), {Id(7)});
        Trace();
        const TBatchResult r =
            BatchVerifyRooms(m_rooms->Query, m_statusWriter, {kPresale, QStringLiteral("预售")}, *m_progress);
        QCOMPARE(r.Changed, 225);
        QVERIFY(!r.Stopped);
        QCOMPARE(m_trace.Groups(), (QList<QPair<int, int>>{{90, 100}, {90, 200}, {45, 250}}));
        QVERIFY(!m_trace.Sent(Id(10), 100));
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM QZ_ROOM_TABLE WHERE ROOM_STATUS_ID = ?"), {kPresale}), 250);
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM QZ_ROOM_TABLE WHERE VERIFY_NAME = '张三' AND "
                                      "VERIFY_DATE IS NOT NULL")),
                 225);
        QCOMPARE(Stored(QStringLiteral("SELECT CLIENT_NAME FROM QZ_ROOM_TABLE WHERE ROOM_RECORD_ID = ?"), {Id(7)}),
                 QStringLiteral("李四"));
        QCOMPARE(m_rooms->Query.UpdateObject(), &m_rooms->Writer);
        QVERIFY(!m_rooms->Query.UpdatesPending());
        QVERIFY(!m_thread->Active());
        QVERIFY(m_progress->StopButtonShown);
    }

    // Every room in the status already: nothing is written.
    void verifyNothingToChange()
    {
        Rooms(5, [](int) { return kSold; });
        m_rooms->Open(kUnit);
        Trace();
        const TBatchResult r = BatchVerifyRooms(m_rooms->Query, m_statusWriter, {kSold, QStringLiteral("已售")}, *m_progress);
        QCOMPARE(r.Changed, 0);
        QVERIFY(m_trace.IsEmpty());
    }

    // "停止" pressed while room 130 is shown: rooms 1 to 130 are written,
    // the first hundred as their group, the rest at the stop; 131 on stay.
    void verifyStopped()
    {
        Rooms(250, [](int) { return kInitial; });
        m_rooms->Open(kUnit);
        Trace();
        m_progress->StopAt = 130;
        const TBatchResult r = BatchVerifyRooms(m_rooms->Query, m_statusWriter, {kSold, QStringLiteral("已售")}, *m_progress);
        QVERIFY(r.Stopped);
        QCOMPARE(r.Changed, 130);
        QCOMPARE(m_trace.Groups(), (QList<QPair<int, int>>{{100, 100}, {30, 130}}));
        QCOMPARE(Status(130), kSold);
        QCOMPARE(Status(131), kInitial);
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM QZ_ROOM_TABLE WHERE ROOM_STATUS_ID = ?"), {kSold}), 130);
    }

    // A group that cannot be written: the groups before stay, the list
    // keeps no pending change and its own writer.
    void verifyFailingGroup()
    {
        Rooms(150, [](int) { return kInitial; });
        m_rooms->Open(kUnit);
        // Room 120 went elsewhere since loading: its keyed write touches no row.
        Exec(QStringLiteral("UPDATE QZ_ROOM_TABLE SET REGION_RECORD_ID = ? WHERE ROOM_RECORD_ID = ?"), {kOtherUnit, Id(120)});
        bool raised = false;
        try {
            BatchVerifyRooms(m_rooms->Query, m_statusWriter, {kSold, QStringLiteral("已售")}, *m_progress);
        } catch (const std::exception&) {
            raised = true;
        }
        QVERIFY(raised);
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM QZ_ROOM_TABLE WHERE ROOM_STATUS_ID = ?"), {kSold}), 100);
        QVERIFY(!m_rooms->Query.UpdatesPending());
        QCOMPARE(m_rooms->Query.UpdateObject(), &m_rooms->Writer);
        QVERIFY(!m_thread->Active());
        QCOMPARE(m_rooms->Query.FieldByName(QStringLiteral("ROOM_STATUS_ID")).AsString(), kInitial);
    }

    // Another workstation at work while a verify of 300 rooms runs (as the
    // 150th is shown): its sale of room 180 refuses the second group whole,
    // room 180 current (the first hundred stay verified, the third group is
    // never sent); its client name of room 130, a column the verify does not
    // write, stands.
    void verifyMeetsChangesMidRun()
    {
        Rooms(300, [](int) { return kInitial; });
        m_rooms->Open(kUnit);
        auto other = m_db->OpenSecondLink(QStringLiteral("OTHER"));
        m_progress->OnPosition = [&](int ordinal) {
            if (ordinal != 150)
                return;
            QVERIFY(ExecADOSQL(*other, QStringLiteral("UPDATE QZ_ROOM_TABLE SET CLIENT_NAME = '李四' WHERE ROOM_RECORD_ID = ?"),
                               {Id(130)}));
            QVERIFY(ExecADOSQL(*other, QStringLiteral("UPDATE QZ_ROOM_TABLE SET ROOM_STATUS_ID = ? WHERE ROOM_RECORD_ID = ?"),
                               {kSold, Id(180)}));
        };
        QString current;
        try {
            BatchVerifyRooms(m_rooms->Query, m_statusWriter, {kPresale, QStringLiteral("预售")}, *m_progress);
            QFAIL("a room sold elsewhere meanwhile was verified");
        } catch (const EUpdateConflict&) {
            current = m_rooms->Query.FieldByName(QStringLiteral("ROOM_RECORD_ID")).AsString();
        }
        QCOMPARE(current, Id(180));
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM QZ_ROOM_TABLE WHERE ROOM_STATUS_ID = ?"), {kPresale}), 100);
        QCOMPARE(Status(100), kPresale);
        QCOMPARE(Status(130), kInitial);
        QCOMPARE(Status(180), kSold);
        QCOMPARE(Status(250), kInitial);
        QCOMPARE(Stored(QStringLiteral("SELECT CLIENT_NAME FROM QZ_ROOM_TABLE WHERE ROOM_RECORD_ID = ?"), {Id(130)}),
                 QStringLiteral("李四"));
        QVERIFY(!m_rooms->Query.UpdatesPending());
    }

    // 120 rooms to the other building's unit: the address and order key of
    // the new place, nothing else written (a sale recorded elsewhere stays),
    // the groups of a hundred, and the list read again (they left the node).
    // Room numbers the target has, or gets earlier in the run, are refused.
    void moveInGroups()
    {
        Rooms(120, [](int i) { return i == 3 ? kSold : kInitial; });
        Exec(QStringLiteral("INSERT INTO QZ_ROOM_TABLE (ROOM_RECORD_ID, REGION_RECORD_ID, ROOM_ID) VALUES "
                            "('THERE', ?, '005')"),
             {kOtherUnit});
        Exec(QStringLiteral("INSERT INTO QZ_ROOM_TABLE (ROOM_RECORD_ID, REGION_RECORD_ID, ROOM_ID, HOUSE_ADD, "
                            "HOUSE_ORDER_ID) VALUES ('TWIN', '001001', '006', '阳光花园1栋', '001001')"));
        m_rooms->Open(QStringLiteral("001001"));
        QCOMPARE(m_rooms->Query.RecordCount(), 121);
        Exec(QStringLiteral("UPDATE QZ_ROOM_TABLE SET CLIENT_NAME = '李四', ROOM_PAY_MONEY = 500 WHERE ROOM_RECORD_ID = ?"),
             {Id(9)});
        Trace();
        const TBatchResult r = BatchMoveRooms(m_rooms->Query, kOtherUnit, *m_progress);
        // TWIN comes first in the list's order and takes its number along.
        QCOMPARE(r.Changed, 119);
        QCOMPARE(r.Refused, (QStringList{QStringLiteral("阳光花园1栋1单元005：房号重复"),
                                         QStringLiteral("阳光花园1栋1单元006：房号重复")}));
        QCOMPARE(m_trace.Groups(), (QList<QPair<int, int>>{{98, 100}, {21, 121}}));
        QCOMPARE(Stored(QStringLiteral("SELECT REGION_RECORD_ID || '|' || HOUSE_ADD || '|' || HOUSE_ORDER_ID || '|' || "
                                       "ROOM_STATUS_ID || '|' || CLIENT_NAME || '|' || ROOM_PAY_MONEY FROM QZ_ROOM_TABLE "
                                       "WHERE ROOM_RECORD_ID = ?"),
                        {Id(9)})
                     .replace(QStringLiteral(".00"), QString()),
                 kOtherUnit + QStringLiteral("|阳光花园2栋3单元|001002003|") + kInitial + QStringLiteral("|李四|500"));
        QCOMPARE(Status(3), kSold);
        QCOMPARE(Stored(QStringLiteral("SELECT REGION_RECORD_ID FROM QZ_ROOM_TABLE WHERE ROOM_RECORD_ID = ?"), {Id(5)}), kUnit);
        QCOMPARE(Stored(QStringLiteral("SELECT REGION_RECORD_ID FROM QZ_ROOM_TABLE WHERE ROOM_RECORD_ID = 'TWIN'")),
                 kOtherUnit);
        // Read again: only the two refused rooms are left in the building.
        QCOMPARE(m_rooms->Query.RecordCount(), 2);
        QCOMPARE(m_rooms->Query.UpdateObject(), &m_rooms->Writer);
    }

    // A room that another workstation moved, and one it deleted, since the
    // list was read: the rest of the group moves, those two are named, and
    // the moved one stays where the other workstation put it.
    void moveOverRoomsChangedElsewhere()
    {
        Rooms(5, [](int) { return kInitial; });
        m_rooms->Open(kUnit);
        auto other = m_db->OpenSecondLink(QStringLiteral("OTHER"));
        QVERIFY(ExecADOSQL(*other, QStringLiteral("UPDATE QZ_ROOM_TABLE SET REGION_RECORD_ID = '001001', HOUSE_ADD = '阳光花园1栋' "
                                                  "WHERE ROOM_RECORD_ID = ?"),
                           {Id(2)}));
        QVERIFY(ExecADOSQL(*other, QStringLiteral("DELETE FROM QZ_ROOM_TABLE WHERE ROOM_RECORD_ID = ?"), {Id(4)}));
        const TBatchResult r = BatchMoveRooms(m_rooms->Query, kOtherUnit, *m_progress);
        QCOMPARE(r.Changed, 3);
        QCOMPARE(r.Refused, (QStringList{QStringLiteral("阳光花园1栋1单元002：") + kMoveRoomChanged,
                                         QStringLiteral("阳光花园1栋1单元004：") + kMoveRoomChanged}));
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM QZ_ROOM_TABLE WHERE REGION_RECORD_ID = ?"), {kOtherUnit}), 3);
        QCOMPARE(Stored(QStringLiteral("SELECT REGION_RECORD_ID FROM QZ_ROOM_TABLE WHERE ROOM_RECORD_ID = ?"), {Id(2)}),
                 QStringLiteral("001001"));
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM QZ_ROOM_TABLE WHERE ROOM_RECORD_ID = ?"), {Id(4)}), 0);
        QCOMPARE(m_rooms->Query.RecordCount(), 0);
        QCOMPARE(m_rooms->Query.UpdateObject(), &m_rooms->Writer);
    }

    // The move's region deleted by another workstation after it was chosen:
    // the move is refused before anything is written, in the stale-row
    // words, and every room stays where it was, the list as it was read.
    void moveIntoARegionDeletedElsewhere()
    {
        Rooms(120, [](int) { return kInitial; });
        m_rooms->Open(kUnit);
        auto other = m_db->OpenSecondLink(QStringLiteral("OTHER"));
        QVERIFY(ExecADOSQL(*other, QStringLiteral("DELETE FROM QZ_REGION_TABLE WHERE REGION_RECORD_ID = ?"), {kOtherUnit}));
        TScopedMessageRecorder rec;
        QVERIFY_THROWS_EXCEPTION(EAbort, BatchMoveRooms(m_rooms->Query, kOtherUnit, *m_progress));
        QCOMPARE(rec.Recorder.Texts(), QStringList{QStringLiteral("该记录已被其它用户删除或在其它窗口被删除")});
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM QZ_ROOM_TABLE WHERE REGION_RECORD_ID = ?"), {kUnit}), 120);
        QCOMPARE(m_rooms->Query.RecordCount(), 120);
        QCOMPARE(m_rooms->Query.FieldByName(QStringLiteral("REGION_RECORD_ID")).AsString(), kUnit);
        QVERIFY(!m_rooms->Query.UpdatesPending());
        QCOMPARE(m_rooms->Query.UpdateObject(), &m_rooms->Writer);
    }

    // A stop in a move writes what was done and does not read the list again.
    void moveStopped()
    {
        Rooms(10, [](int) { return kInitial; });
        m_rooms->Open(kUnit);
        m_progress->StopAt = 4;
        const TBatchResult r = BatchMoveRooms(m_rooms->Query, kOtherUnit, *m_progress);
        QVERIFY(r.Stopped);
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM QZ_ROOM_TABLE WHERE REGION_RECORD_ID = ?"), {kOtherUnit}), 4);
        QCOMPARE(m_rooms->Query.RecordCount(), 10);
    }

    // The delete's rules: only rooms in the initial status as loaded and as
    // stored, without a receipt or an agency-fee receipt, go, each with its
    // dependent rows. A room another workstation sold since the list was
    // loaded stays and is named; the others that stay are not.
    void deleteRules()
    {
        Rooms(7, [](int i) { return i == 2 ? kPresale : kInitial; });
        Exec(QStringLiteral("INSERT INTO QZ_ROOM_PAY_MONEY_TABLE (ROOM_RECORD_ID, PAY_RECORD_ID, PAY_TYPE, PAY_ROOM_MONEY) "
                            "VALUES (?, 'P1', '首付款', 100)"),
             {Id(3)});
        Exec(QStringLiteral("INSERT INTO QZ_ROOM_COMMISSION_PAY_MONEY_TABLE (ROOM_RECORD_ID, PAY_RECORD_ID, "
                            "PAY_COMMISSION_MONEY) VALUES (?, 'C1', 50)"),
             {Id(4)});
        for (int i = 1; i <= 7; ++i)
            Exec(QStringLiteral("INSERT INTO QZ_ROOM_SELL_EMPLOYEE_NAME_TABLE (MONEY_RECORD_ID, ROOM_RECORD_ID, "
                                "SELL_EMPLOYEE_NAME) VALUES (?, ?, '王五')"),
                 {QStringLiteral("M%1").arg(i), Id(i)});
        m_rooms->Open(kUnit);
        auto other = m_db->OpenSecondLink(QStringLiteral("OTHER"));
        QVERIFY(ExecADOSQL(*other, QStringLiteral("UPDATE QZ_ROOM_TABLE SET ROOM_STATUS_ID = ? WHERE ROOM_RECORD_ID = ?"),
                           {kSold, Id(5)}));
        // Orphaned bodies of a picture and a document go; a body in use stays.
        Exec(QStringLiteral("INSERT INTO QZ_ROOM_DETAIL_PICTURE_TABLE (PICTURE_RECORD_ID) VALUES ('LOST'), ('KEPT')"));
        Exec(QStringLiteral("INSERT INTO QZ_ROOM_MASTER_PICTURE_TABLE (ROOM_RECORD_ID, PICTURE_RECORD_ID, "
                            "PICTURE_TITLE_NAME) VALUES (?, 'KEPT', 'a.jpg'), (?, 'GONE', 'b.jpg')"),
             {Id(2), Id(6)});
        Exec(QStringLiteral("INSERT INTO QZ_ROOM_DETAIL_FILE_TABLE (FILE_RECORD_ID) VALUES ('LOST')"));

        const TBatchResult r = BatchDeleteRooms(m_rooms->Query, kInitial, *m_progress);
        QCOMPARE(r.Changed, 3);
        QCOMPARE(r.Refused, QStringList{QStringLiteral("阳光花园1栋1单元005：") + kDeleteRowChanged});
        const QStringList left{Id(2), Id(3), Id(4), Id(5)};
        QStringList stored;
        auto q = OpenQuery(kDataBaseAlias, QStringLiteral("SELECT ROOM_RECORD_ID FROM QZ_ROOM_TABLE ORDER BY ROOM_RECORD_ID"));
        for (bool more = q->isValid(); more; more = q->next())
            stored << FieldText(*q, 0);
        QCOMPARE(stored, left);
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM QZ_ROOM_SELL_EMPLOYEE_NAME_TABLE")), 4);
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM QZ_ROOM_PAY_MONEY_TABLE")), 1);
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM QZ_ROOM_COMMISSION_PAY_MONEY_TABLE")), 1);
        // The list shows what is stored: the rooms that stay are in their places.
        QStringList listed;
        for (int row = 0; row < m_rooms->Query.RecordCount(); ++row)
            listed << m_rooms->Query.RowText(row, m_rooms->Query.FieldByName(QStringLiteral("ROOM_RECORD_ID")).Index());
        QCOMPARE(listed, left);
        QVERIFY(!m_rooms->Query.UpdatesPending());
        QCOMPARE(m_rooms->Query.UpdateObject(), &m_rooms->Writer);
        QCOMPARE(Stored(QStringLiteral("SELECT PICTURE_RECORD_ID FROM QZ_ROOM_MASTER_PICTURE_TABLE")), QStringLiteral("KEPT"));
        QCOMPARE(Stored(QStringLiteral("SELECT PICTURE_RECORD_ID FROM QZ_ROOM_DETAIL_PICTURE_TABLE")), QStringLiteral("KEPT"));
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM QZ_ROOM_DETAIL_FILE_TABLE")), 0);
        QVERIFY(!m_progress->StopButtonShown);
    }

    // 250 rooms, each with a payment-plan row, go a hundred at a time; the
    // server refuses the plan row of room 150, so that the second group
    // fails: its hundred rooms stay whole with their rows and in the list,
    // the groups before and after it go.
    void deleteGroupThatFails()
    {
        Rooms(250, [](int) { return kInitial; });
        TQZDatabase& db = AliasDataBase(kDataBaseAlias);
        QVERIFY(ExecADOSQL(db, QStringLiteral("INSERT INTO QZ_CLIENT_OUGHT_MONEY_TABLE (ROOM_RECORD_ID, CHARGE_OUGHT_ID) "
                                              "SELECT ROOM_RECORD_ID, 'C' || ROOM_RECORD_ID FROM QZ_ROOM_TABLE")));
        m_rooms->Open(kUnit);
        m_db->RefuseDeletes(QStringLiteral("QZ_CLIENT_OUGHT_MONEY_TABLE"), QStringLiteral("ROOM_RECORD_ID"), Id(150));
        const TBatchResult r = BatchDeleteRooms(m_rooms->Query, kInitial, *m_progress);
        m_db->AcceptDeletes(QStringLiteral("QZ_CLIENT_OUGHT_MONEY_TABLE"));
        QCOMPARE(r.Changed, 150);
        QVERIFY(r.Refused.isEmpty());
        const QString between = QStringLiteral(" WHERE ROOM_RECORD_ID BETWEEN 'R101' AND 'R200'");
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM QZ_ROOM_TABLE")), 100);
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM QZ_ROOM_TABLE") + between), 100);
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM QZ_CLIENT_OUGHT_MONEY_TABLE")), 100);
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM QZ_CLIENT_OUGHT_MONEY_TABLE") + between), 100);
        QCOMPARE(m_rooms->Query.RecordCount(), 100);
        QCOMPARE(m_rooms->Query.RowText(0, m_rooms->Query.FieldByName(QStringLiteral("ROOM_RECORD_ID")).Index()), Id(101));
        QVERIFY(!m_rooms->Query.UpdatesPending());
        QCOMPARE(m_rooms->Query.UpdateObject(), &m_rooms->Writer);
    }

    // Deletable rooms next to each other each take the place of the one
    // before in the list: all go, with the rooms' own dependents list (the
    // browser's), and the rooms around them stay.
    void deleteNeighbours()
    {
        Rooms(6, [](int i) { return i == 1 || i == 6 ? kPresale : kInitial; });
        for (int i = 1; i <= 6; ++i)
            Exec(QStringLiteral("INSERT INTO QZ_CLIENT_OUGHT_MONEY_TABLE (ROOM_RECORD_ID, CHARGE_OUGHT_ID) VALUES (?, ?)"),
                 {Id(i), QStringLiteral("C%1").arg(i)});
        Exec(QStringLiteral("INSERT INTO QZ_ROOM_PAY_MONEY_TABLE (ROOM_RECORD_ID, PAY_RECORD_ID, PAY_TYPE, PAY_ROOM_MONEY) "
                            "VALUES (?, 'P1', '首付款', 100)"),
             {Id(5)});
        m_rooms->Open(kUnit);
        const TBatchResult r = BatchDeleteRooms(m_rooms->Query, kInitial, *m_progress);
        QCOMPARE(r.Changed, 3);
        const QStringList left{Id(1), Id(5), Id(6)};
        QStringList stored, listed;
        auto q = OpenQuery(kDataBaseAlias, QStringLiteral("SELECT ROOM_RECORD_ID FROM QZ_ROOM_TABLE ORDER BY ROOM_RECORD_ID"));
        for (bool more = q->isValid(); more; more = q->next())
            stored << FieldText(*q, 0);
        for (int row = 0; row < m_rooms->Query.RecordCount(); ++row)
            listed << m_rooms->Query.RowText(row, m_rooms->Query.FieldByName(QStringLiteral("ROOM_RECORD_ID")).Index());
        QCOMPARE(stored, left);
        QCOMPARE(listed, left);
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM QZ_CLIENT_OUGHT_MONEY_TABLE")), 3);
        QVERIFY(!m_rooms->Query.UpdatesPending());
    }

    // The keys of a bulk write counted from 1 (the copy of a region): the
    // 1,000th of a stamp ends in 0, the next one takes the next second's
    // stamp; none repeats.
    void bulkKeysFromOne()
    {
        TBulkRecordKeys keys(m_rooms->Query, QStringLiteral("QZ_ROOM_TABLE"), QStringLiteral("ROOM_RECORD_ID"),
                             QStringLiteral("O"), 1);
        QStringList drawn;
        for (int i = 0; i < 1001; ++i)
            drawn << keys.Next();
        const QString head = drawn.first().left(13);
        QCOMPARE(drawn.first(), head + QStringLiteral("1"));
        QCOMPARE(drawn[998], head + QStringLiteral("999"));
        QCOMPARE(drawn[999], head + QStringLiteral("0"));
        const QDateTime stamp = QDateTime::fromString(head.mid(1), QStringLiteral("yyMMddHHmmss"));
        const QString next = QStringLiteral("O") + stamp.addSecs(1).toString(QStringLiteral("yyMMddHHmmss"));
        QCOMPARE(drawn[1000], next + QStringLiteral("1"));
        QCOMPARE(QSet<QString>(drawn.begin(), drawn.end()).size(), 1001);
    }
};

QTEST_MAIN(TestRoomBatch)
#include "tst_roombatch.moc"
