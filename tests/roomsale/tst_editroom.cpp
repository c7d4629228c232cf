// QZ_DB_TEST: the room editor on a room list kept as the property browser
// keeps it: opening in each mode, the money following what is typed, save
// with its refusals and the conflicts with another workstation, verify,
// copy, project choice, the side buttons' refusals and the new room stored
// before a money window, a value too large for its column, the pickers
// driven by their keys, and the window as the user sees it.
#include "EditRoomFixture.h"
#include "QZComboEditUnit.h"
#include "QZTestTreeWindow.h"
#include "QZTestTyping.h"

class TestEditRoom : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TQZTestDb> m_db;

private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }
    void init()
    {
        m_db = FreshSessionDb();
        Estate();
    }
    void cleanup() { m_db.reset(); }

    // 增加 on a node: the new row in insert state with the node's address;
    // the money follows what is typed; the save refuses a missing or used
    // number and stores the room under a bare time stamp.
    void addTypeAndSave()
    {
        TScopedMessageRecorder rec;
        TRoomList list;
        auto f = Open(list.Input(true, false));
        QCOMPARE(list.Query.State(), TDataSetState::Insert);
        QCOMPARE(f->Label240->Caption(), QStringLiteral("晴川花园1号楼一层"));
        QCOMPARE(list.Field("REGION_RECORD_ID"), QStringLiteral("001001001"));
        QCOMPARE(list.Field("STATUS"), QStringLiteral("待售"));
        f->close();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("必须先按“保存”或“取消”按钮后才能关闭窗口"));
        QVERIFY(f->isVisible());

        Type(*f, "QZDBEdit_BUILD_AREA", QStringLiteral("88.88"));
        Pick(*f, QStringLiteral("按建筑面积"));
        Type(*f, "QZDBEdit_REAL_SELL_PRICE", QStringLiteral("6666"));
        QCOMPARE(Money(list, "REAL_ROOM_MONEY"), QStringLiteral("592474"));
        QCOMPARE(Money(list, "REAL_ROOM_SUM_MONEY"), QStringLiteral("592474"));
        QCOMPARE(Money(list, "ROOM_OWE_MONEY"), QStringLiteral("592474"));
        QCOMPARE(f->Editor<QLineEdit>(QStringLiteral("QZDBEdit_ROOM_OWE_MONEY"))->text().remove(QLatin1Char(',')).toDouble(),
                 592474.0);

        rec.Recorder.Clear();
        f->button_save->click();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("房号字段必须输入"));
        Type(*f, "QZDBEdit_ROOM_ID", QStringLiteral("101"));
        f->button_save->click();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("房号重复"));
        QCOMPARE(list.Query.State(), TDataSetState::Insert);
        QCOMPARE(Money(list, "REAL_ROOM_MONEY"), QStringLiteral("592474"));
        Type(*f, "QZDBEdit_ROOM_ID", QStringLiteral("103"));
        rec.Recorder.Clear();
        f->button_save->click();
        QVERIFY2(rec.Recorder.Shown.isEmpty(), qPrintable(rec.Recorder.LastText()));
        QCOMPARE(list.Query.State(), TDataSetState::Browse);
        const QString id = list.Field("ROOM_RECORD_ID");
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{12}$")).match(id).hasMatch(), qPrintable(id));
        QCOMPARE(Stored(id, "REAL_ROOM_MONEY"), QStringLiteral("592474"));
        QCOMPARE(Stored(id, "ROOM_OWE_MONEY"), QStringLiteral("592474"));
        QCOMPARE(Stored(id, "CREATE_NAME"), SessionUserName);
        f->close();
        QVERIFY(!f->isVisible());
        // Once the editor is gone the browser's own insert values are back on its list.
        f.reset();
        QCOMPARE(list.Query.InsertData(), &list.Inserts);
    }

    // The basis and the measured areas: what is saved is what was shown.
    void basisAndMeasuredAreas()
    {
        TScopedMessageRecorder rec;
        TRoomList list;
        QVERIFY(list.Query.Locate(QStringLiteral("ROOM_RECORD_ID"), QStringLiteral("R1")));
        auto f = Open(list.Input(false, true));
        QCOMPARE(list.Query.State(), TDataSetState::Edit);
        Type(*f, "QZLDBComboEdit_BUILD_AREA", QStringLiteral("98"));
        QCOMPARE(Money(list, "SURVEY_DIFFERENCE_MONEY"), QStringLiteral("-10000"));
        QCOMPARE(Money(list, "REAL_ROOM_SUM_MONEY"), QStringLiteral("500000"));
        f->button_save->click();
        QVERIFY2(rec.Recorder.Shown.isEmpty(), qPrintable(rec.Recorder.LastText()));
        QCOMPARE(Stored(QStringLiteral("R1"), "SURVEY_DIFFERENCE_MONEY"), QStringLiteral("-10000"));
        QCOMPARE(Stored(QStringLiteral("R1"), "REAL_ROOM_SUM_MONEY"), QStringLiteral("500000"));

        // Sold at one price: the unit price and the measured difference go.
        f->button_edit->click();
        Pick(*f, QStringLiteral("按房屋销售"));
        QVERIFY(list.Query.FieldByName(QStringLiteral("REAL_SELL_PRICE")).IsNull());
        QVERIFY(list.Query.FieldByName(QStringLiteral("SURVEY_DIFFERENCE_MONEY")).IsNull());
        QCOMPARE(Money(list, "REAL_ROOM_MONEY"), QStringLiteral("500000"));
        // Back by building area with no unit price: the price follows the money.
        Pick(*f, QStringLiteral("按建筑面积"));
        QCOMPARE(MoneyTextToDecimal(list.Field("REAL_SELL_PRICE")).ToString(), QStringLiteral("5000"));
        f->button_cancel->click();
        QCOMPARE(Money(list, "SURVEY_DIFFERENCE_MONEY"), QStringLiteral("-10000"));
    }

    // Another workstation moved the room on: the save refuses a room it
    // completed, keeps the user's input; a receipt sum it stored survives.
    void saveAgainstAnotherWorkstation()
    {
        TScopedMessageRecorder rec;
        TRoomList list;
        QVERIFY(list.Query.Locate(QStringLiteral("ROOM_RECORD_ID"), QStringLiteral("R1")));
        auto f = Open(list.Input(false, true));
        Type(*f, "QZDBEdit_REAL_SELL_PRICE", QStringLiteral("5200"));
        auto other = m_db->OpenSecondLink(QStringLiteral("other"));
        QVERIFY(ExecSQL(QStringLiteral("other"), QStringLiteral("UPDATE QZ_ROOM_TABLE SET ROOM_STATUS_ID = ? WHERE ROOM_RECORD_ID = 'R1'"), {kSold}));
        f->button_save->click();
        QCOMPARE(rec.Recorder.LastText(),
                 QStringLiteral("该房产的状态类别已经被其他用户修改成 完成状态，不能保存您修改后的数据"));
        QCOMPARE(list.Query.State(), TDataSetState::Edit);
        QCOMPARE(Money(list, "REAL_ROOM_MONEY"), QStringLiteral("520000"));

        QVERIFY(ExecSQL(QStringLiteral("other"),
                        QStringLiteral("UPDATE QZ_ROOM_TABLE SET ROOM_STATUS_ID = ?, ROOM_PAY_MONEY = 100000 WHERE ROOM_RECORD_ID = 'R1'"),
                        {kReserved}));
        rec.Recorder.Clear();
        f->button_save->click();
        QVERIFY2(rec.Recorder.Shown.isEmpty(), qPrintable(rec.Recorder.LastText()));
        QCOMPARE(Stored(QStringLiteral("R1"), "REAL_ROOM_MONEY"), QStringLiteral("520000"));
        QCOMPARE(Stored(QStringLiteral("R1"), "ROOM_PAY_MONEY"), QStringLiteral("100000"));
        QCOMPARE(Stored(QStringLiteral("R1"), "ROOM_OWE_MONEY"), QStringLiteral("420000"));
        QCOMPARE(Stored(QStringLiteral("R1"), "ROOM_STATUS_ID"), kReserved);
    }

    void verify()
    {
        TScopedMessageRecorder rec;
        TRoomList list;
        QVERIFY(list.Query.Locate(QStringLiteral("ROOM_RECORD_ID"), QStringLiteral("R1")));
        auto f = Open(list.Input(false, false));
        QVERIFY(f->button_Ok->isEnabled());
        QVERIFY(f->Button_Return->isEnabled());
        {
            // The room's own status: nothing written.
            QStringList seen;
            TScopedModalRunner runner(ChooseStatus(kForSale, &seen));
            f->button_Ok->click();
            QCOMPARE(seen, QStringList{QStringLiteral("房产状态选择窗口")});
            QCOMPARE(Stored(QStringLiteral("R1"), "VERIFY_NAME"), QString());
        }
        {
            TScopedModalRunner runner(ChooseStatus(kReserved));
            f->button_Ok->click();
            QVERIFY2(rec.Recorder.Shown.isEmpty(), qPrintable(rec.Recorder.LastText()));
            QCOMPARE(Stored(QStringLiteral("R1"), "ROOM_STATUS_ID"), kReserved);
            QCOMPARE(Stored(QStringLiteral("R1"), "VERIFY_NAME"), SessionUserName);
            QCOMPARE(Stored(QStringLiteral("R1"), "EDIT_NAME"), QString());
            QCOMPARE(list.Query.State(), TDataSetState::Browse);
            QCOMPARE(f->Panel3->text(), QStringLiteral("预售"));
        }
        {
            // Changed meanwhile elsewhere: refused, nothing written.
            Exec(QStringLiteral("UPDATE QZ_ROOM_TABLE SET ROOM_STATUS_ID = ? WHERE ROOM_RECORD_ID = 'R1'"), {kForSale});
            TScopedModalRunner runner(ChooseStatus(kSold));
            f->button_Ok->click();
            QCOMPARE(rec.Recorder.LastText(),
                     QStringLiteral("该房产的状态已经被其他用户审核成 待售，请重新打开窗口刷新数据后再审核"));
            QCOMPARE(Stored(QStringLiteral("R1"), "ROOM_STATUS_ID"), kForSale);
            QCOMPARE(list.Query.UpdateObject(), &list.UpdateSQL1);
        }
        // Without the Verify right the verify and the return are off.
        TEditRoomInput in = list.Input(false, false);
        in.Rights.Verify = false;
        auto g = Open(in);
        QVERIFY(!g->button_Ok->isEnabled());
        QVERIFY(!g->Button_Return->isEnabled());
    }

    // The copy: a new unit without the sale; saved unchanged in the same node, "房号重复".
    void copyAndProjectChoice()
    {
        TScopedMessageRecorder rec;
        TRoomList list;
        QVERIFY(list.Query.Locate(QStringLiteral("ROOM_RECORD_ID"), QStringLiteral("R2")));
        auto f = Open(list.Input(false, false));
        f->Button_Copy->click();
        QCOMPARE(list.Query.State(), TDataSetState::Insert);
        QVERIFY(list.Field("ROOM_RECORD_ID") != QLatin1String("R2"));
        QCOMPARE(list.Field("ROOM_ID"), QStringLiteral("102"));
        QCOMPARE(list.Field("ROOM_STATUS_ID"), kForSale);
        QCOMPARE(list.Field("CLIENT_NAME"), QString());
        QCOMPARE(list.Field("VERIFY_NAME"), QString());
        QCOMPARE(Money(list, "ROOM_PAY_MONEY"), QStringLiteral("0"));
        QCOMPARE(Money(list, "REAL_ROOM_SUM_MONEY"), QStringLiteral("540000"));
        QCOMPARE(Money(list, "REAL_SELL_PRICE"), QStringLiteral("6000"));
        f->button_save->click();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("房号重复"));

        // Moved to another node: address, sort key and the number check follow.
        TScopedModalRunner runner([&](QDialog& d) {
            auto* p = qobject_cast<TSelectRegionForm*>(&d);
            if (!p)
                return int(mrCancel);
            p->RegionID = QStringLiteral("002001");
            return int(mrOk);
        });
        f->Button_Item->click();
        QCOMPARE(list.Field("REGION_RECORD_ID"), QStringLiteral("002001"));
        QCOMPARE(list.Field("HOUSE_ADD"), QStringLiteral("滨江苑A座"));
        QCOMPARE(list.Field("HOUSE_ORDER_ID"), QStringLiteral("002001"));
        QCOMPARE(f->Label240->Caption(), QStringLiteral("滨江苑A座"));
        QVERIFY(f->Button_Item->isEnabled());
        rec.Recorder.Clear();
        f->button_save->click();
        QVERIFY2(rec.Recorder.Shown.isEmpty(), qPrintable(rec.Recorder.LastText()));
        const QString id = list.Field("ROOM_RECORD_ID");
        QCOMPARE(Stored(id, "REGION_RECORD_ID"), QStringLiteral("002001"));
        QCOMPARE(Stored(id, "ROOM_OWE_MONEY"), QStringLiteral("540000"));
        QCOMPARE(Stored(QStringLiteral("R2"), "CLIENT_NAME"), QStringLiteral("李四"));
    }

    // The side buttons: a new room needs its number and the save's checks
    // before any window opens on it; the money windows need their rights.
    // An attached room of 100000.50 added while R1 is edited: its sum comes
    // back into the row being edited and the rules run on that row, so the
    // total follows the unit price typed before (6000 × 100 + 100000.50),
    // the amount owed and the agency commission (2 %) follow the total, and
    // the save stores what the screen shows. Without the new price the
    // commission is 2 % of 600000.50.
    void writeBackWhileEditing_data()
    {
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("commission");
        QTest::newRow("price kept") << "" << "600000.5" << "12000";
        QTest::newRow("price typed first") << "6000" << "700000.5" << "14000";
    }
    void writeBackWhileEditing()
    {
        QFETCH(QString, price);
        QFETCH(QString, total);
        QFETCH(QString, commission);
        Exec(QStringLiteral("UPDATE QZ_ROOM_TABLE SET CONTRACT_RATE = 2, CONTRACT_REAL_MONEY = 10000 WHERE ROOM_RECORD_ID = 'R1'"));
        TScopedMessageRecorder rec;
        TRoomList list;
        TScopedFormStandIn<TSelectClientRoomPertainRoomInput> pertain;
        pertain.SetAnswer([](const TSelectClientRoomPertainRoomInput&) {
            ExecSQL(kDataBaseAlias, QStringLiteral("INSERT INTO QZ_REAL_PERTAIN_ROOM_TABLE (ROOM_RECORD_ID, PERTAIN_ROOM_NAME, "
                                                   "REAL_PERTAIN_ROOM_MONEY) VALUES ('R1', '车位', 100000.50)"));
            return int(mrOk);
        });
        QVERIFY(list.Query.Locate(QStringLiteral("ROOM_RECORD_ID"), QStringLiteral("R1")));
        auto f = Open(list.Input(false, true));
        if (!price.isEmpty())
            Type(*f, "QZDBEdit_REAL_SELL_PRICE", price);
        f->OpenPertainRooms(true);
        QCOMPARE(pertain.Inputs().size(), 1);
        QCOMPARE(list.Query.State(), TDataSetState::Edit);
        QCOMPARE(Money(list, "REAL_ROOM_SUM_MONEY"), total);
        QCOMPARE(Money(list, "ROOM_OWE_MONEY"), total);
        QCOMPARE(Money(list, "CONTRACT_REAL_MONEY"), commission);
        f->button_save->click();
        QVERIFY2(rec.Recorder.Shown.isEmpty(), qPrintable(rec.Recorder.LastText()));
        QCOMPARE(Stored(QStringLiteral("R1"), "REAL_PERTAIN_ROOM_MONEY"), QStringLiteral("100000.5"));
        QCOMPARE(Stored(QStringLiteral("R1"), "REAL_ROOM_SUM_MONEY"), total);
        QCOMPARE(Stored(QStringLiteral("R1"), "ROOM_OWE_MONEY"), total);
        QCOMPARE(Stored(QStringLiteral("R1"), "CONTRACT_REAL_MONEY"), commission);
    }

    // As a clerk works: a new unit price typed on R1 (100 m², stored at 5000),
    // an attached room of 100,000.50 and receipts of 280,000.25 added in the
    // windows opened from the money editors' buttons (Alt+Down). What the
    // editor shows follows the row being edited (6000 × 100 + 100,000.50),
    // not the room money stored, and it is what the save stores.
    void shownTotalsFollowTheEditAfterTheMoneyWindows()
    {
        TScopedMessageRecorder rec;
        TRoomList list;
        TScopedFormStandIn<TSelectClientRoomPertainRoomInput> pertain;
        pertain.SetAnswer([](const TSelectClientRoomPertainRoomInput&) {
            ExecSQL(kDataBaseAlias, QStringLiteral("INSERT INTO QZ_REAL_PERTAIN_ROOM_TABLE (ROOM_RECORD_ID, PERTAIN_ROOM_NAME, "
                                                   "REAL_PERTAIN_ROOM_MONEY) VALUES ('R1', '车位', 100000.50)"));
            return int(mrOk);
        });
        // The receipts window stores the receipt and, as it closes, the sums of the room.
        TScopedFormStandIn<TSelectRoomIntoMneyEditInput> receipts;
        receipts.SetAnswer([](const TSelectRoomIntoMneyEditInput& in) {
            ExecSQL(kDataBaseAlias, QStringLiteral("INSERT INTO QZ_ROOM_PAY_MONEY_TABLE (ROOM_RECORD_ID, PAY_RECORD_ID, PAY_TYPE, "
                                                   "PAY_ROOM_MONEY, STATUS) VALUES ('R1', 'P1', '首付款', 280000.25, '未审核')"));
            StoreRoomSums(*in.QyRoom, {RoomFirstPaySum(), RoomPaySum()});
            return int(mrOk);
        });
        if (GetSQLString(kDataBaseAlias, QStringLiteral("SELECT COUNT(*) FROM SYS_USER_TABLE WHERE USE_ID = ?"), {SessionUserID})
            == QLatin1String("0"))
            Exec(QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, USE_PASSWORD, SYS_USER, STOP_RIGHT) "
                                "VALUES (?, ?, 'x', '否', '有效')"),
                 {SessionUserID, SessionUserName});
        Exec(QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, BROWSE_RIGHT) SELECT ?, P.COMPOSE_ID, "
                            "P.PROGRAM_ID, '是' FROM SYS_PROGRAM_TABLE P WHERE P.PROGRAM_NAME = '房产销售收款资料管理'"),
             {SessionUserID});
        QVERIFY(list.Query.Locate(QStringLiteral("ROOM_RECORD_ID"), QStringLiteral("R1")));
        TEditRoomInput input = list.Input(false, true);
        input.MoneyDecimalNumber = 2;
        auto f = Open(input);
        Type(*f, "QZDBEdit_REAL_SELL_PRICE", QStringLiteral("6000"));
        auto openWindow = [&](const char* editor) {
            auto* e = f->Editor<TQZDBComboEdit>(QString::fromLatin1(editor));
            QVERIFY2(e && e->isVisible(), editor);
            e->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(e, Qt::Key_Down, Qt::AltModifier);
        };
        openWindow("QZDBComboEdit_REAL_PERTAIN_ROOM_MONEY");
        QCOMPARE(pertain.Inputs().size(), 1);
        openWindow("QZDBComboEdit_ROOM_PAY_MONEY");
        QCOMPARE(receipts.Inputs().size(), 1);
        QCOMPARE(list.Query.State(), TDataSetState::Edit);
        auto shown = [&](const char* editor) {
            auto* e = f->Editor<QLineEdit>(QString::fromLatin1(editor));
            return e ? MoneyTextToDecimal(e->text()).ToString() : QStringLiteral("no editor");
        };
        QCOMPARE(shown("QZDBEdit_REAL_ROOM_MONEY"), QStringLiteral("600000"));
        QCOMPARE(shown("QZDBEdit_REAL_ROOM_SUM_MONEY"), QStringLiteral("700000.5"));
        QCOMPARE(shown("QZDBEdit_ROOM_OWE_MONEY"), QStringLiteral("420000.25"));
        f->button_save->click();
        QVERIFY2(rec.Recorder.Shown.isEmpty(), qPrintable(rec.Recorder.LastText()));
        QCOMPARE(Stored(QStringLiteral("R1"), "REAL_ROOM_SUM_MONEY"), QStringLiteral("700000.5"));
        QCOMPARE(Stored(QStringLiteral("R1"), "ROOM_OWE_MONEY"), QStringLiteral("420000.25"));
        QCOMPARE(shown("QZDBEdit_ROOM_OWE_MONEY"), QStringLiteral("420000.25"));
    }

    // The same write-back on a room only shown: what follows the new total
    // (the agency commission, here of three decimals by the money setting)
    // is written at once, at its column's two decimals on both back-ends.
    void writeBackOfAShownRoomAtTheColumnsScale()
    {
        Exec(QStringLiteral("UPDATE QZ_ROOM_TABLE SET REAL_ROOM_MONEY = 100, REAL_ROOM_SUM_MONEY = 100, ROOM_OWE_MONEY = 100, "
                            "CONTRACT_RATE = 1 WHERE ROOM_RECORD_ID = 'R1'"));
        TScopedMessageRecorder rec;
        TRoomList list;
        TScopedFormStandIn<TSelectClientRoomPertainRoomInput> pertain;
        pertain.SetAnswer([](const TSelectClientRoomPertainRoomInput&) {
            ExecSQL(kDataBaseAlias, QStringLiteral("INSERT INTO QZ_REAL_PERTAIN_ROOM_TABLE (ROOM_RECORD_ID, PERTAIN_ROOM_NAME, "
                                                   "REAL_PERTAIN_ROOM_MONEY) VALUES ('R1', '储藏室', 0.5)"));
            return int(mrOk);
        });
        QVERIFY(list.Query.Locate(QStringLiteral("ROOM_RECORD_ID"), QStringLiteral("R1")));
        TEditRoomInput input = list.Input(false, false);
        input.MoneyDecimalNumber = 3;
        auto f = Open(input);
        f->OpenPertainRooms(true);
        QCOMPARE(list.Query.State(), TDataSetState::Browse);
        QCOMPARE(Stored(QStringLiteral("R1"), "REAL_ROOM_SUM_MONEY"), QStringLiteral("100.5"));
        QCOMPARE(Stored(QStringLiteral("R1"), "CONTRACT_REAL_MONEY"), QStringLiteral("1.01"));
        QCOMPARE(Money(list, "CONTRACT_REAL_MONEY"), QStringLiteral("1.01"));
    }

    void sideButtons()
    {
        TScopedMessageRecorder rec;
        TRoomList list;
        TScopedFormStandIn<TSelectRoomIntoMneyEditInput> receipts;
        auto f = Open(list.Input(true, false));
        f->SpeedButton4->click();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("您没有房产销售收付款资料的浏览权限"));
        f->SpeedButton8->click();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("您没有房产付款计划资料的浏览权限"));
        if (GetSQLString(kDataBaseAlias, QStringLiteral("SELECT COUNT(*) FROM SYS_USER_TABLE WHERE USE_ID = ?"), {SessionUserID})
            == QLatin1String("0"))
            Exec(QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, USE_PASSWORD, SYS_USER, STOP_RIGHT) "
                                "VALUES (?, ?, 'x', '否', '有效')"),
                 {SessionUserID, SessionUserName});
        Exec(QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, BROWSE_RIGHT) SELECT ?, P.COMPOSE_ID, "
                            "P.PROGRAM_ID, '是' FROM SYS_PROGRAM_TABLE P WHERE P.PROGRAM_NAME = '房产销售收款资料管理'"),
             {SessionUserID});
        rec.Recorder.Clear();
        f->SpeedButton4->click();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("房产编号字段里必须输入房号"));
        Type(*f, "QZDBEdit_ROOM_ID", QStringLiteral("101"));
        f->SpeedButton4->click();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("房号重复"));
        QCOMPARE(receipts.Inputs().size(), 0);
        QCOMPARE(list.Query.State(), TDataSetState::Insert);

        Type(*f, "QZDBEdit_ROOM_ID", QStringLiteral("105"));
        rec.Recorder.Clear();
        f->SpeedButton4->click();
        QVERIFY2(rec.Recorder.Shown.isEmpty(), qPrintable(rec.Recorder.LastText()));
        QCOMPARE(receipts.Inputs().size(), 1);
        QCOMPARE(receipts.Last().QyRoom.data(), &list.Query);
        QCOMPARE(list.Query.State(), TDataSetState::Edit);
        QCOMPARE(Stored(list.Field("ROOM_RECORD_ID"), "ROOM_ID"), QStringLiteral("105"));
        QVERIFY(f->SpeedButton4->isEnabled());
        f->SpeedButton7->click();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("您没有房产销售人员佣金管理的浏览权限"));
    }

    // A computed amount its column cannot hold is refused at the save.
    void tooLargeForItsColumn()
    {
        TScopedMessageRecorder rec;
        TRoomList list;
        QVERIFY(list.Query.Locate(QStringLiteral("ROOM_RECORD_ID"), QStringLiteral("R1")));
        auto f = Open(list.Input(false, true));
        Type(*f, "QZDBEdit_BUILD_AREA", QStringLiteral("99999999999"));
        Type(*f, "QZDBEdit_REAL_SELL_PRICE", QStringLiteral("99999999999"));
        f->button_save->click();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("数据太大,不能保存数据"));
        QCOMPARE(Stored(QStringLiteral("R1"), "REAL_ROOM_MONEY"), QStringLiteral("500000"));
    }

    // The window as the user sees it on a room being edited, and the navigation.
    // Enter in an empty date: the picker shown and answered by its own key
    // writes the date, and the typing goes on in the field after it.
    void enterThroughAPickerMovesOn_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("value"); // empty: the work date
        QTest::newRow("sale date, Enter") << "SELL_DATE" << int(Qt::Key_Return) << "";
    }
    void enterThroughAPickerMovesOn()
    {
        QFETCH(QString, column);
        QFETCH(int, answer);
        QFETCH(QString, value);
        QString opened;
        TScopedModalRunner runner([&](QDialog& d) {
            opened = d.windowTitle();
            return ExecAnsweredByKeys(d, [&] { PressKey(Qt::Key(answer)); });
        });
        TRoomList list;
        auto f = Open(list.Input(false, true));
        list.Query.FieldByName(column).SetAsString(QString());
        auto* field = f->Editor<QLineEdit>(QStringLiteral("QZDBComboEdit_") + column);
        QVERIFY(field && field->isVisible());
        QWidget* expected = field->nextInFocusChain();
        while (expected && (!(expected->focusPolicy() & Qt::TabFocus) || !expected->isVisible() || !expected->isEnabled()
                            || field->isAncestorOf(expected)))
            expected = expected->nextInFocusChain();
        field->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(field->hasFocus());
        PressKey(Qt::Key_Return);
        QVERIFY(!opened.isEmpty());
        QCOMPARE(list.Field(column.toLatin1().constData()).left(10), value.isEmpty() ? SessionWorkDate.left(10) : value);
        TypeWhereFocused(*f, QStringLiteral("6"));
        QVERIFY(expected);
        QCOMPARE(QApplication::focusWidget(), expected);
        f->button_cancel->click();
    }

    // Keys alone, the pickers shown. The room edited: 项目选择 (a button
    // that takes no focus) moves it to 滨江苑A座 by the picker's keys, the
    // keys typed next go on in the room number that had the focus, and F8
    // saves. Then F3 opens the status list with the keyboard in it: Down
    // and F3 verify the room to the second status listed, not the first.
    void keysThroughTheEditorsPickers()
    {
        TScopedMessageRecorder rec;
        QStringList statuses;
        QString title;
        TScopedModalRunner runner([&](QDialog& d) {
            title = d.windowTitle();
            if (auto* status = qobject_cast<TSelectRoomStatusForm*>(&d))
                return ExecAnsweredByKeys(d, [&, status] {
                    statuses = FieldColumn(status->Query, "ROOM_STATUS_ID");
                    PressKey(Qt::Key_Down);
                    PressKey(Qt::Key_F3);
                });
            // 房产项目 → 晴川花园 → 滨江苑, opened, → A座; Esc runs 确定.
            return ExecAnsweredByKeys(d, [] {
                for (Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Down, Qt::Key_Escape})
                    PressKey(key);
            });
        });
        TRoomList list;
        QVERIFY(list.Query.Locate(QStringLiteral("ROOM_RECORD_ID"), QStringLiteral("R1")));
        auto f = Open(list.Input(false, true));
        auto* number = f->Editor<QLineEdit>(QStringLiteral("QZDBEdit_ROOM_ID"));
        QVERIFY(number && number->isVisible());
        TypeInto(*f, number, QStringLiteral("10"));
        QTest::mouseClick(f->Button_Item, Qt::LeftButton);
        QCOMPARE(title, QStringLiteral("房产项目选择窗口"));
        QCOMPARE(list.Field("REGION_RECORD_ID"), QStringLiteral("002001"));
        TypeWhereFocusReturns(*f, QStringLiteral("9"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(number));
        PressKey(Qt::Key_F8);
        QVERIFY2(rec.Recorder.Shown.isEmpty(), qPrintable(rec.Recorder.LastText()));
        QCOMPARE(Stored(QStringLiteral("R1"), "ROOM_ID"), QStringLiteral("109"));
        QCOMPARE(Stored(QStringLiteral("R1"), "HOUSE_ADD"), QStringLiteral("滨江苑A座"));

        PressKey(Qt::Key_F3);
        QCOMPARE(title, QStringLiteral("房产状态选择窗口"));
        QCOMPARE(statuses.size(), 3);
        QVERIFY(statuses.value(1) != kForSale);
        QVERIFY2(rec.Recorder.Shown.isEmpty(), qPrintable(rec.Recorder.LastText()));
        QCOMPARE(Stored(QStringLiteral("R1"), "ROOM_STATUS_ID"), statuses.value(1));
        QCOMPARE(Stored(QStringLiteral("R1"), "VERIFY_NAME"), SessionUserName);
    }

    void screen()
    {
        TScopedMessageRecorder rec;
        TRoomList list;
        QVERIFY(list.Query.Locate(QStringLiteral("ROOM_RECORD_ID"), QStringLiteral("R1")));
        auto f = Open(list.Input(false, true));
        Type(*f, "QZLDBComboEdit_BUILD_AREA", QStringLiteral("98"));
        QCOMPARE(f->windowTitle(), QStringLiteral("房产和客户资料录入编辑窗口"));
        QCOMPARE(f->Label240->Caption(), QStringLiteral("晴川花园1号楼一层"));
        QCOMPARE(f->Panel3->text(), QStringLiteral("待售"));
        QStringList commands;
        for (QWidget* b : {static_cast<QWidget*>(f->Button_add), static_cast<QWidget*>(f->button_save),
                           static_cast<QWidget*>(f->Button_Copy), static_cast<QWidget*>(f->Button_Item),
                           static_cast<QWidget*>(f->button_Ok), static_cast<QWidget*>(f->Button_Return)})
            commands << static_cast<QToolButton*>(b)->text();
        QCOMPARE(commands, (QStringList{QStringLiteral("增加[F5]"), QStringLiteral("保存[F8]"), QStringLiteral("房产复制"),
                                        QStringLiteral("项目选择"), QStringLiteral("审核[F3]"), QStringLiteral("退房")}));
        QVERIFY(f->Button_add->x() < f->button_save->x() && f->button_save->x() < f->Button_Copy->x()
                && f->Button_Copy->x() < f->button_Ok->x());
        auto* measured = f->Editor<QWidget>(QStringLiteral("QZLDBComboEdit_BUILD_AREA"));
        QVERIFY(measured->isVisible());
        QVERIFY(measured->geometry().bottom() < f->Panel3->geometry().top());
        QCOMPARE(f->Editor<QLabel>(QStringLiteral("Label59"))->text(), QStringLiteral("实测建筑面积"));
        QVERIFY(f->Panel1->y() > f->Panel4->y() && f->Panel5->y() > f->Panel1->y());
        QVERIFY(f->grab().toImage().save(QDir(ScreenshotFolder()).filePath(QStringLiteral("editroom.png"))));
        f->button_cancel->click();
        f->button1_first->click();
        f->button1_prior->click();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("已到第一个纪录"));
    }
};

QTEST_MAIN(TestEditRoom)
#include "tst_editroom.moc"
