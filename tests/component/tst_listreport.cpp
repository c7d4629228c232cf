// The printed list: what a PDF reader extracts is what was printed, and the
// preview shows Chinese and Latin text on one baseline.
#include "QZReportPreviewUnit.h"

#include <QGraphicsView>
#include <QImage>
#include <QScrollBar>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A user list as the users window prints it.
TQZListReport UserList(int rows)
{
    TQZListReport report;
    report.Title = QStringLiteral("用户列表");
    report.Columns = {{QStringLiteral("USE_ID"), QStringLiteral("用户编号"), 8},
                      {QStringLiteral("USE_NAME"), QStringLiteral("用户姓名"), 14},
                      {QStringLiteral("STOP_RIGHT"), QStringLiteral("用户状态"), 8},
                      {QStringLiteral("CREATE_DATE"), QStringLiteral("注册日期"), 11},
                      {QStringLiteral("NOTE"), QStringLiteral("备注"), 20}};
    report.SetLanguageFonts(QStringLiteral("GB"));
    report.PrintDate = QDate(2006, 2, 1);
    for (int i = 1; i <= rows; ++i)
        report.Rows << QStringList{QStringLiteral("U%1").arg(i, 2, 10, QLatin1Char('0')),
                                   i % 2 ? QStringLiteral("陳大文") : QStringLiteral("用户%1").arg(i),
                                   i % 3 ? QStringLiteral("有效") : QStringLiteral("停用"), QStringLiteral("2006-01-0%1").arg(i % 9 + 1),
                                   i == 2 ? QStringLiteral("交房1～5号／A栋　——见合同……") : QStringLiteral("大小文日用页")};
    return report;
}

// Runs a poppler tool on a file; its output, or the test fails.
QString Poppler(const QString& tool, const QStringList& arguments)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty()) {
        qWarning("%s is missing: scripts/common.sh installs poppler-utils", qPrintable(tool));
        return {};
    }
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The lines of each page of a PDF's text, blanks run together.
QList<QStringList> PdfPages(const QString& file)
{
    QList<QStringList> pages;
    const QString text = Poppler(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    for (const QString& page : text.split(QLatin1Char('\f'))) {
        QStringList lines;
        for (const QString& line : page.split(QLatin1Char('\n')))
            if (!line.simplified().isEmpty())
                lines << line.simplified();
        if (!lines.isEmpty())
            pages << lines;
    }
    return pages;
}

QPrinter& PdfPrinter(QPrinter& printer, const QString& file)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    return printer;
}

// The marks on the white page of a grabbed preview: the thin ruling is
// drawn in light grey, the text darker.
struct TInk {
    QImage Image;
    int Threshold = 250;
    bool Dark(int x, int y) const { return qGray(Image.pixel(x, y)) < Threshold; }
    // Rows (or columns) whose dark run covers at least `share` of the span.
    QList<int> Rules(bool horizontal, int from, int to, int across0, int across1, double share) const
    {
        QList<int> out;
        for (int i = from; i < to; ++i) {
            int dark = 0;
            for (int j = across0; j < across1; ++j)
                dark += horizontal ? Dark(j, i) : Dark(i, j);
            if (dark >= share * (across1 - across0) && (out.isEmpty() || out.last() < i - 1))
                out << i;
            else if (dark >= share * (across1 - across0))
                out.last() = i; // a rule a few pixels thick: keep its last line
        }
        return out;
    }
    // The lowest and highest dark rows inside a rectangle; (-1, -1) when blank.
    QPair<int, int> Extent(const QRect& r) const
    {
        int top = -1, bottom = -1;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (Dark(x, y)) {
                    if (top < 0)
                        top = y;
                    bottom = y;
                    break;
                }
        return {top, bottom};
    }
    // The first and last dark columns inside a rectangle.
    QPair<int, int> Columns(const QRect& r) const
    {
        int first = -1, last = -1;
        for (int x = r.left(); x <= r.right(); ++x)
            for (int y = r.top(); y <= r.bottom(); ++y)
                if (Dark(x, y)) {
                    if (first < 0)
                        first = x;
                    last = x;
                    break;
                }
        return {first, last};
    }
};

} // namespace

