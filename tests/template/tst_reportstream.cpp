// The template stream: the exact bytes of a new template, round trips that
// give identical bytes, the three versions, the merge references, the
// streams the reader refuses (the template on screen stays), pictures, and
// template files.
#include "QZFileError.h"
#include "QZMessageService.h"
#include "ReportFixtures.h"

#include <QImageWriter>
#include <QtTest>

#include <csignal>
#include <limits>
#include <sys/resource.h>

namespace {
// Packs the values back to back through the same stream writer as the expected bytes, so the
// result can be searched for, counted or replaced inside a saved template.
QByteArray Ints(std::initializer_list<qint32> values)
{
    TStreamBytes s;
    for (qint32 v : values)
        s.I32(v);
    return s.Bytes;
}

// An 8-bit BMP with its palette, as other programs write them.
QByteArray PaletteBmp()
{
    // Five one-byte pixels do not fill a BMP row, which is padded to a multiple of four, so each
    // of the three rows takes 8 bytes.
    QImage image(5, 3, QImage::Format_Indexed8);
    image.setColorCount(4);
    for (int i = 0; i < 4; ++i)
        image.setColor(i, qRgb(60 * i, 255 - 60 * i, 30));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            image.setPixel(x, y, uint((x + y) % 4));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

// Two lines of two cells with texts in GBK.
QList<TLineSpec> TwoByTwo()
{
    // The refused rows rely on this layout: cell (0, 0) has a text and a format, (0, 1) and (1, 0)
    // share one text, and (1, 1) keeps the defaults, so its text is empty and no cell refers to
    // another.
    TCellSpec a;
    a.Text = ToGbk(QStringLiteral("房号"));
    a.Format = "0.00";
    TCellSpec b;
    b.Text = "#M.ROOM_ID";
    return {{a, b}, {b, TCellSpec()}};
}
} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data supplies the rows for the slot
// of the same name, which then runs once per row. The member below is built before the first test
// and lives as long as the object.
class TestReportStream : public QObject {
    Q_OBJECT
    std::unique_ptr<TScopedPrinterService> m_noPrinter = NoPrinter();

private slots:
    void newTemplateBytes()
    {
        TReportControl control;
        TStreamBytes expected;
        // The tag is stored low byte first, as 57 AA. It takes 2 bytes, the eleven integers 44,
        // the single byte 1 and the eight integers 32, which gives the 79 bytes checked below.
        expected.U16(0xAA57).Raw(Ints({100, 758, 1037, 77, 77, 38, 58, 20, 20, 10, 15}));
        expected.U8(1).Raw(Ints({2000, 1, 0, 0, 0, 0, 0, 0}));
        QCOMPARE(Save(control).size(), 79);
        QCOMPARE(Save(control), expected.Bytes);

        control.SetZoom(50); // written at 100 %, the page at its own size
        const QByteArray halfSize = Save(control);
        // The first integer follows the 2-byte tag at offset 2 and the page width comes next at
        // offset 6. Saving also leaves the control itself at 100 %, as the last check shows.
        QCOMPARE(I32At(halfSize, 2), 100);
        QCOMPARE(I32At(halfSize, 6), 758);
        QCOMPARE(control.Zoom, 100);
    }

    void roundTrips_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<bool>("ownWriter"); // written by this program: identical at once

        // Builds a control, saves it and lets it go, so a row carries only bytes and shares no
        // cells with the control that later loads them.
        auto written = [](const std::function<void(TReportControl&)>& build) {
            TReportControl control;
            build(control);
            return Save(control);
        };
        QTest::newRow("merged cells with forward references") << written(BuildMergedTable) << true;
        QTest::newRow("an empty and a 3000-byte text") << written([](TReportControl& c) {
            TReportLine& line = AddLine(c, 2, 300);
            // U+623F takes two bytes in GBK, so 1500 of them make 3000 bytes, the longest text the
            // reader takes; a refused row has 3001. Cell 0 stays empty.
            line.Cell(1)->SetCellText(QString(1500, QChar(0x623F)));
            c.UpdateLines();
        }) << true;
        QTest::newRow("a picture loaded by this program") << written([](TReportControl& c) {
            TReportCell* cell = AddLine(c, 1, 200).Cell(0);
            // The picture is set directly and not through LoadBitmap, so the flag has to be set by
            // hand along with the data.
            cell->Bitmap.SetBmp(SolidBmp(7, 5, Qt::red));
            cell->HasBitmap = true;
            c.UpdateLines();
        }) << true;
        QTest::newRow("merges side by side whose texts need more than their lines")
            << written(BuildSideBySideMerges) << true;

