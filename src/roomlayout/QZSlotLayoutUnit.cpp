/*
 * Turns stored layout rows into a laid-out form panel: a row names a column, its caption and its
 * slot, and the claim that fits the column moves, captions and binds the editor for it. A run form
 * first places all rows, then corrects the result in passes that build on one another, from hiding
 * unused captions to chaining the tab order. A designer places its previews the same way but skips
 * the correcting passes. The passes share the host's SlotEditors and SlotOccupants and the caption
 * texts, where the undefined caption marks a free slot.
 */
#include "QZSlotLayoutUnit.h"

#include "QZComboEditUnit.h"
#include "QZDataSet.h"
#include "QZEditUnit.h"
#include "QZLEditUnit.h"
#include "QZMoneyUnit.h"

#include <QAbstractButton>
#include <QLabel>

#include <algorithm>
#include <cmath>

namespace {

// Both values travel as dynamic properties of the editor itself: SetTabOrder writes them and
// ChainTabOrder sorts by them.
const char* const kTabOrderProperty = "qzTabOrder";
const char* const kTabSequenceProperty = "qzTabSequence";
const QColor kBlue(0, 0, 255);

// Runs fn on the data-aware editor behind the widget; false for other widgets.
template <class F> bool WithDataEditor(QWidget* w, F&& fn)
{
    // fn is compiled for each of the four editor classes, so a generic lambda passed here may only
    // call what all four offer. A null widget fails every cast and gives false.
    if (auto* e = qobject_cast<TQZDBEdit*>(w))
        fn(*e);
    else if (auto* c = qobject_cast<TQZDBComboEdit*>(w))
        fn(*c);
    else if (auto* l = qobject_cast<TQZLDBComboEdit*>(w))
        fn(*l);
    else if (auto* b = qobject_cast<TQZDBComboBox*>(w))
        fn(*b);
    else
        return false;
    return true;
}

QWidget* Find(const TSlotLayoutHost& host, const QString& name)
{
    // Unused names in a claim are empty. They must stop here, because findChild with a null name
    // would return some arbitrary child.
    if (!host.Form || name.isEmpty())
        return nullptr;
    return host.Form->findChild<QWidget*>(name);
}

// ClickFocus lacks the TabFocus bit that ChainTabOrder tests, so an editor switched off still
// takes a click but stays out of the chain.
void SetTabStop(QWidget* w, bool on) { w->setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus); }

void SetTabOrder(QWidget* w, int order)
{
    // Of two editors given the same tab order, the later one comes first.
    static int sequence = 0;
    // The counter runs across all hosts; only the relative order of two stamps matters, so it is
    // not reset.
    w->setProperty(kTabOrderProperty, order);
    w->setProperty(kTabSequenceProperty, ++sequence);
}

// An editor outside the visible part of the panel is hidden, so that it
// neither shows nor takes the focus.
void Settle(const TSlotLayoutHost& host, QWidget* w)
{
    // The range is half open: with a panel height of 200 a top of 0 or 199 shows the editor, -1 or
    // 200 hides it. Only the top counts, not whether a row placed the editor.
    if (w)
        w->setVisible(w->y() >= 0 && w->y() < host.Grid.PanelHeight);
}

void MoveTop(const TSlotLayoutHost& host, QWidget* w, int top)
{
    if (!w)
        return;
    w->move(w->x(), top);
    Settle(host, w);
}

// A caption keeps its right edge: a longer text grows to the left.
void SetCaption(QWidget* caption, const QString& text)
{
    // A null caption fails both casts and is ignored, so callers may pass SlotCaption's result
    // unchecked.
    if (auto* label = qobject_cast<QLabel*>(caption)) {
        // The edge is taken before the text changes. A label at x 100 and 60 wide ends at 160; a
        // text 48 wide then puts it at x 112.
        const int right = label->x() + label->width();
        label->setText(text);
        const int width = label->fontMetrics().horizontalAdvance(text);
        label->setGeometry(right - width, label->y(), width, label->height());
    } else if (auto* button = qobject_cast<QAbstractButton*>(caption)) {
        button->setText(text);
    }
}

