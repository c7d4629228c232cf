// QZ_DB_TEST
// The employee field designer and its slot dialog as an administrator drives
// them: what each slot's dialog is handed, on an empty table and on the
// default rows; the dialog's refusals and stores over the employee
// catalogue; a store the server refuses; Esc and "关闭"; the previews
// placed, and taken away with what their slot held; both windows as they
// look; the designer opened by name.
#include "EmployeeFieldUnit.h"
#include "EmployeeFormsUnit.h"
#include "QZComboEditUnit.h"
#include "QZDataBaseUnit.h"
#include "QZEditUnit.h"
#include "QZLayoutDesignerUnit.h"
#include "QZMessageService.h"
#include "QZModalRunner.h"
#include "QZQueryUnit.h"
#include "QZSessionUnit.h"
#include "QZTestDb.h"
#include "QZTestPictures.h"
#include "QZTestSlotDialog.h"
#include "QZUpdateSQL.h"
#include "SelectEmployeeFieldFormUnit.h"
#include "SetEmployeeFieldFormUnit.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

namespace {

// An empty string is what aRefusedStoreLeavesTheSlotAsItWas expects for a field whose row was not
// stored, so an absent row and an empty value read alike here.
QString Stored(const QString& field, const char* column) { return StoredLayoutValue(kEmployeeFieldTable, field, column); }
// Counts what is in the table, not what a designer has loaded. The default rows come to 14, as
// closingWritesNothing checks.
int RowCount() { return LayoutRowCount(kEmployeeFieldTable); }

} // namespace

// Each test gets its own database from init() and most take a designer from OpenDesigner(), then
// work a slot through PlaySlot and compare three things: what the dialog reported, what the slot's
// button says, and what the layout table holds. The designer is a local of the test while its
// query is a member, so the designer is destroyed first and cleanup() can then release the query.
class TestEmployeeFieldForms : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TQZTestDb> m_db;
    std::unique_ptr<TScopedMessageRecorder> m_messages;
    // Owned here because the designer gets only the bare pointer; it has to outlive the designer
    // that works on it.
    std::unique_ptr<TQZQuery> m_layout;
    // The update side that SetupEmployeeLayoutQuery joins to m_layout. It is kept as a member so
    // that it lives as long as the query.
    std::unique_ptr<TQZUpdateSQL> m_writer;

    // The designer as the employee window opens it: on its layout query,
    // with the default rows unless `empty`.
    std::unique_ptr<TSetEmployeeFieldForm> OpenDesigner(bool empty = false)
    {
        // Both objects are replaced on each call, so a designer from an earlier call in the same
        // test would lose the query it was given. Call this once per test.
        m_layout = std::make_unique<TQZQuery>();
        m_writer = std::make_unique<TQZUpdateSQL>();
        SetupEmployeeLayoutQuery(*m_layout, *m_writer);
        // The two branches decide what LayoutRowsExist reports later: just opening the query
        // leaves the new table without rows, while the other branch stores the defaults before the
        // designer sees it.
        if (empty)
            m_layout->OpenData();
        else
            EnsureDefaultEmployeeFields(*m_layout);
        auto designer = std::make_unique<TSetEmployeeFieldForm>();
        // The query is handed over before show(), so the designer already has it as it opens.
        designer->LayoutQuery = m_layout.get();
        designer->show();
        return designer;
    }

