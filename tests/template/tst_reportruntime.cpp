// QZ_DB_TEST: the report run-time filling templates from data sets: pages,
// row numbers, page sums and totals over a small fixture; the values of
// single cells; binding through command lines; printing to the PDF seam;
// the preview window and what it calls back.
#include "QZClock.h"
#include "QZDataSet.h"
#include "QZFormRegistry.h"
#include "QZMessageService.h"
#include "QZModalRunner.h"
#include "QZTag.h"
#include "QZTestDb.h"
#include "QZTestPictures.h"
#include "ReportFixtures.h"
#include "ReportFormsUnit.h"
#include "ReportPreviewUnit.h"
#include "ReportRunTimeUnit.h"

#include <QLabel>
#include <QPrintDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The fixture's heights: every line of one text line is 20 pixels high, a
// detail row 30 (its dragged height).
constexpr int kRowHeight = 30;
constexpr int kLineHeight = 20;

// A page whose rows area (between header and bottom margin) is `rowsArea`.
int PageHeightFor(const TReportControl& c, int rowsArea) { return c.TopMargin + kLineHeight + rowsArea + c.BottomMargin; }

// Header: "{项目}", "`PAGENUM/". Detail: "`序号", "[面积]", "#M.MONEY". Footer:
// "小计", "`SUMPAGE(2)". Closing: "合计", "`SUM(2+3)". Sums and amounts "0.00".
QByteArray FixtureTemplate(int rowsArea)
{
    TReportControl c;
    TReportLine& header = AddLine(c, 3, 600);
    header.Cell(0)->SetCellText(QStringLiteral("{项目}"));
    header.Cell(1)->SetCellText(QStringLiteral("`PAGENUM/"));
    TReportLine& detail = AddLine(c, 3, 600);
    detail.DragHeight = kRowHeight;
    detail.Cell(0)->SetCellText(QStringLiteral("`序号"));
    detail.Cell(1)->SetCellText(QStringLiteral("[面积]"));
    detail.Cell(2)->SetCellText(QStringLiteral("#M.MONEY"));
    TReportLine& footer = AddLine(c, 3, 600);
    footer.Cell(0)->SetCellText(QStringLiteral("小计"));
    footer.Cell(1)->SetCellText(QStringLiteral("`SUMPAGE(2)"));
    TReportLine& closing = AddLine(c, 3, 600);
    closing.Cell(0)->SetCellText(QStringLiteral("合计"));
    closing.Cell(1)->SetCellText(QStringLiteral("`SUM(2+3)"));
    for (TReportCell* cell : {detail.Cell(1), detail.Cell(2), footer.Cell(1), closing.Cell(1)})
        cell->SetDispFormat(QStringLiteral("0.00"));
    c.SetPageSize(c.PageWidth, PageHeightFor(c, rowsArea));
    c.UpdateLines();
    return Save(c);
}

const TPrintFieldsArray kFields{{"PROJECT", "项目", "M", true, false}, {"AREA", "面积", "M", false, true}};

// Rooms 1..n: area n + 0.25, money 100 × n, project "晴川花园".
void CreateRooms(TQZTestDb& db, int n)
{
    db.Exec(QStringLiteral("CREATE TABLE ROOM (ROOM_NO INTEGER NOT NULL PRIMARY KEY, PROJECT VARCHAR(20), "
                           "AREA NUMERIC(10,2), MONEY NUMERIC(12,2), NOTE VARCHAR(40), PICTURE %1)")
                .arg(db.Link().Dialect().TypeName(TColumnType::Image)));
    QSqlQuery q(db.Link().Handle());
    q.exec(QStringLiteral("BEGIN"));
    q.prepare(QStringLiteral("INSERT INTO ROOM (ROOM_NO, PROJECT, AREA, MONEY) VALUES (?, '晴川花园', ?, ?)"));
    for (int i = 1; i <= n; ++i) {
        q.addBindValue(i);
        q.addBindValue(QStringLiteral("%1.25").arg(i));
        q.addBindValue(100 * i);
        q.exec();
    }
    QSqlQuery(db.Link().Handle()).exec(QStringLiteral("COMMIT"));
}

