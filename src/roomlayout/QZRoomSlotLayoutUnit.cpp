/*
 * Describes the room forms to the slot layout and creates the editors it places. A claim ties a
 * column and its input modes to an editor's object name; CreateRoomFieldEditors makes widgets
 * under exactly those names from the same claims, so names and widgets can't drift apart. Columns
 * shown in two ways have a second editor, either as the twin in a claim or as a display twin. The
 * designer's claims are derived from the form's by renaming editors and dropping what applies to
 * live data.
 */
#include "QZRoomSlotLayoutUnit.h"

#include "QZComboEditUnit.h"
#include "QZEditUnit.h"
#include "QZLEditUnit.h"
#include "QZRoomFieldUnit.h"

#include <QLabel>

namespace {

// The modes in which a value is picked instead of typed; list claims accept either.
const QStringList kPicked{kModeList, kModeModel};

QString Numbered(const char* stem, int n) { return QString::fromLatin1(stem) + QString::number(n); }

TSlotClaim Claim(TLayoutBuilder builder, const QString& field, const QStringList& modes, const QString& editor)
{
    // Members not set here keep the defaults of TSlotClaim; callers add twins, slot limits and
    // colours afterwards.
    TSlotClaim c;
    c.Builder = builder;
    c.FieldName = field;
    c.Modes = modes;
    c.Editor = editor;
    return c;
}

TSlotClaim Number(const char* field, const char* prefix, bool blue)
{
    // The editor name is the prefix plus the column: PUBLIC_AREA with "QZDBEdit_" becomes
    // QZDBEdit_PUBLIC_AREA.
    const QString f = QString::fromLatin1(field);
    TSlotClaim c = Claim(TLayoutBuilder::Number, f, {kModeTyped}, QString::fromLatin1(prefix) + f);
    c.BlueCaption = blue;
    return c;
}

// The six money columns whose amounts other windows keep: an edit with a
// button, and a read-only twin with the unit laid over it.
const char* const kKeptMoney[] = {"REAL_PERTAIN_ROOM_MONEY", "REAL_PERTAIN_FACILITY_MONEY", "ROOM_FIRST_PAY_MONEY",
                                  "ROOM_PAY_MONEY", "COMMISSION_MONEY", "COMMISSION_PAY_MONEY"};

QStringList SaleBases()
{
    // The same three texts stand in BuildRoomColumns as the search values of SELL_AREA; a change
    // to one has to be made in the other.
    return {QStringLiteral("按建筑面积"), QStringLiteral("按套内面积"), QStringLiteral("按房屋销售")};
}

// One editor as the room forms are designed: what kind it is follows from
// its name and the builder that places it.
QWidget* MakeEditor(QWidget* panel, const QString& name, TLayoutBuilder builder, const QString& field)
{
    QWidget* w = nullptr;
    // The name is tested before the builder, because SELL_AREA's combo box is claimed by the List
    // builder like the ordinary picking editors.
    if (name.startsWith(QLatin1String("QZDBComboBox_"))) {
        auto* box = new TQZDBComboBox(panel);
        box->addItems(SaleBases());
        // With typing disabled, one of the three sale bases has to be picked.
        box->setEditable(false);
        w = box;
    } else if (!name.startsWith(QLatin1String("QZDBComboEdit_")) && builder == TLayoutBuilder::Number
               && !field.startsWith(QLatin1String("ROOM_NUMBER_FIELD"))) {
        // Numbers with a fixed unit land here, showing it on the button: BUILD_AREA gets 平米,
        // REAL_SELL_PRICE gets 元. The two ROOM_NUMBER_FIELD columns have no known unit, and the
        // kept money editors use their button otherwise, so both go to MakeSlotEditor.
        auto* e = new TQZLDBComboEdit(panel);
        e->SetButtonCaption(field.endsWith(QLatin1String("_AREA")) ? QStringLiteral("平米") : QStringLiteral("元"));
        e->SetEditType(etFloat);
        e->SetMaxLength(12);
        w = e;
    } else {
        // This path returns at once, so the object name and focus policy below are not applied to
        // it; the name is handed over in the call.
        return MakeSlotEditor(panel, name, builder);
    }
    w->setObjectName(name);
    // No tab stop until a layout row places it.
    w->setFocusPolicy(Qt::ClickFocus);
    return w;
}

} // namespace

TSlotGrid RoomSlotGrid() { return TSlotGrid{}; }

