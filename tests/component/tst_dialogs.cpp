// The small dialogs and the progress window, run as the user would: shown,
// then keys and clicks, with the message recorder in place of the boxes.
#include "DateFormUnit.h"
#include "DirOpenFormUnit.h"
#include "ErrorMsgFormUnit.h"
#include "QZEditUnit.h"
#include "QZInputMethod.h"
#include "QZMessageService.h"
#include "QZModalRunner.h"
#include "QZMoneyUnit.h"
#include "QZPrinterErrorUnit.h"
#include "QZSessionUnit.h"
#include "QZSetFormUnit.h"
#include "QZTag.h"
#include "QZThreadUnit.h"
#include "SelectClientPhoneFormUnit.h"
#include "SelectImesFormUnit.h"
#include "SelectItemFormUnit.h"
#include "SetServerLinkFormUnit.h"

#include <QFileDialog>
#include <QStringDecoder>
#include <QTableView>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

namespace {
// Drives small dialogs and a progress window with keys and clicks and compares results, messages,
// focus and returned values. Run installs a Scripted runner for one modal call: the dialog is
// shown, a lambda acts as the user, and the answer is the dialog's result or kStillOpen. Where a
// form's own Execute or Pick goes modal, the test installs the runner around that call. Values
// that exist while the dialog is up are copied out by the lambda and compared afterwards. The
// progress tests need no runner; they call the thread object as a working loop would.
constexpr int kStillOpen = -1;

// Shows the dialog, lets the script act as the user, and answers the modal
// result, or kStillOpen when the dialog did not close.
TModalRunner Scripted(std::function<void(QDialog&)> script)
{
    // The script is copied into the runner and so outlives this call. Variables the script
    // captures by reference must still exist when the dialog runs.
    return [script](QDialog& d) {
        // Clears the result of an earlier run, as some tests run the same form two or three times.
        d.setResult(0);
        d.show();
        QApplication::setActiveWindow(&d);
        script(d);
        // No modal loop is entered: the script runs straight through, and visibility then tells
        // whether the dialog closed. One that refused is hidden here, so it cannot hold the focus
        // in what follows.
        if (d.isVisible()) {
            d.hide();
            return kStillOpen;
        }
        return d.result();
    };
}

// The cast goes by Qt's meta-object. When another dialog turns up, qFatal ends the program with
// its object name, so a script does not go on with a form it was not written for.
template <class T> T& As(QDialog& d)
{
    T* form = qobject_cast<T*>(&d);
    if (!form)
        qFatal("unexpected dialog %s", qPrintable(d.objectName()));
    return *form;
}

// The runner lives until this returns and so covers one modal call. A test can call Run again on
// the same form with another script.
int Run(QDialog& dialog, std::function<void(QDialog&)> script)
{
    TScopedModalRunner runner(Scripted(std::move(script)));
    return RunModal(dialog);
}

// Two fixed methods, with layout 1 as the active one, so that the list does not depend on the
// machine. Activate does nothing, as the tests look at the names alone.
class TFakeInputMethods final : public IInputMethodSystem {
public:
    QList<TInputMethodInfo> Installed() const override
    {
        return {{QStringLiteral("微软拼音"), 1}, {QStringLiteral("五笔"), 2}};
    }
    quintptr ActiveLayout() const override { return 1; }
    void Activate(const QString&) override {}
};
} // namespace

