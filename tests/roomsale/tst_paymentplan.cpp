// QZ_DB_TEST: the payment plan of a room through its windows: the value
// rules of a row being typed, the required columns, the delete guard, the
// verification and the re-reads of the stored status, the find condition
// kept across rooms, the navigation along the caller's rooms, the pickers and
// the interest dialog, the windows it opens (receipts, choose-and-print) as
// recording stand-ins, the display twin, the display of one instalment and
// the start-month dialog; and the openers registered by name.
#include "ClientOughtPlanFormUnit.h"
#include "DateFormUnit.h"
#include "MoneyAccrualCalculateFormUnit.h"
#include "PaymentPlanFixture.h"
#include "QZFindFormUnit.h"
#include "QZMessageService.h"
#include "QZModalRunner.h"
#include "QZTestRights.h"
#include "QZTestSession.h"
#include "RoomSaleFormsUnit.h"
#include "SelectEditFormUnit.h"
#include "SelectMonthFormUnit.h"
#include "SelectPickersUnit.h"
#include "SetClientOughtFormUnit.h"
#include "ShowClientOughtChargeItemFormUnit.h"

#include <functional>

using TPlanForm = TQZFormPtr<TSelectClientOughtChargeItemEditForm>;

// Each test starts from a newly seeded database and opens the real windows on it. Dialogs that
// those windows open never wait for a user: the runner installed in init() answers them from the
// members below, so a test sets its answer first and clicks afterwards. Room R1 owns P1 and P2, R2
// owns P3 and P4, and R3 has no instalments.
class TestPaymentPlan : public QObject {
    Q_OBJECT
private:
    // Declared before m_rooms so that it is destroyed after it; the query must not outlive its
    // database.
    std::unique_ptr<TQZTestDb> m_db;
    // The caller's room list. Windows get it as a raw pointer and their navigation buttons move
    // this very query, so a test can read the current room from it.
    std::unique_ptr<TQZQuery> m_rooms;
    // The user's part in the dialogs the windows open.
    QString m_status;                                   // chosen in the status dialog (empty: closed)
    // Must be a name that the picker's own query holds; otherwise Locate fails in the runner and
    // the picker counts as cancelled.
    QString m_pickedName;                               // chosen in the name picker (empty: closed)
    QDate m_pickedDate;                                 // chosen in the date picker (invalid: closed)
    // Runs while the interest dialog is on screen and has to press its buttons or keys itself,
    // since the result the dialog is left with is what its opener gets. When null, the dialog is
    // cancelled.
    std::function<void(TSetClientOughtForm&)> m_interest;
    // Works like m_interest, for the find window.
    std::function<void(TQZFindForm&)> m_find;

