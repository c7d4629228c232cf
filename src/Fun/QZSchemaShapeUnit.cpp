/*
 * Compares the tables, columns and indexes of a database with the two schema catalogues, and gives
 * either faults or the statements that bring the database up, never both. The shape to judge comes
 * from a live link (ReadShape) or from the text of a PostgreSQL script (ShapeOfPgScript);
 * ReviewShape judges it, and RunStatements can execute the resulting list in its order. Both
 * sources store names in upper case, and the review looks them up that way, so letter case makes
 * no difference.
 */
#include "QZSchemaShapeUnit.h"

#include "QZBind.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace {

bool HasSize(TColumnType type)
{
    return type == TColumnType::Char || type == TColumnType::VarChar || type == TColumnType::Numeric;
}

// The pointers lead into the catalogues' own lists, not to copies, so they hold only while those
// lists stay unchanged.
QList<const TTableDef*> CatalogueTables()
{
    QList<const TTableDef*> out;
    for (const TSchemaCatalogue* c : {&OriginalSchema(), &ExtraSchema()})
        for (const TTableDef& t : c->Tables)
            out << &t;
    return out;
}

// The faults of one stored table and what brings its columns up.
void ReviewTable(const TTableDef& table, const QHash<QString, QString>& stored, const TSqlDialect& dialect,
                 TShapeReview& review)
{
    QSet<QString> known;
    for (const TColumnDef& c : table.Columns) {
        const QString name = c.Name.toUpper();
        known.insert(name);
        const QString where = table.Name + QLatin1Char('.') + c.Name;
        const auto it = stored.constFind(name);
        if (it == stored.constEnd()) {
            // A plain column can be added to a table that has rows; a missing key column cannot be
            // made up for them, so it is a fault.
            if (table.PrimaryKey.contains(c.Name, Qt::CaseInsensitive)) {
                review.Faults << QStringLiteral("缺少主键列 %1").arg(where);
            } else {
                review.Upgrade << TSchemaStatement{AddColumnSql(table, c, dialect), {}};
                review.TablesAltered = true;
            }
            continue;
        }
        const QString wanted = dialect.TypeName(c.Type, c.Length, c.Scale);
        // Types compare by the dialect's kind, not by spelling; the size is judged apart, further
        // down.
        if (dialect.TypeKind(*it) != dialect.TypeKind(wanted)) {
            review.Faults << QStringLiteral("列 %1 是 %2，本软件的是 %3").arg(where, *it, wanted);
            continue;
        }
        if (!HasSize(c.Type))
            continue;
        const TTypeSize size = TypeSizeOf(*it);
        if (size.Length == 0 && size.Scale == 0)
            continue; // declared without a size: nothing is narrower
        // Only a shorter length can be mended: against a catalogue length of 20, a stored 16 is
        // widened and a stored 30 is a fault. The scale must match exactly.
        if (size.Scale != c.Scale || size.Length > c.Length) {
            review.Faults << QStringLiteral("列 %1 是 %2，本软件的是 %3").arg(where, *it, wanted);
        } else if (size.Length < c.Length) {
            const QString widen = dialect.WidenColumnSql(table.Name, c.Name, wanted);
            // An empty text means the dialect has no statement for this; the shorter column is
            // then passed over without a fault.
            if (!widen.isEmpty()) {
                review.Upgrade << TSchemaStatement{widen, {}};
                review.TablesAltered = true;
            }
        }
    }
    for (auto it = stored.constBegin(); it != stored.constEnd(); ++it)
        if (!known.contains(it.key()))
            review.Faults << QStringLiteral("列 %1.%2 不是本软件的").arg(table.Name, it.key());
}

} // namespace

TShapeReview ReviewShape(const TDatabaseShape& shape, const TSqlDialect& dialect)
{
    TShapeReview review;
    QSet<QString> present;
    for (const TTableDef* t : CatalogueTables()) {
        const auto it = shape.Tables.constFind(t->Name.toUpper());
        if (it == shape.Tables.constEnd())
            continue;
        present.insert(t->Name.toUpper());
        ReviewTable(*t, *it, dialect, review);
    }
    for (const TTableDef& t : OriginalSchema().Tables)
        if (!present.contains(t.Name.toUpper()))
            review.Faults << QStringLiteral("缺少数据表 %1").arg(t.Name);
    // What the catalogue added since: its tables with their indexes and seed
    // rows, and the indexes of the tables that are there.
    review.Upgrade << MissingTableStatements(ExtraSchema(), present, dialect);
    // These come after the added columns in the list, so an index on a new column finds it there.
    for (const TSchemaCatalogue* c : {&OriginalSchema(), &ExtraSchema()})
        for (const TIndexDef& index : c->Indexes)
            if (present.contains(index.Table.toUpper()) && !shape.Indexes.contains(index.Name.toUpper()))
                review.Upgrade << TSchemaStatement{CreateIndexSql(index, dialect), {}};
    // One fault drops the whole upgrade, so a database that is not recognised is not changed in
    // part.
    if (!review.Faults.isEmpty()) {
        review.Upgrade.clear();
        review.TablesAltered = false;
    }
    return review;
}

