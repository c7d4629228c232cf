// QZ_DB_TEST: the data-set export to an Excel workbook, read back cell by cell:
// where titles, captions, rows and footers stand, how each kind of field is
// written, and that a refused or failed export leaves the file and the data
// set as they were.
#include "DatasetToExcelUnit.h"
#include "QZDataSet.h"
#include "QZFileError.h"
#include "QZMessageService.h"
#include "QZTestDb.h"
#include "QZTestWorkbook.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

// Lets the test data tables carry field arrays through addColumn and QFETCH. It has to stand
// outside the namespace, as it specializes a Qt template.
Q_DECLARE_METATYPE(TExcelFieldArray)

namespace {
// The text is a field name when the entry describes a column, and the words to write when it is a
// title or footer. The middle member stays empty.
TExcelFieldName Entry(const QString& text, const QString& caption = {}) { return {text, {}, caption}; }

QByteArray FileBytes(const QString& path)
{
    // A file that cannot be opened reads as empty, which still fails a comparison with the
    // expected text.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Three rooms: an integer, an exact decimal, a text with a null, a picture.
void CreateRooms(TQZTestDb& db)
{
    // The backend's own type names go into the statement, so the same table can be made on either
    // one.
    const TSqlDialect& d = db.Link().Dialect();
    db.Exec({QStringLiteral("CREATE TABLE EXPORT_ROOM (ROOM_ID VARCHAR(16) NOT NULL PRIMARY KEY, FLOOR_NO %1, "
                            "BUILD_AREA NUMERIC(12,2), CLIENT_PHONE VARCHAR(40), PICTURE %2)")
                 .arg(d.TypeName(TColumnType::Int), d.TypeName(TColumnType::Image)),
             QStringLiteral("INSERT INTO EXPORT_ROOM VALUES ('101', -5, 80.50, '13912345678', NULL)"),
             QStringLiteral("INSERT INTO EXPORT_ROOM VALUES ('102', 12, NULL, '', NULL)"),
             QStringLiteral("INSERT INTO EXPORT_ROOM VALUES ('103', 3, 1234567.25, NULL, NULL)")});
    // Makes the picture of room 101 non-null, so that its missing cell in the expected listing
    // shows how pictures are treated, not just nulls.
    QSqlQuery picture(db.Link().Handle());
    QVERIFY(picture.prepare(QStringLiteral("UPDATE EXPORT_ROOM SET PICTURE = ? WHERE ROOM_ID = '101'")));
    picture.addBindValue(QByteArray("\x89PNG\r\n", 6));
    QVERIFY(picture.exec());
}
} // namespace

// Each test builds its own database and rooms and shares nothing but the temporary directory.
// Every successful export writes to the same target, over the workbook before it. Within a test
// the database is declared before the data set, so the data set is destroyed first.
class TestDatasetToExcel : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString Target() const { return m_dir.filePath(QStringLiteral("房产.xlsx")); }

private slots:
    void initTestCase()
    {
        QZ_REQUIRE_BACKEND();
        QVERIFY(m_dir.isValid());
    }

