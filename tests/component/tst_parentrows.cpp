// QZ_DB_TEST: rows stored under a parent that another workstation deletes
// meanwhile (a contact entry under its client, an employee's document under
// the employee, a returned room's receipt under the returned room, a
// building's pictures and documents, a room model's picture, an employee
// under the department): the parent deleted on a second connection, the save
// on the first is refused with the stale-row message and stores nothing, on
// both write paths of the query; with the parent there the same save goes
// through. And the parent's delete holds the parent before anything under it
// goes.
#include "QZMessageService.h"
#include "QZQueryUnit.h"
#include "QZSQLUnit.h"
#include "QZSchemaUnit.h"
#include "QZTestRowList.h"
#include "QZTestDb.h"
#include "QZTestSession.h"

#include <QtTest>

#include <utility>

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

// One row of each kind of parent and of a row stored under it.
QList<std::pair<QString, TParentCase>> Cases()
{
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
    const QString building = QStringLiteral("REGION_RECORD_ID, PRIOR_ID, REGION_NAME) VALUES ('001002', '001', '2号楼'");
    const TParentCase regionPicture{
        QStringLiteral("QZ_REGION_TABLE"), building, QStringLiteral("REGION_RECORD_ID"), QStringLiteral("001002"),
        QStringLiteral("QZ_REGION_MASTER_PICTURE_TABLE"),
        {QStringLiteral("PICTURE_RECORD_ID")},
        {{QStringLiteral("PICTURE_RECORD_ID"), QStringLiteral("A1")},
         {QStringLiteral("REGION_RECORD_ID"), QStringLiteral("001002")},
         {QStringLiteral("PICTURE_TITLE_NAME"), QStringLiteral("外立面.jpg")}}};
    const TParentCase regionDocument{
        QStringLiteral("QZ_REGION_TABLE"), building, QStringLiteral("REGION_RECORD_ID"), QStringLiteral("001002"),
        QStringLiteral("QZ_REGION_MASTER_FILE_TABLE"),
        {QStringLiteral("FILE_RECORD_ID")},
        {{QStringLiteral("FILE_RECORD_ID"), QStringLiteral("A2")},
         {QStringLiteral("REGION_RECORD_ID"), QStringLiteral("001002")},
         {QStringLiteral("FILE_TITLE_NAME"), QStringLiteral("规划许可证.pdf")}}};
    const TParentCase modelPicture{
        QStringLiteral("QZ_ROOM_MODEL_TABLE"),
        QStringLiteral("MODEL_RECORD_ID, REGION_RECORD_ID, ROOM_MODEL) VALUES ('M1', '001', '两室一厅'"),
        QStringLiteral("MODEL_RECORD_ID"),
        QStringLiteral("M1"),
        QStringLiteral("QZ_MODEL_MASTER_PICTURE_TABLE"),
        {QStringLiteral("PICTURE_RECORD_ID")},
        {{QStringLiteral("PICTURE_RECORD_ID"), QStringLiteral("A3")},
         {QStringLiteral("MODEL_RECORD_ID"), QStringLiteral("M1")},
         {QStringLiteral("PICTURE_TITLE_NAME"), QStringLiteral("户型图.jpg")}}};
    const TParentCase employee{
        QStringLiteral("SYS_COMPANY_TABLE"),
        QStringLiteral("COMPANY_ID, PRIOR_ID, ORDER_ID, COMPANY_NAME) VALUES ('D01', 'G001', 1, '销售部'"),
        QStringLiteral("COMPANY_ID"),
        QStringLiteral("D01"),
        QStringLiteral("QZ_EMPLOYEE_TABLE"),
        {QStringLiteral("EMPLOYEE_RECORD_ID")},
        {{QStringLiteral("EMPLOYEE_RECORD_ID"), QStringLiteral("E2")},
         {QStringLiteral("COMPANY_ID"), QStringLiteral("D01")},
         {QStringLiteral("EMPLOYEE_ID"), QStringLiteral("0002")},
         {QStringLiteral("EMPLOYEE_NAME"), QStringLiteral("赵六")}}};
    return {{QStringLiteral("a contact entry"), contact},
            {QStringLiteral("an employee's document"), document},
            {QStringLiteral("a returned room's receipt"), receipt},
            {QStringLiteral("a building's picture"), regionPicture},
            {QStringLiteral("a building's document"), regionDocument},
            {QStringLiteral("a room model's picture"), modelPicture},
            {QStringLiteral("a department's employee"), employee}};
}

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

