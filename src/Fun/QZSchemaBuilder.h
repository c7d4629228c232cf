#pragma once
// Shorthand for writing the schema catalogues (QZSchemaTables.cpp,
// QZSchemaExtraTables.cpp); not for use elsewhere.
#include "QZSchemaUnit.h"

namespace QZSchemaBuild {

inline const QString kFlagDefault = QStringLiteral("否");

inline TColumnDef Col(const QString& name, TColumnType type, int length, int scale, bool notNull,
                      const QString& def = QString())
{
    return TColumnDef{name, type, length, scale, notNull, def};
}
// VARCHAR(n) NULL / NOT NULL
inline TColumnDef V(const QString& name, int n) { return Col(name, TColumnType::VarChar, n, 0, false); }
inline TColumnDef VN(const QString& name, int n) { return Col(name, TColumnType::VarChar, n, 0, true); }
// CHAR(2) yes/no flag of the rights tables, default "否"
inline TColumnDef Flag(const QString& name) { return Col(name, TColumnType::Char, 2, 0, false, kFlagDefault); }
// INTEGER NULL / NOT NULL
inline TColumnDef I(const QString& name) { return Col(name, TColumnType::Int, 0, 0, false); }
inline TColumnDef IN(const QString& name) { return Col(name, TColumnType::Int, 0, 0, true); }
// NUMERIC(p,s) NULL
inline TColumnDef N(const QString& name, int p, int s) { return Col(name, TColumnType::Numeric, p, s, false); }
// DATETIME NULL
inline TColumnDef D(const QString& name) { return Col(name, TColumnType::DateTime, 0, 0, false); }
// IMAGE NULL
inline TColumnDef B(const QString& name) { return Col(name, TColumnType::Image, 0, 0, false); }

// Every column that receives a user's name (the editor, creator and
// verifier of a row) is as wide as the user's name itself
// (SYS_USER_TABLE.USE_NAME), so that any user can write any table.
inline constexpr int kUserNameLength = 20;
inline TColumnDef UserName(const QString& name) { return V(name, kUserNameLength); }

// EDIT_NAME, EDIT_DATE, CREATE_NAME, CREATE_DATE.
inline QList<TColumnDef> Audit()
{
    const int n = kUserNameLength;
    return {V(QStringLiteral("EDIT_NAME"), n), D(QStringLiteral("EDIT_DATE")), V(QStringLiteral("CREATE_NAME"), n),
            D(QStringLiteral("CREATE_DATE"))};
}

// Columns NAME1 .. NAMEn of one kind.
inline QList<TColumnDef> Series(const QString& prefix, int from, int to, const TColumnDef& like)
{
    QList<TColumnDef> out;
    for (int i = from; i <= to; ++i) {
        TColumnDef c = like;
        c.Name = prefix + QString::number(i);
        out << c;
    }
    return out;
}

class TCatalogueBuilder {
public:
    TTableDef& Table(const QString& name, const QList<TColumnDef>& columns, const QStringList& key)
    {
        TTableDef t;
        t.Name = name;
        t.Columns = columns;
        t.PrimaryKey = key;
        t.PrimaryKeyName = QStringLiteral("PK_") + name;
        m_c.Tables << t;
        m_c.Order << TSchemaItem{TSchemaItemKind::Table, int(m_c.Tables.size()) - 1};
        return m_c.Tables.last();
    }
    // A table whose one-column key is declared on the column itself.
    TTableDef& ColumnKeyTable(const QString& name, const QList<TColumnDef>& columns, const QString& key)
    {
        TTableDef& t = Table(name, columns, {key});
        t.KeyOnColumn = true;
        return t;
    }
    void Index(const QString& name, const QString& table, const QStringList& columns, bool prefixSearch = false)
    {
        m_c.Indexes << TIndexDef{name, table, columns, prefixSearch};
        m_c.Order << TSchemaItem{TSchemaItemKind::Index, int(m_c.Indexes.size()) - 1};
    }
    void Seed(const QString& table, const QStringList& columns, const QVariantList& values)
    {
        m_c.SeedRows << TSeedRowDef{table, columns, values};
        m_c.Order << TSchemaItem{TSchemaItemKind::SeedRow, int(m_c.SeedRows.size()) - 1};
    }

    // --- shapes shared by several tables -------------------------------------
    // A pick list: its one text key, then the audit columns.
    void ValueList(const QString& name, const QString& keyColumn, int keyLength)
    {
        ColumnKeyTable(name, QList<TColumnDef>{VN(keyColumn, keyLength)} + Audit(), keyColumn);
    }
    // Column widths and order of a grid per user, window and grid.
    void GridLayout(const QString& name, int gridNameLength, int fieldNameLength)
    {
        Table(name,
              {VN(QStringLiteral("USE_ID"), 16), VN(QStringLiteral("FORM_NAME"), 50),
               VN(QStringLiteral("DBGRID_NAME"), gridNameLength), VN(QStringLiteral("FIELD_NAME"), fieldNameLength),
               I(QStringLiteral("FIELD_WIDTH")), I(QStringLiteral("FIELD_ORDER"))},
              {QStringLiteral("USE_ID"), QStringLiteral("FORM_NAME"), QStringLiteral("DBGRID_NAME"),
               QStringLiteral("FIELD_NAME")});
    }
    // The bodies of report templates, one row per template.
    void TemplateBody(const QString& name)
    {
        Table(name, {VN(QStringLiteral("PRINT_ID"), 16), B(QStringLiteral("PRINT_TABLE"))}, {QStringLiteral("PRINT_ID")});
    }
    // Which generic columns of a record type are shown and how.
    void RecordLayout(const QString& name)
    {
        Table(name,
              {VN(QStringLiteral("FIELD_NAME"), 30), V(QStringLiteral("FIELD_DISPLAY_NAME"), 20),
               V(QStringLiteral("FIELD_TYPE"), 10), I(QStringLiteral("FIELD_WIDTH")),
               I(QStringLiteral("FIELD_DISPLAY_WIDTH")), V(QStringLiteral("FIELD_FIND_TYPE"), 10),
               V(QStringLiteral("FIELD_ORDER_TYPE"), 10), I(QStringLiteral("FIELD_ORDER"))},
              {QStringLiteral("FIELD_NAME")});
    }
    // The blob half of an attachment pair.
    void AttachmentBlob(const QString& name, const QString& idColumn, const QString& blobColumn)
    {
        Table(name, {VN(idColumn, 16), B(blobColumn)}, {idColumn});
    }
    // Statuses of rooms, returned rooms and viewing clients.
    void StatusTable(const QString& name, const QString& idColumn, const QString& statusColumn)
    {
        Table(name,
              QList<TColumnDef>{VN(idColumn, 16), VN(statusColumn, 10), V(QStringLiteral("STATUS_TYPE"), 10),
                                V(QStringLiteral("STATUS_COLOR"), 12), I(QStringLiteral("STATUS_ORDER")),
                                V(QStringLiteral("NOTE"), 60)}
                  + Audit(),
              {idColumn, statusColumn});
    }

    TSchemaCatalogue Take() { return std::move(m_c); }

private:
    TSchemaCatalogue m_c;
};

} // namespace QZSchemaBuild
