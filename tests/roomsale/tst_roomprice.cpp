// QZ_DB_TEST: the price adjustment of the listed rooms: the new price, room
// money, total and amount owed of one room per case (mode, basis, empty
// price, negative figure, sold room), the window's checks and messages, a
// run over rooms another workstation changes, a run that fails at its
// third room storing nothing, and the window by its keys.
#include "MoveRoomPriceFormUnit.h"
#include "QZDataBaseUnit.h"
#include "QZFooterUnit.h"
#include "QZMessageService.h"
#include "QZSQLUnit.h"
#include "QZTestPictures.h"
#include "QZTestSession.h"
#include "QZTestTyping.h"
#include "QZThreadUnit.h"
#include "QZUpdateSQL.h"

#include <QDir>
#include <QProgressBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QtTest>

namespace {

// A failing statement is reported with its SQL and fails the running test. QVERIFY2 returns from
// this helper only, so the caller continues with its next line.
void Exec(const QString& sql, const QVariantList& params = {})
{
    QVERIFY2(ExecSQL(kDataBaseAlias, sql, params), qPrintable(sql));
}

// Reads one column of one room straight from the database, past the list under test. Figures are
// brought to one decimal form, so that the expected values don't depend on how a back-end prints
// them. The column name is put into the text because a placeholder can stand only for a value.
QString Stored(const QString& room, const QString& column)
{
    const QString text =
        GetSQLString(kDataBaseAlias, QStringLiteral("SELECT %1 FROM QZ_ROOM_TABLE WHERE ROOM_RECORD_ID = ?").arg(column), {room});
    // The basis isn't a number, and an empty result must stay empty: the cases tell a column never
    // filled ("") from one the run set to 0 ("0").
    if (column == QLatin1String("SELL_AREA") || text.isEmpty())
        return text;
    return MoneyTextToDecimal(text).ToString();
}

// One room; empty texts are stored as null.
void AddRoom(const QString& id, const QString& basis, const QString& price, const QString& money,
             const QString& buildArea = QStringLiteral("100"), const QString& insideArea = QStringLiteral("80"),
             const QString& client = {}, const QString& status = QStringLiteral("SS2007000001"),
             const QString& pertain = {}, const QString& paid = {})
{
    // Gives the optional columns a real null, because an empty price and a price of 0 are separate
    // cases of the adjustment.
    auto v = [](const QString& t) { return t.isEmpty() ? QVariant() : QVariant(t); };
    // REAL_ROOM_SUM_MONEY and ROOM_OWE_MONEY are left out on purpose of the checks: they stay
    // empty until a run writes them, which shows whether a room was touched. The fixed 777 is a
    // measured top-up that no run may add in or change.
    Exec(QStringLiteral("INSERT INTO QZ_ROOM_TABLE (REGION_RECORD_ID, ROOM_RECORD_ID, ROOM_ID, ROOM_STATUS_ID, SELL_AREA, "
                        "REAL_SELL_PRICE, REAL_ROOM_MONEY, BUILD_AREA, INSIDE_AREA, CLIENT_NAME, "
                        "REAL_PERTAIN_ROOM_MONEY, ROOM_PAY_MONEY, SURVEY_DIFFERENCE_MONEY) "
                        "VALUES ('001001', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 777)"),
         {id, id, status, v(basis), v(price), v(money), v(buildArea), v(insideArea), v(client), v(pertain), v(paid)});
}

// The property browser's room list, written back by its own statement.
struct TPriceRooms {
    // The list that is handed to the run. It reads its rooms once, in the constructor, so a test
    // has to add them before it creates this struct.
    TQZQuery Query;
    TQZUpdateSQL Writer;
    TPriceRooms()
    {
        Query.setObjectName(QStringLiteral("Query"));
        Query.StoreTableName(QStringLiteral("QZ_ROOM_TABLE"));
        Query.SetCachedUpdates(true);
        Query.SetUpdateObject(&Writer);
        // Sets the basis and the four price figures and nothing else, and finds the room by the
        // key it had when it was read. A column added here would be written back from the list
        // over what others have stored since.
        Writer.ModifySQL = {QStringLiteral(
            "UPDATE QZ_ROOM_TABLE SET SELL_AREA = :SELL_AREA, REAL_SELL_PRICE = :REAL_SELL_PRICE, "
            "REAL_ROOM_MONEY = :REAL_ROOM_MONEY, REAL_ROOM_SUM_MONEY = :REAL_ROOM_SUM_MONEY, "
            "ROOM_OWE_MONEY = :ROOM_OWE_MONEY WHERE ROOM_RECORD_ID = :OLD_ROOM_RECORD_ID")};
        // The fixed order matters to the tests that depend on R1 coming first or on R3 being the
        // third room.
        Query.SetSQL(QStringLiteral("SELECT * FROM QZ_ROOM_TABLE ORDER BY ROOM_RECORD_ID"));
        Query.OpenData();
    }
};

// Money figures first, then price figures. 四舍五入 is ordinary rounding with halves going up, so a
// price of 4800.5 would become 4801.
const TPriceRounding kRounding{2, QStringLiteral("四舍五入"), 0, QStringLiteral("四舍五入")};

// The window shown on the list, with money to two decimals and prices whole.
struct TPriceWindow : TPriceRooms {
    // The list is a base class, so it is open before the form exists and is destroyed after it.
    // The form is given a pointer to the list and needs it for its whole life.
    TMoveRoomPriceForm Form;
    TPriceWindow()
    {
        Form.TakeInput({&Query, kRounding.MoneyDecimalNumber, kRounding.MoneySetAbandon, kRounding.PriceDecimalNumber,
                        kRounding.PriceSetAbandon});
        Form.show();
    }
};

} // namespace