private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }
    void init() { m_db = FreshSessionDb(); }
    void cleanup() { m_db.reset(); }

    void savedUnderADeletedParent_data()
    {
        QTest::addColumn<TParentCase>("c");
        QTest::addColumn<bool>("standard");
        for (const auto& [name, c] : Cases()) {
            QTest::newRow(qPrintable(name + QStringLiteral(", applied"))) << c << false;
            QTest::newRow(qPrintable(name + QStringLiteral(", by statement"))) << c << true;
        }
    }
    void savedUnderADeletedParent()
    {
        QFETCH(TParentCase, c);
        QFETCH(bool, standard);
        m_db->Exec(QStringLiteral("INSERT INTO %1 (%2)").arg(c.Parent, c.ParentRow));
        TTestRowList list(c.Child, c.ChildKeys, kDataBaseAlias, standard);
        // The other workstation deletes the parent after this one listed it.
        auto other = m_db->OpenSecondLink(QStringLiteral("OTHER"));
        QVERIFY(ExecADOSQL(*other, QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(c.Parent, c.ParentKey), {c.ParentId}));
        TScopedMessageRecorder rec;
        list.Append(c.ChildRow);
        QVERIFY_THROWS_EXCEPTION(EAbort, list.Query.SaveRecord());
        QCOMPARE(rec.Recorder.Texts(), QStringList{kStale});
        QCOMPARE(Count(c.Child), 0);
        // The row stays as typed, to be corrected or cancelled.
        QCOMPARE(list.Query.State(), TDataSetState::Insert);
        list.Query.CancelRecord();

        // With the parent stored again the same row is saved.
        m_db->Exec(QStringLiteral("INSERT INTO %1 (%2)").arg(c.Parent, c.ParentRow));
        list.Append(c.ChildRow);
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

    // A new row the server refused was never stored: saved again after the
    // parent has been deleted meanwhile, it is refused as any new row is.
    void refusedRowChecksItsParentAgain_data()
    {
        QTest::addColumn<bool>("standard");
        QTest::newRow("applied") << false;
        QTest::newRow("by statement") << true;
    }
    void refusedRowChecksItsParentAgain()
    {
        QFETCH(bool, standard);
        const TParentCase c = Cases().first().second;
        m_db->Exec(QStringLiteral("INSERT INTO %1 (%2)").arg(c.Parent, c.ParentRow));
        m_db->RefuseInserts(c.Child, c.ChildKeys.first(), c.ChildRow.value(c.ChildKeys.first()));
        TTestRowList list(c.Child, c.ChildKeys, kDataBaseAlias, standard);
        TScopedMessageRecorder rec;
        list.Append(c.ChildRow);
        try {
            list.Query.SaveRecord();
        } catch (const EAbort&) {
        } catch (const EDatabaseError&) {
        }
        QVERIFY(!list.Query.Saved);
        QCOMPARE(Count(c.Child), 0);
        m_db->AcceptInserts(c.Child);
        auto other = m_db->OpenSecondLink(QStringLiteral("OTHER"));
        QVERIFY(ExecADOSQL(*other, QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(c.Parent, c.ParentKey), {c.ParentId}));
        rec.Recorder.Clear();
        QVERIFY_THROWS_EXCEPTION(EAbort, list.Query.SaveRecord());
        QCOMPARE(rec.Recorder.Texts(), QStringList{kStale});
        QCOMPARE(Count(c.Child), 0);
        QCOMPARE(list.Query.State(), TDataSetState::Insert);
    }

    // A parent's delete holds its own row before its rules delete what is
    // stored under it: a row that another workstation saves under the
    // parent in between waits for the delete (here: gives up after a short
    // wait) and is refused, and nothing is left under the deleted parent.
    void deleteHoldsTheParentFirst_data()
    {
        QTest::addColumn<TParentCase>("c");
        for (const auto& [name, c] : Cases())
            QTest::newRow(qPrintable(name)) << c;
    }
    void deleteHoldsTheParentFirst()
    {
        QFETCH(TParentCase, c);
        m_db->Exec(QStringLiteral("INSERT INTO %1 (%2)").arg(c.Parent, c.ParentRow));
        auto other = m_db->OpenSecondLink(QStringLiteral("OTHER"));
        WaitBriefly(*other);
        TTestRowList children(c.Child, c.ChildKeys, QStringLiteral("OTHER"));
        // The parent's list as its window keeps it, whose rule deletes the
        // rows stored under the parent before the parent goes.
        TTestRowList parents(c.Parent, {c.ParentKey});
        bool savedMeanwhile = false;
        parents.Query.BeforeDelete = [&](TQZDataSet&) {
            QVERIFY(ExecSQL(kDataBaseAlias, QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(c.Child, c.ParentKey),
                            {c.ParentId}));
            children.Append(c.ChildRow);
            savedMeanwhile = children.TrySave();
        };
        QVERIFY(parents.Query.Locate(c.ParentKey, c.ParentId));
        TScopedMessageRecorder rec;
        {
            TQueryFlags quiet(parents.Query, TQueryFlags::NoDeleteConfirm);
            parents.Query.DeleteRecord();
        }
        QVERIFY(parents.Query.Saved);
        QVERIFY2(!savedMeanwhile, "a row was stored under the parent while its delete was open");
        QCOMPARE(Count(c.Child), 0);
        QCOMPARE(Count(c.Parent, QStringLiteral(" WHERE %1 = '%2'").arg(c.ParentKey, c.ParentId)), 0);
    }
};

QTEST_MAIN(TestParentRows)
#include "tst_parentrows.moc"
