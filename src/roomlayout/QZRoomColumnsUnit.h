#pragma once
// The room list's columns built from the room field layout: the column
// descriptors its query, grid and find window take, the fields a report
// template may print, the sort choices and the order of the room query's
// fields. The property browser rebuilds them when it is created and after
// its designer changed the layout; the reminder window, the charts and the
// viewers build theirs from the same rows with their own trailing columns.
#include "QZPrintFieldsUnit.h"
#include "QZQueryUnit.h"

#include <QStringList>

class TQZDataSet;
class TQZNDBGrid;

// The descriptors of one room list and what goes with them; the arrays keep
// their size for the list's life (the query and the grid hold them).
struct TRoomListColumns {
    static constexpr int kEntries = 68;
    explicit TRoomListColumns(int entries = kEntries);
    TFieldsDataArray Fields;
    TPrintFieldsArray PrintFields;
    // In step: the caption offered and the ORDER BY text of each sort choice.
    QStringList SortCaptions;
    QStringList SortOrders;
};

// A column after the layout's columns.
struct TTrailingColumn {
    QString FieldName;
    QString Caption;
    QString TypeCode;
    QString FindType;
    QString Footer;
    bool Visible = true;
    bool Required = false;
    bool PrintField = true;
    bool Agency = false;      // only while the agency columns are shown
    bool LedgerCells = false; // ledger-style money cells under the accounting format
};

// How a window turns the layout rows into its columns.
struct TRoomColumnsStyle {
    // ROOM_MODEL is searched by its key column MODEL_RECORD_ID.
    bool ModelKeyColumn = true;
    // SELL_EMPLOYEE_NAME is followed at once by the salesman's commission.
    bool SalesmanCommission = true;
    // Every "_MONEY" column sums in the footer, also without the accounting format.
    bool MoneyFooters = true;
    // Entries left empty between the layout's columns and the trailing ones.
    int GapAfterRows = 0;
    // The alias of the columns in find conditions and sort keys (empty: none,
    // as in a list over one table).
    QString TableAlias = QStringLiteral("B");
    // The position (ROOM_ADD) is not searched, the telephone (CLIENT_PHONE)
    // is searched as the room lists search numbers ("BS").
    bool PositionAndPhoneFinds = false;
    // The columns of the list's query a sort choice may name (empty: every
    // row marked as a sort key is offered).
    QStringList SortColumns;
    std::vector<TTrailingColumn> Trailing;
};
// The property browser's room list.
TRoomColumnsStyle RoomListStyle();
// The room columns of the sales reports and charts: no commission beside the
// salesman, money footers only under the accounting format, one entry left
// empty after the layout's columns, then the audit columns and the hidden
// keys.
TRoomColumnsStyle ReportRoomStyle();

// Appends the layout rows' descriptors and print fields from entry `first`
// on, then the trailing columns, and the sort choices of the rows marked as
// sort keys; nothing at all when the layout has no row. Records each row's
// caption (RecordRoomFieldCaption). Returns the next free descriptor entry.
int BuildRoomColumns(TQZDataSet& layout, TRoomListColumns& columns, const TRoomColumnsStyle& style = RoomListStyle(),
                     int first = 3);
// Rebuilds the descriptors whole: every entry emptied, the status, position
// and address columns first, the sort choices cleared, then BuildRoomColumns
// in `style`. Returns the next free descriptor entry.
int BuildRoomDescriptors(TQZDataSet& layout, TRoomListColumns& columns, const TRoomColumnsStyle& style);
// BuildRoomDescriptors of the property browser's list; hands the descriptors
// to the room query and the grid when given.
void SetupRoomListColumns(TQZDataSet& layout, TRoomListColumns& columns, TQZQuery* roomQuery, TQZNDBGrid* grid);
// Closes the room query and orders its fields by the layout (kept in its
// FieldOrder for every later open): the first two fields, the layout's
// columns in slot order, the agency columns just before VERIFY_NAME (shown
// only while they are switched on), the commission right after a placed
// salesman. The query's FieldOrder, when set, is the order arranged (with
// any other field of the query after it); else the fields as they stand.
void ArrangeRoomListFields(TQZDataSet& layout, TQZQuery& roomQuery);