void SetBlue(QWidget* caption)
{
    // Works on a copy of the label's own palette, so its other colours stay as they are.
    QPalette p = caption->palette();
    p.setColor(QPalette::WindowText, kBlue);
    caption->setPalette(p);
}

bool CaptionUndefined(const TSlotLayoutHost& host, int slot)
{
    // A slot without a caption widget counts as undefined too, so RowEmpty and Widen treat it as
    // free.
    const QWidget* c = SlotCaption(host, slot);
    return !c || CaptionText(c) == kUndefinedCaption;
}

bool RowEmpty(const TSlotLayoutHost& host, int row)
{
    // Rows count from 1 and slots run row by row: with 4 columns row 2 covers slots 5 to 8.
    const int columns = host.Grid.ColumnCount();
    for (int c = 0; c < columns; ++c)
        if (!CaptionUndefined(host, (row - 1) * columns + c + 1))
            return false;
    return true;
}

// The slot a claim places a row in: the row's slot when it is exactly one of
// the claim's whole slot numbers, else 0.
int MatchedSlot(const TSlotClaim& claim, double slot)
{
    // With a claim of slots 2 to 20, 7 gives 7, while 3.5, 1 and 21 give 0. Callers read 0 as "no
    // slot", so slot 0 can never be matched.
    if (slot != std::floor(slot) || slot < claim.FirstSlot || slot > claim.LastSlot)
        return 0;
    return int(slot);
}

// A designer's editor placed in a slot: it stands in that slot only (a
// designer moves its previews from slot to slot).
void Occupy(TSlotLayoutHost& host, int slot, QWidget* editor)
{
    // The editor is first struck from every slot, or emptying its former slot would later park a
    // preview that now stands elsewhere.
    for (auto& occupants : host.SlotOccupants)
        std::erase(occupants, QPointer<QWidget>(editor));
    // Sized to the larger of the grid and the slot itself, so that the index below is valid even
    // for a slot past the grid.
    if (int(host.SlotOccupants.size()) <= slot)
        host.SlotOccupants.resize(size_t(std::max(host.Grid.SlotCount(), slot) + 1));
    host.SlotOccupants[size_t(slot)].push_back(editor);
}

QWidget* Claim(TSlotLayoutHost& host, const TSlotClaim& claim, const QString& caption, double slot)
{
    QWidget* editor = Find(host, claim.Editor);
    // The null result makes PlaceField go on to the next builder.
    if (!editor)
        return nullptr;
    const bool designer = host.Variant == TLayoutVariant::Designer;
    // The field is set in both variants, but only a run form gets a data source further down; a
    // designer's preview has nothing connected here.
    WithDataEditor(editor, [&](auto& e) { e.SetDataField(claim.BoundField.isEmpty() ? claim.FieldName : claim.BoundField); });
    // Claims that share a column can name each other's editor as the twin; parking it keeps only
    // the editor of the chosen claim in view.
    if (QWidget* twin = Find(host, claim.Twin))
        MoveTop(host, twin, kParkedTop);
    if (!designer) {
        WithDataEditor(editor, [&](auto& e) { e.SetDataSource(host.DataSource); });
        SetTabStop(editor, true);
    }
    // A fixed place overrides the row's slot number altogether. Such an editor is not entered in
    // SlotOccupants, so moving or emptying a slot does not touch it.
    if (claim.Place) {
        SetTabOrder(editor, claim.Place->TabOrder);
        editor->move(claim.Place->Left, claim.Place->Top);
        if (designer)
            editor->raise();
        SetCaption(SlotCaption(host, claim.Place->CaptionSlot), caption);
    } else if (const int s = MatchedSlot(claim, slot)) {
        // The slot number doubles as the tab order, so the focus runs through the slots row by
        // row.
        SetTabOrder(editor, s);
        editor->move(host.Grid.Left(s), host.Grid.Top(s));
        QWidget* label = SlotCaption(host, s);
        SetCaption(label, caption);
        if (designer) {
            // Gives the preview the plain slot width; a designer never runs Widen.
            editor->resize(host.Grid.EditorWidth, editor->height());
            editor->raise();
            Occupy(host, s, editor);
        } else {
            if (claim.BlueCaption && label)
                SetBlue(label);
            // Only editors entered in SlotEditors can be widened. When two claims keep an editor
            // in the same slot, the later one replaces the earlier.
            if (claim.KeptInSlot) {
                if (int(host.SlotEditors.size()) <= s)
                    host.SlotEditors.resize(size_t(host.Grid.SlotCount() + 1));
                host.SlotEditors[size_t(s)] = editor;
            }
            if (int(host.SlotOccupants.size()) <= s)
                host.SlotOccupants.resize(size_t(host.Grid.SlotCount() + 1));
            host.SlotOccupants[size_t(s)].push_back(editor);
        }
    }
    // With neither a fixed place nor a matching slot the editor still stands where it was, yet it
    // is bound and returned, so PlaceField looks no further.
    Settle(host, editor);
    // Comes after the editor's move and resize, because the companion is set against the editor's
    // right edge.
    if (QWidget* companion = Find(host, claim.Companion)) {
        companion->move(editor->x() + editor->width(), editor->y());
        if (!designer)
            WithDataEditor(companion, [&](auto& e) { e.SetDataSource(host.DataSource); });
        // As an occupant the companion moves up or is parked together with its editor. In a run
        // form the vector already has this index, since the editor's branch above sized it under
        // the same condition.
        if (const int s = MatchedSlot(claim, slot); s && !claim.Place) {
            if (designer)
                Occupy(host, s, companion);
            else
                host.SlotOccupants[size_t(s)].push_back(companion);
        }
        Settle(host, companion);
    }
    return editor;
}

