// QZ_DB_TEST: the agency fees charged, the attached rooms and facilities and
// the sales staff of a room: their rows, checks and pickers, the sums their
// openers or they themselves store in the room, the staff's base, rate and
// commission rules, and the staff's print request.
#include "QZFormInputRecords.h"
#include "QZFormInputUnit.h"
#include "QZListRoutinesUnit.h"
#include "QZMessageService.h"
#include "QZTestSession.h"
#include "RoomRecordUnit.h"
#include "SaleMoneyFixtures.h"
#include "SelectClientRoomPertainRoomFormUnit.h"
#include "SelectRoomClientCommissionFormUnit.h"
#include "SelectRoomEmployeeMoneyFormUnit.h"

#include <QtTest>

namespace {

// Makes the window without a parent, hands it the room list and the rights, and only then shows
// it, so that its master is in place when it opens. Print and Verify are granted in each case;
// passing false for add gives a user who may only look.
template <class T> TQZFormPtr<T> Open(TRoomList& rooms, bool add = true)
{
    auto f = MakeForm<T>(nullptr);
    // The window gets a pointer to the caller's query. The TRoomList must therefore outlive it,
    // which the tests ensure by declaring rooms before the window: locals are destroyed in reverse
    // order.
    f->QyRoom = &rooms.Query;
    f->Rights.Add = add;
    f->Rights.Print = f->Rights.Verify = true;
    f->show();
    return f;
}

// Adds a row through the window with the given column values and saves it.
void AddRow(TRoomMoneyListForm& f, const QList<QPair<QString, QString>>& values)
{
    // The values are set in the order given. The result of the save is not checked here: after a
    // refusal the row stays in edit, and the caller has to press cancel before it goes on.
    f.button_add->click();
    for (const auto& [column, value] : values)
        f.Query->FieldByName(column).SetAsString(value);
    f.button_save->click();
}

// Types into an editor as the user does: it has the focus, then each key.
void Type(QLineEdit* edit, const QString& text)
{
    // The staff's rules look at which editor has the focus, so the events are processed here to
    // let the focus change arrive before the first key.
    edit->setFocus();
    QCoreApplication::processEvents();
    edit->selectAll();
    // Backspace on the selected text empties the editor, so nothing of the old value mixes with
    // the new one. The keys then build the text step by step: 450 passes through 4 and 45, and the
    // tests look only at the final state.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

} // namespace

// Each test opens a room list, opens windows on its current room and works them through their
// buttons and editors. Results are checked in the window's own query, in the database and in the
// open room list, because a stored sum has to reach both the table and the list on screen.
class TestSaleMoney : public QObject {
    Q_OBJECT
private:
    TSaleMoneyCase m_case;
    // A reference into m_case. Members are initialised in the order of their declaration, so it
    // must stay below m_case.
    TDialogScript& m_dialogs = m_case.Dialogs;

private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }
    // Qt Test calls init and cleanup around every test and around every data row of staffRules, so
    // no test may count on rows or session values left by another.
    void init() { m_case.Begin(); }
    void cleanup() { m_case.End(); }

