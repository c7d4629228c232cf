// The money rules of a room as a table: a room row, the control that
// changed (with its typing flag and the text typed), the rounding; the
// columns written, in order, with the rules they set off.
#include "QZFooterUnit.h"
#include "RoomMoneyRulesUnit.h"

#include <QtTest>

namespace {

// "COLUMN=value;COLUMN=value" (an empty value: null).
TRoomMoneyRow RowOf(const QString& text)
{
    // The text is cut at semicolons and then at the first equals sign, so a table row can spell a
    // whole room in one string. A column that isn't named stays out of the row altogether.
    TRoomMoneyRow row;
    // Skipping empty parts lets a text end in a semicolon, as kByBuild does, so that further
    // columns can be joined on. It also makes an empty text an empty row.
    for (const QString& pair : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString column = pair.section(QLatin1Char('='), 0, 0);
        // Everything after the first equals sign belongs to the value, even a further equals sign.
        const QString value = pair.section(QLatin1Char('='), 1);
        // "REAL_SELL_PRICE=" puts the column into the row with a null value, which differs from
        // "REAL_SELL_PRICE=0".
        row.insert(column, value.isEmpty() ? QVariant() : QVariant(value));
    }
    return row;
}

// Joins the writes in the order the rules made them, so comparing the text checks order as well as
// values: a right figure written too early still fails. A write that clears a column shows as
// "COLUMN=" with nothing behind it.
QString TextOf(const TRoomMoneyWrites& writes)
{
    QStringList out;
    for (const TRoomMoneyWrite& w : writes)
        out << w.Column + QLatin1Char('=') + FieldValueText(w.Value);
    return out.join(QLatin1Char(';'));
}

// Turns a column name of the table into the input the rules take. A name without a rule ends the
// whole test program through qFatal, so a misspelt column can't pass as a case that writes
// nothing.
TRoomMoneyInput InputNamed(const QString& column)
{
    const std::optional<TRoomMoneyInput> input = RoomMoneyInputOf(column);
    if (!input)
        qFatal("no rule on %s", qPrintable(column));
    return *input;
}

// Has to end in the semicolon, because the other columns are appended directly behind it. The
// bytes are UTF-8 and need fromUtf8 on the way into a QString.
const char* const kByBuild = "SELL_AREA=按建筑面积;";

} // namespace

// The table in rules_data feeds rules(), which Qt calls once per row. The other tests set switches
// that the table leaves at their defaults.
class TestRoomMoneyRules : public QObject {
    Q_OBJECT
private slots:
    // Each row holds one change of one control. The column names and types here must match the
    // QFETCH lines in rules(), and the expected text lists only columns that are written, so a
    // column missing from it is also a check.
    void rules_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("changed");   // the column of the control that changed
        QTest::addColumn<bool>("typing");       // its typing flag
        // "-" means that no text is passed and the row's value counts. An empty string here would
        // be passed on as an empty text, which is a different case.
        QTest::addColumn<QString>("typed");     // its text, when it differs from the row ("-": none)
        QTest::addColumn<int>("moneyDecimals");
        QTest::addColumn<QString>("writes");
        // Joins a basis and the remaining columns. Both halves go through fromUtf8 because the
        // basis names are Chinese.
        auto row = [](const char* basis, const char* rest) { return QString::fromUtf8(basis) + QString::fromUtf8(rest); };

