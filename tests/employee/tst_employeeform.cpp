// QZ_DB_TEST: the employee window on a small staff: the layout a new
// database starts with and the columns it gives, the sub-tree listing and
// the sort question, the tree walked by its keys, find, the refusals of the tree and the list, the move
// to another department (nothing another workstation stored is lost), the
// ids of new employees, the delete with the attachments in one transaction,
// the designer by name, printing, and the window as a user sees it.
#include "EmployeeFixture.h"
#include "EmployeeAttachmentsUnit.h"
#include "EmployeeFormsUnit.h"
#include "QZAttachmentUnit.h"
#include "QZFindFormUnit.h"
#include "QZFormInputRecords.h"
#include "QZFormInputUnit.h"
#include "QZFormRegistry.h"
#include "QZLayoutDesignerUnit.h"
#include "QZMessageService.h"
#include "QZScreenFit.h"
#include "QZTestFind.h"
#include "QZTestPictures.h"
#include "QZTestSlotDialog.h"
#include "QZTestTyping.h"
#include "SetEmployeeFieldFormUnit.h"

#include <QDir>
#include <QHeaderView>
#include <QRegularExpression>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace {

// QString::toInt() gives 0 for text that is no number, so a query that yields nothing also counts
// as 0. Checks for 0 depend on the table and column names being right.
int Count(const QString& sql, const QVariantList& params = {}) { return Stored(sql, params).toInt(); }

// A designer in the place of "SetEmployeeFieldForm": it renames the number's
// column in the layout table when told to, and says so in LayoutChanged.
class TDesignerStandIn : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QObject* LayoutQuery MEMBER m_layoutQuery)
    Q_PROPERTY(bool LayoutChanged MEMBER m_changed)
public:
    // Static, because the employee window creates the designer itself through the registered
    // opener and the test has no instance to set up beforehand. The value outlasts a window, so
    // theDesignerByName sets or clears it before each click.
    static inline QString Rename;
    // Counts runs over the whole program, not per test. The comparison with 1 holds because
    // theDesignerByName is the one test that registers this class.
    static inline int Opened = 0;
    using QDialog::QDialog;
    // Goes straight to Run() without an event loop, so a caller of exec() gets its answer at once
    // and nothing waits for a user.
    int exec() override { return Run(); }
    int Run()
    {
        ++Opened;
        if (!Rename.isEmpty()) {
            // Writes to the table directly and not through the query it was handed, so the
            // employee window sees the new caption only if it reads the layout again.
            ExecSQL(kDataBaseAlias,
                    QStringLiteral("UPDATE SYS_EMPLOYEE_FIELD_TABLE SET FIELD_DISPLAY_NAME = ? WHERE FIELD_NAME = 'EMPLOYEE_ID'"),
                    {Rename});
            m_changed = true;
        }
        // The same result with and without a change: the caller has to go by LayoutChanged.
        return mrCancel;
    }
    // Receives the window's layout query through the LayoutQuery property. Run() makes no use of
    // it; the member is there so that the hand-over finds its property.
    QObject* m_layoutQuery = nullptr;
    // Starts false for each new designer, so a change from an earlier opening does not carry over
    // to the next one.
    bool m_changed = false;
};

} // namespace

// Each test follows one pattern: a TUser holds the answers to the modal dialogs, a runner made
// from it gives them, and a TStaffWindow then opens the employee window on the staff from
// FreshStaff(). The runner has to be there before the window, because the sort question comes up
// while the window is first shown. The five employees are spread over the tree: R1 at the company,
// R2 and R3 in 001, R4 in 001001 below it, and R5 in 002.
class TestEmployeeForm : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TQZTestDb> m_db;