        QTest::newRow("version 1") << SpecStream(kTemplateTag1, TwoByTwo()) << false;
        QTest::newRow("version 2") << SpecStream(kTemplateTag2, TwoByTwo()) << false;
        QList<TLineSpec> picture = TwoByTwo();
        picture[1][1].Picture = PaletteBmp();
        QTest::newRow("version 3 with a palette picture") << SpecStream(kTemplateTag3, picture) << false;
        QList<TLineSpec> backwards = TwoByTwo();
        // Cell (0, 1) names (1, 1) as its master, and (1, 1) lists (0, 1) as its slave. The reader
        // meets the slave first, when the master's line has not been read yet.
        backwards[0][1].MasterLine = 1;
        backwards[0][1].MasterCell = 1;
        backwards[1][1].Slaves = {{0, 1}};
        QTest::newRow("a master below its slave") << SpecStream(kTemplateTag3, backwards) << false;
    }

    void roundTrips()
    {
        QFETCH(QByteArray, stream);
        QFETCH(bool, ownWriter);
        TScopedMessageRecorder messages;
        TReportControl control;
        QVERIFY(Load(control, stream));
        // A stream from elsewhere may change on its first save, for example into the newest
        // version. What was saved once must then load and save again without a changed byte.
        const QByteArray once = Save(control);
        if (ownWriter)
            QCOMPARE(once, stream);
        QVERIFY(Load(control, once));
        QCOMPARE(Save(control), once);
        QVERIFY(messages.Recorder.Shown.isEmpty());
    }

    void olderVersions()
    {
        TReportControl control;
        QVERIFY(Load(control, SpecStream(kTemplateTag1, TwoByTwo()))); // begins 55 AA
        QCOMPARE(control.LineList.size(), size_t(2));
        const TReportCell* first = CellAt(control, 0, 0);
        QCOMPARE(first->CellText(), QStringLiteral("房号"));
        QVERIFY(first->DispFormat().isEmpty()); // no formats before version 2
        const QByteArray saved = Save(control);
        // Whatever version was loaded, saving writes the version 3 tag.
        QCOMPARE(saved.left(2), QByteArray("\x57\xAA"));
        // each cell writes an empty format and a picture flag of 0 before its font
        const QByteArray font(TLogFont::Default().Data(), TLogFont::kSize);
        // The pattern is a format length of 0, a picture flag of 0 and the default font. Four
        // matches mean one for each cell of the two by two table.
        QCOMPARE(saved.count(Ints({0}) + QByteArray(1, '\0') + font), 4);

        // The same control is loaded again, so this also shows that a load replaces the earlier
        // table.
        QVERIFY(Load(control, SpecStream(kTemplateTag2, TwoByTwo())));
        QCOMPARE(CellAt(control, 0, 0)->DispFormat(), QStringLiteral("0.00"));

        // a picture of another program comes back byte for byte
        QList<TLineSpec> picture = TwoByTwo();
        picture[0][0].Picture = PaletteBmp();
        QVERIFY(Load(control, SpecStream(kTemplateTag3, picture)));
        QVERIFY(CellAt(control, 0, 0)->HasBitmap);
        QCOMPARE(CellAt(control, 0, 0)->Bitmap.Bmp(), PaletteBmp());
        QCOMPARE(CellAt(control, 0, 0)->Bitmap.Image().size(), QSize(5, 3));
        // The palette picture is written out unconverted, and the font follows it directly.
        QVERIFY(Save(control).contains(PaletteBmp() + font));
    }

    void mergeReferences()
    {
        TReportControl control;
        BuildMergedTable(control);
        const QByteArray saved = Save(control);
        // the master writes -1, -1 and its slaves (1, 0), (2, 0); each slave its master and no slaves
        QCOMPARE(saved.count(Ints({-1, -1, 2, 1, 0, 2, 0})), 1);
        // A slave of (0, 0) writes its master's line and cell and then a slave count of 0. Other
        // runs of zeros can match too, so the count is only a lower bound.
        QCOMPARE(saved.count(Ints({0, 0, 0})) >= 2, true);
        TReportControl again;
        QVERIFY(Load(again, saved));
        const TReportCell* master = CellAt(again, 0, 0);
        // The comparison is by pointer: the references must resolve to cells of the newly loaded
        // control, in the order in which the master lists them.
        QCOMPARE(master->SlaveCells(), QList<TReportCell*>({CellAt(again, 1, 0), CellAt(again, 2, 0)}));
        QCOMPARE(CellAt(again, 2, 0)->OwnerCell(), master);
        QCOMPARE(master->CellText(), QStringLiteral("合并"));
    }

