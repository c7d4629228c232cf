// The twenty-slot placement of the slot-grid engine on the employee forms,
// without a database: the editor's field panel as designed (layout rows in;
// positions, widths, visibility, tab orders, captions, bindings and the
// twins out, after the tidy-up) and the designer's mock-up (previews and
// slot buttons).
#include "EmployeeFieldUnit.h"
#include "EmployeeSlotLayoutUnit.h"
#include "QZComboEditUnit.h"
#include "QZDataLink.h"
#include "QZEditUnit.h"
#include "QZTestLayout.h"

#include <QFrame>
#include <QToolButton>
#include <QtTest>

using TRows = QList<QStringList>; // FIELD_NAME, caption, input mode, FIELD_ORDER

namespace {


// Turns the shipped field defaults into the same four-string rows the hand-written cases use, so
// both go through one path. The order travels as text, which is also what lets other cases pass
// values such as "3.5".
TRows DefaultRows()
{
    TRows rows;
    for (const TLayoutFieldRow& r : DefaultEmployeeFields())
        rows << QStringList{r.FieldName, r.DisplayName, r.FindType, QString::number(r.Order)};
    return rows;
}

// The note's row, listed ahead of the other rows in the cases below. Its expected top still
// depends on which grid rows those later entries use, so it can't be settled at the moment its own
// row is read.
const QStringList kNote{"EMPLOYEE_TEXT_NOTE", "备注", "T", "22"};

// The employee editor's field panel.
struct TEditorHost {
    // Form is declared first and so destroyed last. Layout is built from pointers to Form and
    // Source, and both outlive it.
    QWidget Form;
    TQZBaseDataSource Source;
    TSlotLayoutHost Layout;
    TEditorHost()
    {
        // Form owns the panel through Qt parenting, so nothing here deletes it.
        auto* panel = new QFrame(&Form);
        panel->setObjectName(QStringLiteral("Panel1"));
        panel->setGeometry(0, 32, 807, kEmployeeEditorPanelHeight);
        CreateEmployeeFieldEditors(panel);
        // Built last, once the panel and its editors exist under Form.
        Layout = EmployeeEditorLayout(&Form, &Source, nullptr);
    }
};

// The designer's mock-up: the previews, the fixed ones in their places, and the slot buttons.
struct TDesignerHost {
    QWidget Form;
    QFrame* Panel = nullptr;
    TSlotLayoutHost Layout;
    TDesignerHost()
    {
        Panel = new QFrame(&Form);
        Panel->setObjectName(QStringLiteral("Panel3"));
        Panel->setGeometry(0, 0, 809, kEmployeeDesignerPanelHeight);
        // Has to run before the lookup below, which expects the note's editor to exist already.
        CreateTwentySlotEditors(Panel, EmployeeSlotClaims(TLayoutVariant::Designer), TLayoutVariant::Designer, 255);
        auto* note = Panel->findChild<QWidget*>(QStringLiteral("QZDBEdit_EMPLOYEE_TEXT_NOTE"));
        note->setGeometry(63, 109, 740, 20);
        // Form itself is never shown, so this only clears the note's own hidden state; the widget
        // isn't really visible on screen.
        note->show();
        // Twenty buttons for the grid slots, plus number 21, which carries the note's caption.
        // Each starts as 未定义, so a check for that text proves the layout left the button alone.
        for (int s = 1; s <= 21; ++s) {
            auto* b = new QToolButton(Panel);
            b->setObjectName(QStringLiteral("SpeedButton%1").arg(s));
            b->setText(QStringLiteral("未定义"));
            b->setGeometry(TwentySlotButtonRect(s));
        }
        Layout = EmployeeDesignerLayout(&Form, nullptr);
    }
    // The topmost child at a grid position, in panel coordinates. The two pixels step inside the
    // widget's edge, and childAt skips hidden children, so a parked editor is not reported.
    QWidget* At(int x, int y) const { return Panel->childAt(x + 2, y + 2); }
};

} // namespace

