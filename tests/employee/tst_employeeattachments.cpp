// QZ_DB_TEST: an employee's documents and pictures, opened from the
// employee window for its current employee: their windows and column-layout
// keys, the ids and order numbers of new items, bodies of 0, 1 and many
// bytes through the store and the export, the picture types, and the picture
// list's viewer.
#include "EmployeeAttachmentsUnit.h"
#include "EmployeeFixture.h"
#include "QZFormInputRecords.h"
#include "QZFormInputUnit.h"
#include "QZJoinedWriteUnit.h"
#include "QZMessageService.h"
#include "QZTestAttachments.h"

#include <QDir>
#include <QFile>

namespace {

// A file that cannot be opened gives the same empty result as an empty file, so the test for
// "nothing exported" asks QFile::exists() instead.
QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every byte value, a NUL among them.
QByteArray AllBytes(int repeat)
{
    // The result has 256 * repeat bytes in ascending runs: a repeat of 64 gives 16384, and the
    // first byte is the NUL.
    QByteArray bytes;
    for (int r = 0; r < repeat; ++r)
        for (int b = 0; b < 256; ++b)
            bytes.append(char(b));
    return bytes;
}

} // namespace

// Opening a list from the staff window runs the callback in m_user->List while the window's click
// is still in progress. The callback adds items and uses the list's button; afterwards the tests
// read the tables directly and compare them with what went in.
class TestEmployeeAttachments : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TQZTestDb> m_db;
    std::unique_ptr<TAttachmentDialogs> m_user;
    // The server's clock; a test moves it on between two new items.
    int m_seconds = 0;

