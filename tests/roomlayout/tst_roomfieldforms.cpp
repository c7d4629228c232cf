// QZ_DB_TEST
// The room field designer and its slot dialog as a user drives them on the
// default layout: what each slot's dialog is opened with, its refusals and
// saves (what is stored, what the slot's button says, whether the browser is
// told of a change), Esc, a save the server refuses, and both windows as
// they look.
#include "QZComboEditUnit.h"
#include "QZDataBaseUnit.h"
#include "QZEditUnit.h"
#include "QZMessageService.h"
#include "QZModalRunner.h"
#include "QZQueryUnit.h"
#include "QZRoomFieldUnit.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"
#include "QZTestDb.h"
#include "QZTestPictures.h"
#include "QZTestSlotDialog.h"
#include "QZUpdateSQL.h"
#include "SelectRoomFieldFormUnit.h"
#include "SetRoomFieldFormUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

namespace {

// Gives an empty string when the column has no row, which the tests use to show that a row is
// gone.
QString Stored(const QString& field, const char* column) { return StoredLayoutValue(kRoomFieldTable, field, column); }
int RowCount() { return LayoutRowCount(kRoomFieldTable); }
// The input for opening a slot just to read what the dialog shows and closing it unsaved.
const TSlotInput& kLook = kLookAtSlot;

} // namespace

class TestRoomFieldForms : public QObject {
    Q_OBJECT
private:
    // cleanup() releases these by hand: the layout query and its writer before the database they
    // work on, and the message recorder last, so a box raised while the rest goes down is still
    // caught.
    std::unique_ptr<TQZTestDb> m_db;
    // No box ever waits for a user here.
    std::unique_ptr<TScopedMessageRecorder> m_messages;
    // The designer only holds a plain pointer to this query. Each test keeps its designer in a
    // local variable, which is gone before cleanup() releases the query.
    std::unique_ptr<TQZQuery> m_layout;
    std::unique_ptr<TQZUpdateSQL> m_writer;

