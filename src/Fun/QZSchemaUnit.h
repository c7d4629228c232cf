#pragma once
// The program's database schema as one declarative catalogue: tables with
// their columns, keys, foreign keys and rules, the indexes and the seed rows
// of a new database, in the order in which they are created. The DDL of each
// back-end is generated from it through the dialect's type names.
//
// Two catalogues: OriginalSchema() is the database as the program has always
// laid it out (148 tables, 9 indexes, 43 seed rows); ExtraSchema() holds the
// tables that windows use beyond it. A new database gets both, the original
// first.
#include "QZDialect.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

struct TColumnDef {
    QString Name;
    TColumnType Type = TColumnType::VarChar;
    int Length = 0;      // text length, or the precision of a number
    int Scale = 0;       // decimals of a number
    bool NotNull = false;
    QString Default;     // a text default (the flags' "否"); empty for none
};

struct TForeignKeyDef {
    QString Name;
    QStringList Columns;
    QString RefTable;
    QStringList RefColumns;
};

// A text column that may hold at most MaxLength characters, on every back-end.
struct TLengthCheckDef {
    QString Name;
    QString Column;
    int MaxLength = 0;
};

struct TTableDef {
    QString Name;
    QList<TColumnDef> Columns;
    QStringList PrimaryKey;
    QString PrimaryKeyName;       // PK_ + table name unless stated otherwise
    bool KeyOnColumn = false;     // a one-column key declared on the column itself
    QList<TForeignKeyDef> ForeignKeys;
    QList<TLengthCheckDef> LengthChecks;

    const TColumnDef* Column(const QString& name) const;
};

struct TIndexDef {
    QString Name;
    QString Table;
    QStringList Columns;
    // Searched by a prefix (LIKE 'x%') as well as by value: on PostgreSQL
    // the index compares the texts by their characters, whatever the
    // database's collation.
    bool PrefixSearch = false;
};

struct TSeedRowDef {
    QString Table;
    QStringList Columns;
    QVariantList Values;
};

enum class TSchemaItemKind { Table, Index, SeedRow };

// One statement of the creation order: which list, and the place in it.
struct TSchemaItem {
    TSchemaItemKind Kind = TSchemaItemKind::Table;
    int Index = 0;
};

struct TSchemaCatalogue {
    QList<TTableDef> Tables;
    QList<TIndexDef> Indexes;
    QList<TSeedRowDef> SeedRows;
    QList<TSchemaItem> Order;

    const TTableDef* FindTable(const QString& name) const;
    // The name of the table, index or seed row's table at a place of Order.
    QString ItemName(const TSchemaItem& item) const;
};

const TSchemaCatalogue& OriginalSchema();
const TSchemaCatalogue& ExtraSchema();
// The column names of a table of the original schema, in their order (empty for no such table).
QStringList OriginalTableColumns(const QString& table);

// Whether a column name (upper case) is a text column in every table of
// either catalogue that has it.
bool IsCatalogueTextColumn(const QString& column);
// The column of a table of either catalogue, null when unknown.
const TColumnDef* CatalogueColumn(const QString& table, const QString& column);
// A value about to be written into a column by a statement of the program's
// own: a number for a NUMERIC(p,s) column as its decimal text rounded half
// away from zero to s places, as the data sets write it (SQLite keeps what
// it is given, PostgreSQL rounds: both store the same). Other values, and
// texts that are no number, as they are.
QVariant AtColumnScale(const QString& table, const QString& column, const QVariant& value);
// The same for a column found before (CatalogueColumn; null: kept as it is).
QVariant AtColumnScale(const TColumnDef* column, const QVariant& value);

// A statement with its bound values (seed rows travel as bound values).
struct TSchemaStatement {
    QString Sql;
    QVariantList Values;
};

// With withForeignKeys false the table's foreign keys are left for
// AddForeignKeySql (a table filled before the tables it refers to).
QString CreateTableSql(const TTableDef& table, const TSqlDialect& dialect, bool withForeignKeys = true);
QString AddForeignKeySql(const TTableDef& table, const TForeignKeyDef& key);
// The column added to a table that was made without it.
QString AddColumnSql(const TTableDef& table, const TColumnDef& column, const TSqlDialect& dialect);
QString CreateIndexSql(const TIndexDef& index, const TSqlDialect& dialect);
TSchemaStatement InsertSeedRowSql(const TSeedRowDef& row);
// Every statement of the catalogue, in its order.
QList<TSchemaStatement> SchemaStatements(const TSchemaCatalogue& catalogue, const TSqlDialect& dialect);
// The statements of a new database: the original catalogue, then the extra one.
QList<TSchemaStatement> NewDatabaseStatements(const TSqlDialect& dialect);

// The statements of the catalogue's tables that `presentTables` (upper-case
// names) lacks, with their indexes and seed rows, in the catalogue's order.
QList<TSchemaStatement> MissingTableStatements(const TSchemaCatalogue& catalogue, const QSet<QString>& presentTables,
                                               const TSqlDialect& dialect);

// A new database of the catalogue made to take the rows of a file that
// holds the `filled` tables (upper-case names): every table of both
// catalogues (their foreign keys apart in ForeignKeys when keysApart, for
// tables filled in any order), the seed rows of the tables the file lacks,
// and the indexes.
struct TRebuildStatements {
    QList<TSchemaStatement> Tables;
    QList<TSchemaStatement> Seeds;
    QList<TSchemaStatement> ForeignKeys;
    QList<TSchemaStatement> Indexes;
};
TRebuildStatements RebuildStatements(const QSet<QString>& filled, const TSqlDialect& dialect, bool keysApart);

// The CREATE TABLE statement of one table of either catalogue (for the
// windows that make sure of a table at start-up); empty when unknown.
QString CreateTableSqlFor(const QString& tableName, const TSqlDialect& dialect);
