// The columns of the client and contact lists built from layout rows, as
// tables of rows → descriptors (name, caption, type letter, find type,
// footer, shown or hidden, alias): type letters and footers, the columns
// every list treats alike whatever the layout says, the rows a list does not
// take, the client's columns after the contact number, the built-in set of
// an empty layout, the fixed columns and print fields, and a rebuild with
// fewer rows.
#include "QZSessionUnit.h"
#include "SeeClientColumnsUnit.h"
#include "SeeClientRecordUnit.h"

#include <QtTest>

namespace {

// "NAME|caption|type|find|width|order" (a missing part is empty).
TLayoutRow LayoutRow(const QString& spec)
{
    // Empty parts are kept by the split and value() yields an empty string past the last part, so
    // a spec may leave out its tail: "NO_SUCH|没有|String|T|" gives an empty width and an empty
    // order type.
    const QStringList p = spec.split(QLatin1Char('|'));
    TLayoutRow r;
    r.FieldName = p.value(0);
    r.DisplayName = p.value(1);
    r.FieldType = p.value(2);
    r.FindType = p.value(3);
    r.DisplayWidth = p.value(4);
    r.OrderType = p.value(5);
    return r;
}

// Keeps the order of the specs. The builders depend on it, as some rows count only at a certain
// place in the layout.
std::vector<TLayoutRow> Rows(const QStringList& specs)
{
    std::vector<TLayoutRow> rows;
    for (const QString& s : specs)
        rows.push_back(LayoutRow(s));
    return rows;
}

// "NAME caption type find footer width shown|hidden alias", trailing blanks dropped.
QString Described(const TFieldsData& d)
{
    // Each empty part still brings its blank, so expected strings show two blanks for a missing
    // footer ("C DT  20") and three when the find type is missing too ("C   30"). Without an alias
    // the line ends after shown or hidden, because trimmed() takes the last blank.
    return QStringList{d.FieldName,
                       d.DisplayLabel,
                       d.TypeCode,
                       d.FindType,
                       d.Footer,
                       QString::number(d.DisplayWidth),
                       d.Visible ? QStringLiteral("shown") : QStringLiteral("hidden"),
                       d.TableAlias}
        .join(QLatin1Char(' '))
        .trimmed();
}

// Describes count columns starting at from, or all the rest when count is negative. from must not
// be negative, since it is used directly as an index.
QStringList Described(const TFieldsDataArray& fields, int from = 0, int count = -1)
{
    QStringList out;
    // Clamped to the size, so a list that came out too short fails the comparison instead of being
    // read past its end.
    const int end = count < 0 ? int(fields.size()) : qMin(int(fields.size()), from + count);
    for (int i = from; i < end; ++i)
        out << Described(fields[size_t(i)]);
    return out;
}

// One line per print field: name, caption, data set, then "master" if it is offered as a single
// value and "detail" if it is offered as a column. A field may carry both words.
QStringList Printed(const TPrintFieldsArray& fields)
{
    QStringList out;
    for (const TPrintFields& f : fields)
        out << QStringLiteral("%1 %2 %3%4%5")
                   .arg(f.FieldName, f.Caption, f.DataSetName, f.AsValue ? QStringLiteral(" master") : QString(),
                        f.AsColumn ? QStringLiteral(" detail") : QString());
    return out;
}

// Names alone, for checks of presence and order where captions and widths don't matter.
QStringList Names(const TFieldsDataArray& fields)
{
    QStringList out;
    for (const TFieldsData& d : fields)
        out << d.FieldName;
    return out;
}

} // namespace

// addColumn and QFETCH handle the list kinds through Qt's meta-type system. The macro has to stand
// at global scope, outside the unnamed namespace, and ahead of the first use.
Q_DECLARE_METATYPE(TClientList)
Q_DECLARE_METATYPE(TDemandList)

