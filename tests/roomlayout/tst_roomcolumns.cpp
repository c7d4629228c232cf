// QZ_DB_TEST
// The room layout table from the room list's side: the default rows of a new
// database (once, in one piece, also when two workstations seed at once), the
// room list's descriptors, print fields and sort choices over the agency and
// accounting-format switches, the captions kept program-wide, and the room
// query's field order.
#include "QZDataBaseUnit.h"
#include "QZDataSourceUnit.h"
#include "QZListRoutinesUnit.h"
#include "QZMessageService.h"
#include "QZNDBGridUnit.h"
#include "QZRoomColumnsUnit.h"
#include "QZRoomFieldUnit.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"
#include "QZTestDb.h"
#include "QZUpdateSQL.h"

#include <QtTest>

namespace {

// Counts straight from the table through the default link, not through a layout query, so a check
// can tell what is stored from what an open query happens to hold. Without a condition it counts
// the whole table.
int StoredRows(const QString& where = QStringLiteral("1 = 1"))
{
    return int(GetSQLFloat(kDataBaseAlias, QStringLiteral("SELECT COUNT(*) FROM SYS_ROOM_FIELD_TABLE WHERE ") + where));
}

// The browser's layout query, on a link of its own when an alias is given.
struct TLayout {
    TQZQuery Query;
    TQZUpdateSQL Writer;
    // SetupRoomLayoutQuery prepares the pair first and the alias is set after it, so the link
    // named here has the last word. The table is not opened yet; EnsureDefaultRoomFields or the
    // test does that.
    explicit TLayout(const QString& alias = kDataBaseAlias)
    {
        SetupRoomLayoutQuery(Query, Writer);
        Query.SetDatabaseName(alias);
    }
};

// Gives the first match at or after the given index, or -1 when there is none. The start index
// matters for a column that has two descriptors: a second search from behind the first hit finds
// the other one. Where the result is used directly as a subscript, the name has to be present.
int IndexOf(const TFieldsDataArray& a, const QString& name, int from = 0)
{
    for (int i = from; i < int(a.size()); ++i)
        if (a[size_t(i)].FieldName == name)
            return i;
    return -1;
}

// The arrays keep a fixed size and leave spare entries blank, so size() says nothing about how
// many columns were built. An entry counts as used once it has a field name.
int Used(const TFieldsDataArray& a)
{
    int n = 0;
    for (const TFieldsData& d : a)
        n += d.FieldName.isEmpty() ? 0 : 1;
    return n;
}

// The same count for print fields, which are fewer than the descriptors because some columns have
// no print entry.
int Used(const TPrintFieldsArray& a)
{
    int n = 0;
    for (const TPrintFields& p : a)
        n += p.FieldName.isEmpty() ? 0 : 1;
    return n;
}

} // namespace

// Qt Test runs init() and cleanup() around each test function and around each data row, so the
// rows of a table-driven test start from a fresh database too.
class TestRoomColumns : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TQZTestDb> m_db;

