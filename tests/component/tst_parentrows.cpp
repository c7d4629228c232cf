// QZ_DB_TEST: rows stored under a parent that another workstation deletes
// meanwhile (a contact entry under its client, an employee's document under
// the employee, a returned room's receipt under the returned room): the
// parent deleted on a second connection, the save on the first is refused
// with the stale-row message and stores nothing, on both write paths of the
// query; with the parent there the same save goes through.
#include "QZMessageService.h"
#include "QZQueryUnit.h"
#include "QZSQLUnit.h"
#include "QZSchemaUnit.h"
#include "QZTestDb.h"
#include "QZTestSession.h"
#include "QZUpdateSQL.h"

#include <QtTest>

namespace {

struct TParentCase {
    QString Parent;        // the parent's table
    QString ParentRow;     // its columns and values: "COLUMNS) VALUES (..."
    QString ParentKey;     // the parent's key column and value
    QString ParentId;
    QString Child;         // the child table
    QStringList ChildKeys; // its key columns
    QHash<QString, QString> ChildRow; // column -> value of the new child
};

const QString kStale = QStringLiteral("该记录已被其它用户删除或在其它窗口被删除");

} // namespace

Q_DECLARE_METATYPE(TParentCase)

class TestParentRows : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TQZTestDb> m_db;

    static int Count(const QString& table, const QString& where = {})
    {
        return int(GetSQLFloat(kDataBaseAlias, QStringLiteral("SELECT COUNT(*) FROM ") + table + where));
    }

    // The child table's list as a window keeps it: cached updates through
    // a whole-row writer, `standard` the statement path.
    struct TChildList {
        TQZQuery Query;
        TQZUpdateSQL Writer;
        TChildList(const TParentCase& c, bool standard)
        {
            Query.StoreTableName(c.Child);
            Query.SetDatabaseName(kDataBaseAlias);
            Query.SetCachedUpdates(true);
            Query.SqlType = standard ? urStandard : urSql_Server;
            Writer.SetRowStatements(c.Child, OriginalTableColumns(c.Child), c.ChildKeys);
            Query.SetUpdateObject(&Writer);
            Query.SetSQL(QStringLiteral("SELECT * FROM ") + c.Child);
            Query.OpenData();
        }
    };

    static void Add(TQZQuery& q, const QHash<QString, QString>& row)
    {
        q.AppendRecord();
        for (auto it = row.cbegin(); it != row.cend(); ++it)
            q.FieldByName(it.key()).SetAsString(it.value());
    }

