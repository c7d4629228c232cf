// QZ_DB_TEST: the own password change against the stored hash: the refusals
// and their focus, blanks around the texts, a stopped user, the ten-character
// limit, and the new password at the next logon.
#include "LogonFormUnit.h"
#include "PasswordChangeFormUnit.h"
#include "QZDataBaseUnit.h"
#include "QZEditUnit.h"
#include "QZMessageService.h"
#include "QZPasswordUnit.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"
#include "QZTestDb.h"

#include <QtTest>

// Drives the password change window like a user would and checks the outcome in three places: the
// recorded messages, the focused edit and the stored password. Before each test function, and
// before each row of refusals(), init() builds a new database holding the single user U01 with the
// password old1 and makes U01 the session user. Change() then types into the window and presses
// OK, and Stored() reads the hash back. A message recorder must exist before OK is pressed, since
// the tests compare its list of texts as a whole.
class TestPasswordChange : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TQZTestDb> m_db;

    // Binds SessionUserID, so it reads the row of U01 only after init() has set the session.
    QString Stored() const
    {
        return GetSQLString(kDataBaseAlias, QStringLiteral("SELECT USE_PASSWORD FROM SYS_USER_TABLE WHERE USE_ID = ?"),
                            {SessionUserID});
    }
    // Gives an empty string when no widget has the focus, so that a comparison fails instead of
    // dereferencing null.
    static QString FocusName() { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); }

    // Shows the window, fills the three edits and presses OK.
    void Change(TPasswordChangeForm& form, const QString& old, const QString& fresh, const QString& again)
    {
        // A window already on screen is used as it is. A new one must become active first, because
        // Qt reports a focus widget only for the active window and FocusName() would otherwise be
        // empty. A failing QVERIFY leaves just this helper; the calling test goes on.
        if (!form.isVisible()) {
            form.show();
            QApplication::setActiveWindow(&form);
            QVERIFY(QTest::qWaitForWindowActive(&form));
        }
        // The edits are not numbered in the order of use: QZEdit3 takes the old password, QZEdit1
        // the new one and QZEdit2 its confirmation.
        form.QZEdit3->setText(old);
        form.QZEdit1->setText(fresh);
        form.QZEdit2->setText(again);
        form.Button_ok->click();
    }

