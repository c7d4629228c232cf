/*
 * Sets up the rights tables of a test database and fills in users and their rights. The tables and
 * their seed rows come from the schema catalogue, so they follow its changes. The tables must be
 * created before a user is added or rights are granted; granting adds the user itself. A statement
 * that fails in the runner here ends the test program at once.
 */
#include "QZTestRights.h"

#include "QZSchemaUnit.h"

#include <QSqlQuery>

namespace {
void Run(TQZTestDb& db, const QString& sql, const QVariantList& values)
{
    QSqlQuery q(db.Link().Handle());
    if (!db.Link().Exec(q, sql, values))
        qFatal("statement failed: %s\n%s", qPrintable(q.lastError().text()), qPrintable(sql));
}
} // namespace

void CreateRightsTables(TQZTestDb& db)
{
    // The statements run in this order, with the rights table last because its rows refer to the
    // others.
    const QStringList tables{QStringLiteral("SYS_COMPOSE_TABLE"), QStringLiteral("SYS_PROGRAM_TABLE"),
                             QStringLiteral("SYS_USER_TABLE"), QStringLiteral("SYS_RIGHT_TABLE")};
    for (const QString& table : tables) {
        const QString sql = CreateTableSqlFor(table, db.Link().Dialect());
        if (sql.isEmpty())
            qFatal("no table %s in the schema catalogue", qPrintable(table));
        db.Exec(sql);
    }
    // Seeding waits until all four tables exist, and skips rows of tables that are not made here.
    for (const TSeedRowDef& row : OriginalSchema().SeedRows)
        if (tables.contains(row.Table)) {
            const TSchemaStatement insert = InsertSeedRowSql(row);
            Run(db, insert.Sql, insert.Values);
        }
}

void AddRightsUser(TQZTestDb& db, const QString& user)
{
    QSqlQuery q(db.Link().Handle());
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM SYS_USER_TABLE WHERE USE_ID = ?"));
    q.addBindValue(user);
    if (q.exec() && q.next() && q.value(0).toInt() > 0)
        return;
    Run(db, QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, USE_PASSWORD) VALUES (?, ?, ?)"),
        {user, user, QStringLiteral("-")});
}

void GrantRights(TQZTestDb& db, const QString& user, int compose, int program, const QString& flags)
{
    // The seven flags in the catalogue's order.
    QStringList columns;
    // The letters are matched by position to the columns ending in _RIGHT, so a new order in the
    // catalogue changes what each letter grants.
    for (const TColumnDef& c : OriginalSchema().FindTable(QStringLiteral("SYS_RIGHT_TABLE"))->Columns)
        if (c.Name.endsWith(QLatin1String("_RIGHT")))
            columns << c.Name;
    // The user's row must be there before the rights row that refers to it.
    AddRightsUser(db, user);
    QStringList names{QStringLiteral("USE_ID"), QStringLiteral("COMPOSE_ID"), QStringLiteral("PROGRAM_ID")};
    QVariantList values{user, compose, program};
    // "YN" writes 是 to the first flag and 否 to the second and leaves the rest out of the insert. A
    // letter other than 'Y' counts as 否, and letters beyond the last column are ignored.
    for (int i = 0; i < flags.size() && i < columns.size(); ++i) {
        names << columns.at(i);
        values << (flags.at(i) == QLatin1Char('Y') ? QStringLiteral("是") : QStringLiteral("否"));
    }
    // Granting again replaces the row.
    Run(db, QStringLiteral("DELETE FROM SYS_RIGHT_TABLE WHERE USE_ID = ? AND COMPOSE_ID = ? AND PROGRAM_ID = ?"),
        {user, compose, program});
    // One mark for each name: "YN" gives 3 keys + 2 flags = 5. Names and values must therefore
    // grow together, in the same order.
    QStringList marks;
    for (qsizetype i = 0; i < names.size(); ++i)
        marks << QStringLiteral("?");
    Run(db,
        QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (%1) VALUES (%2)")
            .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
        values);
}
