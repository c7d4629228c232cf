// QZ_DB_TEST: the department window and the department picker on a new
// database: ids and order numbers within the parent, the four-level limit,
// the delete refusals (sub-departments not yet expanded, employees), the
// company record made by its first edit and the renaming of the program,
// the printed lists with their numbering and telephones, and the picker's
// reload rule.
#include "DeptFormUnit.h"
#include "PrevFormUnit.h"
#include "QZChildMessages.h"
#include "QZDataBaseUnit.h"
#include "QZEditUnit.h"
#include "QZMessageService.h"
#include "QZModalRunner.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"
#include "QZTestActingRecorder.h"
#include "QZTestDb.h"
#include "QZTreeViewUnit.h"
#include "SelectDeptFormUnit.h"
#include "SelectItemFormUnit.h"

#include <QMainWindow>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTreeWidgetItemIterator>
#include <QtTest>

namespace {

// Searches the whole tree and returns null when the id is not there. Nodes that carry no data are
// passed over. It finds just what has been loaded: a sub-department of a node that was never
// expanded is not found, even though its row is stored.
QTreeWidgetItem* NodeOf(TQZTreeView* tree, const QString& id)
{
    TTreeData data;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (TQZTreeView::NodeData(*it, &data) && data.ID == id)
            return *it;
    return nullptr;
}

// Moves the current item and leaves it to the window's own handling to set CurrentID, which is
// then checked. A missing node fails the test and leaves this helper, but the calling test goes on
// with the old selection.
void Select(TDeptForm& f, const QString& id)
{
    QTreeWidgetItem* node = NodeOf(f.QZTreeView, id);
    QVERIFY2(node, qPrintable(id));
    f.QZTreeView->setCurrentItem(node);
    QCOMPARE(f.CurrentID, id);
}

// Returns a single value as text, so counts and order numbers are compared with strings such as
// "4".
QString Stored(const QString& sql, const QVariantList& params = {}) { return GetSQLString(kDataBaseAlias, sql, params); }

// Writes the row past the window, so none of its rules apply. The caller must keep the scheme
// itself: a department under the company has the prior id G001 and three digits, and a child has
// its parent's id plus three more, such as 001001 under 001.
void Dept(const QString& id, const QString& prior, int order, const QString& name, const QString& phone = {})
{
    QVERIFY(ExecSQL(kDataBaseAlias,
                    QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, ORDER_ID, COMPANY_NAME, COMPANY_PHONE) "
                                   "VALUES (?, ?, ?, ?, ?)"),
                    {id, prior, order, name, phone}));
}

// Adds a department under the selected node through the window.
QString AddDept(TDeptForm& f, const QString& name)
{
    f.button_add->click();
    // A refused add never reaches the Insert state. The empty result then fails the caller's
    // comparison with the expected id.
    if (f.Query->State() != TDataSetState::Insert)
        return {};
    f.Query->FieldByName(QStringLiteral("COMPANY_NAME")).SetAsString(name);
    f.button_save->click();
    // Finds the new id by name, so a test must not use the same name twice.
    return Stored(QStringLiteral("SELECT COMPANY_ID FROM SYS_COMPANY_TABLE WHERE COMPANY_NAME = ?"), {name});
}

} // namespace

