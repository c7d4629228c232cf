// The slot-grid layout engine on a room form (the room editor's named
// editors on a 250-high field panel) and on the designer's mock-up, without a
// database: layouts in, positions, widths, visibility, tab orders, twins and
// caption colours out. A small twenty-slot host checks the grid and remark
// parameters the employee and client forms bring.
#include "QZComboEditUnit.h"
#include "QZEditUnit.h"
#include "QZLEditUnit.h"
#include "QZRoomFieldUnit.h"
#include "QZRoomSlotLayoutUnit.h"
#include "QZSlotLayoutUnit.h"
#include "QZTestLayout.h"
#include "SetRoomFieldFormUnit.h"

#include <QFrame>
#include <QLabel>
#include <QToolButton>
#include <QtTest>

using TRows = QList<QStringList>;  // FIELD_NAME, caption, input mode, FIELD_ORDER

namespace {


// Turns the built-in field list into the rows that ApplyFieldLayout takes. The order becomes text,
// as a layout row carries it; that is why tests can also give an order of 4.5 or an empty one.
std::vector<TLayoutRow> DefaultRows()
{
    std::vector<TLayoutRow> out;
    for (const TRoomFieldRow& r : DefaultRoomFields()) {
        TLayoutRow row;
        row.FieldName = r.FieldName;
        row.DisplayName = r.DisplayName;
        row.FindType = r.FindType;
        row.Order = QString::number(r.Order);
        out.push_back(row);
    }
    return out;
}

// A room form as the room editor is designed: the field panel with every
// editor and caption, and the measured-area row under the remark.
struct TRoomHost {
    QWidget Form;
    TQZBaseDataSource Source;
    TSlotLayoutHost Layout;

    TRoomHost()
    {
        auto* panel = new QFrame(&Form);
        panel->setObjectName(QStringLiteral("Panel1"));
        panel->setGeometry(0, 0, 860, 250);
        CreateRoomFieldEditors(panel);
        // The measured areas lie one grid step under the remark, at 190 against 170. Each caption
        // starts 74 left of its editor and is 72 wide, so it ends 2 short of it: for the column at
        // 75 it runs from 1 to 73. Its top is 4 below the editor's, as with the slot captions.
        const TFixedRow measured = RoomMeasuredAreaRow();
        const QStringList captions{QStringLiteral("实测套内面积"), QStringLiteral("实测公摊面积"),
                                   QStringLiteral("实测建筑面积"), QStringLiteral("实测补款金额")};
        for (int i = 0; i < 4; ++i) {
            const int left = RoomSlotGrid().ColumnLefts[i];
            auto* label = new QLabel(captions[i], panel);
            label->setObjectName(measured.Captions[i]);
            label->setGeometry(left - 74, 194, 72, 12);
            auto* edit = new TQZLDBComboEdit(panel);
            edit->setObjectName(measured.Editors[i]);
            edit->setGeometry(left, 190, 135, 20);
        }
        Layout = RoomEditorLayout(&Form, &Source, nullptr);
    }
};

} // namespace