bool ReadShape(const QSqlDatabase& db, const TSqlDialect& dialect, TDatabaseShape* shape, QString* error)
{
    *shape = {};
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // the columns and the indexes in one round trip
    const QString sql = QStringLiteral("SELECT 1, X.* FROM (%1) X UNION ALL SELECT 2, Y.*, NULL, NULL FROM (%2) Y")
                            .arg(dialect.TableColumnsSql(), dialect.IndexNamesSql());
    // Table rows carry table, column and type after the leading 1; index rows carry one name after
    // the 2, and the two NULLs pad them to the same width for the UNION.
    if (!q.exec(sql)) {
        *error = q.lastError().text();
        return false;
    }
    while (q.next()) {
        if (q.value(0).toInt() == 1)
            shape->Tables[q.value(1).toString().toUpper()].insert(q.value(2).toString().toUpper(), q.value(3).toString());
        else
            shape->Indexes.insert(q.value(1).toString().toUpper());
    }
    return true;
}

TDatabaseShape ShapeOfPgScript(const QByteArray& script)
{
    static const QRegularExpression tableLine(QStringLiteral("^CREATE TABLE (?:[^ .]+\\.)?\"?([^\" (]+)\"? \\($"));
    // The type is matched lazily so that trailing clauses stay out of it: "room_id character
    // varying(16) NOT NULL," gives "character varying(16)".
    static const QRegularExpression columnLine(
        QStringLiteral("^\\s+\"?([^\" ]+)\"? (.+?)( NOT NULL| DEFAULT .*| COLLATE .*)*,?$"));
    static const QRegularExpression indexLine(QStringLiteral("^CREATE (?:UNIQUE )?INDEX \"?([^\" ]+)\"? ON "));
    TDatabaseShape shape;
    // Empty between tables; otherwise the table whose body is being read.
    QString table;
    for (const QByteArray& raw : script.split('\n')) {
        const QString line = QString::fromUtf8(raw);
        if (table.isEmpty()) {
            if (const auto m = tableLine.match(line); m.hasMatch()) {
                table = m.captured(1).toUpper();
                // Creates the entry at once, so a table counts as present even before a column is
                // read.
                shape.Tables[table];
            } else if (const auto i = indexLine.match(line); i.hasMatch()) {
                shape.Indexes.insert(i.captured(1).toUpper());
            }
            continue;
        }
        if (line.startsWith(QLatin1Char(')'))) {
            table.clear();
            continue;
        }
        const auto m = columnLine.match(line);
        // A table constraint's line has the form of a column line and is told apart by its first
        // word.
        if (m.hasMatch() && m.captured(1) != QLatin1String("CONSTRAINT"))
            shape.Tables[table].insert(m.captured(1).toUpper(), m.captured(2));
    }
    return shape;
}

// Stops at the first failure. No transaction is opened here, so undoing the statements before it
// is up to the caller. failedSql may be null, error may not.
bool RunStatements(const QSqlDatabase& db, const QList<TSchemaStatement>& statements, QString* error,
                   QString* failedSql)
{
    for (const TSchemaStatement& s : statements) {
        QSqlQuery q(db);
        bool ok;
        if (s.Values.isEmpty()) {
            // Sent without preparing, so a "?" or a colon inside a literal is not taken for a
            // marker.
            ok = q.exec(s.Sql);
        } else {
            ok = q.prepare(s.Sql);
            BindValues(q, s.Values);
            // exec() is skipped after a failed prepare, so the error read below is the prepare's
            // own.
            ok = ok && q.exec();
        }
        if (!ok) {
            const QSqlError e = q.lastError();
            *error = e.databaseText().trimmed().isEmpty() ? e.text().trimmed() : e.databaseText().trimmed();
            if (failedSql)
                *failedSql = s.Sql;
            return false;
        }
    }
    return true;
}
