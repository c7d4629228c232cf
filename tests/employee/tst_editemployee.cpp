// QZ_DB_TEST: the employee editor on the employee window's list: its field
// panel laid out from the layout rows (or without any), the checks of a
// save, the date and value-list pickers on Enter and on their buttons, the
// department in the title bar while adding and moving, and the editor as a
// user sees it.
#include "DateFormUnit.h"
#include "EmployeeFixture.h"
#include "QZTestTyping.h"
#include "EmployeeSlotLayoutUnit.h"
#include "QZComboEditUnit.h"
#include "QZEditUnit.h"
#include "QZMessageService.h"
#include "QZTestLayout.h"
#include "QZTestPictures.h"
#include "SelectEditFormUnit.h"

#include <QDir>
#include <QLabel>

namespace {

// The editor is found by its object name, the prefix followed by the column name, so
// "EMPLOYEE_DATE_FIELD1" looks for QZDBComboEdit_EMPLOYEE_DATE_FIELD1. The column must be spelled
// exactly as the panel names it; enterThroughAPickerMovesOn checks the result for null before
// using it.
TQZDBComboEdit* Combo(TEditEmployeeForm& e, const char* column)
{
    return e.Editor<TQZDBComboEdit>(QStringLiteral("QZDBComboEdit_") + QString::fromLatin1(column));
}

} // namespace

// The tests drive the real window and play the user through callbacks. A TUser holds what to do
// when the editor or another dialog opens, a TScopedModalRunner puts it in place, and a click on
// the staff window then runs the callback before the click returns. What must outlive the editor
// is copied into locals inside the callback and compared afterwards. The checks inside an editor
// sit in a void lambda because a failing QCOMPARE or QVERIFY executes a plain return, which a
// callback returning a modal result cannot contain.
class TestEditEmployee : public QObject {
    Q_OBJECT
private:
    // Filled by init() and handed to EndStaff() in cleanup(), so a test works on staff data set up
    // for it alone.
    std::unique_ptr<TQZTestDb> m_db;
    // The date the user picks in the date picker (invalid: he closes it) and the one it opened on.
    QDate m_pickedDate;
    // Doubles as the sign that the date picker opened at all: a test resets it to an invalid date,
    // acts, and then asks isValid().
    QDate m_shownDate;
    // The value he picks in a value list (empty: he closes it) and the list's title.
    QString m_pickedValue;
    // Filled whenever a value list opens, even if it is then closed without a choice; an empty
    // title after an action therefore means that no list came up.
    QString m_listTitle;