class TestListReport : public QObject {
    Q_OBJECT
private slots:
    // pdftotext gives back every printed text character for character: no
    // radical look-alikes for 用, 日, 大, 小, 文, 页, no digit lost after a
    // letter, full-width punctuation as typed, on every page.
    void pdfTextIsWhatWasPrinted()
    {
        const TQZListReport report = UserList(45);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("users.pdf"));
        QVERIFY(report.ExportPdf(file));
        QPrinter printer(QPrinter::HighResolution);
        const QList<QList<int>> pages = report.Paginate(PdfPrinter(printer, dir.filePath(QStringLiteral("probe.pdf"))));
        QCOMPARE(pages.size(), 2);

        QList<QStringList> expected;
        for (int p = 0; p < pages.size(); ++p) {
            QStringList lines{QStringLiteral("用户列表"), QStringLiteral("用户编号 用户姓名 用户状态 注册日期 备注")};
            for (int r : pages[p])
                lines << report.Rows[r].join(QLatin1Char(' ')).simplified();
            lines << report.FooterText(p + 1, 2).simplified();
            expected << lines;
        }
        QCOMPARE(expected[0].last(), QStringLiteral("共:2页 第:1页 打印日期:2006-02-01"));
        const QList<QStringList> extracted = PdfPages(file);
        QCOMPARE(extracted.size(), 2);
        for (int p = 0; p < 2; ++p)
            QCOMPARE(extracted[p], expected[p]);

