#include "QZUpdateSQL.h"

#include "QZBind.h"
#include "QZTransaction.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <memory>

bool FitsColumn(const TQZField& field, const QVariant& value)
{
    if (field.DataType() != TFieldType::BCD || field.Precision() <= 0 || field.Scale() < 0 || value.isNull())
        return true;
    const QString text = value.toString();
    QStringView digits = QStringView(text).trimmed();
    if (digits.startsWith(QLatin1Char('-')) || digits.startsWith(QLatin1Char('+')))
        digits = digits.mid(1);
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    if (point >= 0)
        digits.truncate(point);
    while (digits.startsWith(QLatin1Char('0')))
        digits = digits.mid(1);
    return digits.size() <= field.Precision() - field.Scale();
}

namespace {

bool IsNameChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// Walks `text` from `from` on and calls `at(i)` for each position outside
// literals, quoted names and parentheses, until it returns true; that
// position, or -1.
template <class F> int TopLevel(const QString& text, int from, F at)
{
    int depth = 0;
    QChar quote;
    for (int i = from; i < int(text.size()); ++i) {
        const QChar c = text.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            --depth;
        } else if (depth == 0 && at(i)) {
            return i;
        }
    }
    return -1;
}

// The top-level position of the keyword `word` from `from` on, -1 when none.
int TopLevelKeyword(const QString& text, const QString& word, int from)
{
    return TopLevel(text, from, [&](int i) {
        return (i == 0 || !IsNameChar(text.at(i - 1))) && QStringView(text).mid(i, word.size()).compare(word, Qt::CaseInsensitive) == 0
               && (i + word.size() >= text.size() || !IsNameChar(text.at(i + word.size())));
    });
}

// The items of a list separated by top-level commas.
QStringList TopLevelItems(const QString& list)
{
    QStringList items;
    int start = 0;
    TopLevel(list, 0, [&](int i) {
        if (list.at(i) == QLatin1Char(',')) {
            items << list.mid(start, i - start).trimmed();
            start = i + 1;
        }
        return false;
    });
    items << list.mid(start).trimmed();
    return items;
}

} // namespace

// SQLite reads a NUMERIC value as a binary double, which keeps 15
// significant digits (92439075031725.37 would come back as 92439075031725.4).
bool HeldExactly(TBackend backend, const TQZField& field, const QVariant& value)
{
    if (backend != TBackend::SQLite || field.DataType() != TFieldType::BCD || value.isNull())
        return true;
    // The digits between the first and the last that is not a 0, the
    // signs and the point left out.
    const QString text = value.toString();
    qsizetype kept = 0, first = -1, last = -1;
    for (const QChar c : QStringView(text).trimmed()) {
        if (c == QLatin1Char('-') || c == QLatin1Char('+') || c == QLatin1Char('.'))
            continue;
        if (c != QLatin1Char('0')) {
            if (first < 0)
                first = kept;
            last = kept;
        }
        ++kept;
    }
    return first < 0 || last - first + 1 <= 15;
}

bool SameStoredValue(const TQZField& field, const QVariant& a, const QVariant& b)
{
    const bool aNull = !a.isValid() || a.isNull(), bNull = !b.isValid() || b.isNull();
    if (aNull || bNull)
        return aNull == bNull;
    if (field.DataType() == TFieldType::Blob)
        return a.toByteArray() == b.toByteArray();
    if (field.DataType() == TFieldType::String || field.DataType() == TFieldType::Memo)
        return a.toString() == b.toString();
    try {
        return field.Normalized(a) == field.Normalized(b);
    } catch (const std::exception&) {
        return a == b;
    }
}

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
    StampColumns = other.StampColumns;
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

QString TQZUpdateSQL::NumberedMarker(int n) { return QStringLiteral(":QZP") + QString::number(n + 1); }

