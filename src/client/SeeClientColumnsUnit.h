#pragma once
// The columns of the lists of viewing clients and of contact entries, built
// from the layout rows rather than fixed: the column descriptors the list's
// query, grid and find window read from one array (captions, widths,
// visibility, type letters, footers, what may be searched and how), the
// sort choices, the fields a report template may print, and the program's
// caption of each client and contact column (ClientFieldCaption,
// DemandFieldCaption), which the pickers and messages of the other client
// windows read.
//
// One routine pair per record serves every list; the lists differ only by
// the kind they pass. A Setup routine may run any number of times (after a
// designer changed the layout): each run builds the arrays afresh, so a
// layout with fewer rows leaves no stale column behind. The arrays grow with
// the layout; nothing bounds the number of rows. The builders never write
// the layout table: a row a list does not take (a misplaced key column)
// gets no descriptor and stays stored for the other lists.
#include "QZPrintFieldsUnit.h"
#include "QZQueryUnit.h"
#include "QZSlotLayoutUnit.h"

#include <QStringList>

#include <vector>

class TFindFormDialog;
class TQZDataSet;
class TQZNDBGrid;

// The descriptors of one list and what goes with them; the list keeps them
// for its life (its query, grid and find window hold them).
struct TClientListColumns {
    TFieldsDataArray Fields;
    TPrintFieldsArray PrintFields;
    // In step: the caption offered and the column of each sort choice.
    QStringList SortCaptions;
    QStringList SortFields;
};

// The lists of viewing clients.
enum class TClientList {
    ClientRoom,     // the client grid of the viewing-client window
    ClientPicker,   // the client list and picker (CLIENT_ID, CLIENT_NAME and ROOM_ADD only in rows 1 to 3)
    SameTelephone,  // the clients that share a telephone number (no print fields)
};
// The lists of contact entries.
enum class TDemandList {
    ClientRoom,     // the contact grid of the viewing-client window (joined with the client, alias A and B)
    ClientLog,      // the contact log of one client (no alias, five hidden client columns, no print or sort)
};

// The caption the layout gives a client or a contact column, program-wide
// (the last one stored stands; empty until a list was built).
QString& ClientFieldCaption(const QString& columnName);
QString& DemandFieldCaption(const QString& columnName);
// Store a layout row's caption: the client routine keeps those of
// TEXT_FIELD1 … TEXT_FIELD12, CLIENT_ID, CLIENT_NAME, CLIENT_PHONE and
// CLIENT_ADD, the contact routine those of DEMAND_TEXT_FIELD1 …
// DEMAND_TEXT_FIELD12; other columns change nothing.
void StoreClientFieldCaption(const QString& columnName, const QString& caption);
void StoreDemandFieldCaption(const QString& columnName, const QString& caption);

// The fields the lists' queries hold: a descriptor naming any other field is
// not offered by the find window (a find on it could only fail).
QStringList ClientListFields();
QStringList DemandListFields();

// Builds the client descriptors of `list` from the layout rows: the status
// first (or, with no rows, the list's built-in set), the rows in order, the
// list's fixed columns; the sort choices of the rows marked "是" and the
// print fields.
void BuildClientColumns(const std::vector<TLayoutRow>& rows, TClientListColumns& columns, TClientList list);
// BuildClientColumns from the open layout query; hands the descriptors to the
// query and the grid and, for the picker and the same-telephone list, to the
// find window (any of them may be null).
void SetupClientColumns(TQZDataSet& layout, TClientListColumns& columns, TClientList list, TQZQuery* query,
                        TQZNDBGrid* grid, TFindFormDialog* find = nullptr);

// The contact descriptors: the entry's status first, then the rows (the
// first one must be DEMAND_ID, else it is passed over), the client's columns
// right after DEMAND_ID, the six audit columns. The DEMAND_ID row renames the
// message of the contact number's uniqueness check (`checks` entry 0, when
// given) to its caption + "重复".
void BuildDemandColumns(const std::vector<TLayoutRow>& rows, TClientListColumns& columns, TDemandList list,
                        TCheckDataArray* checks);
// BuildDemandColumns from the open layout query; hands the descriptors to the
// query and the grid and, for the contact log of one client, to the find window.
void SetupDemandColumns(TQZDataSet& layout, TClientListColumns& columns, TDemandList list, TCheckDataArray* checks,
                        TQZQuery* query, TQZNDBGrid* grid, TFindFormDialog* find = nullptr);
