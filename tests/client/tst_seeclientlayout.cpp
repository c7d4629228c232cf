// The client forms' field panel laid out from layout rows: placements,
// captions, widths, visibility and tab order of the client policy of the
// slot-grid engine, for the editor and the viewer.
#include "QZComboEditUnit.h"
#include "QZEditUnit.h"
#include "SeeClientRecordUnit.h"
#include "SeeClientSlotLayoutUnit.h"

#include <QLabel>
#include <QtTest>

namespace {

// The slot number travels as text, so a test can also hand in something that is no whole number,
// such as "3.5". Only the caption is read as UTF-8, as it holds Chinese.
TLayoutRow Row(const char* field, const char* caption, const char* mode, const char* order)
{
    TLayoutRow r;
    r.FieldName = QString::fromLatin1(field);
    r.DisplayName = QString::fromUtf8(caption);
    r.FindType = QString::fromLatin1(mode);
    r.Order = QString::fromLatin1(order);
    return r;
}

// Builds a form, lays its fields out once in the constructor and reads the result back. The form
// is never shown, so the checks ask isHidden(), which tells an explicitly hidden child from one
// whose parent is merely not on screen; isVisible() would be false for both.
struct TPanel {
    QWidget Form;
    QWidget* Panel = nullptr;
    TSlotLayoutHost Host;

    explicit TPanel(const std::vector<TLayoutRow>& rows, TClientFormKind kind = TClientFormKind::Editor)
    {
        Form.resize(820, 300);
        Panel = new QWidget(&Form);
        Panel->setGeometry(0, 0, 807, 175);
        // The editors are put on the panel first, then the host is built from the form, and the
        // rows are applied last. Form owns Panel and, through it, the editors.
        CreateClientFieldEditors(Panel, kind);
        Host = ClientFormLayout(&Form, nullptr, nullptr, kind);
        ApplyFieldLayout(Host, rows);
    }
    QWidget* W(const QString& name) const { return Form.findChild<QWidget*>(name); }
    // Null for a slot without a label, and the callers use the pointer at once, so ask only for
    // slots that have one.
    QLabel* L(int slot) const { return Form.findChild<QLabel*>(QStringLiteral("Label%1").arg(slot)); }
    // "x,y,width" of a shown editor; "parked" for one out of sight.
    QString Place(const QString& name) const
    {
        QWidget* w = W(name);
        // Kept apart from "parked", so that a misspelt editor name cannot pass as a hidden editor.
        if (!w)
            return QStringLiteral("none");
        if (w->isHidden())
            return QStringLiteral("parked");
        return QStringLiteral("%1,%2,%3").arg(w->x()).arg(w->y()).arg(w->width());
    }
    QString DataField(const QString& name) const
    {
        // A column may be bound to a plain edit or to a combo edit, so both classes are tried; a
        // missing editor or another class gives an empty string.
        if (auto* e = qobject_cast<TQZDBEdit*>(W(name)))
            return e->DataField();
        if (auto* c = qobject_cast<TQZDBComboEdit*>(W(name)))
            return c->DataField();
        return {};
    }
};

std::vector<TLayoutRow> DefaultRows()
{
    std::vector<TLayoutRow> rows;
    for (const TRoomFieldRow& d : DefaultClientFields()) {
        TLayoutRow r;
        r.FieldName = d.FieldName;
        r.DisplayName = d.DisplayName;
        r.FindType = d.FindType;
        r.Order = QString::number(d.Order);
        rows.push_back(r);
    }
    // Compared as numbers, because as text "10" would come before "2".
    std::sort(rows.begin(), rows.end(), [](const TLayoutRow& a, const TLayoutRow& b) { return a.Order.toInt() < b.Order.toInt(); });
    return rows;
}

} // namespace

// Lets a list of rows be a test data column and be fetched again with QFETCH.
Q_DECLARE_METATYPE(std::vector<TLayoutRow>)

