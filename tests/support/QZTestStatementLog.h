#pragma once
// What the test server was sent by this test program: the server's own log
// of every statement (one line per statement that reached it, so one per
// round trip) and of every connection it accepted. scripts/test starts the
// server with a log line prefix "time|pid|application|database|", logs
// connections and names the file in QZ_TEST_PG_LOG; this program asks the
// server to log its statements (PGOPTIONS) and tells its connections apart
// from the other test programs' by an application name of its own
// (PGAPPNAME), both set by Install() before the first connection opens.
//
//   void initTestCase() { TQZStatementLog::Install(); ... }
//   TQZStatementLog log;   // marks the end of the log
//   ... the action ...
//   QVERIFY2(log.Statements().size() <= 15, qPrintable(log.Report()));
#include <QString>
#include <QStringList>

class TQZStatementLog {
public:
    // Sets the environment of this program's connections; false (with the
    // reason) when the server's log cannot be read here. With `plans` the
    // server also logs the plan of every statement it runs (auto_explain).
    static bool Install(QString* reason = nullptr, bool plans = false);

    // Marks the present end of the log.
    TQZStatementLog();
    void Mark();

    // The statements this program has sent since the mark, in order: one per
    // round trip (a batch sent at once is one).
    QStringList Statements() const;
    // The plans logged since the mark (Install with plans), each with the
    // text of its statement: "Query Text: …" and the plan's lines.
    QStringList Plans() const;
    // The connections this program has opened since the mark.
    int Connections() const;
    // Statements and connections, for a failure message.
    QString Report() const;

private:
    struct TEntry {
        QString Pid;
        QString Text;
    };
    QList<TEntry> Entries(bool connections, bool plans = false) const;
    qint64 m_offset = 0;
};
