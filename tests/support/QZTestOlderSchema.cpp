/*
 * Builds the statements of a database that differs from today's catalogue. A change function edits
 * copies of the original and the extra catalogue, and the edited copies are then turned into
 * statements, the original's first. Columns are changed in the table definitions, while whole
 * tables and indexes are left out by filtering the catalogue's order.
 */
#include "QZTestOlderSchema.h"

namespace {

// Drops the catalogue's table (with its indexes and seed rows) from its order.
void DropTable(TSchemaCatalogue& c, const QString& table)
{
    // Order alone is rebuilt: its items refer to Indexes by position, so removing an entry from
    // that list would shift the ones after it.
    QList<TSchemaItem> order;
    for (const TSchemaItem& item : c.Order) {
        // An index is judged by the table it stands on, not by its own name, or it would stay in
        // the order after its table had gone.
        const QString owner =
            item.Kind == TSchemaItemKind::Index ? c.Indexes.at(item.Index).Table : c.ItemName(item);
        if (owner.compare(table, Qt::CaseInsensitive) != 0)
            order << item;
    }
    c.Order = order;
}

void DropIndex(TSchemaCatalogue& c, const QString& index)
{
    QList<TSchemaItem> order;
    for (const TSchemaItem& item : c.Order)
        if (item.Kind != TSchemaItemKind::Index || c.Indexes.at(item.Index).Name != index)
            order << item;
    c.Order = order;
}

} // namespace

TTableDef* CatalogueTable(TSchemaCatalogue& catalogue, const QString& table)
{
    // The pointer leads into the catalogue's own list, so it holds until that list changes.
    for (TTableDef& t : catalogue.Tables)
        if (t.Name == table)
            return &t;
    return nullptr;
}

TColumnDef* CatalogueColumn(TSchemaCatalogue& catalogue, const QString& table, const QString& column)
{
    if (TTableDef* t = CatalogueTable(catalogue, table))
        for (TColumnDef& c : t->Columns)
            if (c.Name == column)
                return &c;
    return nullptr;
}

QList<TSchemaStatement> ChangedCatalogueStatements(const TSqlDialect& dialect, const TCatalogueChange& change)
{
    TSchemaCatalogue original = OriginalSchema();
    TSchemaCatalogue extra = ExtraSchema();
    change(original, extra);
    return SchemaStatements(original, dialect) + SchemaStatements(extra, dialect);
}

QList<TSchemaStatement> OlderDatabaseStatements(const TSqlDialect& dialect)
{
    return ChangedCatalogueStatements(dialect, [](TSchemaCatalogue& original, TSchemaCatalogue& extra) {
        for (TSchemaCatalogue* c : {&original, &extra})
            for (TTableDef& t : c->Tables) {
                // Wider columns alone are cut: a length of 20 becomes 10, one of 8 stays 8.
                for (TColumnDef& column : t.Columns)
                    if ((column.Name == QLatin1String("EDIT_NAME") || column.Name == QLatin1String("CREATE_NAME")
                         || column.Name == QLatin1String("VERIFY_NAME"))
                        && column.Length > 10)
                        column.Length = 10;
                if (t.Name == kOlderTable)
                    t.Columns.removeIf([](const TColumnDef& column) { return column.Name == kOlderMissingColumn; });
            }
        // Each name must be dropped from the catalogue that holds it; a name that is not there
        // leaves the order as it was, without an error.
        DropTable(extra, kOlderMissingTable);
        DropTable(extra, QStringLiteral("QZ_COMPUTER_SESSION_TABLE"));
        DropIndex(original, kOlderMissingIndex);
    });
}
