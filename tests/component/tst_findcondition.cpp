// QZ_DB_TEST: the find conditions, as a table and run on the back-end in force.
#include "QZFindConditionUnit.h"
#include "QZSQLUnit.h"
#include "QZTestDb.h"

#include <QtTest>

namespace {

// Checks the builder that turns a field, a relation and an entered value into a piece of SQL with
// bound parameters and a readable text. Table rows pair inputs with the expected output or
// refusal, and one test function runs every row. Further tests cover the control that gets the
// focus after a refusal, the relations offered per field, the joining of several conditions and
// the filter on typed text. The last test runs built conditions against a real table through
// Select and compares the ids found.
struct TCase {
    // These defaults are the base of the table: the multi-condition window, the server dialect,
    // SQLite and a first condition that needs no joining word. A row states just what differs, so
    // changing a default changes the meaning of every row that leaves it out.
    TFindWindow window = TFindWindow::Multi;
    TSqlType sqlType = urSql_Server;
    TBackend backend = TBackend::SQLite;
    TFindField field;
    QString relation;
    TFindValue value;
    bool first = true;
    TFindJoin join = TFindJoin::None;
    // expected
    QString sql;       // the condition with its joining word
    QVariantList params;
    QString display;
    QString message;   // non-empty: the build is refused with it
};

// ValueList plays a different part for each find type, as the expected SQL shows: the choices
// "1;2;3" for B, the key column compared for ES and DS, the date column inside the sub-select for
// DLS, and the caption for Y.
TFindField Field(const QString& type, const QString& code, const QString& name, const QString& label,
                 const QString& alias = {}, const QString& valueList = {})
{
    TFindField f;
    f.FindType = type;
    f.TypeCode = code;
    f.FieldName = name;
    f.DisplayLabel = label;
    f.TableAlias = alias;
    f.ValueList = valueList;
    return f;
}

TFindValue Text(const QString& text)
{
    TFindValue v;
    v.Text = text;
    return v;
}

// Text is what the editor holds now, popupValue what the chooser put there, and id the key or SQL
// it returned. Passing different strings for the first two imitates a user who edits the text
// after choosing.
TFindValue Chosen(const QString& text, const QString& popupValue, const QString& id)
{
    TFindValue v;
    v.Text = text;
    v.PopupValue = popupValue;
    v.PopupID = id;
    return v;
}

// Year and month stay strings because their exact form is under test: "08" is accepted while "8"
// is refused as a bad month.
TFindValue YearMonth(const QString& y, const QString& m)
{
    TFindValue v;
    v.Year = y;
    v.Month = m;
    return v;
}

TFindBuildResult Build(const TCase& c)
{
    // The field goes in by address because the builder also accepts a null pointer, meaning that
    // no field is chosen. The SQL type and the back-end's dialect are separate inputs: the first
    // decides on the null rule for numbers, the second on how LIKE and dates are written.
    return BuildFindCondition(&c.field, c.relation, c.value, c.first, c.join, c.window, c.sqlType,
                              TSqlDialect::For(c.backend));
}

} // namespace

// The macro has to stand at global scope, outside the unnamed namespace, and before addColumn and
// QFETCH use the type; without it the case could not travel through the test table.
Q_DECLARE_METATYPE(TCase)

class TestFindCondition : public QObject {
    Q_OBJECT
private:
    // Streaming copies the case into the row, so the caller can go on changing the same variable
    // for the next row without touching the ones already added.
    static void Row(const char* name, const TCase& c) { QTest::newRow(name) << c; }