class TestDept : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TQZTestDb> m_db;
    // The print choice the user makes (0: cancel) and the previews shown.
    int m_choice = 0;
    // Holds copies of the reports, which stay usable after the preview and the window are gone.
    QList<TDeptReport> m_previews;

    // Session values, rights and rows written with Dept should be in place before this call, since
    // the window starts from them.
    TQZFormPtr<TDeptForm> Open()
    {
        auto f = MakeForm<TDeptForm>(nullptr);
        f->show();
        return f;
    }

    // Prints through the window; the preview that opens beside it is noted
    // with its report and closed.
    void Print(TDeptForm& f)
    {
        // Remembers the preview that was open before the click, so that an old one is not mistaken
        // for a new one.
        const QPointer<TPrevForm> before = PrevForm;
        f.button_print->click();
        // No new preview means that the choice was cancelled or that there was nothing to print.
        // The caller sees it by m_previews not growing.
        if (!PrevForm || PrevForm == before)
            return;
        QVERIFY(PrevForm->isVisible());
        QCOMPARE(PrevForm->Report().Name,
                 f.LastReport.RunningNumbers ? QStringLiteral("RepDeptOrder") : QStringLiteral("RepDept"));
        m_previews << f.LastReport;
        PrevForm->close();
        // A closed preview may be freed only when events are next processed, so the check is
        // repeated for a while. Waiting here also gives the next print a clear start.
        QTRY_VERIFY(!PrevForm);
    }

