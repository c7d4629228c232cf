#pragma once
// The room field layout table SYS_ROOM_FIELD_TABLE: which of the room's
// columns the room forms show, in which of their 33 slots, under which
// caption, how each is entered and which are sort keys of the room list. One
// row per placed column, decided once for all users. The table is also the
// program's dictionary of room column captions.
//
// Here: the catalogue of the columns that can be placed, with the values the
// slot dialog writes for them; the default layout of a new database; the
// layout query the browser keeps; the program-wide room captions.
#include "QZLayoutFieldUnit.h"

#include <QString>
#include <QStringList>

#include <vector>

inline const QString kRoomFieldTable = QStringLiteral("SYS_ROOM_FIELD_TABLE");
inline const QString kRoomLayoutSQL = QStringLiteral("SELECT  *  FROM  SYS_ROOM_FIELD_TABLE ORDER BY FIELD_ORDER");

// The fixed slots: the room number first, the remark last.
inline constexpr int kRoomIdSlot = 1;
inline constexpr int kRemarkSlot = 33;

using TRoomFieldEntry = TLayoutFieldEntry;
// The 34 columns in the chooser's order.
const TLayoutCatalogue& RoomFieldCatalogue();
QStringList RoomFieldChooserEntries();
// The catalogue's values of a column as texts; false (nothing set) for a
// column outside the catalogue.
bool FillFieldDefaults(const QString& fieldName, QString& fieldType, QString& findType, QString& displayWidth,
                       QString& fieldWidth);
// The column of a chooser entry; empty for any other text.
QString FieldNameFromCaption(const QString& entry);

using TRoomFieldRow = TLayoutFieldRow;
// The 26 rows a new database starts with (some of their values differ from
// the catalogue's on purpose: they stand until the slot is saved again).
const std::vector<TRoomFieldRow>& DefaultRoomFields();

// The writer of layout rows: inserts, updates and deletes whole rows by
// their FIELD_NAME before the change.
void SetupRoomFieldWriter(TQZUpdateSQL& writer);
// The browser's layout query: every row in slot order, cached updates, and
// that writer.
void SetupRoomLayoutQuery(TQZQuery& query, TQZUpdateSQL& writer);
// Opens the layout query and, when the table holds no row, writes the default
// rows and reads them back; the query stays open. Rows are written in one
// transaction, each only when absent, so two workstations seeding at once
// end with the same rows. A failure raises (nothing is written).
void EnsureDefaultRoomFields(TQZQuery& layoutQuery);

// Keeps the caption of a room column in the program's room captions
// (SessionRoomCaptions) when the column has one; other columns change nothing.
void RecordRoomFieldCaption(const QString& fieldName, const QString& caption);
