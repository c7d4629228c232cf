// QZ_DB_TEST: the decimal settings window: the range of the decimals, the
// fixed setting name, no add or delete, the two rounding rules, the edit
// stamps of the saved row.
#include "DecimalFormUnit.h"
#include "QZDataBaseUnit.h"
#include "QZEditUnit.h"
#include "QZIdTableUnit.h"
#include "QZMessageService.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"
#include "QZTestDb.h"

#include <QtTest>

// Most tests take one path: open the window, locate a setting's row, edit and save it, then read
// the result back from the database with GetDecimalSetting(), so that what was stored is checked
// and not only what the window shows.
class TestDecimal : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TQZTestDb> m_db;

    // Waits until the window is active, since the tests ask for the focused widget and send it
    // keys.
    static void Open(TDecimalForm& form)
    {
        form.show();
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
    }
    // Moves the window's own query, so the edit and save buttons then act on the row found; false
    // when no row has that name.
    static bool Locate(TDecimalForm& form, const QString& name)
    {
        return form.Query->Locate(QStringLiteral("FORM_NAME"), name);
    }

private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }
    void init()
    {
        m_db = std::make_unique<TQZTestDb>();
        QVERIFY(CreateTables(m_db->Link()));
        // Comes before the session's user and work date are set below, so that those values stand.
        InitSessionValues();
        // A user with every right of the window's program.
        QVERIFY(ExecSQL(kDataBaseAlias,
                        QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, USE_PASSWORD, SYS_USER, STOP_RIGHT) "
                                       "VALUES ('U01', '李四', 'x', '否', '有效')")));
        // The program's IDs are looked up by its name, and the three rights are given for what is
        // found. A name that matches no program would add no row, and the user would have no
        // rights.
        QVERIFY(ExecSQL(kDataBaseAlias,
                        QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, BROWSE_RIGHT, "
                                       "PRINT_RIGHT) SELECT 'U01', COMPOSE_ID, PROGRAM_ID, '是', '是', '是' "
                                       "FROM SYS_PROGRAM_TABLE WHERE PROGRAM_NAME = ?"),
                        {QStringLiteral("金额小数位数及进位方式设置")}));
        SessionUserID = QStringLiteral("U01");
        // The tests expect this name as the edit stamp of a changed row.
        SessionUserName = QStringLiteral("李四");
        SessionWorkDate = QStringLiteral("2026-12-21");
    }
    void cleanup() { m_db.reset(); }

    // The values lie on both sides of each limit: 0 and 2 are accepted, -1 and 3 refused. An empty
    // message stands for an accepted value.
    void range_data()
    {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("message");
        QTest::newRow("3") << 3 << "金额小数位数不能大于二";
        QTest::newRow("-1") << -1 << "金额小数位数不能小于零";
        QTest::newRow("2") << 2 << "";
        QTest::newRow("0") << 0 << "";
    }
    void range()
    {
        QFETCH(int, decimals);
        QFETCH(QString, message);
        TScopedMessageRecorder rec;
        auto owned = MakeForm<TDecimalForm>();
        TDecimalForm& form = *owned;
        Open(form);
        QCOMPARE(form.Query->RecordCount(), 2);
        QVERIFY(Locate(form, kDecimalSaleMoney));
        form.button_edit->click();
        QVERIFY(form.Query->IsEditing());
        // Set through the field, as the edit box takes a single digit and no sign: -1 could not be
        // typed there, and the check on saving would not be reached.
        form.Query->FieldByName(QStringLiteral("DECIMAL_NUMBER")).SetAsInteger(decimals);
        form.button_save->click();
        // None of the rows uses -9, so a setting that was not read cannot pass for a stored one.
        int stored = -9;
        QString rule;
        GetDecimalSetting(kDecimalSaleMoney, stored, rule);
        if (message.isEmpty()) {
            QVERIFY2(rec.Recorder.Texts().isEmpty(), qPrintable(rec.Recorder.Texts().join(QLatin1Char('|'))));
            QVERIFY(!form.Query->IsEditing());
            QCOMPARE(stored, decimals);
            // 0 is the stored value: saved unchanged, the row gets no new stamp
            QCOMPARE(GetSQLString(kDataBaseAlias,
                                  QStringLiteral("SELECT EDIT_NAME FROM QZ_DECIMAL_TABLE WHERE FORM_NAME = ?"),
                                  {kDecimalSaleMoney}),
                     decimals == 0 ? QString() : QStringLiteral("李四"));
        } else {
            // A refused save gives just this one message, keeps the edit open with the focus on
            // the decimals, and leaves the stored 0 as it was.
            QCOMPARE(rec.Recorder.Texts(), QStringList{message});
            QVERIFY(form.Query->IsEditing());
            QCOMPARE(QApplication::focusWidget(), form.DBEditDecimal);
            QCOMPARE(stored, 0);
            // Ends the edit the refused save left open, before the window is closed.
            form.button_cancel->click();
        }
        form.close();
    }

    void typedDecimalAndRule()
    {
        TScopedMessageRecorder rec;
        auto owned = MakeForm<TDecimalForm>();
        TDecimalForm& form = *owned;
        Open(form);
        QVERIFY(Locate(form, kDecimalSalePrice));
        form.button_edit->click();
        // The decimals take one digit; the name stays read-only.
        QVERIFY(form.DBEditName->GetReadOnly());
        form.DBEditDecimal->setFocus();
        // With the old digit selected, the "1" replaces it; the "5" then finds the one place taken
        // and is dropped, so "15" leaves "1".
        form.DBEditDecimal->selectAll();
        QTest::keyClicks(form.DBEditDecimal, QStringLiteral("15"));
        QCOMPARE(form.DBEditDecimal->text(), QStringLiteral("1"));
        QCOMPARE(form.DBComboBoxAbandon->count(), 2);
        QCOMPARE(form.DBComboBoxAbandon->itemText(1), QStringLiteral("五舍六入"));
        form.DBComboBoxAbandon->setFocus();
        // The rule is chosen by key, as a user does it, and must reach the saved row as well as
        // the box.
        QTest::keyClick(form.DBComboBoxAbandon, Qt::Key_Down);
        QCOMPARE(form.DBComboBoxAbandon->currentText(), QStringLiteral("五舍六入"));
        form.button_save->click();
        QVERIFY2(!form.Query->IsEditing(), qPrintable(rec.Recorder.Texts().join(QLatin1Char('|'))));
        int decimals = -1;
        QString rule;
        // Both values come from the database: the typed digit and the rule chosen must have been
        // saved together.
        GetDecimalSetting(kDecimalSalePrice, decimals, rule);
        QCOMPARE(decimals, 1);
        QCOMPARE(rule, QStringLiteral("五舍六入"));
        QVERIFY(form.DBEditName->GetReadOnly());
        form.close();
    }

    // By the keyboard, as a user edits the setting: F6 selects the digit, a
    // digit replaces it, a sign is refused; a save without a change keeps
    // the stored edit stamp.
    void keyboardEditAndUnchangedSave()
    {
        // Reads the database at each call, so it can be compared before and after a save. It is
        // empty as long as no change has been saved.
        auto stamp = [] {
            return GetSQLString(kDataBaseAlias, QStringLiteral("SELECT EDIT_NAME FROM QZ_DECIMAL_TABLE WHERE FORM_NAME = ?"),
                                {kDecimalSalePrice});
        };
        TScopedMessageRecorder rec;
        auto owned = MakeForm<TDecimalForm>();
        TDecimalForm& form = *owned;
        Open(form);
        QVERIFY(Locate(form, kDecimalSalePrice));
        // Sends the key to whatever has the focus, as a real keyboard would, so a focus left in
        // the wrong place makes the test fail.
        auto press = [](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); };
        press(Qt::Key_F6);
        QCOMPARE(QApplication::focusWidget(), form.DBEditDecimal);
        QCOMPARE(form.DBEditDecimal->selectedText(), QStringLiteral("2"));
        // F8 saves. The edit ends even though nothing changed, and the stamp stays empty.
        press(Qt::Key_F8); // nothing changed
        QVERIFY(!form.Query->IsEditing());
        QCOMPARE(stamp(), QString());

        press(Qt::Key_F6);
        // The sign must leave both the text and its selection alone: the "1" typed next can
        // replace the "2" only while that is still selected, as the box holds one digit.
        QTest::keyClicks(form.DBEditDecimal, QStringLiteral("-"));
        QCOMPARE(form.DBEditDecimal->text(), QStringLiteral("2"));
        QTest::keyClicks(form.DBEditDecimal, QStringLiteral("1"));
        QCOMPARE(form.DBEditDecimal->text(), QStringLiteral("1"));
        press(Qt::Key_F8);
        QVERIFY2(rec.Recorder.Texts().isEmpty(), qPrintable(rec.Recorder.Texts().join(QLatin1Char('|'))));
        int decimals = -1;
        QString rule;
        GetDecimalSetting(kDecimalSalePrice, decimals, rule);
        QCOMPARE(decimals, 1);
        // This time the digit went from 2 to 1, so the save writes the session user's name.
        QCOMPARE(stamp(), QStringLiteral("李四"));
        form.close();
    }

    void noAddOrDelete()
    {
        TScopedMessageRecorder rec;
        auto owned = MakeForm<TDecimalForm>();
        TDecimalForm& form = *owned;
        Open(form);
        QCOMPARE(form.windowTitle(), QStringLiteral("金额小数位数及进位方式设置窗口"));
        // Equal minimum and maximum sizes keep the window from being resized.
        QCOMPARE(form.minimumSize(), QSize(670, 420));
        QCOMPARE(form.maximumSize(), QSize(670, 420));
        for (TQZToolButton* b : {form.button_add, form.button_delete, form.button_find, form.button_print})
            QVERIFY(!b->isVisible());
        // Checked apart from being hidden, since a hidden button can still be enabled.
        QVERIFY(!form.button_add->isEnabled());
        QVERIFY(!form.button_delete->isEnabled());
        QVERIFY(form.button_edit->isEnabled());
        // F5 and F7 do nothing.
        QTest::keyClick(&form, Qt::Key_F5);
        QTest::keyClick(&form, Qt::Key_F7);
        // No edit may have begun, and the count below must still be the two settings, so neither
        // key has added or removed a row.
        QVERIFY(!form.Query->IsEditing());
        QCOMPARE(GetSQLFloat(kDataBaseAlias, QStringLiteral("SELECT COUNT(*) FROM QZ_DECIMAL_TABLE")), 2.0);
        // Editing stops the arrow keys from moving the focus.
        QVERIFY(form.QZChild->Options & moUpDn);
        form.button_edit->click();
        // Compares the whole set and not one flag: during an edit moEnter alone is left, and
        // cancelling brings moUpDn back.
        QCOMPARE(form.QZChild->Options, TMoveOptions(moEnter));
        form.button_cancel->click();
        QVERIFY(form.QZChild->Options & moUpDn);
        form.close();
    }
};

// Supplies main() with an application object and runs the private slots, with init() and cleanup()
// around each test and each data row.
QTEST_MAIN(TestDecimal)
#include "tst_decimal.moc"
