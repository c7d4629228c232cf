// QZ_DB_TEST
// The viewing-client and contact-log field designers, their slot dialogs
// and the contact log's title as an administrator drives them: what a slot's
// dialog is handed, the stores and refusals that differ from the other
// layouts, the previews placed, the title stored, and the windows as they look.
#include "ClientFieldFormsUnit.h"
#include "ClientFieldUnit.h"
#include "QZDataBaseUnit.h"
#include "QZEditUnit.h"
#include "QZIdTableUnit.h"
#include "QZLayoutDesignerUnit.h"
#include "QZMessageService.h"
#include "QZModalRunner.h"
#include "QZQueryUnit.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"
#include "QZTestDb.h"
#include "QZTestPictures.h"
#include "QZTestSlotDialog.h"
#include "QZUpdateSQL.h"
#include "SetTitleNameFormUnit.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

namespace {

// The parameters are not in the order of the struct: mode comes before width here and type comes
// last, so that most rows can stop after the caption. A short row such as Row(2, "CLIENT_NAME",
// ...) becomes a String column typed directly, 50 wide and 20 on screen. Captions are read as
// UTF-8 because they are Chinese; the other texts are plain ASCII.
TLayoutFieldRow Row(int order, const char* field, const char* caption, const char* mode = "T", int width = 50,
                    int displayWidth = 20, const char* type = "String")
{
    return {order, QString::fromLatin1(field), QString::fromUtf8(caption), QString::fromLatin1(type),
            QString::fromLatin1(mode), width, displayWidth, {}};
}

// The rows the viewing-client window writes into empty tables.
std::vector<TLayoutFieldRow> ClientRows()
{
    // Several cases lean on these slots: 7 to 9 and 11 to 20 are free, so slot 13 serves as the
    // empty one, and seeClientPlacement reaches the phone by its index 2. Moving or inserting a
    // row changes what those cases test.
    return {Row(1, "CLIENT_ID", "客户编号", "T", 20, 13), Row(2, "CLIENT_NAME", "客户名称"),
            Row(3, "CLIENT_PHONE", "联系电话"),         Row(4, "TEXT_FIELD1", "客户类别", "DT"),
            Row(5, "DATE_FIELD1", "接待日期", "D", 0, 10, "Date"), Row(6, "CLIENT_EMPLOYEE_NAME", "接待员工", "DT"),
            Row(10, "NUMBER_FIELD1", "需求面积", "T", 0, 10, "Float"), Row(21, "TEXT_NOTE", "客户备注", "T", 160, 80)};
}
std::vector<TLayoutFieldRow> DemandRows()
{
    // The two time columns are mode D but of type String, 17 wide. Slots 6 to 20 stay free, and
    // clientDemandOpening removes TRANSACT_DATE_TIME by its index 2, so the order of this list
    // matters.
    return {Row(1, "DEMAND_ID", "往来编号", "T", 20, 13),        Row(2, "DEMAND_DATE_TIME", "往来时间", "D", 17, 17),
            Row(3, "TRANSACT_DATE_TIME", "结束时间", "D", 17, 17), Row(4, "DEMAND_TEXT_FIELD1", "往来情况", "T", 50, 40),
            Row(5, "DEMAND_TEXT_FIELD2", "客户反馈", "T", 50, 40), Row(21, "DEMAND_TEXT_NOTE", "备注", "T", 160, 80)};
}

QString Handed(const TSlotSeen& s)
{
    // Puts what the dialog was handed into one comparable text, the slot number last. A slot
    // without a field therefore reads as six empty parts and its number, "||||||5" for slot 5.
    return QStringList{s.FieldName, s.DisplayName, s.FieldType, s.FindType, s.FieldWidth, s.DisplayWidth, s.FieldOrder}
        .join(QLatin1Char('|'));
}

int TabOrderOf(QWidget* w) { return LayoutTabOrder(w); }

} // namespace

