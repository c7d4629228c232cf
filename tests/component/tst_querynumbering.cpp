// QZ_DB_TEST
// Running numbers drawn by several workstations at the same moment: child
// processes of this program, each with a connection of its own, save
// numbered records into one table whose number column no database key
// guards; every save succeeds and every number is used once. A time-stamp
// key drawn again within its second stays within its column.
#include "QZClock.h"
#include "QZMessageService.h"
#include "QZQueryUnit.h"
#include "QZRecordKeysUnit.h"
#include "QZSessionUnit.h"
#include "QZTestDb.h"
#include "QZTestWorkstations.h"

#include <QApplication>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QtTest>

namespace {

constexpr int kWorkers = 12;
constexpr int kSavesEach = 80;
const char* const kWorkerSwitch = "--number-worker";

// One workstation: waits for the start signal (a file), then saves `count`
// records, each drawing its number, and prints how many were saved and
// every message it was shown.
int RunWorker(const QStringList& args)
{
    // backend, server, database, user, password, save path, count, go-file
    if (args.size() < 10)
        return 2;
    const TConnectionParams p = TTestWorkstations::LinkFrom(args, 2);
    const TSqlType sqlType = TSqlType(args[7].toInt());
    const int count = args[8].toInt();
    const QString go = args[9];
    QTextStream out(stdout);

    TQZDatabase link(kDataBaseAlias);
    if (!link.Open(p)) {
        out << "cannot open: " << link.LastError() << Qt::endl;
        return 3;
    }
    TScopedMessageRecorder messages;
    TQZQuery query;
    query.setObjectName(QStringLiteral("Query"));
    query.SetDatabaseName(kDataBaseAlias);
    query.SetTableName(QStringLiteral("NUMBERED_TABLE"));
    query.SetSQL(QStringLiteral("SELECT * FROM NUMBERED_TABLE WHERE 1 = 0"));
    query.SqlType = sqlType;
    query.SetCachedUpdates(true);
    TQZUpdateSQL writer;
    writer.InsertSQL = {QStringLiteral("insert into NUMBERED_TABLE (DOC_ID, WORKER, SEQ)"),
                        QStringLiteral("values (:DOC_ID, :WORKER, :SEQ)")};
    writer.ModifySQL = {QStringLiteral("update NUMBERED_TABLE"), QStringLiteral("set"),
                        QStringLiteral("DOC_ID = :DOC_ID,"), QStringLiteral("WORKER = :WORKER,"),
                        QStringLiteral("SEQ = :SEQ"), QStringLiteral("where"), QStringLiteral("DOC_ID = :OLD_DOC_ID")};
    writer.DeleteSQL = {QStringLiteral("delete from NUMBERED_TABLE where DOC_ID = :OLD_DOC_ID")};
    query.SetUpdateObject(&writer);
    TInsertDataArray inserts(1);
    inserts[0].FieldName = QStringLiteral("DOC_ID");
    inserts[0].DisplayName = QStringLiteral("单据号");
    inserts[0].Kind = QStringLiteral("M");
    inserts[0].Prefix = QStringLiteral("F");
    inserts[0].Length = 10;
    TCheckDataArray checks(1);
    checks[0].SQL = QStringLiteral("SELECT DOC_ID FROM NUMBERED_TABLE WHERE ");
    checks[0].Keys[0] = TCheckFieldsData{QStringLiteral("DOC_ID"), QStringLiteral("DOC_ID"), {}, {}, QStringLiteral("C")};
    checks[0].FocusField = QStringLiteral("DOC_ID");
    checks[0].Message = QStringLiteral("单据号重复");
    checks[0].Unique = true;
    query.SetInsertData(inserts);
    query.SetCheckData(checks);
    query.YearMonth = QStringLiteral("200803");
    query.OpenData();

    TTestWorkstations::WaitForStart(go);

    int saved = 0;
    for (int i = 0; i < count; ++i) {
        try {
            query.AppendRecord();
            query.FieldByName(QStringLiteral("WORKER")).SetAsString(args[1]);
            query.FieldByName(QStringLiteral("SEQ")).SetAsInteger(i);
            query.SaveRecord();
            if (query.Saved)
                ++saved;
        } catch (const std::exception& e) {
            out << "exception: " << e.what() << Qt::endl;
        }
        if (query.IsEditing())
            query.Cancel();
    }
    for (const QString& text : messages.Recorder.Texts())
        out << "message: " << text << Qt::endl;
    out << "saved " << saved << Qt::endl;
    return saved == count ? 0 : 1;
}

} // namespace

