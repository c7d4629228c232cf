/*
 * Sorts a SQL text by its first word into a read, a write of one table or a write that may touch
 * any table, and counts the writes. NoteStatement classifies the text through WrittenTable and
 * raises either that table's counter or, through NoteAll, the common one. Stamp adds the common
 * counter to those of the tables asked for, so two stamps of the same tables differ once a write
 * of one of them was noted in between. The counters share one mutex, while the text classified
 * last is kept for each thread.
 */
#include "QZTableChanges.h"

#include <QHash>
#include <QMutex>
#include <QRegularExpression>

namespace {
struct TCounters {
    QMutex Lock;
    // Starts at 1, so a stamp is above 0 before anything has been written.
    quint64 All = 1;
    QHash<QString, quint64> Tables;
};
TCounters& Counters()
{
    static TCounters counters;
    return counters;
}

// The first word of the text and the position after it.
QString Word(const QString& sql, int& at)
{
    const int size = int(sql.size());
    // An opening parenthesis is skipped before a word and ends one: "INSERT INTO T(A" gives
    // INSERT, INTO and T.
    while (at < size && (sql.at(at).isSpace() || sql.at(at) == QLatin1Char('(')))
        ++at;
    const int start = at;
    while (at < size && !sql.at(at).isSpace() && sql.at(at) != QLatin1Char('('))
        ++at;
    return sql.mid(start, at - start);
}

QString TableName(QString word)
{
    word.remove(QLatin1Char('"'));
    const int dot = int(word.lastIndexOf(QLatin1Char('.')));
    if (dot >= 0)
        word = word.mid(dot + 1);
    return word.toUpper();
}
} // namespace

namespace QZTableChanges {

QString WrittenTable(const QString& sql)
{
    int at = 0;
    const QString first = Word(sql, at).toUpper();
    if (first == QLatin1String("INSERT") || first == QLatin1String("REPLACE")) {
        QString next = Word(sql, at);
        if (next.compare(QLatin1String("OR"), Qt::CaseInsensitive) == 0) { // INSERT OR REPLACE INTO
            Word(sql, at);
            next = Word(sql, at);
        }
        if (next.compare(QLatin1String("INTO"), Qt::CaseInsensitive) == 0)
            return TableName(Word(sql, at));
        return QStringLiteral("*");
    }
    if (first == QLatin1String("UPDATE")) {
        QString next = Word(sql, at);
        if (next.compare(QLatin1String("ONLY"), Qt::CaseInsensitive) == 0)
            next = Word(sql, at);
        return TableName(next);
    }
    if (first == QLatin1String("DELETE")) {
        QString next = Word(sql, at);
        if (next.compare(QLatin1String("FROM"), Qt::CaseInsensitive) == 0)
            next = Word(sql, at);
        if (next.compare(QLatin1String("ONLY"), Qt::CaseInsensitive) == 0)
            next = Word(sql, at);
        return TableName(next);
    }
    if (first == QLatin1String("CREATE") || first == QLatin1String("DROP") || first == QLatin1String("ALTER")
        || first == QLatin1String("TRUNCATE"))
        return QStringLiteral("*");
    if (first == QLatin1String("WITH")) {
        // a write inside a common table expression
        static const QRegularExpression write(QStringLiteral("\\b(INSERT|UPDATE|DELETE)\\b"),
                                              QRegularExpression::CaseInsensitiveOption);
        return write.match(sql).hasMatch() ? QStringLiteral("*") : QString();
    }
    return {};
}

void NoteStatement(const QString& sql)
{
    // A writer sends one text row after row: its table is found once.
    thread_local QString lastSql, lastTable;
    if (sql != lastSql) {
        lastTable = WrittenTable(sql);
        lastSql = sql;
    }
    const QString table = lastTable;
    if (table.isEmpty())
        return;
    if (table == QLatin1String("*")) {
        // NoteAll takes the lock itself and a QMutex is not recursive, so this branch must end
        // before the lock below is taken.
        NoteAll();
        return;
    }
    TCounters& c = Counters();
    const QMutexLocker lock(&c.Lock);
    ++c.Tables[table];
}

void NoteAll()
{
    TCounters& c = Counters();
    const QMutexLocker lock(&c.Lock);
    ++c.All;
}

quint64 Stamp(const QStringList& tables)
{
    TCounters& c = Counters();
    const QMutexLocker lock(&c.Lock);
    quint64 stamp = c.All;
    // value() inserts nothing: a table not written yet adds 0 and gets no entry.
    for (const QString& t : tables)
        stamp += c.Tables.value(t.toUpper());
    return stamp;
}

} // namespace QZTableChanges