// QtTest runs the private slots, and a slot ending in _data fills the table for the one without
// that ending, so its column names and types must agree with the QFETCH lines. Each run builds its
// own form; no placement carries over to the next data row.
class TestSlotLayout : public QObject {
    Q_OBJECT
private slots:
    // Expected positions follow from the slot number n: the column is (n - 1) % 4 with lefts 75,
    // 286, 497 and 708, the row is (n - 1) / 4, and the top is 10 + 20 * row. Slot 7 thus lies at
    // 497, 30 and the remark's slot 33 at 75, 170. A top of 464 means that the editor was left
    // where it was parked; 1000 is where the unused one of two twins goes.
    void roomEditor_data()
    {
        QTest::addColumn<TRows>("rows");
        QTest::addColumn<QStringList>("checks");
        const QString note = QStringLiteral("ROOM_TEXT_NOTE 备注 T 33");
        // Splits each string at its spaces into the four parts of a row, so a caption here must
        // not contain one. A trailing space yields an empty fourth part, which the case of the
        // empty order relies on.
        auto rows = [&](std::initializer_list<const char*> list) {
            TRows out;
            for (const char* r : list)
                out << QString::fromUtf8(r).split(QLatin1Char(' '));
            return out;
        };

        // The first caption keeps its designed text and stays shown even without a row. The
        // remark's caption is hidden but not moved.
        QTest::newRow("empty layout: every caption but the first hidden, nothing placed")
            << TRows{}
            << QStringList{"Label1 shown=1 text=记录编号", "Label2 shown=0", "Label32 shown=0", "Label33 shown=0 top=174",
                           "QZDBEdit_ROOM_TEXT_NOTE top=464 shown=0 bound=0", "QZDBEdit_ROOM_ID top=464 shown=0",
                           "QZDBEdit_ROOM_PAY_MONEY top=464 shown=0 bound=0"};
        // The mode DT selects the combo edit over the plain edit of the same column. Its width
        // reaches the right edge of slot 8: 708 + 135 - 497 = 346.
        QTest::newRow("pick-list text column in slot 7 widens over an empty slot 8")
            << rows({"ROOM_TEXT_FIELD3 联系电话 DT 7"})
            << QStringList{"QZDBComboEdit_ROOM_TEXT_FIELD3 left=497 top=30 tab=7 width=346 shown=1 bound=1 "
                           "field=ROOM_TEXT_FIELD3",
                           "QZDBEdit_ROOM_TEXT_FIELD3 top=1000 shown=0", "Label7 text=联系电话 shown=1 right=495 top=34",
                           "Label8 shown=0"};
        QTest::newRow("typed text column in slot 1 is placed but never widened")
            << rows({"ROOM_TEXT_FIELD3 联系电话 T 1"})
            << QStringList{"QZDBEdit_ROOM_TEXT_FIELD3 left=75 top=10 tab=1 width=135 shown=1",
                           "QZDBComboEdit_ROOM_TEXT_FIELD3 top=1000 shown=0", "Label1 text=联系电话 right=73"};
        // Binding and placing are separate steps: the editor gets its data source, but no tab
        // order, and the caption keeps its designed text.
        QTest::newRow("pick-list text column in slot 1 is bound but stays parked")
            << rows({"ROOM_TEXT_FIELD3 联系电话 DT 1"})
            << QStringList{"QZDBComboEdit_ROOM_TEXT_FIELD3 top=464 shown=0 bound=1 tab=0", "Label1 text=记录编号"};
        // From the left of the first column to the right edge of the fourth: 708 + 135 - 75 = 768.
        QTest::newRow("text column in slot 5 with slots 6 to 8 empty spans the row")
            << rows({"ROOM_TEXT_FIELD1 合同编号 T 5"})
            << QStringList{"QZDBEdit_ROOM_TEXT_FIELD1 left=75 top=30 width=768", "Label6 shown=0", "Label8 shown=0"};
        // The date in slot 7 ends the span, so only slot 6 is taken in: 286 + 135 - 75 = 346.
        QTest::newRow("text column widens only up to the next used slot")
            << rows({"CLIENT_NAME 客户名称 T 5", "ROOM_DATE_FIELD1 日期 D 7"})
            << QStringList{"QZDBEdit_CLIENT_NAME width=346", "QZDBComboEdit_ROOM_DATE_FIELD1 left=497 top=30 width=135"};
        // Each of the three has an empty slot to its right, so the width of 135 is due to the
        // column and not to a lack of room.
        QTest::newRow("date, money and pick-list columns keep their width")
            << rows({"SELL_DATE 购房日期 D 5", "ROOM_MODEL 户型 ES 9", "REAL_ROOM_MONEY 销售金额 T 13"})
            << QStringList{"QZDBComboEdit_SELL_DATE width=135 top=30", "QZDBComboEdit_ROOM_MODEL width=135 top=50",
                           "QZDBEdit_REAL_ROOM_MONEY width=135 top=70"};
        // Even with the mode DT the client name gets its plain edit. The date in mode T is not
        // bound either, and its slot 7 counts as undefined, so the caption is hidden.
        QTest::newRow("CLIENT_NAME is placed whatever its mode; SELL_DATE typed is placed by no builder")
            << rows({"CLIENT_NAME 客户名称 DT 6", "SELL_DATE 购房日期 T 7"})
            << QStringList{"QZDBEdit_CLIENT_NAME left=286 top=30 tab=6", "QZDBComboEdit_SELL_DATE top=464 shown=0 bound=0",
                           "Label7 shown=0 text=未定义"};
        // Slot 17 is in the fifth row at 90, so the remark goes to 110, the measured areas to 130
        // and their captions to 134. The byte array behind note.toUtf8() lives until the end of
        // the whole statement, so its pointer is still valid while rows() reads it.
        QTest::newRow("last used row 5: remark and measured areas move up")
            << rows({"ROOM_ID 房号 T 1", "BUILD_AREA 建筑面积 T 17", note.toUtf8().constData()})
            << QStringList{"QZDBEdit_ROOM_TEXT_NOTE top=110 left=75 tab=33 shown=1 bound=1", "Label33 top=114 text=备注",
                           "QZLDBComboEdit_INSIDE_AREA top=130", "QZLDBComboEdit_DIFFERENCE_MONEY top=130",
                           "Label44 top=134", "Label61 top=134"};
        // Slot 21 is in the sixth row and slot 32 in the eighth, so the seventh is empty. Only the
        // last used row counts: the remark stays at 170 and does not fill the gap, unlike the rule
        // tested in otherGrids.
        QTest::newRow("row 8 used: the remark stays, also above an empty row")
            << rows({"ROOM_ID 房号 T 1", "BUILD_AREA 建筑面积 T 21", "ROOM_PAY_MONEY 累计付款 T 32",
                     note.toUtf8().constData()})
            << QStringList{"QZDBEdit_ROOM_TEXT_NOTE top=170", "Label33 top=174", "QZLDBComboEdit_PUBLIC_AREA top=190",
                           "Label51 top=194"};
        QTest::newRow("rows 1 and 2 used: the remark goes to row 3, not over row 2")
            << rows({"ROOM_ID 房号 T 1", "CLIENT_NAME 客户名称 T 6", note.toUtf8().constData()})
            << QStringList{"QZDBEdit_CLIENT_NAME top=30", "QZDBEdit_ROOM_TEXT_NOTE top=50", "Label33 top=54",
                           "QZLDBComboEdit_BUILD_AREA top=70", "Label59 top=74"};
        QTest::newRow("only the first row used: the remark goes to row 2")
            << rows({"ROOM_ID 房号 T 1", "BUILD_AREA 建筑面积 T 4", note.toUtf8().constData()})
            << QStringList{"QZDBEdit_ROOM_TEXT_NOTE top=30", "Label33 top=34", "QZLDBComboEdit_BUILD_AREA top=50",
                           "Label59 top=54"};
        // With only row 1 in use a remark would move up to 30; without a row for it, editor and
        // caption keep their places and stay hidden.
        QTest::newRow("without a remark row nothing moves up")
            << rows({"ROOM_ID 房号 T 1"})
            << QStringList{"QZDBEdit_ROOM_TEXT_NOTE top=464 shown=0", "Label33 shown=0 top=174"};
        QTest::newRow("blue captions: room model and the money other windows keep")
            << rows({"ROOM_MODEL 户型 ES 2", "ROOM_PAY_MONEY 累计付款 T 9", "REAL_ROOM_SUM_MONEY 合计 T 10",
                     "PUBLIC_AREA 公摊面积 T 11"})
            << QStringList{"Label2 blue=1", "Label9 blue=1", "Label10 blue=1", "Label11 blue=0"};
        // Both widgets of SELL_AREA need the same position, since the edit covers the combo box.
        // COMMISSION_MONEY has no row here, so its twin is neither bound nor moved.
        QTest::newRow("display twins lie over their editors, with their data source")
            << rows({"SELL_AREA 销售面积 DT 6", "ROOM_PAY_MONEY 累计付款 T 9"})
            << QStringList{"QZDBComboBox_SELL_AREA left=286 top=30", "QZDBEdit_SELL_AREA left=286 top=30 bound=1 shown=1",
                           "QZDBEdit_ROOM_PAY_MONEY left=75 top=50 bound=1 shown=1 field=ROOM_PAY_MONEY",
                           "QZDBEdit_COMMISSION_MONEY top=464 bound=0 shown=0"};
        // An order of 4.5 must not be cut to slot 4, whose caption therefore stays hidden. Slot 33
        // belongs to the remark, so another column with that order gets its data source but no
        // place.
        QTest::newRow("a slot outside the grid binds without placing")
            << rows({"ROOM_NUMBER_FIELD1 面积 T 4.5", "ROOM_NUMBER_FIELD2 面积 T ", "CLIENT_NAME 客户 T 33"})
            << QStringList{"QZDBEdit_ROOM_NUMBER_FIELD1 top=464 bound=1 shown=0",
                           "QZDBEdit_ROOM_NUMBER_FIELD2 top=464 bound=1 shown=0", "QZDBEdit_CLIENT_NAME top=464 bound=1",
                           "Label4 shown=0"};
        // Slot 10 has a row, but its caption marks it as undefined; with 11 and 12 empty as well,
        // the field in slot 9 takes the whole row.
        QTest::newRow("a caption reading 未定义 counts as an empty slot")
            << rows({"ROOM_TEXT_FIELD2 身份证号 T 9", "ROOM_TEXT_FIELD5 未定义 T 10"})
            << QStringList{"QZDBEdit_ROOM_TEXT_FIELD2 width=768", "Label10 shown=0"};
    }
    void roomEditor()
    {
        QFETCH(TRows, rows);
        QFETCH(QStringList, checks);
        TRoomHost host;
        ApplyFieldLayout(host.Layout, LayoutRows(rows));
        for (const QString& c : checks)
            CheckWidget(&host.Form, c);
    }

