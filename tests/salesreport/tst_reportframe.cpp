// QZ_DB_TEST
// The report frame as the money-received list shows it: the list statement
// as a table, the find of the opening, finds with quotes and percent signs,
// project rights at the root, footers, the verify toggle against a second
// workstation, the drill-down buttons, printing, the layout restore and the
// window as a user sees it.
#include "MoneyFixture.h"
#include "QZ3DLabelUnit.h"
#include "QZColorUnit.h"
#include "QZFormInputRecords.h"
#include "QZFormInputUnit.h"
#include "QZMessageService.h"
#include "QZNDBGridUnit.h"
#include "QZSessionUnit.h"
#include "QZTestPictures.h"
#include "QZTestSession.h"
#include "QZTreeConditionUnit.h"
#include "QZTreeViewUnit.h"
#include "SellRoomMoneyFormUnit.h"

#include <QDir>
#include <QSqlQuery>
#include <QtTest>

namespace {

// The text ends inside an open WHERE clause, so region, rights and find conditions can be appended
// as further AND parts. The join is an inner one: a receipt whose ROOM_RECORD_ID matches no room
// never reaches the list. Table A holds the receipts and B the rooms, and the conditions in the
// tests use the same letters.
const QString kSelect = QStringLiteral("SELECT A.*,B.HOUSE_ADD,B.ROOM_ID,B.CLIENT_NAME,B.HOUSE_ORDER_ID FROM "
                                       "QZ_ROOM_PAY_MONEY_TABLE A,QZ_ROOM_TABLE B WHERE A.ROOM_RECORD_ID = "
                                       "B.ROOM_RECORD_ID ");

// The list window opened as the main menu opens it, with the user's answers.
struct TMoneyList {
    // The find dialog runs while the window is being opened, so the runner that answers it has to
    // exist first. Members are built in declaration order, which is why runner stands above form;
    // it also means the form is destroyed before the runner. The user object is declared before
    // the list in each test and may be changed later: a new Status is picked up by the next click.
    explicit TMoneyList(TMoneyUser& user) : runner(user.Runner()), form(MakeForm<TSellRoomMoneyForm>())
    {
        form->show();
        ActivateWindow(form.get());
    }
    TScopedModalRunner runner;
    TQZFormPtr<TSellRoomMoneyForm> form;

    TQZQuery* Query() const { return form->Query; }
    // Reads the rows by index rather than by stepping through the query, and keeps the order of
    // the list. Tests compare the result as a whole, so a changed sort fails them just as a
    // missing row does.
    QStringList Receipts() const
    {
        QStringList ids;
        for (int r = 0; r < Query()->RecordCount(); ++r)
            ids << Query()->RowText(r, Query()->FieldByName(QStringLiteral("PAY_RECORD_ID")).Index());
        return ids;
    }
    QString Footer(const QString& field) const { return GridFooter(form->DBGrid1, field); }
    // The buttons under test act on the current row, so callers check this result before they
    // click; otherwise a missed receipt would let the click land on some other row.
    bool Locate(const QString& receipt) const { return Query()->Locate(QStringLiteral("PAY_RECORD_ID"), receipt); }
    void Select(const QString& nodeId) const { SelectNode(form->QZTreeView, nodeId); }
};

// Asks the database itself instead of the window's query, so a test can tell what was really
// written from what the grid shows. The column name is pasted into the text because a name cannot
// be a bound parameter; the receipt number is bound.
QString Stored(const QString& receipt, const QString& column)
{
    return GetSQLString(kDataBaseAlias,
                        QStringLiteral("SELECT %1 FROM QZ_ROOM_PAY_MONEY_TABLE WHERE PAY_RECORD_ID = ?").arg(column),
                        {receipt});
}

// A confirmed find with one blank condition, which lists all seven receipts of the fixture. A
// plain TMoneyUser cancels the find instead and leaves the list empty.
TMoneyUser AllData()
{
    TMoneyUser user;
    user.FindOk = true;
    user.Find = {TMoneyFind{}};
    return user;
}

} // namespace

// Qt Test calls init and cleanup around every data row as well as every plain test, so receipts
// altered, added or deleted in one run are not there in the next.
class TestReportFrame : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TQZTestDb> m_db;

