// QZ_DB_TEST
// The agency fees charged and received: the lists and their verify keys and
// colours, the fee sums per name against the list's rows (sorts on the sum,
// a find on the amount), the payments per region against their drill-down,
// printing, refusals and the windows as a user sees them.
#include "MoneyFixture.h"
#include "QZ3DLabelUnit.h"
#include "QZColorUnit.h"
#include "QZFormInputRecords.h"
#include "QZFormInputUnit.h"
#include "QZFormRegistry.h"
#include "QZMessageService.h"
#include "QZNDBGridUnit.h"
#include "QZSessionUnit.h"
#include "QZTestPictures.h"
#include "QZTestSession.h"
#include "PayCommissionMoneyFormUnit.h"
#include "PayCommissionMoneySumFormUnit.h"
#include "SalesReportFormsUnit.h"
#include "SellCommissionMoneyFormUnit.h"
#include "SellCommissionSumFormUnit.h"

#include <QDir>
#include <QMap>
#include <QtTest>

namespace {

//   甲 001 own R0: 契税代办 600.00 未审核, 产权代办 9.00 已审核; payments C1 300.00 未审核, C2 0.10 已审核
//   甲 1号楼 一层 R1: 契税代办 500.00 已审核, 产权代办 10.00 未审核; payment C3 0.20 未审核
//   乙 2号楼 R3: 契税代办 0.01 未审核, 水电代办 100.00 已审核; payment C4 0.30 已审核
// The sums 19.00, 100.00 and 1100.01 sort wrongly as texts.
void FeeFixture()
{
    // Creates the regions and the rooms R0 to R3 that the ids below refer to. Its receipts go into
    // another table and are no part of the fee amounts expected in these tests.
    MoneyFixture();
    const QString yes = QStringLiteral("已审核"), no = QStringLiteral("未审核");
    // Money is kept as decimal text and cast to NUMERIC(20,2) in the statement, so an amount such
    // as 0.01 never passes through a binary float.
    struct TFee {
        const char* Room;
        QString Name;
        const char* Money;
        QString Status;
    };
    // Per name: 契税代办 600.00 + 500.00 + 0.01 = 1100.01, 产权代办 9.00 + 10.00 = 19.00, 水电代办 100.00;
    // together 1219.01. CREATE_NAME is 李四 for the 产权代办 items and 张三 for the rest, so a find on the
    // creator picks out one fee name. A changed amount here changes the expected texts of several
    // tests.
    for (const TFee& f : {TFee{"R0", QStringLiteral("契税代办"), "600.00", no}, TFee{"R0", QStringLiteral("产权代办"), "9.00", yes},
                          TFee{"R1", QStringLiteral("契税代办"), "500.00", yes}, TFee{"R1", QStringLiteral("产权代办"), "10.00", no},
                          TFee{"R3", QStringLiteral("契税代办"), "0.01", no}, TFee{"R3", QStringLiteral("水电代办"), "100.00", yes}})
        MoneyExec(QStringLiteral("INSERT INTO QZ_ROOM_COMMISSION_MONEY_TABLE (ROOM_RECORD_ID, COMMISSION_NAME, "
                                 "COMMISSION_MONEY, STATUS, CREATE_NAME) VALUES (?,?,CAST(? AS NUMERIC(20,2)),?,?)"),
                  {QString::fromLatin1(f.Room), f.Name, QString::fromLatin1(f.Money), f.Status,
                   f.Name == QStringLiteral("产权代办") ? QStringLiteral("李四") : QStringLiteral("张三")});
    struct TPay {
        const char* Room;
        const char* Id;
        const char* Money;
        QString Status;
    };
    // The four payments make 300.60: 300.30 under 甲 (300.00 + 0.10 from its own room, 0.20 from
    // the floor below 1号楼) and 0.30 under 乙. Both projects hold an audited payment, but only 甲 has
    // unaudited ones.
    for (const TPay& p : {TPay{"R0", "C1", "300.00", no}, TPay{"R0", "C2", "0.10", yes}, TPay{"R1", "C3", "0.20", no},
                          TPay{"R3", "C4", "0.30", yes}})
        MoneyExec(QStringLiteral("INSERT INTO QZ_ROOM_COMMISSION_PAY_MONEY_TABLE (ROOM_RECORD_ID, PAY_RECORD_ID, "
                                 "PAY_COMMISSION_DATE, PAY_COMMISSION_NAME, PAY_COMMISSION_MONEY, PAY_EMPLOYEE_NAME, STATUS) "
                                 "VALUES (?,?,?,?,CAST(? AS NUMERIC(20,2)),?,?)"),
                  {QString::fromLatin1(p.Room), QString::fromLatin1(p.Id), QStringLiteral("2024-05-01 00:00:00"),
                   QStringLiteral("代办费"), QString::fromLatin1(p.Money), QStringLiteral("王经办"), p.Status});
}

// Reads the status from the table instead of the window's query, so a test sees what was really
// written. The room and the fee name are both needed: R0, R1 and R3 have two items each, and 契税代办
// occurs in all three.
QString StoredFee(const char* room, const QString& name)
{
    return GetSQLString(kDataBaseAlias,
                        QStringLiteral("SELECT STATUS FROM QZ_ROOM_COMMISSION_MONEY_TABLE WHERE ROOM_RECORD_ID = ? AND "
                                       "COMMISSION_NAME = ?"),
                        {QString::fromLatin1(room), name});
}

// The named columns of each row of the window's list, joined by "|"; money
// columns with two decimals.
template <class T> QStringList Rows(const TReportWindow<T>& w, std::initializer_list<const char*> fields)
{
    QStringList rows;
    for (int r = 0; r < w.form->Query->RecordCount(); ++r) {
        QStringList row;
        // Only names ending in "_MONEY" are brought to two decimals. MONEY_NUMBER does not end
        // that way, so a count stays "3" and does not become "3.00".
        for (const char* f : fields)
            row << (QByteArray(f).endsWith("_MONEY") ? FixedText(w.Text(r, f)) : w.Text(r, f));
        rows << row.join(QLatin1Char('|'));
    }
    return rows;
}

} // namespace

