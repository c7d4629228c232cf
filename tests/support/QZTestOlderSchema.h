#pragma once
// Databases as an earlier build of the program made them, built from the
// catalogue in the test: every user-name column (EDIT_NAME, CREATE_NAME,
// VERIFY_NAME) 10 wide, QZ_ROOM_FORMAT_TABLE without its EDIT_DATE, no
// QZ_ROOM_ASPECT_TABLE, no QZ_COMPUTER_SESSION_TABLE and no
// QZ_REGION_TABLE_INDEX; and databases whose tables differ from the
// catalogue in other ways.
#include "QZSchemaUnit.h"

#include <functional>

// The original and the extra catalogue, changed by `change`, as statements.
using TCatalogueChange = std::function<void(TSchemaCatalogue& original, TSchemaCatalogue& extra)>;
QList<TSchemaStatement> ChangedCatalogueStatements(const TSqlDialect& dialect, const TCatalogueChange& change);

// The earlier build's database.
QList<TSchemaStatement> OlderDatabaseStatements(const TSqlDialect& dialect);

// The column the earlier build lacked, in the table the tests fill.
inline const QString kOlderTable = QStringLiteral("QZ_ROOM_FORMAT_TABLE");
inline const QString kOlderMissingColumn = QStringLiteral("EDIT_DATE");
inline const QString kOlderMissingTable = QStringLiteral("QZ_ROOM_ASPECT_TABLE");
inline const QString kOlderMissingIndex = QStringLiteral("QZ_REGION_TABLE_INDEX");

// A table, a column of a table, of a copy of a catalogue (by names), or
// null. (Not FindTable: that reads the list the copy shares with the
// program's own catalogue.)
TTableDef* CatalogueTable(TSchemaCatalogue& catalogue, const QString& table);
TColumnDef* CatalogueColumn(TSchemaCatalogue& catalogue, const QString& table, const QString& column);