QString Money(double v) { return QString::number(v, 'f', 2); }

// The texts of a stored page, a line a string of its cells' texts.
QStringList PageTexts(TReportRunTime& rt, int page)
{
    QStringList lines;
    if (!rt.LoadPage(page))
        return {QStringLiteral("no page %1").arg(page)};
    for (const auto& line : rt.PageLines) {
        QStringList cells;
        for (const auto& cell : line->Cells)
            cells << cell->CellText();
        lines << cells.join(QLatin1Char('|'));
    }
    lines << QStringLiteral("tail at %1").arg(rt.TailLineIndex);
    return lines;
}

// What the fixture's pages must read, from the rows on each page ("1-10,11-20").
QList<QStringList> ExpectedPages(const QString& layout)
{
    QList<QStringList> pages;
    const QStringList ranges = layout.split(QLatin1Char(','), Qt::SkipEmptyParts);
    double total = 0;
    for (int p = 0; p < ranges.size(); ++p) {
        const int first = ranges[p].section(QLatin1Char('-'), 0, 0).toInt();
        const int last = ranges[p].section(QLatin1Char('-'), 1, 1).toInt();
        QStringList lines{QStringLiteral("晴川花园|第 %1/%2 页|").arg(p + 1).arg(ranges.size())};
        double pageArea = 0;
        for (int i = first; i <= last; ++i) {
            lines << QStringLiteral("%1|%2|%3").arg(i).arg(Money(i + 0.25), Money(100.0 * i));
            pageArea += i + 0.25;
            total += i + 0.25 + 100.0 * i;
        }
        lines << QStringLiteral("小计|%1|").arg(Money(pageArea));
        if (p == ranges.size() - 1)
            lines << QStringLiteral("合计|%1|").arg(Money(total));
        lines << QStringLiteral("tail at %1").arg(1 + last - first + 1);
        pages << lines;
    }
    return pages;
}

int PdfPageCount(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    static const QRegularExpression kPage(QStringLiteral("/Type\\s*/Page[^s]"));
    return int(QString::fromLatin1(f.readAll()).count(kPage));
}

// A run of a template (stream bytes) over the rooms, which names nobody
// registered read.
struct TFixtureRun {
    TQZDataSet Rooms;
    TReportRunTime Report;
    explicit TFixtureRun(QByteArray bytes, const QString& where = {})
    {
        Rooms.SetSQL(QStringLiteral("SELECT * FROM ROOM %1 ORDER BY ROOM_NO").arg(where));
        Rooms.Open();
        Report.PrintFields = kFields;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        Report.LoadRunTimeTemplate(buffer, 0);
        Report.DefaultDataSet = &Rooms;
    }
};

// The report properties dialog as a stand-in: it sets the left margin.
class TMarginStandIn final : public QDialog, public IMarginkForm {
public:
    using QDialog::QDialog;
    static inline int LeftMM = 30;
    static inline int Answer = 1;
    int Execute(TReportControl& control) override
    {
        control.SetMargin(LeftMM, control.TopMarginMM, control.RightMarginMM, control.BottomMarginMM);
        return Answer;
    }
};

// The designer as a stand-in: it notes what it was given and, on a stream,
// writes a template whose header reads "改过的".
class TDesignerStandIn final : public QDialog, public IReportDesignForm {
public:
    using QDialog::QDialog;
    static inline QStringList Calls;
    void OpenTemplateFile(const QString& fileName) override { Calls << QStringLiteral("file ") + fileName; }
    void OpenTemplateStream(QIODevice& stream) override
    {
        Calls << QStringLiteral("stream");
        TReportControl c;
        c.LoadFromStream(stream, 0);
        c.LineList[0]->Cell(0)->SetCellText(QStringLiteral("改过的"));
        stream.seek(0);
        c.SaveToStream(stream, 0);
    }
    void SetPreviewEnabled(bool enabled) override { Calls << QStringLiteral("preview %1").arg(enabled); }
};

