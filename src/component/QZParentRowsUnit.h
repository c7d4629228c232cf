#pragma once
// The rows that other rows are stored under, where another workstation may
// delete the parent while this one saves a row under it: a contact entry
// under its client, an employee's documents and pictures under the employee,
// an employee under the department, what a room's sale keeps (receipts,
// plans, fees, attached rooms, staff, pictures, documents) under its room or
// its returned sale, a region's pictures and documents under the region, a
// room model's pictures under the model, and what lives directly under a
// region: its sub-regions, rooms, returned rooms, viewing clients, room
// models and the users' rights on a project (and a report template's body
// under its row of the print slot, which the template store reads again
// itself, TTemplateStore::SaveBody).
//
// The query's save reads the parent again inside its transaction, locked
// (TQZQuery::SaveRecord), and refuses the row with the stale-row message
// when it is gone; a cache applied as a whole (an import, a batch's group,
// a copy) reads every parent its changes name in one statement at the start
// of its transaction and is refused whole. The parent's delete locks its own
// row first (TQZQuery::DeleteRecord, or LockParentRows for a delete of its
// own), before its rules count or delete what is stored under it. So either
// the delete waits for the save and then finds the saved row, or the save
// waits for the delete and then finds no parent: no row is ever stored
// under a parent that does not exist.
#include "QZDbError.h"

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
    // Keys that name a tree's virtual root, which is no row (a project's
    // PRIOR_ID "G001"): never read, always there.
    QStringList Roots = {};
};

// A row refused because its parent is gone (after the stale-row message).
class EParentRowGone : public EAbort {};

// The links of the rows of `table` (none for most tables).
std::vector<const TParentLink*> ParentLinksOf(const QString& table);
// Whether rows of other tables are stored under rows of `table`.
bool HoldsChildRows(const QString& table);

// Inside a transaction on `db`: whether the parent keyed `key` of a row
// under `link` is stored, read locked until the transaction ends.
// Raises EDatabaseError when it cannot be read.
bool ParentRowStored(TQZDatabase& db, const TParentLink& link, const QString& key);
// The same for many keys at once, in a statement for each parent table (a
// few where there are very many keys): those of `keys` that are not stored,
// sorted. The link's roots count as stored.
QStringList MissingParentRows(TQZDatabase& db, const TParentLink& link, const QStringList& keys);
// Shows the stale-row message and raises EParentRowGone.
[[noreturn]] void RefuseParentGone();
// Inside a transaction on `db`, before a delete removes rows of `table` and
// what is stored under them: the rows `where` selects ("?" markers bound to
// `params`) locked until the transaction ends, so that a save of a row under
// one of them waits for the delete and then finds its parent gone. Nothing
// on SQLite, whose write transaction holds the whole database already.
// Raises EDatabaseError when the statement fails.
void LockParentRows(TQZDatabase& db, const QString& table, const QString& where, const QVariantList& params);
