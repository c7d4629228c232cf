// QZ_DB_TEST
// The shell's pickers driven through their windows: the project tree and the
// first-level project list under project rights, the employee picker's
// department subtree and its re-reading rule, the money-category tree, the
// status picker's preselection, and the first key pressed in the pickers
// over a list.
#include "QZColorUnit.h"
#include "QZDataBaseUnit.h"
#include "QZMessageService.h"
#include "QZModalRunner.h"
#include "QZMsgUnit.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"
#include "QZTestDb.h"
#include "QZTestEstate.h"
#include "QZTestPictures.h"
#include "QZTestTyping.h"
#include "SelectEditFormUnit.h"
#include "SelectPickersUnit.h"

#include <QTreeWidgetItemIterator>
#include <QCollator>
#include <QDir>
#include <QHeaderView>
#include <QtTest>

namespace {

// Searches all levels, collapsed ones too, by the ID in the node data, and returns null when no
// node has it. Tests that go deeper expand the levels above first, because only nodes already in
// the tree can be found.
QTreeWidgetItem* Node(TQZTreeView* tree, const QString& id)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        TTreeData d;
        if (TQZTreeView::NodeData(*it, &d) && d.ID == id)
            return *it;
    }
    return nullptr;
}

// The names of the children of the tree's root.
QStringList FirstLevel(TQZTreeView* tree)
{
    // A tree without a root gives an empty list, and a child that carries no node data is left
    // out.
    QStringList out;
    if (QTreeWidgetItem* root = tree->RootNode)
        for (int i = 0; i < root->childCount(); ++i)
            if (TTreeData d; TQZTreeView::NodeData(root->child(i), &d))
                out << d.Name;
    return out;
}

// The projects the project picker lists, in order.
QStringList Projects(TSelectRegionNameRootForm& picker)
{
    QStringList out;
    TTreeData d;
    // There is no count to go by: the loop ends at the first index whose node yields no data, so
    // the index doubles as the position used with ProjectNode().
    for (int i = 0; TQZTreeView::NodeData(picker.ProjectNode(i), &d); ++i)
        out << d.Name;
    return out;
}

QStringList Column(TQZQuery& q, const QString& field)
{
    QStringList out;
    // A query that is not open counts as an empty list, so no field is looked up in it.
    if (!q.Active())
        return out;
    for (int r = 0; r < q.RecordCount(); ++r)
        out << q.RowText(r, q.FieldByName(field).Index());
    return out;
}

} // namespace