// Runs each modal dialog by the script for its kind; others are cancelled.
class TDialogScript {
public:
    std::function<int(TPreviewForm&)> Preview;
    std::function<int(QPrintDialog&)> PrintDialog;
    TScopedModalRunner Runner{[this](QDialog& d) {
        if (auto* p = qobject_cast<TPreviewForm*>(&d); p && Preview)
            return Preview(*p);
        if (auto* p = qobject_cast<QPrintDialog*>(&d); p && PrintDialog)
            return PrintDialog(*p);
        if (dynamic_cast<TDesignerStandIn*>(&d))
            return int(QDialog::Accepted);
        return int(QDialog::Rejected);
    }};
};
} // namespace

class TestReportRunTime : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString PdfPath() const { return m_dir.filePath(QStringLiteral("report.pdf")); }

private slots:
    void initTestCase()
    {
        QZ_REQUIRE_BACKEND();
        QVERIFY(m_dir.isValid());
    }

    void cleanup()
    {
        QFile::remove(PdfPath());
        UnregisterFormOpener(kMarginkFormName);
        UnregisterFormOpener(kReportDesignFormName);
    }

    void pages_data()
    {
        QTest::addColumn<int>("rooms");
        QTest::addColumn<int>("rowsArea");
        QTest::addColumn<QString>("layout");
        // 10 rows and the footer fit, 11 do not; 10 rows and the closing lines fit.
        const int tenRows = 10 * kRowHeight + 2 * kLineHeight;
        // 10 rows and the footer fit; with the closing lines they do not.
        const int tight = 10 * kRowHeight + kLineHeight;
        QTest::newRow("no rooms: no page") << 0 << tenRows << "";
        QTest::newRow("one room") << 1 << tenRows << "1-1";
        QTest::newRow("ten rooms fill one page") << 10 << tenRows << "1-10";
        QTest::newRow("the eleventh opens a page") << 11 << tenRows << "1-10,11-11";
        QTest::newRow("25 rooms: 10, 10 and 5 rows") << 25 << tenRows << "1-10,11-20,21-25";
        QTest::newRow("a last row without room for the closing lines moves alone") << 20 << tight
                                                                                   << "1-10,11-19,20-20";
        QTest::newRow("a row taller than the page stays, cut off") << 3 << kRowHeight - 5 << "1-1,2-2,3-3";
    }
    void pages()
    {
        QFETCH(int, rooms);
        QFETCH(int, rowsArea);
        QFETCH(QString, layout);
        TQZTestDb db;
        CreateRooms(db, rooms);
        TFixtureRun run(FixtureTemplate(rowsArea));
        TScopedMessageRecorder msgs;
        const QList<QStringList> expected = ExpectedPages(layout);
        QCOMPARE(run.Report.FillPages(false, 0), int(expected.size()));
        QCOMPARE(msgs.Recorder.Texts(), rooms ? QStringList() : QStringList{ReportMsg::NoRecords});
        if (expected.isEmpty())
            return;
        run.Rooms.First();
        run.Report.SeqNo = 0;
        QCOMPARE(run.Report.FillPages(true, int(expected.size())), 1); // one header line
        QCOMPARE(run.Report.Pages().size(), expected.size());
        for (int p = 0; p < expected.size(); ++p)
            QCOMPARE(PageTexts(run.Report, p + 1), expected[p]);
        QCOMPARE(run.Report.FirstSumLine, 3);
        QVERIFY(msgs.Recorder.Texts().isEmpty());
    }

    // The last page topped up with blank rows until one more and the closing
    // lines would not fit; on a single page there is no topping up, and the
    // page is as long as its content.
    void blankRowsAndSinglePage()
    {
        TQZTestDb db;
        CreateRooms(db, 25);
        TFixtureRun run(FixtureTemplate(10 * kRowHeight + 2 * kLineHeight));
        run.Report.AddSpace = true;
        QCOMPARE(run.Report.FillPages(false, 0), 3);
        run.Report.FillPages(true, 3);
        const QStringList last = PageTexts(run.Report, 3);
        QCOMPARE(last.size(), 1 + 10 + 2 + 1);
        QCOMPARE(last[5], QStringLiteral("25|25.25|2500.00"));
        QCOMPARE(last[6], QStringLiteral("||"));
        QCOMPARE(last[10], QStringLiteral("||"));
        QCOMPARE(last[12], QStringLiteral("合计|%1|").arg(Money(25 * 13 + 25 * 0.25 + 100 * 25 * 13)));

        run.Report.SinglePage = true;
        run.Rooms.First();
        QCOMPARE(run.Report.FillPages(false, 0), 1);
        run.Report.FillPages(true, 1);
        QCOMPARE(PageTexts(run.Report, 1).size(), 1 + 25 + 2 + 1);
        TReportControl fixture;
        const int content = fixture.TopMargin + kLineHeight + 25 * kRowHeight + 2 * kLineHeight + fixture.BottomMargin;
        QCOMPARE(run.Report.PageHeight, content);
        QCOMPARE(run.Report.RecordedPageHeight, content);
    }

    // One value per cell, in a template without a detail line.
    void cellValues()
    {
        TQZTestDb db;
        CreateRooms(db, 1);
        db.Exec(QStringLiteral("UPDATE ROOM SET MONEY = 2468.5, AREA = NULL, NOTE = '𠀀号楼'"));
        QSqlQuery picture(db.Link().Handle());
        picture.prepare(QStringLiteral("UPDATE ROOM SET PICTURE = ?"));
        QBuffer png;
        png.open(QIODevice::WriteOnly);
        QImage(4, 3, QImage::Format_RGB32).save(&png, "PNG");
        picture.addBindValue(png.data());
        QVERIFY(picture.exec());

        TReportControl c;
        const QStringList texts{"@M.MONEY", "@M.MONEY", "@M.AREA", "@M.NOTE", "<单位名称>", "`date", "`SUM(2",
                                "`SUMPAGE(1)", "@M.PICTURE", "@X.MONEY", "`没有的"};
        const QStringList formats{"0.00", "大写金额", "0.00", "", "", "", "", "", "", "#,##0.0", ""};
        TReportLine& line = AddLine(c, int(texts.size()), 1100);
        for (int i = 0; i < texts.size(); ++i) {
            line.Cell(i)->SetCellText(texts[i]);
            line.Cell(i)->SetDispFormat(formats[i]);
        }
        TFixtureRun run(Save(c)); // "X" is read from the rooms nobody registered
        TReportRunTime& rt = run.Report;
        rt.SetDataset(QStringLiteral("m"), &run.Rooms);
        rt.SetVarValue(QStringLiteral("单位名称"), QStringLiteral("晴川房地产"));
        SetLocalClock([] { return QDateTime(QDate(2006, 3, 4), QTime(9, 0)); });
        TScopedMessageRecorder msgs;
        QCOMPARE(rt.FillPages(false, 0), 1);
        rt.FillPages(true, 1);
        SetLocalClock({});
        QCOMPARE(PageTexts(rt, 1).first(), QStringLiteral("2468.50|贰仟肆佰陆拾捌元伍角整||𠀀号楼|晴川房地产|2006-03-04|0|0|"
                                                          "|2,468.5|"));
        QCOMPARE(msgs.Recorder.Texts(), QStringList{QStringLiteral("统计时发生错误，请检查`SumAll()设置是否正确")});
        rt.LoadPage(1);
        QVERIFY(rt.PageLines[0]->Cell(8)->HasBitmap);
        QCOMPARE(rt.PageLines[0]->Cell(8)->Bitmap.Image().size(), QSize(4, 3));
    }

    // "SetDataSet" lines find the data sets their windows registered; a path
    // nobody registered ends the run with its message.
    void bindingThroughCommandLines()
    {
        TQZTestDb db;
        CreateRooms(db, 3);
        TFixtureRun run(FixtureTemplate(10 * kRowHeight + 2 * kLineHeight));
        run.Report.DefaultDataSet = nullptr;
        QObject form;
        auto* rooms = new TQZDataSet(&form);
        rooms->setObjectName(QStringLiteral("Rooms"));
        rooms->SetSQL(QStringLiteral("SELECT * FROM ROOM WHERE ROOM_NO > 1 ORDER BY ROOM_NO"));
        RegisterNamedDataSet(QStringLiteral("TestForm.Rooms"), rooms);
        run.Report.SetSetData({QStringLiteral("SetDataSet(M,TestForm.Rooms);"),
                               QStringLiteral("SetVarValue(单位名称,晴川);")});
        QVERIFY(rooms->Active()); // opened for the run
        QCOMPARE(run.Report.FindDataSetByName(QStringLiteral("M")), rooms);
        QCOMPARE(run.Report.EvalFunction(QStringLiteral("`单位名称")), QStringLiteral("晴川"));
        // registered twice: the last one counts
        run.Report.SetDataset(QStringLiteral("M"), &run.Rooms);
        QCOMPARE(run.Report.FindDataSetByName(QStringLiteral("M")), &run.Rooms);
        // a bare name is a component of the run-time's owner
        TReportRunTime owned(&form);
        owned.SetSetData({QStringLiteral("SetDataSet(D,Rooms);")});
        QCOMPARE(owned.FindDataSetByName(QStringLiteral("D")), rooms);
        QVERIFY_THROWS_EXCEPTION(EReportRunError, owned.SetSetData({QStringLiteral("SetDataSet(D,NoForm.Rooms);")}));

        // A print binds its lines again; one that finds nothing ends the run.
        RegisterNamedDataSet(QStringLiteral("TestForm.Rooms"), nullptr);
        run.Report.FreeDataSets();
        QVERIFY_THROWS_EXCEPTION(EReportRunError,
                                 run.Report.SetSetData({QStringLiteral("SetDataSet(M,TestForm.Rooms);")}));
        TScopedPrinterService pdf(std::make_unique<TPdfPrinterService>(PdfPath()));
        TScopedMessageRecorder msgs;
        run.Report.Print(true);
        QCOMPARE(msgs.Recorder.Texts(), QStringList{ReportMsg::BuildError});
        QVERIFY(!QFile::exists(PdfPath()));
    }

    // A field the data set lacks ends the run with its message.
    void missingFieldEndsTheRun()
    {
        TQZTestDb db;
        CreateRooms(db, 3);
        TReportControl c;
        AddLine(c, 1, 200).Cell(0)->SetCellText(QStringLiteral("#M.NO_SUCH_FIELD"));
        TFixtureRun run(Save(c));
        TReportRunTime& rt = run.Report;
        rt.SetDataset(QStringLiteral("M"), &run.Rooms);
        TScopedPrinterService pdf(std::make_unique<TPdfPrinterService>(PdfPath()));
        TScopedMessageRecorder msgs;
        rt.Print(true);
        QCOMPARE(msgs.Recorder.Texts(), QStringList{ReportMsg::BuildError});
        QCOMPARE(msgs.Recorder.Shown.first().caption, QStringLiteral("提示信息"));
        QVERIFY(rt.DataSets().empty());
    }

    void printing()
    {
        TQZTestDb db;
        CreateRooms(db, 25);
        TFixtureRun run(FixtureTemplate(10 * kRowHeight + 2 * kLineHeight));
        {
            auto none = NoPrinter();
            TScopedMessageRecorder msgs;
            run.Report.Print(true);
            QCOMPARE(msgs.Recorder.Texts(), QStringList{ReportMsg::NoPrinter});
            QCOMPARE(msgs.Recorder.Shown.first().caption, ReportMsg::NoPrinterCaption);
        }
        TScopedPrinterService pdf(std::make_unique<TPdfPrinterService>(PdfPath()));
        QPrinter& printer = *pdf.Service().CurrentPrinter();
        TScopedMessageRecorder msgs;

        // Every page without a dialog, under the default job title.
        run.Report.SetDataset(QStringLiteral("M"), &run.Rooms);
        run.Report.Print(true);
        QVERIFY(msgs.Recorder.Texts().isEmpty());
        QCOMPARE(PdfPageCount(PdfPath()), 3);
        QCOMPARE(printer.docName(), ReportMsg::Untitled);
        QVERIFY(run.Report.DataSets().empty()); // freed after the run

        // The pages the dialog chooses; a cancelled dialog prints nothing.
        TDialogScript script;
        script.PrintDialog = [](QPrintDialog& d) {
            d.printer()->setPrintRange(QPrinter::PageRange);
            d.printer()->setFromTo(2, 3);
            return int(QDialog::Accepted);
        };
        run.Report.ReportTitle = QStringLiteral("房产清单");
        run.Report.Print(false);
        QCOMPARE(PdfPageCount(PdfPath()), 2);
        QCOMPARE(printer.docName(), QStringLiteral("房产清单"));
        QFile::remove(PdfPath());
        script.PrintDialog = [](QPrintDialog&) { return int(QDialog::Rejected); };
        run.Report.Print(false);
        QVERIFY(!QFile::exists(PdfPath()));

        // No rows: said once, and no print job.
        TFixtureRun empty(FixtureTemplate(400), QStringLiteral("WHERE ROOM_NO < 0"));
        empty.Report.Print(true);
        QCOMPARE(msgs.Recorder.Texts(), QStringList{ReportMsg::NoRecords});
        QVERIFY(!QFile::exists(PdfPath()));
    }

    // A paper of the user's own is the page's size; a single page is as long
    // as its content.
    void paper()
    {
        TQZTestDb db;
        CreateRooms(db, 60);
        TReportControl c;
        AddLine(c, 1, 200).Cell(0)->SetCellText(QStringLiteral("#M.ROOM_NO"));
        c.SetPageSize(758, 1037);
        c.PaperSize = kUserPaperSize;
        c.PaperOrientation = 2;
        TFixtureRun run(Save(c));
        TReportRunTime& rt = run.Report;
        TScopedPrinterService pdf(std::make_unique<TPdfPrinterService>(PdfPath()));
        QPrinter& printer = *pdf.Service().CurrentPrinter();
        rt.Print(true);
        QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Portrait);
        QCOMPARE(printer.pageLayout().pageSize().size(QPageSize::Millimeter), QSizeF(210, 297));

        rt.SinglePage = true;
        rt.Print(true);
        QCOMPARE(PdfPageCount(PdfPath()), 1);
        const double lengthMM = (c.TopMargin + 60 * kLineHeight + c.BottomMargin) / kPagePixelsPerMMY;
        QCOMPARE(qRound(printer.pageLayout().pageSize().size(QPageSize::Millimeter).height()), qRound(lengthMM));
    }

    // The preview: one page at a time, its buttons, the bindings kept while it
    // is open; printing from it, its page set-up and its template editing.
    void preview()
    {
        TQZTestDb db;
        CreateRooms(db, 25);
        TFixtureRun run(FixtureTemplate(10 * kRowHeight + 2 * kLineHeight));
        run.Report.SetDataset(QStringLiteral("M"), &run.Rooms);
        TScopedPrinterService pdf(std::make_unique<TPdfPrinterService>(PdfPath()));
        TScopedMessageRecorder msgs;
        TDialogScript script;
        script.PrintDialog = [](QPrintDialog&) { return int(QDialog::Accepted); };
        QStringList seen, captions;
        bool exposed = false;
        script.Preview = [&](TPreviewForm& form) {
            form.show();
            exposed = QTest::qWaitForWindowExposed(&form);
            // the buttons a user sees, left to right above the page
            QList<QPushButton*> buttons = form.findChildren<QPushButton*>();
            buttons.removeIf([&](QPushButton* b) { return !b->isVisibleTo(&form); });
            std::sort(buttons.begin(), buttons.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
            for (QPushButton* b : buttons) {
                captions << b->text();
                if (b->geometry().bottom() >= form.Page()->mapTo(&form, QPoint(0, 0)).y())
                    captions << QStringLiteral("(not above the page)");
            }
            seen << form.PageLabel()->text();
            seen << QString::number(QZTag(&form));
            seen << (run.Report.KeepDataSets ? "bindings kept" : "bindings lost");
            seen << (form.EditTemplateButton()->isVisibleTo(&form) ? "edit shown" : "edit hidden");
            seen << (form.PrintSetupButton()->isEnabled() ? "setup on" : "setup off");
            form.LastButton()->click();
            seen << form.PageLabel()->text();
            seen << form.Page()->LineList.back()->Cell(0)->CellText();
            form.PrintButton()->click();
            seen << QString::number(PdfPageCount(PdfPath()));
            seen << (run.Report.DataSets().empty() ? "bindings lost" : "bindings kept");
            form.grab().save(QDir(ScreenshotFolder()).filePath(QStringLiteral("report_preview.png")));
            return int(QDialog::Rejected);
        };
        run.Report.PrintPreview(true);
        QVERIFY(exposed);
        QCOMPARE(captions,
                 (QStringList{"首页", "上页", "下页", "末页", "放大", "缩小", "打印", "打印设置", "中止打印", "关闭"}));
        QCOMPARE(seen, (QStringList{"第 1/3 页", "1", "bindings kept", "edit hidden", "setup off", "第 3/3 页",
                                    "合计", "3", "bindings kept"}));
        QVERIFY(msgs.Recorder.Texts().isEmpty());
        QVERIFY(!run.Report.KeepDataSets);
        QVERIFY(run.Report.DataSets().empty());
        QVERIFY(run.Report.Pages().isEmpty());
        QVERIFY(!run.Report.PreviewForm());
    }

    // No pages: said once, and no preview window. The whole run in one call
    // binds the lines with the data sets' controls stopped, shows the pages
    // without printing from them, and lets the controls follow again.
    void previewWithoutPagesAndTheWholeRun()
    {
        TQZTestDb db;
        CreateRooms(db, 3);
        TScopedPrinterService pdf(std::make_unique<TPdfPrinterService>(PdfPath()));
        TScopedMessageRecorder msgs;
        TDialogScript script;
        int previews = 0;
        QStringList seen;
        script.Preview = [&](TPreviewForm& form) {
            ++previews;
            seen << form.PageLabel()->text() << (form.PrintButton()->isEnabled() ? "print on" : "print off");
            seen << (form.Page()->PreviewEditEnabled ? "widths editable" : "widths fixed");
            return int(QDialog::Rejected);
        };
        TFixtureRun empty(FixtureTemplate(400), QStringLiteral("WHERE ROOM_NO < 0"));
        empty.Report.PrintPreview(true);
        QCOMPARE(previews, 0);
        QCOMPARE(msgs.Recorder.Texts(), QStringList{ReportMsg::NoRecords});

        TReportRunTime whole;
        msgs.Recorder.Clear();
        whole.PreviewReport();
        QCOMPARE(msgs.Recorder.Texts(), QStringList{ReportMsg::NothingToPreview});
        const QString file = m_dir.filePath(QStringLiteral("整体.Rep"));
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(FixtureTemplate(10 * kRowHeight + 2 * kLineHeight));
        }
        QObject form;
        auto* rooms = new TQZDataSet(&form);
        rooms->SetSQL(QStringLiteral("SELECT * FROM ROOM ORDER BY ROOM_NO"));
        RegisterNamedDataSet(QStringLiteral("WholeForm.Rooms"), rooms);
        whole.PrintFields = kFields;
        whole.SetReportFile(file);
        whole.SetSetData({QStringLiteral("SetDataSet(M,WholeForm.Rooms);")});
        whole.PreviewReport();
        QCOMPARE(previews, 1);
        QCOMPARE(seen, (QStringList{"第 1/1 页", "print off", "widths editable"}));
        QVERIFY(!rooms->ControlsDisabled());
        RegisterNamedDataSet(QStringLiteral("WholeForm.Rooms"), nullptr);
    }

    void previewCallsBack()
    {
        TQZTestDb db;
        CreateRooms(db, 12);
        const QString file = m_dir.filePath(QStringLiteral("清单.Rep"));
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(FixtureTemplate(10 * kRowHeight + 2 * kLineHeight));
        }
        TFixtureRun run(FixtureTemplate(10 * kRowHeight + 2 * kLineHeight));
        run.Report.SetReportFile(file);
        TScopedPrinterService pdf(std::make_unique<TPdfPrinterService>(PdfPath()));
        RegisterFormOpener(kMarginkFormName, [](QWidget* owner) { return new TMarginStandIn(owner); });
        TDialogScript script;
        QStringList seen;
        script.Preview = [&](TPreviewForm& form) {
            form.NextButton()->click();
            form.PrintSetupButton()->click(); // margins confirmed: rebuilt from the changed file
            seen << QString::number(form.Page()->LeftMargin);
            seen << form.PageLabel()->text();
            // the new top and bottom margins (from millimetres) leave room for
            // 11 rows on page 1; the numbering starts again at 1
            seen << form.Page()->LineList[1]->Cell(0)->CellText();
            TMarginStandIn::Answer = 2;
            TMarginStandIn::LeftMM = 40;
            form.PrintSetupButton()->click(); // not confirmed: nothing changes
            seen << QString::number(form.Page()->LeftMargin);
            return int(QDialog::Rejected);
        };
        run.Report.PrintPreview(true);
        QCOMPARE(seen, (QStringList{QString::number(MMToPageX(30)), "第 2/2 页", "12", QString::number(MMToPageX(30))}));
        TReportControl stored;
        stored.LoadFromFile(file);
        QCOMPARE(stored.LeftMarginMM, 30);

        // A template from a stream: "修改模板" hands the designer the stream,
        // without its own preview, and the pages show the edited template.
        TFixtureRun fromStream(FixtureTemplate(10 * kRowHeight + 2 * kLineHeight));
        fromStream.Report.EditTemplate = true;
        RegisterFormOpener(kReportDesignFormName, [](QWidget* owner) { return new TDesignerStandIn(owner); });
        TDesignerStandIn::Calls.clear();
        seen.clear();
        script.Preview = [&](TPreviewForm& form) {
            seen << (form.EditTemplateButton()->isVisibleTo(&form) ? "edit shown" : "edit hidden");
            form.EditTemplateButton()->click();
            seen << form.Page()->LineList[0]->Cell(0)->CellText();
            return int(QDialog::Rejected);
        };
        fromStream.Report.PrintPreview(true);
        QCOMPARE(seen, (QStringList{"edit shown", "改过的"}));
        QCOMPARE(TDesignerStandIn::Calls, (QStringList{"stream", "preview 0"}));
    }
};

QTEST_MAIN(TestReportRunTime)
#include "tst_reportruntime.moc"