        // The unit price: the room money, then the total, the amount owed and
        // the contract commission follow; the premium stays empty.
        QTest::newRow("unit price on 88.88 m2 at 6666, money in whole yuan")
            << row(kByBuild, "BUILD_AREA=88.88;REAL_SELL_PRICE=6666") << "REAL_SELL_PRICE" << true << "-" << 0
            << "REAL_ROOM_MONEY=592474;REAL_ROOM_SUM_MONEY=592474;ROOM_OWE_MONEY=592474;CONTRACT_REAL_MONEY=0";
        // The typed 6,000 wins over the 5000 in the row, and its thousands comma is accepted: 100
        // * 6000 = 600000, less 100000 paid leaves 500000. The room money and the commission carry
        // the two money decimals, while the total and the amount owed are written without trailing
        // zeros.
        QTest::newRow("unit price being typed is read from its text")
            << row(kByBuild, "BUILD_AREA=100;REAL_SELL_PRICE=5000;ROOM_PAY_MONEY=100000") << "REAL_SELL_PRICE" << true
            << "6,000" << 2
            << "REAL_ROOM_MONEY=600000.00;REAL_ROOM_SUM_MONEY=600000;ROOM_OWE_MONEY=500000;CONTRACT_REAL_MONEY=0.00";
        // The room money rule writes the unit price itself, so a change without the typing flag
        // has to stop here. Otherwise price and room money would go on recomputing each other.
        QTest::newRow("unit price that a rule wrote starts nothing")
            << row(kByBuild, "BUILD_AREA=100;REAL_SELL_PRICE=5000") << "REAL_SELL_PRICE" << false << "-" << 0 << "";
        // With this basis the room money isn't area times price, so even a typed unit price leaves
        // the 80000 alone.
        QTest::newRow("unit price of a room sold at one price changes nothing")
            << "SELL_AREA=按房屋销售;REAL_SELL_PRICE=5000;REAL_ROOM_MONEY=80000" << "REAL_SELL_PRICE" << true << "-" << 0
            << "";
        // At 6000 the two missing square metres would come to -12000, yet SURVEY_DIFFERENCE_MONEY
        // isn't among the writes and keeps its -10000.
        QTest::newRow("unit price leaves the measured top-up as it was")
            << row(kByBuild, "BUILD_AREA=100;REAL_SELL_PRICE=6000;SURVEY_BUILD_AREA=98;SURVEY_DIFFERENCE_AREA=-2;"
                             "SURVEY_DIFFERENCE_MONEY=-10000;REAL_ROOM_MONEY=500000;REAL_ROOM_SUM_MONEY=500000")
            << "REAL_SELL_PRICE" << true << "-" << 0
            << "REAL_ROOM_MONEY=600000;REAL_ROOM_SUM_MONEY=600000;ROOM_OWE_MONEY=600000;CONTRACT_REAL_MONEY=0";

        // The room money typed: the total first, then the unit price by the basis.
        QTest::newRow("room money of a room sold at one price clears the unit price")
            << "SELL_AREA=按房屋销售;REAL_SELL_PRICE=500;REAL_ROOM_MONEY=80000" << "REAL_ROOM_MONEY" << true << "-" << 0
            << "REAL_ROOM_SUM_MONEY=80000;ROOM_OWE_MONEY=80000;CONTRACT_REAL_MONEY=0;REAL_SELL_PRICE=";
        // There is no price to be had from 80000 / 0, so REAL_SELL_PRICE isn't written and the 500
        // stays, while the totals still follow.
        QTest::newRow("room money on a building area of 0 keeps the unit price")
            << row(kByBuild, "BUILD_AREA=0;REAL_SELL_PRICE=500;REAL_ROOM_MONEY=80000") << "REAL_ROOM_MONEY" << true
            << "-" << 0 << "REAL_ROOM_SUM_MONEY=80000;ROOM_OWE_MONEY=80000;CONTRACT_REAL_MONEY=0";
        // 50000 / 120 = 416.67 becomes 416.7: the price keeps one decimal although the money has
        // none. Dividing by the building area would have given 500.
        QTest::newRow("room money gives the unit price by the inside area, rounded by the price setting")
            << "SELL_AREA=按套内面积;BUILD_AREA=100;INSIDE_AREA=120;REAL_ROOM_MONEY=50000" << "REAL_ROOM_MONEY" << true
            << "-" << 0 << "REAL_ROOM_SUM_MONEY=50000;ROOM_OWE_MONEY=50000;CONTRACT_REAL_MONEY=0;REAL_SELL_PRICE=416.7";
        // The totals follow whoever changed the room money, but the division back to a unit price
        // needs the typing flag. 80000 / 100 would otherwise replace the 500.
        QTest::newRow("room money that a rule wrote leaves the unit price alone")
            << row(kByBuild, "BUILD_AREA=100;REAL_SELL_PRICE=500;REAL_ROOM_MONEY=80000") << "REAL_ROOM_MONEY" << false
            << "-" << 0 << "REAL_ROOM_SUM_MONEY=80000;ROOM_OWE_MONEY=80000;CONTRACT_REAL_MONEY=0";

