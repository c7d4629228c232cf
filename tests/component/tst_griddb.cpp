// The plain data grid: long-text cells drawn as one shortened line, empty
// dates drawn blank, and the long-text window opened by a click.
#include "QZDBGridUnit.h"
#include "QZMessageService.h"
#include "QZSQLUnit.h"
#include "QZTestDb.h"

#include <QBuffer>
#include <QtTest>

namespace {
// Pixels inside a cell (its border left out) that are not the given colour.
int InkPixels(const QImage& img, const QRect& cell, const QColor& brush)
{
    // The result is compared with 0 for a blank cell and with more than 0 for a drawn one, so a
    // single pixel in another colour already counts as ink.
    int n = 0;
    // QRect::right() and bottom() name the last pixel inside the rectangle. Starting at left + 1
    // and stopping before right therefore drops one pixel on each side: a cell 100 pixels wide is
    // scanned over 98 columns.
    for (int x = cell.left() + 1; x < cell.right(); ++x)
        for (int y = cell.top() + 1; y < cell.bottom(); ++y)
            if (img.pixelColor(x, y) != brush)
                ++n;
    return n;
}

// Encodes a solid red 8 by 8 picture in memory. pictureCellAndClosing() checks this size and
// colour, so the three must change together.
QByteArray PngBytes()
{
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray bytes;
    // The buffer writes straight into the byte array it points at and must be open for writing
    // before save() can use it.
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}
} // namespace

class TestGridDB : public QObject {
    Q_OBJECT
private:
    // Members are destroyed from the last to the first, so the grid goes before the source it
    // points at, and the source before its data set. cleanup() resets them in that same order.
    std::unique_ptr<TQZTestDb> m_db;
    std::unique_ptr<TQZDataSet> m_ds;
    std::unique_ptr<TQZBaseDataSource> m_src;
    std::unique_ptr<TQZDBGrid> m_grid;