QWidget* Build(TSlotLayoutHost& host, TLayoutBuilder builder, const QString& fieldName, const QString& mode,
               const QString& caption, double slot)
{
    // The first claim that fits wins, and an empty mode list fits every mode. A claim for
    // particular modes must therefore stand before a catch-all claim for the same column and
    // builder.
    for (const TSlotClaim& claim : host.Claims) {
        if (claim.Builder != builder || claim.FieldName != fieldName)
            continue;
        if (!claim.Modes.isEmpty() && !claim.Modes.contains(mode))
            continue;
        return Claim(host, claim, caption, slot);
    }
    return nullptr;
}

void Widen(TSlotLayoutHost& host)
{
    const TSlotGrid& g = host.Grid;
    const int columns = g.ColumnCount();
    // Column by column from the left; an editor in the last column has
    // nothing to its right.
    for (int c = 0; c + 1 < columns; ++c)
        for (int r = 1; r <= g.Rows; ++r) {
            const int s = (r - 1) * columns + c + 1;
            // Widening starts at WidenFromSlot when that is set, otherwise right after the fixed
            // slots.
            if (s < (g.WidenFromSlot > 0 ? g.WidenFromSlot : g.FixedSlots + 1) || s >= int(host.SlotEditors.size()))
                continue;
            QWidget* editor = host.SlotEditors[size_t(s)];
            if (!editor)
                continue;
            int free = 0;
            // Counts the free slots directly to the right, stopping at the first captioned one or
            // the end of the row. In 4 columns, slot 6 with slot 7 undefined and slot 8 in use
            // gives 1.
            while (c + free + 1 < columns && CaptionUndefined(host, s + free + 1))
                ++free;
            // The new width reaches the right edge of the last free slot's editor: lefts of 280
            // and 480 with an editor width of 120 give 480 - 280 + 120 = 320.
            if (free > 0)
                editor->resize(g.ColumnLefts[c + free] - g.ColumnLefts[c] + g.EditorWidth, editor->height());
        }
}

// The row whose Top the remark row takes, 0 to leave it where it is; `always`
// when the rule moves it also downward.
int RemarkRow(const TSlotLayoutHost& host, bool& always)
{
    const TSlotGrid& g = host.Grid;
    always = false;
    switch (g.RemarkRule) {
    case TRemarkRule::BelowLastUsedRow:
        // Row 1 is taken as used without a look. With row 3 the last used one the result is 4;
        // with the last grid row in use it is one past the grid.
        for (int r = g.Rows; r >= 2; --r)
            if (!RowEmpty(host, r))
                return r + 1;
        return 2;
    case TRemarkRule::FirstGapFromBottom:
        // The search runs upwards, so a gap higher up is passed over: with 5 rows, of which 2 and
        // 4 are used, the result is 5, not 3.
        for (int r = g.Rows; r >= 3; --r)
            if (RowEmpty(host, r) && !RowEmpty(host, r - 1))
                return r;
        if (RowEmpty(host, 2) && RowEmpty(host, 3)) {
            always = true;
            return 2;
        }
        return 0;
    case TRemarkRule::FirstEmptyRow:
        // An empty row 2 counts only together with an empty row 3. If row 3 is used and rows 2 and
        // 4 are empty, the result is 4.
        if (RowEmpty(host, 2) && RowEmpty(host, 3))
            return 2;
        for (int r = 3; r <= g.Rows; ++r)
            if (RowEmpty(host, r))
                return r;
        return 0;
    }
    return 0;
}

