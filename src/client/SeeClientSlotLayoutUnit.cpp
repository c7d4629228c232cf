/*
 * Describes the client forms' field panel as data and builds the editors that data names.
 * ClientSlotGrid gives the geometry, ClientEditorClaims says which editor serves which field in
 * which mode, and ClientFormLayout packs both with the form, data source and layout rows into the
 * host for the slot layout. CreateClientFieldEditors reads the same grid and claims, so the widget
 * names it creates are the ones the claims refer to. Editor names are the link between the two
 * halves: a name changed on one side only leaves a claim without its widget.
 */
#include "SeeClientSlotLayoutUnit.h"

#include "QZComboEditUnit.h"
#include "QZEditUnit.h"
#include "QZRoomFieldUnit.h"

#include <QLabel>

namespace {

// Numbers are not padded: ("TEXT_FIELD", 4) gives TEXT_FIELD4 and 12 gives TEXT_FIELD12.
QString Numbered(const char* stem, int n) { return QString::fromLatin1(stem) + QString::number(n); }

// Starts a claim on any free slot from 3 to 20: 1 and 2 hold the client number and name, and 20 is
// the grid's 5 rows times 4 columns. A change to the grid's rows or columns needs a matching
// change here.
TSlotClaim Claim(TLayoutBuilder builder, const QString& field, const QString& mode, const QString& editor)
{
    TSlotClaim c;
    c.Builder = builder;
    c.FieldName = field;
    c.Modes = {mode};
    c.Editor = editor;
    c.FirstSlot = 3;
    c.LastSlot = 20;
    return c;
}

} // namespace

TSlotGrid ClientSlotGrid()
{
    TSlotGrid g;
    g.Rows = 5;
    // The columns are 201 apart, so a 135 wide editor leaves 66 before the next column for that
    // column's caption.
    g.ColumnLefts = {63, 264, 465, 666};
    g.FirstTop = 10;
    g.RowHeight = 20;
    g.EditorWidth = 135;
    g.CaptionDrop = 4;
    g.FixedSlots = 1;
    g.PanelHeight = 175;
    g.RemarkRule = TRemarkRule::FirstGapFromBottom;
    g.RemarkMove = TRemarkMove::HandCaptionToRow;
    return g;
}

TSlotClaimTable ClientEditorClaims()
{
    TSlotClaimTable t;
    for (int n = 1; n <= 3; ++n)
        t.push_back(Claim(TLayoutBuilder::Date, Numbered("DATE_FIELD", n), kModeDate, Numbered("QZDBComboEdit_DATE_FIELD", n)));
    // Each text column is claimed twice, once per mode, and the two claims name each other's
    // editor as twin. TEXT_FIELD4 in list mode takes QZDBComboEdit_TEXT_FIELD4 with
    // QZDBEdit_TEXT_FIELD4 as twin; the typed claims further down have the pair reversed. Keep
    // both loops at the same count.
    for (int n = 1; n <= 12; ++n) {
        TSlotClaim c = Claim(TLayoutBuilder::List, Numbered("TEXT_FIELD", n), kModeList, Numbered("QZDBComboEdit_TEXT_FIELD", n));
        c.Twin = Numbered("QZDBEdit_TEXT_FIELD", n);
        c.KeptInSlot = true;
        t.push_back(c);
    }
    t.push_back(Claim(TLayoutBuilder::List, QStringLiteral("CLIENT_EMPLOYEE_NAME"), kModeList,
                      QStringLiteral("QZDBComboEdit_CLIENT_EMPLOYEE_NAME")));
    for (int n = 1; n <= 12; ++n) {
        TSlotClaim c = Claim(TLayoutBuilder::Text, Numbered("TEXT_FIELD", n), kModeTyped, Numbered("QZDBEdit_TEXT_FIELD", n));
        c.Twin = Numbered("QZDBComboEdit_TEXT_FIELD", n);
        c.KeptInSlot = true;
        t.push_back(c);
    }
    TSlotClaim phone = Claim(TLayoutBuilder::Text, QStringLiteral("CLIENT_PHONE"), kModeTyped, QStringLiteral("QZDBEdit_CLIENT_PHONE"));
    phone.KeptInSlot = true;
    t.push_back(phone);
    const TSlotGrid g = ClientSlotGrid();
    TSlotClaim note = Claim(TLayoutBuilder::Text, QStringLiteral("TEXT_NOTE"), kModeTyped, QStringLiteral("QZDBEdit_TEXT_NOTE"));
    // The note does not compete for slots 3 to 20: its place comes from the grid's remark
    // position, so it follows a change of the grid.
    note.Place = TFixedPlace{g.RemarkTop(), g.RemarkLeft(), g.RemarkSlot(), g.RemarkSlot()};
    t.push_back(note);
    for (int n = 1; n <= 3; ++n)
        t.push_back(Claim(TLayoutBuilder::Number, Numbered("NUMBER_FIELD", n), kModeTyped, Numbered("QZDBEdit_NUMBER_FIELD", n)));
    return t;
}

