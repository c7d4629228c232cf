// QZ_DB_TEST
// The sales statistics: the descriptors built from the default room layout
// (agency switch and accounting format on and off), the rows per node, find
// condition and project rights, every row against the rooms its drill-down
// lists, the drill-down's sort choice, printing and the windows as a user
// sees them.
#include "MoneyFixture.h"
#include "QZ3DLabelUnit.h"
#include "QZFormInputRecords.h"
#include "QZFormInputUnit.h"
#include "QZFormRegistry.h"
#include "QZIdTableUnit.h"
#include "QZMessageService.h"
#include "QZNDBGridUnit.h"
#include "QZRoomFieldUnit.h"
#include "QZSessionUnit.h"
#include "QZUpdateSQL.h"
#include "QZTestPictures.h"
#include "QZTestSession.h"
#include "SelectFormUnit.h"
#include "SellRoomSumFormUnit.h"

#include <QDir>
#include <QtTest>

namespace {

// The rooms' status, build area, sale money, staff commission and one
// agency-contract sum; R3's status has no colour of its own.
void SaleFixture()
{
    // The updates below change existing rows, so the base fixture has to run first.
    MoneyFixture();
    const QString sold = QStringLiteral("SS2007000003"), forSale = QStringLiteral("SS2007000001"),
                  reserved = QStringLiteral("SS2007000002");
    // Amounts are kept as text and cast in the SQL, so a value such as 98765432109.87 never passes
    // through a floating-point number.
    struct TRoomValues {
        const char* Room;
        QString Status;
        const char* Area;
        const char* Money;
        const char* Commission;
    };
    // The expected rows further down are sums of these values: R0 belongs to project 001 itself,
    // R1 and R2 to building 001001, R4 to 001002 and R3 to project 002. R4 has no commission,
    // which is written as SQL NULL rather than zero.
    for (const TRoomValues& r : {TRoomValues{"R0", sold, "100.1234", "98765432109.87", "10.01"},
                                 TRoomValues{"R1", sold, "50.0001", "0.10", "0.01"},
                                 TRoomValues{"R2", forSale, "60", "0.20", "0.02"},
                                 TRoomValues{"R3", sold, "70.5", "0.30", "0.03"},
                                 TRoomValues{"R4", reserved, "80", "0.40", {}}})
        MoneyExec(QStringLiteral("UPDATE QZ_ROOM_TABLE SET ROOM_STATUS_ID = ?, BUILD_AREA = CAST(? AS NUMERIC(20,4)), "
                                 "REAL_ROOM_MONEY = CAST(? AS NUMERIC(20,2)), SELL_EMPLOYEE_MONEY = CAST(? AS "
                                 "NUMERIC(20,2)), CONTRACT_MONEY = 1 WHERE ROOM_RECORD_ID = ?"),
                  {r.Status, QString::fromLatin1(r.Area), QString::fromLatin1(r.Money),
                   r.Commission ? QVariant(QString::fromLatin1(r.Commission)) : QVariant(), QString::fromLatin1(r.Room)});
}

// Entries without a field name are skipped, so positions in this list can differ from positions in
// the descriptor array.
QStringList Names(const TFieldsDataArray& fields)
{
    QStringList names;
    for (const TFieldsData& f : fields)
        if (!f.FieldName.isEmpty())
            names << f.FieldName;
    return names;
}

// A template because the print list and the Excel column list are checked the same way; the
// element type only needs a FieldName.
template <class T> QStringList PrintNames(const T& list)
{
    QStringList names;
    for (const auto& f : list)
        if (!f.FieldName.isEmpty())
            names << f.FieldName;
    return names;
}

// Returns a pointer into the array, valid while the array is unchanged, or null when the name is
// missing. The callers dereference it at once, so ask only for columns the current switches
// provide.
const TFieldsData* Field(const TFieldsDataArray& fields, const QString& name)
{
    for (const TFieldsData& f : fields)
        if (f.FieldName == name)
            return &f;
    return nullptr;
}

// The statistics window, with "id|name|count|build area|sale money" of each row.
struct TSaleSum : TReportWindow<TSellRoomSumForm> {
    using TReportWindow::TReportWindow;
    // Reads by row index without moving the query's current record. Areas are brought to 4
    // decimals and money to 2, so 70.5 compares as 70.5000.
    QStringList Rows() const
    {
        QStringList rows;
        for (int r = 0; r < form->Query->RecordCount(); ++r)
            rows << QStringList{Text(r, "REGION_RECORD_ID"), Text(r, "REGION_NAME"), Text(r, "ROOM_NUMBER"),
                                FixedText(Text(r, "BUILD_AREA"), 4), FixedText(Text(r, "REAL_ROOM_MONEY"), 2)}
                        .join(QLatin1Char('|'));
        return rows;
    }
};

// These lists are compared as whole lists, so their order is part of the expectation: it is the
// order in which the columns are printed.
const QStringList kLayoutPrinted{"PUBLIC_AREA",          "INSIDE_AREA",         "BUILD_AREA",
                                 "REAL_ROOM_MONEY",      "REAL_PERTAIN_ROOM_MONEY", "REAL_PERTAIN_FACILITY_MONEY",
                                 "REAL_ROOM_SUM_MONEY",  "ROOM_FIRST_PAY_MONEY", "ROOM_PAY_MONEY",
                                 "ROOM_OWE_MONEY",       "COMMISSION_MONEY",    "COMMISSION_PAY_MONEY",
                                 "COMMISSION_OWE_MONEY", "SELL_EMPLOYEE_MONEY"};
// Kept apart from the layout's columns because the descriptors place these five directly after
// ROOM_TEXT_NOTE.
const QStringList kSurvey{"SURVEY_INSIDE_AREA", "SURVEY_PUBLIC_AREA", "SURVEY_BUILD_AREA", "SURVEY_DIFFERENCE_AREA",
                          "SURVEY_DIFFERENCE_MONEY"};
// Expected only while the agency switch is on, in the descriptors as well as in print.
const QStringList kContractSums{"CONTRACT_SELL_MONEY", "CONTRACT_MONEY", "CONTRACT_REAL_MONEY", "CONTRACT_OUT_MONEY"};

} // namespace

