// QZ_DB_TEST: region pictures and documents through their windows: ids and
// orders within the region, the picture-type rule, the replace question, the
// body written with its item in one transaction (a failing write stores
// neither) and deleted with it, viewing in the picture viewer (a recording
// stand-in) or from the program's private folder, export, and the rights.
#include "QZDataBaseUnit.h"
#include "QZFormInputRecords.h"
#include "QZFormInputUnit.h"
#include "QZJoinedWriteUnit.h"
#include "QZMessageService.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"
#include "QZTestAttachments.h"
#include "QZTestDb.h"
#include "QZTestSession.h"
#include "SelectRegionFileFormUnit.h"
#include "SelectRegionPictureFormUnit.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The space after \xe0 ends the hex escape; an "a" directly behind it would be read as a further
// hex digit. The tests store these bytes and compare them, and do not draw them.
const QByteArray kJpeg = QByteArrayLiteral("\xff\xd8\xff\xe0 a small jpeg");

QString Stored(const QString& sql, const QVariantList& params = {}) { return GetSQLString(kDataBaseAlias, sql, params); }
// The default condition is true for every row, so the statement can keep its WHERE. Table and
// condition go into the text as they are, so pass constants. An answer that is not a number reads
// as 0.
int Count(const QString& table, const QString& where = QStringLiteral("1 = 1"))
{
    return Stored(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where)).toInt();
}

} // namespace

// A test first tells m_user what the user will choose, then clicks a button of the list window;
// the dialogs opened by that click are answered from m_user. Results are checked three ways: in
// the window's query, in the tables, and in the messages kept by the recorder.
class TestRegionAttachments : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TQZTestDb> m_db;
    // The user's part in the dialogs.
    std::unique_ptr<TAttachmentDialogs> m_user;

    // Opens a list window on region 001. The region, title and right are set before show(), and
    // rows inserted into the tables later need ReloadAttachmentList() to be seen.
    template <class T> TQZFormPtr<T> List(bool addRight = true)
    {
        auto f = MakeForm<T>(nullptr);
        f->RegionRecordID = QStringLiteral("001");
        f->TitleText = QStringLiteral("甲");
        f->Rights.Add = addRight;
        f->show();
        return f;
    }
    // Writes an item directly to the tables, past the windows. Without a blobTable the item gets
    // no body.
    void Item(const QString& table, const QString& idColumn, const QString& id, const QString& title, int order,
              const QString& blobTable = {}, const QByteArray& body = {})
    {
        // The id column decides the prefix of the others: PICTURE_RECORD_ID leads to
        // PICTURE_TITLE_NAME, PICTURE_ORDER and PICTURE_SAVE_NAME, any other id column to the
        // FILE_ names.
        const QString column = idColumn.startsWith(QLatin1String("PICTURE")) ? QStringLiteral("PICTURE") : QStringLiteral("FILE");
        QVERIFY(ExecSQL(kDataBaseAlias,
                        QStringLiteral("INSERT INTO %1 (REGION_RECORD_ID, %2, %3_TITLE_NAME, %3_ORDER) VALUES ('001', ?, ?, ?)")
                            .arg(table, idColumn, column),
                        {id, title, order}));
        if (!blobTable.isEmpty())
            QVERIFY(ExecSQL(kDataBaseAlias,
                            QStringLiteral("INSERT INTO %1 (%2, %3_SAVE_NAME) VALUES (?, ?)").arg(blobTable, idColumn, column),
                            {id, body}));
    }

