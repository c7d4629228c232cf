// The language of template cells as the run-time reads it: number pictures,
// captions rewritten at load, command lines, data references, page numbers,
// sum expressions with their messages, and the date functions.
#include "QZClock.h"
#include "QZMessageService.h"
#include "ReportValuesUnit.h"

#include <QtTest>

namespace {
// Builds column totals from slot and text pairs. The result of Parse is dereferenced without a
// test, so a text passed here must be a valid number. A slot left out reads as 0, which the row
// summing slot 3 relies on.
TColumnSums Sums(const QList<QPair<int, QString>>& values)
{
    TColumnSums sums;
    for (const auto& [slot, value] : values)
        sums[size_t(slot)] = *TQZDecimal::Parse(value);
    return sums;
}
} // namespace

// Each pair of functions follows the Qt Test pattern: the _data function fills a table, and its
// partner runs once per row. Apart from the clock and the message recorder, the functions tested
// get all they need as arguments, so rows can be added or reordered freely.
class TestReportValues : public QObject {
    Q_OBJECT
private slots:
    // A picture has up to three sections divided by semicolons: positive, negative and zero. The
    // rows fix which section a value takes and what happens to its sign.
    void numberPictures_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        QTest::newRow("two decimals") << "2468.5" << "0.00" << "2468.50";
        QTest::newRow("capitals") << "2468.5" << "大写金额" << "贰仟肆佰陆拾捌元伍角整";
        QTest::newRow("capitals of a negative amount") << "-0.5" << "大写金额" << "负伍角整";
        QTest::newRow("thousands, rounded half up") << "1234567.125" << "#,##0.00" << "1,234,567.13";
        // The brackets of the negative section replace the minus, so the section gets 1234.5 and
        // gives (1,234.50), not (-1,234.50).
        QTest::newRow("negative section without its sign") << "-1234.5" << "#,##0.00;(#,##0.00)" << "(1,234.50)";
        QTest::newRow("positive value of a three-part picture") << "5" << "0.0;(0.0);零" << "5.0";
        QTest::newRow("zero section") << "0" << "0.00;(0.00);零" << "零";
        // The section is chosen after rounding: -0.004 becomes 0.00 at two decimals and so counts
        // as zero, not as negative.
        QTest::newRow("rounding to zero takes the zero section") << "-0.004" << "0.00;(0.00);-" << "-";
        // Falling back to the first section brings the minus back, since nothing else in that
        // section would show that the value is negative.
        QTest::newRow("an empty negative section stands for the first") << "-5" << "0.0;;零" << "-5.0";
        QTest::newRow("quoted literals") << "12" << "\"第\"0\"号\"" << "第12号";
        // Only the first 0 is a digit place and takes the 3. The #, the comma, the 0 and the point
        // inside the quotes are copied as they stand.
        QTest::newRow("digits and separators in quotes stay text") << "3" << "0' #1,0.'" << "3 #1,0.";
        // Had the quoted semicolon split the picture, -7 would have used a negative section and
        // lost its minus.
        QTest::newRow("a semicolon in quotes divides nothing") << "-7" << "0\";\"" << "-7;";
        QTest::newRow("sign before the literal prefix") << "-12" << "￥0.00" << "-￥12.00";
        QTest::newRow("a text that is no number stays") << "暂无" << "0.00" << "暂无";
    }
    void numberPictures()
    {
        QFETCH(QString, number);
        QFETCH(QString, format);
        QFETCH(QString, expected);
        QCOMPARE(FormatCellNumber(number, format), expected);
    }

    // The kind of bracket decides the prefix of the result: braces give @, square brackets give #
    // and angle brackets give a backquote. A text that cannot be resolved comes back unchanged.
    void expandCellText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("caption in braces") << "{房号}" << "@M.ROOM_ID";
        QTest::newRow("blanks around the caption") << "{ 房号 }" << "@M.ROOM_ID";
        QTest::newRow("text after the closing brace is lost") << "{房号}室" << "@M.ROOM_ID";
        QTest::newRow("text before the brace: the name runs past it") << "第{房号}" << "第{房号}";
        QTest::newRow("a caption not usable as a value") << "{金额}" << "{金额}";
        QTest::newRow("the first field of the caption decides") << "[面积]" << "#D.AREA";
        QTest::newRow("caption in square brackets") << "[金额]" << "#M.MONEY";
        QTest::newRow("a caption not usable as a column") << "[房号]" << "[房号]";
        QTest::newRow("angle brackets name a function") << "<单位名称>" << "`单位名称";
        QTest::newRow("braces come first, and only the first pair counts") << "{无此}[金额]" << "{无此}[金额]";
        QTest::newRow("a stray closing brace lets the brackets count") << "[金额]}" << "#M.MONEY";
        QTest::newRow("an opening brace before the brackets makes their name run past") << "{[金额]" << "{[金额]";
        QTest::newRow("closing before opening") << "}房号{" << "}房号{";
        QTest::newRow("an empty name") << "{ }" << "{ }";
        QTest::newRow("plain text") << "合计" << "合计";
    }
    void expandCellText()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // The first flag lets a caption stand in braces, the second in square brackets. AREA and
        // AREA2 share a caption and may both be used as columns, so [面积] shows that the earlier
        // entry wins.
        const TPrintFieldsArray fields{{"ROOM_ID", "房号", "M", true, false},
                                       {"MONEY", "金额", "M", false, true},
                                       {"AREA", "面积", "D", false, true},
                                       {"AREA2", "面积", "M", true, true}};
        QCOMPARE(ExpandCellText(text, fields), expected);
    }

    // The kind is passed as an int, so the enum needs no registration with Qt's meta-type system.
    void commandLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("data set of a form") << "SetDataSet(M,ShowEditRoomForm.QyShow);" << int(TCommandLine::SetDataSet)
                                            << "M" << "ShowEditRoomForm.QyShow";
        QTest::newRow("letters in any case") << "setdataset(D,SelectClientDemandForm.Query);"
                                             << int(TCommandLine::SetDataSet) << "D" << "SelectClientDemandForm.Query";
        QTest::newRow("variable") << "SETVARVALUE(单位名称,晴川房产)" << int(TCommandLine::SetVarValue) << "单位名称"
                                  << "晴川房产";
        QTest::newRow("nothing is trimmed") << "SetDataSet( M,Form.Q )" << int(TCommandLine::SetDataSet) << " M"
                                            << "Form.Q ";
        // The leading blank spoils only the command name. The arguments are still split, so a
        // caller must look at Kind before using First and Second.
        QTest::newRow("a blank before the command") << " SetDataSet(M,Form.Q);" << int(TCommandLine::Other) << "M"
                                                    << "Form.Q";
        QTest::newRow("another command") << "Print(M,Form.Q);" << int(TCommandLine::Other) << "M" << "Form.Q";
        // Without a comma both arguments stay empty; the M is not kept as a first one.
        QTest::newRow("no second argument") << "SetDataSet(M);" << int(TCommandLine::Other) << "" << "";
    }
    void commandLines()
    {
        QFETCH(QString, line);
        QFETCH(int, kind);
        QFETCH(QString, first);
        QFETCH(QString, second);
        const TCommandLine c = ParseCommandLine(line);
        QCOMPARE(int(c.Kind), kind);
        QCOMPARE(c.First, first);
        QCOMPARE(c.Second, second);
    }

    void dataReferences()
    {
        // The leading sign, the blanks and the tab are dropped. The data set name is put in
        // capitals, while the field name keeps its case.
        const TDataReference a = ParseDataReference(QStringLiteral("@ m\t.Room Id"));
        QCOMPARE(a.DataSetName, QStringLiteral("M"));
        QCOMPARE(a.FieldName, QStringLiteral("RoomId"));
        // The first point ends the data set name, and later points are removed from the field
        // name: PAY.MONEY becomes PAYMONEY.
        const TDataReference b = ParseDataReference(QStringLiteral("#D.PAY.MONEY"));
        QCOMPARE(b.DataSetName, QStringLiteral("D"));
        QCOMPARE(b.FieldName, QStringLiteral("PAYMONEY"));
    }

    void pageNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("page") << "`PAGENUM" << "第 2 页";
        QTest::newRow("page of pages") << "`PAGENUM/" << "第 2/3 页";
        QTest::newRow("pages and page") << "`pagenum-" << "第 3-2 页";
        // An unknown ending leaves the text as it is, yet IsPageTimeFunction still accepts it, so
        // that test alone does not promise a replacement.
        QTest::newRow("something else") << "`PAGENUM*" << "`PAGENUM*";
    }
    void pageNumbers()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(PageNumberText(text, 2, 3), expected);
        QVERIFY(IsPageTimeFunction(text));
    }

    void sumExpressions_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("message");
        const int grand = int(TSumKind::Grand), page = int(TSumKind::Page);
        const QString badGrand = "统计时发生错误，请检查`SumAll()设置是否正确";
        const QString badPage = "统计时发生错误，请检查`Sumpage()设置是否正确";
        QTest::newRow("terms added") << grand << "`SUM(2+4)" << "" << "2468.8" << "";
        // 2468.5 - 0.3 + 1 = 2469.2, which the picture shows as 2469.20.
        QTest::newRow("terms taken away, in any case") << grand << "`sum(2-4+41)" << "0.00" << "2469.20" << "";
        // 0.1 + 0.2 in binary floating point would show a trailing error, so this row fails if the
        // sums leave decimal arithmetic.
        QTest::newRow("exact decimals") << page << "`SUMPAGE(5+6)" << "" << "0.3" << "";
        QTest::newRow("capitals") << grand << "`SUM(2)" << "大写金额" << "贰仟肆佰陆拾捌元伍角整" << "";
        QTest::newRow("a total of 0 is 0 under any format") << grand << "`SUM(3)" << "大写金额" << "0" << "";
        // The zero term is reported but does not spoil the sum, unlike the terms below that turn
        // the result into 0.
        QTest::newRow("a term of 0 adds nothing") << page << "`SUMPAGE(0+2)" << "" << "2468.5"
                                                  << "模板中`Sumpage()括号内参数不应为零";
        // A missing bracket gives an empty text, while a bad term inside complete brackets gives
        // 0.
        QTest::newRow("no closing bracket") << grand << "`SUM(2" << "" << "" << badGrand;
        QTest::newRow("a term above 41") << grand << "`SUM(2+42)" << "" << "0" << badGrand;
        QTest::newRow("a term that is no number") << page << "`SUMPAGE(2+B)" << "" << "0" << badPage;
        QTest::newRow("no term") << page << "`SUMPAGE()" << "" << "0" << badPage;
    }
    void sumExpressions()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(QString, format);
        QFETCH(QString, expected);
        QFETCH(QString, message);
        const TColumnSums sums = Sums({{2, "2468.5"}, {4, "0.3"}, {5, "0.1"}, {6, "0.2"}, {41, "1"}});
        // The recorder must exist before the sum is worked out, as the messages are raised during
        // that call.
        TScopedMessageRecorder msgs;
        QCOMPARE(SumCellText(TSumKind(kind), text, format, sums), expected);
        QCOMPARE(msgs.Recorder.Texts(), message.isEmpty() ? QStringList() : QStringList{message});
    }

    void dateFunctionsFormatLocally()
    {
        // Month, day, hour, minute and second all have one digit, so a format that drops the
        // leading zeros fails.
        SetLocalClock([] { return QDateTime(QDate(2006, 3, 4), QTime(9, 5, 7)); });
        QCOMPARE(DateTimeFunction(QStringLiteral("`DATE")), QStringLiteral("2006-03-04"));
        QCOMPARE(DateTimeFunction(QStringLiteral("`date")), QStringLiteral("2006-03-04"));
        QCOMPARE(DateTimeFunction(QStringLiteral("`Time")), QStringLiteral("09:05:07"));
        QCOMPARE(DateTimeFunction(QStringLiteral("`DATETIME")), QStringLiteral("2006-03-04 09:05:07"));
        // An unknown date function gives an empty text, whereas an unknown page function keeps its
        // own.
        QCOMPARE(DateTimeFunction(QStringLiteral("`DATE2")), QString());
        // Takes the fixed clock out again, so that it does not outlast this test.
        SetLocalClock({});
    }
};

QTEST_MAIN(TestReportValues)
#include "tst_reportvalues.moc"