    // One column merged over 20,000 lines: the merge is laid out once, not
    // once a line (which took minutes), and each line keeps its own height
    // while the master spans them all.
    void longMergedColumn()
    {
        constexpr int kLines = 20000;
        QList<TLineSpec> lines(kLines, TLineSpec{TCellSpec(), TCellSpec()});
        lines[0][0].Text = ToGbk(QStringLiteral("合并的列"));
        for (int i = 1; i < kLines; ++i) {
            lines[0][0].Slaves << qMakePair(i, 0);
            lines[i][0].MasterLine = 0;
            lines[i][0].MasterCell = 0;
            lines[i][1].Text = QByteArray::number(i);
        }
        TReportControl control;
        QVERIFY(Load(control, SpecStream(kTemplateTag3, lines)));
        QCOMPARE(control.LineList.size(), size_t(kLines));
        const TReportCell* master = CellAt(control, 0, 0);
        QCOMPARE(master->SlaveCount(), kLines - 1);
        const int height = control.LineList.front()->GetLineHeight();
        QVERIFY(height > 0);
        for (int i = 0; i < kLines; ++i) {
            const TReportLine& line = *control.LineList[size_t(i)];
            QCOMPARE(line.GetLineHeight(), height);
            // Lines follow each other without a gap, so line i begins i heights below the first. A
            // master whose full height was charged to one line would break this.
            QCOMPARE(line.LineTop(), control.LineList.front()->LineTop() + i * height);
        }
        QCOMPARE(master->CellRect.Top, control.LineList.front()->LineTop());
        QCOMPARE(master->CellRect.Bottom, control.LineList.back()->LineTop() + height);
        QCOMPARE(CellAt(control, kLines - 1, 1)->CellText(), QString::number(kLines - 1));
    }

