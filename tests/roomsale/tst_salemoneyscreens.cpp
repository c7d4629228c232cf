// QZ_DB_TEST: the money windows of a sale as a user sees them, rendered with
// the Chinese font and saved as pictures (QZ_SCREENSHOT_DIR keeps them): the
// captions and sizes, the heading's texts, the editors' captions, the
// commands offered, the grid's column titles, and where these stand (none
// over another, none with its caption cut off).
#include "QZMessageService.h"
#include "QZNDBGridUnit.h"
#include "QZTestPictures.h"
#include "QZTestScreen.h"
#include "QZTestSession.h"
#include "SaleMoneyFixtures.h"
#include "SelectClientRoomPertainRoomFormUnit.h"
#include "SelectOughtIntoMneyEditFormUnit.h"
#include "SelectRoomClientCommissionFormUnit.h"
#include "SelectRoomClientCommissionPayMoneyFormUnit.h"
#include "SelectRoomEmployeeMoneyFormUnit.h"
#include "SelectRoomIntoMneyEditFormUnit.h"

#include <QAbstractButton>
#include <QDir>
#include <QHeaderView>
#include <QtTest>

namespace {

// Window coordinates rather than parent ones, so that widgets lying in different panels can be
// compared.
QRect At(const QWidget* w) { return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()); }

// A failed QVERIFY returns from this helper only: the test is marked failed, but its caller goes
// on to the next check.
void Save(QWidget& w, const QString& name)
{
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Lets pending layout and paint events run before the window is grabbed.
    QCoreApplication::processEvents();
    QVERIFY(w.grab().toImage().save(QDir(ScreenshotFolder()).filePath(name + QStringLiteral(".png"))));
}

// The visible command buttons, left to right.
QStringList Commands(QWidget& w)
{
    // Only direct children of Panel2 count. Disabled buttons are listed too, so the result tells
    // what is offered, not what can be pressed. The window must already be shown, since
    // isVisible() is false before that.
    QList<QAbstractButton*> buttons;
    for (QAbstractButton* b : w.findChildren<QAbstractButton*>())
        if (b->isVisible() && b->parentWidget()->objectName() == QLatin1String("Panel2"))
            buttons << b;
    // findChildren follows the object tree, not the screen, so the buttons are sorted by their
    // left edge in the window.
    std::sort(buttons.begin(), buttons.end(), [](QAbstractButton* a, QAbstractButton* b) { return At(a).x() < At(b).x(); });
    QStringList out;
    for (QAbstractButton* b : buttons)
        out << b->text();
    return out;
}

// The visible column titles of the grid, left to right.
QStringList Titles(TQZNDBGrid* grid)
{
    QStringList out;
    QHeaderView* h = grid->horizontalHeader();
    // v is the position on screen and c the model's column. They differ once a column has been
    // moved, and both isColumnHidden and headerData expect c.
    for (int v = 0; v < h->count(); ++v) {
        const int c = h->logicalIndex(v);
        if (!grid->isColumnHidden(c))
            out << grid->model()->headerData(c, Qt::Horizontal).toString();
    }
    return out;
}

// The visible label of that text.
QLabel* Label(QWidget& w, const QString& text)
{
    // The text must match exactly, a closing colon included. Gives nullptr when no visible label
    // has it, so callers test the result before using it.
    for (QLabel* l : w.findChildren<QLabel*>())
        if (l->text() == text && l->isVisible())
            return l;
    return nullptr;
}

// The caption stands left of its editor, on its line, and has room.
void Captioned(QWidget& w, const QString& caption, QWidget* editor)
{
    QLabel* l = Label(w, caption);
    QVERIFY2(l, qPrintable(caption));
    // QRect::right() is the last pixel inside, so a label at x 10 and 50 wide ends at 59 and may
    // touch an editor starting at 60. The centres may differ by 3 pixels, as label and editor need
    // not be equally high.
    QVERIFY2(At(l).right() < At(editor).left() && qAbs(At(l).center().y() - At(editor).center().y()) <= 3,
             qPrintable(caption));
    // Measured in the label's own font: a narrower label would cut the caption off.
    QVERIFY2(l->width() >= l->fontMetrics().horizontalAdvance(caption), qPrintable(caption));
    QVERIFY2(w.rect().contains(At(editor)), qPrintable(caption));
}