class TestQueryNumbering : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }

    // Half the workstations save by the statement path, half through the
    // change cache, into the same table at the same time.
    void manyWorkstationsDrawUniqueNumbers()
    {
        TQZTestDb db;
        db.Exec(QStringLiteral("CREATE TABLE NUMBERED_TABLE (DOC_ID VARCHAR(20), WORKER VARCHAR(10), SEQ INTEGER)"));
        const TConnectionParams& p = db.Params();
        QList<QStringList> arguments;
        for (int w = 0; w < kWorkers; ++w)
            arguments << QStringList{QStringLiteral("W%1").arg(w)} + TTestWorkstations::LinkArguments(p)
                             + QStringList{QString::number(int(w % 2 == 0 ? urStandard : urSql_Server)),
                                           QString::number(kSavesEach)};
        TTestWorkstations workers(kWorkerSwitch, arguments);
        QString failure;
        QVERIFY2(workers.Start(&failure), qPrintable(failure));
        QList<QByteArray> outputs;
        QVERIFY2(workers.Finish(120000, &outputs, &failure), qPrintable(failure));
        for (const QByteArray& output : outputs)
            QVERIFY2(output.endsWith(QByteArray("saved ") + QByteArray::number(kSavesEach) + '\n'), output.constData());

        QSqlQuery q(db.Link().Handle());
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT DOC_ID), MIN(DOC_ID), MAX(DOC_ID) "
                                      "FROM NUMBERED_TABLE")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), kWorkers * kSavesEach);
        QCOMPARE(q.value(1).toInt(), kWorkers * kSavesEach);
        QCOMPARE(q.value(2).toString(), QStringLiteral("F2008030001"));
        QCOMPARE(q.value(3).toString(), QStringLiteral("F200803%1").arg(kWorkers * kSavesEach, 4, 10, QLatin1Char('0')));
    }

    // The second receipt key of a workstation within one second (the
    // receipts' key column holds 16 characters): a head with room left takes
    // a suffix; a head as long as the column (a three-digit workstation
    // number) takes the next second's stamp instead, never a 17th character.
    void stampKeyWithinItsColumn_data()
    {
        QTest::addColumn<QString>("workstation");
        QTest::addColumn<QString>("second");
        QTest::newRow("room for a suffix") << "12" << "R122403011200590";
        QTest::newRow("head as long as the column") << "123" << "R123240301120100";
    }
    void stampKeyWithinItsColumn()
    {
        QFETCH(QString, workstation);
        QFETCH(QString, second);
        TQZTestDb db;
        db.Exec(QStringLiteral("CREATE TABLE QZ_ROOM_PAY_MONEY_TABLE (ROOM_RECORD_ID VARCHAR(16), PAY_RECORD_ID VARCHAR(16))"));
        const QString computer = SessionComputerID;
        SessionComputerID = workstation;
        SetServerClock([] { return QDateTime(QDate(2024, 3, 1), QTime(12, 0, 59)); });
        const auto restore = qScopeGuard([&] {
            SetServerClock({});
            SessionComputerID = computer;
        });
        const QString table = QStringLiteral("QZ_ROOM_PAY_MONEY_TABLE"), field = QStringLiteral("PAY_RECORD_ID");
        const QString first = NextStampKey(db.Link(), table, field, QStringLiteral("R"));
        QCOMPARE(first, QStringLiteral("R") + workstation + QStringLiteral("240301120059"));
        db.Exec(QStringLiteral("INSERT INTO QZ_ROOM_PAY_MONEY_TABLE VALUES ('O1', '%1')").arg(first));
        QCOMPARE(NextStampKey(db.Link(), table, field, QStringLiteral("R")), second);
    }
};

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], kWorkerSwitch) == 0) {
        QApplication app(argc, argv);
        return RunWorker(app.arguments().mid(1));
    }
    QApplication app(argc, argv);
    TestQueryNumbering test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_querynumbering.moc"
