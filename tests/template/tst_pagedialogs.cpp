// The page dialogs, driven by typing into their edits: the margin dialog of
// the fixed reports (the bottom and the right follow the totals; its six
// refusals in order), the custom paper dialog and the report properties
// dialog of a template (margins, a custom or a standard paper, and "取消"
// putting paper and page back).
#include "MarginkFormUnit.h"
#include "QZEditUnit.h"
#include "QZMessageService.h"
#include "QZModalRunner.h"
#include "QZTestPictures.h"
#include "ReportFixtures.h"
#include "SelectItemFormUnit.h"
#include "SetPrintFormUnit.h"
#include "SetPrintPaperFormUnit.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Replaces the edit's text by typing ("" empties it; "=" leaves it).
void TypeInto(QLineEdit* edit, const QString& text)
{
    // The return comes before setFocus, so "=" leaves the focus where it was as well as the text.
    if (text == QLatin1String("="))
        return;
    // Backspace on the whole selection does the emptying, because keyClicks with "" sends no key
    // at all. Real key events, unlike setText, pass through the edit's length limit and its filter
    // for letters, which the tests rely on.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

// The focus checks need this: QApplication::focusWidget() is null while no window of the program
// is active. A dialog that stays inactive gives only a warning here, and the focus comparison
// after it is what fails.
void Show(QDialog& d)
{
    d.show();
    d.activateWindow();
    if (!QTest::qWaitForWindowActive(&d))
        qWarning("the dialog did not become active");
}

// The place of a control in its window.
QRect At(const QWidget* w) { return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()); }

// The shown label of that text.
QLabel* LabelOf(QWidget& window, const QString& text)
{
    // The text must match exactly, colon included. When no label matches, the null result makes
    // LeftOf and Above false, so a missing label fails the layout check instead of crashing it.
    for (QLabel* l : window.findChildren<QLabel*>())
        if (l->text() == text)
            return l;
    return nullptr;
}

// a stands left of b, on the same line.
bool LeftOf(const QWidget* a, const QWidget* b)
{
    // QRect::right() is the last pixel inside, so controls that touch still pass: a at x 0 with
    // width 50 ends at 49, and b may start at 50. "Same line" means that the vertical centre of b
    // falls within the height of a, so a label and an edit of different heights still match.
    return a && b && At(a).right() < At(b).left() && At(a).top() <= At(b).center().y()
           && At(b).center().y() <= At(a).bottom();
}

// Only the vertical order counts here; the two may stand in different columns.
bool Above(const QWidget* a, const QWidget* b) { return a && b && At(a).bottom() < At(b).top(); }

// Every control has room for its whole text.
void TextsFit(QWidget& window)
{
    // A failing QVERIFY2 leaves only this helper. The failure is recorded, and the calling test
    // goes on with its next line.
    for (QLabel* l : window.findChildren<QLabel*>())
        QVERIFY2(l->fontMetrics().horizontalAdvance(l->text()) <= l->width(), qPrintable(l->text()));
    // The comparison is strict for buttons, as the frame needs some of the width too.
    for (QPushButton* b : window.findChildren<QPushButton*>())
        QVERIFY2(b->fontMetrics().horizontalAdvance(b->text()) < b->width(), qPrintable(b->text()));
}

void SavePicture(QWidget& window, const QString& name)
{
    // save() returns false when the folder cannot be written, and that fails the check.
    QVERIFY(window.grab().save(QDir(ScreenshotFolder()).filePath(name + QStringLiteral(".png"))));
}

QString FocusName()
{
    // Without a focused widget the name is empty, so a comparison with an expected edit fails
    // cleanly instead of reading a null pointer.
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
}
} // namespace

