// QZ_DB_TEST: rows stored under a parent that another workstation deletes
// meanwhile (a contact entry under its client, an employee's document under
// the employee, a returned room's receipt under the returned room, a
// building's pictures and documents, a room model's picture, an employee
// under the department, and what lives directly under a region: a floor, a
// room, a returned room, a viewing client, a room model, a user's right on
// a project): the parent deleted on a second connection, the save on the
// first is refused with the stale-row message and stores nothing, on both
// write paths of the query; with the parent there the same save goes
// through. And the parent's delete holds the parent before anything under it
// goes, and waits for a save under it that holds the parent already.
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
    QString ChildColumn = {}; // the child's column of the parent's key, when not named as the parent's
    QString Under() const { return ChildColumn.isEmpty() ? ParentKey : ChildColumn; }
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
    const QString region = QStringLiteral("REGION_RECORD_ID");
    const TParentCase floor{QStringLiteral("QZ_REGION_TABLE"), building, region, QStringLiteral("001002"),
                            QStringLiteral("QZ_REGION_TABLE"), {region},
                            {{region, QStringLiteral("001002001")}, {QStringLiteral("PRIOR_ID"), QStringLiteral("001002")},
                             {QStringLiteral("REGION_NAME"), QStringLiteral("一层")}},
                            QStringLiteral("PRIOR_ID")};
    const TParentCase room{QStringLiteral("QZ_REGION_TABLE"), building, region, QStringLiteral("001002"),
                           QStringLiteral("QZ_ROOM_TABLE"), {QStringLiteral("ROOM_RECORD_ID")},
                           {{QStringLiteral("ROOM_RECORD_ID"), QStringLiteral("O1")}, {region, QStringLiteral("001002")},
                            {QStringLiteral("ROOM_ID"), QStringLiteral("101")}}};
    const TParentCase returnedRoom{QStringLiteral("QZ_REGION_TABLE"), building, region, QStringLiteral("001002"),
                                   QStringLiteral("QZ_RETURN_ROOM_TABLE"), {QStringLiteral("ROOM_RECORD_ID")},
                                   {{QStringLiteral("ROOM_RECORD_ID"), QStringLiteral("O2")},
                                    {region, QStringLiteral("001002")}, {QStringLiteral("ROOM_ID"), QStringLiteral("102")}}};
    const TParentCase client{QStringLiteral("QZ_REGION_TABLE"), building, region, QStringLiteral("001002"),
                             QStringLiteral("QZ_SEE_CLIENT_TABLE"), {QStringLiteral("CLIENT_RECORD_ID")},
                             {{QStringLiteral("CLIENT_RECORD_ID"), QStringLiteral("C9")}, {region, QStringLiteral("001002")},
                              {QStringLiteral("CLIENT_ID"), QStringLiteral("K9")}}};
    const TParentCase model{QStringLiteral("QZ_REGION_TABLE"), building, region, QStringLiteral("001002"),
                            QStringLiteral("QZ_ROOM_MODEL_TABLE"), {QStringLiteral("MODEL_RECORD_ID"), region},
                            {{QStringLiteral("MODEL_RECORD_ID"), QStringLiteral("M9")}, {region, QStringLiteral("001002")},
                             {QStringLiteral("ROOM_MODEL"), QStringLiteral("三室两厅")}}};
    const TParentCase right{QStringLiteral("QZ_REGION_TABLE"),
                            QStringLiteral("REGION_RECORD_ID, PRIOR_ID, REGION_NAME) VALUES ('003', 'G001', '滨江苑'"), region,
                            QStringLiteral("003"), QStringLiteral("SYS_USER_REGION_RIGHT_TABLE"),
                            {QStringLiteral("USE_ID"), region},
                            {{QStringLiteral("USE_ID"), QStringLiteral("U2")}, {region, QStringLiteral("003")}}};
    return {{QStringLiteral("a contact entry"), contact},
            {QStringLiteral("an employee's document"), document},
            {QStringLiteral("a returned room's receipt"), receipt},
            {QStringLiteral("a building's picture"), regionPicture},
            {QStringLiteral("a building's document"), regionDocument},
            {QStringLiteral("a room model's picture"), modelPicture},
            {QStringLiteral("a department's employee"), employee},
            {QStringLiteral("a building's floor"), floor},
            {QStringLiteral("a building's room"), room},
            {QStringLiteral("a building's returned room"), returnedRoom},
            {QStringLiteral("a building's viewing client"), client},
            {QStringLiteral("a building's room model"), model},
            {QStringLiteral("a user's right on a project"), right}};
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
    // Every case on both write paths of the query.
    static void CasesOnBothPaths()
    {
        QTest::addColumn<TParentCase>("c");
        QTest::addColumn<bool>("standard");
        for (const auto& [name, c] : Cases()) {
            QTest::newRow(qPrintable(name + QStringLiteral(", applied"))) << c << false;
            QTest::newRow(qPrintable(name + QStringLiteral(", by statement"))) << c << true;
        }
    }
    // The condition of the child rows stored under the case's parent.
    static QString Under(const TParentCase& c) { return QStringLiteral(" WHERE %1 = '%2'").arg(c.Under(), c.ParentId); }

