#pragma once
// The twenty-slot forms of the slot-grid engine (QZSlotLayoutUnit.h): the
// employee record, the viewing client and the contact-log entry are laid out
// on twenty slots in five rows of four with a note row (slot 21) below them.
// Slot s of row r = (s-1)/4 and column c = (s-1)%4 stands at Top 10 + 20r and,
// in an editor, at Left 63 + 201c; a designer's mock-up places its previews
// at Left 63, 264, 466 and 668. Slots 1 and 2 hold the form's key columns:
// their captions are never hidden and their editors never widened.
//
// In an editor a list or text editor placed in a slot is kept for the
// tidy-up (SlotEditors), which widens it to 135 + 201k over the k empty
// slots to its right in its row and pulls the note up into the first empty
// row, counted from the bottom, under a used one (or to row 2 when rows 2
// and 3 are empty). A generic text column has a twin, its other editor
// (plain or from a list), which goes out of sight when one of the two is placed.
// A form brings its columns as a claiming table made of TwentySlotClaim.
#include "QZSlotLayoutUnit.h"

#include <QRect>

class TQZBaseDataSource;
class TQZDataSet;

inline constexpr int kTwentySlotNote = 21;

// The grid of a twenty-slot editor (its field panel `panelHeight` high) or
// designer.
TSlotGrid TwentySlotGrid(TLayoutVariant variant, int panelHeight);

// One column of a form's claiming table: the builder that claims it (which
// gives the input mode: dates "D", lists "DT", text and numbers "T"), its
// editor and, for a generic text column, its twin.
struct TTwentySlotColumn {
    TLayoutBuilder Builder = TLayoutBuilder::Text;
    QString FieldName;
    QString Editor;
    QString Twin;
};
// The claim of a column placed in slots `firstSlot` to 20; in an editor its
// list or text editor is kept for the widening.
TSlotClaim TwentySlotClaim(const TTwentySlotColumn& column, TLayoutVariant variant, int firstSlot = 3);
// A designer's note: placed whatever the row's slot, at Top 109, Left 63,
// with the tab order given, captioning the button of slot 21.
TSlotClaim TwentySlotDesignerNote(const QString& fieldName, const QString& editor, int tabOrder);

// An editor's host: its grid, the claims, the note (bound by the layout at
// Top 110, Left 63, tab order 21) and the key columns it binds itself.
TSlotLayoutHost TwentySlotEditorHost(QWidget* form, TQZBaseDataSource* source, TQZDataSet* layoutRows,
                                     int panelHeight, TSlotClaimTable claims, const QString& noteField,
                                     const QString& noteEditor, std::vector<TKeyColumn> keys);
// A designer's host: the slot buttons ("SpeedButton" + slot) caption the
// slots, nothing is bound or tidied up.
TSlotLayoutHost TwentySlotDesignerHost(QWidget* form, TQZDataSet* layoutRows, int panelHeight, TSlotClaimTable claims,
                                       std::vector<TDesignerColumn> fixed);

// Where a designer's slot button stands: Left 0, 196, 398 or 600 (65 wide in
// the first column, 70 in the others), on its row's Top, 20 high; the note's
// at Left 0, Top 110.
QRect TwentySlotButtonRect(int slot);

// The slot captions of a twenty-slot editor: Label1 … Label21 reading
// "未定义", right-aligned 2 pixels left of their slot's editor.
void CreateTwentySlotCaptions(QWidget* panel);
// Every editor and twin of a claiming table, parked below the field panel
// from `parkTop` on (MakeSlotEditor); a designer's are read-only previews
// bound to nothing, their buttons disabled.
void CreateTwentySlotEditors(QWidget* panel, const TSlotClaimTable& claims, TLayoutVariant variant, int parkTop);