// Qt Test runs init() and cleanup() around each data row, so each row starts from a fresh database
// with the same five priced rooms. Most tests open the statistics window through TSaleSum, let a
// TMoneyUser answer the dialogs that come up, and compare grid, footers and print input with
// values worked out from SaleFixture().
class TestSalesStatistics : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TQZTestDb> m_db;

private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }
    void init()
    {
        // The order matters: the database must exist before the fixture writes to it. The last
        // insert gives U1 the region 002, which is why the run under project rights expects that
        // project alone.
        m_db = FreshSessionDb();
        SaleFixture();
        GrantRights(*m_db, QStringLiteral("U1"), 2, 2, QStringLiteral("NNNYYNN"));
        MoneyExec(QStringLiteral("INSERT INTO SYS_USER_REGION_RIGHT_TABLE (USE_ID, REGION_RECORD_ID) VALUES ('U1','002')"));
    }
    void cleanup()
    {
        // These switches are globals that tests set directly. Qt calls cleanup() after a failed
        // row too, so a changed switch can't leak into the next one.
        SessionProjectRights = false;
        SessionAccountFormat = false;
        SessionShowAgencyRooms = false;
        m_db.reset();
    }

    void descriptors_data()
    {
        QTest::addColumn<bool>("agency");
        QTest::addColumn<bool>("ledger");
        QTest::newRow("plain") << false << false;
        QTest::newRow("agency rooms shown") << true << false;
        QTest::newRow("accounting format") << false << true;
    }
    void descriptors()
    {
        QFETCH(bool, agency);
        QFETCH(bool, ledger);
        // The switches are set before the layout and the descriptors are built, because the column
        // set, the ledger cells and the widths checked below depend on them.
        SessionAccountFormat = ledger;
        SessionShowAgencyRooms = agency;
        TQZQuery layout;
        TQZUpdateSQL writer;
        SetupRoomLayoutQuery(layout, writer);
        EnsureDefaultRoomFields(layout);
        QCOMPARE(layout.RecordCount(), 26);

        // the statistics': the layout's columns between the count and the
        // measured areas, the commission beside the salesman
        TFieldsDataArray sum;
        TPrintFieldsArray print;
        BuildSaleSumDescriptors(layout, sum, print);
        // The length is the same for all three data rows although the contract columns come and
        // go, so their presence has to be read from Names(), not from the size.
        QCOMPARE(int(sum.size()), 58);
        const QStringList names = Names(sum);
        QCOMPARE(names.mid(0, 3), QStringList({"STATUS", "REGION_NAME", "ROOM_NUMBER"}));
        // This also fails when both columns are missing: indexOf() would give -1 on the left and 0
        // on the right.
        QCOMPARE(names.indexOf("SELL_EMPLOYEE_MONEY"), names.indexOf("SELL_EMPLOYEE_NAME") + 1);
        QCOMPARE(names.mid(names.indexOf("ROOM_TEXT_NOTE") + 1, 5), kSurvey);
        for (const QString& c : kContractSums)
            QCOMPARE(names.contains(c), agency);
        QCOMPARE(names.mid(names.size() - 9),
                 QStringList({"VERIFY_NAME", "VERIFY_DATE", "CREATE_NAME", "CREATE_DATE", "EDIT_NAME", "EDIT_DATE",
                              "CLIENT_RECORD_ID", "REGION_RECORD_ID", "CLIENT_PHONE_NEW"}));
        QCOMPARE(Field(sum, "SELL_EMPLOYEE_MONEY")->DisplayLabel, QStringLiteral("销售佣金"));
        QCOMPARE(Field(sum, "BUILD_AREA")->DisplayLabel, QStringLiteral("建筑面积"));
        QCOMPARE(Field(sum, "REGION_NAME")->Footer, QStringLiteral("合计"));
        QCOMPARE(Field(sum, "STATUS")->FindType, QStringLiteral("ES"));
        QVERIFY(!Field(sum, "REGION_RECORD_ID")->Visible);
        // every money column sums, whatever its type; the ledger cells only under the format
        for (const TFieldsData& f : sum)
            if (f.FieldName.contains(QLatin1String("_MONEY")) && !f.FieldName.startsWith(QLatin1String("SURVEY_"))) {
                QVERIFY2(f.Footer == QLatin1String("@Sum"), qPrintable(f.FieldName));
                QCOMPARE(f.LedgerCell, ledger);
            }
        QCOMPARE(Field(sum, "REAL_SELL_PRICE")->LedgerCell, ledger);
        QCOMPARE(Field(sum, "SELL_EMPLOYEE_MONEY")->DisplayWidth, ledger ? 21 : 10);
        // printed: the name, the count, the areas but the sale area, the money
        const QStringList printed = QStringList{"REGION_NAME", "ROOM_NUMBER"} + kLayoutPrinted + kSurvey
                                    + (agency ? kContractSums : QStringList());
        QCOMPARE(PrintNames(print), printed);

        // the drill-down's: status, position, address, every layout row, the
        // contract columns under the switch, the audit columns, all printable
        TShowSellRoomForm drill;
        // BuildRoomDescriptors() reads the layout through this pointer, so it is set first. The
        // layout is declared before the form and therefore outlives it.
        drill.QyFieldName = &layout;
        drill.BuildRoomDescriptors();
        const TFieldsDataArray& rooms = drill.RoomColumns.Fields;
        QCOMPARE(int(rooms.size()), 68);
        const QStringList roomNames = Names(rooms);
        QCOMPARE(roomNames.mid(0, 4), QStringList({"STATUS", "ROOM_ADD", "HOUSE_ADD", "ROOM_ID"}));
        QVERIFY(!roomNames.contains("SELL_EMPLOYEE_MONEY"));
        QVERIFY(!roomNames.contains("SURVEY_BUILD_AREA"));
        QCOMPARE(roomNames.contains("CONTRACT_RATE"), agency);
        QCOMPARE(Field(rooms, "ROOM_ADD")->Footer, QStringLiteral("@Count"));
        QCOMPARE(Field(rooms, "COMMISSION_MONEY")->Footer, QStringLiteral("@Sum"));
        QCOMPARE(Field(rooms, "REAL_ROOM_MONEY")->LedgerCell, ledger);
        // Without the switch there is no CONTRACT_RATE descriptor and Field() would return null.
        // With it, the rate must carry no footer, as percentages don't add up.
        if (agency)
            QVERIFY(Field(rooms, "CONTRACT_RATE")->Footer.isEmpty());
        // The expectation is derived from the descriptors themselves: all named columns in their
        // order, less the three that serve as hidden keys or helpers.
        QStringList roomPrinted = roomNames;
        for (const char* hidden : {"CLIENT_RECORD_ID", "REGION_RECORD_ID", "CLIENT_PHONE_NEW"})
            roomPrinted.removeOne(QString::fromLatin1(hidden));
        const QStringList drillPrint = PrintNames(drill.Params().PrintFields);
        QCOMPARE(drillPrint, roomPrinted);
        QCOMPARE(PrintNames(drill.Params().ExcelColumns), drillPrint);
        // the export sums only the areas, the money and the numbers
        QStringList footed;
        for (const TReportFooterCell& c : drill.Params().ExcelFooter)
            if (!c.FooterOf.isEmpty())
                footed << c.FooterOf;
        // The equality binds tighter than the &&: ROOM_NUMBER_FIELD1 must have a footer exactly
        // when the layout yields that column, so the check holds either way.
        QVERIFY(footed.contains("BUILD_AREA") && footed.contains("REAL_ROOM_MONEY")
                && footed.contains("ROOM_NUMBER_FIELD1") == roomNames.contains("ROOM_NUMBER_FIELD1"));
        QVERIFY(!footed.contains("SELL_AREA") && !footed.contains("REAL_SELL_PRICE"));
        // the two rows marked as sort fields, the model by its key
        QCOMPARE(drill.SortCaptions, QStringList({"房号", "户型"}));
        QCOMPARE(drill.SortKeys, QStringList({"ROOM_ID", "MODEL_RECORD_ID"}));
    }

    void statistics_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<QList<TMoneyFind>>("find");
        QTest::addColumn<bool>("projectRights");
        QTest::addColumn<QStringList>("rows");
        // One default condition stands for a find confirmed without restriction. It differs from
        // the empty list in the last data row, which stands for a find dialog that is closed.
        const QList<TMoneyFind> all{TMoneyFind{}};
        const QList<TMoneyFind> sold{TMoneyFind{"状态", "等于", "已售", true}};
        // From the root a project's row covers its whole sub-tree: for 001 that is R0, R1, R2 and
        // R4, with 100.1234 + 50.0001 + 60 + 80 = 290.1235 of area.
        QTest::newRow("root: a row per project, the empty one left out")
            << "G001" << all << false << QStringList{"002|乙|1|70.5000|0.30", "001|甲|4|290.1235|98765432110.57"};
        QTest::newRow("root under project rights: the user's project only")
            << "G001" << all << true << QStringList{"002|乙|1|70.5000|0.30"};
        // Opened on the project itself, the row 001 holds R0 alone, and the rooms below it move to
        // their buildings: R1 and R2 give 110.0001 and 0.30 for 001001.
        QTest::newRow("project: its own rooms, then each building's sub-tree")
            << "001" << all << false
            << QStringList{"001|甲|1|100.1234|98765432109.87", "001002|2号楼|1|80.0000|0.40",
                           "001001|1号楼|2|110.0001|0.30"};
        // R2 is for sale and R4 reserved. So 001001 shrinks to R1, and 001002 has no matching room
        // left and loses its row.
        QTest::newRow("a find on the status inside every row")
            << "001" << sold << false
            << QStringList{"001|甲|1|100.1234|98765432109.87", "001001|1号楼|1|50.0001|0.10"};
        // The apostrophe in the name checks that a quote inside a find value reaches the query as
        // data.
        QTest::newRow("a find on the room's text column")
            << "G001" << QList<TMoneyFind>{{"客户名称", "等于", "O'Neil"}} << false << QStringList{"002|乙|1|70.5000|0.30"};
        QTest::newRow("the find closed at opening") << "001" << QList<TMoneyFind>{} << false << QStringList{};
    }
    void statistics()
    {
        QFETCH(QString, node);
        QFETCH(QList<TMoneyFind>, find);
        QFETCH(bool, projectRights);
        QFETCH(QStringList, rows);
        SessionProjectRights = projectRights;
        TScopedMessageRecorder rec;
        TMoneyUser user;
        // An empty find list makes the scripted user leave the find dialog without confirming, and
        // the window then has no rows.
        user.FindOk = !find.isEmpty();
        user.Find = find;
        // The find on the status takes its value from a selection window. The handler moves to the
        // sold status there and confirms, or cancels if it can't find it.
        user.Other = [](QDialog& d) {
            if (auto* p = qobject_cast<TSelectForm*>(&d))
                d.setResult(p->Query_Select->Locate(QStringLiteral("ROOM_STATUS"), QStringLiteral("已售")) ? mrOk
                                                                                                             : mrCancel);
        };
        TSaleSum w(user);
        w.Select(node);
        QCOMPARE(w.Rows(), rows);
        QCOMPARE(rec.Recorder.Texts(), QStringList());
        QCOMPARE(GridFooter(w.form->DBGrid1, QStringLiteral("REGION_NAME")), QStringLiteral("合计"));

        // each row equals the footers of its drill-down
        for (int r = 0; r < rows.size(); ++r) {
            // Record numbers start at 1 while the expected rows start at 0. The drill-down opens
            // for the current record.
            w.form->Query->SetRecNo(r + 1);
            QString drilled;
            // The drill-down opens during the button click, so the handler must be in place before
            // it. A failed check in the lambda only leaves the lambda; drilled then stays empty
            // and the comparison after the click fails as well.
            user.Other = [&](QDialog& d) {
                auto* drill = qobject_cast<TShowSellRoomForm*>(&d);
                QVERIFY(drill);
                drill->show();
                QCOMPARE(drill->DrillTitle, rows[r].section(QLatin1Char('|'), 1, 1));
                auto footer = [drill](const char* f) { return GridFooter(drill->DBGrid, QString::fromLatin1(f)); };
                // Puts the footers into the same shape as the tail of a statistics row, such as
                // "1|70.5000|0.30", so both can be compared as text.
                drilled = QStringList{footer("ROOM_ADD"), FixedText(footer("BUILD_AREA"), 4), FixedText(footer("REAL_ROOM_MONEY"), 2)}
                              .join(QLatin1Char('|'));
                QCOMPARE(QString::number(drill->Query->RecordCount()), footer("ROOM_ADD"));
                drill->hide();
            };
            w.form->SpeedButton1->click();
            // Section 2 onwards drops the id and the name and keeps count, area and money. The
            // button must be usable again once the drill-down has closed.
            QCOMPARE(drilled, rows[r].section(QLatin1Char('|'), 2));
            QVERIFY(w.form->SpeedButton1->isEnabled());
        }
        // Without rows there is no record to drill into, and the click must answer with a message.
        if (rows.isEmpty()) {
            w.form->SpeedButton1->click();
            QCOMPARE(rec.Recorder.LastText(), QStringLiteral("没有房产统计资料,不能有相关明细资料"));
        }
    }

    void theAgencySwitchAndTheSalesman_data()
    {
        QTest::addColumn<bool>("agency");
        QTest::addColumn<bool>("salesman");
        QTest::addColumn<QStringList>("tail");
        // Each tail is a run of neighbouring captions, not the full column list. Ending it with
        // the first survey column pins where the commission and contract columns stop.
        QTest::newRow("default layout, switch off") << false << true << QStringList{"代办费用", "已付代办费用", "未付代办费用", "销售佣金", "实测公摊面积"};
        QTest::newRow("switch on") << true << true << QStringList{"销售佣金", "合同金额", "底价佣金", "实售佣金", "溢价佣金", "实测公摊面积"};
        QTest::newRow("no salesman in the layout") << false << false << QStringList{"代办费用", "已付代办费用", "未付代办费用", "实测公摊面积"};
    }
    void theAgencySwitchAndTheSalesman()
    {
        QFETCH(bool, agency);
        QFETCH(bool, salesman);
        QFETCH(QStringList, tail);
        // Here the switch is stored as a setting before the window opens, unlike descriptors(),
        // which sets the session variable directly. That covers the way from the saved value to
        // the columns.
        SaveAutoID(kIdShowAgencyRooms, agency ? QStringLiteral("是") : QStringLiteral("否"));
        {
            // The default layout must be in the table before the DELETE below can remove its
            // salesman row. The block ends the query and its writer before that statement runs.
            TQZQuery layout;
            TQZUpdateSQL writer;
            SetupRoomLayoutQuery(layout, writer);
            EnsureDefaultRoomFields(layout);
        }
        if (!salesman)
            MoneyExec(QStringLiteral("DELETE FROM SYS_ROOM_FIELD_TABLE WHERE FIELD_NAME = 'SELL_EMPLOYEE_NAME'"));
        TScopedMessageRecorder rec;
        // Stands in for the print selection window and records the input it is given, so it must
        // exist before the print button is clicked.
        TScopedFormStandIn<TSelectPrintTableInput> chooser;
        TMoneyUser user = AllDataUser();
        TSaleSum w(user);
        const QStringList columns = VisibleColumns(w.form->DBGrid1);
        QCOMPARE(columns.mid(0, 2), QStringList({"房产名称", "房产数量"}));
        // Searching the joined text proves that the captions stand side by side in this order;
        // checking each with contains() would not.
        QVERIFY2(columns.join(',').contains(tail.join(',')), qPrintable(columns.join(',')));
        QCOMPARE(columns.contains("销售佣金"), salesman);
        QCOMPARE(columns.contains("合同金额"), agency);
        // SELL_EMPLOYEE_MONEY is summed all the same
        QVERIFY(w.form->Query->FindField(QStringLiteral("SELL_EMPLOYEE_MONEY")));

        // The print list must follow the same two choices as the grid: contract sums with the
        // switch, commission with the salesman column.
        w.form->button_print->click();
        QCOMPARE(chooser.Inputs().size(), 1);
        const TSelectPrintTableInput& in = chooser.Last();
        QStringList printed;
        for (const TPrintFields& f : in.PrintFields)
            printed << f.FieldName;
        QCOMPARE(printed.contains("CONTRACT_MONEY"), agency);
        QCOMPARE(printed.contains("SELL_EMPLOYEE_MONEY"), salesman);
    }

    void printing()
    {
        TScopedMessageRecorder rec;
        TScopedFormStandIn<TSelectPrintTableInput> chooser;
        TMoneyUser user = AllDataUser();
        TSaleSum w(user);
        w.form->button_print->click();
        QCOMPARE(chooser.Inputs().size(), 1);
        {
            // The recorded inputs pile up over the test. This block keeps the reference to the
            // first one from being used after later prints add more.
            const TSelectPrintTableInput& in = chooser.Last();
            QCOMPARE(in.PrintIndex, QStringLiteral("SellRoomSumForm"));
            QCOMPARE(in.TemplateTable, QStringLiteral("SYS_PRINT_SUM_MONEY_TABLE"));
            QCOMPARE(in.MasterDataSetRef, QStringLiteral("M,SellRoomSumForm.Query"));
            QVERIFY(!in.DefaultDataSet);
            QCOMPARE(in.ExcelDataSet.data(), static_cast<TQZDataSet*>(w.form->Query));
            QCOMPARE(in.ExcelReportName, QStringLiteral("房产销售数据统计报表"));
            QCOMPARE(in.ExcelColumns.first().FieldName, QStringLiteral("REGION_NAME"));
            QCOMPARE(in.ExcelColumns.at(4).FieldName, QStringLiteral("BUILD_AREA"));
            // under the areas and money their sums; nothing under the count
            QCOMPARE(in.ExcelFooter.size(), in.ExcelColumns.size());
            // Columns and footer cells run in parallel, so index 4 is BUILD_AREA in both: 290.1235
            // for project 001 and 70.5 for 002 make 360.6235. Index 1 is the room count.
            QCOMPARE(FixedText(in.ExcelFooter.at(4).FieldName, 4), QStringLiteral("360.6235"));
            QVERIFY(in.ExcelFooter.at(1).FieldName.isEmpty());
            QCOMPARE(FindNamedDataSet(QStringLiteral("SellRoomSumForm.Query")), static_cast<QObject*>(w.form->Query));
        }
        // a project: the export titled by its full name
        w.Select(QStringLiteral("001001"));
        w.form->button_print->click();
        QCOMPARE(chooser.Last().ExcelReportName, QStringLiteral("甲1号楼房产销售数据统计报表"));

        // the drill-down prints the rooms under its own slot
        w.form->Query->First();
        user.Other = [&](QDialog& d) {
            auto* drill = qobject_cast<TShowSellRoomForm*>(&d);
            QVERIFY(drill);
            drill->show();
            drill->Button_Print->click();
            drill->hide();
        };
        w.form->SpeedButton1->click();
        // Two prints came from the statistics window and the third from the drill-down.
        QCOMPARE(chooser.Inputs().size(), 3);
        QCOMPARE(chooser.Last().PrintIndex, QStringLiteral("ShowSellRoomForm"));
        QCOMPARE(chooser.Last().TemplateTable, QStringLiteral("SYS_PRINT_ROOM_TABLE"));
        QCOMPARE(chooser.Last().ExcelReportName, QStringLiteral("1号楼房产资料"));
    }

    void theDrillDownSort_data()
    {
        QTest::addColumn<int>("sortFields");
        QTest::addColumn<int>("asked");
        QTest::addColumn<QString>("order");
        // The user is asked only when there is a real choice, that is with two sort fields. With
        // one or none the rooms follow their order id.
        QTest::newRow("two sort fields: asked, by the model chosen") << 2 << 1 << "R2,R1";
        QTest::newRow("one sort field: by order and room") << 1 << 0 << "R1,R2";
        QTest::newRow("none") << 0 << 0 << "R1,R2";
    }
    void theDrillDownSort()
    {
        QFETCH(int, sortFields);
        QFETCH(int, asked);
        QFETCH(QString, order);
        {
            TQZQuery layout;
            TQZUpdateSQL writer;
            SetupRoomLayoutQuery(layout, writer);
            EnsureDefaultRoomFields(layout);
        }
        // Clearing FIELD_ORDER_TYPE removes a layout row's sort mark. For one sort field only
        // ROOM_MODEL loses it; for none the second statement clears the whole table.
        if (sortFields < 2)
            MoneyExec(QStringLiteral("UPDATE SYS_ROOM_FIELD_TABLE SET FIELD_ORDER_TYPE = NULL WHERE FIELD_NAME = ?"),
                      {QStringLiteral("ROOM_MODEL")});
        if (sortFields < 1)
            MoneyExec(QStringLiteral("UPDATE SYS_ROOM_FIELD_TABLE SET FIELD_ORDER_TYPE = NULL"));
        // R1 (floor) orders before R2 by its order id; their models the other way round
        MoneyExec(QStringLiteral("INSERT INTO QZ_ROOM_MODEL_TABLE (MODEL_RECORD_ID, REGION_RECORD_ID, ROOM_MODEL) VALUES ('M1','001','一室'),('M2','001','二室')"));
        // By order id R1 (1) comes before R2 (2); by model key R2 (M1) comes before R1 (M2). The
        // two sortings thus give opposite results and can't be confused.
        MoneyExec(QStringLiteral("UPDATE QZ_ROOM_TABLE SET MODEL_RECORD_ID = 'M2', HOUSE_ORDER_ID = '1' WHERE ROOM_RECORD_ID = 'R1'"));
        MoneyExec(QStringLiteral("UPDATE QZ_ROOM_TABLE SET MODEL_RECORD_ID = 'M1', HOUSE_ORDER_ID = '2' WHERE ROOM_RECORD_ID = 'R2'"));
        TScopedMessageRecorder rec;
        TMoneyUser user = AllDataUser();
        TSaleSum w(user);
        w.Select(QStringLiteral("001"));
        // The third row under project 001 is building 001001, which holds both R1 and R2; the next
        // line confirms it.
        w.form->Query->SetRecNo(3);
        QCOMPARE(w.form->Query->FieldByName(QStringLiteral("REGION_RECORD_ID")).AsString(), QStringLiteral("001001"));
        // The scripted answer 2 picks the second caption, the model. The counter is cleared here
        // so that it covers the drill-down alone.
        user.Sort = 2;
        user.SortShown = 0;
        QStringList rooms;
        QString model;
        user.Other = [&](QDialog& d) {
            auto* drill = qobject_cast<TShowSellRoomForm*>(&d);
            QVERIFY(drill);
            drill->show();
            // Walks the query in its own order, which is the order under test. The loop ends past
            // the last record, so First() is needed before the model is read.
            for (drill->Query->First(); !drill->Query->Eof(); drill->Query->Next())
                rooms << drill->Query->FieldByName(QStringLiteral("ROOM_RECORD_ID")).AsString();
            drill->Query->First();
            model = drill->Query->FieldByName(QStringLiteral("ROOM_MODEL")).AsString();
            drill->hide();
        };
        w.form->SpeedButton1->click();
        QCOMPARE(user.SortShown, asked);
        QCOMPARE(rooms.join(','), order);
        // the model's name through its lookup
        QCOMPARE(model, rooms.first() == QLatin1String("R1") ? QStringLiteral("二室") : QStringLiteral("一室"));
    }

    void theWindowsAsAUserSeesThem()
    {
        // Set before the window is built, so the screenshots are taken with a known client size.
        SessionClientWidth = 1024;
        SessionClientHeight = 768;
        TScopedMessageRecorder rec;
        TMoneyUser user = AllDataUser();
        TSaleSum w(user);
        w.Select(QStringLiteral("001"));
        TSellRoomSumForm& f = *w.form;
        QCOMPARE(f.windowTitle(), QStringLiteral("房产销售数据统计报表窗口"));
        // isVisibleTo() tells whether the button would show along with its window, so the result
        // doesn't depend on the window being on screen.
        QVERIFY(!f.button_check->isVisibleTo(&f));
        QCOMPARE(f.SpeedButton1->text(), QStringLiteral("相关房产明细记录"));
        QCOMPARE(VisibleColumns(f.DBGrid1).mid(0, 5), QStringList({"房产名称", "房产数量", "公摊面积", "套内面积", "建筑面积"}));
        // save() returns false when the picture can't be written, so a missing or read-only folder
        // fails the test.
        QVERIFY(f.grab().toImage().save(QDir(ScreenshotFolder()).filePath(QStringLiteral("SellRoomSumForm.png"))));

        // The drill-down exists only while the click is being handled, so its title, size, buttons
        // and picture are all checked inside this handler.
        user.Other = [&](QDialog& d) {
            auto* drill = qobject_cast<TShowSellRoomForm*>(&d);
            QVERIFY(drill);
            drill->show();
            QCOMPARE(drill->windowTitle(), QStringLiteral("房产销售明细记录显示窗口"));
            QCOMPARE(drill->size(), QSize(790, 450));
            QCOMPARE(drill->QZ3DLabel1->Caption(), QStringLiteral("甲"));
            const QStringList shown = ShownButtons(drill->Panel2, drill);
            QCOMPARE(shown, QStringList({"打印[F11]", "关闭[F12]"}));
            QCOMPARE(VisibleColumns(drill->DBGrid).mid(0, 4), QStringList({"状态", "房产位置", "户型", "公摊面积"}));
            // the sold room keeps the grid's colour (a completed status)
            QCOMPARE(drill->Query->FieldByName(QStringLiteral("STATUS")).AsString(), QStringLiteral("已售"));
            QVERIFY(drill->grab().toImage().save(QDir(ScreenshotFolder()).filePath(QStringLiteral("ShowSellRoomForm.png"))));
            drill->hide();
        };
        // The first row is project 001 with R0 as its only room, which explains the caption 甲 and
        // the sold status expected in the handler.
        f.Query->First();
        f.SpeedButton1->click();
    }
};

// Creates a full application object, which the windows opened here need.
QTEST_MAIN(TestSalesStatistics)
#include "tst_salesstatistics.moc"