// The first tests build the two small dialogs directly and type into them. The tests of the report
// properties dialog mostly go through Runner, which stores the scripted answers, and then Execute,
// which plays a list of steps while nested dialogs are answered from those members. init and
// cleanup surround each test and each data row, so every run has its own printer service and its
// own count of refits.
class TestPageDialogs : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the margins loaded, what is typed into the top and left edits, whether Esc
    // replaces the OK button, and the outcome. An empty message marks an accepted row; "out" is
    // compared only then, so refused rows leave it empty.
    void setPrint_data()
    {
        QTest::addColumn<QList<double>>("in"); // top, bottom, left, right
        QTest::addColumn<QString>("top");
        QTest::addColumn<QString>("left");
        QTest::addColumn<bool>("esc");
        QTest::addColumn<QString>("shownBottom");
        QTest::addColumn<QString>("shownRight");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QList<double>>("out");
        // Both pairs add up to the totals of 20 that setPrint sets: 15 + 5 and 10 + 10. An edit
        // left alone with "=" therefore shows an unchanged partner.
        const QList<double> in{15, 5, 10, 10};
        // The largest top that still passes: 20 - 19 leaves 1 for the bottom.
        QTest::newRow("top 19 of 20: bottom 1")
            << in << "19" << "=" << false << "1" << "10" << QString() << QString() << QList<double>{19, 1, 10, 10};
        // 20 - 20 leaves 0. The message names the bottom, but the focus goes to Edit_Top, since
        // the bottom edit is read-only and only the top can correct it.
        QTest::newRow("top 20 of 20: bottom 0") << in << "20" << "=" << false << "0" << "10"
                                                << "下边距不能小于等于零" << "Edit_Top" << QList<double>{};
        QTest::newRow("no top: the bottom is the whole total") << in << "" << "=" << false << "20" << "10"
                                                               << "必须输入上边距" << "Edit_Top" << QList<double>{};
        // A typed 0 gives the same bottom of 20 as an empty edit but its own message, so the check
        // for missing text is separate from the check of the value.
        QTest::newRow("top 0") << in << "0" << "=" << false << "20" << "10" << "上边距不能小于等于零" << "Edit_Top"
                               << QList<double>{};
        QTest::newRow("no left") << in << "=" << "" << false << "5" << "20" << "必须输入左边距" << "Edit_Left"
                                 << QList<double>{};
        QTest::newRow("left 0") << in << "=" << "0" << false << "5" << "20" << "左边距不能小于等于零" << "Edit_Left"
                                << QList<double>{};
        // The mirror of the top 20 row: the right becomes 0, and the focus returns to the left
        // edit that caused it.
        QTest::newRow("left 20 of 20: right 0") << in << "=" << "20" << false << "5" << "0" << "右边距不能小于等于零"
                                                << "Edit_Left" << QList<double>{};
        // Both edits are empty, yet exactly one message is expected: the checks stop at the first
        // refusal.
        QTest::newRow("the top's refusal comes first") << in << "" << "" << false << "20" << "20"
                                                        << "必须输入上边距" << "Edit_Top" << QList<double>{};
        // Esc does not cancel here. It is pressed in the left edit and accepts the input like OK:
        // 20 - 12 = 8 and 20 - 7 = 13.
        QTest::newRow("Esc runs the checks of OK")
            << in << "12" << "7" << true << "8" << "13" << QString() << QString() << QList<double>{12, 8, 7, 13};
        // Halves go to the even neighbour: 12.5 gives 12, 7.5 gives 8, 3.5 gives 4 and 16.5 gives
        // 16. Rounding halves up would give 13 and 17, and neither pair would add up to 20 any
        // more. Confirming without typing hands back the rounded numbers, not the fractions.
        QTest::newRow("stored fractions show as whole numbers")
            << QList<double>{12.5, 7.5, 3.5, 16.5} << "=" << "=" << false << "8" << "16" << QString() << QString()
            << QList<double>{12, 8, 4, 16};
    }

    void setPrint()
    {
        QFETCH(QList<double>, in);
        QFETCH(QString, top);
        QFETCH(QString, left);
        QFETCH(bool, esc);
        QFETCH(QString, message);
        QFETCH(QList<double>, out);
        // The recorder is in place before the dialog exists, so its Texts() covers everything from
        // the first moment to the click on OK.
        TScopedMessageRecorder msgs;
        TSetPrintForm f;
        // The totals and the margins are set before the dialog is shown; the edits are expected to
        // show them from then on.
        f.VerticalTotal = 20;
        f.HorizontalTotal = 20;
        f.TopMargin = in[0];
        f.BottomMargin = in[1];
        f.LeftMargin = in[2];
        f.RightMargin = in[3];
        Show(f);
        QCOMPARE(FocusName(), QStringLiteral("Edit_Top"));
        TypeInto(f.Edit_Top, top);
        TypeInto(f.Edit_Left, left);
        // QTEST compares with the data column of that name directly, which is why shownBottom,
        // shownRight and focus are not fetched above.
        QTEST(f.Edit_Bottom->text(), "shownBottom");
        QTEST(f.Edit_Right->text(), "shownRight");
        // The key goes to whichever edit has the focus, as it would for a user. After typing a
        // left margin that is Edit_Left.
        if (esc)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else
            f.button_ok->click();
        // Accepted input closes with mrOk, shows no message and leaves the new margins in the
        // fields. Refused input shows one message, keeps the dialog open and puts the focus on the
        // edit to correct.
        if (message.isEmpty()) {
            QCOMPARE(msgs.Recorder.Texts(), QStringList());
            QCOMPARE(f.result(), int(mrOk));
            QCOMPARE(QList<double>({f.TopMargin, f.BottomMargin, f.LeftMargin, f.RightMargin}), out);
        } else {
            QCOMPARE(msgs.Recorder.Texts(), QStringList{message});
            QVERIFY(f.isVisible());
            QTEST(FocusName(), "focus");
        }
    }

    void setPrintLooks()
    {
        TSetPrintForm f;
        QCOMPARE(f.windowTitle(), QStringLiteral("报表边距设置窗口"));
        QCOMPARE(f.size(), QSize(328, 217));
        QVERIFY(f.windowFlags() & Qt::WindowStaysOnTopHint);
        // The derived margins cannot be typed, so they always come from a total less the top or
        // the left.
        QVERIFY(f.Edit_Bottom->isReadOnly() && f.Edit_Right->isReadOnly());
        QVERIFY(!f.Edit_Top->isReadOnly() && !f.Edit_Left->isReadOnly());
        // Two characters cap a typed margin at 99.
        QCOMPARE(f.Edit_Top->maxLength(), 2);
        f.VerticalTotal = f.HorizontalTotal = 20;
        f.TopMargin = f.BottomMargin = f.LeftMargin = f.RightMargin = 10;
        Show(f);
        SavePicture(f, QStringLiteral("SetPrintForm"));
        TextsFit(f);
        const QList<QPair<QString, QLineEdit*>> rows{{QStringLiteral("上边距"), f.Edit_Top},
                                                   {QStringLiteral("下边距"), f.Edit_Bottom},
                                                   {QStringLiteral("左边距"), f.Edit_Left},
                                                   {QStringLiteral("右边距"), f.Edit_Right}};
        // Each label stands left of its own edit, each edit shows the 10 that was set, and each
        // row lies below the one before it. The first row has nothing above it to compare with.
        for (int i = 0; i < rows.size(); ++i) {
            QVERIFY2(LeftOf(LabelOf(f, rows[i].first), rows[i].second), qPrintable(rows[i].first));
            QCOMPARE(rows[i].second->text(), QStringLiteral("10"));
            if (i > 0)
                QVERIFY(Above(rows[i - 1].second, rows[i].second));
        }
        QVERIFY(Above(f.Edit_Right, f.button_ok));
        QVERIFY(LeftOf(f.button_ok, f.button_close));
        // Letters do not go in; "关闭" gives 2.
        TypeInto(f.Edit_Top, QStringLiteral("a1b"));
        // The letters are dropped one by one, so "a1b" leaves the digit and does not lose the
        // whole input.
        QCOMPARE(f.Edit_Top->text(), QStringLiteral("1"));
        // Enter moves on.
        QTest::keyClick(f.Edit_Top, Qt::Key_Return);
        QVERIFY(FocusName() != QStringLiteral("Edit_Top"));
        f.button_close->click();
        QCOMPARE(f.result(), int(mrCancel));
    }

    // The width is checked before the height, and missing text has a different message from a
    // typed 0. The last row has no message and is the one that must be accepted.
    void customPaper_data()
    {
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no width") << "" << "297" << "必须输入纸张宽度" << "Edit_Width";
        QTest::newRow("no height") << "210" << "" << "必须输入纸张高度" << "Edit_Height";
        QTest::newRow("no width and no height: the width first") << "" << "" << "必须输入纸张宽度" << "Edit_Width";
        QTest::newRow("a width of 0") << "0" << "297" << "纸张宽度不能小于等于零" << "Edit_Width";
        QTest::newRow("a height of 0") << "210" << "0" << "纸张高度不能小于等于零" << "Edit_Height";
        QTest::newRow("210 x 297") << "210" << "297" << QString() << QString();
    }

    void customPaper()
    {
        QFETCH(QString, width);
        QFETCH(QString, height);
        QFETCH(QString, message);
        TScopedMessageRecorder msgs;
        TSetPrintPaperForm f;
        Show(f);
        QCOMPARE(FocusName(), QStringLiteral("Edit_Width"));
        TypeInto(f.Edit_Width, width);
        TypeInto(f.Edit_Height, height);
        // The key is sent to the height edit, where typing ended. As Esc confirms, a refused row
        // must still be visible afterwards, with the focus moved to the edit at fault.
        QTest::keyClick(f.Edit_Height, Qt::Key_Escape); // Esc clicks "确定"
        if (message.isEmpty()) {
            QCOMPARE(f.result(), int(mrOk));
            QVERIFY(msgs.Recorder.Shown.isEmpty());
        } else {
            QCOMPARE(msgs.Recorder.Texts(), QStringList{message});
            QVERIFY(f.isVisible());
            QTEST(FocusName(), "focus");
        }
    }

    void customPaperLooks()
    {
        TSetPrintPaperForm f;
        QCOMPARE(f.windowTitle(), QStringLiteral("自定义纸张大小设置窗口"));
        QCOMPARE(f.size(), QSize(301, 153));
        QCOMPARE(f.Edit_Width->maxLength(), 7);
        Show(f);
        SavePicture(f, QStringLiteral("SetPrintPaperForm"));
        TextsFit(f);
        QVERIFY(LeftOf(LabelOf(f, QStringLiteral("纸张宽度")), f.Edit_Width));
        QVERIFY(LeftOf(LabelOf(f, QStringLiteral("纸张高度")), f.Edit_Height));
        QVERIFY(Above(f.Edit_Width, f.Edit_Height));
        // The line with the unit stands between the edits and the buttons; this check and the next
        // pin it from both sides.
        QVERIFY(Above(f.Edit_Height, LabelOf(f, QStringLiteral("单位:毫米"))));
        QVERIFY(Above(LabelOf(f, QStringLiteral("单位:毫米")), f.button_ok));
        QVERIFY(LeftOf(f.button_ok, f.button_close));
        // The edits keep the window's colour while typing; Enter moves on.
        const QColor plain = f.Edit_Width->palette().color(QPalette::Base);
        // The colour is read after showing, with the width edit focused, and again after a key
        // press. An edit that changes its background on focus or on input would fail one of the
        // two comparisons.
        QCOMPARE(plain, QApplication::palette().color(QPalette::Base));
        QTest::keyClicks(f.Edit_Width, QStringLiteral("1"));
        QCOMPARE(f.Edit_Width->palette().color(QPalette::Base), plain);
        QTest::keyClick(f.Edit_Width, Qt::Key_Return);
        QCOMPARE(FocusName(), QStringLiteral("Edit_Height"));
        f.button_close->click();
        QCOMPARE(f.result(), int(mrCancel));
    }

    // --- the report properties dialog -------------------------------------------------

    void init()
    {
        // The folder has to exist first, because the path of the PDF printer's output lies inside
        // it.
        m_dir = std::make_unique<QTemporaryDir>();
        m_printer = std::make_unique<TScopedPrinterService>(
            std::make_unique<TPdfPrinterService>(m_dir->filePath(QStringLiteral("out.pdf"))));
        // Execute resets the other counters but not this one, so a test that ran Execute twice
        // would see the sum of both runs.
        m_refits = 0;
    }
    void cleanup()
    {
        // The reverse of init: the printer goes while the folder of its output file still exists.
        m_printer.reset();
        m_dir.reset();
    }

    void marginsConfirmedOrNot()
    {
        TReportControl page;
        page.SetPageSize(758, 1037);
        // The runner receives each dialog in place of a modal loop, and what it returns is the
        // dialog's result. Both early exits return Rejected, so wrong starting values make the
        // comparison of Execute with 1 fail.
        TScopedModalRunner runner([](QDialog& d) {
            auto* f = qobject_cast<TMarginkForm*>(&d);
            if (!f)
                return int(QDialog::Rejected);
            // The spin edits show the margins in millimetres.
            if (f->SpinLeft->value() != 20 || f->SpinTop->value() != 20 || f->SpinRight->value() != 10
                || f->SpinBottom->value() != 15)
                return int(QDialog::Rejected);
            // Only the left margin differs from what the dialog showed, 30 instead of 20; the
            // other three are set to the values they already had.
            f->SpinLeft->setValue(30);
            f->SpinTop->setValue(20);
            f->SpinRight->setValue(10);
            f->SpinBottom->setValue(15);
            f->button_ok->click();
            return f->result();
        });
        QCOMPARE(TMarginkForm::Execute(nullptr, page), 1);
        // The order is left, top, right, bottom.
        QCOMPARE(page.GetMargin(), TRect({30, 20, 10, 15}));
        // The same margins in page units. The page of 758 x 1037 stands for 210 x 297 mm, so the
        // scale is about 3.61 across and 3.49 down: 30 mm gives 108 and 10 mm gives 36 across,
        // while 20 mm gives 70 and 15 mm gives 52 down. One common scale would miss some of these.
        QCOMPARE(QList<int>({page.LeftMargin, page.TopMargin, page.RightMargin, page.BottomMargin}),
                 QList<int>({108, 70, 36, 52}));

        // This second runner takes over while the first is still in scope. The 5 it enters must
        // not reach the page.
        TScopedModalRunner cancel([](QDialog& d) {
            auto* f = qobject_cast<TMarginkForm*>(&d);
            f->SpinLeft->setValue(5);
            f->button_cancel->click();
            return f->result();
        });
        QCOMPARE(TMarginkForm::Execute(nullptr, page), 2);
        QCOMPARE(page.GetMargin(), TRect({30, 20, 10, 15}));
    }

    // A custom paper of 210 x 297 mm is a page of 758 x 1037, which the
    // paper dialog shows again as 210 x 297.
    void customPaperSize()
    {
        TReportControl page;
        page.SetPageSize(800, 900);
        QStringList shown;
        // One choice is enough for two "Setup" steps, as Execute keeps using the last one left.
        Runner(page, {1}, [&shown](TSetPrintPaperForm& p) {
            shown << p.Edit_Width->text() + QLatin1Char('x') + p.Edit_Height->text();
            TypeInto(p.Edit_Width, QStringLiteral("210"));
            TypeInto(p.Edit_Height, QStringLiteral("297"));
            p.button_ok->click();
            return p.result();
        });
        // The first "Setup" changes the paper, and the second opens the paper dialog again to show
        // what the page has become.
        QCOMPARE(Execute(page, {Setup, Setup, Ok}), 1);
        // The first text comes from the starting page: 800 / 3.61 is about 222 and 900 / 3.49
        // about 258. The second shows that 210 x 297 survives the way to page units and back
        // without drifting.
        QCOMPARE(shown, QStringList({QStringLiteral("222x258"), QStringLiteral("210x297")}));
        QCOMPARE(QList<int>({page.PageWidth, page.PageHeight, page.StoredPageWidth, page.StoredPageHeight}),
                 QList<int>({758, 1037, 758, 1037}));
        QCOMPARE(page.PaperSize, kUserPaperSize);
        QCOMPARE(page.PaperOrientation, 1);
        // The template's paper length and width must equal what the printer reports afterwards,
        // not merely what was typed.
        const TPaperSettings printer = PaperOf(*PrinterService().CurrentPrinter());
        QCOMPARE(QList<int>({page.PaperLength, page.PaperWidth}), QList<int>({printer.PaperLength, printer.PaperWidth}));
        // One refit for each "Setup"; OK adds none.
        QCOMPARE(m_refits, 2);
    }

    // "取消" puts the template's paper and page back after a "Setup" change
    // and applies none of the margins typed.
    void cancelRestoresPaperAndPage_data()
    {
        // A length of 0 makes the test set all four paper fields to 0, so cancelling must bring
        // back the zeros too and not leave the printer's paper in the template.
        QTest::addColumn<int>("paperLength");
        QTest::newRow("a template with its paper") << 2970;
        QTest::newRow("a template that takes the printer's paper") << 0;
    }

    void cancelRestoresPaperAndPage()
    {
        QFETCH(int, paperLength);
        TReportControl page;
        page.SetPageSize(1037, 758);
        page.PaperSize = paperLength ? 9 : 0;
        page.PaperOrientation = paperLength ? 2 : 0;
        page.PaperLength = paperLength;
        page.PaperWidth = paperLength ? 2100 : 0;
        Runner(page, {1}, [](TSetPrintPaperForm& p) {
            TypeInto(p.Edit_Width, QStringLiteral("100"));
            TypeInto(p.Edit_Height, QStringLiteral("100"));
            p.button_ok->click();
            return p.result();
        });
        // Checked just before "取消" is clicked. 100 x 100 mm must have become 361 x 349 by then,
        // otherwise the comparisons below would also pass if "Setup" had changed nothing.
        m_beforeCancel = [&page] {
            return page.PageWidth == 361 && page.PageHeight == 349 && page.PaperSize == kUserPaperSize;
        };
        // The Margin step puts 99 into the left edit, which must be dropped with the rest.
        QCOMPARE(Execute(page, {Setup, Margin, Cancel}), 2);
        QCOMPARE(QList<int>({page.PaperSize, page.PaperOrientation, page.PaperLength, page.PaperWidth}),
                 QList<int>({paperLength ? 9 : 0, paperLength ? 2 : 0, paperLength, paperLength ? 2100 : 0}));
        QCOMPARE(QList<int>({page.PageWidth, page.PageHeight}), QList<int>({1037, 758}));
        QCOMPARE(page.GetMargin(), TRect({20, 20, 10, 15}));
        // One refit for the "Setup" and one for putting the old page back.
        QCOMPARE(m_refits, 2);
        QVERIFY(m_sawChange);
    }

    // Standard paper: cancelled or not, the printer's paper becomes the
    // template's and the page takes its size.
    void standardPaper()
    {
        TReportControl page;
        page.SetPageSize(500, 500);
        QPrinter& printer = *PrinterService().CurrentPrinter();
        // A paper set here on the printer itself, so the test can tell that the template's values
        // come from it.
        printer.setPageSize(QPageSize(QPageSize::A5));
        // The second choice is the standard paper. No paper function is given, since the custom
        // paper dialog has no part in this path.
        Runner(page, {2}, {});
        QCOMPARE(Execute(page, {Setup, Ok}), 1);
        const TPaperSettings paper = PaperOf(printer);
        QCOMPARE(QList<int>({page.PaperSize, page.PaperOrientation, page.PaperLength, page.PaperWidth}),
                 QList<int>({paper.PaperSize, paper.PaperOrientation, paper.PaperLength, paper.PaperWidth}));
        // A second page sized from the same printer gives the expected numbers, so no fixed size
        // has to be written here.
        TReportControl fresh; // the page as the printer gives it
        fresh.StoredPageWidth = 0;
        fresh.CalcPageSize();
        QCOMPARE(QList<int>({page.PageWidth, page.PageHeight}), QList<int>({fresh.PageWidth, fresh.PageHeight}));
        // Guards against both pages having stayed at the starting width.
        QVERIFY(page.PageWidth != 500);
        QCOMPARE(m_pageSetups, 1);
        QCOMPARE(m_refits, 1);
    }

    void noPrinter()
    {
        // Takes the place of the PDF printer from init until the end of this test.
        TScopedPrinterService none(std::make_unique<TNoPrinterService>());
        TReportControl page;
        bool shown = false;
        TScopedModalRunner runner([&shown](QDialog&) {
            shown = true;
            return int(QDialog::Rejected);
        });
        // The error must come out of Execute itself, before a dialog is opened; QFAIL ends the
        // test if the call returns normally.
        try {
            TMarginkForm::Execute(nullptr, page);
            QFAIL("no error");
        } catch (const EPrinterError& e) {
            QCOMPARE(e.Message(), QStringLiteral("打印机参数读取错误"));
        }
        QVERIFY(!shown);
    }

    void marginkLooks()
    {
        TReportControl page;
        // Built directly with an empty callback, since only the looks are checked and no step is
        // run.
        TMarginkForm f(nullptr, page, {});
        QCOMPARE(f.windowTitle(), QStringLiteral("报表属性设置"));
        QCOMPARE(f.size(), QSize(364, 255));
        QVERIFY(f.button_ok->isDefault());
        QCOMPARE(f.CancelButton(), f.button_cancel);
        QCOMPARE(f.button_setup->text(), QStringLiteral("Setup"));
        // The spin edit itself sets no lower limit, so negative margins can be entered.
        QCOMPARE(f.SpinLeft->minimum(), std::numeric_limits<int>::min());
        QCOMPARE(f.findChild<QGroupBox*>()->title(), QStringLiteral("报表属性设置"));
        Show(f);
        SavePicture(f, QStringLiteral("MarginkForm"));
        TextsFit(f);
        QVERIFY(LeftOf(LabelOf(f, QStringLiteral("左边距:")), f.SpinLeft));
        // Left and top share the first row, right and bottom the second.
        QVERIFY(LeftOf(f.SpinLeft, LabelOf(f, QStringLiteral("上边距:"))));
        QVERIFY(LeftOf(LabelOf(f, QStringLiteral("上边距:")), f.SpinTop));
        QVERIFY(LeftOf(LabelOf(f, QStringLiteral("右边距:")), f.SpinRight));
        QVERIFY(LeftOf(LabelOf(f, QStringLiteral("下边距:")), f.SpinBottom));
        QVERIFY(Above(f.SpinLeft, f.SpinRight));
        QVERIFY(LeftOf(LabelOf(f, QStringLiteral("打印纸:")), f.button_setup));
        QVERIFY(Above(f.SpinRight, f.button_setup));
        QVERIFY(Above(f.button_setup, f.button_ok));
        QVERIFY(LeftOf(f.button_ok, f.button_cancel));
        QCOMPARE(QList<int>({f.SpinLeft->value(), f.SpinTop->value(), f.SpinRight->value(), f.SpinBottom->value()}),
                 QList<int>({20, 20, 10, 15}));
    }

