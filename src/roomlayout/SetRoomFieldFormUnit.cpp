/*
 * Describes the room field designer to the general designer form through one policy. The policy
 * carries fixed values, such as size, table, hint and default rows, and functions the form calls
 * for its button places, layout host, previews and slot dialog. Buttons and previews take their
 * rows from the room grid, so the mock-up follows a change to that grid.
 */
#include "SetRoomFieldFormUnit.h"

#include "QZComboEditUnit.h"
#include "QZEditUnit.h"
#include "QZRoomFieldUnit.h"
#include "QZRoomSlotLayoutUnit.h"
#include "SelectRoomFieldFormUnit.h"

#include <QSet>

namespace {

constexpr int kMockupHeight = 229;
// Indexed by the grid's column number, as are the widths, so the room grid may not have more than
// these four columns.
const int kButtonLefts[] = {0, 208, 420, 631};
const int kButtonWidths[] = {77, 80, 79, 79};

QRect RoomButtonRect(int slot)
{
    const TSlotGrid grid = RoomSlotGrid();
    if (slot == grid.RemarkSlot())
        return {0, grid.RemarkTop(), kButtonWidths[0], 20};
    const int c = grid.ColumnOf(slot);
    return {kButtonLefts[c], grid.Top(slot), kButtonWidths[c], 20};
}

// The previews: read-only, unbound, parked below the mock-up.
void CreateRoomPreviews(QWidget* panel, const TSlotLayoutHost& host)
{
    const TSlotGrid& grid = host.Grid;
    QSet<QString> made;
    auto preview = [&](const QString& name, int width) {
        // An editor can be named by more than one claim or be the twin of another. The set keeps
        // one widget per name, because the engine finds editors by name.
        if (name.isEmpty() || made.contains(name))
            return;
        made.insert(name);
        QWidget* w;
        if (name.startsWith(QLatin1String("QZDBComboEdit_"))) {
            auto* e = new TQZDBComboEdit(panel);
            e->SetButtonEnabled(false);
            e->SetReadOnly(true);
            w = e;
        } else {
            auto* e = new TQZDBEdit(panel);
            e->SetReadOnly(true);
            w = e;
        }
        w->setObjectName(name);
        // Keeps the preview out of the Tab order while a click can still reach it.
        w->setFocusPolicy(Qt::ClickFocus);
        // All previews wait at the same spot, 20 pixels below the mock-up's height, and stay
        // hidden there.
        w->setGeometry(grid.RemarkLeft(), kMockupHeight + 20, width, 20);
        w->setVisible(false);
    };
    // Made before the claims are walked, so the room number has its preview even if no claim names
    // it.
    preview(QStringLiteral("QZDBEdit_ROOM_ID"), grid.EditorWidth);
    for (const TSlotClaim& c : host.Claims) {
        preview(c.Editor, c.FieldName == QLatin1String("ROOM_TEXT_NOTE") ? 768 : grid.EditorWidth);
        preview(c.Twin, grid.EditorWidth);
    }
}

} // namespace

TLayoutDesignerPolicy RoomDesignerPolicy()
{
    TLayoutDesignerPolicy p;
    p.ObjectName = QStringLiteral("SetRoomFieldForm");
    p.Caption = QStringLiteral("房产字段设置窗口");
    p.Width = 849;
    p.MockupHeight = kMockupHeight;
    p.CommandHeight = 70;
    p.CloseLeft = 367;
    p.Table = kRoomFieldTable;
    p.SlotCount = kRemarkSlot;
    p.ButtonRect = RoomButtonRect;
    p.Hint = QStringLiteral("字符字段8、字符字段9 和备注字段可以输入160英文字符,其他字符字段可以输入50个英文字符");
    p.HintAt = {155, 196};
    // A function rather than a finished host, since the policy is built before the form it
    // describes exists.
    p.Host = [](QWidget* form) { return RoomDesignerLayout(form, nullptr); };
    p.CreatePreviews = CreateRoomPreviews;
    p.FixedSlots = {{kRoomIdSlot, QStringLiteral("ROOM_ID")}, {kRemarkSlot, QStringLiteral("ROOM_TEXT_NOTE")}};
    const QString text = QStringLiteral("String");
    p.Defaults = {BuiltInRow(kRoomIdSlot, QStringLiteral("ROOM_ID"), QStringLiteral("房号"), text, kModeTyped, 20, 13,
                             TDefaultUse::Always),
                  BuiltInRow(kRemarkSlot, QStringLiteral("ROOM_TEXT_NOTE"), QStringLiteral("备注"), text, kModeTyped, 160,
                             80, TDefaultUse::Always)};
    // The return type is spelled out because the lambda creates the derived dialog but must hand
    // it over as a pointer to the base form.
    p.SlotDialog = [](QWidget* owner) -> std::unique_ptr<TSelectLayoutFieldForm> {
        return std::make_unique<TSelectRoomFieldForm>(owner);
    };
    return p;
}

TSetRoomFieldForm::TSetRoomFieldForm(QWidget* parent) : TSetLayoutFieldForm(RoomDesignerPolicy(), parent) {}
