// Editing a template page with the mouse, by real mouse and key events on a
// shown page: clicks, Shift and the selection band, the column and line
// border drags with their guide line, the in-place editor (its growing cell,
// its line breaks, what GBK cannot hold and its 3000 bytes), the context
// menu and the cursors. The page is 300 pixels wide between its margins:
// cells of a 3 x 3 table are 100 wide from x 77 and 20 high from y 77.
#include "ReportCellEditorUnit.h"
#include "ReportEditFixtures.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QtTest>

namespace {
TCellPos P(int line, int cell) { return {line, cell}; }

QPoint Centre(TReportControl& c, int line, int cell)
{
    const TRect& r = CellAt(c, line, cell)->CellRect;
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
}

// `d` pixels left of the cell's right edge, half way down.
QPoint LeftOfRight(TReportControl& c, int line, int cell, int d)
{
    const TRect& r = CellAt(c, line, cell)->CellRect;
    return {r.Right - d, (r.Top + r.Bottom) / 2};
}

QList<int> Widths(TReportControl& c, int line)
{
    QList<int> w;
    for (const auto& cell : c.LineList[size_t(line)]->Cells)
        w << cell->CellWidth();
    return w;
}

// Whether a short upright run of the picture at x holds a dark pixel (the
// dotted guide line), in the blank page below the table.
bool DarkAt(const QImage& image, int x)
{
    for (int y = 600; y < 610; ++y)
        if (qGray(image.pixel(x, y)) < 128)
            return true;
    return false;
}

// Types the text key by key, one character (or pair of surrogates) a key.
void Type(QWidget* w, const QString& text)
{
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype n = text.at(i).isHighSurrogate() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, text.mid(i, n), Qt::NoModifier);
        i += n;
    }
}

// What an input method hands over when a word is chosen.
void Commit(QWidget* w, const QString& text)
{
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(w, &event);
}

void Drag(TReportControl& c, const QPoint& from, const QPoint& to)
{
    QTest::mousePress(&c, Qt::LeftButton, {}, from);
    QTest::mouseMove(&c, to);
    QTest::mouseRelease(&c, Qt::LeftButton, {}, to);
}
} // namespace

class TestReportEdit : public QObject {
    Q_OBJECT
    std::unique_ptr<TScopedPrinterService> m_noPrinter = NoPrinter();
    std::unique_ptr<TReportControl> m_page;

    TReportControl& Page(int cells = 3, int lines = 3)
    {
        m_page = std::make_unique<TReportControl>();
        TextTable(*m_page, cells, lines);
        m_page->show();
        if (!QTest::qWaitForWindowExposed(m_page.get()))
            qWarning("the page was not shown");
        return *m_page;
    }

private slots:
    void cleanup() { m_page.reset(); }

    void clickAtAnotherZoomOnlySwitchesTo100()
    {
        TReportControl& c = Page();
        c.SetZoom(75);
        const QPoint at = Centre(c, 1, 1);
        QTest::mouseClick(&c, Qt::LeftButton, {}, at * 0.75);
        QCOMPARE(c.Zoom, 100);
        QCOMPARE(c.size(), QSize(415, 1037));
        QCOMPARE(SelectionOf(c), QString());
        QTest::mouseClick(&c, Qt::LeftButton, {}, at);
        QCOMPARE(SelectionOf(c), QStringLiteral("1.1"));
    }

    void clicksAndShift()
    {
        TReportControl& c = Page();
        QTest::mouseClick(&c, Qt::LeftButton, {}, Centre(c, 0, 0));
        QCOMPARE(SelectionOf(c), QStringLiteral("0.0"));
        QTest::mouseClick(&c, Qt::LeftButton, Qt::ShiftModifier, Centre(c, 1, 1));
        QCOMPARE(SelectionOf(c), QStringLiteral("0.0 1.1"));
        QCOMPARE(c.LastSelectedCell, CellAt(c, 1, 1));
        QCOMPARE(c.CurrentCell, CellAt(c, 1, 1));
        // Shift with Ctrl is no extension.
        QTest::mouseClick(&c, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier, Centre(c, 2, 0));
        QCOMPARE(SelectionOf(c), QStringLiteral("2.0"));
        QTest::mouseClick(&c, Qt::LeftButton, {}, Centre(c, 2, 2));
        QCOMPARE(SelectionOf(c), QStringLiteral("2.2"));
        QTest::mouseClick(&c, Qt::LeftButton, {}, QPoint(30, 30)); // in the margin
        QCOMPARE(SelectionOf(c), QString());
    }