// All tests share one database, so rows added by one are seen by those after it. Session settings
// are reset after each test instead. As in the other shell test, the modal bodies collect values
// and the checks follow once RunModal() has returned.
class TestSelectPickers : public QObject {
    Q_OBJECT
private:
    // Lives from initTestCase() to cleanupTestCase(); a test that needs a table in a known state
    // has to empty it itself.
    std::unique_ptr<TQZTestDb> m_db;

private slots:
    void initTestCase()
    {
        QZ_REQUIRE_BACKEND();
        m_db = std::make_unique<TQZTestDb>();
        QVERIFY(CreateTables(m_db->Link()));
        // The order numbers run against the IDs on purpose: 002 has order 1 and 001 has order 2,
        // so a list sorted by ID would give 甲, 乙 and fail against the expected 乙, 甲.
        AddRegion("002", "G001", "乙", 1);
        AddRegion("001", "G001", "甲", 2);
        // Each level adds three digits to the ID of its parent, from project 001 down to the floor
        // 001001001001, and the second argument names that parent.
        AddRegion("001001", "001", "1号楼", 1);
        AddRegion("001001001", "001001", "一单元", 1);
        AddRegion("001001001001", "001001001", "一层", 1);
        // The three texts are filled in one pass and the number in a second, where %4 is the only
        // marker left. The texts enter the SQL as they are, so they must not contain an
        // apostrophe.
        auto dept = [&](const char* id, const char* prior, const char* name, int order) {
            m_db->Exec(QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, COMPANY_NAME, ORDER_ID) "
                                      "VALUES ('%1','%2','%3',%4)")
                           .arg(id, prior, QString::fromUtf8(name))
                           .arg(order));
        };
        dept("G001", "G002", "晴川公司", 0);
        dept("001", "G001", "销售部", 1);
        dept("002", "G001", "财务部", 2);
        dept("003", "G001", "后勤部", 3);
        dept("001001", "001", "一组", 1);
        // %2 is used twice, which gives every employee the same record number and employee number.
        auto employee = [&](const char* dept, const char* id, const char* name) {
            m_db->Exec(QStringLiteral("INSERT INTO QZ_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, EMPLOYEE_ID, "
                                      "EMPLOYEE_NAME) VALUES ('%1','%2','%2','%3')")
                           .arg(dept, id, QString::fromUtf8(name)));
        };
        // The spread covers three cases: 销售部 has one employee of its own and one in its subgroup
        // 一组, 财务部 has one, and 后勤部 has none.
        employee("001", "E1", "张一");
        employee("001001", "E2", "李二");
        employee("002", "E3", "王三");
        // The doubled apostrophe is SQL quoting; the stored user number is O'1. That user is given
        // project 001 only.
        m_db->Exec({QStringLiteral("INSERT INTO SYS_USER_REGION_RIGHT_TABLE (USE_ID, REGION_RECORD_ID) VALUES ('O''1','001')"),
                    QStringLiteral("INSERT INTO QZ_MONEY_INTO_OUT_TYPE_TABLE (MONEY_TYPE_ID, PRIOR_ID, MONEY_TYPE_NAME, "
                                   "ORDER_ID) VALUES ('001','G001','收入',1)"),
                    QStringLiteral("INSERT INTO QZ_MONEY_INTO_OUT_TYPE_TABLE (MONEY_TYPE_ID, PRIOR_ID, MONEY_TYPE_NAME, "
                                   "ORDER_ID) VALUES ('001001','001','房款',1)")});
        SessionCompanyName = QStringLiteral("晴川公司");
        SessionEmployeeIdCaption = QStringLiteral("员工编号");
        SessionEmployeeNameCaption = QStringLiteral("员工姓名");
    }
    void cleanupTestCase() { m_db.reset(); }
    // Runs after every data row as well. Rights left switched on would shorten the project lists
    // of the tests that follow, which count on seeing both projects.
    void cleanup()
    {
        SessionProjectRights = false;
        SessionIsAdmin = false;
        SessionUserID.clear();
    }

    void projectRights_data()
    {
        QTest::addColumn<bool>("rights");
        QTest::addColumn<bool>("admin");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QStringList>("projects");
        QTest::newRow("rights off") << false << false << "U1" << QStringList{"乙", "甲"};
        // An administrator sees every project although the rights are on and U1 has no row in the
        // rights table.
        QTest::newRow("administrator") << true << true << "U1" << QStringList{"乙", "甲"};
        // With the rights on, having no rows means seeing nothing, not everything.
        QTest::newRow("no rows") << true << false << "U1" << QStringList{};
        // The apostrophe in O'1 would end an SQL text early if it were pasted in unquoted. The
        // expected single project shows that the number reached the query whole.
        QTest::newRow("quote in the user number") << true << false << "O'1" << QStringList{"甲"};
    }
    // Shows the tree and the flat list under the same session settings, and both must offer the
    // same projects in the same order.
    void projectRights()
    {
        QFETCH(bool, rights);
        QFETCH(bool, admin);
        QFETCH(QString, user);
        QFETCH(QStringList, projects);
        // Set before the forms are created, so that the rights are in force whenever a form reads
        // its projects.
        SessionProjectRights = rights;
        SessionIsAdmin = admin;
        SessionUserID = user;
        TScopedMessageRecorder messages;

        TSelectRegionForm tree;
        QStringList inTree;
        TScopedModalRunner runTree([&](QDialog& d) {
            d.show();
            inTree = FirstLevel(tree.QZTreeView);
            return mrCancel;
        });
        RunModal(tree);
        QCOMPARE(inTree, projects);

        TSelectRegionNameRootForm list;
        QStringList listed;
        // runTree is still in scope at this point; the runner made last is the one that answers
        // the next RunModal().
        TScopedModalRunner runList([&](QDialog& d) {
            d.show();
            listed = Projects(list);
            // Takes the last project, so with 乙, 甲 the chosen index must be 1 and the name 甲;
            // index 0 might be a mere default. An empty list has nothing to make current.
            if (!listed.isEmpty())
                list.QZTreeView->setCurrentItem(list.ProjectNode(int(listed.size()) - 1));
            QTest::keyClick(&d, Qt::Key_Escape); // Esc picks the selected project
            // With no projects Esc is refused and the window stays open, so the mrCancel expected
            // below comes from this line and not from the form.
            return d.isVisible() ? mrCancel : d.result();
        });
        const int result = RunModal(list);
        QCOMPARE(listed, projects);
        if (projects.isEmpty()) {
            QCOMPARE(result, mrCancel);
            QCOMPARE(messages.Recorder.LastText(), QStringLiteral("必须选择一个房产项目节点"));
        } else {
            QCOMPARE(result, mrOk);
            QCOMPARE(list.ChosenIndex, int(projects.size()) - 1);
            QCOMPARE(list.ChosenRegionName, projects.last());
            // First-level IDs have three digits; a longer one would belong to a building or
            // something below it.
            QCOMPARE(list.ChosenRegionRecordID.size(), 3);
        }
    }

    // PickProjectForFind() answers false when a project was chosen and true when the window was
    // cancelled, and it writes the two texts only in the first case.
    void projectPickerForFind()
    {
        TSelectRegionNameRootForm picker;
        int answer = mrOk;
        TScopedModalRunner runner([&](QDialog& d) {
            d.show();
            // The body holds answer by reference, so this one runner serves both calls: it makes a
            // choice while answer is mrOk and later returns mrCancel at once.
            if (answer != mrOk)
                return answer;
            picker.QZTreeView->setCurrentItem(picker.ProjectNode(1));
            picker.Button_ok->click();
            return d.result();
        });
        QString text, value;
        QVERIFY(!PickProjectForFind(picker, text, value));
        QCOMPARE(text, QStringLiteral("甲"));
        QCOMPARE(value, QStringLiteral("001"));
        answer = mrCancel;
        // Changed between the calls, so that a cancelled picker that wrote 甲 again would be
        // noticed.
        text = QStringLiteral("前");
        QVERIFY(PickProjectForFind(picker, text, value));
        QCOMPARE(text, QStringLiteral("前"));
        QCOMPARE(value, QStringLiteral("001"));
    }

    void projectTreeRefusesTheRootAndAcceptsAFloor()
    {
        TScopedMessageRecorder messages;
        TSelectRegionForm form;
        QString idAtRoot;
        TScopedModalRunner runner([&](QDialog& d) {
            d.show();
            // The root is current as soon as the window is shown, and RegionID already follows it.
            // A filled RegionID therefore does not mean that the choice was accepted.
            idAtRoot = form.RegionID;
            form.Button_OK->click();
            if (!d.isVisible())
                return -1;
            // Goes from the top down, since each node has to be in the tree before Node() can find
            // it for expanding.
            for (const char* id : {"001", "001001", "001001001"})
                Node(form.QZTreeView, id)->setExpanded(true);
            form.QZTreeView->setCurrentItem(Node(form.QZTreeView, "001001001001"));
            QTest::keyClick(&d, Qt::Key_Escape); // Esc runs the checks of 确定
            return d.isVisible() ? -1 : d.result();
        });
        QCOMPARE(RunModal(form), mrOk);
        QCOMPARE(idAtRoot, QStringLiteral("G001"));
        // Exactly one message: the refused root gave it, and accepting the floor with Esc added
        // none.
        QCOMPARE(messages.Recorder.Texts(), QStringList{"必须选择一个房产项目节点"});
        QCOMPARE(form.RegionID, QStringLiteral("001001001001"));
        QCOMPARE(form.RegionName, QStringLiteral("一层"));
    }

    // Walks through one showing of the window: all employees, a department with its subgroups, the
    // same one again, the department alone, an empty department, and at last a choice with Enter.
    // A second showing then checks what the form keeps.
    void employeePicker()
    {
        TScopedMessageRecorder messages;
        TSelectEmployeeForm picker;
        QStringList all, sales, salesAgain, ownOnly, empty;
        int readsBefore = 0, readsAfterSame = 0;
        TScopedModalRunner runner([&](QDialog& d) {
            d.show();
            all = Column(*picker.Query_Select, "EMPLOYEE_NAME");
            // Choosing 001 must also bring the people of 001001 below it, hence 张一 and 李二.
            picker.QZTreeView->setCurrentItem(Node(picker.QZTreeView, "001"));
            sales = Column(*picker.Query_Select, "EMPLOYEE_NAME");
            readsBefore = picker.ReadCount();
            // Neither a refresh nor choosing the same department again may read the database, so
            // the read count stays equal. Qt reports no change when the current item is set once
            // more, which leaves the explicit refresh as the real trial of the rule.
            picker.RefreshEmployees();
            picker.QZTreeView->setCurrentItem(Node(picker.QZTreeView, "001"));
            readsAfterSame = picker.ReadCount();
            // Reads another column of the same rows: each employee shows the department they
            // belong to, 销售部 and 一组, and not the one chosen in the tree.
            salesAgain = Column(*picker.Query_Select, "COMPANY_NAME");
            picker.CheckBox1->click();
            ownOnly = Column(*picker.Query_Select, "EMPLOYEE_NAME");
            // The second click brings the subgroups back; without it 李二 could not be found under
            // 001 further down.
            picker.CheckBox1->click();
            picker.QZTreeView->setCurrentItem(Node(picker.QZTreeView, "003"));
            empty = Column(*picker.Query_Select, "EMPLOYEE_NAME");
            // There is no row to take in 003, so F3 has to give the message and leave the window
            // open.
            QTest::keyClick(&d, Qt::Key_F3);
            if (!d.isVisible())
                return -1;
            picker.QZTreeView->setCurrentItem(Node(picker.QZTreeView, "001"));
            picker.Query_Select->Locate("EMPLOYEE_NAME", QStringLiteral("李二"));
            QTest::keyClick(picker.DBGrid, Qt::Key_Return);
            return d.isVisible() ? -1 : d.result();
        });
        // Both start with a text that no employee has, so values left untouched would show up in
        // the checks.
        QString value = QStringLiteral("旧"), id = QStringLiteral("旧");
        SelectEmployeeName(picker, value, id);
        QCOMPARE(all, (QStringList{"张一", "李二", "王三"}));
        QCOMPARE(sales, (QStringList{"张一", "李二"}));
        QCOMPARE(readsAfterSame, readsBefore);
        QCOMPARE(salesAgain, (QStringList{"销售部", "一组"}));
        QCOMPARE(ownOnly, QStringList{"张一"});
        QCOMPARE(empty, QStringList());
        QCOMPARE(messages.Recorder.Texts(), QStringList{"必须选择一个人员记录"});
        QCOMPARE(value, QStringLiteral("李二"));
        // Both values come back as the employee's name; the record number E2 is not what the
        // caller gets here.
        QCOMPARE(id, QStringLiteral("李二"));
        // The department is the node chosen in the tree. 李二 belongs to 001001, yet DeptID stays
        // 001.
        QCOMPARE(picker.DeptID, QStringLiteral("001"));
        QCOMPARE(picker.DeptName, QStringLiteral("销售部"));

        // kept and shown again: the tree stays as it was; F12 leaves the values
        QTreeWidgetItem* root = picker.QZTreeView->RootNode;
        TScopedModalRunner again([&](QDialog& d) {
            d.show();
            QTest::keyClick(&d, Qt::Key_F12);
            return d.isVisible() ? -1 : d.result();
        });
        SelectEmployeeName(picker, value, id);
        // Compares the pointers, not the texts: a tree that was filled again would have a new root
        // item even with the same names in it.
        QCOMPARE(picker.QZTreeView->RootNode, root);
        QCOMPARE(value, QStringLiteral("李二"));
    }

    // Here the root is a valid answer, unlike in the project tree: OK right after opening returns
    // G001 with the caption of the root.
    void moneyTypePickerAcceptsTheRoot()
    {
        TScopedMessageRecorder messages;
        TSelectMoneyTypeForm form;
        QStringList first;
        TScopedModalRunner runner([&](QDialog& d) {
            d.show();
            first = FirstLevel(form.QZTreeView);
            form.Button_OK->click();
            return d.isVisible() ? -1 : d.result();
        });
        QCOMPARE(RunModal(form), mrOk);
        QCOMPARE(first, QStringList{"收入"});
        QCOMPARE(form.TypeID, QStringLiteral("G001"));
        QCOMPARE(form.TypeName, QStringLiteral("帐款类别"));

        // Shows the same form again; this later runner takes over from the first one, which is
        // still in scope.
        TScopedModalRunner second([&](QDialog& d) {
            d.show();
            Node(form.QZTreeView, "001")->setExpanded(true);
            form.QZTreeView->setCurrentItem(Node(form.QZTreeView, "001001"));
            // Qt keeps the selection and the current item apart, so both are cleared to leave no
            // node at all. 001001 was current just before, so a picker that held on to its former
            // node would wrongly close here.
            form.QZTreeView->clearSelection();
            form.QZTreeView->setCurrentItem(nullptr);
            form.Button_OK->click();
            if (!d.isVisible())
                return -1;
            form.QZTreeView->setCurrentItem(Node(form.QZTreeView, "001001"));
            form.Button_OK->click();
            return d.isVisible() ? -1 : d.result();
        });
        QCOMPARE(RunModal(form), mrOk);
        // The recorder covers both showings, so the single message also proves that accepting the
        // root gave none.
        QCOMPARE(messages.Recorder.Texts(), QStringList{"必须选择一个帐款类别节点"});
        QCOMPARE(form.TypeID, QStringLiteral("001001"));
        QCOMPARE(form.TypeName, QStringLiteral("房款"));
    }

    // The picker offers the first listed status that differs from the old one: 未审核 leads to 已审核
    // and the reverse. For 作废, which is not in the list, it is simply the first entry.
    void statusPicker_data()
    {
        QTest::addColumn<QString>("oldStatus");
        QTest::addColumn<QString>("offered");
        QTest::newRow("unverified") << "未审核" << "已审核";
        QTest::newRow("verified") << "已审核" << "未审核";
        QTest::newRow("not listed") << "作废" << "未审核";
    }
    void statusPicker()
    {
        QFETCH(QString, oldStatus);
        QFETCH(QString, offered);
        TSetStatusForm form;
        // The entries and the old status must be in place before the window is shown, because the
        // preselection is expected to be there when OK is clicked.
        form.QZComboBox1->addItems({QStringLiteral("未审核"), QStringLiteral("已审核")});
        form.OldStatus = oldStatus;
        bool checkHidden = false;
        TScopedModalRunner runner([&](QDialog& d) {
            d.show();
            // The window itself is visible by now, so a false answer means that the box is hidden
            // and not just its parent.
            checkHidden = !form.CheckBox1->isVisible();
            form.Button_OK->click();
            return d.isVisible() ? -1 : d.result();
        });
        QCOMPARE(RunModal(form), mrOk);
        QVERIFY(checkHidden);
        QCOMPARE(form.QZComboBox1->currentText(), offered);
    }

    void roomStatusPickerInItsColours()
    {
        // Gives a status its colour by name, which the cell checks below rely on. The row stays in
        // the shared database for the tests that follow.
        m_db->Exec(QStringLiteral("INSERT INTO QZ_ROOM_STATUS_TABLE (ROOM_STATUS_ID, ROOM_STATUS, STATUS_TYPE, "
                                  "STATUS_COLOR, STATUS_ORDER) VALUES ('SS2007000004','保留','中间状态','clRed',4)"));
        // The rows are read before the window is ever shown, so the form must have opened its
        // query by the time MakeForm() returns it.
        auto form = MakeForm<TSelectRoomStatusForm>();
        QCOMPARE(form->windowTitle(), QStringLiteral("房产状态选择窗口"));
        TQZQuery& q = *form->Query;
        // by type, then by name
        QStringList pairs;
        // Type and name are joined with a slash and split at the first one when sorting, so a type
        // must not contain a slash itself.
        for (int r = 0; r < q.RecordCount(); ++r)
            pairs << q.RowText(r, q.FieldByName("STATUS_TYPE").Index()) + '/' + q.RowText(r, q.FieldByName("ROOM_STATUS").Index());
        QStringList sorted = pairs;
        std::sort(sorted.begin(), sorted.end(), [&](const QString& a, const QString& b) {
            // as the back-end sorts Chinese texts (by pinyin)
            const QCollator chinese(QLocale(QLocale::Chinese, QLocale::China));
            const QString typeA = a.section('/', 0, 0), typeB = b.section('/', 0, 0);
            if (typeA != typeB)
                return chinese.compare(typeA, typeB) < 0;
            return chinese.compare(a.section('/', 1), b.section('/', 1)) < 0;
        });
        // Three statuses were in the table already and the inserted 保留 makes four. The count also
        // keeps an empty list from passing as sorted.
        QCOMPARE(pairs.size(), 4);
        QCOMPARE(pairs, sorted);
        QVERIFY(!q.FieldByName("STATUS_ORDER").Visible());
        // The columns a user reads: the names first, then their kinds and
        // remarks; no record number, no colour written out as text.
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QHeaderView* header = form->DBGrid->horizontalHeader();
        QStringList shown;
        // Walks the header in the order seen on screen and turns each position into its column
        // number, because moved columns keep their number. Hidden columns and those without width
        // are left out.
        for (int v = 0; v < header->count(); ++v)
            if (const int c = header->logicalIndex(v); !header->isSectionHidden(c) && header->sectionSize(c) > 0)
                shown << form->DBGrid->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(shown, (QStringList{"房产状态", "状态类别", "备注", "建档人员", "建档日期", "修改人员", "修改日期"}));
        form->grab().save(QDir(ScreenshotFolder()).filePath(QStringLiteral("room-status-picker.png")));
        form->hide();
        // The form was hidden just above, so isVisible() would be false for every button.
        // isVisibleTo() tells whether a button would show if the form did.
        QVERIFY(form->button_Ok->isVisibleTo(form.get()));
        QVERIFY(!form->Button_add->isVisibleTo(form.get()));
        QVERIFY(!form->Button_Print->isVisibleTo(form.get()));

        // Asks the grid for the colours of a cell without painting: the canvas starts with a white
        // brush and black font, and whatever differs afterwards was set by the grid.
        auto cell = [&](const QString& status, bool selected) {
            const int row = q.FindRow("ROOM_STATUS", {status});
            TCellCanvas canvas;
            canvas.Brush = Qt::white;
            canvas.FontColor = Qt::black;
            form->DBGrid->ApplyCellAttr(q.Fields(0), row, canvas,
                                        selected ? TGridDrawState(TGridDrawFlag::gdSelected) : TGridDrawState());
            return std::make_pair(canvas.Brush, canvas.FontColor);
        };
        QCOMPARE(cell("待售", false).first, ColorOf(0x00F0FFE1));
        QCOMPARE(cell("待售", false).second, ColorOf(clWindowText));
        QCOMPARE(cell("保留", false).first, QColor(Qt::red));
        // In the selected row the status colour moves to the text: the brush keeps the white it
        // started with and the font turns red.
        QCOMPARE(cell("保留", true), std::make_pair(QColor(Qt::white), QColor(Qt::red)));
        // A status without special colours leaves the canvas as it came, so both starting colours
        // are expected back.
        QCOMPARE(cell("已售", false), std::make_pair(QColor(Qt::white), QColor(Qt::black)));

        TScopedModalRunner runner([&](QDialog& d) {
            d.show();
            q.Locate("ROOM_STATUS", QStringLiteral("预售"));
            QTest::keyClick(&d, Qt::Key_F3);
            return d.isVisible() ? -1 : d.result();
        });
        QCOMPARE(RunModal(*form), mrOk);
        QCOMPARE(q.FieldByName("ROOM_STATUS_ID").AsString(), QStringLiteral("SS2007000002"));
    }


    // The pickers over a list as their callers show them, the keyboard
    // forced to them and answered by their own keys: the list has the
    // keyboard from the start (a value list's search box passes the arrows
    // on), so the first Down moves to the second row and F3 takes it.
    void firstDownMovesInTheList_data()
    {
        QTest::addColumn<QString>("picker");
        QTest::addColumn<QString>("column");
        QTest::newRow("room statuses") << "room" << "ROOM_STATUS";
        QTest::newRow("returned-room statuses") << "returned" << "ROOM_STATUS";
        QTest::newRow("value list") << "values" << "TEXT_FIELD1";
        QTest::newRow("employees") << "employees" << "EMPLOYEE_NAME";
    }
    // One body answers all four windows. It notes the rows as listed, presses Down and F3, and the
    // value handed to the caller must be the second one noted, so the test does not depend on a
    // particular sort order.
    void firstDownMovesInTheList()
    {
        QFETCH(QString, picker);
        QFETCH(QString, column);
        // Runs before each data row, so the table is emptied first; otherwise the three values
        // would pile up from row to row.
        m_db->Exec(QStringLiteral("DELETE FROM QZ_CLIENT_TEXT_FIELD1_TABLE"));
        m_db->Exec(QStringLiteral("INSERT INTO QZ_CLIENT_TEXT_FIELD1_TABLE (TEXT_FIELD1) VALUES ('一般'), ('普通'), ('重要')"));
        QStringList listed;
        TScopedModalRunner runner([&](QDialog& d) {
            return ExecAnsweredByKeys(d, [&] {
                // Finds the grid by its type, since the body knows only a QDialog. Should there be
                // no such grid, listed stays empty and the size check fails.
                if (auto* grid = d.findChild<TQZNDBGrid*>())
                    if (auto* rows = qobject_cast<TQZQuery*>(grid->DataSet()))
                        listed = Column(*rows, column);
                PressKey(Qt::Key_Down);
                PressKey(Qt::Key_F3);
            });
        });
        // Takes over the form, which is gone when the lambda returns, so the chosen text is read
        // out before that. Any result other than mrOk gives an empty text.
        auto status = [&](TQZFormPtr<TSelectRoomStatusForm> form) {
            ForceFocus(form.get());
            return RunModal(*form) == mrOk ? form->Query->FieldByName(column).AsString() : QString();
        };
        QString chosen;
        if (picker == QLatin1String("room"))
            chosen = status(MakeForm<TSelectRoomStatusForm>());
        else if (picker == QLatin1String("returned"))
            chosen = status(MakeForm<TSelectReturnRoomStatusForm>());
        else if (picker == QLatin1String("values"))
            chosen = ChooseListValue(nullptr, column, QStringLiteral("客户类别"), QStringLiteral("QZ_CLIENT_TEXT_FIELD1_TABLE"))
                         .value_or(QString());
        else {
            TSelectEmployeeForm employees;
            chosen = ChooseEmployeeName(employees).value_or(QString());
        }
        // Needed for the comparison that follows: with fewer than two rows value(1) is an empty
        // text and would equal the empty text of a picker that chose nothing.
        QVERIFY2(listed.size() >= 2, qPrintable(listed.join(',')));
        QCOMPARE(chosen, listed.value(1));
    }

    void statusPickerNeedsAStatus()
    {
        TScopedMessageRecorder messages;
        // Neither entries nor an old status are set, so the window has nothing to preselect.
        TSetStatusForm form;
        TScopedModalRunner runner([&](QDialog& d) {
            d.show();
            form.Button_OK->click();
            const bool stayed = d.isVisible();
            form.Button_Close->click();
            // Gives the real result only if OK left the window open and the close button then
            // closed it; any other course returns -1 and fails.
            return stayed && !d.isVisible() ? d.result() : -1;
        });
        QCOMPARE(RunModal(form), mrCancel);
        QCOMPARE(messages.Recorder.Texts(), QStringList{"必须选择状态"});
    }
};

QTEST_MAIN(TestSelectPickers)
#include "tst_selectpickers.moc"
