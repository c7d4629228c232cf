// QZ_DB_TEST: pictures and documents of rooms and room models through their
// windows: the title and order a loaded file gives, the picture-type rule
// and the replace question, a body stored and exported byte for byte, a body
// that cannot be stored (nothing stored, the item still in edit), a body that
// cannot be deleted, viewing in the picture viewer (a recording stand-in) and
// from the private folder, files the desktop would run, and the windows
// opened by name.
#include "QZDataBaseUnit.h"
#include "QZFormInputRecords.h"
#include "QZFormInputUnit.h"
#include "QZJoinedWriteUnit.h"
#include "QZMessageService.h"
#include "QZNDBGridUnit.h"
#include "QZRegUnit.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"
#include "QZTestAttachments.h"
#include "QZTestDb.h"
#include "QZTestPictures.h"
#include "QZTestSession.h"
#include "RoomSaleFormsUnit.h"
#include "SelectRoomFileFormUnit.h"
#include "SelectRoomModelPictureFormUnit.h"
#include "SelectRoomPictureFormUnit.h"

#include <QElapsedTimer>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

// The blank after \xe0 ends the hex escape; a letter such as "a" directly behind it would be read
// as another hex digit. What follows the four leading bytes is no image data, so the tests compare
// bytes and not pixels.
const QByteArray kJpeg = QByteArrayLiteral("\xff\xd8\xff\xe0 a small jpeg");

// Every byte value, a NUL among them, as a document body.
QByteArray AllBytes(int repeat)
{
    // The result has repeat * 256 bytes, so AllBytes(64) gives 16384. append(char) adds a NUL like
    // any other byte, where building the array from a C string would stop at it.
    QByteArray bytes;
    for (int r = 0; r < repeat; ++r)
        for (int b = 0; b < 256; ++b)
            bytes.append(char(b));
    return bytes;
}

// Asks the database directly instead of a window's Query, so a check can tell what was stored from
// what the list happens to show.
QString Stored(const QString& sql, const QVariantList& params = {}) { return GetSQLString(kDataBaseAlias, sql, params); }
// The table name is put into the text because a placeholder can stand for a value but not for an
// identifier; pass constant names.
int Count(const QString& table) { return Stored(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt(); }

// The ID column has the same name in the list table and the body table, so an item's ID finds its
// body without a join.
QByteArray Body(TQZTestDb& db, const TAttachmentKind& k, const QString& id)
{
    return ReadBlob(db.Link(), k.BlobTable, k.IdColumn, id, k.BlobColumn);
}

// A file that cannot be opened gives an empty array, the same as an empty file. The callers
// compare with bodies that are not empty, so a missing export fails the comparison.
QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Qt Test runs init() and cleanup() around each test function and each data row, so every case has
// its own database and its own dialog answers. The tests prepare rows with Item(), open a window
// with List(), set in m_user what the user would choose, then click the window's buttons. Messages
// are checked through a recorder, stored data through Stored(), Count() and Body(). An answer has
// to be set before the click that opens the dialog.
class TestRoomAttachments : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TQZTestDb> m_db;
    // The user's part in the dialogs.
    std::unique_ptr<TAttachmentDialogs> m_user;

    // The owner, heading and rights are set before show(). Rows written with Item() after this
    // call need ReloadAttachmentList() before the list can be expected to have them. The default
    // owner R1 is a room, so lists of model pictures have to name their model.
    template <class T> TQZFormPtr<T> List(const QString& owner = QStringLiteral("R1"))
    {
        auto f = MakeForm<T>(nullptr);
        f->OwnerID = owner;
        f->TitleText = QStringLiteral("晴川花园1号楼101");
        f->Rights.Add = true;
        f->show();
        return f;
    }
    // Writes the rows by SQL without going through the edit window, so a test can set up orders
    // with gaps, titles no dialog would give, or an item without a body. A failed check in here
    // marks the test as failed but returns from this helper alone; the caller goes on.
    void Item(const TAttachmentKind& k, const QString& owner, const QString& id, const QString& title, int order,
              const QByteArray& body = {})
    {
        // The kind supplies the table and column names, which go into the text; the four values
        // are bound, so a title may hold quotes or control characters.
        QVERIFY(ExecSQL(kDataBaseAlias,
                        QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5) VALUES (?, ?, ?, ?)")
                            .arg(k.ListTable, k.OwnerColumn, k.IdColumn, k.TitleColumn, k.OrderColumn),
                        {owner, id, title, order}));
        // Null and empty differ here: the default argument is a null array and writes no body row,
        // while an empty array that is not null would write one.
        if (!body.isNull())
            QVERIFY(ExecSQL(kDataBaseAlias,
                            QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)").arg(k.BlobTable, k.IdColumn, k.BlobColumn),
                            {id, body}));
    }

