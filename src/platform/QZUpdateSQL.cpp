/*
 * Writes changed rows of a data set with SQL texts whose parameters name fields, :NAME for the new
 * value and :OLD_NAME for the old one. Apply sends one row and cuts an UPDATE down to the changed
 * columns, with checks of their old values. For many rows, GroupText tells whether a row's
 * statement can be grouped, ApplyGroup runs the rows and returns those not found, and
 * RaiseNotApplied turns such a row into an error. Joined texts, UPDATE shapes, prepared queries
 * and group plans are kept in the object between calls, even const ones.
 */
#include "QZUpdateSQL.h"

#include "QZBind.h"
#include "QZGroupedRows.h"
#include "QZSqlScan.h"
#include "QZSqliteLink.h"
#include "QZTableChanges.h"
#include "QZTransaction.h"

#include <QHash>
#include <algorithm>

#include <QRegularExpression>
#include <QSqlQuery>
#include <memory>

// Compares only the digits before the point, without sign and leading zeros, with precision minus
// scale. At precision 10 and scale 2 there is room for 8: 12345678.9 fits and 123456789 does not.
// Digits after the point are not looked at.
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
    // 0.5 leaves no digit at all and so fits even where precision and scale are equal.
    while (digits.startsWith(QLatin1Char('0')))
        digits = digits.mid(1);
    return digits.size() <= field.Precision() - field.Scale();
}

