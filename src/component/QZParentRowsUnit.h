#pragma once
// The rows that other rows are stored under, where another workstation may
// delete the parent while this one saves a row under it: a contact entry
// under its client, an employee's documents and pictures under the employee,
// what a room's sale keeps (receipts, plans, fees, attached rooms, staff,
// pictures, documents) under its room or its returned sale.
//
// The query's save reads the parent again inside its transaction, locked
// (TQZQuery::SaveRecord), and refuses the row with the stale-row message
// when it is gone; the parent's delete locks its own row first
// (TQZQuery::DeleteRecord), before its rules count or delete what is stored
// under it. So either the delete waits for the save and then finds the
// saved row, or the save waits for the delete and then finds no parent: no
// row is ever stored under a parent that does not exist.
#include <QString>
#include <QStringList>

#include <vector>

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
