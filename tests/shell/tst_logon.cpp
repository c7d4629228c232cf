// QZ_DB_TEST: logon by number or name, blanks ignored, a quote in the number
// or name, stopped users, the fourth failure, cancel.
#include "LogonFormUnit.h"
#include "QZEditUnit.h"
#include "QZMessageService.h"
#include "QZPasswordUnit.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"
#include "QZSettingsStore.h"
#include "QZTestDb.h"
#include "EnrolFormUnit.h"
#include "PasswordChangeFormUnit.h"

#include <QTemporaryDir>
#include <QtTest>

// Drives the logon form against a user table rebuilt for each test and judges it by its dialog
// result, the session globals and the messages a recorder catches. init() redirects the settings
// file, opens a database and inserts three users before resetting the session, and a test builds
// its form only after that, because the user list is already filled once the form is constructed.
// Most tests enter text through Type(), while the keyboard tests send key events to a shown form.
// Users that only one test needs are added inside that test, so the list the others see stays as
// init() left it.
class TestLogon : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TQZTestDb> m_db;
    // One directory serves the whole run, so init() names the same settings file each time and
    // whatever a test leaves in it is there for the next.
    QTemporaryDir m_dir;

    void AddUser(const QString& id, const QString& name, const QString& password, const QString& admin,
                 const QString& state)
    {
        // The table holds the hash while the tests pass the plain password to the form. QVERIFY
        // returns only from this helper: a failed insert marks the test as failed, but the calling
        // test goes on.
        QVERIFY(ExecSQL(kDataBaseAlias,
                        QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, USE_PASSWORD, SYS_USER, STOP_RIGHT) "
                                       "VALUES (?, ?, ?, ?, ?)"),
                        {id, name, HashPassword(password), admin, state}));
    }

    // Sets the texts directly and clicks OK, so the form need not be shown and no key handling is
    // involved. Calling it repeatedly on one form adds to that form's count of failures.
    void Type(TLogonForm& form, const QString& user, const QString& password)
    {
        form.UserIDBox->setEditText(user);
        form.PasswordEdit->setText(password);
        form.ButtonOK->click();
    }