namespace {

bool IsNameChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

using QZSqlScan::OutsideQuotes;
using QZSqlScan::TScanEnd;


// Calls `at(i)` for each position of `text` from `from` on outside literals,
// quoted names and parentheses, until it returns true; that position, or -1.
template <class F> int TopLevel(const QString& text, int from, F at)
{
    return OutsideQuotes(text, from, [&](int i, int depth) {
               const QChar c = text.at(i);
               return c != QLatin1Char('(') && c != QLatin1Char(')') && depth == 0 && at(i);
           })
        .Stop;
}

// The top-level position of the keyword `word` from `from` on, -1 when none.
int TopLevelKeyword(const QString& text, const QString& word, int from)
{
    // Both neighbours must be no name characters, or the end of the text, so SET is not found
    // inside OFFSET or SETTING.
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
    // The callback returns false throughout, so the scan runs to the end: "A = :A, B = F(:X, 1)"
    // gives two items, as the comma inside the parentheses is not a top-level one.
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

// The field a parameter :NAME takes its value from, and whether its old
// value (:OLD_NAME of a field NAME); null when the data set has none.
const TQZField* ParamField(const TQZDataSet& dataSet, const QString& name, bool* old)
{
    *old = false;
    // When no field has the name after OLD_, the lookup goes on with the whole name, so a field
    // that is itself called OLD_X can still be a parameter.
    if (name.startsWith(QLatin1String("OLD_")))
        if (const TQZField* f = dataSet.FindField(name.mid(4))) {
            *old = true;
            return f;
        }
    return dataSet.FindField(name);
}

// The items COL = :PARAM of a WHERE's top-level AND (a key, or a value the
// row must still hold), as (COL, PARAM), upper case.
std::vector<std::pair<QString, QString>> KeyItems(const QString& where)
{
    // Anchored at both ends, so an item with an OR, a literal or another operator is left out and
    // the result may cover only part of the WHERE. "ID = :OLD_ID AND (NR = :NR) AND X > 0" gives
    // (ID, OLD_ID) and (NR, NR).
    static const QRegularExpression keyItem(
        QStringLiteral("^\\(?\\s*([A-Za-z_][A-Za-z0-9_]*)\\s*=\\s*:([A-Za-z_][A-Za-z0-9_]*)\\s*\\)?$"));
    std::vector<std::pair<QString, QString>> items;
    QString rest = where;
    for (;;) {
        const int andAt = TopLevelKeyword(rest, QStringLiteral("AND"), 0);
        const QRegularExpressionMatch m = keyItem.match((andAt < 0 ? rest : rest.left(andAt)).trimmed());
        if (m.hasMatch())
            items.emplace_back(m.captured(1).toUpper(), m.captured(2).toUpper());
        if (andAt < 0)
            break;
        rest = rest.mid(andAt + 3);
    }
    return items;
}

// A plain "DELETE FROM table WHERE ...": the table and the WHERE; false for any other statement.
bool DeleteParts(const QString& text, QString* table, QString* where)
{
    // The table must be a single unquoted name followed directly by WHERE, so a DELETE with USING
    // does not match. The point has to match line breaks too, because StatementText joins the
    // lines of a statement with them.
    static const QRegularExpression shape(QStringLiteral("^\\s*DELETE\\s+FROM\\s+([A-Za-z0-9_]+)\\s+WHERE\\s+(.*\\S)\\s*$"),
                                          QRegularExpression::CaseInsensitiveOption
                                              | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = shape.match(text);
    if (!m.hasMatch())
        return false;
    *table = m.captured(1);
    *where = m.captured(2);
    return true;
}

// The values of a statement's parameters (ParseParams' names) for the
// change being applied; raises for a name no field has.
QVariantList ParamValues(const TQZDataSet& dataSet, const QStringList& names)
{
    QVariantList values;
    for (const QString& name : names) {
        bool old = false;
        const TQZField* f = ParamField(dataSet, name, &old);
        if (!f)
            throw EDataSetError(QStringLiteral("更新语句的参数 :%1 没有对应的字段").arg(name));
        // One value for each marker in its order; a name used twice is sent twice.
        values << (old ? dataSet.OldValueOf(*f) : dataSet.NewValueOf(*f));
    }
    return values;
}

// A statement the program runs for the change being applied; raises EDatabaseError.
void RunForChange(TQZDatabase& db, const QString& sql, const QVariantList& values)
{
    QSqlQuery q(db.Handle());
    if (!db.Exec(q, sql, values))
        throw EDatabaseError(q.lastError(), db.Backend(), sql);
}

// The one marker takes the old value of the row's RowColumn, so the text is the same for each row.
QString DeleteWithSql(const TQZUpdateSQL::TDeleteWith& w)
{
    return QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(w.Table, w.Column);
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
    // Positions count digits only. 0.00120 has its first digit other than 0 at position 3 and its
    // last at 4, which makes 2 significant digits; 92439075031725.37 has 16 and is refused. A
    // value of nothing but zeros leaves `first` at -1 and passes.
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
    // Null equals only null, so a change between null and an empty text or a 0 counts as a change.
    if (aNull || bNull)
        return aNull == bNull;
    if (field.DataType() == TFieldType::Blob)
        return a.toByteArray() == b.toByteArray();
    if (field.DataType() == TFieldType::String || field.DataType() == TFieldType::Memo)
        return a.toString() == b.toString();
    // Normalized may throw for a value the field cannot take; the plain comparison then decides,
    // and the caller gets an answer instead of an exception.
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
    // The cast only reuses the switch above; the list is handed out const again.
    return const_cast<TQZUpdateSQL*>(this)->SQL(kind);
}

// Copies the settings and leaves out what is kept between calls, as prepared statements and plans
// are tied to one data set and connection.
void TQZUpdateSQL::CopyFrom(const TQZUpdateSQL& other)
{
    InsertSQL = other.InsertSQL;
    ModifySQL = other.ModifySQL;
    DeleteSQL = other.DeleteSQL;
    RequireRow = other.RequireRow;
    StampColumns = other.StampColumns;
    DeleteWith = other.DeleteWith;
    LockBeforeDelete = other.LockBeforeDelete;
}

// For table T with columns ID and A and key ID this makes INSERT INTO T (ID, A) VALUES (:ID, :A),
// UPDATE T SET ID = :ID, A = :A WHERE ID = :OLD_ID and DELETE FROM T WHERE ID = :OLD_ID. The WHERE
// uses the old key, so a row whose key was edited is still found. At least one key column is
// needed, as the WHERE would otherwise be empty.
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

// n counts from 0 and the names from 1: the first marker is :QZP1.
QString TQZUpdateSQL::NumberedMarker(int n) { return QStringLiteral(":QZP") + QString::number(n + 1); }

namespace {
// `sql` with each parameter :NAME (outside literals and quoted names, "::"
// casts left alone) replaced by marker(n), n counting on from `count`; the
// names, upper case, appended to `names`.
QString SubstituteParams(const QString& sql, QStringList* names, int& count, const std::function<QString(int)>& marker)
{
    // With "?" as the marker, "A = :A AND B = ':X'::text" becomes "A = ? AND B = ':X'::text", and
    // only A is added to the names.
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
                    // A doubled quote belongs to the literal, so in 'it''s' the scan goes on to
                    // the last quote.
                    if (j + 1 < n && sql.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // qMin covers a literal that is not closed: j is then n, and the rest of the text is
            // copied as it stands.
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
            // A colon that no letter or underscore follows, as in the array slice [1:2], is copied
            // unchanged.
            if (i + 1 < n && isNameStart(sql.at(i + 1))) {
                int j = i + 1;
                while (j < n && isNameChar(sql.at(j)))
                    ++j;
                if (names)
                    names->append(sql.mid(i + 1, j - i - 1).toUpper());
                out += marker(count);
                ++count;
                // The loop's own ++i then lands on the first character after the name.
                i = j - 1;
                continue;
            }
        }
        out += c;
    }
    return out;
}
} // namespace

QString TQZUpdateSQL::ParseParams(const QString& sql, QStringList* names, bool numbered)
{
    // `names` may be null when only the text is wanted. A name that occurs twice gives two markers
    // and two entries, so values are bound by position and not by name.
    int count = 0;
    return SubstituteParams(sql, names, count, [numbered](int n) {
        return numbered ? NumberedMarker(n) : QStringLiteral("?");
    });
}

void TQZUpdateSQL::Release() const
{
    // An emptied entry has no Statement, which makes the next Apply prepare again. The group plans
    // lose only their queries and keep their texts and fields.
    for (TPrepared& p : m_prepared)
        p = TPrepared();
    for (TGroupPlan& plan : m_groupPlans)
        plan.Queries.clear();
}

const QString& TQZUpdateSQL::StatementText(TUpdateKind kind) const
{
    TJoined& j = m_joined[int(kind)];
    const QStringList& lines = SQL(kind);
    // SQL() hands out the lists for changing without any notice, so the joined text is checked
    // against a copy of the lines it was made from.
    if (!j.Made || j.Lines != lines) {
        j.Lines = lines;
        j.Text = lines.join(QLatin1Char('\n')).trimmed();
        j.Made = true;
    }
    return j.Text;
}

// Runs the statement of this kind for the row being applied; false when the kind has no text. The
// order matters: new values are checked before anything is sent for the row, the lock goes ahead
// of the delete, and dependent rows are removed only after the row itself.
bool TQZUpdateSQL::Apply(TQZDataSet& dataSet, TUpdateKind kind) const
{
    QString text = StatementText(kind);
    if (text.isEmpty())
        return false;
    // Kept to tell later whether ChangedModify altered the text: only an altered one can carry
    // checks of old values, and only then can a miss mean that the row was changed meanwhile.
    const QString written = text;
    TQZDatabase& db = dataSet.m_applyDb ? *dataSet.m_applyDb : dataSet.Database();
    if (kind == TUpdateKind::Modify)
        text = ChangedModify(dataSet, db);
    TPrepared& p = m_prepared[int(kind)];
    const QString& connection = db.ConnectionName();
    // The text differs with the set of changed columns. Rows that change the same columns one
    // after another reuse the prepared query, while another set of columns, connection or data set
    // prepares a new one.
    if (p.Statement.isEmpty() || p.Text != text || p.Connection != connection || p.DataSet != &dataSet) {
        p = TPrepared();
        QStringList names;
        const QString statement = ParseParams(text, &names);
        for (const QString& name : names) {
            bool old = false;
            const TQZField* f = ParamField(dataSet, name, &old);
            if (!f)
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
        // Only new values are checked, as old ones serve to find the row and are not stored.
        if (!old && (!FitsColumn(*field, value) || !HeldExactly(db.Backend(), *field, value)))
            throw EValueTooLarge(db.Backend(), field->FieldName(), text);
        values << value;
    }
    QString table, where;
    // DELETE FROM T WHERE ID = :OLD_ID is preceded by UPDATE T SET ID = ID WHERE ID = :OLD_ID,
    // which alters no value but makes the database lock the row. It is left out where the dialect
    // has no lock clause or the WHERE has no item of the form COL = :PARAM.
    if (kind == TUpdateKind::Delete && LockBeforeDelete && !db.Dialect().LockRowsClause().isEmpty()
        && DeleteParts(text, &table, &where)) {
        const auto items = KeyItems(where);
        QStringList keys;
        for (const auto& [column, param] : items)
            keys << column + QStringLiteral(" = :") + param;
        if (!keys.isEmpty()) {
            QStringList names;
            const QString lock = ParseParams(QStringLiteral("UPDATE %1 SET %2 = %2 WHERE ").arg(table, items.front().first)
                                                 + keys.join(QStringLiteral(" AND ")),
                                             &names);
            RunForChange(db, lock, ParamValues(dataSet, names));
        }
    }
    QSqlQuery& q = *p.Query;
    if (!db.Exec(q, p.Statement, values)) {
        // Copied first, because emptying the entry lets go of the query that q refers to.
        const QSqlError error = q.lastError();
        p = TPrepared();
        throw EDatabaseError(error, db.Backend(), text);
    }
    // No row affected means that the WHERE found nothing, which is an error only with RequireRow.
    // A delete runs its text as written, so a missed one is reported as not applied and not as a
    // conflict.
    if (RequireRow && kind != TUpdateKind::Insert && RowsAffected(q) == 0) {
        // Checked against the old values: the row may be there, changed.
        if (text != written && RowStillStored(dataSet))
            throw EUpdateConflict(db.Backend(), kind, text);
        throw EUpdateNotApplied(db.Backend(), kind, text);
    }
    // Skipped when the delete removed nothing, so a missed row does not take its dependents away.
    if (kind == TUpdateKind::Delete && RowsAffected(q) > 0)
        for (const TDeleteWith& w : DeleteWith)
            RunForChange(db, DeleteWithSql(w), {dataSet.OldValueOf(w.RowColumn)});
    return true;
}

// Splits "UPDATE T SET A = :A, B = F(:B) WHERE ID = :OLD_ID" into the head UPDATE T, two items and
// the WHERE. The first item gets the column A because column and parameter agree; the second has
// no column and is therefore written whatever changed. One shape is kept, for the text asked for
// last; the reference returned is to that shape and changes with the next text.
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
    // SET has to follow the table name directly, so an UPDATE with an alias is not taken apart.
    // When the head does not match, both positions are -1 and the missing WHERE ends it here.
    if (set != int(h.capturedEnd()) || where < 0)
        return m_shape;
    m_shape.Head = text.left(set).trimmed();
    m_shape.Table = h.captured(1);
    m_shape.Where = text.mid(where + 5).trimmed();
    for (const QString& item : TopLevelItems(text.mid(set + 3, where - set - 3))) {
        // A stray comma makes an empty item; Valid then stays false although Head and Table are
        // already filled.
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

QString TQZUpdateSQL::ModifiedTable() const
{
    const TModifyShape& shape = Shape(StatementText(TUpdateKind::Modify));
    // Table is set before the items are checked, so it counts only together with Valid.
    return shape.Valid ? shape.Table : QString();
}

QString TQZUpdateSQL::ChangedModify(const TQZDataSet& dataSet) const { return ChangedModify(dataSet, dataSet.Database()); }

// From "UPDATE T SET A = :A, B = :B WHERE ID = :OLD_ID" with only A changed comes "UPDATE T SET A
// = :A WHERE (ID = :OLD_ID) AND" a check that A still holds :OLD_A. Two writers who change
// different columns of a row thus do not overwrite each other, and the second one to change the
// same column finds no row. A text that Shape cannot take apart is returned as written.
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
    // The field pointers are good for one data set and one fields generation; when either differs
    // they are looked up again.
    if (shape.FieldsFor.data() != &dataSet || shape.FieldsGeneration != dataSet.m_fieldsGeneration) {
        // An entry stays null for an item without a column and for a field that is not a data
        // field; such items go into each statement unchecked.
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
    // `shape` refers to m_shape itself, so the fields assigned just above are seen here.
    const std::vector<const TQZField*>& fields = shape.Fields;
    std::vector<char> changes(n, 0);
    // Bit i stands for item i. Three data items of which the second changed give dataItems 7 and
    // changedItems 2, and this pair is the key under which the finished text is kept.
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
        // Shifting a 64-bit number by 64 or more is undefined. Longer lists stay out of the masks
        // and, through `keep`, out of the kept texts, but `changes` still covers them.
        if (i < 64) {
            dataItems |= quint64(1) << i;
            if (changed)
                changedItems |= quint64(1) << i;
        }
    }
    const TBackend backend = db.Backend();
    const bool keep = n <= 64;
    if (keep) {
        // Besides the two masks a text depends on the dialect, which words the checks, and on
        // StampColumns, which decides what is checked. A text kept under other settings would be
        // sent unnoticed, so a difference in any of them clears the lot.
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
        // Stamp columns are written but not checked, so a row in which only a stamp has moved
        // meanwhile is still updated.
        if (!StampColumns.contains(item.Column, Qt::CaseInsensitive))
            checks << dialect.StillHolds(item.Column, QStringLiteral(":OLD_") + item.Column,
                                         f->DataType() == TFieldType::BCD ? f->Scale() : -1);
    }
    // Nothing changed, yet an UPDATE needs a SET item. COL = COL keeps the value and still counts
    // the row, so RequireRow can tell whether it is there. The list is empty only when every item
    // is an unchanged data field, so `untouched` has a name here.
    if (sets.isEmpty())
        sets << untouched + QStringLiteral(" = ") + untouched;
    QString out = shape.Head + QStringLiteral(" SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ");
    // The written WHERE goes into parentheses because an OR in it would bind more loosely than the
    // added ANDs and let rows past the checks.
    if (checks.isEmpty())
        out += shape.Where;
    else
        out += QLatin1Char('(') + shape.Where + QStringLiteral(") AND ") + checks.join(QStringLiteral(" AND "));
    if (keep)
        m_shape.Built.insert(qMakePair(dataItems, changedItems), out);
    return out;
}

// Counts what the written WHERE finds without the added checks. A count above 0 after a missed
// update means that the row exists and a checked column no longer holds its old value. An UPDATE
// that Shape cannot take apart, a parameter without a field and a failed query give false, and the
// caller then reports the row as not applied.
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

// --- changes a group at a time ------------------------------------------------------------

namespace {

// The kind of column a field's values are bound for in a row of VALUES;
// false for a kind no column of the catalogue has.
bool ColumnKindOf(const TQZField& field, TColumnType* type)
{
    // For a kind not listed *type is left alone, and GroupPlan gives up the group.
    switch (field.DataType()) {
    case TFieldType::String:
    case TFieldType::Memo: *type = TColumnType::Text; return true;
    case TFieldType::SmallInt:
    case TFieldType::Integer:
    case TFieldType::LargeInt: *type = TColumnType::Int; return true;
    case TFieldType::Float: *type = TColumnType::Float; return true;
    case TFieldType::BCD: *type = TColumnType::Numeric; return true;
    case TFieldType::Date:
    case TFieldType::DateTime: *type = TColumnType::DateTime; return true;
    case TFieldType::Blob: *type = TColumnType::Image; return true;
    default: return false;
    }
}

// A key value as text, so that the key RETURNING gives and the one the row
// sent compare alike ("5" and 5, "12.50" and 12.5).
QString KeyText(const TQZField& field, const QVariant& value)
{
    const TFieldType t = field.DataType();
    const bool number = t == TFieldType::BCD || t == TFieldType::Float || t == TFieldType::SmallInt
                        || t == TFieldType::Integer || t == TFieldType::LargeInt;
    return VariantToText(value, number);
}

// Whether the parentheses of a text outside its literals pair up.
bool Balanced(const QString& text)
{
    // The callback stops where the depth falls below 0, which catches a text whose parentheses are
    // equal in number but close too early.
    const TScanEnd end = OutsideQuotes(text, 0, [](int, int depth) { return depth < 0; });
    return end.Stop < 0 && end.Depth == 0 && !end.InQuote;
}

// PostgreSQL and SQLite call the columns of a VALUES list column1, column2 and so on; marker 0
// becomes QZ_V.column1.
QString ValuesColumn(int n) { return QStringLiteral("QZ_V.column") + QString::number(n + 1); }

} // namespace

// Rewrites a lone statement into a head and a tail around a VALUES list that holds one row of
// parameters for each data row. "UPDATE T SET A = :A WHERE ID = :OLD_ID" becomes "UPDATE T SET A =
// QZ_V.column1 FROM (VALUES ...) AS QZ_V WHERE ID = QZ_V.column2 RETURNING ID". The plan is stored
// before it is complete, and each early return leaves Valid false, so a text that cannot be
// grouped is examined only once.
TQZUpdateSQL::TGroupPlan& TQZUpdateSQL::GroupPlan(const TQZDataSet& dataSet, TUpdateKind kind, const QString& text,
                                                TQZDatabase& db) const
{
    // Plans hold field pointers and texts in the back-end's dialect, so they are dropped together
    // when the data set, its fields generation or the back-end differs.
    if (m_groupPlansFor.data() != &dataSet || m_groupPlansGeneration != dataSet.m_fieldsGeneration
        || m_groupPlansBackend != db.Backend()) {
        m_groupPlans.clear();
        m_groupPlansFor = &dataSet;
        m_groupPlansGeneration = dataSet.m_fieldsGeneration;
        m_groupPlansBackend = db.Backend();
    }
    const QString key = QString::number(int(kind)) + QLatin1Char('\n') + text;
    if (auto it = m_groupPlans.find(key); it != m_groupPlans.end())
        return *it;
    TGroupPlan& plan = m_groupPlans[key];
    QStringList names;
    int count = 0;
    if (kind == TUpdateKind::Modify) {
        // Taken apart here and not by Shape, because `text` is the UPDATE already cut down by
        // ChangedModify. Shape keeps only one text, and asking it for this one would throw away
        // the shape of the written text with all that is kept in it.
        static const QRegularExpression head(QStringLiteral("^\\s*UPDATE\\s+([A-Za-z0-9_]+)\\s+"),
                                             QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch h = head.match(text);
        const int set = h.hasMatch() ? TopLevelKeyword(text, QStringLiteral("SET"), int(h.capturedEnd())) : -1;
        const int where = set < 0 ? -1 : TopLevelKeyword(text, QStringLiteral("WHERE"), set + 3);
        if (set != int(h.capturedEnd()) || where < 0)
            return plan;
        // The keys: the writer's own WHERE items COL = :PARAM.
        const TModifyShape& shape = Shape(StatementText(TUpdateKind::Modify));
        if (!shape.Valid)
            return plan;
        QStringList keyColumns;
        for (const auto& [column, param] : KeyItems(shape.Where)) {
            // RETURNING gives the row as it is after the update. A key column that the SET may
            // write is therefore compared by its new value, any other one by the parameter of its
            // WHERE item.
            const bool written =
                std::any_of(shape.Items.begin(), shape.Items.end(), [&](const TSetItem& i) { return i.Column == column; });
            const TQZField* f = nullptr;
            bool old = false;
            if (written)
                f = dataSet.FindField(column);
            else
                f = ParamField(dataSet, param, &old);
            if (!f)
                return plan;
            keyColumns << column;
            plan.Keys.emplace_back(f, old);
        }
        if (keyColumns.isEmpty())
            return plan;
        // The two calls share `names` and `count`, so the columns of the WHERE are numbered on
        // from those of the SET, in the order in which ApplyGroup lays out the values.
        const QString sets = SubstituteParams(text.mid(set + 3, where - set - 3).trimmed(), &names, count, ValuesColumn);
        const QString condition = SubstituteParams(text.mid(where + 5).trimmed(), &names, count, ValuesColumn);
        plan.Head = h.captured(0).trimmed() + QStringLiteral(" SET ") + sets + QStringLiteral(" FROM (VALUES ");
        plan.Tail = QStringLiteral(") AS QZ_V WHERE ") + condition + QStringLiteral(" RETURNING ")
                    + keyColumns.join(QStringLiteral(", "));
    } else if (kind == TUpdateKind::Insert) {
        static const QRegularExpression insert(
            QStringLiteral("^\\s*(INSERT\\s+INTO\\s+[A-Za-z0-9_]+\\s*\\([A-Za-z0-9_,\\s]*\\))\\s*VALUES\\s*\\((.*)\\)\\s*$"),
            QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpressionMatch m = insert.match(text);
        // The pattern is greedy: "VALUES (:A), (:B)" would be captured as ":A), (:B", which
        // Balanced refuses.
        if (!m.hasMatch() || !Balanced(m.captured(2)))
            return plan;
        count = 1; // column1 tells a row of the group from a filler
        plan.Flag = true;
        const QString items = SubstituteParams(m.captured(2), &names, count, ValuesColumn);
        // "INSERT INTO T (A, B) VALUES (:A, 0)" becomes "INSERT INTO T (A, B) SELECT QZ_V.column2,
        // 0 FROM (VALUES ...) AS QZ_V WHERE QZ_V.column1 IS NOT NULL"; the parameters start at
        // column2 because of the flag.
        plan.Head = m.captured(1) + QStringLiteral(" SELECT ") + items + QStringLiteral(" FROM (VALUES ");
        plan.Tail = QStringLiteral(") AS QZ_V WHERE QZ_V.column1 IS NOT NULL");
    } else {
        QString table, where;
        if (!DeleteParts(text, &table, &where) || !Balanced(where))
            return plan;
        QStringList keyColumns, keyParams;
        for (const auto& [column, param] : KeyItems(where)) {
            bool old = false;
            const TQZField* f = ParamField(dataSet, param, &old);
            if (!f)
                return plan;
            keyColumns << column;
            keyParams << param;
            plan.Keys.emplace_back(f, old);
        }
        if (keyColumns.isEmpty())
            return plan;
        const QString condition = SubstituteParams(where, &names, count, ValuesColumn);
        // The rows removed by their keys, and the columns their rows of other tables hang on.
        QStringList returned = keyColumns;
        // A column that is both key and RowColumn is returned once, since a doubled name in QZ_D
        // would be ambiguous for the statements that select from it.
        for (const TDeleteWith& w : DeleteWith)
            if (!returned.contains(w.RowColumn, Qt::CaseInsensitive))
                returned << w.RowColumn;
        const QString removed = QStringLiteral(") AS QZ_V WHERE ") + condition + QStringLiteral(" RETURNING ")
                                + returned.join(QStringLiteral(", "));
        if (DeleteWith.empty()) {
            plan.Head = QStringLiteral("DELETE FROM ") + table + QStringLiteral(" USING (VALUES ");
            plan.Tail = removed;
        } else {
            // With dependents it reads "WITH QZ_D AS (DELETE ... RETURNING ID), QZ_W1 AS (DELETE
            // FROM D WHERE T_ID IN (SELECT ID FROM QZ_D)) SELECT ID FROM QZ_D". One statement
            // removes the rows and what hangs on them, and still gives back the keys.
            plan.Head = QStringLiteral("WITH QZ_D AS (DELETE FROM ") + table + QStringLiteral(" USING (VALUES ");
            plan.Tail = removed + QLatin1Char(')');
            for (size_t i = 0; i < DeleteWith.size(); ++i)
                plan.Tail += QStringLiteral(", QZ_W%1 AS (DELETE FROM %2 WHERE %3 IN (SELECT %4 FROM QZ_D))")
                                 .arg(i + 1)
                                 .arg(DeleteWith[i].Table, DeleteWith[i].Column, DeleteWith[i].RowColumn);
            plan.Tail += QStringLiteral(" SELECT ") + keyColumns.join(QStringLiteral(", ")) + QStringLiteral(" FROM QZ_D");
        }
        if (LockBeforeDelete && !db.Dialect().LockRowsClause().isEmpty()) {
            // The keys' columns of VALUES are those of the keys' first markers.
            QStringList keys;
            for (int k = 0; k < int(keyColumns.size()); ++k)
                keys << keyColumns[k] + QStringLiteral(" = ") + ValuesColumn(int(names.indexOf(keyParams[k])));
            // The lock is sent with the same values as the delete, so its VALUES list has all the
            // columns although only those of the keys are compared.
            plan.LockHead = QStringLiteral("UPDATE %1 SET %2 = %2 FROM (VALUES ").arg(table, keyColumns.first());
            plan.LockTail = QStringLiteral(") AS QZ_V WHERE ") + keys.join(QStringLiteral(" AND "));
        }
    }
    // Types runs parallel to one row of VALUES: the flag first, if there is one, then an entry for
    // each marker.
    if (plan.Flag)
        plan.Types.push_back(TColumnType::Int);
    for (const QString& name : names) {
        bool old = false;
        const TQZField* f = ParamField(dataSet, name, &old);
        if (!f)
            return plan; // the lone statement says what is wrong
        TColumnType type = TColumnType::Text;
        if (!ColumnKindOf(*f, &type))
            return plan;
        plan.Params.emplace_back(f, old);
        plan.Types.push_back(type);
    }
    plan.Rows = GroupedRowsMost(db.Dialect(), int(plan.Types.size()));
    // Where the dialect does not run a group as one statement, the plan also keeps the lone text
    // with its parameters. A Lone that is not empty is what sends ApplyGroup to ApplyRowByRow.
    if (plan.Rows >= 2 && !db.Dialect().GroupsInOneStatement()) {
        QStringList loneNames;
        plan.Lone = ParseParams(text, &loneNames);
        for (const QString& name : loneNames) {
            bool old = false;
            const TQZField* f = ParamField(dataSet, name, &old);
            if (!f)
                return plan;
            plan.LoneParams.emplace_back(f, old);
        }
        if (kind == TUpdateKind::Delete)
            for (const TDeleteWith& w : DeleteWith) {
                const TQZField* f = dataSet.FindField(w.RowColumn);
                if (!f)
                    return plan;
                plan.LoneWith.emplace_back(DeleteWithSql(w), f);
            }
    }
    // A group of one row would gain nothing, so the plan counts only when at least two rows fit
    // into a statement.
    plan.Valid = plan.Rows >= 2;
    return plan;
}

// Gives the text for the current row, or an empty one when it cannot go into a group. The changed
// columns decide the text of an UPDATE, so only rows of the same kind with equal texts can be
// handed to one ApplyGroup.
QString TQZUpdateSQL::GroupText(const TQZDataSet& dataSet, TUpdateKind kind) const
{
    TQZDatabase& db = dataSet.m_applyDb ? *dataSet.m_applyDb : dataSet.Database();
    if (!db.Dialect().GroupsRows())
        return {};
    const QString text = kind == TUpdateKind::Modify ? ChangedModify(dataSet, db) : StatementText(kind);
    if (text.isEmpty())
        return {};
    return GroupPlan(dataSet, kind, text, db).Valid ? text : QString();
}

// `select` must make row i, from 0 to count - 1, the one whose values the data set gives. The
// result lists in rising order the rows that were not found; it stays empty for inserts and
// without RequireRow. An error in a later portion leaves the earlier ones executed, so taking them
// back needs a transaction around the call.
std::vector<int> TQZUpdateSQL::ApplyGroup(TQZDataSet& dataSet, TUpdateKind kind, const QString& text, int count,
                                          const std::function<void(int)>& select) const
{
    TQZDatabase& db = dataSet.m_applyDb ? *dataSet.m_applyDb : dataSet.Database();
    TGroupPlan& plan = GroupPlan(dataSet, kind, text, db);
    if (!plan.Valid)
        throw EDataSetError(QStringLiteral("更新语句不能成组执行"));
    const int perRow = int(plan.Types.size());
    const bool checkRows = kind != TUpdateKind::Insert && RequireRow;
    std::vector<int> missing;
    if (!plan.Lone.isEmpty())
        return ApplyRowByRow(dataSet, plan, text, count, select, checkRows);
    // With 250 rows and plan.Rows at 100 the portions start at 0, 100 and 200 and hold 100, 100
    // and 50 rows.
    for (int from = 0; from < count; from += plan.Rows) {
        const int n = qMin(plan.Rows, count - from);
        // Texts and queries are kept by the padded number of rows, so portions padded to the same
        // size share one text and one prepared query.
        const int rows = GroupedRowsPadded(n);
        QVariantList values;
        values.reserve(rows * perRow);
        // The rows by their key as RETURNING gives it.
        QHash<QString, QList<int>> expected;
        for (int i = 0; i < n; ++i) {
            select(from + i);
            if (plan.Flag)
                values << 1;
            for (const auto& [field, old] : plan.Params) {
                const QVariant value = old ? dataSet.OldValueOf(*field) : dataSet.NewValueOf(*field);
                if (!old && (!FitsColumn(*field, value) || !HeldExactly(db.Backend(), *field, value)))
                    throw EValueTooLarge(db.Backend(), field->FieldName(), text);
                values << value;
            }
            if (checkRows) {
                QString key;
                // Each part ends with a separator, so that the keys (1, 23) and (12, 3) do not
                // become the same text.
                for (const auto& [field, old] : plan.Keys)
                    key += KeyText(*field, old ? dataSet.OldValueOf(*field) : dataSet.NewValueOf(*field)) + QChar(0x1F);
                // Two rows of a portion can have the same key, hence a list; each returned row
                // takes one number off it.
                expected[key] << from + i;
            }
        }
        // Fills the padding rows with nulls. In an update or delete a null key equals no stored
        // row, and an insert drops the row by its null flag.
        for (int i = n * perRow; i < rows * perRow; ++i)
            values << QVariant();
        QString& sql = plan.Texts[rows];
        if (sql.isEmpty())
            sql = plan.Head + GroupedRowsValues(db.Dialect(), plan.Types, rows) + plan.Tail;
        // The lock goes ahead of the delete, in its round trip.
        QList<TQZDatabase::TBoundStatement> statements;
        if (!plan.LockHead.isEmpty())
            statements.append({plan.LockHead + GroupedRowsValues(db.Dialect(), plan.Types, rows) + plan.LockTail, values});
        statements.append({sql, values});
        std::vector<char> found(size_t(n), 0);
        // value(k) must give the returned columns in the order of plan.Keys, which is the order of
        // RETURNING.
        const auto changed = [&](const auto& value) {
            QString key;
            for (int k = 0; k < int(plan.Keys.size()); ++k)
                key += KeyText(*plan.Keys[size_t(k)].first, value(k)) + QChar(0x1F);
            const auto it = expected.find(key);
            // The list holds numbers within the whole group, `found` places within the portion:
            // row 205 of the portion that starts at 200 is place 5.
            if (it != expected.end() && !it->isEmpty())
                found[size_t(it->takeFirst() - from)] = 1;
        };
        // This path goes round the link's Exec and so has to note the statement itself. A lock
        // ahead of the delete, or values that cannot be bound directly, take the other branch.
        if (db.Backend() == TBackend::SQLite && statements.size() == 1 && TSqliteStatement::Binds(values)) {
            // Straight on SQLite, its markers unnamed (QtSql would name them all).
            QZTableChanges::NoteStatement(sql);
            TSqliteStatement& statement = SqliteKeptStatement(db.Handle(), sql);
            if (!statement.Run(values, [&](const QStringList& row) {
                    if (checkRows)
                        changed([&](int k) { return QVariant(row.value(k)); });
                }))
                throw EDatabaseError(statement.Error(), db.Backend(), sql);
        } else {
            std::shared_ptr<QSqlQuery>& query = plan.Queries[rows];
            if (!query) {
                query = std::make_shared<QSqlQuery>(db.Handle());
                // The returned keys are read once from front to back, so the result need not be
                // kept for going back.
                query->setForwardOnly(true);
            }
            QSqlQuery& q = *query;
            if (!db.Exec(q, statements)) {
                const QSqlError error = q.lastError();
                // Dropped from the plan, so that the next portion of this size starts with a new
                // query instead of the failed one.
                query.reset();
                throw EDatabaseError(error, db.Backend(), sql);
            }
            while (checkRows && q.next())
                changed([&](int k) { return q.value(k); });
            // Gives up the result but keeps the statement prepared for the next portion of this
            // size.
            q.finish();
        }
        if (!checkRows)
            continue;
        for (int i = 0; i < n; ++i)
            if (!found[size_t(i)])
                missing.push_back(from + i);
    }
    return missing;
}

// Runs the lone statement once for each row on statements kept for the connection, and after a row
// that was changed the deletes of its dependents. `select` and the result work as in ApplyGroup;
// `text` serves only the errors raised.
std::vector<int> TQZUpdateSQL::ApplyRowByRow(TQZDataSet& dataSet, const TGroupPlan& plan, const QString& text,
                                             int count, const std::function<void(int)>& select, bool checkRows) const
{
    TQZDatabase& db = dataSet.m_applyDb ? *dataSet.m_applyDb : dataSet.Database();
    std::vector<int> missing;
    // One note ahead of the group is enough, since a stamp has to move and need not count the
    // rows.
    QZTableChanges::NoteStatement(plan.Lone);
    std::unique_ptr<QSqlQuery> query;
    // Nothing else takes a kept statement of the connection while the group
    // runs; the row's own is taken last, so that taking the others keeps it.
    std::vector<TSqliteStatement*> with;
    for (const auto& [sql, field] : plan.LoneWith) {
        QZTableChanges::NoteStatement(sql);
        with.push_back(&SqliteKeptStatement(db.Handle(), sql));
    }
    TSqliteStatement& statement = SqliteKeptStatement(db.Handle(), plan.Lone);
    QVariantList values;
    values.reserve(qsizetype(plan.LoneParams.size()));
    for (int i = 0; i < count; ++i) {
        select(i);
        values.clear();
        for (const auto& [field, old] : plan.LoneParams) {
            const QVariant value = old ? dataSet.OldValueOf(*field) : dataSet.NewValueOf(*field);
            if (!old && (!FitsColumn(*field, value) || !HeldExactly(db.Backend(), *field, value)))
                throw EValueTooLarge(db.Backend(), field->FieldName(), text);
            values << value;
        }
        int changed = 0;
        // A false from Run has two meanings, told apart by Unbound(): a value that was not bound
        // sends this row through QtSql, anything else is a database error and ends the group.
        if (statement.Run(values, {})) {
            changed = statement.Changes();
        } else if (!statement.Unbound()) {
            throw EDatabaseError(statement.Error(), db.Backend(), text);
        } else {
            // A value SQLite is not handed straight: QtSql binds it.
            if (!query)
                query = std::make_unique<QSqlQuery>(db.Handle());
            if (!db.Exec(*query, plan.Lone, values))
                throw EDatabaseError(query->lastError(), db.Backend(), text);
            changed = RowsAffected(*query);
        }
        // A row that changed nothing is listed only when rows are checked, but its dependents are
        // left alone in either case.
        if (checkRows && changed == 0)
            missing.push_back(i);
        if (changed == 0)
            continue;
        for (size_t w = 0; w < with.size(); ++w) {
            // LoneWith and `with` run parallel, so the same index gives the field whose old value
            // fills the single marker.
            const QVariantList key{dataSet.OldValueOf(*plan.LoneWith[w].second)};
            if (with[w]->Run(key, {}))
                continue;
            if (!with[w]->Unbound())
                throw EDatabaseError(with[w]->Error(), db.Backend(), plan.LoneWith[w].first);
            QSqlQuery other(db.Handle());
            if (!db.Exec(other, plan.LoneWith[w].first, key))
                throw EDatabaseError(other.lastError(), db.Backend(), plan.LoneWith[w].first);
        }
    }
    return missing;
}

// Throws in every case. The data set must again give the values of the missed row, because
// RowStillStored reads them, and `text` must be the one that row was sent with: an UPDATE equal to
// the written text is reported as not applied without looking for the row.
void TQZUpdateSQL::RaiseNotApplied(TQZDataSet& dataSet, TUpdateKind kind, const QString& text) const
{
    TQZDatabase& db = dataSet.m_applyDb ? *dataSet.m_applyDb : dataSet.Database();
    // Checked against the old values: the row may be there, changed.
    if (kind == TUpdateKind::Modify && text != StatementText(kind) && RowStillStored(dataSet))
        throw EUpdateConflict(db.Backend(), kind, text);
    throw EUpdateNotApplied(db.Backend(), kind, text);
}