private slots:
    void initTestCase()
    {
        QZ_REQUIRE_BACKEND();
        // Registered once for all tests, and registration is global: theDesignerByName replaces
        // the designer's opener and removes it at its end, so theDesignerRenamesTheName registers
        // the forms again.
        RegisterEmployeeForms();
    }
    // A new staff for every test and every data row, so tests are free to delete, move and add
    // employees.
    void init() { m_db = FreshStaff(); }
    void cleanup() { EndStaff(m_db); }

    void aNewLayoutAndItsColumns()
    {
        TScopedMessageRecorder rec;
        TUser user;
        QStringList offered;
        // The answer notes the offered orders and then cancels, which leads to the window's
        // default order.
        user.Choice = [&](TSelectItemForm& f) {
            offered = f.RadioGroup->Items();
            return mrCancel;
        };
        TScopedModalRunner runner(Runner(user));
        {
            // The block closes the first window before the second is opened below, so the two
            // openings follow each other as in daily use.
            TStaffWindow w;
            // The layout table starts without rows and opening the window fills it; the count is
            // the number of default rows.
            QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM SYS_EMPLOYEE_FIELD_TABLE")), 14);
            QCOMPARE(user.Titles, QStringList{QStringLiteral("排序方式选择")});
            // The arrangement number comes first, then the layout's sortable columns in layout
            // order. The captions are those of the layout rows, so a renamed field would be
            // offered under its new name.
            QCOMPARE(offered, (QStringList{"按排列序号排序", "按员工编号排序", "按员工姓名排序", "按出生日期排序",
                                           "按任职日期排序", "按养老保险排序", "按医疗保险排序"}));
            // Cancelled: by number, then name; the root lists every employee.
            QVERIFY2(w->Query->SQLText().endsWith(QStringLiteral(" ORDER BY EMPLOYEE_ID,EMPLOYEE_NAME")),
                     qPrintable(w->Query->SQLText()));
            QCOMPARE(w.Records(), (QStringList{"R1", "R2", "R3", "R4", "R5"}));
            // The first fourteen columns agree in number with the fourteen layout rows, the
            // department standing third. Five more follow that the designer's rows do not
            // describe: who changed and who created the record, when, and its arrangement number.
            QCOMPARE(w.Captions(),
                     (QStringList{"员工编号", "员工姓名", "任职部门", "性别", "出生日期", "身份证号", "文化水平", "技术职称",
                                  "工作职务", "任职日期", "联系电话", "养老保险", "医疗保险", "备注", "修改人员", "修改日期",
                                  "建档人员", "建档日期", "排列序号"}));
            // One name per employee in the order R1 to R5. R1 belongs to the company itself and
            // shows the company's name.
            QCOMPARE(w.Column("COMPANY_DEPT_NAME"), (QStringList{"晴川置业", "销售部", "销售部", "销售一组", "财务部"}));
            QCOMPARE(w.Footer("EMPLOYEE_ID"), QStringLiteral("合计:"));
            QCOMPARE(w.Footer("EMPLOYEE_NAME"), QStringLiteral("5"));
            // The separators are removed first, so the check is on the sum and not on how the
            // footer groups its digits.
            QCOMPARE(w.Footer("EMPLOYEE_NUMBER_FIELD1").remove(QLatin1Char(',')), QStringLiteral("1500.5"));
            QCOMPARE(w.Footer("EMPLOYEE_NUMBER_FIELD2"), QStringLiteral("150"));
            QCOMPARE(w->QZ3DLabel1->Caption(), QStringLiteral("查找条件："));
            QCOMPARE(w->size(), QSize(1270, 765));
            // This user is no administrator. isVisibleTo() asks about the button relative to its
            // window, so the answer does not depend on whether the window itself is on screen.
            QVERIFY(!w->Button_Other->isVisibleTo(w.Form.get()));
            // The query is found under the same reference that the print window is handed in
            // printsThroughItsTemplates.
            QCOMPARE(FindNamedDataSet(QStringLiteral("M,EmployeeForm.Query")), static_cast<QObject*>(w->Query));
        }
        // A second opening writes no row again.
        TStaffWindow again;
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM SYS_EMPLOYEE_FIELD_TABLE")), 14);
        // Covers both openings: neither may have shown a message.
        QVERIFY2(rec.Recorder.Shown.isEmpty(), qPrintable(rec.Recorder.LastText()));
    }

    // The layout is read in slot order, a row without a slot last, on both back-ends.
    void layoutRowsWithoutSlotComeLast()
    {
        // The rows are stored before the window opens. Two have no order, and databases differ in
        // whether NULL sorts first or last, so the place of such rows cannot be left to a plain
        // ORDER BY.
        Exec(QStringLiteral("INSERT INTO SYS_EMPLOYEE_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, "
                            "FIELD_FIND_TYPE, FIELD_DISPLAY_WIDTH, FIELD_ORDER) VALUES "
                            "('EMPLOYEE_TEXT_FIELD7', '籍贯', 'String', 'T', 10, NULL), "
                            "('EMPLOYEE_NAME', '姓名', 'String', 'T', 10, 2), "
                            "('EMPLOYEE_TEXT_FIELD8', '民族', 'String', 'T', 10, 1), "
                            "('EMPLOYEE_ID', '工号', 'String', 'T', 10, NULL)"));
        TUser user;
        TScopedModalRunner runner(Runner(user));
        TStaffWindow w;
        // The defaults are for an empty table; a layout that already has rows, even just four, is
        // not filled up.
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM SYS_EMPLOYEE_FIELD_TABLE")), 4);
        // The number and the name lead whatever their stored order, here NULL and 2. The generic
        // fields follow by slot: 民族 with 1, then 籍贯 with none.
        QCOMPARE(w.Captions().mid(0, 4), (QStringList{"工号", "姓名", "民族", "籍贯"}));
    }

    void listsTheSubTree()
    {
        TUser user;
        // The choice counts from 1: item 3 of the offered orders is 按员工姓名排序, hence the ORDER BY
        // EMPLOYEE_NAME below.
        user.Choice = [](TSelectItemForm& f) {
            f.SelectItem = 3;
            return mrOk;
        };
        TScopedModalRunner runner(Runner(user));
        TStaffWindow w;
        QVERIFY2(w->Query->SQLText().endsWith(QStringLiteral(" ORDER BY EMPLOYEE_NAME")), qPrintable(w->Query->SQLText()));
        // Department 001 includes 001001 below it, so R2, R3 and R4 are listed. R1, who sits above
        // it at the company, is not.
        w.Select(QStringLiteral("001"));
        QCOMPARE(w.Records().size(), 3);
        QVERIFY(!w.Records().contains(QStringLiteral("R5")));
        w.Select(QStringLiteral("002"));
        QCOMPARE(w.Records(), QStringList{QStringLiteral("R5")});
        w.Select(QStringLiteral("001001"));
        QCOMPARE(w.Records(), QStringList{QStringLiteral("R4")});
        QCOMPARE(w->CurrentDeptName, QStringLiteral("销售一组"));
        w.Select(kTreeRootID);
        QCOMPARE(w.Records().size(), 5);
        // The order chosen at the first showing stays.
        QCOMPARE(user.Titles.size(), 1);
        // The department listed last is not read again.
        Employee("G001", "R6", "00006", "钱五", 6, 0, 0);
        // R6 was stored behind the window's back. Listing the same department again keeps the five
        // records it had, so whoever needs fresh rows cannot get them by this call alone.
        w->ListEmployees();
        QCOMPARE(w.Records().size(), 5);
    }

    // The department tree walked by its keys: each arrow goes on from the
    // department the one before reached and lists its employees, Right opens
    // a department, and the tree keeps the focus throughout.
    void treeWalkedByKeys()
    {
        TUser user;
        TScopedModalRunner runner(Runner(user));
        TStaffWindow w;
        // Key presses go to the widget with the focus, and focus needs an active window.
        QVERIFY(QTest::qWaitForWindowActive(w.Form.get()));
        w.Select(kTreeRootID);
        w->QZTreeView->setFocus(Qt::MouseFocusReason);
        // Right opens 001 and stays on it, so the next Down enters the child 001001. With 001
        // still closed, that Down would go to 002 at once.
        const std::pair<Qt::Key, const char*> walk[] = {
            {Qt::Key_Down, "001"}, {Qt::Key_Right, "001"}, {Qt::Key_Down, "001001"}, {Qt::Key_Down, "002"},
            {Qt::Key_Up, "001001"}};
        for (const auto& [key, dept] : walk) {
            PressKey(key);
            QCOMPARE(w->CurrentDeptID, QString::fromLatin1(dept));
            // Listing employees after each key must not pull the focus into the grid, or the next
            // arrow would move there and not in the tree.
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->QZTreeView));
        }
        // The walk ends on 001001, whose one employee is R4: the list has followed the keys to the
        // last department.
        QCOMPARE(w.Records(), QStringList{QStringLiteral("R4")});
    }

    void findAsksTheOrderAgain()
    {
        TUser user;
        TScopedModalRunner runner(Runner(user));
        TStaffWindow w;
        // Set after the window has opened, so it answers the find dialog and not something that
        // came up during opening.
        user.Other = [&](QDialog& d) {
            // The same answer is asked for every dialog the runner has no special field for; one
            // that is not the find form is cancelled.
            auto* f = dynamic_cast<TQZFindForm*>(&d);
            if (!f)
                return mrCancel;
            // The form is shown, filled and hidden by hand in place of its modal loop; its
            // result() then tells the window how it was closed.
            f->show();
            FindBy(*f, QStringLiteral("员工姓名"), QStringLiteral("等于"), QStringLiteral("张一"));
            f->hide();
            return f->result();
        };
        w->button_find->click();
        // One question from the first showing and one from the find. Merely selecting a department
        // does not add to this count.
        QCOMPARE(user.Titles.count(QStringLiteral("排序方式选择")), 2);
        QCOMPARE(w.Records(), QStringList{QStringLiteral("R2")});
        // The caption above the list must name the searched value, so that a shortened list can be
        // told from the full one.
        QVERIFY2(w->QZ3DLabel1->Caption().startsWith(QStringLiteral("查找条件：")) && w->QZ3DLabel1->Caption().contains("张一"),
                 qPrintable(w->QZ3DLabel1->Caption()));
        // The condition holds in every department; a department without a match lists nothing.
        w.Select(QStringLiteral("002"));
        // R5, the employee of 002, does not match the name searched for, and changing the
        // department has not dropped the condition.
        QVERIFY(w.Records().isEmpty());
        // "全部数据": no condition.
        user.Other = [](QDialog& d) {
            auto* f = dynamic_cast<TQZFindForm*>(&d);
            if (!f)
                return mrCancel;
            f->show();
            f->AllDataButton->click();
            f->hide();
            return f->result();
        };
        w->button_find->click();
        // The condition is gone but the department is not: 002 is still selected, so R5 comes back
        // and not the whole staff.
        QCOMPARE(w.Records(), QStringList{QStringLiteral("R5")});
        QCOMPARE(w->QZ3DLabel1->Caption(), QStringLiteral("查找条件："));
        // Choosing all data asks for the order again as well: opening, find, and all data make
        // three.
        QCOMPARE(user.Titles.count(QStringLiteral("排序方式选择")), 3);
    }

    void refusals()
    {
        TScopedMessageRecorder rec;
        TUser user;
        TScopedModalRunner runner(Runner(user));
        TStaffWindow w;
        // No department has been selected yet and the window lists the whole company. A new
        // employee needs a department, so adding is refused there.
        w->button_add->click();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("必须选择一个部门名称节点"));
        // The list of a department without employees.
        Exec(QStringLiteral("DELETE FROM QZ_EMPLOYEE_TABLE WHERE COMPANY_ID = '002'"));
        // Selecting the department after the delete reads its list, which is now empty, and the
        // four buttons below have no current record.
        w.Select(QStringLiteral("002"));
        w->button_edit->click();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("没有员工资料"));
        w->button_check->click();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("没有员工记录"));
        // The texts are compared to the last character: the refusal for documents has a full-width
        // comma, the one for pictures a plain one.
        w->SpeedButton2->click();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("没有员工记录，不能有员工电子文档"));
        w->SpeedButton3->click();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("没有员工记录,不能有员工图片资料"));
        // The handler is called directly because the button is hidden from this user. The refusal
        // has to sit in the handler too and not just in the button's visibility.
        w->Button_OtherClick(nullptr);
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("只有系统管理员才能设置"));
        // A refused add or edit must not have opened the editor at all, whatever message it gave.
        QVERIFY(!user.Titles.contains(QStringLiteral("员工资料录入编辑窗口")));
    }

    void aCompanyWithoutDepartments()
    {
        // init() has already made a staff, which is taken down before the new one is made. The new
        // one is put into m_db, so cleanup() ends it as usual.
        EndStaff(m_db);
        m_db = FreshStaff(false);
        // Just the company's own row stays, so the tree has a root and no department that could be
        // selected.
        Exec(QStringLiteral("DELETE FROM SYS_COMPANY_TABLE WHERE COMPANY_ID <> 'G001'"));
        TScopedMessageRecorder rec;
        TUser user;
        TScopedModalRunner runner(Runner(user));
        TStaffWindow w;
        // Add and edit notice the missing departments separately and tell the user in different
        // words, so both are pressed.
        w->button_add->click();
        QCOMPARE(rec.Recorder.LastText(),
                 QStringLiteral("必须先关闭这个窗口，然后打开“公司部门资料录入编辑”窗口输入部门名称资料"));
        w->button_edit->click();
        QCOMPARE(rec.Recorder.LastText(),
                 QStringLiteral("必须先在“基本数据录入编辑”菜单下打开“公司部门资料录入编辑”窗口输入部门名称资料"));
    }

    void moveToAnotherDepartment()
    {
        TScopedMessageRecorder rec;
        TUser user;
        TScopedModalRunner runner(Runner(user));
        TStaffWindow w;
        // The record is made current before the other workstation writes, so the window still
        // holds the old telephone when the move starts.
        w.Current(QStringLiteral("R2"));
        // Another workstation changes the employee's telephone meanwhile.
        auto second = m_db->OpenSecondLink(QStringLiteral("second"));
        QVERIFY(ExecSQL(QStringLiteral("second"),
                        QStringLiteral("UPDATE QZ_EMPLOYEE_TABLE SET EMPLOYEE_TEXT_FIELD6 = '13800000000' "
                                       "WHERE EMPLOYEE_RECORD_ID = 'R2'")));
        user.Dept = ChooseDept(QStringLiteral("002"), QStringLiteral("财务部"));
        w->button_check->click();
        QVERIFY2(rec.Recorder.Shown.isEmpty(), qPrintable(rec.Recorder.LastText()));
        // The name shown in the list changes along with the stored department, without the list
        // being read again.
        QCOMPARE(w->Query->FieldByName(QStringLiteral("COMPANY_DEPT_NAME")).AsString(), QStringLiteral("财务部"));
        QCOMPARE(EmployeeColumn(QStringLiteral("R2"), "COMPANY_ID"), QStringLiteral("002"));
        // A move counts as a change of the record, so it is stamped with the session's user like
        // an edit in the editor.
        QCOMPARE(EmployeeColumn(QStringLiteral("R2"), "EDIT_NAME"), QStringLiteral("张三"));
        // Writing back the whole record as the window had read it would restore the old telephone
        // here.
        QCOMPARE(EmployeeColumn(QStringLiteral("R2"), "EMPLOYEE_TEXT_FIELD6"), QStringLiteral("13800000000"));
        // The window stayed in browse; the moved employee stays in the list until it is read again.
        QVERIFY(!w->Query->IsEditing());
        QVERIFY(w->DBGrid1->isEnabled());
        QVERIFY(w.Records().contains(QStringLiteral("R2")));

        // The same department, or a cancelled picker: nothing is written.
        w.Current(QStringLiteral("R3"));
        // R3 is already in 001, so the picker returns the department the employee has.
        user.Dept = ChooseDept(QStringLiteral("001"), QStringLiteral("销售部"));
        w->button_check->click();
        // Without an answer for the picker the runner's user cancels it.
        user.Dept = nullptr;
        w->button_check->click();
        // The editor's name would have been stamped by any move, so its being empty shows that
        // neither attempt wrote the record.
        QCOMPARE(EmployeeColumn(QStringLiteral("R3"), "EDIT_NAME"), QString());
        QCOMPARE(EmployeeColumn(QStringLiteral("R3"), "COMPANY_ID"), QStringLiteral("001"));
        // To the company itself.
        user.Dept = ChooseDept(kTreeRootID, QStringLiteral("晴川置业"));
        w->button_check->click();
        // The company is a valid target for a move although it is refused for a new employee: its
        // key is stored like that of a department.
        QCOMPARE(EmployeeColumn(QStringLiteral("R3"), "COMPANY_ID"), kTreeRootID);
        // Four pickers were opened: the move of R2, the same department, the cancelled one, and
        // the company.
        QCOMPARE(user.Titles.count(QStringLiteral("部门选择窗口")), 4);
    }

    // Unlike the program's own quiet edits, a move is checked as any save.
    void aRefusedMoveWritesNothing()
    {
        // Done before the window opens, so the record is already read with its missing arrangement
        // number and the move meets a fault it did not cause.
        Exec(QStringLiteral("UPDATE QZ_EMPLOYEE_TABLE SET EMPLOYEE_ORDER_ID = NULL WHERE EMPLOYEE_RECORD_ID = 'R3'"));
        TScopedMessageRecorder rec;
        TUser user;
        user.Dept = ChooseDept(QStringLiteral("002"), QStringLiteral("财务部"));
        TScopedModalRunner runner(Runner(user));
        TStaffWindow w;
        w.Current(QStringLiteral("R3"));
        w->button_check->click();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("排列序号必须有一个值"));
        QCOMPARE(EmployeeColumn(QStringLiteral("R3"), "COMPANY_ID"), QStringLiteral("001"));
        // After the refusal the window must be back in browse and the row must show the old
        // department, or the new name would stand in the list while the table still has 001.
        QVERIFY(!w->Query->IsEditing());
        QCOMPARE(w->Query->FieldByName(QStringLiteral("COMPANY_DEPT_NAME")).AsString(), QStringLiteral("销售部"));
    }

    void newEmployees_data()
    {
        // `automatic` is the numbering switch, `typed` what the user enters, `record` the record
        // id expected in the table, and `number` the employee number expected there.
        QTest::addColumn<bool>("automatic");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("number");
        // The two cases expect different first letters in the record id. The digits 240305 in both
        // agree with the creation date 2024-03-05 checked below. With five employees in the staff,
        // the automatic number is 00006.
        QTest::newRow("automatic numbers") << true << QString() << "E7240305100000" << "00006";
        QTest::newRow("typed numbers") << false << "XS-9" << "A7240305100000" << "XS-9";
    }
    void newEmployees()
    {
        QFETCH(bool, automatic);
        QFETCH(QString, typed);
        QFETCH(QString, record);
        QFETCH(QString, number);
        // The switch is a row of SYS_ID_TABLE and is stored before the window is made, so both the
        // window and its editor find it.
        Exec(QStringLiteral("INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES ('员工编号', ?)"),
             {automatic ? QStringLiteral("是") : QStringLiteral("否")});
        TScopedMessageRecorder rec;
        TUser user;
        QString shownNumber;
        user.Editor = [&](TEditEmployeeForm& e) {
            // Read before anything is typed: with automatic numbers the editor opens with the
            // number filled in, otherwise the field is empty and left to the user.
            shownNumber = e.QZDBEdit41->text();
            if (!typed.isEmpty())
                e.Query->FieldByName(QStringLiteral("EMPLOYEE_ID")).SetAsString(typed);
            e.Query->FieldByName(QStringLiteral("EMPLOYEE_NAME")).SetAsString(QStringLiteral("孙六"));
            // The record is stored by the save button inside the editor. The mrCancel returned
            // afterwards is just how the dialog ends and must not undo it.
            e.button_save->click();
            return mrCancel;
        };
        TScopedModalRunner runner(Runner(user));
        TStaffWindow w;
        w.Select(QStringLiteral("001001"));
        w->button_add->click();
        QVERIFY2(rec.Recorder.Shown.isEmpty(), qPrintable(rec.Recorder.LastText()));
        QCOMPARE(shownNumber, automatic ? number : QString());
        QCOMPARE(EmployeeColumn(record, "EMPLOYEE_ID"), number);
        // The new employee belongs to the department selected in the tree when add was pressed;
        // the editor is not told of it by the test.
        QCOMPARE(EmployeeColumn(record, "COMPANY_ID"), QStringLiteral("001001"));
        // The next arrangement number after the five employees of the staff.
        QCOMPARE(EmployeeColumn(record, "EMPLOYEE_ORDER_ID"), QStringLiteral("6"));
        QCOMPARE(EmployeeColumn(record, "CREATE_NAME"), QStringLiteral("张三"));
        QCOMPARE(EmployeeColumn(record, "CREATE_DATE").left(10), QStringLiteral("2024-03-05"));
        QCOMPARE(w->Query->FieldByName(QStringLiteral("COMPANY_DEPT_NAME")).AsString(), QStringLiteral("销售一组"));
    }

    void aDuplicateNumberIsRefused()
    {
        TScopedMessageRecorder rec;
        TUser user;
        bool numberFocused = false;
        user.Editor = [&](TEditEmployeeForm& e) {
            // 00003 is one of the five numbers already given out, and none of the other inputs is
            // at fault.
            e.Query->FieldByName(QStringLiteral("EMPLOYEE_ID")).SetAsString(QStringLiteral("00003"));
            e.Query->FieldByName(QStringLiteral("EMPLOYEE_NAME")).SetAsString(QStringLiteral("孙六"));
            e.button_save->click();
            // The focus is read while the editor is still open: the refusal has to lead the user
            // to the field to correct.
            numberFocused = e.focusWidget() == e.QZDBEdit41;
            // The refused record is given up here, so that the window does not stay in the middle
            // of an insert.
            e.button_cancel->click();
            return mrCancel;
        };
        TScopedModalRunner runner(Runner(user));
        TStaffWindow w;
        w.Select(QStringLiteral("002"));
        w->button_add->click();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("员工编号重复"));
        QVERIFY(numberFocused);
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM QZ_EMPLOYEE_TABLE")), 5);
        // The editor is gone: the window's check no longer names its edit.
        QVERIFY(!w->CheckData.front().FocusControl);
    }

    void deleteTakesTheAttachments()
    {
        const TAttachmentKind& files = EmployeeFiles();
        const TAttachmentKind& pictures = EmployeePictures();
        // An attachment is two rows under one id: the list row names its owner, the body row has
        // just the id and the content. Table and column names come from the kind, so the same
        // helper serves files and pictures.
        auto item = [](const TAttachmentKind& k, const char* owner, const char* id) {
            Exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5) VALUES (?, ?, 't', 1)")
                     .arg(k.ListTable, k.OwnerColumn, k.IdColumn, k.TitleColumn, k.OrderColumn),
                 {QString::fromLatin1(owner), QString::fromLatin1(id)});
            Exec(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)").arg(k.BlobTable, k.IdColumn, k.BlobColumn),
                 {QString::fromLatin1(id), QByteArray("body")});
        };
        // R2 gets a file and a picture, to be deleted with the employee. X2 belongs to R3 and must
        // survive.
        item(files, "R2", "X1");
        item(files, "R3", "X2");
        item(pictures, "R2", "Y1");
        // A body left behind by an earlier failure.
        Exec(QStringLiteral("INSERT INTO QZ_EMPLOYEE_DETAIL_FILE_TABLE (FILE_RECORD_ID, FILE_SAVE_NAME) VALUES ('X9', ?)"),
             {QByteArray("lost")});
        TScopedMessageRecorder rec;
        TUser user;
        TScopedModalRunner runner(Runner(user));
        TStaffWindow w;

        // A failing delete of a picture's body keeps the employee and every attachment.
        m_db->RefuseDeletes(pictures.BlobTable, pictures.IdColumn, QStringLiteral("Y1"));
        w.Current(QStringLiteral("R2"));
        w->button_delete->click();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("该员工的图片记录删除过程发生错误"));
        // The picture's body is refused, yet the employee and the file rows have to be there as
        // well, so whatever was deleted before the failure must be taken back.
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM QZ_EMPLOYEE_TABLE WHERE EMPLOYEE_RECORD_ID = 'R2'")), 1);
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM QZ_EMPLOYEE_MASTER_FILE_TABLE")), 2);
        // X1, X2 and the ownerless X9: the failed delete leaves even the leftover body as it was.
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM QZ_EMPLOYEE_DETAIL_FILE_TABLE")), 3);
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM QZ_EMPLOYEE_MASTER_PICTURE_TABLE")), 1);
        QVERIFY(w.Records().contains(QStringLiteral("R2")));

        // The same delete is then repeated without the refusal, so the first failure can be put
        // down to it alone.
        m_db->AcceptDeletes(pictures.BlobTable);
        // Cleared because the next check counts the texts: a successful delete shows the question
        // and nothing more.
        rec.Recorder.Clear();
        w.Current(QStringLiteral("R2"));
        w->button_delete->click();
        QCOMPARE(rec.Recorder.Texts().size(), 1);
        QVERIFY(rec.Recorder.LastText().startsWith(QStringLiteral("请确认是否删除")));
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM QZ_EMPLOYEE_TABLE WHERE EMPLOYEE_RECORD_ID = 'R2'")), 0);
        // What remains is the file of R3; the employee's own attachments are selected by owner,
        // and R3's list row and body are both still there.
        QCOMPARE(Stored(QStringLiteral("SELECT FILE_RECORD_ID FROM QZ_EMPLOYEE_MASTER_FILE_TABLE")), QStringLiteral("X2"));
        QCOMPARE(Stored(QStringLiteral("SELECT FILE_RECORD_ID FROM QZ_EMPLOYEE_DETAIL_FILE_TABLE")), QStringLiteral("X2"));
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM QZ_EMPLOYEE_MASTER_PICTURE_TABLE")), 0);
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM QZ_EMPLOYEE_DETAIL_PICTURE_TABLE")), 0);
    }

    void theDesignerByName()
    {
        // Set before the window is made, since the window shows the settings button to
        // administrators only.
        SessionIsAdmin = true;
        RegisterFormOpener(QStringLiteral("SetEmployeeFieldForm"), [](QWidget* owner) { return new TDesignerStandIn(owner); });
        // A failed check returns from the test at once, so the opener is removed by a guard and
        // not by a last line that might not be reached.
        auto unregister = qScopeGuard([] { UnregisterFormOpener(QStringLiteral("SetEmployeeFieldForm")); });
        TUser user;
        TScopedModalRunner runner(Runner(user));
        user.Other = [](QDialog& d) {
            auto* designer = dynamic_cast<TDesignerStandIn*>(&d);
            // Run() is called by the runner, and the window then reads LayoutChanged from the same
            // object. Any other dialog is cancelled.
            return designer ? designer->Run() : mrCancel;
        };
        TStaffWindow w;
        QVERIFY(w->Button_Other->isVisibleTo(w.Form.get()));
        QCOMPARE(w->Button_Other->text(), QStringLiteral("设 置"));
        // Another user's saved columns of the grid.
        Exec(QStringLiteral("INSERT INTO SYS_EMPLOYEE_DBGRID_TABLE (USE_ID, FORM_NAME, DBGRID_NAME, FIELD_NAME, FIELD_WIDTH, "
                            "FIELD_ORDER) VALUES ('U2', 'EmployeeForm', 'DBGrid1', 'EMPLOYEE_ID', 80, 1)"));
        // Kept for the comparison after the rename: a new caption must leave columns, condition
        // and order of the query as they are.
        const QString query = w->Query->SQLText();
        // Closed without a change: nothing is rebuilt.
        TDesignerStandIn::Rename.clear();
        w->Button_Other->click();
        QCOMPARE(TDesignerStandIn::Opened, 1);
        // The columns another user saved survive an opening without a change; a needless rebuild
        // would have deleted them.
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM SYS_EMPLOYEE_DBGRID_TABLE")), 1);
        QCOMPARE(w.Captions().first(), QStringLiteral("员工编号"));
        // A change: the layout is read again, every user's columns go, the list is rebuilt in its order.
        TDesignerStandIn::Rename = QStringLiteral("工号");
        w->Button_Other->click();
        // The row belongs to user U2, who did not open the designer. Saved columns go for
        // everyone, since they describe a layout that no longer holds.
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM SYS_EMPLOYEE_DBGRID_TABLE")), 0);
        QCOMPARE(w.Captions().first(), QStringLiteral("工号"));
        QCOMPARE(w->Query->SQLText(), query);
        // The rebuilt list must leave the grid as the page in front.
        QCOMPARE(w->GridPages->currentWidget(), static_cast<QWidget*>(w->DBGrid1));
        // Still the one question from the opening: rebuilding keeps the chosen order and does not
        // ask again.
        QCOMPARE(user.Titles.count(QStringLiteral("排序方式选择")), 1);
    }

    // The real designer: slot 2 renamed; the name keeps its list place.
    void theDesignerRenamesTheName()
    {
        // Needed although initTestCase has registered the forms: theDesignerByName may have run
        // before and removed the designer's opener.
        RegisterEmployeeForms();
        SessionIsAdmin = true;
        TUser user;
        TScopedModalRunner runner(Runner(user));
        user.Other = [](QDialog& d) {
            auto* designer = dynamic_cast<TSetEmployeeFieldForm*>(&d);
            if (!designer)
                return int(mrCancel);
            // PlaySlot presses a button of the designer, so the window is shown first, which its
            // own modal loop would otherwise do.
            designer->show();
            PlaySlot(*designer, 2, {QStringLiteral("姓名")});
            return int(mrCancel);
        };
        TStaffWindow w;
        w->Button_Other->click();
        QCOMPARE(Stored(QStringLiteral("SELECT FIELD_DISPLAY_NAME FROM SYS_EMPLOYEE_FIELD_TABLE WHERE FIELD_NAME = 'EMPLOYEE_NAME'")),
                 QStringLiteral("姓名"));
        // The name is edited in slot 2 but stands at place 1 of the list, the number being at 0.
        // Storing the slot number would give it the department's place, and the check of the first
        // three captions guards the same thing on screen.
        QCOMPARE(Stored(QStringLiteral("SELECT FIELD_ORDER FROM SYS_EMPLOYEE_FIELD_TABLE WHERE FIELD_NAME = 'EMPLOYEE_NAME'")),
                 QStringLiteral("1"));
        QCOMPARE(w.Captions().mid(0, 3), (QStringList{"员工编号", "姓名", "任职部门"}));
    }

    void printsThroughItsTemplates()
    {
        // Takes the place of the print window and keeps what it was opened with, so the test can
        // look at the input without printing. It has to exist before the button is pressed.
        TScopedFormStandIn<TSelectPrintTableInput> print;
        TUser user;
        TScopedModalRunner runner(Runner(user));
        TStaffWindow w;
        w->button_print->click();
        QCOMPARE(print.Inputs().size(), 1);
        const TSelectPrintTableInput& p = print.Last();
        QCOMPARE(p.PrintIndex, QStringLiteral("EmployeeFormMaster"));
        QCOMPARE(p.KindCaption, QStringLiteral("设置员工资料报表(报表模版)"));
        QCOMPARE(p.TemplateKind, 1);
        // The templates reach the data by this name, the one a TStaffWindow's query is found under
        // in aNewLayoutAndItsColumns.
        QCOMPARE(p.MasterDataSetRef, QStringLiteral("M,EmployeeForm.Query"));
        QCOMPARE(p.TemplateTable, QStringLiteral("SYS_PRINT_SUM_MONEY_TABLE"));
        // Fourteen print fields and fourteen sheet columns, as many as the layout has rows: the
        // five extra columns of the grid are not handed over.
        QCOMPARE(int(p.PrintFields.size()), 14);
        QVERIFY(p.ExcelEnabled);
        QCOMPARE(p.ExcelReportName, QStringLiteral("员工资料"));
        // The sheet gets the window's own query, so it exports the list as it is found and sorted
        // at the moment.
        QCOMPARE(p.ExcelDataSet.data(), static_cast<TQZDataSet*>(w->Query));
        QCOMPARE(p.ExcelColumns.size(), 14);
        QCOMPARE(p.ExcelColumns.at(2).FieldName, QStringLiteral("COMPANY_DEPT_NAME"));
    }

    // The window as it opens, with the sort choice up over it, answered by
    // its keys: behind the choice the list shows no column names of the
    // database; the choice's title has room in its title bar; the arrow
    // and Esc (确定) choose the second order.
    void theSortChoiceAsItOpens()
    {
        TUser user;
        QStringList headings;
        int choiceWidth = 0, titleNeed = 0;
        user.Choice = [&](TSelectItemForm& f) {
            // The form is really run here and the inner function is called while it is up, unlike
            // the other tests, which answer in its place.
            return ExecAnsweredByKeys(f, [&] {
                QWidget* window = nullptr;
                // The TStaffWindow below is still being constructed while the question is up, so
                // the test has no handle on the window yet and looks for it among the top-level
                // widgets.
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (qobject_cast<TEmployeeForm*>(w) && w->isVisible())
                        window = w;
                QVERIFY(window);
                for (auto* grid : window->findChildren<TQZNDBGrid*>()) {
                    QHeaderView* header = grid->horizontalHeader();
                    // Only columns a user could see are collected: neither hidden nor of zero
                    // width.
                    for (int c = 0; c < header->count(); ++c)
                        if (!header->isSectionHidden(c) && header->sectionSize(c) > 0)
                            headings << grid->model()->headerData(c, Qt::Horizontal).toString();
                }
                QVERIFY(window->grab().save(QDir(ScreenshotFolder()).filePath(QStringLiteral("employee-opening.png"))));
                QVERIFY(f.grab().save(QDir(ScreenshotFolder()).filePath(QStringLiteral("employee-sortchoice.png"))));
                // Both widths are taken while the choice is open and compared after the window has
                // finished opening, when the form is gone.
                choiceWidth = f.width();
                titleNeed = TitleBarWidth(&f);
                // Down moves from the first order to the second, and Esc then accepts it, which
                // the ORDER BY EMPLOYEE_ID at the end confirms.
                PressKey(Qt::Key_Down);
                PressKey(Qt::Key_Escape);
            });
        };
        TScopedModalRunner runner(Runner(user));
        TStaffWindow w;
        QCOMPARE(user.Titles, QStringList{QStringLiteral("排序方式选择")});
        for (const QString& heading : headings)
            QVERIFY2(!heading.contains(QRegularExpression(QStringLiteral("[A-Z]{2}"))), qPrintable(heading));
        QVERIFY2(choiceWidth >= titleNeed, qPrintable(QStringLiteral("%1 < %2").arg(choiceWidth).arg(titleNeed)));
        QVERIFY2(w->Query->SQLText().endsWith(QStringLiteral(" ORDER BY EMPLOYEE_ID")), qPrintable(w->Query->SQLText()));
    }

    void theWindowAsAUserSeesIt()
    {
        // An administrator, so that the settings button is part of the tool bar that is checked
        // and pictured.
        SessionIsAdmin = true;
        TUser user;
        TScopedModalRunner runner(Runner(user));
        TStaffWindow w;
        w.Select(QStringLiteral("001"));
        QCOMPARE(w->windowTitle(), QStringLiteral("员工资料录入编辑窗口"));
        QCOMPARE(w->Panel5->width(), 220);
        QStringList bar;
        // The captions are gathered from the buttons a user would see. Each expected one has to be
        // among them, but their order and further buttons are not checked.
        for (QToolButton* b : w->ToolBar1->findChildren<QToolButton*>())
            if (b->isVisibleTo(w.Form.get()))
                bar << b->text();
        for (const QString& caption : {"增加F5", "编辑F6", "删除F7", "查找F10", "设 置", "移动", "打印F11", "关闭F12"})
            QVERIFY2(bar.contains(caption), qPrintable(caption));
        // Storing is done in the editor window, so the save button has no place in the bar while
        // the list is browsed.
        QVERIFY(!w->button_save->isVisibleTo(w.Form.get()));
        QCOMPARE(w->SpeedButton3->text(), QStringLiteral("相关图片资料"));
        QCOMPARE(w->SpeedButton2->text(), QStringLiteral("相关电子文档资料"));
        // The strip keeps its buttons in the middle.
        QCOMPARE(w->Panel3->x(), qRound((w->Panel6->width() - w->Panel3->width()) / 2.0));
        QVERIFY(w.Form->grab().save(QDir(ScreenshotFolder()).filePath(QStringLiteral("employee-window.png"))));
    }
};

QTEST_MAIN(TestEmployeeForm)
#include "tst_employeeform.moc"