// Qt Test runs each private slot as a test and feeds the ones with a matching _data slot one row
// at a time. A check string names a widget and then lists the properties it must have once the
// layout is applied.
class TestTwentySlot : public QObject {
    Q_OBJECT
private slots:
    void editor_data()
    {
        // The column names and types must match the QFETCH calls in editor() exactly.
        QTest::addColumn<TRows>("rows");
        QTest::addColumn<QStringList>("checks");

        // Slots run four to a row: the column is (slot - 1) % 4 and the row (slot - 1) / 4, with
        // lefts 63, 264, 465 and 666 and tops 20 apart from 10. Slot 10 gives column 1, row 2, so
        // left 264 and top 50. From slot 3 on, the tab order equals the slot; the number and the
        // name take 0 and 1.
        QTest::newRow("the default rows")
            << DefaultRows()
            << QStringList{"QZDBEdit41 left=63 top=10 tab=0 bound=1 field=EMPLOYEE_ID",
                           "Label1 text=员工编号 shown=1",
                           "QZDBEdit5 left=264 top=10 tab=1 field=EMPLOYEE_NAME",
                           "QZDBComboEdit_EMPLOYEE_TEXT_FIELD1 left=465 top=10 width=135 tab=3 shown=1 bound=1",
                           "QZDBEdit_EMPLOYEE_TEXT_FIELD1 shown=0 top=1000",
                           "Label3 text=性别 shown=1",
                           "QZDBComboEdit_EMPLOYEE_DATE_FIELD1 left=666 top=10 tab=4",
                           "QZDBEdit_EMPLOYEE_TEXT_FIELD6 left=264 top=50 width=135 tab=10",
                           "QZDBEdit_EMPLOYEE_NUMBER_FIELD2 left=666 top=50 tab=12",
                           "Label13 shown=0",
                           "QZDBEdit_EMPLOYEE_TEXT_NOTE left=63 top=70 width=738 tab=21 shown=1",
                           "Label21 text=备注 top=74 shown=1"};
        // Binding follows column and mode, while placing also needs a whole slot number from 3 to
        // 20. 3.5 is not rounded into slot 3, so Label3 stays hidden, and slot 1 doesn't overwrite
        // the caption of the fixed number. The twin that the mode didn't pick stays parked at top
        // 1000.
        QTest::newRow("slots outside 3 to 20 bind but place nothing")
            << TRows{{"EMPLOYEE_TEXT_FIELD2", "甲", "T", "1"}, {"EMPLOYEE_TEXT_FIELD3", "乙", "DT", "21"},
                     {"EMPLOYEE_TEXT_FIELD4", "丙", "T", "0"}, {"EMPLOYEE_TEXT_FIELD5", "丁", "T", "3.5"}}
            << QStringList{"QZDBEdit_EMPLOYEE_TEXT_FIELD2 shown=0 bound=1 field=EMPLOYEE_TEXT_FIELD2",
                           "QZDBComboEdit_EMPLOYEE_TEXT_FIELD2 top=1000",
                           "QZDBComboEdit_EMPLOYEE_TEXT_FIELD3 shown=0 bound=1", "QZDBEdit_EMPLOYEE_TEXT_FIELD3 top=1000",
                           "QZDBEdit_EMPLOYEE_TEXT_FIELD5 shown=0 bound=1", "Label1 text=未定义", "Label3 shown=0"};
        // Modes are matched exactly and per kind of column: a date doesn't accept T, nor a number
        // DT. A row that claims no editor leaves the field name empty and its slot's label hidden.
        QTest::newRow("lower-case and empty modes claim nothing")
            << TRows{{"EMPLOYEE_TEXT_FIELD1", "甲", "dt", "5"}, {"EMPLOYEE_TEXT_FIELD2", "乙", "", "6"},
                     {"EMPLOYEE_DATE_FIELD1", "丙", "T", "7"}, {"EMPLOYEE_NUMBER_FIELD1", "丁", "DT", "8"}}
            << QStringList{"QZDBComboEdit_EMPLOYEE_TEXT_FIELD1 shown=0 bound=0 field=", "QZDBEdit_EMPLOYEE_TEXT_FIELD2 field=",
                           "QZDBComboEdit_EMPLOYEE_DATE_FIELD1 field=", "QZDBEdit_EMPLOYEE_NUMBER_FIELD1 field=",
                           "Label5 shown=0", "Label8 shown=0"};
        // Slot 8 is free, so a text editor in slot 7 would grow to 336; the date keeps 135.
        QTest::newRow("a date is never widened")
            << TRows{{"EMPLOYEE_DATE_FIELD1", "生日", "D", "7"}}
            << QStringList{"QZDBComboEdit_EMPLOYEE_DATE_FIELD1 left=465 top=30 width=135 tab=7 shown=1",
                           "Label7 text=生日 shown=1", "Label8 shown=0"};
        // With slots 6 to 8 empty the editor runs to the right edge of the fourth column: 666 +
        // 135 = 801, and 801 - 63 = 738.
        QTest::newRow("a list column spans its empty row")
            << TRows{{"EMPLOYEE_TEXT_FIELD1", "部门", "DT", "5"}}
            << QStringList{"QZDBComboEdit_EMPLOYEE_TEXT_FIELD1 left=63 top=30 width=738 right=801", "Label6 shown=0",
                           "Label7 shown=0", "Label8 shown=0"};
        // Slot 5 grows over slot 6 and stops before slot 7: 264 + 135 - 63 = 336. Slot 7 grows
        // over slot 8: 801 - 465 = 336.
        QTest::newRow("one empty cell to the right")
            << TRows{{"EMPLOYEE_TEXT_FIELD1", "部门", "DT", "5"}, {"EMPLOYEE_TEXT_FIELD2", "籍贯", "T", "7"}}
            << QStringList{"QZDBComboEdit_EMPLOYEE_TEXT_FIELD1 width=336", "QZDBEdit_EMPLOYEE_TEXT_FIELD2 width=336"};
        // Slot 8 is the fourth cell of its row, so it has nothing to its right to take over.
        QTest::newRow("slot 3 takes slot 4, slot 4 is never widened")
            << TRows{{"EMPLOYEE_TEXT_FIELD1", "电话", "T", "3"}, {"EMPLOYEE_TEXT_FIELD2", "手机", "T", "8"}}
            << QStringList{"QZDBEdit_EMPLOYEE_TEXT_FIELD1 width=336", "QZDBEdit_EMPLOYEE_TEXT_FIELD2 left=666 width=135"};
        // The single editor ends up in the later slot, 9, but the caption written to slot 5 stays
        // shown.
        QTest::newRow("the same column in two rows")
            << TRows{{"EMPLOYEE_TEXT_FIELD1", "甲", "T", "5"}, {"EMPLOYEE_TEXT_FIELD1", "乙", "T", "9"}}
            << QStringList{"QZDBEdit_EMPLOYEE_TEXT_FIELD1 left=63 top=50", "Label5 text=甲 shown=1", "Label9 text=乙 shown=1"};
        // Both editors sit at the same place, but only the later one counts as the slot's editor
        // and is widened to 738; the earlier one keeps 135.
        QTest::newRow("two columns in one slot: the later one is kept")
            << TRows{{"EMPLOYEE_TEXT_FIELD1", "甲", "T", "5"}, {"EMPLOYEE_TEXT_FIELD2", "乙", "T", "5"}}
            << QStringList{"QZDBEdit_EMPLOYEE_TEXT_FIELD1 top=30 width=135", "QZDBEdit_EMPLOYEE_TEXT_FIELD2 top=30 width=738",
                           "Label5 text=乙"};
        // The placeholder text marks a slot as empty even when a row names it, so slot 5 grows
        // across slot 6 as well.
        QTest::newRow("a caption reading 未定义 leaves its slot empty")
            << TRows{{"EMPLOYEE_TEXT_FIELD1", "甲", "T", "5"}, {"EMPLOYEE_TEXT_FIELD2", "未定义", "T", "6"}}
            << QStringList{"QZDBEdit_EMPLOYEE_TEXT_FIELD1 width=738", "Label6 shown=0"};
        // Rows here are grid rows of four slots. The fixed number and name occupy row 1 and slot 5
        // is in row 2, so the note goes to row 3, at 10 + 2 * 20 = 50. Its label sits 4 lower in
        // all these cases.
        QTest::newRow("note: rows 1 and 2 used") << TRows{kNote, {"EMPLOYEE_TEXT_FIELD1", "甲", "T", "5"}}
                                                << QStringList{"QZDBEdit_EMPLOYEE_TEXT_NOTE top=50", "Label21 top=54"};
        QTest::newRow("note: the first row only") << TRows{kNote, {"EMPLOYEE_TEXT_FIELD1", "甲", "T", "3"}}
                                                  << QStringList{"QZDBEdit_EMPLOYEE_TEXT_NOTE top=30", "Label21 top=34"};
        // Slot 13 is in row 4. The single free row 3 is passed over and the note goes below, to
        // row 5 at 90.
        QTest::newRow("note: rows 1, 2 and 4 used")
            << TRows{kNote, {"EMPLOYEE_TEXT_FIELD1", "甲", "T", "5"}, {"EMPLOYEE_TEXT_FIELD2", "乙", "T", "13"}}
            << QStringList{"QZDBEdit_EMPLOYEE_TEXT_NOTE top=90", "Label21 top=94"};
        // Slot 17 is in row 5, leaving rows 3 and 4 free. With two free rows the note does go
        // between, in the upper one.
        QTest::newRow("note: rows 1, 2 and 5 used, the note between")
            << TRows{kNote, {"EMPLOYEE_TEXT_FIELD1", "甲", "T", "5"}, {"EMPLOYEE_TEXT_FIELD2", "乙", "T", "17"}}
            << QStringList{"QZDBEdit_EMPLOYEE_TEXT_NOTE top=50", "Label21 top=54", "QZDBEdit_EMPLOYEE_TEXT_FIELD2 top=90"};
        QTest::newRow("note: rows 1 and 5 used")
            << TRows{kNote, {"EMPLOYEE_TEXT_FIELD1", "甲", "T", "3"}, {"EMPLOYEE_TEXT_FIELD2", "乙", "T", "17"}}
            << QStringList{"QZDBEdit_EMPLOYEE_TEXT_NOTE top=30", "Label21 top=34"};
        // With all five rows taken the note goes beneath the grid, at 10 + 5 * 20 = 110.
        QTest::newRow("note: every row used")
            << TRows{kNote, {"EMPLOYEE_TEXT_FIELD1", "甲", "T", "5"}, {"EMPLOYEE_TEXT_FIELD2", "乙", "T", "9"},
                     {"EMPLOYEE_TEXT_FIELD3", "丙", "T", "13"}, {"EMPLOYEE_TEXT_FIELD4", "丁", "T", "17"}}
            << QStringList{"QZDBEdit_EMPLOYEE_TEXT_NOTE top=110", "Label21 top=114"};
        QTest::newRow("no note row: its caption hidden, its edit parked")
            << TRows{{"EMPLOYEE_TEXT_FIELD1", "甲", "T", "3"}}
            << QStringList{"Label21 shown=0 text=未定义", "QZDBEdit_EMPLOYEE_TEXT_NOTE shown=0 bound=0"};
    }
    void editor()
    {
        QFETCH(TRows, rows);
        QFETCH(QStringList, checks);
        // A fresh host for each data row, so no placement or binding carries over from the
        // previous case.
        TEditorHost host;
        ApplyFieldLayout(host.Layout, LayoutRows(rows));
        for (const QString& c : checks)
            CheckWidget(&host.Form, c);
    }

