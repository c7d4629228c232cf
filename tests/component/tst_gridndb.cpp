// The list grid on screen: the footer row in step with the header, footers
// computed once per change, re-rounded and blank footers, ledger money cells
// under "会计格式金额", ruled empty rows, blank dates, per-cell attributes and
// the focus colour, a new record cancelled under the grid's current cell;
// checked on rendered images where drawing is concerned.
#include "QZLedgerCellUnit.h"
#include "QZNDBGridUnit.h"
#include "QZTestDb.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QtTest>

namespace {
TFieldsData Def(const QString& name, const QString& footer = {}, const QString& type = QStringLiteral("C"))
{
    TFieldsData d;
    d.FieldName = name;
    d.DisplayLabel = name;
    d.Footer = footer;
    d.TypeCode = type;
    return d;
}

int InkPixels(const QImage& img, const QRect& r, const QColor& brush)
{
    int n = 0;
    for (int x = r.left() + 1; x < r.right(); ++x)
        for (int y = r.top() + 1; y < r.bottom(); ++y)
            if (img.pixelColor(x, y) != brush)
                ++n;
    return n;
}
} // namespace

class TestGridNDB : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TQZTestDb> m_db;
    std::unique_ptr<TQZDataSet> m_ds;
    std::unique_ptr<TQZBaseDataSource> m_src;
    std::unique_ptr<TQZNDBGrid> m_grid;
    TFieldsDataArray m_fields;

    // The list as a window builds it: the money columns become ledger
    // columns while "会计格式金额" is on.
    void Open(const QString& where = QStringLiteral("1 = 1"))
    {
        m_fields = {Def(QStringLiteral("PAY_ID"), QStringLiteral("合计:")),
                    Def(QStringLiteral("PAY_DATE"), QStringLiteral("@Count"), QStringLiteral("D")),
                    Def(QStringLiteral("PAY_MONEY"), QStringLiteral("@Sum"), QStringLiteral("N")),
                    Def(QStringLiteral("AREA"), QStringLiteral("@Sum"), QStringLiteral("N")),
                    Def(QStringLiteral("SHOWN_MONEY"), QStringLiteral("@Sum"), QStringLiteral("N"))};
        m_fields[3].FooterDecimals = QStringLiteral("2");
        m_fields[3].FooterRoundRule = QStringLiteral("四舍五入");
        m_fields[4].SumField = QStringLiteral("PAY_MONEY");
        for (TFieldsData& d : m_fields)
            if (SessionAccountFormat && d.FieldName.contains(QLatin1String("_MONEY")) && d.SumField.isEmpty()) {
                d.LedgerCell = true;
                d.LedgerDigits = 11;
                d.DisplayWidth = 21;
            }
        m_ds = std::make_unique<TQZDataSet>();
        m_ds->SetSQL(QStringLiteral("SELECT PAY_ID, PAY_DATE, PAY_MONEY, AREA, PAY_MONEY AS SHOWN_MONEY FROM T_PAY WHERE %1 "
                                    "ORDER BY PAY_ID")
                         .arg(where));
        m_ds->SetCachedUpdates(true);
        m_ds->Open();
        for (const TFieldsData& d : m_fields)
            if (d.DisplayWidth > 0)
                m_ds->FieldByName(d.FieldName).SetDisplayWidth(d.DisplayWidth);
        m_src = std::make_unique<TQZBaseDataSource>();
        m_src->SetDataSet(m_ds.get());
        m_grid = std::make_unique<TQZNDBGrid>();
        m_grid->SetFieldsData(m_fields);
        m_grid->SetFooterRowCount(1);
        m_grid->SetSumListActive(true);
        m_grid->SetDataSource(m_src.get());
        m_grid->SetupColumns();
        m_grid->resize(900, 260);
        m_grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
        m_grid->clearSelection();
    }
    int Col(const char* name) const { return m_grid->ColumnOfField(QString::fromLatin1(name)); }
    QRect Cell(int row, const char* name) const { return m_grid->visualRect(m_grid->model()->index(row, Col(name))); }
    QColor Base() const { return m_grid->viewport()->palette().color(QPalette::Base); }

