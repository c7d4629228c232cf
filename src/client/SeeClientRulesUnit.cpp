#include "SeeClientRulesUnit.h"

#include "QZConnection.h"
#include "QZDataSourceUnit.h"
#include "QZDialect.h"
#include "QZDbError.h"
#include "QZGroupedRows.h"
#include "QZQueryUnit.h"
#include "QZSessionUnit.h"
#include "QZSqliteLink.h"
#include "SeeClientRecordUnit.h"

#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

QString TrimmedTelephone(const QString& phone)
{
    int first = 0, last = int(phone.size());
    while (first < last && phone.at(first).unicode() < 33)
        ++first;
    while (last > first && phone.at(last - 1).unicode() < 33)
        --last;
    return phone.mid(first, last - first);
}

QString TelephoneSearchText(const QString& phone)
{
    return QLatin1Char(' ') + TrimmedTelephone(phone) + QLatin1Char(' ');
}

bool TelephoneToLookUp(const QString& phone, const QString& oldPhone)
{
    const QString t = TrimmedTelephone(phone);
    return !t.isEmpty() && t != TrimmedTelephone(oldPhone);
}

TSqlCondition SameTelephoneCondition(const QString& trimmed, const QString& ownRecordId)
{
    TSqlCondition c(QStringLiteral("CLIENT_PHONE_NEW LIKE ?") + kLikeEscapeClause,
                    {QStringLiteral("% ") + LikeEscaped(trimmed) + QLatin1Char('%')});
    if (!ownRecordId.isEmpty())
        c &= TSqlCondition(QStringLiteral("CLIENT_RECORD_ID <> ?"), {ownRecordId});
    return c;
}

int SameTelephoneCount(const QString& trimmed, const QString& ownRecordId)
{
    const TSqlCondition c = SameTelephoneCondition(trimmed, ownRecordId);
    return int(GetSQLFloat(kDataBaseAlias,
                           QStringLiteral("SELECT COUNT(CLIENT_RECORD_ID) FROM QZ_SEE_CLIENT_TABLE WHERE ") + c.Sql,
                           c.Params));
}

TBoundSQL SameTelephoneStatement(const QString& trimmed, const QString& ownRecordId)
{
    TBoundSQL s = WithCondition(QStringLiteral("SELECT * FROM QZ_SEE_CLIENT_TABLE"), QStringLiteral(" WHERE "),
                                SameTelephoneCondition(trimmed, ownRecordId));
    s.Sql += QStringLiteral(" ORDER BY CLIENT_ID");
    return s;
}

