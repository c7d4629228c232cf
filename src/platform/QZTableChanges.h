#pragma once
// Which tables this program has written, so that what it keeps of a read
// for the session (rights, grid layouts, decimals) is read again after a
// change. Every statement the links run passes NoteStatement: an INSERT,
// UPDATE, DELETE or REPLACE moves its table on; a statement that changes
// the schema (CREATE, DROP, ALTER, TRUNCATE) or one whose target cannot be
// told moves every table on, and so does a link that opens (a new session,
// perhaps on a restored database). A stamp only grows.
//
// Changes made by other workstations are not seen here: what is kept for a
// session is what that workstation reads at its logon.
#include <QString>
#include <QStringList>

namespace QZTableChanges {
// Notes what `sql` may change.
void NoteStatement(const QString& sql);
// Every table is changed.
void NoteAll();
// A number that grows whenever one of the tables (upper-case names) has
// been written, or every table.
quint64 Stamp(const QStringList& tables);
// The table a writing statement changes, upper-cased; empty for a read (or
// a statement that is no write), "*" when it may change any table.
QString WrittenTable(const QString& sql);
} // namespace QZTableChanges