// Slot `from` moves into slot `to` of the first column: the caption and
// every editor placed in it.
void MoveSlotUp(TSlotLayoutHost& host, int from, int to)
{
    QWidget* lower = SlotCaption(host, from);
    if (QWidget* upper = SlotCaption(host, to)) {
        // Must run before the lower caption is reset below, as its text is read here.
        SetCaption(upper, CaptionText(lower));
        upper->setVisible(true);
    }
    if (lower) {
        // The text matters more than the hiding: it is what makes RowEmpty see the old slot as
        // free in the steps that follow.
        SetCaption(lower, kUndefinedCaption);
        lower->setVisible(false);
    }
    // Only the top changes, because both slots lie in the first column. The editors stay listed
    // under `from`; RaiseFirstColumn never moves a slot on after filling it. An entry whose widget
    // is gone reads as null and is skipped by MoveTop.
    if (from < int(host.SlotOccupants.size()))
        for (QWidget* editor : host.SlotOccupants[size_t(from)])
            MoveTop(host, editor, host.Grid.Top(to));
}

void RaiseFirstColumn(TSlotLayoutHost& host)
{
    const TSlotGrid& g = host.Grid;
    // The steps below address rows 4 and 5 by number.
    if (!g.RaiseFirstColumn || g.Rows < 5)
        return;
    const int columns = g.ColumnCount();
    auto first = [columns](int row) { return (row - 1) * columns + 1; };
    auto captioned = [&host](int slot) { return !CaptionUndefined(host, slot); };
    // Takes the first slot of row 4, or that of row 5 when the former is undefined or has already
    // been moved up.
    auto raiseInto = [&](int row) {
        if (captioned(first(4)))
            MoveSlotUp(host, first(4), first(row));
        else if (captioned(first(5)))
            MoveSlotUp(host, first(5), first(row));
    };
    // With 4 columns, rows 2 and 3 empty and slots 13 and 17 captioned, this step moves 13 to 5
    // and the next moves 17 to 9. A row is filled only while wholly empty, so an editor widened in
    // its old row meets no neighbour in the new one.
    if (RowEmpty(host, 2) && RowEmpty(host, 3))
        raiseInto(2);
    if (RowEmpty(host, 3))
        raiseInto(3);
    if (RowEmpty(host, 4) && captioned(first(5)))
        MoveSlotUp(host, first(5), first(4));
}

void CompactRemark(TSlotLayoutHost& host)
{
    const TSlotGrid& g = host.Grid;
    QWidget* label = SlotCaption(host, g.RemarkSlot());
    QWidget* editor = Find(host, host.RemarkEditor);
    // Without a captioned remark there is nothing to close up, and the remark editor stays where
    // it stands.
    if (!label || !editor || CaptionText(label) == kUndefinedCaption)
        return;
    bool always = false;
    const int row = RemarkRow(host, always);
    if (row < 1)
        return;
    const int top = g.RowTop(row);
    // Unless the rule says otherwise the remark only moves up. CaptionDrop is the caption's offset
    // below the row's top and must be added before the two heights are compared.
    if (!always && label->y() <= top + g.CaptionDrop)
        return;
    if (g.RemarkMove == TRemarkMove::HandCaptionToRow) {
        // The first caption of the row takes over the text; it may have been hidden as undefined,
        // so it is shown again.
        if (QWidget* first = SlotCaption(host, (row - 1) * g.ColumnCount() + 1)) {
            SetCaption(first, CaptionText(label));
            first->setVisible(true);
        }
        SetCaption(label, kUndefinedCaption);
        label->setVisible(false);
    } else {
        label->move(label->x(), top + g.CaptionDrop);
    }
    MoveTop(host, editor, top);
}