TSlotLayoutHost ClientFormLayout(QWidget* form, TQZBaseDataSource* source, TQZDataSet* layoutRows, TClientFormKind kind)
{
    TSlotLayoutHost host;
    host.Form = form;
    host.LayoutRows = layoutRows;
    host.DataSource = source;
    host.Grid = ClientSlotGrid();
    host.Claims = ClientEditorClaims();
    // These two names must stay equal to those in the TEXT_NOTE claim and in the built-in row
    // below.
    host.RemarkField = QStringLiteral("TEXT_NOTE");
    host.RemarkEditor = QStringLiteral("QZDBEdit_TEXT_NOTE");
    // the number and the name are designed in their slots, tab orders 1 and 2
    host.KeyColumns = {{QStringLiteral("CLIENT_ID"), 1, QStringLiteral("QZDBEdit41"), 1, {}},
                       {QStringLiteral("CLIENT_NAME"), 2, QStringLiteral("QZDBEdit5"), 2, {}}};
    auto row = [](const char* field, const QString& caption, const char* order) {
        TLayoutRow r;
        r.FieldName = QString::fromLatin1(field);
        r.DisplayName = caption;
        r.FindType = kModeTyped;
        r.Order = QString::fromLatin1(order);
        return r;
    };
    // The orders are slot numbers: 1 and 2 for the key columns, and 21, one past the 20 grid
    // slots, for the note row.
    host.BuiltInRows = {row("CLIENT_ID", QStringLiteral("客户编号"), "1"), row("CLIENT_NAME", QStringLiteral("客户名称"), "2"),
                        row("TEXT_NOTE", kind == TClientFormKind::Editor ? QStringLiteral("备注") : QStringLiteral("客户备注"),
                            "21")};
    return host;
}

// Call it once per panel: the number and name editors are made without looking for existing ones.
void CreateClientFieldEditors(QWidget* panel, TClientFormKind kind)
{
    const TSlotGrid g = ClientSlotGrid();
    constexpr int kParkTop = 400;
    auto make = [&](const QString& name, TLayoutBuilder builder) -> QWidget* {
        QWidget* w = nullptr;
        // Only the editor form gets button editors. In the viewer the same QZDBComboEdit_ names go
        // to plain edits, so lookups by name work in both forms, but a date column has no date
        // type there.
        if (kind == TClientFormKind::Editor && name.startsWith(QLatin1String("QZDBComboEdit_"))) {
            auto* e = new TQZDBComboEdit(panel);
            if (builder == TLayoutBuilder::Date)
                e->SetEditType(etDate);
            w = e;
        } else {
            auto* e = new TQZDBEdit(panel);
            if (builder == TLayoutBuilder::Number) {
                e->SetEditType(etFloat);
                e->SetMaxLength(12);
            }
            w = e;
        }
        w->setObjectName(name);
        // ClickFocus takes the mouse but is left out of the tab chain.
        w->setFocusPolicy(Qt::ClickFocus);
        return w;
    };
    QWidget* number = make(QStringLiteral("QZDBEdit41"), TLayoutBuilder::Text);
    number->setGeometry(g.Left(1), g.Top(1), g.EditorWidth, 20);
    QWidget* name = make(QStringLiteral("QZDBEdit5"), TLayoutBuilder::Text);
    name->setGeometry(g.Left(2), g.Top(2), g.EditorWidth, 20);
    // make returns a plain QWidget, hence the cast. Only these two editors are bound to their
    // fields here.
    for (auto* e : {number, name})
        if (auto* edit = qobject_cast<TQZDBEdit*>(e))
            edit->SetDataField(e == number ? QStringLiteral("CLIENT_ID") : QStringLiteral("CLIENT_NAME"));
    for (const TSlotClaim& c : ClientEditorClaims()) {
        if (panel->findChild<QWidget*>(c.Editor))
            continue;
        QWidget* w = make(c.Editor, c.Builder);
        // Parked at 400, well below the 175 high panel, and hidden as well. The note's 738 spans
        // all four columns: 666 + 135 - 63.
        w->setGeometry(g.RemarkLeft(), kParkTop, c.FieldName == QLatin1String("TEXT_NOTE") ? 738 : g.EditorWidth, 20);
        w->setVisible(false);
    }
    MakeSlotCaption(panel, QStringLiteral("Label1"), QStringLiteral("档案编号"), g.Left(1) - 2, g.Top(1) + g.CaptionDrop, 48);
    MakeSlotCaption(panel, QStringLiteral("Label2"), QStringLiteral("档案名称"), g.Left(2) - 2, g.Top(2) + g.CaptionDrop, 48);
    for (int s = 3; s <= g.SlotCount(); ++s)
        MakeSlotCaption(panel, Numbered("Label", s), kUndefinedCaption, g.Left(s) - 2, g.Top(s) + g.CaptionDrop, 36);
    MakeSlotCaption(panel, Numbered("Label", g.RemarkSlot()), kUndefinedCaption, g.RemarkLeft() - 2,
                    g.RemarkTop() + g.CaptionDrop, 36);
}