    // The default layout as every new database has it.
    void roomEditorDefaultLayout()
    {
        TRoomHost host;
        ApplyFieldLayout(host.Layout, DefaultRows());
        // The remark at 150 shows that the seventh row, slots 25 to 28 at 130, is the last used
        // one. The text field at 110 is in slot 21 and spans its row, hence the hidden captions 22
        // and 24.
        for (const char* c : {"QZDBEdit_ROOM_TEXT_NOTE top=150", "Label33 top=154", "QZLDBComboEdit_INSIDE_AREA top=170",
                              "Label44 top=174", "QZDBEdit_ROOM_TEXT_FIELD9 left=75 top=110 width=768",
                              "QZDBComboBox_SELL_AREA left=286 top=30", "QZDBEdit_SELL_AREA left=286 top=30 shown=1",
                              "Label22 shown=0", "Label24 shown=0", "Label29 shown=0", "Label32 shown=0",
                              "Label28 shown=1 blue=0", "Label2 blue=1", "Label9 blue=1", "Label14 blue=1",
                              "Label25 blue=1", "Label27 blue=1", "Label3 blue=0", "Label1 text=房号"})
            CheckWidget(&host.Form, QString::fromUtf8(c));
        // One editor per slot in use, the measured areas after the remark:
        // the tab chain follows the tab orders and passes no parked editor.
        QList<QWidget*> managed;
        // The measured-area editors have no layout row, so they are found by the prefix of their
        // names; the others by a tab order above 0.
        for (QWidget* w : host.Form.findChildren<QWidget*>())
            if (LayoutTabOrder(w) > 0 || w->objectName().startsWith(QLatin1String("QZLDBComboEdit_")))
                managed << w;
        QWidget* first = host.Form.findChild<QWidget*>(QStringLiteral("QZDBEdit_ROOM_ID"));
        QList<int> orders;
        QStringList names;
        QWidget* w = first;
        do {
            // The form is not shown in this test, so isVisible() would be false for its editors;
            // isHidden() tells the state of the widget itself. The chain is a ring that also holds
            // labels and parked editors, which this condition leaves out.
            if (managed.contains(w) && (w->focusPolicy() & Qt::TabFocus) && !w->isHidden()) {
                orders << LayoutTabOrder(w);
                names << w->objectName();
            }
            w = w->nextInFocusChain();
        } while (w && w != first);
        // These are 26 editors with a tab order, the last being the remark with 33, and then the
        // four measured areas. Only the first 26 must have rising tab orders; the measured ones
        // are checked by their place after the remark.
        QCOMPARE(orders.size(), 26 + 4);
        QVERIFY(std::is_sorted(orders.begin(), orders.begin() + 26));
        QCOMPARE(orders.value(25), 33);
        QCOMPARE(names.value(26), QStringLiteral("QZLDBComboEdit_INSIDE_AREA"));
        QVERIFY(!names.contains(QStringLiteral("QZDBComboEdit_ROOM_TEXT_FIELD1"))); // the parked twin
    }

