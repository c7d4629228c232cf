#pragma once
// The prepared statements of one PostgreSQL session, kept by their text.
//
// Qt's driver sends a bound statement as PREPARE, EXECUTE and DEALLOCATE:
// three round trips each time. A link keeps its session's statements here
// instead: the first use of a text prepares it under a name of this session
// (PREPARE qz_s1 AS ...), every use executes it by name (EXECUTE qz_s1
// (...)), one round trip, and the statement lives until the session ends.
// The values travel as the driver writes bound values into its own EXECUTE
// (the driver's formatValue, so exactly as they always have), never as part
// of the statement's text.
//
// A new text's PREPARE and its first EXECUTE can share a round trip: the
// link reads the answers of a text of several statements in turn.
//
// The cache holds at most kCapacity texts; the statement used longest ago
// is given up to make room (its DEALLOCATE follows the next PREPARE in the
// same text). A statement the server no longer has, or whose plan no longer
// fits its tables (a "SELECT *" whose table changed shape), is forgotten
// and prepared again at its next use.
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include <list>

class TQZStatementCache {
public:
    static constexpr int kCapacity = 500;

    // What to send for `sql` with `params` on `db`: the EXECUTE of the
    // session's statement, and its PREPARE to send first when the text is
    // new. `inTransaction`: no statement is given up meanwhile (its
    // DEALLOCATE would fail in an aborted transaction).
    struct TPlan {
        QString Prepare; // to run first when not empty
        bool GivesUp = false; // the PREPARE also gives up older statements
        QString Execute;
        QString Name;
        QString Sql;
    };
    TPlan Plan(const QSqlDatabase& db, const QString& sql, const QVariantList& params, bool inTransaction);
    // The plan's PREPARE ran (ok) or failed.
    void Prepared(const TPlan& plan, bool ok);
    // The plan's EXECUTE failed with the server's error code.
    void Failed(const TPlan& plan, const QString& errorCode);
    // Whether an error code says that running the text prepared again would
    // do: the server has no such statement, or its plan no longer fits.
    static bool IsStale(const QString& errorCode);

    void Clear();
    int Size() const { return int(m_names.size()); }

    // "?" markers outside literals and quoted names become $1, $2 ...;
    // `count` gets their number.
    static QString ServerMarkers(const QString& sql, int* count = nullptr);
    // The values as the driver writes them into an EXECUTE: "('a', 1, NULL)".
    static QString ValueList(const QSqlDatabase& db, const QVariantList& params);

private:
    struct TEntry {
        QString Name;
        std::list<QString>::iterator Use;
    };
    void Forget(const QString& sql, const QString& name, bool deallocate);
    QHash<QString, TEntry> m_names;
    std::list<QString> m_uses; // most recent first
    QStringList m_giveUp;      // names to deallocate with the next PREPARE
    QStringList m_sentGiveUp;  // the names the last PREPARE carries
    quint64 m_next = 0;
};
