/*
 * Builds the rows and the session that window tests start from. Regions go through the general row
 * helper, which writes one INSERT over the main database alias, so a database must be open under
 * that alias first. The session pair opens such a database with fixed sizes, company and time, and
 * later restores the clock before the database goes.
 */
#include "QZTestEstate.h"

#include "QZClock.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"
#include "QZTestSession.h"

#include <QtTest>

void AddRegion(const QString& id, const QString& prior, const QString& name, int order, const QString& type)
{
    QList<std::pair<QString, QVariant>> values{{QStringLiteral("REGION_RECORD_ID"), id},
                                               {QStringLiteral("PRIOR_ID"), prior},
                                               {QStringLiteral("REGION_NAME"), name},
                                               {QStringLiteral("ORDER_ID"), order}};
    // An empty type leaves the column out of the INSERT altogether, instead of storing an empty
    // text.
    if (!type.isEmpty())
        values.append({QStringLiteral("REGION_TYPE"), type});
    AddRow(QStringLiteral("QZ_REGION_TABLE"), values);
}

void AddRow(const QString& table, const QList<std::pair<QString, QVariant>>& values)
{
    QStringList columns, marks;
    QVariantList params;
    for (const auto& [column, value] : values) {
        columns << column;
        marks << QStringLiteral("?");
        params << value;
    }
    // Table and column names go into the text, values are bound: columns A and B give "INSERT INTO
    // T (A, B) VALUES (?, ?)".
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    // On failure QVERIFY2 marks the case failed and returns from this helper only; the caller runs
    // on.
    QVERIFY2(ExecSQL(kDataBaseAlias, sql, params), qPrintable(sql));
}

std::unique_ptr<TQZTestDb> FreshEstateSession()
{
    auto db = FreshSessionDb();
    SessionClientWidth = 1280;
    SessionClientHeight = 800;
    SessionCompanyName = QStringLiteral("晴川置业");
    // A fixed time keeps dates the windows work out the same on whatever day the tests run.
    SetLocalClock([] { return QDateTime(QDate(2024, 3, 5), QTime(10, 0)); });
    return db;
}

void EndEstateSession(std::unique_ptr<TQZTestDb>& db)
{
    SetLocalClock({});
    db.reset();
}
