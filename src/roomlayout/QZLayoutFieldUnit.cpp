/*
 * Answers lookups in a layout catalogue and prepares a layout table for reading, writing and
 * first-time seeding. The lookups scan in order, take the first match and report a miss as false
 * or an empty string. Table names go into SQL text only through CheckedTable, while the seeded row
 * values are bound. A query needs its SQL from SetupLayoutQuery or the like before
 * EnsureDefaultLayoutFields can open it.
 */
#include "QZLayoutFieldUnit.h"

#include "QZDialect.h"
#include "QZQueryUnit.h"
#include "QZSQLUnit.h"
#include "QZUpdateSQL.h"

namespace {

QVariant TextOrNull(const QString& text) { return text.isEmpty() ? QZNull() : QVariant(text); }

const QString& CheckedTable(const QString& table)
{
    // An identifier cannot be bound as a parameter, so it is checked before it joins a statement;
    // a bad name throws.
    if (!IsSafeIdentifier(table))
        throw EDataSetError(QStringLiteral("表名“%1”不正确").arg(table));
    return table;
}

const TLayoutFieldEntry* ByColumn(const TLayoutCatalogue& catalogue, const QString& fieldName)
{
    // Without this guard an empty name would match an entry whose FieldName is empty.
    if (fieldName.isEmpty())
        return nullptr;
    for (const TLayoutFieldEntry& e : catalogue)
        if (e.FieldName == fieldName)
            return &e;
    return nullptr;
}

} // namespace

QStringList CatalogueEntries(const TLayoutCatalogue& catalogue)
{
    QStringList out;
    for (const TLayoutFieldEntry& e : catalogue)
        out << e.Entry;
    return out;
}

bool FillFieldDefaults(const TLayoutCatalogue& catalogue, const QString& fieldName, QString& fieldType,
                       QString& findType, QString& displayWidth, QString& fieldWidth)
{
    const TLayoutFieldEntry* e = ByColumn(catalogue, fieldName);
    // On a miss the four outputs keep the caller's values; they are set together or not at all.
    if (!e)
        return false;
    fieldType = e->FieldType;
    findType = e->FindType;
    displayWidth = QString::number(e->DisplayWidth);
    fieldWidth = QString::number(e->FieldWidth);
    return true;
}

QString FieldNameFromCaption(const TLayoutCatalogue& catalogue, const QString& entry)
{
    if (entry.isEmpty())
        return {};
    for (const TLayoutFieldEntry& e : catalogue)
        if (e.Entry == entry)
            return e.FieldName;
    return {};
}

QString CatalogueEntry(const TLayoutCatalogue& catalogue, const QString& fieldName)
{
    const TLayoutFieldEntry* e = ByColumn(catalogue, fieldName);
    return e ? e->Entry : QString();
}

void SetupLayoutFieldWriter(TQZUpdateSQL& writer, const QString& table)
{
    writer.SetRowStatements(CheckedTable(table),
                            {QStringLiteral("FIELD_NAME"), QStringLiteral("FIELD_DISPLAY_NAME"), QStringLiteral("FIELD_TYPE"),
                             QStringLiteral("FIELD_WIDTH"), QStringLiteral("FIELD_DISPLAY_WIDTH"),
                             QStringLiteral("FIELD_FIND_TYPE"), QStringLiteral("FIELD_ORDER_TYPE"),
                             QStringLiteral("FIELD_ORDER")},
                            {QStringLiteral("FIELD_NAME")});
}

void SetupLayoutQuery(TQZQuery& query, TQZUpdateSQL& writer, const QString& table, const QString& sql)
{
    query.StoreTableName(CheckedTable(table));
    query.SetSQL(sql);
    SetupLayoutFieldWriter(writer, table);
    query.SetCachedUpdates(true);
    // The writer is passed by address, so it has to live as long as the query uses it.
    query.SetUpdateObject(&writer);
}

void EnsureDefaultLayoutFields(TQZQuery& layoutQuery, const QString& table, const std::vector<TLayoutFieldRow>& rows)
{
    // Emptiness can only be judged on an open query. It is open on the early return too, so
    // callers find it open either way.
    layoutQuery.OpenData();
    if (!layoutQuery.IsEmpty() || rows.empty())
        return;
    // One statement writes every row, so that it stands or fails whole
    // without a transaction of its own. Another workstation may be seeding
    // at the same moment: a row it wrote first is left as it is.
    QString sql = QStringLiteral("INSERT INTO %1 (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, FIELD_WIDTH, "
                                 "FIELD_DISPLAY_WIDTH, FIELD_FIND_TYPE, FIELD_ORDER_TYPE, FIELD_ORDER) VALUES ")
                      .arg(CheckedTable(table));
    QVariantList values;
    values.reserve(qsizetype(rows.size()) * 8);
    for (const TLayoutFieldRow& r : rows) {
        // values is empty only for the first row, so later rows get the leading comma: two rows
        // give two groups of eight placeholders and 16 values.
        sql += values.isEmpty() ? QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?)") : QStringLiteral(", (?, ?, ?, ?, ?, ?, ?, ?)");
        values << r.FieldName << r.DisplayName << r.FieldType << r.FieldWidth << r.DisplayWidth << TextOrNull(r.FindType)
               << TextOrNull(r.OrderType) << r.Order;
    }
    // The conflict clause needs a unique constraint or index on FIELD_NAME; without one the
    // database rejects the statement.
    ExecADOSQL(layoutQuery.Database(), sql + QStringLiteral(" ON CONFLICT (FIELD_NAME) DO NOTHING"), values);
    // Reopening makes the rows just written visible, including those another workstation wrote
    // first.
    layoutQuery.CloseData();
    layoutQuery.OpenData();
}