    // PlaceField returns the editor it placed, but SlotEditors, indexed by slot number, keeps only
    // list and text editors. Dates and numbers are placed and leave their entry null, in line with
    // the date above that is never widened.
    void editorRecordsOnlyListAndTextEditors()
    {
        TEditorHost host;
        QWidget* date = PlaceField(host.Layout, QStringLiteral("EMPLOYEE_DATE_FIELD1"), QStringLiteral("D"), QStringLiteral("a"), 5);
        QWidget* number =
            PlaceField(host.Layout, QStringLiteral("EMPLOYEE_NUMBER_FIELD1"), QStringLiteral("T"), QStringLiteral("b"), 6);
        QWidget* text = PlaceField(host.Layout, QStringLiteral("EMPLOYEE_TEXT_FIELD1"), QStringLiteral("T"), QStringLiteral("c"), 7);
        // Stops the test on a null editor; otherwise the comparison for slot 7 could pass with
        // null on both sides.
        QVERIFY(date && number && text);
        QCOMPARE(host.Layout.SlotEditors.at(5).data(), nullptr);
        QCOMPARE(host.Layout.SlotEditors.at(6).data(), nullptr);
        QCOMPARE(host.Layout.SlotEditors.at(7).data(), text);
        // The fixed columns are the editor's own business.
        for (const char* fixed : {"EMPLOYEE_ID", "EMPLOYEE_NAME", "EMPLOYEE_TEXT_NOTE"})
            QCOMPARE(PlaceField(host.Layout, QString::fromLatin1(fixed), QStringLiteral("T"), QStringLiteral("x"), 9),
                     static_cast<QWidget*>(nullptr));
    }

