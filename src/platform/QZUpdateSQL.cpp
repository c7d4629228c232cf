#include "QZUpdateSQL.h"

#include "QZBind.h"
#include "QZTransaction.h"

#include <QSqlQuery>
#include <memory>

namespace {
// Whether a NUMERIC(p,s) column holds the value: at most p - s digits before
// the point (the value is already at the column's scale).
bool FitsColumn(const TQZField& field, const QVariant& value)
{
    if (field.DataType() != TFieldType::BCD || field.Precision() <= 0 || field.Scale() < 0 || value.isNull())
        return true;
    QString digits = value.toString().trimmed();
    if (digits.startsWith(QLatin1Char('-')) || digits.startsWith(QLatin1Char('+')))
        digits.remove(0, 1);
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    if (point >= 0)
        digits.truncate(point);
    while (digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    return digits.size() <= field.Precision() - field.Scale();
}
} // namespace

TQZUpdateSQL::TQZUpdateSQL(QObject* owner) : QObject(owner) {}

QStringList& TQZUpdateSQL::SQL(TUpdateKind kind)
{
    switch (kind) {
    case TUpdateKind::Insert: return InsertSQL;
    case TUpdateKind::Delete: return DeleteSQL;
    case TUpdateKind::Modify: break;
    }
    return ModifySQL;
}

const QStringList& TQZUpdateSQL::SQL(TUpdateKind kind) const
{
    return const_cast<TQZUpdateSQL*>(this)->SQL(kind);
}

void TQZUpdateSQL::CopyFrom(const TQZUpdateSQL& other)
{
    InsertSQL = other.InsertSQL;
    ModifySQL = other.ModifySQL;
    DeleteSQL = other.DeleteSQL;
    RequireRow = other.RequireRow;
}

void TQZUpdateSQL::SetRowStatements(const QString& table, const QStringList& columns, const QStringList& keyColumns)
{
    QStringList values, sets, keys;
    for (const QString& c : columns) {
        values << QLatin1Char(':') + c;
        sets << c + QStringLiteral(" = :") + c;
    }
    for (const QString& k : keyColumns)
        keys << k + QStringLiteral(" = :OLD_") + k;
    const QString where = keys.join(QStringLiteral(" AND "));
    InsertSQL = {QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                     .arg(table, columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")))};
    ModifySQL = {QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, sets.join(QStringLiteral(", ")), where)};
    DeleteSQL = {QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, where)};
}

QString TQZUpdateSQL::ParseParams(const QString& sql, QStringList* names)
{
    QString out;
    out.reserve(sql.size());
    const int n = int(sql.size());
    auto isNameStart = [](QChar c) { return c.isLetter() || c == QLatin1Char('_'); };
    auto isNameChar = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
    for (int i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A literal or a quoted name, with its doubled quotes.
            int j = i + 1;
            while (j < n) {
                if (sql.at(j) == c) {
                    if (j + 1 < n && sql.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out += QStringView(sql).mid(i, qMin(j, n - 1) - i + 1);
            i = j;
            continue;
        }
        if (c == QLatin1Char(':')) {
            if (i + 1 < n && sql.at(i + 1) == QLatin1Char(':')) {
                out += QLatin1String("::");
                ++i;
                continue;
            }
            if (i + 1 < n && isNameStart(sql.at(i + 1))) {
                int j = i + 1;
                while (j < n && isNameChar(sql.at(j)))
                    ++j;
                if (names)
                    names->append(sql.mid(i + 1, j - i - 1).toUpper());
                out += QLatin1Char('?');
                i = j - 1;
                continue;
            }
        }
        out += c;
    }
    return out;
}

void TQZUpdateSQL::Release() const
{
    for (TPrepared& p : m_prepared)
        p = TPrepared();
}

bool TQZUpdateSQL::Apply(TQZDataSet& dataSet, TUpdateKind kind) const
{
    const QString text = SQL(kind).join(QLatin1Char('\n')).trimmed();
    if (text.isEmpty())
        return false;
    TQZDatabase& db = dataSet.Database();
    TPrepared& p = m_prepared[int(kind)];
    const QString connection = db.Handle().connectionName();
    if (!p.Query || p.Text != text || p.Connection != connection || p.DataSet != &dataSet) {
        p = TPrepared();
        QStringList names;
        const QString statement = ParseParams(text, &names);
        for (const QString& name : names) {
            const TQZField* f = nullptr;
            bool old = false;
            if (name.startsWith(QLatin1String("OLD_")) && (f = dataSet.FindField(name.mid(4))))
                old = true;
            else if (!(f = dataSet.FindField(name)))
                throw EDataSetError(QStringLiteral("更新语句的参数 :%1 没有对应的字段").arg(name));
            p.Params.emplace_back(f, old);
        }
        auto q = std::make_shared<QSqlQuery>(db.Handle());
        if (!q->prepare(statement)) {
            const QSqlError error = q->lastError();
            TQZTransaction::KeepUntilEnd(db, q);
            throw EDatabaseError(error, db.Backend(), text);
        }
        p.Query = q;
        p.Text = text;
        p.Connection = connection;
        p.DataSet = &dataSet;
    }
    QSqlQuery& q = *p.Query;
    for (int i = 0; i < int(p.Params.size()); ++i) {
        const auto& [field, old] = p.Params[size_t(i)];
        const QVariant value = old ? dataSet.OldValueOf(*field) : dataSet.NewValueOf(*field);
        if (!old && !FitsColumn(*field, value))
            throw EValueTooLarge(db.Backend(), field->FieldName(), text);
        BindValue(q, i, value);
    }
    if (!q.exec()) {
        const QSqlError error = q.lastError();
        TQZTransaction::KeepUntilEnd(db, p.Query);
        p = TPrepared();
        throw EDatabaseError(error, db.Backend(), text);
    }
    if (RequireRow && kind != TUpdateKind::Insert && q.numRowsAffected() == 0)
        throw EUpdateNotApplied(db.Backend(), kind, text);
    return true;
}
