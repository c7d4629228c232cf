// QZ_DB_TEST
// The sales staff's commission: the list and the sums per person under each
// node (own rooms OR sub-tree), the sorts on the summed commission, each
// person's drill-down against the row summed, the cancelled find, the room
// address found through the room picker, the room viewers, printing and the
// windows as a user sees them.
#include "MoneyFixture.h"
#include "QZ3DLabelUnit.h"
#include "QZFormInputRecords.h"
#include "QZFormInputUnit.h"
#include "QZFormRegistry.h"
#include "QZMessageService.h"
#include "QZNDBGridUnit.h"
#include "QZSessionUnit.h"
#include "QZTestPictures.h"
#include "QZTestSession.h"
#include "SalesReportFormsUnit.h"
#include "SelectRegionRoomFormUnit.h"
#include "SellRoomEmployeeMoneyFormUnit.h"
#include "SellRoomEmployeeMoneySumFormUnit.h"

#include <QDir>
#include <QtTest>

namespace {

//   张销售: E1 R0 (甲, own) 1000.00 / 10.00; E2 R1 (甲1号楼一层) 2000.00 / 9.00; E3 R3 (乙2号楼) 500.00 / 0.01
//   李销售: E4 R2 (甲1号楼) 300.00 / 100.00; E5 R1 100.00 / no commission
// The commissions 19.01 and 100.00 sort wrongly as texts.
void CommissionRow(const char* id, const QString& room, const QString& person, const char* pay, const char* money)
{
    // The amounts are bound as text and cast to NUMERIC(20,2) by the database, so no binary
    // floating point touches them. A null money pointer becomes an empty QVariant and is stored as
    // SQL NULL, not as 0.00. The rate is 1 in every row.
    MoneyExec(QStringLiteral("INSERT INTO QZ_ROOM_SELL_EMPLOYEE_NAME_TABLE (MONEY_RECORD_ID, ROOM_RECORD_ID, "
                             "SELL_EMPLOYEE_NAME, SELL_EMPLOYEE_PAY_MONEY, SELL_EMPLOYEE_RATE, SELL_EMPLOYEE_MONEY) "
                             "VALUES (?,?,?,CAST(? AS NUMERIC(20,2)),1,CAST(? AS NUMERIC(20,2)))"),
              {QString::fromLatin1(id), room, person, QString::fromLatin1(pay),
               money ? QVariant(QString::fromLatin1(money)) : QVariant()});
}

const QString kZhang = QStringLiteral("张销售");
const QString kLi = QStringLiteral("李销售");

// The rows carry only room ids, and this function creates no rooms itself, so MoneyFixture runs
// before them. Changing an amount here changes the expected sums in several tests, for example the
// totals 3900 and 119.01 in printing.
void CommissionFixture()
{
    MoneyFixture();
    CommissionRow("E1", QStringLiteral("R0"), kZhang, "1000.00", "10.00");
    CommissionRow("E2", QStringLiteral("R1"), kZhang, "2000.00", "9.00");
    CommissionRow("E3", QStringLiteral("R3"), kZhang, "500.00", "0.01");
    CommissionRow("E4", QStringLiteral("R2"), kLi, "300.00", "100.00");
    // The missing commission must not spoil the person's sum: 李销售 gets 300.00 + 100.00 = 400.00
    // pay, and 100.00 commission from E4 alone.
    CommissionRow("E5", QStringLiteral("R1"), kLi, "100.00", nullptr);
}

// "person|pay|commission" of each row of a sum window.
QStringList SumRows(TQZQuery* q)
{
    // Cells are read by row number and nothing here steps the query, so a caller can locate a
    // person first and still use RecNo afterwards. Rows keep the query's order, which is how the
    // sort is checked.
    QStringList rows;
    auto text = [q](int r, const char* f) { return q->RowText(r, q->FieldByName(QString::fromLatin1(f)).Index()); };
    for (int r = 0; r < q->RecordCount(); ++r)
        rows << text(r, "SELL_EMPLOYEE_NAME") + QLatin1Char('|') + FixedText(text(r, "SELL_EMPLOYEE_PAY_MONEY"))
                    + QLatin1Char('|') + FixedText(text(r, "SELL_EMPLOYEE_MONEY"));
    return rows;
}

// The ids are sorted as text so that the comparison does not depend on the window's own order.
// Expected lists must therefore be written in ascending order.
QStringList RecordIds(TQZQuery* q)
{
    QStringList ids;
    for (int r = 0; r < q->RecordCount(); ++r)
        ids << q->RowText(r, q->FieldByName(QStringLiteral("MONEY_RECORD_ID")).Index());
    ids.sort();
    return ids;
}

} // namespace