    // Builds the conditions, joins them as a list window does, and answers the
    // ids of the rows they select.
    static QList<int> Select(const QList<TCase>& cases)
    {
        QList<TFindCondition> list;
        for (const TCase& c : cases) {
            // The case is copied because the list is const, and its back-end is replaced by the
            // connected one. Otherwise the SQLite default would send substr or LIKE to a
            // PostgreSQL server.
            TCase on = c;
            on.backend = MainDataBase()->Backend();
            const TFindBuildResult r = Build(on);
            // A refusal here is a mistake in the test itself. QVERIFY and QCOMPARE leave with a
            // bare return, which does not compile in a function that returns a list, so the run is
            // aborted with the message instead.
            if (!r.Ok)
                qFatal("condition refused: %s", qPrintable(r.Message));
            list << r.Condition;
        }
        const TFindCondition all = JoinFindConditions(list);
        // The joined SQL follows WHERE directly, so at least one case is needed: an empty list
        // joins to an empty string and would leave WHERE without a condition. Sorting by ITEM_ID
        // lets the expected lists be written in ascending order.
        auto q = OpenQuery(kDataBaseAlias,
                           QStringLiteral("SELECT ITEM_ID FROM FIND_ITEM WHERE ") + all.Sql
                               + QStringLiteral(" ORDER BY ITEM_ID"),
                           all.Params);
        QList<int> ids;
        // The loop reads the current row before it calls next, so it relies on OpenQuery handing
        // back a query that already stands on its first row. Starting with next would lose that
        // row.
        for (bool ok = q->isValid(); ok; ok = q->next())
            ids << q->value(0).toInt();
        return ids;
    }

private slots:
    void build_data()
    {
        QTest::addColumn<TCase>("c");
        const TFindField room = Field("T", "C", "ROOM_ID", "房号");
        const TFindField area = Field("T", "N", "BUILD_AREA", "面积", "R");
        TCase c;

        // Assigning {} brings back every default before a new group. Inside a group each row
        // changes the case left by the row above, so moving or deleting a line can alter the rows
        // after it.
        c = {};
        c.field = room; c.relation = "相似"; c.value = Text("12");
        c.sql = "ROOM_ID LIKE ? ESCAPE '!'"; c.params = {"%12%"}; c.display = " 房号 相似 12";
        Row("T text like", c);
        c.backend = TBackend::PostgreSQL; c.sql = "ROOM_ID ILIKE ? ESCAPE '!'";
        Row("T text like, PostgreSQL ignores case as well", c);

        c = {};
        c.field = room; c.relation = "相似"; c.value = Text("5%_!x");
        // Each of the three special characters gets the escape sign in front, and then the whole
        // is wrapped in wildcards: 5%_!x becomes 5!%!_!!x and finally %5!%!_!!x%. The display
        // keeps the text as typed.
        c.sql = "ROOM_ID LIKE ? ESCAPE '!'"; c.params = {"%5!%!_!!x%"}; c.display = " 房号 相似 5%_!x";
        Row("T like escapes the value's own wildcards", c);

        c = {};
        c.field = room; c.relation = "等于"; c.value = Text("1' OR '1'='1");
        c.sql = "ROOM_ID = ?"; c.params = {"1' OR '1'='1"}; c.display = " 房号 等于 1' OR '1'='1";
        Row("T text equal keeps quotes in the bound value", c);

        c = {};
        c.field = area; c.relation = "大于等于"; c.value = Text("80");
        // The number is bound as a 64-bit integer since "80" has no fraction. COALESCE makes a
        // missing area count as 0, so it would match "at most 80" but not "at least 80".
        c.sql = "COALESCE(R.BUILD_AREA,0) >= ?"; c.params = {qlonglong(80)}; c.display = " 面积 大于等于 80";
        Row("T number, multi window, server dialect: null counts 0", c);
        c.sqlType = urStandard; c.sql = "R.BUILD_AREA >= ?";
        Row("T number, standard dialect: no null rule", c);
        // The server type is put back first, so that the missing COALESCE in this row can come
        // just from the one-condition window and not from the dialect of the row before.
        c.sqlType = urSql_Server; c.window = TFindWindow::Simple;
        Row("T number, one-condition window: no null rule", c);

        c = {};
        c.field = area; c.relation = "小于等于"; c.value = Text("79.5");
        c.sql = "COALESCE(R.BUILD_AREA,0) <= ?"; c.params = {79.5}; c.display = " 面积 小于等于 79.5";
        Row("T number with a fraction", c);

        c = {};
        c.field = area; c.relation = "等于"; c.value = Text("abc");
        c.sql = "COALESCE(R.BUILD_AREA,0) = ?"; c.params = {"abc"}; c.display = " 面积 等于 abc";
        Row("T number field with a text that is no number: bound as text", c);

        c = {};
        // For a refused case the expected SQL, parameters and display may stay empty, because the
        // test function returns before it compares them.
        c.field = area; c.relation = "相似"; c.value = Text("8"); c.message = FindMsg::NoRelation;
        Row("T number field offers no pattern search", c);
        c.field.FindType = "DT";
        Row("DT number field offers no pattern search", c);

        c = {};
        c.field = room; c.relation = ""; c.value = Text("1"); c.message = FindMsg::NoRelation;
        Row("no relation", c);
        c.relation = "等于"; c.value = Text("   "); c.message = FindMsg::NoValue;
        Row("blank value", c);

        c = {};
        // The field name of the LS type carries an opened sub-select up to the compared column,
        // and the builder has to add the closing bracket. The comparison is exact, including the
        // blank that follows the bracket here and is absent in the one-condition window.
        c.field = Field("LS", "C", "ROOM_ID IN (SELECT ROOM_ID FROM P WHERE PAY_NAME", "帐款");
        c.relation = "等于"; c.value = Text("首期");
        c.sql = "ROOM_ID IN (SELECT ROOM_ID FROM P WHERE PAY_NAME = ?) "; c.params = {"首期"};
        c.display = " 帐款 等于 首期";
        Row("LS closes the sub-select", c);
        c.window = TFindWindow::Simple; c.sql = "ROOM_ID IN (SELECT ROOM_ID FROM P WHERE PAY_NAME = ?)";
        Row("LS in the one-condition window", c);

        c = {};
        c.field = Field("LDT", "C", "ROOM_ID IN (SELECT ROOM_ID FROM P WHERE EMP", "职员");
        // Text and key differ on purpose: the expected parameter is the name in the editor, so a
        // builder that bound E01 instead would fail.
        c.relation = "不等于"; c.value = Chosen("张三", "张三", "E01");
        c.sql = "ROOM_ID IN (SELECT ROOM_ID FROM P WHERE EMP <> ?)"; c.params = {"张三"};
        c.display = " 职员 不等于 张三";
        Row("LDT compares the editor text and closes", c);
        c.window = TFindWindow::Simple; c.sql.clear(); c.params.clear(); c.display.clear();
        c.message = FindMsg::NoField;
        Row("LDT is not offered by the one-condition window", c);

        c = {};
        c.field = Field("DS", "C", "CLIENT_NAME", "客户", "R", "CLIENT_ID");
        // With the lookup fields set, the typed name is searched in CLIENTS.CLIENT_NAME and the
        // keys found there are matched against the column named by ValueList, here R.CLIENT_ID.
        c.field.LookupTable = "CLIENTS"; c.field.LookupKey = "CLIENT_ID"; c.field.LookupField = "CLIENT_NAME";
        c.relation = "相似"; c.value = Chosen("王", "", "");
        c.sql = "R.CLIENT_ID IN (SELECT CLIENT_ID FROM CLIENTS WHERE CLIENT_NAME LIKE ? ESCAPE '!') ";
        c.params = {"%王%"}; c.display = " 客户 相似 王";
        Row("DS looks the value up in its table", c);

        const TFindField sold = Field("D", "D", "SELL_DATE", "销售日期");
        c = {};
        c.field = sold; c.relation = "等于"; c.value = Text("2000-08-08");
        // Cutting the column to ten characters drops the time, so a sale stored as 2000-08-08
        // 10:30:00 still equals 2000-08-08.
        c.sql = "substr(SELL_DATE,1,10) = ?"; c.params = {"2000-08-08"}; c.display = " 销售日期 等于 2000-08-08";
        Row("D compares the date of the column", c);
        c.backend = TBackend::PostgreSQL; c.sql = "to_char(SELL_DATE,'YYYY-MM-DD') = ?";
        Row("D on PostgreSQL", c);
        // The back-end is still PostgreSQL from the row above, hence the same to_char text. The
        // SQL type affects the null rule of numbers but not this date comparison.
        c.sqlType = urStandard;
        Row("D, standard dialect: the same date comparison", c);

        c = {};
        c.field = sold; c.relation = "等于";
        c.value = Text(""); c.message = FindMsg::NoDate;
        Row("D without a date", c);
        c.value = Text("2000-8-8"); c.message = FindMsg::BadDate;
        Row("D without leading zeros", c);
        // The expected message is carried over from the row above: a well-formed but impossible
        // day is refused with the same text as a badly written one.
        c.value = Text("2000-02-30");
        Row("D impossible date", c);
        c.value = Text("2000/08/08");
        Row("D with other separators", c);
        c.relation = "相似"; c.value = Text("2000-08-08"); c.message = FindMsg::NoRelation;
        Row("D offers no pattern search", c);

        c = {};
        c.field = Field("D", "C", "SELL_DAY", "日期"); c.relation = "小于等于"; c.value = Text("2000-08-08");
        c.sql = "SELL_DAY <= ?"; c.params = {"2000-08-08"}; c.display = " 日期 小于等于 2000-08-08";
        Row("D on a text column", c);

        c = {};
        // Here the field name ends at WHERE, without a column. The compared column comes from
        // ValueList, is wrapped as a date and is followed by the closing bracket.
        c.field = Field("DLS", "D", "ROOM_ID IN (SELECT ROOM_ID FROM P WHERE", "付款日期", "", "PAY_DATE");
        c.relation = "大于等于"; c.value = Text("2001-01-31");
        c.sql = "ROOM_ID IN (SELECT ROOM_ID FROM P WHERE substr(PAY_DATE,1,10) >= ?)";
        c.params = {"2001-01-31"}; c.display = " 付款日期 大于等于 2001-01-31";
        Row("DLS compares the second column inside the sub-select", c);

        const TFindField month = Field("Y", "D", "SELL_DATE", "销售日期", "", "销售年月");
        c = {};
        c.field = month; c.relation = "等于"; c.value = YearMonth("2000", "08");
        // Year and month become one number, year times 100 plus month, so that larger and smaller
        // work across years: 2000 and 08 give 200008, which is below 200101 for January 2001.
        c.sql = "(CAST(substr(SELL_DATE,1,4) AS INTEGER) * 100 + CAST(substr(SELL_DATE,6,2) AS INTEGER)) = ?";
        c.params = {qlonglong(200008)}; c.display = " 销售年月 等于 2000年08月";
        Row("Y year and month of a date column", c);
        c.backend = TBackend::PostgreSQL;
        c.sql = "(CAST(EXTRACT(YEAR FROM SELL_DATE) AS INTEGER) * 100 + CAST(EXTRACT(MONTH FROM SELL_DATE) AS "
                "INTEGER)) = ?";
        Row("Y on PostgreSQL", c);

        c = {};
        c.field = month; c.relation = "等于"; c.message = FindMsg::NoYear; c.value = YearMonth(" ", "08");
        Row("Y without a year", c);
        c.message = FindMsg::BadYear; c.value = YearMonth("200", "08");
        Row("Y three-digit year", c);
        c.value = YearMonth("20x0", "08");
        Row("Y year with a letter", c);
        c.message = FindMsg::NoMonth; c.value = YearMonth("2000", "");
        Row("Y without a month", c);
        c.message = FindMsg::BadMonth; c.value = YearMonth("2000", "8");
        Row("Y one-digit month", c);

        c = {};
        c.field = Field("Y", "C", "SELL_MONTH", "", "", "销售年月"); c.relation = "小于等于";
        c.value = YearMonth("2000", "08");
        // A text column is compared with the year and month written out as 2000年08月. Two digits
        // for the month keep text order and time order the same.
        c.sql = "SELL_MONTH <= ?"; c.params = {"2000年08月"}; c.display = " 销售年月 小于等于 2000年08月";
        Row("Y on a text column", c);

        c = {};
        c.field = Field("B", "N", "FLOOR_NO", "楼层", "", "1;2;3"); c.relation = "等于"; c.value = Text("3");
        c.sql = "COALESCE(FLOOR_NO,0) = ?"; c.params = {qlonglong(3)}; c.display = " 楼层 等于 3";
        Row("B number from the value list", c);
        // BLS reuses the B case and differs by the closing bracket with a blank after it; ELS
        // further down expects the bracket without the blank.
        c.field.FindType = "BLS"; c.sql = "COALESCE(FLOOR_NO,0) = ?) ";
        Row("BLS closes", c);
        c.field.FindType = "S"; c.field.TypeCode = "C"; c.sql = "FLOOR_NO = ?"; c.params = {"3"};
        Row("S text from the calling window's list", c);
        c.relation = "相似"; c.sql = "FLOOR_NO LIKE ? ESCAPE '!'"; c.params = {"%3%"}; c.display = " 楼层 相似 3";
        Row("S offers the pattern search", c);
        c.field.FindType = "B"; c.sql.clear(); c.params.clear(); c.display.clear(); c.message = FindMsg::NoRelation;
        Row("B offers no pattern search", c);

        const TFindField status = Field("ES", "C", "STATUS", "状态", "R", "STATUS_ID");
        c = {};
        c.field = status; c.relation = "等于"; c.value = Chosen("已售", "已售", "S01");
        // What is bound is the chooser's key S01, while the display shows the text the user saw.
        c.sql = "R.STATUS_ID = ?"; c.params = {"S01"}; c.display = " 状态 等于 已售";
        Row("ES compares the chooser's key", c);
        c.field.FindType = "ELS"; c.sql = "R.STATUS_ID = ?)";
        Row("ELS closes", c);
        c.field.FindType = "ESB"; c.field.TypeCode = "N"; c.value = Chosen("已售", "已售", "7");
        // The type code decides how the key is bound: with N the key "7" becomes a number, with C
        // above S01 stays text.
        c.sql = "R.STATUS_ID = ?"; c.params = {qlonglong(7)};
        Row("ESB with a number key", c);

        c = {};
        c.field = status; c.relation = "等于";
        // An empty chooser value and key mean that nothing was picked, even if the typed text
        // happens to be a valid name.
        c.value = Chosen("已售", "", ""); c.message = FindMsg::MustChoose;
        Row("ES typed without the chooser", c);
        c.value = Chosen("已售x", "已售", "S01"); c.message = FindMsg::ChoiceChanged;
        Row("ES chosen value changed afterwards", c);
        c.value = Chosen("", "", ""); c.message = FindMsg::NoValue;
        Row("ES empty", c);

        const TFindField phone = Field("BS", "C", "CLIENT_PHONE_NEW", "电话");
        c = {};
        c.field = phone; c.relation = "相似"; c.value = Chosen("139", "139", "CLIENT_PHONE_NEW LIKE '% 139 %'");
        // The chooser's id is the finished condition and is used word for word, so no parameter is
        // bound. The display says 等于 although 相似 was passed in.
        c.sql = "CLIENT_PHONE_NEW LIKE '% 139 %'"; c.display = " 电话 等于 139";
        Row("BS takes the chooser's condition whatever the relation", c);
        c.first = false; c.join = TFindJoin::Or; c.sql = " or CLIENT_PHONE_NEW LIKE '% 139 %'";
        c.display = " 或着  电话 等于 139";
        Row("BS joined with or", c);
        c = {};
        c.field = phone; c.relation = "等于"; c.value = Chosen("139", "", ""); c.message = FindMsg::MustChoose;
        Row("BS without a chosen condition", c);

        c = {};
        c.field = Field("LBS", "C", "ROOM_ID IN (SELECT ROOM_ID FROM E WHERE ", "职员");
        c.relation = "等于"; c.value = Chosen("张三", "张三", "EMP_ID = 'E01'");
        c.sql = "ROOM_ID IN (SELECT ROOM_ID FROM E WHERE EMP_ID = 'E01')"; c.display = " 职员 等于 张三";
        Row("LBS completes the sub-select with the chooser's condition", c);

        c = {};
        c.field = Field("BT", "C", "ADDRESS", "地址", "C"); c.relation = "等于"; c.value = Chosen(" 路 ", "", "");
        // The value is trimmed for the pattern but not for the display, so " 路 " is searched as
        // %路% and shown with its blanks.
        c.sql = "C.ADDRESS LIKE ? ESCAPE '!'"; c.params = {"%路%"}; c.display = " 地址 等于  路 ";
        Row("BT always searches by pattern", c);

        const TFindField fee = Field("BF", "N", "FEE", "费用");
        c = {};
        c.field = fee; c.relation = "大于等于"; c.value = Chosen("5", "5", "ROOM_ID IN (SELECT ROOM_ID FROM F WHERE *)");
        // The star in the template is replaced by the comparison "FEE >= ? ", whose trailing blank
        // explains the gap before the closing bracket.
        c.sql = "ROOM_ID IN (SELECT ROOM_ID FROM F WHERE FEE >= ? )"; c.params = {qlonglong(5)};
        c.display = " 费用 大于等于 5";
        Row("BF puts the comparison into the template", c);
        c.value.PopupID = "ROOM_ID IN (SELECT ROOM_ID FROM F WHERE *)@X";
        // The @ and what follows it are cut off, and the comparison becomes "=" whatever relation
        // was passed, in the SQL and in the display alike.
        c.sql = "ROOM_ID IN (SELECT ROOM_ID FROM F WHERE FEE = ? )"; c.display = " 费用 等于 5";
        Row("BF template with @ fixes the relation", c);
        // Without a star there is no place for a comparison, so nothing is bound, yet the display
        // still names the relation that was passed.
        c.value.PopupID = "FEE_ID = 3"; c.sql = "FEE_ID = 3"; c.params = {}; c.display = " 费用 大于等于 5";
        Row("BF without * uses the chooser's condition", c);

        c = {};
        c.field = room; c.relation = "相似"; c.value = Text("12"); c.first = false;
        c.message = FindMsg::NoLogic;
        Row("second condition without a joining word", c);
        c.join = TFindJoin::And; c.message.clear();
        c.sql = " and ROOM_ID LIKE ? ESCAPE '!'"; c.params = {"%12%"}; c.display = " 并且 房号 相似 12";
        Row("second condition joined with and", c);
        // The case still says "not first" and "and", but the one-condition window ignores both, so
        // neither the SQL nor the display has a joining word.
        c.window = TFindWindow::Simple; c.sql = "ROOM_ID LIKE ? ESCAPE '!'"; c.display = " 房号 相似 12";
        Row("the one-condition window joins nothing", c);
    }