    void refused_data()
    {
        QTest::addColumn<QByteArray>("stream");
        const QByteArray valid = SpecStream(kTemplateTag3, TwoByTwo());
        // Each call spoils a fresh copy of the table, so a row differs from the valid stream only
        // by its own change. The tag is version 3 unless a row names another.
        auto with = [](std::function<void(QList<TLineSpec>&)> change, quint16 tag = kTemplateTag3) {
            QList<TLineSpec> lines = TwoByTwo();
            change(lines);
            return SpecStream(tag, lines);
        };

        QTest::newRow("a tag of 00 00") << QByteArray(2, '\0') + valid.mid(2);
        // One byte is less than the two a tag needs.
        QTest::newRow("no tag at all") << QByteArray(1, '\x57');
        QTest::newRow("ends in the trailer") << valid.left(valid.size() - 1);
        QTest::newRow("ends in a cell") << valid.left(valid.size() / 2);
        QTest::newRow("a negative line count") << WithI32At(valid, kLineCountAt, -1);
        // 0x7FFFFFFF is positive, so a check for negative counts alone would let it pass; it has
        // to be measured against the bytes that are left.
        QTest::newRow("a line count the bytes cannot hold") << WithI32At(valid, kLineCountAt, 0x7FFFFFFF);
        QTest::newRow("a negative cell count") << WithI32At(valid, kFirstCellCountAt, -1);
        QTest::newRow("a cell count the bytes cannot hold") << WithI32At(valid, kFirstCellCountAt, 0x7FFFFFFF);
        QTest::newRow("a text of 3001 bytes") << with([](auto& l) { l[0][0].Text = QByteArray(3001, 'a'); });
        QTest::newRow("a negative text length") << with([](auto& l) { l[0][0].TextLength = -1; });
        // Read as "no text", -1 would make a stream that is whole otherwise.
        QTest::newRow("a text length of -1 where the text is empty") << with([](auto& l) { l[1][1].TextLength = -1; });
        // 2900 is below the 3000-byte limit for texts, so only the end of the stream can refuse
        // it.
        QTest::newRow("a text length past the end") << with([](auto& l) { l[1][1].TextLength = 2900; });
        QTest::newRow("a format of 3001 bytes")
            << with([](auto& l) { l[1][0].Format = QByteArray(3001, '0'); }, kTemplateTag2);
        QTest::newRow("a master outside the table") << with([](auto& l) {
            l[1][0].MasterLine = 2;
            l[1][0].MasterCell = 0;
        });
        QTest::newRow("a slave outside the table") << with([](auto& l) { l[0][0].Slaves = {{1, 2}}; });
        // Only the line is set; the cell stays at -1, and a reference must have both or neither.
        QTest::newRow("half a reference") << with([](auto& l) { l[1][0].MasterLine = 0; });
        // The cell names itself and also lists itself, so the two directions agree and only a
        // check for self-reference can refuse it.
        QTest::newRow("its own master") << with([](auto& l) {
            l[0][0].MasterLine = 0;
            l[0][0].MasterCell = 0;
            l[0][0].Slaves = {{0, 0}};
        });
        // Cell (1, 0) is a slave of (0, 0) and the master of (1, 1). Each link is listed on both
        // sides, so the chain itself is the only thing wrong.
        QTest::newRow("master and slave at once") << with([](auto& l) {
            l[0][0].Slaves = {{1, 0}};
            l[1][0].MasterLine = 0;
            l[1][0].MasterCell = 0;
            l[1][0].Slaves = {{1, 1}};
            l[1][1].MasterLine = 1;
            l[1][1].MasterCell = 0;
        });
        QTest::newRow("a slave its master does not list") << with([](auto& l) {
            l[1][0].MasterLine = 0;
            l[1][0].MasterCell = 0;
        });
        QTest::newRow("a slave listed twice") << with([](auto& l) {
            l[0][0].Slaves = {{1, 0}, {1, 0}};
            l[1][0].MasterLine = 0;
            l[1][0].MasterCell = 0;
        });
        // The merge of (1, 1) and (0, 0) is valid until the slave count, the 1 after -1, -1, is
        // replaced. The pair after it stays, so the count alone is wrong.
        QTest::newRow("a slave count the bytes cannot hold") << with([](auto& l) {
            l[1][1].Slaves = {{0, 0}};
            l[0][0].MasterLine = 1;
            l[0][0].MasterCell = 1;
        }).replace(Ints({-1, -1, 1, 0, 0}), Ints({-1, -1, 0x7FFFFFFF, 0, 0}));
        QByteArray tooLarge = SolidBmp(4, 4, Qt::blue);
        // Offset 34 of a BMP holds the size of its pixel data. 1 << 20 claims 1,048,576 bytes for
        // a picture of 4 by 4.
        tooLarge = WithI32At(tooLarge, 34, 1 << 20); // the image size beyond the stream
        QTest::newRow("a picture whose headers do not fit") << with([&](auto& l) { l[0][1].Picture = tooLarge; });
        // 80 bytes are more than the 54 of the usual BMP headers, so the content and not the
        // length must give it away.
        QTest::newRow("a picture that is no BMP") << with([](auto& l) { l[0][1].Picture = QByteArray(80, 'x'); });
        // Rows of 2^31 - 1 pixels at 32 bits, 2^31 of them (top down) and no
        // image size: a product past 64 bits, refused before it is formed.
        QByteArray huge = SolidBmp(4, 4, Qt::blue);
        // Width is at offset 18, height at 22 and bits per pixel at 28. A row takes 4 * (2^31 - 1)
        // bytes, and 2^31 rows make 2^64 - 2^33, beyond a signed 64-bit number. The height cannot
        // be negated in 32 bits either. With an image size of 0 the reader has only these fields
        // to go by.
        huge = WithI32At(huge, 18, 0x7FFFFFFF);
        huge = WithI32At(huge, 22, std::numeric_limits<qint32>::min());
        qToLittleEndian<quint16>(32, huge.data() + 28);
        huge = WithI32At(huge, 34, 0);
        QTest::newRow("a picture of 2^31 - 1 by -2^31 pixels") << with([&](auto& l) { l[0][1].Picture = huge; });
    }

    void refused()
    {
        QFETCH(QByteArray, stream);
        TScopedMessageRecorder messages;
        TReportControl control;
        // The control gets a table, a page size and a selection of its own first, so that anything
        // a refused load touches shows up in the checks below.
        BuildMergedTable(control);
        control.SetPageSize(800, 1100);
        control.AddSelectedCell(CellAt(control, 0, 1));
        const QByteArray before = Save(control);
        QVERIFY(!Load(control, stream));
        // The whole list is compared, so a refusal must show exactly one message.
        QCOMPARE(messages.Recorder.Texts(), QStringList{QStringLiteral("格式不正确")});
        QCOMPARE(int(messages.Recorder.Shown.first().kind), int(TMsgKind::Plain));
        QCOMPARE(Save(control), before);
        // Save has run twice since the cell was selected, so neither saving nor the refused load
        // may drop the selection.
        QCOMPARE(control.SelectedCells.size(), 1);
        QCOMPARE(control.size(), QSize(800, 1100));
    }