private:
    // What Execute can do with the properties dialog: Margin enters 99 as the left margin, the
    // others click the button of that name.
    enum TStep { Setup, Margin, Ok, Cancel };

    // The choices made in the choice window, one per "Setup", and what the
    // custom paper dialog does.
    void Runner(TReportControl& page, QList<int> choices, std::function<int(TSetPrintPaperForm&)> paper)
    {
        m_page = &page;
        m_choices = std::move(choices);
        m_paper = std::move(paper);
    }

    // Runs the dialog on the page with the steps in order.
    int Execute(TReportControl& page, const QList<TStep>& steps)
    {
        m_pageSetups = 0;
        m_sawChange = false;
        // Clicking "Setup" opens further modal dialogs, so this function is entered again while
        // the loop over the steps is still running. Each branch recognises its dialog by type.
        TScopedModalRunner runner([&](QDialog& d) {
            if (auto* f = qobject_cast<TMarginkForm*>(&d)) {
                for (TStep step : steps) {
                    if (step == Setup)
                        f->button_setup->click();
                    else if (step == Margin)
                        f->SpinLeft->setValue(99);
                    else if (step == Ok)
                        f->button_ok->click();
                    else {
                        // Asked before the click, because afterwards the page is back to its old
                        // state.
                        m_sawChange = m_beforeCancel && m_beforeCancel();
                        f->button_cancel->click();
                    }
                }
                return f->result();
            }
            if (auto* choice = qobject_cast<TSelectItemQueryForm*>(&d)) {
                // Another window of the same type, or a missing choice, is rejected and not
                // answered by chance.
                if (choice->windowTitle() != QStringLiteral("设置选择窗口") || m_choices.isEmpty())
                    return int(QDialog::Rejected);
                // Converts the choice to an index from 0. Choices are used up until one remains,
                // and that one serves every later "Setup".
                choice->RadioGroup->SetItemIndex(m_choices.size() > 1 ? m_choices.takeFirst() - 1
                                                                       : m_choices.first() - 1);
                choice->Button_ok->click();
                return choice->result();
            }
            if (auto* p = qobject_cast<TSetPrintPaperForm*>(&d))
                return m_paper ? m_paper(*p) : int(QDialog::Rejected);
            // Counted and rejected. standardPaper expects the printer's paper to be taken over
            // even so.
            if (qobject_cast<QPageSetupDialog*>(&d)) {
                ++m_pageSetups;
                return int(QDialog::Rejected);
            }
            return int(QDialog::Rejected);
        });
        // The callback counts how often the dialog asks its caller to fit the page again.
        return TMarginkForm::Execute(nullptr, page, [this] { ++m_refits; });
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TScopedPrinterService> m_printer;
    TReportControl* m_page = nullptr;
    QList<int> m_choices;
    std::function<int(TSetPrintPaperForm&)> m_paper;
    // Evaluated by the Cancel step only; when it is empty, m_sawChange stays false.
    std::function<bool()> m_beforeCancel;
    int m_refits = 0;
    int m_pageSetups = 0;
    bool m_sawChange = false;
};

// Supplies main() with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestPageDialogs)
#include "tst_pagedialogs.moc"