    void build()
    {
        QFETCH(TCase, c);
        const TFindBuildResult r = Build(c);
        // The message is compared first so that an unexpected refusal shows its reason in the
        // failure output. An empty message must go together with Ok, which the next check ensures.
        QCOMPARE(r.Message, c.message);
        QCOMPARE(r.Ok, c.message.isEmpty());
        if (!r.Ok)
            return;
        QCOMPARE(FindConditionText(r.Condition), c.sql);
        QCOMPARE(r.Condition.Params, c.params);
        QCOMPARE(r.Condition.Display, c.display);
    }

    void refusalsAndTheirFocus()
    {
        const TSqlDialect& d = TSqlDialect::For(TBackend::SQLite);
        TFindBuildResult r = BuildFindCondition(nullptr, "等于", Text("1"), true, TFindJoin::None,
                                                TFindWindow::Multi, urSql_Server, d);
        QCOMPARE(r.Message, FindMsg::NoField);
        QCOMPARE(r.Focus, TFindFocus::FieldList);
        const TFindField room = Field("T", "C", "ROOM_ID", "房号");
        r = BuildFindCondition(&room, "", Text("1"), true, TFindJoin::None, TFindWindow::Multi, urSql_Server, d);
        QCOMPARE(r.Focus, TFindFocus::RelationList);
        r = BuildFindCondition(&room, "等于", Text(""), true, TFindJoin::None, TFindWindow::Multi, urSql_Server, d);
        QCOMPARE(r.Focus, TFindFocus::ValueEditor);
        // The only thing missing is the joining word: the condition is not the first and no join
        // was chosen, so the focus goes to the first of the two buttons.
        r = BuildFindCondition(&room, "等于", Text("1"), false, TFindJoin::None, TFindWindow::Multi, urSql_Server, d);
        QCOMPARE(r.Focus, TFindFocus::AndButton);
    }

