/*
 * Opens a table's list with cached updates on a chosen link, adds rows to it and reports whether a
 * save went through. Append leaves the row in insert, and TrySave then sends it.
 */
#include "QZTestRowList.h"

#include "QZSchemaUnit.h"

#include <QSqlQuery>
#include <QtTest>

#include <utility>

TTestRowList::TTestRowList(const QString& table, const QStringList& keys, const QString& alias, bool statement,
                           TQZDataSet::TNotifyEvent beforePost)
{
    // Taken over by the query as it opens.
    Query.BeforePost = std::move(beforePost);
    Query.StoreTableName(table);
    Query.SetDatabaseName(alias);
    Query.SetCachedUpdates(true);
    Query.SqlType = statement ? urStandard : urSql_Server;
    Writer.SetRowStatements(table, OriginalTableColumns(table), keys);
    Query.SetUpdateObject(&Writer);
    Query.SetSQL(QStringLiteral("SELECT * FROM ") + table);
    Query.OpenData();
}

void TTestRowList::Append(const QHash<QString, QString>& row)
{
    // A QHash has no fixed order, so the fields are set in any order.
    Query.AppendRecord();
    for (auto it = row.cbegin(); it != row.cend(); ++it)
        Query.FieldByName(it.key()).SetAsString(it.value());
}

bool TTestRowList::TrySave()
{
    // A refusal shows as an exception or as Saved being false; both come back as false.
    try {
        Query.SaveRecord();
        return Query.Saved;
    } catch (const std::exception&) {
        if (Query.IsEditing())
            Query.CancelRecord();
        return false;
    }
}

void WaitBriefly(TQZDatabase& link)
{
    QSqlQuery q(link.Handle());
    // Both settings belong to the connection, so other links keep their own waits.
    const bool set = q.exec(link.Backend() == TBackend::PostgreSQL ? QStringLiteral("SET lock_timeout = '300ms'")
                                                                     : QStringLiteral("PRAGMA busy_timeout = 300"));
    QVERIFY2(set, qPrintable(q.lastError().text()));
}