private slots:
    // Runs once, ahead of all tests. listsOpenedByName() looks for the form openers without
    // registering anything itself.
    void initTestCase()
    {
        QZ_REQUIRE_BACKEND();
        RegisterRoomSaleForms();
    }
    void init()
    {
        // A new database for each test and data row is what lets the tests check absolute counts,
        // such as 0 or 1 rows in a table.
        m_db = FreshSessionDb();
        // The rooms and the room model the items are stored under (a new
        // item needs its owner).
        m_db->Exec(QStringLiteral("INSERT INTO QZ_ROOM_TABLE (REGION_RECORD_ID, ROOM_RECORD_ID) VALUES ('001', 'R1'), ('001', 'R2')"));
        m_db->Exec(QStringLiteral("INSERT INTO QZ_ROOM_MODEL_TABLE (MODEL_RECORD_ID, REGION_RECORD_ID, ROOM_MODEL) "
                                  "VALUES ('M1', '001', '两室一厅')"));
        // Made anew each time, so Choice, Save, the callbacks and the SaveDialogs counter do not
        // carry over from the test before.
        m_user = std::make_unique<TAttachmentDialogs>();
    }
    // Takes things down in the opposite order of init(): the dialogs go first, while the database
    // is still there.
    void cleanup()
    {
        m_user.reset();
        m_db.reset();
    }

    // What is opened from its copy: a document by its name whose bytes are
    // no program. Everything else is only exported.
    void openedOnlyAsDocuments_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("opens");
        // Shared by rows that open and rows that do not, so between those rows the name alone
        // decides.
        const QByteArray pdf("%PDF-1.4 price list");
        QTest::newRow("document") << "合同.docx" << QByteArray("PK\x03\x04") << true;
        // The extension is matched without regard to case; the row "setup.EXE" asks the same of a
        // refused one.
        QTest::newRow("pdf in capitals") << "价目表.PDF" << pdf << true;
        QTest::newRow("photo") << "客厅.jpg" << QByteArray("\xff\xd8\xff") << true;
        QTest::newRow("drawing") << "户型.dwg" << QByteArray("AC1027") << true;
        // The bytes are those of a real document type, yet without an extension the name does not
        // vouch for it and it is not opened.
        QTest::newRow("no extension") << "价目表" << pdf << false;
        QTest::newRow("unknown type") << "a.xyz" << pdf << false;
        QTest::newRow("windows program") << "setup.EXE" << QByteArray("MZ") << false;
        QTest::newRow("batch") << "run.bat" << QByteArray("@echo") << false;
        QTest::newRow("shell script") << "install.sh" << QByteArray("echo") << false;
        QTest::newRow("bash script") << "a.bash" << QByteArray("echo") << false;
        QTest::newRow("self-extracting") << "a.run" << QByteArray("x") << false;
        QTest::newRow("binary") << "a.bin" << QByteArray("x") << false;
        QTest::newRow("java archive") << "a.jar" << QByteArray("PK") << false;
        QTest::newRow("java web start") << "a.jnlp" << QByteArray("<jnlp") << false;
        QTest::newRow("python") << "a.py" << QByteArray("print") << false;
        QTest::newRow("perl") << "a.pl" << QByteArray("print") << false;
        QTest::newRow("windows shortcut") << "a.lnk" << QByteArray("L") << false;
        QTest::newRow("program information") << "a.pif" << QByteArray("x") << false;
        QTest::newRow("html application") << "a.hta" << QByteArray("<html>") << false;
        QTest::newRow("script host") << "a.wsf" << QByteArray("<job>") << false;
        QTest::newRow("control panel") << "a.cpl" << QByteArray("MZ") << false;
        QTest::newRow("package") << "a.deb" << QByteArray("!<arch>") << false;
        QTest::newRow("flatpak reference") << "a.flatpakref" << QByteArray("[Flatpak Ref]") << false;
        QTest::newRow("desktop entry") << "open.desktop" << QByteArray("[Desktop Entry]") << false;
        // The character after "desktop" cannot be seen, so the name reads as a desktop entry
        // although its last part is not exactly "desktop". It has to be refused all the same.
        QTest::newRow("desktop entry behind a zero-width space") << QStringLiteral("update.desktop\u200B")
                                                                  << QByteArray("x") << false;
        // U+202E shows what follows from right to left: "a" and "fdp.exe" appear as "aexe.pdf".
        // The stored order counts, and there the extension is exe.
        QTest::newRow("name reversed by a direction mark") << QStringLiteral("a\u202Efdp.exe")
                                                           << QByteArray("MZ") << false;
        // Dots and blanks at the end hide where the extension is, so this name is refused even
        // though it contains .pdf and the bytes are a PDF's.
        QTest::newRow("trailing dots and blanks") << "a.pdf. ." << pdf << false;
        QTest::newRow("behind a folder") << "C:\\docs\\x.cmd" << QByteArray("x") << false;
        // The last extension decides; "exe" as the plain name in front of it does no harm.
        QTest::newRow("program name, document type") << "exe.pdf" << pdf << true;
        // The literal is in two parts because the E of ELF is a hex digit and would otherwise be
        // taken into the \x7f escape. The name passes here, so the refusal comes from the bytes.
        QTest::newRow("ELF under a document's name") << "report.pdf" << QByteArray("\x7f" "ELF\x02\x01") << false;
        QTest::newRow("script under a document's name") << "report.txt" << QByteArray("#!/bin/sh\nrm -rf ~") << false;
        // A byte order mark, a comment line and an empty line stand before the group header. A
        // check of the first bytes alone would miss it.
        QTest::newRow("desktop entry under a document's name")
            << "report.txt" << QByteArray("\xef\xbb\xbf# menu\n\n[Desktop Entry]\nExec=sh") << false;
        // The counterpart of the row above: the words stand in the middle of a line, where they
        // are no group header, so the text still opens.
        QTest::newRow("text that mentions a desktop entry") << "notes.txt" << QByteArray("see [Desktop Entry]") << true;
    }
    void openedOnlyAsDocuments()
    {
        QFETCH(QString, title);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, opens);
        // The rule is called directly; documentsOpenedFromAPrivateCopyUnlessTheyRun() shows that
        // the window follows it.
        QCOMPARE(OpensAsDocument(title, bytes), opens);
    }

    // A stored title is no path: the export proposes its plain name in the
    // folder the user last exported into himself.
    void exportProposesAPlainNameInTheUsersFolder_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("proposed");
        // What stands after the last separator is kept, so "../../up2.txt" leaves "up2.txt".
        QTest::newRow("two folders up") << "../../up2.txt" << "up2.txt";
        QTest::newRow("absolute path") << "/x/y/abs.txt" << "abs.txt";
        QTest::newRow("autostart entry") << "~/.config/autostart/update.desktop" << "update.desktop";
        // A backslash counts as a separator too, also on a system whose own paths use the slash.
        QTest::newRow("windows path up") << "..\\..\\win.txt" << "win.txt";
        // The leading dot goes, as a name beginning with one would be hidden on Unix and the user
        // would not find his export.
        QTest::newRow("hidden file") << ".profile.pdf" << "profile.pdf";
        // The characters are removed and not replaced: "a", tab, "b", newline, ".txt" becomes
        // "ab.txt".
        QTest::newRow("control characters") << "a\tb\n.txt" << "ab.txt";
        QTest::newRow("invisible characters") << QStringLiteral("报价\u200B.pdf\u202E") << "报价.pdf";
        // Once the dots are gone no name is left, so a fixed one is proposed in its place.
        QTest::newRow("nothing but dots") << ".." << "附件";
    }
    void exportProposesAPlainNameInTheUsersFolder()
    {
        QFETCH(QString, title);
        QFETCH(QString, proposed);
        TScopedMessageRecorder rec;
        // The folder is created before it is written to the setting, so the proposal is checked
        // with a folder that exists.
        const QString own = m_user->Path(QStringLiteral("导出"));
        QVERIFY(QDir().mkpath(own));
        WriteRegString(kRegExportPath, own);
        Item(RoomFiles(), QStringLiteral("R1"), QStringLiteral("F1"), title, 1, QByteArrayLiteral("body"));
        auto list = List<TSelectRoomFileForm>();
        m_user->Choice = 1; // export
        list->button_find->click();
        QCOMPARE(m_user->SaveDialogs, 1);
        QCOMPARE(m_user->ProposedName, proposed);
        QCOMPARE(m_user->ProposedFolder, QDir(own).absolutePath());
        QVERIFY(rec.Recorder.Shown.isEmpty()); // cancelled: nothing written

        // the folder the user exports into is the next proposal's
        m_user->Save = m_user->Path(QStringLiteral("chosen.txt"));
        list->button_find->click();
        // The setting now holds the folder of the file just written, no longer the one put there
        // above.
        QCOMPARE(ReadRegString(kRegExportPath), QFileInfo(m_user->Save).absolutePath());
        // Cancelling the third dialog is enough, since the proposed folder is recorded before the
        // answer matters.
        m_user->Save.clear();
        list->button_find->click();
        QCOMPARE(m_user->ProposedFolder, QFileInfo(m_user->Path(QStringLiteral("chosen.txt"))).absolutePath());
    }

    // What is chosen to be stored is read only when it is a regular file
    // within the limit; anything else is refused before a byte is read.
    void chosenFileRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("a pipe") << "fifo" << "不是一个普通文件，不能保存";
        QTest::newRow("a device behind a document's name") << "device" << "不是一个普通文件，不能保存";
        QTest::newRow("over the limit") << "large" << "超过了可以保存的 1.0 MB，不能保存";
    }
    void chosenFileRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QTemporaryDir installation;
        const QString ini = installation.filePath(QStringLiteral("qzsales-install.ini"));
        {
            // The inner block closes the file, and so writes it out, before StoredFileLimit()
            // reads it.
            QFile f(ini);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[Installation]\nMaxStoredFileMiB=1\n");
        }
        const QByteArray before = qgetenv("QZ_INSTALL_INI");
        qputenv("QZ_INSTALL_INI", ini.toLocal8Bit());
        // The guard puts the variable back on every way out, also when a failed check returns
        // early, so the limit of 1 MiB does not reach the tests that follow.
        auto restore = qScopeGuard([&] { qputenv("QZ_INSTALL_INI", before); });
        // Makes sure the setting is in force (1 MiB = 1048576 bytes); otherwise the row over the
        // limit would not be testing the limit.
        QCOMPARE(StoredFileLimit(), qint64(1024 * 1024));

        // All three kinds carry the same .pdf name, so the refusal cannot come from the extension.
        QString path = m_user->Path(QStringLiteral("售楼合同.pdf"));
        // Opening a pipe for reading waits until someone opens it for writing, and nobody does
        // here. /dev/zero has no end and is reached through a link, so the check has to look at
        // the link's target. The large file has 1048577 bytes, one more than allowed.
        if (kind == QLatin1String("fifo"))
            QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == QLatin1String("device"))
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        else
            path = m_user->File(QStringLiteral("售楼合同.pdf"), QByteArray(1024 * 1024 + 1, 'x'));

        TScopedMessageRecorder rec;
        auto list = List<TSelectRoomFileForm>();
        QElapsedTimer clock;
        clock.start();
        QVERIFY(m_user->AddItem(*list, path)); // still in edit with nothing chosen, then cancelled
        QVERIFY(clock.elapsed() < 10000);      // nothing waited for a writer
        // The first message refuses the file, the second answers the attempt to save with nothing
        // chosen.
        QCOMPARE(rec.Recorder.Texts().size(), 2);
        QVERIFY2(rec.Recorder.Texts().first().contains(message), qPrintable(rec.Recorder.Texts().first()));
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("必须选择要保存的电子文档"));
        QCOMPARE(Count(RoomFiles().ListTable), 0);
        QCOMPARE(Count(RoomFiles().BlobTable), 0);
    }

    // Follows one item, a.JPG, from its first storing through a refused, a declined and an
    // accepted replacement.
    void picturesTitledNumberedAndReplaced()
    {
        TScopedMessageRecorder rec;
        const TAttachmentKind& k = RoomPictures();
        auto list = List<TSelectRoomPictureForm>();
        QCOMPARE(list->windowTitle(), QStringLiteral("房产图片资料保存浏览窗口"));
        QCOMPARE(list->size(), QSize(790, 450));
        QCOMPARE(list->button_find->text(), QStringLiteral("浏览图片"));

        // AddItem() returns true when the window is still in edit after saving, so false means the
        // item was saved. The extension in capitals passes the picture-type rule.
        QVERIFY(!m_user->AddItem(*list, m_user->File(QStringLiteral("a.JPG"), kJpeg)));
        QVERIFY2(rec.Recorder.Shown.isEmpty(), qPrintable(rec.Recorder.LastText()));
        // Kept for the rest of the test: replacing the file changes the title, so the ID is what
        // still identifies the item.
        const QString id = list->Query->FieldByName(k.IdColumn).AsString();
        QCOMPARE(list->Query->FieldByName(k.TitleColumn).AsString(), QStringLiteral("a.JPG"));
        // With no picture of this room stored yet, the numbering starts at 1.
        QCOMPARE(list->Query->FieldByName(k.OrderColumn).AsString(), QStringLiteral("1"));
        QCOMPARE(Body(*m_db, k, id), kJpeg);

        // the largest order of this room's pictures + 1, also with a gap below it
        // and another room's larger number
        Item(k, QStringLiteral("R1"), QStringLiteral("A2"), QStringLiteral("b.jpg"), 5);
        Item(k, QStringLiteral("R2"), QStringLiteral("A3"), QStringLiteral("c.jpg"), 9);
        // The two rows were written behind the list's back, so it has to read them in.
        list->ReloadAttachmentList();
        // The room R1 now has the orders 1 and 5, which gives 5 + 1 = 6. The gap from 2 to 4 is
        // not filled, and the 9 of R2 does not count.
        QVERIFY(!m_user->AddItem(*list, m_user->File(QStringLiteral("d.jpeg"), kJpeg)));
        QCOMPARE(Stored(QStringLiteral("SELECT PICTURE_ORDER FROM QZ_ROOM_MASTER_PICTURE_TABLE WHERE PICTURE_TITLE_NAME = ?"),
                        {QStringLiteral("d.jpeg")}),
                 QStringLiteral("6"));

        // a gif is refused after the replace question; the item keeps its file
        list->Query->First();
        // Confirms that the first row is a.JPG, as the edits below act on the row the list stands
        // on.
        QCOMPARE(list->Query->FieldByName(k.IdColumn).AsString(), id);
        // No answer is set, and the recorder then lets the question pass as "Yes"; that is why the
        // format message can follow it.
        rec.Recorder.Clear();
        m_user->Open = m_user->File(QStringLiteral("x.gif"), QByteArrayLiteral("GIF89a"));
        m_user->Edit = [](TQZAttachmentEditForm& e) {
            e.QZDBComboEdit1->Button()->click();
            QVERIFY(!e.FilePending());
            e.button_save->click();
        };
        list->button_edit->click();
        // Exactly two messages, the question first and then the refusal. Saving afterwards adds
        // none, because the item still has its earlier file.
        QCOMPARE(rec.Recorder.Texts(), (QStringList{QStringLiteral("以前保存的图片\"a.JPG\"将被新选的图片替换，是否继续 ?"),
                                                    QStringLiteral("图片格式必须是: BMP 、JPG 或 JPEG 格式")}));
        QCOMPARE(list->Query->FieldByName(k.TitleColumn).AsString(), QStringLiteral("a.JPG"));
        QCOMPARE(Body(*m_db, k, id), kJpeg);

        // "No" to the question chooses nothing
        rec.Recorder.Clear();
        rec.Recorder.Answers = {false};
        // This file stays set for the "Yes" pass below, so the two passes differ in the answer
        // alone.
        m_user->Open = m_user->File(QStringLiteral("new.bmp"), QByteArrayLiteral("BM new"));
        m_user->Edit = [](TQZAttachmentEditForm& e) {
            e.QZDBComboEdit1->Button()->click();
            QVERIFY(!e.FilePending());
            e.button_cancel->click();
        };
        list->button_edit->click();

        // "Yes" replaces the body of the same item
        rec.Recorder.Clear();
        m_user->Edit = [](TQZAttachmentEditForm& e) {
            e.QZDBComboEdit1->Button()->click();
            e.button_save->click();
        };
        list->button_edit->click();
        // The one message is the replace question; a successful save says nothing.
        QCOMPARE(rec.Recorder.Texts().size(), 1);
        QCOMPARE(Stored(QStringLiteral("SELECT PICTURE_TITLE_NAME FROM QZ_ROOM_MASTER_PICTURE_TABLE WHERE PICTURE_RECORD_ID = ?"),
                        {id}),
                 QStringLiteral("new.bmp"));
        QCOMPARE(Body(*m_db, k, id), QByteArrayLiteral("BM new"));
        // Two bodies for four items: the replaced one of the first item and that of d.jpeg. b.jpg
        // and c.jpg were inserted without a body, and the replacement added no row.
        QCOMPARE(Count(k.BlobTable), 2);
    }

    void documentStoredAndExportedByteForByte()
    {
        TScopedMessageRecorder rec;
        const TAttachmentKind& k = RoomFiles();
        auto list = List<TSelectRoomFileForm>();
        QCOMPARE(list->windowTitle(), QStringLiteral("房产电子文档保存浏览窗口"));
        // With an empty list the button gives a message and opens no edit window.
        list->button_edit->click();
        QCOMPARE(rec.Recorder.Texts(), QStringList{QStringLiteral("没有房产电子文档资料")});

        rec.Recorder.Clear();
        // 64 rounds of 256 values make 16384 bytes, so a text conversion or a stop at the first
        // NUL on the way in or out would show.
        const QByteArray body = AllBytes(64);
        QVERIFY(!m_user->AddItem(*list, m_user->File(QStringLiteral("售楼合同.dat"), body)));
        const QString id = list->Query->FieldByName(k.IdColumn).AsString();
        QCOMPARE(list->Query->FieldByName(k.TitleColumn).AsString(), QStringLiteral("售楼合同.dat"));
        QCOMPARE(Body(*m_db, k, id), body);

        m_user->Choice = 1; // export comes first in a list of documents
        m_user->Save = m_user->Path(QStringLiteral("exported.dat"));
        list->button_find->click();
        // The order of the offer is what gives Choice its meaning; in the picture lists viewing
        // comes first and export second.
        QCOMPARE(m_user->Offered, (QStringList{QStringLiteral("导出电子文档"), QStringLiteral("浏览电子文档")}));
        QCOMPARE(rec.Recorder.Texts(), QStringList{QStringLiteral("电子文档存放在：") + QDir::toNativeSeparators(m_user->Save)});
        QCOMPARE(FileBytes(m_user->Save), body);
    }

    void bodyThatCannotBeStoredStoresNothing_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        QTest::newRow("room pictures") << 0 << "a.jpg" << "图片文件保存过程发生错误";
        QTest::newRow("room documents") << 1 << "a.pdf" << "电子文档保存过程发生错误";
        QTest::newRow("model pictures") << 2 << "a.bmp" << "图片文件保存过程发生错误";
    }
    // Moving the body table away under another name makes the database itself refuse the body,
    // while the table of the items stays reachable. That is the case in which an item could be
    // left without its body.
    void bodyThatCannotBeStoredStoresNothing()
    {
        QFETCH(int, kind);
        QFETCH(QString, file);
        QFETCH(QString, message);
        TScopedMessageRecorder rec;
        // The pointer is of the common base, so the same steps run for all three windows; what
        // differs comes from Kind().
        TQZFormPtr<TQZAttachmentListForm> list;
        if (kind == 0)
            list = List<TSelectRoomPictureForm>();
        else if (kind == 1)
            list = List<TSelectRoomFileForm>();
        else
            list = List<TSelectRoomModelPictureForm>(QStringLiteral("M1"));
        const TAttachmentKind& k = list->Kind();
        m_db->Exec(QStringLiteral("ALTER TABLE %1 RENAME TO QZ_BODIES_AWAY").arg(k.BlobTable));

        // the item stays in edit with its title and note, the file still chosen
        m_user->Open = m_user->File(file, kJpeg);
        // Copied out of the callback because the edit window is gone by the time the list's button
        // returns.
        bool editing = false, pending = false;
        QString title;
        // Runs while the click on button_add is still under way, with the edit window open.
        m_user->Edit = [&](TQZAttachmentEditForm& e) {
            e.QZDBComboEdit1->Button()->click();
            e.QZDBEdit2->setText(QStringLiteral("南向"));
            e.button_save->click();
            editing = e.EditQuery->IsEditing();
            pending = e.FilePending();
            title = e.QZDBComboEdit1->text();
            QCOMPARE(e.QZDBEdit2->text(), QStringLiteral("南向"));
            // close() returns false when the window refuses to close, here because its item is
            // still unsaved.
            QVERIFY(!e.close()); // it cannot be left so
            // saved again once the body can be stored
            m_db->Exec(QStringLiteral("ALTER TABLE QZ_BODIES_AWAY RENAME TO %1").arg(k.BlobTable));
            // No file is chosen a second time: this works because the pending file outlived the
            // failed save. The documents row stores JPEG bytes as a.pdf, so storing does not
            // compare the bytes with the name.
            e.button_save->click();
        };
        list->button_add->click();
        QCOMPARE(rec.Recorder.Texts().first(), message);
        QVERIFY(editing);
        QVERIFY(pending);
        QCOMPARE(title, file);
        // One row after two saves: the failed one left no second item.
        QCOMPARE(Count(k.ListTable), 1);
        const QString id = list->Query->FieldByName(k.IdColumn).AsString();
        QCOMPARE(Body(*m_db, k, id), kJpeg);

        // a failure that is cancelled leaves nothing behind
        rec.Recorder.Clear();
        m_db->Exec(QStringLiteral("ALTER TABLE %1 RENAME TO QZ_BODIES_AWAY").arg(k.BlobTable));
        // True here means that the save failed and the window, still in edit, was then cancelled.
        QVERIFY(m_user->AddItem(*list, m_user->File(QStringLiteral("second.jpg"), kJpeg)));
        QCOMPARE(rec.Recorder.Texts(), QStringList{message});
        QCOMPARE(Count(k.ListTable), 1);
        // The list must have dropped the cancelled row as well, not just the table.
        QCOMPARE(list->Query->RecordCount(), 1);
        m_db->Exec(QStringLiteral("ALTER TABLE QZ_BODIES_AWAY RENAME TO %1").arg(k.BlobTable));
        // The bodies can be counted again only after the table has its own name back.
        QCOMPARE(Count(k.BlobTable), 1);
    }

    // Deletes the same item twice, first with the body table out of reach and then with it back.
    // The item row must not go while its body stays behind.
    void bodyThatCannotBeDeletedKeepsItsItem()
    {
        TScopedMessageRecorder rec;
        const TAttachmentKind& k = RoomFiles();
        Item(k, QStringLiteral("R1"), QStringLiteral("F1"), QStringLiteral("a.pdf"), 1, QByteArrayLiteral("%PDF"));
        auto list = List<TSelectRoomFileForm>();
        m_db->Exec(QStringLiteral("ALTER TABLE %1 RENAME TO QZ_BODIES_AWAY").arg(k.BlobTable));
        list->button_delete->click();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("该电子文档资料删除过程发生错误"));
        QCOMPARE(Count(k.ListTable), 1);
        // The row is still in the list too, so the user can try again without reloading.
        QCOMPARE(list->Query->RecordCount(), 1);
        m_db->Exec(QStringLiteral("ALTER TABLE QZ_BODIES_AWAY RENAME TO %1").arg(k.BlobTable));
        list->button_delete->click();
        QCOMPARE(Count(k.ListTable), 0);
        // Both rows go with the one click on the item.
        QCOMPARE(Count(k.BlobTable), 0);
    }

    void picturesViewedAndExported()
    {
        TScopedMessageRecorder rec;
        // Takes the viewer's place and records the input of each opening, so the test can check
        // what would be shown.
        TScopedFormStandIn<TShowPictureInput> viewer;
        const TAttachmentKind& k = RoomPictures();
        Item(k, QStringLiteral("R1"), QStringLiteral("A1"), QStringLiteral("site.jpeg"), 1, kJpeg);
        // a title typed but never loaded: no body row
        Item(k, QStringLiteral("R1"), QStringLiteral("A2"), QStringLiteral("typed.jpg"), 2);
        auto list = List<TSelectRoomPictureForm>();
        m_user->Choice = 1;
        list->button_find->click();
        // Viewing is offered first for pictures, so 1 views and 2 exports, the reverse of the
        // documents list.
        QCOMPARE(m_user->Offered, (QStringList{QStringLiteral("浏览图片"), QStringLiteral("导出图片")}));
        QCOMPARE(viewer.Inputs().size(), 1);
        QCOMPARE(viewer.Last().Caption, QStringLiteral("房产图片显示窗口"));
        QCOMPARE(viewer.Last().Title, QStringLiteral("site.jpeg"));
        QCOMPARE(viewer.Last().Picture, kJpeg);

        // export writes the same bytes
        m_user->Choice = 2;
        m_user->Save = m_user->Path(QStringLiteral("out.jpeg"));
        list->button_find->click();
        QCOMPARE(rec.Recorder.Texts(), QStringList{QStringLiteral("图片存放在：") + QDir::toNativeSeparators(m_user->Save)});
        QCOMPARE(FileBytes(m_user->Save), kJpeg);

        // nothing stored: the viewer says so, and so does the export
        const auto nothingStoredSaid = [&] {
            // Cleared on each call, since the helper compares the complete list of messages.
            rec.Recorder.Clear();
            m_user->Choice = 1;
            list->button_find->click();
            m_user->Choice = 2;
            // A double click goes the same way as the button; here it carries the second choice,
            // the export.
            list->DBGrid->doubleClicked(QModelIndex());
            QCOMPARE(rec.Recorder.Texts(), (QStringList{QStringLiteral("没有图片"), QStringLiteral("没有保存的图片")}));
            // Still the one opening from site.jpeg: the viewer must not be opened with nothing to
            // show.
            QCOMPARE(viewer.Inputs().size(), 1);
        };
        // The item A2 has the order 2 and so stands last.
        list->Query->Last();
        nothingStoredSaid();
        // a body row whose value is null (older databases hold such rows) is nothing stored as well
        QVERIFY(ExecSQL(kDataBaseAlias,
                        QStringLiteral("INSERT INTO %1 (%2, %3) VALUES ('A2', NULL)").arg(k.BlobTable, k.IdColumn, k.BlobColumn)));
        nothingStoredSaid();
        // A failed check inside the lambda returns from the lambda alone, so the test has to stop
        // here by itself.
        if (QTest::currentTestFailed())
            return;

        // the model pictures' viewer has its own caption
        Item(RoomModelPictures(), QStringLiteral("M1"), QStringLiteral("P1"), QStringLiteral("plan.bmp"), 1, kJpeg);
        auto models = List<TSelectRoomModelPictureForm>(QStringLiteral("M1"));
        QCOMPARE(models->windowTitle(), QStringLiteral("户型图片资料保存浏览窗口"));
        m_user->Choice = 1;
        models->button_find->click();
        QCOMPARE(viewer.Last().Caption, QStringLiteral("图片显示窗口"));
        QCOMPARE(viewer.Last().Title, QStringLiteral("plan.bmp"));
    }

    void documentsOpenedFromAPrivateCopyUnlessTheyRun()
    {
        TScopedMessageRecorder rec;
        // Catches the URLs meant for the desktop, so no program is started by the test.
        TDesktopOpens desktop;
        const TAttachmentKind& k = RoomFiles();
        Item(k, QStringLiteral("R1"), QStringLiteral("F1"), QStringLiteral("价目表.xlsx"), 1, QByteArrayLiteral("PK price"));
        Item(k, QStringLiteral("R1"), QStringLiteral("F2"), QStringLiteral("setup.exe"), 2, QByteArrayLiteral("MZ program"));
        auto list = List<TSelectRoomFileForm>();
        // In the documents list 2 is viewing; it stays set for the whole test, so each save dialog
        // below comes from a request to view.
        m_user->Choice = 2;
        list->button_find->click();
        QCOMPARE(desktop.Urls.size(), 1);
        const QFileInfo copy(desktop.Urls.first().toLocalFile());
        QCOMPARE(copy.fileName(), QStringLiteral("价目表.xlsx"));
        QCOMPARE(copy.absolutePath(), QFileInfo(PrivateTempPath()).absoluteFilePath());
        // None of the three execute bits may be set on the copy, so it cannot be started as a
        // program.
        QVERIFY(!(copy.permissions() & (QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther)));
        QCOMPARE(FileBytes(copy.filePath()), QByteArrayLiteral("PK price"));
        QCOMPARE(m_user->SaveDialogs, 0);

        // a program is offered for export in place of being opened
        list->Query->Last();
        m_user->Save = m_user->Path(QStringLiteral("setup.exe"));
        list->button_find->click();
        // The count is still 1, from the price list: the program did not reach the desktop.
        QCOMPARE(desktop.Urls.size(), 1);
        QCOMPARE(m_user->SaveDialogs, 1);
        QCOMPARE(FileBytes(m_user->Save), QByteArrayLiteral("MZ program"));
        // One message in all, over both the opened document and the exported program.
        QVERIFY2(rec.Recorder.Shown.size() == 1, qPrintable(rec.Recorder.Texts().join(QLatin1Char('|'))));

        // so is a script that calls itself a document
        Item(k, QStringLiteral("R1"), QStringLiteral("F3"), QStringLiteral("价目表.pdf"), 3, QByteArrayLiteral("#!/bin/sh\n"));
        // F3 was inserted after the list was opened; with the order 3 it becomes the last row.
        list->ReloadAttachmentList();
        list->Query->Last();
        // An empty Save cancels the dialog, which is still counted: the second one, after that of
        // setup.exe.
        m_user->Save.clear();
        list->button_find->click();
        QCOMPARE(desktop.Urls.size(), 1);
        QCOMPARE(m_user->SaveDialogs, 2);
        // the folder of the copies is this process's own
        QVERIFY(QFileInfo(PrivateTempPath())
                    .fileName()
                    .startsWith(QStringLiteral("qzsales-%1-").arg(QCoreApplication::applicationPid())));
    }

    void renderedAsDesigned()
    {
        Item(RoomFiles(), QStringLiteral("R1"), QStringLiteral("F1"), QStringLiteral("售楼合同.pdf"), 1, QByteArrayLiteral("%PDF"));
        Item(RoomPictures(), QStringLiteral("R1"), QStringLiteral("A1"), QStringLiteral("客厅.jpg"), 1, kJpeg);
        // Collects the headings from left to right as the user sees them: logicalIndex() turns the
        // visual position into the model's column. Hidden columns and those without width are left
        // out.
        auto titles = [](TQZAttachmentListForm& list) {
            QStringList out;
            QHeaderView* header = list.DBGrid->horizontalHeader();
            for (int v = 0; v < header->count(); ++v) {
                const int c = header->logicalIndex(v);
                if (!header->isSectionHidden(c) && header->sectionSize(c) > 0)
                    out << list.DBGrid->model()->headerData(c, Qt::Horizontal).toString();
            }
            return out;
        };
        const QStringList audit{QStringLiteral("备注"), QStringLiteral("建档人员"), QStringLiteral("建档日期"),
                                QStringLiteral("修改人员"), QStringLiteral("修改日期")};
        auto documents = List<TSelectRoomFileForm>();
        // The window has to be on the screen before its layout and picture are taken.
        QVERIFY(QTest::qWaitForWindowExposed(documents.get()));
        // the documents are listed in the order of their numbers, which the grid does not show
        QCOMPARE(titles(*documents), QStringList{QStringLiteral("文档题目")} + audit);
        QCOMPARE(documents->Label24->text(), QStringLiteral("晴川花园1号楼101"));
        QCOMPARE(documents->button_find->text(), QStringLiteral("浏览电子文档"));
        // The picture is saved for looking at, not compared; the check covers the saving alone.
        QVERIFY(documents->grab().save(QDir(ScreenshotFolder()).filePath(QStringLiteral("SelectRoomFileForm.png"))));
        auto pictures = List<TSelectRoomPictureForm>();
        QCOMPARE(titles(*pictures), (QStringList{QStringLiteral("序号"), QStringLiteral("图片名称")} + audit));

        // Without this flag the test would pass if the edit window did not open, as none of the
        // checks inside the callback would run.
        bool seen = false;
        m_user->Edit = [&](TQZAttachmentEditForm& e) {
            seen = true;
            QCOMPARE(e.windowTitle(), QStringLiteral("房产电子文档保存窗口"));
            QCOMPARE(e.findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("文件名称"));
            QCOMPARE(e.QZDBComboEdit1->text(), QStringLiteral("售楼合同.pdf"));
            QCOMPARE(e.Label24->text(), QStringLiteral("晴川花园1号楼101"));
            QVERIFY(e.grab().save(QDir(ScreenshotFolder()).filePath(QStringLiteral("EditRoomFileForm.png"))));
            // Ends the edit window so that the click on button_edit can return.
            e.button_cancel->click();
        };
        documents->button_edit->click();
        QVERIFY(seen);
    }

    void listsOpenedByName()
    {
        for (const QString& name : {TShowPictureInput::FormName, TRoomModelEditInput::FormName,
                                    TSelectRoomPictureInput::FormName, TSelectRoomFileInput::FormName,
                                    TSelectRoomModelPictureInput::FormName, TEditContractRoomInput::FormName,
                                    TEditContractCompanyInput::FormName})
            QVERIFY2(HasFormOpener(name), qPrintable(name));
        // init() makes no model M7. The picture is inserted directly and nothing is added through
        // the window, so the list can show it by its owner's ID alone.
        Item(RoomModelPictures(), QStringLiteral("M7"), QStringLiteral("P1"), QStringLiteral("plan.bmp"), 1, kJpeg);
        TSelectRoomModelPictureInput input;
        input.OwnerID = QStringLiteral("M7");
        // The two parts are joined with a blank, giving "晴川花园 A1户型".
        input.TitleText = TSelectRoomModelPictureInput::ModelPictureHeading(QStringLiteral("晴川花园"), QStringLiteral("A1户型"));
        input.Rights.Add = false;
        bool seen = false;
        // The callback is given the window that the input opened, so it shows that the fields of
        // the input arrived there.
        m_user->List = [&](TQZAttachmentListForm& list) {
            seen = true;
            QCOMPARE(list.objectName(), QStringLiteral("SelectRoomModelPictureForm"));
            QCOMPARE(list.Label24->text(), QStringLiteral("晴川花园 A1户型"));
            QCOMPARE(list.Query->RecordCount(), 1);
            // Without the right to add, viewing what is stored is still possible.
            QVERIFY(!list.button_add->isEnabled());
            QVERIFY(list.button_find->isEnabled());
        };
        RunFormWithInput(input, nullptr);
        QVERIFY(seen);
    }
};

// The class is declared in this source file, so its moc output has to be included below it.
QTEST_MAIN(TestRoomAttachments)
#include "tst_roomattachments.moc"