TSlotClaimTable RoomEditorClaims()
{
    TSlotClaimTable t;
    for (const char* f : {"ROOM_DATE_FIELD1", "ROOM_DATE_FIELD2", "SELL_DATE"})
        t.push_back(Claim(TLayoutBuilder::Date, QString::fromLatin1(f), {kModeDate},
                          QStringLiteral("QZDBComboEdit_") + QString::fromLatin1(f)));
    // ROOM_TEXT_FIELD1 to 9 are claimed twice, here for picking and further down for typing. The
    // row's input mode decides between them, and each claim names the other's editor as its twin.
    for (int n = 1; n <= 9; ++n) {
        TSlotClaim c = Claim(TLayoutBuilder::List, Numbered("ROOM_TEXT_FIELD", n), kPicked,
                             Numbered("QZDBComboEdit_ROOM_TEXT_FIELD", n));
        // Slot 1 belongs to the room number, so a picked text field starts at slot 2.
        c.FirstSlot = 2;
        c.Twin = Numbered("QZDBEdit_ROOM_TEXT_FIELD", n);
        c.KeptInSlot = true;
        t.push_back(c);
    }
    t.push_back(Claim(TLayoutBuilder::List, QStringLiteral("SELL_EMPLOYEE_NAME"), kPicked,
                      QStringLiteral("QZDBComboEdit_SELL_EMPLOYEE_NAME")));
    TSlotClaim model =
        Claim(TLayoutBuilder::List, QStringLiteral("ROOM_MODEL"), kPicked, QStringLiteral("QZDBComboEdit_ROOM_MODEL"));
    model.BlueCaption = true;
    t.push_back(model);
    t.push_back(Claim(TLayoutBuilder::List, QStringLiteral("SELL_AREA"), kPicked, QStringLiteral("QZDBComboBox_SELL_AREA")));
    TSlotClaim client = Claim(TLayoutBuilder::Text, QStringLiteral("CLIENT_NAME"), {}, QStringLiteral("QZDBEdit_CLIENT_NAME"));
    client.KeptInSlot = true;
    t.push_back(client);
    for (int n = 1; n <= 9; ++n) {
        // The counterpart of the picking claim above, with editor and twin exchanged; both sets
        // must cover the same numbers.
        TSlotClaim c = Claim(TLayoutBuilder::Text, Numbered("ROOM_TEXT_FIELD", n), {kModeTyped},
                             Numbered("QZDBEdit_ROOM_TEXT_FIELD", n));
        c.Twin = Numbered("QZDBComboEdit_ROOM_TEXT_FIELD", n);
        c.KeptInSlot = true;
        t.push_back(c);
    }
    t.push_back(Claim(TLayoutBuilder::Text, QStringLiteral("ROOM_ID"), {kModeTyped}, QStringLiteral("QZDBEdit_ROOM_ID")));
    t.push_back(
        Claim(TLayoutBuilder::Text, QStringLiteral("ROOM_TEXT_NOTE"), {kModeTyped}, QStringLiteral("QZDBEdit_ROOM_TEXT_NOTE")));
    for (const char* f : {"ROOM_NUMBER_FIELD1", "ROOM_NUMBER_FIELD2", "PUBLIC_AREA", "INSIDE_AREA", "BUILD_AREA",
                          "REAL_SELL_PRICE", "REAL_ROOM_MONEY"})
        t.push_back(Number(f, "QZDBEdit_", false));
    for (const char* f : {"REAL_ROOM_SUM_MONEY", "ROOM_OWE_MONEY", "COMMISSION_OWE_MONEY"})
        t.push_back(Number(f, "QZDBEdit_", true));
    // These claim the button editors; the read-only QZDBEdit_ versions of the same columns come
    // from RoomDisplayTwins.
    for (const char* f : kKeptMoney)
        t.push_back(Number(f, "QZDBComboEdit_", true));
    return t;
}

std::vector<TDisplayTwin> RoomDisplayTwins()
{
    std::vector<TDisplayTwin> twins{{QStringLiteral("QZDBComboBox_SELL_AREA"), QStringLiteral("QZDBEdit_SELL_AREA")}};
    // The same six columns as kKeptMoney in another order; a column added there needs its twin
    // here.
    for (const char* f : {"ROOM_PAY_MONEY", "REAL_PERTAIN_ROOM_MONEY", "REAL_PERTAIN_FACILITY_MONEY",
                          "COMMISSION_PAY_MONEY", "COMMISSION_MONEY", "ROOM_FIRST_PAY_MONEY"})
        twins.push_back({QStringLiteral("QZDBComboEdit_") + QString::fromLatin1(f),
                         QStringLiteral("QZDBEdit_") + QString::fromLatin1(f)});
    return twins;
}