    // The panel's height is the first line out of sight: an editor placed
    // there is parked, hidden and passed by the Tab key, like one below it.
    void editorAtThePanelsEdge_data()
    {
        QTest::addColumn<int>("top");
        QTest::addColumn<bool>("shown");
        QTest::newRow("its last line") << 249 << true;
        QTest::newRow("at the panel's height") << 250 << false;
        QTest::newRow("below it") << 270 << false;
    }
    // The form is 300 high, so even an editor at 270 would fit on it; what hides it is the grid's
    // PanelHeight of 250. A top of 249 is less than that limit and stays shown, 250 is not.
    void editorAtThePanelsEdge()
    {
        QFETCH(int, top);
        QFETCH(bool, shown);
        QWidget form;
        form.resize(860, 300);
        TQZBaseDataSource source;
        TSlotLayoutHost host;
        host.Form = &form;
        host.DataSource = &source;
        host.Grid.PanelHeight = 250;
        for (const char* name : {"QZDBEdit_A", "QZDBEdit_B"}) {
            auto* e = new TQZDBEdit(&form);
            e->setObjectName(QString::fromLatin1(name));
            e->setGeometry(75, kParkedTop, 135, 20);
        }
        // A gets its place from the order in its row, while B brings its own, whose top is the
        // value under test.
        TSlotClaim a;
        a.FieldName = QStringLiteral("A");
        a.Editor = QStringLiteral("QZDBEdit_A");
        TSlotClaim b = a;
        b.FieldName = QStringLiteral("B");
        b.Editor = QStringLiteral("QZDBEdit_B");
        b.Place = TFixedPlace{top, 286, 2, 0};
        host.Claims = {a, b};
        ApplyFieldLayout(host, LayoutRows({{"A", "甲", "T", "1"}, {"B", "乙", "T", "2"}}));
        auto* first = form.findChild<QWidget*>(QStringLiteral("QZDBEdit_A"));
        auto* edge = form.findChild<QWidget*>(QStringLiteral("QZDBEdit_B"));
        QCOMPARE(edge->y(), top);
        QCOMPARE(!edge->isHidden(), shown);
        // Keyboard focus needs a shown and active window. One Tab from A must reach B exactly when
        // B is shown.
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.activateWindow();
        first->setFocus();
        QCOMPARE(QApplication::focusWidget(), first);
        QTest::keyClick(first, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget() == edge, shown);
    }