        // The basis picked (the row still holds the one before).
        QTest::newRow("basis by building area, no unit price: the price follows the room money")
            << "SELL_AREA=按房屋销售;BUILD_AREA=100;REAL_ROOM_MONEY=50000;REAL_ROOM_SUM_MONEY=50000" << "SELL_AREA" << false
            << "按建筑面积" << 0 << "SELL_AREA=按建筑面积;REAL_SELL_PRICE=500.0";
        // When both price and money are present the price wins: 100 * 5000 = 500000 replaces the
        // 80000. The new basis is written first, since the row still holds the old one.
        QTest::newRow("basis by building area with a unit price: the room money follows it")
            << "SELL_AREA=按房屋销售;BUILD_AREA=100;REAL_SELL_PRICE=5000;REAL_ROOM_MONEY=80000" << "SELL_AREA" << false
            << "按建筑面积" << 0
            << "SELL_AREA=按建筑面积;REAL_ROOM_MONEY=500000;REAL_ROOM_SUM_MONEY=500000;ROOM_OWE_MONEY=500000;"
               "CONTRACT_REAL_MONEY=0";
        // With neither figure to start from, only the basis itself is written; no zeros appear in
        // the money columns.
        QTest::newRow("basis by area without price or money changes nothing")
            << "SELL_AREA=按房屋销售;BUILD_AREA=100" << "SELL_AREA" << false << "按建筑面积" << 0 << "SELL_AREA=按建筑面积";
        // The room money stays at 500000, so the total isn't written again. The measured area of
        // 98 stays too; just the two differences and the unit price become null.
        QTest::newRow("basis at one price clears the unit price and the measured difference, keeps the money")
            << row(kByBuild, "BUILD_AREA=100;REAL_SELL_PRICE=5000;REAL_ROOM_MONEY=500000;REAL_ROOM_SUM_MONEY=500000;"
                             "SURVEY_BUILD_AREA=98;SURVEY_DIFFERENCE_AREA=-2;SURVEY_DIFFERENCE_MONEY=-10000")
            << "SELL_AREA" << false << "按房屋销售" << 0
            << "SELL_AREA=按房屋销售;SURVEY_DIFFERENCE_AREA=;SURVEY_DIFFERENCE_MONEY=;REAL_SELL_PRICE=";
        // The inside areas now count: 80 * 5000 = 400000, and 81 - 80 = 1 at 5000 gives a top-up
        // of 5000. Measured by building area it would be 98 - 100 = -2.
        QTest::newRow("basis by inside area measures the inside areas")
            << row(kByBuild, "BUILD_AREA=100;INSIDE_AREA=80;REAL_SELL_PRICE=5000;REAL_ROOM_MONEY=500000;"
                             "SURVEY_BUILD_AREA=98;SURVEY_INSIDE_AREA=81")
            << "SELL_AREA" << false << "按套内面积" << 0
            << "SELL_AREA=按套内面积;REAL_ROOM_MONEY=400000;REAL_ROOM_SUM_MONEY=400000;ROOM_OWE_MONEY=400000;"
               "CONTRACT_REAL_MONEY=0;SURVEY_DIFFERENCE_AREA=1;SURVEY_DIFFERENCE_MONEY=5000";