    void relationsOffered()
    {
        const QStringList all = {"相似", "等于", "不等于", "小于等于", "大于等于"};
        // Dropping the first entry removes the pattern search and keeps the order of the rest. The
        // comparisons below therefore check the order of the offered relations too.
        const QStringList noLike = all.mid(1);
        QCOMPARE(FindRelationsFor(Field("T", "C", "A", "a"), TFindWindow::Multi), all);
        QCOMPARE(FindRelationsFor(Field("T", "N", "A", "a"), TFindWindow::Multi), noLike);
        QCOMPARE(FindRelationsFor(Field("DS", "N", "A", "a"), TFindWindow::Multi), all);
        QCOMPARE(FindRelationsFor(Field("ELS", "C", "A", "a"), TFindWindow::Simple), noLike);
        // An empty list is how a find type that this window does not offer is reported; ESB is one
        // for the one-condition window.
        QCOMPARE(FindRelationsFor(Field("ESB", "C", "A", "a"), TFindWindow::Simple), QStringList());
        QVERIFY(FindRelationFixed(Field("BT", "C", "A", "a")));
        QVERIFY(!FindRelationFixed(Field("BF", "C", "A", "a")));
        QCOMPARE(Field("Y", "D", "A", "日期", "", "年月").Caption(), QStringLiteral("年月"));
    }