private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }
    void init() { m_db = FreshSessionDb(); }
    void cleanup() { m_db.reset(); }

    void savedUnderADeletedParent_data()
    {
        QTest::addColumn<TParentCase>("c");
        QTest::addColumn<bool>("standard");
        const TParentCase contact{
            QStringLiteral("QZ_SEE_CLIENT_TABLE"),
            QStringLiteral("REGION_RECORD_ID, CLIENT_RECORD_ID, CLIENT_ID, CLIENT_NAME) VALUES ('001', 'C0003', 'K3', '王五'"),
            QStringLiteral("CLIENT_RECORD_ID"),
            QStringLiteral("C0003"),
            QStringLiteral("QZ_CLIENT_DEMAND_TABLE"),
            {QStringLiteral("DEMAND_RECORD_ID")},
            {{QStringLiteral("DEMAND_RECORD_ID"), QStringLiteral("D9")},
             {QStringLiteral("CLIENT_RECORD_ID"), QStringLiteral("C0003")},
             {QStringLiteral("DEMAND_ID"), QStringLiteral("W9")}}};
        const TParentCase document{
            QStringLiteral("QZ_EMPLOYEE_TABLE"),
            QStringLiteral("COMPANY_ID, EMPLOYEE_RECORD_ID, EMPLOYEE_ID, EMPLOYEE_NAME) VALUES ('01', 'E1', '0001', '李四'"),
            QStringLiteral("EMPLOYEE_RECORD_ID"),
            QStringLiteral("E1"),
            QStringLiteral("QZ_EMPLOYEE_MASTER_FILE_TABLE"),
            {QStringLiteral("FILE_RECORD_ID")},
            {{QStringLiteral("FILE_RECORD_ID"), QStringLiteral("X1")},
             {QStringLiteral("EMPLOYEE_RECORD_ID"), QStringLiteral("E1")},
             {QStringLiteral("FILE_TITLE_NAME"), QStringLiteral("合同.pdf")}}};
        const TParentCase receipt{
            QStringLiteral("QZ_RETURN_ROOM_TABLE"),
            QStringLiteral("REGION_RECORD_ID, ROOM_RECORD_ID, ROOM_ID) VALUES ('001', 'R1', '101'"),
            QStringLiteral("ROOM_RECORD_ID"),
            QStringLiteral("R1"),
            QStringLiteral("QZ_ROOM_PAY_MONEY_TABLE"),
            {QStringLiteral("ROOM_RECORD_ID"), QStringLiteral("PAY_RECORD_ID"), QStringLiteral("PAY_TYPE")},
            {{QStringLiteral("ROOM_RECORD_ID"), QStringLiteral("R1")},
             {QStringLiteral("PAY_RECORD_ID"), QStringLiteral("P1")},
             {QStringLiteral("PAY_TYPE"), QStringLiteral("退款")},
             {QStringLiteral("PAY_ROOM_MONEY"), QStringLiteral("1000")}}};
        QTest::newRow("a contact entry, applied") << contact << false;
        QTest::newRow("a contact entry, by statement") << contact << true;
        QTest::newRow("an employee's document, applied") << document << false;
        QTest::newRow("an employee's document, by statement") << document << true;
        QTest::newRow("a returned room's receipt, applied") << receipt << false;
        QTest::newRow("a returned room's receipt, by statement") << receipt << true;
    }
    void savedUnderADeletedParent()
    {
        QFETCH(TParentCase, c);
        QFETCH(bool, standard);
        m_db->Exec(QStringLiteral("INSERT INTO %1 (%2)").arg(c.Parent, c.ParentRow));
        TChildList list(c, standard);
        // The other workstation deletes the parent after this one listed it.
        auto other = m_db->OpenSecondLink(QStringLiteral("OTHER"));
        QVERIFY(ExecADOSQL(*other, QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(c.Parent, c.ParentKey), {c.ParentId}));
        TScopedMessageRecorder rec;
        Add(list.Query, c.ChildRow);
        QVERIFY_THROWS_EXCEPTION(EAbort, list.Query.SaveRecord());
        QCOMPARE(rec.Recorder.Texts(), QStringList{kStale});
        QCOMPARE(Count(c.Child), 0);
        // The row stays as typed, to be corrected or cancelled.
        QCOMPARE(list.Query.State(), TDataSetState::Insert);
        list.Query.CancelRecord();

        // With the parent stored again the same row is saved.
        m_db->Exec(QStringLiteral("INSERT INTO %1 (%2)").arg(c.Parent, c.ParentRow));
        Add(list.Query, c.ChildRow);
        list.Query.SaveRecord();
        QCOMPARE(Count(c.Child), 1);

        // Moved onto a parent deleted meanwhile: refused too.
        m_db->Exec(QStringLiteral("INSERT INTO %1 (%2)").arg(c.Parent, QString(c.ParentRow).replace(c.ParentId, QStringLiteral("Z9"))));
        QVERIFY(ExecADOSQL(*other, QStringLiteral("DELETE FROM %1 WHERE %2 = 'Z9'").arg(c.Parent, c.ParentKey)));
        list.Query.EditRecord();
        list.Query.FieldByName(c.ParentKey).SetAsString(QStringLiteral("Z9"));
        QVERIFY_THROWS_EXCEPTION(EAbort, list.Query.SaveRecord());
        QCOMPARE(rec.Recorder.Texts().last(), kStale);
        QCOMPARE(Count(c.Child, QStringLiteral(" WHERE %1 = 'Z9'").arg(c.ParentKey)), 0);
        list.Query.CancelRecord();
    }
};

QTEST_MAIN(TestParentRows)
#include "tst_parentrows.moc"