        // The areas.
        QTest::newRow("inside area: building area, room money, total follow")
            << "SELL_AREA=按套内面积;PUBLIC_AREA=10;INSIDE_AREA=80;REAL_SELL_PRICE=8000" << "INSIDE_AREA" << false << "-"
            << 0
            << "BUILD_AREA=90;REAL_ROOM_MONEY=640000;REAL_ROOM_SUM_MONEY=640000;ROOM_OWE_MONEY=640000;CONTRACT_REAL_MONEY=0";
        // The typed 0 replaces the 80 of the row, so the building area is 10 + 0 = 10 and the
        // money 0 * 8000 = 0. buildAreaNeedsInsideArea covers the setting under which the building
        // area isn't touched.
        QTest::newRow("inside area typed 0: the building area is the public area")
            << "SELL_AREA=按套内面积;PUBLIC_AREA=10;INSIDE_AREA=80;BUILD_AREA=90;REAL_SELL_PRICE=8000" << "INSIDE_AREA"
            << true << "0" << 0
            << "BUILD_AREA=10;REAL_ROOM_MONEY=0;REAL_ROOM_SUM_MONEY=0;ROOM_OWE_MONEY=0;CONTRACT_REAL_MONEY=0";
        // 12.2223 + 80.1234 = 92.3457, at 10000 exactly 923457. An area cut to two decimals on the
        // way would give 923500, which is why the price is so round.
        QTest::newRow("areas keep their four decimals through the rules")
            << row(kByBuild, "PUBLIC_AREA=12.2223;INSIDE_AREA=80.1234;REAL_SELL_PRICE=10000") << "INSIDE_AREA" << false
            << "-" << 0
            << "BUILD_AREA=92.3457;REAL_ROOM_MONEY=923457;REAL_ROOM_SUM_MONEY=923457;ROOM_OWE_MONEY=923457;"
               "CONTRACT_REAL_MONEY=0";
        // 12.5 + 80 = 92.5, and 92.5 * 1000 = 92500. The chain then runs on as if the building
        // area had been changed.
        QTest::newRow("public area typed gives the building area")
            << row(kByBuild, "PUBLIC_AREA=12.5;INSIDE_AREA=80;REAL_SELL_PRICE=1000") << "PUBLIC_AREA" << true << "-" << 0
            << "BUILD_AREA=92.5;REAL_ROOM_MONEY=92500;REAL_ROOM_SUM_MONEY=92500;ROOM_OWE_MONEY=92500;CONTRACT_REAL_MONEY=0";
        // Without the typing flag not even the building area is written, although the row has no
        // BUILD_AREA yet.
        QTest::newRow("public area that a rule wrote starts nothing")
            << row(kByBuild, "PUBLIC_AREA=12.5;INSIDE_AREA=80;REAL_SELL_PRICE=1000") << "PUBLIC_AREA" << false << "-"
            << 0 << "";
        // 95 doesn't equal 10 + 80, and that is allowed: a typed building area is taken as it is,
        // and neither part is adjusted to fit it.
        QTest::newRow("building area typed leaves the public area alone")
            << row(kByBuild, "PUBLIC_AREA=10;INSIDE_AREA=80;BUILD_AREA=95;REAL_SELL_PRICE=1000") << "BUILD_AREA" << true
            << "-" << 0
            << "REAL_ROOM_MONEY=95000;REAL_ROOM_SUM_MONEY=95000;ROOM_OWE_MONEY=95000;CONTRACT_REAL_MONEY=0";