TFixedRow RoomMeasuredAreaRow()
{
    // Captions and editors are matched by position, and CreateRoomMeasuredAreaEditors relies on
    // this order. The editor names leave out "SURVEY_": QZLDBComboEdit_INSIDE_AREA shows
    // SURVEY_INSIDE_AREA, while the room's own INSIDE_AREA sits in QZDBEdit_INSIDE_AREA.
    return {{QStringLiteral("Label44"), QStringLiteral("Label51"), QStringLiteral("Label59"), QStringLiteral("Label61")},
            {QStringLiteral("QZLDBComboEdit_INSIDE_AREA"), QStringLiteral("QZLDBComboEdit_PUBLIC_AREA"),
             QStringLiteral("QZLDBComboEdit_BUILD_AREA"), QStringLiteral("QZLDBComboEdit_DIFFERENCE_MONEY")}};
}

TSlotLayoutHost RoomEditorLayout(QWidget* form, TQZBaseDataSource* source, TQZDataSet* layoutRows)
{
    // This gathers the description and creates no widget. The names in it refer to what
    // CreateRoomFieldEditors and CreateRoomMeasuredAreaEditors make on the form.
    TSlotLayoutHost host;
    host.Form = form;
    host.LayoutRows = layoutRows;
    host.DataSource = source;
    host.Grid = RoomSlotGrid();
    host.Claims = RoomEditorClaims();
    host.RemarkField = QStringLiteral("ROOM_TEXT_NOTE");
    host.RemarkEditor = QStringLiteral("QZDBEdit_ROOM_TEXT_NOTE");
    host.DisplayTwins = RoomDisplayTwins();
    host.RowsAfterRemark = {RoomMeasuredAreaRow()};
    return host;
}

void CreateRoomFieldEditors(QWidget* panel)
{
    const TSlotGrid g = RoomSlotGrid();
    constexpr int kParkTop = 464;
    // Editors start at one common spot and wait there until the layout gives them a slot.
    auto park = [&](QWidget* w, int width) { w->setGeometry(g.RemarkLeft(), kParkTop, width, 20); };
    // One editor per claim is enough for the claim twins as well, because the twin of a text field
    // is the editor of its other claim.
    for (const TSlotClaim& c : RoomEditorClaims()) {
        QWidget* w = MakeEditor(panel, c.Editor, c.Builder, c.FieldName);
        park(w, c.FieldName == QLatin1String("ROOM_TEXT_NOTE") ? 768 : g.EditorWidth);
    }
    // The display twins are bound to their column from the start.
    for (const TDisplayTwin& pair : RoomDisplayTwins()) {
        // Cutting off the nine characters of "QZDBEdit_" leaves the column name, so a display twin
        // must keep that prefix.
        const QString field = pair.Twin.mid(int(qstrlen("QZDBEdit_")));
        // SELL_AREA holds a text such as 按套内面积. Under the Number builder its "_AREA" ending would
        // give it a square-metre button edit, so it is made as Text.
        QWidget* w = MakeEditor(panel, pair.Twin,
                                field == QLatin1String("SELL_AREA") ? TLayoutBuilder::Text : TLayoutBuilder::Number, field);
        // Twins come in two editor classes, the money ones with a unit button, and each is bound
        // through its own type.
        if (auto* e = qobject_cast<TQZDBEdit*>(w))
            e->SetDataField(field);
        else if (auto* l = qobject_cast<TQZLDBComboEdit*>(w))
            l->SetDataField(field);
        park(w, g.EditorWidth);
    }
    // Caption labels carry their slot's number, Label1 for slot 1. This one has a fixed text and
    // more width; the others show the undefined caption until a row names them.
    MakeSlotCaption(panel, QStringLiteral("Label1"), QStringLiteral("记录编号"), g.Left(1) - 2, g.Top(1) + g.CaptionDrop, 48);
    for (int s = 2; s <= g.SlotCount(); ++s)
        MakeSlotCaption(panel, Numbered("Label", s), kUndefinedCaption, g.Left(s) - 2, g.Top(s) + g.CaptionDrop, 36);
    MakeSlotCaption(panel, Numbered("Label", g.RemarkSlot()), kUndefinedCaption, g.RemarkLeft() - 2,
                g.RemarkTop() + g.CaptionDrop, 36);
}

