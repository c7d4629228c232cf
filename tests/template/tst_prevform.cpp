// QZ_DB_TEST: the preview window of the fixed reports: the margins stored
// per report name in SYS_PRINT_TABLE (kept by "打印设置", applied above 0 and
// below 20 whenever the report is previewed, the refusal of a failed save),
// page steps with the status line, zoom, keys, the workbook export of a data
// set that is gone, and the window as a user sees it.
#include "PrevFormUnit.h"
#include "QZEditUnit.h"
#include "QZMessageService.h"
#include "QZModalRunner.h"
#include "QZQueryUnit.h"
#include "QZSQLUnit.h"
#include "QZTestPictures.h"
#include "QZTestSession.h"
#include "SetPrintFormUnit.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QStatusBar>
#include <QtTest>

namespace {
// A report of three pages, each with its number.
TQZFixedReport ThreePages(const QString& name = QStringLiteral("RepAwake"))
{
    // The name is the key under which margins are stored. A new page is started only before pages
    // 2 and 3, as the painter already begins on page 1; a call before the first would make four
    // pages.
    return {name, QStringLiteral("提醒记录"), QMarginsF(15, 15, 15, 15), [](QPrinter& printer) {
                QPainter p(&printer);
                for (int page = 1; page <= 3; ++page) {
                    if (page > 1)
                        printer.newPage();
                    p.drawText(100, 100, QStringLiteral("第%1页").arg(page));
                }
            }};
}

// Top, bottom, left, right, the order of the dialog's fields and of the stored columns. QMarginsF
// itself is built as left, top, right, bottom, so the same margins look different in the two
// forms.
QList<double> Millimetres(const QMarginsF& m) { return {m.top(), m.bottom(), m.left(), m.right()}; }

// The column name is put into the statement because a name cannot be bound, while the report name
// is. Going through a number makes a stored 12.0 compare as "12".
QString Stored(const QString& column)
{
    return QString::number(
        GetSQLFloat(kDataBaseAlias, QStringLiteral("SELECT %1 FROM SYS_PRINT_TABLE WHERE PRINT_NAME = ?").arg(column),
                    {QStringLiteral("RepAwake")}));
}

void Type(QLineEdit* edit, const QString& text)
{
    // Select and Backspace empty the edit first, so the typed text replaces the old margin and is
    // not added to it.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

// The place of a control in its window.
QRect At(const QWidget* w) { return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()); }
} // namespace

// Open shows a preview, and the runner set in init stands in for its modal dialogs: it fills in
// the margin dialog from m_top and m_left, and counts and rejects the page setup and print
// dialogs. Each test starts with a fresh database, so no margins carry over from the one before.
class TestPrevForm : public QObject {
    Q_OBJECT
    std::unique_ptr<TQZTestDb> m_db;
    // What the margin dialog was given, and what it types.
    QList<double> m_given;
    // Tests may change these between two clicks; the runner reads them each time the margin dialog
    // opens.
    QString m_top;
    QString m_left;
    int m_pageSetups = 0;
    int m_printDialogs = 0;