class TestDialogs : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and each data row, so session values are
    // initialised again before the forms are built.
    void init() { InitSessionValues(); }

    // --- connection settings -------------------------------------------------

    void serverLinkChecks_data()
    {
        // A row gives the typed texts and the way out: escape true presses Esc in the server edit,
        // false clicks OK, and both lead to the same checks. An empty message expects no box. Rows
        // that stay open name the edit that must have the focus; an empty focus is not compared.
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("escape");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("focus");
        const QString house = QString::fromUcs4(U"\U0001F3E0"); // no such character in the stored encoding
        QTest::newRow("server: empty name, Esc runs the check")
            << "PSQL" << "" << "office" << "" << true << "必须输入服务器名称" << kStillOpen << "QZEdit1";
        QTest::newRow("server: empty user") << "PSQL" << "db1" << "" << "" << false << "必须输入数据库用户名称"
                                            << kStillOpen << "QZEdit3";
        // Two blanks pass because the check is for an empty text. The telephone entry further down
        // differs and refuses blanks.
        QTest::newRow("server: blanks pass as typed") << "PSQL" << "  " << "office" << "" << false << "" << mrOk << "";
        QTest::newRow("server: Esc with both names is OK")
            << "PSQL" << "db1" << "office" << "" << true << "" << mrOk << "";
        QTest::newRow("server: Chinese user and password are kept")
            << "PSQL" << "db1" << "用户" << "口令" << false << "" << mrOk << "";
        // The user name's message quotes the character itself, whereas the password's message in
        // the next row gives a general wording.
        QTest::newRow("server: user with a character that cannot be stored")
            << "PSQL" << "db1" << "sa" + house << "" << false
            << "数据库用户名称中的字符“" + house + "”不能保存，请改用其它字符" << kStillOpen << "QZEdit3";
        QTest::newRow("server: password with a character that cannot be stored, not shown")
            << "PSQL" << "db1" << "sa" << "pw" + house << true << "用户口令中有不能保存的字符，请改用其它字符"
            << kStillOpen << "QZEdit2";
        // With this driver neither a server nor a user name is asked for, so the untouched form
        // closes with OK.
        QTest::newRow("embedded: the default file") << "SQLITE" << "" << "" << "" << false << "" << mrOk << "";
    }
    void serverLinkChecks()
    {
        QFETCH(QString, driver);
        QFETCH(QString, server);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(bool, escape);
        QFETCH(QString, message);
        QFETCH(int, result);
        QFETCH(QString, focus);
        TScopedMessageRecorder rec;
        TSetServerLinkForm form;
        QString focused;
        TServerLinkValues values;
        const int answer = Run(form, [&](QDialog& d) {
            auto& f = As<TSetServerLinkForm>(d);
            // The driver is found by the item's data and not by its shown text. It is set first
            // because the required entries depend on it.
            f.ComboBox_Driver->setCurrentIndex(f.ComboBox_Driver->findData(driver));
            f.QZEdit1->setFocus();
            QTest::keyClicks(f.QZEdit1, server);
            // typed as an input method commits it (key clicks are ASCII only)
            f.QZEdit3->insert(user);
            f.QZEdit2->insert(password);
            if (escape)
                QTest::keyClick(f.QZEdit1, Qt::Key_Escape);
            else
                QTest::mouseClick(f.Button_ok, Qt::LeftButton);
            // A form that closed may leave no focus widget. focused then stays empty, which does
            // no harm: the rows that end in mrOk have no focus to compare.
            if (QApplication::focusWidget())
                focused = QApplication::focusWidget()->objectName();
            values = f.Values();
        });
        QCOMPARE(answer, result);
        QCOMPARE(rec.Recorder.Texts(), message.isEmpty() ? QStringList() : QStringList{message});
        if (!focus.isEmpty())
            QCOMPARE(focused, focus);
        // With this driver an accepted form must return user and password exactly as entered,
        // Chinese characters included.
        if (answer == mrOk && driver == QLatin1String("PSQL")) {
            QCOMPARE(values.UserName, user);
            QCOMPARE(values.Password, password);
        }
    }

    // Return leads from the server edit to QZEdit3, the user name; QZEdit2 is the password, so the
    // numbers in the names do not give the order of entry. Close answers mrCancel although both
    // names are still empty.
    void serverLinkCloseAndEnter()
    {
        TSetServerLinkForm form;
        QString afterEnter;
        const int answer = Run(form, [&](QDialog& d) {
            auto& f = As<TSetServerLinkForm>(d);
            f.ComboBox_Driver->setCurrentIndex(f.ComboBox_Driver->findData(QStringLiteral("PSQL")));
            f.QZEdit1->setFocus();
            QTest::keyClick(f.QZEdit1, Qt::Key_Return); // moves on, does not close
            afterEnter = QApplication::focusWidget()->objectName();
            QTest::mouseClick(f.Button_Close, Qt::LeftButton);
        });
        QCOMPARE(afterEnter, QStringLiteral("QZEdit3"));
        QCOMPARE(answer, mrCancel);
        QCOMPARE(form.QZEdit1->Color(), SessionEditColor);
        QCOMPARE(form.QZEdit1->ColorOnFocus(), SessionFocusColor);
        QCOMPARE(form.windowTitle(), QStringLiteral("服务器数据库联结参数设置窗口"));
    }

    // The flag PasswordUnchanged stands in for the stored password. The form opens with an empty
    // edit, and if that stays untouched the flag remains set and Password comes back empty. A
    // caller must therefore go by the flag and not take the empty text as a new password. Typing
    // clears the flag and returns the typed text.
    void storedPasswordIsNeverShown()
    {
        TServerLinkValues values;
        values.Driver = QStringLiteral("PSQL");
        values.Server = QStringLiteral("db1");
        values.UserName = QStringLiteral("office");
        values.Password = QStringLiteral("secret");
        values.PasswordUnchanged = true;
        QString shown;
        {
            // The inner braces end this runner's life before the second one is installed for the
            // next Execute.
            TScopedModalRunner runner(Scripted([&](QDialog& d) {
                auto& f = As<TSetServerLinkForm>(d);
                shown = f.QZEdit2->text();
                QCOMPARE(f.QZEdit2->echoMode(), QLineEdit::Password);
                QTest::mouseClick(f.Button_ok, Qt::LeftButton);
            }));
            QVERIFY(TSetServerLinkForm::Execute(values));
        }
        QCOMPARE(shown, QString());
        QVERIFY(values.PasswordUnchanged);
        QCOMPARE(values.Password, QString());

        // any password can be stored, the old placeholder digits included
        {
            // Starts from the values the first run returned, so the flag is still set when the
            // form opens and it is the typing that clears it.
            TScopedModalRunner runner(Scripted([](QDialog& d) {
                auto& f = As<TSetServerLinkForm>(d);
                QTest::keyClicks(f.QZEdit2, QStringLiteral("5203917"));
                QTest::keyClick(f.QZEdit2, Qt::Key_Escape);
            }));
            QVERIFY(TSetServerLinkForm::Execute(values));
        }
        QVERIFY(!values.PasswordUnchanged);
        QCOMPARE(values.Password, QStringLiteral("5203917"));
    }

    void helpSpeaksOfOurBackEnds()
    {
        TSetServerLinkForm form;
        // The help lines are joined, so a phrase is found in whichever of them it stands.
        const QString help = form.HelpTexts().join(QLatin1Char('\n'));
        QVERIFY(!help.contains(QStringLiteral("SQL SERVER"), Qt::CaseInsensitive));
        QVERIFY(help.contains(QStringLiteral("PostgreSQL")));
        QVERIFY(help.contains(QStringLiteral("本机数据库")));
    }

    // --- telephone entry ------------------------------------------------------

    void phoneEntry_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("escape");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("message");
        QTest::newRow("blanks refused") << "   " << false << kStillOpen << "必须输入要查找的电话号码";
        QTest::newRow("a number") << " 138 0013 " << false << mrOk << "";
        QTest::newRow("Esc runs OK") << "6688" << true << mrOk << "";
    }
    // Runs one entry and leaves by Esc or by OK, both of which go through the check. The refused
    // entry of blanks must leave the dialog open with one message; an accepted one is compared
    // with the typed text after trimming.
    void phoneEntry()
    {
        QFETCH(QString, typed);
        QFETCH(bool, escape);
        QFETCH(int, result);
        QFETCH(QString, message);
        TScopedMessageRecorder rec;
        TSelectClientPhoneForm form;
        bool focusBack = false;
        const int answer = Run(form, [&](QDialog& d) {
            auto& f = As<TSelectClientPhoneForm>(d);
            // The keys follow without a click first, so the form has to open with the focus in
            // this edit.
            QVERIFY(f.PhoneEdit->hasFocus());
            QTest::keyClicks(f.PhoneEdit, typed);
            if (escape)
                QTest::keyClick(f.PhoneEdit, Qt::Key_Escape);
            else
                QTest::mouseClick(f.Button_ok, Qt::LeftButton);
            // Clicking OK can take the focus to the button; after a refusal it must be back in the
            // edit, ready for another number.
            focusBack = f.PhoneEdit->hasFocus();
        });
        QCOMPARE(answer, result);
        QCOMPARE(rec.Recorder.Texts(), message.isEmpty() ? QStringList() : QStringList{message});
        if (answer == kStillOpen)
            QVERIFY(focusBack);
        else
            QCOMPARE(form.PhoneNumber(), typed.trimmed());
        QCOMPARE(form.PhoneEdit->MaxLength(), 28);
        QCOMPARE(form.PhoneEdit->EditType(), etPhone);
    }

    void phoneEntryClose()
    {
        TSelectClientPhoneForm form;
        QCOMPARE(Run(form, [](QDialog& d) { QTest::mouseClick(As<TSelectClientPhoneForm>(d).Button_Close, Qt::LeftButton); }),
                 mrCancel);
    }

    // --- message window -------------------------------------------------------

    void messageWindowSavesGbkText()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("未导入.txt"));
        TErrorMsgForm form;
        form.AddLine(QStringLiteral("第2行：房号重复"));
        form.AddLine(QStringLiteral("第5行：面积不是数字"));
        QCOMPARE(form.LineCount(), 2);
        // Starts with a text that is not empty, so the empty value compared later proves that the
        // runner was called and read the proposal.
        QString proposed = QStringLiteral("?");
        QStringList filters;
        // Answers the file dialog without showing it: reads the proposed name and the filters,
        // selects the path and returns Accepted. A different dialog is answered with kStillOpen.
        TScopedModalRunner runner([&](QDialog& d) {
            auto* files = qobject_cast<QFileDialog*>(&d);
            if (!files)
                return kStillOpen;
            // fileNameEdit is the object name inside Qt's own widget file dialog, so this lookup
            // relies on that dialog and not on a native one.
            proposed = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
            filters = files->nameFilters();
            files->selectFile(path);
            return int(QDialog::Accepted);
        });
        TScopedMessageRecorder rec;
        form.show();
        QTest::mouseClick(form.Button_Save, Qt::LeftButton);
        QCOMPARE(proposed, QString()); // no file name set: an empty proposal
        QCOMPARE(filters, QStringList{QStringLiteral("txt (*.txt)")});
        QFile file(path);
        // Opened without the Text flag, so the line ends are read as they were written, CR and LF
        // included.
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QStringDecoder gbk("GBK");
        QCOMPARE(QString(gbk.decode(bytes)),
                 QStringLiteral("第2行：房号重复\r\n第5行：面积不是数字\r\n"));
        // The first line has 7 two-byte characters, the full-width colon among them, one digit and
        // CR LF: 14 + 1 + 2 = 17. The second has 9: 18 + 1 + 2 = 21. Together that is 38 bytes,
        // with nothing ahead of the text such as a byte order mark.
        QCOMPARE(bytes.size(), (7 * 2 + 1 + 2) + (9 * 2 + 1 + 2)); // two bytes a Chinese character
        QVERIFY(rec.Recorder.Shown.isEmpty());
        QVERIFY(form.isVisible());
    }

    // Covers the two cases the previous test leaves out: a file name set beforehand has to be
    // proposed, and a write that fails has to give one error box and keep the window, with its
    // lines, until Close is clicked.
    void messageWindowSaveFailure()
    {
        TErrorMsgForm form;
        form.AddLine(QStringLiteral("x"));
        form.FileName = QStringLiteral("rows.txt");
        QString proposed;
        TScopedModalRunner runner([&](QDialog& d) {
            auto& files = As<QFileDialog>(d);
            proposed = files.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
            // The folder does not exist, so the file cannot be created there.
            files.selectFile(QStringLiteral("/no/such/folder/rows.txt"));
            return int(QDialog::Accepted);
        });
        TScopedMessageRecorder rec;
        form.show();
        QTest::mouseClick(form.Button_Save, Qt::LeftButton);
        QCOMPARE(proposed, QStringLiteral("rows.txt"));
        QCOMPARE(rec.Recorder.Shown.size(), 1);
        QCOMPARE(int(rec.Recorder.Shown.first().kind), int(TMsgKind::Error));
        QVERIFY(form.isVisible()); // the window stays
        QTest::mouseClick(form.Button_Close, Qt::LeftButton);
        QVERIFY(!form.isVisible());
    }

    // The callback stands for the work of setting up the printer. With a PDF file as the target it
    // runs once and no box appears. With an unknown printer it must not run, so applied stays at
    // 1, and the result is false with one notice.
    void printerError()
    {
        TScopedMessageRecorder rec;
        int applied = 0;
        QTemporaryDir dir;
        QPrinter file;
        file.setOutputFormat(QPrinter::PdfFormat);
        file.setOutputFileName(dir.filePath(QStringLiteral("report.pdf")));
        QVERIFY(ApplyReportPrinterSettings(file, [&](QPrinter&) { ++applied; }));
        QCOMPARE(applied, 1);
        QVERIFY(rec.Recorder.Shown.isEmpty());

        QPrinter missing;
        missing.setOutputFormat(QPrinter::NativeFormat);
        missing.setPrinterName(QStringLiteral("no-such-printer-here"));
        QVERIFY(!ApplyReportPrinterSettings(missing, [&](QPrinter&) { ++applied; }));
        QCOMPARE(applied, 1);
        QCOMPARE(rec.Recorder.Texts(), QStringList{QStringLiteral("打印机错误或打印机驱动程序错误 !")});
        QCOMPARE(rec.Recorder.Shown.first().caption, QStringLiteral("提示信息"));
        QCOMPARE(int(rec.Recorder.Shown.first().kind), int(TMsgKind::Notice));
    }

    // --- progress window ------------------------------------------------------

    void stopEndsALongLoop()
    {
        // Caption, kind, bar and maximum are set before Start, because the window is made there
        // and takes them over. Until then the object merely keeps them.
        TQZThread thread;
        thread.SetCaption(QStringLiteral("正在读取数据，请稍候....."));
        thread.SetKind(crFind);
        thread.SetProgressBar1(true);
        thread.SetMax1(1000);
        thread.ShowStop = true;
        QVERIFY(!thread.ProgressBar1()); // no window yet
        thread.Start();
        TThreadForm* window = thread.Window();
        QVERIFY(window && window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("正在读取数据，请稍候....."));
        QCOMPARE(window->height(), 194);
        QVERIFY(thread.ProgressBar1());
        QVERIFY(!thread.ProgressBar2());
        QCOMPARE(window->ProgressBar1->maximum(), 1000);
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::BusyCursor);

        int steps = 0;
        // Plays a long job that reports its position and asks after each step whether to go on.
        // The click is queued in the sixth step, so steps is at least 6. The upper bound adds
        // kProgressEventInterval, since a step takes about a millisecond and the click may have to
        // wait that long to be seen.
        for (int i = 0; i < 1000; ++i) {
            thread.SetPosition1(i);
            ++steps;
            // Queued and not clicked directly, so it arrives while the thread object lets events
            // through, as a user's click would.
            if (i == 5)
                QTimer::singleShot(0, window, [window] { QTest::mouseClick(window->button_close, Qt::LeftButton); });
            QTest::qSleep(1); // a step of the work
            if (thread.GetCanceled())
                break;
        }
        // The click is seen within a few milliseconds of the loop asking.
        QVERIFY2(steps >= 6 && steps <= 6 + kProgressEventInterval, qPrintable(QString::number(steps)));
        QVERIFY(thread.Canceled);
        // Stop has to undo the whole of Start: window, active state and busy cursor. GetCanceled
        // must answer false afterwards, so a finished run is not taken for a stopped one.
        thread.Stop();
        QVERIFY(!thread.Window());
        QVERIFY(!thread.Active());
        QVERIFY(!thread.GetCanceled());
        QVERIFY(!QApplication::overrideCursor());
    }

    void progressWindowStates()
    {
        TQZThread thread;
        thread.SetPosition1(7); // nothing without a window
        thread.SetMax2(40);     // kept for Start
        thread.SetProgressBar2(true);
        thread.Start();
        TThreadForm* window = thread.Window();
        thread.Start(); // no second window
        QCOMPARE(thread.Window(), window);
        QCOMPARE(window->windowTitle(), QStringLiteral("提示窗口"));
        // 36 less than the 194 of the window with the stop button in the test before.
        QCOMPARE(window->height(), 158);
        QVERIFY(window->button_close->isHidden()); // no stop without ShowStop
        // The 7 set before Start was dropped, whereas the maximum of 40 set at the same time was
        // kept: a position needs a window, a maximum does not.
        QCOMPARE(window->ProgressBar1->value(), 0);
        QCOMPARE(window->ProgressBar2->maximum(), 40);
        thread.SetPosition2(12);
        QCOMPARE(thread.GetPosition2(), 12);
        QVERIFY(!thread.GetCanceled());
        thread.SetProgressBar3(true); // shown at once
        QVERIFY(thread.ProgressBar3());
        QVERIFY(window->ProgressBar3->isVisible());
        thread.SetMax1(9); // while running: the bar at 0 with its new maximum
        QCOMPARE(window->ProgressBar1->maximum(), 9);
        thread.Stop();
        thread.Stop(); // again: only idles
        // Qt keeps override cursors on a stack. After two calls of Start and two of Stop it has to
        // be empty, or the busy cursor would stay after the work.
        QVERIFY(!QApplication::overrideCursor());
        // it can run again
        thread.Start();
        QVERIFY(thread.Window());
        thread.Stop();
    }

    void cursorComesBackWhenTheWorkFails()
    {
        TQZThread thread;
        try {
            // The scope starts the thread as it is built, so the busy cursor is there at once. The
            // exception destroys the scope before the handler is entered, and that must take away
            // both window and cursor without a call to Stop here.
            TQZProgressScope progress(thread);
            QVERIFY(QApplication::overrideCursor());
            throw std::runtime_error("failed");
        } catch (const std::runtime_error&) {
        }
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(!thread.Window());
        {
            // Deleted while still running, so it falls to the destructor to give the cursor back.
            auto* owned = new TQZThread;
            owned->Start();
            delete owned; // a window still shown goes with its component
        }
        QVERIFY(!QApplication::overrideCursor());
    }

    // --- date picker ----------------------------------------------------------

    void datePicker()
    {
        QStringList titles;
        {
            // Collects the shown date after the steps, so that one run covers the moves by month
            // and by year.
            TScopedModalRunner runner(Scripted([&](QDialog& d) {
                auto& f = As<TDateForm>(d);
                titles << f.DateText();
                QTest::mouseClick(f.button_next_month, Qt::LeftButton);
                titles << f.DateText();
                // From 2024-02-29 the next year gives 2025-02-28, and two months back give
                // 2025-01-28 and 2024-12-28. The day was cut to fit February and is not put back
                // to the 31 it started from.
                QTest::mouseClick(f.button_next_year, Qt::LeftButton);
                QTest::mouseClick(f.button_prior_month, Qt::LeftButton);
                QTest::mouseClick(f.button_prior_month, Qt::LeftButton);
                titles << f.DateText();
                // F3 accepts, so Pick returns the date last shown.
                QTest::keyClick(&f, Qt::Key_F3);
            }));
            QCOMPARE(TDateForm::Pick(QDate(2024, 1, 31)), QStringLiteral("2024-12-28"));
        }
        QCOMPARE(titles, QStringList({"2024-01-31", "2024-02-29", "2024-12-28"}));
        {
            // F4 leaves without a choice, and Pick answers with an empty text and not with the
            // date it was given.
            TScopedModalRunner runner(Scripted([](QDialog& d) { QTest::keyClick(&d, Qt::Key_F4); }));
            QCOMPARE(TDateForm::Pick(QDate(2024, 1, 31)), QString());
        }
        {
            // the date routine opens this picker
            RegisterDateForm();
            TScopedModalRunner runner(Scripted([](QDialog& d) {
                auto& f = As<TDateForm>(d);
                QTest::mouseClick(f.button_prior_year, Qt::LeftButton);
                QTest::mouseClick(f.button_ok, Qt::LeftButton);
            }));
            // The time in the given text is dropped: 2024-05-06 12:30:00 opens on that day, one
            // year back makes 2023-05-06, and the date alone is returned.
            QCOMPARE(SelectDate(QStringLiteral("2024-05-06 12:30:00"), QString()), QStringLiteral("2023-05-06"));
        }
    }

    // The date is set before the run, so the calendar's current cell is the 12th and its place
    // need not be worked out. The double click has to select and accept in one go, without the OK
    // button.
    void datePickerDoubleClick()
    {
        TDateForm form;
        form.SetDate(QDate(2024, 6, 12));
        const int answer = Run(form, [](QDialog& d) {
            auto& f = As<TDateForm>(d);
            // The days are drawn by a table view inside the calendar, and the mouse event has to
            // reach that view's viewport.
            auto* view = f.Calendar->findChild<QTableView*>();
            QVERIFY(view);
            // the cell of the 12th: the selected one
            const QModelIndex cell = view->currentIndex();
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
        });
        QCOMPARE(answer, mrOk);
        QCOMPARE(form.DateText(), QStringLiteral("2024-06-12"));
    }

    // --- input methods and choices ---------------------------------------------

    void inputMethodList()
    {
        {
            TSelectImesForm form;
            QCOMPARE(form.QZComboBox1->count(), 3);
            QCOMPARE(form.QZComboBox1->Color(), SessionEditColor);
            QCOMPARE(form.QZComboBox1->ColorOnFocus(), SessionFocusColor);
        }
        TFakeInputMethods ime;
        // The fake is needed while the form is constructed, as the list is filled there. It is a
        // local object, so the global pointer is reset straight after.
        SetInputMethodSystem(&ime);
        TSelectImesForm form;
        SetInputMethodSystem(nullptr);
        QStringList items;
        for (int i = 0; i < form.QZComboBox1->count(); ++i)
            items << form.QZComboBox1->itemText(i);
        // The two names of the fake come first and three empty entries follow, 5 in all; the form
        // built without the fake had 3.
        QCOMPARE(items, QStringList({"微软拼音", "五笔", "", "", ""}));
        QCOMPARE(Run(form, [](QDialog& d) {
                     auto& f = As<TSelectImesForm>(d);
                     f.QZComboBox1->setCurrentIndex(1);
                     QTest::keyClick(&f, Qt::Key_Escape); // Esc chooses as OK does
                 }),
                 mrOk);
        QCOMPARE(form.ChosenName(), QStringLiteral("五笔"));
        QCOMPARE(Run(form, [](QDialog& d) { QTest::mouseClick(As<TSelectImesForm>(d).Button_Close, Qt::LeftButton); }),
                 mrCancel);
    }

    void choiceHeights_data()
    {
        // The expected heights do not grow evenly, by 24 from two options to three and by 16 from
        // three to four, so they are listed and not calculated.
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("height");
        QTest::newRow("2") << 2 << 89;
        QTest::newRow("3") << 3 << 113;
        QTest::newRow("4") << 4 << 129;
        QTest::newRow("5: the design") << 5 << TSelectItemForm::kDesignGroupHeight;
    }
    void choiceHeights()
    {
        QFETCH(int, count);
        QFETCH(int, height);
        TSelectItemForm form;
        QStringList items;
        for (int i = 1; i <= count; ++i)
            items << QStringLiteral("选项%1").arg(i);
        form.SetItems(items);
        int shownHeight = 0;
        int need = 0;
        // -2 is neither an index nor the -1 that means no choice, so a script that did not run
        // would be noticed.
        int chosen = -2;
        const int answer = Run(form, [&](QDialog& d) {
            auto& f = As<TSelectItemForm>(d);
            // Both heights are read while the dialog is shown. If the font made the options need
            // 100 where the design says 89, 100 would be expected.
            shownHeight = f.RadioGroup->height();
            need = f.RadioGroup->minimumSizeHint().height();
            chosen = f.RadioGroup->ItemIndex();
            QTest::keyClick(&f, Qt::Key_Escape); // Esc presses OK
        });
        // the designed height, unless its options need more (rows are never cut)
        QCOMPARE(shownHeight, std::max(height, need));
        QCOMPARE(chosen, 0); // none preset: the first
        QCOMPARE(answer, mrOk);
        // SelectItem counts from 1 while ItemIndex counts from 0, so the first option gives 1.
        QCOMPARE(form.SelectItem, 1);
        QCOMPARE(form.windowTitle(), QStringLiteral("打印选择窗口"));
    }

    // Runs one form three times: refused without a choice, accepted after a click on an option,
    // and closed. The refusal must leave the form usable for the next run.
    void choiceNeedsAnOption()
    {
        TScopedMessageRecorder rec;
        TSelectItemQueryForm form;
        form.SetItems({QStringLiteral("按房号排序"), QStringLiteral("按面积排序"), QStringLiteral("按总价排序")});
        // Set after the items, and it has to survive the showing: the script reads 2 and not the 0
        // that a form without a preset starts with.
        form.RadioGroup->SetItemIndex(2);
        QVERIFY(form.windowFlags() & Qt::WindowStaysOnTopHint);
        int preset = -1;
        const int refused = Run(form, [&](QDialog& d) {
            auto& f = As<TSelectItemQueryForm>(d);
            preset = f.RadioGroup->ItemIndex();
            // Takes the preset away, so that OK finds no choice and must keep the dialog open with
            // the message.
            f.RadioGroup->SetItemIndex(-1);
            QTest::mouseClick(f.Button_ok, Qt::LeftButton);
        });
        QCOMPARE(preset, 2);
        QCOMPARE(refused, kStillOpen);
        QCOMPARE(rec.Recorder.Texts(), QStringList{QStringLiteral("必须选择一个选项")});
        const int chosen = Run(form, [](QDialog& d) {
            auto& f = As<TSelectItemQueryForm>(d);
            // Button 1 is the second option, which makes SelectItem 2.
            QTest::mouseClick(f.RadioGroup->Button(1), Qt::LeftButton);
            QTest::mouseClick(f.Button_ok, Qt::LeftButton);
        });
        QCOMPARE(chosen, mrOk);
        QCOMPARE(form.SelectItem, 2);
        QCOMPARE(Run(form, [](QDialog& d) { QTest::mouseClick(As<TSelectItemQueryForm>(d).Button_Close, Qt::LeftButton); }),
                 mrCancel);
    }

    // --- directories ------------------------------------------------------------

    void directoryWithSeparator_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("result");
        // Needed for the folder row alone. The other paths end in a slash or backslash once they
        // are trimmed, and must come back without a second one.
        const QString sep = QDir::separator();
        QTest::newRow("root") << "/" << "/";
        QTest::newRow("drive root") << "C:\\" << "C:\\";
        QTest::newRow("folder") << "/var/backup" << "/var/backup" + sep;
        QTest::newRow("trimmed") << "  /var/backup/ " << "/var/backup/";
    }
    void directoryWithSeparator()
    {
        QFETCH(QString, path);
        QFETCH(QString, result);
        QCOMPARE(WithTrailingSeparator(path), result);
    }

    void directoryChooser()
    {
        QTemporaryDir dir;
        // The nested folder gives the dialog something to enter and then a subfolder to click.
        QDir(dir.path()).mkpath(QStringLiteral("备份/2024"));
        QDir(dir.path()).mkpath(QStringLiteral("other"));
        TScopedMessageRecorder rec;
        TOpenDirDialog dialog;
        dialog.DialogType = TDialogType::Save;
        // The directory is opened before Execute, and the script checks that showing the dialog
        // does not move it elsewhere.
        dialog.Form()->OpenDirectory(dir.path());
        QString shown, afterUp, title;
        {
            TScopedModalRunner runner(Scripted([&](QDialog& d) {
                auto& f = As<TDirOpenForm>(d);
                title = f.windowTitle();
                shown = f.Edit1->text();
                QTest::mouseClick(f.button_up, Qt::LeftButton);
                afterUp = f.Edit1->text();
                f.OpenDirectory(dir.filePath(QStringLiteral("备份")));
                // Searched by the end of the text, so the test does not depend on what may stand
                // ahead of the folder's name in the list.
                const QList<QListWidgetItem*> sub =
                    f.DirectoryListBox->findItems(QStringLiteral("2024"), Qt::MatchEndsWith);
                QCOMPARE(sub.size(), 1);
                const QRect r = f.DirectoryListBox->visualItemRect(sub.first());
                // One click and OK are enough: the selected subfolder is the answer, without being
                // opened first. GetDirectory gives it in native form with a separator at the end.
                QTest::mouseClick(f.DirectoryListBox->viewport(), Qt::LeftButton, {}, r.center());
                QTest::mouseClick(f.button_ok, Qt::LeftButton);
            }));
            QVERIFY(dialog.Execute());
        }
        QCOMPARE(title, QStringLiteral("选择要存放的目录"));
        QCOMPARE(shown, QDir::toNativeSeparators(dir.path()));
        QCOMPARE(afterUp, QDir::toNativeSeparators(QFileInfo(dir.path()).absolutePath()));
        QCOMPARE(dialog.GetDirectory(),
                 QDir::toNativeSeparators(dir.filePath(QStringLiteral("备份/2024"))) + QDir::separator());
        QCOMPARE(dialog.Form()->font().family(), QStringLiteral("宋体"));
        QVERIFY(rec.Recorder.Shown.isEmpty());

        // Type and language change on a dialog that has already run, so the second Execute has to
        // apply title and font size anew.
        dialog.DialogType = TDialogType::Open;
        dialog.Language = TLanguage::BIG5;
        {
            TScopedModalRunner runner(Scripted([&](QDialog& d) {
                auto& f = As<TDirOpenForm>(d);
                title = f.windowTitle();
                // With no row selected OK is refused with a message and the dialog stays open;
                // Close then ends it, and Execute answers false.
                f.DirectoryListBox->setCurrentRow(-1);
                QTest::mouseClick(f.button_ok, Qt::LeftButton);
                QTest::mouseClick(f.button_close, Qt::LeftButton);
            }));
            QVERIFY(!dialog.Execute());
        }
        QCOMPARE(title, QStringLiteral("选择要保存的目录"));
        QCOMPARE(rec.Recorder.Texts(), QStringList{QStringLiteral("必须选择一个目录")});
        QCOMPARE(dialog.Form()->font().pointSize(), 11);
    }

    // --- the input-method component ----------------------------------------------

    void inputMethodComponent()
    {
        QWidget form;
        auto* layout = new QVBoxLayout(&form);
        auto* text = new TQZEdit(&form);
        auto* number = new TQZEdit(&form);
        number->SetEditType(etDate);
        auto* editable = new TQZEdit(&form);
        // This edit gets the tag and a name of its own, to show that the name survives Execute.
        SetQZTag(editable, 100);
        editable->SetImeName(QStringLiteral("own"));
        auto* list = new TQZListBox(&form);
        auto* combo = new TQZComboBox(&form);
        combo->SetEditType(etInteger);
        for (QWidget* w : std::initializer_list<QWidget*>{text, number, editable, list, combo})
            layout->addWidget(w);
        // Given a name first, so the empty one found later shows that Execute cleared it and did
        // not merely pass the date edit by.
        number->SetImeName(QStringLiteral("x"));
        TQZSetForm setForm(&form);
        // Goes over the controls of the form: the text edit and the list take the given name,
        // while the date edit and the integer combo box end with an empty one, since no input
        // method is wanted for digits.
        setForm.Execute(QStringLiteral("五笔"));
        QCOMPARE(setForm.Dummy(), 0);
        QCOMPARE(text->ImeName(), QStringLiteral("五笔"));
        QCOMPARE(number->ImeName(), QString());
        QCOMPARE(editable->ImeName(), QStringLiteral("own")); // Tag 100 is left alone
        QCOMPARE(list->ImeName(), QStringLiteral("五笔"));
        QCOMPARE(combo->ImeName(), QString());
    }
};

// The test class with its Q_OBJECT is declared in this source file, so the generated moc code has
// to be included below.
QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