void CreateRoomMeasuredAreaEditors(QWidget* panel)
{
    const TSlotGrid g = RoomSlotGrid();
    const TFixedRow row = RoomMeasuredAreaRow();
    // Both lists run parallel to the editors of RoomMeasuredAreaRow: index 0 is the inside area,
    // index 3 the supplementary payment. An entry moved in one has to move in all.
    const QStringList captions{QStringLiteral("实测套内面积"), QStringLiteral("实测公摊面积"),
                               QStringLiteral("实测建筑面积"), QStringLiteral("实测补款金额")};
    const QStringList fields{QStringLiteral("SURVEY_INSIDE_AREA"), QStringLiteral("SURVEY_PUBLIC_AREA"),
                             QStringLiteral("SURVEY_BUILD_AREA"), QStringLiteral("SURVEY_DIFFERENCE_MONEY")};
    const int top = g.RowTop(g.Rows + 2);
    for (int i = 0; i < int(row.Editors.size()); ++i) {
        MakeSlotCaption(panel, row.Captions[i], captions[i], g.ColumnLefts[i] - 2, top + g.CaptionDrop, 72);
        auto* e = new TQZLDBComboEdit(panel);
        e->setObjectName(row.Editors[i]);
        // The fourth column is an amount of money, the three before it are areas.
        e->SetButtonCaption(i == 3 ? QStringLiteral("元") : QStringLiteral("平米"));
        e->SetEditType(etFloat);
        e->SetMaxLength(12);
        e->SetDataField(fields[i]);
        e->setGeometry(g.ColumnLefts[i], top, g.EditorWidth, 20);
    }
}

QString DesignerEditorName(const QString& fieldName, TLayoutBuilder builder)
{
    QString stem = fieldName;
    for (const char* generic : {"ROOM_DATE_", "ROOM_TEXT_", "ROOM_NUMBER_"})
        if (stem.startsWith(QLatin1String(generic)))
            stem = stem.mid(5);
    const bool withButton = builder == TLayoutBuilder::Date || builder == TLayoutBuilder::List;
    // The prefix follows from the builder alone, so SELL_AREA becomes QZDBComboEdit_SELL_AREA
    // here, not the combo box of the room form.
    return (withButton ? QStringLiteral("QZDBComboEdit_") : QStringLiteral("QZDBEdit_")) + stem;
}

TSlotClaimTable RoomDesignerClaims()
{
    TSlotClaimTable t;
    // Each claim is taken as a copy and altered, so changes to the form's claims carry over to the
    // designer by themselves.
    for (TSlotClaim c : RoomEditorClaims()) {
        // The room number is fixed in slot 1 and is given to the designer through DesignerColumns
        // instead.
        if (c.FieldName == QLatin1String("ROOM_ID"))
            continue;
        c.Editor = DesignerEditorName(c.FieldName, c.Builder);
        // The twin takes the opposite builder: the picking claim of ROOM_TEXT_FIELD1 gets
        // QZDBComboEdit_TEXT_FIELD1 as editor and QZDBEdit_TEXT_FIELD1 as twin.
        if (!c.Twin.isEmpty())
            c.Twin = DesignerEditorName(c.FieldName, c.Builder == TLayoutBuilder::List ? TLayoutBuilder::Text
                                                                                       : TLayoutBuilder::List);
        // Raises the limit for claims that had none, keeping slot 1 free for the room number.
        c.FirstSlot = std::max(c.FirstSlot, 2);
        c.KeptInSlot = false;
        c.BlueCaption = false;
        // The form's claim for CLIENT_NAME lists no mode; here it is tied to typed input.
        if (c.FieldName == QLatin1String("CLIENT_NAME"))
            c.Modes = {kModeTyped};
        if (c.FieldName == QLatin1String("ROOM_TEXT_NOTE")) {
            const TSlotGrid g = RoomSlotGrid();
            // The position comes from the standard room grid, not from the designer's copy with
            // its own panel height.
            c.Place = TFixedPlace{g.RemarkTop(), g.RemarkLeft(), g.RemarkSlot(), g.RemarkSlot()};
        }
        t.push_back(c);
    }
    return t;
}

TSlotLayoutHost RoomDesignerLayout(QWidget* form, TQZDataSet* layoutRows)
{
    TSlotLayoutHost host;
    host.Form = form;
    host.LayoutRows = layoutRows;
    // Unlike the form's layout, no data source, display twins or measured-area row are set, as the
    // designer arranges columns without room data.
    host.Grid = RoomSlotGrid();
    host.Grid.PanelHeight = 229;
    host.Claims = RoomDesignerClaims();
    host.CaptionPrefix = QStringLiteral("SpeedButton");
    host.Variant = TLayoutVariant::Designer;
    // The two fixed columns: the room number in slot 1 with its editor, and the remark in the
    // remark slot with no editor named here, since its claim supplies one.
    host.DesignerColumns = {{QStringLiteral("ROOM_ID"), 1, QStringLiteral("QZDBEdit_ROOM_ID")},
                            {QStringLiteral("ROOM_TEXT_NOTE"), RoomSlotGrid().RemarkSlot(), {}}};
    return host;
}