private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }
    void init()
    {
        m_db = FreshSessionDb();
        // The project the items are stored under (a new item needs its region).
        m_db->Exec(QStringLiteral("INSERT INTO QZ_REGION_TABLE (REGION_RECORD_ID, PRIOR_ID, REGION_NAME, ORDER_ID) "
                                  "VALUES ('001', 'G001', '江景花园', 1)"));
        m_user = std::make_unique<TAttachmentDialogs>();
    }
    void cleanup()
    {
        m_user.reset();
        m_db.reset();
    }

    // Qt Test runs fileNames() once for each row given here. The types of the values must match
    // the columns and the QFETCH lines.
    void fileNames_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");     // the title a chosen path gives
        QTest::addColumn<bool>("picture");     // taken as a picture
        QTest::addColumn<QString>("plain");    // the private copy's name
        // Backslashes divide folders on every platform, so a path from Windows is cut to
        // "site.jpeg" here too.
        QTest::newRow("windows path") << "C:\\pics\\site.jpeg" << "site.jpeg" << true << "site.jpeg";
        QTest::newRow("upper case") << "/p/PLAN.JPG" << "PLAN.JPG" << true << "PLAN.JPG";
        // The extension is compared without regard to case.
        QTest::newRow("bitmap") << "a.Bmp" << "a.Bmp" << true << "a.Bmp";
        QTest::newRow("png") << "/p/plan.png" << "plan.png" << false << "plan.png";
        // A path ending in a slash has an empty name. It is no picture, although the folder ends
        // in ".jpeg", and the private copy falls back to the name "附件".
        QTest::newRow("jpeg as a folder") << "/p/x.jpeg/" << "" << false << "附件";
        // The title keeps its leading dot but the private copy loses it, so the copy is not a
        // hidden file; the folders are dropped from both.
        QTest::newRow("hidden file") << "../../etc/.bashrc" << ".bashrc" << false << "bashrc";
        QTest::newRow("no extension") << "合同" << "合同" << false << "合同";
    }
    void fileNames()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QFETCH(bool, picture);
        QFETCH(QString, plain);
        QCOMPARE(PathFileName(path), name);
        // The picture rule is given the name cut from the path, not the path itself.
        QCOMPARE(IsPictureFileName(name), picture);
        QCOMPARE(PlainFileName(path), plain);
    }

    void picturesAddedWithTheirBodies()
    {
        TScopedMessageRecorder rec;
        auto list = List<TSelectRegionPictureForm>();
        QCOMPARE(list->windowTitle(), QStringLiteral("房产图片保存浏览窗口"));
        QCOMPARE(list->button_find->text(), QStringLiteral("浏览图片"));
        QCOMPARE(list->Label24->text(), QStringLiteral("甲"));
        m_user->AddItem(*list, m_user->File(QStringLiteral("site.jpeg"), kJpeg));
        // Adding must raise no message; if one came, its text becomes the failure text.
        QVERIFY2(rec.Recorder.Shown.isEmpty(), qPrintable(rec.Recorder.LastText()));
        QCOMPARE(list->Query->RecordCount(), 1);
        const QString id = list->Query->FieldByName(QStringLiteral("PICTURE_RECORD_ID")).AsString();
        // The id is the letter A and exactly twelve digits, thirteen characters in all.
        QVERIFY2(QRegularExpression(QStringLiteral("^A\\d{12}$")).match(id).hasMatch(), qPrintable(id));
        QCOMPARE(list->Query->FieldByName(QStringLiteral("PICTURE_TITLE_NAME")).AsString(), QStringLiteral("site.jpeg"));
        QCOMPARE(list->Query->FieldByName(QStringLiteral("PICTURE_ORDER")).AsString(), QStringLiteral("1"));
        // The body lies in a second table under the same id as its item.
        QCOMPARE(ReadBlob(m_db->Link(), QStringLiteral("QZ_REGION_DETAIL_PICTURE_TABLE"), QStringLiteral("PICTURE_RECORD_ID"),
                          id, QStringLiteral("PICTURE_SAVE_NAME")),
                 kJpeg);

        // after orders 1, 2 and 7 comes 8
        Item(QStringLiteral("QZ_REGION_MASTER_PICTURE_TABLE"), QStringLiteral("PICTURE_RECORD_ID"), QStringLiteral("B1"),
             QStringLiteral("b.jpg"), 2);
        Item(QStringLiteral("QZ_REGION_MASTER_PICTURE_TABLE"), QStringLiteral("PICTURE_RECORD_ID"), QStringLiteral("B2"),
             QStringLiteral("c.jpg"), 7);
        // The two rows were written past the window, so it must read them in before the next add.
        // The new order is the highest plus one, 7 + 1 = 8, and not the number of items plus one,
        // which would be 4.
        list->ReloadAttachmentList();
        m_user->AddItem(*list, m_user->File(QStringLiteral("D.JPG"), kJpeg));
        QCOMPARE(Stored(QStringLiteral("SELECT PICTURE_ORDER FROM QZ_REGION_MASTER_PICTURE_TABLE WHERE PICTURE_TITLE_NAME = "
                                       "'D.JPG'")),
                 QStringLiteral("8"));

        // a png is refused and the item keeps its title; the question came first
        list->Query->First();
        rec.Recorder.Clear();
        // The bytes are the same as those accepted above, so the refusal comes from the name
        // alone.
        m_user->Open = m_user->File(QStringLiteral("plan.png"), kJpeg);
        // This runs while the edit window is open, inside the click on button_edit. Clicking the
        // title's button asks for a file and receives Open.
        m_user->Edit = [](TQZAttachmentEditForm& e) {
            e.QZDBComboEdit1->Button()->click();
            QVERIFY(!e.FilePending());
            e.button_cancel->click();
        };
        list->button_edit->click();
        QCOMPARE(rec.Recorder.Texts(), (QStringList{QStringLiteral("以前保存的图片\"site.jpeg\"将被新选的图片替换，是否继续 ?"),
                                                    QStringLiteral("图片格式必须是: BMP 、JPG 或 JPEG 格式")}));
        QCOMPARE(list->Query->FieldByName(QStringLiteral("PICTURE_TITLE_NAME")).AsString(), QStringLiteral("site.jpeg"));

        // no file chosen: nothing saved
        rec.Recorder.Clear();
        m_user->Open.clear();
        // Save is clicked without choosing a file first. The window stays open after the message,
        // so it has to be cancelled.
        m_user->Edit = [](TQZAttachmentEditForm& e) { e.button_save->click(); e.button_cancel->click(); };
        list->button_add->click();
        QCOMPARE(rec.Recorder.Texts(), QStringList{QStringLiteral("必须选择要保存的图片文件")});
        // The four are site.jpeg, B1, B2 and D.JPG; the refused and the unsaved picture added
        // none.
        QCOMPARE(Count(QStringLiteral("QZ_REGION_MASTER_PICTURE_TABLE")), 4);
    }

    void failingBodyWriteStoresNeither()
    {
        TScopedMessageRecorder rec;
        auto list = List<TSelectRegionPictureForm>();
        m_user->AddItem(*list, m_user->File(QStringLiteral("site.jpeg"), kJpeg));
        const QString id = list->Query->FieldByName(QStringLiteral("PICTURE_RECORD_ID")).AsString();
        // With the body table renamed, the item can still be written but its body cannot. This
        // shows whether the item is taken back with the failed body.
        m_db->Exec(QStringLiteral("ALTER TABLE QZ_REGION_DETAIL_PICTURE_TABLE RENAME TO QZ_REGION_PICTURE_AWAY"));

        // the new item waits in edit with what was given, until cancelled
        QVERIFY(m_user->AddItem(*list, m_user->File(QStringLiteral("new.jpg"), kJpeg)));
        QCOMPARE(rec.Recorder.Texts(), QStringList{QStringLiteral("图片文件保存过程发生错误")});
        QCOMPARE(Count(QStringLiteral("QZ_REGION_MASTER_PICTURE_TABLE")), 1);
        // The cancelled item has also left the window's own rows, not just the table.
        QCOMPARE(list->Query->RecordCount(), 1);

        // replacing the file of an existing item: it keeps its title and file
        rec.Recorder.Clear();
        list->Query->First();
        // Other bytes than kJpeg, so the last check can tell the old body from the new one.
        m_user->Open = m_user->File(QStringLiteral("other.jpg"), QByteArrayLiteral("\xff\xd8 other"));
        m_user->Edit = [](TQZAttachmentEditForm& e) {
            e.QZDBComboEdit1->Button()->click();
            e.button_save->click();
            QVERIFY(e.EditQuery->IsEditing()); // still in edit with the new file, until cancelled
            e.button_cancel->click();
        };
        list->button_edit->click();
        // The last text is compared, because the question about replacing the picture comes before
        // the error.
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("图片文件保存过程发生错误"));
        QCOMPARE(list->Query->FieldByName(QStringLiteral("PICTURE_TITLE_NAME")).AsString(), QStringLiteral("site.jpeg"));
        QCOMPARE(Stored(QStringLiteral("SELECT PICTURE_TITLE_NAME FROM QZ_REGION_MASTER_PICTURE_TABLE")),
                 QStringLiteral("site.jpeg"));
        // The table gets its name back so that the body can be read: it must still hold the first
        // file.
        m_db->Exec(QStringLiteral("ALTER TABLE QZ_REGION_PICTURE_AWAY RENAME TO QZ_REGION_DETAIL_PICTURE_TABLE"));
        QCOMPARE(ReadBlob(m_db->Link(), QStringLiteral("QZ_REGION_DETAIL_PICTURE_TABLE"), QStringLiteral("PICTURE_RECORD_ID"),
                          id, QStringLiteral("PICTURE_SAVE_NAME")),
                 kJpeg);
    }

    void deletedWithTheirBodies()
    {
        TScopedMessageRecorder rec;
        Item(QStringLiteral("QZ_REGION_MASTER_PICTURE_TABLE"), QStringLiteral("PICTURE_RECORD_ID"), QStringLiteral("A1"),
             QStringLiteral("a.jpg"), 1, QStringLiteral("QZ_REGION_DETAIL_PICTURE_TABLE"), kJpeg);
        Item(QStringLiteral("QZ_REGION_MASTER_PICTURE_TABLE"), QStringLiteral("PICTURE_RECORD_ID"), QStringLiteral("A2"),
             QStringLiteral("b.jpg"), 2, QStringLiteral("QZ_REGION_DETAIL_PICTURE_TABLE"), kJpeg);
        // Opened after the items were written, so no reload is needed. The current row is A1, the
        // one with the lowest order.
        auto list = List<TSelectRegionPictureForm>();
        list->button_delete->click();
        // The single message is the question. The counts below show that it was answered with yes,
        // and that item and body went together.
        QCOMPARE(rec.Recorder.Texts(), QStringList{QStringLiteral("请确认是否删除 ?")});
        QCOMPARE(Count(QStringLiteral("QZ_REGION_MASTER_PICTURE_TABLE"), QStringLiteral("PICTURE_RECORD_ID = 'A1'")), 0);
        QCOMPARE(Count(QStringLiteral("QZ_REGION_DETAIL_PICTURE_TABLE"), QStringLiteral("PICTURE_RECORD_ID = 'A1'")), 0);

        // a body that cannot be deleted keeps its item
        rec.Recorder.Clear();
        // Now the body cannot be deleted, so the deletion as a whole must fail. A2 has become the
        // current row since A1 went.
        m_db->Exec(QStringLiteral("ALTER TABLE QZ_REGION_DETAIL_PICTURE_TABLE RENAME TO QZ_REGION_PICTURE_AWAY"));
        list->button_delete->click();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("该图片资料删除过程发生错误"));
        QCOMPARE(Count(QStringLiteral("QZ_REGION_MASTER_PICTURE_TABLE"), QStringLiteral("PICTURE_RECORD_ID = 'A2'")), 1);
        QCOMPARE(list->Query->RecordCount(), 1);
        m_db->Exec(QStringLiteral("ALTER TABLE QZ_REGION_PICTURE_AWAY RENAME TO QZ_REGION_DETAIL_PICTURE_TABLE"));
        // The body can be counted again once its table has its name back.
        QCOMPARE(Count(QStringLiteral("QZ_REGION_DETAIL_PICTURE_TABLE"), QStringLiteral("PICTURE_RECORD_ID = 'A2'")), 1);
    }

    void picturesViewedAndExported()
    {
        TScopedMessageRecorder rec;
        // Takes the place of the viewer window and keeps the input and owner of each call, so the
        // test can see what would have been shown.
        TScopedFormStandIn<TShowPictureInput> viewer;
        Item(QStringLiteral("QZ_REGION_MASTER_PICTURE_TABLE"), QStringLiteral("PICTURE_RECORD_ID"), QStringLiteral("A1"),
             QStringLiteral("site.jpeg"), 1, QStringLiteral("QZ_REGION_DETAIL_PICTURE_TABLE"), kJpeg);
        // The stored body is one byte long, not zero bytes; the list treats it as having no
        // picture.
        Item(QStringLiteral("QZ_REGION_MASTER_PICTURE_TABLE"), QStringLiteral("PICTURE_RECORD_ID"), QStringLiteral("A2"),
             QStringLiteral("empty.jpg"), 2, QStringLiteral("QZ_REGION_DETAIL_PICTURE_TABLE"), QByteArrayLiteral("x"));
        auto list = List<TSelectRegionPictureForm>();
        // Choice counts from 1 in the order of Offered. In the list 1 is viewing; in the edit
        // window, where export stands first, the same 1 exports.
        m_user->Choice = 1;
        list->button_find->click();
        QCOMPARE(m_user->Offered, (QStringList{QStringLiteral("浏览图片"), QStringLiteral("导出图片")}));
        QCOMPARE(viewer.Inputs().size(), 1);
        QCOMPARE(viewer.Last().Caption, QStringLiteral("图片显示窗口"));
        QCOMPARE(viewer.Last().Title, QStringLiteral("site.jpeg"));
        QCOMPARE(viewer.Last().Picture, kJpeg);
        QCOMPARE(viewer.Owners().last().data(), list.get());

        // an empty body: nothing is viewed
        list->Query->Last();
        list->button_find->click();
        QCOMPARE(rec.Recorder.Texts(), QStringList{QStringLiteral("没有保存的图片")});
        // Still the one call from before, so the viewer was not opened for the second item.
        QCOMPARE(viewer.Inputs().size(), 1);

        // export from the edit window: export first there
        rec.Recorder.Clear();
        list->Query->First();
        m_user->Save = m_user->Path(QStringLiteral("out.jpeg"));
        m_user->Edit = [](TQZAttachmentEditForm& e) {
            // Cancelling ends the editing but leaves the window open for the next click. While
            // editing, that same button would ask for a new file.
            e.button_cancel->click(); // outside editing the title's button exports or views
            e.QZDBComboEdit1->Button()->click();
        };
        list->button_edit->click();
        QCOMPARE(m_user->Offered, (QStringList{QStringLiteral("导出图片"), QStringLiteral("浏览图片")}));
        QCOMPARE(rec.Recorder.Texts(), QStringList{QStringLiteral("图片存放在：") + QDir::toNativeSeparators(m_user->Save)});
        // The message alone does not prove the export, so the file is read back and compared byte
        // for byte.
        QFile out(m_user->Save);
        QVERIFY(out.open(QIODevice::ReadOnly));
        QCOMPARE(out.readAll(), kJpeg);

        // the viewer's own check
        rec.Recorder.Clear();
        // Called directly with an id that has no row. The text differs from the list's "没有保存的图片",
        // which shows that the check here is a separate one.
        ShowStoredPicture(QStringLiteral("图片显示窗口"), QStringLiteral("x.jpg"),
                          QStringLiteral("SELECT PICTURE_SAVE_NAME FROM QZ_REGION_DETAIL_PICTURE_TABLE WHERE "
                                         "PICTURE_RECORD_ID = ?"),
                          {QStringLiteral("none")});
        QCOMPARE(rec.Recorder.Texts(), QStringList{QStringLiteral("没有图片")});
        QCOMPARE(viewer.Inputs().size(), 1);
    }

    void documentsOpenedFromThePrivateFolder()
    {
        TScopedMessageRecorder rec;
        // Collects the addresses given to the desktop, so the test can look at the file that would
        // be opened.
        TDesktopOpens desktop;
        // The stored title has parent folders and a leading dot. Neither may reach the private
        // copy, which has to be "profile.pdf" directly in the private folder.
        Item(QStringLiteral("QZ_REGION_MASTER_FILE_TABLE"), QStringLiteral("FILE_RECORD_ID"), QStringLiteral("F1"),
             QStringLiteral("../../etc/.profile.pdf"), 1, QStringLiteral("QZ_REGION_DETAIL_FILE_TABLE"),
             QByteArrayLiteral("contract text"));
        auto list = List<TSelectRegionFileForm>();
        QCOMPARE(list->windowTitle(), QStringLiteral("房产电子文档保存浏览窗口"));
        // For documents export stands first, so viewing is choice 2.
        m_user->Choice = 2;
        list->button_find->click();
        QCOMPARE(m_user->Offered, (QStringList{QStringLiteral("导出电子文档"), QStringLiteral("浏览电子文档")}));
        QVERIFY2(rec.Recorder.Shown.isEmpty(), qPrintable(rec.Recorder.LastText()));
        QCOMPARE(desktop.Urls.size(), 1);
        const QFileInfo copy(desktop.Urls.first().toLocalFile());
        QCOMPARE(copy.fileName(), QStringLiteral("profile.pdf"));
        QCOMPARE(copy.absolutePath(), QFileInfo(PrivateTempPath()).absoluteFilePath());
        // Qt reports the current user's rights beside the owner's, so the user bits are masked
        // out. What remains must be reading and writing for the owner, with nothing for group or
        // others.
        QCOMPARE(copy.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // The folder needs the execute right as well, since without it the owner could not enter
        // it.
        QCOMPARE(QFileInfo(PrivateTempPath()).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile f(copy.filePath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArrayLiteral("contract text"));

        // any file is taken as a document
        m_user->AddItem(*list, m_user->File(QStringLiteral("price.xlsx"), QByteArrayLiteral("PK..")));
        // The document F1 has order 1, so the new one gets 2. The name has no picture extension,
        // and it was stored all the same.
        QCOMPARE(Stored(QStringLiteral("SELECT FILE_ORDER FROM QZ_REGION_MASTER_FILE_TABLE WHERE FILE_TITLE_NAME = "
                                       "'price.xlsx'")),
                 QStringLiteral("2"));
    }

    void withoutTheAddRightItemsCanOnlyBeViewed()
    {
        // An item is stored first, so that the disabled buttons are due to the missing right and
        // not to an empty list.
        Item(QStringLiteral("QZ_REGION_MASTER_PICTURE_TABLE"), QStringLiteral("PICTURE_RECORD_ID"), QStringLiteral("A1"),
             QStringLiteral("site.jpeg"), 1, QStringLiteral("QZ_REGION_DETAIL_PICTURE_TABLE"), kJpeg);
        auto list = List<TSelectRegionPictureForm>(false);
        QVERIFY(!list->button_add->isEnabled());
        QVERIFY(!list->button_edit->isEnabled());
        QVERIFY(!list->button_delete->isEnabled());
        QVERIFY(list->button_find->isEnabled());
    }
};

QTEST_MAIN(TestRegionAttachments)
#include "tst_regionattachments.moc"