// In screen order, left to right, as Commands() returns them. receipts() takes the first seven and
// puts one more button before the closing one.
const QStringList kEditCommands{"审核[F3]", "新增[F5]", "编辑[F6]", "删除[F7]", "保存[F8]", "取消[F9]", "打印[F11]", "关闭[F12]"};

} // namespace

// Each test gets its own database from init(), opens its windows on a local TRoomList and compares
// them with the figures stored there. The windows point into that list, so it is declared before
// them and outlives them.
class TestSaleMoneyScreens : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TQZTestDb> m_db;

    // T needs the members QyRoom and Rights. Both are set before show(), so the window first
    // appears with its room and its rights. The window keeps a pointer to rooms.Query, so the
    // caller must keep rooms alive longer than the result.
    template <class T> TQZFormPtr<T> Open(TRoomList& rooms)
    {
        auto f = MakeForm<T>(nullptr);
        f->QyRoom = &rooms.Query;
        f->Rights.Add = f->Rights.Print = f->Rights.Verify = true;
        f->show();
        return f;
    }

private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }
    void init()
    {
        // The session's database must be there before the rows are added, and room R1 before the
        // UPDATE that fills in its sums.
        m_db = FreshSessionDb();
        AddRooms();
        // The sums agree with each other: 80000 paid and 420000 owed make the 500000 total that
        // receipts() expects, and 2000 and 3000 make the commission of 5000.
        Exec(QStringLiteral("UPDATE QZ_ROOM_TABLE SET ROOM_FIRST_PAY_MONEY = 30000, ROOM_PAY_MONEY = 80000, "
                            "ROOM_OWE_MONEY = 420000, COMMISSION_MONEY = 5000, COMMISSION_PAY_MONEY = 2000, "
                            "COMMISSION_OWE_MONEY = 3000 WHERE ROOM_RECORD_ID = 'R1'"));
        // The three receipts add up to the room's 80000 paid (30000 + 40000 + 10000), and X1 alone
        // is its first payment of 30000. X3 also names the plan P1, which instalmentReceipts()
        // relies on.
        AddReceipt(QStringLiteral("R1"), QStringLiteral("X1"), QStringLiteral("首付款"), QStringLiteral("30000"),
                   QStringLiteral("已审核"), {}, QStringLiteral("2024000001"));
        AddReceipt(QStringLiteral("R1"), QStringLiteral("X2"), QStringLiteral("按揭付款"), QStringLiteral("40000"), QStringLiteral("未审核"),
                   {}, QStringLiteral("2024000002"));
        AddReceipt(QStringLiteral("R1"), QStringLiteral("X3"), QStringLiteral("分期付款"), QStringLiteral("10000"), QStringLiteral("未审核"),
                   QStringLiteral("P1"), QStringLiteral("2024000003"));
    }
    // Runs after each test, when the windows and queries local to it are already gone.
    void cleanup() { m_db.reset(); }

    void receipts()
    {
        // Declared before the window, so that messages shown while it opens are recorded too; the
        // last check wants none.
        TScopedMessageRecorder rec;
        TRoomList rooms;
        auto f = Open<TSelectRoomIntoMneyEditForm>(rooms);
        Save(*f, QStringLiteral("sale-receipts"));
        QCOMPARE(f->windowTitle(), QStringLiteral("房产销售付款数据录入编辑窗口"));
        QCOMPARE(f->size(), QSize(680, 400));
        // The first seven commands, then the payment plan button, then the closing one, which
        // mid(0, 7) had left out.
        QCOMPARE(Commands(*f), kEditCommands.mid(0, 7) + QStringList({"房产付款计划", "关闭[F12]"}));
        const QString faults = OverlapsAndCutTexts(f.get());
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
        // the heading: the room and its buyer, then the four figures under their layout captions
        QCOMPARE(f->Heading.RoomAdd->text(), QStringLiteral("晴川花园1号楼101"));
        QCOMPARE(f->Heading.ClientName->text(), QStringLiteral("李四"));
        QVERIFY(Label(*f, QStringLiteral("房产金额合计:")) && Label(*f, QStringLiteral("首付房款:"))
                && Label(*f, QStringLiteral("累计付款:")) && Label(*f, QStringLiteral("未付房款:")));
        QCOMPARE(f->Heading.SumMoney->text(), QStringLiteral("500000"));
        QCOMPARE(f->Heading.PayMoney->text(), QStringLiteral("80000"));
        QCOMPARE(f->Heading.OweMoney->text(), QStringLiteral("420000"));
        Captioned(*f, QStringLiteral("付款日期"), f->DateEdit);
        // Measured against TypePlace, because TypeText and TypeBox take turns being visible, as
        // checked further down.
        Captioned(*f, QStringLiteral("付款类别"), f->TypePlace);
        Captioned(*f, QStringLiteral("帐款名称"), f->NameEdit);
        Captioned(*f, QStringLiteral("付款金额"), f->MoneyEdit);
        Captioned(*f, QStringLiteral("票据编号"), f->BillEdit);
        Captioned(*f, QStringLiteral("经办人员"), f->EmployeeEdit);
        Captioned(*f, QStringLiteral("备注"), f->NoteEdit);
        // The heading stands above the editors, and the editors above the grid.
        QVERIFY(At(f->Heading.SumMoney).bottom() < At(f->DateEdit).top());
        QVERIFY(At(f->NoteEdit).bottom() < At(f->DBGrid).top());
        QCOMPARE(Titles(f->DBGrid), (QStringList{"状态", "付款日期", "付款类别", "帐款名称", "付款金额", "票据编号", "经办人员", "备注",
                                                  "审核人员", "审核日期", "建档人员", "建档日期", "修改人员", "修改日期"}));
        // The footer adds up audited and unaudited receipts alike: 30000 + 40000 + 10000.
        QCOMPARE(f->DBGrid->FooterDisplayText(f->DBGrid->ColumnOfField(QStringLiteral("PAY_ROOM_MONEY"))), QStringLiteral("80000"));
        QCOMPARE(f->DBGrid->FooterDisplayText(f->DBGrid->ColumnOfField(QStringLiteral("STATUS"))), QStringLiteral("合计:"));
        // the type is shown as text, and picked from the list while a receipt is edited
        QVERIFY(f->TypeText->isVisible() && !f->TypeBox->isVisible());
        // click() does nothing on a disabled button, so the list appearing also shows that adding
        // was allowed.
        f->button_add->click();
        QVERIFY(f->TypeBox->isVisible());
        QCOMPARE(f->TypeBox->count(), 4);
        QCOMPARE(f->TypeBox->itemText(0), QStringLiteral("首付款"));
        // The payment plan cannot be opened while a receipt is being added; cancelling gives the
        // button back.
        QVERIFY(!f->Button_ClientOught->isEnabled());
        Save(*f, QStringLiteral("sale-receipts-adding"));
        // Checked a second time, since the list now stands where the type's text was.
        const QString adding = OverlapsAndCutTexts(f.get());
        QVERIFY2(adding.isEmpty(), qPrintable(adding));
        f->button_cancel->click();
        QVERIFY(f->Button_ClientOught->isEnabled());
        QVERIFY2(rec.Recorder.Shown.isEmpty(), qPrintable(rec.Recorder.LastText()));
    }

    // Built without Open(), because this window also needs the plan's query and gets no right to
    // add.
    void instalmentReceipts()
    {
        // 10000 of the 12000 is paid, the amount of receipt X3, which leaves 2000. The due date is
        // stored with a time, but the label shows only the date.
        Exec(QStringLiteral("INSERT INTO QZ_CLIENT_OUGHT_MONEY_TABLE (CHARGE_OUGHT_ID, ROOM_RECORD_ID, CHARGE_ITEM_NAME, "
                            "CHARGE_LIMIT_DATE, CHARGE_SUM_MONEY, CHARGE_PAY_MONEY, CHARGE_OWE_MONEY, STATUS) VALUES "
                            "('P1', 'R1', '第一期', '2024-04-01 00:00:00', 12000, 10000, 2000, '未审核')"));
        TRoomList rooms;
        TQZQuery plan;
        plan.SetSQL(QStringLiteral("SELECT * FROM QZ_CLIENT_OUGHT_MONEY_TABLE"));
        // Opened after the INSERT, so that the query holds the plan's row.
        plan.OpenData();
        auto show = MakeForm<TSelectOughtIntoMneyShowForm>(nullptr);
        show->QyClientOught = &plan;
        show->QyRoom = &rooms.Query;
        show->Rights.Print = show->Rights.Verify = true;
        show->show();
        Save(*show, QStringLiteral("sale-instalment-receipts"));
        QCOMPARE(show->windowTitle(), QStringLiteral("房产销售付款计划的付款数据显示窗口"));
        QCOMPARE(Commands(*show), (QStringList{"审核[F3]", "打印[F11]", "关闭[F12]"}));
        QCOMPARE(show->LabelLimitDate->text(), QStringLiteral("2024-04-01"));
        QCOMPARE(show->LabelRoomAdd->text(), QStringLiteral("晴川花园1号楼101 李四"));
        QCOMPARE(show->LabelSumMoney->text(), QStringLiteral("12000"));
        QCOMPARE(show->LabelOweMoney->text(), QStringLiteral("2000"));
        QVERIFY(Label(*show, QStringLiteral("付款期限:")) && Label(*show, QStringLiteral("应付金额:")));
        // Of the room's three receipts only X3 names P1.
        QCOMPARE(show->Query->RecordCount(), 1);
    }

    void commissionReceipts()
    {
        TRoomList rooms;
        auto f = Open<TSelectRoomClientCommissionPayMoneyForm>(rooms);
        Save(*f, QStringLiteral("sale-commission-receipts"));
        QCOMPARE(f->size(), QSize(680, 400));
        QCOMPARE(Commands(*f), kEditCommands);
        QVERIFY(Label(*f, QStringLiteral("代办金额:")) && Label(*f, QStringLiteral("已收代办费用:"))
                && Label(*f, QStringLiteral("未收代办费用:")));
        QCOMPARE(f->LabelCommissionOweMoney->text(), QStringLiteral("3000"));
        // This window has no payment type: the pointer stays null, and the grid's titles go from
        // the date straight to the name.
        QVERIFY(!f->TypePlace);
        Captioned(*f, QStringLiteral("帐款名称"), f->NameEdit);
        QCOMPARE(Titles(f->DBGrid).mid(0, 4), (QStringList{"状态", "付款日期", "帐款名称", "付款金额"}));
    }

    void feesAndAttached()
    {
        TRoomList rooms;
        auto fees = Open<TSelectRoomClientCommissionForm>(rooms);
        Save(*fees, QStringLiteral("sale-fees-charged"));
        QCOMPARE(fees->windowTitle(), QStringLiteral("房产代办费用资料录入编辑窗口"));
        QCOMPARE(fees->size(), QSize(680, 400));
        QCOMPARE(Commands(*fees), kEditCommands);
        QCOMPARE(fees->TitleLabel->width(), 571);
        // In a window 680 wide the title's centre must lie between 334 and 346, so a title of 571
        // may start anywhere from 49 to 61.
        QVERIFY(qAbs(At(fees->TitleLabel).center().x() - fees->width() / 2) <= 6);
        Captioned(*fees, QStringLiteral("费用名称"), fees->NameEdit);
        Captioned(*fees, QStringLiteral("费用金额"), fees->MoneyEdit);
        QCOMPARE(Titles(fees->DBGrid), (QStringList{"状态", "费用名称", "费用金额", "备注", "审核人员", "审核日期", "建档人员",
                                                     "建档日期", "修改人员", "修改日期"}));

        auto rooms2 = Open<TSelectClientRoomPertainRoomForm>(rooms);
        Save(*rooms2, QStringLiteral("sale-attached-rooms"));
        // Open() grants printing and verifying as well, yet this window offers neither.
        QCOMPARE(Commands(*rooms2), (QStringList{"新增[F5]", "编辑[F6]", "删除[F7]", "保存[F8]", "取消[F9]", "关闭[F12]"}));
        QCOMPARE(rooms2->TitleLabel->text(), QStringLiteral("晴川花园1号楼101"));
        Captioned(*rooms2, QStringLiteral("附属房产"), rooms2->NameEdit);
        Captioned(*rooms2, QStringLiteral("实售价格"), rooms2->PriceEdit);
        QCOMPARE(Titles(rooms2->DBGrid), (QStringList{"附属房产", "销售价格", "备注", "建档人员", "建档日期", "修改人员", "修改日期"}));
        auto facilities = Open<TSelectClientRoomPertainFacilityForm>(rooms);
        Captioned(*facilities, QStringLiteral("附属设施"), facilities->NameEdit);
        // value(0) gives an empty string for an empty list, so a grid without titles fails the
        // comparison instead of reading out of range.
        QCOMPARE(Titles(facilities->DBGrid).value(0), QStringLiteral("附属设施"));
    }

    void staff()
    {
        TRoomList rooms;
        auto f = Open<TSelectRoomEmployeeMoneyForm>(rooms);
        Save(*f, QStringLiteral("sale-staff"));
        QCOMPARE(f->windowTitle(), QStringLiteral("房产销售人员销售佣金资料录入编辑窗口"));
        QCOMPARE(f->size(), QSize(680, 400));
        QCOMPARE(Commands(*f), (QStringList{"新增[F5]", "编辑[F6]", "删除[F7]", "保存[F8]", "取消[F9]", "打印[F11]", "关闭[F12]"}));
        Captioned(*f, QStringLiteral("销售人员"), f->NameEdit);
        Captioned(*f, QStringLiteral("销售金额"), f->PayMoneyEdit);
        Captioned(*f, QStringLiteral("佣金比例"), f->RateEdit);
        Captioned(*f, QStringLiteral("销售佣金"), f->MoneyEdit);
        // The buttons inside the editors carry the units: percent for the rate, yuan for the
        // amount.
        QCOMPARE(f->RateEdit->ButtonCaption(), QStringLiteral("%"));
        QCOMPARE(f->PayMoneyEdit->ButtonCaption(), QStringLiteral("元"));
        QCOMPARE(Titles(f->DBGrid), (QStringList{"销售人员", "销售金额", "佣金比例", "销售佣金", "备注", "建档人员", "建档日期",
                                                  "修改人员", "修改日期"}));
        // The display window gets the same rights as the editor, the right to add included, but
        // offers only printing and closing. Its grid also leaves out the sale amount and the rate.
        auto show = Open<TShowRoomEmployeeMoneyForm>(rooms);
        Save(*show, QStringLiteral("sale-staff-display"));
        QCOMPARE(show->windowTitle(), QStringLiteral("房产销售人员销售佣金资料显示窗口"));
        QCOMPARE(Commands(*show), (QStringList{"打印[F11]", "关闭[F12]"}));
        QCOMPARE(Titles(show->DBGrid), (QStringList{"销售人员", "销售佣金", "备注", "建档人员", "建档日期", "修改人员", "修改日期"}));
    }
};

// Supplies main() with a QApplication, which widgets need. The moc file is included below because
// the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TestSaleMoneyScreens)
#include "tst_salemoneyscreens.moc"
