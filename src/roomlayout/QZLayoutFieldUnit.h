#pragma once
// The field layout tables of the record forms the office lays out itself
// (rooms, employees, viewing clients, the contact log): one row per placed
// column, FIELD_NAME the key, the caption, type, widths, input mode, sort
// flag and slot. What every such table shares is here: the catalogue of a
// form's placeable columns with the values its slot dialog writes, the
// writer of whole rows, the layout query a window keeps, and the default
// rows of a new database. Table names come from the program's own
// definitions and are checked before they reach a statement.
#include <QString>
#include <QStringList>

#include <vector>

class TQZQuery;
class TQZUpdateSQL;

// The input modes (FIELD_FIND_TYPE).
inline const QString kModeTyped = QStringLiteral("T");   // "直接输入"
inline const QString kModeDate = QStringLiteral("D");    // typed or from the date picker
inline const QString kModeList = QStringLiteral("DT");   // "选择输入": from a value list
inline const QString kModeModel = QStringLiteral("ES");  // the room-model picker

// One placeable column: its entry in the slot dialog's field choice and what
// the dialog writes for it.
struct TLayoutFieldEntry {
    QString Entry;        // "1字符字段", "房号字段" … (an empty entry names no column)
    QString FieldName;
    QString FieldType;    // "String", "Float", "Date"
    int FieldWidth = 0;
    int DisplayWidth = 0;
    QString FindType;     // the column's default input mode
};
using TLayoutCatalogue = std::vector<TLayoutFieldEntry>;

QStringList CatalogueEntries(const TLayoutCatalogue& catalogue);
// The catalogue's values of a column as texts; false (nothing set) for a
// column outside the catalogue.
bool FillFieldDefaults(const TLayoutCatalogue& catalogue, const QString& fieldName, QString& fieldType,
                       QString& findType, QString& displayWidth, QString& fieldWidth);
// The column of an exact field-choice entry; empty for any other text.
QString FieldNameFromCaption(const TLayoutCatalogue& catalogue, const QString& entry);
// The field-choice entry of a column; empty for a column outside the catalogue.
QString CatalogueEntry(const TLayoutCatalogue& catalogue, const QString& fieldName);

// One row of a layout table (an empty text is stored as NULL).
struct TLayoutFieldRow {
    int Order = 0;
    QString FieldName;
    QString DisplayName;
    QString FieldType;
    QString FindType;
    int FieldWidth = 0;
    int DisplayWidth = 0;
    QString OrderType;    // "是", or empty
};

// The writer of a layout table's rows: inserts, updates and deletes whole
// rows by their FIELD_NAME before the change.
void SetupLayoutFieldWriter(TQZUpdateSQL& writer, const QString& table);
// A window's layout query: `sql` (every row in slot order), cached updates
// and that writer.
void SetupLayoutQuery(TQZQuery& query, TQZUpdateSQL& writer, const QString& table, const QString& sql);
// Opens the layout query and, when the table holds no row, writes the
// default rows and reads them back; the query stays open. The rows are
// written by one statement, each only when absent, so that two
// workstations seeding at once end with the same rows and a failure writes
// none of them. A failure raises.
void EnsureDefaultLayoutFields(TQZQuery& layoutQuery, const QString& table, const std::vector<TLayoutFieldRow>& rows);