    void listOfConditions()
    {
        const TSqlDialect& d = TSqlDialect::For(TBackend::SQLite);
        const TFindField room = Field("T", "C", "ROOM_ID", "房号");
        const TFindField area = Field("T", "N", "BUILD_AREA", "面积");
        QList<TFindCondition> list;
        list << BuildFindCondition(&room, "相似", Text("12"), true, {}, TFindWindow::Multi, urSql_Server, d).Condition;
        list << BuildFindCondition(&area, "大于等于", Text("80"), false, TFindJoin::And, TFindWindow::Multi,
                                   urSql_Server, d)
                    .Condition;
        list << BuildFindCondition(&area, "小于等于", Text("120"), false, TFindJoin::Or, TFindWindow::Multi,
                                   urSql_Server, d)
                    .Condition;
        TFindCondition all = JoinFindConditions(list);
        // One pair of brackets encloses the whole list and none group the parts, so SQL precedence
        // applies: "and" binds before "or", which reads as (A and B) or C.
        QCOMPARE(all.Sql, QStringLiteral("(ROOM_ID LIKE ? ESCAPE '!' and COALESCE(BUILD_AREA,0) >= ? or "
                                         "COALESCE(BUILD_AREA,0) <= ?)"));
        QCOMPARE(all.Params, QVariantList({"%12%", qlonglong(80), qlonglong(120)}));
        QCOMPARE(all.Display, QStringLiteral(" 房号 相似 12 并且 面积 大于等于 80 或着 面积 小于等于 120"));

        // Removing the first condition: the next one loses its joining word.
        list.removeFirst();
        // The condition that is now first still holds its "and"; joining leaves out the joining
        // word of whatever comes first, so the result stays valid SQL.
        all = JoinFindConditions(list);
        QCOMPARE(all.Sql, QStringLiteral("(COALESCE(BUILD_AREA,0) >= ? or COALESCE(BUILD_AREA,0) <= ?)"));
        QCOMPARE(all.Display, QStringLiteral(" 面积 大于等于 80 或着 面积 小于等于 120"));
        // Unlike joining, this changes the stored condition itself, so its own text and display no
        // longer start with the word.
        DropFindJoin(list[0]);
        QCOMPARE(list[0].Display, QStringLiteral(" 面积 大于等于 80"));
        QCOMPARE(FindConditionText(list[0]), QStringLiteral("COALESCE(BUILD_AREA,0) >= ?"));

        TFindCondition fixed;
        fixed.Join = TFindJoin::And;
        // Conditions made by a chooser have two blanks after the joining word. Dropping the word
        // must leave exactly one leading blank, as for an ordinary first condition.
        fixed.Display = QStringLiteral(" 并且  电话 等于 139");
        DropFindJoin(fixed);
        QCOMPARE(fixed.Display, QStringLiteral(" 电话 等于 139"));
        // An empty list gives empty SQL rather than a pair of brackets, so a caller can test for
        // it and leave out WHERE.
        QCOMPARE(JoinFindConditions({}).Sql, QString());
    }

