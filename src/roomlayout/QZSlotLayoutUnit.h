#pragma once
// The slot-grid layout engine of the record forms whose fields the office
// places itself (rooms, returned rooms, clients, contacts, employees).
//
// Such a form is designed with one editor for every column that can be
// shown, all parked below the visible part of its field panel, and with one
// caption per slot of a grid. The layout rows (a table of the shape of
// SYS_ROOM_FIELD_TABLE) name for each shown column its slot, caption and input
// mode. The engine moves the editor that claims a row into the row's slot,
// binds it and captions the slot; afterwards it hides the captions of empty
// slots, widens text editors over the empty slots to their right, pulls the
// remark row up under the used rows, places the rows of fixed editors that
// follow the remark and lays the display twins over their editors.
//
// A form brings its differences as a TSlotLayoutHost: the grid, the claiming
// table, its data source, its twins and the rows after its remark. The same
// engine also draws a designer's mock-up (TLayoutVariant::Designer): nothing
// is bound, the captions go to the slot buttons and nothing is tidied up.
//
// An editor keeps whatever the engine gave it for the life of the form; the
// engine assumes the form as it was created and never takes a placement back
// (but for a designer's slot that the user empties or gives another column).
// Editors outside the visible part of the panel are hidden, so that they stay
// out of sight and out of the tab chain; the tab chain follows the tab orders
// the engine gave.
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include <optional>
#include <vector>

class QLabel;
class TQZBaseDataSource;
class TQZDataSet;

// The caption of a slot that holds no column.
inline const QString kUndefinedCaption = QStringLiteral("未定义");
// Where an editor goes that must stay out of sight.
inline constexpr int kParkedTop = 1000;

// One layout row, every column as text.
struct TLayoutRow {
    QString FieldName;
    QString DisplayName;
    QString FieldType;
    QString FieldWidth;
    QString DisplayWidth;
    QString FindType;
    QString OrderType;
    QString Order;
};
// The rows of an open layout query, from its first row; the cursor ends on
// the last row.
std::vector<TLayoutRow> ReadLayoutRows(TQZDataSet& rows);

enum class TLayoutBuilder { Date, List, Text, Number };

// A place that does not depend on the row's slot (a designer's remark).
struct TFixedPlace {
    int Top = 0;
    int Left = 0;
    int TabOrder = 0;
    int CaptionSlot = 0;
};

// One row of a host's claiming table: the editor that shows a column when the
// column comes with one of the given input modes.
struct TSlotClaim {
    TLayoutBuilder Builder = TLayoutBuilder::Text;
    QString FieldName;
    QStringList Modes;          // empty: any input mode
    QString Editor;             // object name of the editor placed
    int FirstSlot = 1;          // the slots it may be placed in
    int LastSlot = 32;
    QString Twin;               // the column's other editor, parked when this one claims
    bool KeptInSlot = false;    // entered in SlotEditors, so that it is widened
    bool BlueCaption = false;   // its slot's caption turns blue
    std::optional<TFixedPlace> Place;
    QString BoundField;         // the column the editor is bound to (empty: FieldName)
    QString Companion;          // an editor that shares the slot, standing right after this one
};
using TSlotClaimTable = std::vector<TSlotClaim>;

// Where the remark row goes when rows at the bottom of the grid are empty.
enum class TRemarkRule {
    // Directly under the lowest used row of rows 2 and below (row 2 when none is used).
    BelowLastUsedRow,
    // Into the first empty row, counted from the bottom, that has a used row
    // right above it; rows 2 and 3 both empty put it into row 2.
    FirstGapFromBottom,
    // Into row 2 when rows 2 and 3 are both empty, else into the first empty
    // row from row 3 down; never downward.
    FirstEmptyRow
};

// What moves when the remark row is pulled up.
enum class TRemarkMove {
    // The remark's caption and editor move together.
    CaptionAndEditor,
    // The editor moves; the first caption of the row it moves into takes the
    // remark's caption, and the remark's own caption goes back to "未定义".
    HandCaptionToRow
};

struct TSlotGrid {
    int Rows = 8;
    QVector<int> ColumnLefts{75, 286, 497, 708};
    int FirstTop = 10;
    int RowHeight = 20;
    int EditorWidth = 135;
    // A caption stands this far below its editor's Top.
    int CaptionDrop = 4;
    // The first slots hold the form's key columns: their captions are never
    // hidden and their editors never widened.
    int FixedSlots = 1;
    // The visible height of the field panel; an editor below it is parked.
    int PanelHeight = 250;
    TRemarkRule RemarkRule = TRemarkRule::BelowLastUsedRow;
    TRemarkMove RemarkMove = TRemarkMove::CaptionAndEditor;
    // The first slot the widening may widen (0: the first after the fixed ones).
    int WidenFromSlot = 0;
    // Before the remark row moves, the first slot of a lower row moves up
    // into an empty row above it (rows 4 and 5 into rows 2 and 3, row 5 into
    // row 4), with its caption and every editor placed in it.
    bool RaiseFirstColumn = false;

    int ColumnCount() const { return int(ColumnLefts.size()); }
    int SlotCount() const { return Rows * ColumnCount(); }
    int RemarkSlot() const { return SlotCount() + 1; }
    int RowOf(int slot) const { return (slot - 1) / ColumnCount() + 1; }  // 1-based
    int ColumnOf(int slot) const { return (slot - 1) % ColumnCount(); }   // 0-based
    int RowTop(int row) const { return FirstTop + RowHeight * (row - 1); }
    int Top(int slot) const { return RowTop(RowOf(slot)); }
    int Left(int slot) const { return ColumnLefts.value(ColumnOf(slot)); }
    int RemarkTop() const { return RowTop(Rows + 1); }
    int RemarkLeft() const { return ColumnLefts.value(0); }
};