private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }
    void init()
    {
        TSettingsStore::SetFileOverride(m_dir.filePath(QStringLiteral("QZSOFTWARE.conf")));
        m_db = std::make_unique<TQZTestDb>();
        m_db->Exec(QStringLiteral("CREATE TABLE SYS_USER_TABLE (USE_ID VARCHAR(6) PRIMARY KEY, USE_NAME VARCHAR(20), "
                                  "USE_PASSWORD VARCHAR(200), SYS_USER VARCHAR(2), STOP_RIGHT VARCHAR(4))"));
        AddUser(QStringLiteral("001"), QStringLiteral("张三"), QStringLiteral("secret"), QStringLiteral("是"), QStringLiteral("有效"));
        AddUser(QStringLiteral("002"), QStringLiteral("李四"), QStringLiteral("pw2"), QStringLiteral("否"), QStringLiteral("有效"));
        AddUser(QStringLiteral("003"), QStringLiteral("王五"), QStringLiteral("pw3"), QStringLiteral("否"), QStringLiteral("停用"));
        // The session values are globals that outlive a form. Without this reset, the user
        // accepted in one test would still be logged on in the next.
        InitSessionValues();
    }
    void cleanup()
    {
        m_db.reset();
        TSettingsStore::SetFileOverride(QString());
    }

    void listsActiveUsers()
    {
        TLogonForm form;
        QCOMPARE(form.windowTitle(), QStringLiteral("用户登陆窗口"));
        QCOMPARE(form.Label1->text(), QStringLiteral("用户名称"));
        QStringList names;
        for (int i = 0; i < form.UserIDBox->count(); ++i)
            names << form.UserIDBox->itemText(i);
        // Sorted on both sides of the comparison, so the order of the box is left open. User 003
        // is stopped and must be absent.
        names.sort();
        QCOMPARE(names, QStringList({QStringLiteral("张三"), QStringLiteral("李四")}));
    }

    void numberOrNameLogsOn_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("admin");
        QTest::newRow("number") << "001" << "secret" << "001" << true;
        QTest::newRow("name") << "张三" << "secret" << "001" << true;
        // The stored hash is that of "pw2", so " pw2  " can match only if the blanks are dropped
        // before the comparison, just as "  李四 " must become the name of user 002.
        QTest::newRow("blanks") << "  李四 " << " pw2  " << "002" << false;
    }
    void numberOrNameLogsOn()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, id);
        QFETCH(bool, admin);
        TScopedMessageRecorder rec;
        TLogonForm form;
        Type(form, user, password);
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(SessionUserID, id);
        QCOMPARE(SessionIsAdmin, admin);
        QVERIFY(rec.Recorder.Shown.isEmpty());
    }

    void userWithAQuote_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("number") << "O'N1" << "pw'1" << true;
        QTest::newRow("name") << "O'Neil" << "pw'1" << true;
        QTest::newRow("wrong password") << "O'Neil" << "pw" << false;
        // "secret" is the password of user 001: a password has to match the row of the user
        // entered, not just some row.
        QTest::newRow("another user's password") << "O'Neil" << "secret" << false;
        // No user is called O''Neil. The row would be accepted if the two quotes were read as one
        // escaped quote.
        QTest::newRow("the quote doubled") << "O''Neil" << "pw'1" << false;
    }
    void userWithAQuote()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(bool, accepted);
        AddUser(QStringLiteral("O'N1"), QStringLiteral("O'Neil"), QStringLiteral("pw'1"), QStringLiteral("否"),
                QStringLiteral("有效"));
        TScopedMessageRecorder rec;
        TLogonForm form;
        Type(form, user, password);
        if (!accepted) {
            QCOMPARE(rec.Recorder.Texts(), QStringList{QStringLiteral("错误的用户编号或错误的口令")});
            QCOMPARE(form.result(), 0);
            // A refused logon leaves the session user as it was after init().
            QCOMPARE(SessionUserID, QStringLiteral("G001"));
            return;
        }
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(SessionUserID, QStringLiteral("O'N1"));
        QCOMPARE(SessionUserName, QStringLiteral("O'Neil"));
        QVERIFY(rec.Recorder.Shown.isEmpty());
    }

    // The user box driven by the keyboard as a user types: the completion of
    // "李" is replaced by the next characters, Ctrl+A selects the whole text,
    // a number matches in either case, Esc runs the checks of OK.
    void typedByKeys()
    {
        AddUser(QStringLiteral("XS01"), QStringLiteral("李销售"), QStringLiteral("pw7"), QStringLiteral("否"),
                QStringLiteral("有效"));
        // Chinese characters have no key code of their own, so each one is sent as an unknown key
        // that carries the character as its text.
        auto typeText = [](QWidget* w, const QString& text) {
            for (const QChar c : text)
                QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
        };
        TScopedMessageRecorder rec;
        {
            TLogonForm form;
            form.show();
            QApplication::setActiveWindow(&form);
            // focusWidget() is null until one of the application's windows is active, so the focus
            // checks below depend on this wait.
            QVERIFY(QTest::qWaitForWindowActive(&form));
            QCOMPARE(QApplication::focusWidget(), form.UserIDBox);
            // Both 李四 and 李销售 begin with this character. The offered rest is selected, so the next
            // characters typed overwrite it instead of landing behind it.
            typeText(form.UserIDBox, QStringLiteral("李"));
            QVERIFY(form.UserIDBox->lineEdit()->hasSelectedText()); // a name is offered
            typeText(form.UserIDBox, QStringLiteral("销售"));
            QCOMPARE(form.UserIDBox->currentText(), QStringLiteral("李销售"));
            QTest::keyClick(form.UserIDBox, Qt::Key_A, Qt::ControlModifier);
            QCOMPARE(form.UserIDBox->lineEdit()->selectedText(), QStringLiteral("李销售"));
            // Typed over the full selection, the name must appear once. Had Ctrl+A not selected
            // everything, the old text would remain beside the new.
            typeText(form.UserIDBox, QStringLiteral("李销售"));
            QCOMPARE(form.UserIDBox->currentText(), QStringLiteral("李销售"));
            QTest::keyClick(form.UserIDBox, Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), form.PasswordEdit);
            QTest::keyClicks(form.PasswordEdit, QStringLiteral("pw7"));
            QTest::keyClick(form.PasswordEdit, Qt::Key_F3);
            QCOMPARE(form.result(), int(QDialog::Accepted));
            QCOMPARE(SessionUserID, QStringLiteral("XS01"));
        }
        {
            TLogonForm form;
            Type(form, QStringLiteral("xs01"), QStringLiteral("pw7"));
            QCOMPARE(form.result(), int(QDialog::Accepted));
            // The session takes the number as stored, XS01, not the xs01 that was typed.
            QCOMPARE(SessionUserID, QStringLiteral("XS01"));
        }
        QVERIFY(rec.Recorder.Shown.isEmpty());
        TLogonForm form;
        form.show();
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // QDialog closes on Esc by default. Here both boxes are empty, so running the checks of OK
        // yields the error message and the form stays open.
        QTest::keyClick(form.UserIDBox, Qt::Key_Escape);
        QCOMPARE(rec.Recorder.Texts(), QStringList{QStringLiteral("错误的用户编号或错误的口令")});
        QVERIFY(form.isVisible());
        QCOMPARE(form.result(), 0);
        form.UserIDBox->setEditText(QStringLiteral("XS01"));
        form.PasswordEdit->setText(QStringLiteral("pw7"));
        form.PasswordEdit->setFocus();
        // The same key with a correct entry logs on, and the one failure before it does not stand
        // in the way.
        QTest::keyClick(form.PasswordEdit, Qt::Key_Escape);
        QCOMPARE(form.result(), int(QDialog::Accepted));
    }

    void failuresAndTheFourth()
    {
        TScopedMessageRecorder rec;
        TLogonForm form;
        Type(form, QStringLiteral("003"), QStringLiteral("pw3")); // stopped: like a wrong password
        Type(form, QStringLiteral("001"), QStringLiteral("wrong"));
        Type(form, QStringLiteral("nobody"), QStringLiteral("x"));
        QCOMPARE(rec.Recorder.Texts(), QStringList(3, QStringLiteral("错误的用户编号或错误的口令")));
        QCOMPARE(form.result(), 0);
        // a correct entry after three failures still logs on
        {
            // The count belongs to each form: the first one already has three failures, so with a
            // shared count the first wrong entry here would be the fourth.
            TLogonForm again;
            Type(again, QStringLiteral("x"), QStringLiteral("x"));
            Type(again, QStringLiteral("x"), QStringLiteral("x"));
            Type(again, QStringLiteral("x"), QStringLiteral("x"));
            Type(again, QStringLiteral("002"), QStringLiteral("pw2"));
            QCOMPARE(again.result(), int(QDialog::Accepted));
        }
        rec.Recorder.Clear();
        // The fourth failure of the first form, 3 + 1. The logon accepted on the other form has
        // not reset its count.
        Type(form, QStringLiteral("001"), QStringLiteral("wrong"));
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("您可能是非法的用户,不能登陆系统"));
        QCOMPARE(form.result(), int(QDialog::Rejected));
    }

    void passwordAcceptedAtEnrolmentLogsOn()
    {
        // A password typed longer than enrolment and the password change take:
        // what they kept is what the logon takes of the same typing.
        const QString typed = QStringLiteral("abcdefghijklmn");
        // The 14 characters go through both edit boxes, which must keep the same part. The hash
        // stored for user 004 is made from that part, yet the logon is given all 14, so it
        // succeeds only if its own box cuts them alike.
        TEnrolForm enrol;
        enrol.Edit_Password->setText(typed);
        TPasswordChangeForm change(nullptr);
        change.QZEdit1->setText(typed);
        QCOMPARE(change.QZEdit1->text(), enrol.Edit_Password->text());
        AddUser(QStringLiteral("004"), QStringLiteral("赵六"), enrol.Edit_Password->text(), QStringLiteral("否"),
                QStringLiteral("有效"));
        TScopedMessageRecorder rec;
        TLogonForm form;
        Type(form, QStringLiteral("004"), typed);
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(SessionUserID, QStringLiteral("004"));
    }

    void typedTextIsNoStatement()
    {
        TScopedMessageRecorder rec;
        TLogonForm form;
        // Pasted into a quoted SQL condition, this text would make it true for every row. Handled
        // as a plain value it matches no user and gets the ordinary message.
        Type(form, QStringLiteral("' OR '1'='1"), QStringLiteral("' OR '1'='1"));
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("错误的用户编号或错误的口令"));
    }

    void cancelAndKeys()
    {
        TLogonForm form;
        form.show();
        QTest::keyClick(&form, Qt::Key_F12);
        QCOMPARE(form.result(), int(QDialog::Rejected));
        TLogonForm other;
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        other.UserIDBox->setEditText(QStringLiteral("001"));
        other.UserIDBox->setFocus();
        // Return in the user box moves on to the password and does not press OK, so the password
        // can still be filled in before F3.
        QTest::keyClick(other.UserIDBox->lineEdit(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), other.PasswordEdit);
        other.PasswordEdit->setText(QStringLiteral("secret"));
        // Sent to the form itself, whereas typedByKeys() sends F3 to the password box: the key has
        // to work from either.
        QTest::keyClick(&other, Qt::Key_F3);
        QCOMPARE(other.result(), int(QDialog::Accepted));
    }
};

QTEST_MAIN(TestLogon)
#include "tst_logon.moc"
