// QZ_DB_TEST: the returned-room editor: its layout, its money rules, its
// save guards, copy, verify, the store before a money window and the
// write-backs, on both back-ends.
#include "ReturnRoomFixture.h"

#include "EditReturnRoomFormUnit.h"
#include "QZTestTyping.h"
#include "QZ3DLabelUnit.h"
#include "QZComboEditUnit.h"
#include "QZDbError.h"
#include "QZFormInputRecords.h"
#include "QZFormInputUnit.h"
#include "QZLEditUnit.h"
#include "QZMoneyUnit.h"
#include "QZRoomFieldUnit.h"
#include "RoomMoneyRulesUnit.h"
#include "RoomRecordUnit.h"
#include "SelectEditFormUnit.h"

#include <QLabel>

namespace {

// The braces fill TLayoutRow by position, so the order here must follow its members. Widths and
// the order number travel as decimal text: order 33 arrives in the layout as "33".
std::vector<TLayoutRow> Rows(const std::vector<TRoomFieldRow>& fields)
{
    std::vector<TLayoutRow> rows;
    for (const TRoomFieldRow& f : fields)
        rows.push_back({f.FieldName, f.DisplayName, f.FieldType, QString::number(f.FieldWidth),
                        QString::number(f.DisplayWidth), f.FindType, f.OrderType, QString::number(f.Order)});
    return rows;
}

// Reads one stored money column of a returned room through Stored and brings it to plain decimal
// text, so a comparison does not depend on how a back-end writes its decimals. An empty text is
// handed back as it is, which keeps "nothing stored" apart from a stored 0.
QString Money(const QString& id, const char* column)
{
    // A placeholder binds values but not column names, so the name is spliced into the statement;
    // pass fixed column names only.
    const QString t = Stored(QStringLiteral("SELECT %1 FROM QZ_RETURN_ROOM_TABLE WHERE ROOM_RECORD_ID = ?").arg(QLatin1String(column)), {id});
    return t.isEmpty() ? t : MoneyTextToDecimal(t).ToString();
}

// A command as a click runs it: a refusal ends it silently after its message.
template <class F> void Click(F&& command)
{
    // Only EAbort ends here. Any other exception leaves Click and reaches the test, so a database
    // error is not mistaken for a refusal.
    try {
        command();
    } catch (const EAbort&) {
    }
}

} // namespace

// Drives the returned-room editor against a fresh database and compares its messages, the open
// record and the stored rows. The tests with a window grant rights, prepare answers for the
// dialogs, open the list window and give its recorded input to an editor built by the test. The
// editor works on the list window's own query, so w->Query shows what was typed while Stored and
// Money show what reached the table. The layout and money-rule tests call their functions
// directly, without a form.
class TestReturnEditor : public QObject {
    Q_OBJECT
    std::unique_ptr<TQZTestDb> m_db;

