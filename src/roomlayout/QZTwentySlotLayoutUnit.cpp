/*
 * Builds the grid, claims and hosts that the slot-grid engine needs for the twenty-slot forms, and
 * creates the widgets it moves. A form turns its columns into claims and passes them to an editor
 * or designer host. The same claim table goes to CreateTwentySlotEditors, which makes the widgets
 * under the names the claims carry. Both sides take their positions from TwentySlotGrid, so
 * captions, buttons and slots stay in step.
 */
#include "QZTwentySlotLayoutUnit.h"

#include "QZComboEditUnit.h"
#include "QZEditUnit.h"
#include "QZLayoutFieldUnit.h"

#include <QLabel>
#include <QSet>

namespace {

constexpr int kNoteTop = 109;
constexpr int kNoteLeft = 63;

QString ModeOf(TLayoutBuilder builder)
{
    switch (builder) {
    case TLayoutBuilder::Date: return kModeDate;
    case TLayoutBuilder::List: return kModeList;
    case TLayoutBuilder::Text:
    case TLayoutBuilder::Number: return kModeTyped;
    }
    // Reached only by a value outside the enum. The claim would then ask for an empty input mode,
    // which is not the same as an empty mode list that accepts any mode.
    return {};
}

} // namespace

TSlotGrid TwentySlotGrid(TLayoutVariant variant, int panelHeight)
{
    TSlotGrid g;
    g.Rows = 5;
    g.ColumnLefts = variant == TLayoutVariant::Editor ? QVector<int>{63, 264, 465, 666} : QVector<int>{63, 264, 466, 668};
    g.FirstTop = 10;
    g.RowHeight = 20;
    g.EditorWidth = 135;
    g.CaptionDrop = 4;
    g.FixedSlots = 2;
    g.PanelHeight = panelHeight;
    g.RemarkRule = TRemarkRule::FirstGapFromBottom;
    return g;
}

TSlotClaim TwentySlotClaim(const TTwentySlotColumn& column, TLayoutVariant variant, int firstSlot)
{
    TSlotClaim c;
    c.Builder = column.Builder;
    c.FieldName = column.FieldName;
    c.Modes = {ModeOf(column.Builder)};
    c.Editor = column.Editor;
    c.Twin = column.Twin;
    c.FirstSlot = firstSlot;
    c.LastSlot = 20;
    // A designer's claims never set this, because its slots are not widened. Date and number
    // editors keep their width in both variants.
    c.KeptInSlot = variant == TLayoutVariant::Editor
                   && (column.Builder == TLayoutBuilder::List || column.Builder == TLayoutBuilder::Text);
    return c;
}

TSlotClaim TwentySlotDesignerNote(const QString& fieldName, const QString& editor, int tabOrder)
{
    // The note goes through the ordinary text claim first. The fixed place set next is what frees
    // it from the row's slot.
    TSlotClaim c = TwentySlotClaim({TLayoutBuilder::Text, fieldName, editor, {}}, TLayoutVariant::Designer);
    c.Place = TFixedPlace{kNoteTop, kNoteLeft, tabOrder, kTwentySlotNote};
    return c;
}

TSlotLayoutHost TwentySlotEditorHost(QWidget* form, TQZBaseDataSource* source, TQZDataSet* layoutRows,
                                     int panelHeight, TSlotClaimTable claims, const QString& noteField,
                                     const QString& noteEditor, std::vector<TKeyColumn> keys)
{
    TSlotLayoutHost host;
    host.Form = form;
    host.LayoutRows = layoutRows;
    host.DataSource = source;
    host.Grid = TwentySlotGrid(TLayoutVariant::Editor, panelHeight);
    host.Claims = std::move(claims);
    host.RemarkField = noteField;
    host.RemarkEditor = noteEditor;
    host.KeyColumns = std::move(keys);
    // Indexed by slot number, so slots 1 to 20 need 21 entries and entry 0 stays unused.
    host.SlotEditors.resize(size_t(host.Grid.SlotCount() + 1));
    return host;
}

TSlotLayoutHost TwentySlotDesignerHost(QWidget* form, TQZDataSet* layoutRows, int panelHeight, TSlotClaimTable claims,
                                       std::vector<TDesignerColumn> fixed)
{
    TSlotLayoutHost host;
    host.Form = form;
    host.LayoutRows = layoutRows;
    host.Grid = TwentySlotGrid(TLayoutVariant::Designer, panelHeight);
    host.Claims = std::move(claims);
    host.CaptionPrefix = QStringLiteral("SpeedButton");
    host.Variant = TLayoutVariant::Designer;
    host.DesignerColumns = std::move(fixed);
    return host;
}

QRect TwentySlotButtonRect(int slot)
{
    if (slot == kTwentySlotNote)
        return {0, 110, 65, 20};
    // Only row and column arithmetic is used here, so the panel height of 0 has no effect. Slot 7,
    // for example, falls in row 2, column 2, and gives Left 398, Top 30, width 70.
    const TSlotGrid g = TwentySlotGrid(TLayoutVariant::Designer, 0);
    const int c = g.ColumnOf(slot);
    static const int lefts[] = {0, 196, 398, 600};
    return {lefts[c], g.Top(slot), c == 0 ? 65 : 70, 20};
}

void CreateTwentySlotCaptions(QWidget* panel)
{
    const TSlotGrid g = TwentySlotGrid(TLayoutVariant::Editor, panel->height());
    for (int s = 1; s <= g.SlotCount(); ++s)
        MakeSlotCaption(panel, QStringLiteral("Label%1").arg(s), kUndefinedCaption, g.Left(s) - 2,
                        g.Top(s) + g.CaptionDrop, 48);
    MakeSlotCaption(panel, QStringLiteral("Label%1").arg(kTwentySlotNote), kUndefinedCaption, g.RemarkLeft() - 2,
                    g.RemarkTop() + g.CaptionDrop, 48);
}

void CreateTwentySlotEditors(QWidget* panel, const TSlotClaimTable& claims, TLayoutVariant variant, int parkTop)
{
    const bool designer = variant == TLayoutVariant::Designer;
    QSet<QString> made;
    int top = parkTop;
    auto make = [&](const QString& name, TLayoutBuilder builder) {
        // Several claims may name the same editor. It is made once, and the first claim that names
        // it decides its builder.
        if (name.isEmpty() || made.contains(name))
            return;
        made.insert(name);
        QWidget* w = MakeSlotEditor(panel, name, builder);
        w->setGeometry(kNoteLeft, top, 135, 20);
        // Each editor is 20 high, so parked ones stand 2 pixels apart.
        top += 22;
        if (designer) {
            if (auto* e = qobject_cast<TQZDBComboEdit*>(w)) {
                e->SetReadOnly(true);
                e->SetButtonEnabled(false);
                e->setEnabled(false);
            } else if (auto* e = qobject_cast<TQZDBEdit*>(w)) {
                e->SetReadOnly(true);
            }
        }
        w->setVisible(false);
    };
    for (const TSlotClaim& c : claims) {
        make(c.Editor, c.Builder);
        // The twin is the opposite kind of its editor: plain text beside a list, a list beside the
        // others.
        make(c.Twin, c.Builder == TLayoutBuilder::List ? TLayoutBuilder::Text : TLayoutBuilder::List);
    }
}