    void pictures_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("bmp") << QByteArray("bmp");
        QTest::newRow("jpg") << QByteArray("jpg");
        QTest::newRow("ico") << QByteArray("ico");
    }

    void pictures()
    {
        QFETCH(QByteArray, format);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("图片.") + QString::fromLatin1(format));
        QImage image(16, 12, QImage::Format_ARGB32);
        image.fill(QColor(200, 40, 40));
        // One transparent corner pixel shows what happens to alpha, as the stored picture has 24
        // bits per pixel and no room for it.
        image.setPixelColor(0, 0, Qt::transparent);
        QVERIFY(image.save(file, format.constData()));

        TReportControl control;
        TReportCell* cell = AddLine(control, 1, 200).Cell(0);
        control.LoadBitmap(cell, file);
        QVERIFY(cell->HasBitmap);
        const QByteArray bmp = cell->Bitmap.Bmp();
        QCOMPARE(bmp.left(2), QByteArray("BM"));
        QCOMPARE(qFromLittleEndian<quint16>(bmp.constData() + 28), quint16(24));
        // The size worked out from the headers must equal the length of the array, with no bytes
        // missing or left over.
        QCOMPARE(BmpImageSize(bmp.constData(), bmp.size()), qint64(bmp.size()));
        const QImage stored = cell->Bitmap.Image();
        QCOMPARE(stored.size(), QSize(16, 12));
        // JPEG is lossy, so the red value may be off by up to 11.
        QVERIFY(qAbs(stored.pixelColor(8, 6).red() - 200) < 12);
        if (format == "ico") // transparent parts are white
            QCOMPARE(stored.pixelColor(0, 0), QColor(Qt::white));

        TReportControl again;
        QVERIFY(Load(again, Save(control)));
        QCOMPARE(CellAt(again, 0, 0)->Bitmap.Bmp(), bmp);

        // Clearing has to reset both the flag and the data.
        control.ClearBitmap(cell);
        QVERIFY(!cell->HasBitmap && cell->Bitmap.IsEmpty());
    }

    void unreadablePicture()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("坏.bmp"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
        f.close();
        TReportControl control;
        TReportCell* cell = AddLine(control, 1, 200).Cell(0);
        try {
            control.LoadBitmap(cell, file);
            // QFAIL returns from the slot, so a load that does not throw ends the test here.
            QFAIL("no error");
        } catch (const EFileError& e) {
            QVERIFY(e.Message().contains(QStringLiteral("坏.bmp")));
        }
        QVERIFY(!cell->HasBitmap);
    }

    void files()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("房产资料报表.Rep"));
        TReportControl control;
        BuildMergedTable(control);
        control.SaveToFile(file);
        TReportControl again;
        QVERIFY(again.LoadFromFile(file));
        QCOMPARE(Save(again), Save(control));

        const QString missing = dir.filePath(QStringLiteral("没有.Rep"));
        try {
            // A missing file throws and its name is in the message, whereas a malformed stream
            // makes Load return false.
            again.LoadFromFile(missing);
            QFAIL("no error");
        } catch (const EFileError& e) {
            QVERIFY(e.Message().contains(QStringLiteral("没有.Rep")));
        }
    }

    void failedSaveKeepsTheFile()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("模板.Rep"));
        // An empty template is 79 bytes and fits under the 200-byte limit set below; the merged
        // table does not.
        TReportControl small;
        small.SaveToFile(file);
        TReportControl large;
        BuildMergedTable(large);

        // the disk takes no more than 200 bytes of a file
        auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        // Copying the old limits keeps the hard limit. Only the soft one is lowered, so the
        // process may raise it again without privileges. With SIGXFSZ ignored, a write past the
        // limit returns an error and does not kill the process.
        rlimit tight = old;
        tight.rlim_cur = 200;
        setrlimit(RLIMIT_FSIZE, &tight);
        bool failed = false;
        try {
            large.SaveToFile(file);
        } catch (const EFileError& e) {
            failed = e.Message().contains(QStringLiteral("模板.Rep"));
        }
        // Restored before the first check, because a failing QVERIFY returns at once and would
        // leave the limit in force for the rest of the run.
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);

        QVERIFY(failed);
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The failed save must leave the earlier 79 bytes as they were, neither cut short nor
        // partly overwritten.
        QCOMPARE(f.readAll(), Save(small));
        // The template must be the only file in the directory, so a temporary file left behind by
        // the failed save would show here.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("模板.Rep")});
    }
};

// Supplies main and runs the slots. The moc output is included after it because the Q_OBJECT class
// is defined in this source file and not in a header.
QTEST_MAIN(TestReportStream)
#include "tst_reportstream.moc"