    // The editor as the list window opens it on RR1 (or adding on its building).
    TQZFormPtr<TEditReturnRoomForm> OpenEditor(TReturnWindow& w, bool add, bool edit)
    {
        TScopedFormStandIn<TEditReturnRoomInput> opener;
        // The building comes first, then the row: the editor takes over whatever record is current
        // in the list window's query.
        w.Select("001001");
        w.Locate("RR1");
        w->OpenReturnRoomEditor(add, edit);
        auto f = MakeForm<TEditReturnRoomForm>(nullptr);
        f->TakeInput(opener.Last());
        f->show();
        return f;
    }

private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }
    // Qt Test runs this before each data row too, so the receipt and attached room booked by the
    // first row of writeBacks are gone when the second starts.
    void init() { m_db = FreshReturnSales(); }
    // Runs after a failed check as well. The windows and queries are locals of the test function,
    // so they are already destroyed when the database is ended.
    void cleanup() { EndReturnSales(m_db); }

    // The form layout on a host of its own, without a database.
    void layout_data()
    {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<bool>("editor");
        QTest::addColumn<QList<int>>("tops"); // remark, remark caption, return editors, cause
        // The remark stands at 10 + 20 times the lowest row in use. Row 7 gives 150, row 8 gives
        // 170 and row 1 gives 30. The return editors follow 20 below the remark, the cause 20
        // below them, and a caption sits 4 lower than its editor.
        QTest::newRow("default layout") << "default" << true << QList<int>{150, 154, 170, 190};
        QTest::newRow("all eight rows") << "full" << true << QList<int>{170, 174, 190, 210};
        QTest::newRow("slot 1 and the remark only") << "one" << false << QList<int>{30, 34, 50, 70};
        QTest::newRow("a gap: below the lowest row in use") << "gap" << true << QList<int>{150, 154, 170, 190};
    }
    void layout()
    {
        QFETCH(QString, rows);
        QFETCH(bool, editor);
        QFETCH(QList<int>, tops);
        std::vector<TRoomFieldRow> fields = DefaultRoomFields();
        if (rows == "full") {
            // The slots that the default layout leaves out, the same seven whose captions are
            // checked as hidden at the end. The field names repeat, as 22 and 29 both give
            // ROOM_TEXT_FIELD2, but the captions differ and the positions come from the slot
            // number.
            for (int s : {22, 23, 24, 29, 30, 31, 32})
                fields.push_back({s, QStringLiteral("ROOM_TEXT_FIELD%1").arg(s % 7 + 1), QStringLiteral("项%1").arg(s),
                                  "String", "T", 50, 20, ""});
        } else if (rows == "one") {
            // Leaves row 1 as the lowest row in use, with the remark (order 33) to be moved up
            // under it.
            std::erase_if(fields, [](const TRoomFieldRow& r) { return r.Order != 1 && r.Order != 33; });
        } else if (rows == "gap") {
            // rows 1-5 and 7 in use, row 6 empty
            std::erase_if(fields, [](const TRoomFieldRow& r) { return r.Order == 21; });
        }
        // The panel is never shown. Positions and sizes are set on the widgets all the same, so
        // they can be read without a window.
        QWidget panel;
        // Both sets of editors must exist before the layout is applied, because the checks below
        // expect it to have moved the room fields and the return rows alike.
        CreateRoomFieldEditors(&panel);
        CreateReturnRowEditors(&panel);
        TSlotLayoutHost host = ReturnRoomLayout(&panel, nullptr, nullptr, editor, 262);
        ApplyFieldLayout(host, Rows(fields));
        // Finds a widget by its object name and reads its top edge. The result is used without a
        // check, so the name has to be one that the two create calls gave out.
        auto top = [&](const char* name) { return panel.findChild<QWidget*>(QString::fromLatin1(name))->y(); };
        QCOMPARE(top("QZDBEdit_ROOM_TEXT_NOTE"), tops[0]);
        QCOMPARE(top("Label33"), tops[1]);
        // These four share one line, so a single expected top serves them all.
        for (const char* e : {"QZDBComboEdit100", "QZLDBComboEdit211", "QZLDBComboEdit191", "QZDBComboEdit111"})
            QCOMPARE(top(e), tops[2]);
        QCOMPARE(top("Label44"), tops[2] + 4);
        QCOMPARE(top("QZDBComboEdit80"), tops[3]);
        QCOMPARE(top("Label60"), tops[3] + 4);
        // The widths, colours and hidden captions below are those of the default set of fields;
        // the other rows test positions only.
        if (rows != "default")
            return;
        QCOMPARE(panel.findChild<QWidget*>("QZDBEdit_ROOM_TEXT_FIELD9")->width(), 768);
        auto blue = [&](int slot) {
            return panel.findChild<QLabel*>(QStringLiteral("Label%1").arg(slot))->palette().color(QPalette::WindowText)
                   == QColor(0, 0, 255);
        };
        for (int s : {9, 10, 11, 12, 13, 14, 25, 26, 27})
            QVERIFY2(blue(s), qPrintable(QString::number(s)));
        // The caption of slot 2 is blue in the editor and not in the viewer, so it follows the
        // flag given to ReturnRoomLayout.
        QCOMPARE(blue(2), editor);
        QVERIFY(!blue(1) && !blue(3));
        // isVisible() would be false for every label here, since the panel itself is not shown.
        // isVisibleTo() asks whether the label would appear together with the panel, which is what
        // tells a hidden slot from a used one.
        for (int s : {22, 23, 24, 29, 30, 31, 32})
            QVERIFY(!panel.findChild<QLabel*>(QStringLiteral("Label%1").arg(s))->isVisibleTo(&panel));
    }

    // The returned-room variant of the money rules.
    void moneyRules_data()
    {
        QTest::addColumn<QString>("basis");
        QTest::addColumn<QVariantMap>("row");
        // The changed input travels as a plain int and is cast back to TRoomMoneyInput in the
        // test.
        QTest::addColumn<int>("input");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("typing");
        QTest::addColumn<QVariantMap>("expected"); // column -> value, "" for cleared
        using I = TRoomMoneyInput;
        // 100.5 x 5000 = 502500, and the total equals it because the row holds no other amount.
        QTest::newRow("building area at a unit price")
            << "按建筑面积" << QVariantMap{{"REAL_SELL_PRICE", "5000"}} << int(I::BuildArea) << "100.5" << true
            << QVariantMap{{"REAL_ROOM_MONEY", "502500"}, {"REAL_ROOM_SUM_MONEY", "502500"}};
        QTest::newRow("sold as a whole clears the price")
            << "" << QVariantMap{{"REAL_SELL_PRICE", "5000"}} << int(I::SellArea) << "按房屋销售" << false
            << QVariantMap{{"REAL_SELL_PRICE", ""}};
        // 5 percent of 1000000 is 50000. The buyer is named and nothing is paid yet, so the whole
        // total is owed.
        QTest::newRow("commission on the total")
            << "按房屋销售" << QVariantMap{{"CONTRACT_RATE", "5"}, {"CLIENT_NAME", "王五"}} << int(I::SumMoney) << "1000000"
            << false << QVariantMap{{"CONTRACT_REAL_MONEY", "50000"}, {"ROOM_OWE_MONEY", "1000000"}};
        // 1000 - 100 would leave 900, but without a CLIENT_NAME the amount owed is cleared
        // instead, and the old 5 must not stay behind.
        QTest::newRow("a blank buyer owes nothing on the total")
            << "按房屋销售" << QVariantMap{{"ROOM_PAY_MONEY", "100"}, {"ROOM_OWE_MONEY", "5"}} << int(I::SumMoney) << "1000" << false
            << QVariantMap{{"ROOM_OWE_MONEY", ""}};
        QTest::newRow("a blank buyer owes nothing on the first payment")
            << "" << QVariantMap{{"ROOM_OWE_MONEY", "5"}} << int(I::FirstPayMoney) << "100" << false
            << QVariantMap{{"ROOM_OWE_MONEY", ""}};
        // Owed is 1000 - 300 = 700 and the refund is 300 - 50 = 250. The row has no CLIENT_NAME,
        // yet the amount owed is still written: this input does not share the blank-buyer rule of
        // the rows above.
        QTest::newRow("the amount paid: owed and refund whatever the buyer")
            << "" << QVariantMap{{"REAL_ROOM_SUM_MONEY", "1000"}, {"RETURN_FELL_BACK_MONEY", "50"}} << int(I::PayMoney)
            << "300" << false << QVariantMap{{"ROOM_OWE_MONEY", "700"}, {"RETURN_OWE_MONEY", "250"}};
        // 200 - 300 = -100: the refund may go below zero and is not cut off at 0.
        QTest::newRow("a penalty above the amount paid")
            << "" << QVariantMap{{"ROOM_PAY_MONEY", "200"}} << int(I::Penalty) << "300" << true
            << QVariantMap{{"RETURN_OWE_MONEY", "-100"}};
        // An empty penalty counts as 0, so the whole 200 paid is to be refunded. The 5 in the row
        // is replaced before the rules run.
        QTest::newRow("an empty penalty") << "" << QVariantMap{{"ROOM_PAY_MONEY", "200"}, {"RETURN_FELL_BACK_MONEY", "5"}}
                                          << int(I::Penalty) << "" << true << QVariantMap{{"RETURN_OWE_MONEY", "200"}};
        // 0 x 100 = 0 is written as an amount, not cleared. The 90 of the building area must not
        // be touched, which the last check of the test looks after.
        QTest::newRow("an inside area of 0 leaves the building area")
            << "按套内面积" << QVariantMap{{"BUILD_AREA", "90"}, {"REAL_SELL_PRICE", "100"}} << int(I::InsideArea) << "0"
            << true << QVariantMap{{"REAL_ROOM_MONEY", "0"}};
    }
    void moneyRules()
    {
        QFETCH(QString, basis);
        QFETCH(QVariantMap, row);
        QFETCH(int, input);
        QFETCH(QString, typed);
        QFETCH(bool, typing);
        QFETCH(QVariantMap, expected);
        TRoomMoneyRow r;
        for (auto it = row.begin(); it != row.end(); ++it)
            r.insert(it.key(), it.value());
        // An empty basis leaves SELL_AREA out of the row altogether, as opposed to storing an
        // empty text.
        if (!basis.isEmpty())
            r.insert("SELL_AREA", basis);
        const auto changed = TRoomMoneyInput(input);
        // The new value goes into the row before the rules run, as if the field already held it.
        // It comes after the basis, so when the basis itself is the changed input the typed one
        // wins.
        r.insert(RoomMoneyColumn(changed), typed.isEmpty() ? QVariant() : QVariant(typed));
        // The flag marks the input as still being typed; a row with typing false runs the rules
        // with no flag set.
        TRoomMoneyFlags flags;
        if (typing)
            flags.insert(changed);
        // The seeded decimals: whole yuan, the unit price at 2 places.
        const TRoomMoneyRules rules(ReturnedRoomSettings(0, "四舍五入", 2, "四舍五入"));
        const TRoomMoneyWrites writes = rules.Run(changed, r, flags, typed);
        // Keyed by column, so if a column is written twice the last value counts, as it would in
        // the record.
        QHash<QString, QString> got;
        for (const TRoomMoneyWrite& w : writes) {
            // The returned-room variant must not write a SURVEY_ column, whatever the input.
            QVERIFY2(!w.Column.startsWith("SURVEY_"), qPrintable(w.Column));
            got.insert(w.Column, w.Value.isNull() ? QString() : MoneyTextToDecimal(w.Value.toString()).ToString());
        }
        // The expected columns are a minimum: the rules may write others without failing the test.
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            // Presence is checked first because value() gives an empty text for a missing column,
            // which would pass as "cleared" when nothing was written at all.
            QVERIFY2(got.contains(it.key()), qPrintable(it.key()));
            QCOMPARE(got.value(it.key()), it.value().toString());
        }
        if (changed == TRoomMoneyInput::InsideArea)
            QVERIFY(!got.contains("BUILD_AREA"));
    }

    void addAndSave()
    {
        // The rights are in place before the list window is built.
        GrantReturn(*m_db, "U1", "YYYYYYN");
        TScopedMessageRecorder messages;
        TUser person;
        TScopedModalRunner modal(Runner(person));
        TReturnWindow w;
        auto f = OpenEditor(w, true, false);
        TQZQuery* q = w->Query;
        // Opening with add leaves the list window's own query in Insert, and the checks below read
        // the defaults straight from that unsaved record.
        QCOMPARE(q->State(), TDataSetState::Insert);
        QCOMPARE(q->FieldByName("ROOM_RECORD_ID").AsString().size(), 12);
        QCOMPARE(q->FieldByName("ROOM_STATUS_ID").AsString(), QStringLiteral("SS2007000001"));
        QCOMPARE(q->FieldByName("STATUS").AsString(), QStringLiteral("未审核"));
        QCOMPARE(q->FieldByName("HOUSE_ADD").AsString(), QStringLiteral("晴川花园1号楼"));
        QCOMPARE(q->FieldByName("CREATE_NAME").AsString(), QStringLiteral("张三"));
        // The typing starts in the room number, which is also the first field the save asks for.
        QCOMPARE(f->focusWidget(), f->Editor("QZDBEdit_ROOM_ID"));
        // The guards, in order.
        Click([&] { f->button_saveClick(nullptr); });
        QCOMPARE(messages.Recorder.LastText(), QStringLiteral("房号字段必须输入"));
        // 101 is already used in building 001001, which matters two guards later. First the region
        // is set to one that the save does not accept as a building, so the project guard speaks
        // before the duplicate check.
        q->FieldByName("ROOM_ID").SetAsString("101");
        q->FieldByName("REGION_RECORD_ID").SetAsString("G001");
        Click([&] { f->button_saveClick(nullptr); });
        QCOMPARE(messages.Recorder.LastText(), QStringLiteral("必须选择一个房产项目"));
        // With a real building the first two guards pass and the duplicate number is all that is
        // left to refuse.
        q->FieldByName("REGION_RECORD_ID").SetAsString("001001");
        Click([&] { f->button_saveClick(nullptr); });
        QCOMPARE(messages.Recorder.LastText(), QStringLiteral("房号重复"));
        // A refused save keeps the record open with everything entered, so the user can correct it
        // and save again.
        QVERIFY(q->IsEditing());
        // A room number of its own: stored, with the derived columns.
        q->FieldByName("ROOM_ID").SetAsString("109");
        q->FieldByName("REAL_ROOM_MONEY").SetAsString("1000");
        q->FieldByName("ROOM_PAY_MONEY").SetAsString("300");
        // Cleared so that a failure below lists only the messages of this last save.
        messages.Recorder.Clear();
        Click([&] { f->button_saveClick(nullptr); });
        QVERIFY2(!q->IsEditing(), qPrintable(messages.Recorder.Texts().join('|')));
        const QString id = q->FieldByName("ROOM_RECORD_ID").AsString();
        // The test never sets SELL_AREA or the total. The basis is a default of the new record,
        // and the total of 1000 is derived from REAL_ROOM_MONEY.
        QCOMPARE(Stored("SELECT SELL_AREA FROM QZ_RETURN_ROOM_TABLE WHERE ROOM_RECORD_ID = ?", {id}), QStringLiteral("按建筑面积"));
        QCOMPARE(Money(id, "REAL_ROOM_SUM_MONEY"), QStringLiteral("1000"));
        QCOMPARE(Stored("SELECT ROOM_STATUS_ID FROM QZ_RETURN_ROOM_TABLE WHERE ROOM_RECORD_ID = ?", {id}),
                 QStringLiteral("SS2007000001"));
    }

    void editGuardsAndVerify()
    {
        GrantReturn(*m_db, "U1", "YYYYYYN");
        TScopedMessageRecorder messages;
        TUser person;
        // The status the person picks when asked. It differs from the stored one, so a verify that
        // wrote despite the stale status would show in the table.
        person.Status = ChooseStatus("待退款");
        TScopedModalRunner modal(Runner(person));
        TReturnWindow w;
        auto f = OpenEditor(w, false, true);
        TQZQuery* q = w->Query;
        QCOMPARE(q->State(), TDataSetState::Edit);
        // The penalty typed: the refund still owed follows.
        auto* penalty = f->QZLDBComboEdit211;
        // The typing goes through the control, not the field, so the rules run as for a user.
        // Selecting all first makes 300 replace what was there. RR1 has 200 paid, so the refund is
        // 200 - 300 = -100.
        penalty->setFocus(Qt::OtherFocusReason);
        penalty->selectAll();
        QTest::keyClicks(penalty, "300");
        QCOMPARE(MoneyTextToDecimal(q->FieldByName("RETURN_OWE_MONEY").AsString()).ToString(), QStringLiteral("-100"));
        // Verified by another workstation meanwhile: the save is refused.
        auto other = m_db->OpenSecondLink(QStringLiteral("OTHER"));
        // Written over a second connection, so the open query still holds the old status and the
        // save can learn of the change only by reading the table again.
        QVERIFY(ExecSQL("OTHER", "UPDATE QZ_RETURN_ROOM_TABLE SET ROOM_STATUS_ID = 'SS2007000003' WHERE ROOM_RECORD_ID = 'RR1'"));
        Click([&] { f->button_saveClick(nullptr); });
        QCOMPARE(messages.Recorder.LastText(),
                 QStringLiteral("该房产的状态类别已经被其他用户修改成 完成状态，不能保存您修改后的数据"));
        // The refusal does not throw away what was typed; leaving the edit is up to the user.
        QVERIFY(q->IsEditing());
        // The edit is ended first, so that the verify starts from a record being browsed which
        // still shows the old status.
        Click([&] { f->button_cancelClick(nullptr); });
        // A stale verify: the stored status is named, nothing written.
        Click([&] { f->button_OkClick(nullptr); });
        QCOMPARE(messages.Recorder.LastText(),
                 QStringLiteral("该房产的状态已经被其他用户审核成 已审核，请重新打开窗口刷新数据后再审核"));
        QCOMPARE(Stored("SELECT ROOM_STATUS_ID FROM QZ_RETURN_ROOM_TABLE WHERE ROOM_RECORD_ID = 'RR1'"),
                 QStringLiteral("SS2007000003"));
        QVERIFY(!q->IsEditing());
    }

    void aCompletedRecordIsShownAndVerifiedOnly()
    {
        // RR2 is already verified. Asking for it with edit set shows a message and leaves the
        // record browsing, yet the verify button still works and can take the status back.
        GrantReturn(*m_db, "U1", "YYYYYYN");
        TScopedMessageRecorder messages;
        TUser person;
        person.Status = ChooseStatus("未审核");
        TScopedModalRunner modal(Runner(person));
        TReturnWindow w;
        // The same steps as OpenEditor, spelled out because that helper is fixed to RR1.
        TScopedFormStandIn<TEditReturnRoomInput> opener;
        w.Select("001002");
        w.Locate("RR2");
        w->OpenReturnRoomEditor(false, true);
        auto f = MakeForm<TEditReturnRoomForm>(nullptr);
        f->TakeInput(opener.Last());
        f->show();
        QCOMPARE(messages.Recorder.LastText(), QStringLiteral("状态为： “ 已审核 ”  的记录不能编辑"));
        QVERIFY(!w->Query->IsEditing());
        Click([&] { f->button_OkClick(nullptr); });
        QCOMPARE(Stored("SELECT ROOM_STATUS_ID FROM QZ_RETURN_ROOM_TABLE WHERE ROOM_RECORD_ID = 'RR2'"),
                 QStringLiteral("SS2007000001"));
        // The strip shows the new status at once, without reopening the window.
        QCOMPARE(f->Panel3->text(), QStringLiteral("未审核"));
    }

    void copyIsARecordOfItsOwn()
    {
        GrantReturn(*m_db, "U1", "YYYYYYN");
        // Gives the original recognisable names and amounts, so that each value the copy must drop
        // or replace would be noticed if it were carried over.
        Exec("UPDATE QZ_RETURN_ROOM_TABLE SET VERIFY_NAME = '李四', EDIT_NAME = '李四', CREATE_NAME = '王某', "
             "ROOM_PAY_MONEY = 500, REAL_ROOM_MONEY = 9000 WHERE ROOM_RECORD_ID = 'RR1'");
        TScopedMessageRecorder messages;
        TUser person;
        TScopedModalRunner modal(Runner(person));
        TReturnWindow w;
        // Opened neither to add nor to edit: a copy starts from a record that is only shown.
        auto f = OpenEditor(w, false, false);
        Click([&] { f->Button_CopyClick(nullptr); });
        TQZQuery* q = w->Query;
        QCOMPARE(q->State(), TDataSetState::Insert);
        QVERIFY(q->FieldByName("ROOM_RECORD_ID").AsString() != QStringLiteral("RR1"));
        // The creator is the user at work, not the creator of the original; the verifier and the
        // editor start empty.
        QCOMPARE(q->FieldByName("CREATE_NAME").AsString(), QStringLiteral("张三"));
        QVERIFY(q->FieldByName("VERIFY_NAME").AsString().isEmpty());
        QVERIFY(q->FieldByName("EDIT_NAME").AsString().isEmpty());
        QCOMPARE(q->FieldByName("ROOM_STATUS_ID").AsString(), QStringLiteral("SS2007000001"));
        // The cause of the return is carried over, while the buyer and the amount paid belong to
        // the original. The amount becomes 0, not empty.
        QCOMPARE(q->FieldByName("RETURN_ROOM_CAUSE").AsString(), QStringLiteral("资金不足"));
        QVERIFY(q->FieldByName("CLIENT_NAME").AsString().isEmpty());
        QCOMPARE(MoneyTextToDecimal(q->FieldByName("ROOM_PAY_MONEY").AsString()).ToString(), QStringLiteral("0"));
        // The copy still has the original's room number and building, so the duplicate guard stops
        // it until one of them changes.
        Click([&] { f->button_saveClick(nullptr); });
        QCOMPARE(messages.Recorder.LastText(), QStringLiteral("房号重复"));
        // "项目选择" moves the copy to another building: its address, order key
        // and heading follow, and its number is free there.
        person.Other = [](QDialog& d) {
            // This answer is set after the runner was built, so the runner has to consult person
            // when a dialog opens. A dialog of another type is cancelled, so an unexpected one
            // cannot pass as a choice.
            auto* p = qobject_cast<TSelectRegionForm*>(&d);
            if (!p)
                return int(mrCancel);
            p->RegionID = QStringLiteral("002001");
            return int(mrOk);
        };
        f->Button_Item->click();
        QCOMPARE(q->FieldByName("REGION_RECORD_ID").AsString(), QStringLiteral("002001"));
        QCOMPARE(q->FieldByName("HOUSE_ADD").AsString(), QStringLiteral("滨江苑A座"));
        QCOMPARE(q->FieldByName("HOUSE_ORDER_ID").AsString(), QStringLiteral("002001"));
        QCOMPARE(f->Label240->Caption(), QStringLiteral("滨江苑A座"));
        messages.Recorder.Clear();
        // The key is read while the copy is surely the current record; the stored row is then
        // looked up by it, wherever the query stands after the save.
        const QString id = q->FieldByName("ROOM_RECORD_ID").AsString();
        Click([&] { f->button_saveClick(nullptr); });
        QVERIFY2(messages.Recorder.Shown.isEmpty(), qPrintable(messages.Recorder.LastText()));
        QCOMPARE(Stored("SELECT REGION_RECORD_ID FROM QZ_RETURN_ROOM_TABLE WHERE ROOM_RECORD_ID = ?", {id}),
                 QStringLiteral("002001"));
        // The original must stay in its building: the move applies to the copy alone.
        QCOMPARE(Stored("SELECT REGION_RECORD_ID FROM QZ_RETURN_ROOM_TABLE WHERE ROOM_RECORD_ID = 'RR1'"),
                 QStringLiteral("001001"));
    }

    // The cause is picked from the office's list of causes, only while editing.
    void theCauseIsPickedFromItsList()
    {
        GrantReturn(*m_db, "U1", "YYYYYYN");
        Exec("INSERT INTO QZ_RETURN_ROOM_CAUSE_TABLE (RETURN_ROOM_CAUSE) VALUES ('改期'), ('换房')");
        TScopedMessageRecorder messages;
        TUser person;
        QStringList offered;
        // Plays the user in the picker: notes every cause offered, then chooses one.
        person.Other = [&offered](QDialog& d) -> int {
            auto* p = qobject_cast<TSelectEditForm*>(&d);
            if (!p)
                return int(mrCancel);
            for (p->Query->First(); !p->Query->Eof(); p->Query->Next())
                offered << p->Query->FieldByName("RETURN_ROOM_CAUSE").AsString();
            // The walk above leaves the query at its end, so the wanted cause has to be located
            // again. OK is answered only if it was found.
            return p->Query->Locate("RETURN_ROOM_CAUSE", QStringLiteral("换房")) ? int(mrOk) : int(mrCancel);
        };
        TScopedModalRunner modal(Runner(person));
        TReturnWindow w;
        auto shown = OpenEditor(w, false, false);
        // While the record is only shown the picker does not open, and the empty list of offers
        // proves it.
        QVERIFY(!shown->PickReturnCause());
        QVERIFY(offered.isEmpty());
        // The first editor is released before the second is opened on the same query.
        shown.reset();
        auto f = OpenEditor(w, false, true);
        // A cause chosen: the focus is free to move on.
        QVERIFY(!f->PickReturnCause());
        QVERIFY(offered.contains(QStringLiteral("改期")) && offered.contains(QStringLiteral("换房")));
        QCOMPARE(w->Query->FieldByName("RETURN_ROOM_CAUSE").AsString(), QStringLiteral("换房"));
    }

    // Enter in an empty date or cause: the picker shown and answered by its
    // own key writes the value, and the typing goes on in the next field.
    void enterThroughAPickerMovesOn_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("value"); // empty: the work date
        QTest::newRow("date, Enter") << "QZDBComboEdit100" << "RETURN_ROOM_DATE" << int(Qt::Key_Return) << "";
        // By pinyin: 改期 (gai) before 换房 (huan).
        QTest::newRow("cause, F3") << "QZDBComboEdit80" << "RETURN_ROOM_CAUSE" << int(Qt::Key_F3) << "改期";
    }
    void enterThroughAPickerMovesOn()
    {
        QFETCH(QString, edit);
        QFETCH(QString, column);
        QFETCH(int, answer);
        QFETCH(QString, value);
        GrantReturn(*m_db, "U1", "YYYYYYN");
        // Inserted in the reverse of the expected order, so that the first cause offered comes
        // from the sorting and not from the order of the rows.
        Exec("INSERT INTO QZ_RETURN_ROOM_CAUSE_TABLE (RETURN_ROOM_CAUSE) VALUES ('换房'), ('改期')");
        TUser person;
        QString opened;
        person.Other = [&](QDialog& d) -> int {
            // The title is kept before the dialog is answered; its being filled later proves that
            // a picker did open.
            opened = d.windowTitle();
            return ExecAnsweredByKeys(d, [&] { PressKey(Qt::Key(answer)); });
        };
        TScopedModalRunner modal(Runner(person));
        TReturnWindow w;
        auto f = OpenEditor(w, false, true);
        // Enter opens the picker for an empty field, so any value of the record is removed first.
        w->Query->FieldByName(column).SetAsString(QString());
        auto* field = f->findChild<QLineEdit*>(edit);
        QVERIFY(field && field->isVisible());
        // Works out, before any key is pressed, where Tab would lead: the next widget in the focus
        // chain that takes Tab, is visible and enabled, and is not a part of the field itself,
        // such as a button inside it.
        QWidget* expected = field->nextInFocusChain();
        while (expected && (!(expected->focusPolicy() & Qt::TabFocus) || !expected->isVisible() || !expected->isEnabled()
                            || field->isAncestorOf(expected)))
            expected = expected->nextInFocusChain();
        // A widget has the keyboard focus only in the active window, and activation may arrive
        // late, so both are waited for before the key is sent.
        f->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(f.get()));
        field->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(field->hasFocus());
        // The picker is modal and runs inside this key press, so the checks below see it closed
        // and answered.
        PressKey(Qt::Key_Return);
        QVERIFY(!opened.isEmpty());
        // Ten characters cover a date without its time. A cause is shorter and passes through
        // left() unchanged.
        QCOMPARE(w->Query->FieldByName(column).AsString().left(10), value.isEmpty() ? SessionWorkDate.left(10) : value);
        // Typing where the focus really is shows that the next field is ready for input, not just
        // next in line.
        TypeWhereFocused(*f, QStringLiteral("5"));
        QVERIFY(expected);
        QCOMPARE(QApplication::focusWidget(), expected);
        // Drops the edit, together with the 5 typed for the test.
        f->button_cancel->click();
    }

    void moneyWindowsNeedARoomNumberAndRights()
    {
        // With this further argument the user may work on returned rooms but is refused in both
        // money windows opened below.
        GrantReturn(*m_db, "U1", "YYYYYYN", "YYYNYYN");
        TScopedMessageRecorder messages;
        TUser person;
        TScopedModalRunner modal(Runner(person));
        TScopedFormStandIn<TSelectRoomIntoMneyEditInput> receipts;
        TScopedFormStandIn<TSelectRoomEmployeeMoneyInput> staff;
        TReturnWindow w;
        auto f = OpenEditor(w, true, false);
        // The new record has no room number yet, but the message is about the right: rights are
        // asked before the number.
        Click([&] { f->OpenReceipts(); });
        QCOMPARE(messages.Recorder.LastText(), QStringLiteral("您没有房产销售收付款资料的浏览权限"));
        // Rights are read before the store: nothing stored without them.
        w->Query->FieldByName("ROOM_ID").SetAsString("108");
        Click([&] { f->OpenSalesStaff(); });
        QCOMPARE(messages.Recorder.LastText(), QStringLiteral("您没有房产销售人员佣金管理的浏览权限"));
        QCOMPARE(Count("QZ_RETURN_ROOM_TABLE", "ROOM_ID = '108'"), 0.0);
        // Granted while the editor is open. The next call gets past the rights check, so rights
        // are read at each call and not kept from the opening.
        GrantRights(*m_db, "U1", 1, 6, "YYYYYYN");
        w->Query->FieldByName("ROOM_ID").SetAsString("");
        Click([&] { f->OpenSalesStaff(); });
        QCOMPARE(messages.Recorder.LastText(), QStringLiteral("房产编号字段里必须输入房号"));
        // None of the refusals so far, for the right or for the number, let the window open.
        QVERIFY(staff.Inputs().isEmpty());
        w->Query->FieldByName("ROOM_ID").SetAsString("108");
        Click([&] { f->OpenSalesStaff(); });
        QCOMPARE(staff.Inputs().size(), 1);
        // The count went from 0 to 1 without a click on save: opening the window stored the new
        // room first, so that what is booked there has a stored record to belong to.
        QCOMPARE(Count("QZ_RETURN_ROOM_TABLE", "ROOM_ID = '108'"), 1.0);
    }

    // The sums the windows of a sale keep, written back into the returned
    // room from the browsing record and from the record being edited.
    void writeBacks_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::newRow("browsing") << false;
        QTest::newRow("being edited") << true;
    }
    void writeBacks()
    {
        QFETCH(bool, editing);
        GrantReturn(*m_db, "U1", "YYYYYYN");
        // Round starting sums: a price and total of 50000 and a penalty of 50, from which the
        // amounts below are worked out.
        Exec("UPDATE QZ_RETURN_ROOM_TABLE SET REAL_ROOM_MONEY = 50000, REAL_ROOM_SUM_MONEY = 50000, "
             "RETURN_FELL_BACK_MONEY = 50 WHERE ROOM_RECORD_ID = 'RR1'");
        TScopedMessageRecorder messages;
        TUser person;
        TScopedModalRunner modal(Runner(person));
        TScopedFormStandIn<TSelectClientRoomPertainRoomInput> attached;
        // The attached-rooms window: one attached room of 10000 booked.
        attached.SetAnswer([](const TSelectClientRoomPertainRoomInput&) {
            Exec("INSERT INTO QZ_REAL_PERTAIN_ROOM_TABLE (ROOM_RECORD_ID, PERTAIN_ROOM_NAME, REAL_PERTAIN_ROOM_MONEY) "
                 "VALUES ('RR1', '车库', 10000)");
            return int(mrOk);
        });
        TReturnWindow w;
        // The editor reads its record before the other workstation writes, so the query still
        // holds the old cause in both runs.
        auto f = OpenEditor(w, false, editing);
        auto other = m_db->OpenSecondLink(QStringLiteral("OTHER"));
        // What another workstation edits meanwhile in another column stands.
        QVERIFY(ExecSQL("OTHER", "UPDATE QZ_RETURN_ROOM_TABLE SET RETURN_ROOM_CAUSE = '改期' WHERE ROOM_RECORD_ID = 'RR1'"));
        Click([&] { f->OpenPertainRooms(true); });
        QCOMPARE(attached.Inputs().size(), 1);
        // The attached-rooms window is given the list window's own query, not a copy of it.
        QCOMPARE(attached.Last().QyRoom.data(), static_cast<TQZDataSet*>(w->Query));
        // Read from the table while the record may still be in edit: the sums are stored at once
        // and do not wait for a save. The total is 50000 + 10000 = 60000.
        QCOMPARE(Money("RR1", "REAL_PERTAIN_ROOM_MONEY"), QStringLiteral("10000"));
        QCOMPARE(Money("RR1", "REAL_ROOM_SUM_MONEY"), QStringLiteral("60000"));
        // A write-back leaves the record in the state it found, and the open record shows the new
        // total as well.
        QCOMPARE(w->Query->IsEditing(), editing);
        QCOMPARE(MoneyTextToDecimal(w->Query->FieldByName("REAL_ROOM_SUM_MONEY").AsString()).ToString(), QStringLiteral("60000"));
        // A receipt booked by the receipts window: the amount paid, the amounts owed and the refund follow.
        Exec("INSERT INTO QZ_ROOM_PAY_MONEY_TABLE (ROOM_RECORD_ID, PAY_RECORD_ID, PAY_TYPE, PAY_ROOM_MONEY, STATUS) "
             "VALUES ('RR1', 'P7', '首付款', 1000, '未审核')");
        // Called directly, as a receipts window would after booking. RR1 already had 200 paid, so
        // the 1000 makes 1200, counted in full as first payment too. Owed is 60000 - 1200 = 58800,
        // and the refund is 1200 - 50 = 1150.
        StoreRoomSums(*w->Query, {RoomPaySum(), RoomFirstPaySum()});
        QCOMPARE(Money("RR1", "ROOM_PAY_MONEY"), QStringLiteral("1200"));
        QCOMPARE(Money("RR1", "ROOM_FIRST_PAY_MONEY"), QStringLiteral("1200"));
        QCOMPARE(Money("RR1", "ROOM_OWE_MONEY"), QStringLiteral("58800"));
        QCOMPARE(Money("RR1", "RETURN_OWE_MONEY"), QStringLiteral("1150"));
        QCOMPARE(MoneyTextToDecimal(w->Query->FieldByName("RETURN_OWE_MONEY").AsString()).ToString(), QStringLiteral("1150"));
        QCOMPARE(Stored("SELECT RETURN_ROOM_CAUSE FROM QZ_RETURN_ROOM_TABLE WHERE ROOM_RECORD_ID = 'RR1'"), QStringLiteral("改期"));
        // The editor is not left with an open edit; the sums checked above are already in the
        // table.
        if (editing)
            Click([&] { f->button_cancelClick(nullptr); });
    }
};

// The class with Q_OBJECT stands in this source file, so its moc output has to be included here,
// after the class.
QTEST_MAIN(TestReturnEditor)
#include "tst_returneditor.moc"
