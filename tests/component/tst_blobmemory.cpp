// QZ_DB_TEST: the memory a large stored document takes, counted in copies of
// it: the allocations of this test program are followed (large blocks only)
// and the most that is held at once while the document is stored, read
// back, added through the edit window, exported and viewed is compared with
// its size. At most two copies at any moment, on both back-ends.
#include "QZAttachmentUnit.h"
#include "QZJoinedWriteUnit.h"
#include "QZMessageService.h"
#include "QZTestAttachments.h"
#include "QZTestDb.h"
#include "QZTestLargeAllocations.h"
#include "QZTestSession.h"
#include "SelectRoomFileFormUnit.h"

#include <QtTest>

namespace {

QByteArray Document(qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char((i * 131) >> 3);
    return bytes;
}

} // namespace

class TestBlobMemory : public QObject {
    Q_OBJECT
private:
    // Not a power of two: a buffer rounded up to one is no second copy.
    static constexpr qint64 kSize = 30 << 20;
    std::unique_ptr<TQZTestDb> m_db;

private slots:
    void initTestCase()
    {
        QZ_REQUIRE_BACKEND();
        if (!QZ_ALLOCATIONS_FOLLOWED)
            QSKIP("allocations are not followed in a sanitized build");
    }
    void init() { m_db = FreshSessionDb(); }
    void cleanup() { m_db.reset(); }

    void storedAndReadInAtMostTwoCopies()
    {
        const TAttachmentKind& k = RoomFiles();
        QByteArray body = Document(kSize);
        {
            // the caller's own, and at most one more
            TPeakRise rise;
            StoreBlob(m_db->Link(), k.BlobTable, k.IdColumn, QStringLiteral("F1"), k.BlobColumn, body);
            QVERIFY2(rise.Copies(kSize) < 1.25, qPrintable(QString::number(rise.Copies(kSize))));
        }
        const QByteArray expected = body;
        body.clear();
        {
            // what is returned, and at most one more on its way
            TPeakRise rise;
            const QByteArray read = ReadBlob(m_db->Link(), k.BlobTable, k.IdColumn, QStringLiteral("F1"), k.BlobColumn);
            QVERIFY2(rise.Copies(kSize) < 2.25, qPrintable(QString::number(rise.Copies(kSize))));
            QVERIFY(read == expected);
        }
    }

    void addedExportedAndViewedInAtMostTwoCopies()
    {
        TAttachmentDialogs user;
        TDesktopOpens desktop;
        TScopedMessageRecorder rec;
        const QString file = user.File(QStringLiteral("测绘报告.pdf"), Document(kSize));
        // The room the document is stored under.
        m_db->Exec(QStringLiteral("INSERT INTO QZ_ROOM_TABLE (REGION_RECORD_ID, ROOM_RECORD_ID) VALUES ('001', 'R1')"));
        auto list = MakeForm<TSelectRoomFileForm>(nullptr);
        list->OwnerID = QStringLiteral("R1");
        list->Rights.Add = true;
        list->show();
        {
            TPeakRise rise;
            QVERIFY(!user.AddItem(*list, file));
            QVERIFY2(rise.Copies(kSize) < 2.25, qPrintable(QString::number(rise.Copies(kSize))));
        }
        QVERIFY(rec.Recorder.Shown.isEmpty());
        user.Choice = 1; // export
        user.Save = user.Path(QStringLiteral("exported.pdf"));
        {
            TPeakRise rise;
            list->button_find->click();
            QVERIFY2(rise.Copies(kSize) < 2.25, qPrintable(QString::number(rise.Copies(kSize))));
        }
        QCOMPARE(QFileInfo(user.Save).size(), kSize);
        user.Choice = 2; // view: a private copy, opened
        {
            TPeakRise rise;
            list->button_find->click();
            QVERIFY2(rise.Copies(kSize) < 2.25, qPrintable(QString::number(rise.Copies(kSize))));
        }
        QCOMPARE(desktop.Urls.size(), 1);
    }
};

QTEST_MAIN(TestBlobMemory)
#include "tst_blobmemory.moc"
