/*
 * Turns the schema catalogues into SQL and answers questions about their tables and columns. The
 * statement builders nest: a table's text is put together from column, key and check fragments,
 * and the list builders walk a catalogue's Order and pick the builder for each item. Nothing here
 * runs SQL; callers get text with bound values. Where both catalogues are searched the original
 * comes first, so it wins when a name is in both. Lookups ignore case, and the pointers they
 * return point into the catalogues, which must therefore stay unchanged.
 */
#include "QZSchemaUnit.h"

#include "QZDecimalText.h"

#include <QHash>

namespace {

// Used both for a new table and for an added column. The key clause is written here only when
// KeyOnColumn is set and the key is exactly this one column, spelled the same, case included.
// CreateTableSql leaves the key out whenever KeyOnColumn is set, so a table with that flag and a
// two-column key would get no key at all.
QString ColumnSql(const TTableDef& table, const TColumnDef& c, const TSqlDialect& dialect)
{
    QString sql = c.Name + QLatin1Char(' ') + dialect.TypeName(c.Type, c.Length, c.Scale);
    // An empty Default means no clause, so a default of empty text cannot be expressed in the
    // catalogue.
    if (!c.Default.isEmpty())
        sql += QStringLiteral(" DEFAULT ") + QuotedStr(c.Default);
    sql += c.NotNull ? QStringLiteral(" NOT NULL") : QStringLiteral(" NULL");
    if (table.KeyOnColumn && table.PrimaryKey.size() == 1 && table.PrimaryKey.first() == c.Name)
        sql += QStringLiteral(" CONSTRAINT ") + table.PrimaryKeyName + QStringLiteral(" PRIMARY KEY");
    return sql;
}

// Shared by CREATE TABLE and ALTER TABLE, so a key has the same name and columns whichever way it
// is made. Columns and RefColumns pair up by position.
QString ForeignKeySql(const TForeignKeyDef& fk)
{
    return QStringLiteral("CONSTRAINT %1 FOREIGN KEY (%2) REFERENCES %3 (%4)")
        .arg(fk.Name, fk.Columns.join(QStringLiteral(", ")), fk.RefTable, fk.RefColumns.join(QStringLiteral(", ")));
}

} // namespace

QString AddForeignKeySql(const TTableDef& table, const TForeignKeyDef& key)
{
    return QStringLiteral("ALTER TABLE %1 ADD ").arg(table.Name) + ForeignKeySql(key);
}

QString AddColumnSql(const TTableDef& table, const TColumnDef& column, const TSqlDialect& dialect)
{
    // Works on a copy, because ColumnSql reads the flag from the table and the caller's definition
    // must keep it.
    TTableDef plain = table;
    plain.KeyOnColumn = false; // a key column is never added afterwards
    return QStringLiteral("ALTER TABLE %1 ADD COLUMN ").arg(table.Name) + ColumnSql(plain, column, dialect);
}

