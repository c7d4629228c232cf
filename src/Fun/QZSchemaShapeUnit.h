#pragma once
// What a database, or a backup file, holds of the program's tables, held
// against the schema catalogue.
//
// A database an earlier build made is the catalogue's but older: columns
// narrower than the catalogue's, columns, tables and indexes the catalogue
// added since. ReviewShape says how to bring it up (widening and adding, in
// the catalogue's order); anything else that differs (a column of another
// kind, wider than the catalogue's or unknown to it, a key column or an
// original table missing) is a fault, and such a database is refused as it
// stands, never altered.
#include "QZSchemaUnit.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

struct TDatabaseShape {
    // table -> column -> declared type as the back-end spells it; names upper-cased
    QHash<QString, QHash<QString, QString>> Tables;
    // the names of the indexes made by CREATE INDEX, upper-cased
    QSet<QString> Indexes;
};

struct TShapeReview {
    // What makes it something other than the catalogue's database (empty when it is one).
    QStringList Faults;
    // The statements that bring it up to the catalogue (empty when it is there).
    QList<TSchemaStatement> Upgrade;
    // Whether Upgrade changes a table that holds rows (a column widened or
    // added), rather than only making what is missing.
    bool TablesAltered = false;
};

TShapeReview ReviewShape(const TDatabaseShape& shape, const TSqlDialect& dialect);

// The shape of the database an open connection is on; false with the
// reason when it cannot be read.
bool ReadShape(const QSqlDatabase& db, const TSqlDialect& dialect, TDatabaseShape* shape, QString* error);

// The shape of the schema script of a PostgreSQL dump (what
// pg_restore --schema-only writes): its CREATE TABLE and CREATE INDEX statements.
TDatabaseShape ShapeOfPgScript(const QByteArray& script);

// Runs the statements one after the other on the connection (inside the
// caller's transaction) and stops at the first that fails: false with the
// back-end's words for it (and the statement, when asked for).
bool RunStatements(const QSqlDatabase& db, const QList<TSchemaStatement>& statements, QString* error,
                   QString* failedSql = nullptr);
