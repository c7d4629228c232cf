// The contact-log editor's field panel laid out from contact layout rows:
// the contact policy of the slot-grid engine (fixed entry number, contact
// date and time and note; the date-and-time pairs; the first column moved up
// into empty rows; the note rising with its own caption).
#include "EditClientDemandFormUnit.h"
#include "QZComboEditUnit.h"
#include "QZEditUnit.h"
#include "SeeClientRecordUnit.h"

#include <QLabel>
#include <QtTest>

namespace {

// Captions go through UTF-8 because the rows below hold Chinese text, while field names, modes and
// orders are plain ASCII and survive Latin-1. The order stays a string here, as in the layout row
// itself.
TLayoutRow Row(const char* field, const char* caption, const char* mode, const char* order)
{
    TLayoutRow r;
    r.FieldName = QString::fromLatin1(field);
    r.DisplayName = QString::fromUtf8(caption);
    r.FindType = QString::fromLatin1(mode);
    r.Order = QString::fromLatin1(order);
    return r;
}

// Turns the built-in field list into layout rows by way of Row(), which copies its arguments into
// QStrings, so the temporary byte arrays need to live only until the call returns.
std::vector<TLayoutRow> DefaultRows()
{
    std::vector<TLayoutRow> rows;
    for (const TRoomFieldRow& d : DefaultDemandFields())
        rows.push_back(Row(d.FieldName.toLatin1().constData(), d.DisplayName.toUtf8().constData(),
                           d.FindType.toLatin1().constData(), QByteArray::number(d.Order).constData()));
    // The order is compared as a number, since as text "13" would sort before "2". The first test
    // row relies on this sort when it takes the note's caption from back().
    std::sort(rows.begin(), rows.end(), [](const TLayoutRow& a, const TLayoutRow& b) { return a.Order.toInt() < b.Order.toInt(); });
    return rows;
}

// A form that is built but never shown, with the layout already applied, so a test can read
// geometry straight after construction. Host is declared after Form and so is destroyed before the
// widgets are.
struct TPanel {
    QWidget Form;
    TSlotLayoutHost Host;

    explicit TPanel(const std::vector<TLayoutRow>& rows)
    {
        Form.resize(820, 300);
        auto* panel = new QWidget(&Form);
        panel->setGeometry(0, 0, 807, 160);
        // The editors must exist before the host is collected from the form, and the host must be
        // filled before the rows are applied to it.
        CreateDemandFieldEditors(panel);
        Host = DemandFormLayout(&Form, nullptr, nullptr);
        ApplyFieldLayout(Host, rows);
    }
    QWidget* W(const QString& name) const { return Form.findChild<QWidget*>(name); }
    QLabel* L(int slot) const { return Form.findChild<QLabel*>(QStringLiteral("Label%1").arg(slot)); }
    // "name=x,y,width", "name=parked"; "Label<s>=caption@top" or "Label<s>=hidden".
    QString Describe(const QString& name) const
    {
        // The digits after the five letters of "Label" are the slot, so "Label21" looks up slot
        // 21.
        if (name.startsWith(QLatin1String("Label"))) {
            QLabel* l = L(name.mid(5).toInt());
            // isHidden() is used rather than isVisible(), which would be false for every child
            // because the form itself is never shown.
            return name + QLatin1Char('=')
                   + (l->isHidden() ? QStringLiteral("hidden") : l->text() + QLatin1Char('@') + QString::number(l->y()));
        }
        QWidget* w = W(name);
        if (!w)
            return name + QStringLiteral("=none");
        if (w->isHidden())
            return name + QStringLiteral("=parked");
        return name + QStringLiteral("=%1,%2,%3").arg(w->x()).arg(w->y()).arg(w->width());
    }
    // Gives the bound column for either editor class. A missing widget or another class yields an
    // empty string, because qobject_cast passes null through, and a comparison with a column name
    // then fails.
    QString DataField(const QString& name) const
    {
        if (auto* e = qobject_cast<TQZDBEdit*>(W(name)))
            return e->DataField();
        if (auto* c = qobject_cast<TQZDBComboEdit*>(W(name)))
            return c->DataField();
        return {};
    }
};

} // namespace

// Lets the test data table store the row vector as a column and QFETCH read it back by type.
Q_DECLARE_METATYPE(std::vector<TLayoutRow>)