const TColumnDef* TTableDef::Column(const QString& name) const
{
    for (const TColumnDef& c : Columns)
        if (c.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

const TTableDef* TSchemaCatalogue::FindTable(const QString& name) const
{
    for (const TTableDef& t : Tables)
        if (t.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

// The name must already be upper case, as the set holds upper-case names and the argument is not
// converted.
bool IsCatalogueTextColumn(const QString& column)
{
    static const QSet<QString> text = [] {
        QSet<QString> texts, others;
        for (const TSchemaCatalogue* c : {&OriginalSchema(), &ExtraSchema()})
            for (const TTableDef& t : c->Tables)
                for (const TColumnDef& col : t.Columns) {
                    const bool isText = col.Type == TColumnType::Char || col.Type == TColumnType::VarChar
                                        || col.Type == TColumnType::Text;
                    (isText ? texts : others).insert(col.Name.toUpper());
                }
        // A name that is VarChar in one table and Numeric in another is in both sets, and the
        // subtraction drops it. Only names that are text everywhere remain.
        return texts - others;
    }();
    return text.contains(column);
}

const TColumnDef* CatalogueColumn(const QString& table, const QString& column)
{
    // Asked for every value a batch writes: the catalogues (which never
    // change) are indexed once, by upper-case names, the first of a name
    // found as the searches above find it.
    using TColumns = QHash<QString, const TColumnDef*>;
    static const QHash<QString, TColumns> index = [] {
        QHash<QString, TColumns> out;
        for (const TSchemaCatalogue* c : {&OriginalSchema(), &ExtraSchema()})
            for (const TTableDef& t : c->Tables) {
                const QString name = t.Name.toUpper();
                // A table of the extra catalogue with a name already indexed is skipped whole; its
                // columns are not merged into the first one's.
                if (out.contains(name))
                    continue;
                TColumns& columns = out[name];
                for (const TColumnDef& col : t.Columns)
                    if (!columns.contains(col.Name.toUpper()))
                        columns.insert(col.Name.toUpper(), &col);
            }
        return out;
    }();
    // Names mostly come upper-case already: looked up as given first (no
    // key has a lower-case letter, so only such a name can match that way).
    auto t = index.constFind(table);
    if (t == index.constEnd())
        t = index.constFind(table.toUpper());
    if (t == index.constEnd())
        return nullptr;
    // The column gets the same two tries as the table: as given, then in upper case. An unknown
    // column of a known table ends as null.
    if (const auto c = t->constFind(column); c != t->constEnd())
        return c.value();
    return t->value(column.toUpper(), nullptr);
}

QVariant AtColumnScale(const QString& table, const QString& column, const QVariant& value)
{
    return AtColumnScale(CatalogueColumn(table, column), value);
}

QVariant AtColumnScale(const TColumnDef* c, const QVariant& value)
{
    if (!c || c->Type != TColumnType::Numeric || !value.isValid() || value.isNull())
        return value;
    // 17 significant digits identify a double exactly, so rounding works on what is really stored.
    // The double 2.675 becomes 2.6749999999999998 and rounds to 2.67 at scale 2, while the text
    // "2.675" rounds to 2.68.
    const QString text = value.typeId() == QMetaType::Double ? QString::number(value.toDouble(), 'g', 17) : value.toString();
    const QString plain = PlainDecimalText(text.trimmed());
    return plain.isEmpty() ? value : QVariant(RoundDecimalText(plain, c->Scale));
}

QStringList OriginalTableColumns(const QString& table)
{
    QStringList names;
    if (const TTableDef* t = OriginalSchema().FindTable(table))
        for (const TColumnDef& c : t->Columns)
            names << c.Name;
    return names;
}

// Index must be a valid place in the list that Kind selects, since at() does not tolerate one out
// of range.
QString TSchemaCatalogue::ItemName(const TSchemaItem& item) const
{
    switch (item.Kind) {
    case TSchemaItemKind::Table: return Tables.at(item.Index).Name;
    case TSchemaItemKind::Index: return Indexes.at(item.Index).Name;
    case TSchemaItemKind::SeedRow: return SeedRows.at(item.Index).Table;
    }
    return {};
}

// The parts are columns, primary key, foreign keys, then length checks, joined by commas, so a
// part left out leaves no stray comma behind.
QString CreateTableSql(const TTableDef& table, const TSqlDialect& dialect, bool withForeignKeys)
{
    QStringList parts;
    for (const TColumnDef& c : table.Columns)
        parts << ColumnSql(table, c, dialect);
    // The counterpart of the key clause in ColumnSql: KeyOnColumn decides which of the two writes
    // the key, so it is never declared twice.
    if (!table.KeyOnColumn && !table.PrimaryKey.isEmpty())
        parts << QStringLiteral("CONSTRAINT %1 PRIMARY KEY (%2)")
                     .arg(table.PrimaryKeyName, table.PrimaryKey.join(QStringLiteral(", ")));
    for (const TForeignKeyDef& fk : table.ForeignKeys)
        if (withForeignKeys)
            parts << ForeignKeySql(fk);
    // The first arg call fills %1 and %2 together; %3 is left for the number.
    for (const TLengthCheckDef& check : table.LengthChecks)
        parts << QStringLiteral("CONSTRAINT %1 CHECK (%2 <= %3)")
                     .arg(check.Name, dialect.Length(check.Column))
                     .arg(check.MaxLength);
    return QStringLiteral("CREATE TABLE %1 (\n  %2\n)").arg(table.Name, parts.join(QStringLiteral(",\n  ")));
}

// PrefixSearch belongs to the whole index, so the dialect gets the same flag for each of its
// columns.
QString CreateIndexSql(const TIndexDef& index, const TSqlDialect& dialect)
{
    QStringList columns;
    for (const QString& c : index.Columns)
        columns << dialect.IndexColumn(c, index.PrefixSearch);
    return QStringLiteral("CREATE INDEX %1 ON %2 (%3)").arg(index.Name, index.Table, columns.join(QStringLiteral(", ")));
}

// Values are bound by position: a row with three Columns gets "?, ?, ?" and needs three Values in
// the same order.
TSchemaStatement InsertSeedRowSql(const TSeedRowDef& row)
{
    QStringList marks;
    for (qsizetype i = 0; i < row.Columns.size(); ++i)
        marks << QStringLiteral("?");
    return {QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(row.Table, row.Columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
            row.Values};
}

namespace {
// Tables made this way carry their foreign keys inline, so Order has to list a referenced table
// before the one that refers to it wherever the database checks this at creation, as PostgreSQL
// does.
TSchemaStatement ItemStatement(const TSchemaCatalogue& catalogue, const TSchemaItem& item, const TSqlDialect& dialect)
{
    switch (item.Kind) {
    case TSchemaItemKind::Table: return {CreateTableSql(catalogue.Tables.at(item.Index), dialect), {}};
    case TSchemaItemKind::Index: return {CreateIndexSql(catalogue.Indexes.at(item.Index), dialect), {}};
    case TSchemaItemKind::SeedRow: break;
    }
    return InsertSeedRowSql(catalogue.SeedRows.at(item.Index));
}
} // namespace

QList<TSchemaStatement> SchemaStatements(const TSchemaCatalogue& catalogue, const TSqlDialect& dialect)
{
    QList<TSchemaStatement> out;
    out.reserve(catalogue.Order.size());
    for (const TSchemaItem& item : catalogue.Order)
        out << ItemStatement(catalogue, item, dialect);
    return out;
}

QList<TSchemaStatement> MissingTableStatements(const TSchemaCatalogue& catalogue, const QSet<QString>& presentTables,
                                               const TSqlDialect& dialect)
{
    QList<TSchemaStatement> out;
    for (const TSchemaItem& item : catalogue.Order) {
        // ItemName gives an index's own name, which would never match a table, so for an index the
        // table is taken from its definition. Seed rows already answer with their table.
        const QString table =
            item.Kind == TSchemaItemKind::Index ? catalogue.Indexes.at(item.Index).Table : catalogue.ItemName(item);
        if (!presentTables.contains(table.toUpper()))
            out << ItemStatement(catalogue, item, dialect);
    }
    return out;
}

QList<TSchemaStatement> NewDatabaseStatements(const TSqlDialect& dialect)
{
    return SchemaStatements(OriginalSchema(), dialect) + SchemaStatements(ExtraSchema(), dialect);
}

// Sorts the items of both catalogues into four lists, each keeping the creation order, so that the
// caller can load rows between the steps.
TRebuildStatements RebuildStatements(const QSet<QString>& filled, const TSqlDialect& dialect, bool keysApart)
{
    TRebuildStatements out;
    for (const TSchemaCatalogue* c : {&OriginalSchema(), &ExtraSchema()})
        for (const TSchemaItem& item : c->Order) {
            switch (item.Kind) {
            case TSchemaItemKind::Table: {
                const TTableDef& table = c->Tables.at(item.Index);
                out.Tables << TSchemaStatement{CreateTableSql(table, dialect, !keysApart), {}};
                if (keysApart)
                    for (const TForeignKeyDef& fk : table.ForeignKeys)
                        out.ForeignKeys << TSchemaStatement{AddForeignKeySql(table, fk), {}};
                break;
            }
            case TSchemaItemKind::Index: out.Indexes << TSchemaStatement{CreateIndexSql(c->Indexes.at(item.Index), dialect), {}}; break;
            case TSchemaItemKind::SeedRow:
                // A filled table brings its own rows; seeding it as well could repeat a key or add
                // rows the file does not have.
                if (!filled.contains(c->SeedRows.at(item.Index).Table.toUpper()))
                    out.Seeds << InsertSeedRowSql(c->SeedRows.at(item.Index));
                break;
            }
        }
    return out;
}

// Foreign keys are included, so the tables referred to must exist already where the database
// insists on it.
QString CreateTableSqlFor(const QString& tableName, const TSqlDialect& dialect)
{
    for (const TSchemaCatalogue* c : {&OriginalSchema(), &ExtraSchema()})
        if (const TTableDef* t = c->FindTable(tableName))
            return CreateTableSql(*t, dialect);
    return {};
}
