// QZ_DB_TEST
// The money received per region: the statistics routine on one fixture
// (root, project, building, floor, own rooms only, children only, finds on
// the receipt's and the room's columns, project rights, no data), every row
// against the receipts its drill-down lists, the footers against the rows,
// nothing stored, a failed run, printing and the windows as a user sees them.
#include "MoneyFixture.h"
#include "QZ3DLabelUnit.h"
#include "QZFooterUnit.h"
#include "QZFormInputRecords.h"
#include "QZFormInputUnit.h"
#include "QZFormRegistry.h"
#include "QZMessageService.h"
#include "QZNDBGridUnit.h"
#include "QZSessionUnit.h"
#include "QZTestPictures.h"
#include "QZTestSession.h"
#include "QZThreadUnit.h"
#include "QZTreeViewUnit.h"
#include "SalesReportFormsUnit.h"
#include "SellRoomMoneyFormUnit.h"
#include "SellRoomMoneySumFormUnit.h"

#include <QDir>
#include <QtTest>

namespace {

// The statistics window opened as the main menu opens it.
struct TMoneySum {
    // The modal runner takes over the user's answers before the form is made, because opening the
    // form already asks for the find and runs the statistics. FindOk and Find must therefore be
    // set on the user before this constructor is called.
    explicit TMoneySum(TMoneyUser& user) : runner(user.Runner()), form(MakeForm<TSellRoomMoneySumForm>())
    {
        form->show();
        ActivateWindow(form.get());
    }
    // Declared ahead of form on purpose: members are built in this order and destroyed in reverse,
    // so the runner is in place from the form's creation until after its end.
    TScopedModalRunner runner;
    TQZFormPtr<TSellRoomMoneySumForm> form;

    // "id|name|count|sum" of each row, in order.
    QStringList Rows() const
    {
        QStringList rows;
        TQZQuery* q = form->Query;
        // RowText takes a row counted from 0, while SetRecNo, used further down for the
        // drill-downs, counts from 1.
        auto text = [q](int r, const char* f) { return q->RowText(r, q->FieldByName(QString::fromLatin1(f)).Index()); };
        for (int r = 0; r < q->RecordCount(); ++r)
            rows << QStringList{text(r, "REGION_RECORD_ID"), text(r, "REGION_NAME"), text(r, "MONEY_NUMBER"),
                                text(r, "PAY_ROOM_MONEY")}
                        .join(QLatin1Char('|'));
        return rows;
    }
    // Reads the footer cell as the grid shows it, so the tests compare displayed text and not a
    // sum worked out by the dataset.
    QString Footer(const QString& field) const { return GridFooter(form->DBGrid1, field); }
    void Select(const QString& nodeId) const { SelectNode(form->QZTreeView, nodeId); }
};

// Brings amounts to one scale before comparing, since the same value may be shown as 0.3 in one
// place and 0.30 in another. Text that does not parse comes back in angle brackets, so a failed
// comparison shows what was really there.
QString Fixed2(const QString& text)
{
    const auto d = TQZDecimal::Parse(text);
    return d ? d->ToFixed(2) : QStringLiteral("<%1>").arg(text);
}

} // namespace

// The tests share no rows: init builds the database anew for each test function and each data row,
// so a test may update or add receipts without undoing it.
class TestMoneyStatistics : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TQZTestDb> m_db;