    // The user in the pickers.
    int Pickers(QDialog& d)
    {
        // The class of the dialog decides which answer is given. Anything that is neither a date
        // picker nor a value list is cancelled, so an unexpected dialog cannot stall the test.
        if (auto* p = dynamic_cast<TDateForm*>(&d)) {
            // Noted before the decision below, so that a picker the user closes still counts as
            // opened.
            m_shownDate = p->Date();
            if (!m_pickedDate.isValid())
                return mrCancel;
            p->SetDate(m_pickedDate);
            return mrOk;
        }
        if (auto* p = dynamic_cast<TSelectEditForm*>(&d)) {
            m_listTitle = p->windowTitle();
            // Locate() runs only when a value is to be picked, and it places the list on that row
            // before the list is accepted. A value the list doesn't hold cancels just like an
            // empty one.
            return !m_pickedValue.isEmpty() && p->Query->Locate(p->ColumnName(), m_pickedValue) ? mrOk : mrCancel;
        }
        return mrCancel;
    }

private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }
    void init()
    {
        // Qt Test runs all the test functions on one object, so a date or value left by one test
        // would answer the pickers of the next. The answers start as "closes it" and the records
        // as "not opened".
        m_db = FreshStaff();
        m_pickedDate = {};
        m_shownDate = {};
        m_pickedValue.clear();
        m_listTitle.clear();
    }
    void cleanup() { EndStaff(m_db); }

    void laidOutFromTheDefaultRows()
    {
        TUser user;
        // Set by the callback and checked at the end: if the double click opened no editor, none
        // of the checks in look would run and the test would pass without having tested anything.
        bool seen = false;
        auto look = [&](TEditEmployeeForm& e) {
            seen = true;
            // The string starts with the widget's object name and goes on with the properties
            // expected of it. The combo at 465/10 and the note at 63/70 come from the layout rows;
            // withoutLayoutRows expects the same combo hidden and the note at top 30.
            CheckWidget(e.Panel1, QStringLiteral("QZDBComboEdit_EMPLOYEE_TEXT_FIELD1 left=465 top=10 shown=1"));
            CheckWidget(e.Panel1, QStringLiteral("QZDBEdit_EMPLOYEE_TEXT_NOTE left=63 top=70 width=738 shown=1"));
            CheckWidget(e.Panel1, QStringLiteral("Label21 top=74 text=备注"));
            CheckWidget(e.Panel1, QStringLiteral("QZDBEdit41 tab=0 field=EMPLOYEE_ID"));
            CheckWidget(e.Panel1, QStringLiteral("QZDBEdit5 tab=1"));
            CheckWidget(e.Panel1, QStringLiteral("Label1 text=员工编号"));
            CheckWidget(e.Panel1, QStringLiteral("Label13 shown=0"));
            QCOMPARE(e.QZDBEdit41->text(), QStringLiteral("00002"));
            QCOMPARE(e.Label24->Caption(), QStringLiteral("销售部"));
            QCOMPARE(e.windowTitle(), QStringLiteral("员工资料录入编辑窗口"));
            QCOMPARE(e.size(), QSize(807, 250));
            QCOMPARE(e.Panel1->geometry(), QRect(0, 32, 807, 146));
            QCOMPARE(e.Button_add->geometry(), QRect(216, 24, 75, 23));
            QCOMPARE(e.button_close->geometry(), QRect(516, 48, 75, 23));
            // isVisibleTo() asks whether the button would show if the form did, so the answer
            // depends on the button's own hidden state and not on whether the form is on screen at
            // that moment.
            QVERIFY(!e.Button_Print->isVisibleTo(&e) && !e.button_Ok->isVisibleTo(&e));
            QCOMPARE(e.QZDBEdit1->geometry(), QRect(62, 2, 135, 20));
            QVERIFY(e.grab().save(QDir(ScreenshotFolder()).filePath(QStringLiteral("employee-editor.png"))));
        };
        user.Editor = [&](TEditEmployeeForm& e) {
            look(e);
            return mrCancel;
        };
        // Has to exist before the double click, which opens the editor modally; the runner then
        // hands the dialog to the callbacks in user instead of waiting for input.
        TScopedModalRunner runner(Runner(user));
        TStaffWindow w;
        w.Current(QStringLiteral("R2"));
        w->DBGrid1DblClick();
        QVERIFY(seen);
        // Looking at an employee and closing the editor must not leave the list's query in edit
        // state.
        QVERIFY(!w->Query->IsEditing());
    }

    void withoutLayoutRows()
    {
        TUser user;
        bool seen = false;
        auto look = [&](TEditEmployeeForm& e) {
            seen = true;
            CheckWidget(e.Panel1, QStringLiteral("Label1 text=员工编号"));
            CheckWidget(e.Panel1, QStringLiteral("Label2 text=员工名称"));
            // Without rows the tab numbers begin at 1 for the employee number and 2 for the name,
            // whereas the default rows give them 0 and 1.
            CheckWidget(e.Panel1, QStringLiteral("QZDBEdit41 tab=1 bound=1"));
            CheckWidget(e.Panel1, QStringLiteral("QZDBEdit5 tab=2 field=EMPLOYEE_NAME"));
            // The note moves up to the second line when nothing else is laid out: its label to 34
            // and its edit to 30, the same distance of 4 as between 74 and 70 with the default
            // rows.
            CheckWidget(e.Panel1, QStringLiteral("Label21 text=备注 top=34 shown=1"));
            CheckWidget(e.Panel1, QStringLiteral("QZDBEdit_EMPLOYEE_TEXT_NOTE top=30 shown=1 tab=21"));
            for (int s = 3; s <= 20; ++s)
                CheckWidget(e.Panel1, QStringLiteral("Label%1 shown=0").arg(s));
            CheckWidget(e.Panel1, QStringLiteral("QZDBComboEdit_EMPLOYEE_TEXT_FIELD1 shown=0"));
        };
        user.Editor = [&](TEditEmployeeForm& e) {
            look(e);
            return mrCancel;
        };
        TScopedModalRunner runner(Runner(user));
        TStaffWindow w;
        // The window already exists here and its QyFieldName may hold the old rows, so the query
        // is closed and opened again after the delete; the editor is then built from an empty
        // layout.
        Exec(QStringLiteral("DELETE FROM SYS_EMPLOYEE_FIELD_TABLE"));
        w->QyFieldName->CloseData();
        w->QyFieldName->OpenData();
        w->DBGrid1DblClick();
        QVERIFY(seen);
    }

    void savingNeedsNumberAndName()
    {
        TScopedMessageRecorder rec;
        TUser user;
        QStringList messages;
        bool numberFocused = false, nameFocused = false;
        auto look = [&](TEditEmployeeForm& e) {
            // The title joins the names down the department path: code 001001 gives 销售部 followed
            // by 销售一组. The new record itself takes the full code but only the last department's
            // own name.
            QCOMPARE(e.Label24->Caption(), QStringLiteral("销售部销售一组"));
            QCOMPARE(e.Query->FieldByName(QStringLiteral("COMPANY_ID")).AsString(), QStringLiteral("001001"));
            QCOMPARE(e.Query->FieldByName(QStringLiteral("COMPANY_DEPT_NAME")).AsString(), QStringLiteral("销售一组"));
            // Three blanks count as no number. The name is missing as well at this point, so the
            // first message also shows that the number is checked before the name.
            e.Query->FieldByName(QStringLiteral("EMPLOYEE_ID")).SetAsString(QStringLiteral("   "));
            e.button_save->click();
            messages << rec.Recorder.LastText();
            // focusWidget() of the form names the child that has or would get the focus, so the
            // test sees where the refused save sent the user even if the window isn't active.
            numberFocused = e.focusWidget() == e.QZDBEdit41;
            // The refused save leaves the new record open for editing, so filling in the number is
            // enough for the second attempt to reach the check of the name.
            e.Query->FieldByName(QStringLiteral("EMPLOYEE_ID")).SetAsString(QStringLiteral("00009"));
            e.button_save->click();
            messages << rec.Recorder.LastText();
            nameFocused = e.focusWidget() == e.QZDBEdit5;
            e.button_cancel->click();
        };
        user.Editor = [&](TEditEmployeeForm& e) {
            look(e);
            return mrCancel;
        };
        TScopedModalRunner runner(Runner(user));
        TStaffWindow w;
        w.Select(QStringLiteral("001001"));
        w->button_add->click();
        QCOMPARE(messages, (QStringList{"必须输入员工编号", "必须输入员工姓名"}));
        QVERIFY(numberFocused && nameFocused);
        // Counted after two refused saves and a cancel: none of them may have stored the new
        // employee.
        QCOMPARE(Stored(QStringLiteral("SELECT COUNT(*) FROM QZ_EMPLOYEE_TABLE")), QStringLiteral("5"));
    }

    // Another workstation stores the employee's note while his name is
    // edited here: the save writes the name alone, and the editor and the
    // list show the note as stored.
    void savedEmployeeShowsTheStoredRow()
    {
        TScopedMessageRecorder rec;
        TUser user;
        // Kept for the whole test, because the update in the callback runs over this second link
        // while the editor holds the same row in edit state.
        auto other = m_db->OpenSecondLink(QStringLiteral("other"));
        QString note;
        user.Editor = [&](TEditEmployeeForm& e) {
            // A void lambda called on the spot: a failing check leaves only this block, and the
            // callback still returns its modal result so that the editor closes.
            [&] {
                QVERIFY(e.Query->IsEditing());
                QVERIFY(ExecSQL(QStringLiteral("other"), QStringLiteral("UPDATE QZ_EMPLOYEE_TABLE SET EMPLOYEE_TEXT_NOTE = "
                                                                        "'调往二组' WHERE EMPLOYEE_RECORD_ID = 'R2'")));
                e.Query->FieldByName(QStringLiteral("EMPLOYEE_NAME")).SetAsString(QStringLiteral("张一一"));
                e.button_save->click();
                // The other workstation's change touches a different column, so the save must go
                // through without a message.
                QVERIFY2(rec.Recorder.Shown.isEmpty(), qPrintable(rec.Recorder.LastText()));
                QVERIFY(!e.Query->IsEditing());
                auto* shown = e.Editor<QLineEdit>(QStringLiteral("QZDBEdit_EMPLOYEE_TEXT_NOTE"));
                QVERIFY(shown);
                note = shown->text();
            }();
            return mrCancel;
        };
        TScopedModalRunner runner(Runner(user));
        TStaffWindow w;
        w.Current(QStringLiteral("R2"));
        w->button_editClick(nullptr);
        QCOMPARE(Stored(QStringLiteral("SELECT EMPLOYEE_NAME FROM QZ_EMPLOYEE_TABLE WHERE EMPLOYEE_RECORD_ID = 'R2'")),
                 QStringLiteral("张一一"));
        QCOMPARE(Stored(QStringLiteral("SELECT EMPLOYEE_TEXT_NOTE FROM QZ_EMPLOYEE_TABLE WHERE EMPLOYEE_RECORD_ID = 'R2'")),
                 QStringLiteral("调往二组"));
        QCOMPARE(note, QStringLiteral("调往二组"));
        // The list's query is checked apart from the editor's text: both have to show the note
        // read back from the database, not the one loaded before the edit.
        QCOMPARE(w->Query->FieldByName(QStringLiteral("EMPLOYEE_TEXT_NOTE")).AsString(), QStringLiteral("调往二组"));
    }

    void datePickerOnEnterAndButton()
    {
        TUser user;
        // Dialogs other than the editor go to Pickers(), which reads the members at the moment a
        // dialog opens; changing m_pickedDate between two steps changes the next answer.
        user.Other = [this](QDialog& d) { return Pickers(d); };
        QStringList seen;
        auto look = [&](TEditEmployeeForm& e) {
            TQZDBComboEdit* birth = Combo(e, "EMPLOYEE_DATE_FIELD1");
            // Browsing: the button does nothing.
            birth->Button()->click();
            seen << QString::number(m_shownDate.isValid());
            e.button_edit->click();
            birth->setFocus();
            m_pickedDate = QDate(2003, 5, 1);
            QTest::keyClick(birth, Qt::Key_Return);
            // Three results of one Enter in the empty field: the picker opened on 2024-03-05, the
            // picked 2003-05-01 was written, and the focus left the field.
            seen << m_shownDate.toString(Qt::ISODate) << e.Query->FieldByName(QStringLiteral("EMPLOYEE_DATE_FIELD1")).AsString()
                 << QString::number(e.focusWidget() != birth);
            // A field that holds a date: Enter moves on without the picker.
            m_shownDate = {};
            birth->setFocus();
            QTest::keyClick(birth, Qt::Key_Return);
            seen << QString::number(m_shownDate.isValid());
            // Closed without a date: the field keeps its value and the focus.
            e.Query->FieldByName(QStringLiteral("EMPLOYEE_DATE_FIELD1")).Clear();
            m_pickedDate = {};
            birth->setFocus();
            QTest::keyClick(birth, Qt::Key_Return);
            seen << QString::number(e.focusWidget() == birth);
            // The button opens the picker whatever the field holds.
            m_pickedDate = QDate(1990, 1, 2);
            e.Query->FieldByName(QStringLiteral("EMPLOYEE_DATE_FIELD1")).SetAsString(QStringLiteral("2000-01-01"));
            birth->Button()->click();
            seen << e.Query->FieldByName(QStringLiteral("EMPLOYEE_DATE_FIELD1")).AsString();
            e.button_save->click();
        };
        user.Editor = [&](TEditEmployeeForm& e) {
            look(e);
            return mrCancel;
        };
        TScopedModalRunner runner(Runner(user));
        TStaffWindow w;
        w.Current(QStringLiteral("R2"));
        w->DBGrid1DblClick();
        // In order: no picker while browsing; the three results of the first Enter; no picker for
        // a filled field; the focus kept after a cancel; and 2000-01-01 replaced by 1990-01-02
        // through the button.
        QCOMPARE(seen, (QStringList{"0", "2024-03-05", "2003-05-01", "1", "0", "1", "1990-01-02"}));
        // The first ten characters are the date, whatever time of day the stored value may carry.
        QCOMPARE(EmployeeColumn(QStringLiteral("R2"), "EMPLOYEE_DATE_FIELD1").left(10), QStringLiteral("1990-01-02"));
    }

    void valueListOnEnterAndButton()
    {
        Exec(QStringLiteral("INSERT INTO QZ_EMPLOYEE_TEXT_FIELD1_TABLE (EMPLOYEE_TEXT_FIELD1) VALUES ('男'), ('女')"));
        TUser user;
        user.Other = [this](QDialog& d) { return Pickers(d); };
        QStringList seen;
        auto look = [&](TEditEmployeeForm& e) {
            TQZDBComboEdit* sex = Combo(e, "EMPLOYEE_TEXT_FIELD1");
            // The 1 stands for EMPLOYEE_TEXT_FIELD1. True asks for the list as the button does,
            // false as Enter does, where a field that already holds text opens nothing.
            QVERIFY(!e.PickEmployeeTextValue(1, true)); // browsing: nothing
            seen << m_listTitle;
            e.button_edit->click();
            m_pickedValue = QStringLiteral("女");
            sex->setFocus();
            QTest::keyClick(sex, Qt::Key_Return);
            seen << m_listTitle << e.Query->FieldByName(QStringLiteral("EMPLOYEE_TEXT_FIELD1")).AsString();
            // Enter in a field that holds text: no list; the button: the list.
            m_listTitle.clear();
            QVERIFY(!e.PickEmployeeTextValue(1, false));
            seen << m_listTitle;
            m_pickedValue = QStringLiteral("男");
            sex->Button()->click();
            seen << e.Query->FieldByName(QStringLiteral("EMPLOYEE_TEXT_FIELD1")).AsString();
            // Closed without a value on Enter in an empty field: the focus stays.
            e.Query->FieldByName(QStringLiteral("EMPLOYEE_TEXT_FIELD1")).Clear();
            m_pickedValue.clear();
            // The result is true here although nothing was picked: it tells that the focus should
            // stay. A filled field, where Enter simply moves on, returned false above.
            seen << QString::number(e.PickEmployeeTextValue(1, false));
            e.button_cancel->click();
        };
        user.Editor = [&](TEditEmployeeForm& e) {
            look(e);
            return mrCancel;
        };
        TScopedModalRunner runner(Runner(user));
        TStaffWindow w;
        w.Current(QStringLiteral("R2"));
        w->DBGrid1DblClick();
        QCOMPARE(seen, (QStringList{"", "性别数据选择编辑窗口", "女", "", "男", "1"}));
    }

    // Enter in an empty picker field, the picker shown and answered by its
    // own key: the value is written and the typing goes on in the next field.
    void enterThroughAPickerMovesOn_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("value"); // empty: the work date
        QTest::newRow("date, Enter") << "EMPLOYEE_DATE_FIELD1" << int(Qt::Key_Return) << "";
        // The list by pinyin: 男 (nan) before 女 (nv).
        QTest::newRow("value list, F3") << "EMPLOYEE_TEXT_FIELD1" << int(Qt::Key_F3) << "男";
    }
    void enterThroughAPickerMovesOn()
    {
        QFETCH(QString, column);
        QFETCH(int, answer);
        QFETCH(QString, value);
        // 女 is inserted first on purpose. The expected 男 can then come only from the order of the
        // list, not from the order of the inserts.
        Exec(QStringLiteral("INSERT INTO QZ_EMPLOYEE_TEXT_FIELD1_TABLE (EMPLOYEE_TEXT_FIELD1) VALUES ('女'), ('男')"));
        TUser user;
        QString opened;
        user.Other = [&](QDialog& d) {
            opened = d.windowTitle();
            // Unlike Pickers(), this shows the dialog and sends it a real key, so the focus
            // changes of opening and closing a window take place as they do for a user.
            return ExecAnsweredByKeys(d, [&] { PressKey(Qt::Key(answer)); });
        };
        QString expected, landed; // object names: the editor is gone afterwards
        QString written;
        user.Editor = [&](TEditEmployeeForm& e) -> int {
            e.button_edit->click();
            e.Query->FieldByName(column).Clear();
            TQZDBComboEdit* field = Combo(e, column.toLatin1().constData());
            // Leaving early keeps opened empty, and the check after the double click then reports
            // the failure.
            if (!field || !field->isVisible())
                return mrCancel;
            // The field after it in the tab order.
            QWidget* next = field->nextInFocusChain();
            // Skips what Tab would not stop at: widgets without tab focus, hidden or disabled
            // ones, and the field's own children such as its button. Stopping at the button would
            // make the expected field wrong.
            while (next && (!(next->focusPolicy() & Qt::TabFocus) || !next->isVisible() || !next->isEnabled()
                            || field->isAncestorOf(next)))
                next = next->nextInFocusChain();
            expected = next ? next->objectName() : QString();
            field->setFocus(Qt::TabFocusReason);
            PressKey(Qt::Key_Return);
            written = e.Query->FieldByName(column).AsString().left(10);
            // The digit goes to whatever holds the focus after the picker has closed, so landed
            // names the place where the user's typing really continues.
            TypeWhereFocused(e, QStringLiteral("7"));
            landed = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
            e.button_cancel->click();
            return mrCancel;
        };
        TScopedModalRunner runner(Runner(user));
        TStaffWindow w;
        w.Current(QStringLiteral("R2"));
        w->DBGrid1DblClick();
        QVERIFY(!opened.isEmpty());
        QCOMPARE(written, value.isEmpty() ? SessionWorkDate.left(10) : value);
        QVERIFY(!expected.isEmpty());
        QCOMPARE(landed, expected);
        // Stated separately because QZDBEdit41, the employee number, comes first in the panel: a
        // focus thrown back to the start must not pass for moving on.
        QVERIFY(landed != QStringLiteral("QZDBEdit41"));
    }

    void theTitleFollowsTheMoves()
    {
        // R9 belongs to department 009, which has no name to show, and is sorted last by its order
        // number 9.
        Employee("009", "R9", "00009", "吴九", 9, 0, 0);
        TScopedMessageRecorder rec;
        TUser user;
        QStringList titles;
        auto look = [&](TEditEmployeeForm& e) {
            titles << e.Label24->Caption();
            // Going to the first row and then one back runs against the start of the list, which
            // must give the message and leave the title as it is.
            e.button1_first->click();
            e.button1_prior->click();
            titles << rec.Recorder.LastText() << e.Label24->Caption();
            e.button1_last->click();
            titles << e.Query->FieldByName(QStringLiteral("EMPLOYEE_RECORD_ID")).AsString() << e.Label24->Caption();
        };
        user.Editor = [&](TEditEmployeeForm& e) {
            look(e);
            return mrCancel;
        };
        TScopedModalRunner runner(Runner(user));
        TStaffWindow w;
        w.Current(QStringLiteral("R9"));
        w->DBGrid1DblClick();
        // A department no row names: the one the window hands over (the root's, the company).
        QCOMPARE(titles, (QStringList{"晴川置业", "已到第一个纪录", "晴川置业", "R9", ""}));
    }
};

// Supplies main() with the application object that widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestEditEmployee)
#include "tst_editemployee.moc"