// The cases share no data: init() builds a new database, message recorder and session values for
// each run, data rows included, and cleanup() drops them. A case opens a designer over m_layout,
// plays a slot's dialog through PlaySlot, then compares the message, the stored columns and the
// preview widgets.
class TestClientFieldForms : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TQZTestDb> m_db;
    std::unique_ptr<TScopedMessageRecorder> m_messages;
    // Owned here; the designers get a bare pointer to it as their LayoutQuery.
    std::unique_ptr<TQZQuery> m_layout;
    std::unique_ptr<TQZUpdateSQL> m_writer;

    void OpenLayout(const QString& table, const std::vector<TLayoutFieldRow>& rows)
    {
        // The query is replaced before the writer, so an earlier query is gone before the writer
        // it was set up with is destroyed.
        m_layout = std::make_unique<TQZQuery>();
        m_writer = std::make_unique<TQZUpdateSQL>();
        SetupLayoutQuery(*m_layout, *m_writer, table, QStringLiteral("SELECT * FROM %1 ORDER BY FIELD_ORDER").arg(table));
        // An empty list leaves the table without rows, which is how the cases on an empty layout
        // start. Any other list goes through EnsureDefaultLayoutFields, which fills the table that
        // init() has just created.
        if (rows.empty())
            m_layout->OpenData();
        else
            EnsureDefaultLayoutFields(*m_layout, table, rows);
    }
    // TDesigner is one of the two designer forms. The layout query is assigned before show(), so
    // the window is never up without it. The caller owns the designer, the fixture keeps the
    // query.
    template <class TDesigner>
    std::unique_ptr<TDesigner> Open(const QString& table, const std::vector<TLayoutFieldRow>& rows)
    {
        OpenLayout(table, rows);
        auto designer = std::make_unique<TDesigner>();
        designer->LayoutQuery = m_layout.get();
        designer->show();
        return designer;
    }
    QString Stored(const QString& table, const char* field, const char* column)
    {
        return StoredLayoutValue(table, QString::fromLatin1(field), column);
    }

