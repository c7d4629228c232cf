/*
 * Counts what this process sends to a PostgreSQL server by reading the server's own log file.
 * Install sets environment variables that the client library reads when it connects, so it has to
 * run before the connections to be observed are opened. Mark remembers the file's size, and each
 * later query parses the log again from that offset, keeping entries that carry this process's
 * application name.
 */
#include "QZTestStatementLog.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

namespace {
QString LogFile() { return qEnvironmentVariable("QZ_TEST_PG_LOG"); }

// The process id in the name separates test programs that write to the same server log.
QString ApplicationName() { return QStringLiteral("qztest_%1").arg(QCoreApplication::applicationPid()); }

qint64 LogSize()
{
    QFile f(LogFile());
    return f.exists() ? f.size() : 0;
}
} // namespace

// Returns false, leaving the environment untouched, when there is no log to read.
bool TQZStatementLog::Install(QString* reason, bool plans)
{
    if (LogFile().isEmpty() || !QFile::exists(LogFile())) {
        if (reason)
            *reason = QStringLiteral("QZ_TEST_PG_LOG names no server log: statement counts skipped");
        return false;
    }
    qputenv("PGAPPNAME", ApplicationName().toLatin1());
    // The plans: auto_explain loaded into this program's sessions only (the
    // test server's role may), every plan logged.
    qputenv("PGOPTIONS", plans ? "-c log_statement=all -c session_preload_libraries=auto_explain "
                                 "-c auto_explain.log_min_duration=0"
                               : "-c log_statement=all");
    return true;
}

TQZStatementLog::TQZStatementLog() { Mark(); }

// The offset is in bytes, and a missing file counts as 0.
void TQZStatementLog::Mark() { m_offset = LogSize(); }

QList<TQZStatementLog::TEntry> TQZStatementLog::Entries(bool connections, bool plans) const
{
    // A server process writes each line as it goes; a short pause lets the
    // last of them reach the file.
    QThread::msleep(50);
    QFile f(LogFile());
    QList<TEntry> entries;
    if (!f.open(QIODevice::ReadOnly))
        return entries;
    f.seek(m_offset);
    const QString app = ApplicationName();
    const QString statementMark = QStringLiteral("LOG:  statement: ");
    const QString connectionMark = QStringLiteral("LOG:  connection authorized: ");
    const QString planMark = QStringLiteral("LOG:  duration: ");
    // Points at the entry that unprefixed lines still belong to. It is cleared at every prefixed
    // line, before any append can move the list's elements, so continuation lines of skipped
    // messages are dropped.
    TEntry* open = nullptr;
    while (!f.atEnd()) {
        QString line = QString::fromUtf8(f.readLine());
        if (line.endsWith(QLatin1Char('\n')))
            line.chop(1);
        const QStringList parts = line.split(QLatin1Char('|'));
        // time|pid|application|database| message
        const bool prefixed = parts.size() >= 5 && parts.at(0).size() >= 19 && parts.at(0).at(4) == QLatin1Char('-');
        if (!prefixed) {
            // the next line of a statement that spans several
            if (open)
                open->Text += QLatin1Char('\n') + line;
            continue;
        }
        open = nullptr;
        // Takes everything from the fifth column on, so a statement containing `||` stays whole.
        const QString message = line.section(QLatin1Char('|'), 4).trimmed();
        if (connections) {
            // For connections the name is looked up in the message itself, not in the prefix
            // column used for statements below.
            if (message.startsWith(connectionMark) && message.contains(QStringLiteral("application_name=") + app))
                entries.append({parts.at(1), message.mid(connectionMark.size())});
            continue;
        }
        const QString& mark = plans ? planMark : statementMark;
        if (parts.at(2) != app || !message.startsWith(mark))
            continue;
        entries.append({parts.at(1), message.mid(mark.size())});
        open = &entries.last();
    }
    return entries;
}

QStringList TQZStatementLog::Statements() const
{
    QStringList texts;
    for (const TEntry& e : Entries(false))
        texts << e.Text.trimmed();
    return texts;
}

QStringList TQZStatementLog::Plans() const
{
    QStringList texts;
    // A plan covers several log lines; Entries joins them with line breaks into one text.
    for (const TEntry& e : Entries(false, true))
        texts << e.Text.trimmed();
    return texts;
}

int TQZStatementLog::Connections() const { return int(Entries(true).size()); }

// Reads the log twice, once for the connections and once for the statements, and cuts each
// statement to 160 characters.
QString TQZStatementLog::Report() const
{
    QString text = QStringLiteral("%1 connections opened; statements:\n").arg(Connections());
    for (const TEntry& e : Entries(false))
        text += QStringLiteral("  [%1] %2\n").arg(e.Pid, e.Text.trimmed().left(160));
    return text;
}