private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }
    void init() { m_db = FreshSessionDb(); }
    void cleanup() { m_db.reset(); }

    void savedUnderADeletedParent_data() { CasesOnBothPaths(); }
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
        QCOMPARE(Count(c.Child, Under(c)), 0);
        // The row stays as typed, to be corrected or cancelled.
        QCOMPARE(list.Query.State(), TDataSetState::Insert);
        list.Query.CancelRecord();

        // With the parent stored again the same row is saved.
        m_db->Exec(QStringLiteral("INSERT INTO %1 (%2)").arg(c.Parent, c.ParentRow));
        list.Append(c.ChildRow);
        list.Query.SaveRecord();
        QCOMPARE(Count(c.Child, Under(c)), 1);

        // Moved onto a parent deleted meanwhile: refused too.
        m_db->Exec(QStringLiteral("INSERT INTO %1 (%2)").arg(c.Parent, QString(c.ParentRow).replace(c.ParentId, QStringLiteral("Z9"))));
        QVERIFY(ExecADOSQL(*other, QStringLiteral("DELETE FROM %1 WHERE %2 = 'Z9'").arg(c.Parent, c.ParentKey)));
        list.Query.EditRecord();
        list.Query.FieldByName(c.Under()).SetAsString(QStringLiteral("Z9"));
        QVERIFY_THROWS_EXCEPTION(EAbort, list.Query.SaveRecord());
        QCOMPARE(rec.Recorder.Texts().last(), kStale);
        QCOMPARE(Count(c.Child, QStringLiteral(" WHERE %1 = 'Z9'").arg(c.Under())), 0);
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
            QVERIFY(ExecSQL(kDataBaseAlias, QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(c.Child, c.Under()),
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
        QCOMPARE(Count(c.Child, Under(c)), 0);
        QCOMPARE(Count(c.Parent, QStringLiteral(" WHERE %1 = '%2'").arg(c.ParentKey, c.ParentId)), 0);
    }

    // The other order: a row under the parent is being saved on the other
    // workstation (its save holds the parent, the row not sent yet) when
    // the parent's delete begins. The delete waits for the save (here: gives
    // up after a short wait), and the parent stays with the row saved under
    // it; had the delete gone on, it would have found nothing under the
    // parent, and the row would be stored under a parent that is gone.
    void deleteWaitsForASaveUnderway_data() { CasesOnBothPaths(); }
    void deleteWaitsForASaveUnderway()
    {
        QFETCH(TParentCase, c);
        QFETCH(bool, standard);
        m_db->Exec(QStringLiteral("INSERT INTO %1 (%2)").arg(c.Parent, c.ParentRow));
        auto other = m_db->OpenSecondLink(QStringLiteral("OTHER"));
        WaitBriefly(m_db->Link());
        TTestRowList parents(c.Parent, {c.ParentKey});
        parents.Query.BeforeDelete = [&](TQZDataSet&) {
            QVERIFY(ExecSQL(kDataBaseAlias, QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(c.Child, c.Under()),
                            {c.ParentId}));
        };
        QVERIFY(parents.Query.Locate(c.ParentKey, c.ParentId));
        bool deleteTried = false;
        TTestRowList children(c.Child, c.ChildKeys, QStringLiteral("OTHER"), standard, [&](TQZDataSet&) {
            if (std::exchange(deleteTried, true))
                return;
            TQueryFlags quiet(parents.Query, TQueryFlags::NoDeleteConfirm);
            try {
                parents.Query.DeleteRecord();
            } catch (const std::exception&) {
                // the delete gave up on the parent the save holds
            }
        });
        TScopedMessageRecorder rec;
        children.Append(c.ChildRow);
        QVERIFY(children.TrySave());
        QVERIFY(deleteTried);
        QVERIFY2(!parents.Query.Saved, "the parent was deleted while a save under it held it");
        QCOMPARE(Count(c.Parent, QStringLiteral(" WHERE %1 = '%2'").arg(c.ParentKey, c.ParentId)), 1);
        QCOMPARE(Count(c.Child, Under(c)), 1);
    }
};

QTEST_MAIN(TestParentRows)
#include "tst_parentrows.moc"