    void band()
    {
        TReportControl& c = Page();
        QTest::mousePress(&c, Qt::LeftButton, {}, Centre(c, 0, 0));
        QTest::mouseMove(&c, Centre(c, 1, 2));
        QCOMPARE(SelectionOf(c), QStringLiteral("0.0 0.1 0.2 1.0 1.1 1.2"));
        QTest::mouseMove(&c, Centre(c, 0, 1));
        QCOMPARE(SelectionOf(c), QStringLiteral("0.0 0.1"));
        QTest::mouseRelease(&c, Qt::LeftButton, {}, Centre(c, 0, 1));
        // With Shift held the band only adds.
        QTest::mousePress(&c, Qt::LeftButton, Qt::ShiftModifier, Centre(c, 0, 0));
        QTest::mouseEvent(QTest::MouseMove, &c, Qt::NoButton, Qt::ShiftModifier, Centre(c, 1, 2));
        QCOMPARE(SelectionOf(c), QStringLiteral("0.0 0.1 0.2 1.0 1.1 1.2"));
        QTest::mouseEvent(QTest::MouseMove, &c, Qt::NoButton, Qt::ShiftModifier, Centre(c, 0, 0));
        QCOMPARE(SelectionOf(c), QStringLiteral("0.0 0.1 0.2 1.0 1.1 1.2"));
        QTest::mouseRelease(&c, Qt::LeftButton, Qt::ShiftModifier, Centre(c, 0, 0));
    }

    // Over the lower part of a merged cell the band takes the merged cell.
    void bandOverAMerge()
    {
        TReportControl& c = Page();
        Select(c, {P(1, 0), P(2, 0)});
        c.CombineCells();
        c.ClearSelection();
        QTest::mousePress(&c, Qt::LeftButton, {}, Centre(c, 0, 1));
        QTest::mouseMove(&c, Centre(c, 2, 0));
        QTest::mouseRelease(&c, Qt::LeftButton, {}, Centre(c, 2, 0));
        QCOMPARE(SelectionOf(c), QStringLiteral("0.1 0.0 1.0 1.1 2.1"));
        QCOMPARE(Broken(c), QString());
        // A click there selects it too.
        QTest::mouseClick(&c, Qt::LeftButton, {}, Centre(c, 2, 0));
        QCOMPARE(SelectionOf(c), QStringLiteral("1.0"));
    }