    void cellPlacement_data()
    {
        QTest::addColumn<bool>("id");
        QTest::addColumn<TExcelFieldArray>("columns");
        QTest::addColumn<TExcelFieldArray>("titles");
        QTest::addColumn<TExcelFieldArray>("footers");
        // The expected workbook in the form of TReadWorkbook::Listing(): "#" marks a number, and a
        // cell that was not written does not appear.
        QTest::addColumn<QString>("cells");
        // The area field is named in lower case though the table declares it in capitals, so the
        // lookup has to ignore case.
        const TExcelFieldArray three{Entry("ROOM_ID", "房号"), Entry("build_area", "面积"), Entry("FLOOR_NO", "楼层")};
        // Room numbers are text, so 101 has no "#", while 80.50 comes back as the number 80.5.
        // Room 102 has no area, hence no cell 2,2.
        QTest::newRow("numbered rows: 序号 and captions in row 0, then 1 and the values")
            << true << three << TExcelFieldArray{} << TExcelFieldArray{}
            << "0,0=序号;0,1=房号;0,2=面积;0,3=楼层;1,0=#1;1,1=101;1,2=#80.5;1,3=#-5;2,0=#2;2,1=102;2,3=#12;"
               "3,0=#3;3,1=103;3,2=#1234567.25;3,3=#3";
        // One caption among the titles is enough to give them two rows: captions in row 0 with
        // their texts below. An entry without a caption puts its text in row 0.
        QTest::newRow("a titled title entry puts the captions in row 2")
            << false << TExcelFieldArray{Entry("ROOM_ID", "房号")}
            << TExcelFieldArray{Entry("二期"), Entry("晴川花园", "项目")} << TExcelFieldArray{}
            << "0,0=二期;0,1=项目;1,1=晴川花园;2,0=房号;3,0=101;4,0=102;5,0=103";
        // An empty title entry still takes its column, so the second one stands in column 1.
        QTest::newRow("untitled title entries put them in row 1")
            << false << TExcelFieldArray{Entry("ROOM_ID", "房号")} << TExcelFieldArray{Entry(""), Entry("清单")}
            << TExcelFieldArray{} << "0,1=清单;1,0=房号;2,0=101;3,0=102;4,0=103";
        // Footers start in row 4, right after the three records, and shift one column for the
        // numbers: entry 0 goes to column 1, entry 2 to column 3. A captioned entry has its text
        // one row lower, and a total is written as text, without "#".
        QTest::newRow("footer entry 2 stands in column 3 when rows are numbered")
            << true << three << TExcelFieldArray{}
            << TExcelFieldArray{Entry("合计:"), Entry(""), Entry("1234647.75", "面积")}
            << "0,0=序号;0,1=房号;0,2=面积;0,3=楼层;1,0=#1;1,1=101;1,2=#80.5;1,3=#-5;2,0=#2;2,1=102;2,3=#12;"
               "3,0=#3;3,1=103;3,2=#1234567.25;3,3=#3;4,1=合计:;4,3=面积;5,3=1234647.75";
        // An entry with no field name takes no column, unlike one naming an unknown field: the
        // phone stands in column 1, directly after the missing field's column 0. The empty phone
        // of 102 and the null one of 103 both give no cell.
        QTest::newRow("a missing field leaves its column empty; nulls, empty texts and pictures give no cell")
            << false
            << TExcelFieldArray{Entry("NO_SUCH", "无"), Entry(""), Entry("CLIENT_PHONE", "电话"),
                                Entry("PICTURE", "图片"), Entry("ROOM_ID", "房号")}
            << TExcelFieldArray{} << TExcelFieldArray{}
            << "0,0=无;0,1=电话;0,2=图片;0,3=房号;1,1=13912345678;1,3=101;2,3=102;3,3=103";
    }