private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }
    void init()
    {
        SessionAccountFormat = false;
        m_db = std::make_unique<TQZTestDb>();
        m_db->Exec({QStringLiteral("CREATE TABLE T_PAY (PAY_ID VARCHAR(10) NOT NULL PRIMARY KEY, PAY_DATE %1, "
                                   "PAY_MONEY NUMERIC(14,2), AREA NUMERIC(12,4))")
                        .arg(m_db->Link().Dialect().TypeName(TColumnType::DateTime)),
                    QStringLiteral("INSERT INTO T_PAY VALUES ('P1', '1900-01-01 00:00:00', 4096.50, 10.1234)"),
                    QStringLiteral("INSERT INTO T_PAY VALUES ('P2', '2024-05-01 00:00:00', -0.50, 20.0011)"),
                    QStringLiteral("INSERT INTO T_PAY VALUES ('P3', NULL, 0.10, NULL)")});
    }
    void cleanup()
    {
        m_grid.reset();
        m_src.reset();
        m_ds.reset();
        m_db.reset();
        SessionAccountFormat = false;
    }

    // A width in characters of the original (a double-byte character counts
    // two) becomes pixels by the grid's own font: a title and a value of the
    // width read whole at any font size.
    void columnWidthsByFontMetrics_data()
    {
        QTest::addColumn<int>("pointSize");
        QTest::addColumn<QString>("family");
        QTest::newRow("9 pt") << 9 << QString();
        QTest::newRow("16 pt") << 16 << QString();
        QTest::newRow("monospace 11 pt") << 11 << QStringLiteral("Monospace");
    }
    void columnWidthsByFontMetrics()
    {
        QFETCH(int, pointSize);
        QFETCH(QString, family);
        TQZDataSet ds;
        ds.SetSQL(QStringLiteral("SELECT 'ADMC01' AS USE_ID, '有效' AS STOP_RIGHT, '欧阳李销售张王赵钱孙' AS USE_NAME, "
                                 "'2026-12-21' AS EDIT_DATE FROM T_PAY WHERE PAY_ID = 'P1'"));
        ds.Open();
        // values as wide as the column's characters
        const struct {
            const char* field;
            const char* title;
            int chars;
        } columns[] = {{"USE_ID", "用户编号", 6}, {"STOP_RIGHT", "用户状态", 4}, {"USE_NAME", "用户姓名", 20},
                       {"EDIT_DATE", "修改日期", 10}};
        for (const auto& c : columns) {
            ds.FieldByName(QString::fromLatin1(c.field)).SetDisplayWidth(c.chars);
            ds.FieldByName(QString::fromLatin1(c.field)).SetDisplayLabel(QString::fromUtf8(c.title));
        }
        TQZBaseDataSource source;
        source.SetDataSet(&ds);
        TQZNDBGrid grid;
        QFont font = grid.font();
        if (!family.isEmpty())
            font.setFamily(family);
        font.setPointSize(pointSize);
        grid.setFont(font);
        grid.horizontalHeader()->setFont(font);
        grid.SetDataSource(&source);
        grid.resize(900, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        const QFontMetrics metrics(font);
        const int headerMargins =
            2 * grid.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, grid.horizontalHeader());
        for (const auto& c : columns) {
            const int width = grid.ColumnWidth(grid.ColumnOfField(QString::fromLatin1(c.field)));
            const QString title = QString::fromUtf8(c.title);
            const QString value = ds.FieldByName(QString::fromLatin1(c.field)).AsString();
            QVERIFY2(width >= metrics.horizontalAdvance(title) + headerMargins, c.field);
            QVERIFY2(width >= metrics.horizontalAdvance(value) + 4, c.field); // the cell's text inset
        }
    }

    void footerTexts()
    {
        Open();
        QCOMPARE(m_grid->FooterDisplayText(Col("PAY_ID")), QStringLiteral("合计:"));
        QCOMPARE(m_grid->FooterDisplayText(Col("PAY_DATE")), QStringLiteral("3")); // every record
        QCOMPARE(m_grid->FooterDisplayText(Col("PAY_MONEY")), QStringLiteral("4096.1"));
        // 30.1245 re-rounded to the column's two footer decimals.
        QCOMPARE(m_grid->FooterValue(Col("AREA")), 30.1245);
        QCOMPARE(m_grid->FooterDisplayText(Col("AREA")), QStringLiteral("30.12"));
        // A column that sums another field keeps the value but shows nothing.
        QCOMPARE(m_grid->FooterValue(Col("SHOWN_MONEY")), 4096.1);
        const QImage img = m_grid->grab().toImage();
        const QColor footer = m_grid->viewport()->palette().color(QPalette::Base);
        QCOMPARE(InkPixels(img, m_grid->FooterCellRect(Col("SHOWN_MONEY")), footer), 0);
        QVERIFY(InkPixels(img, m_grid->FooterCellRect(Col("PAY_MONEY")), footer) > 0);
    }

    void footerStripFollowsHeader()
    {
        Open();
        QHeaderView* h = m_grid->horizontalHeader();
        auto check = [&](const char* name) {
            const int c = Col(name);
            const QRect f = m_grid->FooterCellRect(c);
            const int x = m_grid->viewport()->geometry().left() + h->sectionViewportPosition(c);
            QCOMPARE(f.left(), x);
            QCOMPARE(f.width(), h->sectionSize(c) - 1);
            QVERIFY(f.top() >= m_grid->viewport()->geometry().top());
            QCOMPARE(f.bottom() + 1, m_grid->viewport()->geometry().bottom()); // then the row line
        };
        check("AREA");
        h->resizeSection(Col("PAY_ID"), 200);
        check("AREA");
        h->moveSection(h->visualIndex(Col("AREA")), 0);
        check("AREA");
        check("PAY_ID");
        h->resizeSection(Col("PAY_ID"), 900);
        m_grid->horizontalScrollBar()->setValue(150);
        check("PAY_MONEY");
        // The last record scrolls into view above the footer row.
        m_grid->scrollTo(m_grid->model()->index(2, 0));
        const QRect last = Cell(2, "PAY_ID");
        QVERIFY(last.bottom() < m_grid->viewport()->height() - m_grid->verticalHeader()->defaultSectionSize());
    }

    // However often the grid is painted, the sums are computed once per change.
    void footersOncePerChange()
    {
        Open();
        m_grid->FooterDisplayText(Col("PAY_MONEY"));
        const int first = m_grid->FooterRecalcCount();
        for (int i = 0; i < 3; ++i)
            m_grid->grab();
        m_grid->FooterDisplayText(Col("AREA"));
        QCOMPARE(m_grid->FooterRecalcCount(), first);
        m_ds->First();
        m_ds->Edit();
        m_ds->FieldByName(QStringLiteral("PAY_MONEY")).SetAsString(QStringLiteral("1000.05"));
        m_ds->FieldByName(QStringLiteral("AREA")).SetAsString(QStringLiteral("1"));
        m_ds->Post();
        m_grid->grab();
        QCOMPARE(m_grid->FooterDisplayText(Col("PAY_MONEY")), QStringLiteral("999.65"));
        QCOMPARE(m_grid->FooterRecalcCount(), first + 1);
    }

    // With "会计格式金额" on, 4096.5 is drawn as ledger digits: the red line
    // between units and tenths, green on the right edge; a negative amount
    // in red digits without a sign.
    void ledgerCellsInGrid()
    {
        SessionAccountFormat = true;
        Open();
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(12);
        m_grid->setFont(f);
        const int w = QFontMetrics(f).horizontalAdvance(u'0') + 4;
        const QImage img = m_grid->viewport()->grab().toImage();
        const QRect cell = Cell(0, "PAY_MONEY");
        const int mid = cell.center().y();
        QCOMPARE(img.pixelColor(cell.right(), mid), kLedgerGreen);
        QCOMPARE(img.pixelColor(cell.right() - 2 * w, mid), kLedgerRed);
        QCOMPARE(img.pixelColor(cell.right() - 5 * w, mid), kLedgerGreen);
        // Six digit columns with ink, the seventh empty.
        auto inkIn = [&](const QRect& c, int k) {
            const int x = c.right() - (k - 1) * w;
            QList<QColor> ink;
            for (int px = x - w + 1; px < x; ++px)
                for (int py = c.top() + 1; py < c.bottom(); ++py)
                    if (img.pixelColor(px, py) != Base())
                        ink << img.pixelColor(px, py);
            return ink;
        };
        QVERIFY(!inkIn(cell, 6).isEmpty());
        QVERIFY(inkIn(cell, 7).isEmpty());
        const QRect negative = Cell(1, "PAY_MONEY");
        for (int k = 1; k <= 3; ++k) {
            const auto ink = inkIn(negative, k);
            QVERIFY(!ink.isEmpty());
            QVERIFY(std::all_of(ink.begin(), ink.end(), [](const QColor& c) { return c.red() >= c.green(); }));
            QVERIFY(std::any_of(ink.begin(), ink.end(), [](const QColor& c) { return c.red() > 150 && c.green() < 100; }));
        }
        QVERIFY(inkIn(negative, 4).isEmpty()); // no minus sign
        // The footer of the ledger column is drawn in digit columns too.
        const QImage whole = m_grid->grab().toImage();
        const QRect footer = m_grid->FooterCellRect(Col("PAY_MONEY"));
        QCOMPARE(whole.pixelColor(footer.right() - 2 * w, footer.center().y()), kLedgerRed);
    }

    void ledgerOffDrawsPlainNumbers()
    {
        Open();
        const QImage img = m_grid->viewport()->grab().toImage();
        const QRect cell = Cell(0, "PAY_MONEY");
        for (int x = cell.left(); x <= cell.right(); ++x)
            QVERIFY(img.pixelColor(x, cell.top() + 1) != kLedgerRed);
        QCOMPARE(m_ds->RowDisplayText(0, Col("PAY_MONEY")), QStringLiteral("4096.5"));
    }

    // Two records: then empty ruled rows down to the footer (with the empty
    // digit columns of the ledger column); without the flag nothing there.
    void fullHeightRows()
    {
        SessionAccountFormat = true;
        Open(QStringLiteral("PAY_ID <> 'P3'"));
        const QRect second = Cell(1, "PAY_ID");
        const int emptyY = second.bottom() + 1 + m_grid->verticalHeader()->defaultSectionSize() / 2;
        const QRect money = Cell(1, "PAY_MONEY");
        const int w = QFontMetrics(m_grid->font()).horizontalAdvance(u'0') + 4;
        QImage img = m_grid->viewport()->grab().toImage();
        QCOMPARE(img.pixelColor(second.right() + 1, emptyY), Base());
        QVERIFY(img.pixelColor(money.right() - 2 * w, emptyY) != kLedgerRed);
        m_grid->FullHeightRows = true;
        m_grid->viewport()->update();
        img = m_grid->viewport()->grab().toImage();
        QVERIFY(img.pixelColor(second.right() + 1, emptyY) != Base()); // the column line
        QCOMPARE(img.pixelColor(money.right() - 2 * w, emptyY), kLedgerRed);
        // Empty rows stop above the footer row.
        const int footerTop = m_grid->viewport()->height() - m_grid->verticalHeader()->defaultSectionSize();
        int lowestRuled = 0;
        for (int y = 0; y < img.height(); ++y)
            if (img.pixelColor(money.right() - 2 * w, y) == kLedgerRed)
                lowestRuled = y;
        QVERIFY(lowestRuled < footerTop);
        QVERIFY(lowestRuled > footerTop - 2 * m_grid->verticalHeader()->defaultSectionSize());
    }

    void blankDateAndCellAttributes()
    {
        Open();
        const QColor marked(250, 230, 120);
        m_grid->OnApplyCellAttr = [&](TQZGridView* g, TQZField* field, int row, TCellCanvas& canvas, TGridDrawState) {
            if (field->FieldName() == QLatin1String("PAY_ID")
                && g->DataSet()->RowValue(row, field->Index()).toString() == QLatin1String("P2"))
                canvas.Brush = marked;
        };
        const QImage img = m_grid->viewport()->grab().toImage();
        QCOMPARE(InkPixels(img, Cell(0, "PAY_DATE"), Base()), 0);
        QVERIFY(InkPixels(img, Cell(1, "PAY_DATE"), Base()) > 0);
        QCOMPARE(img.pixelColor(Cell(1, "PAY_ID").topLeft() + QPoint(1, 1)), marked);
        QCOMPARE(img.pixelColor(Cell(0, "PAY_ID").topLeft() + QPoint(1, 1)), Base());
    }

    void focusColour()
    {
        Open();
        const quint32 before = m_grid->Color();
        m_grid->SetColorOnFocus(0x00FFFF00);
        QFocusEvent in(QEvent::FocusIn);
        QFocusEvent out(QEvent::FocusOut);
        QCoreApplication::sendEvent(m_grid.get(), &in);
        QCOMPARE(m_grid->Color(), before); // off unless switched on
        m_grid->SetFocusColorChange(true);
        QCoreApplication::sendEvent(m_grid.get(), &in);
        QCOMPARE(m_grid->Color(), 0x00FFFF00u);
        QCoreApplication::sendEvent(m_grid.get(), &out);
        QCOMPARE(m_grid->Color(), before);
    }

    // The grid follows the data set's current record and moves it on a click.
    void currentRecord()
    {
        Open();
        m_ds->Last();
        QCOMPARE(m_grid->currentIndex().row(), 2);
        QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, Cell(0, "PAY_ID").center());
        QCOMPARE(m_ds->RecNo(), 1);
    }

    // A new record the grid shows and that is then cancelled (its row taken
    // away under the grid's current cell) leaves the list as it was: the
    // grid's move off the row is no move of the record, which would post it
    // blank into the list; the footer counts the rows the list holds.
    void cancelledNewRecord_data()
    {
        QTest::addColumn<int>("from"); // the current row when the record is added
        QTest::addColumn<bool>("append");
        QTest::newRow("appended at the end") << 2 << true;
        QTest::newRow("inserted in the middle") << 1 << false;
        QTest::newRow("inserted before the first") << 0 << false;
    }
    void cancelledNewRecord()
    {
        QFETCH(int, from);
        QFETCH(bool, append);
        Open();
        m_ds->SetRecNo(from + 1);
        m_grid->grab();
        append ? m_ds->Append() : m_ds->Insert();
        m_ds->FieldByName(QStringLiteral("PAY_ID")).SetAsString(QStringLiteral("P9"));
        QCOMPARE(m_grid->model()->rowCount(), 4);
        QCOMPARE(m_grid->currentIndex().row(), m_ds->CurrentRow());
        m_grid->grab();
        QCOMPARE(m_grid->FooterDisplayText(Col("PAY_DATE")), QStringLiteral("4"));
        m_ds->Cancel();
        QCOMPARE(m_ds->State(), TDataSetState::Browse);
        QCOMPARE(m_ds->RecordCount(), 3);
        QVERIFY(!m_ds->UpdatesPending());
        QCOMPARE(m_grid->model()->rowCount(), 3);
        QCOMPARE(m_ds->CurrentRow(), from);
        QCOMPARE(m_grid->currentIndex().row(), from);
        m_grid->grab();
        QCOMPARE(m_grid->FooterDisplayText(Col("PAY_DATE")), QStringLiteral("3"));
    }
};

QTEST_MAIN(TestGridNDB)
#include "tst_gridndb.moc"