    // The mock-up has buttons named SpeedButton1 and so on in place of the labels, and the editors
    // of the general text and number columns lack the ROOM_ of the field name. The slots lie as in
    // the room editor.
    void designer_data()
    {
        QTest::addColumn<TRows>("rows");
        QTest::addColumn<QStringList>("checks");
        auto rows = [&](std::initializer_list<const char*> list) {
            TRows out;
            for (const char* r : list)
                out << QString::fromUtf8(r).split(QLatin1Char(' '));
            return out;
        };
        QTest::newRow("room number and remark take their buttons; ROOM_ID is placed by no builder")
            << rows({"ROOM_ID 房号 T 1", "ROOM_TEXT_NOTE 备注 T 33"})
            << QStringList{"SpeedButton1 text=房号", "QZDBEdit_ROOM_ID left=75 top=10 shown=1",
                           "SpeedButton33 text=备注", "QZDBEdit_TEXT_NOTE left=75 top=170 tab=33 width=768 shown=1"};
        // Slot 8 is empty, yet the width stays 135 and its button stays shown with the undefined
        // text: widening and hiding belong to the room editor. The placeholder has no data source.
        QTest::newRow("a pick-list text column: placeholder in its slot, the other parked, nothing tidied")
            << rows({"ROOM_TEXT_FIELD3 联系电话 DT 7"})
            << QStringList{"QZDBComboEdit_TEXT_FIELD3 left=497 top=30 tab=7 width=135 shown=1 bound=0",
                           "QZDBEdit_TEXT_FIELD3 top=1000 shown=0", "SpeedButton7 text=联系电话",
                           "SpeedButton8 text=未定义 shown=1"};
        QTest::newRow("slot 1 places nothing; CLIENT_NAME only when typed")
            << rows({"ROOM_TEXT_FIELD1 合同编号 T 1", "CLIENT_NAME 客户 DT 6", "SELL_AREA 销售面积 DT 9"})
            << QStringList{"QZDBEdit_TEXT_FIELD1 shown=0", "SpeedButton1 text=未定义", "QZDBEdit_CLIENT_NAME shown=0",
                           "SpeedButton6 text=未定义", "QZDBComboEdit_SELL_AREA left=75 top=50 shown=1",
                           "SpeedButton9 text=销售面积"};
        QTest::newRow("money columns stand in as plain edits, no caption turns blue")
            << rows({"ROOM_PAY_MONEY 累计付款 T 5", "ROOM_NUMBER_FIELD2 数量 T 8"})
            << QStringList{"QZDBEdit_ROOM_PAY_MONEY left=75 top=30", "QZDBEdit_NUMBER_FIELD2 left=708 top=30",
                           "SpeedButton5 blue=0"};
    }
    void designer()
    {
        QFETCH(TRows, rows);
        QFETCH(QStringList, checks);
        TSetRoomFieldForm form;
        ApplyDesignerLayout(form.Layout(), LayoutRows(rows));
        for (const QString& c : checks)
            CheckWidget(&form, c);
    }