    void designer_data()
    {
        QTest::addColumn<TRows>("rows");
        QTest::addColumn<QStringList>("checks");
        // The designer's grid has its own lefts, 466 and 668 for the third and fourth columns, and
        // its previews are placed without being bound.
        QTest::newRow("a number in slot 12")
            << TRows{{"EMPLOYEE_NUMBER_FIELD2", "工资", "T", "12"}}
            << QStringList{"QZDBEdit_EMPLOYEE_NUMBER_FIELD2 left=668 top=50 width=135 tab=12 shown=1 bound=0",
                           "SpeedButton12 text=工资"};
        // Slot 4 is empty, yet the list preview in slot 3 stays at 135: unlike the editor, the
        // designer doesn't widen here.
        QTest::newRow("slots 3 and 20 on the designer's grid")
            << TRows{{"EMPLOYEE_TEXT_FIELD1", "甲", "DT", "3"}, {"EMPLOYEE_DATE_FIELD1", "乙", "D", "20"}}
            << QStringList{"QZDBComboEdit_EMPLOYEE_TEXT_FIELD1 left=466 top=10 width=135", "SpeedButton3 text=甲",
                           "QZDBComboEdit_EMPLOYEE_DATE_FIELD1 left=668 top=90 tab=20", "SpeedButton20 text=乙"};
        // The field name is still set on the hidden editor, but no slot button takes a caption,
        // and 4.5 doesn't count as slot 4.
        QTest::newRow("slots outside 3 to 20 place nothing")
            << TRows{{"EMPLOYEE_TEXT_FIELD1", "甲", "T", "1"}, {"EMPLOYEE_TEXT_FIELD2", "乙", "DT", "21"},
                     {"EMPLOYEE_TEXT_FIELD3", "丙", "T", "0"}, {"EMPLOYEE_TEXT_FIELD4", "丁", "T", "4.5"}}
            << QStringList{"QZDBEdit_EMPLOYEE_TEXT_FIELD1 shown=0 field=EMPLOYEE_TEXT_FIELD1",
                           "QZDBComboEdit_EMPLOYEE_TEXT_FIELD1 top=1000", "QZDBEdit_EMPLOYEE_TEXT_FIELD2 top=1000",
                           "SpeedButton1 text=未定义", "SpeedButton4 text=未定义"};
        // The second row changes the mode from DT to T, so the edit takes slot 6 and the list twin
        // placed by the first row goes back to its parking place.
        QTest::newRow("a list column typed later")
            << TRows{{"EMPLOYEE_TEXT_FIELD1", "甲", "DT", "6"}, {"EMPLOYEE_TEXT_FIELD1", "甲", "T", "6"}}
            << QStringList{"QZDBEdit_EMPLOYEE_TEXT_FIELD1 left=264 top=30 shown=1", "QZDBComboEdit_EMPLOYEE_TEXT_FIELD1 top=1000"};
        // The slot number 5 is ignored: the note keeps the geometry the host gave it, captions
        // button 21 and gets tab order 22.
        QTest::newRow("the note whatever its slot")
            << TRows{{"EMPLOYEE_TEXT_NOTE", "说明", "T", "5"}}
            << QStringList{"QZDBEdit_EMPLOYEE_TEXT_NOTE left=63 top=109 width=740 tab=22 shown=1", "SpeedButton21 text=说明",
                           "SpeedButton5 text=未定义"};
        // The caption is set whatever the mode, but only T places the note, so its tab order
        // remains 0.
        QTest::newRow("the note from a list is not placed")
            << TRows{{"EMPLOYEE_TEXT_NOTE", "说明", "DT", "21"}}
            << QStringList{"SpeedButton21 text=说明", "QZDBEdit_EMPLOYEE_TEXT_NOTE tab=0"};
        // The button is chosen by column, not by the slot number: orders 0 and 1 caption buttons 1
        // and 2.
        QTest::newRow("the number's and the name's rows caption their buttons")
            << TRows{{"EMPLOYEE_ID", "工号", "T", "0"}, {"EMPLOYEE_NAME", "姓名", "T", "1"}}
            << QStringList{"SpeedButton1 text=工号", "SpeedButton2 text=姓名"};
    }
    void designer()
    {
        QFETCH(TRows, rows);
        QFETCH(QStringList, checks);
        TDesignerHost host;
        ApplyDesignerLayout(host.Layout, LayoutRows(rows));
        for (const QString& c : checks)
            CheckWidget(&host.Form, c);
    }

