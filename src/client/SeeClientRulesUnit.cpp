#include "SeeClientRulesUnit.h"

#include "QZConnection.h"
#include "QZDataSourceUnit.h"
#include "QZDialect.h"
#include "QZDbError.h"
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

QString FoldAscii(QString text)
{
    for (QChar& c : text)
        c = QChar(Folded(c.unicode()));
    return text;
}
} // namespace

TClientSaveRun::TClientSaveRun()
{
    TQZDatabase& db = AliasDataBase(kDataBaseAlias);
    m_foldCase = db.Backend() == TBackend::SQLite;
    QSqlQuery q(db.Handle());
    q.setForwardOnly(true);
    const QString sql = QStringLiteral("SELECT CLIENT_RECORD_ID, CLIENT_PHONE_NEW FROM QZ_SEE_CLIENT_TABLE "
                                       "WHERE CLIENT_PHONE_NEW IS NOT NULL");
    if (!db.Exec(q, sql))
        throw EDatabaseError(q.lastError(), db.Backend(), sql);
    m_reading = true;
    if (q.next()) {
        Add(q.value(0).toString(), q.value(1).toString());
        // The rest straight from SQLite's statement where it can be read so.
        QSqlError error;
        const TSqliteRead rest = SqliteReadTextsRest(
            q, 2, [this](const QStringView* texts) { Add(texts[0].toString(), texts[1]); }, &error);
        if (rest == TSqliteRead::Failed)
            throw EDatabaseError(error, db.Backend(), sql);
        if (rest == TSqliteRead::NotHere)
            while (q.next())
                Add(q.value(0).toString(), q.value(1).toString());
    }
    if (q.lastError().isValid())
        throw EDatabaseError(q.lastError(), db.Backend(), sql);
    m_reading = false;
    m_stored = m_recordIds.size();
    std::sort(m_storedStarts.begin(), m_storedStarts.end(),
              [this](const TStoredStart& a, const TStoredStart& b) {
                  const int c = StartText(a).compare(StartText(b));
                  return c < 0 || (c == 0 && a.Phone < b.Phone);
              });
}

void TClientSaveRun::Add(const QString& recordId, QStringView searchText)
{
    const size_t index = m_recordIds.size();
    m_recordIds.push_back(recordId);
    if (m_reading) {
        const auto begin = quint32(m_storedTexts.size());
        const auto end = quint32(begin + searchText.size());
        for (qsizetype i = 0; i < searchText.size(); ++i) {
            const char16_t c = searchText[i].unicode();
            m_storedTexts.append(QChar(m_foldCase ? Folded(c) : c));
            if (c == u' ' && i + 1 < searchText.size())
                m_storedStarts.push_back({quint32(begin + i + 1), end, quint32(index)});
        }
        return;
    }
    const QString text = m_foldCase ? FoldAscii(searchText.toString()) : searchText.toString();
    for (qsizetype at = text.indexOf(QLatin1Char(' ')); at >= 0; at = text.indexOf(QLatin1Char(' '), at + 1))
        if (at + 1 < text.size())
            m_savedStarts.emplace(text.mid(at + 1), index);
}

std::vector<size_t> TClientSaveRun::Matches(const QString& trimmed) const
{
    const QString t = m_foldCase ? FoldAscii(trimmed) : trimmed;
    std::vector<size_t> found;
    if (t.isEmpty())
        return found;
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

int TClientSaveRun::SameTelephoneCount(const QString& trimmed, const QString& ownRecordId) const
{
    int n = 0;
    for (size_t k : Matches(trimmed))
        if (ownRecordId.isEmpty() || m_recordIds[k] != ownRecordId)
            ++n;
    return n;
}

QStringList TClientSaveRun::SavedWithTelephone(const QString& trimmed) const
{
    QStringList ids;
    for (size_t k : Matches(trimmed))
        if (k >= m_stored)
            ids << m_recordIds[k];
    return ids;
}

void TClientSaveRun::AddClient(const QString& recordId, const QString& phone)
{
    Add(recordId, TelephoneSearchText(phone));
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