class TestClientDemandLayout : public QObject {
    Q_OBJECT
private slots:
    // Layout rows → where the editors stand and what the captions show.
    void placements_data()
    {
        QTest::addColumn<std::vector<TLayoutRow>>("rows");
        QTest::addColumn<QStringList>("expected");
        // Slots run four to a row, at x 63, 264, 465 and 666, with rows 20 apart from y 10 and
        // captions 4 lower than their editors. A date and time pair shares one 135 wide cell as 96
        // + 39, so the time of the pair at 264 starts at 360. A widened text field ends at 801: 63
        // + 738.
        QTest::newRow("the six default rows")
            << DefaultRows()
            << QStringList{"QZDBEdit41=63,10,135", "QZDBComboEdit_DEMAND_DATE=264,10,96", "QZDBEdit_DEMAND_TIME=360,10,39",
                           "QZDBComboEdit_TRANSACT_DATE=465,10,96", "QZDBEdit_TRANSACT_TIME=561,10,39",
                           "QZDBEdit_DEMAND_TEXT_FIELD1=666,10,135", "QZDBEdit_DEMAND_TEXT_FIELD2=63,30,738",
                           "QZDBEdit_DEMAND_TEXT_NOTE=63,50,738", "Label21=" + DefaultRows().back().DisplayName + "@54",
                           "Label9=hidden"};
        // With no rows, the number and the first date pair stay in place with their design
        // captions, and the other editors listed are parked.
        QTest::newRow("an empty table keeps the design")
            << std::vector<TLayoutRow>{}
            << QStringList{"QZDBEdit41=63,10,135", "QZDBComboEdit_DEMAND_DATE=264,10,96", "QZDBEdit_DEMAND_TIME=360,10,39",
                           "Label1=往来编号@14", "Label2=往来时间@14", "Label3=hidden", "Label21=hidden",
                           "QZDBEdit_DEMAND_TEXT_NOTE=parked", "QZDBComboEdit_TRANSACT_DATE=parked"};
        // Slot 13 would stand at y 70, but it takes the empty second row at y 30 and shows its
        // caption in Label5, the label of the slot it lands in. Slot 17 likewise lands in slot 9,
        // and the note follows at y 70 but keeps Label21.
        QTest::newRow("slots 13 and 17 move into rows 2 and 3")
            << std::vector<TLayoutRow>{Row("DEMAND_ID", "编号", "T", "1"), Row("DEMAND_TEXT_FIELD3", "来源", "DT", "13"),
                                       Row("DEMAND_TEXT_FIELD4", "意向", "T", "17"), Row("DEMAND_TEXT_NOTE", "备注", "T", "21")}
            << QStringList{"QZDBComboEdit_DEMAND_TEXT_FIELD3=63,30,738", "Label5=来源@34",
                           "QZDBEdit_DEMAND_TEXT_FIELD4=63,50,738", "Label9=意向@54", "Label13=hidden", "Label17=hidden",
                           "QZDBEdit_DEMAND_TEXT_NOTE=63,70,738", "Label21=备注@74"};
        // Only the first column moves. Slot 14 stays at y 70 and is widened to 801 (264 + 537),
        // while the slot 13 field keeps 135 after its move. The note goes into the free row at y
        // 50, above slot 14.
        QTest::newRow("slot 13 moves, slot 14 stays, the note takes row 3")
            << std::vector<TLayoutRow>{Row("DEMAND_TEXT_FIELD3", "甲", "T", "13"), Row("DEMAND_TEXT_FIELD4", "乙", "T", "14"),
                                       Row("DEMAND_TEXT_NOTE", "备注", "T", "21")}
            << QStringList{"QZDBEdit_DEMAND_TEXT_FIELD3=63,30,135", "Label5=甲@34", "QZDBEdit_DEMAND_TEXT_FIELD4=264,70,537",
                           "Label14=乙@74", "QZDBEdit_DEMAND_TEXT_NOTE=63,50,738", "Label21=备注@54"};
        // Row 2 is taken by slot 5, so the pair goes from slot 13 to slot 9 and the number from
        // slot 17 to the vacated slot 13. The number keeps 135 although nothing stands to its
        // right.
        QTest::newRow("a date, a pair and a number move up with their caption")
            << std::vector<TLayoutRow>{Row("DEMAND_TEXT_FIELD1", "甲", "T", "5"), Row("TRANSACT_DATE_TIME", "结束", "D", "13"),
                                       Row("DEMAND_NUMBER_FIELD1", "金额", "T", "17")}
            << QStringList{"QZDBComboEdit_TRANSACT_DATE=63,50,96", "QZDBEdit_TRANSACT_TIME=159,50,39", "Label9=结束@54",
                           "QZDBEdit_DEMAND_NUMBER_FIELD1=63,70,135", "Label13=金额@74", "Label17=hidden"};
        QTest::newRow("a pair in slot 8")
            << std::vector<TLayoutRow>{Row("TRANSACT_DATE_TIME", "结束", "D", "8")}
            << QStringList{"QZDBComboEdit_TRANSACT_DATE=666,30,96", "QZDBEdit_TRANSACT_TIME=762,30,39", "Label8=结束@34"};
        QTest::newRow("slots 1 and 2 taken by a number and a text field")
            << std::vector<TLayoutRow>{Row("DEMAND_NUMBER_FIELD2", "数量", "T", "1"), Row("DEMAND_TEXT_FIELD5", "说明", "T", "2")}
            << QStringList{"QZDBEdit_DEMAND_NUMBER_FIELD2=63,10,135", "Label1=数量@14", "QZDBEdit_DEMAND_TEXT_FIELD5=264,10,537",
                           "Label2=说明@14"};
        QTest::newRow("the employee edit is widened, a date is not")
            << std::vector<TLayoutRow>{Row("DEMAND_EMPLOYEE_NAME", "业务员", "DT", "6"), Row("DEMAND_DATE_FIELD1", "回访", "D", "9")}
            << QStringList{"QZDBComboEdit_DEMAND_EMPLOYEE_NAME=264,30,537", "QZDBComboEditDEMAND_DATE_FIELD1=63,50,135"};
    }
    // Each data row gets a fresh panel, so no placement carries over. The text before the first
    // "=" names the widget to describe, and the whole string is then compared. The first mismatch
    // ends that data row.
    void placements()
    {
        QFETCH(std::vector<TLayoutRow>, rows);
        QFETCH(QStringList, expected);
        TPanel p(rows);
        for (const QString& e : expected)
            QCOMPARE(p.Describe(e.section(QLatin1Char('='), 0, 0)), e);
    }