void PlaceRowsAfterRemark(TSlotLayoutHost& host)
{
    QWidget* label = SlotCaption(host, host.Grid.RemarkSlot());
    QWidget* editor = Find(host, host.RemarkEditor);
    int k = 0;
    for (const TFixedRow& row : host.RowsAfterRemark) {
        // Counts from 1, so with a row height of 30 the third fixed row lies 90 below the remark.
        // Captions are measured from the remark's caption and editors from its editor, each group
        // being skipped if its reference is missing.
        const int drop = host.Grid.RowHeight * ++k;
        if (label)
            for (const QString& name : row.Captions)
                if (QWidget* c = Find(host, name))
                    c->move(c->x(), label->y() + drop);
        if (editor)
            for (const QString& name : row.Editors)
                MoveTop(host, Find(host, name), editor->y() + drop);
    }
}

void LayTwins(TSlotLayoutHost& host)
{
    for (const TDisplayTwin& pair : host.DisplayTwins) {
        QWidget* editor = Find(host, pair.Editor);
        QWidget* twin = Find(host, pair.Twin);
        if (!editor || !twin)
            continue;
        // Copies position and data source as they are now, so it has to run after the passes that
        // move editors.
        twin->move(editor->pos());
        TQZBaseDataSource* source = EditorDataSource(editor);
        WithDataEditor(twin, [&](auto& e) { e.SetDataSource(source); });
        twin->raise();
        Settle(host, twin);
    }
}

// Every editor the host names: the placed ones shown, the parked ones hidden.
void SettleAll(const TSlotLayoutHost& host)
{
    // Claim settles only the editors some row asked for; this also covers those no row named, such
    // as an editor left at its initial position.
    for (const TSlotClaim& claim : host.Claims) {
        Settle(host, Find(host, claim.Editor));
        Settle(host, Find(host, claim.Twin));
        Settle(host, Find(host, claim.Companion));
    }
    for (const TDisplayTwin& pair : host.DisplayTwins)
        Settle(host, Find(host, pair.Twin));
    Settle(host, Find(host, host.RemarkEditor));
    for (const TFixedRow& row : host.RowsAfterRemark)
        for (const QString& name : row.Editors)
            Settle(host, Find(host, name));
    for (const TKeyColumn& key : host.KeyColumns)
        Settle(host, Find(host, key.Editor));
    for (const TDesignerColumn& fixed : host.DesignerColumns)
        Settle(host, Find(host, fixed.Editor));
}

// A key column's row: its caption, and its editor bound where it stands.
void BindKeyColumn(TSlotLayoutHost& host, const TKeyColumn& key, const QString& caption)
{
    // The editor itself is not moved; a row only changes the key column's caption and binding.
    SetCaption(SlotCaption(host, key.Slot), caption);
    QWidget* editor = Find(host, key.Editor);
    if (!editor)
        return;
    WithDataEditor(editor, [&](auto& e) {
        e.SetDataField(key.BoundField.isEmpty() ? key.FieldName : key.BoundField);
        e.SetDataSource(host.DataSource);
    });
    SetTabOrder(editor, key.TabOrder);
    SetTabStop(editor, true);
}

} // namespace

// --- layout rows -----------------------------------------------------------------------------

std::vector<TLayoutRow> ReadLayoutRows(TQZDataSet& rows)
{
    std::vector<TLayoutRow> out;
    const int n = rows.RecordCount();
    if (n <= 0)
        return out;
    // A column the query lacks reads as an empty text instead of failing.
    auto text = [&rows](const char* name) {
        const TQZField* f = rows.FindField(QString::fromLatin1(name));
        return f ? f->AsString() : QString();
    };
    rows.First();
    for (int i = 0; i < n; ++i) {
        // The texts are assigned by position, so their order must stay that of TLayoutRow's
        // members.
        out.push_back({text("FIELD_NAME"), text("FIELD_DISPLAY_NAME"), text("FIELD_TYPE"), text("FIELD_WIDTH"),
                       text("FIELD_DISPLAY_WIDTH"), text("FIELD_FIND_TYPE"), text("FIELD_ORDER_TYPE"),
                       text("FIELD_ORDER")});
        // No step past the last record: the query's cursor is left on the last row, not where the
        // caller had it.
        if (i + 1 < n)
            rows.Next();
    }
    return out;
}