    // A twenty-slot form (employees, clients): its own grid, two key slots
    // and the remark rule that looks for the first gap from the bottom.
    void otherGrids_data()
    {
        QTest::addColumn<QList<int>>("usedSlots");
        QTest::addColumn<int>("textSlot");
        QTest::addColumn<int>("textWidth");
        QTest::addColumn<int>("noteTop");
        QTest::newRow("rows 1 and 2 used") << QList<int>{1, 2, 5} << 0 << 135 << 50;
        QTest::newRow("only the first row") << QList<int>{1, 2} << 0 << 135 << 30;
        // Slot 14 is in row 4, so the gap nearest the bottom is row 5 at 90; the free row 3 is not
        // considered.
        QTest::newRow("rows 1, 2 and 4 used") << QList<int>{1, 2, 6, 14} << 0 << 135 << 90;
        // The rule passes the used rows from the bottom and puts the remark at the top of the
        // first gap it meets. Slots 7 and 18 use rows 2 and 5, the gap is rows 3 and 4, and the
        // remark goes to 10 + 20 * 2 = 50.
        QTest::newRow("rows 1, 2 and 5 used: the note between") << QList<int>{1, 2, 7, 18} << 0 << 135 << 50;
        QTest::newRow("rows 1 and 5 used") << QList<int>{1, 2, 20} << 0 << 135 << 30;
        // Without a gap the remark keeps its designed 110. This is also the one data row that
        // leaves slot 2 undefined, so it alone puts the check of the key slot's caption to the
        // test.
        QTest::newRow("every row used") << QList<int>{1, 5, 9, 13, 17} << 0 << 135 << 110;
        // Placing the field makes row 2 a used one, so the remark goes to 50 and not to 30. The
        // width is 666 + 135 - 63 = 738.
        QTest::newRow("a text field in slot 5 spans its row") << QList<int>{1, 2} << 5 << 738 << 50;
        QTest::newRow("a text field in slot 3 takes slot 4") << QList<int>{1, 2} << 3 << 336 << 30;
    }
    void otherGrids()
    {
        QFETCH(QList<int>, usedSlots);
        QFETCH(int, textSlot);
        QFETCH(int, textWidth);
        QFETCH(int, noteTop);
        QWidget form;
        auto* panel = new QFrame(&form);
        panel->setGeometry(0, 0, 807, 146);
        TSlotLayoutHost host;
        host.Form = &form;
        // Five rows of four columns make twenty slots, the first two of them key slots; slot 21 is
        // the remark's.
        host.Grid.Rows = 5;
        host.Grid.ColumnLefts = {63, 264, 465, 666};
        host.Grid.FixedSlots = 2;
        host.Grid.PanelHeight = 146;
        host.Grid.RemarkRule = TRemarkRule::FirstGapFromBottom;
        host.RemarkEditor = QStringLiteral("QZDBEdit_TEXT_NOTE");
        // No editors are made for the used slots: a caption other than the undefined one is enough
        // to mark a slot as used.
        for (int s = 1; s <= 21; ++s) {
            auto* label = new QLabel(usedSlots.contains(s) ? QStringLiteral("字段") : kUndefinedCaption, panel);
            label->setObjectName(QStringLiteral("Label%1").arg(s));
            label->setGeometry(0, host.Grid.Top(s) + 4, 40, 12);
        }
        SlotCaption(host, 21)->setProperty("text", QStringLiteral("备注"));
        auto* note = new TQZDBEdit(panel);
        note->setObjectName(host.RemarkEditor);
        note->setGeometry(63, 110, 738, 20);
        auto* text = new TQZDBEdit(panel);
        text->setObjectName(QStringLiteral("QZDBEdit_TEXT_FIELD1"));
        text->setGeometry(63, 230, 135, 20);
        TSlotClaim claim;
        claim.FieldName = QStringLiteral("TEXT_FIELD1");
        claim.Modes = {kModeTyped};
        claim.Editor = text->objectName();
        claim.FirstSlot = 3;
        claim.LastSlot = 20;
        claim.KeptInSlot = true;
        host.Claims = {claim};
        // ApplyFieldLayout is not called here, so the test sizes the slot table itself, with the
        // remark's slot counted in.
        host.SlotEditors.resize(21);
        if (textSlot > 0)
            QCOMPARE(PlaceField(host, claim.FieldName, kModeTyped, QStringLiteral("电话"), textSlot), text);
        // Placing has to come first: this step widens the field, hides the captions of empty slots
        // and moves the remark according to the slots in use by then.
        HideUndefinedFields(host);
        QCOMPARE(note->y(), noteTop);
        QCOMPARE(SlotCaption(host, 21)->y(), noteTop + 4);
        QCOMPARE(text->width(), textWidth);
        QCOMPARE(SlotCaption(host, 2)->isHidden(), false); // a key slot's caption is never hidden
    }
};

QTEST_MAIN(TestSlotLayout)
#include "tst_slotlayout.moc"