    void borderOrSelection_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("selection");
        QTest::addColumn<Qt::CursorShape>("cursor");
        QTest::newRow("2 pixels left of the right edge: a column drag") << 2 << QString() << Qt::SizeHorCursor;
        QTest::newRow("3 pixels: still the border") << 3 << QString() << Qt::SizeHorCursor;
        QTest::newRow("4 pixels: a selection") << 4 << QStringLiteral("0.0") << Qt::IBeamCursor;
    }

    void borderOrSelection()
    {
        QFETCH(int, offset);
        QFETCH(QString, selection);
        QFETCH(Qt::CursorShape, cursor);
        TReportControl& c = Page();
        const QPoint at = LeftOfRight(c, 0, 0, offset);
        QTest::mouseMove(c.windowHandle(), at);
        QCOMPARE(c.cursor().shape(), cursor);
        QTest::mousePress(&c, Qt::LeftButton, {}, at);
        QCOMPARE(SelectionOf(c), selection);
        // Released where it was pressed, a border drag changes nothing.
        QTest::mouseRelease(&c, Qt::LeftButton, {}, at);
        QCOMPARE(Widths(c, 0), QList<int>({100, 100, 100}));
    }

    void cursors_data()
    {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<Qt::CursorShape>("cursor");
        QTest::newRow("inside a cell: text") << QPoint(120, 85) << Qt::IBeamCursor;
        QTest::newRow("at a right edge") << QPoint(176, 85) << Qt::SizeHorCursor;
        QTest::newRow("at a lower edge") << QPoint(120, 95) << Qt::SizeVerCursor;
        QTest::newRow("outside every cell") << QPoint(30, 30) << Qt::ArrowCursor;
    }

    void cursors()
    {
        QFETCH(QPoint, at);
        QFETCH(Qt::CursorShape, cursor);
        TReportControl& c = Page();
        QTest::mouseMove(c.windowHandle(), at);
        QCOMPARE(c.cursor().shape(), cursor);
    }

    // With nothing selected the border moves in every line where a cell ends
    // at that x; the right edges of the cells after it stay.
    void columnDragInEveryLine()
    {
        TReportControl& c = Page(3, 2);
        AddLine(c, 2, 300);
        c.UpdateLines();
        QSignalSpy dragged(&c, &TReportControl::ColumnDragged);
        Drag(c, LeftOfRight(c, 0, 0, 2), QPoint(200, 85));
        QCOMPARE(Widths(c, 0), QList<int>({123, 77, 100}));
        QCOMPARE(Widths(c, 1), QList<int>({123, 77, 100}));
        QCOMPARE(Widths(c, 2), QList<int>({150, 150}));
        QCOMPARE(CellAt(c, 1, 1)->CellRect.Right, 277);
        QCOMPARE(dragged.count(), 1);
        QCOMPARE(Broken(c), QString());
        // A border keeps 10 pixels from the next one.
        Drag(c, LeftOfRight(c, 0, 0, 1), QPoint(400, 85));
        QCOMPARE(Widths(c, 0), QList<int>({190, 10, 100}));
    }

    void columnDragBesideAMerge_data()
    {
        QTest::addColumn<QList<TCellPos>>("selected");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("shape");
        QTest::addColumn<int>("dragged");
        const QString kept = QStringLiteral("100A 100BE*1 100C / 100D 100^ 100F / 100G 100H 100I");
        QTest::newRow("the merge right of the border reaches lower: dropped") << QList<TCellPos>{P(0, 0)} << 0 << kept << 0;
        QTest::newRow("the cell right of the border is merged from above: dropped")
            << QList<TCellPos>{P(1, 0)} << 1 << kept << 0;
        QTest::newRow("nothing selected: the whole merge moves with the border")
            << QList<TCellPos>{} << 0 << QStringLiteral("123A 77BE*1 100C / 123D 77^ 100F / 123G 77H 100I") << 1;
    }

    void columnDragBesideAMerge()
    {
        QFETCH(QList<TCellPos>, selected);
        QFETCH(int, line);
        QFETCH(QString, shape);
        QFETCH(int, dragged);
        TReportControl& c = Page();
        Select(c, {P(0, 1), P(1, 1)});
        c.CombineCells();
        Select(c, selected);
        QSignalSpy spy(&c, &TReportControl::ColumnDragged);
        const QPoint from = LeftOfRight(c, line, 0, 1);
        Drag(c, from, QPoint(200, from.y()));
        QCOMPARE(Shape(c), shape);
        QCOMPARE(spy.count(), dragged);
        QCOMPARE(Broken(c), QString());
    }

    // The lower border of a merged cell sets the height of its lowest line.
    void lineDragOfAMerge()
    {
        TReportControl& c = Page();
        Select(c, {P(0, 1), P(1, 1)});
        c.CombineCells();
        c.ClearSelection();
        Drag(c, QPoint(227, 116), QPoint(227, 146));
        QCOMPARE(c.LineList[0]->GetLineHeight(), 20);
        QCOMPARE(c.LineList[1]->GetLineHeight(), 49);
        QCOMPARE(c.LineList[2]->LineTop(), 146);
        QCOMPARE(CellAt(c, 0, 1)->CellRect.Bottom, 146);
        QCOMPARE(SelectionOf(c), QString());
        // Not above the line's top + 5.
        Drag(c, QPoint(127, 96), QPoint(127, 10));
        QCOMPARE(c.LineList[0]->DragHeight, 5);
        QCOMPARE(c.LineList[0]->GetLineHeight(), 20);
    }

    // The dotted guide line follows the mouse and leaves nothing behind.
    void guideLine()
    {
        TReportControl& c = Page();
        QVERIFY(!DarkAt(c.grab().toImage(), 200));
        QTest::mousePress(&c, Qt::LeftButton, {}, LeftOfRight(c, 0, 0, 2));
        QTest::mouseMove(&c, QPoint(200, 85));
        QImage image = c.grab().toImage();
        QVERIFY(DarkAt(image, 200));
        QTest::mouseMove(&c, QPoint(240, 85));
        image = c.grab().toImage();
        QVERIFY(!DarkAt(image, 200));
        QVERIFY(DarkAt(image, 240));
        QTest::mouseMove(&c, QPoint(350, 85)); // held 10 pixels before the next border
        image = c.grab().toImage();
        QVERIFY(!DarkAt(image, 240));
        QVERIFY(DarkAt(image, 267));
        QTest::mouseRelease(&c, Qt::LeftButton, {}, QPoint(350, 85));
        image = c.grab().toImage();
        QVERIFY(!DarkAt(image, 267));
        QCOMPARE(Widths(c, 0), QList<int>({190, 10, 100}));
    }

    // Typing into a cell: every change goes into the cell, which grows with
    // its line as the text wraps, and the editor follows the text.
    void editorGrowsTheCell()
    {
        TReportControl& c = Page();
        TReportCell* cell = CellAt(c, 0, 0);
        QTest::mouseClick(&c, Qt::LeftButton, {}, Centre(c, 0, 0));
        QTest::mouseDClick(&c, Qt::LeftButton, {}, Centre(c, 0, 0));
        QTest::mouseRelease(&c, Qt::LeftButton, {}, Centre(c, 0, 0));
        TReportCellEditor* editor = c.Editor();
        QVERIFY(editor);
        QCOMPARE(c.EditCell, cell);
        QCOMPARE(SelectionOf(c), QString());
        QCOMPARE(editor->toPlainText(), QStringLiteral("A"));
        const TRect& r = cell->TextRect;
        QCOMPARE(editor->geometry(), QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top));
        QVERIFY(editor->hasFocus());

        Commit(editor, QStringLiteral("房产销售"));
        QCOMPARE(cell->CellText(), QStringLiteral("A房产销售"));
        QCOMPARE(c.LineList[0]->GetLineHeight(), 20);
        Type(editor, QStringLiteral("管理系统"));
        QCOMPARE(cell->CellText(), QStringLiteral("A房产销售管理系统"));
        QCOMPARE(cell->RequiredHeight, 36);
        QCOMPARE(c.LineList[0]->GetLineHeight(), 36);
        QCOMPARE(c.LineList[1]->LineTop(), 77 + 36);
        QCOMPARE(editor->geometry(), QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top));
        QCOMPARE(editor->height(), 32);

        QTest::keyClick(editor, Qt::Key_Return);
        Type(editor, QStringLiteral("甲"));
        QCOMPARE(cell->CellText(), QStringLiteral("A房产销售管理系统\r\n甲"));
        QCOMPARE(c.LineList[0]->GetLineHeight(), 52);

        // A press elsewhere closes the editor; the text stays in the cell.
        QTest::mouseClick(&c, Qt::LeftButton, {}, Centre(c, 2, 2));
        QVERIFY(!c.Editor());
        QVERIFY(!c.EditCell);
        QCOMPARE(cell->CellText(), QStringLiteral("A房产销售管理系统\r\n甲"));
        QCOMPARE(SelectionOf(c), QStringLiteral("2.2"));
        // Opened again, it shows the line break as one.
        QTest::mouseDClick(&c, Qt::LeftButton, {}, Centre(c, 0, 0));
        QTest::mouseRelease(&c, Qt::LeftButton, {}, Centre(c, 0, 0));
        QVERIFY(c.Editor());
        QCOMPARE(c.Editor()->toPlainText(), QStringLiteral("A房产销售管理系统\n甲"));
        // The editor of a cell that is deleted closes with it.
        Select(c, {P(0, 0)});
        c.EditCell = cell;
        c.DeleteCell();
        QVERIFY(!c.Editor());
        QVERIFY(!c.EditCell);
    }

    // What the editor holds stores exactly: characters GBK cannot hold are
    // refused, and typing and pasting stop at 3000 bytes.
    void editorKeepsToWhatTheStreamHolds()
    {
        TReportControl& c = Page();
        TReportCell* cell = CellAt(c, 1, 1);
        QTest::mouseDClick(&c, Qt::LeftButton, {}, Centre(c, 1, 1));
        QTest::mouseRelease(&c, Qt::LeftButton, {}, Centre(c, 1, 1));
        TReportCellEditor* editor = c.Editor();
        QVERIFY(editor);
        editor->selectAll();
        Type(editor, QStringLiteral("a\U0001F600b\u20AC\u0E01"));
        QCOMPARE(cell->CellText(), QStringLiteral("ab\u20AC"));
        Commit(editor, QStringLiteral("\U00020000"));
        QCOMPARE(cell->CellText(), QStringLiteral("ab\u20AC"));
        QApplication::clipboard()->setText(QStringLiteral("x\U0001F600y"));
        editor->paste();
        QCOMPARE(cell->CellText(), QStringLiteral("ab\u20ACxy"));
        // 5 bytes so far: 1497 of the 1600 characters fit, and one byte more.
        QApplication::clipboard()->setText(QString(1600, QChar(0x6C49)));
        editor->paste();
        QCOMPARE(ToGbk(cell->CellText()).size(), 2999);
        QTest::keyClick(editor, Qt::Key_Return); // a line break is two bytes
        Type(editor, QStringLiteral("汉z"));
        Commit(editor, QStringLiteral("汉"));
        QTest::keyClicks(editor, QStringLiteral("q"));
        QCOMPARE(ToGbk(cell->CellText()).size(), 3000);
        QVERIFY(cell->CellText().endsWith(QLatin1Char('z')));
        QCOMPARE(editor->CellText(), cell->CellText());
        // The stored template carries the text byte for byte.
        TReportControl back;
        QVERIFY(Load(back, Save(c)));
        QCOMPARE(CellAt(back, 1, 1)->CellText(), cell->CellText());
    }

    void narrowCellsOpenNoEditor_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("editor");
        QTest::newRow("10 pixels") << 10 << false;
        QTest::newRow("11 pixels") << 11 << true;
    }

    void narrowCellsOpenNoEditor()
    {
        QFETCH(int, width);
        QFETCH(bool, editor);
        TReportControl& c = Page();
        CellAt(c, 0, 1)->SetCellWidth(width);
        c.UpdateLines();
        const QPoint at(CellAt(c, 0, 1)->CellLeft() + 4, 85);
        QTest::mouseDClick(&c, Qt::LeftButton, {}, at);
        QTest::mouseRelease(&c, Qt::LeftButton, {}, at);
        QCOMPARE(bool(c.Editor()), editor);
        QCOMPARE(c.EditCell, editor ? CellAt(c, 0, 1) : nullptr);
    }

    // A right-click selects the cell under it for the designer's menu; on a
    // selected cell the selection stays.
    void contextMenu()
    {
        TReportControl& c = Page();
        QSignalSpy menu(&c, &TReportControl::CellMenuRequested);
        Select(c, {P(0, 0), P(0, 1)});
        QTest::mouseClick(c.windowHandle(), Qt::RightButton, {}, Centre(c, 0, 1));
        QCOMPARE(SelectionOf(c), QStringLiteral("0.0 0.1"));
        QCOMPARE(menu.count(), 1);
        QCOMPARE(menu.at(0).at(0).toPoint(), c.mapToGlobal(Centre(c, 0, 1)));
        QTest::mouseClick(c.windowHandle(), Qt::RightButton, {}, Centre(c, 2, 2));
        QCOMPARE(SelectionOf(c), QStringLiteral("2.2"));
        QTest::mouseClick(c.windowHandle(), Qt::RightButton, {}, QPoint(30, 30));
        QCOMPARE(SelectionOf(c), QString());
        QCOMPARE(menu.count(), 3);
    }

    // In a preview that edits widths, a column drag goes into the stored page.
    void previewPageKeepsDraggedWidths()
    {
        TReportControl& c = Page(2, 3);
        c.PreviewMode = true;
        c.PreviewEditEnabled = true;
        c.TailLineIndex = 2;
        QByteArray stored = Save(c);
        QBuffer stream(&stored);
        QVERIFY(stream.open(QIODevice::ReadWrite));
        connect(&c, &TReportControl::ColumnDragged, &c, [&] { c.KeepPreviewWidths(1, stream); });
        Drag(c, LeftOfRight(c, 0, 0, 1), QPoint(250, 85));
        TReportControl back;
        QVERIFY(Load(back, stored));
        QCOMPARE(Widths(back, 0), QList<int>({173, 127}));
        QCOMPARE(Widths(back, 2), QList<int>({173, 127}));
        // A line drag is not recorded.
        c.LineList[0]->DragHeight = 0;
        Drag(c, QPoint(120, 96), QPoint(120, 140));
        QVERIFY(Load(back, stored));
        QCOMPARE(back.LineList[0]->GetLineHeight(), 20);
    }
};

QTEST_MAIN(TestReportEdit)
#include "tst_reportedit.moc"
