// QZ_DB_TEST: the agency contract: its rules as a table of typed values and
// what they write, the window as a user types into it on the room list it is
// handed (the edit refused without a room, a locked room editable only with
// the Currency flag, the heading following the list), and the project
// company window, which writes only its two columns.
#include "EditContractCompanyFormUnit.h"
#include "EditContractRoomFormUnit.h"
#include "QZDataBaseUnit.h"
#include "QZMessageService.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"
#include "QZTestDb.h"
#include "QZTestPictures.h"
#include "QZTestSession.h"
#include "QZTestTyping.h"
#include "QZUpdateSQL.h"

#include <QDir>
#include <QtTest>

namespace {

// QVERIFY2 returns only from the function it stands in, so a statement that fails marks the test
// as failed but the calling test still runs on past this call.
void Exec(const QString& sql, const QVariantList& params = {}) { QVERIFY2(ExecSQL(kDataBaseAlias, sql, params), qPrintable(sql)); }
QString Stored(const QString& sql, const QVariantList& params = {}) { return GetSQLString(kDataBaseAlias, sql, params); }
QString Number(const QString& text) { return text.isEmpty() ? text : QString::number(text.toDouble(), 'f', 10).remove(QRegularExpression(QStringLiteral("\\.?0+$"))); }

// The property browser's room list as the contract window meets it: the room
// columns, the address and the status name, written back by the room's id.
struct TRoomList {
    // The window works on this query through a pointer, so a list has to outlive its window. The
    // tests declare the list first, and the window is then destroyed before it.
    TQZQuery Query;
    TQZUpdateSQL Writer;
    TRoomList()
    {
        Query.SetDatabaseName(kDataBaseAlias);
        StampSessionValues(&Query, true);
        // The LEFT JOIN keeps rooms whose status id is empty or unknown. The order by ROOM_ID is
        // what the tests rely on when they expect 101 on opening and 102 after the next button.
        Query.SetSQL(QStringLiteral(
            "SELECT A.ROOM_RECORD_ID, A.ROOM_ID, A.HOUSE_ADD, A.SELL_AREA, A.BUILD_AREA, A.INSIDE_AREA, "
            "A.REAL_ROOM_SUM_MONEY, A.CONTRACT_PRICE, A.CONTRACT_RATE, A.CONTRACT_SELL_MONEY, A.CONTRACT_MONEY, "
            "A.CONTRACT_REAL_MONEY, A.CONTRACT_OUT_MONEY, A.HOUSE_ADD || A.ROOM_ID AS ROOM_ADD, B.ROOM_STATUS AS STATUS "
            "FROM QZ_ROOM_TABLE A LEFT JOIN QZ_ROOM_STATUS_TABLE B ON A.ROOM_STATUS_ID = B.ROOM_STATUS_ID ORDER BY A.ROOM_ID"));
        Query.SetCachedUpdates(true);
        // Writes the six contract columns and nothing else of the room; the joined STATUS and the
        // computed ROOM_ADD are there for display and have no place in the update.
        Writer.ModifySQL = {QStringLiteral(
            "UPDATE QZ_ROOM_TABLE SET CONTRACT_PRICE = :CONTRACT_PRICE, CONTRACT_RATE = :CONTRACT_RATE, "
            "CONTRACT_SELL_MONEY = :CONTRACT_SELL_MONEY, CONTRACT_MONEY = :CONTRACT_MONEY, "
            "CONTRACT_REAL_MONEY = :CONTRACT_REAL_MONEY, CONTRACT_OUT_MONEY = :CONTRACT_OUT_MONEY "
            "WHERE ROOM_RECORD_ID = :OLD_ROOM_RECORD_ID")};
        Query.SetUpdateObject(&Writer);
        Query.StoreTableName(QStringLiteral("QZ_ROOM_TABLE"));
        Query.ActiveStatus = true;
        // The status name that locks a room. It is compared with the name the join brings in, not
        // with the status id, so the list has to select STATUS.
        Query.SetStatusEditEndValue(QStringLiteral("已售"));
        Query.OpenData();
    }
};

} // namespace