private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }
    void init()
    {
        m_db = std::make_unique<TQZTestDb>();
        QVERIFY(CreateTables(m_db->Link()));
        InitSessionValues();
        QVERIFY(ExecSQL(kDataBaseAlias,
                        QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, USE_PASSWORD, SYS_USER, STOP_RIGHT) "
                                       "VALUES ('U01', '李四', ?, '否', '有效')"),
                        {HashPassword(QStringLiteral("old1"))}));
        SessionUserID = QStringLiteral("U01");
        SessionUserName = QStringLiteral("李四");
    }
    void cleanup() { m_db.reset(); }

    void refusals_data()
    {
        QTest::addColumn<QString>("old");
        QTest::addColumn<QString>("fresh");
        QTest::addColumn<QString>("again");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // Two blanks instead of an empty text: blanks alone count as no entry. In each row the
        // focus is expected on the edit that has to be corrected.
        QTest::newRow("empty old") << "  " << "new1" << "new1" << "必须输入老口令" << "QZEdit3";
        QTest::newRow("wrong old") << "old2" << "new1" << "new1" << "错误的老口令" << "QZEdit3";
        QTest::newRow("empty new") << "old1" << "" << "new1" << "必须输入新口令" << "QZEdit1";
        QTest::newRow("empty confirmation") << "old1" << "new1" << " " << "必须输入新口令" << "QZEdit2";
        QTest::newRow("differ") << "old1" << "new1" << "new2" << "新口令与确认的新口令不一致" << "QZEdit1";
    }
    void refusals()
    {
        QFETCH(QString, old);
        QFETCH(QString, fresh);
        QFETCH(QString, again);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        // Taken before the window opens, so that the comparison at the end proves that a refusal
        // writes nothing.
        const QString before = Stored();
        TScopedMessageRecorder rec;
        auto owned = MakeForm<TPasswordChangeForm>();
        TPasswordChangeForm& form = *owned;
        Change(form, old, fresh, again);
        // Comparing the whole list also proves that one refusal shows exactly one message.
        QCOMPARE(rec.Recorder.Texts(), QStringList{message});
        QCOMPARE(FocusName(), focus);
        QVERIFY(form.isVisible());
        QCOMPARE(Stored(), before);
        form.close();
    }

    // Blanks around the texts do not count; the new password is stored as a
    // hash without them, also for a stopped user who is still logged on, and
    // works at the next logon while the old one no longer does.
    void changesAndLogsOnWithTheNewPassword()
    {
        QVERIFY(ExecSQL(kDataBaseAlias, QStringLiteral("UPDATE SYS_USER_TABLE SET STOP_RIGHT = '停用' WHERE USE_ID = 'U01'")));
        TScopedMessageRecorder rec;
        {
            // The inner block destroys the window before the logon forms are tried.
            auto owned = MakeForm<TPasswordChangeForm>();
        TPasswordChangeForm& form = *owned;
            // The blanks sit around the old password and behind the confirmation: " old1 " must
            // still match the hash of old1, and "new1 " must count as equal to "new1".
            Change(form, QStringLiteral(" old1 "), QStringLiteral("new1"), QStringLiteral("new1 "));
            QCOMPARE(rec.Recorder.Texts(), QStringList{QStringLiteral("口令改变成功")});
            QVERIFY(!form.isVisible());
            QVERIFY(form.QZEdit1->text().isEmpty());
            QVERIFY(form.QZEdit2->text().isEmpty());
        }
        const QString stored = Stored();
        QVERIFY(IsPasswordHash(stored));
        QVERIFY(VerifyPassword(QStringLiteral("new1"), stored));
        QVERIFY(!VerifyPassword(QStringLiteral("old1"), stored));

        // Back to the value from init(), so that the two logons below differ in nothing but the
        // password.
        QVERIFY(ExecSQL(kDataBaseAlias, QStringLiteral("UPDATE SYS_USER_TABLE SET STOP_RIGHT = '有效' WHERE USE_ID = 'U01'")));
        rec.Recorder.Clear();
        // Each call uses a form of its own. A QDialog starts with the result Rejected, so a
        // refused logon, which never accepts the form, returns false.
        auto logon = [](const QString& password) {
            TLogonForm form;
            form.UserIDBox->setEditText(QStringLiteral("U01"));
            form.PasswordEdit->setText(password);
            form.ButtonOK->click();
            return form.result() == QDialog::Accepted;
        };
        QVERIFY(!logon(QStringLiteral("old1")));
        QVERIFY(logon(QStringLiteral("new1")));
    }

    void keysAndLimits()
    {
        TScopedMessageRecorder rec;
        auto owned = MakeForm<TPasswordChangeForm>();
        TPasswordChangeForm& form = *owned;
        form.show();
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QCOMPARE(form.windowTitle(), QStringLiteral("用户口令修改窗口"));
        QCOMPARE(FocusName(), QStringLiteral("QZEdit3"));
        // Eleven letters are typed and the eleventh, k, is dropped. The remaining abcdefghij is
        // not the password of U01, so each later attempt in this test ends in the same refusal.
        QTest::keyClicks(form.QZEdit3, QStringLiteral("abcdefghijk"));
        QCOMPARE(form.QZEdit3->text(), QStringLiteral("abcdefghij"));
        QCOMPARE(form.QZEdit3->echoMode(), QLineEdit::Password);
        // Enter moves on; F3 runs the change (here: the wrong old password).
        QTest::keyClick(form.QZEdit3, Qt::Key_Return);
        QCOMPARE(FocusName(), QStringLiteral("QZEdit1"));
        // The new password is still empty here, yet the message is about the old one: the old
        // password is checked first.
        QTest::keyClick(form.QZEdit1, Qt::Key_F3);
        QCOMPARE(rec.Recorder.Texts(), QStringList{QStringLiteral("错误的老口令")});
        rec.Recorder.Clear();
        form.Button_ok->setFocus();
        // On the button, Enter runs the change instead of moving the focus on.
        QTest::keyClick(form.Button_ok, Qt::Key_Return);
        QCOMPARE(rec.Recorder.Texts(), QStringList{QStringLiteral("错误的老口令")});
        // Esc runs the checks of OK as well; the window stays.
        rec.Recorder.Clear();
        form.QZEdit1->setFocus();
        QTest::keyClick(form.QZEdit1, Qt::Key_Escape);
        QCOMPARE(rec.Recorder.Texts(), QStringList{QStringLiteral("错误的老口令")});
        QVERIFY(form.isVisible());
        // F4 closes, emptying the new passwords only.
        form.QZEdit1->setText(QStringLiteral("x"));
        QTest::keyClick(form.QZEdit3, Qt::Key_F4);
        QVERIFY(!form.isVisible());
        QVERIFY(form.QZEdit1->text().isEmpty());
        QCOMPARE(form.QZEdit3->text(), QStringLiteral("abcdefghij"));
    }
};

// Supplies main() with a QApplication. The moc file is included because the Q_OBJECT class is
// declared in this source file.
QTEST_MAIN(TestPasswordChange)
#include "tst_password_change.moc"
