// QZ_DB_TEST: the returned-room viewer, the bar of the sale's windows under
// the returned rooms and the prints of the returned rooms, on both back-ends.
#include "ReturnRoomFixture.h"

#include "EditReturnRoomFormUnit.h"
#include "QZColorUnit.h"
#include "QZDbError.h"
#include "QZFormInputRecords.h"
#include "QZFormInputUnit.h"
#include "QZMoneyUnit.h"
#include "ReportRunTimeUnit.h"
#include "ShowReturnRoomFormUnit.h"

#include <QToolButton>

namespace {

template <class F> void Click(F&& command)
{
    try {
        command();
    } catch (const EAbort&) {
    }
}

// The viewer as the payments' button opens it, on the payment `payment`.
TQZFormPtr<TShowReturnRoomForm> OpenViewer(TReturnWindow& w, const QString& payment)
{
    TScopedFormStandIn<TShowReturnRoomInput> opener;
    TQZQuery* q = w->QyMoney;
    // The button works on the current payment, so the list is first moved to the wanted record.
    // The search starts at the first row, wherever an earlier step left the cursor, and ends at
    // Eof when the payment is not listed.
    for (q->First(); !q->Eof() && q->FieldByName("PAY_RECORD_ID").AsString() != payment; q->Next()) {}
    w->SpeedButton10Click();
    auto f = MakeForm<TShowReturnRoomForm>(nullptr);
    // A refused click records no input. The caller then gets a form that has taken no record and
    // was not shown.
    if (opener.Inputs().isEmpty())
        return f;
    // The input goes in before show(), so the form already has its record and rights when it
    // appears.
    f->TakeInput(opener.Last());
    f->show();
    return f;
}

// A rights record as its seven flags, "AEDBPVC" with "-" for a flag not set.
QString Flags(const TProgramRights& r)
{
    // With Edit, Delete, Browse and Print set and the other three not, the result is "-EDBP--".
    // The order of the array and of the letters must stay the same, since the position alone ties
    // a flag to its letter.
    QString s;
    const bool flags[] = {r.Add, r.Edit, r.Delete, r.Browse, r.Print, r.Verify, r.Currency};
    for (int i = 0; i < 7; ++i)
        s += flags[i] ? QLatin1Char("AEDBPVC"[i]) : QLatin1Char('-');
    return s;
}

} // namespace