// QtTest runs init and cleanup around each data row, not just around each function, so a status
// changed by one case is gone in the next. A function with a "_data" partner runs once per row
// that partner adds.
class TestFeeReports : public QObject {
    Q_OBJECT
private:
    // Owned here and replaced by init for each case; cleanup releases it.
    std::unique_ptr<TQZTestDb> m_db;

private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }
    // The order matters: the fixture needs the new database, and the rights must be there before a
    // test opens a window. A fixture statement that fails ends the whole program through qFatal,
    // not just the current test.
    void init()
    {
        m_db = FreshSessionDb();
        FeeFixture();
        for (const auto& [compose, program] : {std::pair{1, 10}, std::pair{1, 11}, std::pair{2, 5}, std::pair{2, 6}})
            GrantRights(*m_db, QStringLiteral("U1"), compose, program, QStringLiteral("NNNYYYN"));
    }
    // Runs after the test function has returned, also after a failed check, so the windows, being
    // locals there, are destroyed before the database is.
    void cleanup() { m_db.reset(); }

    // The column "sort" is the 1-based choice in the sort dialog: 1 is the fee name, 2 the summed
    // amount. "sums" is given in the row order expected on screen.
    void feeSumsAgainstTheList_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<QList<TMoneyFind>>("find");
        QTest::addColumn<int>("sort");
        QTest::addColumn<QStringList>("sums");
        // One entry with an empty field makes the user press "全部数据"; an empty list would not do
        // that.
        const QList<TMoneyFind> all{TMoneyFind{}};
        QTest::newRow("root, by fee name") << "G001" << all << 1
                                           << QStringList{"产权代办|19.00", "契税代办|1100.01", "水电代办|100.00"};
        // Descending by value gives 1100.01, 100.00, 19.00. Descending as text would give 19.00,
        // 1100.01, 100.00, so this order proves a numeric sort.
        QTest::newRow("root, by the summed amount") << "G001" << all << 2
                                                    << QStringList{"契税代办|1100.01", "水电代办|100.00", "产权代办|19.00"};
        // R3 belongs to 乙, so its 0.01 and its 100.00 drop out: 契税代办 falls from 1100.01 to 1100.00
        // and 水电代办 has no row at all.
        QTest::newRow("a project: its sub-tree only") << "001" << all << 2
                                                      << QStringList{"契税代办|1100.00", "产权代办|19.00"};
        // The condition applies to the single items before they are summed. 600.00 and 500.00
        // pass, 0.01 does not, hence 1100.00; a filter on the finished sums would have left
        // 1100.01.
        QTest::newRow("a find on the amount sums only the larger items")
            << "G001" << QList<TMoneyFind>{{"代办金额", "大于等于", "500"}} << 1 << QStringList{"契税代办|1100.00"};
        // 李四 is also the client of room R2, which has no fees. Matching the client instead of the
        // item's creator would therefore give no rows.
        QTest::newRow("a find on the item's own audit column")
            << "G001" << QList<TMoneyFind>{{"建档人员", "等于", "李四"}} << 1 << QStringList{"产权代办|19.00"};
        // The quote in the name must reach the database as part of the value; the two items of R3
        // are the result.
        QTest::newRow("a find on the room's client")
            << "G001" << QList<TMoneyFind>{{"客户名称", "等于", "O'Neil"}} << 1
            << QStringList{"契税代办|0.01", "水电代办|100.00"};
    }
    // Checks the sums window against the expected rows, then rebuilds the same sums from the list
    // window's single items, so that both windows must agree on what a node and a find select.
    void feeSumsAgainstTheList()
    {
        QFETCH(QString, node);
        QFETCH(QList<TMoneyFind>, find);
        QFETCH(int, sort);
        QFETCH(QStringList, sums);
        TScopedMessageRecorder rec;
        // Declared before the window because the runner keeps a pointer to this user and must not
        // outlive it.
        TMoneyUser user;
        user.FindOk = true;
        user.Find = find;
        user.Sort = sort;
        TReportWindow<TSellCommissionSumForm> w(user);
        // The find and sort dialogs were already answered while the constructor activated the
        // window; choosing the node now narrows that result to its sub-tree.
        w.Select(node);
        QCOMPARE(Rows(w, {"COMMISSION_NAME", "COMMISSION_MONEY"}), sums);
        QCOMPARE(rec.Recorder.Texts(), QStringList());
        // the footer counts the fee names and sums their amounts
        QCOMPARE(w.Footer("COMMISSION_NAME"), QString::number(sums.size()));
        // Added up as decimals from the part after "|", so the footer is compared with an exact
        // total: 19.00 + 1100.01 + 100.00 = 1219.01 at the root.
        TQZDecimal total;
        for (const QString& s : sums)
            total = total + *TQZDecimal::Parse(s.section(QLatin1Char('|'), 1));
        QCOMPARE(FixedText(w.Footer("COMMISSION_MONEY")), total.ToFixed(2));
        QCOMPARE(VisibleColumns(w.form->DBGrid1), QStringList({"费用名称", "代办金额"}));

        // the list under the same node and find holds exactly the items summed
        TMoneyUser listUser;
        // A second user with the same find; the list's runner takes over while the first window is
        // still open.
        listUser.FindOk = true;
        listUser.Find = find;
        TReportWindow<TSellCommissionMoneyForm> list(listUser);
        list.Select(node);
        // Collects the amounts per fee name. A name met for the first time starts from a default
        // decimal, so R0's 9.00 and R1's 10.00 end as 19.00.
        QMap<QString, TQZDecimal> grouped;
        for (const QString& row : Rows(list, {"COMMISSION_NAME", "COMMISSION_MONEY"}))
            grouped[row.section(QLatin1Char('|'), 0, 0)] =
                grouped.value(row.section(QLatin1Char('|'), 0, 0)) + *TQZDecimal::Parse(row.section(QLatin1Char('|'), 1));
        QStringList fromList;
        for (auto it = grouped.cbegin(); it != grouped.cend(); ++it)
            fromList << it.key() + QLatin1Char('|') + it.value().ToFixed(2);
        // The map yields its keys in text order while the expected rows follow the chosen sort, so
        // both sides are sorted before they are compared. The row order itself was checked above.
        QStringList sorted = sums;
        sorted.sort();
        fromList.sort();
        QCOMPARE(fromList, sorted);
        QCOMPARE(FixedText(list.Footer("COMMISSION_MONEY")), total.ToFixed(2));
        QCOMPARE(list.Footer("STATUS"), QStringLiteral("合计:"));
    }

    void verifyAFeeItemByBothKeys()
    {
        TScopedMessageRecorder rec;
        TMoneyUser user = AllDataUser();
        user.Status = QStringLiteral("已审核");
        TReportWindow<TSellCommissionMoneyForm> w(user);
        TQZQuery* q = w.form->Query;
        // Neither key is enough alone: R1 also has 契税代办, and R0 also has 产权代办.
        QVERIFY(q->Locate(QStringLiteral("ROOM_RECORD_ID;COMMISSION_NAME"), {QStringLiteral("R1"), QStringLiteral("产权代办")}));
        // RecNo counts from 1, the grid's rows from 0.
        const int row = q->RecNo() - 1;
        // Calls the grid's colour handler directly with a new canvas each time, so the result
        // holds only what the handler sets for this row and state.
        auto paint = [&](TGridDrawState state) {
            TCellCanvas canvas;
            w.form->DBGrid1->OnApplyCellAttr(w.form->DBGrid1, q->Fields(0), row, canvas, state);
            return canvas;
        };
        // An unaudited row has the tint as its background and normal text; when the row is
        // selected, the tint moves to the text.
        QCOMPARE(paint({}).Brush, ColorOf(0xECFFD9));
        QCOMPARE(paint({}).FontColor, ColorOf(clWindowText));
        QCOMPARE(paint(TGridDrawFlag::gdSelected).FontColor, ColorOf(0xECFFD9));
        // Opens the status dialog, in which the runner picks user.Status and presses OK.
        w.form->button_check->click();
        QCOMPARE(rec.Recorder.Texts(), QStringList());
        // only that item: the room's other item keeps its status
        QCOMPARE(StoredFee("R1", QStringLiteral("产权代办")), QStringLiteral("已审核"));
        QCOMPARE(StoredFee("R0", QStringLiteral("产权代办")), QStringLiteral("已审核"));
        // This item and R3's below started as 未审核, so an update without any key would show here.
        QCOMPARE(StoredFee("R0", QStringLiteral("契税代办")), QStringLiteral("未审核"));
        QCOMPARE(StoredFee("R3", QStringLiteral("契税代办")), QStringLiteral("未审核"));
        // Once audited, the row gets no background from the handler: the brush stays unset.
        QVERIFY(!paint({}).Brush.isValid());
    }

    void verifyAPaymentByBothKeys()
    {
        TScopedMessageRecorder rec;
        TMoneyUser user = AllDataUser();
        user.Status = QStringLiteral("已审核");
        TReportWindow<TPayCommissionMoneyForm> w(user);
        QCOMPARE(w.form->Query->RecordCount(), 4);
        QVERIFY(w.form->Query->Locate(QStringLiteral("PAY_RECORD_ID"), QVariant(QStringLiteral("C1"))));
        w.form->button_check->click();
        QCOMPARE(rec.Recorder.Texts(), QStringList());
        auto stored = [](const char* id) {
            return GetSQLString(kDataBaseAlias,
                                QStringLiteral("SELECT STATUS FROM QZ_ROOM_COMMISSION_PAY_MONEY_TABLE WHERE PAY_RECORD_ID = ?"),
                                {QString::fromLatin1(id)});
        };
        QCOMPARE(stored("C1"), QStringLiteral("已审核"));
        // C3 was unaudited too and must remain so; only the located payment changes.
        QCOMPARE(stored("C3"), QStringLiteral("未审核"));
        QCOMPARE(w.Footer("PAY_COMMISSION_DATE"), QStringLiteral("4"));
        // 300.00 + 0.10 + 0.20 + 0.30; a change of status leaves the count and the sum as they
        // were.
        QCOMPARE(FixedText(w.Footer("PAY_COMMISSION_MONEY")), QStringLiteral("300.60"));
    }

    // A row reads region id, name, number of payments, sum.
    void paymentStatistics_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<QList<TMoneyFind>>("find");
        QTest::addColumn<QStringList>("rows");
        const QList<TMoneyFind> all{TMoneyFind{}};
        // 乙 comes first because its order number is 1 and that of 甲 is 2. 甲 takes in its whole
        // sub-tree, 2 + 1 payments and 300.10 + 0.20; 丙 has no payments and no row.
        QTest::newRow("root") << "G001" << all << QStringList{"002|乙|1|0.30", "001|甲|3|300.30"};
        // Below a project, its own rooms form a row under the project's own id. The row of 1号楼
        // includes the payment of R1, which lies one level deeper; 2号楼 has no payments and is left
        // out.
        QTest::newRow("project: own rooms, then the building") << "001" << all
                                                               << QStringList{"001|甲|2|300.10", "001001|1号楼|1|0.20"};
        QTest::newRow("a find on the status")
            << "001" << QList<TMoneyFind>{{"状态", "等于", "未审核"}} << QStringList{"001|甲|1|300.00", "001001|1号楼|1|0.20"};
        QTest::newRow("the find closed") << "G001" << QList<TMoneyFind>{} << QStringList{};
    }
    void paymentStatistics()
    {
        QFETCH(QString, node);
        QFETCH(QList<TMoneyFind>, find);
        QFETCH(QStringList, rows);
        TScopedMessageRecorder rec;
        TMoneyUser user;
        // An empty find means the user closes the find window, and the list must then stay empty.
        user.FindOk = !find.isEmpty();
        user.Find = find;
        TReportWindow<TPayCommissionMoneySumForm> w(user);
        w.Select(node);
        QCOMPARE(Rows(w, {"REGION_RECORD_ID", "REGION_NAME", "MONEY_NUMBER", "PAY_COMMISSION_MONEY"}), rows);
        QCOMPARE(rec.Recorder.Texts(), QStringList());
        for (int r = 0; r < rows.size(); ++r) {
            w.form->Query->SetRecNo(r + 1);
            QString drilled;
            // The runner looks up Other each time a dialog opens, so it can be set after the
            // window exists. It is set anew for each row because it writes to that pass's own
            // "drilled".
            user.Other = [&](QDialog& d) {
                auto* drill = qobject_cast<TShowPayCommissionMoneyForm*>(&d);
                // A failed check returns from this lambda only; "drilled" then stays empty and the
                // comparison after the click fails as well.
                QVERIFY(drill);
                drill->show();
                auto footer = [drill](const char* f) { return GridFooter(drill->DBGrid, QString::fromLatin1(f)); };
                drilled = footer("PAY_COMMISSION_DATE") + QLatin1Char('|') + FixedText(footer("PAY_COMMISSION_MONEY"));
                drill->hide();
            };
            w.form->SpeedButton1->click();
            // The part from the third field on is count and sum: "001|甲|3|300.30" must drill down
            // to "3|300.30".
            QCOMPARE(drilled, rows[r].section(QLatin1Char('|'), 2));
        }
        if (rows.isEmpty()) {
            w.form->SpeedButton1->click();
            QCOMPARE(rec.Recorder.LastText(), QStringLiteral("没有房产销售已收代办费统计资料,不能有相关明细资料"));
        }
    }

    // "excelFooter" lists the footer cells from left to right. The fee list has five empty cells,
    // then the label, then 1219.01; the payments have six empty cells before theirs.
    void printing_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("slot");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("printFields");
        QTest::addColumn<QStringList>("excelFooter");
        const QStringList none;
        QTest::newRow("fee list") << "SellCommissionMoneyForm" << "SellCommissionMoney" << "SYS_PRINT_ROOM_MONEY_TABLE"
                                  << "房产销售代办费用资料报表" << 14
                                  << (QStringList(5, {}) << "合计:" << "1219.01");
        QTest::newRow("fee sums") << "SellCommissionSumForm" << "SellCommissionSumForm" << "SYS_PRINT_SUM_MONEY_TABLE"
                                  << "房产销售代办费用统计报表" << 2 << QStringList{"合计:", "1219.01"};
        QTest::newRow("payments") << "PayCommissionMoneyForm" << "PayCommissionMoney" << "SYS_PRINT_ROOM_MONEY_TABLE"
                                  << "房产销售已收代办费用资料报表" << 17
                                  << (QStringList(6, {}) << "合计:" << "300.60");
        QTest::newRow("payment statistics")
            << "PayCommissionMoneySumForm" << "PayCommissionMoneySum" << "SYS_PRINT_SUM_MONEY_TABLE"
            << "房产销售已收代办费用统计报表" << 3 << QStringList{"合计:", "4", "300.60"};
    }
    void printing()
    {
        QFETCH(QString, window);
        QFETCH(QString, slot);
        QFETCH(QString, table);
        QFETCH(QString, title);
        QFETCH(int, printFields);
        QFETCH(QStringList, excelFooter);
        RegisterSalesReportForms();
        TScopedMessageRecorder rec;
        // Takes the place of the print table chooser and records what the window hands over, which
        // is what the checks below read.
        TScopedFormStandIn<TSelectPrintTableInput> chooser;
        TMoneyUser user = AllDataUser();
        // The form is created by its registered name, so TReportWindow, which needs the type,
        // cannot be used. The runner must be in force before the activation, which brings up the
        // find window.
        TScopedModalRunner runner(user.Runner());
        std::unique_ptr<QWidget> w(CreateRegisteredForm(window, nullptr));
        auto* form = qobject_cast<TSalesReportForm*>(w.get());
        QVERIFY(form);
        QCOMPARE(form->objectName(), window);
        form->show();
        ActivateWindow(form);
        form->button_print->click();
        QCOMPARE(chooser.Inputs().size(), 1);
        const TSelectPrintTableInput& in = chooser.Last();
        QCOMPARE(in.PrintIndex, slot);
        QCOMPARE(in.TemplateTable, table);
        QCOMPARE(in.ExcelReportName, title);
        QCOMPARE(int(in.PrintFields.size()), printFields);
        // Compares pointers: the chooser must get the window's own query, not another data set
        // with the same rows.
        QCOMPARE(in.DefaultDataSet.data(), static_cast<TQZDataSet*>(form->Query));
        QStringList footer;
        // A dot marks an amount, which is brought to two decimals. The label "合计:" and the count
        // "4" have none and are compared as they are.
        for (const TExcelFieldName& f : in.ExcelFooter)
            footer << (f.FieldName.contains(QLatin1Char('.')) ? FixedText(f.FieldName) : f.FieldName);
        QCOMPARE(footer, excelFooter);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("message");
        QTest::newRow("fee list, empty") << "SellCommissionMoneyForm" << "SpeedButton10"
                                         << "没有房产销售应收代办费用资料,不能有相关房产和客户资料";
        QTest::newRow("payments, empty") << "PayCommissionMoneyForm" << "SpeedButton10"
                                         << "没有房产销售代办费用收款资料,不能有相关房产和客户资料";
        QTest::newRow("payment statistics, empty") << "PayCommissionMoneySumForm" << "SpeedButton1"
                                                   << "没有房产销售已收代办费统计资料,不能有相关明细资料";
    }
    // With nothing listed, the button must answer with exactly one message; a second one, or one
    // shown while opening, would fail the comparison of the whole list.
    void refusals()
    {
        QFETCH(QString, window);
        QFETCH(QString, button);
        QFETCH(QString, message);
        RegisterSalesReportForms();
        TScopedMessageRecorder rec;
        TMoneyUser user; // the find closed: nothing listed
        TScopedModalRunner runner(user.Runner());
        std::unique_ptr<QWidget> w(CreateRegisteredForm(window, nullptr));
        w->show();
        ActivateWindow(w.get());
        auto* b = w->findChild<TQZToolButton*>(button);
        QVERIFY(b);
        b->click();
        QCOMPARE(rec.Recorder.Texts(), QStringList({message}));
    }

    void theWindowsAsAUserSeesThem_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("columns");
        QTest::newRow("fee list") << "SellCommissionMoneyForm" << "房产销售代办费用查询窗口"
                                  << QStringList{"状态", "房产位置", "客户名称", "费用名称", "代办金额", "备注", "审核日期",
                                                 "审核人员", "建档日期", "建档人员", "修改日期", "修改人员"};
        QTest::newRow("fee sums") << "SellCommissionSumForm" << "房产销售收代办费用统计报表窗口"
                                  << QStringList{"费用名称", "代办金额"};
        QTest::newRow("payments") << "PayCommissionMoneyForm" << "房产已收代办费用查询窗口"
                                  << QStringList{"状态", "付款日期", "房产位置", "客户名称", "帐款名称", "付款金额", "票据编号",
                                                 "经办人员", "备注", "审核日期", "审核人员", "建档日期", "建档人员",
                                                 "修改日期", "修改人员"};
        QTest::newRow("payment statistics") << "PayCommissionMoneySumForm" << "房产已收代办费用统计报表窗口"
                                            << QStringList{"房产名称", "单据数量", "付款金额"};
    }
    void theWindowsAsAUserSeesThem()
    {
        QFETCH(QString, window);
        QFETCH(QString, caption);
        QFETCH(QStringList, columns);
        SessionClientWidth = 1024;
        SessionClientHeight = 768;
        RegisterSalesReportForms();
        TScopedMessageRecorder rec;
        TMoneyUser user = AllDataUser();
        TScopedModalRunner runner(user.Runner());
        std::unique_ptr<QWidget> w(CreateRegisteredForm(window, nullptr));
        auto* form = qobject_cast<TSalesReportForm*>(w.get());
        form->show();
        ActivateWindow(form);
        QCOMPARE(form->windowTitle(), caption);
        QCOMPARE(VisibleColumns(form->DBGrid1), columns);
        // The two statistics windows have "Sum" in their names. They show groups, not single
        // records, and so must not offer the audit button.
        const bool list = !window.contains(QLatin1String("Sum"));
        QCOMPARE(form->button_check->isVisibleTo(form), list);
        QVERIFY(form->grab().toImage().save(QDir(ScreenshotFolder()).filePath(window + QStringLiteral(".png"))));
        // Only the payment statistics go on to the drill-down dialog, whose picture is taken as
        // well.
        if (window != QLatin1String("PayCommissionMoneySumForm"))
            return;
        user.Other = [&](QDialog& d) {
            auto* drill = qobject_cast<TShowPayCommissionMoneyForm*>(&d);
            QVERIFY(drill);
            drill->show();
            QCOMPARE(drill->windowTitle(), QStringLiteral("房产销售已收代办费用明细记录显示窗口"));
            QCOMPARE(drill->size(), QSize(790, 450));
            // The name comes from the row that is current at the click. First() below selects 乙,
            // the top row at the root.
            QCOMPARE(drill->QZ3DLabel1->Caption(), QStringLiteral("乙"));
            QVERIFY(drill->grab().toImage().save(
                QDir(ScreenshotFolder()).filePath(QStringLiteral("ShowPayCommissionMoneyForm.png"))));
            drill->hide();
        };
        form->Query->First();
        form->findChild<TQZToolButton*>(QStringLiteral("SpeedButton1"))->click();
    }
};

// The test class is declared in this source file, so its moc output has to be included after it.
QTEST_MAIN(TestFeeReports)
#include "tst_feereports.moc"
