// The printed list: what a PDF reader extracts is what was printed, and the
// preview shows Chinese and Latin text on one baseline.
#include "QZReportPreviewUnit.h"
#include "QZTestPdf.h"

#include <QGraphicsView>
#include <QImage>
#include <QScrollBar>
#include <QPrintPreviewWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A room list with the characters whose text a PDF got wrong: ideographs
// that share a glyph with a radical (大, 小, 文, 日, 用, 页), digits after
// letters, full-width punctuation and the ideographic space.
TQZListReport RoomList()
{
    TQZListReport report;
    report.Title = QStringLiteral("房产清单");
    report.Columns = {{QStringLiteral("ROOM_ID"), QStringLiteral("房号"), 6},
                      {QStringLiteral("CLIENT_NAME"), QStringLiteral("客户姓名"), 12},
                      {QStringLiteral("CLIENT_PHONE"), QStringLiteral("电话"), 10},
                      {QStringLiteral("NOTE"), QStringLiteral("备注"), 20}};
    report.SetLanguageFonts(QStringLiteral("GB"));
    report.PrintDate = QDate(2006, 2, 1);
    report.Rows = {{QStringLiteral("A-101"), QStringLiteral("陳大文"), QStringLiteral("13912345678"),
                    QStringLiteral("大小文日用页")},
                   {QStringLiteral("B01"), QStringLiteral("欧阳小文"), QString(), QStringLiteral("交房1～5号／A栋　——见合同……")}};
    return report;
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
    // The smallest rectangle holding the dark pixels of `r`; empty when blank.
    QRect Bounds(const QRect& r) const
    {
        QRect ink;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (Dark(x, y))
                    ink |= QRect(x, y, 1, 1);
        return ink;
    }
};

} // namespace

class TestListReport : public QObject {
    Q_OBJECT
private slots:
    // pdftotext gives back every printed text character for character, and
    // the text is drawn in the program's own simplified-Chinese face, embedded.
    void pdfTextIsWhatWasPrinted()
    {
        const TQZListReport report = RoomList();
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("rooms.pdf"));
        QVERIFY(report.ExportPdf(file));
        const QList<QStringList> pages = PdfTextPages(file);
        QCOMPARE(pages.size(), 1);
        QCOMPARE(pages[0], QStringList({QStringLiteral("房产清单"), QStringLiteral("房号 客户姓名 电话 备注"),
                                        QStringLiteral("A-101 陳大文 13912345678 大小文日用页"),
                                        // (the ideographic space is a blank to the reader)
                                        QStringLiteral("B01 欧阳小文 交房1～5号／A栋 ——见合同……"),
                                        QStringLiteral("共:1页 第:1页 打印日期:2006-02-01")}));
        const QStringList faces = PdfFonts(file).filter(QStringLiteral("QZSerifCJKSC-Regular"));
        QCOMPARE(faces.size(), 1);
        QVERIFY2(faces.first().contains(QRegularExpression(QStringLiteral("Identity-H\\s+yes"))), qPrintable(faces.first()));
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
        TQZListReport report = RoomList();
        report.Rows[0][3] = QStringLiteral("销售部第一分部的备注写得很长很长很长很长很长很长很长很长很长很长很长到尾巴");
        report.Rows[1][1] = QStringLiteral("Chen Tai Man Peter Alexander Wellington-Smythe");
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("rooms.pdf"));
        QVERIFY(report.ExportPdf(file));
        const QList<QStringList> pages = PdfTextPages(file);
        QCOMPARE(pages.size(), 1);
        const QString text = pages[0].join(QLatin1Char('\n'));
        QVERIFY2(!text.contains(QStringLiteral("尾巴")), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("Smythe")), qPrintable(text));

        const QString first = pages[0].value(2);
        QVERIFY2(first.startsWith(QStringLiteral("A-101 陳大文 13912345678 销售部第一分部的备注写得很长")), qPrintable(first));
        QVERIFY2(first.endsWith(QStringLiteral("…")), qPrintable(first));
        const QString second = pages[0].value(3);
        QVERIFY2(second.startsWith(QStringLiteral("B01 Chen Tai")), qPrintable(second));
        QVERIFY2(second.endsWith(QStringLiteral("… 交房1～5号／A栋 ——见合同……")), qPrintable(second));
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
        preview.show();
        // Wider than the test screen, which the preview is fitted into when shown,
        // so that the whole table is in sight at 1.6×.
        preview.resize(1500, 800);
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
        const QRect latin = ink.Bounds(QRect(edges[0] + 2, top + 1, edges[1] - edges[0] - 4, rowHeight - 2));
        QVERIFY(!latin.isEmpty());
        // (Less a pixel or two at the right, where the first Chinese glyph may begin.)
        const QRect mixed = ink.Bounds(QRect(latin.left() + edges[1] - edges[0], top + 1, latin.width() - 2, rowHeight - 2));
        QVERIFY2(qAbs(mixed.bottom() - latin.bottom()) <= 1 && qAbs(mixed.top() - latin.top()) <= 1,
                 qPrintable(QStringLiteral("H alone %1..%2, beside Chinese %3..%4")
                                .arg(latin.top()).arg(latin.bottom()).arg(mixed.top()).arg(mixed.bottom())));

        // The Chinese glyphs: around the baseline, clear of the bottom line.
        const QRect chinese = ink.Bounds(QRect(mixed.right() + 4, top + 1, edges[2] - mixed.right() - 6, rowHeight - 2));
        QVERIFY(!chinese.isEmpty());
        QVERIFY2(chinese.bottom() - latin.bottom() <= qMax(2, rowHeight / 10),
                 qPrintable(QStringLiteral("Chinese to %1, Latin to %2").arg(chinese.bottom()).arg(latin.bottom())));
        QVERIFY2(bottom - chinese.bottom() >= rowHeight / 6,
                 qPrintable(QStringLiteral("Chinese to %1, the line at %2").arg(chinese.bottom()).arg(bottom)));
    }
};

QTEST_MAIN(TestListReport)
#include "tst_listreport.moc"