// Each test function, and each row of a data-driven one, runs between init() and cleanup() on its
// own fresh set of sales. A test may therefore delete or rewrite rows without touching the next
// one, and must grant the rights it needs itself.
class TestReturnViewer : public QObject {
    Q_OBJECT
    std::unique_ptr<TQZTestDb> m_db;

private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }
    void init() { m_db = FreshReturnSales(); }
    void cleanup() { EndReturnSales(m_db); }

    void viewerButtonGuards()
    {
        // The user holds both Add and Verify here, so their absence at the end of the test comes
        // from the button and not from the grant.
        GrantReturn(*m_db, "U1", "YYYYYYN");
        // G001 is a bare returned room with only its key, region and number, and PG is a payment
        // on it. Together they make the case of a listed payment for which the button still finds
        // no customer record.
        Exec("INSERT INTO QZ_RETURN_ROOM_TABLE (ROOM_RECORD_ID, REGION_RECORD_ID, ROOM_ID) VALUES ('G001', '001001', '199')");
        Exec("INSERT INTO QZ_ROOM_PAY_MONEY_TABLE (ROOM_RECORD_ID, PAY_RECORD_ID, PAY_TYPE, STATUS) VALUES "
             "('G001', 'PG', '首付款', '未审核')");
        TScopedMessageRecorder messages;
        TUser person;
        TScopedModalRunner modal(Runner(person));
        TScopedFormStandIn<TShowReturnRoomInput> viewer;
        TReturnWindow w;
        // RadioButton2 puts the window on its payments instead of the returned rooms. The viewer
        // button takes its payment from QyMoney, so the tests that open the viewer switch first.
        w->RadioButton2->setChecked(true);
        // First refusal: the region 002002 gives no payment to start from.
        w.Select("002002");
        w->SpeedButton10Click();
        QCOMPARE(messages.Recorder.LastText(), QStringLiteral("没有房产销售收款资料,不能有相关的退房客户资料"));
        w.Select("001001");
        TQZQuery* q = w->QyMoney;
        for (q->First(); q->FieldByName("PAY_RECORD_ID").AsString() != "PG"; q->Next()) {}
        w->SpeedButton10Click();
        QCOMPARE(messages.Recorder.LastText(), QStringLiteral("没有该收款资料的相关的退房客户资料"));
        // Checked after both refusals, so neither of them may have opened the viewer behind its
        // message.
        QVERIFY(viewer.Inputs().isEmpty());
        q->First();
        w->SpeedButton10Click();
        QCOMPARE(viewer.Inputs().size(), 1);
        // The viewer gets the list's own query, not a copy. That is why stepping in the viewer
        // also moves the payments' list, which the next test relies on.
        QCOMPARE(viewer.Last().SourceQuery.data(), static_cast<TQZDataSet*>(w->QyMoney));
        QVERIFY(!viewer.Last().Rights.Add && !viewer.Last().Rights.Verify);
    }

    void viewerShowsAndSteps()
    {
        GrantReturn(*m_db, "U1", "YYYYYYN");
        TScopedMessageRecorder messages;
        TUser person;
        QStringList offered;
        // The person cancels each choice but keeps the items that were offered. The test can so
        // tell whether a dialog came up and what it held, without starting a print.
        person.Choice = [&](TSelectItemForm& f) {
            offered = f.RadioGroup->Items();
            return int(mrCancel);
        };
        TScopedModalRunner modal(Runner(person));
        TReturnWindow w;
        w->RadioButton2->setChecked(true);
        w.Select("001001");
        auto f = OpenViewer(w, "P1");
        QCOMPARE(f->windowTitle(), QStringLiteral("退房客户资料显示窗口"));
        QCOMPARE(f->QyShow->FieldByName("ROOM_RECORD_ID").AsString(), QStringLiteral("RR1"));
        QCOMPARE(f->Panel3->text(), QStringLiteral("未审核"));
        // A record still at 未审核 is shown in red on a fixed light background. The end of the test
        // sees that background give way to the session's form colour once the record is 已审核.
        QCOMPARE(f->Panel3->palette().color(QPalette::WindowText), QColor(Qt::red));
        QCOMPARE(f->Panel3->palette().color(QPalette::Window), QColor(225, 255, 240));
        QCOMPARE(f->Label240->Caption(), QStringLiteral("晴川花园1号楼"));
        // Both payments are of RR1: the next shows the same record; the first has none before it.
        const QString first = w->QyMoney->FieldByName("PAY_RECORD_ID").AsString();
        // Going to the first payment and then one back must give the message, whatever row the
        // viewer was opened on.
        f->button1_first->click();
        f->button1_prior->click();
        QCOMPARE(messages.Recorder.LastText(), QStringLiteral("已到第一个纪录"));
        f->button1_next->click();
        QCOMPARE(f->QyShow->FieldByName("ROOM_RECORD_ID").AsString(), QStringLiteral("RR1"));
        // The step must have moved the list's own cursor to another payment. Only a list of a
        // single row may stay where it was.
        QVERIFY(w->QyMoney->FieldByName("PAY_RECORD_ID").AsString() != first || w->QyMoney->RecordCount() == 1);
        // Typing changes nothing; the keys of the hidden commands do nothing; F11 asks what to print.
        auto* number = f->findChild<QLineEdit*>("QZDBEdit_ROOM_ID");
        QVERIFY(number && number->isReadOnly());
        // (the list asked its sort order when it loaded)
        offered.clear();
        // Each of these keys must leave the choice dialog closed. On a failure the text names the
        // key: Key_F5 - Key_F1 + 1 gives 5.
        for (int key : {Qt::Key_F3, Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8, Qt::Key_F9}) {
            QTest::keyClick(f.get(), Qt::Key(key));
            QVERIFY2(offered.isEmpty(), qPrintable(QString::number(key - Qt::Key_F1 + 1)));
        }
        // Browse state shows that none of the keys started an edit or an insert on the record.
        QCOMPARE(f->QyShow->State(), TDataSetState::Browse);
        QVERIFY(offered.isEmpty());
        // F11 comes last because its dialog fills `offered`, which has to stay empty during the
        // loop above.
        QTest::keyClick(f.get(), Qt::Key_F11);
        QCOMPARE(offered, QStringList({"打印房产资料", "打印房产销售收款资料"}));
        QCOMPARE(person.Titles.last(), QStringLiteral("操作选择窗口"));
        // A completed record: its word on the form's own colour.
        Exec("UPDATE QZ_RETURN_ROOM_TABLE SET ROOM_STATUS_ID = 'SS2007000003' WHERE ROOM_RECORD_ID = 'RR1'");
        // The status was changed straight in the table, behind the viewer's back. The step has to
        // read the record again for the new word and colour to appear.
        f->button1_last->click();
        QCOMPARE(f->Panel3->text(), QStringLiteral("已审核"));
        QCOMPARE(f->Panel3->palette().color(QPalette::Window), ColorOf(SessionFormColor));
    }

    // The bar under the returned rooms: which window opens by name, with
    // what, or which refusal.
    void saleBar_data()
    {
        // The values of each row below follow the order of these columns. `choice` is the item the
        // person picks in the choice dialog, and 0 makes the person cancel it.
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("withoutRight"); // program number whose browse right is taken, 0 none
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("empty"); // the building's returned rooms deleted first
        QTest::newRow("staff without the right") << "SpeedButton9" << 0 << "6" << "您没有房产销售人员佣金管理的浏览权限" << false;
        QTest::newRow("plan without the right") << "Client_Ought_Button" << 0 << "3" << "您没有房产房产付款计划资料的浏览权限" << false;
        QTest::newRow("receipts without the right") << "SpeedButton7" << 0 << "2" << "您没有房产销售收付款资料的浏览权限" << false;
        // Room_Client_Button asks first: item 2 leads to the fees received, which hang on the
        // browse right of program 2, the same one as the receipts.
        QTest::newRow("fees received without the right") << "Room_Client_Button" << 2 << "2" << "您没有房产销售收付款资料的浏览权限" << false;
        QTest::newRow("reminders without the right") << "SpeedButton6" << 0 << "13" << "您没有浏览事务提醒资料的权限" << false;
        QTest::newRow("model pictures without a model") << "SpeedButton4" << 2 << "" << "该客户没有选择一个户型" << false;
        QTest::newRow("receipts") << "SpeedButton7" << 0 << "" << "" << false;
        QTest::newRow("attached rooms") << "Model_Picture_Button" << 1 << "" << "" << false;
        QTest::newRow("documents") << "SpeedButton8" << 0 << "" << "" << false;
        QTest::newRow("documents on an empty view") << "SpeedButton8" << 0 << "" << "没有房产记录，不能有房产电子文档" << true;
        // The only staff row that gets as far as the window: unlike the documents, the staff
        // window opens even with no returned room in the view.
        QTest::newRow("staff on an empty view") << "SpeedButton9" << 0 << "" << "" << true;
    }
    void saleBar()
    {
        QFETCH(QString, button);
        QFETCH(int, choice);
        QFETCH(QString, withoutRight);
        QFETCH(QString, message);
        QFETCH(bool, empty);
        // The rows go before the window is made, so its list is empty from the first load.
        if (empty)
            Exec("DELETE FROM QZ_RETURN_ROOM_TABLE WHERE REGION_RECORD_ID = '001001'");
        GrantReturn(*m_db, "U1", "YYYYYYN", "YYYYYYN");
        // Programs 3, 6 and 13 get full rights first, then the row's own program is granted again
        // with N in fourth place, the browse flag. The order matters: the loop run last would give
        // the right back.
        for (int program : {3, 6, 13})
            GrantRights(*m_db, "U1", 1, program, "YYYYYYN");
        if (!withoutRight.isEmpty())
            GrantRights(*m_db, "U1", 1, withoutRight.toInt(), "YYYNYYN");
        TScopedMessageRecorder messages;
        TUser person;
        // A choice above 0 is set as the selected item and confirmed. With 0 the dialog is
        // cancelled, which also covers dialogs the window raises by itself while loading.
        person.Choice = [choice](TSelectItemForm& f) {
            f.SelectItem = choice;
            return choice ? int(mrOk) : int(mrCancel);
        };
        TScopedModalRunner modal(Runner(person));
        TScopedFormStandIn<TSelectRoomIntoMneyEditInput> receipts;
        TScopedFormStandIn<TSelectClientRoomPertainRoomInput> attached;
        TScopedFormStandIn<TSelectRoomFileInput> files;
        TScopedFormStandIn<TSelectRoomEmployeeMoneyInput> staff;
        TReturnWindow w;
        w.Select("001001");
        auto* b = w->findChild<QToolButton*>(button);
        QVERIFY(b);
        // Messages from building and loading the window are dropped, so the text compared below
        // can only come from the click.
        messages.Recorder.Clear();
        b->click();
        // This also covers the rows that open a window: a message they do not expect fails the
        // comparison.
        QCOMPARE(messages.Recorder.LastText(), message);
        if (!message.isEmpty())
            return;
        if (button == "SpeedButton9") {
            QCOMPARE(staff.Inputs().size(), 1);
            // The staff window must work on the list's own query object, so the pointers are
            // compared and not the contents.
            QCOMPARE(staff.Last().QyRoom.data(), static_cast<TQZDataSet*>(w->Query));
            // The name is the alias M followed by the name under which the list's query is
            // registered. theListIsReachedByName reads a report cell through this same reference.
            QCOMPARE(staff.Last().MasterName, QStringLiteral("M,SellReturnClientRoomForm.Query"));
            QVERIFY(staff.Last().Rights.Browse);
        } else if (button == "SpeedButton7") {
            QCOMPARE(receipts.Inputs().size(), 1);
            QCOMPARE(receipts.Last().QyRoom.data(), static_cast<TQZDataSet*>(w->Query));
            // The receipts' own rights, not the window's.
            QVERIFY(receipts.Last().Rights.Browse);
        } else if (button == "Model_Picture_Button") {
            QCOMPARE(attached.Inputs().size(), 1);
            // The attached rooms take the Add right of the window itself. From the viewer the same
            // window opens without Add, as viewerSideWindows checks.
            QCOMPARE(attached.Last().Rights.Add, w->Rights.Add);
        } else {
            // Only the documents row reaches this branch. The title joins the building 晴川花园1号楼 and
            // the room number 101 of RR1.
            QCOMPARE(files.Last().OwnerID, QStringLiteral("RR1"));
            QCOMPARE(files.Last().TitleText, QStringLiteral("晴川花园1号楼101"));
        }
    }

    // The viewer's strip: which window opens, with which rights, or which
    // refusal. Rights: the window's "YYYYYYN", the viewer's without Add and
    // Verify; the receipts', plan's and staff programs' "YYYYYYN".
    void viewerSideWindows_data()
    {
        // The rows read as in saleBar_data, with the expected rights added in the form that
        // Flags() writes. A row that ends in a refusal leaves them blank, as no window is there to
        // compare.
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("choice");
        QTest::addColumn<int>("withoutRight"); // program whose browse right is taken, 0 none
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("rights");   // handed to the window opened
        // Dashes alone mean that the window is handed a rights record with no flag set, although
        // the user holds six of the seven.
        QTest::newRow("documents") << "SpeedButton1" << 0 << 0 << "" << "-------";
        QTest::newRow("room pictures") << "SpeedButton2" << 1 << 0 << "" << "-------";
        QTest::newRow("model pictures without a model") << "SpeedButton2" << 2 << 0 << "该房产没有选择一个户型" << "";
        // This window gets the viewer's own rights: the granted "YYYYYYN" less Add and Verify
        // leaves "-EDBP--".
        QTest::newRow("attached rooms") << "SpeedButton3" << 0 << 0 << "" << "-EDBP--";
        QTest::newRow("attached facilities") << "SpeedButton5" << 0 << 0 << "" << "-------";
        // The receipts come with the rights of their own program, less Add. Verify stays, unlike
        // in the viewer's own rights.
        QTest::newRow("receipts") << "SpeedButton4" << 0 << 0 << "" << "-EDBPV-";
        QTest::newRow("receipts without the right") << "SpeedButton4" << 0 << 2 << "您没有房产销售收付款资料的浏览权限" << "";
        // The plan takes the rights of program 3 whole, Add included, so the viewer's limits do
        // not reach it.
        QTest::newRow("plan") << "SpeedButton6" << 0 << 0 << "" << "AEDBPV-";
        QTest::newRow("plan without the right") << "SpeedButton6" << 0 << 3 << "您没有房产付款计划资料的浏览权限" << "";
        // One button leads to two windows. Item 1, the fees due, follows the viewer's rights; item
        // 2, the fees received, follows the receipts' rights and is refused without their browse
        // right.
        QTest::newRow("fees due") << "SpeedButton7" << 1 << 0 << "" << "-EDBP--";
        QTest::newRow("fees received") << "SpeedButton7" << 2 << 0 << "" << "-EDBPV-";
        QTest::newRow("fees received without the right") << "SpeedButton7" << 2 << 2 << "您没有房产销售收付款资料的浏览权限" << "";
        QTest::newRow("staff") << "SpeedButton8" << 0 << 0 << "" << "AEDBPV-";
        QTest::newRow("staff without the right") << "SpeedButton8" << 0 << 6 << "您没有房产销售人员佣金资料的浏览权限" << "";
    }
    void viewerSideWindows()
    {
        QFETCH(QString, button);
        QFETCH(int, choice);
        QFETCH(int, withoutRight);
        QFETCH(QString, message);
        QFETCH(QString, rights);
        GrantReturn(*m_db, "U1", "YYYYYYN");
        for (int program : {3, 6})
            GrantRights(*m_db, "U1", 1, program, "YYYYYYN");
        if (withoutRight)
            GrantRights(*m_db, "U1", 1, withoutRight, "YYYNYYN");
        TScopedMessageRecorder messages;
        TUser person;
        // Only the dialogs with these two titles get the row's choice. Others, such as the sort
        // order asked while the list loads, are cancelled, so that the choice cannot land in the
        // wrong dialog.
        person.Choice = [&choice](TSelectItemForm& f) {
            if (f.windowTitle() != QStringLiteral("操作选择窗口") && f.windowTitle() != QStringLiteral("操作选择"))
                return int(mrCancel);
            f.SelectItem = choice;
            return choice ? int(mrOk) : int(mrCancel);
        };
        TScopedModalRunner modal(Runner(person));
        QList<QPair<QString, TProgramRights>> opened;
        auto record = [&opened](const QString& name) {
            return [&opened, name](const auto& in) {
                opened.push_back({name, in.Rights});
                return int(mrOk);
            };
        };
        TScopedFormStandIn<TSelectRoomFileInput> files;
        files.SetAnswer(record("files"));
        TScopedFormStandIn<TSelectRoomPictureInput> pictures;
        pictures.SetAnswer(record("pictures"));
        TScopedFormStandIn<TSelectClientRoomPertainRoomInput> attached;
        attached.SetAnswer(record("attached"));
        TScopedFormStandIn<TSelectClientRoomPertainFacilityInput> facilities;
        facilities.SetAnswer(record("facilities"));
        TScopedFormStandIn<TSelectRoomIntoMneyEditInput> receipts;
        receipts.SetAnswer(record("receipts"));
        TScopedFormStandIn<TSelectClientOughtChargeItemInput> plan;
        plan.SetAnswer(record("plan"));
        TScopedFormStandIn<TSelectRoomClientCommissionInput> feesDue;
        feesDue.SetAnswer(record("feesDue"));
        TScopedFormStandIn<TSelectRoomClientCommissionPayMoneyInput> feesReceived;
        feesReceived.SetAnswer(record("feesReceived"));
        TScopedFormStandIn<TShowRoomEmployeeMoneyInput> staff;
        staff.SetAnswer(record("staff"));
        TReturnWindow w;
        w->RadioButton2->setChecked(true);
        w.Select("001001");
        auto f = OpenViewer(w, "P1");
        // The starting point for the expected rights: Add and Verify are off in the viewer, Edit
        // is kept.
        QVERIFY(!f->Rights.Add && !f->Rights.Verify && f->Rights.Edit);
        auto* b = f->findChild<QToolButton*>(button);
        QVERIFY(b);
        messages.Recorder.Clear();
        b->click();
        // A button left disabled by its click would fail here, after a refusal as well as after an
        // opened window.
        QVERIFY(b->isEnabled());
        QCOMPARE(messages.Recorder.LastText(), message);
        if (!message.isEmpty()) {
            // A refusal must stop before any of the nine windows, not just show its message.
            QVERIFY(opened.isEmpty());
            return;
        }
        // Exactly one window may open, so a button that opens the right one and a second one fails
        // too.
        QCOMPARE(opened.size(), 1);
        QCOMPARE(Flags(opened[0].second), rights);
        // The windows that keep the room's money work on the viewer's own record.
        if (opened[0].first == "plan") {
            // The plan, receipts and staff windows must follow QyShow, the viewer's record, and
            // not the list's query behind it. The master name given to plan and staff changes with
            // it.
            QCOMPARE(plan.Last().QyRoom.data(), f->QyShow);
            QCOMPARE(plan.Last().MasterName, QStringLiteral("M,ShowReturnRoomForm.QyShow"));
        } else if (opened[0].first == "receipts") {
            QCOMPARE(receipts.Last().QyRoom.data(), static_cast<TQZDataSet*>(f->QyShow));
        } else if (opened[0].first == "staff") {
            QCOMPARE(staff.Last().QyRoom.data(), static_cast<TQZDataSet*>(f->QyShow));
            QCOMPARE(staff.Last().MasterName, QStringLiteral("M,ShowReturnRoomForm.QyShow"));
        } else if (opened[0].first == "files") {
            QCOMPARE(files.Last().OwnerID, QStringLiteral("RR1"));
            QCOMPARE(files.Last().TitleText, QStringLiteral("晴川花园1号楼101"));
        }
    }

    // A sum written back from the viewer: the returned sale takes it with the
    // totals that follow, stored and shown; the refund still owed stays; an
    // equal sum writes nothing. Another workstation's stored payment is kept.
    void viewerWriteBack()
    {
        GrantReturn(*m_db, "U1", "YYYYYYN");
        // The figures fit together: 100000 due less 200 paid leaves 99800 owed. RETURN_OWE_MONEY
        // is set so that a write-back that touches it would show.
        Exec("UPDATE QZ_RETURN_ROOM_TABLE SET REAL_ROOM_MONEY = 100000, REAL_ROOM_SUM_MONEY = 100000, "
             "ROOM_OWE_MONEY = 99800, RETURN_OWE_MONEY = 200 WHERE ROOM_RECORD_ID = 'RR1'");
        TScopedMessageRecorder messages;
        TUser person;
        TScopedModalRunner modal(Runner(person));
        TScopedFormStandIn<TSelectClientRoomPertainRoomInput> attached;
        TReturnWindow w;
        w->RadioButton2->setChecked(true);
        w.Select("001001");
        auto f = OpenViewer(w, "P1");
        // Meanwhile a second workstation books a payment into the returned sale.
        auto other = m_db->OpenSecondLink(QStringLiteral("OTHER"));
        // The payment is booked after the viewer has loaded its record, so the viewer still holds
        // the earlier amount paid.
        QVERIFY(ExecSQL(QStringLiteral("OTHER"), "UPDATE QZ_RETURN_ROOM_TABLE SET ROOM_PAY_MONEY = 300 WHERE ROOM_RECORD_ID = 'RR1'"));
        // The answer does what a user would do in the attached rooms' window: it adds one room of
        // 10000. The row is in the table when the window returns, and the write-back takes its sum
        // from there.
        attached.SetAnswer([](const TSelectClientRoomPertainRoomInput&) {
            Exec("INSERT INTO QZ_REAL_PERTAIN_ROOM_TABLE (ROOM_RECORD_ID, PERTAIN_ROOM_NAME, REAL_PERTAIN_ROOM_MONEY) "
                 "VALUES ('RR1', '车位', 10000)");
            return int(mrOk);
        });
        f->SpeedButton3->click();
        // Reads one column straight from the table, past the viewer's own data. Going through a
        // decimal compares amounts and not the way the text happens to be written.
        const auto stored = [](const char* column) {
            return MoneyTextToDecimal(Stored(QStringLiteral("SELECT %1 FROM QZ_RETURN_ROOM_TABLE WHERE ROOM_RECORD_ID = 'RR1'")
                                                 .arg(QLatin1String(column))))
                .ToString();
        };
        QCOMPARE(stored("REAL_PERTAIN_ROOM_MONEY"), QStringLiteral("10000"));
        QCOMPARE(stored("REAL_ROOM_SUM_MONEY"), QStringLiteral("110000"));
        // 100000 + 10000 = 110000, less the 300 now stored as paid, gives 109700. A total worked
        // out from the 200 the viewer had loaded would give 109800 and lose the other payment.
        QCOMPARE(stored("ROOM_OWE_MONEY"), QStringLiteral("109700"));
        QCOMPARE(stored("ROOM_PAY_MONEY"), QStringLiteral("300"));
        QCOMPARE(stored("RETURN_OWE_MONEY"), QStringLiteral("200"));
        QCOMPARE(MoneyTextToDecimal(f->QyShow->FieldByName("REAL_ROOM_SUM_MONEY").AsString()).ToString(), QStringLiteral("110000"));
        // The shown record takes the new totals without being left in an edit.
        QCOMPARE(f->QyShow->State(), TDataSetState::Browse);
        // The same sum again: nothing is written.
        Exec("UPDATE QZ_RETURN_ROOM_TABLE SET ROOM_OWE_MONEY = 1 WHERE ROOM_RECORD_ID = 'RR1'");
        // Without an answer function the window adds no second room, so the sum stays at 10000,
        // equal to the one stored. The 1 set above is a marker: any write-back would replace it
        // with the worked-out balance.
        attached.SetAnswer({});
        f->SpeedButton3->click();
        QCOMPARE(stored("ROOM_OWE_MONEY"), QStringLiteral("1"));
    }

    // A receipt the print cannot hold ends the set-up with its error: no
    // print window, no balance that leaves it out.
    void receiptsPrintStopsAtARowItCannotHold()
    {
        GrantReturn(*m_db, "U1", "YYYYYYN");
        TScopedMessageRecorder messages;
        TUser person;
        // Item 2 of the viewer's print choice is the receipts' print.
        person.Choice = [](TSelectItemForm& f) {
            f.SelectItem = 2;
            return int(mrOk);
        };
        TScopedModalRunner modal(Runner(person));
        TScopedFormStandIn<TSelectPrintTableInput> print;
        TReturnWindow w;
        w->RadioButton2->setChecked(true);
        w.Select("001001");
        auto f = OpenViewer(w, "P1");
        int posts = 0;
        // The hook lets the first receipt into the print rows and throws on the second, so the
        // set-up breaks off with one row already posted.
        f->QyPay->BeforePost = [&posts](TQZDataSet&) {
            if (++posts == 2)
                throw std::runtime_error("receipt row refused");
        };
        messages.Recorder.Clear();
        QTest::keyClick(f.get(), Qt::Key_F11);
        // The count of 2 shows that the set-up stopped at the refused row and did not go on or try
        // it again.
        QCOMPARE(posts, 2);
        QVERIFY(print.Inputs().isEmpty());
        QVERIFY(!messages.Recorder.LastText().isEmpty());
        // After the failure the print query is closed and the print table is empty, so the row
        // that was posted does not stay behind.
        QVERIFY(!f->QyPay->Active());
        QCOMPARE(Count("QZ_PRINT_PAY_MONEY_TABLE"), 0.0);
        // Once the rows can be held, the print shows both.
        f->QyPay->BeforePost = {};
        int rows = -1;
        print.SetAnswer([&rows](const TSelectPrintTableInput& in) {
            rows = in.ExcelDataSet->RecordCount();
            return int(mrOk);
        });
        QTest::keyClick(f.get(), Qt::Key_F11);
        // Two rows are the two receipts of RR1. A row left over from the failed run would make it
        // three.
        QCOMPARE(rows, 2);
    }

    // The bar's write-back into the list's row: the stored sum with the
    // totals from the stored amounts (another workstation's payment among
    // them), the row showing them; the row stays in browse state.
    void barWriteBack()
    {
        GrantReturn(*m_db, "U1", "YYYYYYN");
        // The same figures as in viewerWriteBack, but this time the list is not switched to the
        // payments: the row written back is that of the returned room itself.
        Exec("UPDATE QZ_RETURN_ROOM_TABLE SET REAL_ROOM_MONEY = 100000, REAL_ROOM_SUM_MONEY = 100000, "
             "ROOM_OWE_MONEY = 99800 WHERE ROOM_RECORD_ID = 'RR1'");
        TScopedMessageRecorder messages;
        TUser person;
        // Item 1 of Model_Picture_Button's choice leads to the attached rooms.
        person.Choice = [](TSelectItemForm& f) {
            f.SelectItem = 1;
            return int(mrOk);
        };
        TScopedModalRunner modal(Runner(person));
        TScopedFormStandIn<TSelectClientRoomPertainRoomInput> attached;
        attached.SetAnswer([](const TSelectClientRoomPertainRoomInput&) {
            Exec("INSERT INTO QZ_REAL_PERTAIN_ROOM_TABLE (ROOM_RECORD_ID, PERTAIN_ROOM_NAME, REAL_PERTAIN_ROOM_MONEY) "
                 "VALUES ('RR1', '车位', 10000)");
            return int(mrOk);
        });
        TReturnWindow w;
        w.Select("001001");
        auto other = m_db->OpenSecondLink(QStringLiteral("OTHER"));
        // Booked after the list has loaded, so the list's row does not yet know of the 300.
        QVERIFY(ExecSQL(QStringLiteral("OTHER"), "UPDATE QZ_RETURN_ROOM_TABLE SET ROOM_PAY_MONEY = 300 WHERE ROOM_RECORD_ID = 'RR1'"));
        w->Model_Picture_Button->click();
        QCOMPARE(attached.Inputs().size(), 1);
        const auto stored = [](const char* column) {
            return MoneyTextToDecimal(Stored(QStringLiteral("SELECT %1 FROM QZ_RETURN_ROOM_TABLE WHERE ROOM_RECORD_ID = 'RR1'")
                                                 .arg(QLatin1String(column))))
                .ToString();
        };
        QCOMPARE(stored("REAL_PERTAIN_ROOM_MONEY"), QStringLiteral("10000"));
        QCOMPARE(stored("REAL_ROOM_SUM_MONEY"), QStringLiteral("110000"));
        // 110000 less the stored 300. The amount paid must come from the table, not from the
        // loaded row.
        QCOMPARE(stored("ROOM_OWE_MONEY"), QStringLiteral("109700"));
        // The write-back must leave the list on the same room, otherwise the two amounts below
        // would be read from another row.
        QCOMPARE(w->Query->FieldByName("ROOM_RECORD_ID").AsString(), QStringLiteral("RR1"));
        QCOMPARE(MoneyTextToDecimal(w->Query->FieldByName("REAL_ROOM_SUM_MONEY").AsString()).ToString(), QStringLiteral("110000"));
        QCOMPARE(MoneyTextToDecimal(w->Query->FieldByName("ROOM_OWE_MONEY").AsString()).ToString(), QStringLiteral("109700"));
        QCOMPARE(w->Query->State(), TDataSetState::Browse);
    }

    // The five print set-ups, each against the recording print window.
    void prints()
    {
        GrantReturn(*m_db, "U1", "YYYYYYN");
        Exec("UPDATE QZ_RETURN_ROOM_TABLE SET REAL_ROOM_SUM_MONEY = 100000 WHERE ROOM_RECORD_ID = 'RR1'");
        Exec("DELETE FROM QZ_ROOM_PAY_MONEY_TABLE WHERE ROOM_RECORD_ID = 'RR1'");
        // Three receipts, entered out of date order and two of them on the same day, so the
        // running balance further down depends on the sorting. Together they make 55000.
        Exec("INSERT INTO QZ_ROOM_PAY_MONEY_TABLE (ROOM_RECORD_ID, PAY_RECORD_ID, PAY_TYPE, PAY_ROOM_DATE, PAY_ROOM_MONEY, STATUS) "
             "VALUES ('RR1', 'PA', '首付款', '2024-04-01 00:00:00', 20000, '未审核'), "
             "('RR1', 'PB', '首付款', '2024-03-01 00:00:00', 30000, '已审核'), "
             "('RR1', 'PC', '首付款', '2024-04-01 00:00:00', 5000, '已审核')");
        TScopedMessageRecorder messages;
        TUser person;
        person.Choice = [](TSelectItemForm& f) {
            // Picks item 2 in the operation dialog and cancels all others, such as the sort order.
            f.SelectItem = f.windowTitle() == QStringLiteral("操作选择窗口") ? 2 : 0;
            return f.SelectItem ? int(mrOk) : int(mrCancel);
        };
        TScopedModalRunner modal(Runner(person));
        TScopedFormStandIn<TSelectPrintTableInput> print;
        QStringList owed;
        // The balances are collected while the print window is open, because the print table is
        // empty again once the set-up ends, as the count further down shows.
        print.SetAnswer([&](const TSelectPrintTableInput& in) {
            if (in.PrintIndex == QStringLiteral("EditRoomPayForm"))
                for (in.ExcelDataSet->First(); !in.ExcelDataSet->Eof(); in.ExcelDataSet->Next())
                    owed << MoneyTextToDecimal(in.ExcelDataSet->FieldByName("OWE_ROOM_MONEY").AsString()).ToString();
            return int(mrOk);
        });
        TReturnWindow w;
        w.Select("001");
        // The returned rooms' list: the view shown only.
        w->button_print->click();
        QCOMPARE(print.Inputs().size(), 1);
        // A copy is kept, since Last() moves on with each later print.
        TSelectPrintTableInput rooms = print.Last();
        QCOMPARE(rooms.PrintIndex, QStringLiteral("SellReturnClientRoomForm"));
        QCOMPARE(rooms.TemplateTable, QStringLiteral("SYS_PRINT_ROOM_TABLE"));
        QCOMPARE(rooms.KindCaption, QStringLiteral("设置退房客户资料报表(单表报表模版)"));
        QCOMPARE(rooms.ExcelReportName, QStringLiteral("晴川花园退房客户资料"));
        QCOMPARE(rooms.DefaultDataSet.data(), static_cast<TQZDataSet*>(w->Query));
        QCOMPARE(rooms.PrintFields.size(), size_t(68));
        // Footer entries go by the position of their column. Only money and area columns may carry
        // a sum; under the others the footer has to be blank.
        for (size_t i = 0; i < rooms.ExcelColumns.size(); ++i) {
            const bool summed = rooms.ExcelColumns[i].FieldName.contains("_MONEY") || rooms.ExcelColumns[i].FieldName.endsWith("_AREA");
            if (!summed)
                QVERIFY2(rooms.ExcelFooter[i].FieldName.isEmpty(), qPrintable(rooms.ExcelColumns[i].FieldName));
        }
        // The payments: a slot of their own, the sum under the amount.
        w->RadioButton2->setChecked(true);
        w->button_print->click();
        QCOMPARE(print.Inputs().size(), 2);
        const TSelectPrintTableInput pay = print.Last();
        QCOMPARE(pay.PrintIndex, QStringLiteral("SellReturnClientRoomPayForm"));
        QCOMPARE(pay.TemplateTable, QStringLiteral("SYS_PRINT_ROOM_MONEY_TABLE"));
        QCOMPARE(pay.PrintFields.size(), size_t(18));
        QCOMPARE(pay.ExcelColumns.size(), size_t(12));
        // The footer is shorter than the 12 columns and ends with the sum: the label stands at
        // index 7 and the total right after it at index 8.
        QCOMPARE(pay.ExcelFooter.size(), size_t(9));
        QCOMPARE(pay.ExcelFooter[7].FieldName, QStringLiteral("合计:"));
        // 20000 + 30000 + 5000 = 55000, so the receipt still at 未审核 is counted as well.
        QCOMPARE(MoneyTextToDecimal(pay.ExcelFooter[8].FieldName).ToString(), QStringLiteral("55000"));
        QCOMPARE(pay.ExcelReportName, QStringLiteral("退房客户收款资料报表"));
        // The viewer's receipts: the balance after each receipt, same date larger first.
        auto f = OpenViewer(w, "PB");
        person.Choice = [](TSelectItemForm& f) {
            f.SelectItem = 1;
            return int(mrOk);
        };
        QTest::keyClick(f.get(), Qt::Key_F11);
        const TSelectPrintTableInput record = print.Last();
        QCOMPARE(record.PrintIndex, QStringLiteral("EditRoomForm"));
        QCOMPARE(record.TemplateTable, QStringLiteral("SYS_PRINT_ROOM_TABLE"));
        QCOMPARE(record.KindCaption, QStringLiteral("设置房产资料报表(单表报表模版)"));
        QCOMPARE(record.MasterDataSetRef, QStringLiteral("M,ShowReturnRoomForm.QyShow"));
        // The record print offers no Excel output, and none of its fields is marked as a column,
        // in contrast to the lists above.
        QVERIFY(!record.ExcelEnabled);
        // Makes sure the three fields exist before they are read by index.
        QVERIFY(record.PrintFields.size() >= 3);
        QCOMPARE(record.PrintFields[0].FieldName, QStringLiteral("STATUS"));
        QCOMPARE(record.PrintFields[1].FieldName, QStringLiteral("ROOM_ADD"));
        QCOMPARE(record.PrintFields[2].FieldName, QStringLiteral("HOUSE_ADD"));
        for (const TPrintFields& p : record.PrintFields)
            QVERIFY(!p.AsColumn);
        person.Choice = [](TSelectItemForm& f) {
            f.SelectItem = 2;
            return int(mrOk);
        };
        QTest::keyClick(f.get(), Qt::Key_F11);
        QCOMPARE(print.Last().PrintIndex, QStringLiteral("EditRoomPayForm"));
        QCOMPARE(print.Last().TemplateKind, 2);
        QCOMPARE(print.Last().MasterDataSetRef, QStringLiteral("M,ShowReturnRoomForm.QyShow"));
        // From 100000: PB of March 30000 leaves 70000, then on the shared April date PA 20000
        // leaves 50000 and PC 5000 leaves 45000. With the smaller one first, the middle figure
        // would be 65000.
        QCOMPARE(owed, QStringList({"70000", "50000", "45000"}));
        QCOMPARE(Count("QZ_PRINT_PAY_MONEY_TABLE"), 0.0);
        QCOMPARE(print.Last().ExcelReportName, QStringLiteral("晴川花园1号楼101房产销售收款单据"));
        // The editor's record print: the list window's fields, its master reference.
        f.reset();
        TScopedFormStandIn<TEditReturnRoomInput> opener;
        // Back to the returned rooms, as the editor opens on a room and not on a payment.
        w->RadioButton1->setChecked(true);
        w.Select("001001");
        w->OpenReturnRoomEditor(false, false);
        auto e = MakeForm<TEditReturnRoomForm>(nullptr);
        e->TakeInput(opener.Last());
        e->show();
        e->PrintRoom();
        QCOMPARE(print.Last().PrintIndex, QStringLiteral("EditRoomForm"));
        // The editor prints under the same index as the viewer's record, EditRoomForm, but its
        // master is the list's query and not QyShow.
        QCOMPARE(print.Last().MasterDataSetRef, QStringLiteral("M,SellReturnClientRoomForm.Query"));
        for (const TPrintFields& p : print.Last().PrintFields)
            QVERIFY(!p.AsColumn);
    }

    // A template cell in braces reads the returned room by its registered name.
    void theListIsReachedByName()
    {
        GrantReturn(*m_db, "U1", "YYYYYYN");
        TScopedMessageRecorder messages;
        TUser person;
        TScopedModalRunner modal(Runner(person));
        {
            TReturnWindow w;
            w.Select("001001");
            QCOMPARE(FindNamedDataSet("SellReturnClientRoomForm.Query"), static_cast<QObject*>(w->Query));
            // A template's master cell reads the returned room, no room viewer or browser open.
            TReportRunTime report;
            // The line binds the alias M to the registered query; the cell @M.ROOM_ID is then
            // looked up in that query's current row.
            report.SetSetData({QStringLiteral("SetDataSet(M,SellReturnClientRoomForm.Query);")});
            TQZField* cell = report.FindCellField(QStringLiteral("@M.ROOM_ID"));
            QVERIFY(cell);
            QCOMPARE(cell->AsString(), QStringLiteral("101"));
            // The viewer's record, by its name while it is shown.
            w->RadioButton2->setChecked(true);
            auto f = OpenViewer(w, "P1");
            // A second report, so its alias M can point at the viewer's record while the first
            // keeps the list.
            TReportRunTime viewed;
            viewed.SetSetData({QStringLiteral("SetDataSet(M,ShowReturnRoomForm.QyShow);")});
            QCOMPARE(viewed.FindCellField(QStringLiteral("@M.RETURN_ROOM_CAUSE"))->AsString(), QStringLiteral("资金不足"));
            // The form object still exists after close(), so the name must go with the closing
            // itself and not wait for the form to be destroyed.
            f->close();
            QVERIFY(!FindNamedDataSet("ShowReturnRoomForm.QyShow"));
        }
        // The window was destroyed at the end of the block. A name that outlived it would lead a
        // report to a query that is gone.
        QVERIFY(!FindNamedDataSet("SellReturnClientRoomForm.Query"));
    }
};

// Supplies main() and runs the private slots as tests. The .moc include after it is needed because
// a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestReturnViewer)
#include "tst_returnviewer.moc"