// --- the editors of a field panel ---------------------------------------------------------------

QWidget* MakeSlotEditor(QWidget* panel, const QString& name, TLayoutBuilder builder)
{
    QWidget* w = nullptr;
    // The name alone decides the class: this prefix gives a combo editor, any other name a plain
    // edit, for which the Date builder makes no difference.
    if (name.startsWith(QLatin1String("QZDBComboEdit_"))) {
        auto* e = new TQZDBComboEdit(panel);
        if (builder == TLayoutBuilder::Date)
            e->SetEditType(etDate);
        if (builder == TLayoutBuilder::Number) {
            e->SetEditType(etFloat);
            e->SetMaxLength(8);
        }
        w = e;
    } else {
        auto* e = new TQZDBEdit(panel);
        if (builder == TLayoutBuilder::Number) {
            e->SetEditType(etFloat);
            e->SetMaxLength(12);
        }
        w = e;
    }
    // The editor is found again only through this name, which claims and the other tables of the
    // host must repeat exactly.
    w->setObjectName(name);
    // No tab stop until a layout row places it.
    w->setFocusPolicy(Qt::ClickFocus);
    return w;
}

QLabel* MakeSlotCaption(QWidget* panel, const QString& name, const QString& text, int right, int top, int width)
{
    auto* label = new QLabel(text, panel);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The caller gives the right edge, the one SetCaption later keeps: right 100 and width 60 put
    // the label at x 40.
    label->setGeometry(right - width, top, width, 12);
    return label;
}

// --- the engine --------------------------------------------------------------------------------

QWidget* SlotCaption(const TSlotLayoutHost& host, int slot)
{
    return Find(host, host.CaptionPrefix + QString::number(slot));
}

QString CaptionText(const QWidget* caption)
{
    if (auto* label = qobject_cast<const QLabel*>(caption))
        return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(caption))
        return button->text();
    return {};
}

// 0 stands both for "never set" and for a real order of 0; ChainTabOrder tells them apart by
// whether the property is valid.
int LayoutTabOrder(const QWidget* editor) { return editor ? editor->property(kTabOrderProperty).toInt() : 0; }

TQZBaseDataSource* EditorDataSource(const QWidget* editor)
{
    TQZBaseDataSource* source = nullptr;
    // The cast only satisfies WithDataEditor's signature; the editor is read, not changed.
    WithDataEditor(const_cast<QWidget*>(editor), [&](auto& e) { source = e.DataSource(); });
    return source;
}

QWidget* LayoutDateFields(TSlotLayoutHost& host, const QString& FieldName, const QString& InputMode,
                          const QString& Caption, double Slot)
{
    return Build(host, TLayoutBuilder::Date, FieldName, InputMode, Caption, Slot);
}

QWidget* LayoutListFields(TSlotLayoutHost& host, const QString& FieldName, const QString& InputMode,
                          const QString& Caption, double Slot)
{
    return Build(host, TLayoutBuilder::List, FieldName, InputMode, Caption, Slot);
}

QWidget* LayoutTextFields(TSlotLayoutHost& host, const QString& FieldName, const QString& InputMode,
                          const QString& Caption, double Slot)
{
    return Build(host, TLayoutBuilder::Text, FieldName, InputMode, Caption, Slot);
}

QWidget* LayoutNumberFields(TSlotLayoutHost& host, const QString& FieldName, const QString& InputMode,
                            const QString& Caption, double Slot)
{
    return Build(host, TLayoutBuilder::Number, FieldName, InputMode, Caption, Slot);
}