        // The measured areas: the top-up has its own box, the total leaves it out.
        QTest::newRow("measured 98 against 100 at 5000: top-up -10000, total stays")
            << row(kByBuild, "BUILD_AREA=100;REAL_SELL_PRICE=5000;REAL_ROOM_MONEY=500000;REAL_ROOM_SUM_MONEY=500000;"
                             "SURVEY_BUILD_AREA=98")
            << "SURVEY_BUILD_AREA" << true << "-" << 0 << "SURVEY_DIFFERENCE_AREA=-2;SURVEY_DIFFERENCE_MONEY=-10000";
        // 98 - 78 = 20 is written before the differences. Without a measured inside area, as in
        // the row above, no measured public area is written.
        QTest::newRow("measured building area with an inside area gives the measured public area")
            << row(kByBuild, "BUILD_AREA=100;REAL_SELL_PRICE=5000;REAL_ROOM_MONEY=500000;REAL_ROOM_SUM_MONEY=500000;"
                             "SURVEY_INSIDE_AREA=78;SURVEY_BUILD_AREA=98")
            << "SURVEY_BUILD_AREA" << true << "-" << 0
            << "SURVEY_PUBLIC_AREA=20;SURVEY_DIFFERENCE_AREA=-2;SURVEY_DIFFERENCE_MONEY=-10000";
        // The basis would compare 81 with 80, but a measured building area of 0 counts as not
        // measured. Both differences become null, not 0, and no typing flag is needed for that.
        QTest::newRow("measured building area of 0 clears both differences, whatever the basis")
            << "SELL_AREA=按套内面积;INSIDE_AREA=80;REAL_ROOM_MONEY=400000;REAL_ROOM_SUM_MONEY=400000;SURVEY_INSIDE_AREA=81;"
               "SURVEY_BUILD_AREA=0;SURVEY_DIFFERENCE_AREA=1;"
               "SURVEY_DIFFERENCE_MONEY=5000"
            << "SURVEY_BUILD_AREA" << false << "-" << 0 << "SURVEY_DIFFERENCE_AREA=;SURVEY_DIFFERENCE_MONEY=";
        // The sum runs the other way here: 78 + 20 = 98. The public area isn't written back, so
        // the typed figure stays as entered.
        QTest::newRow("measured public area typed: measured building area and difference")
            << row(kByBuild, "BUILD_AREA=100;REAL_SELL_PRICE=5000;REAL_ROOM_MONEY=500000;REAL_ROOM_SUM_MONEY=500000;"
                             "SURVEY_INSIDE_AREA=78;SURVEY_PUBLIC_AREA=20")
            << "SURVEY_PUBLIC_AREA" << true << "-" << 0
            << "SURVEY_BUILD_AREA=98;SURVEY_DIFFERENCE_AREA=-2;SURVEY_DIFFERENCE_MONEY=-10000";
        // The measured building area rule writes this column itself, so without the typing flag it
        // must not lead back to the measured building area.
        QTest::newRow("measured public area that a rule wrote starts nothing")
            << row(kByBuild, "SURVEY_INSIDE_AREA=78;SURVEY_PUBLIC_AREA=20") << "SURVEY_PUBLIC_AREA" << false << "-" << 0
            << "";

