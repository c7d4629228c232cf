// QZ_DB_TEST: the returned-client window on both back-ends, a delete among
// them refused when another workstation completes the record while its
// question is open.
#include "ReturnRoomFixture.h"

#include "QZDataSourceUnit.h"
#include "QZFormInputUnit.h"
#include "QZTestActingRecorder.h"
#include "ReturnRoomInputsUnit.h"

#include <QRadioButton>

// Drives the returned-client window through its real buttons and checks both what the user is told
// and what the database holds afterwards. A test grants rights first, then builds the message
// recorder, the scripted user and the modal runner, and only then the window, because the window
// can already ask questions while it is being built. The scripted user's handlers answer the
// dialogs, and a second link named OTHER plays the other workstation. Results are read back with
// separate SQL, so a stale list cannot pass for a stored change.
class TestReturnClient : public QObject {
    Q_OBJECT
    std::unique_ptr<TQZTestDb> m_db;

private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }
    // Qt Test runs init and cleanup around every data row, not just once per function. Rows that
    // delete records or rename tables therefore cannot affect the row that follows.
    void init() { m_db = FreshReturnSales(); }
    void cleanup() { EndReturnSales(m_db); }

    // Which rows a user sees, by his rights, the node and the view.
    void lists_data()
    {
        // View 1 is the room list and view 2 the payment list. The expected ids are written in
        // ascending order because the test sorts what it reads before comparing.
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("rights");
        QTest::addColumn<bool>("projectRights");
        QTest::addColumn<QString>("node");
        QTest::addColumn<int>("view");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("root, all projects") << "U1" << "YYYYYYN" << false << "G001" << 1
                                            << QStringList{"RR1", "RR2", "RR3", "RR4"};
        QTest::newRow("a building") << "U1" << "YYYYYYN" << false << "001001" << 1 << QStringList{"RR1"};
        QTest::newRow("a project") << "U1" << "YYYYYYN" << false << "002" << 1 << QStringList{"RR3", "RR4"};
        // With project rights on, U2 gets the records of one of the two projects: RR1 and RR2
        // stay, while RR3 and RR4, which the row above lists under node 002, drop out.
        QTest::newRow("own projects only at the root") << "U2" << "YYYYYYN" << true << "G001" << 1
                                                       << QStringList{"RR1", "RR2"};
        // Only the seventh letter of the rights differs from the row before, so the return of RR3
        // and RR4 can be put down to that one right.
        QTest::newRow("the management right sees all") << "U2" << "YYYYYYY" << true << "G001" << 1
                                                       << QStringList{"RR1", "RR2", "RR3", "RR4"};
        QTest::newRow("payments at the root") << "U1" << "YYYYYYN" << false << "G001" << 2
                                              << QStringList{"P1", "P2", "P3"};
        QTest::newRow("payments of own projects") << "U2" << "YYYYYYN" << true << "G001" << 2 << QStringList{"P1", "P2"};
        QTest::newRow("payments of a building") << "U1" << "YYYYYYN" << false << "002001" << 2 << QStringList{"P3"};
    }
    void lists()
    {
        QFETCH(QString, user);
        QFETCH(QString, rights);
        QFETCH(bool, projectRights);
        QFETCH(QString, node);
        QFETCH(int, view);
        QFETCH(QStringList, ids);
        // The session values and the stored rights must be in place before the window is built
        // further down, since the project tree and the first list are filled from them.
        SessionUserID = user;
        SessionProjectRights = projectRights;
        GrantReturn(*m_db, user, rights);
        TScopedMessageRecorder messages;
        TUser person;
        TScopedModalRunner modal(Runner(person));
        TReturnWindow w;
        // The view is switched before the node is chosen, so that the selection loads the payments
        // rather than the rooms.
        if (view == 2)
            w->RadioButton2->setChecked(true);
        w.Select(node);
        QStringList got = view == 1 ? w.Rooms() : w.Payments();
        // Comparing string lists is sensitive to order. Sorting keeps this test about which rows
        // are visible; their order is checked in the sort test.
        got.sort();
        QCOMPARE(got, ids);
        // The root lists only the projects the user may see.
        QStringList projects;
        for (int i = 0; i < w->QZTreeView->RootNode->childCount(); ++i)
            projects << w->QZTreeView->RootNode->child(i)->text(0);
        // Two projects are expected when the rows include one from the second project (RR3 or P3)
        // or when project rights are off; otherwise one. For "a building" the ids hold just RR1,
        // but project rights are off, so 2. For U2 at the root with RR1 and RR2 and project rights
        // on, 1.
        QCOMPARE(projects.size(), ids.contains("RR3") || ids.contains("P3") || !projectRights ? 2 : 1);
    }

    void sortIsAskedAtEveryLoadAndFindsKeepTheirNode()
    {
        GrantReturn(*m_db, "U1", "YYYYYYN");
        TScopedMessageRecorder messages;
        TUser person;
        int asked = 0;
        // The room view's sort: by the penalty's neighbour, 未退金额 (choice 3).
        person.Choice = [&](TSelectItemForm& f) {
            // Counted before the title is looked at, so a picker that is cancelled for having
            // another title counts as well.
            ++asked;
            if (f.windowTitle() != QStringLiteral("排序方式选择"))
                return int(mrCancel);
            // Item 3 must end up as RETURN_OWE_MONEY in the ORDER BY checked below.
            f.SelectItem = 3;
            return int(mrOk);
        };
        TScopedModalRunner modal(Runner(person));
        TReturnWindow w;
        // Building the window already loads a list and so asks at least once. The number is kept
        // as a base, so that the next check measures the single question caused by one selection,
        // however many came at the start.
        const int atShow = asked;
        QVERIFY(atShow >= 1);
        w.Select("001");
        QCOMPARE(asked, atShow + 1);
        QVERIFY(w->Query->SQLText().endsWith(" ORDER BY RETURN_OWE_MONEY"));
        // Cancelled: house order, then room number.
        person.Choice = [&](TSelectItemForm&) { return ++asked, int(mrCancel); };
        // The handler was replaced after the modal runner had been made. The new answer takes
        // effect because the runner works on the same person object, which must therefore outlive
        // it.
        w.Select("G001");
        QVERIFY(w->Query->SQLText().endsWith(" ORDER BY HOUSE_ORDER_ID,ROOM_ID"));
        // Not sorted here on purpose: the order of the rows is the result being tested.
        QCOMPARE(w.Rooms(), QStringList({"RR1", "RR2", "RR3", "RR4"}));

        // The payments view: a find keeps the node's region condition.
        w->RadioButton2->setChecked(true);
        // The node is chosen with the payments view already showing, so its region condition
        // belongs to that view.
        w.Select("001001");
        // The find dialog is answered with its all-data button, which asks for no condition of its
        // own. Any narrowing left afterwards can only come from the node.
        person.Find = [](TQZFindForm& f) { f.AllDataButton->click(); };
        w->button_find->click();
        QCOMPARE(w.Payments().size(), 2);
        // (the node and all below it, as a bound range of ids)
        QCOMPARE(w->MoneyView.Region.Params, (QVariantList{QStringLiteral("001001"), QStringLiteral("001002")}));
        // The find part is empty while the region part is still filled, which shows that the two
        // are held apart and that clearing one leaves the other alone. The upper bound above is
        // the next sibling's id: 001001 with more digits appended still sorts before 001002.
        QVERIFY(w->MoneyView.Find.IsEmpty());
        // Each view kept its own find text.
        QCOMPARE(w->RoomView.FindText, QStringLiteral("查找条件："));

        // Find without a node.
        w->SelectedNode = nullptr;
        // Without this, a text recorded earlier in the test could be taken for the answer to the
        // click.
        messages.Recorder.Clear();
        w->button_find->click();
        QCOMPARE(messages.Recorder.LastText(), QStringLiteral("必须选择一个房产项目(节点)"));
    }

    void theSwitchNeedsTheReceiptsBrowseRight()
    {
        // The third argument holds the rights on the receipts; its fourth letter, browse, is N
        // here. The rights on the window itself stay as in the other tests.
        GrantReturn(*m_db, "U1", "YYYYYYN", "YYYNYYN");
        TScopedMessageRecorder messages;
        TUser person;
        TScopedModalRunner modal(Runner(person));
        TReturnWindow w;
        QVERIFY(!w->Panel9->isVisible());
        // Losing the receipts costs the user only the switch: the room list still loads all four
        // records.
        QCOMPARE(w.Rooms().size(), 4);
    }

    void rowsInTheirStatusColours()
    {
        GrantReturn(*m_db, "U1", "YYYYYYN");
        TScopedMessageRecorder messages;
        TUser person;
        TScopedModalRunner modal(Runner(person));
        TReturnWindow w;
        TColor c = 0;
        // The return value says whether the status has a usable colour, and the colour comes back
        // through the second argument. A caller must look at the result first, because c is also
        // passed to the calls below that return false.
        QVERIFY(w->StatusColor("SS2007000001", c));
        QCOMPARE(ColorOf(c), QColor(225, 255, 240));
        // No colour, and a text that is no colour: the grid's own.
        QVERIFY(!w->StatusColor("SS2007000003", c));
        QVERIFY(!w->StatusColor("SS2007000002", c));
    }

    void addEditAndDoubleClickOpenTheEditorOnTheList()
    {
        GrantReturn(*m_db, "U1", "YYYYYYN");
        TScopedMessageRecorder messages;
        TUser person;
        TScopedModalRunner modal(Runner(person));
        // Takes the place of the real editor and keeps the input of each opening. It has to exist
        // before the first click, or the real form would be opened.
        TScopedFormStandIn<TEditReturnRoomInput> editor;
        TReturnWindow w;
        w.Select("001001");
        w->button_add->click();
        w->button_edit->click();
        w->DBGrid1DblClick();
        QCOMPARE(editor.Inputs().size(), 3);
        // The inputs stand in the order of the clicks: add, edit, double-click. The double-click
        // sets neither flag, so it opens the record without adding or editing.
        QVERIFY(editor.Inputs()[0].Adding && !editor.Inputs()[0].Editing);
        QVERIFY(editor.Inputs()[1].Editing);
        QVERIFY(!editor.Inputs()[2].Adding && !editor.Inputs()[2].Editing);
        // This is the input of the double-click. The caller's query is passed along by pointer, so
        // the editor works on the window's own list and current row.
        const TEditReturnRoomInput& in = editor.Last();
        QCOMPARE(in.CallerQuery.data(), w->Query);
        QCOMPARE(in.RegionID, QStringLiteral("001001"));
        QCOMPARE(in.HouseAdd, QStringLiteral("晴川花园1号楼"));
        QCOMPARE(in.HouseOrderID, QStringLiteral("001001"));
        QCOMPARE(in.MasterDataSetRef, QStringLiteral("M,SellReturnClientRoomForm.Query"));
        QCOMPARE(in.PrintFields.size(), size_t(68));
        // The payments view opens no editor.
        w->RadioButton2->setChecked(true);
        w->button_add->click();
        // Still three: the click in the payments view left no further input behind.
        QCOMPARE(editor.Inputs().size(), 3);
    }

    // The verify of a returned room against what another workstation stored.
    void verifyRoom_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("second");   // what the other workstation does first
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("stored");   // ROOM_STATUS_ID of RR1 afterwards
        // RR1 starts as 未审核, so choosing that status again changes nothing, and the verifier's
        // name must stay empty too.
        QTest::newRow("the same status writes nothing") << "未审核" << "" << "" << "SS2007000001";
        QTest::newRow("verified") << "已审核" << "" << "" << "SS2007000003";
        // The user picks 待退款 while the stored status has moved on to SS2007000003. The stored
        // value must survive, and the message names the status found in the database.
        QTest::newRow("verified elsewhere meanwhile")
            << "待退款" << "UPDATE QZ_RETURN_ROOM_TABLE SET ROOM_STATUS_ID = 'SS2007000003' WHERE ROOM_RECORD_ID = 'RR1'"
            << "该房产的状态已经被其他用户审核成 已审核，请重新打开窗口刷新数据后再审核" << "SS2007000003";
        // An empty stored value stands for no row at all, which the test uses to leave before it
        // looks at further columns.
        QTest::newRow("deleted elsewhere meanwhile")
            << "已审核" << "DELETE FROM QZ_RETURN_ROOM_TABLE WHERE ROOM_RECORD_ID = 'RR1'"
            << "该记录已被其它用户删除或在其它窗口被删除" << "";
    }
    void verifyRoom()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, second);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        GrantReturn(*m_db, "U1", "YYYYYYN");
        TScopedMessageRecorder messages;
        TUser person;
        person.Status = ChooseStatus(chosen);
        TScopedModalRunner modal(Runner(person));
        TReturnWindow w;
        w.Select("001001");
        w.Locate("RR1");
        // The link must stay open for as long as statements are sent to the alias OTHER, hence a
        // variable that lives to the end of the test. It is opened after the list was loaded, so
        // the window goes on holding the older values.
        auto other = m_db->OpenSecondLink(QStringLiteral("OTHER"));
        // Another workstation's edit of another column stands whatever the verify does.
        QVERIFY(ExecSQL(QStringLiteral("OTHER"), "UPDATE QZ_RETURN_ROOM_TABLE SET RETURN_ROOM_CAUSE = '改期' WHERE ROOM_RECORD_ID = 'RR1'"));
        // Run after the window has read RR1 and before the click, which is the gap in which two
        // workstations can collide.
        if (!second.isEmpty())
            QVERIFY(ExecSQL(QStringLiteral("OTHER"), second));
        messages.Recorder.Clear();
        w->button_check->click();
        // For the rows without a message this also proves silence: the recorder was cleared just
        // before the click, so its last text is empty.
        QCOMPARE(messages.Recorder.LastText(), message);
        QCOMPARE(Stored("SELECT ROOM_STATUS_ID FROM QZ_RETURN_ROOM_TABLE WHERE ROOM_RECORD_ID = 'RR1'"), stored);
        if (stored.isEmpty())
            return;
        // The cause was changed behind the window's back. If the verify wrote the whole row from
        // the values loaded earlier, it would put the old cause back.
        QCOMPARE(Stored("SELECT RETURN_ROOM_CAUSE FROM QZ_RETURN_ROOM_TABLE WHERE ROOM_RECORD_ID = 'RR1'"), QStringLiteral("改期"));
        // A write is expected only if nothing was refused and the status really changes. "已审核"
        // without a message gives true and the name 张三; "未审核" without a message gives false; the
        // row verified elsewhere has a message, so false again.
        const bool written = message.isEmpty() && chosen != QStringLiteral("未审核");
        QCOMPARE(Stored("SELECT VERIFY_NAME FROM QZ_RETURN_ROOM_TABLE WHERE ROOM_RECORD_ID = 'RR1'"),
                 written ? QStringLiteral("张三") : QString());
        // The list must show the new status at once, through its STATUS field, without the window
        // being opened again.
        if (written)
            QCOMPARE(w->Query->FieldByName("STATUS").AsString(), chosen);
        // After the verify the query must be back on the window's own update object and out of
        // edit mode, whether the verify wrote or refused. Otherwise a later save from this list
        // would start from the wrong state.
        QCOMPARE(w->Query->UpdateObject(), w->UpdateSQL1);
        QVERIFY(!w->Query->IsEditing());
    }

    void verifyPaymentToggles()
    {
        GrantReturn(*m_db, "U1", "YYYYYYN");
        TScopedMessageRecorder messages;
        TUser person;
        // Chooses the opposite of the status the dialog was opened with, so one handler serves
        // both clicks below.
        person.SetStatus = [](TSetStatusForm& f) {
            f.QZComboBox1->setCurrentIndex(f.QZComboBox1->findText(f.OldStatus == "已审核" ? "未审核" : "已审核"));
            return int(mrOk);
        };
        TScopedModalRunner modal(Runner(person));
        TReturnWindow w;
        w->RadioButton2->setChecked(true);
        w.Select("001001");
        TQZQuery* q = w->QyMoney;
        // The button acts on the current row, so the cursor is walked to P2, one of the two
        // payments under 001001.
        for (q->First(); q->FieldByName("PAY_RECORD_ID").AsString() != "P2"; q->Next()) {}
        // 已审核 back to 未审核, stamped.
        w->button_check->click();
        QCOMPARE(Stored("SELECT STATUS FROM QZ_ROOM_PAY_MONEY_TABLE WHERE PAY_RECORD_ID = 'P2'"), QStringLiteral("未审核"));
        QCOMPARE(Stored("SELECT VERIFY_NAME FROM QZ_ROOM_PAY_MONEY_TABLE WHERE PAY_RECORD_ID = 'P2'"), QStringLiteral("张三"));
        // Verified by another workstation meanwhile: refused, nothing written.
        auto other = m_db->OpenSecondLink(QStringLiteral("OTHER"));
        // The window still holds 未审核 from its own write, so the handler will choose 已审核, the very
        // value now stored. The verify must refuse all the same: what counts is that the stored
        // status is no longer the one the window knows.
        QVERIFY(ExecSQL(QStringLiteral("OTHER"), "UPDATE QZ_ROOM_PAY_MONEY_TABLE SET STATUS = '已审核', VERIFY_NAME = '李四' "
                                                 "WHERE PAY_RECORD_ID = 'P2'"));
        messages.Recorder.Clear();
        w->button_check->click();
        QCOMPARE(messages.Recorder.LastText(),
                 QStringLiteral("该记录的状态已经被其他用户审核成 已审核，请重新打开窗口刷新数据后再审核"));
        // The other user's name is still there, so the refused verify did not stamp the record.
        QCOMPARE(Stored("SELECT VERIFY_NAME FROM QZ_ROOM_PAY_MONEY_TABLE WHERE PAY_RECORD_ID = 'P2'"), QStringLiteral("李四"));
    }

    void verifyFollowsTheRightOfTheViewShown()
    {
        // The window's verify right, but not the receipts'.
        GrantReturn(*m_db, "U1", "YYYYYYN", "YYYYYNN");
        TScopedMessageRecorder messages;
        TUser person;
        int asked = 0;
        // Counts the openings of the dialog, so that the test can show the handler stops before
        // asking.
        person.SetStatus = [&](TSetStatusForm&) { return ++asked, int(mrOk); };
        TScopedModalRunner modal(Runner(person));
        TReturnWindow w;
        w->RadioButton2->setChecked(true);
        QVERIFY(!w->button_check->isEnabled());
        // Clicking a disabled button does nothing in Qt, so the handler is called directly. This
        // shows that it checks the right itself and does not lean on the button being greyed out.
        w->button_checkClick(nullptr);
        QCOMPARE(asked, 0);
        QVERIFY(!w->DSMoney->RightCheck);
    }

    // The delete of a returned room with a row in every table that hangs on it.
    void deleteReturnedRoom_data()
    {
        // This statement runs over the second link once the window has its list, so the window
        // cannot know of the obstacle from its own rows.
        QTest::addColumn<QString>("before");     // what stands in the way, or breaks a step
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("everything goes") << "" << "" << true;
        // The stored status, read again after the question, refuses in the delete's own words.
        QTest::newRow("completed elsewhere")
            << "UPDATE QZ_RETURN_ROOM_TABLE SET ROOM_STATUS_ID = 'SS2007000003' WHERE ROOM_RECORD_ID = 'RR4'"
            << "该客户的状态类别已经被其他用户修改成 完成状态，不能删除该客户" << false;
        // A receipt of the client blocks the delete outright. The fee receipt below does the same
        // with its own message.
        QTest::newRow("a receipt") << "INSERT INTO QZ_ROOM_PAY_MONEY_TABLE (ROOM_RECORD_ID, PAY_RECORD_ID, PAY_TYPE, STATUS) "
                                      "VALUES ('RR4', 'P9', '首付款', '已审核')"
                                   << "有该客户的销售收款资料，不能删除该客户" << false;
        QTest::newRow("a fee receipt") << "INSERT INTO QZ_ROOM_COMMISSION_PAY_MONEY_TABLE (ROOM_RECORD_ID, PAY_RECORD_ID) "
                                          "VALUES ('RR4', 'C9')"
                                       << "有该房屋的代办费用收取资料，不能删除该客户" << false;
        // Pairs a dependent table with the message expected when clearing it fails. The four
        // picture and file tables share one message, so for them the row's name is what tells the
        // cases apart.
        const char* steps[][2] = {{"QZ_REAL_PERTAIN_FACILITY_TABLE", "该房屋的附属设施资料删除过程发生错误"},
                                  {"QZ_REAL_PERTAIN_ROOM_TABLE", "该房屋的附属房产资料删除过程发生错误"},
                                  {"QZ_ROOM_COMMISSION_MONEY_TABLE", "该房屋的代办费用资料删除过程发生错误"},
                                  {"QZ_CLIENT_OUGHT_MONEY_TABLE", "该房屋的销售付款计划资料删除过程发生错误"},
                                  {"QZ_ROOM_SELL_EMPLOYEE_NAME_TABLE", "该房屋的销售代表佣金资料删除过程发生错误"},
                                  {"QZ_ROOM_AWAKE_TABLE", "该房屋的事物提醒资料删除过程发生错误"},
                                  {"QZ_ROOM_MASTER_PICTURE_TABLE", "该客户的房屋图片资料删除过程发生错误"},
                                  {"QZ_ROOM_DETAIL_PICTURE_TABLE", "该客户的房屋图片资料删除过程发生错误"},
                                  {"QZ_ROOM_MASTER_FILE_TABLE", "该客户的房屋图片资料删除过程发生错误"},
                                  {"QZ_ROOM_DETAIL_FILE_TABLE", "该客户的房屋图片资料删除过程发生错误"}};
        // Renaming the table makes the statement for that step fail in the database. A failure at
        // a late step is the telling case: rows removed by the earlier steps must be back
        // afterwards.
        for (const auto& step : steps)
            QTest::newRow(qPrintable(QStringLiteral("step on ") + QString::fromLatin1(step[0]) + QStringLiteral(" fails")))
                << QStringLiteral("ALTER TABLE %1 RENAME TO BROKEN_TABLE").arg(QString::fromLatin1(step[0]))
                << QString::fromUtf8(step[1]) << false;
    }
    void deleteReturnedRoom()
    {
        QFETCH(QString, before);
        QFETCH(QString, message);
        QFETCH(bool, deleted);
        GrantReturn(*m_db, "U1", "YYYYYYN");
        const QString id = QStringLiteral("RR4");
        // Gives RR4 a row in every table the delete has to clear, stored before the window opens.
        // Without them the counts below would be zero from the start and would prove nothing.
        for (const char* sql :
             {"INSERT INTO QZ_REAL_PERTAIN_FACILITY_TABLE (ROOM_RECORD_ID, PERTAIN_FACILITY_NAME) VALUES ('RR4', '车位')",
              "INSERT INTO QZ_REAL_PERTAIN_ROOM_TABLE (ROOM_RECORD_ID, PERTAIN_ROOM_NAME) VALUES ('RR4', '储藏室')",
              "INSERT INTO QZ_ROOM_COMMISSION_MONEY_TABLE (ROOM_RECORD_ID, COMMISSION_NAME) VALUES ('RR4', '契税')",
              "INSERT INTO QZ_CLIENT_OUGHT_MONEY_TABLE (CHARGE_OUGHT_ID, ROOM_RECORD_ID) VALUES ('O1', 'RR4')",
              "INSERT INTO QZ_ROOM_SELL_EMPLOYEE_NAME_TABLE (MONEY_RECORD_ID, ROOM_RECORD_ID, SELL_EMPLOYEE_NAME) "
              "VALUES ('E1', 'RR4', '周九')",
              "INSERT INTO QZ_ROOM_AWAKE_TABLE (AWAKE_ID, ROOM_RECORD_ID, REGION_RECORD_ID, ROOT_REGION_RECORD_ID) "
              "VALUES ('A1', 'RR4', '002002', '002')",
              "INSERT INTO QZ_ROOM_MASTER_PICTURE_TABLE (ROOM_RECORD_ID, PICTURE_RECORD_ID, PICTURE_TITLE_NAME) "
              "VALUES ('RR4', 'PIC1', '外观')",
              "INSERT INTO QZ_ROOM_DETAIL_PICTURE_TABLE (PICTURE_RECORD_ID) VALUES ('PIC1')",
              // another record's body whose list row is already gone
              "INSERT INTO QZ_ROOM_DETAIL_PICTURE_TABLE (PICTURE_RECORD_ID) VALUES ('ORPHAN')",
              "INSERT INTO QZ_ROOM_MASTER_FILE_TABLE (ROOM_RECORD_ID, FILE_RECORD_ID, FILE_TITLE_NAME) VALUES ('RR4', 'F1', '合同')",
              "INSERT INTO QZ_ROOM_DETAIL_FILE_TABLE (FILE_RECORD_ID) VALUES ('F1')",
              // what is not the record's stays: its model's and its region's pictures
              "INSERT INTO QZ_REGION_MASTER_PICTURE_TABLE (REGION_RECORD_ID, PICTURE_RECORD_ID, PICTURE_TITLE_NAME) "
              "VALUES ('002', 'RP1', '全景')"})
            Exec(QString::fromUtf8(sql));
        TScopedMessageRecorder messages;
        TUser person;
        TScopedModalRunner modal(Runner(person));
        TReturnWindow w;
        w.Select("002002");
        w.Locate(id);
        // The obstacle is set up after RR4 was located. The link is local to this block, so it is
        // gone again before the delete starts.
        if (!before.isEmpty()) {
            auto other = m_db->OpenSecondLink(QStringLiteral("OTHER"));
            QVERIFY(ExecSQL(QStringLiteral("OTHER"), before));
        }
        messages.Recorder.Clear();
        w->button_delete->click();
        // On success the question is the last thing the user sees: no further message may follow
        // it. In the other cases the refusal or the failed step must come last.
        QCOMPARE(messages.Recorder.LastText(), message.isEmpty() ? QStringLiteral("请确认是否删除 ?") : message);
        // Kept as a double because QCOMPARE wants both sides of one type and Count is compared
        // with doubles throughout.
        const double rows = deleted ? 0 : 1;
        QCOMPARE(Count("QZ_RETURN_ROOM_TABLE", "ROOM_RECORD_ID = 'RR4'"), rows);
        // Nothing is half-deleted: every dependent row went, or every one stands.
        for (const char* t : {"QZ_REAL_PERTAIN_FACILITY_TABLE", "QZ_REAL_PERTAIN_ROOM_TABLE", "QZ_ROOM_COMMISSION_MONEY_TABLE",
                              "QZ_CLIENT_OUGHT_MONEY_TABLE", "QZ_ROOM_SELL_EMPLOYEE_NAME_TABLE", "QZ_ROOM_AWAKE_TABLE",
                              "QZ_ROOM_MASTER_PICTURE_TABLE", "QZ_ROOM_MASTER_FILE_TABLE"}) {
            const QString table = QString::fromLatin1(t);
            // A renamed table cannot be counted under its old name, so the failing step's own
            // table is passed over and the others carry the check.
            if (before.contains(table))
                continue;
            QCOMPARE(Count(table, "ROOM_RECORD_ID = 'RR4'"), rows);
        }
        // Counted as a whole, since the orphan body has no list row to tie it to a record. Before
        // the delete there are two, PIC1 and ORPHAN. A successful delete leaves 0, so it clears
        // the orphan along with the record's own picture; a refused or failed one leaves 2.
        if (!before.contains("DETAIL_PICTURE"))
            QCOMPARE(Count("QZ_ROOM_DETAIL_PICTURE_TABLE"), deleted ? 0.0 : 2.0);
        // One file body was stored, F1, so the count follows the record itself: 0 after a delete,
        // otherwise 1.
        if (!before.contains("DETAIL_FILE"))
            QCOMPARE(Count("QZ_ROOM_DETAIL_FILE_TABLE"), rows);
        // The region's picture must stay in every case, including the successful delete.
        QCOMPARE(Count("QZ_REGION_MASTER_PICTURE_TABLE"), 1.0);
        // The list has to agree with the database: the record disappears from it only if it was
        // really deleted.
        QCOMPARE(w.Rooms().contains(id), !deleted);
    }

    void aCompletedStatusIsRefusedByTheQuery()
    {
        GrantReturn(*m_db, "U1", "YYYYYYN");
        TScopedMessageRecorder messages;
        TUser person;
        TScopedModalRunner modal(Runner(person));
        TReturnWindow w;
        w.Select("001002");
        // RR2 already has the completed status when the list is loaded, so the refusal needs no
        // other workstation. Its wording differs from the one used when the status changes after
        // loading.
        w.Locate("RR2");
        w->button_delete->click();
        QCOMPARE(messages.Recorder.LastText(), QStringLiteral("状态为：  “ 已审核 ”   的记录不能删除"));
        QCOMPARE(Count("QZ_RETURN_ROOM_TABLE", "ROOM_RECORD_ID = 'RR2'"), 1.0);
    }

    // Another workstation completes the record while "请确认是否删除" is up
    // (the status read before the question passed): the delete reads the
    // stored status again, refuses, and keeps the record with its rows.
    void completedWhileTheQuestionIsOpen()
    {
        GrantReturn(*m_db, "U1", "YYYYYYN");
        Exec(QStringLiteral("INSERT INTO QZ_REAL_PERTAIN_ROOM_TABLE (ROOM_RECORD_ID, PERTAIN_ROOM_NAME) VALUES ('RR4', '储藏室')"));
        // Unlike the plain recorder, this one can run a callback at the moment a question is put,
        // which is the only way to act between the question and its answer.
        TActingRecorder messages;
        TUser person;
        TScopedModalRunner modal(Runner(person));
        TReturnWindow w;
        w.Select("002002");
        w.Locate("RR4");
        // Opened before the callback is set and held until the end of the test: the callback
        // captures nothing and finds the link by its alias.
        auto other = m_db->OpenSecondLink(QStringLiteral("OTHER"));
        messages.OnQuestion = [] {
            QVERIFY(ExecSQL(QStringLiteral("OTHER"), QStringLiteral("UPDATE QZ_RETURN_ROOM_TABLE SET ROOM_STATUS_ID = "
                                                                    "'SS2007000003' WHERE ROOM_RECORD_ID = 'RR4'")));
        };
        messages.Recorder.Clear();
        w->button_delete->click();
        // An empty callback shows that the question came up and the callback was used. Without
        // this check, a delete refused before any question would look like a success.
        QVERIFY(!messages.OnQuestion);
        const QStringList texts = messages.Recorder.Texts();
        // Exactly the question and one refusal. A third text would mean that the delete went on
        // after refusing or reported twice.
        QCOMPARE(texts.size(), 2);
        QCOMPARE(texts.first(), QStringLiteral("请确认是否删除 ?"));
        // A refusal in the delete rule's words or in the status rule's.
        const QStringList refusals{QStringLiteral("该客户的状态类别已经被其他用户修改成 完成状态，不能删除该客户"),
                                   QStringLiteral("状态为：  “ 已审核 ”   的记录不能删除")};
        // Both wordings are accepted because either rule may notice the change first; on a
        // mismatch the text received is printed.
        QVERIFY2(refusals.contains(texts.last()), qPrintable(texts.last()));
        QCOMPARE(Count("QZ_RETURN_ROOM_TABLE", "ROOM_RECORD_ID = 'RR4'"), 1.0);
        // The dependent row was stored at the start and must still be there, so the refusal comes
        // without a partial delete.
        QCOMPARE(Count("QZ_REAL_PERTAIN_ROOM_TABLE", "ROOM_RECORD_ID = 'RR4'"), 1.0);
        QVERIFY(w.Rooms().contains("RR4"));
    }
};

QTEST_MAIN(TestReturnClient)
#include "tst_returnclient.moc"