private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }
    void init()
    {
        m_db = FreshSessionDb();
        MoneyFixture();
        // browse, print and verify; no management right
        GrantRights(*m_db, QStringLiteral("U1"), 1, 8, QStringLiteral("NNNYYYN"));
        // Gives U1 the one project 002. The row matters only while project rights are in force;
        // then the root shows that project, 乙, and its two receipts.
        MoneyExec(QStringLiteral("INSERT INTO SYS_USER_REGION_RIGHT_TABLE (USE_ID, REGION_RECORD_ID) VALUES ('U1','002')"));
    }
    // Windows and second connections are locals of the test functions, so they are already gone
    // when the database is released here.
    void cleanup() { m_db.reset(); }

    // Each row names the inputs of the statement builder, then the text expected after the SELECT
    // part, the values in the order of their question marks, and the number of rows the statement
    // really returns.
    void listStatements_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<bool>("projectRights");
        QTest::addColumn<bool>("admin");
        QTest::addColumn<bool>("currency");
        QTest::addColumn<QString>("findSql");
        QTest::addColumn<QVariantList>("findParams");
        QTest::addColumn<QString>("groupBy");
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QString>("tail");
        QTest::addColumn<QVariantList>("params");
        QTest::addColumn<int>("rows");
        // The expected text is built with the dialect of the backend in use, so the same rows hold
        // whichever database the tests run against.
        const TSqlDialect& dialect = TSqlDialect::For(TQZTestDb::Backend());
        const QString project = dialect.Substring(QStringLiteral("B.REGION_RECORD_ID"), QStringLiteral("1"),
                                                         QStringLiteral("3"));
        // a node's rows by the prefix of their region's id, as the index serves it
        const QString prefix = dialect.PrefixRange(QStringLiteral("B.REGION_RECORD_ID"), QStringLiteral("?"), QStringLiteral("?"));
        // Rights are kept per project, while a room carries the longer id of its own region.
        // Cutting the id to its first three characters gives the project: 001001 becomes 001,
        // which is then looked up among the user's regions.
        const QString own = QStringLiteral(" AND (") + project
                            + QStringLiteral(") IN (SELECT REGION_RECORD_ID FROM SYS_USER_REGION_RIGHT_TABLE WHERE USE_ID = ?)");
        const QString find = QStringLiteral("(A.PAY_TYPE = ? and B.CLIENT_NAME LIKE ? ESCAPE '!')");
        const QString byDate = QStringLiteral(" ORDER BY A.PAY_ROOM_DATE");
        // G001 is the root node and adds no region condition, so the sort follows the SELECT part
        // directly and nothing is bound.
        QTest::newRow("root, no project rights") << "G001" << false << false << false << QString() << QVariantList()
                                                 << QString() << byDate << byDate << QVariantList() << 7;
        QTest::newRow("root, the user's projects") << "G001" << true << false << false << QString() << QVariantList()
                                                   << QString() << QString() << own << QVariantList{"U1"} << 2;
        // Both this row and the next have project rights switched on, yet expect an empty tail:
        // either exemption alone removes the rights condition, not just its effect.
        QTest::newRow("root, an administrator sees all") << "G001" << true << true << false << QString()
                                                         << QVariantList() << QString() << QString() << QString()
                                                         << QVariantList() << 7;
        QTest::newRow("root, the management right sees all") << "G001" << true << false << true << QString()
                                                              << QVariantList() << QString() << QString() << QString()
                                                              << QVariantList() << 7;
        // A node is matched by a range from its own id up to the id with its last character raised
        // by one: 001001 to 001002. That takes in the regions below it and gives three receipts.
        // The rights condition does not appear although rights are on, since it belongs to the
        // root alone.
        QTest::newRow("a building: its sub-tree, rights aside")
            << "001001" << true << false << false << QString() << QVariantList() << QString() << byDate
            << QStringLiteral(" AND  ") + prefix + byDate << QVariantList{"001001", "001002"} << 3;
        // Values are bound by position, so the two bounds of the region must come before the two
        // values of the find, just as their question marks do in the text.
        QTest::newRow("a find after the region, values in order")
            << "001" << false << false << false << find << QVariantList{"首付款", "%李%"} << QString() << QString()
            << QStringLiteral(" AND  ") + prefix + QStringLiteral(" AND ") + find
            << QVariantList{"001", "002", "首付款", "%李%"} << 1;
        // Here the rights condition takes the place of the region range, so its single value, U1,
        // leads the list. The quote in O'N arrives inside a value and needs no doubling.
        QTest::newRow("root under rights with a find")
            << "G001" << true << false << false << find << QVariantList{"首付款", "%O'N%"} << QString() << QString()
            << own + QStringLiteral(" AND ") + find << QVariantList{"U1", "首付款", "%O'N%"} << 1;
        // The upper bound is formed from the raw id, 0'1 giving 0'2. No region has such an id, so
        // the statement must run without a syntax error and return nothing.
        QTest::newRow("a quote in the node id stays a value")
            << "0'1" << false << false << false << QString() << QVariantList() << QString() << QString()
            << QStringLiteral(" AND  ") + prefix << QVariantList{"0'1", "0'2"} << 0;
        // The two spaces before ORDER BY are expected: the group text ends with one and the sort
        // text starts with one, and the builder joins them untouched. The three rows counted are
        // payment types, not receipts.
        QTest::newRow("grouped, the group before the sort")
            << "001" << false << false << false << QString() << QVariantList() << " GROUP BY A.PAY_TYPE "
            << " ORDER BY A.PAY_TYPE"
            << QStringLiteral(" AND  ") + prefix + QStringLiteral(" GROUP BY A.PAY_TYPE  ORDER BY A.PAY_TYPE")
            << QVariantList{"001", "002"} << 3;
    }
    void listStatements()
    {
        QFETCH(QString, node);
        QFETCH(bool, projectRights);
        QFETCH(bool, admin);
        QFETCH(bool, currency);
        QFETCH(QString, findSql);
        QFETCH(QVariantList, findParams);
        QFETCH(QString, groupBy);
        QFETCH(QString, sort);
        QFETCH(QString, tail);
        QFETCH(QVariantList, params);
        QFETCH(int, rows);
        SessionProjectRights = projectRights;
        SessionIsAdmin = admin;
        TReportListParams list;
        // A grouped statement needs its own SELECT part, because kSelect lists columns that are
        // neither grouped nor aggregated, which standard SQL does not allow beside GROUP BY.
        list.SelectText = groupBy.isEmpty() ? kSelect
                                            : QStringLiteral("SELECT A.PAY_TYPE,COUNT(*) AS N FROM QZ_ROOM_PAY_MONEY_TABLE "
                                                             "A,QZ_ROOM_TABLE B WHERE A.ROOM_RECORD_ID = B.ROOM_RECORD_ID ");
        list.GroupBy = groupBy;
        const TBoundSQL s =
            ReportListStatement(list, ReportRegionFilter(node, currency), TSqlCondition(findSql, findParams), sort);
        // The text is compared character by character, so even a changed space in the builder
        // shows up here. Running the statement afterwards proves that the text and its values also
        // work together.
        QCOMPARE(s.Sql, list.SelectText + tail);
        QCOMPARE(s.Params, params);
        auto q = OpenQuery(kDataBaseAlias, s.Sql, s.Params);
        int found = 0;
        // OpenQuery hands the query back already standing on its first row, if there is one. The
        // count therefore starts from isValid; starting with next would lose that row.
        for (bool on = q->isValid(); on; on = q->next())
            ++found;
        QCOMPARE(found, rows);
    }

    void findCancelledAtOpening()
    {
        TScopedMessageRecorder rec;
        // A user left at its defaults cancels the find dialog.
        TMoneyUser user;
        TMoneyList w(user);
        QCOMPARE(user.FindShown, 1);
        QCOMPARE(w.form->QZ3DLabel1->Caption(), QStringLiteral("查找条件：不显示资料"));
        // A cancelled find still leaves the query open with no rows, so the grid and the buttons
        // have a dataset to work on.
        QVERIFY(w.Query()->Active());
        QCOMPARE(w.Receipts(), QStringList());
        // every node stays empty until a find is confirmed
        for (const QString& node : {QStringLiteral("001"), QStringLiteral("001001001"), QStringLiteral("002")}) {
            w.Select(node);
            QCOMPARE(w.form->NodeID, node);
            QCOMPARE(w.Receipts(), QStringList());
        }
        // The sort has been asked for once in all, although three nodes were selected since the
        // window opened.
        QCOMPARE(user.SortShown, 1);
        w.form->button_next->click();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("没有数据记录"));
    }

    void findsMatchOnlyWhatIsTyped_data()
    {
        QTest::addColumn<QList<TMoneyFind>>("find");
        QTest::addColumn<QStringList>("receipts");
        QTest::addColumn<QString>("label");
        QTest::newRow("all data") << QList<TMoneyFind>{TMoneyFind{}}
                                  << QStringList{"P01", "P02", "P03", "P04", "P05", "P06", "P07"} << "查找条件：";
        // The typed percent sign must be taken literally. Were it a wildcard, B'1% would also
        // match the receipt P04, whose number is exactly B'1; only P03 may be found.
        QTest::newRow("a quote and a percent sign in a pattern")
            << QList<TMoneyFind>{{"票据编号", "相似", "B'1%"}} << QStringList{"P03"} << "查找条件： 票据编号 相似 B'1%";
        QTest::newRow("a quote in an equality") << QList<TMoneyFind>{{"票据编号", "等于", "B'1"}} << QStringList{"P04"}
                                                << "查找条件： 票据编号 等于 B'1";
        // The client name comes from the room table, so the condition has to be qualified with B,
        // while the receipt columns of the other rows belong to A.
        QTest::newRow("a room column under its letter")
            << QList<TMoneyFind>{{"客户名称", "等于", "O'Neil"}} << QStringList{"P06", "P07"}
            << "查找条件： 客户名称 等于 O'Neil";
        // Two conditions are joined with 并且 in the caption and both must hold. P04 lies under the
        // same building as P03 and P05 but is not in the result.
        QTest::newRow("a choice and an amount")
            << QList<TMoneyFind>{{"付款类别", "等于", "首付款"}, {"付款金额", "大于等于", "0.1"}}
            << QStringList{"P03", "P05"} << "查找条件： 付款类别 等于 首付款 并且 付款金额 大于等于 0.1";
    }
    void findsMatchOnlyWhatIsTyped()
    {
        QFETCH(QList<TMoneyFind>, find);
        QFETCH(QStringList, receipts);
        QFETCH(QString, label);
        TScopedMessageRecorder rec;
        TMoneyUser user;
        user.FindOk = true;
        user.Find = find;
        TMoneyList w(user);
        // Joining the messages into one string makes a failure print what the window said;
        // comparing the lists would tell much less.
        QCOMPARE(rec.Recorder.Texts().join("|"), QString());
        QCOMPARE(w.form->QZ3DLabel1->Caption(), label);
        QCOMPARE(w.Receipts(), receipts);
        // the same condition holds on another node
        w.Select(QStringLiteral("001001"));
        // The check is for a subset, not for equality, because this building holds just P03 to
        // P05. The find for O'Neil, with P06 and P07, leaves the list empty here, while the find
        // for all data leaves three receipts.
        for (const QString& r : w.Receipts())
            QVERIFY2(receipts.contains(r), qPrintable(r));
        QCOMPARE(rec.Recorder.Texts(), QStringList());
    }

    void projectRightsAtTheRoot_data()
    {
        QTest::addColumn<bool>("rightsOn");
        QTest::addColumn<bool>("admin");
        QTest::addColumn<QString>("flags");
        QTest::addColumn<QStringList>("projects");
        QTest::addColumn<int>("receipts");
        // The projects in the order the tree shows them, which is compared as well.
        const QStringList all{"乙", "甲", "丙"};
        QTest::newRow("not in force") << false << false << "NNNYYYN" << all << 7;
        QTest::newRow("in force: his project only") << true << false << "NNNYYYN" << QStringList{"乙"} << 2;
        QTest::newRow("an administrator") << true << true << "NNNYYYN" << all << 7;
        // The last of the seven flags is the management right. It alone separates this row from
        // the one with a single project, and lifts the result from two receipts back to seven.
        QTest::newRow("the management right") << true << false << "NNNYYYY" << all << 7;
    }
    void projectRightsAtTheRoot()
    {
        QFETCH(bool, rightsOn);
        QFETCH(bool, admin);
        QFETCH(QString, flags);
        QFETCH(QStringList, projects);
        QFETCH(int, receipts);
        // init has already granted U1 a set of rights, so they are removed first and the flags of
        // the data row stand alone.
        MoneyExec(QStringLiteral("DELETE FROM SYS_RIGHT_TABLE"));
        GrantRights(*m_db, QStringLiteral("U1"), 1, 8, flags);
        // Both switches are set before the window is built, since the tree and the list are
        // checked as they stand right after opening, with the root as the current node.
        SessionProjectRights = rightsOn;
        SessionIsAdmin = admin;
        TScopedMessageRecorder rec;
        TMoneyUser user = AllData();
        TMoneyList w(user);
        QStringList shown;
        QTreeWidgetItem* root = w.form->QZTreeView->RootNode;
        for (int i = 0; i < root->childCount(); ++i)
            shown << root->child(i)->text(0);
        QCOMPARE(shown, projects);
        QCOMPARE(w.Receipts().size(), receipts);
    }

    void footersSumExactly()
    {
        TScopedMessageRecorder rec;
        TMoneyUser user = AllData();
        TMoneyList w(user);
        w.Select(QStringLiteral("001001"));
        QCOMPARE(w.Receipts(), QStringList({"P03", "P04", "P05"}));
        QCOMPARE(w.Footer(QStringLiteral("STATUS")), QStringLiteral("合计:"));
        QCOMPARE(w.Footer(QStringLiteral("PAY_ROOM_DATE")), QStringLiteral("3"));
        // The amounts must be added as decimals. Binary floating point shows why: 0.1 + 0.2 + 0.3
        // in doubles comes to 0.6000000000000001, not 0.6.
        QCOMPARE(w.Footer(QStringLiteral("PAY_ROOM_MONEY")), QStringLiteral("0.6"));
        w.Select(QStringLiteral("001"));
        // Selecting another node must recompute the footer. The large sum also checks that the
        // cents survive beside eleven digits before the point.
        QCOMPARE(w.Footer(QStringLiteral("PAY_ROOM_MONEY")), QStringLiteral("98765432110.51"));
    }

    // The colour depends on two things, the verify status and whether the receipt belongs to a
    // plan instalment. An expected value of 0 means that the handler leaves the cell alone, not
    // that it paints black.
    void rowColours_data()
    {
        QTest::addColumn<QString>("receipt");
        QTest::addColumn<quint32>("background");
        QTest::addColumn<quint32>("selectedFont");
        QTest::newRow("unverified, on a plan instalment") << "P02" << quint32(0xFF97CB) << quint32(0xFF97CB);
        QTest::newRow("unverified, outside the plan") << "P05" << quint32(0xDCFFD0) << quint32(0xDCFFD0);
        QTest::newRow("verified, on a plan instalment") << "P04" << quint32(0xFFCEE7) << quint32(0xFF97CB);
        QTest::newRow("verified, outside the plan") << "P01" << quint32(0) << quint32(0);
    }
    void rowColours()
    {
        QFETCH(QString, receipt);
        QFETCH(quint32, background);
        QFETCH(quint32, selectedFont);
        TScopedMessageRecorder rec;
        TMoneyUser user = AllData();
        TMoneyList w(user);
        QVERIFY(w.Locate(receipt));
        // RecNo counts from one and the grid's rows from zero, so the first record is row 0.
        const int row = w.Query()->RecNo() - 1;
        TQZField* field = w.Query()->Fields(0);
        // Both canvases start without colours, so an invalid brush or font afterwards means that
        // the handler did not touch it.
        TCellCanvas plain, selected;
        w.form->DBGrid1->OnApplyCellAttr(w.form->DBGrid1, field, row, plain, {});
        w.form->DBGrid1->OnApplyCellAttr(w.form->DBGrid1, field, row, selected, TGridDrawFlag::gdSelected);
        if (background == 0) {
            QVERIFY(!plain.Brush.isValid() && !plain.FontColor.isValid());
            QVERIFY(!selected.FontColor.isValid());
            return;
        }
        QCOMPARE(plain.Brush, ColorOf(background));
        QCOMPARE(plain.FontColor, ColorOf(clWindowText));
        // On a selected row the handler sets only the font and leaves the background to the grid's
        // own selection. For P04 the two colours differ: 0xFFCEE7 behind a plain row, 0xFF97CB as
        // the font of a selected one.
        QVERIFY(!selected.Brush.isValid());
        QCOMPARE(selected.FontColor, ColorOf(selectedFont));
    }

    void verifyStampsAndRecolours()
    {
        TScopedMessageRecorder rec;
        TMoneyUser user = AllData();
        // The status the user picks when the verify button asks for it.
        user.Status = QStringLiteral("已审核");
        TMoneyList w(user);
        QVERIFY(w.Locate(QStringLiteral("P03")));
        w.form->button_check->click();
        QCOMPARE(rec.Recorder.Texts(), QStringList());
        QCOMPARE(Stored("P03", "STATUS"), QStringLiteral("已审核"));
        QCOMPARE(Stored("P03", "VERIFY_NAME"), QStringLiteral("张三"));
        // The stamp carries the work date of the session, which need not be the date of the
        // computer's clock.
        QCOMPARE(Stored("P03", "VERIFY_DATE"), SessionWorkDate);
        // the row stays, shows its new status and the verified plan colour
        QCOMPARE(w.Query()->FieldByName(QStringLiteral("PAY_RECORD_ID")).AsString(), QStringLiteral("P03"));
        QCOMPARE(w.Query()->FieldByName(QStringLiteral("STATUS")).AsString(), QStringLiteral("已审核"));
        // Nothing may stay in the query's cache after the click; the change has to be in the
        // database already.
        QVERIFY(!w.Query()->UpdatesPending());
        TCellCanvas canvas;
        w.form->DBGrid1->OnApplyCellAttr(w.form->DBGrid1, w.Query()->Fields(0), w.Query()->RecNo() - 1, canvas, {});
        QCOMPARE(canvas.Brush, ColorOf(0xFFCEE7));
        // the same status again writes nothing; the toggle goes back
        MoneyExec(QStringLiteral("UPDATE QZ_ROOM_PAY_MONEY_TABLE SET VERIFY_NAME = 'X' WHERE PAY_RECORD_ID = 'P03'"));
        // The X was put in behind the window's back as a marker. Had the second click written
        // anything, the session user's name would have replaced it.
        w.form->button_check->click();
        QCOMPARE(Stored("P03", "VERIFY_NAME"), QStringLiteral("X"));
        user.Status = QStringLiteral("未审核");
        w.form->button_check->click();
        QCOMPARE(Stored("P03", "STATUS"), QStringLiteral("未审核"));
        QCOMPARE(rec.Recorder.Texts(), QStringList());
    }

    void verifyAfterAnotherWorkstation()
    {
        TScopedMessageRecorder rec;
        TMoneyUser user = AllData();
        user.Status = QStringLiteral("已审核");
        TMoneyList w(user);
        // A separate connection plays the other workstation. What it changes does not reach the
        // rows the window has already loaded, so the window keeps working from old values.
        auto second = m_db->OpenSecondLink(QStringLiteral("second"));
        auto other = [&](const QString& sql) {
            QSqlQuery q(second->Handle());
            QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
        };
        other(QStringLiteral("UPDATE QZ_ROOM_PAY_MONEY_TABLE SET STATUS = '已审核', VERIFY_NAME = '李四' "
                             "WHERE PAY_RECORD_ID = 'P05'"));
        QVERIFY(w.Locate(QStringLiteral("P05")));
        // The window still holds P05 as 未审核. The click reads the row again, meets the other user's
        // status and stops with a message, leaving the other user's stamp in place.
        w.form->button_check->click();
        QCOMPARE(rec.Recorder.LastText(),
                 QStringLiteral("该记录的状态已经被其他用户审核成 已审核，请重新打开窗口刷新数据后再审核"));
        QCOMPARE(Stored("P05", "VERIFY_NAME"), QStringLiteral("李四"));
        // The refusal does not refresh the list: the row keeps the status it was loaded with, and
        // the message asks the user to reopen the window.
        QCOMPARE(w.Query()->FieldByName(QStringLiteral("STATUS")).AsString(), QStringLiteral("未审核"));

        other(QStringLiteral("DELETE FROM QZ_ROOM_PAY_MONEY_TABLE WHERE PAY_RECORD_ID = 'P07'"));
        QVERIFY(w.Locate(QStringLiteral("P07")));
        w.form->button_check->click();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("该记录已被其它用户删除或在其它窗口被删除"));
        // Six is seven less the receipt removed by the other workstation: the refused verify
        // neither brought P07 back nor removed another row.
        QCOMPARE(GetSQLString(kDataBaseAlias, QStringLiteral("SELECT COUNT(*) FROM QZ_ROOM_PAY_MONEY_TABLE")),
                 QStringLiteral("6"));

        // a change that lands between the re-read and the write: the write
        // itself finds the status changed and leaves the row alone
        other(QStringLiteral("UPDATE QZ_ROOM_PAY_MONEY_TABLE SET STATUS = '已审核', VERIFY_NAME = '李四' "
                             "WHERE PAY_RECORD_ID = 'P02'"));
        QVERIFY(w.Locate(QStringLiteral("P02")));
        rec.Recorder.Clear();
        try {
            // Calling CheckRecord directly passes over the re-read done by the button, so the
            // check inside the write itself is what gets tested. It is expected to show the
            // message and then raise EAbort, which ends the action without a second message.
            w.Query()->CheckRecord(QStringLiteral("已审核"));
            QFAIL("the verify was written");
        } catch (const EAbort&) {
        }
        QCOMPARE(rec.Recorder.Texts(),
                 QStringList{QStringLiteral("该记录的状态已经被其他用户审核成 已审核，请重新打开窗口刷新数据后再审核")});
        QCOMPARE(Stored("P02", "VERIFY_NAME"), QStringLiteral("李四"));
        // After the refused write the row must be back at its loaded status with nothing pending,
        // so that the rejected change is not left in the cache for a later save.
        QCOMPARE(w.Query()->FieldByName(QStringLiteral("STATUS")).AsString(), QStringLiteral("未审核"));
        QVERIFY(!w.Query()->UpdatesPending());
    }

    void drillDownButtons()
    {
        // These settings are stored before the window opens and are looked for again in the record
        // handed to the room viewer, so the test shows that they come from the table.
        MoneyExec(QStringLiteral("UPDATE QZ_DECIMAL_TABLE SET DECIMAL_NUMBER = 2, SET_ABANDON = '五舍六入' "
                                 "WHERE FORM_NAME = '房产销售管理'"));
        // The room's id is literally the text ROOM_RECORD_ID, which the first drill-down button
        // treats as having no room. The room row must exist all the same: without it the inner
        // join would drop P08 from the list and Locate would fail.
        MoneyRoom(QStringLiteral("ROOM_RECORD_ID"), QStringLiteral("003"), QStringLiteral("X"), QStringLiteral("丙"), {});
        MoneyReceipt("ROOM_RECORD_ID", "P08", QStringLiteral("首付款"), "2024-04-01", "1", {}, QStringLiteral("未审核"), "D");
        TScopedMessageRecorder rec;
        TScopedFormStandIn<TShowRoomInput> viewer;
        TScopedFormStandIn<TShowClientOughtChargeItemInput> plan;
        {
            // On an empty list the two buttons differ: the first explains that there is nothing to
            // show, the second stays silent. The recorder is cleared between the clicks to keep
            // their messages apart.
            TMoneyUser none;
            TMoneyList empty(none);
            empty.form->SpeedButton10->click();
            QCOMPARE(rec.Recorder.LastText(), QStringLiteral("没有房产销售收款资料,不能有相关房产和客户资料"));
            rec.Recorder.Clear();
            empty.form->SpeedButton1->click();
            QCOMPARE(rec.Recorder.Texts(), QStringList());
        }
        TMoneyUser user = AllData();
        TMoneyList w(user);
        QVERIFY(w.Locate(QStringLiteral("P08")));
        w.form->SpeedButton10->click();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("没有该收款资料的相关房产和客户资料"));
        QVERIFY(w.Locate(QStringLiteral("P05")));
        w.form->SpeedButton1->click();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("该收款不是依据房产销售付款计划收取的"));
        // The refusals so far must have stopped before either window was opened.
        QCOMPARE(viewer.Inputs().size() + plan.Inputs().size(), 0);

        // The current row is still P05. Being outside the plan closes only the other button; its
        // room can still be shown.
        w.form->SpeedButton10->click();
        QCOMPARE(viewer.Inputs().size(), 1);
        const TShowRoomInput& room = viewer.Last();
        // The viewer receives the list's own query, not a copy, so it works on the row that is
        // current there. The casts give both sides of the comparison the same pointer type.
        QCOMPARE(room.SourceQuery.data(), static_cast<TQZDataSet*>(w.Query()));
        QCOMPARE(room.QyFieldName.data(), static_cast<TQZDataSet*>(w.form->QyFieldName));
        QVERIFY(w.form->QyFieldName->Active() && w.form->QyFieldName->RecordCount() == 26);
        QVERIFY(room.EmployeePicker);
        // The viewer gets fewer rights than the user has here: U1 may verify in the list, but
        // Verify arrives switched off along with Add, leaving Browse and Print.
        QVERIFY(!room.Rights.Add && !room.Rights.Verify && room.Rights.Print && room.Rights.Browse);
        QCOMPARE(room.MoneyDecimalNumber, 2);
        QCOMPARE(room.MoneySetAbandon, QStringLiteral("五舍六入"));
        QVERIFY(w.form->SpeedButton10->isEnabled());

        QVERIFY(w.Locate(QStringLiteral("P04")));
        w.form->SpeedButton1->click();
        QCOMPARE(plan.Inputs().size(), 1);
        // The list's query serves as both the room and the source of the instalments, since the
        // joined row carries the columns of both tables.
        QCOMPARE(plan.Last().QyRoom.data(), static_cast<TQZDataSet*>(w.Query()));
        QCOMPARE(plan.Last().QyOughtSource.data(), static_cast<TQZDataSet*>(w.Query()));
        QVERIFY(w.form->SpeedButton1->isEnabled());
    }

    void printsThroughTheChooser()
    {
        TScopedMessageRecorder rec;
        TScopedFormStandIn<TSelectPrintTableInput> chooser;
        TMoneyUser user = AllData();
        TMoneyList w(user);
        // Starts as true so that the test also fails if the chooser is never run: only the answer
        // below can turn it to false.
        bool followed = true;
        chooser.SetAnswer([&](const TSelectPrintTableInput&) {
            // While the chooser is open the grid must be detached from the query, so that moving
            // through the records for printing does not drag the display along. The last check of
            // the test makes sure it is attached again.
            followed = !w.Query()->ControlsDisabled();
            return int(mrOk);
        });
        QTest::keyClick(w.form.get(), Qt::Key_F11);
        QCOMPARE(chooser.Inputs().size(), 1);
        const TSelectPrintTableInput& in = chooser.Last();
        QCOMPARE(in.PrintIndex, QStringLiteral("SellRoomMoneyForm"));
        QCOMPARE(in.TemplateKind, 1);
        QCOMPARE(in.TemplateTable, QStringLiteral("SYS_PRINT_ROOM_MONEY_TABLE"));
        QCOMPARE(in.DefaultDataSet.data(), static_cast<TQZDataSet*>(w.Query()));
        QCOMPARE(in.ExcelDataSet.data(), static_cast<TQZDataSet*>(w.Query()));
        QVERIFY(in.MasterDataSetRef.isEmpty());
        QVERIFY(in.ExcelEnabled);
        QCOMPARE(in.ExcelReportName, QStringLiteral("房产销售已收款资料报表"));
        QCOMPARE(int(in.PrintFields.size()), 18);
        QCOMPARE(in.PrintFields[5].FieldName, QStringLiteral("CLIENT_NAME"));
        QCOMPARE(in.PrintFields[5].Caption, QStringLiteral("客户名称"));
        for (const TPrintFields& f : in.PrintFields)
            QVERIFY(f.DataSetName == QLatin1String("M") && f.AsValue && f.AsColumn);
        QCOMPARE(in.ExcelColumns.size(), 12);
        QCOMPARE(in.ExcelColumns.last().Caption, QStringLiteral("备注"));
        QStringList footer;
        for (const TExcelFieldName& f : in.ExcelFooter)
            footer << f.FieldName;
        // The footer is matched to the Excel columns by position: seven blanks, the caption in the
        // eighth and the sum in the ninth. The sum is that of all seven receipts, 0.03 more than
        // project 001 alone.
        QCOMPARE(footer, QStringList({"", "", "", "", "", "", "", "合计:", "98765432110.54"}));
        QVERIFY(!followed);
        QVERIFY(!w.Query()->ControlsDisabled());
    }

    void rightClickRestoresTheLayout()
    {
        TScopedMessageRecorder rec;
        TMoneyUser user = AllData();
        TMoneyList w(user);
        // One yes for the question whether to restore; the second message only informs and takes
        // no answer.
        rec.Recorder.Answers = {true};
        // The press goes to the viewport because that is the widget in which a Qt item view
        // receives its mouse events. No release is sent, so the press alone has to trigger the
        // question.
        QTest::mousePress(w.form->DBGrid1->viewport(), Qt::RightButton);
        QCOMPARE(rec.Recorder.Texts(), QStringList({"是否恢复默认显示设置 ?", "请关闭窗口后再重新打开"}));
    }

    void theWindowAsAUserSeesIt()
    {
        // The window takes its size from the session's client area, so this has to be set before
        // it is built: 1024 by 768 gives 1014 by 733.
        SessionClientWidth = 1024;
        SessionClientHeight = 768;
        TScopedMessageRecorder rec;
        TMoneyUser user = AllData();
        TMoneyList w(user);
        TSellRoomMoneyForm& f = *w.form;
        QCOMPARE(f.windowTitle(), QStringLiteral("房产销售已收帐款查询窗口"));
        QCOMPARE(f.size(), QSize(1014, 733));
        // Equal limits mean that the user cannot resize the window.
        QCOMPARE(f.minimumSize(), f.maximumSize());
        QStringList shown;
        // Visibility is asked relative to the form, so a button counts as hidden only if it or a
        // parent below the form was hidden. The texts are compared exactly, including the space at
        // the end of 前一条.
        for (auto* b : f.ToolBar1->findChildren<TQZToolButton*>())
            if (b->isVisibleTo(&f))
                shown << b->text();
        QCOMPARE(shown, QStringList({"查找F10", "打印F11", "审核", "头一条", "前一条 ", "下一条", "末一条", "关闭F12"}));
        QCOMPARE(f.Panel2->width(), 220);
        QCOMPARE(f.Panel3->height(), 21);
        QCOMPARE(f.Panel27->height(), 24);
        QCOMPARE(f.SpeedButton10->text(), QStringLiteral("相关房产和客户资料"));
        QCOMPARE(f.SpeedButton1->text(), QStringLiteral("相关房产付款计划"));
        // the drill-down buttons sit in the middle of their bar
        const int left = f.Panel28->x(), right = f.Panel27->width() - f.Panel28->x() - f.Panel28->width();
        // One pixel of difference is allowed because an odd remainder cannot be halved: 51 spare
        // pixels split into 25 and 26.
        QVERIFY2(qAbs(left - right) <= 1, qPrintable(QStringLiteral("%1 / %2").arg(left).arg(right)));
        QStringList columns;
        // Collects the first four columns that are not hidden, so hidden columns between them do
        // not disturb the comparison.
        for (int c = 0; c < f.DBGrid1->ColumnCount() && columns.size() < 4; ++c)
            if (!f.DBGrid1->isColumnHidden(c))
                columns << f.DBGrid1->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(columns, QStringList({"状态", "付款日期", "房产位置", "客户名称"}));
        QCOMPARE(f.QZTreeView->RootNode->text(0), QStringLiteral("房产项目"));
        // only F10, F11 and F12 act: F5 to F9 belong to hidden buttons
        const int finds = user.FindShown;
        QTest::keyClick(&f, Qt::Key_F5);
        QTest::keyClick(&f, Qt::Key_F6);
        QTest::keyClick(&f, Qt::Key_F10);
        QCOMPARE(user.FindShown, finds + 1);
        QCOMPARE(SessionHelpContext, 22);
        // The picture is kept for looking at and is not compared with anything; the test fails
        // only if it cannot be saved.
        const QImage image = f.grab().toImage();
        QVERIFY(image.save(QDir(ScreenshotFolder()).filePath(QStringLiteral("SellRoomMoneyForm.png"))));
    }
};

// The class is declared in a .cpp file, so the moc output for its Q_OBJECT has to be included
// below it; without that include the test would not link.
QTEST_MAIN(TestReportFrame)
#include "tst_reportframe.moc"