    void fixedColumnsAreBoundInTabOrder()
    {
        TPanel p(DefaultRows());
        QCOMPARE(p.DataField("QZDBComboEdit_DEMAND_DATE"), QStringLiteral("DEMAND_DATE"));
        QCOMPARE(p.DataField("QZDBEdit_DEMAND_TIME"), QStringLiteral("DEMAND_TIME"));
        QCOMPARE(p.DataField("QZDBComboEdit_TRANSACT_DATE"), QStringLiteral("TRANSACT_DATE"));
        QCOMPARE(p.DataField("QZDBEdit_TRANSACT_TIME"), QStringLiteral("TRANSACT_TIME"));
        QStringList chain;
        // The focus chain is a ring, so the walk is capped at 40 steps in case fewer than eight
        // matching names turn up. The prefix filter drops the unnamed or differently named inner
        // widgets.
        QWidget* w = p.W("QZDBEdit41");
        // The edits with a button hold their inner edit and button in the chain.
        for (int i = 0; i < 40 && chain.size() < 8; ++i, w = w->nextInFocusChain())
            if (!w->objectName().isEmpty() && w->objectName().startsWith(QLatin1String("QZDB")))
                chain << w->objectName();
        QCOMPARE(chain, (QStringList{"QZDBEdit41", "QZDBComboEdit_DEMAND_DATE", "QZDBEdit_DEMAND_TIME",
                                     "QZDBComboEdit_TRANSACT_DATE", "QZDBEdit_TRANSACT_TIME", "QZDBEdit_DEMAND_TEXT_FIELD1",
                                     "QZDBEdit_DEMAND_TEXT_FIELD2", "QZDBEdit_DEMAND_TEXT_NOTE"}));
    }
};

// Supplies main() with the application object that must exist before a panel creates its widgets.
QTEST_MAIN(TestClientDemandLayout)
#include "tst_clientdemandlayout.moc"