class TestSeeClientLayout : public QObject {
    Q_OBJECT
private slots:
    void emptyLayoutIsTheBuiltInOne()
    {
        TPanel editor({});
        QCOMPARE(editor.L(1)->text(), QStringLiteral("客户编号"));
        QCOMPARE(editor.L(2)->text(), QStringLiteral("客户名称"));
        QCOMPARE(editor.DataField("QZDBEdit41"), QStringLiteral("CLIENT_ID"));
        // Slots stand four to a row, 201 apart from x = 63, rows 20 apart from y = 10. One slot is
        // 135 wide and each further slot adds 201: from slot 2 to the row's end is 135 + 2 * 201 =
        // 537.
        QCOMPARE(editor.Place("QZDBEdit5"), QStringLiteral("264,10,537")); // over slots 3 and 4
        // The note is pulled into row 2, its caption handed to Label5.
        QCOMPARE(editor.Place("QZDBEdit_TEXT_NOTE"), QStringLiteral("63,30,738"));
        QCOMPARE(editor.L(5)->text(), QStringLiteral("备注"));
        QVERIFY(!editor.L(5)->isHidden());
        QVERIFY(editor.L(21)->isHidden());
        QCOMPARE(editor.L(21)->text(), kUndefinedCaption);
        QCOMPARE(editor.DataField("QZDBEdit_TEXT_NOTE"), QStringLiteral("TEXT_NOTE"));
        // Tab: number, name, note.
        QCOMPARE(editor.W("QZDBEdit41")->nextInFocusChain(), editor.W("QZDBEdit5"));
        // The note keeps 21 as its tab number although it now stands in row 2.
        QCOMPARE(LayoutTabOrder(editor.W("QZDBEdit_TEXT_NOTE")), 21);

        TPanel viewer({}, TClientFormKind::Viewer);
        QCOMPARE(viewer.L(5)->text(), QStringLiteral("客户备注"));
        // The viewer has a plain edit under the name that belongs to a combo edit in the editor.
        QVERIFY(qobject_cast<TQZDBEdit*>(viewer.W("QZDBComboEdit_TEXT_FIELD1")));
    }

    void defaultRows()
    {
        TPanel p(DefaultRows());
        // Row 5 is empty under a used row 4: the note goes there under Label17.
        QCOMPARE(p.W("QZDBEdit_TEXT_NOTE")->y(), 90);
        QString note;
        for (const TLayoutRow& r : DefaultRows())
            if (r.FieldName == QLatin1String("TEXT_NOTE"))
                note = r.DisplayName;
        // Without this check a default list lacking the note would leave an empty caption to
        // compare with.
        QVERIFY(!note.isEmpty());
        QCOMPARE(p.L(17)->text(), note);
        QVERIFY(p.L(21)->isHidden());
        // The note takes the whole row, so Label17 is the only caption left in it.
        for (int s = 18; s <= 20; ++s)
            QVERIFY(p.L(s)->isHidden());
    }