private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }
    void init()
    {
        InitSessionValues();
        m_db = std::make_unique<TQZTestDb>();
        QVERIFY(CreateTables(m_db->Link()));
        QVERIFY(ExecSQL(kDataBaseAlias, QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, USE_PASSWORD, SYS_USER, "
                                                       "STOP_RIGHT) VALUES ('U1', 'U1', 'x', '否', '有效')")));
        // Looks up the program's ids by its name instead of repeating them. If the name matched no
        // program, the statement would still succeed with no row inserted, and the window would
        // open without rights.
        QVERIFY(ExecSQL(kDataBaseAlias,
                        QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, BROWSE_RIGHT, "
                                       "PRINT_RIGHT) SELECT 'U1', COMPOSE_ID, PROGRAM_ID, '是', '是', '是' FROM SYS_PROGRAM_TABLE "
                                       "WHERE PROGRAM_NAME = '公司部门资料录入编辑'")));
        SessionUserID = QStringLiteral("U1");
        // This name is expected in CREATE_NAME of the departments added through the window.
        SessionUserName = QStringLiteral("张三");
        SessionWorkDate = QStringLiteral("2024-03-05");
        // Serves as the text of the company node as long as no company record is stored.
        SessionCompanyName = QStringLiteral("晴川置业");
        m_choice = 0;
        m_previews.clear();
        // Answers the print choice in place of a user and reads m_choice when the dialog is run,
        // so a test can change it between two prints. Other dialogs are rejected.
        SetModalRunner([this](QDialog& d) {
            if (auto* choice = qobject_cast<TSelectItemQueryForm*>(&d)) {
                if (m_choice == 0)
                    return int(QDialog::Rejected);
                // The radio items count from 0 and m_choice from 1, because 0 stands for cancel:
                // m_choice 2 selects item 1.
                choice->RadioGroup->SetItemIndex(m_choice - 1);
                choice->Button_ok->click();
                return choice->result();
            }
            return int(QDialog::Rejected);
        });
    }
    void cleanup()
    {
        SetModalRunner(nullptr);
        // companyRecordAndRenaming sets a main window that is local to it as the target. That
        // window is gone by now and must not stay registered.
        SetMessageTarget(nullptr);
        m_db.reset();
    }

    void idsOrdersAndLevels()
    {
        TScopedMessageRecorder rec;
        auto f = Open();
        QCOMPARE(f->windowTitle(), QStringLiteral("公司部门资料录入编辑窗口"));
        // The company node is there and selected although the table has no row G001 yet.
        QCOMPARE(f->CurrentID, QStringLiteral("G001"));
        QCOMPARE(f->QZTreeView->topLevelItem(0)->text(0), QStringLiteral("晴川置业"));
        QCOMPARE(f->PanelStack->currentWidget(), f->Panel5);

        // Ids directly under the company do not take over its G001 but start at 001.
        QCOMPARE(AddDept(*f, QStringLiteral("销售部")), QStringLiteral("001"));
        // The number 002 also shows that the company node is still the current one after a save.
        // Had the selection moved to the new department, this one would have become 001001.
        QCOMPARE(AddDept(*f, QStringLiteral("财务部")), QStringLiteral("002"));
        QCOMPARE(Stored(QStringLiteral("SELECT PRIOR_ID FROM SYS_COMPANY_TABLE WHERE COMPANY_ID = '002'")), QStringLiteral("G001"));
        QCOMPARE(Stored(QStringLiteral("SELECT ORDER_ID FROM SYS_COMPANY_TABLE WHERE COMPANY_ID = '002'")), QStringLiteral("2"));
        QCOMPARE(Stored(QStringLiteral("SELECT CREATE_NAME FROM SYS_COMPANY_TABLE WHERE COMPANY_ID = '002'")), QStringLiteral("张三"));
        // both appear under the company node at once
        QVERIFY(NodeOf(f->QZTreeView, QStringLiteral("001")));
        QVERIFY(NodeOf(f->QZTreeView, QStringLiteral("002")));

        Select(*f, QStringLiteral("001"));
        QCOMPARE(f->PanelStack->currentWidget(), f->Panel4);
        QCOMPARE(f->Edit_DeptName->text(), QStringLiteral("销售部"));
        // Below a department the new id is the parent's id plus three digits, and numbering starts
        // again: 001 gives 001001 with order number 1.
        QCOMPARE(AddDept(*f, QStringLiteral("一组")), QStringLiteral("001001"));
        QCOMPARE(Stored(QStringLiteral("SELECT ORDER_ID FROM SYS_COMPANY_TABLE WHERE COMPANY_ID = '001001'")), QStringLiteral("1"));
        Select(*f, QStringLiteral("001001"));
        QCOMPARE(AddDept(*f, QStringLiteral("一班")), QStringLiteral("001001001"));
        Select(*f, QStringLiteral("001001001"));
        QCOMPARE(AddDept(*f, QStringLiteral("一队")), QStringLiteral("001001001001")); // level 3 still takes a child
        Select(*f, QStringLiteral("001001001001"));
        rec.Recorder.Clear();
        // Clicks the button directly, because the message is what counts here. The selected id has
        // twelve digits, three for each of the four levels.
        f->button_add->click();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("部门只能有四级"));
        // The refusal must come before a new record is opened, or the window would be left in an
        // unfinished insert.
        QCOMPARE(f->Query->State(), TDataSetState::Browse);

        // renaming a department renames its node; a taken order is refused
        Select(*f, QStringLiteral("002"));
        f->button_edit->click();
        // Panel6 is locked while the record is being edited and is released again by the save.
        QVERIFY(!f->Panel6->isEnabled());
        f->Query->FieldByName(QStringLiteral("COMPANY_NAME")).SetAsString(QStringLiteral("财务中心"));
        f->button_save->click();
        QVERIFY(f->Panel6->isEnabled());
        QCOMPARE(NodeOf(f->QZTreeView, QStringLiteral("002"))->text(0), QStringLiteral("财务中心"));
        f->button_edit->click();
        // Number 1 belongs to 001, which has the same parent. The sub-department 001001 has number
        // 1 as well without any conflict, since order numbers need to differ within one parent
        // only.
        f->Query->FieldByName(QStringLiteral("ORDER_ID")).SetAsString(QStringLiteral("1"));
        rec.Recorder.Clear();
        f->button_save->click();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("序号重复"));
        f->button_cancel->click();
    }

    void deleteRules()
    {
        Dept(QStringLiteral("001"), QStringLiteral("G001"), 1, QStringLiteral("销售部"));
        Dept(QStringLiteral("001001"), QStringLiteral("001"), 1, QStringLiteral("一组"));
        Dept(QStringLiteral("002"), QStringLiteral("G001"), 2, QStringLiteral("财务部"));
        Dept(QStringLiteral("003"), QStringLiteral("G001"), 3, QStringLiteral("行政部"));
        QVERIFY(ExecSQL(kDataBaseAlias, QStringLiteral("INSERT INTO QZ_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, "
                                                       "EMPLOYEE_ID, EMPLOYEE_NAME) VALUES ('002', 'E1', 'E1', '李四')")));
        TScopedMessageRecorder rec;
        auto f = Open();
        // Nothing is selected first, so the click acts on the company node that is current after
        // opening.
        f->button_delete->click();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("根节点不能删除"));
        Select(*f, QStringLiteral("001")); // not expanded: its sub-department is a placeholder
        f->button_delete->click();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("请先删除该部门的下级部门"));
        Select(*f, QStringLiteral("002"));
        f->button_delete->click();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("员工数据库中有对该记录的引用,记录不能删除"));
        // All four rows are still there after the three refusals. The company has no row of its
        // own in this test.
        QCOMPARE(Stored(QStringLiteral("SELECT COUNT(*) FROM SYS_COMPANY_TABLE")), QStringLiteral("4"));

        Select(*f, QStringLiteral("003"));
        // Cleared so that the count below covers this delete alone.
        rec.Recorder.Clear();
        f->button_delete->click();
        QCOMPARE(rec.Recorder.Shown.size(), 1); // the confirmation
        QCOMPARE(Stored(QStringLiteral("SELECT COUNT(*) FROM SYS_COMPANY_TABLE WHERE COMPANY_ID = '003'")), QStringLiteral("0"));
        QVERIFY(!NodeOf(f->QZTreeView, QStringLiteral("003")));
        // Its neighbour must still be in the tree, so just the deleted node was taken out.
        QVERIFY(NodeOf(f->QZTreeView, QStringLiteral("002")));
    }

    // An employee that another workstation records in the department while
    // the delete's question is open is counted inside the delete, with the
    // department held: the department stays with its employee.
    void deleteCountsAnEmployeeRecordedMeanwhile()
    {
        Dept(QStringLiteral("003"), QStringLiteral("G001"), 3, QStringLiteral("行政部"));
        // A second connection stands for the other workstation. Its insert does not become part of
        // the window's own transaction.
        auto other = m_db->OpenSecondLink(QStringLiteral("OTHER"));
        TActingRecorder rec;
        // Runs at the moment the question is asked, thus after the click and before the delete
        // itself. A check made only ahead of the question would miss this employee.
        rec.OnQuestion = [&] {
            QVERIFY(ExecADOSQL(*other, QStringLiteral("INSERT INTO QZ_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, "
                                                      "EMPLOYEE_ID, EMPLOYEE_NAME) VALUES ('003', 'E2', 'E2', '王五')")));
        };
        auto f = Open();
        Select(*f, QStringLiteral("003"));
        f->button_delete->click();
        // The refusal has the same text as for an employee who was there from the start, and both
        // the row and the node remain.
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("员工数据库中有对该记录的引用,记录不能删除"));
        QCOMPARE(Stored(QStringLiteral("SELECT COUNT(*) FROM SYS_COMPANY_TABLE WHERE COMPANY_ID = '003'")), QStringLiteral("1"));
        QVERIFY(NodeOf(f->QZTreeView, QStringLiteral("003")));
    }

    // A save refused for an empty name leaves the focus in the name's edit
    // of the record's own panel, so that the next typing goes there.
    void emptyNameTakesTheFocus()
    {
        TScopedMessageRecorder rec;
        auto f = Open();
        // Qt reports a focus widget only for the active window. Without this step the keys below
        // would have no receiver.
        QApplication::setActiveWindow(f.get());
        QVERIFY(QTest::qWaitForWindowActive(f.get()));
        // Asks for the focus widget anew at each key, so a key goes where a user's typing would go
        // at that moment.
        auto press = [](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); };
        Select(*f, QStringLiteral("G001"));
        press(Qt::Key_F5); // a department under the company
        press(Qt::Key_F8);
        // Departments and the company share the column COMPANY_NAME, which is why the text speaks
        // of the company's name for a department too.
        QCOMPARE(rec.Recorder.Texts(), QStringList{QStringLiteral("公司名称必须有一个值")});
        QCOMPARE(QApplication::focusWidget(), f->Edit_DeptName);
        QCOMPARE(f->PanelStack->currentWidget(), f->Panel4);
        // Typed without clicking into an edit. The stored name can be xs only if the refused save
        // put the focus there.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("xs"));
        press(Qt::Key_F8);
        QCOMPARE(Stored(QStringLiteral("SELECT COMPANY_NAME FROM SYS_COMPANY_TABLE WHERE COMPANY_ID = '001'")),
                 QStringLiteral("xs"));
        QCOMPARE(f->PanelStack->currentWidget(), f->Panel5); // the company node's panel again

        // the company record, whose name is bound on the hidden department panel too
        rec.Recorder.Clear();
        // No company record exists, so F6 opens a new one with an empty name, and the save that
        // follows is refused.
        press(Qt::Key_F6);
        QVERIFY(f->CompanyMode);
        press(Qt::Key_F8);
        QCOMPARE(rec.Recorder.Texts(), QStringList{QStringLiteral("公司名称必须有一个值")});
        // The name is bound to an edit on each of the two panels. The focus must go to the visible
        // one, not to Edit_DeptName on the hidden panel.
        QCOMPARE(QApplication::focusWidget(), f->Edit_CompanyName);
        QCOMPARE(f->PanelStack->currentWidget(), f->Panel5);
        press(Qt::Key_F9);
    }

    // The preview shows whole on a screen lower than the report's page, and
    // offers the numbered list as a workbook with its running numbers.
    void previewWithinTheScreen()
    {
        Dept(QStringLiteral("001"), QStringLiteral("G001"), 1, QStringLiteral("销售部"), QStringLiteral("8001"));
        TScopedMessageRecorder rec;
        auto f = Open();
        m_choice = 2;
        // Clicks the button itself instead of using Print, which would close the preview at once.
        f->button_print->click();
        // A guarded pointer, because the preview frees itself and the end of the test checks that
        // it has gone.
        QPointer<TPrevForm> preview = PrevForm;
        QVERIFY(preview);
        // The geometry is measured only after the window is really on the screen, since its
        // position and frame may not be settled before.
        QVERIFY(QTest::qWaitForWindowExposed(preview.data()));
        const QRect area = preview->screen()->availableGeometry();
        // A precondition of the test itself: on a taller screen the checks below would hold
        // without any fitting and prove nothing.
        QVERIFY2(area.height() < 900, "a screen lower than the page");
        QVERIFY(area.contains(preview->frameGeometry()));
        QVERIFY(preview->CloseButton()->isVisible());
        // The button's corner is given in its own coordinates and must be mapped to the screen
        // before it can be compared with the screen's area.
        QVERIFY(area.contains(preview->CloseButton()->mapToGlobal(preview->CloseButton()->rect().bottomRight())));
        // Guards against a fit that is reached by squeezing the page view: it must keep more than
        // half of the usable height.
        QVERIFY(preview->PreviewWidget()->height() > area.height() / 2);
        QVERIFY(preview->ExcelFlag);
        QString exported;
        {
            // Catches the path of the exported workbook instead of opening it in another program,
            // and reports success. It is in force just within this block, so the variable it fills
            // is declared outside.
            TScopedExcelOpener opener([&exported](const QString& path) {
                exported = path;
                return true;
            });
            QVERIFY(preview->ExportButton()->isVisible());
            preview->ExportButton()->click();
        }
        // If no file was made, the failure text lists the messages shown, joined by a bar.
        QVERIFY2(QFile::exists(exported), qPrintable(rec.Recorder.Texts().join(QLatin1Char('|'))));
        // The window goes with Esc and frees itself.
        QTest::keyClick(preview.data(), Qt::Key_Escape);
        QTRY_VERIFY(!preview);
    }

    void companyRecordAndRenaming()
    {
        QMainWindow main;
        // Makes the main window the receiver of the renaming, which is checked by its title.
        SetMessageTarget(&main);
        TScopedMessageRecorder rec;
        auto f = Open();
        // The tree shows a company node, but there is no record behind it, and this is what makes
        // the edit below turn into an insert.
        QVERIFY(f->Query->IsEmpty());
        f->button_edit->click(); // no company record yet: it is made
        QCOMPARE(f->Query->State(), TDataSetState::Insert);
        QVERIFY(f->CompanyMode);
        QCOMPARE(f->PanelStack->currentWidget(), f->Panel5);
        f->Query->FieldByName(QStringLiteral("COMPANY_NAME")).SetAsString(QStringLiteral("晴川地产"));
        f->Query->FieldByName(QStringLiteral("COMPANY_PHONE")).SetAsString(QStringLiteral("027-8888"));
        f->button_save->click();
        QVERIFY2(!f->Query->IsEditing(), qPrintable(rec.Recorder.Texts().join('|')));
        // The company's own row has the prior id G002, while the departments have G001. So it does
        // not count as a child of itself.
        QCOMPARE(Stored(QStringLiteral("SELECT PRIOR_ID FROM SYS_COMPANY_TABLE WHERE COMPANY_ID = 'G001'")), QStringLiteral("G002"));
        QCOMPARE(Stored(QStringLiteral("SELECT COMPANY_NAME FROM SYS_COMPANY_TABLE WHERE COMPANY_ID = 'G001'")),
                 QStringLiteral("晴川地产"));
        // One save must reach three more places besides the table: the session's company name, the
        // title of the main window and the root node.
        QCOMPARE(SessionCompanyName, QStringLiteral("晴川地产"));
        QCOMPARE(main.windowTitle(), QStringLiteral("晴川地产房地产销售管理系统"));
        QCOMPARE(f->QZTreeView->topLevelItem(0)->text(0), QStringLiteral("晴川地产"));

        // a department added under the company leaves the company's name alone
        QCOMPARE(AddDept(*f, QStringLiteral("销售部")), QStringLiteral("001"));
        // A department is saved into the same table and the same name column, so the renaming must
        // depend on which record is saved.
        QCOMPARE(SessionCompanyName, QStringLiteral("晴川地产"));
        QCOMPARE(Stored(QStringLiteral("SELECT COUNT(*) FROM SYS_COMPANY_TABLE")), QStringLiteral("2"));
        // a second edit changes the record
        f->button_edit->click();
        // The record exists now, so the same button edits it instead of inserting one.
        QCOMPARE(f->Query->State(), TDataSetState::Edit);
        f->Query->FieldByName(QStringLiteral("COMPANY_NAME")).SetAsString(QStringLiteral("晴川集团"));
        f->button_save->click();
        QCOMPARE(main.windowTitle(), QStringLiteral("晴川集团房地产销售管理系统"));
        // Still the company and one department: the second edit changed the row in place.
        QCOMPARE(Stored(QStringLiteral("SELECT COUNT(*) FROM SYS_COMPANY_TABLE")), QStringLiteral("2"));
    }

    void printedLists()
    {
        Dept(QStringLiteral("001"), QStringLiteral("G001"), 1, QStringLiteral("销售部"), QStringLiteral("8001"));
        Dept(QStringLiteral("001001"), QStringLiteral("001"), 1, QStringLiteral("一组"), QStringLiteral("8011"));
        Dept(QStringLiteral("002"), QStringLiteral("G001"), 2, QStringLiteral("财务部"), QStringLiteral("8002"));
        TScopedMessageRecorder rec;
        auto f = Open();

        m_choice = 0; // cancelled: nothing
        Print(*f);
        QVERIFY(m_previews.isEmpty());

        m_choice = 1; // numbered names, no running number
        Print(*f);
        QCOMPARE(m_previews.size(), 1);
        // Takes the report out of the list, so the list is empty again before the next print.
        const TDeptReport r1 = m_previews.takeFirst();
        QVERIFY(!r1.RunningNumbers);
        QCOMPARE(r1.Title, QStringLiteral("公司部门资料"));
        QCOMPARE(r1.Company, QStringLiteral("晴川置业"));
        // Pages count from 1. Without running numbers a line has two columns, name and telephone.
        // The name carries its number within the parent and is indented by two blanks for the
        // lower level, so 一组 starts at 1 again.
        QCOMPARE(r1.PageLines(1),
                 (QList<QStringList>{{QStringLiteral("1.销售部"), QStringLiteral("8001")},
                                     {QStringLiteral("  1.一组"), QStringLiteral("8011")},
                                     {QStringLiteral("2.财务部"), QStringLiteral("8002")}}));
        QCOMPARE(r1.FooterText(1), QStringLiteral("第 1 页    共 1 页"));

        m_choice = 2; // indented names with the running number
        Print(*f);
        const TDeptReport r2 = m_previews.takeFirst();
        QVERIFY(r2.RunningNumbers);
        // Index 1 is the second line of the page. The running number becomes a column of its own
        // and counts on across the levels, so 一组 has 2 here although it is the first under its
        // parent.
        QCOMPARE(r2.PageLines(1).at(1), (QStringList{QStringLiteral("2"), QStringLiteral("  一组"), QStringLiteral("8011")}));
        QVERIFY(r2.FooterText(1).contains(QStringLiteral("打印日期:")));

        // a department: its own row first, then its children indented
        Select(*f, QStringLiteral("001"));
        m_choice = 1;
        Print(*f);
        // The selected department heads the list without a number, and numbering begins with its
        // children.
        QCOMPARE(m_previews.takeFirst().PageLines(1),
                 (QList<QStringList>{{QStringLiteral("销售部"), QStringLiteral("8001")},
                                     {QStringLiteral("  1.一组"), QStringLiteral("8011")}}));

        // the report goes to PDF
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("dept.pdf"));
        // The report is a copy taken before its preview was closed, so it can still be written to
        // a file.
        QVERIFY(r2.ExportPdf(pdf));
    }

    void numberingAndEmptyLists()
    {
        TScopedMessageRecorder rec;
        {
            // This window sees an empty table and is closed before the departments are stored
            // below.
            auto f = Open();
            m_choice = 2;
            Print(*f);
            // The two choices treat an empty list differently: the one with running numbers is
            // refused with a message, while the other opens a preview.
            QCOMPARE(rec.Recorder.LastText(), QStringLiteral("没有数据，不能打印"));
            QVERIFY(m_previews.isEmpty());
            m_choice = 1; // shown empty
            Print(*f);
            QCOMPARE(m_previews.size(), 1);
            // An empty report still counts as one page, not as none.
            QCOMPARE(m_previews.takeFirst().PageCount(), 1);
        }
        // The ids are filled with zeros to three digits: 1 gives 001 and 40 gives 040.
        for (int i = 1; i <= 40; ++i)
            Dept(QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("G001"), i, QStringLiteral("部%1").arg(i));
        // A new window opened after the inserts, so that it starts from the 40 departments.
        auto f = Open();
        m_choice = 1;
        Print(*f);
        const TDeptReport r = m_previews.takeFirst();
        // With 40 departments the numbers have up to two digits. So 1 gets a blank after its
        // point, and 10 below gets none, which lines up the names.
        QCOMPARE(r.Rows.first().COMPANY_NAME, QStringLiteral("1. 部1"));
        QCOMPARE(r.Rows.at(9).COMPANY_NAME, QStringLiteral("10.部10"));
        QCOMPARE(r.PageCount(), 2);
        // A page takes 35 lines: 40 departments fill the first page and leave 5 for the second.
        QCOMPARE(r.PageLines(2).size(), 5);
        QCOMPARE(r.FooterText(2), QStringLiteral("第 2 页    共 2 页"));
    }

    // The first argument is the number of digits to fill and the second is the number itself. The
    // result is the missing digits as blanks: 9 in a width of 3 gives two, 99 gives one and 100
    // none. A width of 4 gives no padding at all, even for 1.
    void numberPad()
    {
        QCOMPARE(TDeptForm::NumberPad(1, 5), QString());
        QCOMPARE(TDeptForm::NumberPad(2, 9), QStringLiteral(" "));
        QCOMPARE(TDeptForm::NumberPad(2, 10), QString());
        QCOMPARE(TDeptForm::NumberPad(3, 9), QStringLiteral("  "));
        QCOMPARE(TDeptForm::NumberPad(3, 99), QStringLiteral(" "));
        QCOMPARE(TDeptForm::NumberPad(3, 100), QString());
        QCOMPARE(TDeptForm::NumberPad(4, 1), QString());
    }

    void picker()
    {
        Dept(QStringLiteral("001"), QStringLiteral("G001"), 1, QStringLiteral("销售部"));
        Dept(QStringLiteral("001001"), QStringLiteral("001"), 1, QStringLiteral("一组"));
        TScopedMessageRecorder rec;
        auto p = MakeForm<TSelectDeptForm>(nullptr);
        // The root's id and name come from the caller and are set before showing, because the
        // first node is built from them.
        p->RootID = QStringLiteral("G001");
        p->RootName = SessionCompanyName;
        p->show();
        QCOMPARE(p->windowTitle(), QStringLiteral("部门选择窗口"));
        // The root is selected from the start, so OK works without a click in the tree.
        QCOMPARE(p->DeptID, QStringLiteral("G001"));
        QCOMPARE(p->DeptName, QStringLiteral("晴川置业"));
        // the company node is a choice too
        p->Button_ok->click();
        QCOMPARE(p->result(), int(mrOk));
        // Kept to compare the node itself, not its text: the same pointer after the next showing
        // means that the tree was not rebuilt.
        QTreeWidgetItem* root = p->QZTreeView->topLevelItem(0);
        // shown again after the company node: the tree is kept
        p->QZTreeView->setProperty("marker", 1);
        // Found without expanding anything, so the level below the root is loaded with the window.
        QTreeWidgetItem* sales = NodeOf(p->QZTreeView, QStringLiteral("001"));
        QVERIFY(sales);
        p->show();
        QCOMPARE(p->QZTreeView->topLevelItem(0), root);
        // a department chosen: the next showing reloads
        p->QZTreeView->setCurrentItem(sales);
        // The choice is taken over as soon as the current node changes, before OK is pressed.
        QCOMPARE(p->DeptID, QStringLiteral("001"));
        QCOMPARE(p->DeptName, QStringLiteral("销售部"));
        // Expanding loads the sub-department, which the check below then finds.
        sales->setExpanded(true);
        QVERIFY(NodeOf(p->QZTreeView, QStringLiteral("001001")));
        p->Button_ok->click();
        p->hide();
        // This showing rebuilds the tree, so the node pointers taken above must not be used from
        // here on.
        p->show();
        // After the reload the selection is back on the company node, and the department chosen
        // last time is forgotten.
        QCOMPARE(p->DeptID, QStringLiteral("G001"));
        QVERIFY(!NodeOf(p->QZTreeView, QStringLiteral("001001"))); // collapsed again: freshly read
        // nothing selected
        p->QZTreeView->setCurrentItem(nullptr);
        rec.Recorder.Clear();
        // Without a current node OK must ask for one instead of returning the earlier choice.
        p->Button_ok->click();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("必须选择一个部门节点"));
    }
};

// As the test class is declared in this source file, its moc output is included here, after the
// class.
QTEST_MAIN(TestDept)
#include "tst_dept.moc"