        // The totals of the windows of a sale.
        QTest::newRow("attached rooms: total without the top-up, then owed and commission")
            << "REAL_ROOM_MONEY=500000;REAL_PERTAIN_ROOM_MONEY=20000;SURVEY_DIFFERENCE_MONEY=-10000;ROOM_PAY_MONEY=100000;"
               "CONTRACT_RATE=1.5;CONTRACT_MONEY=6000"
            << "REAL_PERTAIN_ROOM_MONEY" << false << "-" << 2
            << "REAL_ROOM_SUM_MONEY=520000;ROOM_OWE_MONEY=420000;CONTRACT_REAL_MONEY=7800.00;CONTRACT_OUT_MONEY=1800.00";
        // 500000 + 20000 + 5000 = 525000, less 100000 paid leaves 425000. The row has no
        // commission rate, which gives a commission of 0.
        QTest::newRow("attached facilities move the total")
            << "REAL_ROOM_MONEY=500000;REAL_PERTAIN_ROOM_MONEY=20000;REAL_PERTAIN_FACILITY_MONEY=5000;"
               "REAL_ROOM_SUM_MONEY=520000;ROOM_PAY_MONEY=100000"
            << "REAL_PERTAIN_FACILITY_MONEY" << false << "-" << 0
            << "REAL_ROOM_SUM_MONEY=525000;ROOM_OWE_MONEY=425000;CONTRACT_REAL_MONEY=0";
        // 1 % of 100000 gives the commission of 1000. The premium is what exceeds CONTRACT_MONEY,
        // such as 7800 - 6000 = 1800 in the attached rooms case; with no such figure the old 200
        // is cleared instead of kept.
        QTest::newRow("a new total without a base-price commission clears the premium")
            << "REAL_ROOM_SUM_MONEY=100000;CONTRACT_RATE=1;CONTRACT_REAL_MONEY=900;CONTRACT_OUT_MONEY=200"
            << "REAL_ROOM_SUM_MONEY" << false << "-" << 0
            << "ROOM_OWE_MONEY=100000;CONTRACT_REAL_MONEY=1000;CONTRACT_OUT_MONEY=";
        // Plain subtraction would give 0 - 300 = -300. A total of 0 clears the premium instead,
        // while the owed amount and the commission are written as 0.
        QTest::newRow("a total of 0 with a base-price commission clears the premium")
            << "REAL_ROOM_SUM_MONEY=0;ROOM_OWE_MONEY=5;CONTRACT_RATE=1;CONTRACT_MONEY=300;CONTRACT_REAL_MONEY=500;"
               "CONTRACT_OUT_MONEY=200"
            << "REAL_ROOM_SUM_MONEY" << false << "-" << 0 << "ROOM_OWE_MONEY=0;CONTRACT_REAL_MONEY=0;CONTRACT_OUT_MONEY=";
        // 1000 - 1200 = -200 isn't cut off at 0. A payment doesn't change the total, so the
        // commission isn't recomputed.
        QTest::newRow("a receipt: the amount owed, more paid than the total stays negative")
            << "REAL_ROOM_SUM_MONEY=1000;ROOM_PAY_MONEY=1200" << "ROOM_PAY_MONEY" << false << "-" << 0
            << "ROOM_OWE_MONEY=-200";
        // 1000 - 300 = 700: the first payment of 100 sets off the rule but isn't subtracted.
        QTest::newRow("the first payment recomputes the amount owed only")
            << "REAL_ROOM_SUM_MONEY=1000;ROOM_PAY_MONEY=300;ROOM_FIRST_PAY_MONEY=100" << "ROOM_FIRST_PAY_MONEY" << false
            << "-" << 0 << "ROOM_OWE_MONEY=700";
        // 800 - 300 = 500. The agency fee has its own three columns and touches none of the room's
        // totals.
        QTest::newRow("agency fees: fees owed")
            << "COMMISSION_MONEY=800;COMMISSION_PAY_MONEY=300" << "COMMISSION_PAY_MONEY" << false << "-" << 0
            << "COMMISSION_OWE_MONEY=500";
    }
    // Runs one table row through a fresh TRoomMoneyRules and compares all its writes as one
    // string, so an extra, missing or reordered write fails the case.
    void rules()
    {
        QFETCH(QString, row);
        QFETCH(QString, changed);
        QFETCH(bool, typing);
        QFETCH(QString, typed);
        QFETCH(int, moneyDecimals);
        QFETCH(QString, writes);
        // Just the money decimals come from the table. The rest stays at its defaults, which the
        // table relies on: a price with one decimal, and measured areas switched on.
        TRoomMoneySettings settings;
        settings.MoneyDecimalNumber = moneyDecimals;
        const TRoomMoneyInput input = InputNamed(changed);
        TRoomMoneyFlags flags;
        // The flag is set for the changed control alone. Writes the rules make to other columns
        // therefore count as not typed.
        if (typing)
            flags << input;
        // nullopt and a QString have no common type, so the text is wrapped in an optional to let
        // both branches agree.
        const std::optional<QString> text = typed == QLatin1String("-") ? std::nullopt : std::optional<QString>(typed);
        QCOMPARE(TextOf(TRoomMoneyRules(settings).Run(input, RowOf(row), flags, text)), writes);
    }

    // The sale-side editor's variant: an inside area of 0 leaves the building
    // area as it is (the row still holds the area before the change).
    void buildAreaNeedsInsideArea_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("writes");
        // BUILD_AREA is missing from the expected writes, so the 90 in the row stays. The money
        // still follows the typed area: 0 * 8000 = 0.
        QTest::newRow("inside area 0 leaves the building area") << "0" << "REAL_ROOM_MONEY=0;REAL_ROOM_SUM_MONEY=0;"
                                                                           "ROOM_OWE_MONEY=0;CONTRACT_REAL_MONEY=0";
        // 70 + 10 = 80 for the building area, and 70 * 8000 = 560000 for the money.
        QTest::newRow("another inside area gives it")
            << "70" << "BUILD_AREA=80;REAL_ROOM_MONEY=560000;REAL_ROOM_SUM_MONEY=560000;ROOM_OWE_MONEY=560000;"
                       "CONTRACT_REAL_MONEY=0";
    }
    void buildAreaNeedsInsideArea()
    {
        QFETCH(QString, typed);
        TRoomMoneySettings settings;
        settings.MoneyDecimalNumber = 0;
        settings.MeasuredAreas = false;
        // The switch under test. Without it the same typed 0 writes BUILD_AREA=10, as the table of
        // rules_data expects.
        settings.BuildAreaNeedsInsideArea = true;
        // Consistent figures from before the change: 10 + 80 = 90 and 80 * 8000 = 640000. The new
        // area reaches the rules solely through the typed text.
        const TRoomMoneyRow row = RowOf(QStringLiteral("SELL_AREA=按套内面积;PUBLIC_AREA=10;INSIDE_AREA=80;BUILD_AREA=90;"
                                                       "REAL_SELL_PRICE=8000;REAL_ROOM_MONEY=640000;"
                                                       "REAL_ROOM_SUM_MONEY=640000"));
        QTEST(TextOf(TRoomMoneyRules(settings).Run(TRoomMoneyInput::InsideArea, row, {TRoomMoneyInput::InsideArea}, typed)),
              "writes");
    }

    // The viewers' copy of the rules has no measured areas: an area or basis
    // change leaves the measured difference alone.
    void withoutMeasuredAreas()
    {
        TRoomMoneySettings settings;
        settings.MoneyDecimalNumber = 0;
        settings.MeasuredAreas = false;
        // The 7 is a figure no rule would arrive at. With measured areas on, 98 - 100 = -2 at 5000
        // would overwrite it with -10000.
        const TRoomMoneyRow row = RowOf(QString::fromUtf8(kByBuild)
                                        + QStringLiteral("BUILD_AREA=100;REAL_SELL_PRICE=5000;SURVEY_BUILD_AREA=98;"
                                                         "SURVEY_DIFFERENCE_MONEY=7"));
        // No typing flag is passed, and the building area still sets off the money, unlike the
        // unit price or the public area.
        QCOMPARE(TextOf(TRoomMoneyRules(settings).Run(TRoomMoneyInput::BuildArea, row, {})),
                 QStringLiteral("REAL_ROOM_MONEY=500000;REAL_ROOM_SUM_MONEY=500000;ROOM_OWE_MONEY=500000;"
                                "CONTRACT_REAL_MONEY=0"));
    }
};

// The rules need no widgets, so a plain core application is enough and the test runs without a
// display. The moc include below is needed because the Q_OBJECT class is defined in this source
// file.
QTEST_GUILESS_MAIN(TestRoomMoneyRules)
#include "tst_roommoneyrules.moc"
