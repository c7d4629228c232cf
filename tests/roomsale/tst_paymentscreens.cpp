// QZ_DB_TEST: the payment plan windows and the calculators as a user sees
// them, rendered and saved as pictures (ScreenshotFolder): captions, sizes,
// the commands offered and where the parts of each window lie.
#include "ClientOughtPlanFormUnit.h"
#include "MoneyAccrualCalculateFormUnit.h"
#include "MoneyOughtCalculateFormUnit.h"
#include "PaymentPlanFixture.h"
#include "QZMessageService.h"
#include "QZNDBGridUnit.h"
#include "QZ3DLabelUnit.h"
#include "QZReportPreviewUnit.h"
#include "QZTestSession.h"
#include "SelectMonthFormUnit.h"
#include "SetClientOughtFormUnit.h"
#include "ShowClientOughtChargeItemFormUnit.h"

#include <QScrollBar>

namespace {
// Gives the child's top-left corner in window coordinates, so that parts nested in different
// panels can be compared. QWidget::mapTo needs `window` to be an ancestor of `child`.
QPoint At(QWidget* child, QWidget* window) { return child->mapTo(window, QPoint()); }

// A schedule as a user sees it: its heading above it, every column in
// view and every figure whole in its cell.
void CheckSchedule(TRepaymentCalculatorForm& c, TQZ3DLabel* heading, TQZNDBGrid* grid, const QString& caption)
{
    // A failed check leaves only this function: the test is marked as failed, but its caller goes
    // on with its next line.
    QCOMPARE(heading->Caption(), caption);
    QVERIFY(heading->isVisible());
    QVERIFY(heading->height() >= heading->fontMetrics().height());
    QVERIFY(heading->width() >= heading->fontMetrics().horizontalAdvance(caption));
    QVERIFY(At(heading, &c).y() + heading->height() <= At(grid, &c).y());
    // A scroll range that ends at 0 leaves nothing to scroll to sideways.
    QCOMPARE(grid->horizontalScrollBar()->maximum(), 0);
    const QAbstractItemModel* m = grid->model();
    QCOMPARE(m->columnCount(), 5);
    for (int col = 0; col < m->columnCount(); ++col) {
        // Both sides are measured in the viewport, which excludes a visible vertical scroll bar,
        // so the columns must fit in what that bar leaves.
        QVERIFY(grid->columnViewportPosition(col) + grid->columnWidth(col) <= grid->viewport()->width());
        for (int row = 0; row < m->rowCount(); ++row) {
            const QString text = m->index(row, col).data().toString();
            // Strictly less: a text exactly as wide as its column fails too. The text is printed
            // on failure, to tell which figure was cut.
            QVERIFY2(grid->fontMetrics().horizontalAdvance(text) < grid->columnWidth(col), qPrintable(text));
        }
    }
}
} // namespace