    // One or two rows → where the editors stand, what the slots show.
    void placements_data()
    {
        QTest::addColumn<std::vector<TLayoutRow>>("rows");
        QTest::addColumn<QStringList>("expected"); // "editor=place" or "Label<s>=caption|hidden"
        // The find type picks which of a column's two editors is shown, and the other is parked.
        // The shown one runs on over free slot 4, whose label is hidden: 135 + 201 = 336.
        QTest::newRow("pick list") << std::vector<TLayoutRow>{Row("TEXT_FIELD1", "来源", "DT", "3")}
                                   << QStringList{"QZDBComboEdit_TEXT_FIELD1=465,10,336", "QZDBEdit_TEXT_FIELD1=parked",
                                                  "Label3=来源", "Label4=hidden"};
        QTest::newRow("typed") << std::vector<TLayoutRow>{Row("TEXT_FIELD2", "意向", "T", "6")}
                               << QStringList{"QZDBEdit_TEXT_FIELD2=264,30,537", "QZDBComboEdit_TEXT_FIELD2=parked",
                                              "Label6=意向"};
        // The telephone in slot 9 widens over slot 10 and stops before slot 11, which is taken
        // even though its caption is empty.
        QTest::newRow("telephone stops at a caption")
            << std::vector<TLayoutRow>{Row("CLIENT_PHONE", "电话", "T", "9"), Row("TEXT_FIELD3", "", "T", "11")}
            << QStringList{"QZDBEdit_CLIENT_PHONE=63,50,336", "QZDBEdit_TEXT_FIELD3=465,50,336"};
        // Slots 14 to 16 are free, yet the width stays that of one slot.
        QTest::newRow("a date is never widened") << std::vector<TLayoutRow>{Row("DATE_FIELD1", "接待日期", "D", "13")}
                                                 << QStringList{"QZDBComboEdit_DATE_FIELD1=63,70,135", "Label13=接待日期"};
        QTest::newRow("employee only as a pick list")
            << std::vector<TLayoutRow>{Row("CLIENT_EMPLOYEE_NAME", "员工", "T", "7")}
            << QStringList{"QZDBComboEdit_CLIENT_EMPLOYEE_NAME=parked", "Label7=hidden"};
        QTest::newRow("a text column with D places nothing")
            << std::vector<TLayoutRow>{Row("TEXT_FIELD3", "x", "D", "7")}
            << QStringList{"QZDBEdit_TEXT_FIELD3=parked", "QZDBComboEdit_TEXT_FIELD3=parked", "Label7=hidden"};
        // The row is dropped, not cut down to slot 3.
        QTest::newRow("a slot that is no whole number") << std::vector<TLayoutRow>{Row("NUMBER_FIELD1", "面积", "T", "3.5")}
                                                        << QStringList{"QZDBEdit_NUMBER_FIELD1=parked", "Label3=hidden"};
        // Both editors get the same rectangle, and the label shows the caption of the later row.
        QTest::newRow("two rows in one slot")
            << std::vector<TLayoutRow>{Row("TEXT_FIELD1", "甲", "T", "4"), Row("TEXT_FIELD2", "乙", "T", "4")}
            << QStringList{"QZDBEdit_TEXT_FIELD1=666,10,135", "QZDBEdit_TEXT_FIELD2=666,10,135", "Label4=乙"};
        // A list that merely leaves out the number and the name still shows them in slots 1 and 2,
        // under other captions than an entirely empty list gives.
        QTest::newRow("fixed columns keep their design without rows")
            << std::vector<TLayoutRow>{Row("TEXT_FIELD1", "甲", "T", "20")}
            << QStringList{"Label1=档案编号", "Label2=档案名称", "QZDBEdit41=63,10,135", "QZDBEdit5=264,10,537"};
        QTest::newRow("the number and the name captioned 未定义 stay shown")
            << std::vector<TLayoutRow>{Row("CLIENT_ID", "未定义", "T", "1"), Row("CLIENT_NAME", "未定义", "T", "2"),
                                       Row("TEXT_FIELD1", "甲", "T", "5")}
            << QStringList{"Label1=未定义", "Label2=未定义", "Label3=hidden", "QZDBEdit5=264,10,537"};
        // Slots 3, 9, 13 and 17 use rows 1, 3, 4 and 5, leaving only row 2 empty. The note is not
        // pulled up into that gap but stays in row 6, y = 10 + 5 * 20 = 110.
        QTest::newRow("note stays when row 2 is a gap above a used row 3")
            << std::vector<TLayoutRow>{Row("TEXT_FIELD1", "甲", "T", "3"), Row("TEXT_FIELD2", "乙", "T", "9"),
                                       Row("TEXT_FIELD3", "丙", "T", "13"), Row("TEXT_FIELD4", "丁", "T", "17"),
                                       Row("TEXT_NOTE", "备忘", "T", "21")}
            << QStringList{"QZDBEdit_TEXT_NOTE=63,110,738", "Label21=备忘"};
    }
    void placements()
    {
        QFETCH(std::vector<TLayoutRow>, rows);
        QFETCH(QStringList, expected);
        TPanel p(rows);
        for (const QString& e : expected) {
            const QString name = e.section(QLatin1Char('='), 0, 0), want = e.section(QLatin1Char('='), 1);
            if (name.startsWith(QLatin1String("Label"))) {
                QLabel* l = p.L(name.mid(5).toInt());
                // The name is part of both compared strings, so a failure tells which editor or
                // label was wrong.
                QCOMPARE(name + QLatin1Char('=') + (l->isHidden() ? QStringLiteral("hidden") : l->text()), e);
            } else {
                QCOMPARE(name + QLatin1Char('=') + p.Place(name), e);
            }
        }
    }

    void tabOrderFollowsTheSlots()
    {
        // Slot 12 is listed before slot 3 on purpose: the chain must follow the slot numbers, not
        // the order of the rows.
        TPanel p({Row("CLIENT_ID", "编号", "T", "1"), Row("CLIENT_NAME", "姓名", "T", "2"),
                  Row("TEXT_FIELD5", "后", "T", "12"), Row("CLIENT_PHONE", "电话", "T", "3"),
                  Row("TEXT_NOTE", "备注", "T", "21")});
        QStringList chain;
        QWidget* w = p.W("QZDBEdit41");
        // The focus chain is a ring, so the next widget is never null. The five names must follow
        // each other directly, with no label or parked editor between them.
        for (int i = 0; i < 5; ++i, w = w->nextInFocusChain())
            chain << w->objectName();
        QCOMPARE(chain, (QStringList{"QZDBEdit41", "QZDBEdit5", "QZDBEdit_CLIENT_PHONE", "QZDBEdit_TEXT_FIELD5",
                                     "QZDBEdit_TEXT_NOTE"}));
        // An editor without a row is not reached by Tab.
        QCOMPARE(p.W("QZDBEdit_TEXT_FIELD6")->focusPolicy() & Qt::TabFocus, 0);
    }
};

QTEST_MAIN(TestSeeClientLayout)
#include "tst_seeclientlayout.moc"