class TestContract : public QObject {
    Q_OBJECT
private:
    // Qt Test runs init() and cleanup() around every test function and every data row, so no test
    // sees rows another one stored.
    std::unique_ptr<TQZTestDb> m_db;

    // Opens the contract window on the caller's list with the right to add. The Currency flag
    // stays off unless asked for, which is the case where a locked room must be refused. The input
    // is handed over before show().
    TQZFormPtr<TEditContractRoomForm> Window(TRoomList& rooms, bool currency = false)
    {
        auto f = MakeForm<TEditContractRoomForm>(nullptr);
        TEditContractRoomInput input;
        input.RoomQuery = &rooms.Query;
        input.Rights.Add = true;
        input.Rights.Currency = currency;
        input.MoneyDecimalNumber = 2;
        input.PriceDecimalNumber = 2;
        f->TakeInput(input);
        f->show();
        return f;
    }

private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }
    void init()
    {
        m_db = FreshSessionDb();
        // The one project the tests use: the rooms hang on its id 001, and the company window is
        // expected to show 旧公司 from it.
        Exec(QStringLiteral("INSERT INTO QZ_REGION_TABLE (REGION_RECORD_ID, PRIOR_ID, REGION_NAME, ORDER_ID, REGION_TYPE, "
                            "CONTRACT_COMPANY) VALUES ('001', 'G001', '晴川花园', 1, '项目', '旧公司')"));
    }
    void cleanup() { m_db.reset(); }

    // The columns from sellMoney to total are the room's values before the typing, with 0 for an
    // amount not there yet. A column missing from "writes" must be left untouched, which is
    // different from "-".
    void rules_data()
    {
        // These numbers are cast straight to TContractTyped in rules(), so they have to follow the
        // order of that enum.
        QTest::addColumn<int>("typed"); // 0 price, 1 contract amount, 2 rate, 3 base commission
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("basis");
        QTest::addColumn<double>("sellMoney");
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("money");
        QTest::addColumn<double>("realMoney");
        QTest::addColumn<double>("total");  // the room's actual total
        QTest::addColumn<QString>("writes"); // column=value, "-" for emptied
        const QString byBuild = QStringLiteral("按建筑面积");
        // the room: built 100, inside 80
        QTest::newRow("price by built area") << 0 << 5000.0 << byBuild << 0.0 << 2.0 << 0.0 << 0.0
                                             << 520000.0 << "CONTRACT_SELL_MONEY=500000.00 CONTRACT_MONEY=10000.00 CONTRACT_OUT_MONEY=-";
        // The inside area counts here: 5000 × 80 = 400000, 2 % is 8000, and the premium is 10400 -
        // 8000 = 2400. The actual commission is read but not written.
        QTest::newRow("price by inside area") << 0 << 5000.0 << "按套内面积" << 0.0 << 2.0 << 0.0 << 10400.0
                                              << 520000.0 << "CONTRACT_SELL_MONEY=400000.00 CONTRACT_MONEY=8000.00 CONTRACT_OUT_MONEY=2400.00";
        // Without an area basis the unit price does not touch the contract amount: the 300000
        // already there stays, and the base commission is 2 % of it, 6000.
        QTest::newRow("price, one price for the room") << 0 << 5000.0 << "按房屋销售" << 300000.0 << 2.0 << 0.0 << 0.0
                                                       << 520000.0 << "CONTRACT_MONEY=6000.00 CONTRACT_OUT_MONEY=-";
        // The rate drives both commissions: 2 % of the contract amount 500000 is 10000, 2 % of the
        // room's total 520000 is 10400, and the premium is the difference, 400.
        QTest::newRow("rate") << 2 << 2.0 << byBuild << 500000.0 << 0.0 << 0.0 << 0.0
                              << 520000.0 << "CONTRACT_MONEY=10000.00 CONTRACT_REAL_MONEY=10400.00 CONTRACT_OUT_MONEY=400.00";
        // The rule run backwards: 510000 / 100 gives the price 5100. The base commission is 10200,
        // which leaves 10400 - 10200 = 200 as premium.
        QTest::newRow("contract amount by built area") << 1 << 510000.0 << byBuild << 0.0 << 2.0 << 0.0 << 10400.0
                                                       << 520000.0 << "CONTRACT_PRICE=5100.00 CONTRACT_MONEY=10200.00 CONTRACT_OUT_MONEY=200.00";
        // A room sold at one price has no unit price to derive, so the price is emptied, not set
        // to 0.
        QTest::newRow("contract amount, one price for the room") << 1 << 510000.0 << "按房屋销售" << 0.0 << 2.0 << 0.0 << 0.0
                                                                 << 520000.0 << "CONTRACT_PRICE=- CONTRACT_MONEY=10200.00 CONTRACT_OUT_MONEY=-";
        // The rate is worked out from the commission: 15000 / 500000 = 3 %. The actual commission
        // follows at 3 % of 520000 = 15600, replacing the old 10400, and the premium is 600.
        QTest::newRow("base commission") << 3 << 15000.0 << byBuild << 500000.0 << 2.0 << 10000.0 << 10400.0
                                         << 520000.0 << "CONTRACT_RATE=3.00 CONTRACT_REAL_MONEY=15600.00 CONTRACT_OUT_MONEY=600.00";
        QTest::newRow("base commission 0 empties the premium") << 3 << 0.0 << byBuild << 500000.0 << 2.0 << 10000.0 << 10400.0
                                                               << 520000.0 << "CONTRACT_RATE=0.00 CONTRACT_REAL_MONEY=0.00 CONTRACT_OUT_MONEY=-";
        // There is no contract amount to divide by, so the old rate of 2 is emptied, and with no
        // rate the actual commission comes to 0.00.
        QTest::newRow("base commission without a contract amount") << 3 << 10000.0 << byBuild << 0.0 << 2.0 << 0.0 << 10400.0
                                                                   << 520000.0 << "CONTRACT_RATE=- CONTRACT_REAL_MONEY=0.00 CONTRACT_OUT_MONEY=-";
        // With a total of 0 the actual commission is 0.00, and the premium is emptied rather than
        // shown as 0 - 10000.
        QTest::newRow("rate on a room without a total") << 2 << 2.0 << byBuild << 500000.0 << 0.0 << 0.0 << 0.0
                                                        << 0.0 << "CONTRACT_MONEY=10000.00 CONTRACT_REAL_MONEY=0.00 CONTRACT_OUT_MONEY=-";
    }
    // Calls the rule directly, with no window or room row involved. Areas are fixed at 100 and 80,
    // so that a mix-up of the two shows in the amounts.
    void rules()
    {
        QFETCH(int, typed);
        QFETCH(double, value);
        QFETCH(QString, basis);
        QFETCH(double, sellMoney);
        QFETCH(double, rate);
        QFETCH(double, money);
        QFETCH(double, realMoney);
        QFETCH(double, total);
        QFETCH(QString, writes);
        TContractRow row;
        row.SellArea = basis;
        row.BuildArea = 100;
        row.InsideArea = 80;
        row.RealSumMoney = total;
        row.SellMoney = sellMoney;
        row.Rate = rate;
        row.Money = money;
        row.RealMoney = realMoney;
        QStringList got;
        for (const auto& [column, v] : ContractRule(TContractTyped(typed), value, row, {2, QString(), 2, QString()}))
            got << column + QLatin1Char('=') + (v.isNull() ? QStringLiteral("-") : v.toString());
        // Comparing the joined text also pins the order of the writes, their two decimals, and
        // that no further column is written.
        QCOMPARE(got.join(QLatin1Char(' ')), writes);
    }

    // Runs the same rules through the edit boxes: what is typed in one box must show at once in
    // the boxes that depend on it, and the save must store it.
    void contractTypedIntoTheRoomList()
    {
        TScopedMessageRecorder rec;
        Exec(QStringLiteral("INSERT INTO QZ_ROOM_TABLE (REGION_RECORD_ID, ROOM_RECORD_ID, ROOM_ID, HOUSE_ADD, SELL_AREA, "
                            "BUILD_AREA, INSIDE_AREA, REAL_ROOM_SUM_MONEY) VALUES "
                            "('001', 'R1', '101', '晴川花园1号楼', '按建筑面积', 100, 80, 520000), "
                            "('001', 'R2', '102', '晴川花园1号楼', '按建筑面积', 90, 70, 0)"));
        TRoomList rooms;
        auto f = Window(rooms);
        QCOMPARE(f->windowTitle(), QStringLiteral("房产代理资料录入编辑窗口"));
        QCOMPARE(f->Label1->text(), QStringLiteral("晴川花园1号楼101"));
        f->button_edit->click();
        TypeInto(*f, f->QZLDBComboEdit1, QStringLiteral("5000"));
        QCOMPARE(Number(f->QZLDBComboEdit2->text()), QStringLiteral("500000"));
        TypeInto(*f, f->QZLDBComboEdit3, QStringLiteral("2"));
        QCOMPARE(Number(f->QZLDBComboEdit4->text()), QStringLiteral("10000"));
        QCOMPARE(Number(f->QZLDBComboEdit5->text()), QStringLiteral("10400"));
        QCOMPARE(Number(f->QZLDBComboEdit6->text()), QStringLiteral("400"));
        // the actual and premium commissions are typed freely
        TypeInto(*f, f->QZLDBComboEdit5, QStringLiteral("11000"));
        // The premium stays at 400 although 11000 - 10000 would be 1000: typing the actual
        // commission triggers no recalculation.
        QCOMPARE(Number(f->QZLDBComboEdit6->text()), QStringLiteral("400"));
        f->button_save->click();
        QVERIFY2(rec.Recorder.Shown.isEmpty(), qPrintable(rec.Recorder.LastText()));
        QCOMPARE(Number(Stored(QStringLiteral("SELECT CONTRACT_SELL_MONEY FROM QZ_ROOM_TABLE WHERE ROOM_RECORD_ID = 'R1'"))),
                 QStringLiteral("500000"));
        QCOMPARE(Number(Stored(QStringLiteral("SELECT CONTRACT_REAL_MONEY FROM QZ_ROOM_TABLE WHERE ROOM_RECORD_ID = 'R1'"))),
                 QStringLiteral("11000"));
        QCOMPARE(Number(Stored(QStringLiteral("SELECT CONTRACT_OUT_MONEY FROM QZ_ROOM_TABLE WHERE ROOM_RECORD_ID = 'R1'"))),
                 QStringLiteral("400"));

        // the heading follows the list; a base commission of 0 empties the premium
        f->button1_next->click();
        QCOMPARE(f->Label1->text(), QStringLiteral("晴川花园1号楼102"));
        f->button_edit->click();
        // R2 has a built area of 90, so 450000 / 90 gives the price 5000.
        TypeInto(*f, f->QZLDBComboEdit2, QStringLiteral("450000"));
        QCOMPARE(Number(f->QZLDBComboEdit1->text()), QStringLiteral("5000"));
        TypeInto(*f, f->QZLDBComboEdit4, QStringLiteral("0"));
        QCOMPARE(Number(f->QZLDBComboEdit3->text()), QStringLiteral("0"));
        QCOMPARE(f->QZLDBComboEdit6->text(), QString());
        f->button_cancel->click();
        // R2 was stored without a contract amount, so cancelling must bring back an empty box, not
        // the typed 450000.
        QCOMPARE(f->QZLDBComboEdit2->text(), QString());
    }

    void editNeedsARoomAndTheCurrencyFlagOnALockedOne()
    {
        TScopedMessageRecorder rec;
        {
            // No room is stored yet, so this list is empty. The block ends both list and window
            // before the first room is inserted.
            TRoomList none;
            auto f = Window(none);
            f->button_edit->click();
            QCOMPARE(rec.Recorder.Texts(), QStringList{QStringLiteral("要先录入房屋")});
            QVERIFY(!none.Query.IsEditing());
        }
        Exec(QStringLiteral("INSERT INTO QZ_ROOM_TABLE (REGION_RECORD_ID, ROOM_RECORD_ID, ROOM_ID, SELL_AREA, BUILD_AREA, "
                            "ROOM_STATUS_ID) VALUES ('001', 'R1', '101', '按建筑面积', 100, 'SS2007000003')"));
        rec.Recorder.Clear();
        TRoomList rooms;
        // Makes sure the status id really joins to the locking name; otherwise the refusal below
        // would prove nothing about the lock.
        QCOMPARE(rooms.Query.FieldByName(QStringLiteral("STATUS")).AsString(), QStringLiteral("已售"));
        {
            auto f = Window(rooms);
            f->button_edit->click();
            QCOMPARE(rec.Recorder.Texts().size(), 1);
            QVERIFY(rec.Recorder.LastText().contains(QStringLiteral("的记录不能编辑")));
            QVERIFY(!rooms.Query.IsEditing());
        }
        auto f = Window(rooms, true);
        f->button_edit->click();
        QVERIFY(rooms.Query.IsEditing());
        TypeInto(*f, f->QZLDBComboEdit1, QStringLiteral("5000"));
        f->button_save->click();
        // Still the single message from the refused window above: the edit and save with the
        // Currency flag added none.
        QCOMPARE(rec.Recorder.Texts().size(), 1);
        QCOMPARE(Number(Stored(QStringLiteral("SELECT CONTRACT_SELL_MONEY FROM QZ_ROOM_TABLE WHERE ROOM_RECORD_ID = 'R1'"))),
                 QStringLiteral("500000"));
        // The query belongs to the list and outlives the window, so the flag must not stay set on
        // it after the save.
        QVERIFY(!rooms.Query.ProgramEdit);
    }

    void companyOfTheProject()
    {
        TScopedMessageRecorder rec;
        auto window = [](const QString& project) {
            auto f = MakeForm<TEditContractCompanyForm>(nullptr);
            TEditContractCompanyInput input;
            input.ProjectID = project;
            input.TitleText = QStringLiteral("1号楼");
            input.Rights.Add = true;
            f->TakeInput(input);
            f->show();
            return f;
        };
        {
            // No project has the id 009, so the window opens without a row and the edit is
            // refused.
            auto empty = window(QStringLiteral("009"));
            empty->button_edit->click();
            QCOMPARE(rec.Recorder.Texts(), QStringList{QStringLiteral("要先录入房产项目")});
        }
        rec.Recorder.Clear();
        auto f = window(QStringLiteral("001"));
        QCOMPARE(f->windowTitle(), QStringLiteral("房产项目公司资料录入编辑窗口"));
        QCOMPARE(f->Label1->text(), QStringLiteral("1号楼"));
        QCOMPARE(f->QZDBEdit1->text(), QStringLiteral("旧公司"));
        for (QWidget* hidden : {static_cast<QWidget*>(f->Button_add), static_cast<QWidget*>(f->button_delete),
                                static_cast<QWidget*>(f->button_Ok), static_cast<QWidget*>(f->button1_next)})
            QVERIFY(!hidden->isVisible());
        f->button_edit->click();
        TypeInto(*f, f->QZDBEdit1, QStringLiteral("QZ Agency"));
        TypeInto(*f, f->QZDBEdit2, QStringLiteral("5%"));
        // another workstation renames the project meanwhile: the window leaves the name alone
        Exec(QStringLiteral("UPDATE QZ_REGION_TABLE SET REGION_NAME = '晴川新城' WHERE REGION_RECORD_ID = '001'"));
        QVERIFY(!f->close()); // not while the row is in edit
        f->button_save->click();
        // The one message comes from the refused close; the save itself must show none.
        QCOMPARE(rec.Recorder.Texts().size(), 1);
        QCOMPARE(Stored(QStringLiteral("SELECT CONTRACT_COMPANY FROM QZ_REGION_TABLE")), QStringLiteral("QZ Agency"));
        QCOMPARE(Stored(QStringLiteral("SELECT CONTRACT_COMPANY_NOTE FROM QZ_REGION_TABLE")), QStringLiteral("5%"));
        QCOMPARE(Stored(QStringLiteral("SELECT REGION_NAME FROM QZ_REGION_TABLE")), QStringLiteral("晴川新城"));
    }

    void renderedAsDesigned()
    {
        Exec(QStringLiteral("INSERT INTO QZ_ROOM_TABLE (REGION_RECORD_ID, ROOM_RECORD_ID, ROOM_ID, HOUSE_ADD, SELL_AREA, "
                            "BUILD_AREA, CONTRACT_PRICE, CONTRACT_RATE, CONTRACT_SELL_MONEY, CONTRACT_MONEY) VALUES "
                            "('001', 'R1', '101', '晴川花园1号楼', '按建筑面积', 100, 5000, 2, 500000, 10000)"));
        TRoomList rooms;
        auto f = Window(rooms);
        // Sizes and visibility are checked only after the window is exposed and pending events
        // have run, since the layout may not be settled before that.
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
        QCoreApplication::processEvents();
        QCOMPARE(f->Label1->width(), f->Panel1->width() - 5);
        QCOMPARE(f->Label1->alignment(), Qt::AlignCenter);
        QStringList labels;
        for (QLabel* l : f->Panel1->findChildren<QLabel*>())
            labels << l->text();
        // The captions spell out the formulas to the user, so a change to the rules has to be
        // carried into these texts too.
        for (const char* text : {"合同底价", "合同金额", "佣金比例", "底价佣金", "实售佣金", "溢价佣金", "合同金额=合同底价×销售面积",
                                 "底价佣金=合同金额×佣金比例", "实际佣金=实售金额×佣金比例", "溢价佣金=实际佣金－底价佣金"})
            QVERIFY2(labels.contains(QString::fromUtf8(text)), text);
        QCOMPARE(f->QZLDBComboEdit1->ButtonCaption(), QStringLiteral("元"));
        QCOMPARE(f->QZLDBComboEdit3->ButtonCaption(), QStringLiteral("%"));
        QCOMPARE(f->QZLDBComboEdit3->MaxLength(), 6);
        QCOMPARE(f->QZLDBComboEdit1->MaxLength(), 15);
        for (QWidget* shown : {static_cast<QWidget*>(f->button_edit), static_cast<QWidget*>(f->button_save),
                               static_cast<QWidget*>(f->button_cancel), static_cast<QWidget*>(f->button_close),
                               static_cast<QWidget*>(f->button1_first), static_cast<QWidget*>(f->button1_last)})
            QVERIFY(shown->isVisible());
        for (QWidget* hidden : {static_cast<QWidget*>(f->Button_add), static_cast<QWidget*>(f->button_delete),
                                static_cast<QWidget*>(f->Button_Print), static_cast<QWidget*>(f->button_Ok)})
            QVERIFY(!hidden->isVisible());
        // The picture is saved for a person to look at and is not compared with anything; the test
        // fails only if it cannot be written.
        QVERIFY(f->grab().save(QDir(ScreenshotFolder()).filePath(QStringLiteral("EditContractRoomForm.png"))));

        auto company = MakeForm<TEditContractCompanyForm>(nullptr);
        // Here the fields are set directly instead of through TakeInput(), and before show().
        company->ProjectID = QStringLiteral("001");
        company->TitleText = QStringLiteral("晴川花园");
        company->show();
        QVERIFY(QTest::qWaitForWindowExposed(company.get()));
        QVERIFY(company->grab().save(QDir(ScreenshotFolder()).filePath(QStringLiteral("EditContractCompanyForm.png"))));
    }
};

// Supplies main() with a QApplication, which the windows need. The moc file is included below
// because the Q_OBJECT class is declared in this source file, not in a header.
QTEST_MAIN(TestContract)
#include "tst_contract.moc"
