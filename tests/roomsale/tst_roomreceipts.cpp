// QZ_DB_TEST: the receipts of a room, of one instalment and of the agency
// fees: the room's (and the instalment's) paid and owed amounts after every
// save and delete, from the stored receipts and in the same transaction;
// yearly bill numbers per table; the questions and refusals of verified rows
// and of receipts booked against an instalment; the payment type by keys;
// the row colours; the print request.
#include "QZFormInputRecords.h"
#include "QZFormInputUnit.h"
#include "QZIdTableUnit.h"
#include "QZListRoutinesUnit.h"
#include "QZMessageService.h"
#include "QZNDBGridUnit.h"
#include "QZTestSession.h"
#include "QZTestTyping.h"
#include "RoomSaleFormsUnit.h"
#include "SaleMoneyFixtures.h"
#include "SelectOughtIntoMneyEditFormUnit.h"
#include "SelectRoomClientCommissionPayMoneyFormUnit.h"
#include "SelectRoomIntoMneyEditFormUnit.h"

#include <QtTest>

namespace {

// Turns on all six rights, so a refusal seen in a test comes from the receipt's own state and not
// from a right the user lacks.
TProgramRights AllRights()
{
    TProgramRights r;
    r.Add = r.Edit = r.Delete = r.Browse = r.Print = r.Verify = true;
    return r;
}

// The receipts window on the current room of the list, shown.
TQZFormPtr<TSelectRoomIntoMneyEditForm> Receipts(TRoomList& rooms)
{
    auto f = MakeForm<TSelectRoomIntoMneyEditForm>(nullptr);
    // The window gets the address of the list's query. The TRoomList is declared before the window
    // in the tests, so that it is destroyed after it.
    f->QyRoom = &rooms.Query;
    f->Rights = AllRights();
    f->show();
    return f;
}

// Books a receipt through the window's editors' fields and saves it.
void Book(TRoomReceiptListForm& f, const QString& type, const QString& money, const QString& bill = {})
{
    f.button_add->click();
    TQZQuery& q = *f.Query;
    // The add button has to bring the query into Insert before a field is written. A QCOMPARE that
    // fails here leaves only this helper; the calling test goes on, and its own checks run against
    // a receipt that was never booked.
    QCOMPARE(q.State(), TDataSetState::Insert);
    // The agency-fee tests pass an empty type. FindField is tested first, so that a list without a
    // PAY_TYPE column skips the assignment and the same helper serves both kinds of receipt.
    if (q.FindField(QStringLiteral("PAY_TYPE")))
        q.FieldByName(QStringLiteral("PAY_TYPE")).SetAsString(type);
    // The money and bill columns are asked from the form because they differ by table:
    // PAY_ROOM_MONEY and PAY_ROOM_ID for the room, PAY_COMMISSION_MONEY and PAY_COMMISSION_ID for
    // the agency fees.
    q.FieldByName(f.Columns().Money).SetAsString(money);
    // Without a bill argument the field is left alone, so a number given by the automatic
    // numbering is kept and not overwritten with an empty text.
    if (!bill.isEmpty())
        q.FieldByName(f.Columns().Bill).SetAsString(bill);
    // The save may be refused, and nothing here checks that. Callers that expect a refusal look at
    // the recorded messages and at whether the query is still editing.
    f.button_save->click();
}

QString Text(QLabel* label) { return label->text(); }

} // namespace