// The tests up to runStoresAtTheColumnsScale call RunRoomPriceMove directly; those after it go
// through the window. Both kinds judge the result mainly by what is stored.
class TestRoomPrice : public QObject {
    Q_OBJECT
private:
    // Created in init and released in cleanup, which Qt calls around each test and each data row.
    // Every case therefore starts without rooms and can use the id R1 again.
    std::unique_ptr<TQZTestDb> m_db;

private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }
    void init() { m_db = FreshSessionDb(); }
    void cleanup() { m_db.reset(); }

    // One room per case: what is stored after the run.
    void adjustment_data()
    {
        // The mode travels as an int, which QTest can store without a registered type.
        // adjustment() casts it back to TPriceMove.
        QTest::addColumn<int>("move");
        QTest::addColumn<QString>("figure");
        // adjustment() reads these nine texts by position, so their order must match the
        // parameters of AddRoom as it passes them on. An empty text means null.
        QTest::addColumn<QStringList>("room"); // basis, price, money, build area, inside area, buyer, status, attached, paid
        QTest::addColumn<QStringList>("stored"); // basis, price, money, total, owed
        // The casts are written once here, which keeps the rows short enough to read.
        const int raiseA = int(TPriceMove::RaiseAmount), lowerA = int(TPriceMove::LowerAmount);
        const int raiseP = int(TPriceMove::RaisePercent), lowerP = int(TPriceMove::LowerPercent);
        const QString area = QStringLiteral("按建筑面积"), inside = QStringLiteral("按套内面积"),
                      whole = QStringLiteral("按房屋销售");
        const QString initial = QStringLiteral("SS2007000001"), sold = QStringLiteral("SS2007000003");
        // 5000 plus 10 % is 5500, and 5500 * 100 = 550000. With nothing attached and nothing paid,
        // the total and the amount owed equal the room money.
        QTest::newRow("10 % on 5000 by building area: 5500, money 550000")
            << raiseP << "10" << QStringList{area, "5000", "500000", "100", "80", "", initial, "", ""}
            << QStringList{area, "5500", "550000", "550000", "550000"};
        // 5000 - 200 = 4800, times the inside area of 80 gives 384000. The building area would
        // give 480000.
        QTest::newRow("lowered by amount by inside area")
            << lowerA << "200" << QStringList{inside, "5000", "400000", "100", "80", "", initial, "", ""}
            << QStringList{inside, "4800", "384000", "384000", "384000"};
        // The figure keeps its sign: 5000 + (-200) = 4800, the same as lowering by 200.
        QTest::newRow("a negative raise lowers")
            << raiseA << "-200" << QStringList{area, "5000", "500000", "100", "80", "", initial, "", ""}
            << QStringList{area, "4800", "480000", "480000", "480000"};
        // Everything is stored as 0, not as null, so the room still counts as having a price.
        QTest::newRow("100 % down: price and money 0")
            << lowerP << "100" << QStringList{inside, "5000", "400000", "100", "80", "", initial, "", ""}
            << QStringList{inside, "0", "0", "0", "0"};
        // 3.333 % of 300000 is 9999, which gives 309999. The percentage goes on the room money
        // here, and the unit price of 5000 stays although the room has one.
        QTest::newRow("sold at one price: the room money moves, rounded as money")
            << raiseP << "3.333" << QStringList{whole, "5000", "300000", "100", "80", "", initial, "", ""}
            << QStringList{whole, "5000", "309999", "309999", "309999"};
        // The price moves to 5100, but the money stays at 480000 and doesn't become 510000. The
        // total and the amount owed are still written, and the basis is filled in.
        QTest::newRow("empty basis: new price, money kept, stored by building area")
            << raiseA << "100" << QStringList{"", "5000", "480000", "100", "80", "", initial, "", ""}
            << QStringList{area, "5100", "480000", "480000", "480000"};
        // An empty price counts as 0, so the raise itself becomes the price: 0 + 300 = 300, and
        // 300 * 100 = 30000.
        QTest::newRow("empty price, amount mode: the amount")
            << raiseA << "300" << QStringList{area, "", "", "100", "80", "", initial, "", ""}
            << QStringList{area, "300", "30000", "30000", "30000"};
        // 10 % of an empty price is 0, and that 0 is stored: the room leaves the run with a price
        // of 0 where it had none.
        QTest::newRow("empty price, percentage mode: 0")
            << raiseP << "10" << QStringList{area, "", "", "100", "80", "", initial, "", ""}
            << QStringList{area, "0", "0", "0", "0"};
        // 5100 * 100 = 510000, plus 20000 attached is 530000, less 10000 paid is 520000. The 777
        // of AddRoom would show up in both sums if the top-up were counted.
        QTest::newRow("attached and paid: total without the top-up, less the paid amount")
            << raiseA << "100" << QStringList{area, "5000", "500000", "100", "80", "", initial, "20000", "10000"}
            << QStringList{area, "5100", "510000", "530000", "520000"};
        // The buyer alone makes the room sold, even with the initial status. The empty total and
        // amount owed prove that the run wrote nothing to it.
        QTest::newRow("a buyer: left as sold")
            << raiseA << "100" << QStringList{area, "5000", "500000", "100", "80", "李四", initial, "", ""}
            << QStringList{area, "5000", "500000", "", ""};
        // The other half of the rule: the status alone is enough, without a buyer.
        QTest::newRow("a completed status: left as sold")
            << raiseA << "100" << QStringList{area, "5000", "500000", "100", "80", "", sold, "", ""}
            << QStringList{area, "5000", "500000", "", ""};
    }
    void adjustment()
    {
        QFETCH(int, move);
        QFETCH(QString, figure);
        QFETCH(QStringList, room);
        QFETCH(QStringList, stored);
        // The room has to be stored before TPriceRooms is created on the next line, since the list
        // opens in its constructor.
        AddRoom(QStringLiteral("R1"), room[0], room[1], room[2], room[3], room[4], room[5], room[6], room[7], room[8]);
        TPriceRooms rooms;
        // Repeats the run's rule for a sold room, a buyer or the completed status, in order to
        // know the expected count.
        const bool sold = !room[5].isEmpty() || room[6] == QLatin1String("SS2007000003");
        // The return value counts the sold rooms that were passed over, not the rooms that were
        // repriced. An ordinary room therefore gives 0.
        QCOMPARE(RunRoomPriceMove(rooms.Query, TPriceMove(move), MoneyTextToDecimal(figure), kRounding), sold ? 1 : 0);
        const QStringList columns{"SELL_AREA", "REAL_SELL_PRICE", "REAL_ROOM_MONEY", "REAL_ROOM_SUM_MONEY", "ROOM_OWE_MONEY"};
        // The stored texts stand in the order of these columns. The message names the column and
        // its actual value, which a bare comparison would not show.
        for (int i = 0; i < columns.size(); ++i)
            QVERIFY2(Stored(QStringLiteral("R1"), columns[i]) == stored[i],
                     qPrintable(columns[i] + QStringLiteral(": ") + Stored(QStringLiteral("R1"), columns[i])));
        // Checked for sold and unsold rooms alike: the run must leave the measured top-up as
        // AddRoom stored it.
        QCOMPARE(Stored(QStringLiteral("R1"), QStringLiteral("SURVEY_DIFFERENCE_MONEY")), QStringLiteral("777"));
    }

    // Another workstation sells R1 and types a remark into R2 after the list
    // was read: the run decides "sold" from what is stored and writes only
    // the price columns, so R1 keeps its sale and price, R2 its remark; the
    // list shows the rooms as stored afterwards.
    void runOverRoomsChangedElsewhere()
    {
        AddRoom(QStringLiteral("R1"), QStringLiteral("按建筑面积"), QStringLiteral("5000"), QStringLiteral("500000"));
        AddRoom(QStringLiteral("R2"), QStringLiteral("按建筑面积"), QStringLiteral("5000"), QStringLiteral("500000"));
        // The list is read now, before the other link makes its changes. From here on it holds an
        // R1 without a buyer and an R2 without a remark.
        TPriceRooms rooms;
        // A connection of its own to the same database plays the other workstation, so its changes
        // don't pass through the list.
        auto other = m_db->OpenSecondLink(QStringLiteral("OTHER"));
        QVERIFY(ExecADOSQL(*other, QStringLiteral("UPDATE QZ_ROOM_TABLE SET CLIENT_NAME = '李四', SELL_EMPLOYEE_NAME = '王五', "
                                                  "SELL_DATE = '2024-03-04 00:00:00', ROOM_STATUS_ID = 'SS2007000003' "
                                                  "WHERE ROOM_RECORD_ID = 'R1'")));
        QVERIFY(ExecADOSQL(*other, QStringLiteral("UPDATE QZ_ROOM_TABLE SET ROOM_TEXT_NOTE = '朝南' WHERE ROOM_RECORD_ID = 'R2'")));
        // The 1 is R1, counted as sold although the list still shows it without a buyer. A run
        // that trusted the list would return 0 and reprice the room.
        QCOMPARE(RunRoomPriceMove(rooms.Query, TPriceMove::RaiseAmount, TQZDecimal::FromInteger(100), kRounding), 1);
        // Reads the column as plain text. Stored would try to turn names, dates and remarks into
        // decimals.
        auto text = [](const char* room, const char* column) {
            return GetSQLString(kDataBaseAlias,
                                QStringLiteral("SELECT %1 FROM QZ_ROOM_TABLE WHERE ROOM_RECORD_ID = ?").arg(QLatin1String(column)),
                                {QString::fromLatin1(room)});
        };
        QCOMPARE(text("R1", "CLIENT_NAME"), QStringLiteral("李四"));
        QCOMPARE(text("R1", "SELL_EMPLOYEE_NAME"), QStringLiteral("王五"));
        // Just the day is compared, which leaves the form of the time behind it open.
        QVERIFY(text("R1", "SELL_DATE").startsWith(QLatin1String("2024-03-04")));
        QCOMPARE(text("R1", "ROOM_STATUS_ID"), QStringLiteral("SS2007000003"));
        QCOMPARE(Stored(QStringLiteral("R1"), QStringLiteral("REAL_SELL_PRICE")), QStringLiteral("5000"));
        QCOMPARE(Stored(QStringLiteral("R1"), QStringLiteral("REAL_ROOM_MONEY")), QStringLiteral("500000"));
        QCOMPARE(text("R2", "ROOM_TEXT_NOTE"), QStringLiteral("朝南"));
        // R2 is repriced as usual, 5000 + 100 = 5100 and 100 * 5100 = 510000, beside the remark it
        // was given in the meantime.
        QCOMPARE(Stored(QStringLiteral("R2"), QStringLiteral("REAL_SELL_PRICE")), QStringLiteral("5100"));
        QCOMPARE(Stored(QStringLiteral("R2"), QStringLiteral("ROOM_OWE_MONEY")), QStringLiteral("510000"));
        // The buyer was never typed into this list, so finding it here shows that the run read the
        // rooms again. No pending updates may remain that could later write the old values back.
        QVERIFY(rooms.Query.Locate(QStringLiteral("ROOM_RECORD_ID"), QStringLiteral("R1")));
        QCOMPARE(rooms.Query.FieldByName(QStringLiteral("CLIENT_NAME")).AsString(), QStringLiteral("李四"));
        QVERIFY(!rooms.Query.UpdatesPending());
    }

    // The rooms the run read stay locked until it commits: another
    // workstation that sells R2 while the run is at R1 waits (here: gives up
    // after its lock timeout), so R2 is never repriced once it is sold.
    void runHoldsTheRoomsUntilTheCommit()
    {
        AddRoom(QStringLiteral("R1"), QStringLiteral("按建筑面积"), QStringLiteral("5000"), QStringLiteral("500000"));
        AddRoom(QStringLiteral("R2"), QStringLiteral("按建筑面积"), QStringLiteral("5000"), QStringLiteral("500000"));
        TPriceRooms rooms;
        auto other = m_db->OpenSecondLink(QStringLiteral("OTHER"));
        QSqlQuery setup(other->Handle());
        // The sale is attempted on the same thread as the run, from inside a signal. Without a
        // short timeout it could wait for a commit that can't come before it returns. PostgreSQL
        // sets the limit on locks, SQLite on a busy database.
        QVERIFY(setup.exec(other->Backend() == TBackend::PostgreSQL ? QStringLiteral("SET lock_timeout = '300ms'")
                                                                    : QStringLiteral("PRAGMA busy_timeout = 300")));
        // Passed to the run so that its progress bar gives the test a point in the middle of the
        // transaction.
        TQZThread progress;
        TQZProgressScope shown(progress);
        // The window paints a bar's move at most once every paint interval:
        // past it, the run's first move is painted at once.
        QThread::msleep(kProgressPaintInterval + 5);
        // Filled by the connected function and checked after the run. A QVERIFY inside that
        // function would leave only the function, not the test.
        QString blocked;
        bool tried = false;
        // The signal calls this directly while the run is going on. The bar's first step is the
        // moment wanted, when R2 has been read but not yet repriced, and tried keeps the sale to a
        // single attempt.
        QObject::connect(progress.Window()->ProgressBar1, &QProgressBar::valueChanged, [&](int at) {
            if (at != 1 || tried)
                return;
            tried = true;
            QSqlQuery sell(other->Handle());
            // The sale is expected to fail, and its error text is the evidence that R2 was locked.
            // If it went through, blocked would stay empty and the test would fail below.
            if (!sell.exec(QStringLiteral("UPDATE QZ_ROOM_TABLE SET CLIENT_NAME = '李四' WHERE ROOM_RECORD_ID = 'R2'")))
                blocked = sell.lastError().text();
        });
        // No room counts as sold, because the sale of R2 never took place.
        QCOMPARE(RunRoomPriceMove(rooms.Query, TPriceMove::RaiseAmount, TQZDecimal::FromInteger(100), kRounding, &progress), 0);
        // If the bar never reached 1, the sale was not attempted and the checks below would prove
        // nothing.
        QVERIFY(tried);
        QVERIFY2(!blocked.isEmpty(), "another workstation sold a room the run had read and was about to reprice");
        // R2 has its new price and still no buyer, so the failed sale left no trace beside the
        // run's own update.
        QCOMPARE(Stored(QStringLiteral("R2"), QStringLiteral("REAL_SELL_PRICE")), QStringLiteral("5100"));
        QCOMPARE(GetSQLString(kDataBaseAlias, QStringLiteral("SELECT CLIENT_NAME FROM QZ_ROOM_TABLE WHERE ROOM_RECORD_ID = 'R2'")),
                 QString());
    }

    // The run writes its figures at the columns' scale on both back-ends, as
    // the data sets do: a price of three decimals is stored at two, rounded
    // half away from zero, and sums alike everywhere.
    void runStoresAtTheColumnsScale()
    {
        // Sold at one price, so the amount goes on the room money: 1000 + 0.005 = 1000.005, which
        // is stored as 1000.01.
        AddRoom(QStringLiteral("R1"), QStringLiteral("按房屋销售"), QStringLiteral("5000"), QStringLiteral("1000"));
        // A building area of 1 makes the room money equal to the price, so both meet the same
        // half: 10.005 is stored as 10.01.
        AddRoom(QStringLiteral("R2"), QStringLiteral("按建筑面积"), QStringLiteral("10"), QStringLiteral("1000"), QStringLiteral("1"));
        TPriceRooms rooms;
        // Three decimals let the half cent through the run's own rounding, so that it is the
        // storing which has to round it. With kRounding it would be gone before that.
        const TPriceRounding fine{3, QStringLiteral("四舍五入"), 3, QStringLiteral("四舍五入")};
        RunRoomPriceMove(rooms.Query, TPriceMove::RaiseAmount, MoneyTextToDecimal(QStringLiteral("0.005")), fine);
        QCOMPARE(Stored(QStringLiteral("R1"), QStringLiteral("REAL_ROOM_MONEY")), QStringLiteral("1000.01"));
        QCOMPARE(Stored(QStringLiteral("R2"), QStringLiteral("REAL_SELL_PRICE")), QStringLiteral("10.01"));
        // 1000.01 + 10.01 = 1010.02. SQLite doesn't enforce the scale of a column, so figures
        // stored with three decimals would add up to 1010.01 there.
        QCOMPARE(MoneyTextToDecimal(GetSQLString(kDataBaseAlias, QStringLiteral("SELECT SUM(REAL_ROOM_MONEY) FROM QZ_ROOM_TABLE")))
                     .ToString(),
                 QStringLiteral("1010.02"));
    }

    // The checks of "确定" in order, each with its message and where the focus goes.
    void windowChecks_data()
    {
        // An empty radio name means that no mode is chosen, and an empty focus means that the
        // focus isn't checked.
        QTest::addColumn<QString>("radio");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no mode") << "" << "" << "必须选择调价方式" << "";
        // The four rows with a mode mix "0", "0.00" and an empty box, which all count as no
        // figure. The message follows the mode, the focus the box belonging to it.
        QTest::newRow("raise by 0") << "RadioButton4" << "0" << "必须输入每平方米销售价格上浮金额" << "QZEdit1";
        QTest::newRow("lower by nothing") << "RadioButton5" << "" << "必须输入每平方米销售价格下调金额" << "QZEdit1";
        QTest::newRow("raise by 0 %") << "RadioButton6" << "" << "必须输入每平方米销售价格上浮百分几" << "QZEdit2";
        QTest::newRow("lower by 0 %") << "RadioButton7" << "0.00" << "必须输入每平方米销售价格下调百分几" << "QZEdit2";
    }
    void windowChecks()
    {
        QFETCH(QString, radio);
        QFETCH(QString, amount);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        AddRoom(QStringLiteral("R1"), QStringLiteral("按建筑面积"), QStringLiteral("5000"), QStringLiteral("500000"));
        TPriceWindow rooms;
        TMoveRoomPriceForm& f = rooms.Form;
        // Records the texts of the messages, so that the test can compare them and is not held up
        // by a message box.
        TScopedMessageRecorder rec;
        // Both boxes are closed until a mode is chosen, so a figure can't be typed without one.
        QVERIFY(f.QZEdit1->isReadOnly() && f.QZEdit2->isReadOnly());
        if (!radio.isEmpty()) {
            f.findChild<QRadioButton*>(radio)->click();
            // The names differ in their last digit only, so comparing the texts is enough: 4 and 5
            // belong to the amount box, 6 and 7 to the percentage box.
            auto* box = radio <= QLatin1String("RadioButton5") ? f.QZEdit1 : f.QZEdit2;
            QVERIFY(!box->isReadOnly());
            // Choosing a mode opens one box and leaves the other closed, so there is never a doubt
            // which figure counts.
            QVERIFY((box == f.QZEdit1 ? f.QZEdit2 : f.QZEdit1)->isReadOnly());
            box->setText(amount);
        }
        // Esc presses "确定".
        QTest::keyClick(&f, Qt::Key_Escape);
        // Exactly one message: the first failed check ends the confirmation, and the question of
        // windowRun is never reached.
        QCOMPARE(rec.Recorder.Texts(), QStringList{message});
        QVERIFY(f.isVisible());
        if (!focus.isEmpty()) {
            // The form's own focusWidget names the child that was given the focus, even if the
            // window isn't the active one on the test machine.
            QVERIFY(f.focusWidget());
            QCOMPARE(f.focusWidget()->objectName(), focus);
        }
        QCOMPARE(Stored(QStringLiteral("R1"), QStringLiteral("REAL_SELL_PRICE")), QStringLiteral("5000"));
    }

    // The question, then the run, then the closing message naming the sold rooms left out.
    void windowRun()
    {
        // R1 can be repriced, while R2 has a buyer and must turn up in the count of the closing
        // message.
        AddRoom(QStringLiteral("R1"), QStringLiteral("按建筑面积"), QStringLiteral("5000"), QStringLiteral("500000"));
        AddRoom(QStringLiteral("R2"), QStringLiteral("按建筑面积"), QStringLiteral("5000"), QStringLiteral("500000"),
                QStringLiteral("100"), QStringLiteral("80"), QStringLiteral("李四"));
        TPriceWindow rooms;
        TMoveRoomPriceForm& f = rooms.Form;
        TScopedMessageRecorder rec;
        f.RadioButton6->click();
        f.QZEdit2->setText(QStringLiteral("10"));
        // The question is first answered with no. Nothing may be stored then, and no second
        // message may follow.
        rec.Recorder.Answers = {false};
        f.Button_ok->click();
        QCOMPARE(rec.Recorder.Texts(), QStringList{QStringLiteral("是否对只对当前显示的房产调价 ?")});
        QCOMPARE(Stored(QStringLiteral("R1"), QStringLiteral("REAL_SELL_PRICE")), QStringLiteral("5000"));
        // With the answers cleared, the second click isn't refused: the question is accepted and
        // the run goes ahead.
        rec.Recorder.Clear();
        f.Button_ok->click();
        // The part in brackets gives the number of sold rooms left out. failureStoresNothing
        // expects the same message without it when there are none.
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("房产调价价格数据修改完成（已售房产未调价：1套）"));
        QCOMPARE(f.result(), int(mrOk));
        QCOMPARE(Stored(QStringLiteral("R1"), QStringLiteral("REAL_SELL_PRICE")), QStringLiteral("5500"));
        // The list is sorted by id, so its first room is R1. The new money of 550000 has to show
        // here as well as in the database.
        rooms.Query.First();
        // Compared as a number, so that 550000 and 550000.00 count as equal.
        QCOMPARE(rooms.Query.FieldByName(QStringLiteral("REAL_ROOM_MONEY")).AsString().toDouble(), 550000.0);
        QCOMPARE(f.QZThread->Caption(), QStringLiteral("正在调价，请稍候......"));
    }

    // A room that cannot be written at the third of five: none of the five changes,
    // the list shows the stored values again and the window stays open.
    void failureStoresNothing()
    {
        for (int i = 1; i <= 5; ++i)
            AddRoom(QStringLiteral("R%1").arg(i), QStringLiteral("按建筑面积"), QStringLiteral("5000"), QStringLiteral("500000"));
        // The database now refuses updates of R3. R1 and R2 come before it in the list, so work
        // already done on them has to be undone.
        m_db->RefuseUpdates(QStringLiteral("QZ_ROOM_TABLE"), QStringLiteral("ROOM_RECORD_ID"), QStringLiteral("R3"));
        TPriceWindow rooms;
        TMoveRoomPriceForm& f = rooms.Form;
        TScopedMessageRecorder rec;
        f.RadioButton4->click();
        f.QZEdit1->setText(QStringLiteral("100"));
        f.Button_ok->click();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("房产调价价格数据修改过程发生错误"));
        QVERIFY(f.isVisible());
        // Counting the old price covers all five rooms at once; a single one left at 5100 would
        // give 4.
        QCOMPARE(GetSQLString(kDataBaseAlias, QStringLiteral("SELECT COUNT(*) FROM QZ_ROOM_TABLE WHERE REAL_SELL_PRICE = 5000")),
                 QStringLiteral("5"));
        QCOMPARE(rooms.Query.RecordCount(), 5);
        // The failed room must not leave the list in the middle of an edit, or the next step
        // through it could start from a half-changed row.
        QVERIFY(!rooms.Query.IsEditing());
        // The list has to show 5000 in each row too, since the second attempt below starts from
        // the same window.
        for (rooms.Query.First(); !rooms.Query.Eof(); rooms.Query.Next())
            QCOMPARE(MoneyTextToDecimal(rooms.Query.FieldByName(QStringLiteral("REAL_SELL_PRICE")).AsString()).ToString(),
                     QStringLiteral("5000"));
        // With updates allowed again, the same window and the same figure are used for another
        // try. The result must be 5100; a raise left over from the failed run would make it 5200.
        m_db->AcceptUpdates(QStringLiteral("QZ_ROOM_TABLE"));
        rec.Recorder.Clear();
        f.Button_ok->click();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("房产调价价格数据修改完成"));
        QCOMPARE(GetSQLString(kDataBaseAlias, QStringLiteral("SELECT COUNT(*) FROM QZ_ROOM_TABLE WHERE REAL_SELL_PRICE = 5100")),
                 QStringLiteral("5"));
    }

    // The window by its keys, run modally as the browser runs it: it opens
    // with the focus on the first way; Tab passes the closed boxes over;
    // Space on a way opens its box, where the figure typed goes; Space on
    // 确定 asks and adjusts.
    void windowByKeys()
    {
        AddRoom(QStringLiteral("R1"), QStringLiteral("按建筑面积"), QStringLiteral("5000"), QStringLiteral("500000"));
        TPriceRooms rooms;
        // The form isn't shown here, because ExecAnsweredByKeys runs it modally.
        TMoveRoomPriceForm f;
        f.TakeInput({&rooms.Query, kRounding.MoneyDecimalNumber, kRounding.MoneySetAbandon, kRounding.PriceDecimalNumber,
                     kRounding.PriceSetAbandon});
        TScopedMessageRecorder rec;
        // Gives the object name of the focused widget, or an empty text when nothing has the
        // focus, so a lost focus shows up in the lists below.
        auto focused = [] { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); };
        QString opened;
        QStringList round;
        QString typed;
        // The keys are pressed while the dialog is running, and the call returns the dialog's
        // result. Inside, the values are only collected; they are checked after it has closed.
        const int result = ExecAnsweredByKeys(f, [&] {
            opened = focused();
            // Tab is pressed until the focus is back on the first mode. The limit of ten ends the
            // loop if the order never leads back there.
            for (int k = 0; k < 10; ++k) {
                PressKey(Qt::Key_Tab);
                round << focused();
                if (QApplication::focusWidget() == f.RadioButton4)
                    break;
            }
            PressKey(Qt::Key_Space);
            // Typed to whatever has the keyboard, not to a named box. The text in QZEdit1 is
            // therefore proof that Space moved the focus there.
            QTest::keyClicks(KeyboardTarget(), QStringLiteral("100"));
            typed = f.QZEdit1->text();
            // The amount box is open by now, so the number of Tab presses differs from the first
            // round. The loop looks for the button itself and again stops after ten.
            for (int k = 0; k < 10 && QApplication::focusWidget() != f.Button_ok; ++k)
                PressKey(Qt::Key_Tab);
            PressKey(Qt::Key_Space);
        });
        QCOMPARE(opened, QStringLiteral("RadioButton4"));
        // Both boxes are closed during the first round, as no mode is chosen yet. A failure prints
        // the whole round.
        QVERIFY2(!round.contains(QStringLiteral("QZEdit1")) && !round.contains(QStringLiteral("QZEdit2")),
                 qPrintable(round.join(QLatin1Char(' '))));
        QVERIFY2(round.contains(QStringLiteral("Button_ok")) && round.contains(QStringLiteral("Button_Close")),
                 qPrintable(round.join(QLatin1Char(' '))));
        // Shows that the round really closed and didn't just run out after ten presses.
        QCOMPARE(round.last(), QStringLiteral("RadioButton4"));
        QCOMPARE(typed, QStringLiteral("100"));
        // The question and the closing message, and nothing else: the keys must not press the
        // button twice.
        QCOMPARE(rec.Recorder.Texts(), (QStringList{"是否对只对当前显示的房产调价 ?", "房产调价价格数据修改完成"}));
        QCOMPARE(result, int(mrOk));
        QCOMPARE(Stored(QStringLiteral("R1"), QStringLiteral("REAL_SELL_PRICE")), QStringLiteral("5100"));
    }

    // The window as a user sees it: the two rows of modes, the notes, the buttons.
    void screen()
    {
        // No rooms are needed and TakeInput isn't called, because just the texts and the layout
        // are looked at.
        TPriceRooms rooms;
        TMoveRoomPriceForm f;
        f.show();
        // The positions and the picture below count on a laid-out window, so the test waits until
        // it is on the screen.
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QCOMPARE(f.windowTitle(), QStringLiteral("房产销售单价调整窗口"));
        QCOMPARE(f.GroupBox1->title(), QStringLiteral("调价方式"));
        QStringList texts;
        // The labels are found by their text, not by their names, so the check holds for what the
        // user reads wherever it stands in the window.
        for (QLabel* l : f.findChildren<QLabel*>())
            texts << l->text();
        for (const char* t : {"金额", "%[百分比]", "房屋调价只是对销售单价上调、下调指定金额或指定的百分比。",
                              "房屋调价只对当前显示的房产调价。"})
            QVERIFY2(texts.contains(QString::fromUtf8(t)), t);
        // The amount row above the percentage row, each mode's box to the right of its buttons.
        QVERIFY(f.RadioButton4->y() < f.RadioButton6->y());
        // Within the amount row the order from left to right is raise, lower, box.
        QVERIFY(f.RadioButton4->x() < f.RadioButton5->x() && f.RadioButton5->x() < f.QZEdit1->x());
        QCOMPARE(f.RadioButton5->text(), QStringLiteral("下调"));
        // The buttons must begin below the lower edge of the group box, which is its y plus its
        // height.
        QVERIFY(f.Button_ok->x() < f.Button_Close->x() && f.Button_ok->y() > f.GroupBox1->y() + f.GroupBox1->height());
        // No mode is chosen beforehand. The "no mode" case of windowChecks and the closed boxes
        // depend on this.
        QVERIFY(!f.RadioButton4->isChecked() && !f.RadioButton6->isChecked());
        // save returns false if the picture can't be written, so an unusable folder fails the
        // test.
        QVERIFY(f.grab().toImage().save(QDir(ScreenshotFolder()).filePath(QStringLiteral("MoveRoomPriceForm.png"))));
    }
};

// The window tests need widgets, focus and keys, hence a full QApplication, unlike the rules test.
QTEST_MAIN(TestRoomPrice)
#include "tst_roomprice.moc"