QWidget* PlaceField(TSlotLayoutHost& host, const QString& FieldName, const QString& InputMode, const QString& Caption,
                    double Slot)
{
    // The order of the four builders decides when a column has fitting claims in several: a date
    // claim goes before a list claim, and so on. A claim whose editor does not exist leaves the
    // column to the next builder.
    if (QWidget* w = LayoutDateFields(host, FieldName, InputMode, Caption, Slot))
        return w;
    if (QWidget* w = LayoutListFields(host, FieldName, InputMode, Caption, Slot))
        return w;
    if (QWidget* w = LayoutTextFields(host, FieldName, InputMode, Caption, Slot))
        return w;
    return LayoutNumberFields(host, FieldName, InputMode, Caption, Slot);
}

void HideUndefinedFields(TSlotLayoutHost& host)
{
    const TSlotGrid& g = host.Grid;
    // A key column's caption stays whatever a row called it (the client's
    // name in slot 2 of a grid that fixes only slot 1).
    auto keySlot = [&](int s) {
        return std::any_of(host.KeyColumns.begin(), host.KeyColumns.end(), [s](const TKeyColumn& k) { return k.Slot == s; });
    };
    for (int s = g.FixedSlots + 1; s <= g.RemarkSlot(); ++s)
        if (QWidget* c = SlotCaption(host, s); c && !keySlot(s) && CaptionText(c) == kUndefinedCaption)
            c->setVisible(false);
    // The order matters. Widen needs the captions as the rows left them, CompactRemark needs the
    // rows RaiseFirstColumn has emptied, and the fixed rows are measured from the remark's final
    // place. Hidden captions keep their text, so these passes can still recognise free slots.
    Widen(host);
    RaiseFirstColumn(host);
    CompactRemark(host);
    PlaceRowsAfterRemark(host);
}

void ChainTabOrder(TSlotLayoutHost& host)
{
    // isHidden rather than isVisible, because the latter is false for every editor until the
    // window itself is shown.
    auto shown = [](const QWidget* w) { return w && !w->isHidden() && (w->focusPolicy() & Qt::TabFocus); };
    std::vector<QWidget*> ordered;
    // A key column's editor may have tab order 0 (the first of the form).
    auto add = [&](QWidget* w, bool key = false) {
        // An order of 0 is accepted only for a key column that a row has bound. An editor named by
        // several claims enters the list once.
        if (shown(w) && (LayoutTabOrder(w) > 0 || (key && w->property(kTabOrderProperty).isValid())) && std::find(ordered.begin(), ordered.end(), w) == ordered.end())
            ordered.push_back(w);
    };
    for (const TKeyColumn& key : host.KeyColumns)
        add(Find(host, key.Editor), true);
    for (const TSlotClaim& claim : host.Claims)
        add(Find(host, claim.Editor));
    add(Find(host, host.RemarkEditor));
    // Ascending by order, and on a tie the later stamp first: two editors of order 5 stamped 11
    // and 12 come out as 12, 11.
    std::stable_sort(ordered.begin(), ordered.end(), [](const QWidget* a, const QWidget* b) {
        const int x = LayoutTabOrder(a), y = LayoutTabOrder(b);
        if (x != y)
            return x < y;
        return a->property(kTabSequenceProperty).toInt() > b->property(kTabSequenceProperty).toInt();
    });
    // An editor's companion follows it.
    for (const TSlotClaim& claim : host.Claims) {
        // Companions receive no tab order of their own, so they are inserted only once the sorting
        // is done.
        QWidget* companion = Find(host, claim.Companion);
        auto at = std::find(ordered.begin(), ordered.end(), Find(host, claim.Editor));
        if (shown(companion) && at != ordered.end() && std::find(ordered.begin(), ordered.end(), companion) == ordered.end())
            ordered.insert(at + 1, companion);
    }
    // The fixed rows after the remark come after it.
    for (const TFixedRow& row : host.RowsAfterRemark)
        for (const QString& name : row.Editors)
            if (QWidget* w = Find(host, name); shown(w))
                ordered.push_back(w);
    for (size_t i = 1; i < ordered.size(); ++i)
        QWidget::setTabOrder(ordered[i - 1], ordered[i]);
}

void ApplyFieldLayout(TSlotLayoutHost& host)
{
    // Without a query the rows are empty, which makes the overload below use the built-in rows.
    ApplyFieldLayout(host, host.LayoutRows ? ReadLayoutRows(*host.LayoutRows) : std::vector<TLayoutRow>{});
}