private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }
    void init()
    {
        m_db = FreshStaff();
        m_seconds = 0;
        // The lambda reads m_seconds whenever the clock is asked, so raising the member is enough
        // to move the time on. It must stay below 60 to form a valid time.
        SetServerClock([this] { return QDateTime(QDate(2024, 3, 5), QTime(10, 0, m_seconds)); });
        m_user = std::make_unique<TAttachmentDialogs>();
    }
    void cleanup()
    {
        // The dialogs' helper goes first, while the database it was used with is still there.
        m_user.reset();
        EndStaff(m_db);
    }

    void documentsOfTheCurrentEmployee_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("exported");
        QTest::newRow("no byte") << 0 << false;
        // A single byte is stored like any other body but treated as no document on export: the
        // message says so and no file is written.
        QTest::newRow("one byte") << 1 << false;
        QTest::newRow("every byte value, many times") << 64 * 256 << true;
    }
    void documentsOfTheCurrentEmployee()
    {
        QFETCH(int, size);
        QFETCH(bool, exported);
        // Cuts the 16384 bytes to the size wanted; size 1 leaves just the NUL, which a text-based
        // path through the store would lose.
        const QByteArray body = AllBytes(64).left(size);
        TScopedMessageRecorder rec;
        const TAttachmentKind& k = EmployeeFiles();
        QString heading, title, layoutKey;
        m_user->List = [&](TQZAttachmentListForm& list) {
            heading = list.Label24->text();
            // The command buttons side by side from Left 125.
            QList<int> lefts;
            // The casts give the buttons one common type, without which the braces could not form
            // a list. The expected positions are 76 apart: 125, 201, 277 and so on.
            for (QWidget* b : {static_cast<QWidget*>(list.button_add), static_cast<QWidget*>(list.button_edit),
                               static_cast<QWidget*>(list.button_delete), static_cast<QWidget*>(list.button_save),
                               static_cast<QWidget*>(list.button_cancel), static_cast<QWidget*>(list.button_find),
                               static_cast<QWidget*>(list.button_close)})
                lefts << b->x();
            QCOMPARE(lefts, (QList<int>{125, 201, 277, 353, 429, 505, 581}));
            title = list.windowTitle();
            layoutKey = list.DBGrid->FormName + QLatin1Char('/') + list.DBGrid->LayoutTable;
            // AddItem() returns false for an item that was taken; the refused gif in
            // picturesOfTheCurrentEmployee gives true.
            QVERIFY(!m_user->AddItem(list, m_user->File(QStringLiteral("合同.dat"), body)));
            // Item keys are made from the clock down to the second, so the second item gets
            // ...100001 after ...100000.
            ++m_seconds;
            QVERIFY(!m_user->AddItem(list, m_user->File(QStringLiteral("简历.doc"), QByteArrayLiteral("resume"))));
            // The second item is current after being added; going back makes the export take the
            // body under test and not the resume.
            list.Query->First();
            m_user->Choice = 1; // export comes first
            m_user->Save = m_user->Path(QStringLiteral("out.dat"));
            list.button_find->click();
        };
        // The same list opened again from the window.
        TStaffWindow w;
        w.Current(QStringLiteral("R2"));
        w->SpeedButton2->click();
        QCOMPARE(title, QStringLiteral("员工电子文档保存浏览窗口"));
        QCOMPARE(heading, QStringLiteral("销售部 张一"));
        QCOMPARE(layoutKey, QStringLiteral("SelectClientFileForm/SYS_SELECT_EMPLOYEE_FILE_TABLE"));
        QVERIFY(w->SpeedButton2->isEnabled());

        auto q = OpenQuery(kDataBaseAlias,
                           QStringLiteral("SELECT FILE_RECORD_ID, FILE_ORDER, FILE_TITLE_NAME FROM QZ_EMPLOYEE_MASTER_FILE_TABLE "
                                          "WHERE EMPLOYEE_RECORD_ID = 'R2' ORDER BY FILE_ORDER"));
        QStringList items;
        // The query already stands on its first row when it is handed over, so the loop starts
        // from isValid(); starting with next() would skip that row.
        for (bool row = q->isValid(); row; row = q->next())
            items << FieldText(*q, 0) + QLatin1Char(' ') + FieldText(*q, 1) + QLatin1Char(' ') + FieldText(*q, 2);
        // Each key carries the workstation number (7 in the fixture).
        QCOMPARE(items, (QStringList{"X7240305100000 1 合同.dat", "X7240305100001 2 简历.doc"}));
        QCOMPARE(ReadBlob(m_db->Link(), k.BlobTable, k.IdColumn, QStringLiteral("X7240305100000"), k.BlobColumn), body);
        if (exported) {
            QCOMPARE(rec.Recorder.LastText(), QStringLiteral("电子文档存放在：") + QDir::toNativeSeparators(m_user->Save));
            QCOMPARE(FileBytes(m_user->Save), body);
        } else {
            QCOMPARE(rec.Recorder.LastText(), QStringLiteral("没有保存的电子文档"));
            QVERIFY(!QFile::exists(m_user->Save));
        }
    }

    void picturesOfTheCurrentEmployee()
    {
        TScopedMessageRecorder rec;
        // Takes the viewer's place and records what it was given, so the picture can be checked
        // without showing a window.
        TScopedFormStandIn<TShowPictureInput> viewer;
        // Starts with the bytes of a JPEG file. The blank after \xe0 matters: a hex escape takes
        // as many hex digits as follow, so an "a" directly behind it would be read as part of the
        // number.
        const QByteArray jpeg = QByteArrayLiteral("\xff\xd8\xff\xe0 a photo");
        QString title, layoutKey, button;
        QStringList offered;
        m_user->List = [&](TQZAttachmentListForm& list) {
            title = list.windowTitle();
            button = list.button_find->text();
            layoutKey = list.DBGrid->FormName + QLatin1Char('/') + list.DBGrid->LayoutTable;
            // A gif is refused; a JPEG in any letter case is taken.
            QVERIFY(list.Query->IsEmpty());
            QVERIFY(m_user->AddItem(list, m_user->File(QStringLiteral("photo.gif"), QByteArrayLiteral("GIF89a"))));
            // The refused gif leaves two messages, the wrong format and then the missing picture;
            // the two choices offered by the button are appended below.
            offered << rec.Recorder.Texts();
            QVERIFY(!m_user->AddItem(list, m_user->File(QStringLiteral("photo.Jpg"), jpeg)));
            // The list views a picture in the viewer first.
            m_user->Choice = 1;
            list.button_find->click();
            offered << m_user->Offered;
        };
        TStaffWindow w;
        w.Current(QStringLiteral("R4"));
        w->SpeedButton3->click();
        QCOMPARE(title, QStringLiteral("员工图片资料保存浏览窗口"));
        QCOMPARE(button, QStringLiteral("浏览图片"));
        QCOMPARE(layoutKey, QStringLiteral("SelectEmployeePictureForm/SYS_SELECT_EMPLOYEE_PICTURE_TABLE"));
        QCOMPARE(offered, (QStringList{"图片格式必须是: BMP 、JPG 或 JPEG 格式", "必须选择要保存的图片文件", "浏览图片", "导出图片"}));
        QCOMPARE(Stored(QStringLiteral("SELECT PICTURE_RECORD_ID FROM QZ_EMPLOYEE_MASTER_PICTURE_TABLE "
                                       "WHERE EMPLOYEE_RECORD_ID = 'R4'")),
                 QStringLiteral("Y7240305100000"));
        QCOMPARE(viewer.Inputs().size(), 1);
        QCOMPARE(viewer.Last().Caption, QStringLiteral("员工图片显示窗口"));
        QCOMPARE(viewer.Last().Title, QStringLiteral("photo.Jpg"));
        // The viewer must get the stored bytes unchanged, here compared with the file that was
        // added.
        QCOMPARE(viewer.Last().Picture, jpeg);
    }
};

QTEST_MAIN(TestEmployeeAttachments)
#include "tst_employeeattachments.moc"