    // Fees charged: one row per name and room; the opener stores their sum
    // when the window closes, from the stored rows.
    void commissionFeesCharged()
    {
        TScopedMessageRecorder rec;
        TRoomList rooms;
        auto f = Open<TSelectRoomClientCommissionForm>(rooms);
        // The title is the house address followed directly by the room number: 晴川花园1号楼 and 101.
        QCOMPARE(f->TitleLabel->Caption(), QStringLiteral("晴川花园1号楼101"));
        AddRow(*f, {{QStringLiteral("COMMISSION_NAME"), QStringLiteral("契税")}, {QStringLiteral("COMMISSION_MONEY"), QStringLiteral("5000")}});
        // No message at all means that the save was accepted; if one was shown, its text is
        // printed with the failure.
        QVERIFY2(rec.Recorder.Shown.isEmpty(), qPrintable(rec.Recorder.LastText()));
        // AddRow gave no status, so the value comes from the window: a new fee starts as not
        // verified.
        QCOMPARE(f->Query->FieldByName(QStringLiteral("STATUS")).AsString(), QStringLiteral("未审核"));
        // The same name with another amount, so the check goes by name alone. The refused 80 must
        // not reach the sum: 5000 + 250.5 = 5250.5 in the footer below.
        AddRow(*f, {{QStringLiteral("COMMISSION_NAME"), QStringLiteral("契税")}, {QStringLiteral("COMMISSION_MONEY"), QStringLiteral("80")}});
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("已有该名称的代交费用,代交费用重复"));
        f->button_cancel->click();
        AddRow(*f, {{QStringLiteral("COMMISSION_NAME"), QStringLiteral("印花税")}, {QStringLiteral("COMMISSION_MONEY"), QStringLiteral("250.5")}});
        QCOMPARE(GetGridFooterValue(f->DBGrid, QStringLiteral("COMMISSION_MONEY")), QStringLiteral("5250.5"));
        f->close();
        // The window is destroyed before the room is read, so the empty sum that follows holds for
        // closing as well as for destroying it. The room changes only through StoreRoomSums.
        f.reset();
        // the room stores the sum of its stored fees; nothing else was written meanwhile
        QCOMPARE(RoomMoney(QStringLiteral("R1"), QStringLiteral("COMMISSION_MONEY")), QString());
        // This is the opener's part: it adds up the stored fees and writes the room. Written tells
        // whether there was anything to change, so the second call with the same 5250.5 returns
        // false.
        TRoomSumsResult r = StoreRoomSums(rooms.Query, {CommissionChargedSum()});
        QVERIFY(r.Written);
        QCOMPARE(RoomMoney(QStringLiteral("R1"), QStringLiteral("COMMISSION_MONEY")), QStringLiteral("5250.5"));
        QCOMPARE(RoomMoney(QStringLiteral("R1"), QStringLiteral("COMMISSION_OWE_MONEY")), QStringLiteral("5250.5"));
        // The open room list must show the new amount too, without being opened again by the test.
        QCOMPARE(rooms.Money(QStringLiteral("COMMISSION_OWE_MONEY")), QStringLiteral("5250.5"));
        // a window closed without a change writes nothing
        QVERIFY(!StoreRoomSums(rooms.Query, {CommissionChargedSum()}).Written);
        // what the fees print: their fields, and the workbook with the sum under the amounts
        f = Open<TSelectRoomClientCommissionForm>(rooms);
        {
            // While this object lives it takes the place of the print window and keeps the input
            // it was given. The braces end it, and the reference p with it, before the next
            // windows are opened.
            TScopedFormStandIn<TSelectPrintTableInput> print;
            f->Button_Print->click();
            const TSelectPrintTableInput& p = print.Last();
            QCOMPARE(p.PrintIndex, QStringLiteral("SelectRoomCommission"));
            QCOMPARE(int(p.PrintFields.size()), 8);
            // The fees' own query is the master here. The staff window below differs: there the
            // room list is the master and the staff are the detail.
            QCOMPARE(p.MasterDataSetRef, QStringLiteral("M,SelectRoomClientCommissionForm.Query"));
            QCOMPARE(p.ExcelReportName, QStringLiteral("晴川花园1号楼101房产代办费用资料"));
            QCOMPARE(p.ExcelFooter.size(), 2);
            // The footer cells carry their text in FieldName, so this is the sum itself and not
            // the name of a column.
            QCOMPARE(p.ExcelFooter[1].FieldName, QStringLiteral("5250.5"));
        }
        f->close();
        // the same name on another room is no duplicate; the list is by amount, highest first
        rooms.Query.Next();
        // The window was opened after the list moved on, so its rows belong to the second room. 契税
        // is accepted here although the first room already has it.
        f = Open<TSelectRoomClientCommissionForm>(rooms);
        AddRow(*f, {{QStringLiteral("COMMISSION_NAME"), QStringLiteral("契税")}, {QStringLiteral("COMMISSION_MONEY"), QStringLiteral("10")}});
        AddRow(*f, {{QStringLiteral("COMMISSION_NAME"), QStringLiteral("评估费")}, {QStringLiteral("COMMISSION_MONEY"), QStringLiteral("90")}});
        f->close();
        rooms.Query.First();
        f = Open<TSelectRoomClientCommissionForm>(rooms);
        // Back on the first room: only its own two fees are listed, and 契税 with 5000 comes before
        // 印花税 with 250.5.
        QCOMPARE(f->Query->RecordCount(), 2);
        QCOMPARE(f->Query->FieldByName(QStringLiteral("COMMISSION_NAME")).AsString(), QStringLiteral("契税"));
        // One message in the whole test, the duplicate 契税 on the first room; the four other saves
        // went through silently.
        QVERIFY2(rec.Recorder.Texts().size() == 1, qPrintable(rec.Recorder.Texts().join(QLatin1Char('|'))));
    }

    // A verified fee can be put into edit but not saved; its delete is
    // refused after the question.
    void verifiedFees()
    {
        // The row is written by SQL because a fee saved through the window starts as not verified.
        // It has to be there before the window opens and reads its rows.
        Exec(QStringLiteral("INSERT INTO QZ_ROOM_COMMISSION_MONEY_TABLE (ROOM_RECORD_ID, COMMISSION_NAME, COMMISSION_MONEY, "
                            "STATUS) VALUES ('R1', '契税', 5000, '已审核')"));
        TScopedMessageRecorder rec;
        TRoomList rooms;
        auto f = Open<TSelectRoomClientCommissionForm>(rooms);
        f->button_edit->click();
        QVERIFY(f->Query->IsEditing());
        f->Query->FieldByName(QStringLiteral("COMMISSION_MONEY")).SetAsString(QStringLiteral("1"));
        f->button_save->click();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("该记录的状态已经被其他用户修改成 已审核，不能保存您修改后的数据"));
        // A refused save keeps the row in edit, so the change has to be cancelled before the
        // delete is tried.
        QVERIFY(f->Query->IsEditing());
        f->button_cancel->click();
        f->button_delete->click();
        // The full list fixes the order as well: the question comes first, and the status is
        // checked only after it was answered with yes.
        QCOMPARE(rec.Recorder.Texts(), (QStringList{QStringLiteral("该记录的状态已经被其他用户修改成 已审核，不能保存您修改后的数据"),
                                                    QStringLiteral("请确认是否删除 ?"),
                                                    QStringLiteral("该记录的状态已经被其他用户修改成 已审核，不能删除该记录")}));
        // The row must survive in both places, in the window's list and in the table.
        QCOMPARE(f->Query->RecordCount(), 1);
        QCOMPARE(Stored(QStringLiteral("SELECT COUNT(*) FROM QZ_ROOM_COMMISSION_MONEY_TABLE")), QStringLiteral("1"));
    }

    // The name pickers of the fees and of the attached items: Enter opens
    // the picker only on an empty name, the button always; cancelled, the
    // name stays.
    void namePickers()
    {
        TScopedMessageRecorder rec;
        TRoomList rooms;
        auto f = Open<TSelectClientRoomPertainRoomForm>(rooms);
        f->button_add->click();
        // OnSelect reports through this reference: it becomes true when Enter opened the picker
        // and stays false when the name was already filled in.
        bool stay = false;
        // ListValue is what the scripted picker returns, and an empty value stands for cancel.
        // ListShown counts the openings, so it tells a cancelled picker from one that never
        // opened.
        m_dialogs.ListValue = QStringLiteral("车库");
        f->NameEdit->OnSelect(stay);
        QCOMPARE(m_dialogs.ListShown, 1);
        QCOMPARE(f->Query->FieldByName(QStringLiteral("PERTAIN_ROOM_NAME")).AsString(), QStringLiteral("车库"));
        stay = false;
        f->NameEdit->OnSelect(stay);
        QCOMPARE(m_dialogs.ListShown, 1);
        QVERIFY(!stay);
        m_dialogs.ListValue.clear();
        f->NameEdit->Button()->click();
        // The count rises although the name stays: the picker did open and was cancelled.
        QCOMPARE(m_dialogs.ListShown, 2);
        QCOMPARE(f->Query->FieldByName(QStringLiteral("PERTAIN_ROOM_NAME")).AsString(), QStringLiteral("车库"));
        m_dialogs.ListValue = QStringLiteral("储藏室");
        f->NameEdit->Button()->click();
        // The button replaces a name that is already there, which Enter does not do.
        QCOMPARE(f->Query->FieldByName(QStringLiteral("PERTAIN_ROOM_NAME")).AsString(), QStringLiteral("储藏室"));
        f->button_cancel->click();
        // not editing: nothing opens
        f->NameEdit->Button()->click();
        QCOMPARE(m_dialogs.ListShown, 3);

        auto fees = Open<TSelectRoomClientCommissionForm>(rooms);
        fees->button_add->click();
        m_dialogs.ListValue = QStringLiteral("契税");
        stay = false;
        fees->NameEdit->OnSelect(stay);
        QVERIFY(stay);
        QCOMPARE(fees->Query->FieldByName(QStringLiteral("COMMISSION_NAME")).AsString(), QStringLiteral("契税"));
        // The assignment yields stay itself, so it is reset and passed by reference in one step.
        // The name is filled by now, so the count of 4 comes from the first OnSelect alone.
        fees->NameEdit->OnSelect(stay = false);
        QCOMPARE(m_dialogs.ListShown, 4);
        fees->button_cancel->click();
    }

    // Attached rooms and facilities: the opener stores their sum, and the
    // room's total and owed amount follow, from a room in browse state.
    void attachedItems()
    {
        TScopedMessageRecorder rec;
        TRoomList rooms;
        auto f = Open<TSelectClientRoomPertainRoomForm>(rooms);
        QCOMPARE(f->windowTitle(), QStringLiteral("附属房产资料录入编辑窗口"));
        QCOMPARE(f->TitleLabel->text(), QStringLiteral("晴川花园1号楼101"));
        AddRow(*f, {{QStringLiteral("PERTAIN_ROOM_NAME"), QStringLiteral("车库")}, {QStringLiteral("REAL_PERTAIN_ROOM_MONEY"), QStringLiteral("100000")}});
        AddRow(*f, {{QStringLiteral("PERTAIN_ROOM_NAME"), QStringLiteral("车库")}, {QStringLiteral("REAL_PERTAIN_ROOM_MONEY"), QStringLiteral("1")}});
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("已有该名称的附属房产,附属房产重复"));
        f->button_cancel->click();
        f->button_add->click();
        f->Query->FieldByName(QStringLiteral("PERTAIN_ROOM_NAME")).SetAsString(QStringLiteral("阁楼"));
        // A name without a price: the refusal names the missing price, and the cancel below drops
        // the row.
        f->button_save->click();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("销售价格必须有一个值"));
        f->button_cancel->click();
        f->close();
        QVERIFY(StoreRoomSums(rooms.Query, {PertainRoomSum()}).Written);
        // StoreRoomSums must not leave the room list in edit, or the next move or store would
        // start from a half-finished change.
        QCOMPARE(rooms.Query.State(), TDataSetState::Browse);
        QCOMPARE(RoomMoney(QStringLiteral("R1"), QStringLiteral("REAL_PERTAIN_ROOM_MONEY")), QStringLiteral("100000"));
        // The room itself accounts for 500000, and the attached item brings the total to 600000.
        // The facility adds 8000.25 for 608000.25, and deleting the garage leaves 508000.25.
        QCOMPARE(RoomMoney(QStringLiteral("R1"), QStringLiteral("REAL_ROOM_SUM_MONEY")), QStringLiteral("600000"));
        QCOMPARE(RoomMoney(QStringLiteral("R1"), QStringLiteral("ROOM_OWE_MONEY")), QStringLiteral("600000"));
        QCOMPARE(rooms.Money(QStringLiteral("REAL_ROOM_SUM_MONEY")), QStringLiteral("600000"));

        auto facilities = Open<TSelectClientRoomPertainFacilityForm>(rooms);
        QCOMPARE(facilities->windowTitle(), QStringLiteral("附属设施资料录入编辑窗口"));
        AddRow(*facilities, {{QStringLiteral("PERTAIN_FACILITY_NAME"), QStringLiteral("空调")},
                             {QStringLiteral("REAL_PERTAIN_FACILITY_MONEY"), QStringLiteral("8000.25")}});
        AddRow(*facilities, {{QStringLiteral("PERTAIN_FACILITY_NAME"), QStringLiteral("空调")},
                             {QStringLiteral("REAL_PERTAIN_FACILITY_MONEY"), QStringLiteral("1")}});
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("已有该名称的附属设施,附属设施重复"));
        facilities->button_cancel->click();
        facilities->close();
        StoreRoomSums(rooms.Query, {PertainFacilitySum()});
        QCOMPARE(RoomMoney(QStringLiteral("R1"), QStringLiteral("REAL_ROOM_SUM_MONEY")), QStringLiteral("608000.25"));
        // removing every item brings the column back to 0
        f = Open<TSelectClientRoomPertainRoomForm>(rooms);
        f->button_delete->click();
        f->close();
        StoreRoomSums(rooms.Query, {PertainRoomSum()});
        // An emptied list of attached items stores 0, unlike the staff's commission sum, which
        // becomes empty when the last row goes.
        QCOMPARE(RoomMoney(QStringLiteral("R1"), QStringLiteral("REAL_PERTAIN_ROOM_MONEY")), QStringLiteral("0"));
        QCOMPARE(RoomMoney(QStringLiteral("R1"), QStringLiteral("ROOM_OWE_MONEY")), QStringLiteral("508000.25"));
    }

    // The room list is the list's master: no item without a room; without
    // the Add right nothing can be changed.
    void attachedItemsNeedARoom()
    {
        TScopedMessageRecorder rec;
        Exec(QStringLiteral("DELETE FROM QZ_ROOM_TABLE"));
        TRoomList rooms;
        // The rooms were deleted before the list was opened, so the window has a master without a
        // current row. The add is refused with a message and the query stays out of edit.
        auto f = Open<TSelectClientRoomPertainRoomForm>(rooms);
        f->button_add->click();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("主数据库页面没有数据纪录，从数据页面不能有新的纪录"));
        QVERIFY(!f->Query->IsEditing());
        auto viewOnly = Open<TSelectClientRoomPertainFacilityForm>(rooms, false);
        // The Add right governs all three buttons, so withholding it alone also blocks edit and
        // delete.
        QVERIFY(!viewOnly->button_add->isEnabled());
        QVERIFY(!viewOnly->button_edit->isEnabled());
        QVERIFY(!viewOnly->button_delete->isEnabled());
    }

    // The staff's rules, as the user types: base, rate and commission each
    // derive the third only while their own editor has the focus.
    void staffRules_data()
    {
        QTest::addColumn<QString>("base");    // in the row before typing
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("editor");  // "base", "rate" or "commission"
        QTest::addColumn<QString>("typed");
        // The decimals and the rule apply to the commission that is derived from base and rate; a
        // derived rate has two places in the rows below.
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("wantRate");
        QTest::addColumn<QString>("wantCommission");
        // 10000 * 3 / 100 = 300.
        QTest::newRow("base typed") << "" << "3" << "base" << "10000" << 1 << "四舍五入" << "3" << "300";
        QTest::newRow("rate typed") << "10000" << "" << "rate" << "3" << 1 << "四舍五入" << "3" << "300";
        // The other direction: 450 / 10000 * 100 = 4.5, which replaces the 3 that stood in the
        // row.
        QTest::newRow("commission typed") << "10000" << "3" << "commission" << "450" << 1 << "四舍五入" << "4.5" << "450";
        // 1 / 3 * 100 = 33.333..., cut to two places even though the money decimals are 1.
        QTest::newRow("rate of a third, two places") << "3" << "" << "commission" << "1" << 1 << "四舍五入" << "33.33" << "1";
        QTest::newRow("commission 0 clears the rate") << "10000" << "3" << "commission" << "0" << 1 << "四舍五入" << "" << "0";
        QTest::newRow("no base leaves no rate") << "" << "3" << "commission" << "450" << 1 << "四舍五入" << "" << "450";
        // 333.33 * 3 / 100 = 9.9999, which becomes 10 without decimals.
        QTest::newRow("money decimals 0") << "" << "3" << "base" << "333.33" << 0 << "四舍五入" << "3" << "10";
        // 50 * 1 / 100 = 0.5. This rule drops a five, so the result is 0; 四舍五入 would give 1.
        QTest::newRow("money rule 五舍六入") << "" << "1" << "base" << "50" << 0 << "五舍六入" << "1" << "0";
        QTest::newRow("rate with decimals") << "" << "2.5" << "base" << "1000" << 2 << "四舍五入" << "2.5" << "25";
    }
    void staffRules()
    {
        QFETCH(QString, base);
        QFETCH(QString, rate);
        QFETCH(QString, editor);
        QFETCH(QString, typed);
        QFETCH(int, decimals);
        QFETCH(QString, rule);
        QFETCH(QString, wantRate);
        QFETCH(QString, wantCommission);
        TScopedMessageRecorder rec;
        TRoomList rooms;
        // Open is not used because the decimals and the rounding rule have to be set before the
        // window is shown.
        auto f = MakeForm<TSelectRoomEmployeeMoneyForm>(nullptr);
        f->QyRoom = &rooms.Query;
        f->Rights.Add = true;
        f->MoneyDecimalNumber = decimals;
        f->MoneySetAbandon = rule;
        f->show();
        // An editor gets the focus only in an active window; without this wait the typing would
        // derive nothing.
        QVERIFY(QTest::qWaitForWindowActive(f.get()));
        f->button_add->click();
        TQZQuery& q = *f->Query;
        // values written by the program recompute nothing
        q.FieldByName(QStringLiteral("SELL_EMPLOYEE_PAY_MONEY")).SetAsString(base);
        q.FieldByName(QStringLiteral("SELL_EMPLOYEE_RATE")).SetAsString(rate);
        // In the rows with base 10000 and rate 3 both factors are present at this point, and the
        // commission is still empty.
        QCOMPARE(q.FieldByName(QStringLiteral("SELL_EMPLOYEE_MONEY")).AsString(), QString());
        // The casts give the three branches one common type, which the conditional operator needs.
        QLineEdit* e = editor == QLatin1String("base") ? static_cast<QLineEdit*>(f->PayMoneyEdit)
                       : editor == QLatin1String("rate") ? static_cast<QLineEdit*>(f->RateEdit)
                                                         : static_cast<QLineEdit*>(f->MoneyEdit);
        Type(e, typed);
        QCOMPARE(q.FieldByName(QStringLiteral("SELL_EMPLOYEE_RATE")).AsString(), wantRate);
        // The commission is compared as an amount, so the way its text is written in the field
        // does not matter.
        QCOMPARE(MoneyTextToDecimal(q.FieldByName(QStringLiteral("SELL_EMPLOYEE_MONEY")).AsString()).ToString(), wantCommission);
        f->button_cancel->click();
    }

    // A user whose name takes all 20 characters of a user's name books a
    // staff row and edits it: the row keeps his name as its creator and
    // editor, on both back-ends.
    void staffRowOfAUserWithALongName()
    {
        // Twenty characters, but 60 bytes in UTF-8: a column measured in bytes would need three
        // times the length.
        const QString name = QStringLiteral("一二三四五六七八九十一二三四五六七八九十");
        SessionUserName = name;
        TScopedMessageRecorder rec;
        TRoomList rooms;
        auto f = Open<TSelectRoomEmployeeMoneyForm>(rooms);
        // The commission is given outright, since values set through the query are not derived
        // from each other.
        AddRow(*f, {{QStringLiteral("SELL_EMPLOYEE_NAME"), QStringLiteral("周七")},
                    {QStringLiteral("SELL_EMPLOYEE_PAY_MONEY"), QStringLiteral("10000")},
                    {QStringLiteral("SELL_EMPLOYEE_RATE"), QStringLiteral("3")},
                    {QStringLiteral("SELL_EMPLOYEE_MONEY"), QStringLiteral("300")}});
        f->button_edit->click();
        f->Query->FieldByName(QStringLiteral("NOTE")).SetAsString(QStringLiteral("备注"));
        f->button_save->click();
        QVERIFY2(rec.Recorder.Shown.isEmpty(), qPrintable(rec.Recorder.LastText()));
        // Both names are joined into one value, so a single query checks the creator and the
        // editor, each at full length.
        QCOMPARE(Stored(QStringLiteral("SELECT CREATE_NAME || '|' || EDIT_NAME FROM QZ_ROOM_SELL_EMPLOYEE_NAME_TABLE")),
                 name + QLatin1Char('|') + name);
    }

    // The room's SELL_EMPLOYEE_MONEY: the sum of its staff's commissions
    // after every save and delete, empty when no row is left.
    void staffCommissionSum()
    {
        TScopedMessageRecorder rec;
        // The computer's ID goes into the key of a new row: E followed by 07. It has to be set
        // before the row is added.
        SessionComputerID = QStringLiteral("07");
        TRoomList rooms;
        auto f = Open<TSelectRoomEmployeeMoneyForm>(rooms);
        // The rate is fixed at 3, and each caller passes the matching commission, because writing
        // the fields derives nothing: 10000 gives 300 and 15000 gives 450.
        auto row = [](const char* name, const char* base, const char* money) {
            return QList<QPair<QString, QString>>{{QStringLiteral("SELL_EMPLOYEE_NAME"), QString::fromUtf8(name)},
                                                  {QStringLiteral("SELL_EMPLOYEE_PAY_MONEY"), QString::fromLatin1(base)},
                                                  {QStringLiteral("SELL_EMPLOYEE_RATE"), QStringLiteral("3")},
                                                  {QStringLiteral("SELL_EMPLOYEE_MONEY"), QString::fromLatin1(money)}};
        };
        AddRow(*f, row("周七", "10000", "300"));
        QVERIFY2(rec.Recorder.Shown.isEmpty(), qPrintable(rec.Recorder.LastText()));
        QVERIFY(f->Query->FieldByName(QStringLiteral("MONEY_RECORD_ID")).AsString().startsWith(QLatin1String("E07")));
        // No StoreRoomSums call comes before this: unlike the fees and attached items, the staff
        // window stores the sum itself with the save.
        QCOMPARE(RoomMoney(QStringLiteral("R1"), QStringLiteral("SELL_EMPLOYEE_MONEY")), QStringLiteral("300"));
        // the same person twice adds up
        AddRow(*f, row("周七", "15000", "450"));
        // 300 + 450 = 750. There is no check for duplicate names here, unlike in the other lists.
        QCOMPARE(RoomMoney(QStringLiteral("R1"), QStringLiteral("SELL_EMPLOYEE_MONEY")), QStringLiteral("750"));
        QCOMPARE(rooms.Money(QStringLiteral("SELL_EMPLOYEE_MONEY")), QStringLiteral("750"));
        // a save that keeps the sum leaves the room alone
        Exec(QStringLiteral("UPDATE QZ_ROOM_TABLE SET REAL_ROOM_SUM_MONEY = 1 WHERE ROOM_RECORD_ID = 'R1'"));
        f->button_edit->click();
        f->Query->FieldByName(QStringLiteral("NOTE")).SetAsString(QStringLiteral("备注"));
        f->button_save->click();
        // The 1 is a marker put in by SQL. A save that wrote the room's sums again would replace
        // it; only the note changed, so the commission sum is still 750 and the marker stays.
        QCOMPARE(RoomMoney(QStringLiteral("R1"), QStringLiteral("REAL_ROOM_SUM_MONEY")), QStringLiteral("1"));
        // Two clicks for the two rows; the second one empties the list and with it the room's sum.
        f->button_delete->click();
        f->button_delete->click();
        QCOMPARE(f->Query->RecordCount(), 0);
        QCOMPARE(RoomMoney(QStringLiteral("R1"), QStringLiteral("SELL_EMPLOYEE_MONEY")), QString());
        QVERIFY(rooms.Query.FieldByName(QStringLiteral("SELL_EMPLOYEE_MONEY")).IsNull());
        // every value is required
        f->button_add->click();
        f->button_save->click();
        // Nothing was filled in, and the message names the sales person, so this is the value
        // asked for first.
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("销售人员必须有一个值"));
        f->button_cancel->click();
    }

    void staffPrint()
    {
        Exec(QStringLiteral("INSERT INTO QZ_ROOM_SELL_EMPLOYEE_NAME_TABLE (MONEY_RECORD_ID, ROOM_RECORD_ID, SELL_EMPLOYEE_NAME, "
                            "SELL_EMPLOYEE_MONEY) VALUES ('E1', 'R1', '周七', 300)"));
        TRoomList rooms;
        TPrintFieldsArray roomFields;
        // More room fields than the request takes: 10 staff fields and 58 room fields make the 68
        // expected below, so F0 to F57 are passed on and F58 to F69 are left out.
        for (int i = 0; i < 70; ++i)
            roomFields.push_back(TPrintFields{QStringLiteral("F%1").arg(i), QStringLiteral("字段%1").arg(i), QStringLiteral("M"), true, true});
        auto f = MakeForm<TSelectRoomEmployeeMoneyForm>(nullptr);
        f->QyRoom = &rooms.Query;
        f->Rights.Print = true;
        f->MasterName = QStringLiteral("M,EdificeForm.Query");
        f->PrintFields = roomFields;
        f->show();
        TScopedFormStandIn<TSelectPrintTableInput> print;
        f->Button_Print->click();
        QCOMPARE(print.Inputs().size(), 1);
        const TSelectPrintTableInput& p = print.Last();
        QCOMPARE(p.PrintIndex, QStringLiteral("SelectRoomEmployeeMoneyForm"));
        QCOMPARE(p.TemplateTable, QStringLiteral("SYS_PRINT_MONEY_TABLE"));
        QCOMPARE(p.TemplateKind, 2);
        QCOMPARE(int(p.MasterDetailPrintFields.size()), 68);
        QCOMPARE(p.MasterDetailPrintFields[2].FieldName, QStringLiteral("SELL_EMPLOYEE_PAY_MONEY"));
        // The staff fields must come first and print as columns of the detail lines.
        for (int i = 0; i < 10; ++i) {
            const TPrintFields& own = p.MasterDetailPrintFields[size_t(i)];
            QVERIFY2(own.DataSetName == QLatin1String("D") && !own.AsValue && own.AsColumn, qPrintable(own.FieldName));
        }
        QCOMPARE(p.MasterDetailPrintFields[10].FieldName, QStringLiteral("F0"));
        QCOMPARE(p.MasterDetailPrintFields[67].FieldName, QStringLiteral("F57"));
        // The room fields came in with both flags set. In the request they are values only, since
        // a room appears once and not on each staff line.
        QVERIFY(p.MasterDetailPrintFields[10].AsValue && !p.MasterDetailPrintFields[10].AsColumn);
        QCOMPARE(p.MasterDataSetRef, QStringLiteral("M,EdificeForm.Query"));
        QCOMPARE(p.DetailDataSetRef, QStringLiteral("D,SelectRoomEmployeeMoneyForm.Query"));
        QCOMPARE(p.ExcelReportName, QStringLiteral("房产销售人员销售佣金资料"));
        QCOMPARE(p.ExcelTitleLines.value(0).FieldName, QStringLiteral("晴川花园1号楼101"));
        QCOMPARE(p.ExcelColumns.value(0).FieldName, QStringLiteral("HOUSE_ADD"));
        QCOMPARE(p.ExcelFooter.value(0).FieldName, QStringLiteral("合计:"));
        QCOMPARE(p.ExcelFooter.size(), 5);
        // the rows carry the room's address and number for the workbook
        QCOMPARE(f->Query->FieldByName(QStringLiteral("HOUSE_ADD")).AsString(), QStringLiteral("晴川花园1号楼"));
        QCOMPARE(f->Query->FieldByName(QStringLiteral("ROOM_ID")).AsString(), QStringLiteral("101"));
        // The last of the five footer cells holds the commission sum, here that of the single row.
        QCOMPARE(p.ExcelFooter.value(4).FieldName, QStringLiteral("300"));

        // the display twin: nothing changed, its own fields as detail lines too
        auto show = MakeForm<TShowRoomEmployeeMoneyForm>(nullptr);
        TShowRoomEmployeeMoneyInput input;
        input.QyRoom = &rooms.Query;
        // Add is granted on purpose: the hidden buttons below then come from the window itself and
        // not from a missing right.
        input.Rights.Add = input.Rights.Print = true;
        show->TakeInput(input);
        show->show();
        for (QWidget* b : {show->button_add, show->button_edit, show->button_delete, show->button_save, show->button_cancel})
            QVERIFY(!b->isVisible());
        QVERIFY(!show->PayMoneyEdit->isVisible() && !show->RateEdit->isVisible());
        QCOMPARE(show->Query->RecordCount(), 1);
        show->Button_Print->click();
        QCOMPARE(int(print.Last().MasterDetailPrintFields.size()), 8);
        QCOMPARE(print.Last().ExcelFooter.value(1).FieldName, QStringLiteral("300"));
    }
};

// Supplies main and runs the private slots as tests. The moc file is included below because the
// class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestSaleMoney)
#include "tst_salemoney.moc"