void ApplyFieldLayout(TSlotLayoutHost& host, const std::vector<TLayoutRow>& rows)
{
    const TSlotGrid& g = host.Grid;
    // Sized before the key columns are entered by slot number; index 0 stays unused.
    if (int(host.SlotEditors.size()) < g.SlotCount() + 1)
        host.SlotEditors.resize(size_t(g.SlotCount() + 1));
    // Key editors outside the fixed slots can be widened like placed ones.
    for (const TKeyColumn& key : host.KeyColumns)
        if (key.Slot > g.FixedSlots && key.Slot <= g.SlotCount())
            host.SlotEditors[size_t(key.Slot)] = Find(host, key.Editor);
    // The built-in rows stand in only for a wholly empty layout; they do not fill single slots
    // missing from a stored one.
    for (const TLayoutRow& row : rows.empty() ? host.BuiltInRows : rows) {
        for (const TKeyColumn& key : host.KeyColumns)
            if (key.FieldName == row.FieldName)
                BindKeyColumn(host, key, row.DisplayName);
        // The row's own order is ignored here: the remark takes the grid's remark position, with
        // its slot number as tab order. The test for an empty name keeps rows without a column
        // name from matching a form that has no remark.
        if (!host.RemarkField.isEmpty() && row.FieldName == host.RemarkField) {
            SetCaption(SlotCaption(host, g.RemarkSlot()), row.DisplayName);
            if (QWidget* remark = Find(host, host.RemarkEditor)) {
                WithDataEditor(remark, [&](auto& e) {
                    e.SetDataField(host.RemarkField);
                    e.SetDataSource(host.DataSource);
                });
                SetTabOrder(remark, g.RemarkSlot());
                SetTabStop(remark, true);
                remark->move(g.RemarkLeft(), g.RemarkTop());
                Settle(host, remark);
            }
        }
        // Runs for key and remark columns too; where no claim fits them it changes nothing. The
        // order is passed on with its fraction, so that MatchedSlot can refuse a value such as
        // 3.5.
        PlaceField(host, row.FieldName, row.FindType, row.DisplayName, MoneyStrToFloat(row.Order));
    }
    // SettleAll must precede ChainTabOrder, which leaves hidden editors out of the chain.
    HideUndefinedFields(host);
    LayTwins(host);
    SettleAll(host);
    ChainTabOrder(host);
}

void EmptyDesignerSlot(TSlotLayoutHost& host, int slot)
{
    if (slot < 0 || slot >= int(host.SlotOccupants.size()))
        return;
    // Takes the companions along with the editor, as both are listed as occupants. The slot's
    // caption is not touched.
    for (const QPointer<QWidget>& w : host.SlotOccupants[size_t(slot)])
        MoveTop(host, w, kParkedTop);
    host.SlotOccupants[size_t(slot)].clear();
}

void ApplyDesignerLayout(TSlotLayoutHost& host)
{
    // Without a query no row is applied: the built-in rows of the run form are not used here.
    ApplyDesignerLayout(host, host.LayoutRows ? ReadLayoutRows(*host.LayoutRows) : std::vector<TLayoutRow>{});
}

void ApplyDesignerLayout(TSlotLayoutHost& host, const std::vector<TLayoutRow>& rows)
{
    for (const TLayoutRow& row : rows) {
        for (const TDesignerColumn& fixed : host.DesignerColumns) {
            if (fixed.FieldName != row.FieldName)
                continue;
            // The column's fixed slot counts, not the row's order. This path does not enter the
            // editor among the occupants, so EmptyDesignerSlot does not park it.
            SetCaption(SlotCaption(host, fixed.Slot), row.DisplayName);
            if (QWidget* editor = Find(host, fixed.Editor)) {
                editor->move(host.Grid.Left(fixed.Slot), host.Grid.Top(fixed.Slot));
                Settle(host, editor);
            }
        }
        PlaceField(host, row.FieldName, row.FindType, row.DisplayName, MoneyStrToFloat(row.Order));
    }
    // HideUndefinedFields is left out on purpose of the mock-up: undefined slots must stay visible
    // to be clicked, and every preview stays in the slot its row names.
    SettleAll(host);
    ChainTabOrder(host);
}