    // With quick the report goes through PreviewQuickReport, which applies stored margins and
    // offers "打印设置" with totals of 20 and 20. Without it the report is only set, and its margins
    // stay untouched. The window deletes itself on closing; cleanup deletes one that is still
    // open.
    TPrevForm* Open(const TQZFixedReport& report, bool quick = true)
    {
        TPrevForm* form = TPrevForm::Create();
        if (quick)
            PreviewQuickReport(*form, report, 20, 20);
        else
            form->SetReport(report);
        form->show();
        if (!QTest::qWaitForWindowExposed(form))
            qWarning("the preview was not shown");
        return form;
    }

private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }
    void init()
    {
        m_db = FreshSessionDb();
        m_given.clear();
        // With totals of 20 these give a bottom of 8 and a right of 12, so all four results differ
        // from the report's own 15.
        m_top = QStringLiteral("12");
        m_left = QStringLiteral("8");
        m_pageSetups = m_printDialogs = 0;
        SetModalRunner([this](QDialog& d) {
            if (auto* f = qobject_cast<TSetPrintForm*>(&d)) {
                // Taken before any typing, so it holds what the preview handed over: four margins,
                // then the two totals.
                m_given = {f->TopMargin, f->BottomMargin, f->LeftMargin, f->RightMargin,
                           double(f->VerticalTotal), double(f->HorizontalTotal)};
                // The runner replaces the modal loop, so the dialog has to be shown here before
                // keys are sent to its edits.
                f->show();
                Type(f->Edit_Top, m_top);
                Type(f->Edit_Left, m_left);
                f->button_ok->click();
                return f->result();
            }
            if (qobject_cast<QPageSetupDialog*>(&d))
                ++m_pageSetups;
            if (qobject_cast<QPrintDialog*>(&d))
                ++m_printDialogs;
            return int(QDialog::Rejected);
        });
    }
    void cleanup()
    {
        // The window goes before the database it may still use. Deleting is harmless when a test
        // has already closed it, as the pointer is then null.
        delete PrevForm.data();
        // The runner captures this object, so it is taken out again after each test.
        SetModalRunner(nullptr);
        m_db.reset();
    }

    // Without a stored row the report keeps its own margins; after
    // "打印设置" and OK the row exists and the next preview uses it.
    void marginsKeptPerReport()
    {
        TScopedMessageRecorder msgs;
        TPrevForm* form = Open(ThreePages());
        QVERIFY(form->button_setup->isVisible());
        QCOMPARE(Millimetres(form->Report().Margins), QList<double>({15, 15, 15, 15}));
        form->button_setup->click();
        QCOMPARE(m_given, QList<double>({15, 15, 15, 15, 20, 20}));
        QCOMPARE(msgs.Recorder.Texts(), QStringList{QStringLiteral("请关闭打印预览窗口后，再重新打开")});
        // Only 12 and 8 were typed; 20 - 12 = 8 and 20 - 8 = 12 are the derived bottom and right.
        QCOMPARE(QStringList({Stored("TOP_MARGIN"), Stored("BUTTOM_MARGIN"), Stored("LEFT_MARGIN"), Stored("RIGHT_MARGIN")}),
                 QStringList({"12", "8", "8", "12"}));
        // The open report takes the new margins at once, although its printer keeps the old layout
        // until the preview is opened again.
        QCOMPARE(Millimetres(form->Report().Margins), QList<double>({12, 8, 8, 12}));
        // The pages on the screen stay as they were made.
        QCOMPARE(form->Printer()->pageLayout().margins(QPageLayout::Millimeter), QMarginsF(15, 15, 15, 15));
        form->close();
        // Closing deletes the window later, from the event loop, so the test waits for the global
        // pointer to clear before it opens the next one.
        QTRY_VERIFY(!PrevForm);

        form = Open(ThreePages());
        QCOMPARE(Millimetres(form->Report().Margins), QList<double>({12, 8, 8, 12}));
        // The same margins as in the line above, in the order left, top, right, bottom. This time
        // they have reached the printer's layout.
        QCOMPARE(form->Printer()->pageLayout().margins(QPageLayout::Millimeter), QMarginsF(8, 12, 12, 8));
        // A second confirmation updates the one row.
        m_top = QStringLiteral("5");
        form->button_setup->click();
        // A second insert would make this 2.
        QCOMPARE(GetSQLString(kDataBaseAlias, QStringLiteral("SELECT COUNT(*) FROM SYS_PRINT_TABLE")), QStringLiteral("1"));
        QCOMPARE(Stored("TOP_MARGIN"), QStringLiteral("5"));
        QCOMPARE(Stored("BUTTOM_MARGIN"), QStringLiteral("15"));
        // A preview opened without PreviewQuickReport offers no margins.
        form->close();
        form = Open(ThreePages(), false);
        // The stored row still exists here, with a top of 5, and yet the report's own 15 must
        // stand: storing and applying belong to PreviewQuickReport only.
        QVERIFY(!form->button_setup->isVisible());
        QCOMPARE(Millimetres(form->Report().Margins), QList<double>({15, 15, 15, 15}));
    }

    void storedMarginsApplied_data()
    {
        QTest::addColumn<QVariantList>("stored"); // top, bottom, left, right
        QTest::addColumn<QList<double>>("applied");
        // Each margin is judged by itself: the 25 falls back to the report's 15 while its
        // neighbours are still applied.
        QTest::newRow("19.5 applied, 25 ignored") << QVariantList{19.5, 25, 10, 10} << QList<double>{19.5, 15, 10, 10};
        // Both limits are excluded. 20 and 0 fall back to 15, while 0.01 is enough to count.
        QTest::newRow("20 and 0 ignored, just above 0 applied")
            << QVariantList{20, 0, 0.01, 3} << QList<double>{15, 15, 0.01, 3};
        // The empty QVariant is stored as NULL, which must act like a missing margin and not like
        // a margin of 0.
        QTest::newRow("below 0 and empty ignored") << QVariantList{-1, QVariant(), 4, QVariant()}
                                                   << QList<double>{15, 15, 4, 15};
    }

    void storedMarginsApplied()
    {
        QFETCH(QVariantList, stored);
        QFETCH(QList<double>, applied);
        // The row has to be there before the preview opens, since that is when stored margins are
        // applied.
        QVERIFY(ExecSQL(kDataBaseAlias,
                        QStringLiteral("INSERT INTO SYS_PRINT_TABLE (PRINT_NAME, TOP_MARGIN, BUTTOM_MARGIN, LEFT_MARGIN, "
                                       "RIGHT_MARGIN) VALUES (?, ?, ?, ?, ?)"),
                        QVariantList{QStringLiteral("RepAwake")} + stored));
        TPrevForm* form = Open(ThreePages());
        QCOMPARE(Millimetres(form->Report().Margins), applied);
        // Another report keeps its own.
        form->close();
        // A different report name finds no row, so the values above must not leak into it.
        form = Open(ThreePages(QStringLiteral("RepCalc")));
        QCOMPARE(Millimetres(form->Report().Margins), QList<double>({15, 15, 15, 15}));
    }

    // A failed save says so; the margins stay with the open report.
    void failedSave()
    {
        TScopedMessageRecorder msgs;
        TPrevForm* form = Open(ThreePages());
        // Dropped only after the preview is open, so that loading works and the save alone fails.
        m_db->Exec(QStringLiteral("DROP TABLE SYS_PRINT_TABLE"));
        form->button_setup->click();
        // The error comes first, and the request to reopen the preview still follows it.
        QCOMPARE(msgs.Recorder.Texts(), QStringList({QStringLiteral("设置参数保存错误"),
                                                     QStringLiteral("请关闭打印预览窗口后，再重新打开")}));
        QCOMPARE(msgs.Recorder.Shown[0].kind, TMsgKind::Error);
        QCOMPARE(Millimetres(form->Report().Margins), QList<double>({12, 8, 8, 12}));
    }

    void noReport()
    {
        TScopedMessageRecorder msgs;
        TPrevForm form;
        // Called directly on a window that was given no report. The empty m_given below shows that
        // the margin dialog was not opened.
        form.button_setupClick();
        QCOMPARE(msgs.Recorder.Texts(), QStringList{QStringLiteral("没有报表对象")});
        QVERIFY(m_given.isEmpty());
    }

    void pagesAndStatusLine()
    {
        TPrevForm* form = Open(ThreePages());
        QCOMPARE(form->PreviewWidget()->pageCount(), 3);
        // The first status has no space after the comma, while those set by the page buttons do;
        // the texts are compared exactly.
        QCOMPARE(form->StatusBar->currentMessage(), QStringLiteral("总共3页,第1页"));
        // Next on the last page and prior on the first must stay where they are, which the third
        // and the sixth step check.
        const QList<QPair<QPushButton*, QString>> steps{
            {form->button_next, QStringLiteral("总共3页, 第2页")},  {form->button_last, QStringLiteral("总共3页, 第3页")},
            {form->button_next, QStringLiteral("总共3页, 第3页")},  {form->button_prior, QStringLiteral("总共3页, 第2页")},
            {form->button_first, QStringLiteral("总共3页, 第1页")}, {form->button_prior, QStringLiteral("总共3页, 第1页")},
        };
        for (const auto& [button, status] : steps) {
            button->click();
            QCOMPARE(form->StatusBar->currentMessage(), status);
        }
        form->button_whole->click();
        QCOMPARE(form->PreviewWidget()->zoomMode(), QPrintPreviewWidget::FitInView);
        form->button_actual->click();
        QCOMPARE(form->PreviewWidget()->zoomMode(), QPrintPreviewWidget::CustomZoom);
        QCOMPARE(form->PreviewWidget()->zoomFactor(), 1.0);
        // Each key press changes the factor by 0.01: up from 1.0 gives 1.01, then two presses down
        // give 0.99.
        QTest::keyClick(form, Qt::Key_Up, Qt::ControlModifier);
        QCOMPARE(form->PreviewWidget()->zoomFactor(), 1.01);
        QTest::keyClick(form, Qt::Key_Down, Qt::ControlModifier);
        QTest::keyClick(form, Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(form->PreviewWidget()->zoomFactor(), 0.99);
    }

    void keys()
    {
        // A QPointer, because F4 and Esc delete the window and the test has to notice that without
        // touching freed memory.
        QPointer<TPrevForm> form = Open(ThreePages());
        QTest::keyClick(form.data(), Qt::Key_F11);
        QCOMPARE(m_printDialogs, 1);
        QTest::keyClick(form.data(), Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(m_pageSetups, 1);
        // The key follows the state of the button: with printing disabled F11 must not open a
        // second dialog, so the count stays at 1.
        form->PrintButton()->setEnabled(false);
        QTest::keyClick(form.data(), Qt::Key_F11);
        QCOMPARE(m_printDialogs, 1);
        QTest::keyClick(form.data(), Qt::Key_F4);
        QTRY_VERIFY(!form);
        form = Open(ThreePages());
        QTest::keyClick(form.data(), Qt::Key_Escape);
        QTRY_VERIFY(!form);
    }

    // The window outlives a data set it exports: the export then says there
    // is none instead of reading a freed one.
    void exportOfADataSetThatIsGone()
    {
        TScopedMessageRecorder msgs;
        TPrevForm* form = Open(ThreePages(), false);
        // The test owns the query and deletes it below while the window still refers to it.
        auto* query = new TQZQuery;
        query->SetSQL(QStringLiteral("SELECT USE_ID, USE_NAME FROM SYS_USER_TABLE"));
        query->OpenData();
        form->SetExcelDataSet(query);
        form->QZExcel->ReportName = QStringLiteral("提醒记录");
        // The report name and the columns are filled in, so the missing data set is the only
        // reason left for the export to refuse.
        form->ExcelColumns = {{QStringLiteral("USE_ID"), {}, QStringLiteral("用户编号")}};
        // The export button stays hidden until ShowExcelButton is called.
        QVERIFY(form->ExportButton()->isHidden());
        form->ShowExcelButton();
        delete query;
        form->ExportButton()->click();
        QCOMPARE(msgs.Recorder.Texts(), QStringList{ExcelMsg::NoDataSource});
    }

    // Its caption, the tool bar in its order above the pages and the status
    // line below them.
    void asAUserSeesIt()
    {
        TPrevForm* form = Open(ThreePages());
        form->ShowExcelButton();
        QCOMPARE(form->windowTitle(), QStringLiteral("打印预览窗口"));
        QVERIFY(form->isMaximized());
        QVERIFY(form->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(form->testAttribute(Qt::WA_DeleteOnClose));
        // The expected order from left to right. The loop checks neighbours by position, and the
        // captions are collected in the same order.
        const QList<QPushButton*> bar{form->button_actual, form->button_whole, form->button_first, form->button_prior,
                                      form->button_next,   form->button_last,  form->PrintButton(),  form->button_setup,
                                      form->ExportButton(), form->CloseButton()};
        QStringList texts;
        for (int i = 0; i < bar.size(); ++i) {
            QPushButton* b = bar[i];
            texts << b->text();
            QVERIFY2(b->isVisible(), qPrintable(b->text()));
            // A button pushed past the window's edge still counts as visible, so its rectangle is
            // checked against the window as well.
            QVERIFY2(form->rect().contains(At(b)), qPrintable(b->text()));
            if (i > 0)
                QVERIFY2(At(bar[i - 1]).right() < At(b).left(), qPrintable(b->text()));
            QVERIFY2(At(b).bottom() < At(form->PreviewWidget()).top(), qPrintable(b->text()));
        }
        QCOMPARE(texts, QStringList({"按1:1显示", "整页显示", "第一页", "前一页", "下一页", "末一页", "F11 打印",
                                     "打印设置", "导到Excel", "F4 关闭"}));
        QVERIFY(form->ZoomInButton()->isHidden());
        QVERIFY(At(form->PreviewWidget()).bottom() < At(form->StatusBar).top());
        // The pages must get more than half of the window's height, so a layout that squeezes them
        // fails even when the order is right.
        QVERIFY(At(form->PreviewWidget()).height() > form->height() / 2);
        QCOMPARE(form->PopupMenu->actions().size(), 3);
        QCOMPARE(form->action_printer->text(), QStringLiteral("打印机设定"));
        QCOMPARE(form->action_printer->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
        QVERIFY(form->grab().save(QDir(ScreenshotFolder()).filePath(QStringLiteral("PrevForm.png"))));
    }
};

QTEST_MAIN(TestPrevForm)
#include "tst_prevform.moc"