    // The designer as the browser opens it: on the browser's layout query.
    std::unique_ptr<TSetRoomFieldForm> OpenDesigner()
    {
        m_layout = std::make_unique<TQZQuery>();
        m_writer = std::make_unique<TQZUpdateSQL>();
        SetupRoomLayoutQuery(*m_layout, *m_writer);
        // Seeded before the window is created, so the slots start from the 26 default rows.
        EnsureDefaultRoomFields(*m_layout);
        auto designer = std::make_unique<TSetRoomFieldForm>();
        designer->LayoutQuery = m_layout.get();
        designer->show();
        return designer;
    }

private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }
    void init()
    {
        InitSessionValues();
        m_messages = std::make_unique<TScopedMessageRecorder>();
        m_db = std::make_unique<TQZTestDb>();
        QVERIFY(CreateTables(m_db->Link()));
    }
    void cleanup()
    {
        m_layout.reset();
        m_writer.reset();
        m_db.reset();
        m_messages.reset();
    }

    // An empty chooser text or a mode of -1 leaves that box as the dialog opened it; mode 0 is
    // 直接输入 and 1 is 选择输入. The caption is different: an empty one is real input and asks to clear
    // the slot. In the last column a name and column with nothing after them mean that no such row
    // may exist.
    void slotDialog_data()
    {
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("chooser");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("button");     // the slot button afterwards; empty: a refusal
        QTest::addColumn<QStringList>("stored"); // "FIELD_NAME COLUMN value"
        const QStringList none;
        const QString refused;

        // Slot 5 is asked to take the room number, which belongs to slot 1 alone. Both rows must
        // keep their slots.
        QTest::newRow("the room number only in slot 1")
            << none << 5 << "楼号" << "房号字段" << -1 << "第一个字段才能是\"房号字段\"" << refused
            << QStringList{"BUILD_AREA FIELD_ORDER 5", "ROOM_ID FIELD_ORDER 1"};
        // 户型 is the caption of the room model in slot 2, so slot 5 may not use it as well.
        QTest::newRow("another column's caption")
            << none << 5 << "户型" << "" << -1 << "字段名称重复" << refused
            << QStringList{"BUILD_AREA FIELD_DISPLAY_NAME 建筑面积"};
        // The new caption is unique, so only the column is in conflict. The message names the
        // holder by its caption, 合同编号 in slot 16.
        QTest::newRow("a column another slot holds")
            << none << 5 << "合同号" << "1字符字段" << -1 << "该字段已被定义为：合同编号\r\n不能重复定义" << refused
            << QStringList{"BUILD_AREA FIELD_ORDER 5", "ROOM_TEXT_FIELD1 FIELD_ORDER 16"};
        QTest::newRow("the room number cannot be cleared")
            << none << 1 << "" << "" << -1 << "该字段是关键字段,必须输入字段名称" << refused
            << QStringList{"ROOM_ID FIELD_DISPLAY_NAME 房号"};
        // Two blanks count as an empty caption, so a key column cannot be cleared by typing
        // spaces.
        QTest::newRow("the remark cannot be cleared")
            << none << 33 << "  " << "" << -1 << "该字段是关键字段,必须输入字段名称" << refused
            << QStringList{"ROOM_TEXT_NOTE FIELD_DISPLAY_NAME 备注"};
        // The slot's row is deleted first, so the dialog opens without a column and the typed text
        // is all there is to go by.
        QTest::newRow("typed text that names no column")
            << QStringList{"DELETE FROM SYS_ROOM_FIELD_TABLE WHERE FIELD_ORDER = 5"} << 5 << "面积" << "建筑" << -1
            << "字段类别错误" << refused << QStringList{"BUILD_AREA FIELD_NAME "};
        // Slot 22 is one of the slots the default layout leaves free, so no column is there to
        // fall back on.
        QTest::newRow("an empty slot needs a column")
            << none << 22 << "新字段" << "" << -1 << "必须选择一个字段" << refused << QStringList{};
        // Clearing deletes the row itself; it does not keep a row with a blank caption.
        QTest::newRow("an empty caption clears the slot")
            << none << 5 << "" << "" << -1 << "" << "未定义" << QStringList{"BUILD_AREA FIELD_NAME "};
        // Still counts as a save: the dialog ends with OK and the designer reports a change,
        // though there was no row to remove.
        QTest::newRow("clearing an empty slot deletes nothing")
            << none << 22 << "" << "" << -1 << "" << "未定义" << QStringList{"BUILD_AREA FIELD_ORDER 5"};
        // The second text column is freed first, otherwise it would be refused as held by another
        // slot. Keeping the caption is allowed because the only row using it is the one being
        // replaced, and that row must be gone afterwards.
        QTest::newRow("the caption moves to another text column")
            << QStringList{"DELETE FROM SYS_ROOM_FIELD_TABLE WHERE FIELD_NAME = 'ROOM_TEXT_FIELD2'"} << 16 << "合同编号"
            << "2字符字段" << -1 << "" << "合同编号"
            << QStringList{"ROOM_TEXT_FIELD1 FIELD_NAME ", "ROOM_TEXT_FIELD2 FIELD_ORDER 16",
                           "ROOM_TEXT_FIELD2 FIELD_DISPLAY_NAME 合同编号", "ROOM_TEXT_FIELD2 FIELD_FIND_TYPE T",
                           "ROOM_TEXT_FIELD2 FIELD_ORDER_TYPE 否"};
        // The mode decides the stored find type of a text column: DT when chosen from a list, T
        // when typed directly as in the row above.
        QTest::newRow("a text column chosen from a list")
            << none << 19 << "电话" << "" << 1 << "" << "电话"
            << QStringList{"ROOM_TEXT_FIELD3 FIELD_FIND_TYPE DT", "ROOM_TEXT_FIELD3 FIELD_DISPLAY_NAME 电话"};
        // Choosing from a list would give an ordinary text column DT; the room model gets ES
        // instead.
        QTest::newRow("the room model is always stored for its picker")
            << none << 2 << "房型" << "" << 1 << "" << "房型" << QStringList{"ROOM_MODEL FIELD_FIND_TYPE ES"};
        // The column's default row is removed so that it can move to slot 22. Its widths of 10 and
        // 8 are not entered here; they come with the chosen column.
        QTest::newRow("the sale basis is a list even under 直接输入")
            << QStringList{"DELETE FROM SYS_ROOM_FIELD_TABLE WHERE FIELD_NAME = 'SELL_AREA'"} << 22 << "销售方式"
            << "销售面积字段" << 0 << "" << "销售方式"
            << QStringList{"SELL_AREA FIELD_FIND_TYPE DT", "SELL_AREA FIELD_ORDER 22", "SELL_AREA FIELD_WIDTH 10",
                           "SELL_AREA FIELD_DISPLAY_WIDTH 8"};
        // The seed stores String as this column's type, so the first save from the dialog changes
        // it to Date even if only the caption was edited.
        QTest::newRow("a date stays a date")
            << none << 15 << "签约日期" << "" << -1 << "" << "签约日期"
            << QStringList{"SELL_DATE FIELD_FIND_TYPE D", "SELL_DATE FIELD_TYPE Date"};
        // The caption stays the same, yet the save is not neutral: the display width goes from the
        // seeded 13 to 20.
        QTest::newRow("a saved room number takes the catalogue's widths")
            << none << 1 << "房号" << "" << -1 << "" << "房号"
            << QStringList{"ROOM_ID FIELD_WIDTH 50", "ROOM_ID FIELD_DISPLAY_WIDTH 20", "ROOM_ID FIELD_ORDER 1"};
    }
    void slotDialog()
    {
        QFETCH(QStringList, setup);
        QFETCH(int, slot);
        QFETCH(QString, caption);
        QFETCH(QString, chooser);
        QFETCH(int, mode);
        QFETCH(QString, message);
        QFETCH(QString, button);
        QFETCH(QStringList, stored);
        auto designer = OpenDesigner();
        // Runs after the designer has seeded the table, because the statements take away default
        // rows. Run earlier, they would find nothing to delete.
        m_db->Exec(setup);
        // Read before the dialog is played, as a refusal must leave exactly this text on the
        // button.
        const QString before = designer->SpeedButton(slot)->text();
        const int rowsBefore = RowCount();
        const TSlotSeen seen = PlaySlot(*designer, slot, {caption, chooser, mode});
        QCOMPARE(m_messages->Recorder.LastText(), message);
        // The button column decides which outcome is expected: empty means the dialog refused the
        // input and stayed open, any text means it saved and closed.
        QCOMPARE(seen.StayedOpen, button.isEmpty());
        if (button.isEmpty()) {
            // A refused dialog does not close by itself, so it is cancelled in the end and must
            // not return OK.
            QCOMPARE(seen.Result, mrCancel);
            QCOMPARE(designer->SpeedButton(slot)->text(), before);
            QVERIFY(!designer->LayoutChanged);
            QCOMPARE(RowCount(), rowsBefore);
        } else {
            QCOMPARE(seen.Result, mrOk);
            QCOMPARE(designer->SpeedButton(slot)->text(), button);
            // This flag is how the browser learns that the layout must be read again, so it may be
            // set only after a save.
            QVERIFY(designer->LayoutChanged);
        }
        CheckLayoutValues(kRoomFieldTable, stored);
    }

    // Checks which boxes can be changed as well as their contents: an ordinary text column leaves
    // chooser and mode free, the room model and the date fix the mode, and the remark fixes both.
    void whatEachSlotOpensWith()
    {
        auto designer = OpenDesigner();
        TSlotSeen s = PlaySlot(*designer, 19, kLook);
        QCOMPARE(s.FieldName, QStringLiteral("ROOM_TEXT_FIELD3"));
        QCOMPARE(s.DisplayName, QStringLiteral("联系电话"));
        QCOMPARE(s.Chooser, QStringLiteral("3字符字段"));
        QCOMPARE(s.Mode, QStringLiteral("直接输入"));
        QVERIFY(s.ChooserFree && s.ModeFree);
        s = PlaySlot(*designer, 2, kLook);
        QCOMPARE(s.Chooser, QStringLiteral("户型字段"));
        // The seed marks the room model as a sort column, and the dialog has to show it.
        QVERIFY(s.Sorted);
        QVERIFY(s.ChooserFree && !s.ModeFree);
        s = PlaySlot(*designer, 15, kLook);
        QCOMPARE(s.Mode, QStringLiteral("选择输入"));
        QVERIFY(!s.ModeFree);
        s = PlaySlot(*designer, 33, kLook);
        QCOMPARE(s.Chooser, QStringLiteral("备注字段"));
        QVERIFY(!s.ChooserFree && !s.ModeFree);
        s = PlaySlot(*designer, 22, kLook);
        // An empty slot opens blank and with both boxes free, because nothing is known about its
        // column yet.
        QVERIFY(s.FieldName.isEmpty() && s.DisplayName.isEmpty() && s.Chooser.isEmpty());
        QVERIFY(s.ChooserFree && s.ModeFree);
        // Closing every one of them with "关闭" changed nothing.
        QVERIFY(!designer->LayoutChanged);
        QCOMPARE(RowCount(), 26);

        // Without rows slots 1 and 33 open with their column's values.
        m_db->Exec(QStringLiteral("DELETE FROM SYS_ROOM_FIELD_TABLE"));
        s = PlaySlot(*designer, 1, kLook);
        QCOMPARE(s.FieldName, QStringLiteral("ROOM_ID"));
        QCOMPARE(s.DisplayName, QStringLiteral("房号"));
        // These differ from the 50 and 20 that a save stores for the same column.
        QCOMPARE(s.FieldWidth + "/" + s.DisplayWidth, QStringLiteral("20/13"));
        QVERIFY(!s.ChooserFree);
        s = PlaySlot(*designer, 33, kLook);
        QCOMPARE(s.FieldName + "/" + s.FieldWidth + "/" + s.DisplayWidth, QStringLiteral("ROOM_TEXT_NOTE/160/80"));
    }

    // Of the six kinds of column only plain text lets the user choose the mode; the others set it
    // and lock the box.
    void theChooserSetsTheInputMode_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("free");
        QTest::newRow("date") << "2日期字段" << "选择输入" << false;
        QTest::newRow("number") << "1数据字段" << "直接输入" << false;
        QTest::newRow("text") << "9字符字段" << "直接输入" << true;
        QTest::newRow("room model") << "户型字段" << "选择输入" << false;
        QTest::newRow("salesman") << "销售代表字段" << "选择输入" << false;
        QTest::newRow("money") << "房款金额字段" << "直接输入" << false;
    }
    void theChooserSetsTheInputMode()
    {
        QFETCH(QString, entry);
        QFETCH(QString, mode);
        QFETCH(bool, free);
        TSelectRoomFieldForm f;
        // The order of a free slot is given and no column, so the chosen entry alone determines
        // the mode.
        f.FieldOrder = QStringLiteral("22");
        f.show();
        // Starts from 选择输入, so the entries that must end at 直接输入 only pass if the chooser really
        // switches the mode.
        f.QZComboBox2->setCurrentIndex(1);
        // Sets the text as typing would, without picking an entry from the list; the mode has to
        // follow typed text too.
        f.QZComboBox1->setEditText(entry);
        QCOMPARE(f.QZComboBox2->currentText(), mode);
        QCOMPARE(f.QZComboBox2->isEnabled(), free);
    }

    void aSavedSlotIsPlacedAndReadAgain()
    {
        auto designer = OpenDesigner();
        PlaySlot(*designer, 22, {QStringLiteral("面积系数"), QStringLiteral("1数据字段"), -1, true});
        QVERIFY(designer->LayoutChanged);
        QCOMPARE(designer->SpeedButton(22)->text(), QStringLiteral("面积系数"));
        auto* placeholder = designer->findChild<QWidget*>(QStringLiteral("QZDBEdit_NUMBER_FIELD1"));
        // The checked positions fit four slots to a row, 20 pixels apart. Slot 22 is second in the
        // sixth row, so y is 10 + 5 * 20 = 110, and x is that of slot 6's column: its button
        // starts at 208 and the edit at 286.
        QCOMPARE(placeholder->pos(), QPoint(286, 110));
        // The placeholder must be shown, not merely moved, once a row assigns its column to a
        // slot.
        QVERIFY(!placeholder->isHidden());
        // The row just saved, read again from the table.
        const TSlotSeen again = PlaySlot(*designer, 22, kLook);
        QCOMPARE(again.FieldName, QStringLiteral("ROOM_NUMBER_FIELD1"));
        QCOMPARE(again.DisplayName, QStringLiteral("面积系数"));
        QVERIFY(again.Sorted);
        QCOMPARE(Stored(QStringLiteral("ROOM_NUMBER_FIELD1"), "FIELD_ORDER_TYPE"), QStringLiteral("是"));
    }

    void escapeClosesWithoutSaving()
    {
        auto designer = OpenDesigner();
        // The caption is changed before Esc is pressed, so there is an edit to lose.
        const TSlotSeen s = PlaySlot(*designer, 5, {QStringLiteral("改名"), QString(), -1, false, TSlotEnd::Escape});
        QCOMPARE(s.Result, mrCancel);
        QVERIFY(!s.StayedOpen);
        QVERIFY(!designer->LayoutChanged);
        QCOMPARE(Stored(QStringLiteral("BUILD_AREA"), "FIELD_ORDER"), QStringLiteral("5"));
        QCOMPARE(designer->SpeedButton(5)->text(), QStringLiteral("建筑面积"));
    }

    // Moving a caption to another column takes a delete and an insert. Here the insert fails, and
    // the old row must still be in slot 16; otherwise the slot would lose its column through a
    // save that never succeeded.
    void aRefusedSaveLeavesTheSlotAsItWas()
    {
        auto designer = OpenDesigner();
        // The target column must be free, or the dialog would refuse it itself and never reach the
        // server.
        m_db->Exec(QStringLiteral("DELETE FROM SYS_ROOM_FIELD_TABLE WHERE FIELD_NAME = 'ROOM_TEXT_FIELD2'"));
        m_db->RefuseInserts(kRoomFieldTable, QStringLiteral("FIELD_NAME"), QStringLiteral("ROOM_TEXT_FIELD2"));
        const TSlotSeen s = PlaySlot(*designer, 16, {QStringLiteral("合同编号"), QStringLiteral("2字符字段")});
        QCOMPARE(m_messages->Recorder.LastText(), QStringLiteral("设置保存错误"));
        // After a failed save the dialog stays open just as after a refusal, so the user's input
        // is not lost.
        QVERIFY(s.StayedOpen);
        QCOMPARE(Stored(QStringLiteral("ROOM_TEXT_FIELD1"), "FIELD_ORDER"), QStringLiteral("16"));
        QVERIFY(Stored(QStringLiteral("ROOM_TEXT_FIELD2"), "FIELD_ORDER").isEmpty());
        QVERIFY(!designer->LayoutChanged);
        // Once the server takes it, the same dialog saves.
        m_db->AcceptInserts(kRoomFieldTable);
        PlaySlot(*designer, 16, {QStringLiteral("合同编号"), QStringLiteral("2字符字段")});
        QCOMPARE(Stored(QStringLiteral("ROOM_TEXT_FIELD2"), "FIELD_ORDER"), QStringLiteral("16"));
        // Only a successful save removes the old column's row; two rows for slot 16 would be as
        // wrong as none.
        QVERIFY(Stored(QStringLiteral("ROOM_TEXT_FIELD1"), "FIELD_ORDER").isEmpty());
    }

    // Both windows as a user sees them, saved as pictures.
    void screens()
    {
        auto designer = OpenDesigner();
        // Waits until the window is really on screen, so that geometry and picture are taken from
        // the finished window.
        QVERIFY(QTest::qWaitForWindowExposed(designer.get()));
        QCOMPARE(designer->windowTitle(), QStringLiteral("房产字段设置窗口"));
        QCOMPARE(designer->size(), QSize(849, 299));
        QCOMPARE(designer->SpeedButton(1)->text(), QStringLiteral("房号"));
        QCOMPARE(designer->SpeedButton(6)->geometry(), QRect(208, 30, 80, 20));
        QCOMPARE(designer->SpeedButton(24)->text(), QStringLiteral("未定义"));
        // Slot 33 is alone in the ninth row, 10 + 8 * 20 = 170, following the same four-to-a-row
        // grid.
        QCOMPARE(designer->SpeedButton(33)->geometry(), QRect(0, 170, 77, 20));
        QCOMPARE(designer->Button_Close->geometry(), QRect(367, 22, 75, 25));
        QCOMPARE(designer->Label1->pos(), QPoint(155, 196));
        auto* area = designer->findChild<QWidget*>(QStringLiteral("QZDBEdit_BUILD_AREA"));
        QCOMPARE(area->geometry(), QRect(75, 30, 135, 20));
        QVERIFY(designer->findChild<TQZDBComboEdit*>(QStringLiteral("QZDBComboEdit_SELL_DATE"))->isVisible());
        QVERIFY(designer->grab().save(QDir(ScreenshotFolder()).filePath(QStringLiteral("room-field-designer.png"))));

        TSelectRoomFieldForm dialog;
        dialog.FieldName = QStringLiteral("ROOM_TEXT_FIELD3");
        dialog.DisplayName = QStringLiteral("联系电话");
        // The fields are filled by hand before show(), with no designer or table behind them. DT
        // differs from the default layout, where this slot opens with 直接输入, and must select 选择输入.
        dialog.FindType = QStringLiteral("DT");
        dialog.FieldOrder = QStringLiteral("19");
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("字段选择窗口"));
        QCOMPARE(dialog.size(), QSize(369, 149));
        QCOMPARE(dialog.QZEdit1->text(), QStringLiteral("联系电话"));
        QCOMPARE(dialog.QZComboBox1->currentText(), QStringLiteral("3字符字段"));
        QCOMPARE(dialog.QZComboBox1->count(), 34);
        QCOMPARE(dialog.QZComboBox2->currentText(), QStringLiteral("选择输入"));
        QCOMPARE(dialog.QZEdit1->pos(), QPoint(34, 32));
        QCOMPARE(dialog.QZComboBox2->pos(), QPoint(236, 32));
        QCOMPARE(dialog.CheckBox1->text(), QStringLiteral("是排序字段"));
        // mapTo gives the button's place in the dialog's own coordinates, whatever widget it sits
        // in; the expected y is 97 + 13 = 110.
        QCOMPARE(dialog.Button_ok->mapTo(&dialog, QPoint()), QPoint(107, 97 + 13));
        QCOMPARE(dialog.Button_Close->text(), QStringLiteral("关闭"));
        QVERIFY(dialog.grab().save(QDir(ScreenshotFolder()).filePath(QStringLiteral("room-slot-dialog.png"))));
    }
};

QTEST_MAIN(TestRoomFieldForms)
#include "tst_roomfieldforms.moc"