    // Opens the plan for the room on which m_rooms stands at that moment. With add false the
    // window comes up without the possibility to add.
    TPlanForm Plan(bool add = true) { return ShowPlan(m_rooms.get(), add); }
    // Reads the current row of the data set, including values of a row that is still being added
    // and is not stored yet.
    QString Field(TQZDataSet* ds, const char* name) { return ds->FieldByName(QString::fromLatin1(name)).AsString(); }
    bool Locate(TQZDataSet* ds, const QString& id) { return ds->Locate(QStringLiteral("CHARGE_OUGHT_ID"), id); }

private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }
    // Runs before each test function, and before each data row of the data-driven ones.
    void init()
    {
        m_db = FreshSessionDb();
        // A fixed work date keeps the tests independent of the day they run on.
        SessionWorkDateValue = QDate(2024, 3, 5);
        SeedRooms();
        // P1 is verified and fully paid: principal 150000, paid 150000. P2 is unverified with
        // 100000 and nothing paid. The status checks and the printed sums rely on this contrast.
        SeedInstalment(QStringLiteral("P1"), QStringLiteral("R1"), QStringLiteral("首付款"), QStringLiteral("2024-01-10"),
                       QStringLiteral("已审核"), QStringLiteral("150000"), QStringLiteral("150000"));
        SeedInstalment(QStringLiteral("P2"), QStringLiteral("R1"), QStringLiteral("第二期"), QStringLiteral("2024-06-01"),
                       QStringLiteral("未审核"), QStringLiteral("100000"));
        // R2 repeats the instalment names of R1, so one find condition on a name matches exactly
        // one row in either room.
        SeedInstalment(QStringLiteral("P3"), QStringLiteral("R2"), QStringLiteral("首付款"), QStringLiteral("2024-02-01"),
                       QStringLiteral("未审核"), QStringLiteral("80000"));
        SeedInstalment(QStringLiteral("P4"), QStringLiteral("R2"), QStringLiteral("第二期"), QStringLiteral("2024-08-01"),
                       QStringLiteral("未审核"), QStringLiteral("90000"));
        // Opened after the seeding so that the rooms are already in its result.
        m_rooms = OpenRoomQuery();
        // Qt Test uses one object for all test functions, so an answer left by an earlier test
        // would otherwise still be given here.
        m_status.clear();
        m_pickedName.clear();
        m_pickedDate = QDate();
        m_interest = nullptr;
        m_find = nullptr;
        // Called in place of a modal loop. The dialog's class decides which member supplies the
        // answer, and the returned number is the modal result seen by the code that opened the
        // dialog.
        SetModalRunner([this](QDialog& d) {
            if (auto* s = dynamic_cast<TSetStatusForm*>(&d)) {
                if (m_status.isEmpty())
                    return int(mrCancel);
                // The choice goes through the dialog's own OK button, so its handler runs and
                // decides the result.
                s->QZComboBox1->setCurrentText(m_status);
                s->Button_OK->click();
                return d.result();
            }
            if (auto* p = dynamic_cast<TSelectEditForm*>(&d)) {
                // The picker is not clicked: its query is placed on the wanted row and mrOk is
                // reported, after which the opener takes the value from that row.
                if (m_pickedName.isEmpty() || !p->Query->Locate(p->ColumnName(), m_pickedName))
                    return int(mrCancel);
                return int(mrOk);
            }
            if (auto* p = dynamic_cast<TDateForm*>(&d)) {
                if (!m_pickedDate.isValid())
                    return int(mrCancel);
                p->SetDate(m_pickedDate);
                return int(mrOk);
            }
            if (auto* i = dynamic_cast<TSetClientOughtForm*>(&d)) {
                if (!m_interest)
                    return int(mrCancel);
                // The dialog must be visible for key presses and focus to behave as they do for a
                // user; the callback then works on it synchronously.
                i->show();
                m_interest(*i);
                i->hide();
                return d.result();
            }
            if (auto* f = dynamic_cast<TQZFindForm*>(&d)) {
                if (!m_find)
                    return int(mrCancel);
                f->show();
                m_find(*f);
                f->hide();
                return d.result();
            }
            // A dialog of another class is cancelled, so a test cannot hang on one it did not
            // expect.
            return int(mrCancel);
        });
    }
    // The runner goes first because its lambda captures this object; then the query is closed
    // before the database it reads from.
    void cleanup()
    {
        SetModalRunner(nullptr);
        m_rooms.reset();
        m_db.reset();
    }

    // Follows one new instalment from the add button to the stored record. The amounts are typed
    // key by key, because the value rules react while the row is being typed, not only on saving.
    void rowFollowsItsBoxes()
    {
        TScopedMessageRecorder rec;
        TPlanForm f = Plan();
        QCOMPARE(f->Query->RecordCount(), 2);
        f->button_add->click();
        QVERIFY(f->Query->State() == TDataSetState::Insert);
        // The new row already carries the room of the caller's list and the unverified status
        // before anything is typed.
        QCOMPARE(Field(f->Query, "ROOM_RECORD_ID"), QStringLiteral("R1"));
        QCOMPARE(Field(f->Query, "STATUS"), QStringLiteral("未审核"));
        // Principal 1000 plus interest 50 gives the total 1050, and with nothing paid the same
        // 1050 is owed.
        QTest::keyClicks(f->QZDBEdit83, QStringLiteral("1000"));
        QTest::keyClicks(f->QZDBEdit82, QStringLiteral("50"));
        QCOMPARE(f->QZDBEdit101->text(), QStringLiteral("1050"));
        QCOMPARE(f->QZDBEdit3->text(), QStringLiteral("1050"));
        // what is typed into the owed box is replaced by total - paid at once
        f->QZDBEdit3->selectAll();
        QTest::keyClicks(f->QZDBEdit3, QStringLiteral("300"));
        QCOMPARE(f->QZDBEdit3->text(), QStringLiteral("1050"));
        // the interest box takes whole numbers only, six at most
        f->QZDBEdit82->selectAll();
        // The point and the x are dropped, which leaves 1, 2, 5, 1, 2, 3; the box is then full and
        // the remaining digits are ignored, giving 125123.
        QTest::keyClicks(f->QZDBEdit82, QStringLiteral("12.5x1234567"));
        QCOMPARE(f->QZDBEdit82->text(), QStringLiteral("125123"));
        // Back to 50, so that the total stored further down is 1050 again.
        f->QZDBEdit82->selectAll();
        QTest::keyClicks(f->QZDBEdit82, QStringLiteral("50"));

        // required: the name, then the due date
        f->button_save->click();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("款项名称必须有一个值"));
        QVERIFY(f->Query->IsEditing());
        f->QZDBComboEdit22->InsertFiltered(QStringLiteral("第三期"));
        f->button_save->click();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("付款期限必须有一个值"));
        m_pickedDate = QDate(2024, 9, 1);
        f->QZDBComboEdit6->Button()->click();
        QCOMPARE(f->QZDBComboEdit6->text(), QStringLiteral("2024-09-01"));
        // Emptied so that the next check proves the save itself shows no message.
        rec.Recorder.Clear();
        f->button_save->click();
        QVERIFY2(rec.Recorder.Shown.isEmpty(), qPrintable(rec.Recorder.LastText()));
        QVERIFY(!f->Query->IsEditing());
        // The test never enters the key: it is read back from the saved row, must be twelve
        // digits, and then serves to look the record up in the table.
        const QString id = Field(f->Query, "CHARGE_OUGHT_ID");
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{12}$")).match(id).hasMatch(), qPrintable(id));
        QCOMPARE(Stored(QStringLiteral("SELECT CHARGE_SUM_MONEY FROM QZ_CLIENT_OUGHT_MONEY_TABLE WHERE CHARGE_OUGHT_ID = ?"), {id}).toDouble(),
                 1050.0);
        QCOMPARE(Stored(QStringLiteral("SELECT CHARGE_PAY_MONEY FROM QZ_CLIENT_OUGHT_MONEY_TABLE WHERE CHARGE_OUGHT_ID = ?"), {id}).toDouble(),
                 0.0);
        // Text that is empty also converts to 0.0, so the comparison above cannot tell a missing
        // value from a zero. This check makes sure that a zero was really written.
        QVERIFY(!Stored(QStringLiteral("SELECT CHARGE_PAY_MONEY FROM QZ_CLIENT_OUGHT_MONEY_TABLE WHERE CHARGE_OUGHT_ID = ?"), {id}).isEmpty());
        QCOMPARE(Stored(QStringLiteral("SELECT CREATE_NAME FROM QZ_CLIENT_OUGHT_MONEY_TABLE WHERE CHARGE_OUGHT_ID = ?"), {id}),
                 QStringLiteral("张三"));
        QCOMPARE(f->Query->RecordCount(), 3);
    }

    // The rounding rule named here drops a five and raises a six. It applies to the total, and the
    // amount owed follows the rounded total.
    void roundingOfTheOpener()
    {
        TScopedMessageRecorder rec;
        auto f = ShowPlanWindow<TSelectClientOughtChargeItemEditForm, TSelectClientOughtChargeItemEditInput>(
            m_rooms.get(), true, true, 0);
        // Set before the row is added, so that the rule is in force when the first amount arrives.
        f->SetAbandon = QStringLiteral("五舍六入");
        f->button_add->click();
        // written as the calculator does: a principal with decimals
        f->Query->FieldByName(QStringLiteral("CHARGE_CORPUS_MONEY")).SetAsString(QStringLiteral("1000.5"));
        // 1000.5 + 0 ends in a five and is rounded down to 1000. With 0.1 interest the unrounded
        // sum is 1000.6, which goes up to 1001; adding 0.1 to the already rounded 1000 would have
        // stayed at 1000.
        QCOMPARE(f->Query->FieldByName(QStringLiteral("CHARGE_SUM_MONEY")).AsString(), QStringLiteral("1000"));
        f->Query->FieldByName(QStringLiteral("CHARGE_ACCRUAL_MONEY")).SetAsString(QStringLiteral("0.1"));
        QCOMPARE(f->Query->FieldByName(QStringLiteral("CHARGE_SUM_MONEY")).AsString(), QStringLiteral("1001"));
        QCOMPARE(f->Query->FieldByName(QStringLiteral("CHARGE_OWE_MONEY")).AsString(), QStringLiteral("1001"));
        f->button_cancel->click();
        // outside adding and editing the rules do nothing
        QCOMPARE(f->Query->RecordCount(), 2);
    }

    // Shows the order of the guards by the messages they leave: the stored status is checked
    // before the question is asked, the receipts only after it has been confirmed.
    void deleteGuard()
    {
        TScopedMessageRecorder rec;
        TPlanForm f = Plan();
        // A receipt of 100 that refers to P2 through CHARGE_OUGHT_ID; this reference alone is
        // enough to block the delete.
        ExecOrFail(QStringLiteral("INSERT INTO QZ_ROOM_PAY_MONEY_TABLE (ROOM_RECORD_ID, PAY_RECORD_ID, PAY_TYPE, "
                                  "PAY_ROOM_MONEY, CHARGE_OUGHT_ID, STATUS) VALUES ('R1', 'R0001', '分期付款', 100, 'P2', '未审核')"));
        QVERIFY(Locate(f->Query, QStringLiteral("P2")));
        f->button_delete->click();
        QCOMPARE(rec.Recorder.Texts(), (QStringList{"请确认是否删除 ?", "有该付款计划的收款记录，该付款计划不能删除"}));
        QCOMPARE(PlanRows(), 2);
        QCOMPARE(f->Query->RecordCount(), 2);

        // verified by another workstation meanwhile: refused before the question
        ExecOrFail(QStringLiteral("DELETE FROM QZ_ROOM_PAY_MONEY_TABLE"));
        ExecOrFail(QStringLiteral("UPDATE QZ_CLIENT_OUGHT_MONEY_TABLE SET STATUS = '已审核' WHERE CHARGE_OUGHT_ID = 'P2'"));
        rec.Recorder.Clear();
        f->button_delete->click();
        QCOMPARE(rec.Recorder.Texts(), (QStringList{"该付款计划的状态已经被其他用户修改成 已审核，该付款计划不能删除"}));
        QCOMPARE(PlanRows(), 2);

        // With no receipt and the status set back, the question is the only message and the record
        // is gone from the table.
        ExecOrFail(QStringLiteral("UPDATE QZ_CLIENT_OUGHT_MONEY_TABLE SET STATUS = '未审核' WHERE CHARGE_OUGHT_ID = 'P2'"));
        rec.Recorder.Clear();
        f->button_delete->click();
        QCOMPARE(rec.Recorder.Texts(), (QStringList{"请确认是否删除 ?"}));
        QCOMPARE(PlanRows(), 1);
        // a verified instalment is refused by its status
        QVERIFY(Locate(f->Query, QStringLiteral("P1")));
        rec.Recorder.Clear();
        f->button_delete->click();
        QCOMPARE(PlanRows(), 1);
        QVERIFY(rec.Recorder.LastText().endsWith(QStringLiteral("的记录不能删除")));
    }

    // The window's row and the table are driven apart several times with direct updates that stand
    // for another workstation. Each action must compare with the table before it writes.
    void verifyAndStoredStatus()
    {
        TScopedMessageRecorder rec;
        TPlanForm f = Plan();
        QVERIFY(Locate(f->Query, QStringLiteral("P2")));
        m_status = QStringLiteral("已审核");
        // Verifying writes the chosen status and the name of the session's user together.
        f->button_Ok->click();
        QCOMPARE(Stored(QStringLiteral("SELECT STATUS FROM QZ_CLIENT_OUGHT_MONEY_TABLE WHERE CHARGE_OUGHT_ID = 'P2'")),
                 QStringLiteral("已审核"));
        QCOMPARE(Stored(QStringLiteral("SELECT VERIFY_NAME FROM QZ_CLIENT_OUGHT_MONEY_TABLE WHERE CHARGE_OUGHT_ID = 'P2'")),
                 QStringLiteral("张三"));
        // a verified instalment is not edited
        f->button_edit->click();
        QVERIFY(!f->Query->IsEditing());
        QVERIFY(rec.Recorder.LastText().endsWith(QStringLiteral("的记录不能编辑")));
        // set back by another workstation: the verify of the stale row is refused
        ExecOrFail(QStringLiteral("UPDATE QZ_CLIENT_OUGHT_MONEY_TABLE SET STATUS = '未审核' WHERE CHARGE_OUGHT_ID = 'P2'"));
        m_status = QStringLiteral("未审核");
        rec.Recorder.Clear();
        f->button_Ok->click();
        QCOMPARE(rec.Recorder.Texts(),
                 (QStringList{"该记录的状态已经被其他用户审核成 未审核，请重新打开窗口刷新数据后再审核"}));
        // After the refusal the row keeps its old status; the window does not quietly take over
        // the stored one, hence the message's request to open it again.
        QCOMPARE(Field(f->Query, "STATUS"), QStringLiteral("已审核"));

        // a save of a row another workstation has verified meanwhile
        f->LoadPlanRows();
        QVERIFY(Locate(f->Query, QStringLiteral("P2")));
        f->button_edit->click();
        QVERIFY(f->Query->IsEditing());
        // The status changes while the row is already in editing, so the check made when editing
        // began no longer holds and the save has to look again.
        ExecOrFail(QStringLiteral("UPDATE QZ_CLIENT_OUGHT_MONEY_TABLE SET STATUS = '已审核' WHERE CHARGE_OUGHT_ID = 'P2'"));
        rec.Recorder.Clear();
        f->button_save->click();
        QCOMPARE(rec.Recorder.Texts(), (QStringList{"该记录的状态已经被其他用户修改成 已审核，不能保存您修改后的数据"}));
        // The refused save does not discard the edit; the user still has the typed values until
        // cancelling.
        QVERIFY(f->Query->IsEditing());
        f->button_cancel->click();

        // the display twin re-reads the stored status as well
        auto twin = ShowPlanWindow<TSelectClientOughtChargeItemForm, TSelectClientOughtChargeItemInput>(m_rooms.get(), false);
        QVERIFY(Locate(twin->Query, QStringLiteral("P2")));
        ExecOrFail(QStringLiteral("UPDATE QZ_CLIENT_OUGHT_MONEY_TABLE SET STATUS = '未审核' WHERE CHARGE_OUGHT_ID = 'P2'"));
        m_status = QStringLiteral("未审核");
        rec.Recorder.Clear();
        twin->button_Ok->click();
        QCOMPARE(rec.Recorder.Texts(),
                 (QStringList{"该记录的状态已经被其他用户审核成 未审核，请重新打开窗口刷新数据后再审核"}));
        // nothing is typed in the twin: its keys for add, edit and delete do nothing
        for (int key : {Qt::Key_F5, Qt::Key_F6, Qt::Key_F7})
            QTest::keyClick(twin.get(), Qt::Key(key));
        QVERIFY(!twin->Query->IsEditing());
        // Still two records: neither the add key nor the delete key has reached the table.
        QCOMPARE(PlanRows(), 2);
    }

    void findKeptAcrossRooms()
    {
        TScopedMessageRecorder rec;
        TPlanForm f = Plan();
        // The condition is put together from column, comparison and value, entered with DownButton
        // and then run with SureButton; the order of these two clicks matters.
        m_find = [](TQZFindForm& w) {
            w.ComboBox1->setCurrentIndex(w.ComboBox1->findText(QStringLiteral("款项名称")));
            w.ComboBox2->setCurrentIndex(w.ComboBox2->findText(QStringLiteral("等于")));
            w.TextEdit->setText(QStringLiteral("第二期"));
            w.DownButton->click();
            w.SureButton->click();
        };
        f->button_find->click();
        QCOMPARE(f->Query->RecordCount(), 1);
        QCOMPARE(Field(f->Query, "CHARGE_OUGHT_ID"), QStringLiteral("P2"));
        QVERIFY(f->LabelCondition->text().startsWith(QStringLiteral("查找条件：")));
        QVERIFY(f->LabelCondition->text().contains(QStringLiteral("第二期")));
        // the next room: the caller's list follows, the condition stays
        f->button1_next->click();
        QCOMPARE(Field(m_rooms.get(), "ROOM_RECORD_ID"), QStringLiteral("R2"));
        QCOMPARE(f->Label1->text(), QStringLiteral("晴川花园1号楼102 李女士"));
        QCOMPARE(f->Query->RecordCount(), 1);
        QCOMPARE(Field(f->Query, "CHARGE_OUGHT_ID"), QStringLiteral("P4"));
        // all rows again
        m_find = [](TQZFindForm& w) { w.AllDataButton->click(); };
        f->button_find->click();
        QCOMPARE(f->Query->RecordCount(), 2);
        QCOMPARE(f->LabelCondition->text(), QStringLiteral("查找条件："));

        // past either end the room stays and the plan is read again
        f->button1_first->click();
        rec.Recorder.Clear();
        f->button1_prior->click();
        QCOMPARE(rec.Recorder.Texts(), (QStringList{"已到第一个纪录"}));
        QCOMPARE(Field(m_rooms.get(), "ROOM_RECORD_ID"), QStringLiteral("R1"));
        QCOMPARE(f->Query->RecordCount(), 2);
        f->button1_last->click();
        rec.Recorder.Clear();
        f->button1_next->click();
        QCOMPARE(rec.Recorder.Texts(), (QStringList{"已到最后一个纪录"}));
        QCOMPARE(Field(m_rooms.get(), "ROOM_RECORD_ID"), QStringLiteral("R3"));
        // R3 has no instalments, and the condition was dropped before, so the empty plan is that
        // of the room and not the effect of a filter.
        QCOMPARE(f->Query->RecordCount(), 0);
    }

    void pickersAndInterest()
    {
        TScopedMessageRecorder rec;
        // The runner can pick only a name that exists in the picker's list, so it is added before
        // the window opens.
        ExecOrFail(QStringLiteral("INSERT INTO QZ_CHARGE_ITEM_NAME_TABLE (CHARGE_ITEM_NAME) VALUES ('尾款')"));
        TPlanForm f = Plan();
        // outside editing the name picker opens nothing
        m_pickedName = QStringLiteral("尾款");
        // An answer is ready, so an unchanged name shows that the picker was not used for a row
        // that is only being viewed.
        f->QZDBComboEdit22->Button()->click();
        QVERIFY(Field(f->Query, "CHARGE_ITEM_NAME") != QStringLiteral("尾款"));
        f->button_add->click();
        f->QZDBComboEdit22->Button()->click();
        QCOMPARE(f->QZDBComboEdit22->text(), QStringLiteral("尾款"));
        // Enter in the name box: a cancelled picker keeps the focus there
        m_pickedName.clear();
        bool stay = false;
        // The handler is called directly in place of the Enter key. It reports through its
        // argument whether the focus has to remain in the box.
        f->QZDBComboEdit22->OnSelect(stay);
        QVERIFY(stay);
        // Enter in the date box opens the picker only while it is empty
        m_pickedDate = QDate(2024, 5, 31);
        stay = false;
        f->QZDBComboEdit6->OnSelect(stay);
        QVERIFY(!stay);
        QCOMPARE(f->QZDBComboEdit6->text(), QStringLiteral("2024-05-31"));
        // Another date is on offer, but the box is already filled, so the picker stays closed and
        // 2024-05-31 remains.
        m_pickedDate = QDate(2024, 6, 30);
        f->QZDBComboEdit6->OnSelect(stay);
        QCOMPARE(f->QZDBComboEdit6->text(), QStringLiteral("2024-05-31"));

        // the interest dialog on the row's principal; Esc runs the checks of OK
        QTest::keyClicks(f->QZDBEdit83, QStringLiteral("10000"));
        QString preset;
        // The lambda captures locals by reference. That holds because it runs inside the button
        // click below, and m_interest is replaced before those locals end.
        m_interest = [&](TSetClientOughtForm& d) {
            preset = d.QZEdit2->text();
            // The start date is still empty, so this first Esc is refused with a message and the
            // dialog stays open for the values that follow; the second Esc is accepted.
            QTest::keyClick(d.QZComboEdit1, Qt::Key_Escape);
            d.QZComboEdit1->setText(QStringLiteral("2024-01-01"));
            d.QZComboEdit2->setText(QStringLiteral("2024-02-01"));
            d.QZComboEdit3->setText(QStringLiteral("4.5"));
            QTest::keyClick(d.QZEdit2, Qt::Key_Escape);
        };
        // The form declares this box with a type that lacks the button, so the cast is needed to
        // reach it.
        qobject_cast<TQZDBComboEdit*>(f->QZDBEdit82)->Button()->click();
        QCOMPARE(preset, QStringLiteral("10000"));
        QCOMPARE(rec.Recorder.Texts().first(), QStringLiteral("必须输入起始日期"));
        // From 1 January to 1 February are 31 days: 10000 × 4.5 / 100 × 31 / 360 = 38.75. The
        // decimals arrive although the box refuses a typed point, because the dialog's result does
        // not pass through the keyboard.
        QCOMPARE(f->QZDBEdit82->text(), QStringLiteral("38.75"));
        // Total and owed follow the value set by the dialog just as they follow typing: 10000 +
        // 38.75 = 10038.75.
        QCOMPARE(f->QZDBEdit101->text(), QStringLiteral("10038.75"));
        QCOMPARE(f->QZDBEdit3->text(), QStringLiteral("10038.75"));
        // closed without OK: nothing changes
        m_interest = [](TSetClientOughtForm& d) { d.Button_Close->click(); };
        qobject_cast<TQZDBComboEdit*>(f->QZDBEdit82)->Button()->click();
        QCOMPARE(f->QZDBEdit82->text(), QStringLiteral("38.75"));
    }

    // Each refused row breaks one rule and leaves the other boxes valid, so the message and the
    // focused box identify the check that stopped it. Equal dates are the boundary of the order
    // check and are accepted.
    void interestChecks_data()
    {
        QTest::addColumn<QStringList>("boxes"); // start, end, principal
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        const QString format = QStringLiteral("错误的日期格式，正确的日期格式是如：2000-12-28，它表示2000年12月28日");
        QTest::newRow("no start") << QStringList{"", "2024-01-31", "1"} << "必须输入起始日期" << "QZComboEdit1";
        QTest::newRow("no such start") << QStringList{"2024-13-01", "2024-01-31", "1"} << format << "QZComboEdit1";
        QTest::newRow("no end") << QStringList{"2024-01-01", "", "1"} << "必须输入终止日期" << "QZComboEdit2";
        QTest::newRow("no such end") << QStringList{"2024-01-01", "2024-02-30", "1"} << format << "QZComboEdit2";
        QTest::newRow("end before start") << QStringList{"2024-01-01", "2023-12-31", "1"}
                                          << "必须输入起始日期必须大于必须输入终止日期" << "QZComboEdit1";
        QTest::newRow("no principal") << QStringList{"2024-01-01", "2024-01-31", ""} << "必须输入滞纳金额" << "QZEdit2";
        QTest::newRow("accepted on the same day") << QStringList{"2024-01-01", "2024-01-01", "1"} << "" << "";
    }
    void interestChecks()
    {
        QFETCH(QStringList, boxes);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        TScopedMessageRecorder rec;
        TSetClientOughtForm d;
        d.show();
        // Without an active window there is no focus widget, and the focus check at the end would
        // have nothing to read.
        QVERIFY(QTest::qWaitForWindowActive(&d));
        d.QZComboEdit1->setText(boxes[0]);
        d.QZComboEdit2->setText(boxes[1]);
        d.QZEdit2->setText(boxes[2]);
        d.Button_ok->click();
        QCOMPARE(rec.Recorder.Texts(), message.isEmpty() ? QStringList() : QStringList{message});
        // A refused OK must leave the result at mrNone, which keeps the dialog open for a
        // correction.
        QCOMPARE(d.result(), message.isEmpty() ? int(mrOk) : int(mrNone));
        if (!focus.isEmpty())
            QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    }

    void receiptsOfAnInstalment()
    {
        TScopedMessageRecorder rec;
        // Has to exist before the button is clicked: it takes the place of the receipts window and
        // records the input meant for it.
        TScopedFormStandIn<TSelectOughtIntoMneyEditInput> receipts;
        TPlanForm f = Plan();
        // without the browse right of the receipts nothing opens
        f->button_Pay->click();
        QCOMPARE(rec.Recorder.Texts(), (QStringList{"您没有房产销售收付款资料的浏览权限"}));
        QCOMPARE(receipts.Inputs().size(), 0);
        // Granted while the plan window is already open, so the next click proves that the rights
        // are looked up at the click and not kept from the opening.
        GrantRights(*m_db, QStringLiteral("U1"), 1, 2, QStringLiteral("NNNYYYN"));
        QVERIFY(Locate(f->Query, QStringLiteral("P2")));
        f->button_Pay->click();
        QCOMPARE(receipts.Inputs().size(), 1);
        // The receipts window gets the plan's own query, standing on P2, and the caller's room
        // list, not copies of them.
        QCOMPARE(receipts.Last().QyClientOught.data(), f->Query);
        QCOMPARE(receipts.Last().QyRoom.data(), m_rooms.get());
        QVERIFY(receipts.Last().Rights.Browse && receipts.Last().Rights.Print && !receipts.Last().Rights.Add);
        QVERIFY(f->button_Pay->isEnabled());
        // the instalment's room fields, as the receipts window shows them
        QCOMPARE(Field(f->Query, "ROOM_ADD"), QStringLiteral("晴川花园1号楼101"));
        QCOMPARE(Field(f->Query, "CLIENT_NAME"), QStringLiteral("张先生"));
        // "收款明细" follows "首条", "分期付款计算" follows "新增[F5]"
        f->button_add->click();
        QVERIFY(!f->button_Pay->isEnabled() && !f->Button_ClientOught->isEnabled());
        f->button_cancel->click();
        QVERIFY(f->button_Pay->isEnabled() && f->Button_ClientOught->isEnabled());
        // A window opened without adding loses the calculation button but keeps the receipts
        // button.
        TPlanForm readOnly = Plan(false);
        QVERIFY(!readOnly->Button_ClientOught->isEnabled() && readOnly->button_Pay->isEnabled());
    }

    void printing()
    {
        TScopedMessageRecorder rec;
        TScopedFormStandIn<TSelectPrintTableInput> print;
        TPlanForm f = Plan();
        f->Button_Print->click();
        QCOMPARE(print.Inputs().size(), 1);
        const TSelectPrintTableInput& in = print.Last();
        QCOMPARE(in.PrintIndex, QStringLiteral("SelectOughtChargeItem"));
        QCOMPARE(in.TemplateTable, QStringLiteral("SYS_PRINT_COMMISSION_MONEY_TABLE"));
        QCOMPARE(in.TemplateKind, 2);
        QCOMPARE(in.KindCaption, QStringLiteral("设置房产销售付款计划(主从报表模版)"));
        QCOMPARE(in.MasterDataSetRef, QStringLiteral("M,EdificeForm.Query"));
        QCOMPARE(in.DefaultDataSet.data(), f->Query);
        // 69 fields: the plan's 15 as detail fields, the room's as master fields only
        QCOMPARE(in.MasterDetailPrintFields.size(), size_t(69));
        const TPrintFields& status = in.MasterDetailPrintFields[0];
        QCOMPARE(status.FieldName, QStringLiteral("STATUS"));
        QVERIFY(status.DataSetName == QLatin1String("D") && status.AsColumn && !status.AsValue);
        QCOMPARE(in.MasterDetailPrintFields[14].Caption, QStringLiteral("审核日期"));
        QVERIFY(in.MasterDetailPrintFields[15].FieldName.isEmpty());
        const TPrintFields& room = in.MasterDetailPrintFields[19];
        QVERIFY(room.FieldName == QLatin1String("ROOM_ID") && room.AsValue && !room.AsColumn);
        QVERIFY(in.MasterDetailPrintFields[20].FieldName.isEmpty());
        // the workbook: 15 columns, sums only under the five amounts, numbered rows
        QVERIFY(in.ExcelEnabled && in.ExportRowNumbers);
        QCOMPARE(in.ExcelReportName, QStringLiteral("房产销售付款计划"));
        QCOMPARE(in.ExcelColumns.size(), 15);
        QCOMPARE(in.ExcelTitleLines.size(), 1);
        QCOMPARE(in.ExcelTitleLines[0].FieldName, QStringLiteral("晴川花园1号楼101 张先生"));
        QCOMPARE(in.ExcelTitleLines[0].Caption, QStringLiteral("房产位置"));
        QStringList footer;
        for (const TExcelFieldName& cell : in.ExcelFooter)
            footer << cell.FieldName;
        // The sums of P1 and P2: principal 150000 + 100000 = 250000, interest 0, total 250000,
        // paid 150000, owed 100000. The other columns stay empty.
        QCOMPARE(footer, (QStringList{"", "", "", "250000", "0", "250000", "150000", "100000", "", "", "", "", "", "", ""}));
        // Preparing the print must leave the query's controls enabled, or the boxes would no
        // longer follow the current row.
        QVERIFY(!f->Query->ControlsDisabled());
    }

    // The window shows the one instalment on which the plan's query stands, through a query of its
    // own that holds a single row.
    void instalmentDisplay()
    {
        TScopedMessageRecorder rec;
        TScopedFormStandIn<TSelectOughtIntoMneyShowInput> receipts;
        TPlanForm plan = Plan();
        QVERIFY(Locate(plan->Query, QStringLiteral("P1")));
        auto f = MakeForm<TShowClientOughtChargeItemForm>(nullptr);
        // The input comes before show() because it names the room and the instalment to be loaded.
        f->TakeInput({m_rooms.get(), plan->Query});
        f->show();
        QCOMPARE(f->Query->RecordCount(), 1);
        QCOMPARE(f->Boxes.at(0)->text(), QStringLiteral("首付款"));
        QCOMPARE(f->Boxes.at(1)->text(), QStringLiteral("2024-01-10"));
        QCOMPARE(f->LabelStatus->text(), QStringLiteral("已审核"));
        QVERIFY(f->LabelStatus->palette().color(QPalette::Window) != QColor(Qt::red));
        QCOMPARE(f->Label1->text(), QStringLiteral("晴川花园1号楼101 张先生"));
        f->button_Pay->click();
        QCOMPARE(rec.Recorder.Texts(), (QStringList{"您没有房产销售收付款资料的浏览权限"}));
        // The user holds all rights here, yet the window passes on a reduced set: adding, editing,
        // deleting and browsing are switched off, while printing, verifying and currency remain.
        GrantRights(*m_db, QStringLiteral("U1"), 1, 2, QStringLiteral("YYYYYYY"));
        f->button_Pay->click();
        QCOMPARE(receipts.Inputs().size(), 1);
        const TProgramRights& r = receipts.Last().Rights;
        QVERIFY(!r.Add && !r.Edit && !r.Delete && !r.Browse && r.Print && r.Verify && r.Currency);
        // The receipts window is handed this window's query, not that of the plan it was opened
        // from.
        QCOMPARE(receipts.Last().QyClientOught.data(), f->Query);

        QVERIFY(Locate(plan->Query, QStringLiteral("P2")));
        // Moving the plan's query does not by itself matter here; the load reads the instalment
        // now current there. P2 is unverified and gets the red background that P1 did not have.
        f->LoadInstalment();
        QCOMPARE(f->LabelStatus->palette().color(QPalette::Window), QColor(Qt::red));
    }

    // The year is checked before the month, and the length of the month before its range: "1"
    // fails by its length, while "00" passes the length check and is stopped by the lower limit.
    void startMonth_data()
    {
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no year") << "" << "03" << "必须有一个年份" << "YearEdit";
        QTest::newRow("three digits") << "202" << "03" << "错误的年份,正确的年份如2000年是:\"2000\"" << "YearEdit";
        QTest::newRow("no month") << "2024" << "" << "必须输入起始月份" << "MonthEdit";
        QTest::newRow("one digit") << "2024" << "1" << "月份必须是2位数，如2月应为：02 " << "MonthEdit";
        QTest::newRow("thirteen") << "2024" << "13" << "月份不能大于12" << "MonthEdit";
        QTest::newRow("zero") << "2024" << "00" << "月份不能小于1" << "MonthEdit";
        QTest::newRow("March") << "2024" << "03" << "" << "";
    }
    void startMonth()
    {
        QFETCH(QString, year);
        QFETCH(QString, month);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        TScopedMessageRecorder rec;
        TSelectMonthForm d;
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        d.YearEdit->setText(year);
        d.MonthEdit->setText(month);
        // Esc runs the checks of OK
        QTest::keyClick(d.MonthEdit, Qt::Key_Escape);
        QCOMPARE(rec.Recorder.Texts(), message.isEmpty() ? QStringList() : QStringList{message});
        if (message.isEmpty()) {
            QCOMPARE(d.result(), int(mrOk));
            // The accepted year and month are joined into one text, with the leading zero of the
            // month kept.
            QCOMPARE(d.MonthText, QStringLiteral("2024年03月"));
        } else {
            QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        }
    }

    void openersByName()
    {
        // Must come first, since the calls below find their windows only through this
        // registration.
        RegisterRoomSaleForms();
        TSelectClientOughtChargeItemEditInput edit;
        edit.QyRoom = m_rooms.get();
        // The type of the input selects the window, and the cast gives null when another class was
        // registered for it.
        TQZOpenedForm a = CreateFormWithInput(edit, nullptr);
        QVERIFY(dynamic_cast<TSelectClientOughtChargeItemEditForm*>(a.get()));
        // An input without a room or an instalment must still yield the window, because creating
        // it does not load anything from them.
        TQZOpenedForm b = CreateFormWithInput(TSelectClientOughtChargeItemInput{}, nullptr);
        QVERIFY(dynamic_cast<TSelectClientOughtChargeItemForm*>(b.get()));
        TQZOpenedForm c = CreateFormWithInput(TShowClientOughtChargeItemInput{}, nullptr);
        QVERIFY(dynamic_cast<TShowClientOughtChargeItemForm*>(c.get()));
        // This window is asked for by its name alone. It is created without a parent, so the smart
        // pointer has to own it.
        std::unique_ptr<QWidget> d(CreateRegisteredForm(QStringLiteral("MoneyAccrualCalculateForm"), nullptr));
        QVERIFY(dynamic_cast<TMoneyAccrualCalculateForm*>(d.get()));
    }
};

// Supplies main() with an application object that allows widgets. The moc file is included after
// it because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestPaymentPlan)
#include "tst_paymentplan.moc"