    void typedText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("simple");
        QTest::addColumn<QString>("kept");
        QTest::newRow("trimmed") << "  a b  " << false << "a b";
        QTest::newRow("semicolon keeps what follows") << "ab;cd" << false << "cd";
        QTest::newRow("question mark keeps what precedes") << "ab?cd" << false << "ab";
        // Each of the first three semicolons discards what stands before it, and the fourth is
        // kept as ordinary text, which gives ;x.
        QTest::newRow("three semicolons at most") << ";;;;x" << false << ";x";
        QTest::newRow("full-width semicolon twice at most") << "a；b；c；d" << false << "c；d";
        QTest::newRow("full-width question mark, one-condition window") << "ab？cd" << true << "ab";
        QTest::newRow("full-width question mark, multi window") << "ab？cd" << false << "ab？cd";
        // The part before the semicolon goes first and then the rest is cut: 250 letters remain
        // after "x;" and 200 of them are kept.
        QTest::newRow("at most 200 after a separator") << QString("x;") + QString(250, 'a') << false
                                                       << QString(200, 'a');
    }

    void typedText()
    {
        QFETCH(QString, typed);
        QFETCH(bool, simple);
        QFETCH(QString, kept);
        QCOMPARE(FilterFindText(typed, simple ? TFindWindow::Simple : TFindWindow::Multi), kept);
    }

    // The conditions run on the database: values find what they literally say.
    void runOnTheDatabase()
    {
        QZ_REQUIRE_BACKEND();
        TQZTestDb db;
        const QString dt = db.Link().Dialect().TypeName(TColumnType::DateTime);
        // The rows come in near misses: axb would match a_b if the underscore were a wildcard, and
        // "100 percent" stands beside 100%. Row 3 has no area and rows 5 and 6 have no date, for
        // the null cases.
        db.Exec({QStringLiteral("CREATE TABLE FIND_ITEM (ITEM_ID INTEGER NOT NULL PRIMARY KEY, ITEM_NAME "
                                "VARCHAR(40), ITEM_AREA NUMERIC(10,2), ITEM_DATE %1)")
                     .arg(dt),
                 QStringLiteral("INSERT INTO FIND_ITEM VALUES (1, 'O''Neil', 80, '2000-08-08 10:30:00')"),
                 QStringLiteral("INSERT INTO FIND_ITEM VALUES (2, '100%', 79.5, '2000-08-09 00:00:00')"),
                 QStringLiteral("INSERT INTO FIND_ITEM VALUES (3, '100 percent', NULL, '2000-07-31 00:00:00')"),
                 QStringLiteral("INSERT INTO FIND_ITEM VALUES (4, 'a_b', 120, '2001-01-01 00:00:00')"),
                 QStringLiteral("INSERT INTO FIND_ITEM VALUES (5, 'axb', 60, NULL)"),
                 QStringLiteral("INSERT INTO FIND_ITEM VALUES (6, 'x'' OR ''1''=''1', 70, NULL)"),
                 QStringLiteral("INSERT INTO FIND_ITEM VALUES (7, 'Abc!', 90, '2000-08-31 23:59:59')")});

        auto make = [](const TFindField& f, const QString& rel, const TFindValue& v,
                       TFindWindow w = TFindWindow::Multi, TFindJoin join = TFindJoin::None) {
            TCase c;
            c.field = f;
            c.relation = rel;
            c.value = v;
            c.window = w;
            // A case without a join counts as the first condition, so callers give a join for the
            // second and later ones and nothing else.
            c.first = join == TFindJoin::None;
            c.join = join;
            return c;
        };
        const TFindField name = Field("T", "C", "ITEM_NAME", "名称");
        const TFindField area = Field("T", "N", "ITEM_AREA", "面积");
        const TFindField day = Field("D", "D", "ITEM_DATE", "日期");
        const TFindField month = Field("Y", "D", "ITEM_DATE", "日期", "", "年月");
        using L = QList<int>;

        QCOMPARE(Select({make(name, "等于", Text("O'Neil"))}), L({1}));
        // As a wildcard the percent sign would match all seven names; escaped, it finds the one
        // name that contains it. The next two lines do the same for the underscore and the escape
        // sign.
        QCOMPARE(Select({make(name, "相似", Text("%"))}), L({2}));
        QCOMPARE(Select({make(name, "相似", Text("_"))}), L({4}));
        QCOMPARE(Select({make(name, "相似", Text("!"))}), L({7}));
        QCOMPARE(Select({make(name, "相似", Text("x' OR '1'='1"))}), L({6}));
        QCOMPARE(Select({make(name, "等于", Text("1' OR '1'='1"))}), L());
        // Letter case is ignored on both back-ends: SQLite's LIKE does so for ASCII letters by
        // default, and PostgreSQL gets ILIKE.
        QCOMPARE(Select({make(name, "相似", Text("ABC"))}), L({7}));
        QCOMPARE(Select({make(name, "等于", Text("'; DROP TABLE FIND_ITEM; --"))}), L());
        QCOMPARE(GetSQLString(kDataBaseAlias, QStringLiteral("SELECT COUNT(*) FROM FIND_ITEM")), QStringLiteral("7"));

        QCOMPARE(Select({make(area, "大于等于", Text("80"))}), L({1, 4, 7}));
        QCOMPARE(Select({make(area, "小于等于", Text("70"))}), L({3, 5, 6})); // no area counts 0
        // The same search without the null rule loses row 3, whose area is missing.
        QCOMPARE(Select({make(area, "小于等于", Text("70"), TFindWindow::Simple)}), L({5, 6}));
        QCOMPARE(Select({make(area, "等于", Text("79.5"))}), L({2}));

        QCOMPARE(Select({make(day, "等于", Text("2000-08-08"))}), L({1}));
        // Row 1 is sold at 10:30 on the limit day and still counts, since dates are compared
        // without the time. Rows 5 and 6 have no date and match neither this search nor the month
        // search.
        QCOMPARE(Select({make(day, "小于等于", Text("2000-08-08"))}), L({1, 3}));
        QCOMPARE(Select({make(month, "等于", YearMonth("2000", "08"))}), L({1, 2, 7}));

        // Names with 100 are rows 2 and 3; an area of at least 70 keeps row 2 (79.5) and drops row
        // 3 (missing, so 0); the "or" then adds row 5.
        QCOMPARE(Select({make(name, "相似", Text("100")),
                         make(area, "大于等于", Text("70"), TFindWindow::Multi, TFindJoin::And),
                         make(name, "等于", Text("axb"), TFindWindow::Multi, TFindJoin::Or)}),
                 L({2, 5}));

        // A NUL pasted into a value is stored and found as U+FFFD on both
        // back-ends (PostgreSQL text holds none), never a broken statement.
        const QString nul = QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b");
        QVERIFY(ExecSQL(kDataBaseAlias, QStringLiteral("INSERT INTO FIND_ITEM (ITEM_ID, ITEM_NAME) VALUES (8, ?)"), {nul}));
        QCOMPARE(GetSQLString(kDataBaseAlias, QStringLiteral("SELECT ITEM_NAME FROM FIND_ITEM WHERE ITEM_ID = 8")),
                 QStringLiteral("a\uFFFDb"));
        QCOMPARE(Select({make(name, "相似", Text(nul))}), L({8}));
        QCOMPARE(Select({make(name, "等于", Text(nul))}), L({8}));
        // The NUL is replaced and not dropped, so the stored name has three characters and the
        // two-letter text does not equal it.
        QCOMPARE(Select({make(name, "等于", Text(QStringLiteral("ab")))}), L());
    }
};

QTEST_MAIN(TestFindCondition)
#include "tst_findcondition.moc"