// Every test works on its own database: init builds it and cleanup drops it. The tests drive real
// forms through TReportWindow, while a TMoneyUser answers the modal dialogs those forms open.
class TestStaffCommission : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TQZTestDb> m_db;

private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }
    // Qt Test calls this before each test function and again for each data row, so rows added or
    // deleted by one run, such as E6 or the emptied layout table, never reach the next.
    void init()
    {
        m_db = FreshSessionDb();
        CommissionFixture();
        GrantRights(*m_db, QStringLiteral("U1"), 1, 12, QStringLiteral("NNNYYNN"));
        GrantRights(*m_db, QStringLiteral("U1"), 2, 7, QStringLiteral("NNNYYNN"));
    }
    void cleanup() { m_db.reset(); }

    // The names sort by pinyin: 李 (li) before 张 (zhang).
    void sumsAndTheirRows_data()
    {
        // The column rows holds the expected text of SumRows, zhangRows the ids that the
        // drill-down on 张销售 must list, and label the caption of that drill-down.
        QTest::addColumn<QString>("node");
        QTest::addColumn<int>("sort");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("zhangRows");
        QTest::addColumn<QString>("label");
        // The root covers E1 to E5. 张销售 has 1000.00 + 2000.00 + 500.00 = 3500.00 pay and 10.00 +
        // 9.00 + 0.01 = 19.01 commission.
        QTest::newRow("root: one row per person over both projects")
            << "G001" << 1 << QStringList{"李销售|400.00|100.00", "张销售|3500.00|19.01"}
            << QStringList{"E1", "E2", "E3"} << "销售人员：张销售";
        // 100.00 stands before 19.01, which is descending by number. A descending sort of the
        // texts would put 19.01 first.
        QTest::newRow("root, by the summed commission")
            << "G001" << 2 << QStringList{"李销售|400.00|100.00", "张销售|3500.00|19.01"}
            << QStringList{"E1", "E2", "E3"} << "销售人员：张销售";
        // E1 hangs on the project's own room and E2 on a floor below it, so both must count:
        // 1000.00 + 2000.00 = 3000.00 and 10.00 + 9.00 = 19.00. E3 belongs to the other project
        // and drops out.
        QTest::newRow("a project: its own rooms and its sub-tree")
            << "001" << 1 << QStringList{"李销售|400.00|100.00", "张销售|3000.00|19.00"} << QStringList{"E1", "E2"}
            << "房产地址：甲  销售人员：张销售";
        // E1 drops out here because its room belongs to the project above, not to the building.
        // For 李销售, E4 is in the building's own room and E5 on the floor below, which again gives
        // 400.00.
        QTest::newRow("a building: own room and the floor below")
            << "001001" << 1 << QStringList{"李销售|400.00|100.00", "张销售|2000.00|9.00"} << QStringList{"E2"}
            << "房产地址：1号楼  销售人员：张销售";
        // 李销售 sold nothing here, so the person has no row at all rather than a row of zeros.
        QTest::newRow("the other project") << "002" << 1 << QStringList{"张销售|500.00|0.01"} << QStringList{"E3"}
                                           << "房产地址：乙  销售人员：张销售";
    }
    void sumsAndTheirRows()
    {
        QFETCH(QString, node);
        QFETCH(int, sort);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, zhangRows);
        QFETCH(QString, label);
        TScopedMessageRecorder rec;
        TMoneyUser user = AllDataUser();
        // The sort has to be set before the window is built, because building it already runs the
        // first find.
        user.Sort = sort;
        TReportWindow<TSellRoomEmployeeMoneySumForm> w(user);
        w.Select(node);
        QCOMPARE(SumRows(w.form->Query), rows);
        // An empty recorder means that neither opening the window nor selecting the node raised a
        // message.
        QCOMPARE(rec.Recorder.Texts(), QStringList());
        QCOMPARE(w.Footer("SELL_EMPLOYEE_NAME"), QStringLiteral("合计:"));

        // the list under the node holds the rows summed
        TQZDecimal pay, money;
        // The totals are added up from the expected rows, not from the window, so the footers are
        // checked against independent figures. For the root this gives 400.00 + 3500.00 = 3900.00
        // and 100.00 + 19.01 = 119.01.
        for (const QString& r : rows) {
            pay = pay + *TQZDecimal::Parse(r.section(QLatin1Char('|'), 1, 1));
            money = money + *TQZDecimal::Parse(r.section(QLatin1Char('|'), 2, 2));
        }
        QCOMPARE(FixedText(w.Footer("SELL_EMPLOYEE_MONEY")), money.ToFixed(2));
        // (the same user: one modal runner is in force at a time)
        TReportWindow<TSellRoomEmployeeMoneyForm> list(user);
        list.Select(node);
        QCOMPARE(FixedText(list.Footer("SELL_EMPLOYEE_PAY_MONEY")), pay.ToFixed(2));
        QCOMPARE(FixedText(list.Footer("SELL_EMPLOYEE_MONEY")), money.ToFixed(2));

        // 佣金明细显示 lists exactly the rows of 张销售 summed
        QVERIFY(w.form->Query->Locate(QStringLiteral("SELL_EMPLOYEE_NAME"), QVariant(kZhang)));
        // RecNo counts from 1 and the list from 0. At the root 张销售 is the second row, so RecNo 2
        // picks index 1.
        const QString summed = SumRows(w.form->Query).at(w.form->Query->RecNo() - 1);
        QStringList drilled;
        QString drilledSums, title;
        // The handler is set after the windows were built and still takes effect, so they use this
        // user object itself and it must outlive them. The lambda fills local variables that are
        // compared after the click.
        user.Other = [&](QDialog& d) {
            auto* drill = qobject_cast<TShowSellRoomEmployeeMoneyForm*>(&d);
            // A failed check inside the lambda only leaves the lambda, not the test. The variables
            // then stay empty and the comparisons after the click fail too.
            QVERIFY(drill);
            drill->show();
            drilled = RecordIds(drill->Query);
            title = drill->QZ3DLabel1->Caption();
            // The text is put together in the same form as a SumRows row, so the footers of the
            // drill-down can be compared directly with the summed row.
            drilledSums = kZhang + QLatin1Char('|') + FixedText(GridFooter(drill->DBGrid, "SELL_EMPLOYEE_PAY_MONEY"))
                          + QLatin1Char('|') + FixedText(GridFooter(drill->DBGrid, "SELL_EMPLOYEE_MONEY"));
            // The footer under the name shows the number of rows, for example 3 at the root.
            QCOMPARE(GridFooter(drill->DBGrid, "SELL_EMPLOYEE_NAME"), QString::number(drilled.size()));
            drill->hide();
        };
        // The drill-down opens and closes within this click, so the captured values are complete
        // when it returns.
        w.form->SpeedButton4->click();
        QCOMPARE(drilled, zhangRows);
        QCOMPARE(drilledSums, summed);
        QCOMPARE(title, label);
        QVERIFY(w.form->SpeedButton4->isEnabled());
    }

    void theFindClosedListsNothing()
    {
        TScopedMessageRecorder rec;
        TMoneyUser user; // closes the find window
        TReportWindow<TSellRoomEmployeeMoneyForm> list(user);
        TReportWindow<TSellRoomEmployeeMoneySumForm> sum(user);
        // The braced list works only because both pairs have the same type; a window with another
        // query or label class could not simply be added.
        for (auto [query, label] : {std::pair{list.form->Query, list.form->QZ3DLabel1},
                                    std::pair{sum.form->Query, sum.form->QZ3DLabel1}}) {
            // After a cancelled find the query is open but empty, not closed, and the label holds
            // its heading with no condition behind it.
            QVERIFY(query->Active());
            QCOMPARE(query->RecordCount(), 0);
            QCOMPARE(label->Caption(), QStringLiteral("查找条件："));
        }
        QCOMPARE(rec.Recorder.Texts(), QStringList());
        // With no row to act on, each button answers with its own message instead of opening a
        // window. The messages are compared in the order of the clicks.
        list.form->SpeedButton10->click();
        sum.form->SpeedButton4->click();
        QCOMPARE(rec.Recorder.Texts(), QStringList({"没有房产销售人员佣金资料,不能有相关房产和客户资料",
                                                    "没有销售人员销售佣金统计资料,不能有相关明细资料"}));
    }

    void theAddressThroughTheRoomPicker_data()
    {
        QTest::addColumn<QString>("region");
        QTest::addColumn<QString>("room");
        QTest::addColumn<QStringList>("rows");
        // R1 lies on the floor below and R2 in the building itself, so E2, E4 and E5 are found. An
        // empty room means that the region itself is chosen.
        QTest::newRow("a region and everything below it") << "001001" << "" << QStringList{"E2", "E4", "E5"};
        // E6 is in the same region but in another room, so this row fails if the find uses the
        // region and ignores the room.
        QTest::newRow("one room") << "002001" << "R3" << QStringList{"E3"};
        // A quote pasted unescaped into SQL would end the string literal early, so this row checks
        // that the id reaches the query whole.
        QTest::newRow("a room id with a quote") << "002001" << "R'5" << QStringList{"E6"};
    }
    void theAddressThroughTheRoomPicker()
    {
        QFETCH(QString, region);
        QFETCH(QString, room);
        QFETCH(QStringList, rows);
        // The extra room and its commission exist for all three data rows, and must be there
        // before the window runs its first find.
        MoneyRoom(QStringLiteral("R'5"), QStringLiteral("002001"), QStringLiteral("305"), QStringLiteral("乙2号楼"), {});
        CommissionRow("E6", QStringLiteral("R'5"), kLi, "1.00", "1.00");
        TScopedMessageRecorder rec;
        TMoneyUser user;
        user.FindOk = true;
        user.Find = {TMoneyFind{"房产地址", "等于", {}, true}};
        QList<TSelectRegionRoomForm*> pickers;
        // The handler receives other dialogs as well, so anything that is not the room picker is
        // left alone. The choice is written straight into the picker's fields and accepted with
        // mrOk, without clicking through its tree.
        user.Other = [&](QDialog& d) {
            auto* p = qobject_cast<TSelectRegionRoomForm*>(&d);
            if (!p)
                return;
            pickers << p;
            p->ChosenRegionRecordID = region;
            p->ChosenRoomRecordID = room;
            p->ChosenAddress = QStringLiteral("地址");
            p->ChosenRoomID = room;
            // The kind has to agree with the ids: 0 for a region with no room, 1 for a single
            // room.
            p->ChosenKind = room.isEmpty() ? 0 : 1;
            p->setResult(mrOk);
        };
        TReportWindow<TSellRoomEmployeeMoneyForm> w(user);
        // One picker so far shows that building the window ran exactly one find with the address
        // condition.
        QCOMPARE(pickers.size(), 1);
        QCOMPARE(rec.Recorder.Texts(), QStringList());
        QCOMPARE(RecordIds(w.form->Query), rows);
        QVERIFY2(w.form->QZ3DLabel1->Caption().contains(QStringLiteral("地址") + room),
                 qPrintable(w.form->QZ3DLabel1->Caption()));
        // the picker is kept for the next find
        w.form->button_find->click();
        QCOMPARE(pickers.size(), 2);
        // The same pointer twice means that the second find reused the first picker instead of
        // creating another.
        QCOMPARE(pickers.at(1), pickers.at(0));
        QCOMPARE(RecordIds(w.form->Query), rows);

        // the statistics take the same condition inside their sums
        TReportWindow<TSellRoomEmployeeMoneySumForm> sum(user);
        // For region 001001 both sides give 2000.00 + 300.00 + 100.00 = 2400.00. The pay is
        // compared because every row has one, while E5 has no commission.
        TQZDecimal pay;
        for (const QString& r : SumRows(sum.form->Query))
            pay = pay + *TQZDecimal::Parse(r.section(QLatin1Char('|'), 1, 1));
        QCOMPARE(pay.ToFixed(2), FixedText(w.Footer("SELL_EMPLOYEE_PAY_MONEY")));
    }

    void theRoomViewers()
    {
        TScopedMessageRecorder rec;
        TScopedFormStandIn<TShowRoomInput> viewer;
        TMoneyUser user = AllDataUser();
        TReportWindow<TSellRoomEmployeeMoneyForm> list(user);
        list.form->SpeedButton10->click();
        QCOMPARE(viewer.Inputs().size(), 1);
        QCOMPARE(viewer.Last().MoneyDecimalNumber, 0);
        QVERIFY(viewer.Last().MoneySetAbandon.isEmpty());
        QVERIFY(!viewer.Last().Rights.Add && !viewer.Last().Rights.Verify);
        // The cast gives both sides the same pointer type, which QCOMPARE needs. The viewer must
        // get the list's own query, not another one with equal rows.
        QCOMPARE(viewer.Last().SourceQuery.data(), static_cast<TQZDataSet*>(list.form->Query));

        // the statistics write the default layout only when a drill-down needs it
        const QString layoutRows = QStringLiteral("SELECT COUNT(*) FROM SYS_ROOM_FIELD_TABLE");
        // The table is emptied before the statistics window is built. The count of 0 afterwards
        // shows that building it writes no layout, and the later 26 that the drill-down does.
        MoneyExec(QStringLiteral("DELETE FROM SYS_ROOM_FIELD_TABLE"));
        TReportWindow<TSellRoomEmployeeMoneySumForm> sum(user);
        QCOMPARE(GetSQLString(kDataBaseAlias, layoutRows), QStringLiteral("0"));
        user.Other = [&](QDialog& d) {
            auto* drill = qobject_cast<TShowSellRoomEmployeeMoneyForm*>(&d);
            QVERIFY(drill);
            drill->show();
            const QStringList shown = ShownButtons(drill->Panel2, drill);
            QCOMPARE(shown.size(), 2);
            QVERIFY(shown.contains("相关房产资料") && shown.contains("关闭[F12]"));
            // beside the close button, before it
            QVERIFY(drill->SpeedButton10->x() < drill->button_close->x());
            // The viewer is opened from inside the drill-down, while its dialog is still being
            // handled, and becomes the second recorded input.
            drill->SpeedButton10->click();
            drill->hide();
        };
        sum.form->SpeedButton4->click();
        QCOMPARE(GetSQLString(kDataBaseAlias, layoutRows), QStringLiteral("26"));
        QCOMPARE(viewer.Inputs().size(), 2);
        QVERIFY(viewer.Last().EmployeePicker);
        // The employee picker and the field-name query must come from the statistics window that
        // opened the drill-down, so that window has to outlive their use.
        QCOMPARE(viewer.Last().EmployeePicker.data(), static_cast<QWidget*>(&sum.form->EmployeePicker()));
        QCOMPARE(viewer.Last().QyFieldName.data(), static_cast<TQZDataSet*>(sum.form->QyFieldName));
        QCOMPARE(viewer.Last().MoneyDecimalNumber, 0);
        QCOMPARE(rec.Recorder.Texts(), QStringList());
    }

    void printing()
    {
        TScopedMessageRecorder rec;
        TScopedFormStandIn<TSelectPrintTableInput> chooser;
        TMoneyUser user = AllDataUser();
        TReportWindow<TSellRoomEmployeeMoneyForm> list(user);
        TReportWindow<TSellRoomEmployeeMoneySumForm> sum(user);
        list.form->button_print->click();
        sum.form->button_print->click();
        QCOMPARE(chooser.Inputs().size(), 2);
        // Inputs are kept in the order of the clicks: the list was printed first, the statistics
        // second.
        const TSelectPrintTableInput& l = chooser.Inputs().at(0);
        const TSelectPrintTableInput& s = chooser.Inputs().at(1);
        QCOMPARE(l.PrintIndex, QStringLiteral("SellRoomEmployeeMoneyForm"));
        QCOMPARE(s.PrintIndex, QStringLiteral("SellRoomEmployeeMoneySumForm"));
        QCOMPARE(l.TemplateTable, QStringLiteral("SYS_PRINT_ROOM_MONEY_TABLE"));
        QCOMPARE(s.TemplateTable, QStringLiteral("SYS_PRINT_ROOM_MONEY_TABLE"));
        QCOMPARE(l.ExcelReportName, QStringLiteral("销售人员销售佣金报表"));
        QCOMPARE(s.ExcelReportName, QStringLiteral("销售人员销售佣金统计报表"));
        QCOMPARE(int(l.PrintFields.size()), 12);
        QCOMPARE(int(s.PrintFields.size()), 3);
        // Every field is offered to the print template as a column and none as a single value.
        for (const TPrintFieldsArray* a : {&l.PrintFields, &s.PrintFields})
            for (const TPrintFields& f : *a)
                QVERIFY(!f.AsValue && f.AsColumn);
        // Only texts with a decimal point go through FixedText. Field names, the total label and
        // whole numbers stay as they are, which is why the pay total is expected as 3900 and not
        // 3900.00.
        auto texts = [](const TExcelFieldArray& a) {
            QStringList t;
            for (const TExcelFieldName& f : a)
                t << (f.FieldName.contains(QLatin1Char('.')) ? FixedText(f.FieldName) : f.FieldName);
            return t;
        };
        QCOMPARE(texts(l.ExcelColumns), QStringList({"HOUSE_ADD", "ROOM_ID", "SELL_EMPLOYEE_NAME", "SELL_EMPLOYEE_PAY_MONEY",
                                                     "SELL_EMPLOYEE_MONEY", "NOTE"}));
        // The cells follow the column order: two blanks under the address and room, then the label
        // under the person and the totals under pay and commission.
        QCOMPARE(texts(l.ExcelFooter), QStringList({"", "", "合计:", "3900", "119.01", "", ""}));
        QCOMPARE(texts(s.ExcelFooter), QStringList({"合计:", "3900", "119.01"}));
    }

    void theWindowsAsAUserSeesThem()
    {
        SessionClientWidth = 1024;
        SessionClientHeight = 768;
        // The forms are created by name further down, so they have to be registered first.
        RegisterSalesReportForms();
        TScopedMessageRecorder rec;
        TMoneyUser user = AllDataUser();
        // These windows come from the registry rather than from TReportWindow, so the runner that
        // answers their modal dialogs is put in force by hand before the first one is created.
        TScopedModalRunner runner(user.Runner());
        for (const auto& [name, caption, columns] :
             {std::tuple{"SellRoomEmployeeMoneyForm", "销售人员销售佣金管理窗口",
                         QStringList{"房产位置", "销售人员", "销售金额", "佣金比例", "销售佣金", "备注", "建档日期",
                                     "建档人员", "修改日期", "修改人员"}},
              std::tuple{"SellRoomEmployeeMoneySumForm", "销售人员销售佣金统计报表窗口",
                         QStringList{"销售人员", "销售金额", "销售佣金"}}}) {
            // The pointer owns the window and deletes it at the end of each pass, before the next
            // form is created.
            std::unique_ptr<QWidget> w(CreateRegisteredForm(QString::fromLatin1(name), nullptr));
            auto* form = qobject_cast<TSalesReportForm*>(w.get());
            QVERIFY(form);
            form->show();
            ActivateWindow(form);
            QCOMPARE(form->windowTitle(), QString::fromUtf8(caption));
            // Both the captions of the visible columns and their order are compared.
            QCOMPARE(VisibleColumns(form->DBGrid1), columns);
            QVERIFY(!form->button_check->isVisibleTo(form));
            // The picture is named after the form, and a picture that cannot be saved fails the
            // test.
            QVERIFY(form->grab().toImage().save(QDir(ScreenshotFolder()).filePath(QString::fromLatin1(name) + ".png")));
        }
        TReportWindow<TSellRoomEmployeeMoneySumForm> sum(user);
        sum.Select(QStringLiteral("001"));
        user.Other = [&](QDialog& d) {
            auto* drill = qobject_cast<TShowSellRoomEmployeeMoneyForm*>(&d);
            QVERIFY(drill);
            drill->show();
            QCOMPARE(drill->windowTitle(), QStringLiteral("销售人员销售佣金明细显示窗口"));
            QCOMPARE(drill->QZ3DLabel1->Caption(), QStringLiteral("房产地址：甲  销售人员：张销售"));
            QVERIFY(drill->grab().toImage().save(
                QDir(ScreenshotFolder()).filePath(QStringLiteral("ShowSellRoomEmployeeMoneyForm.png"))));
            drill->hide();
        };
        // 李销售 is the first row under this project, so without this step the drill-down would not
        // be on 张销售 and its caption would differ.
        QVERIFY(sum.form->Query->Locate(QStringLiteral("SELL_EMPLOYEE_NAME"), QVariant(kZhang)));
        sum.form->SpeedButton4->click();
    }
};

// QTEST_MAIN supplies main and the application object the widgets need. The moc file is included
// after it because the class with Q_OBJECT is declared in this source file, not in a header.
QTEST_MAIN(TestStaffCommission)
#include "tst_staffcommission.moc"