    void cellPlacement()
    {
        QFETCH(bool, id);
        QFETCH(TExcelFieldArray, columns);
        QFETCH(TExcelFieldArray, titles);
        QFETCH(TExcelFieldArray, footers);
        QFETCH(QString, cells);
        TQZTestDb db;
        CreateRooms(db);
        TQZDataSet rooms;
        rooms.SetSQL(QStringLiteral("SELECT * FROM EXPORT_ROOM ORDER BY ROOM_ID"));
        rooms.Open();
        rooms.Next(); // the export comes back here
        // Must be in place before the export, whose closing message it collects.
        TScopedMessageRecorder msgs;
        TDatasetToExcel excel;
        excel.Dataset = &rooms;
        excel.ID = id;
        excel.SaveToFile(Target(), columns, titles, footers);
        QCOMPARE(msgs.Recorder.Texts(), QStringList{kDatasetExportedText + Target()});
        const TReadWorkbook wb = ReadWorkbookFile(Target());
        QVERIFY(wb.Ok);
        QCOMPARE(wb.Listing(), cells);
        // Records count from 1, so one Next() after Open() is record 2; the export walks all rows
        // and has to return here.
        QCOMPARE(rooms.RecNo(), 2);
        QVERIFY(!rooms.ControlsDisabled());
        // the workbook is nothing like a private temporary file
        QVERIFY(QFile::permissions(Target()) & QFileDevice::ReadOther);
        // A temporary file left behind by the export would show up in this list.
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("房产.xlsx")});
    }

    // Every column as wide as its widest heading or value (a double-byte
    // character counting two, two characters of room, at least 6); a title
    // spills over its neighbours and widens nothing.
    void columnsFitTheirTexts()
    {
        TQZTestDb db;
        CreateRooms(db);
        TQZDataSet rooms;
        rooms.SetSQL(QStringLiteral("SELECT * FROM EXPORT_ROOM ORDER BY ROOM_ID"));
        rooms.Open();
        TScopedMessageRecorder msgs;
        TDatasetToExcel excel;
        excel.Dataset = &rooms;
        excel.ID = true;
        excel.SaveToFile(Target(),
                         {Entry("ROOM_ID", "房号"), Entry("CLIENT_PHONE", "购房客户电话"), Entry("BUILD_AREA", "面积")},
                         {Entry("晴川花园二期全部房产资料清单一览")}, {});
        const TReadWorkbook wb = ReadWorkbookFile(Target());
        QVERIFY(wb.Ok);
        // Column 0 is 序号, 4 + 2 = 6. The phone caption has six double-byte characters, 12 + 2 =
        // 14, more than the 11 + 2 of the number below it. The area column follows 1234567.25, 10
        // + 2 = 12. The title's sixteen characters would need 34.
        QCOMPARE(wb.ColumnWidths, (QMap<int, double>{{0, 6.0}, {1, 6.0}, {2, 14.0}, {3, 12.0}}));
    }

    // Nothing to export: the message, and the file as it was.
    void refusalsLeaveTheFileAlone()
    {
        TQZTestDb db;
        CreateRooms(db);
        // Known contents in the target make it visible if a refused export truncates or replaces
        // the file.
        QFile old(Target());
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the workbook of last week");
        old.close();
        TQZDataSet rooms;
        rooms.SetSQL(QStringLiteral("SELECT * FROM EXPORT_ROOM WHERE ROOM_ID = 'none'"));
        TDatasetToExcel excel;
        const TExcelFieldArray columns{Entry("ROOM_ID", "房号")};
        TScopedMessageRecorder msgs;
        // Three refusals in a row: no data set given, a data set not yet opened, and an open one
        // without rows. The first two share a message.
        excel.SaveToFile(Target(), columns, {}, {});
        excel.Dataset = &rooms;
        excel.SaveToFile(Target(), columns, {}, {});
        rooms.Open();
        excel.SaveToFile(Target(), columns, {}, {});
        QCOMPARE(msgs.Recorder.Texts(), (QStringList{ExcelMsg::NoDataSource, ExcelMsg::NoDataSource, ExcelMsg::NoData}));
        QCOMPARE(FileBytes(Target()), QByteArray("the workbook of last week"));

        // A file that cannot be written: the error, no message of success, and
        // the data set back where it was.
        rooms.SetSQL(QStringLiteral("SELECT * FROM EXPORT_ROOM ORDER BY ROOM_ID"));
        rooms.Open();
        // Record 3 is neither where Open() starts nor where a reset would leave the cursor.
        rooms.Last();
        // The recorder still holds the three refusals, which would hide whether the failed export
        // adds a message.
        msgs.Recorder.Clear();
        QVERIFY_THROWS_EXCEPTION(EFileError, excel.SaveToFile(m_dir.filePath(QStringLiteral("no/such/dir/x.xlsx")),
                                                              columns, {}, {}));
        QVERIFY(msgs.Recorder.Texts().isEmpty());
        // Position and controls have to be restored on the way out of the exception too, not just
        // after a successful export.
        QCOMPARE(rooms.RecNo(), 3);
        QVERIFY(!rooms.ControlsDisabled());
    }
};

// Supplies main() with the application object. The moc output is included below because the test
// class is declared in a source file.
QTEST_MAIN(TestDatasetToExcel)
#include "tst_datasettoexcel.moc"