class TestSeeClientColumns : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls this before each test function, and before each data row of a data-driven one,
    // so a test that sets captions does so in its own body, after this.
    void init() { InitSessionValues(); }

    // The descriptors of the layout's rows (between the status and the fixed columns).
    void clientRows_data()
    {
        // "described" holds only what the layout rows give; the status in front is checked
        // separately by clientRows().
        QTest::addColumn<TClientList>("list");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("described");
        const auto window = TClientList::ClientRoom;
        // Widths are rounded to whole numbers, 12.6 to 13, and an empty or unreadable one ("abc")
        // becomes 0. The type names are matched by case: "Float" gives N with a sum, while "float"
        // falls to text like Currency and the empty type.
        QTest::newRow("number types sum, the others are text")
            << window
            << QStringList{"NUMBER_FIELD1|面积|Float|T|12.6", "NUMBER_FIELD2|套数|Integer|T|", "TEXT_FIELD5|价格|Currency|DT|20",
                           "TEXT_FIELD6|备注二||T|abc", "DATE_FIELD2|日期|Date|D|10", "TEXT_FIELD7|大小写|float|T|5"}
            << QStringList{"NUMBER_FIELD1 面积 N T @Sum 13 shown", "NUMBER_FIELD2 套数 N T @Sum 0 shown",
                           "TEXT_FIELD5 价格 C DT  20 shown",     "TEXT_FIELD6 备注二 C T  0 shown",
                           "DATE_FIELD2 日期 D D  10 shown",      "TEXT_FIELD7 大小写 C T  5 shown"};
        // The letter still becomes N here, but the footer stays @Count, as a sum of client numbers
        // would mean nothing. For the telephone the layout's find type T is replaced by BS.
        QTest::newRow("CLIENT_ID counts even as a number, the telephone is found by its entry")
            << window << QStringList{"CLIENT_ID|编号|Integer|T|13", "CLIENT_PHONE|电话|String|T|50"}
            << QStringList{"CLIENT_ID 编号 N T @Count 13 shown", "CLIENT_PHONE 电话 C BS  50 shown"};
        // The find type T of the layout is dropped. This holds for the window; the picker's case
        // below keeps T for the same REGION_ADD and drops it for ROOM_ADD.
        QTest::newRow("the address is never searched")
            << window << QStringList{"REGION_ADD|物业|String|T|30"} << QStringList{"REGION_ADD 物业 C   30 shown"};
        QTest::newRow("a column the client query lacks is not searched")
            << window << QStringList{"ROOM_ADD|房产位置|String|T|30", "NO_SUCH|没有|String|T|"}
            << QStringList{"ROOM_ADD 房产位置 C   30 shown", "NO_SUCH 没有 C   0 shown"};
        // The leading TEXT_FIELD1 pushes each key one row below the place it has in the next case.
        QTest::newRow("the picker takes its keys only in rows 1 to 3, the others stay out")
            << TClientList::ClientPicker
            << QStringList{"TEXT_FIELD1|类别|String|DT|", "CLIENT_ID|编号|String|T|", "CLIENT_NAME|名称|String|T|",
                           "ROOM_ADD|位置|String|T|"}
            << QStringList{"TEXT_FIELD1 类别 C DT  0 shown"};
        // CLIENT_ID, CLIENT_NAME and ROOM_ADD in rows 1, 2 and 3. CLIENT_ID gets its @Count here
        // with a text type as well, so that footer comes from the name and not from the type.
        QTest::newRow("the picker's keys where they belong")
            << TClientList::ClientPicker
            << QStringList{"CLIENT_ID|编号|String|T|", "CLIENT_NAME|名称|String|T|", "ROOM_ADD|位置|String|T|",
                           "REGION_ADD|物业|String|T|"}
            << QStringList{"CLIENT_ID 编号 C T @Count 0 shown", "CLIENT_NAME 名称 C T  0 shown", "ROOM_ADD 位置 C   0 shown",
                           "REGION_ADD 物业 C T  0 shown"};
    }
    void clientRows()
    {
        QFETCH(TClientList, list);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, described);
        TClientListColumns c;
        BuildClientColumns(Rows(rows), c, list);
        QCOMPARE(Described(c.Fields.front()), QStringLiteral("STATUS 状态 C ES 合计 8 shown"));
        QCOMPARE(c.Fields.front().ValueList, QStringLiteral("CLIENT_STATUS_ID"));
        // Starts at index 1, past the status, and runs for as many columns as the case lists. The
        // closing columns behind them are the subject of clientFixedColumnsAndPrintFields().
        QCOMPARE(Described(c.Fields, 1, int(described.size())), described);
    }

    // What closes each list, and what each list offers the templates.
    void clientFixedColumnsAndPrintFields_data()
    {
        QTest::addColumn<TClientList>("list");
        QTest::addColumn<QStringList>("tail");
        QTest::addColumn<QStringList>("printed");
        // Nine columns: six visible ones for who verified, created and edited and when, then three
        // hidden ones that the list carries without showing. Two of the hidden ones have their own
        // field name as caption.
        const QStringList all{"VERIFY_NAME 审核人员 C T  0 shown",       "VERIFY_DATE 审核日期 D D  0 shown",
                              "CREATE_NAME 建档人员 C T  0 shown",       "CREATE_DATE 建档日期 D D  0 shown",
                              "EDIT_NAME 修改人员 C T  0 shown",         "EDIT_DATE 修改日期 D D  0 shown",
                              "CLIENT_RECORD_ID 纪录编号 C   0 hidden",  "REGION_RECORD_ID REGION_RECORD_ID C   0 hidden",
                              "CLIENT_PHONE_NEW CLIENT_PHONE_NEW C   0 hidden"};
        const QStringList audit{"CREATE_NAME 建档人员 M master detail", "CREATE_DATE 建档日期 M master detail",
                                "EDIT_NAME 修改人员 M master detail", "EDIT_DATE 修改日期 M master detail"};
        QTest::newRow("the window") << TClientList::ClientRoom << all
                                    << QStringList{"CLIENT_NAME 名称 M master detail", "VERIFY_NAME 审核人员 M master detail",
                                                   "VERIFY_DATE 审核日期 M master detail"} + audit;
        // mid(2) takes off the VERIFY_NAME and VERIFY_DATE pair, which leaves seven closing
        // columns; the print fields lack the same pair.
        QTest::newRow("the picker") << TClientList::ClientPicker << all.mid(2)
                                    << QStringList{"CLIENT_NAME 名称 M master detail"} + audit;
        QTest::newRow("the same-telephone list") << TClientList::SameTelephone << all << QStringList{};
    }
    void clientFixedColumnsAndPrintFields()
    {
        QFETCH(TClientList, list);
        QFETCH(QStringList, tail);
        QFETCH(QStringList, printed);
        TClientListColumns c;
        // CLIENT_NAME stands in the second row because the picker would not take it elsewhere, and
        // its print field is expected there too.
        BuildClientColumns(Rows({"TEXT_FIELD1|类别|String|DT|", "CLIENT_NAME|名称|String|T|"}), c, list);
        // Counted from the end, so the check does not depend on how many columns the rows gave.
        QCOMPARE(Described(c.Fields, int(c.Fields.size() - tail.size())), tail);
        // The first print field, that of the TEXT_FIELD1 row, is skipped. Nothing is skipped for
        // the same-telephone list, or an unwanted single entry would go unnoticed.
        QCOMPARE(Printed(c.PrintFields).mid(list == TClientList::SameTelephone ? 0 : 1), printed);
    }

    // An empty layout: the list's built-in set, no sort choice.
    void clientBuiltInSet()
    {
        TClientListColumns window;
        BuildClientColumns({}, window, TClientList::ClientRoom);
        // The first ten columns: nine built-in ones, then CREATE_NAME at once, which shows that
        // neither the status nor the verify pair is put in. The footer of CLIENT_ID is the caption
        // 合计: here, and the count moves to CLIENT_NAME.
        QCOMPARE(Described(window.Fields, 0, 10),
                 (QStringList{"CLIENT_ID 客户编号 C T 合计: 6 shown", "CLIENT_NAME 客户名称 C T @Count 20 shown",
                              "REGION_ADD 物业名称 C   20 shown", "TEXT_FIELD1 客户类别 C DT  6 shown",
                              "DATE_FIELD1 往来日期 D D  20 shown", "CLIENT_PHONE 联系电话 C DT  10 shown",
                              "TEXT_FIELD3 联系人员 C DT  10 shown", "TEXT_FIELD4 邮编 C T  10 shown",
                              "TEXT_NOTE 备注 C T  120 shown", "CREATE_NAME 建档人员 C T  0 shown"}));
        QVERIFY(window.Fields.front().Required);
        QVERIFY(!Names(window.Fields).contains(QStringLiteral("STATUS")));
        QVERIFY(!Names(window.Fields).contains(QStringLiteral("VERIFY_NAME")));
        QVERIFY(window.SortCaptions.isEmpty());
        QCOMPARE(Printed(window.PrintFields).first(), QStringLiteral("CLIENT_ID 客户编号 M detail"));
        QCOMPARE(window.PrintFields.size(), size_t(9));
        // The built-in set also fills the program-wide captions, just as layout rows do.
        QCOMPARE(ClientFieldCaption(QStringLiteral("TEXT_FIELD4")), QStringLiteral("邮编"));

        // The picker names its own address and keeps the captions it finds.
        ClientFieldCaption(QStringLiteral("CLIENT_ID")) = QStringLiteral("档案号");
        TClientListColumns picker;
        BuildClientColumns({}, picker, TClientList::ClientPicker);
        // Compared with the window, ROOM_ADD takes the place of REGION_ADD, and CLIENT_ADD is
        // added before TEXT_NOTE, at index 8.
        QCOMPARE(Names(picker.Fields).mid(0, 10),
                 (QStringList{"CLIENT_ID", "CLIENT_NAME", "ROOM_ADD", "TEXT_FIELD1", "DATE_FIELD1", "CLIENT_PHONE",
                              "TEXT_FIELD3", "TEXT_FIELD4", "CLIENT_ADD", "TEXT_NOTE"}));
        // The caption set before the build wins over the built-in 客户编号.
        QCOMPARE(picker.Fields[0].DisplayLabel, QStringLiteral("档案号"));
        // the client's address is no column of the client table: not offered by the find
        QCOMPARE(Described(picker.Fields[8]), QStringLiteral("CLIENT_ADD 客户地址 C   80 shown"));
        QCOMPARE(ClientFieldCaption(QStringLiteral("CLIENT_ADD")), QStringLiteral("客户地址"));

        TClientListColumns same;
        BuildClientColumns({}, same, TClientList::SameTelephone);
        QVERIFY(same.PrintFields.empty());
    }

    void contactRows_data()
    {
        // phoneCaption is stored as the program-wide caption of CLIENT_PHONE before the build; the
        // window adds a telephone column only when it is not empty.
        QTest::addColumn<TDemandList>("list");
        QTest::addColumn<QString>("phoneCaption");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("described");
        const auto window = TDemandList::ClientRoom;
        // These come from the builder and not from a layout row, in this order right after
        // DEMAND_ID. Alias B marks the client's columns, A those of the contact itself.
        const QStringList client{"REGION_ADD 物业名称 C T  20 shown B", "CLIENT_ID 客户编号 C T  20 shown B",
                                 "CLIENT_NAME 客户名称 C T  20 shown B"};
        QTest::newRow("the client after the number, numbers sum")
            << window << "联系电话"
            << QStringList{"DEMAND_ID|往来编号|String|T|13", "DEMAND_NUMBER_FIELD1|金额|Float|T|", "DEMAND_TEXT_FIELD1|情况|String|T|40"}
            << QStringList{"DEMAND_ID 往来编号 C T @Count 13 shown A"} + client
                   + QStringList{"CLIENT_PHONE 联系电话 C DT  20 shown B", "DEMAND_NUMBER_FIELD1 金额 N T @Sum 0 shown A",
                                 "DEMAND_TEXT_FIELD1 情况 C T  40 shown A"};
        // The text row ahead of DEMAND_ID leaves no column. The layout's own CLIENT_NAME row does
        // not replace the client's column: it is added as a second one, hidden, with alias A and
        // the row's caption 客户. With no telephone caption, CLIENT_PHONE is absent.
        QTest::newRow("a first row that is not the number gives nothing, a later number stands")
            << window << ""
            << QStringList{"DEMAND_TEXT_FIELD1|情况|String|T|40", "DEMAND_ID|往来编号|String|T|13",
                           "CLIENT_NAME|客户|String|T|"}
            << QStringList{"DEMAND_ID 往来编号 C T @Count 13 shown A"} + client + QStringList{"CLIENT_NAME 客户 C T  0 hidden A"};
        // Here CLIENT_PHONE is present even without a caption, but hidden. Only the columns listed
        // here lack an alias; the status and the six closing columns keep A, as contactRows()
        // checks for this list too.
        QTest::newRow("the contact log of one client: no alias, the client hidden")
            << TDemandList::ClientLog << ""
            << QStringList{"DEMAND_ID|往来编号|String|T|13", "DEMAND_TEXT_FIELD1|情况|String|T|40"}
            << QStringList{"DEMAND_ID 往来编号 C T @Count 13 shown", "ROOM_ADD 房产位置 C   20 hidden",
                           "CLIENT_ID 客户编号 C T  20 hidden",     "CLIENT_NAME 客户名称 C T  20 hidden",
                           "CLIENT_PHONE  C T  20 hidden",            "CLIENT_ADD  C   20 hidden",
                           "DEMAND_TEXT_FIELD1 情况 C T  40 shown"};
    }
    void contactRows()
    {
        QFETCH(TDemandList, list);
        QFETCH(QString, phoneCaption);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, described);
        // The client's columns take their captions from the program-wide store, which other tests
        // change, so all three are set before the build.
        ClientFieldCaption(QStringLiteral("CLIENT_ID")) = QStringLiteral("客户编号");
        ClientFieldCaption(QStringLiteral("CLIENT_NAME")) = QStringLiteral("客户名称");
        ClientFieldCaption(QStringLiteral("CLIENT_PHONE")) = phoneCaption;
        TClientListColumns c;
        TCheckDataArray checks = DemandChecks();
        BuildDemandColumns(Rows(rows), c, list, &checks);
        QCOMPARE(Described(c.Fields.front()), QStringLiteral("STATUS 状态 C B 合计 8 shown A"));
        QCOMPARE(c.Fields.front().ValueList, QStringLiteral("未审核;已审核"));
        QCOMPARE(Described(c.Fields, 1, int(described.size())), described);
        // The contact list ends with these six; unlike the client list it has no hidden columns
        // behind them.
        QCOMPARE(Described(c.Fields, int(c.Fields.size()) - 6),
                 (QStringList{"VERIFY_NAME 审核人员 C T  0 shown A", "VERIFY_DATE 审核日期 D D  0 shown A",
                              "CREATE_NAME 建档人员 C T  0 shown A", "CREATE_DATE 建档日期 D D  0 shown A",
                              "EDIT_NAME 修改人员 C T  0 shown A", "EDIT_DATE 修改日期 D D  0 shown A"}));
        // the number's uniqueness message follows its caption
        QCOMPARE(checks.front().Message, QStringLiteral("往来编号重复"));
        // The last check's message stays about the record number, whatever the layout calls the
        // contact number.
        QCOMPARE(checks.back().Message, QStringLiteral("纪录编号重复"));
    }

    void contactPrintFieldsAndEmptyLayout()
    {
        ClientFieldCaption(QStringLiteral("CLIENT_NAME")) = QStringLiteral("客户名称");
        TClientListColumns c;
        // The checks are optional: with nullptr only the columns are built.
        BuildDemandColumns(Rows({"DEMAND_ID|往来编号|String|T|13", "CLIENT_NAME|客户|String|T|"}), c,
                           TDemandList::ClientRoom, nullptr);
        // The status is offered here, CLIENT_ID is not, and CLIENT_NAME bears the stored caption
        // 客户名称 instead of the row's 客户. VERIFY_NAME is expected twice, first for detail only, then
        // for both uses. The order is part of the comparison.
        QCOMPARE(Printed(c.PrintFields),
                 (QStringList{"STATUS 状态 D master detail", "DEMAND_ID 往来编号 D master detail",
                              "REGION_ADD 物业名称 D master detail", "CLIENT_NAME 客户名称 D detail",
                              "VERIFY_NAME 审核人员 D detail", "VERIFY_NAME 审核人员 D master detail",
                              "VERIFY_DATE 审核日期 D detail", "CREATE_NAME 建档人员 D detail",
                              "CREATE_DATE 建档日期 D master detail", "EDIT_NAME 修改人员 D master detail",
                              "EDIT_DATE 修改日期 D master detail"}));
        TCheckDataArray checks = DemandChecks();
        // The same c is used again, so the columns of the first build must be gone. Contacts have
        // no built-in set: only the status remains, and the uniqueness message falls back to its
        // general wording.
        BuildDemandColumns({}, c, TDemandList::ClientRoom, &checks);
        QCOMPARE(Names(c.Fields), QStringList{"STATUS"});
        QCOMPARE(checks.front().Message, QStringLiteral("客户往来编号重复"));
        QVERIFY(c.SortCaptions.isEmpty());
    }

    // A row marked as a sort key whose column the list's query does not have
    // (mistyped, or dropped from the table) is not offered: choosing it
    // could only fail the list.
    void sortChoicesOnlyOfTheQuerysColumns()
    {
        TClientListColumns c;
        BuildClientColumns(Rows({"CLIENT_ID|编号|String|T||是", "CLIENT_FAXES|传真|String|T||是",
                                 "DATE_FIELD1|接待日期|Date|D||是"}),
                           c, TClientList::ClientRoom);
        QCOMPARE(c.SortCaptions, (QStringList{"编号", "接待日期"}));
        // SortFields runs parallel to SortCaptions: the caption at an index names the field at
        // that index, so a row left out has to be missing from both.
        QCOMPARE(c.SortFields, (QStringList{"CLIENT_ID", "DATE_FIELD1"}));
        BuildDemandColumns(Rows({"DEMAND_ID|编号|String|T||是", "DEMAND_TEXT_FIELD13|结果|String|DT||是",
                                 "DEMAND_DATE_TIME|日期|Date|D||是"}),
                           c, TDemandList::ClientRoom, nullptr);
        QCOMPARE(c.SortFields, (QStringList{"DEMAND_ID", "DEMAND_DATE_TIME"}));
    }

    // Sort choices in layout order, once; captions kept program-wide; a
    // rebuild with fewer rows leaves nothing of the former layout.
    void rebuildAndCaptions()
    {
        TClientListColumns c;
        const QStringList rows{"CLIENT_ID|编号|String|T||是", "TEXT_FIELD3|需求楼层|String|DT||",
                               "DATE_FIELD1|接待日期|Date|D||是", "TEXT_NOTE|备注|String|T||"};
        BuildClientColumns(Rows(rows), c, TClientList::ClientRoom);
        // Built twice on purpose: sort choices that were appended without clearing would come out
        // as four instead of two.
        BuildClientColumns(Rows(rows), c, TClientList::ClientRoom);
        QCOMPARE(c.SortCaptions, (QStringList{"编号", "接待日期"}));
        QCOMPARE(c.SortFields, (QStringList{"CLIENT_ID", "DATE_FIELD1"}));
        QCOMPARE(ClientFieldCaption(QStringLiteral("TEXT_FIELD3")), QStringLiteral("需求楼层"));
        QCOMPARE(ClientFieldCaption(QStringLiteral("CLIENT_ID")), QStringLiteral("编号"));
        QVERIFY(ClientFieldCaption(QStringLiteral("DATE_FIELD1")).isEmpty()); // not a caption others read
        const size_t before = c.Fields.size();

        BuildClientColumns(Rows({"TEXT_FIELD3|楼层|String|DT||"}), c, TClientList::ClientRoom);
        // Four rows became one, and the status and closing columns are the same in both builds,
        // hence exactly three fewer.
        QCOMPARE(c.Fields.size(), before - 3);
        QVERIFY(!Names(c.Fields).contains(QStringLiteral("DATE_FIELD1")));
        QVERIFY(!Names(c.Fields).contains(QStringLiteral("TEXT_NOTE")));
        QVERIFY(c.SortCaptions.isEmpty());
        QCOMPARE(ClientFieldCaption(QStringLiteral("TEXT_FIELD3")), QStringLiteral("楼层"));
        QCOMPARE(ClientFieldCaption(QStringLiteral("CLIENT_ID")), QStringLiteral("编号")); // never cleared

        // Contact captions have a store of their own, read through DemandFieldCaption. The text
        // column's caption lands there, the contact number's does not.
        BuildDemandColumns(Rows({"DEMAND_ID|编号|String|T|", "DEMAND_TEXT_FIELD9|结果|String|DT|"}), c,
                           TDemandList::ClientRoom, nullptr);
        QCOMPARE(DemandFieldCaption(QStringLiteral("DEMAND_TEXT_FIELD9")), QStringLiteral("结果"));
        QVERIFY(DemandFieldCaption(QStringLiteral("DEMAND_ID")).isEmpty());
    }

    // A list holds as many columns as its layout has rows.
    void noBoundOnTheRows()
    {
        QStringList rows;
        // One arg() fills both %1 markers, so i = 3 gives "TEXT_FIELD3|文字3|String|T|". Twelve
        // texts, three numbers, three dates and the eight rows below make 26.
        for (int i = 1; i <= 12; ++i)
            rows << QStringLiteral("TEXT_FIELD%1|文字%1|String|T|").arg(i);
        for (int i = 1; i <= 3; ++i)
            rows << QStringLiteral("NUMBER_FIELD%1|数字%1|Float|T|").arg(i) << QStringLiteral("DATE_FIELD%1|日期%1|Date|D|").arg(i);
        rows << "CLIENT_ID|编号|String|T|" << "CLIENT_NAME|名称|String|T|" << "CLIENT_PHONE|电话|String|T|"
             << "CLIENT_EMPLOYEE_NAME|员工|String|DT|" << "REGION_ADD|物业|String|T|" << "TEXT_NOTE|备注|String|T|"
             << "HOUSE_ORDER_ID|序号|String|T|" << "VERIFY_NAME|审核|String|T|";
        TClientListColumns window;
        BuildClientColumns(Rows(rows), window, TClientList::ClientRoom);
        // 26 rows, the status and the nine closing columns. The layout's VERIFY_NAME row counts in
        // addition to the closing column of that name.
        QCOMPARE(window.Fields.size(), size_t(26 + 1 + 9));
        // One print field per row plus six for verified, created and edited; the client list's
        // status has none.
        QCOMPARE(window.PrintFields.size(), size_t(26 + 6));
        // the picker's former bound was 28 entries; its misplaced keys stay out
        TClientListColumns picker;
        BuildClientColumns(Rows(rows), picker, TClientList::ClientPicker);
        // CLIENT_ID and CLIENT_NAME come in rows 19 and 20, out of their places, so 24 of the 26
        // rows remain, with the status and the picker's seven closing columns.
        QCOMPARE(picker.Fields.size(), size_t(24 + 1 + 7));
        QCOMPARE(picker.Fields.back().FieldName, QStringLiteral("CLIENT_PHONE_NEW"));
    }
};

// Supplies main() and runs the private slots as tests. The class is declared in this source file,
// so its moc output has to be included after it.
QTEST_MAIN(TestSeeClientColumns)
#include "tst_seeclientcolumns.moc"