QString TQZUpdateSQL::ParseParams(const QString& sql, QStringList* names, bool numbered)
{
    int count = 0;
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
                if (numbered)
                    out += NumberedMarker(count);
                else
                    out += QLatin1Char('?');
                ++count;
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

const QString& TQZUpdateSQL::StatementText(TUpdateKind kind) const
{
    TJoined& j = m_joined[int(kind)];
    const QStringList& lines = SQL(kind);
    if (!j.Made || j.Lines != lines) {
        j.Lines = lines;
        j.Text = lines.join(QLatin1Char('\n')).trimmed();
        j.Made = true;
    }
    return j.Text;
}

bool TQZUpdateSQL::Apply(TQZDataSet& dataSet, TUpdateKind kind) const
{
    QString text = StatementText(kind);
    if (text.isEmpty())
        return false;
    const QString written = text;
    TQZDatabase& db = dataSet.m_applyDb ? *dataSet.m_applyDb : dataSet.Database();
    if (kind == TUpdateKind::Modify)
        text = ChangedModify(dataSet, db);
    TPrepared& p = m_prepared[int(kind)];
    const QString& connection = db.ConnectionName();
    if (p.Statement.isEmpty() || p.Text != text || p.Connection != connection || p.DataSet != &dataSet) {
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
        p.Statement = statement;
        p.Query = std::make_shared<QSqlQuery>(db.Handle());
        p.Text = text;
        p.Connection = connection;
        p.DataSet = &dataSet;
    }
    QVariantList values;
    values.reserve(qsizetype(p.Params.size()));
    for (const auto& [field, old] : p.Params) {
        const QVariant value = old ? dataSet.OldValueOf(*field) : dataSet.NewValueOf(*field);
        if (!old && (!FitsColumn(*field, value) || !HeldExactly(db.Backend(), *field, value)))
            throw EValueTooLarge(db.Backend(), field->FieldName(), text);
        values << value;
    }
    QSqlQuery& q = *p.Query;
    if (!db.Exec(q, p.Statement, values)) {
        const QSqlError error = q.lastError();
        p = TPrepared();
        throw EDatabaseError(error, db.Backend(), text);
    }
    if (RequireRow && kind != TUpdateKind::Insert && RowsAffected(q) == 0) {
        // Checked against the old values: the row may be there, changed.
        if (text != written && RowStillStored(dataSet))
            throw EUpdateConflict(db.Backend(), kind, text);
        throw EUpdateNotApplied(db.Backend(), kind, text);
    }
    return true;
}

const TQZUpdateSQL::TModifyShape& TQZUpdateSQL::Shape(const QString& text) const
{
    if (m_shape.Source == text)
        return m_shape;
    m_shape = TModifyShape();
    m_shape.Source = text;
    static const QRegularExpression head(QStringLiteral("^\\s*UPDATE\\s+([A-Za-z0-9_]+)\\s+"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression simple(QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*)\\s*=\\s*:([A-Za-z_][A-Za-z0-9_]*)$"));
    const QRegularExpressionMatch h = head.match(text);
    const int set = h.hasMatch() ? TopLevelKeyword(text, QStringLiteral("SET"), int(h.capturedEnd())) : -1;
    const int where = set < 0 ? -1 : TopLevelKeyword(text, QStringLiteral("WHERE"), set + 3);
    if (set != int(h.capturedEnd()) || where < 0)
        return m_shape;
    m_shape.Head = text.left(set).trimmed();
    m_shape.Table = h.captured(1);
    m_shape.Where = text.mid(where + 5).trimmed();
    for (const QString& item : TopLevelItems(text.mid(set + 3, where - set - 3))) {
        if (item.isEmpty())
            return m_shape;
        TSetItem i{item, {}};
        const QRegularExpressionMatch m = simple.match(item);
        if (m.hasMatch() && m.captured(1).compare(m.captured(2), Qt::CaseInsensitive) == 0)
            i.Column = m.captured(1).toUpper();
        m_shape.Items.push_back(i);
    }
    m_shape.Valid = !m_shape.Items.empty() && !m_shape.Where.isEmpty();
    return m_shape;
}

QString TQZUpdateSQL::ChangedModify(const TQZDataSet& dataSet) const { return ChangedModify(dataSet, dataSet.Database()); }

QString TQZUpdateSQL::ChangedModify(const TQZDataSet& dataSet, TQZDatabase& db) const
{
    const QString& text = StatementText(TUpdateKind::Modify);
    const TModifyShape& shape = Shape(text);
    if (!shape.Valid)
        return text;
    // Which items are data fields and which of those changed; a change of a
    // whole apply changes the same columns row after row, and its statement
    // is built once.
    const size_t n = shape.Items.size();
    if (shape.FieldsFor.data() != &dataSet || shape.FieldsGeneration != dataSet.m_fieldsGeneration) {
        m_shape.Fields.assign(n, nullptr);
        for (size_t i = 0; i < n; ++i) {
            const TSetItem& item = shape.Items[i];
            const TQZField* f = item.Column.isEmpty() ? nullptr : dataSet.FindField(item.Column);
            if (f && f->FieldKind() == TFieldKind::Data)
                m_shape.Fields[i] = f;
        }
        m_shape.FieldsFor = &dataSet;
        m_shape.FieldsGeneration = dataSet.m_fieldsGeneration;
    }
    const std::vector<const TQZField*>& fields = shape.Fields;
    std::vector<char> changes(n, 0);
    quint64 dataItems = 0, changedItems = 0;
    for (size_t i = 0; i < n; ++i) {
        const TQZField* f = fields[i];
        if (!f)
            continue;
        // The same packed bytes are the same value; other bytes may still
        // hold it (a number written with other zeros).
        const bool changed = !dataSet.ApplyBytesSame(*f)
                             && !SameStoredValue(*f, dataSet.NewValueOf(*f), dataSet.OldValueOf(*f));
        changes[i] = changed;
        if (i < 64) {
            dataItems |= quint64(1) << i;
            if (changed)
                changedItems |= quint64(1) << i;
        }
    }
    const TBackend backend = db.Backend();
    const bool keep = n <= 64;
    if (keep) {
        if (shape.For.data() != &dataSet || shape.Generation != dataSet.m_rowsGeneration || shape.Backend != backend
            || shape.Stamps != StampColumns) {
            m_shape.Built.clear();
            m_shape.For = &dataSet;
            m_shape.Generation = dataSet.m_rowsGeneration;
            m_shape.Backend = backend;
            m_shape.Stamps = StampColumns;
        }
        const auto built = shape.Built.constFind(qMakePair(dataItems, changedItems));
        if (built != shape.Built.constEnd())
            return built.value();
    }
    const TSqlDialect& dialect = db.Dialect();
    QStringList sets, checks;
    QString untouched;
    for (size_t i = 0; i < n; ++i) {
        const TSetItem& item = shape.Items[i];
        const TQZField* f = fields[i];
        if (!f) {
            sets << item.Text;
            continue;
        }
        if (!changes[i]) {
            if (untouched.isEmpty())
                untouched = item.Column;
            continue;
        }
        sets << item.Text;
        if (!StampColumns.contains(item.Column, Qt::CaseInsensitive))
            checks << dialect.StillHolds(item.Column, QStringLiteral(":OLD_") + item.Column,
                                         f->DataType() == TFieldType::BCD ? f->Scale() : -1);
    }
    if (sets.isEmpty())
        sets << untouched + QStringLiteral(" = ") + untouched;
    QString out = shape.Head + QStringLiteral(" SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ");
    if (checks.isEmpty())
        out += shape.Where;
    else
        out += QLatin1Char('(') + shape.Where + QStringLiteral(") AND ") + checks.join(QStringLiteral(" AND "));
    if (keep)
        m_shape.Built.insert(qMakePair(dataItems, changedItems), out);
    return out;
}

bool TQZUpdateSQL::RowStillStored(TQZDataSet& dataSet) const
{
    const TModifyShape& shape = Shape(StatementText(TUpdateKind::Modify));
    if (!shape.Valid)
        return false;
    QStringList names;
    const QString sql = ParseParams(QStringLiteral("SELECT COUNT(*) FROM ") + shape.Table + QStringLiteral(" WHERE ") + shape.Where,
                                    &names);
    TQZDatabase& db = dataSet.Database();
    auto q = std::make_shared<QSqlQuery>(db.Handle());
    if (!q->prepare(sql)) {
        TQZTransaction::KeepUntilEnd(db, q);
        return false;
    }
    for (int i = 0; i < int(names.size()); ++i) {
        const QString& name = names[i];
        const TQZField* f = nullptr;
        if (name.startsWith(QLatin1String("OLD_")) && (f = dataSet.FindField(name.mid(4))))
            BindValue(*q, i, dataSet.OldValueOf(*f));
        else if ((f = dataSet.FindField(name)))
            BindValue(*q, i, dataSet.NewValueOf(*f));
        else
            return false;
    }
    const bool ok = q->exec();
    if (!ok)
        TQZTransaction::KeepUntilEnd(db, q);
    return ok && q->next() && q->value(0).toLongLong() > 0;
}