    // Overlapping previews are allowed in one slot, and the stacking order decides which one can
    // be seen. Slot 7 is at 466, 30 on this grid.
    void designerPutsTheLastPlacedInFront()
    {
        TDesignerHost host;
        ApplyDesignerLayout(host.Layout, LayoutRows({{"EMPLOYEE_TEXT_FIELD1", "甲", "T", "7"}, {"EMPLOYEE_NUMBER_FIELD1", "乙", "T", "7"}}));
        QCOMPARE(host.At(466, 30), host.Panel->findChild<QWidget*>(QStringLiteral("QZDBEdit_EMPLOYEE_NUMBER_FIELD1")));
        // Placing the text column again in the slot it already holds must still raise it above the
        // number and put its caption back on the button.
        PlaceField(host.Layout, QStringLiteral("EMPLOYEE_TEXT_FIELD1"), QStringLiteral("T"), QStringLiteral("甲"), 7);
        QCOMPARE(host.At(466, 30), host.Panel->findChild<QWidget*>(QStringLiteral("QZDBEdit_EMPLOYEE_TEXT_FIELD1")));
        QCOMPARE(host.Panel->findChild<QToolButton*>(QStringLiteral("SpeedButton7"))->text(), QStringLiteral("甲"));
    }
};

// Supplies main() with the application object that widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestTwentySlot)
#include "tst_twentyslot.moc"