// Each test opens its windows on the data seeded by init(), saves a picture and then compares
// captions, sizes and positions. The picture comes before the checks that follow it, so it is
// there to look at when one of them fails.
class TestPaymentScreens : public QObject {
    Q_OBJECT
private:
    // Replaced before each test and dropped after it, so rows changed by one test don't reach the
    // next.
    std::unique_ptr<TQZTestDb> m_db;

private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }
    void init()
    {
        m_db = FreshSessionDb();
        // A fixed work date, after P1 and P2 (2024-03-01) and before P3 (2024-09-01), keeps the
        // screens independent of the day the test runs.
        SessionWorkDateValue = QDate(2024, 3, 5);
        SeedRooms();
        // The two amounts are equal here, differ in P2 (60000 against 100000), and P3 leaves the
        // second at its default, so the plan shows three different cases.
        SeedInstalment(QStringLiteral("P1"), QStringLiteral("R1"), QStringLiteral("首付款"), QStringLiteral("2024-01-10"),
                       QStringLiteral("已审核"), QStringLiteral("150000"), QStringLiteral("150000"));
        SeedInstalment(QStringLiteral("P2"), QStringLiteral("R1"), QStringLiteral("第二期"), QStringLiteral("2024-03-01"),
                       QStringLiteral("已审核"), QStringLiteral("100000"), QStringLiteral("60000"));
        SeedInstalment(QStringLiteral("P3"), QStringLiteral("R1"), QStringLiteral("第三期"), QStringLiteral("2024-09-01"),
                       QStringLiteral("未审核"), QStringLiteral("250000"));
    }
    void cleanup() { m_db.reset(); }

    void planWindow()
    {
        // Declared first and so destroyed last: it is still in place while the windows below
        // close.
        TScopedMessageRecorder rec;
        // Must outlive the form, which is opened on the raw pointer; declared before it, the query
        // is destroyed after it.
        auto rooms = OpenRoomQuery();
        auto f = ShowPlan(rooms.get());
        SaveScreen(*f, QStringLiteral("payment-plan"));
        QCOMPARE(f->windowTitle(), QStringLiteral("房产销售付款计划录入编辑窗口"));
        QCOMPARE(f->size(), QSize(790, 500));
        QCOMPARE(f->Label1->text(), QStringLiteral("晴川花园1号楼101 张先生"));
        // The whole list is compared, so a button added, missing or moved fails here.
        QCOMPARE(ButtonTexts(*f),
                 (QStringList{"首条", "前条", "下条", "末条", "收款明细", "分期付款计算", "审核", "新增[F5]", "编辑[F6]",
                              "删除[F7]", "保存[F8]", "取消[F9]", "查找[F10]", "打印[F11]", "关闭[F12]"}));
        QCOMPARE(f->Query->RecordCount(), 3);
        // the room above, the record panel, the grid, the condition, the commands
        QVERIFY(At(f->Label1, f.get()).y() < At(f->QZDBComboEdit22, f.get()).y());
        // The panels are compared by their top edges in window coordinates, going down the window
        // from one check to the next.
        QVERIFY(At(f->QZDBEdit18, f.get()).y() < At(f->DBGrid, f.get()).y());
        QVERIFY(At(f->DBGrid, f.get()).y() < At(f->LabelCondition, f.get()).y());
        QVERIFY(At(f->LabelCondition, f.get()).y() < At(f->button1_first, f.get()).y());
        QVERIFY(At(f->button1_first, f.get()).y() < At(f->button_add, f.get()).y());
        QVERIFY(f->button_add->isEnabled() && !f->button_save->isEnabled());
    }

    void displayTwin()
    {
        TScopedMessageRecorder rec;
        auto rooms = OpenRoomQuery();
        auto f = ShowPlanWindow<TSelectClientOughtChargeItemForm, TSelectClientOughtChargeItemInput>(rooms.get(), false);
        SaveScreen(*f, QStringLiteral("payment-plan-display"));
        QCOMPARE(f->windowTitle(), QStringLiteral("房产销售付款计划显示窗口"));
        // Against planWindow(), the instalment calculation and the five editing commands from 新增
        // to 取消 are absent; moving, finding and printing remain.
        QCOMPARE(ButtonTexts(*f), (QStringList{"首条", "前条", "下条", "末条", "收款明细", "审核", "查找[F10]", "打印[F11]",
                                               "关闭[F12]"}));
    }

    void instalmentDisplay()
    {
        TScopedMessageRecorder rec;
        auto rooms = OpenRoomQuery();
        auto f = MakeForm<TShowClientOughtChargeItemForm>(nullptr);
        auto source = OpenRoomQuery();
        TQZQuery plan;
        // Selects one row, so the instalment displayed can only be P3, whose name and status are
        // expected below.
        plan.SetSQL(QStringLiteral("SELECT * FROM QZ_CLIENT_OUGHT_MONEY_TABLE WHERE CHARGE_OUGHT_ID = 'P3'"));
        plan.OpenData();
        f->TakeInput({rooms.get(), &plan});
        f->show();
        SaveScreen(*f, QStringLiteral("payment-plan-instalment"));
        QCOMPARE(f->size(), QSize(790, 271));
        QCOMPARE(ButtonTexts(*f), (QStringList{"付款明细", "关闭[F12]"}));
        QCOMPARE(f->Boxes.at(0)->text(), QStringLiteral("第三期"));
        QCOMPARE(f->LabelStatus->text(), QStringLiteral("未审核"));
    }

    void dialogs()
    {
        TSetClientOughtForm interest;
        // show() returns at once, where exec() would wait for an answer.
        interest.show();
        interest.QZComboEdit1->setText(QStringLiteral("2024-01-01"));
        interest.QZComboEdit2->setText(QStringLiteral("2024-01-31"));
        interest.QZComboEdit3->setText(QStringLiteral("3.6"));
        interest.QZEdit2->setText(QStringLiteral("10000"));
        SaveScreen(interest, QStringLiteral("payment-plan-interest"));
        QCOMPARE(interest.windowTitle(), QStringLiteral("分期付款利息计算窗口"));
        QCOMPARE(interest.size(), QSize(494, 160));
        QCOMPARE(ButtonTexts(interest), (QStringList{"确定", "关闭"}));

        TSelectMonthForm month;
        month.MonthText = QStringLiteral("2024年03月");
        month.show();
        SaveScreen(month, QStringLiteral("payment-plan-month"));
        QCOMPARE(month.windowTitle(), QStringLiteral("分期付款起始年月输入窗口"));
        QCOMPARE(month.size(), QSize(273, 176));
        // "2024年03月" is split into its year and month, and the month keeps its leading zero.
        QCOMPARE(month.YearEdit->text(), QStringLiteral("2024"));
        QCOMPARE(month.MonthEdit->text(), QStringLiteral("03"));
    }

    void calculators()
    {
        TScopedMessageRecorder rec;
        auto mortgage = MakeForm<TMoneyAccrualCalculateForm>(nullptr);
        mortgage->show();
        mortgage->QZLComboEdit1->setText(QStringLiteral("100"));
        mortgage->QZLComboEdit2->setText(QStringLiteral("70"));
        mortgage->QZLComboEdit4->setText(QStringLiteral("10"));
        mortgage->QZComboBox1->setCurrentIndex(0);
        mortgage->Button_ok->click();
        SaveScreen(*mortgage, QStringLiteral("mortgage-calculator"));
        QCOMPARE(mortgage->windowTitle(), QStringLiteral("按揭贷款月供计算窗口"));
        QCOMPARE(mortgage->size(), QSize(920, 570));
        QCOMPARE(ButtonTexts(*mortgage), (QStringList{"显示计算还款金额", "显示编辑贷款利率", "使用商业贷款", "使用公积金贷款",
                                                      "计算[F3]", "打印", "关闭[F12]"}));
        // the printout, in its preview beside the calculator
        mortgage->BitBtn1->click();
        // Stops the test here if no preview was made, before the pointer is used.
        QVERIFY(mortgage->Preview);
        mortgage->Preview->resize(800, 1000);
        SaveScreen(*mortgage->Preview, QStringLiteral("mortgage-printout"));
        QCOMPARE(mortgage->Preview->windowTitle(), QStringLiteral("购房按揭贷款月供明细"));
        mortgage->RadioButton2->setChecked(true);
        SaveScreen(*mortgage, QStringLiteral("mortgage-calculator-rates"));

        const QString equalInstalment = QStringLiteral("等额还款方式(等额本息还款方式)");
        const QString equalPrincipal = QStringLiteral("按月递减还款方式(等额本金还款方式)");
        // Back from the rates to the schedules: CheckSchedule() requires visible headings.
        mortgage->RadioButton1->setChecked(true);
        CheckSchedule(*mortgage, mortgage->QZ3DLabel1, mortgage->DBGrid1, equalInstalment);
        CheckSchedule(*mortgage, mortgage->QZ3DLabel2, mortgage->DBGrid2, equalPrincipal);

        auto rooms = OpenRoomQuery();
        auto instalments = MakeForm<TMoneyOughtCalculateForm>(nullptr);
        // No decimals: the instalment checked below is a whole number.
        instalments->DecimalNumber = 0;
        instalments->show();
        instalments->QZLComboEdit4->setText(QStringLiteral("60"));
        instalments->QZComboBox1->setCurrentIndex(0);
        // Entered after the term, here and for thirty years below, so the calculation uses 4.77
        // whatever choosing a term does to this box.
        instalments->QZLComboEdit5->setText(QStringLiteral("4.77"));
        instalments->Button_ok->click();
        SaveScreen(*instalments, QStringLiteral("instalment-calculator"));
        CheckSchedule(*instalments, instalments->QZ3DLabel1, instalments->DBGrid1, equalInstalment);
        CheckSchedule(*instalments, instalments->QZ3DLabel2, instalments->DBGrid2, equalPrincipal);
        // 60 stands for 600000 and the first term for 12 months. At 4.77 / 12 = 0.3975 % a month,
        // the first month's interest is 2385, and 2385 / (1 - 1.003975^-12) is about 51301.3,
        // shown as 51301.
        QCOMPARE(instalments->DBGrid1->model()->index(0, 3).data().toString(), QStringLiteral("51301"));
        // thirty years: the scroll bar takes its room, the columns still fit
        instalments->QZComboBox1->setCurrentIndex(29);
        instalments->QZLComboEdit5->setText(QStringLiteral("4.77"));
        instalments->Button_ok->click();
        // Lets pending layout and resize events run, so the widths measured next are those with
        // the scroll bar in place.
        QCoreApplication::processEvents();
        // Without a visible bar the next check would only repeat the short schedule's case.
        QVERIFY(instalments->DBGrid1->verticalScrollBar()->isVisible());
        CheckSchedule(*instalments, instalments->QZ3DLabel1, instalments->DBGrid1, equalInstalment);
        QCOMPARE(instalments->windowTitle(), QStringLiteral("按月分期付款月供计算窗口"));
        // Unlike the mortgage calculator, this one has no choice between commercial and fund
        // loans, and it offers 保存.
        QCOMPARE(ButtonTexts(*instalments), (QStringList{"显示计算分期付款金额", "显示编辑分期付款利率", "计算[F3]", "打印",
                                                         "保存", "关闭[F12]"}));
    }
};

// Supplies main() with the application object that the widgets need.
QTEST_MAIN(TestPaymentScreens)
#include "tst_paymentscreens.moc"