private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }
    // The tables must exist before the fixture fills them, and the rights are written before a
    // window is opened. U1 gets browse and print for the statistics but not verify.
    void init()
    {
        m_db = FreshSessionDb();
        MoneyFixture();
        GrantRights(*m_db, QStringLiteral("U1"), 2, 3, QStringLiteral("NNNYYNN"));
        // Grants project 002 alone. The row has an effect on the result when SessionProjectRights
        // is on: the root then lists 乙 and leaves out 甲, although 甲 has receipts.
        MoneyExec(QStringLiteral("INSERT INTO SYS_USER_REGION_RIGHT_TABLE (USE_ID, REGION_RECORD_ID) VALUES ('U1','002')"));
    }
    void cleanup() { m_db.reset(); }

    // An empty find list stands for a find dialog the user closes, which is different from a
    // confirmed find without conditions. Expected rows are written as id, name, count and sum, in
    // display order.
    void statistics_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<QList<TMoneyFind>>("find");
        QTest::addColumn<bool>("projectRights");
        QTest::addColumn<QStringList>("rows");
        const QList<TMoneyFind> all{TMoneyFind{}};
        // 002 comes before 001, so sorting by region id would fail here. The 甲 row adds up what
        // the next level shows: 2 + 3 receipts and 98765432109.91 + 0.6 = 98765432110.51.
        QTest::newRow("root: a row per project by ORDER_ID, the empty one left out")
            << "G001" << all << false << QStringList{"002|乙|2|0.03", "001|甲|5|98765432110.51"};
        QTest::newRow("root under project rights: the user's project only")
            << "G001" << all << true << QStringList{"002|乙|2|0.03"};
        // The first row carries the node's own id and holds receipts of rooms attached directly to
        // it. The building's row takes in its floor: 1 + 2 receipts and 0.3 + 0.3 = 0.6, which the
        // building's own case then splits.
        QTest::newRow("project: its own rooms, then the building with receipts")
            << "001" << all << false << QStringList{"001|甲|2|98765432109.91", "001001|1号楼|3|0.6"};
        QTest::newRow("building: own rooms and a floor") << "001001" << all << false
                                                        << QStringList{"001001|1号楼|1|0.3", "001001001|一层|2|0.3"};
        QTest::newRow("floor: own rooms only") << "001001001" << all << false << QStringList{"001001001|一层|2|0.3"};
        QTest::newRow("project with children only") << "002" << all << false << QStringList{"002001|2号楼|2|0.03"};
        // A region whose count would be 0 gives no row at all, so the expected list is empty and
        // not one row of zeros.
        QTest::newRow("a node without receipts") << "001002" << all << false << QStringList{};
        QTest::newRow("a find on the receipt's column")
            << "G001" << QList<TMoneyFind>{{"付款类别", "等于", "首付款"}} << false
            << QStringList{"002|乙|1|0.02", "001|甲|3|0.44"};
        // The apostrophe would end a quoted SQL literal early, so this case also shows that the
        // value reaches the database intact.
        QTest::newRow("a find on the room's column")
            << "G001" << QList<TMoneyFind>{{"客户名称", "等于", "O'Neil"}} << false << QStringList{"002|乙|2|0.03"};
        QTest::newRow("a find on the receipt's audit column")
            << "001" << QList<TMoneyFind>{{"建档人员", "等于", "李四"}} << false << QStringList{"001001|1号楼|1|0.3"};
        QTest::newRow("the find closed at opening") << "001" << QList<TMoneyFind>{} << false << QStringList{};
    }
    void statistics()
    {
        QFETCH(QString, node);
        QFETCH(QList<TMoneyFind>, find);
        QFETCH(bool, projectRights);
        QFETCH(QStringList, rows);
        // only the receipt, not the room, carries this creator
        MoneyExec(QStringLiteral("UPDATE QZ_ROOM_PAY_MONEY_TABLE SET CREATE_NAME = '李四' WHERE PAY_RECORD_ID = 'P05'"));
        // Gives the find a wrong column to fall for. R1's two receipts add up to 0.3, just as P05
        // does alone, so a find reading the room's creator would give 2|0.3 instead of 1|0.3: the
        // count tells the two apart, not the money.
        MoneyExec(QStringLiteral("UPDATE QZ_ROOM_TABLE SET CREATE_NAME = '李四' WHERE ROOM_RECORD_ID = 'R1'"));
        // Set for both true and false, and before the window opens, so one data row's setting does
        // not carry over into the next.
        SessionProjectRights = projectRights;
        TScopedMessageRecorder rec;
        TMoneyUser user;
        // FindOk false makes the runner close the find dialog; the window must then stay empty and
        // say so in its caption.
        user.FindOk = !find.isEmpty();
        user.Find = find;
        TMoneySum w(user);
        w.Select(node);
        QCOMPARE(w.form->NodeID, node);
        QCOMPARE(w.Rows(), rows);
        // The statistics have a fixed order, so the user is not asked for one, unlike in the list
        // windows.
        QCOMPARE(user.SortShown, 0);
        QCOMPARE(rec.Recorder.Texts(), QStringList());
        if (find.isEmpty())
            QCOMPARE(w.form->QZ3DLabel1->Caption(), QStringLiteral("查找条件：不显示资料"));

        // the footers add up the rows shown
        TQZDecimal money;
        // Count and money are the third and fourth parts of the expected row text. Both start at
        // zero, so the case without rows expects zero footers as well.
        qlonglong count = 0;
        for (const QString& r : rows) {
            count += r.section(QLatin1Char('|'), 2, 2).toLongLong();
            money = money + *TQZDecimal::Parse(r.section(QLatin1Char('|'), 3, 3));
        }
        QCOMPARE(w.Footer(QStringLiteral("REGION_NAME")), QStringLiteral("合计:"));
        QCOMPARE(w.Footer(QStringLiteral("MONEY_NUMBER")).toLongLong(), count);
        QCOMPARE(Fixed2(w.Footer(QStringLiteral("PAY_ROOM_MONEY"))), money.ToFixed(2));

        // each row lists in its drill-down exactly the receipts it counts
        for (int r = 0; r < rows.size(); ++r) {
            // The drill-down follows the current record, so the cursor is moved before the button
            // is clicked.
            w.form->Query->SetRecNo(r + 1);
            QString drilled;
            // The callback runs while the click below is still being handled, so drilled is filled
            // when click returns. A QVERIFY that fails in here leaves just the callback; drilled
            // then stays empty and the comparison after the click fails too.
            user.Other = [&](QDialog& d) {
                auto* drill = qobject_cast<TShowSellRoomMoneyForm*>(&d);
                QVERIFY(drill);
                drill->show();
                QCOMPARE(drill->DrillTitle, rows[r].section(QLatin1Char('|'), 1, 1));
                QCOMPARE(drill->Rights.Print, true);
                auto footer = [drill](const char* f) { return GridFooter(drill->DBGrid, QString::fromLatin1(f)); };
                // The footer under the date column holds the number of receipts, not a date; the
                // next line checks it against the records really loaded.
                drilled = footer("PAY_ROOM_DATE") + QLatin1Char('|') + Fixed2(footer("PAY_ROOM_MONEY"));
                QCOMPARE(QString::number(drill->Query->RecordCount()), footer("PAY_ROOM_DATE"));
                drill->hide();
            };
            w.form->SpeedButton1->click();
            QCOMPARE(drilled, rows[r].section(QLatin1Char('|'), 2, 2) + QLatin1Char('|')
                                  + Fixed2(rows[r].section(QLatin1Char('|'), 3, 3)));
            QVERIFY(w.form->SpeedButton1->isEnabled());
        }
        // Without a row there is nothing to drill into: the click gives a message and opens no
        // dialog.
        if (rows.isEmpty()) {
            w.form->SpeedButton1->click();
            QCOMPARE(rec.Recorder.LastText(), QStringLiteral("没有房产统计资料,不能有相关明细资料"));
        }
    }

    // The result rows live in the query's cached updates. If one run left them behind, or they
    // were applied, the repeated runs would show doubled rows or the sum table would no longer be
    // empty.
    void resultsNeverReachTheDatabase()
    {
        TScopedMessageRecorder rec;
        TMoneyUser user;
        user.FindOk = true;
        user.Find = {TMoneyFind{}};
        TMoneySum w(user);
        const QStringList first = w.Rows();
        QCOMPARE(first.size(), 2);
        // a find again, and another node and back: each run starts empty
        user.Find = {TMoneyFind{}};
        w.form->button_find->click();
        w.Select(QStringLiteral("001"));
        w.Select(QStringLiteral("G001"));
        QCOMPARE(w.Rows(), first);
        // The rows are in the query and yet do not count as unsaved changes, so nothing offers to
        // write them.
        QVERIFY(!w.form->Query->UpdatesPending());
        QCOMPARE(GetSQLString(kDataBaseAlias, QStringLiteral("SELECT COUNT(*) FROM QZ_SUM_PAY_MONEY_TABLE")),
                 QStringLiteral("0"));
        QVERIFY(!w.form->QZThread->Active());
    }

    void aFailedRunLeavesNoRows()
    {
        // the routine needs no window: any query with cached updates holds the result
        TQZQuery result;
        result.SetCachedUpdates(true);
        // A good run comes first so that the query holds two rows the failing run has to get rid
        // of; starting from an empty query would prove nothing.
        RunRegionStatistics(result, PayMoneyStatistics(), {QStringLiteral("G001"), QStringLiteral("房产项目"), {}, false});
        QCOMPARE(result.RecordCount(), 2);
        // The unknown column gets as far as the database and is refused there, which raises the
        // EDatabaseError caught below.
        const TStatisticsRun broken{QStringLiteral("G001"), QStringLiteral("房产项目"),
                                    TSqlCondition(QStringLiteral("A.NO_SUCH_COLUMN = ?"), {1}), false};
        bool failed = false;
        try {
            RunRegionStatistics(result, PayMoneyStatistics(), broken);
        } catch (const EDatabaseError&) {
            failed = true;
        }
        QVERIFY(failed);
        // After the failure the query is open and empty, not closed, so a grid attached to it can
        // still show an empty list.
        QVERIFY(result.Active());
        QCOMPARE(result.RecordCount(), 0);
    }

    // A sum SQLite cannot hold exactly (a receipt of 10^17) fails the run
    // there: no project row goes missing unseen behind it, and the window
    // shows the error over an empty list. PostgreSQL sums it.
    void aSumBeyondTheBackEnd()
    {
        // The receipt goes to R3 in 乙, which already has 0.03, so the exact sum is
        // 100000000000000000.03: twenty significant digits, more than a double can hold.
        MoneyReceipt(QStringLiteral("R3"), QStringLiteral("P08"), QStringLiteral("按揭付款"), QStringLiteral("2024-03-03"),
                     QStringLiteral("100000000000000000.00"), {}, QStringLiteral("已审核"), QStringLiteral("C-3"));
        const bool sqlite = m_db->Link().Backend() == TBackend::SQLite;
        TQZQuery result;
        result.SetCachedUpdates(true);
        const TStatisticsRun root{QStringLiteral("G001"), QStringLiteral("房产项目"), {}, false};
        if (sqlite) {
            QVERIFY_THROWS_EXCEPTION(EDatabaseError, RunRegionStatistics(result, PayMoneyStatistics(), root));
            QVERIFY(result.Active());
            QCOMPARE(result.RecordCount(), 0);
        } else {
            RunRegionStatistics(result, PayMoneyStatistics(), root);
            QCOMPARE(result.RecordCount(), 2);
            // No cursor move is needed: the run ends on the first record, and that is 乙.
            QCOMPARE(Fixed2(result.FieldByName(QStringLiteral("PAY_ROOM_MONEY")).AsString()),
                     QStringLiteral("100000000000000000.03"));
        }

        // The recorder has to be there before the window, since opening it runs the statistics and
        // may already show the error.
        TScopedMessageRecorder rec;
        TMoneyUser user;
        user.FindOk = true;
        user.Find = {TMoneyFind{}};
        TMoneySum w(user);
        w.Select(QStringLiteral("G001"));
        if (sqlite) {
            // value(0) gives an empty string when no message was recorded, so the comparison fails
            // cleanly and does not read past the end of the list.
            QCOMPARE(rec.Recorder.Texts().value(0), QStringLiteral("数据库操作错误"));
            QCOMPARE(w.Rows(), QStringList());
        } else {
            QCOMPARE(rec.Recorder.Texts(), QStringList());
            QCOMPARE(w.Rows().size(), 2);
        }
    }

    void printsTheRowsAndFooters()
    {
        TScopedMessageRecorder rec;
        // Takes the place of the print dialog and keeps the input it was given, so the test can
        // inspect the request without printing.
        TScopedFormStandIn<TSelectPrintTableInput> chooser;
        TMoneyUser user;
        user.FindOk = true;
        user.Find = {TMoneyFind{}};
        TMoneySum w(user);
        w.form->button_print->click();
        QCOMPARE(chooser.Inputs().size(), 1);
        const TSelectPrintTableInput& in = chooser.Last();
        QCOMPARE(in.PrintIndex, QStringLiteral("SellRoomMoneySumForm"));
        QCOMPARE(in.TemplateTable, QStringLiteral("SYS_PRINT_SUM_MONEY_TABLE"));
        QCOMPARE(in.ExcelReportName, QStringLiteral("房产销售已收款统计报表"));
        QCOMPARE(in.DefaultDataSet.data(), static_cast<TQZDataSet*>(w.form->Query));
        QCOMPARE(int(in.PrintFields.size()), 3);
        QStringList footer;
        for (const TExcelFieldName& f : in.ExcelFooter)
            footer << f.FieldName;
        // The printed footer covers both project rows: 5 + 2 = 7 receipts and 98765432110.51 +
        // 0.03 = 98765432110.54.
        QCOMPARE(footer, QStringList({"合计:", "7", "98765432110.54"}));

        // the drill-down prints under its own slot, titled by the row
        w.form->Query->First();
        // First has put the cursor on 乙, which is why the report title below starts with 乙 and its
        // last footer is 0.03.
        user.Other = [&](QDialog& d) {
            auto* drill = qobject_cast<TShowSellRoomMoneyForm*>(&d);
            QVERIFY(drill);
            drill->show();
            drill->Button_Print->click();
            drill->hide();
        };
        w.form->SpeedButton1->click();
        QCOMPARE(chooser.Inputs().size(), 2);
        QCOMPARE(chooser.Last().PrintIndex, QStringLiteral("ShowSellRoomMoneyForm"));
        QCOMPARE(chooser.Last().TemplateTable, QStringLiteral("SYS_PRINT_ROOM_MONEY_TABLE"));
        QCOMPARE(chooser.Last().ExcelReportName, QStringLiteral("乙房产销售已收款资料报表"));
        QCOMPARE(chooser.Last().ExcelFooter.last().FieldName, QStringLiteral("0.03"));
    }

    void openedByName()
    {
        RegisterSalesReportForms();
        for (const QString& name : {QStringLiteral("SellRoomMoneyForm"), QStringLiteral("SellRoomMoneySumForm")}) {
            std::unique_ptr<QWidget> w(CreateRegisteredForm(name, nullptr));
            QVERIFY2(w, qPrintable(name));
            QCOMPARE(w->objectName(), name);
        }
        // The temporary pointer lives until the end of this statement, so the cast is tested while
        // the widget still exists.
        QVERIFY(qobject_cast<TSellRoomMoneySumForm*>(
            std::unique_ptr<QWidget>(CreateRegisteredForm(QStringLiteral("SellRoomMoneySumForm"), nullptr)).get()));
    }

    void theWindowsAsAUserSeesThem()
    {
        // The session's client size is set before the window is built, so that layout and
        // screenshot do not depend on the machine's screen.
        SessionClientWidth = 1024;
        SessionClientHeight = 768;
        TScopedMessageRecorder rec;
        TMoneyUser user;
        user.FindOk = true;
        user.Find = {TMoneyFind{}};
        TMoneySum w(user);
        w.Select(QStringLiteral("001"));
        TSellRoomMoneySumForm& f = *w.form;
        QCOMPARE(f.windowTitle(), QStringLiteral("房产销售已收帐款统计报表窗口"));
        QCOMPARE(f.Panel27->height(), 25);
        QVERIFY(!f.button_check->isVisibleTo(&f));
        QCOMPARE(f.SpeedButton1->text(), QStringLiteral("相收款明细记录"));
        QStringList columns;
        // Hidden columns are skipped, so the comparison covers the headings a user reads, in their
        // order.
        for (int c = 0; c < f.DBGrid1->ColumnCount(); ++c)
            if (!f.DBGrid1->isColumnHidden(c))
                columns << f.DBGrid1->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(columns, QStringList({"房产名称", "单据数量", "付款金额"}));
        QVERIFY(f.grab().toImage().save(QDir(ScreenshotFolder()).filePath(QStringLiteral("SellRoomMoneySumForm.png"))));

        user.Other = [&](QDialog& d) {
            auto* drill = qobject_cast<TShowSellRoomMoneyForm*>(&d);
            QVERIFY(drill);
            drill->show();
            QCOMPARE(drill->windowTitle(), QStringLiteral("房产销售收款明细记录显示窗口"));
            QCOMPARE(drill->size(), QSize(790, 450));
            QCOMPARE(drill->QZ3DLabel1->Caption(), QStringLiteral("甲"));
            QStringList shown;
            // isVisibleTo asks whether a button would show inside the dialog, leaving out those
            // hidden for this use.
            for (auto* b : drill->Panel2->findChildren<TQZToolButton*>())
                if (b->isVisibleTo(drill))
                    shown << b->text();
            QCOMPARE(shown, QStringList({"打印[F11]", "关闭[F12]"}));
            QVERIFY(drill->grab().toImage().save(
                QDir(ScreenshotFolder()).filePath(QStringLiteral("ShowSellRoomMoneyForm.png"))));
            drill->hide();
        };
        // At node 001 the first row is the project's own rooms, hence the caption 甲 expected in
        // the callback.
        f.Query->First();
        f.SpeedButton1->click();
    }
};

// Supplies main with the application object widgets need. The moc file has to be included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestMoneyStatistics)
#include "tst_moneystatistics.moc"
