// Money parsing, rounding under the named rules, display text, capital
// numerals and the small text and date routines.
#include "QZConnection.h"
#include "QZConvertError.h"
#include "QZFormRegistry.h"
#include "QZMessageService.h"
#include "QZModalRunner.h"
#include "QZMoneyUnit.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QtTest>

#include <limits>

namespace {
// A stand-in for the date picker window: a dialog with a "date" property.
class TStandInDatePicker : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QDate date READ Date WRITE SetDate)
public:
    using QDialog::QDialog;
    // Reached by name through the "date" property, so code holding a plain QDialog can read and
    // set it.
    QDate Date() const { return m_date; }
    void SetDate(const QDate& d) { m_date = d; }

private:
    // The date the picker shows when SelectDate sets none; the "abc" row of selectDate_data relies
    // on it.
    QDate m_date{2000, 1, 1};
};
} // namespace

// Feeds tables of inputs to free routines and compares the results, as text wherever a lost zero
// or digit matters. Routines that report by message run under a TScopedMessageRecorder; those that
// open a dialog run under a TScopedModalRunner, whose function answers in place of the user.
class TestMoney : public QObject {
    Q_OBJECT
private slots:
    void moneyStrToFloat_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("sign and commas") << "￥1,234.50" << 1234.5;
        QTest::newRow("commas") << "1,234.50" << 1234.5;
        // Empty or unreadable text gives 0 and no error, so the result alone does not tell "abc"
        // from "0".
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("no number") << "abc" << 0.0;
        QTest::newRow("blanks around") << "  12  " << 12.0;
        QTest::newRow("minus before sign") << "-￥12" << -12.0;
        // A minus before the currency sign belongs to the number, with or without a blank between
        // them.
        QTest::newRow("minus and blank before sign") << "- ￥12.5" << -12.5;
        QTest::newRow("minus after sign") << "￥-12" << -12.0;
        // Two minus signs do not cancel out; the text counts as unreadable.
        QTest::newRow("two minus signs") << "-￥-12" << 0.0;
        // Text in front of the currency sign is dropped, while text behind the number, as in
        // "12abc", makes the whole unreadable.
        QTest::newRow("text before sign") << "金额:￥5" << 5.0;
        QTest::newRow("narrow sign") << "¥8" << 8.0;
        QTest::newRow("sign alone") << "￥" << 0.0;
        QTest::newRow("two signs") << "￥￥1,000.5" << 0.0;
        QTest::newRow("sign after the number") << "1000.5￥" << 0.0;
        QTest::newRow("blank inside") << "1 234" << 0.0;
        QTest::newRow("trailing text") << "12abc" << 0.0;
        QTest::newRow("exponent") << "1.5e3" << 1500.0;
        QTest::newRow("leading point") << ".5" << 0.5;
        QTest::newRow("infinity") << "inf" << 0.0;
        QTest::newRow("not a number") << "nan" << 0.0;
        QTest::newRow("beyond double") << "1e999" << 0.0;
    }
    void moneyStrToFloat()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        // The readers must agree on each text, so a change to one has to be made in the others.
        QCOMPARE(MoneyStrToFloat(text), value);
        QCOMPARE(MoneyTextToFloat(text), value);
        // the exact reading reads the same texts
        QCOMPARE(MoneyTextToDecimal(text).ToDouble(), value);
    }

    // A stored value reads as the exact reading of its text reads it.
    void moneyValueToDecimal_data()
    {
        // There is no column for the expected value: the test compares with the route through
        // VariantToText and MoneyTextToDecimal, so both routes must change together.
        QTest::addColumn<QVariant>("value");
        QTest::newRow("null") << QVariant();
        // Has a type but no value, so a reader that goes by the type alone must still handle the
        // null.
        QTest::newRow("typed null") << QVariant(QMetaType::fromType<qlonglong>());
        QTest::newRow("zero") << QVariant(0);
        QTest::newRow("whole") << QVariant(qlonglong(837250));
        QTest::newRow("negative whole") << QVariant(-12);
        // This row has 15 digits and the next 16, which puts one on each side of the limit.
        QTest::newRow("whole at the limit") << QVariant(qlonglong(999999999999999));
        QTest::newRow("whole past the limit") << QVariant(qlonglong(1000000000000000));
        QTest::newRow("largest whole") << QVariant(std::numeric_limits<qlonglong>::max());
        QTest::newRow("whole double") << QVariant(8500.0);
        QTest::newRow("negative zero") << QVariant(-0.0);
        QTest::newRow("fraction") << QVariant(98.5);
        QTest::newRow("small fraction") << QVariant(0.00000000004);
        QTest::newRow("large double") << QVariant(1e17);
        QTest::newRow("infinity") << QVariant(std::numeric_limits<double>::infinity());
        QTest::newRow("text") << QVariant(QStringLiteral("8510.00"));
        QTest::newRow("money text") << QVariant(QStringLiteral("￥1,234.50"));
        QTest::newRow("no number") << QVariant(QStringLiteral("abc"));
    }
    void moneyValueToDecimal()
    {
        QFETCH(QVariant, value);
        const TQZDecimal exact = MoneyTextToDecimal(VariantToText(value, true));
        const TQZDecimal read = MoneyValueToDecimal(value);
        QCOMPARE(read.ToString(), exact.ToString());
        // The scale is compared as well, because 8510.00 and 8510 are the same number with
        // different decimals.
        QCOMPARE(read.Scale(), exact.Scale());
        QCOMPARE(read.ToDouble(), exact.ToDouble());
    }

    void roundFloat_data()
    {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("rule");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // the rounding table of the rules, one decimal
        QTest::newRow("half up 2.25") << 1 << kRoundHalfUp << 2.25 << "2.3";
        // Rounding works on the magnitude, so halves move away from zero on both sides.
        QTest::newRow("half up -2.25") << 1 << kRoundHalfUp << -2.25 << "-2.3";
        // Only a next digit of 6 or more raises: the 5 in 2.25 is dropped, the 6 in 2.26 gives
        // 2.3. The rules named four, three and two up work alike with a lower limit.
        QTest::newRow("six up 2.25") << 1 << kRoundSixUp << 2.25 << "2.2";
        QTest::newRow("six up 2.26") << 1 << kRoundSixUp << 2.26 << "2.3";
        QTest::newRow("six up -2.24") << 1 << kRoundSixUp << -2.24 << "-2.2";
        QTest::newRow("six up -2.26") << 1 << kRoundSixUp << -2.26 << "-2.3";
        QTest::newRow("six up -2.23") << 1 << kRoundSixUp << -2.23 << "-2.2";
        QTest::newRow("four up 2.24") << 1 << kRoundFourUp << 2.24 << "2.3";
        QTest::newRow("four up 2.23") << 1 << kRoundFourUp << 2.23 << "2.2";
        // The 6 raises the 9 before it to 10, which carries into the units and gives 3.0.
        QTest::newRow("four up 2.96 carries") << 1 << kRoundFourUp << 2.96 << "3.0";
        QTest::newRow("four up -2.24") << 1 << kRoundFourUp << -2.24 << "-2.3";
        QTest::newRow("three up 2.23") << 1 << kRoundThreeUp << 2.23 << "2.3";
        QTest::newRow("three up 2.22") << 1 << kRoundThreeUp << 2.22 << "2.2";
        QTest::newRow("two up 2.22") << 1 << kRoundTwoUp << 2.22 << "2.3";
        QTest::newRow("two up 2.21") << 1 << kRoundTwoUp << 2.21 << "2.2";
        QTest::newRow("two up -2.21") << 1 << kRoundTwoUp << -2.21 << "-2.2";
        // the named rules look at the value first rounded to one more decimal
        QTest::newRow("six up 2.251 via 2.25") << 1 << kRoundSixUp << 2.251 << "2.2";
        // The second decimal is 5 here and in 2.251. Rounded to two decimals first, 2.255 becomes
        // 2.26, whose 6 raises, while 2.251 becomes 2.25, whose 5 does not.
        QTest::newRow("six up 2.255 via 2.26") << 1 << kRoundSixUp << 2.255 << "2.3";
        // For whole units the step in between has one decimal: 2.45 becomes 2.5, and the 5 is
        // dropped.
        QTest::newRow("six up 2.45 whole") << 0 << kRoundSixUp << 2.45 << "2";
        QTest::newRow("six up 0.04 to zero") << 0 << kRoundSixUp << 0.04 << "0";
        // exact decimal, half away from zero
        QTest::newRow("0.125 to 2") << 2 << QString() << 0.125 << "0.13";
        // The double nearest to 1.005 lies slightly below it, so rounding the binary value would
        // give 1.00. The decimal text of the number has to be rounded.
        QTest::newRow("1.005 to 2") << 2 << QString() << 1.005 << "1.01";
        QTest::newRow("2.675 to 2") << 2 << QString() << 2.675 << "2.68";
        QTest::newRow("-1.005 to 2") << 2 << QString() << -1.005 << "-1.01";
        // The product is slightly below 3.45 as a double. Read at 15 digits it is 3.45 again, and
        // the 5 raises the 4.
        QTest::newRow("1.15 x 3 is 3.45") << 1 << QString() << 1.15 * 3 << "3.5";
        QTest::newRow("0.1 + 0.2") << 2 << QString() << 0.1 + 0.2 << "0.30";
        QTest::newRow("999.995 carries") << 2 << QString() << 999.995 << "1000.00";
        QTest::newRow("large amount") << 2 << QString() << 123456789.125 << "123456789.13";
        // shortest texts of up to 15 digits against 16 and 17 digits rounded to 15
        QTest::newRow("15 digits") << 2 << QString() << 123456789012.345 << "123456789012.35";
        QTest::newRow("0.29 x 100 is 29") << 0 << QString() << 0.29 * 100 << "29";
        QTest::newRow("a third") << 4 << QString() << 1.0 / 3 << "0.3333";
        QTest::newRow("1e20") << 1 << QString() << 1e20 << "100000000000000000000.0";
        // written with 17 digits at its shortest: read at 15
        QTest::newRow("17 digits") << 2 << QString() << 0.30000000000000004 << "0.30";
        // At 15 digits this is -1234.56789012346; the tenth decimal is 4, so the ninth stays 3.
        QTest::newRow("negative, 17 digits") << 9 << QString() << -1234.5678901234567 << "-1234.567890123";
        QTest::newRow("three-digit exponent") << 9 << QString() << 1e-300 << "0.000000000";
        // 2.5e100 is 25 followed by 99 zeros, written out in full and without an exponent.
        QTest::newRow("large, three-digit exponent") << 2 << QString() << -2.5e100
                                                     << "-25" + QString(99, QLatin1Char('0')) + ".00";
        // A rule name that is not known rounds half up.
        QTest::newRow("unknown rule") << 1 << "随意" << 2.25 << "2.3";
        // decimals outside 1..9 mean whole units
        QTest::newRow("0 decimals") << 0 << QString() << 2.5 << "3";
        QTest::newRow("10 decimals") << 10 << QString() << 2.5 << "3";
        QTest::newRow("negative decimals") << -2 << QString() << 2.5 << "3";
        QTest::newRow("-2.5 whole") << 0 << QString() << -2.5 << "-3";
        // The tenth decimal 5 raises the ninth from 9 to 10, so ...789 becomes ...790 and the last
        // zero is kept.
        QTest::newRow("9 decimals") << 9 << QString() << 0.1234567895 << "0.123456790";
        QTest::newRow("7 decimals six up 5") << 7 << kRoundSixUp << 0.00000015 << "0.0000001";
        QTest::newRow("7 decimals six up 6") << 7 << kRoundSixUp << 0.00000016 << "0.0000002";
        // zero and values rounding to zero carry no sign
        QTest::newRow("zero") << 2 << QString() << 0.0 << "0.00";
        QTest::newRow("negative zero") << 2 << QString() << -0.0 << "0.00";
        QTest::newRow("-0.04 to 1") << 1 << QString() << -0.04 << "0.0";
        QTest::newRow("padding") << 3 << QString() << 12.0 << "12.000";
        // Infinity gives zero in the usual form and no text such as "inf".
        QTest::newRow("not finite") << 2 << QString() << qInf() << "0.00";
    }
    void roundFloat()
    {
        QFETCH(int, decimals);
        QFETCH(QString, rule);
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(RoundFloat(decimals, rule, value), text);
    }

    // Amounts given as text (NUMERIC columns, typed text) are taken digit for digit.
    void roundFloatText_data()
    {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("typed 1.005") << 2 << QString() << "1.005" << "1.01";
        QTest::newRow("numeric column") << 2 << QString() << "1234.50" << "1234.50";
        QTest::newRow("money text") << 2 << QString() << "￥1,234.565" << "1234.57";
        // As a double this would become 0.125 and round to 0.13. Taken digit for digit it stays
        // below the half.
        QTest::newRow("below the half, beyond a double") << 2 << QString() << "0.12499999999999999999" << "0.12";
        // Twenty digits before the point are more than a double can hold, yet the last one is
        // still raised from 0 to 1.
        QTest::newRow("more digits than a double") << 0 << QString() << "12345678901234567890.5"
                                                   << "12345678901234567891";
        QTest::newRow("six up negative") << 1 << kRoundSixUp << "-2.24" << "-2.2";
        // Text with a currency sign is read as money first: -2.22 has a 2 as its next digit, which
        // this rule raises.
        QTest::newRow("two up negative text") << 1 << kRoundTwoUp << "-￥2.22" << "-2.3";
        QTest::newRow("no number") << 2 << QString() << "abc" << "0.00";
        QTest::newRow("empty") << 0 << QString() << "" << "0";
        QTest::newRow("exponent") << 2 << QString() << "1.2345e2" << "123.45";
        QTest::newRow("leading zeros") << 1 << QString() << "007.25" << "7.3";
    }
    void roundFloatText()
    {
        QFETCH(int, decimals);
        QFETCH(QString, rule);
        QFETCH(QString, value);
        QFETCH(QString, text);
        // The value is a QString here, which selects the overload for text; passing a double would
        // test roundFloat again.
        QCOMPARE(RoundFloat(decimals, rule, value), text);
    }

    void formatMoney_data()
    {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<bool>("withSign");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("sign, 2") << 2 << true << 1234.5 << "￥1,234.50";
        QTest::newRow("zero, 2") << 2 << false << 0.0 << "0.00";
        QTest::newRow("zero, 0") << 0 << false << 0.0 << "0";
        // Zero with the currency sign has two decimals even where 0 or 10 is asked for; without
        // the sign it is just "0".
        QTest::newRow("zero, 0, sign") << 0 << true << 0.0 << "￥0.00";
        // Here 10 is a mode of its own and not a number out of range as in RoundFloat: round to
        // two decimals, then drop trailing zeros. So 0.005 gives 0.01 and 1234.0 gives 1,234.
        QTest::newRow("10 shows what is needed") << 10 << false << 1234.5 << "1,234.5";
        QTest::newRow("10 rounds to 2") << 10 << false << 0.005 << "0.01";
        QTest::newRow("10 whole") << 10 << false << 1234.0 << "1,234";
        QTest::newRow("10 zero") << 10 << false << 0.0 << "0";
        QTest::newRow("10 zero, sign") << 10 << true << 0.0 << "￥0.00";
        QTest::newRow("6 counts as 4") << 6 << false << 1.23456 << "1.2346";
        QTest::newRow("below one") << 2 << false << 0.5 << "0.50";
        QTest::newRow("negative below one") << 2 << false << -0.5 << "-0.50";
        // The minus stands behind the currency sign, a form that MoneyStrToFloat can read back.
        QTest::newRow("negative, sign") << 2 << true << -1234.5 << "￥-1,234.50";
        QTest::newRow("millions") << 2 << false << 1234567.891 << "1,234,567.89";
        QTest::newRow("whole units round") << 0 << false << 1234.5 << "1,235";
        // The commas go in after rounding: 999.995 has none until it becomes 1000.00.
        QTest::newRow("rounds into thousands") << 2 << false << 999.995 << "1,000.00";
        QTest::newRow("3 decimals pad") << 3 << false << 1.5 << "1.500";
        QTest::newRow("1 decimal zero") << 1 << false << 0.0 << "0.0";
        QTest::newRow("4 decimals small") << 4 << false << 0.00005 << "0.0001";
        // The sign goes when the rounded amount is zero.
        QTest::newRow("-0.4 whole") << 0 << false << -0.4 << "0";
        QTest::newRow("negative decimals count as 0") << -3 << false << 2.5 << "3";
    }
    void formatMoney()
    {
        QFETCH(int, decimals);
        QFETCH(bool, withSign);
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(FormatMoney(decimals, withSign, value), text);
    }

    void formatMoneyText()
    {
        QCOMPARE(FormatMoney(2, false, QStringLiteral("1234.50")), QStringLiteral("1,234.50"));
        // A double would put 1.005 just below the half; as text it rounds up exactly.
        QCOMPARE(FormatMoney(2, true, QStringLiteral("1.005")), QStringLiteral("￥1.01"));
        QCOMPARE(FormatMoney(10, false, QStringLiteral("-0.5")), QStringLiteral("-0.5"));
    }

    void moneyToChinese_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("words");
        QTest::newRow("jiao and fen") << "1234.56" << "壹仟贰佰叁拾肆元伍角陆分";
        // The closing 整 marks an amount without fen; the row above ends in fen and has none.
        QTest::newRow("whole") << "100" << "壹佰元整";
        QTest::newRow("jiao only") << "0.5" << "伍角整";
        QTest::newRow("negative") << "-0.5" << "负伍角整";
        // An empty jiao place before fen is spoken as one 零.
        QTest::newRow("zero jiao") << "10.05" << "壹拾元零伍分";
        // Split into groups of four this is 10 and 0500. The zero that leads the lower group gives
        // the 零 before 伍佰.
        QTest::newRow("zero run") << "100500" << "壹拾万零伍佰元整";
        QTest::newRow("yi") << "100000000" << "壹亿元整";
        QTest::newRow("yi and wan") << "100050000" << "壹亿零伍万元整";
        // an empty 万 group between 亿 and a lower group is one "零"
        QTest::newRow("empty wan, full units") << "100001000" << "壹亿零壹仟元整";
        // The groups are 2, 0000 and 3456. The last one has no leading zero, so the 零 comes from
        // the empty group in the middle.
        QTest::newRow("empty wan, four digits") << "200003456" << "贰亿零叁仟肆佰伍拾陆元整";
        QTest::newRow("empty wan, zeros before units") << "100000005" << "壹亿零伍元整";
        // Two separate 零: one for the empty 万 group and one for the empty jiao place.
        QTest::newRow("empty wan, units and fen") << "1000001000.05" << "壹拾亿零壹仟元零伍分";
        QTest::newRow("wan group begins with zero") << "100100000" << "壹亿零壹拾万元整";
        QTest::newRow("wan group full") << "110000000" << "壹亿壹仟万元整";
        QTest::newRow("inner zeros") << "1001" << "壹仟零壹元整";
        QTest::newRow("fen only") << "0.05" << "零伍分";
        // Rounded to fen first, so 1.006 is spoken as 1.01.
        QTest::newRow("rounded to fen") << "1.006" << "壹元零壹分";
        // An amount that rounds to zero gives empty text, the same as zero itself or unreadable
        // text.
        QTest::newRow("rounds to zero") << "0.004" << "";
        QTest::newRow("twelve digits") << "999999999999.99" << "玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分";
        QTest::newRow("money text") << "￥1,000.50" << "壹仟元伍角整";
        QTest::newRow("minus before sign") << "-￥1234.56" << "负壹仟贰佰叁拾肆元伍角陆分";
        QTest::newRow("zero") << "0" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("no number") << "abc" << "";
    }
    void moneyToChinese()
    {
        QFETCH(QString, amount);
        QFETCH(QString, words);
        TScopedMessageRecorder messages;
        QCOMPARE(MoneyToChinese(amount), words);
        // Zero and unreadable amounts stay silent; the message is for amounts out of range, tested
        // next.
        QVERIFY(messages.Recorder.Shown.isEmpty());
    }

    // Thirteen digits before the point are one more than the routines take. They show a message
    // and return empty text.
    void moneyToChineseOutOfRange()
    {
        TScopedMessageRecorder messages;
        QCOMPARE(MoneyToChinese(QStringLiteral("1234567890123")), QString());
        QCOMPARE(messages.Recorder.Texts(), QStringList{QStringLiteral("所处理数据超出范围!")});
        // Without this the second comparison would find the first message as well.
        messages.Recorder.Clear();
        QCOMPARE(IntegerToChinese(QStringLiteral("1234567890123")), QString());
        QCOMPARE(messages.Recorder.Texts(), QStringList{QStringLiteral("所处理数据超出范围!")});
    }

    void groupToChinese_data()
    {
        QTest::addColumn<QString>("digits");
        QTest::addColumn<QString>("words");
        QTest::newRow("1234") << "1234" << "壹仟贰佰叁拾肆";
        QTest::newRow("1001") << "1001" << "壹仟零壹";
        // The zero inside is spoken once and the one at the end not at all.
        QTest::newRow("1010") << "1010" << "壹仟零壹拾";
        // A short group is not padded, so it has no leading 零, unlike 0500 below.
        QTest::newRow("10") << "10" << "壹拾";
        QTest::newRow("0500") << "0500" << "零伍佰";
        // Two leading zeros still give a single 零.
        QTest::newRow("0055") << "0055" << "零伍拾伍";
        QTest::newRow("0005") << "0005" << "零伍";
        // An empty group gives empty text, without even a 零.
        QTest::newRow("0000") << "0000" << "";
        QTest::newRow("0") << "0" << "";
    }
    void groupToChinese()
    {
        QFETCH(QString, digits);
        QFETCH(QString, words);
        QCOMPARE(GroupToChinese(digits), words);
    }

    void fractionAndDigits()
    {
        TScopedMessageRecorder messages;
        QCOMPARE(FractionToChinese(QStringLiteral(".00")), QString());
        QCOMPARE(FractionToChinese(QStringLiteral(".05")), QStringLiteral("零伍分"));
        // There is no 整 here, while "0.5" gives 伍角整 in MoneyToChinese, so the ending is added
        // outside this routine.
        QCOMPARE(FractionToChinese(QStringLiteral(".50")), QStringLiteral("伍角"));
        QCOMPARE(FractionToChinese(QStringLiteral(".56")), QStringLiteral("伍角陆分"));
        QVERIFY(messages.Recorder.Shown.isEmpty());
        // Three decimals are refused with a message, so an amount must be rounded to fen before it
        // gets here.
        FractionToChinese(QStringLiteral(".567"));
        QCOMPARE(messages.Recorder.Texts(), QStringList{QStringLiteral("数据出错")});
        QCOMPARE(IntegerToChinese(QStringLiteral("0")), QString());
        QString all;
        for (int d = 0; d <= 9; ++d)
            all += DigitToChinese(d);
        QCOMPARE(all, QStringLiteral("零壹贰叁肆伍陆柒捌玖"));
        QCOMPARE(DigitToChinese(10), QString());
    }

    void zeroPad_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("padded");
        QTest::newRow("12 to 6") << "12" << 6 << "000012";
        QTest::newRow("already wide") << "12" << 2 << "12";
        // Text wider than asked for loses its first characters, so a number that has outgrown its
        // width is shortened without notice.
        QTest::newRow("cut to the last digits") << "1234567" << 3 << "567";
        QTest::newRow("empty") << "" << 3 << "000";
        // With nine zeros at most, "1" becomes 10 characters long and not 12.
        QTest::newRow("at most nine zeros") << "1" << 12 << "0000000001";
        QTest::newRow("width 0") << "5" << 0 << "";
    }
    void zeroPad()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QString, padded);
        QCOMPARE(ZeroPad(text, width), padded);
    }

    void getDelimitedItem_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("delimiter");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("item");
        // -1 asks for what follows the last delimiter; text without a delimiter comes back whole.
        QTest::newRow("file of a path") << R"(C:\a\b.txt)" << "\\" << -1 << "b.txt";
        QTest::newRow("no backslash") << "b.txt" << "\\" << -1 << "b.txt";
        QTest::newRow("first") << "a,b,c" << "," << 1 << "b";
        QTest::newRow("second, last") << "a,b,c" << "," << 2 << "c";
        QTest::newRow("beyond") << "a,b,c" << "," << 3 << "";
        // 0 does not give the first item "a". A positive n gives the item behind the n-th
        // delimiter, so 1 gives "b".
        QTest::newRow("n = 0") << "a,b,c" << "," << 0 << "";
        QTest::newRow("long delimiter") << "a--b--c" << "--" << 1 << "b";
        QTest::newRow("empty delimiter") << "abc" << "" << -1 << "abc";
        QTest::newRow("trailing delimiter") << R"(C:\dir\)" << "\\" << -1 << "";
    }
    void getDelimitedItem()
    {
        QFETCH(QString, text);
        QFETCH(QString, delimiter);
        QFETCH(int, n);
        QFETCH(QString, item);
        QCOMPARE(GetDelimitedItem(text, delimiter, n), item);
    }

    void checkDateText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("message");
        // Empty text is not valid, yet no message appears, so a caller cannot take false to mean
        // that the user has been told.
        QTest::newRow("empty") << "" << false << false;
        QTest::newRow("date") << "2024-05-01" << true << false;
        QTest::newRow("blanks around") << " 2024-05-01 " << true << false;
        QTest::newRow("impossible day") << "2024-02-30" << false << true;
        // The date exists, but month and day need two digits each.
        QTest::newRow("short form") << "2024-5-1" << false << true;
        QTest::newRow("other separator") << "2024/05/01" << false << true;
        QTest::newRow("no date") << "abc" << false << true;
    }
    void checkDateText()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(bool, message);
        TScopedMessageRecorder messages;
        QCOMPARE(CheckDateText(text, QStringLiteral("签约日期")), valid);
        if (message)
            QCOMPARE(messages.Recorder.Texts(),
                     QStringList{QStringLiteral("错误的签约日期,正确的签约日期格式是:\"2000-09-18\" ")});
        else
            QVERIFY(messages.Recorder.Shown.isEmpty());
    }

    void selectDate_data()
    {
        QTest::addColumn<QString>("dateText");
        QTest::addColumn<QString>("defaultText");
        // The code the dialog returns: 1 takes the date, 2 stands for cancelling and gives empty
        // text.
        QTest::addColumn<int>("result");
        QTest::addColumn<QDate>("started");
        QTest::addColumn<QString>("chosen");
        // The time is cut off and the picker starts on 6 May. The runner then picks the following
        // day, as in each row here.
        QTest::newRow("time part cut off") << "2024-05-06 12:30:00" << "2001-01-01" << 1 << QDate(2024, 5, 6)
                                           << "2024-05-07";
        QTest::newRow("default when empty") << "" << "2024-01-02" << 1 << QDate(2024, 1, 2) << "2024-01-03";
        // The default stands in for empty text only. Text that is no date leaves the picker on its
        // own 2000-01-01.
        QTest::newRow("no date keeps the picker's") << "abc" << "2024-01-02" << 1 << QDate(2000, 1, 1)
                                                    << "2000-01-02";
        QTest::newRow("cancelled") << "2024-05-06" << "" << 2 << QDate(2024, 5, 6) << "";
    }
    void selectDate()
    {
        QFETCH(QString, dateText);
        QFETCH(QString, defaultText);
        QFETCH(int, result);
        QFETCH(QDate, started);
        QFETCH(QString, chosen);
        RegisterFormOpener(QStringLiteral("DateForm"), [](QWidget* owner) { return new TStandInDatePicker(owner); });
        QDate seen;
        // Runs in place of the modal loop. It notes the date the picker started with before
        // changing it, so both directions are checked.
        TScopedModalRunner runner([&](QDialog& d) {
            seen = d.property("date").toDate();
            d.setProperty("date", seen.addDays(1)); // the user picks the next day
            return result;
        });
        QCOMPARE(SelectDate(dateText, defaultText), chosen);
        QCOMPARE(seen, started);
        // The registration is held outside this object, and selectDateWithoutRegisteredPicker
        // expects to find none.
        UnregisterFormOpener(QStringLiteral("DateForm"));
    }

    void selectDateBadDefault()
    {
        TScopedModalRunner runner([](QDialog&) { return 1; });
        // A default that is no date throws, unlike a bad first argument, which is passed over.
        QVERIFY_THROWS_EXCEPTION(EConvertError, SelectDate(QString(), QStringLiteral("2024-13-01")));
    }

    void selectDateWithoutRegisteredPicker()
    {
        QVERIFY(!HasFormOpener(QStringLiteral("DateForm")));
        TScopedModalRunner runner([](QDialog& d) {
            // Without a registered picker the dialog offers a calendar. If it is missing or starts
            // on another day, 2 cancels, and the comparison below fails without a null pointer
            // being used.
            auto* calendar = d.findChild<QCalendarWidget*>();
            if (!calendar || calendar->selectedDate() != QDate(2024, 2, 28))
                return 2;
            calendar->setSelectedDate(QDate(2024, 2, 29));
            return 1;
        });
        QCOMPARE(SelectDate(QStringLiteral("2024-02-28"), QString()), QStringLiteral("2024-02-29"));
    }

    void wrapText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("wrapped");
        // Lines break after width - 1 = 3 bytes, but the last four letters fit the width and stay
        // together.
        QTest::newRow("single-byte lines of width-1") << "abcdefghij" << 4 << "abc\r\ndef\r\nghij";
        // The width counts bytes, two for each of these characters, so the lines take 4, 2, 4 and
        // 2 bytes.
        QTest::newRow("double-byte lines") << "中文中文中文" << 4 << "中文\r\n中\r\n文中\r\n文";
        // A cut after two bytes would split 中, so the line ends before it: 1, 3 and 2 bytes.
        QTest::newRow("never inside a character") << "a中bcd" << 3 << "a\r\n中b\r\ncd";
        QTest::newRow("short text") << "abc" << 10 << "abc";
        // A width below 2 has no room for a double-byte character, so the text is left as it is.
        QTest::newRow("width below 2") << "abcdef" << 1 << "abcdef";
    }
    void wrapText()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QString, wrapped);
        QCOMPARE(WrapText(text, width), wrapped);
    }

    // Mixed text at every width: the lines are whole characters, and
    // joining them gives the text back.
    void wrapTextKeepsCharacters()
    {
        const QString text = QStringLiteral("房号A-101，面积89.5平方米;单价8800元/平方米 OK");
        // Starts at 2, the smallest width that wraps, and moves the cut across single-byte and
        // double-byte characters alike.
        for (int width = 2; width <= 20; ++width) {
            const QString wrapped = WrapText(text, width);
            // A character cut in two would not decode on either side and would leave a replacement
            // character.
            QVERIFY2(!wrapped.contains(QChar::ReplacementCharacter), qPrintable(QString::number(width)));
            // The text has no line breaks of its own, so removing them must restore it exactly. A
            // copy is used because remove changes the string in place.
            QCOMPARE(QString(wrapped).remove(QStringLiteral("\r\n")), text);
        }
    }
};

QTEST_MAIN(TestMoney)
#include "tst_money.moc"