namespace {
char16_t Folded(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

// The most numbers one read of the stored telephones matches: as many as the
// back-end binds values (three each), since every read scans the texts with
// a blank further in once.
int TelephonesMost(const TSqlDialect& dialect) { return qMax(2, dialect.MaxBoundValues() / 3); }

// The stored clients whose search text holds a blank followed by one of the
// numbers of `rows` rows of (low, high, pattern), the pattern being "% " and
// the number: those whose text begins with the blank and the number, found
// by a range of the telephone index (from the blank and the number's part
// before its first Latin letter, which SQLite's LIKE matches in either case)
// and matched by LIKE, and those that have it after a blank further in. Only
// a text with a blank that follows its first character and is followed by
// something can have it further in; no index serves that, and those few are
// matched by LIKE itself.
QString StoredTelephonesSql(const TSqlDialect& dialect, int rows)
{
    return QStringLiteral("WITH QZ_NUMBERS (LOW, HIGH, PATTERN) AS (VALUES ")
           + GroupedRowsValues(dialect, {TColumnType::VarChar, TColumnType::VarChar, TColumnType::VarChar}, rows)
           + QStringLiteral(") SELECT C.CLIENT_RECORD_ID, C.CLIENT_PHONE_NEW FROM QZ_NUMBERS CROSS JOIN "
                            "QZ_SEE_CLIENT_TABLE C WHERE ")
           + dialect.PrefixRange(QStringLiteral("C.CLIENT_PHONE_NEW"), QStringLiteral("QZ_NUMBERS.LOW"),
                                 QStringLiteral("QZ_NUMBERS.HIGH"))
           + QStringLiteral(" AND C.CLIENT_PHONE_NEW LIKE substr(QZ_NUMBERS.PATTERN, 2)") + kLikeEscapeClause
           + QStringLiteral(" UNION SELECT C.CLIENT_RECORD_ID, C.CLIENT_PHONE_NEW FROM QZ_SEE_CLIENT_TABLE C "
                            "WHERE C.CLIENT_PHONE_NEW LIKE '_% _%' AND EXISTS (SELECT 1 FROM QZ_NUMBERS "
                            "WHERE C.CLIENT_PHONE_NEW LIKE QZ_NUMBERS.PATTERN")
           + kLikeEscapeClause + QLatin1Char(')');
}

// The blank and the part of a number before its first Latin letter.
QString RangeHead(const QString& number)
{
    qsizetype n = 0;
    while (n < number.size() && !(number.at(n).isLetter() && number.at(n).unicode() < 128))
        ++n;
    return QLatin1Char(' ') + number.left(n);
}
} // namespace

TClientSaveRun::TClientSaveRun(const QStringList& telephones)
{
    m_foldCase = AliasDataBase(kDataBaseAlias).Backend() == TBackend::SQLite;
    ReadStored(telephones);
}

QString TClientSaveRun::Folded(const QString& text) const
{
    if (!m_foldCase)
        return text;
    QString folded = text;
    for (QChar& c : folded)
        c = QChar(::Folded(c.unicode()));
    return folded;
}

void TClientSaveRun::ReadStored(const QStringList& telephones)
{
    QStringList numbers;
    QSet<QString> asked;
    for (const QString& t : telephones)
        if (const QString folded = Folded(t); !folded.isEmpty() && !m_read.contains(folded) && !asked.contains(folded)) {
            asked.insert(folded);
            numbers << folded;
        }
    if (numbers.isEmpty())
        return;
    TQZDatabase& db = AliasDataBase(kDataBaseAlias);
    const TSqlDialect& dialect = db.Dialect();
    const int most = TelephonesMost(dialect);
    for (qsizetype from = 0; from < numbers.size(); from += most) {
        const int n = int(qMin<qsizetype>(most, numbers.size() - from));
        const int rows = qMin(GroupedRowsPadded(n), most);
        QVariantList values;
        for (int i = 0; i < rows; ++i) {
            if (i >= n) {
                values << QVariant() << QVariant() << QVariant();
                continue;
            }
            // A head that begins with a blank always has a bound above it.
            const QString head = RangeHead(numbers[from + i]);
            values << head << PrefixUpperBound(head) << QStringLiteral("% ") + LikeEscaped(numbers[from + i]) + QLatin1Char('%');
        }
        const QString sql = StoredTelephonesSql(dialect, rows);
        if (db.Backend() == TBackend::SQLite && TSqliteStatement::Binds(values)) {
            // Straight on SQLite, its markers unnamed (QtSql would name them all).
            TSqliteStatement statement(db.Handle(), sql);
            if (!statement.Run(values, [this](const QStringList& row) { AddStored(row.value(0), row.value(1)); }))
                throw EDatabaseError(statement.Error(), db.Backend(), sql);
        } else {
            QSqlQuery q(db.Handle());
            q.setForwardOnly(true);
            if (!db.Exec(q, sql, values))
                throw EDatabaseError(q.lastError(), db.Backend(), sql);
            while (q.next())
                AddStored(q.value(0).toString(), q.value(1).toString());
            if (q.lastError().isValid())
                throw EDatabaseError(q.lastError(), db.Backend(), sql);
        }
    }
    m_read.unite(asked);
    std::sort(m_storedStarts.begin(), m_storedStarts.end(), [this](const TStoredStart& a, const TStoredStart& b) {
        const int c = StartText(a).compare(StartText(b));
        return c < 0 || (c == 0 && a.Phone < b.Phone);
    });
}

void TClientSaveRun::AddStored(const QString& recordId, QStringView searchText)
{
    if (m_storedIds.contains(recordId))
        return;
    m_storedIds.insert(recordId);
    const size_t index = m_recordIds.size();
    m_recordIds.push_back(recordId);
    const auto begin = quint32(m_storedTexts.size());
    const auto end = quint32(begin + searchText.size());
    for (qsizetype i = 0; i < searchText.size(); ++i) {
        const char16_t c = searchText[i].unicode();
        m_storedTexts.append(QChar(m_foldCase ? ::Folded(c) : c));
        if (c == u' ' && i + 1 < searchText.size())
            m_storedStarts.push_back({quint32(begin + i + 1), end, quint32(index)});
    }
}

std::vector<size_t> TClientSaveRun::Matches(const QString& trimmed)
{
    const QString t = Folded(trimmed);
    std::vector<size_t> found;
    if (t.isEmpty())
        return found;
    ReadStored({t});
    auto take = [&](size_t index) {
        if (std::find(found.begin(), found.end(), index) == found.end())
            found.push_back(index);
    };
    const auto first = std::lower_bound(m_storedStarts.begin(), m_storedStarts.end(), t,
                                        [this](const TStoredStart& s, const QString& text) {
                                            return StartText(s).compare(text) < 0;
                                        });
    for (auto it = first; it != m_storedStarts.end() && StartText(*it).startsWith(t); ++it)
        take(it->Phone);
    for (auto it = m_savedStarts.lower_bound(t); it != m_savedStarts.end() && it->first.startsWith(t); ++it)
        take(it->second);
    return found;
}

int TClientSaveRun::SameTelephoneCount(const QString& trimmed, const QString& ownRecordId)
{
    int n = 0;
    for (size_t k : Matches(trimmed))
        if (ownRecordId.isEmpty() || m_recordIds[k] != ownRecordId)
            ++n;
    return n;
}

QStringList TClientSaveRun::SavedWithTelephone(const QString& trimmed)
{
    QStringList ids;
    for (size_t k : Matches(trimmed))
        if (!m_storedIds.contains(m_recordIds[k]))
            ids << m_recordIds[k];
    return ids;
}

void TClientSaveRun::AddClient(const QString& recordId, const QString& phone)
{
    const size_t index = m_recordIds.size();
    m_recordIds.push_back(recordId);
    const QString text = Folded(TelephoneSearchText(phone));
    for (qsizetype at = text.indexOf(QLatin1Char(' ')); at >= 0; at = text.indexOf(QLatin1Char(' '), at + 1))
        if (at + 1 < text.size())
            m_savedStarts.emplace(text.mid(at + 1), index);
}

QString StoredStatusType(const QString& clientRecordId)
{
    return GetSQLString(kDataBaseAlias,
                        QStringLiteral("SELECT B.STATUS_TYPE FROM QZ_SEE_CLIENT_TABLE A,QZ_SEE_CLIENT_STATUS_TABLE B "
                                       "WHERE A.CLIENT_STATUS_ID = B.CLIENT_STATUS_ID AND A.CLIENT_RECORD_ID = ?"),
                        {clientRecordId});
}

QString StoredStatusTypeLocked(const QString& clientRecordId)
{
    // An update that changes nothing takes the row's write lock on every
    // back-end; the status type of the row as locked comes back with it (one
    // statement, not a second read of the status).
    auto q = OpenADOQuery(AliasDataBase(kDataBaseAlias),
                          QStringLiteral("UPDATE QZ_SEE_CLIENT_TABLE SET CLIENT_STATUS_ID = CLIENT_STATUS_ID "
                                         "WHERE CLIENT_RECORD_ID = ? RETURNING (SELECT B.STATUS_TYPE FROM "
                                         "QZ_SEE_CLIENT_STATUS_TABLE B WHERE B.CLIENT_STATUS_ID = "
                                         "QZ_SEE_CLIENT_TABLE.CLIENT_STATUS_ID)"),
                          {clientRecordId});
    return q && q->isValid() ? FieldText(*q, 0) : QString();
}

void DeleteClientContacts(const QString& clientRecordId)
{
    ExecADOSQL(AliasDataBase(kDataBaseAlias), QStringLiteral("DELETE FROM QZ_CLIENT_DEMAND_TABLE WHERE CLIENT_RECORD_ID = ?"),
               {clientRecordId});
}

void VerifyClientRow(TQZQuery& clients, TQZDataSource* source, const QString& statusId)
{
    auto restore = qScopeGuard([&] {
        if (clients.IsEditing())
            clients.CancelRecord();
        clients.ProgramEdit = false;
        if (source)
            source->SetActiveColor(true);
    });
    if (source)
        source->SetActiveColor(false);
    clients.ProgramEdit = true;
    clients.EditRecord();
    clients.FieldByName(QStringLiteral("CLIENT_STATUS_ID")).SetAsString(statusId);
    clients.FieldByName(QStringLiteral("VERIFY_NAME")).SetAsString(SessionUserName);
    clients.FieldByName(QStringLiteral("VERIFY_DATE")).SetAsString(SessionWorkDate);
    clients.ProgramEdit = true;
    clients.SaveRecord();
}
