// QZ_DB_TEST: the returned-room windows as a user sees them: rendered, their
// captions, the texts of their controls and where they stand. The pictures
// go to ScreenshotFolder() (QZ_SCREENSHOT_DIR keeps them).
#include "ReturnRoomFixture.h"

#include "EditReturnRoomFormUnit.h"
#include "QZ3DLabelUnit.h"
#include "QZComboEditUnit.h"
#include "QZLEditUnit.h"
#include "QZFormInputUnit.h"
#include "QZTestPictures.h"
#include "ShowReturnRoomFormUnit.h"

#include <QDir>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>

class TestReturnScreens : public QObject {
    Q_OBJECT
    std::unique_ptr<TQZTestDb> m_db;

    // Gives a widget's rectangle in the coordinates of the window, so that controls with different
    // parents can be compared. QRect::right() and bottom() are the last pixel inside, so two
    // widgets that touch still satisfy a strict "less than".
    static QRect In(QWidget* w, QWidget* top) { return QRect(w->mapTo(top, QPoint(0, 0)), w->size()); }

private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }
    void init() { m_db = FreshReturnSales(); }
    void cleanup() { EndReturnSales(m_db); }

    void returnedClientWindow()
    {
        GrantReturn(*m_db, "U1", "YYYYYYN");
        TScopedMessageRecorder messages;
        TUser person;
        TScopedModalRunner modal(Runner(person));
        TReturnWindow w;
        // 001 stands above the buildings 001001 and 001002, so the list shows the rooms of both,
        // RR1 and RR2.
        w.Select("001");
        // Lets pending layout and paint events run, so the picture and the positions are those of
        // the finished window.
        QCoreApplication::processEvents();
        const QImage image = w.Form->grab().toImage();
        image.save(QDir(ScreenshotFolder()).filePath(QStringLiteral("SellReturnClientRoomForm.png")));
        QCOMPARE(w->windowTitle(), QStringLiteral("退房客户资料录入编辑窗口"));
        QCOMPARE(w->size(), QSize(1270, 770));
        // The tree left of the list, the find line above it, the switch below.
        TSellReturnClientRoomForm* f = w.Form.get();
        QVERIFY(In(f->QZTreeView, f).right() < In(f->DBGrid1, f).left());
        QVERIFY(In(f->Panel2, f).bottom() <= In(f->DBGrid1, f).top());
        QVERIFY(In(f->Panel9, f).top() >= In(f->Panel8, f).bottom());
        QCOMPARE(f->QZ3DLabel1->Caption(), QStringLiteral("查找条件："));
        QCOMPARE(f->RadioButton1->text(), QStringLiteral("显示编辑退房客户资料"));
        QCOMPARE(f->RadioButton2->text(), QStringLiteral("显示退房客户付款资料"));
        QVERIFY(f->RadioButton1->isChecked());
        // Save and cancel stay hidden while nothing is being edited.
        QVERIFY(!f->button_save->isVisible() && !f->button_cancel->isVisible());
        QCOMPARE(f->button_check->text(), QStringLiteral("审核"));
        // The bar under the grid, centred, its eight buttons in a row.
        QStringList bar;
        int lastRight = -1;
        // Listed as they stand from left to right, which is not the order of their numbers. Each
        // must begin after the last pixel of the one before, which rules out overlaps as well as a
        // changed order.
        for (QToolButton* b : {f->SpeedButton4, f->SpeedButton8, f->Model_Picture_Button, f->SpeedButton9,
                               f->Room_Client_Button, f->Client_Ought_Button, f->SpeedButton7, f->SpeedButton6}) {
            bar << b->text();
            QVERIFY(In(b, f).left() > lastRight);
            lastRight = In(b, f).right();
            QVERIFY(In(b, f).right() < In(f->Panel8, f).right());
        }
        QCOMPARE(bar, QStringList({"相关房产图片", "相关文档资料", "附属房产设施", "销售人员资料", "代办费用资料", "房产付款计划",
                                   "房产销售收款", "事务提醒资料"}));
        const int leftGap = In(f->SpeedButton4, f).left() - In(f->Panel8, f).left();
        const int rightGap = In(f->Panel8, f).right() - In(f->SpeedButton6, f).right();
        // A few pixels are allowed, since the free space does not always divide evenly between the
        // two sides.
        QVERIFY(qAbs(leftGap - rightGap) <= 4);
        // The grid's first columns as the list shows them.
        QStringList titles;
        // Counts only what a user can see: hidden columns and those of zero width are skipped, and
        // the search stops at seven titles or at the end of the model.
        for (int c = 0; titles.size() < 7 && c < f->DBGrid1->GridModel()->columnCount(); ++c)
            if (!f->DBGrid1->isColumnHidden(c) && f->DBGrid1->columnWidth(c) > 0)
                titles << f->DBGrid1->GridModel()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(titles, QStringList({"状态", "房产位置", "退房日期", "违约罚金", "未退金额", "退房原因", "户型"}));
        QCOMPARE(w.Rooms(), QStringList({"RR1", "RR2"}));

        // The payments view with its one button.
        f->RadioButton2->setChecked(true);
        // The switch of view is followed by a round of events, so the second picture shows the
        // payments and not the list.
        QCoreApplication::processEvents();
        w.Form->grab().toImage().save(QDir(ScreenshotFolder()).filePath(QStringLiteral("SellReturnClientRoomForm-payments.png")));
        QCOMPARE(f->PanelMain->currentWidget(), f->PanelMoney);
        QCOMPARE(f->SpeedButton10->text(), QStringLiteral("相关退房客户资料"));
        QStringList money;
        for (int c = 0; money.size() < 4 && c < f->DBGrid2->GridModel()->columnCount(); ++c)
            if (!f->DBGrid2->isColumnHidden(c) && f->DBGrid2->columnWidth(c) > 0)
                money << f->DBGrid2->GridModel()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(money, QStringList({"状态", "付款日期", "客户名称", "付款类别"}));
    }

    void returnedRoomEditor()
    {
        GrantReturn(*m_db, "U1", "YYYYYYN");
        // Stored before the list window opens, so its query reads these values. The refund of 150
        // is the 200 paid less the penalty of 50.
        Exec("UPDATE QZ_RETURN_ROOM_TABLE SET RETURN_FELL_BACK_MONEY = 50, RETURN_OWE_MONEY = 150, "
             "RETURN_EMPLOYEE_NAME = '周九', BUILD_AREA = 98.5, SELL_AREA = '按建筑面积' WHERE ROOM_RECORD_ID = 'RR1'");
        TScopedMessageRecorder messages;
        TUser person;
        TScopedModalRunner modal(Runner(person));
        TReturnWindow w;
        TScopedFormStandIn<TEditReturnRoomInput> opener;
        w.Select("001001");
        // No row is located here: the test relies on RR1 being the current record once its
        // building is selected. Neither add nor edit is asked for, so the editor only shows it.
        w->OpenReturnRoomEditor(false, false);
        auto f = MakeForm<TEditReturnRoomForm>(nullptr);
        f->TakeInput(opener.Last());
        f->show();
        // The form must be on the screen before it is grabbed and measured.
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
        QCoreApplication::processEvents();
        f->grab().toImage().save(QDir(ScreenshotFolder()).filePath(QStringLiteral("EditReturnRoomForm.png")));
        QCOMPARE(f->size(), QSize(849, 414));
        QCOMPARE(f->windowTitle(), QStringLiteral("退房客户资料录入编辑窗口"));
        QCOMPARE(f->Label240->Caption(), QStringLiteral("晴川花园1号楼"));
        QCOMPARE(f->Panel3->text(), QStringLiteral("未审核"));
        QCOMPARE(f->button_Ok->text(), QStringLiteral("审核[F3]"));
        QVERIFY(!f->Button_Return->isVisible());
        // The return rows under the remark, inside the record panel and above the strip.
        QCOMPARE(f->QZDBComboEdit100->y(), 170);
        QCOMPARE(f->QZDBComboEdit80->y(), 190);
        QCOMPARE(f->QZDBComboEdit80->width(), 768);
        // The cause is the lowest row, so if it ends above the status strip the rows over it do
        // too.
        QVERIFY(f->QZDBComboEdit80->geometry().bottom() < f->Panel3->y());
        QCOMPARE(f->QZLDBComboEdit191->text(), QStringLiteral("150"));
        QCOMPARE(f->QZDBComboEdit111->text(), QStringLiteral("周九"));
        // Outside an edit the penalty takes no typing.
        QVERIFY(f->QZLDBComboEdit211->GetReadOnly());
        QVERIFY(f->geometry().height() < 440);
    }

    void returnedRoomViewer()
    {
        GrantReturn(*m_db, "U1", "YYYYYYN");
        Exec("UPDATE QZ_RETURN_ROOM_TABLE SET RETURN_FELL_BACK_MONEY = 50, RETURN_OWE_MONEY = 150, "
             "RETURN_EMPLOYEE_NAME = '周九', BUILD_AREA = 98.5, SELL_AREA = '按建筑面积' WHERE ROOM_RECORD_ID = 'RR1'");
        TScopedMessageRecorder messages;
        TUser person;
        TScopedModalRunner modal(Runner(person));
        TScopedFormStandIn<TShowReturnRoomInput> opener;
        TReturnWindow w;
        // The button that opens the viewer belongs to the payments view, so the list window is
        // switched to it before the building is selected.
        w->RadioButton2->setChecked(true);
        w.Select("001001");
        w->SpeedButton10Click();
        QCOMPARE(opener.Inputs().size(), 1);
        auto f = MakeForm<TShowReturnRoomForm>(nullptr);
        f->TakeInput(opener.Last());
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
        QCoreApplication::processEvents();
        f->grab().toImage().save(QDir(ScreenshotFolder()).filePath(QStringLiteral("ShowReturnRoomForm.png")));
        QCOMPARE(f->windowTitle(), QStringLiteral("退房客户资料显示窗口"));
        QCOMPARE(f->size(), QSize(849, 414));
        QCOMPARE(f->Label240->Caption(), QStringLiteral("晴川花园1号楼"));
        QCOMPARE(f->Panel3->text(), QStringLiteral("未审核"));
        QCOMPARE(f->Panel3->geometry(), QRect(1, 267, 847, 24));
        // The editor's layout: the return rows under the remark, the model's caption black.
        QCOMPARE(f->findChild<QWidget*>("QZDBEdit_ROOM_TEXT_NOTE")->y(), 150);
        QCOMPARE(f->findChild<QWidget*>("QZDBComboEdit100")->y(), 170);
        QCOMPARE(f->findChild<QWidget*>("QZDBComboEdit80")->y(), 190);
        QCOMPARE(f->findChild<QWidget*>("QZDBComboEdit80")->width(), 768);
        QCOMPARE(f->findChild<QLineEdit*>("QZLDBComboEdit191")->text(), QStringLiteral("150"));
        QCOMPARE(f->findChild<QLineEdit*>("QZDBComboEdit111")->text(), QStringLiteral("周九"));
        // Reads the colour a caption is drawn in. Slot 2 is the one that differs from the editor,
        // where it is blue; slot 9 is blue in both.
        const auto captionColour = [&](int slot) {
            return f->findChild<QLabel*>(QStringLiteral("Label%1").arg(slot))->palette().color(QPalette::WindowText);
        };
        QVERIFY(captionColour(2) != QColor(0, 0, 255));
        QCOMPARE(captionColour(9), QColor(0, 0, 255));
        // The strip of the sale's windows and the commands under it.
        QStringList strip;
        // In their order on the strip, which again does not follow their numbers, so a caption put
        // on the wrong button shows up in the comparison.
        for (QToolButton* b : {f->SpeedButton1, f->SpeedButton2, f->SpeedButton3, f->SpeedButton5, f->SpeedButton4,
                               f->SpeedButton6, f->SpeedButton7, f->SpeedButton8}) {
            strip << b->text();
            QCOMPARE(b->size(), QSize(105, 23));
        }
        QCOMPARE(strip, QStringList({"相关文档资料", "相关房产图片", "附属房产资料", "附属设施资料", "房产销售收款", "房产付款计划",
                                     "代办费用资料", "销售人员资料"}));
        // Moving through records, printing and closing remain; the commands that would change a
        // record are hidden.
        QVERIFY(f->button1_first->isVisible() && f->Button_Print->isVisible() && f->button_close->isVisible());
        QVERIFY(!f->button_edit->isVisible() && !f->Button_add->isVisible() && !f->button_Ok->isVisible());
        // Typing changes nothing.
        auto* number = f->findChild<QLineEdit*>("QZDBEdit_ROOM_ID");
        // The key is sent to the room number itself. Its text must stay 101 and the query must not
        // slip into edit, so the viewer is read-only in its fields and not just by its hidden
        // buttons.
        QTest::keyClicks(number, "9");
        QCOMPARE(number->text(), QStringLiteral("101"));
        QCOMPARE(f->QyShow->State(), TDataSetState::Browse);
    }
};

QTEST_MAIN(TestReturnScreens)
#include "tst_returnscreens.moc"