    // Reads the table with a query of its own, not through m_ds, so it shows what has really been
    // posted. The column name is put into the text because a parameter can stand only for a value.
    QString Stored(const QString& column, const QString& id)
    {
        return GetSQLString(kDataBaseAlias, QStringLiteral("SELECT %1 FROM T_NOTE WHERE NOTE_ID = ?").arg(column), {id});
    }

private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }
    // QtTest calls this before each test function, so each one starts with a new table, data set
    // and grid. If a check in here fails, the test function is not run.
    void init()
    {
        m_db = std::make_unique<TQZTestDb>();
        const TSqlDialect& d = m_db->Link().Dialect();
        // arg() replaces both %2 marks with the same text, so NOTE_TEXT and NOTE_REMARK get the
        // same long-text type.
        m_db->Exec(QStringLiteral("CREATE TABLE T_NOTE (NOTE_ID VARCHAR(10) NOT NULL PRIMARY KEY, NOTE_DATE %1, "
                                  "NOTE_TEXT %2, NOTE_REMARK %2, NOTE_PIC %3)")
                       .arg(d.TypeName(TColumnType::DateTime), d.TypeName(TColumnType::Text),
                            d.TypeName(TColumnType::Image)));
        // Record A carries the date that has to be drawn blank, and record B the day after it for
        // comparison. B's empty NOTE_TEXT lets a test see the window change when the record moves.
        m_db->Exec({QStringLiteral("INSERT INTO T_NOTE (NOTE_ID, NOTE_DATE, NOTE_TEXT, NOTE_REMARK) VALUES "
                                   "('A', '1900-01-01 00:00:00', '第一条备注', '附注甲')"),
                    QStringLiteral("INSERT INTO T_NOTE (NOTE_ID, NOTE_DATE, NOTE_TEXT, NOTE_REMARK) VALUES "
                                   "('B', '1900-01-02 00:00:00', '', '附注乙')")});
        // The picture is bytes, so it is bound as a parameter and not written into the statement.
        // Only record A gets one.
        QVERIFY(ExecSQL(kDataBaseAlias, QStringLiteral("UPDATE T_NOTE SET NOTE_PIC = ? WHERE NOTE_ID = 'A'"),
                        {PngBytes()}));
        m_ds = std::make_unique<TQZDataSet>();
        m_ds->SetSQL(QStringLiteral("SELECT NOTE_ID, NOTE_DATE, NOTE_TEXT, NOTE_REMARK, NOTE_PIC FROM T_NOTE "
                                    "ORDER BY NOTE_ID"));
        m_ds->SetCachedUpdates(true);
        m_ds->Open();
        m_src = std::make_unique<TQZBaseDataSource>();
        m_src->SetDataSet(m_ds.get());
        m_grid = std::make_unique<TQZDBGrid>();
        m_grid->SetDataSource(m_src.get());
        m_grid->resize(600, 200);
        m_grid->show();
        // The tests grab pixels and click at cell positions, which needs a window that is really
        // on screen.
        QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
    }
    void cleanup()
    {
        // The window outlives the click that opened it, and two tests begin by relying on there
        // being none. It goes first, while the data set its editors are bound to still exists.
        if (FormMemo) {
            delete FormMemo.data();
        }
        m_grid.reset();
        m_src.reset();
        m_ds.reset();
        m_db.reset();
    }

    void shortenedMemoText()
    {
        const QFontMetrics fm(m_grid->font());
        // A short text still loses its last character.
        QCOMPARE(TQZDBGrid::ShortenedMemoText(QStringLiteral("ab"), fm, 200), QStringLiteral("a..."));
        QCOMPARE(TQZDBGrid::ShortenedMemoText(QString(), fm, 200), QStringLiteral("..."));
        // A long Chinese text is cut to whole characters that fit beside "...".
        const QString zh = QStringLiteral("销售控制表房间状态颜色说明书").repeated(4);
        const int width = 120;
        const QString s = TQZDBGrid::ShortenedMemoText(zh, fm, width);
        QVERIFY(s.endsWith(QStringLiteral("...")));
        // Taking off the three dots leaves the part of the text that was kept.
        const QString kept = s.chopped(3);
        QVERIFY(zh.startsWith(kept));
        QVERIFY(fm.horizontalAdvance(kept) < width - 2 - fm.horizontalAdvance(QStringLiteral("...")));
        // One more character must no longer fit. If the dots took 12 pixels, the room would be 120
        // - 2 - 12 = 106: the kept text has to be narrower than 106 and the next longer one at
        // least 106.
        QVERIFY(fm.horizontalAdvance(zh.left(kept.size() + 1)) >= width - 2 - fm.horizontalAdvance(QStringLiteral("...")));
        // Characters outside the basic plane are never split.
        const QString wide = QStringLiteral("\U0001F600\U0001F600\U0001F600");
        // Each of these characters takes two QChars, so dropping a single QChar would leave half a
        // character before the dots. The last one is lost whole, as in "ab".
        QCOMPARE(TQZDBGrid::ShortenedMemoText(wide, fm, 400), QStringLiteral("\U0001F600\U0001F600..."));
    }

    void emptyDateDrawnBlank()
    {
        // A selected or current cell may be painted with a highlight or focus frame, which would
        // be counted as ink.
        m_grid->clearSelection();
        m_grid->setCurrentIndex({});
        const int col = m_grid->ColumnOfField(QStringLiteral("NOTE_DATE"));
        // visualRect() gives viewport coordinates, so the viewport is grabbed and not the whole
        // grid, whose headers would shift the cells.
        const QImage img = m_grid->viewport()->grab().toImage();
        const QColor base = m_grid->viewport()->palette().color(QPalette::Base);
        const QRect blank = m_grid->visualRect(m_grid->model()->index(0, col));
        const QRect nextDay = m_grid->visualRect(m_grid->model()->index(1, col));
        // The data set still gives a text for this date, so the blank comes from the drawing
        // alone.
        QCOMPARE(m_ds->RowDisplayText(0, col), QStringLiteral("1900-01-01"));
        QCOMPARE(InkPixels(img, blank, base), 0);
        // The counterpart in the next row proves that a drawn date does leave ink; without it an
        // unpainted grid would pass.
        QVERIFY(InkPixels(img, nextDay, base) > 0);
    }

    void memoCellOpensLongTextWindow()
    {
        QVERIFY(!FormMemo);
        const int textCol = m_grid->ColumnOfField(QStringLiteral("NOTE_TEXT"));
        const QRect cell = m_grid->visualRect(m_grid->model()->index(0, textCol));
        // Item views take mouse events on their viewport, and the cell's rectangle is in the same
        // coordinates.
        QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, cell.center());
        QVERIFY(FormMemo);
        QVERIFY(m_grid->CreatedMemoWindow());
        QVERIFY(FormMemo->isVisible());
        QCOMPARE(FormMemo->windowTitle(), QStringLiteral("NOTE_TEXT"));
        // isVisibleTo() asks whether the editor itself was hidden inside the window, apart from
        // whether the window is on screen.
        QVERIFY(FormMemo->DBMemo1->isVisibleTo(FormMemo));
        QVERIFY(!FormMemo->DBImage1->isVisibleTo(FormMemo));
        QCOMPARE(FormMemo->DBMemo1->toPlainText(), QStringLiteral("第一条备注"));
        QVERIFY(!FormMemo->DBMemo1->isReadOnly());
        QCOMPARE(FormMemo->size(), QSize(461, 161));
        // The window follows the grid's current record.
        m_ds->Next();
        QCOMPARE(FormMemo->DBMemo1->toPlainText(), QString());
    }

    // Typing in the window and then clicking another long-text column keeps
    // the typed text in the record, leaves the data set editing and posts nothing.
    void typedTextKeptWhenSwitchingField()
    {
        const int textCol = m_grid->ColumnOfField(QStringLiteral("NOTE_TEXT"));
        const int remarkCol = m_grid->ColumnOfField(QStringLiteral("NOTE_REMARK"));
        m_grid->CellClick(textCol);
        QVERIFY(FormMemo);
        FormMemo->DBMemo1Link->WriteWhileTyping = false; // only the switch writes it
        // The typed letters have to land after the existing text, giving the stored text followed
        // by XY.
        FormMemo->DBMemo1->moveCursor(QTextCursor::End);
        QTest::keyClicks(FormMemo->DBMemo1, QStringLiteral("XY"));
        QVERIFY(m_ds->IsEditing());
        // Typing has put the record into editing, but the field keeps its old text until the
        // switch.
        QCOMPARE(m_ds->FieldByName(QStringLiteral("NOTE_TEXT")).AsString(), QStringLiteral("第一条备注"));
        // The pending text must reach NOTE_TEXT before the editor is bound to NOTE_REMARK, or it
        // would be lost.
        m_grid->CellClick(remarkCol);
        QVERIFY(m_ds->IsEditing());
        QCOMPARE(m_ds->FieldByName(QStringLiteral("NOTE_TEXT")).AsString(), QStringLiteral("第一条备注XY"));
        QCOMPARE(FormMemo->windowTitle(), QStringLiteral("NOTE_REMARK"));
        QCOMPARE(FormMemo->DBMemo1->toPlainText(), QStringLiteral("附注甲"));
        // Read from the table itself: the typed text lives only in the record being edited.
        QCOMPARE(Stored(QStringLiteral("NOTE_TEXT"), QStringLiteral("A")), QStringLiteral("第一条备注"));
        QVERIFY(!m_ds->UpdatesPending());
    }

    void readOnlyWhenNotEditable()
    {
        // Set before the click, because the click is what opens and sets up the window.
        m_grid->MemoEditable = false;
        m_grid->CellClick(m_grid->ColumnOfField(QStringLiteral("NOTE_TEXT")));
        QVERIFY(FormMemo->DBMemo1->isReadOnly());
        QTest::keyClicks(FormMemo->DBMemo1, QStringLiteral("Z"));
        QCOMPARE(FormMemo->DBMemo1->toPlainText(), QStringLiteral("第一条备注"));
        QVERIFY(!m_ds->IsEditing());
    }

    void pictureCellAndClosing()
    {
        m_grid->CellClick(m_grid->ColumnOfField(QStringLiteral("NOTE_PIC")));
        QVERIFY(FormMemo && FormMemo->isVisible());
        QCOMPARE(FormMemo->windowTitle(), QStringLiteral("NOTE_PIC"));
        QVERIFY(FormMemo->DBImage1->isVisibleTo(FormMemo));
        QVERIFY(!FormMemo->DBMemo1->isVisibleTo(FormMemo));
        QCOMPARE(FormMemo->DBImage1->Picture().size(), QSize(8, 8));
        // The picture cell shows the picture stretched (scrolled into view).
        const QModelIndex picture = m_grid->model()->index(0, m_grid->ColumnOfField(QStringLiteral("NOTE_PIC")));
        // Scrolling moves the cells, so the rectangle is asked for only afterwards.
        m_grid->scrollTo(picture);
        const QRect cell = m_grid->visualRect(picture);
        m_grid->clearSelection();
        const QImage img = m_grid->viewport()->grab().toImage();
        // The picture has one colour, so stretching cannot change it. Drawn at its own 8 by 8 size
        // in a corner, it would leave the centre of a wide cell bare.
        QCOMPARE(img.pixelColor(cell.center()), QColor(Qt::red));
        // Closing the data set closes the window and unbinds it.
        m_ds->Close();
        // The window is hidden, not destroyed, so it can still be asked for its field names.
        QVERIFY(!FormMemo->isVisible());
        QCOMPARE(FormMemo->DBImage1->FieldName(), QString());
        QCOMPARE(FormMemo->MemoFieldName(), QString());
    }

    void otherCellsRaiseCellClick()
    {
        QList<int> clicked;
        // The handler refers to the local list, so no click may reach the grid once this function
        // has returned.
        m_grid->OnCellClick = [&](TQZDBGrid*, int column) { clicked << column; };
        const int idCol = m_grid->ColumnOfField(QStringLiteral("NOTE_ID"));
        m_grid->CellClick(idCol);
        QCOMPARE(clicked, QList<int>{idCol});
        QVERIFY(!FormMemo);
        m_ds->Close();
        m_grid->CellClick(m_grid->ColumnOfField(QStringLiteral("NOTE_TEXT")));
        QCOMPARE(clicked.size(), 2); // closed data set: only the event
        QVERIFY(!FormMemo);
    }
};

QTEST_MAIN(TestGridDB)
#include "tst_griddb.moc"
