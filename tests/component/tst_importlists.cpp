// QZ_DB_TEST: the list of an import's refused rows stays small whatever the
// sheet holds: a cell of 4 MiB that every row shares (as one shared string of
// a workbook is) is quoted cut short, and the memory the run takes beyond the
// sheet stays under a megabyte's blocks (the large allocations of this
// program are followed); a sheet of many refused rows lists the first
// thousand and counts the rest.
#include "ClientExcelImportUnit.h"
#include "QZMessageService.h"
#include "QZSQLUnit.h"
#include "QZSchemaUnit.h"
#include "QZTestDb.h"
#include "QZTestLargeAllocations.h"
#include "QZTestSession.h"
#include "QZUpdateSQL.h"

#include <QtTest>

namespace {

const TImportPairs kPairs{{QStringLiteral("编号"), QStringLiteral("CLIENT_ID")},
                          {QStringLiteral("姓名"), QStringLiteral("CLIENT_NAME")}};

// Rows 2 on of a sheet of two columns, every 姓名 the same text.
TWorkbookSheet Sheet(int rows, const QString& name)
{
    TWorkbookSheet sheet;
    sheet.Columns = {QStringLiteral("编号"), QStringLiteral("姓名")};
    for (int r = 0; r < rows; ++r)
        sheet.Rows.push_back({r + 2, {{0, QStringLiteral("K%1").arg(r + 1)}, {1, name}}});
    return sheet;
}

// The client list as the viewing-client window keeps it.
struct TClients {
    TQZQuery Query;
    TQZUpdateSQL Writer;
    TClients()
    {
        Query.StoreTableName(QStringLiteral("QZ_SEE_CLIENT_TABLE"));
        Query.SetDatabaseName(kDataBaseAlias);
        Query.SetCachedUpdates(true);
        Writer.SetRowStatements(QStringLiteral("QZ_SEE_CLIENT_TABLE"), OriginalTableColumns(QStringLiteral("QZ_SEE_CLIENT_TABLE")),
                                {QStringLiteral("CLIENT_RECORD_ID")});
        Query.SetUpdateObject(&Writer);
        Query.SetSQL(QStringLiteral("SELECT * FROM QZ_SEE_CLIENT_TABLE"));
        Query.OpenData();
    }
};

} // namespace

class TestImportLists : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TQZTestDb> m_db;

private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }
    void init() { m_db = FreshSessionDb(); }
    void cleanup() { m_db.reset(); }

    void sharedHugeCellQuotedShort()
    {
        if (!QZ_ALLOCATIONS_FOLLOWED)
            QSKIP("allocations are not followed in a sanitized build");
        const QString huge(2 << 20, QChar(0x540D)); // 4 MiB of text
        const TWorkbookSheet sheet = Sheet(50, huge);
        TClients clients;
        TScopedMessageRecorder rec;
        TPeakRise rise;
        const TExcelImportResult result = RunExcelImport(ClientExcelImport(), clients.Query, QStringLiteral("001"), sheet, kPairs);
        // Not one more block of a megabyte than the run's own bookkeeping.
        QVERIFY2(rise.Bytes() < (1 << 20), qPrintable(QString::number(rise.Bytes())));
        QCOMPARE(result.Imported, 0);
        const QString tail = ClientExcelImport().Texts.FailedTail;
        QCOMPARE(result.Errors.size(), 150);
        QCOMPARE(result.Errors.mid(0, 3),
                 (QStringList{QStringLiteral("第2行“姓名”列：太长"),
                              QStringLiteral("客户资料:K1\n") + QString(40, QChar(0x540D)) + QStringLiteral("…\n") + tail,
                              QString(50, QLatin1Char('-'))}));
        QCOMPARE(GetSQLString(kDataBaseAlias, QStringLiteral("SELECT COUNT(*) FROM QZ_SEE_CLIENT_TABLE")), QStringLiteral("0"));
    }

    // The list holds its first 1000 refused rows whole (three lines each
    // here: the refusal, the row's entry, the rule); a row beyond is only
    // counted, in the list's last line.
    void manyRefusedRowsCounted_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("last");
        QTest::newRow("999 rows") << 999 << QString(50, QLatin1Char('-'));
        QTest::newRow("1000 rows") << 1000 << QString(50, QLatin1Char('-'));
        QTest::newRow("1001 rows") << 1001 << QStringLiteral("……还有1行没有列出");
    }
    void manyRefusedRowsCounted()
    {
        QFETCH(int, rows);
        QFETCH(QString, last);
        const TWorkbookSheet sheet = Sheet(rows, QString(21, QChar(0x738B)));
        TClients clients;
        TScopedMessageRecorder rec;
        const TExcelImportResult result = RunExcelImport(ClientExcelImport(), clients.Query, QStringLiteral("001"), sheet, kPairs);
        const int listed = qMin(rows, 1000);
        QCOMPARE(result.Errors.size(), listed * 3 + (rows > listed ? 1 : 0));
        QCOMPARE(result.Errors.at(listed * 3 - 3), QStringLiteral("第%1行“姓名”列：太长").arg(listed + 1));
        QCOMPARE(result.Errors.last(), last);
        QCOMPARE(result.Imported, 0);
        QVERIFY(!clients.Query.UpdatesPending());
    }
};

QTEST_MAIN(TestImportLists)
#include "tst_importlists.moc"