// An editor and the read-only twin laid over it.
struct TDisplayTwin {
    QString Editor;
    QString Twin;
};
// A row of fixed editors that follows the remark row.
struct TFixedRow {
    QStringList Captions;
    QStringList Editors;
};
// A key column an editor binds itself, whatever its input mode and slot (the
// employee's or the client's number and name): its caption goes to its slot's
// caption and its editor, standing where the form put it, is bound and takes
// the tab order. An editor in a slot after the grid's fixed ones is widened
// like the grid's text editors whether or not a row names it.
struct TKeyColumn {
    QString FieldName;
    int Slot = 0;
    QString Editor;
    int TabOrder = 0;
    QString BoundField; // the column the editor is bound to (empty: FieldName)
};
// A column a designer places itself before the walk: its caption goes to the
// slot's button and its editor, when given, into the slot.
struct TDesignerColumn {
    QString FieldName;
    int Slot = 0;
    QString Editor;
};

enum class TLayoutVariant { Editor, Designer };

struct TSlotLayoutHost {
    QWidget* Form = nullptr;              // the editors and captions are found by name here
    TQZDataSet* LayoutRows = nullptr;     // the open layout query the caller hands over
    TQZBaseDataSource* DataSource = nullptr;
    TSlotGrid Grid;
    TSlotClaimTable Claims;
    QString CaptionPrefix = QStringLiteral("Label");   // caption of slot s: CaptionPrefix + s
    QString RemarkField;
    QString RemarkEditor;
    std::vector<TDisplayTwin> DisplayTwins;
    std::vector<TFixedRow> RowsAfterRemark;
    std::vector<TKeyColumn> KeyColumns;
    std::vector<TDesignerColumn> DesignerColumns;
    // The rows an empty layout stands for (none: an empty layout places nothing).
    std::vector<TLayoutRow> BuiltInRows;
    TLayoutVariant Variant = TLayoutVariant::Editor;
    // The kept editor of each grid slot (index = slot); filled by the
    // builders, never cleared, read by the widening.
    std::vector<QPointer<QWidget>> SlotEditors;
    // Every editor a builder placed in each grid slot (index = slot), read
    // when a slot moves up and when a designer's slot is emptied.
    std::vector<std::vector<QPointer<QWidget>>> SlotOccupants;
};

// Lays out the host from its layout rows (once, from the form's show handler).
void ApplyFieldLayout(TSlotLayoutHost& host);
void ApplyFieldLayout(TSlotLayoutHost& host, const std::vector<TLayoutRow>& rows);
// Places one row: the builders are tried in the order dates, pick lists,
// text, numbers; the first that claims the row ends the search. Returns the
// claiming editor (also when the slot placed nothing), or null.
QWidget* PlaceField(TSlotLayoutHost& host, const QString& FieldName, const QString& InputMode,
                    const QString& Caption, double Slot);
QWidget* LayoutDateFields(TSlotLayoutHost& host, const QString& FieldName, const QString& InputMode,
                          const QString& Caption, double Slot);
QWidget* LayoutListFields(TSlotLayoutHost& host, const QString& FieldName, const QString& InputMode,
                          const QString& Caption, double Slot);
QWidget* LayoutTextFields(TSlotLayoutHost& host, const QString& FieldName, const QString& InputMode,
                          const QString& Caption, double Slot);
QWidget* LayoutNumberFields(TSlotLayoutHost& host, const QString& FieldName, const QString& InputMode,
                            const QString& Caption, double Slot);
// The tidy-up after every row is placed: hiding, widening, the remark row and
// the rows after it.
void HideUndefinedFields(TSlotLayoutHost& host);
// The designer's mock-up from its layout rows.
void ApplyDesignerLayout(TSlotLayoutHost& host);
void ApplyDesignerLayout(TSlotLayoutHost& host, const std::vector<TLayoutRow>& rows);
// A designer's slot cleared or given another column: the previews placed in
// it go out of sight (the slot's next row, if any, is placed afterwards).
void EmptyDesignerSlot(TSlotLayoutHost& host, int slot);
// Links the shown editors in the order of their tab orders.
void ChainTabOrder(TSlotLayoutHost& host);

// One editor of a field panel as the slot forms are designed, with no tab
// stop until a row places it: an edit with a button ("QZDBComboEdit_...";
// date entry for the date builder, numbers of 8 characters for the number
// builder) or a plain edit (numbers of 12 characters for the number builder).
QWidget* MakeSlotEditor(QWidget* panel, const QString& name, TLayoutBuilder builder);
// A slot caption: right-aligned, its right edge at `right`.
QLabel* MakeSlotCaption(QWidget* panel, const QString& name, const QString& text, int right, int top, int width);

// The caption of a slot (a label or a slot button), null when the form has none.
QWidget* SlotCaption(const TSlotLayoutHost& host, int slot);
QString CaptionText(const QWidget* caption);
// The tab order the engine gave an editor, 0 when none.
int LayoutTabOrder(const QWidget* editor);
// The data source of a data-aware editor of the framework, null for others.
TQZBaseDataSource* EditorDataSource(const QWidget* editor);
