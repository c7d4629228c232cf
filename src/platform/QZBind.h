#pragma once
// The one place where values are bound into statements. Every statement the
// program sends with values (the writers, the data sets, the one-off
// routines) binds them here, so that what a back-end receives is the same
// whatever path a value takes.
//
// A text is bound without unpaired UTF-16 surrogates and NUL characters
// (StorableText, as a quoted literal is): SQLite would otherwise take the
// character after a lone high surrogate into it, and PostgreSQL would store
// "?" in its place; a NUL ends the text of a PostgreSQL statement, and its
// text columns cannot hold one, so both back-ends get U+FFFD for it.
#include <QSqlQuery>
#include <QVariant>
#include <QVariantList>

// The value as it goes to the back-end.
QVariant BoundValue(const QVariant& value);
// q.addBindValue of each value, in order.
void BindValues(QSqlQuery& q, const QVariantList& values);
// q.bindValue at a position.
void BindValue(QSqlQuery& q, int position, const QVariant& value);
// q.bindValue to a named placeholder (":QZP1").
void BindValue(QSqlQuery& q, const QString& placeholder, const QVariant& value);
