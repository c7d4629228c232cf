#pragma once
// The rows that other rows are stored under, where another workstation may
// delete the parent while this one saves a row under it: a contact entry
// under its client, an employee's documents and pictures under the employee,
// an employee under the department, what a room's sale keeps (receipts,
// plans, fees, attached rooms, staff, pictures, documents) under its room or
// its returned sale, a region's pictures and documents under the region, a
// room model's pictures under the model (and a report template's body under
// its row of the print slot, which the template store reads again itself,
// TTemplateStore::SaveBody).
//
// The query's save reads the parent again inside its transaction, locked
// (TQZQuery::SaveRecord), and refuses the row with the stale-row message
// when it is gone; the parent's delete locks its own row first
// (TQZQuery::DeleteRecord, or LockParentRows for a delete of its own), before
// its rules count or delete what is stored under it. So either the delete
// waits for the save and then finds the saved row, or the save waits for the
// delete and then finds no parent: no row is ever stored under a parent that
// does not exist.
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <vector>

class TQZDatabase;

struct TParentLink {
    QString Table;             // the table of the rows stored under a parent
    QString Column;            // their column holding the parent's key
    QStringList ParentTables;  // where the parent is stored (any one of them)
    QString ParentColumn;      // the parent's key column
};

// The links of the rows of `table` (none for most tables).
std::vector<const TParentLink*> ParentLinksOf(const QString& table);
// Whether rows of other tables are stored under rows of `table`.
bool HoldsChildRows(const QString& table);

// Inside a transaction on `db`: whether the parent keyed `key` of a row
// under `link` is stored, read locked until the transaction ends.
// Raises EDatabaseError when it cannot be read.
bool ParentRowStored(TQZDatabase& db, const TParentLink& link, const QString& key);
// Inside a transaction on `db`, before a delete removes rows of `table` and
// what is stored under them: the rows `where` selects ("?" markers bound to
// `params`) locked until the transaction ends, so that a save of a row under
// one of them waits for the delete and then finds its parent gone. Nothing
// on SQLite, whose write transaction holds the whole database already.
// Raises EDatabaseError when the statement fails.
void LockParentRows(TQZDatabase& db, const QString& table, const QString& where, const QVariantList& params);