private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }
    void init()
    {
        // The session switches and captions are global, and the tests below change them. Resetting
        // them before a test and again in cleanup() keeps one test's accounting format or agency
        // switch out of the next.
        InitSessionValues();
        m_db = std::make_unique<TQZTestDb>();
        // A failed check in init() makes Qt Test skip the test function, so no test runs against
        // missing tables.
        QVERIFY(CreateTables(m_db->Link()));
    }
    void cleanup()
    {
        m_db.reset();
        InitSessionValues();
    }

    void seedingAnEmptyTable()
    {
        TLayout layout;
        EnsureDefaultRoomFields(layout.Query);
        // The highest slot is 33 and seven slots have no default column: 33 - 7 = 26 rows.
        QCOMPARE(StoredRows(), 26);
        // The query handed in must show the new rows without being reopened by the caller, so its
        // own record count is compared as well as the table's.
        QCOMPARE(layout.Query.RecordCount(), 26);
        QCOMPARE(StoredRows(QStringLiteral("FIELD_ORDER IN (22, 23, 24, 29, 30, 31, 32)")), 0);
        // The two sort columns are the room number and the room model; listColumns() finds the
        // same two as sort choices.
        QCOMPARE(StoredRows(QStringLiteral("FIELD_ORDER_TYPE = '是'")), 2);
        // The seeded values that differ from what the slot dialog writes.
        QCOMPARE(GetSQLString(kDataBaseAlias, "SELECT FIELD_TYPE FROM SYS_ROOM_FIELD_TABLE WHERE FIELD_NAME = 'SELL_DATE'"),
                 QStringLiteral("String"));
        // The seed stores 13 here, while saving slot 1 in the dialog stores 20, so the two must
        // not be expected to agree.
        QCOMPARE(GetSQLString(kDataBaseAlias,
                              "SELECT FIELD_DISPLAY_WIDTH FROM SYS_ROOM_FIELD_TABLE WHERE FIELD_NAME = 'ROOM_ID'"),
                 QStringLiteral("13"));
        QCOMPARE(GetSQLString(kDataBaseAlias,
                              "SELECT FIELD_FIND_TYPE FROM SYS_ROOM_FIELD_TABLE WHERE FIELD_NAME = 'ROOM_MODEL'"),
                 QStringLiteral("ES"));
        // read back in slot order
        layout.Query.Last();
        // The remark holds slot 33, the highest one, so it has to be the last record if the query
        // sorts by slot.
        QCOMPARE(layout.Query.FieldByName(QStringLiteral("FIELD_NAME")).AsString(), QStringLiteral("ROOM_TEXT_NOTE"));

        // A table with any row gets nothing more.
        m_db->Exec(QStringLiteral("DELETE FROM SYS_ROOM_FIELD_TABLE WHERE FIELD_NAME <> 'ROOM_ID'"));
        // One row is left and 25 are missing. Seeding depends on the table being empty, not on it
        // being complete, so columns a user has removed do not come back.
        TLayout again;
        EnsureDefaultRoomFields(again.Query);
        QCOMPARE(StoredRows(), 1);
        QCOMPARE(again.Query.RecordCount(), 1);
    }

    // Uses two links to the same database. The second query is opened while the table is still
    // empty and keeps that outdated view until its own turn to seed. Acting on that view alone
    // would write a second set of 26 rows or fail on it, so the count must stay at 26.
    void twoWorkstationsSeedAtOnce()
    {
        // Both find the table empty; the second writes after the first.
        auto other = m_db->OpenSecondLink(QStringLiteral("OTHER"));
        TLayout here;
        TLayout there(QStringLiteral("OTHER"));
        // Opened before the first seeding on purpose: the race only exists if this query has
        // already seen an empty table.
        there.Query.OpenData();
        QVERIFY(there.Query.IsEmpty());
        EnsureDefaultRoomFields(here.Query);
        EnsureDefaultRoomFields(there.Query);
        QCOMPARE(StoredRows(), 26);
        // The workstation that came second must also end up showing the rows the first one wrote,
        // not its earlier empty result.
        QCOMPARE(there.Query.RecordCount(), 26);
    }

    // The refused column holds the last slot, so in slot order 25 rows would go in before the
    // error. Finding none stored shows that the seeding is all or nothing. A partial set would be
    // permanent, because a table with any row is not seeded again.
    void aFailedSeedWritesNothing()
    {
        m_db->RefuseInserts(kRoomFieldTable, QStringLiteral("FIELD_NAME"), QStringLiteral("ROOM_TEXT_NOTE"));
        TLayout layout;
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, EnsureDefaultRoomFields(layout.Query));
        QCOMPARE(StoredRows(), 0);
        m_db->AcceptInserts(kRoomFieldTable);
        // A fresh query over the still empty table seeds normally, so the failed attempt leaves
        // nothing behind that blocks the next one.
        TLayout next;
        EnsureDefaultRoomFields(next.Query);
        QCOMPARE(StoredRows(), 26);
    }

    // All four combinations of the two switches, since the agency columns get ledger cells only
    // when both are on.
    void listColumns_data()
    {
        QTest::addColumn<bool>("agency");
        QTest::addColumn<bool>("accountFormat");
        QTest::newRow("plain") << false << false;
        QTest::newRow("agency columns") << true << false;
        QTest::newRow("accounting format") << false << true;
        QTest::newRow("both") << true << true;
    }
    void listColumns()
    {
        QFETCH(bool, agency);
        QFETCH(bool, accountFormat);
        // The switches must be set before SetupRoomListColumns runs, because it reads them while
        // building the descriptors.
        SessionShowAgencyRooms = agency;
        SessionAccountFormat = accountFormat;
        // No default row describes this text column, so building must leave its caption alone; the
        // last check of the test looks for it.
        SessionRoomCaptions.ROOM_TEXT_FIELD[5] = QStringLiteral("保留");
        TLayout layout;
        EnsureDefaultRoomFields(layout.Query);
        TRoomListColumns c;
        // A leftover from an earlier build. It must be replaced, not added to.
        c.SortCaptions << QStringLiteral("上次");
        // With no room query and no grid given, only the descriptors, print fields, sort choices
        // and captions are built.
        SetupRoomListColumns(layout.Query, c, nullptr, nullptr);
        const TFieldsDataArray& f = c.Fields;
        QCOMPARE(int(f.size()), TRoomListColumns::kEntries);

        QCOMPARE(f[0].FieldName, QStringLiteral("STATUS"));
        QCOMPARE(f[0].Footer, QStringLiteral("合计"));
        QCOMPARE(f[0].ValueList, QStringLiteral("ROOM_STATUS_ID"));
        QCOMPARE(f[1].Footer, QStringLiteral("@Count"));
        QCOMPARE(f[2].FieldName, QStringLiteral("HOUSE_ADD"));
        QVERIFY(!f[2].Visible);
        // one descriptor per layout row from entry 3 on, in slot order
        QCOMPARE(f[3].FieldName, QStringLiteral("ROOM_ID"));
        // The room number keeps its place and width but is hidden in the list, and it has no find
        // type.
        QVERIFY(!f[3].Visible);
        QVERIFY(f[3].FindType.isEmpty());
        QCOMPARE(f[3].TableAlias, QStringLiteral("B"));
        QCOMPARE(f[3].DisplayWidth, 13);
        QCOMPARE(f[4].ValueList, QStringLiteral("MODEL_RECORD_ID"));
        QCOMPARE(f[IndexOf(f, "SELL_AREA")].FindType, QStringLiteral("B"));
        // ValueList has two uses: for the status and the room model it names a column, here it
        // holds the choices themselves, separated by semicolons.
        QCOMPARE(f[IndexOf(f, "SELL_AREA")].ValueList, QStringLiteral("按建筑面积;按套内面积;按房屋销售"));
        QCOMPARE(f[IndexOf(f, "PUBLIC_AREA")].Footer, QStringLiteral("@Sum"));
        QCOMPARE(f[IndexOf(f, "SELL_DATE")].TypeCode, QStringLiteral("C")); // seeded as "String"

        // the commission right after the salesman, and again among the trailing columns
        const int salesman = IndexOf(f, "SELL_EMPLOYEE_NAME");
        // The commission has no layout row of its own. It is put in behind the salesman, which
        // moves the descriptors after it one entry further on.
        const TFieldsData& commission = f[size_t(salesman + 1)];
        QCOMPARE(commission.FieldName, QStringLiteral("SELL_EMPLOYEE_MONEY"));
        QCOMPARE(commission.TypeCode, QStringLiteral("N"));
        QCOMPARE(commission.Footer, QStringLiteral("@Sum"));
        QCOMPARE(commission.DisplayWidth, accountFormat ? 21 : 10);
        QCOMPARE(commission.LedgerCell, accountFormat);
        // The first commission stands at salesman + 1, so the search starts at salesman + 2 to
        // reach the second one.
        const int trailing = IndexOf(f, "SELL_EMPLOYEE_MONEY", salesman + 2);
        QVERIFY(trailing > salesman + 1);
        QCOMPARE(f[size_t(trailing)].TypeCode, QStringLiteral("C"));
        QVERIFY(f[size_t(trailing)].Footer.isEmpty());

        const TFieldsData& price = f[IndexOf(f, "REAL_SELL_PRICE")];
        // The accounting format widens a money column from 10 to 21 and gives it 11 ledger digits;
        // without the format the digits stay 0.
        QCOMPARE(price.DisplayWidth, accountFormat ? 21 : 10);
        QCOMPARE(price.LedgerCell, accountFormat);
        QCOMPARE(price.LedgerDigits, accountFormat ? 11 : 0);
        QCOMPARE(f[IndexOf(f, "COMMISSION_OWE_MONEY")].LedgerCell, accountFormat);
        QVERIFY(!f[IndexOf(f, "PUBLIC_AREA")].LedgerCell);
        // The name ends in MONEY, yet the column stays plain in the accounting format, so ledger
        // cells cannot be derived from the name.
        QVERIFY(!f[IndexOf(f, "SURVEY_DIFFERENCE_MONEY")].LedgerCell);

        QCOMPARE(IndexOf(f, "CONTRACT_PRICE") >= 0, agency);
        QCOMPARE(IndexOf(f, "CONTRACT_OUT_MONEY") >= 0, agency);
        if (agency) {
            QCOMPARE(f[IndexOf(f, "CONTRACT_PRICE")].LedgerCell, accountFormat);
            QVERIFY(!f[IndexOf(f, "CONTRACT_RATE")].LedgerCell);
            // The agency columns sit as a block directly before the audit columns, so the last of
            // them is followed by VERIFY_NAME.
            QCOMPARE(IndexOf(f, "CONTRACT_OUT_MONEY") + 1, IndexOf(f, "VERIFY_NAME"));
        }
        const TFieldsData& region = f[IndexOf(f, "REGION_RECORD_ID")];
        QVERIFY(region.Required);
        QVERIFY(!region.Visible);
        const int agencyCount = agency ? 6 : 0;
        // Three leading entries, 26 layout rows, the commission beside the salesman and 13
        // trailing columns make 43, or 49 with the six agency columns.
        QCOMPARE(Used(f), 3 + 26 + 1 + 13 + agencyCount);

        // print fields: the leading three, one per row, the trailing ones but the region
        QCOMPARE(Used(c.PrintFields), 3 + 26 + 12 + agencyCount);
        QCOMPARE(c.PrintFields[3].FieldName, QStringLiteral("ROOM_ID"));
        QCOMPARE(c.PrintFields[3].Caption, QStringLiteral("房号"));
        QCOMPARE(c.PrintFields[3].DataSetName, QStringLiteral("M"));
        // The room number can be printed both as a value and as a column although the list hides
        // it.
        QVERIFY(c.PrintFields[3].AsValue && c.PrintFields[3].AsColumn);
        const auto salesmanPrint = std::find_if(c.PrintFields.begin(), c.PrintFields.end(), [](const TPrintFields& p) {
            return p.FieldName == QLatin1String("SELL_EMPLOYEE_NAME");
        });
        // In the print fields the remark follows the salesman directly, because the commission
        // between them exists only among the descriptors.
        QCOMPARE((salesmanPrint + 1)->FieldName, QStringLiteral("ROOM_TEXT_NOTE"));

        QCOMPARE(c.SortCaptions, (QStringList{QStringLiteral("房号"), QStringLiteral("户型")}));
        // Sort orders pair with the captions by position. Each one sorts by house first, then by
        // the chosen column under the room table's alias B.
        QCOMPARE(c.SortOrders,
                 (QStringList{QStringLiteral("HOUSE_ORDER_ID,B.ROOM_ID"), QStringLiteral("HOUSE_ORDER_ID,B.ROOM_MODEL")}));
        // The array index is the number in the column's name: ROOM_TEXT_FIELD1 fills entry 1.
        QCOMPARE(SessionRoomCaptions.ROOM_TEXT_FIELD[1], QStringLiteral("合同编号"));
        QCOMPARE(SessionRoomCaptions.ROOM_TEXT_FIELD[9], QStringLiteral("联系地址"));
        QCOMPARE(SessionRoomCaptions.REAL_SELL_PRICE, QStringLiteral("销售单价"));
        QCOMPARE(SessionRoomCaptions.ROOM_TEXT_FIELD[5], QStringLiteral("保留")); // no row: kept
    }

    // Builds twice into the same column set. The second build has no layout rows, so whatever the
    // first one left behind would show up in the counts.
    void rebuildOverAnEmptiedTable()
    {
        TLayout layout;
        EnsureDefaultRoomFields(layout.Query);
        TRoomListColumns c;
        SetupRoomListColumns(layout.Query, c, nullptr, nullptr);
        m_db->Exec(QStringLiteral("DELETE FROM SYS_ROOM_FIELD_TABLE"));
        // The rows were deleted behind the query's back, so it must be closed and opened again to
        // see the empty table.
        layout.Query.CloseData();
        layout.Query.OpenData();
        SetupRoomListColumns(layout.Query, c, nullptr, nullptr);
        // Only the three fixed leading entries remain; without layout rows the trailing columns
        // are left out as well.
        QCOMPARE(Used(c.Fields), 3);
        QCOMPARE(Used(c.PrintFields), 3);
        QVERIFY(c.SortOrders.isEmpty());
    }

    void reportColumns_data()
    {
        QTest::addColumn<bool>("accountFormat");
        QTest::newRow("plain") << false;
        QTest::newRow("accounting format") << true;
    }
    void reportColumns()
    {
        QFETCH(bool, accountFormat);
        SessionAccountFormat = accountFormat;
        // Agency columns are switched on so that their absence below is due to the report style
        // and not to the session.
        SessionShowAgencyRooms = true;
        TLayout layout;
        EnsureDefaultRoomFields(layout.Query);
        TRoomListColumns c(48);
        c.SortCaptions << QStringLiteral("上次");
        // The result counts entries taken, not columns: 3 leading, 26 rows, 1 left blank and 9
        // trailing make 39, of which 38 have a name.
        QCOMPARE(BuildRoomDescriptors(layout.Query, c, ReportRoomStyle()), 3 + 26 + 1 + 9);
        const TFieldsDataArray& f = c.Fields;
        QCOMPARE(int(f.size()), 48);
        QCOMPARE(f[0].FieldName, QStringLiteral("STATUS"));
        QCOMPARE(f[2].FieldName, QStringLiteral("HOUSE_ADD"));
        QCOMPARE(f[4].ValueList, QStringLiteral("MODEL_RECORD_ID"));
        // no commission, no measured areas, no agency columns
        for (const char* absent : {"SELL_EMPLOYEE_MONEY", "SURVEY_INSIDE_AREA", "CONTRACT_PRICE"})
            QCOMPARE(IndexOf(f, QString::fromLatin1(absent)), -1);
        const TFieldsData& money = f[IndexOf(f, "ROOM_OWE_MONEY")];
        QCOMPARE(money.LedgerCell, accountFormat);
        QCOMPARE(money.Footer, QStringLiteral("@Sum"));
        // one entry left empty after the rows, then the audit columns and the hidden keys
        const int last = IndexOf(f, "ROOM_TEXT_NOTE");
        // No commission is put in here, so the remark is at 3 + 25 = 28, entry 29 is blank and the
        // trailing columns fill 30 to 38.
        QVERIFY(f[size_t(last + 1)].FieldName.isEmpty());
        QStringList trailing;
        for (int i = last + 2; i < last + 11; ++i)
            trailing << f[size_t(i)].FieldName + (f[size_t(i)].Visible ? QString() : QStringLiteral("-"));
        QCOMPARE(trailing, QStringList({"VERIFY_NAME", "VERIFY_DATE", "CREATE_NAME", "CREATE_DATE", "EDIT_NAME",
                                        "EDIT_DATE", "CLIENT_RECORD_ID-", "REGION_RECORD_ID-", "CLIENT_PHONE_NEW-"}));
        QVERIFY(f[IndexOf(f, "CLIENT_RECORD_ID")].Required);
        QVERIFY(!f[IndexOf(f, "CLIENT_PHONE_NEW")].Required);
        // the keys print nothing
        QCOMPARE(Used(c.PrintFields), 3 + 26 + 6);
        QVERIFY(c.SortCaptions.size() == 2 && c.SortCaptions.first() == QStringLiteral("房号"));
    }

    void roomQueryFollowsTheLayout()
    {
        TLayout layout;
        EnsureDefaultRoomFields(layout.Query);
        TQZQuery room;
        room.SetSQL(QStringLiteral("SELECT B.* FROM QZ_ROOM_TABLE B"));
        // Opened once before arranging, to learn which two columns the table itself puts first.
        // They have to stay in front afterwards.
        room.Open();
        const QString first = room.FieldNames().value(0);
        const QString second = room.FieldNames().value(1);
        TQZBaseDataSource source;
        source.SetDataSet(&room);
        TQZNDBGrid grid;
        grid.SetDataSource(&source);
        room.DBNGride = &grid;
        TRoomListColumns c;
        // The field order is arranged before the descriptors are applied to the query and its
        // grid.
        ArrangeRoomListFields(layout.Query, room);
        SetupRoomListColumns(layout.Query, c, &room, &grid);
        // The second pass runs after CloseData(), so order, visibility and captions must survive a
        // reopening, not just the first load.
        for (int pass = 0; pass < 2; ++pass) {
            room.OpenData();
            const QStringList names = room.FieldNames();
            QCOMPARE(names.value(0), first);
            QCOMPARE(names.value(1), second);
            // the layout's columns of the room table in slot order, the
            // commission beside the salesman
            QStringList expected;
            for (const TRoomFieldRow& r : DefaultRoomFields())
                if (room.FindField(r.FieldName) && r.FieldName != first && r.FieldName != second) {
                    expected << r.FieldName;
                    if (r.FieldName == QLatin1String("SELL_EMPLOYEE_NAME"))
                        expected << QStringLiteral("SELL_EMPLOYEE_MONEY");
                }
            QCOMPARE(names.mid(2, expected.size()), expected);
            QCOMPARE(names.indexOf("CONTRACT_OUT_MONEY") + 1, names.indexOf("VERIFY_NAME"));
            QVERIFY(!room.FieldByName(QStringLiteral("ROOM_ID")).Visible());
            QVERIFY(!grid.ColumnVisible(grid.ColumnOfField(QStringLiteral("ROOM_ID"))));
            // The query still returns the agency column; it is only hidden, which is why
            // FieldByName finds it.
            QVERIFY(!room.FieldByName(QStringLiteral("CONTRACT_PRICE")).Visible());
            QVERIFY(room.FieldByName(QStringLiteral("REAL_SELL_PRICE")).Visible());
            QVERIFY(grid.ColumnVisible(grid.ColumnOfField(QStringLiteral("SELL_EMPLOYEE_MONEY"))));
            QCOMPARE(room.FieldByName(QStringLiteral("SELL_EMPLOYEE_MONEY")).DisplayLabel(), QStringLiteral("销售佣金"));
            room.CloseData();
        }
    }

    // The commission has two descriptors; the later one (the plain trailing
    // column) decides for the query and for the grid's footer.
    void theLaterDescriptorDecides()
    {
        // In the accounting format the two commission descriptors differ most: the first is a wide
        // ledger cell with a sum, the trailing one is plain text without a footer.
        SessionAccountFormat = true;
        // The commission is 5 and not zero, so if the first descriptor won, its sum would show in
        // the footer.
        m_db->Exec(QStringLiteral("INSERT INTO QZ_ROOM_TABLE (REGION_RECORD_ID, ROOM_RECORD_ID, REAL_ROOM_MONEY, SELL_EMPLOYEE_MONEY) "
                                  "VALUES ('001', 'O1', 100, 5)"));
        TLayout layout;
        EnsureDefaultRoomFields(layout.Query);
        TQZQuery room;
        room.SetSQL(QStringLiteral("SELECT B.* FROM QZ_ROOM_TABLE B"));
        TQZBaseDataSource source;
        source.SetDataSet(&room);
        TQZNDBGrid grid;
        grid.SetDataSource(&source);
        // The grid needs a footer row and active summing, otherwise the empty commission footer
        // below would prove nothing. The 100 for the room money shows that summing works.
        grid.SetFooterRowCount(1);
        grid.SetSumListActive(true);
        room.DBNGride = &grid;
        TRoomListColumns c;
        SetupRoomListColumns(layout.Query, c, &room, &grid);
        room.OpenData();
        QCOMPARE(GetGridFooterValue(&grid, QStringLiteral("REAL_ROOM_MONEY")), QStringLiteral("100"));
        QCOMPARE(GetGridFooterValue(&grid, QStringLiteral("SELL_EMPLOYEE_MONEY")), QString());
        QVERIFY(room.FieldByName(QStringLiteral("SELL_EMPLOYEE_MONEY")).Visible());
    }
};

QTEST_MAIN(TestRoomColumns)
#include "tst_roomcolumns.moc"