// The tests work the real windows through their buttons, keys and fields, then read the tables
// back with SQL, so what is shown and what is stored are checked apart. Room R1 starts with 500000
// to pay, and the expected owed amounts are counted from there.
class TestRoomReceipts : public QObject {
    Q_OBJECT
private:
    TSaleMoneyCase m_case;
    // A short name for the scripted dialog answers inside m_case. It stands after m_case because
    // members are initialised in the order of their declaration. A test sets Date or Status here
    // before it presses the button that opens the dialog.
    TDialogScript& m_dialogs = m_case.Dialogs;

private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }
    // Qt Test calls init() and cleanup() around each data row as well as each plain test, so
    // receipts stored for one row of roomTotals are not meant to count in the next.
    void init() { m_case.Begin(); }
    void cleanup() { m_case.End(); }

    // The room's first payment, paid and owed amounts after one receipt is
    // booked or deleted through the window, whatever else is stored.
    void roomTotals_data()
    {
        QTest::addColumn<QStringList>("stored"); // type:amount, "~" before a booked one
        QTest::addColumn<QString>("action");     // "add type:amount" or "delete"
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("paid");
        // The owed amount is always 500000 less the paid one, for instance 500000 - 30000 = 470000
        // in the first row.
        QTest::addColumn<QString>("owed");
        QTest::newRow("first payment") << QStringList{} << "add 首付款:30000" << "30000" << "30000" << "470000";
        // Only receipts of type 首付款 count as first payment, so that sum stays at 30000, while the
        // paid amount becomes 30000 + 150000 = 180000 and the owed one 500000 - 180000 = 320000.
        QTest::newRow("mortgage raises only the paid amount")
            << QStringList{"首付款:30000"} << "add 按揭付款:150000" << "30000" << "180000" << "320000";
        // The stored receipt belongs to instalment P1 and still counts for the room: 10000 +
        // 5000.50 = 15000.5. Neither receipt is a 首付款, so the first payment is 0, and the amounts
        // are compared without trailing zeros.
        QTest::newRow("booked on an instalment counts as paid")
            << QStringList{"~分期付款:10000"} << "add 一次性付款:5000.50" << "0" << "15000.5" << "484999.5";
        // First payment 0.10 + 0.20 + 0.05 = 0.35; with the 0.30 of the other type 0.65 is paid.
        // Binary floating point cannot hold these cents exactly, so sums made with it could miss
        // the expected texts.
        QTest::newRow("cents of many receipts add up exactly")
            << QStringList{"首付款:0.10", "首付款:0.20", "分期付款:0.30"} << "add 首付款:0.05" << "0.35" << "0.65"
            << "499999.35";
        // SUM over no rows gives NULL in SQL, yet the room is expected to hold 0 for both sums and
        // to owe the full 500000 again.
        QTest::newRow("deleting the last receipt") << QStringList{"首付款:30000"} << "delete" << "0" << "0" << "500000";
    }
    void roomTotals()
    {
        QFETCH(QStringList, stored);
        QFETCH(QString, action);
        QFETCH(QString, first);
        QFETCH(QString, paid);
        QFETCH(QString, owed);
        TScopedMessageRecorder rec;
        int n = 0;
        // Each entry is taken by value because the mark is cut out of it. "~分期付款:10000" becomes a
        // receipt of type 分期付款 over 10000 booked on P1; the same text without "~" would be a
        // direct one.
        for (QString s : stored) {
            const bool booked = s.startsWith(QLatin1Char('~'));
            s.remove(QLatin1Char('~'));
            // The counter gives the receipts the ids X1, X2 and so on, so that several in one row
            // do not share a key.
            AddReceipt(QStringLiteral("R1"), QStringLiteral("X%1").arg(++n), s.section(QLatin1Char(':'), 0, 0),
                       s.section(QLatin1Char(':'), 1), QStringLiteral("未审核"), booked ? QStringLiteral("P1") : QString());
        }
        // the room as the receipts stored so far made it
        Exec(QStringLiteral("UPDATE QZ_ROOM_TABLE SET ROOM_FIRST_PAY_MONEY = (SELECT SUM(PAY_ROOM_MONEY) FROM "
                            "QZ_ROOM_PAY_MONEY_TABLE WHERE PAY_TYPE = '首付款'), ROOM_PAY_MONEY = (SELECT SUM(PAY_ROOM_MONEY) "
                            "FROM QZ_ROOM_PAY_MONEY_TABLE) WHERE ROOM_RECORD_ID = 'R1'"));
        // The list is opened after the update above, so that it reads the prepared sums. That
        // update does not touch ROOM_OWE_MONEY, so the lowered owed amounts of the "add" rows can
        // only come from the save through the window.
        TRoomList rooms;
        auto f = Receipts(rooms);
        if (action == QLatin1String("delete")) {
            f->button_delete->click();
        } else {
            // Skips the four characters of "add ", which leaves "type:amount" to be split at the
            // colon, as for the stored receipts.
            const QString what = action.mid(4);
            Book(*f, what.section(QLatin1Char(':'), 0, 0), what.section(QLatin1Char(':'), 1));
        }
        // One message is tolerated, which leaves room for a question before a delete. With more
        // than one the check fails and prints all the texts joined by a bar.
        QVERIFY2(rec.Recorder.Texts().size() <= 1, qPrintable(rec.Recorder.Texts().join(QLatin1Char('|'))));
        QCOMPARE(RoomMoney(QStringLiteral("R1"), QStringLiteral("ROOM_FIRST_PAY_MONEY")), first);
        QCOMPARE(RoomMoney(QStringLiteral("R1"), QStringLiteral("ROOM_PAY_MONEY")), paid);
        QCOMPARE(RoomMoney(QStringLiteral("R1"), QStringLiteral("ROOM_OWE_MONEY")), owed);
        // A receipt moves only the paid and owed amounts; the sum to be paid must come out of each
        // row unchanged.
        QCOMPARE(RoomMoney(QStringLiteral("R1"), QStringLiteral("REAL_ROOM_SUM_MONEY")), QStringLiteral("500000"));
        // the room list's row and the heading show the same, nothing is pending in the list
        QCOMPARE(rooms.Money(QStringLiteral("ROOM_PAY_MONEY")), paid);
        QCOMPARE(rooms.Money(QStringLiteral("ROOM_OWE_MONEY")), owed);
        QVERIFY(!rooms.Query.UpdatesPending());
        QCOMPARE(Text(f->Heading.FirstPayMoney), first);
        QCOMPARE(Text(f->Heading.PayMoney), paid);
        QCOMPARE(Text(f->Heading.OweMoney), owed);
    }

    // The owed amount is set to 1 on purpose, where 500000 - 30000 would give 470000. Only the
    // note is edited, so a save that worked out the room again would replace the 1 and be noticed.
    void unchangedAmountLeavesTheRoomAlone()
    {
        AddReceipt(QStringLiteral("R1"), QStringLiteral("X1"), QStringLiteral("首付款"), QStringLiteral("30000"));
        Exec(QStringLiteral("UPDATE QZ_ROOM_TABLE SET ROOM_FIRST_PAY_MONEY = 30000, ROOM_PAY_MONEY = 30000, "
                            "ROOM_OWE_MONEY = 1 WHERE ROOM_RECORD_ID = 'R1'"));
        TScopedMessageRecorder rec;
        TRoomList rooms;
        auto f = Receipts(rooms);
        f->button_edit->click();
        f->Query->FieldByName(QStringLiteral("NOTE")).SetAsString(QStringLiteral("补写备注"));
        f->button_save->click();
        QCOMPARE(Stored(QStringLiteral("SELECT NOTE FROM QZ_ROOM_PAY_MONEY_TABLE WHERE PAY_RECORD_ID = 'X1'")),
                 QStringLiteral("补写备注"));
        // however wrong its owed amount is
        QCOMPARE(RoomMoney(QStringLiteral("R1"), QStringLiteral("ROOM_OWE_MONEY")), QStringLiteral("1"));
    }

    // The room being edited in the room editor: the receipt's sums reach the
    // stored room and its row, the user's own edit stays pending, and a
    // cancel keeps the sums.
    void roomBeingEditedKeepsItsPendingEdits()
    {
        TScopedMessageRecorder rec;
        TRoomList rooms;
        // The room row is already in Edit, with a changed name not yet saved, when the receipt is
        // booked. The sums must therefore get into this row without posting or dropping the user's
        // edit.
        rooms.Query.Edit();
        rooms.Query.FieldByName(QStringLiteral("CLIENT_NAME")).SetAsString(QStringLiteral("王五"));
        auto f = Receipts(rooms);
        Book(*f, QStringLiteral("首付款"), QStringLiteral("30000"));
        QCOMPARE(rooms.Query.State(), TDataSetState::Edit);
        QCOMPARE(rooms.Text(QStringLiteral("CLIENT_NAME")), QStringLiteral("王五"));
        QCOMPARE(rooms.Money(QStringLiteral("ROOM_PAY_MONEY")), QStringLiteral("30000"));
        // The stored name is still the old one: saving the receipt writes the sums to the room but
        // must not carry the unsaved name along.
        QCOMPARE(Stored(QStringLiteral("SELECT CLIENT_NAME FROM QZ_ROOM_TABLE WHERE ROOM_RECORD_ID = 'R1'")),
                 QStringLiteral("李四"));
        QCOMPARE(RoomMoney(QStringLiteral("R1"), QStringLiteral("ROOM_OWE_MONEY")), QStringLiteral("470000"));
        // The cancel takes the name back but not the sums. They must therefore be part of the
        // values the row returns to, not edits of their own, or the list would show the amounts
        // from before the receipt.
        rooms.Query.CancelRecord();
        QCOMPARE(rooms.Text(QStringLiteral("CLIENT_NAME")), QStringLiteral("李四"));
        QCOMPARE(rooms.Money(QStringLiteral("ROOM_PAY_MONEY")), QStringLiteral("30000"));
        QCOMPARE(rooms.Money(QStringLiteral("ROOM_OWE_MONEY")), QStringLiteral("470000"));
        // the room's own save afterwards writes its columns and keeps the sums
        rooms.Query.EditRecord();
        rooms.Query.FieldByName(QStringLiteral("CLIENT_NAME")).SetAsString(QStringLiteral("赵六"));
        rooms.Query.SaveRecord();
        // A room save that wrote back the amounts read before the receipt would undo the 30000,
        // which is why the room is edited and saved once more after the cancel.
        QCOMPARE(RoomMoney(QStringLiteral("R1"), QStringLiteral("ROOM_PAY_MONEY")), QStringLiteral("30000"));
    }

    // A room another workstation has written meanwhile: the totals are made
    // from the stored row, not from what this list read.
    void totalsFollowTheStoredRoom()
    {
        TScopedMessageRecorder rec;
        TRoomList rooms;
        // The price is changed over a second connection after the list was opened, so the list
        // still holds the old amounts when the receipt is booked.
        auto other = m_case.Db->OpenSecondLink(QStringLiteral("Second"));
        ExecADOSQL(*other, QStringLiteral("UPDATE QZ_ROOM_TABLE SET REAL_ROOM_MONEY = 480000, REAL_PERTAIN_ROOM_MONEY = 100000 "
                                          "WHERE ROOM_RECORD_ID = 'R1'"));
        auto f = Receipts(rooms);
        Book(*f, QStringLiteral("首付款"), QStringLiteral("80000"));
        // 480000 + 100000 = 580000 from the stored row, and 580000 - 80000 = 500000 owed. Totals
        // made from the list's old sum of 500000 would give 420000 owed instead.
        QCOMPARE(RoomMoney(QStringLiteral("R1"), QStringLiteral("REAL_ROOM_SUM_MONEY")), QStringLiteral("580000"));
        QCOMPARE(RoomMoney(QStringLiteral("R1"), QStringLiteral("ROOM_OWE_MONEY")), QStringLiteral("500000"));
        // The other workstation's price has to survive: the receipt's write may not put back the
        // price this list had read.
        QCOMPARE(RoomMoney(QStringLiteral("R1"), QStringLiteral("REAL_ROOM_MONEY")), QStringLiteral("480000"));
        QCOMPARE(rooms.Money(QStringLiteral("REAL_ROOM_SUM_MONEY")), QStringLiteral("580000"));
    }

    // The room is gone when the receipt is saved: neither is stored.
    void receiptAndRoomCommitTogether()
    {
        TScopedMessageRecorder rec;
        TRoomList rooms;
        auto f = Receipts(rooms);
        // The room goes after the window was opened, so the list still shows its row and the
        // receipt can be entered; the failure comes only when it is saved.
        Exec(QStringLiteral("DELETE FROM QZ_ROOM_TABLE WHERE ROOM_RECORD_ID = 'R1'"));
        Book(*f, QStringLiteral("首付款"), QStringLiteral("30000"));
        QVERIFY(!rec.Recorder.Shown.isEmpty());
        // No receipt may remain without its room, so an insert already made has to be taken back
        // when the room's amounts cannot be written.
        QCOMPARE(Stored(QStringLiteral("SELECT COUNT(*) FROM QZ_ROOM_PAY_MONEY_TABLE")), QStringLiteral("0"));
        // The query stays in editing after the failure, so the user's entries are kept and can be
        // saved again or cancelled.
        QVERIFY(f->Query->IsEditing());
    }

    // Yearly bill numbers: per year and per table; a bill number used on
    // another room is asked about.
    void billNumbers()
    {
        // Numbering is switched on before the window is made. The same setting is switched off
        // further down, and there the window is opened anew as well before the change is tested.
        SaveAutoID(QStringLiteral("收款编号"), QStringLiteral("是"));
        TScopedMessageRecorder rec;
        TRoomList rooms;
        auto f = Receipts(rooms);
        QVERIFY(f->AutoNumbering());
        Book(*f, QStringLiteral("首付款"), QStringLiteral("1000"));
        // The second receipt has another type but takes the next number, so the types share one
        // counter: 2024000001 and then 2024000002, the year followed by six digits.
        Book(*f, QStringLiteral("按揭付款"), QStringLiteral("2000"));
        // MAX finds the latest number even when the column is compared as text, because the
        // numbers have the same length and are filled with zeros.
        auto bills = [](const QString& table, const QString& column) {
            return Stored(QStringLiteral("SELECT MAX(%1) FROM %2").arg(column, table));
        };
        QCOMPARE(bills(QStringLiteral("QZ_ROOM_PAY_MONEY_TABLE"), QStringLiteral("PAY_ROOM_ID")), QStringLiteral("2024000002"));
        // the agency-fee receipts count on their own
        auto fees = MakeForm<TSelectRoomClientCommissionPayMoneyForm>(nullptr);
        fees->QyRoom = &rooms.Query;
        fees->Rights = AllRights();
        fees->show();
        // Two room receipts have been numbered by now, so a counter shared by the tables would
        // give this one 2024000003.
        Book(*fees, {}, QStringLiteral("500"));
        QCOMPARE(bills(QStringLiteral("QZ_ROOM_COMMISSION_PAY_MONEY_TABLE"), QStringLiteral("PAY_COMMISSION_ID")),
                 QStringLiteral("2024000001"));
        // a new year starts again at 1
        f->close();
        // The old window is freed before the work date moves on, so the next receipt is booked in
        // a window opened in 2025. The amount 3000 is used once only, which lets the query below
        // find that receipt.
        f.reset();
        SessionWorkDate = QStringLiteral("2025-01-02");
        f = Receipts(rooms);
        Book(*f, QStringLiteral("分期付款"), QStringLiteral("3000"));
        QCOMPARE(Stored(QStringLiteral("SELECT PAY_ROOM_ID FROM QZ_ROOM_PAY_MONEY_TABLE WHERE PAY_ROOM_MONEY = 3000")),
                 QStringLiteral("2025000001"));
        QVERIFY2(rec.Recorder.Shown.isEmpty(), qPrintable(rec.Recorder.LastText()));

        // a number of another room: asked; no keeps the receipt, yes saves it
        AddReceipt(QStringLiteral("R2"), QStringLiteral("Y1"), QStringLiteral("首付款"), QStringLiteral("1"),
                   QStringLiteral("未审核"), {}, QStringLiteral("A-77"));
        // The A-77 receipt belongs to room R2 and was stored after this window was opened, so it
        // is not in the window's list; the check for repeated numbers has to look in the table.
        // The first answer is no.
        rec.Recorder.Answers = {false};
        Book(*f, QStringLiteral("首付款"), QStringLiteral("10"), QStringLiteral("A-77"));
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("票据编号重复,是否保存 ?"));
        QVERIFY(f->Query->IsEditing());
        rec.Recorder.Answers = {true};
        // After the no the receipt is still being edited, so pressing save again is enough to be
        // asked once more; this time the answer is yes and A-77 is stored twice.
        f->button_save->click();
        QVERIFY(!f->Query->IsEditing());
        QCOMPARE(Stored(QStringLiteral("SELECT COUNT(*) FROM QZ_ROOM_PAY_MONEY_TABLE WHERE PAY_ROOM_ID = 'A-77'")),
                 QStringLiteral("2"));
        // no bill number at all is no repeated one
        SaveAutoID(QStringLiteral("收款编号"), QStringLiteral("否"));
        f->close();
        // The right side runs first, so the new window is made before the assignment frees the old
        // one; closing beforehand keeps the two from being open together.
        f = Receipts(rooms);
        rec.Recorder.Clear();
        Book(*f, QStringLiteral("首付款"), QStringLiteral("1"));
        // With numbering off both receipts are saved with no bill number. If an empty number were
        // compared like any other, the second save would ask about a repetition.
        Book(*f, QStringLiteral("首付款"), QStringLiteral("2"));
        QVERIFY2(rec.Recorder.Shown.isEmpty(), qPrintable(rec.Recorder.LastText()));
    }

    // The payment type by keys, reached by Enter from the date or through
    // the date's picker: its list, shown by Alt+Down and answered by its own
    // keys, stores the choice at once and leaves the focus in the box; Enter
    // then goes on to the account item, Up comes back, and F8 saves.
    void paymentTypeByKeys_data()
    {
        QTest::addColumn<bool>("picker");
        QTest::newRow("Enter from the date") << false;
        QTest::newRow("through the date's picker") << true;
    }
    void paymentTypeByKeys()
    {
        QFETCH(bool, picker);
        TScopedMessageRecorder rec;
        int pickers = 0;
        // The runner takes over the modal dialogs, counts them and answers them with Return. The
        // count shows that the date picker opened in the picker row and that plain Enter in the
        // other row went on without it.
        TScopedModalRunner runner([&](QDialog& d) {
            ++pickers;
            return ExecAnsweredByKeys(d, [] { PressKey(Qt::Key_Return); });
        });
        TRoomList rooms;
        auto f = Receipts(rooms);
        // Keys go to the widget that has the focus, and a window that is not active has none, so
        // the test waits for activation before it presses the first key.
        QVERIFY(QTest::qWaitForWindowActive(f.get()));
        f->button_add->click();
        f->DateEdit->setFocus(Qt::TabFocusReason);
        PressKey(picker ? Qt::Key_Down : Qt::Key_Return, picker ? Qt::AltModifier : Qt::NoModifier);
        QCOMPARE(pickers, picker ? 1 : 0);
        f->activateWindow(); // the offscreen platform gives nothing back after a dialog
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->TypeBox));

        PressKey(Qt::Key_Down, Qt::AltModifier);
        QTRY_VERIFY(f->TypeBox->view()->isVisible());
        // One step down from the type a new receipt starts with reaches 按揭付款, and Return picks it.
        // The field is checked while the focus is still in the box, so the choice cannot depend on
        // leaving it.
        PressKey(Qt::Key_Down);
        PressKey(Qt::Key_Return);
        QTRY_VERIFY(!f->TypeBox->view()->isVisible());
        QCOMPARE(f->Query->FieldByName(QStringLiteral("PAY_TYPE")).AsString(), QStringLiteral("按揭付款"));
        f->activateWindow();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->TypeBox));
        QCOMPARE(f->TypeBox->currentText(), QStringLiteral("按揭付款"));

        // With the list closed Return has another meaning: it goes on to the next editor and
        // neither opens the list nor changes the choice.
        PressKey(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->NameEdit));
        PressKey(Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->TypeBox));
        TypeInto(*f, f->MoneyEdit, QStringLiteral("100"));
        PressKey(Qt::Key_F8);
        QVERIFY2(rec.Recorder.Shown.isEmpty(), qPrintable(rec.Recorder.LastText()));
        QVERIFY(!f->Query->IsEditing());
        QCOMPARE(Stored(QStringLiteral("SELECT PAY_TYPE FROM QZ_ROOM_PAY_MONEY_TABLE WHERE ROOM_RECORD_ID = 'R1'")),
                 QStringLiteral("按揭付款"));
    }

    // The date editor: Enter on a date that is none names the payment date
    // and opens the picker; the button opens it at once.
    void dateEditor()
    {
        TScopedMessageRecorder rec;
        TRoomList rooms;
        auto f = Receipts(rooms);
        f->button_add->click();
        const QString date = RoomReceiptColumns().Date;
        bool stay = false;
        // A new receipt already carries the work date, which is valid, so OnSelect opens no
        // picker. The argument is its answer: true means that the focus has to stay in the date
        // editor.
        f->DateEdit->OnSelect(stay);
        QCOMPARE(m_dialogs.DateShown, 0); // the work date stands
        QVERIFY(!stay);
        // Month 13 and day 40 do not exist, so the message comes and then the picker, which
        // returns the date scripted on the next line.
        f->DateEdit->setText(QStringLiteral("2024-13-40"));
        m_dialogs.Date = QStringLiteral("2024-05-06");
        f->DateEdit->OnSelect(stay);
        QVERIFY2(rec.Recorder.LastText().startsWith(QStringLiteral("错误的付款日期,正确的付款日期")), qPrintable(rec.Recorder.LastText()));
        QCOMPARE(m_dialogs.DateShown, 1);
        QVERIFY(!stay);
        QCOMPARE(f->Query->FieldByName(date).AsString(), QStringLiteral("2024-05-06"));
        f->DateEdit->setText(QString());
        // An empty scripted date stands for a cancelled picker. The empty text in the editor is no
        // date either, so the picker is shown for the second time.
        m_dialogs.Date.clear();
        f->DateEdit->OnSelect(stay);
        QVERIFY(stay); // cancelled: the focus stays
        m_dialogs.Date = QStringLiteral("2024-06-01");
        f->DateEdit->Button()->click();
        // Counted over the whole test: once for the wrong date, once for the cancelled picker and
        // once for the button.
        QCOMPARE(m_dialogs.DateShown, 3);
        QCOMPARE(f->Query->FieldByName(date).AsString(), QStringLiteral("2024-06-01"));
        f->button_cancel->click();
        // outside editing nothing opens
        f->DateEdit->Button()->click();
        QCOMPARE(m_dialogs.DateShown, 3);
    }

    // What can no longer be changed: a verified receipt, one verified by
    // another workstation meanwhile, one booked against an instalment.
    void verifiedAndBookedReceipts()
    {
        // X1 is verified, X2 is free to edit and X3 is unverified but booked on instalment P1, so
        // each refusal below has a single cause.
        AddReceipt(QStringLiteral("R1"), QStringLiteral("X1"), QStringLiteral("首付款"), QStringLiteral("30000"),
                   QStringLiteral("已审核"));
        AddReceipt(QStringLiteral("R1"), QStringLiteral("X2"), QStringLiteral("按揭付款"), QStringLiteral("50000"));
        AddReceipt(QStringLiteral("R1"), QStringLiteral("X3"), QStringLiteral("分期付款"), QStringLiteral("7000"),
                   QStringLiteral("未审核"), QStringLiteral("P1"));
        TScopedMessageRecorder rec;
        TRoomList rooms;
        auto f = Receipts(rooms);
        TQZQuery& q = *f->Query;
        auto at = [&](const QString& id) { QVERIFY(q.Locate(QStringLiteral("PAY_RECORD_ID"), id)); };

        at(QStringLiteral("X1"));
        f->button_edit->click();
        QVERIFY(!q.IsEditing());
        QVERIFY2(rec.Recorder.LastText().contains(QStringLiteral("的记录不能编辑")), qPrintable(rec.Recorder.LastText()));

        auto other = m_case.Db->OpenSecondLink(QStringLiteral("Second"));
        auto verifyElsewhere = [&](const QString& id, const QString& status) {
            ExecADOSQL(*other, QStringLiteral("UPDATE QZ_ROOM_PAY_MONEY_TABLE SET STATUS = ? WHERE PAY_RECORD_ID = ?"),
                       {status, id});
        };
        at(QStringLiteral("X2"));
        f->button_edit->click();
        q.FieldByName(QStringLiteral("PAY_ROOM_MONEY")).SetAsString(QStringLiteral("1"));
        // The order matters: editing starts while X2 is still unverified, and the status changes
        // only before the save. The window's own row cannot know this, so the save has to read the
        // stored status again.
        verifyElsewhere(QStringLiteral("X2"), QStringLiteral("已审核"));
        f->button_save->click();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("该记录的状态已经被其他用户修改成 已审核，不能保存您修改后的数据"));
        QVERIFY(q.IsEditing());
        f->button_cancel->click();
        // After the cancel the row in the window still shows the old status, so the delete must
        // ask the database too; its message differs from that of the save.
        f->button_delete->click();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("该记录的状态已经被其他用户修改成 已审核，不能删除该付款记录"));
        QCOMPARE(Stored(QStringLiteral("SELECT COUNT(*) FROM QZ_ROOM_PAY_MONEY_TABLE")), QStringLiteral("3"));
        // the verify re-reads too: a status changed elsewhere is named
        m_dialogs.Status = QStringLiteral("已审核");
        verifyElsewhere(QStringLiteral("X2"), QStringLiteral("已审核"));
        f->button_Ok->click();
        QCOMPARE(rec.Recorder.LastText(),
                 QStringLiteral("该记录的状态已经被其他用户审核成 已审核，请重新打开窗口刷新数据后再审核"));
        // The refused verify leaves the row as it was read. The message tells the user to open the
        // window again, since the list is not refreshed by itself.
        QCOMPARE(q.FieldByName(QStringLiteral("STATUS")).AsString(), QStringLiteral("未审核"));

        at(QStringLiteral("X3"));
        // X3 is not verified, so only its link to the instalment can stop the edit. The message
        // sends the user to the plan window, where such a receipt is changed.
        f->button_edit->click();
        QCOMPARE(rec.Recorder.LastText(),
                 QStringLiteral("该付款记录是依据房产销售付款计划收取的,只能在房产销售付款计划窗口里修改该付款数据"));
        f->button_delete->click();
        QCOMPARE(rec.Recorder.LastText(),
                 QStringLiteral("该付款记录是依据房产销售付款计划收取的,只能在房产销售付款计划窗口里删除该付款记录"));
        QVERIFY(!q.IsEditing());
        QCOMPARE(Stored(QStringLiteral("SELECT COUNT(*) FROM QZ_ROOM_PAY_MONEY_TABLE")), QStringLiteral("3"));

        // the plan button: a booked receipt opens its instalment, a direct one says why not
        TScopedFormStandIn<TShowClientOughtChargeItemInput> plan;
        f->Button_ClientOught->click();
        QCOMPARE(plan.Inputs().size(), 1);
        QCOMPARE(plan.Last().QyRoom.data(), &rooms.Query);
        QCOMPARE(plan.Last().QyOughtSource.data(), static_cast<TQZDataSet*>(f->Query));
        QVERIFY(f->Button_ClientOught->isEnabled());
        at(QStringLiteral("X2"));
        // The button is not disabled for a direct receipt; it explains itself with a message. The
        // number of caught inputs stays at 1, so no plan window was asked for.
        f->Button_ClientOught->click();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("该收款不是依据房产销售付款计划收取的"));
        QCOMPARE(plan.Inputs().size(), 1);
    }

    // Verify and set back: the second user and date are recorded; the
    // status dialog offers the other status.
    void verifyStampsEveryChange()
    {
        AddReceipt(QStringLiteral("R1"), QStringLiteral("X1"), QStringLiteral("首付款"), QStringLiteral("30000"));
        TScopedMessageRecorder rec;
        TRoomList rooms;
        auto f = Receipts(rooms);
        m_dialogs.Status = QStringLiteral("已审核");
        f->button_Ok->click();
        QCOMPARE(Stored(QStringLiteral("SELECT STATUS FROM QZ_ROOM_PAY_MONEY_TABLE")), QStringLiteral("已审核"));
        // Another user and date are set before the status is taken back, so the stored name and
        // date can be told apart from those of the first verify.
        SessionUserName = QStringLiteral("王审核");
        SessionWorkDate = QStringLiteral("2024-03-09");
        f->close();
        f = Receipts(rooms);
        m_dialogs.Status = QStringLiteral("未审核");
        f->button_Ok->click();
        QCOMPARE(Stored(QStringLiteral("SELECT STATUS FROM QZ_ROOM_PAY_MONEY_TABLE")), QStringLiteral("未审核"));
        // Setting the status back also records who did it, so VERIFY_NAME holds the last person to
        // change the status, even on a receipt that is unverified again.
        QCOMPARE(Stored(QStringLiteral("SELECT VERIFY_NAME FROM QZ_ROOM_PAY_MONEY_TABLE")), QStringLiteral("王审核"));
        QVERIFY(Stored(QStringLiteral("SELECT VERIFY_DATE FROM QZ_ROOM_PAY_MONEY_TABLE")).startsWith(QLatin1String("2024-03-09")));
        // the room's amounts do not move with a verify
        QCOMPARE(RoomMoney(QStringLiteral("R1"), QStringLiteral("ROOM_PAY_MONEY")), QString());
        QVERIFY2(rec.Recorder.Shown.isEmpty(), qPrintable(rec.Recorder.LastText()));
    }

    void rowColours_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("booked");
        QTest::addColumn<QColor>("background"); // invalid: the grid's own
        QTest::addColumn<QColor>("selectedText");
        QTest::newRow("unverified") << "未审核" << false << QColor(208, 255, 220) << QColor(208, 255, 220);
        QTest::newRow("unverified, booked") << "未审核" << true << QColor(203, 151, 255) << QColor(203, 151, 255);
        QTest::newRow("verified") << "已审核" << false << QColor() << QColor();
        // Here the two colours differ: the background is a lighter violet, while the selected
        // cell's text takes the stronger one that an unverified booked receipt has.
        QTest::newRow("verified, booked") << "已审核" << true << QColor(231, 206, 255) << QColor(203, 151, 255);
    }
    void rowColours()
    {
        QFETCH(QString, status);
        QFETCH(bool, booked);
        QFETCH(QColor, background);
        QFETCH(QColor, selectedText);
        AddReceipt(QStringLiteral("R1"), QStringLiteral("X1"), QStringLiteral("首付款"), QStringLiteral("1"), status,
                   booked ? QStringLiteral("P1") : QString());
        TRoomList rooms;
        auto f = Receipts(rooms);
        TQZField* field = f->Query->FindField(QStringLiteral("PAY_ROOM_MONEY"));
        TCellCanvas plain;
        plain.Brush = Qt::white;
        plain.FontColor = Qt::black;
        // ApplyCellAttr changes the canvas it is given, so each call gets a copy and plain keeps
        // the white and black that stand for the grid's own colours.
        TCellCanvas canvas = plain;
        f->DBGrid->ApplyCellAttr(field, 0, canvas, {});
        QCOMPARE(canvas.Brush, background.isValid() ? background : plain.Brush);
        // the selected cell keeps the highlight and shows the colour as its text
        TCellCanvas selected = plain;
        // The brush is set to the highlight beforehand, as for a selected cell; the grid must
        // leave it and change only the text colour, or the selection could not be seen on coloured
        // rows.
        selected.Brush = f->DBGrid->palette().color(QPalette::Highlight);
        f->DBGrid->ApplyCellAttr(field, 0, selected, TGridDrawFlag::gdSelected);
        QCOMPARE(selected.Brush, f->DBGrid->palette().color(QPalette::Highlight));
        QCOMPARE(selected.FontColor, selectedText.isValid() ? selectedText : plain.FontColor);
    }

    void printRequest()
    {
        AddReceipt(QStringLiteral("R1"), QStringLiteral("X1"), QStringLiteral("首付款"), QStringLiteral("30000"));
        AddReceipt(QStringLiteral("R1"), QStringLiteral("X2"), QStringLiteral("按揭付款"), QStringLiteral("0.50"));
        TRoomList rooms;
        auto f = Receipts(rooms);
        TScopedFormStandIn<TSelectPrintTableInput> print;
        QVERIFY(f->Button_Print->isEnabled());
        f->Button_Print->click();
        QCOMPARE(print.Inputs().size(), 1);
        const TSelectPrintTableInput& p = print.Last();
        QCOMPARE(p.PrintIndex, QStringLiteral("SelectRoomIntoMneyEdit"));
        QCOMPARE(p.TemplateTable, QStringLiteral("SYS_PRINT_MONEY_TABLE"));
        QCOMPARE(p.KindCaption, QStringLiteral("设置房产销售收款单据(单表报表模版)"));
        QCOMPARE(p.TemplateKind, 1);
        // The number and order of the print fields are fixed here, so a field added or moved in
        // the window's request needs a change in these checks too.
        QCOMPARE(int(p.PrintFields.size()), 15);
        QCOMPARE(p.PrintFields[1].FieldName, QStringLiteral("ROOM_ADD"));
        QCOMPARE(p.PrintFields[1].Caption, QStringLiteral("房产位置"));
        QVERIFY(std::all_of(p.PrintFields.begin(), p.PrintFields.end(), [](const TPrintFields& x) {
            return x.DataSetName == QLatin1String("M") && x.AsValue && x.AsColumn;
        }));
        // The letter is the data set name used by all the print fields above, and the part after
        // the comma is the name under which the window's list is looked up below.
        QCOMPARE(p.MasterDataSetRef, QStringLiteral("M,SelectRoomIntoMneyEditForm.Query"));
        QCOMPARE(p.DefaultDataSet.data(), static_cast<TQZDataSet*>(f->Query));
        QVERIFY(p.ExcelEnabled);
        QCOMPARE(p.ExcelReportName, QStringLiteral("房产销售收款单据"));
        QCOMPARE(p.ExcelTitleLines.value(0).FieldName, QStringLiteral("晴川花园1号楼101 李四"));
        QCOMPARE(p.ExcelColumns.size(), 8);
        QCOMPARE(p.ExcelFooter.size(), 5);
        QCOMPARE(p.ExcelFooter[3].FieldName, QStringLiteral("合计:"));
        // The footer adds up the listed receipts: 30000 + 0.50, written as 30000.5.
        QCOMPARE(p.ExcelFooter[4].FieldName, QStringLiteral("30000.5"));
        // while the window is shown its list is reachable by the templates' name, and not after
        QCOMPARE(FindNamedDataSet(QStringLiteral("SelectRoomIntoMneyEditForm.Query")), static_cast<QObject*>(f->Query));
        f->close();
        QCOMPARE(FindNamedDataSet(QStringLiteral("SelectRoomIntoMneyEditForm.Query")), static_cast<QObject*>(nullptr));
    }

    // Receipts booked against one instalment: the instalment's paid and owed
    // amounts (by a targeted write) and the room's follow every save and
    // delete.
    void instalmentReceipts()
    {
        Exec(QStringLiteral("INSERT INTO QZ_CLIENT_OUGHT_MONEY_TABLE (CHARGE_OUGHT_ID, ROOM_RECORD_ID, CHARGE_ITEM_NAME, "
                            "CHARGE_LIMIT_DATE, CHARGE_SUM_MONEY, CHARGE_PAY_MONEY, CHARGE_OWE_MONEY, STATUS) VALUES "
                            "('P1', 'R1', '第一期', '2024-04-01 00:00:00', 10000, 0, 10000, '未审核')"));
        // This receipt belongs to the room but to no instalment, so the room's totals and the
        // instalment's must come out different after the next booking.
        AddReceipt(QStringLiteral("R1"), QStringLiteral("X9"), QStringLiteral("首付款"), QStringLiteral("30000"));
        TScopedMessageRecorder rec;
        TRoomList rooms;
        TQZQuery plan;
        TQZUpdateSQL planWriter;
        plan.SetCachedUpdates(true);
        plan.SetUpdateObject(&planWriter);
        // The plan table is not asked for an address or client name; both are calculated fields,
        // filled from the room list's current row. The list therefore has to stay open as long as
        // the plan is used.
        plan.AddCalculatedField(QStringLiteral("ROOM_ADD"), TFieldType::String, 120);
        plan.AddCalculatedField(QStringLiteral("CLIENT_NAME"), TFieldType::String, 50);
        plan.OnCalcFields = [&](TQZDataSet& ds) {
            ds.FieldByName(QStringLiteral("ROOM_ADD")).SetAsString(rooms.Text(QStringLiteral("ROOM_ADD")));
            ds.FieldByName(QStringLiteral("CLIENT_NAME")).SetAsString(rooms.Text(QStringLiteral("CLIENT_NAME")));
        };
        plan.SetSQL(QStringLiteral("SELECT * FROM QZ_CLIENT_OUGHT_MONEY_TABLE"));
        plan.OpenData();
        // The forms are registered before CreateFormWithInput is called, which picks the window by
        // the type of the input record; the cast below proves that the right one was made.
        RegisterRoomSaleForms();
        TSelectOughtIntoMneyEditInput input;
        input.QyClientOught = &plan;
        input.QyRoom = &rooms.Query;
        input.Rights = AllRights();
        TQZOpenedForm opened = CreateFormWithInput(input, nullptr);
        auto* f = qobject_cast<TSelectOughtIntoMneyEditForm*>(opened.get());
        QVERIFY(f);
        f->show();
        QCOMPARE(f->LabelRoomAdd->text(), QStringLiteral("晴川花园1号楼101 李四"));
        QCOMPARE(f->LabelSumMoney->text(), QStringLiteral("10000"));
        QCOMPARE(f->Query->RecordCount(), 0); // the room's direct receipt is not listed
        Book(*f, QStringLiteral("分期付款"), QStringLiteral("4000"));
        QVERIFY2(rec.Recorder.Shown.isEmpty(), qPrintable(rec.Recorder.LastText()));
        QCOMPARE(Stored(QStringLiteral("SELECT CHARGE_OUGHT_ID FROM QZ_ROOM_PAY_MONEY_TABLE WHERE PAY_ROOM_MONEY = 4000")),
                 QStringLiteral("P1"));
        // The plan table holds one row here, so no WHERE is needed. The amount passes through a
        // decimal, so that the database's way of writing its decimals does not decide the
        // comparison.
        auto planMoney = [](const char* column) {
            return MoneyTextToDecimal(Stored(QStringLiteral("SELECT %1 FROM QZ_CLIENT_OUGHT_MONEY_TABLE").arg(QLatin1String(column))))
                .ToString();
        };
        QCOMPARE(planMoney("CHARGE_PAY_MONEY"), QStringLiteral("4000"));
        QCOMPARE(planMoney("CHARGE_OWE_MONEY"), QStringLiteral("6000"));
        QCOMPARE(MoneyTextToDecimal(plan.FieldByName(QStringLiteral("CHARGE_OWE_MONEY")).AsString()).ToString(),
                 QStringLiteral("6000"));
        // The new amounts reach the plan row without counting as an unsaved change there, so a
        // later save of the plan has nothing of the receipt to write.
        QVERIFY(!plan.UpdatesPending());
        QCOMPARE(f->LabelPayMoney->text(), QStringLiteral("4000"));
        QCOMPARE(f->LabelOweMoney->text(), QStringLiteral("6000"));
        // 30000 direct + 4000 on the instalment = 34000 for the room, while the instalment itself
        // has only 4000 of its 10000 paid. The first payment stays at 30000 because the new
        // receipt has another type.
        QCOMPARE(RoomMoney(QStringLiteral("R1"), QStringLiteral("ROOM_PAY_MONEY")), QStringLiteral("34000"));
        QCOMPARE(RoomMoney(QStringLiteral("R1"), QStringLiteral("ROOM_FIRST_PAY_MONEY")), QStringLiteral("30000"));
        // deleting it: re-read first (verified meanwhile: refused), then the amounts go back
        Exec(QStringLiteral("UPDATE QZ_ROOM_PAY_MONEY_TABLE SET STATUS = '已审核' WHERE PAY_ROOM_MONEY = 4000"));
        f->button_delete->click();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("该记录的状态已经被其他用户修改成 已审核，不能删除该付款记录"));
        Exec(QStringLiteral("UPDATE QZ_ROOM_PAY_MONEY_TABLE SET STATUS = '未审核' WHERE PAY_ROOM_MONEY = 4000"));
        // The same window can delete once the stored status is back, without being opened again,
        // since the status is read at each attempt. The instalment then returns to 0 paid and
        // 10000 owed.
        f->button_delete->click();
        QCOMPARE(planMoney("CHARGE_PAY_MONEY"), QStringLiteral("0"));
        QCOMPARE(planMoney("CHARGE_OWE_MONEY"), QStringLiteral("10000"));
        QCOMPARE(RoomMoney(QStringLiteral("R1"), QStringLiteral("ROOM_PAY_MONEY")), QStringLiteral("30000"));

        // the display twin: print, verify and close only; its verify re-reads too
        AddReceipt(QStringLiteral("R1"), QStringLiteral("X8"), QStringLiteral("分期付款"), QStringLiteral("100"),
                   QStringLiteral("未审核"), QStringLiteral("P1"));
        auto show = MakeForm<TSelectOughtIntoMneyShowForm>(nullptr);
        show->QyClientOught = &plan;
        show->QyRoom = &rooms.Query;
        // Only these two rights are given, as the display window offers neither booking nor
        // deleting; the loop below checks that the buttons for it are not even visible.
        show->Rights.Print = show->Rights.Verify = true;
        show->show();
        for (QWidget* b : {show->button_add, show->button_edit, show->button_delete, show->button_save, show->button_cancel})
            QVERIFY(!b->isVisible());
        QVERIFY(show->button_Ok->isVisible() && show->Button_Print->isVisible() && show->button_close->isVisible());
        Exec(QStringLiteral("UPDATE QZ_ROOM_PAY_MONEY_TABLE SET STATUS = '已审核' WHERE PAY_RECORD_ID = 'X8'"));
        m_dialogs.Status = QStringLiteral("已审核");
        show->button_Ok->click();
        QCOMPARE(rec.Recorder.LastText(),
                 QStringLiteral("该记录的状态已经被其他用户审核成 已审核，请重新打开窗口刷新数据后再审核"));
        TScopedFormStandIn<TSelectPrintTableInput> print;
        show->Button_Print->click();
        QCOMPARE(print.Last().ExcelReportName, QStringLiteral("房产销售收款单据"));
        QCOMPARE(print.Last().MasterDataSetRef, QStringLiteral("M,SelectRoomIntoMneyEditForm.Query"));
        // over the edit window, the shared template name reads the display's list
        QCOMPARE(FindNamedDataSet(QStringLiteral("SelectRoomIntoMneyEditForm.Query")), static_cast<QObject*>(show->Query));
        show->close();
        // Both windows use the same template name, and the one shown last answers to it. Closing
        // the display must hand the name back to the edit window below it and not simply remove
        // it.
        QCOMPARE(FindNamedDataSet(QStringLiteral("SelectRoomIntoMneyEditForm.Query")), static_cast<QObject*>(f->Query));
    }

    // The agency-fee receipts: 5000 charged, 2000 received.
    void commissionReceipts()
    {
        Exec(QStringLiteral("UPDATE QZ_ROOM_TABLE SET COMMISSION_MONEY = 5000, COMMISSION_OWE_MONEY = 5000 "
                            "WHERE ROOM_RECORD_ID = 'R1'"));
        TScopedMessageRecorder rec;
        TRoomList rooms;
        RegisterRoomSaleForms();
        TSelectRoomClientCommissionPayMoneyInput input;
        input.QyRoom = &rooms.Query;
        input.Rights = AllRights();
        TQZOpenedForm opened = CreateFormWithInput(input, nullptr);
        auto* f = qobject_cast<TSelectRoomClientCommissionPayMoneyForm*>(opened.get());
        QVERIFY(f);
        f->show();
        QCOMPARE(f->windowTitle(), QStringLiteral("房产代办费用录入编辑窗口"));
        QCOMPARE(f->LabelCommissionMoney->text(), QStringLiteral("5000"));
        // The type is empty because these receipts have none. The fee then stands at 2000 paid and
        // 5000 - 2000 = 3000 owed, in the room's commission columns and not in its price columns.
        Book(*f, {}, QStringLiteral("2000"));
        QVERIFY2(rec.Recorder.Shown.isEmpty(), qPrintable(rec.Recorder.LastText()));
        QCOMPARE(RoomMoney(QStringLiteral("R1"), QStringLiteral("COMMISSION_PAY_MONEY")), QStringLiteral("2000"));
        QCOMPARE(RoomMoney(QStringLiteral("R1"), QStringLiteral("COMMISSION_OWE_MONEY")), QStringLiteral("3000"));
        QCOMPARE(f->LabelCommissionPayMoney->text(), QStringLiteral("2000"));
        QCOMPARE(f->LabelCommissionOweMoney->text(), QStringLiteral("3000"));
        // the sum stands under the amounts whatever the money format
        QCOMPARE(GetGridFooterValue(f->DBGrid, QStringLiteral("PAY_COMMISSION_MONEY")), QStringLiteral("2000"));
        TScopedFormStandIn<TSelectPrintTableInput> print;
        f->Button_Print->click();
        const TSelectPrintTableInput& p = print.Last();
        QCOMPARE(p.PrintIndex, QStringLiteral("SelectRoomCommissionPay"));
        QCOMPARE(p.TemplateTable, QStringLiteral("SYS_PRINT_COMMISSION_MONEY_TABLE"));
        QCOMPARE(int(p.PrintFields.size()), 14);
        QCOMPARE(p.PrintFields[3].FieldName, QStringLiteral("PAY_COMMISSION_NAME"));
        QCOMPARE(p.MasterDataSetRef, QStringLiteral("M,SelectRoomClientCommissionPayMoneyForm.Query"));
        // Unlike the room receipts, this request names no default data set; the list is reached
        // only by the name in the master reference.
        QVERIFY(!p.DefaultDataSet);
        QCOMPARE(p.ExcelReportName, QStringLiteral("晴川花园1号楼101 李四房产销售代办费用收费资料"));
        QCOMPARE(p.ExcelColumns.size(), 7);
        QCOMPARE(p.ExcelFooter.size(), 4);
        QCOMPARE(p.ExcelFooter[2].FieldName, QStringLiteral("合计:"));
        QCOMPARE(p.ExcelFooter[3].FieldName, QStringLiteral("2000"));
        // With its one receipt gone the fee goes back to 0 paid and the full 5000 owed, worked out
        // again from the receipts that are left.
        f->button_delete->click();
        QCOMPARE(RoomMoney(QStringLiteral("R1"), QStringLiteral("COMMISSION_PAY_MONEY")), QStringLiteral("0"));
        QCOMPARE(RoomMoney(QStringLiteral("R1"), QStringLiteral("COMMISSION_OWE_MONEY")), QStringLiteral("5000"));
    }
};

// Creates the QApplication that the windows need and runs the test slots. The generated moc file
// is included after it because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TestRoomReceipts)
#include "tst_roomreceipts.moc"