        // The text is drawn in the program's own simplified-Chinese face, embedded.
        const QString fonts = Poppler(QStringLiteral("pdffonts"), {file});
        const QStringList faces = fonts.split(QLatin1Char('\n')).filter(QStringLiteral("QZSerifCJKSC-Regular"));
        QCOMPARE(faces.size(), 1);
        QVERIFY2(faces.first().contains(QRegularExpression(QStringLiteral("Identity-H\\s+yes"))), qPrintable(fonts));
    }

    // The list prints a point larger than the windows, in the face of the
    // session language; the title at 16 points.
    void languageFonts()
    {
        TQZListReport report;
        report.SetLanguageFonts(QStringLiteral("GB"));
        QCOMPARE(QPair(report.BodyFont.family(), report.BodyFont.pointSize()), QPair(QStringLiteral("宋体"), 10));
        QCOMPARE(QPair(report.TitleFont.family(), report.TitleFont.pointSize()), QPair(QStringLiteral("宋体"), 16));
        report.SetLanguageFonts(QStringLiteral("BIG5"));
        QCOMPARE(QPair(report.BodyFont.family(), report.BodyFont.pointSize()), QPair(QStringLiteral("新細明體"), 11));
    }

    // A text too long for its column is cut at the cell edge with "…", and
    // the hidden rest is not in the PDF's text either.
    void tooLongCellTextIsCut()
    {
        TQZListReport report = UserList(2);
        const QString note = QStringLiteral("销售部第一分部的备注写得很长很长很长很长很长很长很长很长很长很长很长到尾巴");
        report.Rows[0][4] = note;
        report.Rows[1][1] = QStringLiteral("Chen Tai Man Peter Alexander Wellington-Smythe");
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("users.pdf"));
        QVERIFY(report.ExportPdf(file));
        const QList<QStringList> pages = PdfPages(file);
        QCOMPARE(pages.size(), 1);
        const QString text = pages[0].join(QLatin1Char('\n'));
        QVERIFY2(!text.contains(QStringLiteral("尾巴")), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("Smythe")), qPrintable(text));

        const QString first = pages[0].value(2);
        QVERIFY2(first.startsWith(QStringLiteral("U01 陳大文 有效 2006-01-02 销售部第一分部的备注写得很长")), qPrintable(first));
        QVERIFY2(first.endsWith(QStringLiteral("…")), qPrintable(first));
        const QString second = pages[0].value(3);
        QVERIFY2(second.startsWith(QStringLiteral("U02 Chen Tai Man")), qPrintable(second));
        QVERIFY2(second.endsWith(QStringLiteral("… 有效 2006-01-03 交房1～5号／A栋 ——见合同……")), qPrintable(second));
        // Texts that fit stay whole.
        QCOMPARE(pages[0].value(1), QStringLiteral("用户编号 用户姓名 用户状态 注册日期 备注"));
    }

    // In the preview, at 1× and 1.6×, Latin text next to Chinese sits on the
    // baseline of Latin text alone, and Chinese glyphs keep clear of the
    // row's bottom line.
    void previewSharesOneBaseline_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::newRow("1×") << 1.0;
        QTest::newRow("1.6×") << 1.6;
    }
    void previewSharesOneBaseline()
    {
        QFETCH(double, zoom);
        TQZListReport report;
        report.Title = QStringLiteral("用户列表");
        report.Columns = {{QStringLiteral("A"), QStringLiteral("编号"), 10}, {QStringLiteral("B"), QStringLiteral("名称"), 10}};
        report.SetLanguageFonts(QStringLiteral("GB"));
        report.Rows = {{QStringLiteral("HHHH"), QStringLiteral("HHHH用户日期")}};
        TQZReportPreview preview(report);
        preview.resize(1500, 800);
        preview.show();
        QPrintPreviewWidget* page = preview.PreviewWidget();
        page->setZoomMode(QPrintPreviewWidget::CustomZoom);
        page->setZoomFactor(zoom);
        page->updatePreview();
        QCoreApplication::processEvents();
        // The top of the first page in sight.
        auto* view = page->findChild<QGraphicsView*>();
        QVERIFY(view);
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->minimum());
        TInk ink{page->grab().toImage()};

        // The table's horizontal rules, as long as most of the page is wide;
        // the data row lies between the second and third.
        const int w = ink.Image.width();
        auto white = [&ink](int x, int y) { return qGray(ink.Image.pixel(x, y)) >= 254; };
        const int middle = ink.Image.height() - 20; // below the table, on the page
        int pageLeft = 0;
        while (pageLeft < w && !white(pageLeft, middle))
            ++pageLeft;
        int pageRight = pageLeft;
        while (pageRight + 1 < w && white(pageRight + 1, middle))
            ++pageRight;
        int pageTop = 0;
        while (pageTop < ink.Image.height() && !white((pageLeft + pageRight) / 2, pageTop))
            ++pageTop;
        QVERIFY(pageRight - pageLeft > 200);
        const QList<int> rules = ink.Rules(true, pageTop, ink.Image.height() - 2, pageLeft, pageRight, 0.6);
        QVERIFY2(rules.size() >= 3, qPrintable(QStringLiteral("rules %1").arg(rules.size())));
        const int top = rules[1] + 1;
        const int bottom = rules[2]; // the row's bottom line
        const int rowHeight = bottom - top;
        QList<int> edges = ink.Rules(false, pageLeft, pageRight, top + 1, bottom - 1, 0.9);
        QCOMPARE(edges.size(), 3);
        ink.Threshold = 200; // the glyphs, without the light grey of their smoothed edges

        // The four H alone, and the four H before the Chinese, in the same place of their cells.
        const QRect latinCell(edges[0] + 2, top + 1, edges[1] - edges[0] - 4, rowHeight - 2);
        const QPair<int, int> latinX = ink.Columns(latinCell);
        const QPair<int, int> latinY = ink.Extent(latinCell);
        QVERIFY(latinX.first > 0 && latinY.first > 0);
        const int shift = edges[1] - edges[0];
        // (Less a pixel or two at the right, where the first Chinese glyph may begin.)
        const QRect mixedLatin(latinX.first + shift, top + 1, latinX.second - latinX.first - 1, rowHeight - 2);
        const QPair<int, int> mixedY = ink.Extent(mixedLatin);
        QVERIFY2(qAbs(mixedY.second - latinY.second) <= 1 && qAbs(mixedY.first - latinY.first) <= 1,
                 qPrintable(QStringLiteral("H alone %1..%2, beside Chinese %3..%4")
                                .arg(latinY.first).arg(latinY.second).arg(mixedY.first).arg(mixedY.second)));

        // The Chinese glyphs: around the baseline, clear of the bottom line.
        const QRect chinese(mixedLatin.right() + 4, top + 1, edges[2] - mixedLatin.right() - 6, rowHeight - 2);
        const QPair<int, int> chineseY = ink.Extent(chinese);
        QVERIFY(chineseY.second > 0);
        QVERIFY2(chineseY.second - latinY.second <= qMax(2, rowHeight / 10),
                 qPrintable(QStringLiteral("Chinese to %1, Latin to %2").arg(chineseY.second).arg(latinY.second)));
        QVERIFY2(bottom - chineseY.second >= rowHeight / 6,
                 qPrintable(QStringLiteral("Chinese to %1, the line at %2").arg(chineseY.second).arg(bottom)));
    }
};

QTEST_MAIN(TestListReport)
#include "tst_listreport.moc"