private slots:
    // Runs once ahead of the first init(), so the backend is asked for before a database is
    // created on it.
    void initTestCase() { QZ_REQUIRE_BACKEND(); }
    void init()
    {
        // Qt Test calls init() and cleanup() around every row of a data-driven test too, so each
        // row starts with reset session values, an empty message list and a database of its own,
        // and no row sees what another has stored.
        InitSessionValues();
        m_messages = std::make_unique<TScopedMessageRecorder>();
        m_db = std::make_unique<TQZTestDb>();
        // A failure in init() makes Qt Test pass over the test function, so no test runs against a
        // database without tables.
        QVERIFY(CreateTables(m_db->Link()));
    }
    void cleanup()
    {
        // The query and its writer go before the database they work on, and the recorder goes
        // last, so it is still in place while the others are taken down.
        m_layout.reset();
        m_writer.reset();
        m_db.reset();
        m_messages.reset();
    }

    // What a slot's dialog is handed: "FieldName|caption|type|mode|width|display width|order|sorted".
    void whatASlotOpensWith_data()
    {
        // `empty` goes to OpenDesigner, `setup` is one SQL statement run after the designer is
        // open, `slot` is the button played, and `handed` is the dialog's whole input joined with
        // bars.
        QTest::addColumn<bool>("empty");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("handed");
        const QString none;
        // Width and sort flag show which source was used: the built-in row has width 20 and no
        // sort, the stored default row for the same slot has 13 and is sorted.
        QTest::newRow("empty table: the number's built-in row")
            << true << none << 1 << "EMPLOYEE_ID|员工编号|String|T|20|10|1|0";
        // The stored row of this slot differs in input mode and display width (DT and 4 against T
        // and 3 here), so a mix-up of the two sources would show.
        QTest::newRow("empty table: slot 3's built-in width")
            << true << none << 3 << "EMPLOYEE_TEXT_FIELD1|性别|String|T|50|3|3|0";
        QTest::newRow("empty table: slot 12") << true << none << 12 << "EMPLOYEE_DATE_FIELD2|入住日期|Date|D|0|10|12|0";
        // Six empty values before the first number: a slot with neither a stored nor a built-in
        // row hands over just its own number and an unticked sort flag.
        QTest::newRow("empty table: slot 13 has none") << true << none << 13 << "||||||13|0";
        QTest::newRow("empty table: the note") << true << none << 21 << "EMPLOYEE_TEXT_NOTE|备注|String|T|160|80|21|0";
        // A row stored meanwhile does not count: the table was empty as the window opened.
        QTest::newRow("empty table: a row stored later")
            << true
            << "INSERT INTO SYS_EMPLOYEE_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_ORDER) "
               "VALUES ('EMPLOYEE_TEXT_FIELD9', '籍贯', 13)"
            << 13 << "||||||13|0";
        // The stored row has FIELD_ORDER 0, as slotDialog reads it back, yet the dialog gets 1.
        // The row is found by its column name and the order handed over is the slot's number.
        QTest::newRow("rows: the number by its name, sorted")
            << false << none << 1 << "EMPLOYEE_ID|员工编号|String|T|13|10|1|1";
        // A generic slot is matched by FIELD_ORDER, here 3 for slot 3.
        QTest::newRow("rows: slot 3 from its row") << false << none << 3 << "EMPLOYEE_TEXT_FIELD1|性别|String|DT|50|4|3|0";
        QTest::newRow("rows: the note by its name at 22")
            << false << none << 21 << "EMPLOYEE_TEXT_NOTE|备注|String|T|160|80|21|0";
        QTest::newRow("rows: an empty slot") << false << none << 13 << "||||||13|0";
        // The row is deleted after the designer opened, so this also shows that the slot looks at
        // the table when it is pressed. The number, the name and the note have something to fall
        // back on even when the table has rows.
        QTest::newRow("rows: a missing name row takes the built-in one")
            << false << "DELETE FROM SYS_EMPLOYEE_FIELD_TABLE WHERE FIELD_NAME = 'EMPLOYEE_NAME'" << 2
            << "EMPLOYEE_NAME|员工姓名|String|T|50|20|2|0";
        // The built-in rows for generic slots count only while the table was empty at opening.
        // Once there are rows, a slot without one is an undefined slot.
        QTest::newRow("rows: a missing generic row has no built-in one")
            << false << "DELETE FROM SYS_EMPLOYEE_FIELD_TABLE WHERE FIELD_ORDER = 7" << 7 << "||||||7|0";
        QTest::newRow("rows: only 是 ticks the sort flag")
            << false << "UPDATE SYS_EMPLOYEE_FIELD_TABLE SET FIELD_ORDER_TYPE = '否' WHERE FIELD_ORDER = 4" << 4
            << "EMPLOYEE_DATE_FIELD1|出生日期|Date|D|0|10|4|0";
        // The update puts a second row into slot 6. EMPLOYEE_TEXT_FIELD3 comes before
        // EMPLOYEE_TEXT_FIELD4 by column name, so it is the one the slot shows.
        QTest::newRow("rows: two rows in one slot, the first by its column")
            << false << "UPDATE SYS_EMPLOYEE_FIELD_TABLE SET FIELD_ORDER = 6 WHERE FIELD_NAME = 'EMPLOYEE_TEXT_FIELD4'" << 6
            << "EMPLOYEE_TEXT_FIELD3|文化水平|String|DT|50|20|6|0";
    }
    void whatASlotOpensWith()
    {
        QFETCH(bool, empty);
        QFETCH(QString, setup);
        QFETCH(int, slot);
        QFETCH(QString, handed);
        auto designer = OpenDesigner(empty);
        // Compared before `setup` runs: the flag tells what the designer found at opening, and it
        // is this finding that the case of a row stored later depends on.
        QCOMPARE(designer->LayoutRowsExist, !empty);
        // The statement goes past the designer straight to the database. The cases that delete or
        // update a row here and expect the new state need the slot to read the table again when
        // pressed.
        if (!setup.isEmpty())
            m_db->Exec(QStringList{setup});
        // kLookAtSlot opens the dialog and leaves it without input, which is why mrCancel is the
        // result expected below.
        const TSlotSeen s = PlaySlot(*designer, slot, kLookAtSlot);
        QVERIFY(s.Opened);
        // The order of this list is the format of the `handed` column; a value added here has to
        // be added to each expected string as well.
        const QString seen = QStringList{s.FieldName, s.DisplayName, s.FieldType, s.FindType, s.FieldWidth, s.DisplayWidth,
                                         s.FieldOrder, s.Sorted ? "1" : "0"}
                                 .join(QLatin1Char('|'));
        QCOMPARE(seen, handed);
        QCOMPARE(s.Result, mrCancel);
        QVERIFY(!designer->LayoutChanged);
    }

    void anEmptyTableShowsTheBuiltInCaptions()
    {
        auto designer = OpenDesigner(true);
        const QStringList captions{"员工编号", "员工姓名", "性别",     "出生日期", "工作职业", "身份证号",
                                   "联系电话", "房产类别", "房型",     "建筑面积", "套内面积", "入住日期"};
        // Slots count from 1 and the list from 0: slot 12 takes captions[11], 入住日期, the same
        // caption whatASlotOpensWith finds for slot 12 on an empty table.
        for (int s = 1; s <= 12; ++s)
            QCOMPARE(designer->SpeedButton(s)->text(), captions[s - 1]);
        // Slots 13 to 20 have no built-in row. Slot 21 is left out of the loop because it is the
        // note's fixed place.
        for (int s = 13; s <= 20; ++s)
            QCOMPARE(designer->SpeedButton(s)->text(), QStringLiteral("未定义"));
        QCOMPARE(designer->SpeedButton(21)->text(), QStringLiteral("备注"));
        // Only the number, the name and the note stand on the mock-up.
        QStringList shown;
        // Direct children only, so that parts inside an editor are not taken for editors. The name
        // prefix drops labels and buttons, and isVisible() can be true here because OpenDesigner
        // has shown the window.
        for (QWidget* w : designer->Panel1->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w->objectName().startsWith(QLatin1String("QZDB")) && w->isVisible())
                shown << w->objectName();
        // Children come in the order of the parent's child list, so the names are sorted to
        // compare with the alphabetical list below.
        shown.sort();
        QCOMPARE(shown, (QStringList{"QZDBEdit_EMPLOYEE_ID", "QZDBEdit_EMPLOYEE_NAME", "QZDBEdit_EMPLOYEE_TEXT_NOTE"}));
    }

    // The dialog over the default rows: "确定" with the inputs; then the
    // message, the slot's button and stored values ("FIELD_NAME COLUMN value").
    void slotDialog_data()
    {
        // `chooser` is the text put into the column box, where a number before the kind picks the
        // column: "7字符字段" is EMPLOYEE_TEXT_FIELD7. `mode` 0 and 1 are the entries 直接输入 and 选择输入,
        // and -1 stands in the cases that pick no mode.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("chooser");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("sort");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("button");  // empty: refused
        QTest::addColumn<QStringList>("stored");
        // `refused` is an empty button text. An accepted case therefore has to name the caption it
        // expects, even 未定义 for a cleared slot, or slotDialog would check it as a refusal.
        const QString none, refused;

        // Column 6 is held by slot 10, so slot 13 may not take it. The message names the caption
        // of the slot that has it, and the row keeps order 10.
        QTest::newRow("a column another slot holds")
            << none << 13 << "手机" << "6字符字段" << -1 << false << "该字段已被定义为：联系电话\r\n不能重复定义" << refused
            << QStringList{"EMPLOYEE_TEXT_FIELD6 FIELD_ORDER 10"};
        // Mode 1 is stored as DT for a text column. The new row also gets its slot as order, the
        // widths 50 and 20, and 否 because the sort box is left unticked.
        QTest::newRow("a text column from a list")
            << none << 13 << "学历" << "7字符字段" << 1 << false << "" << "学历"
            << QStringList{"EMPLOYEE_TEXT_FIELD7 FIELD_FIND_TYPE DT", "EMPLOYEE_TEXT_FIELD7 FIELD_ORDER 13",
                           "EMPLOYEE_TEXT_FIELD7 FIELD_WIDTH 50", "EMPLOYEE_TEXT_FIELD7 FIELD_DISPLAY_WIDTH 20",
                           "EMPLOYEE_TEXT_FIELD7 FIELD_ORDER_TYPE 否", "EMPLOYEE_TEXT_FIELD7 FIELD_TYPE String"};
        QTest::newRow("a text column typed")
            << none << 13 << "学历" << "7字符字段" << 0 << true << "" << "学历"
            << QStringList{"EMPLOYEE_TEXT_FIELD7 FIELD_FIND_TYPE T", "EMPLOYEE_TEXT_FIELD7 FIELD_ORDER_TYPE 是"};
        // The expected value after the last blank is empty: reading FIELD_NAME of
        // EMPLOYEE_TEXT_FIELD7 has to give nothing, which means no row was stored for it.
        QTest::newRow("a caption another column carries")
            << none << 13 << "性别" << "7字符字段" << -1 << false << "字段名称重复" << refused
            << QStringList{"EMPLOYEE_TEXT_FIELD7 FIELD_NAME "};
        // Two rows are checked: the slot still belongs to EMPLOYEE_TEXT_FIELD2, and the number has
        // not been moved away from its order 0.
        QTest::newRow("the number only in slot 1")
            << none << 5 << "工号" << "编号字段" << -1 << false << "第一个字段才能是\"编号字段\"" << refused
            << QStringList{"EMPLOYEE_TEXT_FIELD2 FIELD_ORDER 5", "EMPLOYEE_ID FIELD_ORDER 0"};
        QTest::newRow("the name only in slot 2")
            << none << 5 << "名字" << "名称字段" << -1 << false << "第二个字段才能是\"名称字段\"" << refused
            << QStringList{"EMPLOYEE_TEXT_FIELD2 FIELD_ORDER 5"};
        QTest::newRow("the note only in slot 21")
            << none << 13 << "附注" << "备注字段" << -1 << false << "最后一个字段才能是\"备注字段\"" << refused
            << QStringList{"EMPLOYEE_TEXT_NOTE FIELD_ORDER 22"};
        // The column box takes free text, so the dialog has to check that it names a column. No
        // single value is compared here; the unchanged row count in slotDialog covers the table.
        QTest::newRow("typed text that names no column")
            << none << 13 << "学历" << "学历字段" << -1 << false << "字段类别错误" << refused << QStringList{};
        QTest::newRow("an empty slot needs a column")
            << none << 13 << "学历" << "" << -1 << false << "必须选择一个字段" << refused << QStringList{};
        // A caption of blanks counts as empty. For a generic slot this is a successful store that
        // removes the row, so the dialog closes with mrOk and the button goes back to 未定义.
        QTest::newRow("an emptied caption clears a generic slot")
            << none << 10 << "  " << "" << -1 << false << "" << "未定义" << QStringList{"EMPLOYEE_TEXT_FIELD6 FIELD_NAME "};
        // Clearing succeeds even where there is nothing to clear. The row of slot 10 is looked at
        // to show that no neighbour was deleted instead.
        QTest::newRow("clearing an empty slot deletes nothing")
            << none << 13 << "" << "" << -1 << false << "" << "未定义" << QStringList{"EMPLOYEE_TEXT_FIELD6 FIELD_ORDER 10"};
        // The same empty caption that clears a generic slot is refused for a key field, and the
        // old caption stays in the table.
        QTest::newRow("the number cannot be cleared")
            << none << 1 << "" << "" << -1 << false << "该字段是关键字段,必须输入字段名称" << refused
            << QStringList{"EMPLOYEE_ID FIELD_DISPLAY_NAME 员工编号"};
        // The fixed rows keep the list's order whatever slot shows them.
        QTest::newRow("the name renamed keeps its order")
            << none << 2 << " 姓名 " << "" << -1 << true << "" << "姓名"
            << QStringList{"EMPLOYEE_NAME FIELD_DISPLAY_NAME 姓名", "EMPLOYEE_NAME FIELD_ORDER 1",
                           "EMPLOYEE_NAME FIELD_WIDTH 20", "EMPLOYEE_NAME FIELD_FIND_TYPE T"};
        // The dialog works with slot number 21 while the stored row keeps 22, so the slot number
        // must not be written back as the order of a fixed row.
        QTest::newRow("the note renamed keeps its order")
            << none << 21 << "说明" << "" << -1 << false << "" << "说明"
            << QStringList{"EMPLOYEE_TEXT_NOTE FIELD_DISPLAY_NAME 说明", "EMPLOYEE_TEXT_NOTE FIELD_ORDER 22"};
        // With the row gone there is nothing to update, so one is inserted from the built-in
        // values: order 0 although the slot is 1, and width 20 where the default row had 13.
        QTest::newRow("a missing number row is stored at its list place")
            << "DELETE FROM SYS_EMPLOYEE_FIELD_TABLE WHERE FIELD_NAME = 'EMPLOYEE_ID'" << 1 << "工号" << "" << -1 << false
            << "" << "工号" << QStringList{"EMPLOYEE_ID FIELD_ORDER 0", "EMPLOYEE_ID FIELD_WIDTH 20"};
        // No column is chosen, so the slot keeps its own. The caption it already carries is no
        // duplicate of itself, its trailing blank is dropped, DT becomes T through mode 0, and the
        // display width goes from 4 to 20.
        QTest::newRow("keeping the column edits its own row")
            << none << 3 << "性别 " << "" << 0 << false << "" << "性别"
            << QStringList{"EMPLOYEE_TEXT_FIELD1 FIELD_FIND_TYPE T", "EMPLOYEE_TEXT_FIELD1 FIELD_ORDER 3",
                           "EMPLOYEE_TEXT_FIELD1 FIELD_DISPLAY_WIDTH 20"};
        // 性别 is still carried by the row being replaced, so the duplicate check must not count
        // that row. Afterwards EMPLOYEE_TEXT_FIELD1 has no row and EMPLOYEE_TEXT_FIELD9 stands at
        // order 3.
        QTest::newRow("another column takes the slot and the caption")
            << none << 3 << "性别" << "9字符字段" << -1 << false << "" << "性别"
            << QStringList{"EMPLOYEE_TEXT_FIELD1 FIELD_NAME ", "EMPLOYEE_TEXT_FIELD9 FIELD_ORDER 3"};
        // The kind of column outweighs the chosen mode: mode 0 would give T for text, but a date
        // is stored as D.
        QTest::newRow("a date is a date under 直接输入")
            << none << 13 << "离职日期" << "3日期字段" << 0 << false << "" << "离职日期"
            << QStringList{"EMPLOYEE_DATE_FIELD3 FIELD_FIND_TYPE D", "EMPLOYEE_DATE_FIELD3 FIELD_TYPE Date"};
        QTest::newRow("a number is typed")
            << none << 13 << "工资" << "3数据字段" << -1 << false << "" << "工资"
            << QStringList{"EMPLOYEE_NUMBER_FIELD3 FIELD_FIND_TYPE T", "EMPLOYEE_NUMBER_FIELD3 FIELD_TYPE Float"};
    }
    void slotDialog()
    {
        QFETCH(QString, setup);
        QFETCH(int, slot);
        QFETCH(QString, caption);
        QFETCH(QString, chooser);
        QFETCH(int, mode);
        QFETCH(bool, sort);
        QFETCH(QString, message);
        QFETCH(QString, button);
        QFETCH(QStringList, stored);
        auto designer = OpenDesigner();
        if (!setup.isEmpty())
            m_db->Exec(QStringList{setup});
        const QString before = designer->SpeedButton(slot)->text();
        // Counted after `setup`, so a row that the setup deleted is not held against the dialog.
        const int rowsBefore = RowCount();
        const TSlotSeen seen = PlaySlot(*designer, slot, {caption, chooser, mode, sort});
        // An accepted case expects an empty text here, so this line also checks that a successful
        // store shows no message.
        QCOMPARE(m_messages->Recorder.LastText(), message);
        // A refusal leaves the dialog open for another try. It is then left without storing, which
        // is why refused cases end with mrCancel below.
        QCOMPARE(seen.StayedOpen, button.isEmpty());
        if (button.isEmpty()) {
            QCOMPARE(seen.Result, mrCancel);
            QCOMPARE(designer->SpeedButton(slot)->text(), before);
            QVERIFY(!designer->LayoutChanged);
            // A changed count would betray a row inserted or deleted before the refusal, which the
            // values listed in `stored` might not show.
            QCOMPARE(RowCount(), rowsBefore);
        } else {
            QCOMPARE(seen.Result, mrOk);
            QCOMPARE(designer->SpeedButton(slot)->text(), button);
            QVERIFY(designer->LayoutChanged);
        }
        // The values are read from the database, so they prove the store itself and not just the
        // designer's picture of it.
        CheckLayoutValues(kEmployeeFieldTable, stored);
    }

    void theChooserSetsTheInputMode_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("free");
        // The date row already stands at 选择输入 before the entry is typed, so what shows for it is
        // the lock; the number rows have to change the mode as well.
        QTest::newRow("date") << "2日期字段" << "选择输入" << false;
        QTest::newRow("number") << "1数据字段" << "直接输入" << false;
        QTest::newRow("number column") << "编号字段" << "直接输入" << false;
        QTest::newRow("note") << "备注字段" << "直接输入" << false;
        // A text column leaves the mode as it was and free.
        QTest::newRow("text") << "9字符字段" << "选择输入" << true;
    }
    void theChooserSetsTheInputMode()
    {
        QFETCH(QString, entry);
        QFETCH(QString, mode);
        QFETCH(bool, free);
        TSelectEmployeeFieldForm f;
        // Slot 13 is a generic slot. In a fixed slot the mode box is locked from the start, as
        // screens() checks for slot 2, and the entry could not be seen to lock it.
        f.FieldOrder = QStringLiteral("13");
        f.show();
        // The mode is set to 选择输入 before the column is typed. Otherwise a box already at 直接输入
        // would pass the number cases without being switched.
        f.QZComboBox2->setCurrentIndex(1);
        f.QZComboBox1->setEditText(entry);
        QCOMPARE(f.QZComboBox2->currentText(), mode);
        QCOMPARE(f.QZComboBox2->isEnabled(), free);
        // Typing an entry must not add to the list or filter it: it has 25 entries in each case.
        QCOMPARE(f.QZComboBox1->count(), 25);
    }

    void aSavedSlotIsPlaced()
    {
        auto designer = OpenDesigner();
        PlaySlot(*designer, 13, {QStringLiteral("学历"), QStringLiteral("7字符字段"), 1});
        // The editor's name is made of its kind and its column: mode 1 gives a QZDBComboEdit_,
        // mode 0 a QZDBEdit_ as in aSlotsPreviewFollowsIt.
        auto* list = designer->findChild<QWidget*>(QStringLiteral("QZDBComboEdit_EMPLOYEE_TEXT_FIELD7"));
        // The mock-up has four slots to a row, 20 pixels apart. Slot 13 is the first of the fourth
        // row, so its top is 10 + 3 * 20 = 70 and its left edge 63.
        QCOMPARE(list->pos(), QPoint(63, 70));
        QCOMPARE(list->width(), 135);
        QVERIFY(list->isVisible());
        QCOMPARE(designer->SpeedButton(13)->text(), QStringLiteral("学历"));
        // A fixed slot changes its caption only.
        auto* name = designer->findChild<QWidget*>(QStringLiteral("QZDBEdit_EMPLOYEE_NAME"));
        PlaySlot(*designer, 2, {QStringLiteral("姓名")});
        QCOMPARE(designer->SpeedButton(2)->text(), QStringLiteral("姓名"));
        // The same rectangle as the grid gives slot 2: second place in the first row. Renaming
        // must neither move nor resize the editor.
        QCOMPARE(name->geometry(), QRect(264, 10, 135, 20));
    }

    // A slot's preview follows what the slot holds: cleared, the slot shows
    // none beside its 未定义; given another column, only the new column's
    // editor stands there. The mock-up is looked at as drawn.
    void aSlotsPreviewFollowsIt_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("chooser");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("previews");
        QTest::newRow("cleared") << 10 << "" << "" << -1 << "未定义" << QStringList{};
        // Slot 3 starts with a combo editor for EMPLOYEE_TEXT_FIELD1. Mode 0 and a new column
        // change both the kind and the name of the editor, so a leftover of the old one would
        // appear as a second entry.
        QTest::newRow("another column") << 3 << "性别" << "9字符字段" << 0 << "性别"
                                        << QStringList{"QZDBEdit_EMPLOYEE_TEXT_FIELD9"};
    }
    void aSlotsPreviewFollowsIt()
    {
        QFETCH(int, slot);
        QFETCH(QString, caption);
        QFETCH(QString, chooser);
        QFETCH(int, mode);
        QFETCH(QString, button);
        QFETCH(QStringList, previews);
        auto designer = OpenDesigner();
        // The window has to be on screen, because the helper below goes by isVisible() and the
        // picture at the end is taken from it.
        QVERIFY(QTest::qWaitForWindowExposed(designer.get()));
        // The place is asked from the designer's own grid by slot number, so the two cases need no
        // pixel values of their own.
        const TSlotGrid& grid = designer->Layout().Grid;
        // The editors shown in the slot's place of the mock-up.
        auto inSlot = [&] {
            QStringList names;
            // Searched anew at each call, since storing a slot removes and creates editors. An
            // editor counts when its corner lies exactly on the slot's place; tool buttons are
            // passed over because the slots' own buttons are of that class.
            for (QWidget* w : designer->Panel1->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (w->isVisible() && w->pos() == QPoint(grid.Left(slot), grid.Top(slot)) && !qobject_cast<QToolButton*>(w))
                    names << w->objectName();
            return names;
        };
        // The starting point: without one editor here beforehand, the empty list expected after
        // clearing would prove nothing.
        QCOMPARE(inSlot().size(), 1);
        const TSlotSeen seen = PlaySlot(*designer, slot, {caption, chooser, mode});
        QCOMPARE(seen.Result, int(mrOk));
        QCOMPARE(designer->SpeedButton(slot)->text(), button);
        QCOMPARE(inSlot(), previews);
        // Slot and row tag go into the file name, with blanks turned into hyphens, so the cases do
        // not overwrite each other: employee-designer-slot3-another-column.png.
        QVERIFY(designer->grab().save(
            QDir(ScreenshotFolder()).filePath(QStringLiteral("employee-designer-slot%1-%2.png").arg(slot).arg(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'))))));
    }

    void closingWritesNothing()
    {
        auto designer = OpenDesigner();
        // A new caption is typed before Esc, so there is something that could wrongly be stored.
        TSlotSeen s = PlaySlot(*designer, 5, {QStringLiteral("职业"), QString(), -1, false, TSlotEnd::Escape});
        QCOMPARE(s.Result, mrCancel);
        QVERIFY(!s.StayedOpen);
        // The second dialog is left untouched; together the two cover leaving with and without
        // input.
        s = PlaySlot(*designer, 6, kLookAtSlot);
        QCOMPARE(s.Result, mrCancel);
        QVERIFY(!designer->LayoutChanged);
        QCOMPARE(Stored(QStringLiteral("EMPLOYEE_TEXT_FIELD2"), "FIELD_DISPLAY_NAME"), QStringLiteral("身份证号"));
        QCOMPARE(RowCount(), 14);
    }

    void aRefusedStoreLeavesTheSlotAsItWas()
    {
        auto designer = OpenDesigner();
        // Giving slot 3 another column means removing one row and inserting another. Refusing just
        // the insert of the new column makes the store fail between the two.
        m_db->RefuseInserts(kEmployeeFieldTable, QStringLiteral("FIELD_NAME"), QStringLiteral("EMPLOYEE_TEXT_FIELD9"));
        const TSlotSeen s = PlaySlot(*designer, 3, {QStringLiteral("籍贯"), QStringLiteral("9字符字段")});
        QCOMPARE(m_messages->Recorder.LastText(), QStringLiteral("设置保存错误"));
        QVERIFY(s.StayedOpen);
        // The old row must still hold slot 3 after the failed insert. Were its removal kept, the
        // slot would have lost its column without getting the new one.
        QCOMPARE(Stored(QStringLiteral("EMPLOYEE_TEXT_FIELD1"), "FIELD_ORDER"), QStringLiteral("3"));
        QVERIFY(Stored(QStringLiteral("EMPLOYEE_TEXT_FIELD9"), "FIELD_ORDER").isEmpty());
        QCOMPARE(designer->SpeedButton(3)->text(), QStringLiteral("性别"));
        // The flag stays down after a failure, because the employee window takes it as the sign to
        // read the layout again.
        QVERIFY(!designer->LayoutChanged);
    }

    // The employee window reaches the designer by name, hands its layout
    // query over as a property and reads LayoutChanged back.
    void openedByName()
    {
        RegisterEmployeeForms();
        // Query and writer are set up by hand since OpenDesigner would also create the window, and
        // here RunLayoutDesigner has to do that by name.
        m_layout = std::make_unique<TQZQuery>();
        m_writer = std::make_unique<TQZUpdateSQL>();
        SetupEmployeeLayoutQuery(*m_layout, *m_writer);
        EnsureDefaultEmployeeFields(*m_layout);
        // The run without a store comes first. Both runs expect 性别 on slot 3 at opening, which
        // would fail if the rename had already been stored.
        for (const bool save : {false, true}) {
            QString slot3;
            // The runner answers for the modal dialog and lives for one pass of the loop; it has
            // to exist before RunLayoutDesigner opens the window. The caption is read before
            // PlaySlot can change it.
            TScopedModalRunner runner([&](QDialog& d) {
                auto& designer = dynamic_cast<TSetEmployeeFieldForm&>(d);
                designer.show();
                slot3 = designer.SpeedButton(3)->text();
                if (save)
                    PlaySlot(designer, 3, {QStringLiteral("男女")});
                // The result is mrCancel even after a store, so the value RunLayoutDesigner
                // returns has to come from LayoutChanged and not from how the window was closed.
                return int(mrCancel);
            });
            QCOMPARE(RunLayoutDesigner(QStringLiteral("SetEmployeeFieldForm"), m_layout.get(), nullptr), save);
            QCOMPARE(slot3, QStringLiteral("性别"));
        }
        QCOMPARE(Stored(QStringLiteral("EMPLOYEE_TEXT_FIELD1"), "FIELD_DISPLAY_NAME"), QStringLiteral("男女"));
    }

    void screens()
    {
        auto designer = OpenDesigner();
        QVERIFY(QTest::qWaitForWindowExposed(designer.get()));
        QCOMPARE(designer->windowTitle(), QStringLiteral("员工资料字段设置窗口"));
        QCOMPARE(designer->size(), QSize(809, 230));
        QCOMPARE(designer->SpeedButton(1)->text(), QStringLiteral("员工编号"));
        QCOMPARE(designer->SpeedButton(6)->geometry(), QRect(196, 30, 70, 20));
        QCOMPARE(designer->SpeedButton(21)->geometry(), QRect(0, 110, 65, 20));
        // Slot 12 reads 医疗保险 from the default rows, where an empty table would give the built-in
        // 入住日期.
        QCOMPARE(designer->SpeedButton(12)->text(), QStringLiteral("医疗保险"));
        QCOMPARE(designer->Label1->pos(), QPoint(176, 138));
        QCOMPARE(designer->Button_Close->geometry(), QRect(367, 22, 75, 25));
        QCOMPARE(designer->findChild<QWidget*>(QStringLiteral("QZDBComboEdit_EMPLOYEE_TEXT_FIELD1"))->pos(),
                 QPoint(466, 10));
        // The note takes the whole width below the slots: from 63 it runs 740 pixels to 803,
        // inside a window 809 wide.
        QCOMPARE(designer->findChild<QWidget*>(QStringLiteral("QZDBEdit_EMPLOYEE_TEXT_NOTE"))->geometry(),
                 QRect(63, 109, 740, 20));
        QVERIFY(designer->grab().save(QDir(ScreenshotFolder()).filePath(QStringLiteral("employee-field-designer.png"))));

        // The dialog is opened without a designer, so the values a slot would hand over are set by
        // hand, before show().
        TSelectEmployeeFieldForm dialog;
        dialog.FieldName = QStringLiteral("EMPLOYEE_NAME");
        dialog.DisplayName = QStringLiteral("员工姓名");
        dialog.FindType = QStringLiteral("T");
        dialog.FieldOrder = QStringLiteral("2");
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("字段选择窗口"));
        QCOMPARE(dialog.QZComboBox1->currentText(), QStringLiteral("名称字段"));
        // Slot 2 is a fixed slot: its column and input mode are locked, which leaves the caption
        // to be changed.
        QVERIFY(!dialog.QZComboBox1->isEnabled() && !dialog.QZComboBox2->isEnabled());
        QVERIFY(dialog.grab().save(QDir(ScreenshotFolder()).filePath(QStringLiteral("employee-slot-dialog.png"))));
    }
};

QTEST_MAIN(TestEmployeeFieldForms)
#include "tst_employeefieldforms.moc"