private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }
    void init()
    {
        // The session values are reset before the title is set, so the reset cannot undo it. The
        // contact-log designer takes its window caption from this title, as theTitle() checks.
        InitSessionValues();
        SessionDemandShowName = QStringLiteral("看房客户往来");
        m_messages = std::make_unique<TScopedMessageRecorder>();
        m_db = std::make_unique<TQZTestDb>();
        // A failed check in init() makes Qt Test skip the body of the case, so no case runs on
        // missing tables.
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

    void seeClientOnAnEmptyTable()
    {
        // With no rows stored the buttons still carry captions, but these belong to the mock-up.
        // Slot 5 reads 来访日期 and yet hands its dialog no field, while the note in slot 21 is handed
        // over complete.
        auto d = Open<TSetSeeClientFieldForm>(kClientFieldTable, {});
        const QStringList captions{"客户编号", "客户名称", "未定义", "未定义", "来访日期", "联系电话", "未定义", "邮编"};
        // Slots count from 1, the caption list from 0.
        for (int s = 1; s <= 8; ++s)
            QCOMPARE(d->SpeedButton(s)->text(), captions[s - 1]);
        for (int s = 9; s <= 20; ++s)
            QCOMPARE(d->SpeedButton(s)->text(), QStringLiteral("未定义"));
        QCOMPARE(d->SpeedButton(21)->text(), QStringLiteral("备注"));
        QCOMPARE(Handed(PlaySlot(*d, 5, kLookAtSlot)), QStringLiteral("||||||5"));
        QCOMPARE(Handed(PlaySlot(*d, 21, kLookAtSlot)), QStringLiteral("TEXT_NOTE|备注|String|T|160|80|21"));
        // The number and name buttons open nothing.
        QVERIFY(!d->SpeedButton(1)->isEnabled());
        QVERIFY(!PlaySlot(*d, 2, kLookAtSlot).Opened);
    }

    // The viewing-client dialog on its rows: inputs → message, stored values.
    void seeClientSlotDialog_data()
    {
        // Each row gives the slot to open, the caption to type, the entry to choose, the input
        // mode, the message expected and the values to find afterwards. An empty chooser picks
        // nothing: slot 3 then keeps its CLIENT_PHONE, while the free slot 13 is refused for want
        // of a column. An empty message stands for a successful store.
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("chooser");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("stored");
        // Slot 6 already holds CLIENT_EMPLOYEE_NAME, so choosing it again for slot 13 is refused,
        // and the message names it by its stored caption, 接待员工.
        QTest::newRow("the employee in charge is a list under 直接输入")
            << 13 << "业务员" << "主管员工字段" << 0 << "该字段已被定义为：接待员工\r\n不能重复定义" << QStringList{};
        // Mode 0 is asked for, yet DT is stored: this column stays a list whatever the dialog
        // says. The phone in the next case does follow the mode and turns from T to DT.
        QTest::newRow("the employee in charge stored as a list")
            << 6 << "置业顾问" << "" << 0 << "" << QStringList{"CLIENT_EMPLOYEE_NAME FIELD_FIND_TYPE DT",
                                                              "CLIENT_EMPLOYEE_NAME FIELD_DISPLAY_NAME 置业顾问"};
        QTest::newRow("the phone from a list") << 3 << "电话" << "" << 1 << "" << QStringList{"CLIENT_PHONE FIELD_FIND_TYPE DT"};
        QTest::newRow("an empty slot needs a column") << 13 << "籍贯" << "" << -1 << "必须选择一个字段" << QStringList{};
        // The stored value is checked after a refusal too, to show that the note's row did not
        // move from slot 21 to slot 13.
        QTest::newRow("the note only in slot 21")
            << 13 << "说明" << "备注字段" << -1 << "最后一个字段才能是\"备注字段\"" << QStringList{"TEXT_NOTE FIELD_ORDER 21"};
        QTest::newRow("text column 6 holds 160")
            << 13 << "地址" << "6字符字段" << -1 << "" << QStringList{"TEXT_FIELD6 FIELD_WIDTH 160", "TEXT_FIELD6 FIELD_ORDER 13"};
        QTest::newRow("the note renamed in its slot")
            << 21 << "备注" << "" << -1 << "" << QStringList{"TEXT_NOTE FIELD_DISPLAY_NAME 备注", "TEXT_NOTE FIELD_ORDER 21"};
        // An empty caption is refused for the note. In the contact log the number in slot 1 can be
        // cleared this way.
        QTest::newRow("the note cannot be cleared")
            << 21 << "" << "" << -1 << "该字段是关键字段,必须输入字段名称" << QStringList{"TEXT_NOTE FIELD_ORDER 21"};
    }
    void seeClientSlotDialog()
    {
        QFETCH(int, slot);
        QFETCH(QString, caption);
        QFETCH(QString, chooser);
        QFETCH(int, mode);
        QFETCH(QString, message);
        QFETCH(QStringList, stored);
        auto d = Open<TSetSeeClientFieldForm>(kClientFieldTable, ClientRows());
        const TSlotSeen s = PlaySlot(*d, slot, {caption, chooser, mode});
        // One expectation drives three checks. Without a message the dialog has closed and
        // LayoutChanged is set; with one the dialog is still open for a correction and
        // LayoutChanged stays false.
        QCOMPARE(m_messages->Recorder.LastText(), message);
        QCOMPARE(s.StayedOpen, !message.isEmpty());
        QCOMPARE(d->LayoutChanged, message.isEmpty());
        CheckLayoutValues(kClientFieldTable, stored);
    }

    void seeClientPlacement()
    {
        std::vector<TLayoutFieldRow> rows = ClientRows();
        rows[2].Order = 7;  // the phone leaves slot 3 to the room row
        // These rows are appended out of slot order on purpose: the Order value decides the place,
        // not the position in the list.
        rows.push_back(Row(12, "NUMBER_FIELD2", "预算", "T", 0, 10, "Float"));
        rows.push_back(Row(3, "ROOM_ADD", "意向房号"));
        rows.push_back(Row(20, "CLIENT_ADD", "地址"));
        auto d = Open<TSetSeeClientFieldForm>(kClientFieldTable, rows);
        auto* number = d->findChild<QWidget*>(QStringLiteral("QZDBEdit_NUMBER_FIELD2"));
        QCOMPARE(number->pos(), QPoint(668, 50));
        QCOMPARE(TabOrderOf(number), 12);
        QCOMPARE(d->SpeedButton(12)->text(), QStringLiteral("预算"));
        QCOMPARE(d->SpeedButton(3)->text(), QStringLiteral("意向房号"));
        // The note's row comes after the address row and captions the note.
        QCOMPARE(d->SpeedButton(21)->text(), QStringLiteral("客户备注"));
        // The note keeps its own place below the slot lines, since this designer does not move its
        // preview; the row only supplies the caption of button 21.
        QCOMPARE(d->findChild<QWidget*>(QStringLiteral("QZDBEdit_TEXT_NOTE"))->geometry(), QRect(63, 110, 738, 20));
        // The employee in charge has a pick list only.
        QCOMPARE(d->findChild<QWidget*>(QStringLiteral("QZDBComboEdit_CLIENT_EMPLOYEE_NAME"))->pos(), QPoint(264, 30));
    }

    // One row placed on a fresh mock-up: designer, column, mode, slot →
    // the claiming preview ("" none) at "left,top,tab" ("" not placed),
    // the button captioned, and the twin's top ("" no twin moved).
    void placement_data()
    {
        // The slot is a double so that a fractional order such as 4.5 can be tried as well.
        QTest::addColumn<bool>("contactLog");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<double>("slot");
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("twin");
        QTest::newRow("client: a number in slot 12")
            << false << "NUMBER_FIELD2" << "T" << 12.0 << "QZDBEdit_NUMBER_FIELD2" << "668,50,12" << "";
        // A column with both kinds of editor has two previews. Mode DT claims the combo box and
        // moves the plain edit away; mode T does the reverse, as the TEXT_FIELD4 case shows.
        QTest::newRow("client: a text from a list in slot 3")
            << false << "TEXT_FIELD1" << "DT" << 3.0 << "QZDBComboEdit_TEXT_FIELD1" << "466,10,3" << "QZDBEdit_TEXT_FIELD1";
        QTest::newRow("client: the last slot") << false << "DATE_FIELD3" << "D" << 20.0 << "QZDBComboEdit_DATE_FIELD3"
                                              << "668,90,20" << "";
        // No preview is claimed when the column has no editor for the stored mode: the phone has
        // no list here, and the employee in the next case has no typed edit.
        QTest::newRow("client: the phone is typed only") << false << "CLIENT_PHONE" << "DT" << 7.0 << "" << "" << "";
        QTest::newRow("client: the employee is a list only") << false << "CLIENT_EMPLOYEE_NAME" << "T" << 7.0 << "" << ""
                                                            << "";
        QTest::newRow("client: the note is never placed") << false << "TEXT_NOTE" << "T" << 21.0 << "" << "" << "";
        // Claiming and placing are separate steps. In this designer slot 2 has no place for a
        // preview, but the edit is still returned and its twin still moved away.
        QTest::newRow("client: slot 2 places nothing but claims")
            << false << "TEXT_FIELD4" << "T" << 2.0 << "QZDBEdit_TEXT_FIELD4" << "" << "QZDBComboEdit_TEXT_FIELD4";
        // 4.5 matches no slot, so the preview is claimed but stays where it was.
        QTest::newRow("client: slot 4.5") << false << "NUMBER_FIELD1" << "T" << 4.5 << "QZDBEdit_NUMBER_FIELD1" << "" << "";
        QTest::newRow("contact: slot 2 from a list")
            << true << "DEMAND_TEXT_FIELD5" << "DT" << 2.0 << "QZDBComboEdit_TEXT_FIELD5" << "264,10,2" << "QZDBEdit_TEXT_FIELD5";
        // Preview names differ from column names in the contact log: the DEMAND_ prefix is
        // dropped, and TRANSACT_DATE_TIME is shown by an editor ending in TRANSACT_DATE.
        QTest::newRow("contact: the end time is a date")
            << true << "TRANSACT_DATE_TIME" << "D" << 8.0 << "QZDBComboEdit_TRANSACT_DATE" << "668,30,8" << "";
        // The row says slot 5, but the note goes to its fixed place with tab order 21 and captions
        // button 21.
        QTest::newRow("contact: the note whatever its slot")
            << true << "DEMAND_TEXT_NOTE" << "T" << 5.0 << "QZDBEdit_TEXT_NOTE" << "63,109,21" << "";
        QTest::newRow("contact: the note as a list") << true << "DEMAND_TEXT_NOTE" << "DT" << 21.0 << "" << "" << "";
        QTest::newRow("contact: mode N") << true << "DEMAND_NUMBER_FIELD3" << "N" << 9.0 << "" << "" << "";
        QTest::newRow("contact: the start time is not placed") << true << "DEMAND_DATE_TIME" << "D" << 9.0 << "" << "" << "";
        QTest::newRow("contact: a wide text takes the slot's width")
            << true << "DEMAND_TEXT_FIELD9" << "T" << 13.0 << "QZDBEdit_TEXT_FIELD9" << "63,70,13" << "QZDBComboEdit_TEXT_FIELD9";
    }
    void placement()
    {
        QFETCH(bool, contactLog);
        QFETCH(QString, field);
        QFETCH(QString, mode);
        QFETCH(double, slot);
        QFETCH(QString, editor);
        QFETCH(QString, place);
        QFETCH(QString, twin);
        // The designer is neither shown nor given a layout query, so PlaceField works on the
        // untouched mock-up and no stored row can interfere.
        std::unique_ptr<TSetLayoutFieldForm> d;
        if (contactLog)
            d = std::make_unique<TSetClientDemandFieldForm>();
        else
            d = std::make_unique<TSetSeeClientFieldForm>();
        QWidget* claimed = PlaceField(d->Layout(), field, mode, QStringLiteral("标题"), slot);
        QCOMPARE(claimed ? claimed->objectName() : QString(), editor);
        // Nothing was claimed, so the checks below would have no widget to look at.
        if (!claimed)
            return;
        if (place.isEmpty()) {
            // Slot lines end at y 90 and the note sits at about 110, so a y above 150 means that
            // the preview is not in any slot.
            QVERIFY(claimed->y() > 150);
        } else {
            QCOMPARE(QStringLiteral("%1,%2,%3").arg(claimed->x()).arg(claimed->y()).arg(LayoutTabOrder(claimed)), place);
            QCOMPARE(claimed->width(), field == QLatin1String("DEMAND_TEXT_NOTE") ? 740 : 135);
            // The note captions button 21 whatever slot its row gives; other fields caption the
            // button of their own slot.
            const int button = field == QLatin1String("DEMAND_TEXT_NOTE") ? 21 : int(slot);
            QCOMPARE(d->SpeedButton(button)->text(), QStringLiteral("标题"));
        }
        // Both windows are less than 250 high, so a top of 1000 puts the twin out of sight.
        if (!twin.isEmpty())
            QCOMPARE(d->findChild<QWidget*>(twin)->y(), 1000);
    }

    // What a contact-log slot opens with: the seven built-in rows and when each stands.
    void clientDemandOpening_data()
    {
        // On an empty table the built-in rows differ from stored ones: TRANSACT_DATE_TIME is
        // offered in slot 6 as mode T and 20 wide, not as D and 17.
        QTest::addColumn<bool>("empty");
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("handed");
        QTest::newRow("empty: the number") << true << 1 << "DEMAND_ID|回访编号|String|T|20|13|1";
        QTest::newRow("empty: slot 2 has none") << true << 2 << "||||||2";
        QTest::newRow("empty: slot 6") << true << 6 << "TRANSACT_DATE_TIME|结束时间|String|T|20|13|6";
        QTest::newRow("empty: slot 9") << true << 9 << "DEMAND_TEXT_FIELD2|处理结果|String|T|50|40|9";
        QTest::newRow("empty: the note") << true << 21 << "DEMAND_TEXT_NOTE|备注|String|T|160|80|21";
        QTest::newRow("rows: slot 2 from its row") << false << 2 << "DEMAND_DATE_TIME|往来时间|String|D|17|17|2";
        // Once the table has rows, the built-in row of slot 6 no longer stands, although its
        // column is unused in this case. The one of slot 3, CLIENT_NAME, still does.
        QTest::newRow("rows: slot 6 has none") << false << 6 << "||||||6";
        QTest::newRow("rows: slot 3 without a row") << false << 3 << "CLIENT_NAME|客户名称|String|T|50|30|3";
    }
    void clientDemandOpening()
    {
        QFETCH(bool, empty);
        QFETCH(int, slot);
        QFETCH(QString, handed);
        std::vector<TLayoutFieldRow> rows = DemandRows();
        // Index 2 is TRANSACT_DATE_TIME. Removing it frees slot 3 and leaves the column
        // unassigned, so the empty slot 6 cannot be put down to the column being taken.
        rows.erase(rows.begin() + 2);  // slot 3 free
        auto d = Open<TSetClientDemandFieldForm>(kClientDemandFieldTable, empty ? std::vector<TLayoutFieldRow>{} : rows);
        QCOMPARE(Handed(PlaySlot(*d, slot, kLookAtSlot)), handed);
        // The buttons show no built-in captions even though the dialogs are handed built-in rows,
        // unlike in the viewing-client designer. The loop runs after a dialog was opened, so
        // looking at a slot does not caption it either.
        if (empty)
            for (int s = 1; s <= 21; ++s)
                QCOMPARE(d->SpeedButton(s)->text(), QStringLiteral("未定义"));
    }

    void clientDemandSlotDialog_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("chooser");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("stored");
        // DEMAND_DATE_TIME already stands in slot 2, so a second use in slot 7 is refused with its
        // caption there, 往来时间.
        QTest::newRow("a time column stays a date")
            << 7 << "回访时间" << "1时间字段" << -1 << "该字段已被定义为：往来时间\r\n不能重复定义" << QStringList{};
        // Mode 0 does not turn the column into typed text: D, String and both widths of 17 are
        // kept, and only the caption was up for change.
        QTest::newRow("a time column stored as a date")
            << 3 << "完成时间" << "" << 0 << ""
            << QStringList{"TRANSACT_DATE_TIME FIELD_FIND_TYPE D", "TRANSACT_DATE_TIME FIELD_TYPE String",
                           "TRANSACT_DATE_TIME FIELD_WIDTH 17", "TRANSACT_DATE_TIME FIELD_DISPLAY_WIDTH 17"};
        QTest::newRow("no name column") << 7 << "客户" << "名称字段" << -1 << "字段类别错误" << QStringList{};
        // The expected text ends in a blank because the value after it is empty: no FIELD_NAME is
        // found for DEMAND_ID any more.
        QTest::newRow("the number can be cleared") << 1 << "" << "" << -1 << "" << QStringList{"DEMAND_ID FIELD_NAME "};
        QTest::newRow("the number only in slot 1")
            << 7 << "编号" << "编号字段" << -1 << "第一个字段才能是\"编号字段\"" << QStringList{"DEMAND_ID FIELD_ORDER 1"};
        QTest::newRow("the employee is a list")
            << 7 << "员工" << "员工字段" << 0 << "" << QStringList{"DEMAND_EMPLOYEE_NAME FIELD_FIND_TYPE DT"};
    }
    void clientDemandSlotDialog()
    {
        QFETCH(int, slot);
        QFETCH(QString, caption);
        QFETCH(QString, chooser);
        QFETCH(int, mode);
        QFETCH(QString, message);
        QFETCH(QStringList, stored);
        auto d = Open<TSetClientDemandFieldForm>(kClientDemandFieldTable, DemandRows());
        const TSlotSeen s = PlaySlot(*d, slot, {caption, chooser, mode});
        QCOMPARE(m_messages->Recorder.LastText(), message);
        QCOMPARE(s.StayedOpen, !message.isEmpty());
        CheckLayoutValues(kClientDemandFieldTable, stored);
    }

    void clientDemandPlacement()
    {
        auto d = Open<TSetClientDemandFieldForm>(kClientDemandFieldTable, DemandRows());
        QCOMPARE(d->SpeedButton(2)->text(), QStringLiteral("往来时间"));
        // The row is deleted straight in the table, not through the designer, so the dialog that
        // follows assigns slot 2 anew instead of editing 往来时间.
        m_db->Exec(QStringList{"DELETE FROM SYS_CLIENT_DEMAND_FIELD_TABLE WHERE FIELD_ORDER = 2"});
        PlaySlot(*d, 2, {QStringLiteral("地点"), QStringLiteral("5字符字段"), 1});
        auto* list = d->findChild<QWidget*>(QStringLiteral("QZDBComboEdit_TEXT_FIELD5"));
        // Mode 1 stores DT, so the combo box takes slot 2 at 264, 10 and the plain edit is moved
        // away to 1000.
        QCOMPARE(list->pos(), QPoint(264, 10));
        QCOMPARE(TabOrderOf(list), 2);
        QCOMPARE(d->findChild<QWidget*>(QStringLiteral("QZDBEdit_TEXT_FIELD5"))->y(), 1000);
        QCOMPARE(d->SpeedButton(2)->text(), QStringLiteral("地点"));
        QCOMPARE(StoredLayoutValue(kClientDemandFieldTable, QStringLiteral("DEMAND_TEXT_FIELD5"), "FIELD_FIND_TYPE"),
                 QStringLiteral("DT"));
        auto* note = d->findChild<QWidget*>(QStringLiteral("QZDBEdit_TEXT_NOTE"));
        QCOMPARE(note->geometry(), QRect(63, 109, 740, 20));
        QCOMPARE(TabOrderOf(note), 21);
    }

    void theTitle()
    {
        // "修改标题", then "关闭": nothing stored, the designer closes.
        OpenLayout(kClientDemandFieldTable, DemandRows());
        {
            // The block ends the designer and the modal runner before the title dialogs below are
            // driven directly.
            TSetClientDemandFieldForm d;
            QCOMPARE(d.windowTitle(), QStringLiteral("看房客户往来资料字段设置窗口"));
            d.LayoutQuery = m_layout.get();
            d.show();
            QString handed;
            // The runner stands in for the modal loop: it gets the dialog the designer opens and
            // its return value becomes the dialog's result. Casting to a reference throws if some
            // other dialog turns up, so a wrong window cannot pass unnoticed.
            TScopedModalRunner runner([&](QDialog& dialog) {
                auto& t = dynamic_cast<TSetTitleNameForm&>(dialog);
                t.show();
                handed = t.QZEdit1->text();
                t.Button_Close->click();
                return t.result();
            });
            // The click returns only after the runner has finished, so the text it captured can be
            // compared at once.
            d.BitBtn1->click();
            QCOMPARE(handed, QStringLiteral("看房客户往来"));
            // The designer closes although the title dialog was cancelled; LayoutChanged stays
            // false because no field was touched.
            QVERIFY(!d.isVisible());
            QVERIFY(!d.LayoutChanged);
            QVERIFY(GetAutoIDValue(kIdDemandShowName).isEmpty());
        }

        TSetTitleNameForm t;
        t.TitleName = SessionDemandShowName;
        t.show();
        t.QZEdit1->clear();
        for (const QChar c : QStringLiteral("一二三四五六七八九十")) {
            // Each character is sent as a key press of its own, as typing would. The text is given
            // in the event because these characters have no key code. Ten are sent and nine stay,
            // so the last one is dropped.
            QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(t.QZEdit1, &key);
        }
        QCOMPARE(t.QZEdit1->text(), QStringLiteral("一二三四五六七八九"));
        // Blanks alone count as no title. Blanks around a title are cut off: " 客户回访 " below is
        // stored as 客户回访.
        t.QZEdit1->setText(QStringLiteral("   "));
        t.Button_ok->click();
        QCOMPARE(m_messages->Recorder.LastText(), QStringLiteral("必须输入标题"));
        QVERIFY(t.isVisible());
        // A failed store keeps the title and the dialog.
        m_db->RefuseInserts(QStringLiteral("SYS_ID_TABLE"), QStringLiteral("NAME_ID"), kIdDemandShowName);
        t.QZEdit1->setText(QStringLiteral(" 客户回访 "));
        t.Button_ok->click();
        QCOMPARE(m_messages->Recorder.LastText(), QStringLiteral("参数保存过程发生错误"));
        QVERIFY(t.isVisible());
        // The session's title changes only once the store has succeeded, so the open windows and
        // the database do not drift apart.
        QCOMPARE(SessionDemandShowName, QStringLiteral("看房客户往来"));
        m_db->AcceptInserts(QStringLiteral("SYS_ID_TABLE"));
        // The same text is confirmed again without retyping, which shows that the dialog kept it
        // after the failure.
        t.Button_ok->click();
        QCOMPARE(t.result(), int(mrOk));
        QCOMPARE(GetAutoIDValue(kIdDemandShowName), QStringLiteral("客户回访"));
        // A designer made now reads the new title; its caption is that title followed by 资料字段设置窗口.
        QCOMPARE(TSetClientDemandFieldForm().windowTitle(), QStringLiteral("客户回访资料字段设置窗口"));

        // Esc closes like "关闭".
        TSetTitleNameForm again;
        again.TitleName = SessionDemandShowName;
        again.show();
        again.QZEdit1->setText(QStringLiteral("别的"));
        QTest::keyClick(again.QZEdit1, Qt::Key_Escape);
        QCOMPARE(again.result(), int(mrCancel));
        QCOMPARE(GetAutoIDValue(kIdDemandShowName), QStringLiteral("客户回访"));
    }

    void openedByName()
    {
        // The forms must be registered before RunLayoutDesigner can make one from its name.
        RegisterClientLayoutForms();
        OpenLayout(kClientFieldTable, ClientRows());
        TScopedModalRunner runner([&](QDialog& d) {
            auto& designer = dynamic_cast<TSetLayoutFieldForm&>(d);
            designer.show();
            PlaySlot(designer, 4, {QStringLiteral("客户分类")});
            return int(mrCancel);
        });
        // The runner returns mrCancel, yet the call is expected to be true: the answer reports the
        // changed layout, not the way the window was closed.
        QVERIFY(RunLayoutDesigner(QStringLiteral("SetSeeClientFieldForm"), m_layout.get(), nullptr));
        QCOMPARE(StoredLayoutValue(kClientFieldTable, QStringLiteral("TEXT_FIELD1"), "FIELD_DISPLAY_NAME"),
                 QStringLiteral("客户分类"));
    }

    void screens()
    {
        const QDir shots(ScreenshotFolder());
        auto see = Open<TSetSeeClientFieldForm>(kClientFieldTable, ClientRows());
        // The window must be exposed before it is measured and grabbed, or the picture may be
        // taken before it has been painted.
        QVERIFY(QTest::qWaitForWindowExposed(see.get()));
        QCOMPARE(see->size(), QSize(809, 244));
        QCOMPARE(see->Label1->pos(), QPoint(153, 156));
        QVERIFY(see->grab().save(shots.filePath(QStringLiteral("see-client-field-designer.png"))));
        auto demand = Open<TSetClientDemandFieldForm>(kClientDemandFieldTable, DemandRows());
        QVERIFY(QTest::qWaitForWindowExposed(demand.get()));
        QCOMPARE(demand->size(), QSize(809, 227));
        QCOMPARE(demand->BitBtn1->geometry(), QRect(329, 22, 75, 25));
        QCOMPARE(demand->Button_Close->geometry(), QRect(404, 22, 75, 25));
        QVERIFY(demand->grab().save(shots.filePath(QStringLiteral("client-demand-field-designer.png"))));
        TSelectClientFieldForm dialog;
        // The last of the 24 entries, index 23, is an empty one. The contact log's dialog offers
        // one entry fewer.
        QCOMPARE(dialog.QZComboBox1->count(), 24);
        QVERIFY(dialog.QZComboBox1->itemText(23).isEmpty());
        QCOMPARE(TSelectClientDemandFieldForm().QZComboBox1->count(), 23);
        TSetTitleNameForm title;
        title.TitleName = QStringLiteral("看房客户往来");
        title.show();
        QVERIFY(QTest::qWaitForWindowExposed(&title));
        QCOMPARE(title.size(), QSize(301, 153));
        QVERIFY(title.grab().save(shots.filePath(QStringLiteral("title-dialog.png"))));
    }
};

QTEST_MAIN(TestClientFieldForms)
#include "tst_clientfieldforms.moc"
