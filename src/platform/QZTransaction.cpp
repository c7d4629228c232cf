/*
 * Keeps for each connection name how deep its transactions are nested and what to run when the
 * outermost one ends. The constructor sends a BEGIN at depth 0 and defers a savepoint at any other
 * depth; Commit and Rollback settle that savepoint on inner levels, and on level 1 end the
 * transaction, remove the link's entry and run its callbacks. A second table, by the same name,
 * tells whether a chain goes on. Neither table has a lock, so use from one thread is a
 * precondition, and nested objects must end in the reverse order of their beginning.
 */
#include "QZTransaction.h"

#include <QHash>
#include <QSqlQuery>
#include <vector>

namespace {

struct TLinkTransaction {
    int Depth = 0;
    std::vector<std::function<void()>> OnCommit;
    std::vector<std::function<void()>> OnRollback;
};

QHash<QString, TLinkTransaction>& Running()
{
    static QHash<QString, TLinkTransaction> running;
    return running;
}

// A link's chain of transactions: whether commits go on into the next
// transaction, and whether one so begun waits to be taken.
struct TChainState {
    bool Chaining = false;
    bool Open = false;
};

QHash<QString, TChainState>& Chains()
{
    static QHash<QString, TChainState> chains;
    return chains;
}

QString KeyOf(const TQZDatabase& database) { return database.Handle().connectionName(); }

QString SavepointName(int level) { return QStringLiteral("QZ_SP%1").arg(level); }

// (through the link: a session the server ended is opened again first)
void Run(TQZDatabase& database, const QString& sql)
{
    QSqlQuery q(database.Handle());
    if (!database.Exec(q, sql))
        throw EDatabaseError(q.lastError(), database.Backend(), sql);
}

// Errors are dropped, since this serves clean-up, also from destructors. It bypasses the link's
// Exec, so no session is opened again for it.
void RunQuietly(TQZDatabase& database, const QString& sql)
{
    QSqlQuery q(database.Handle());
    q.exec(sql);
}

void RunAll(std::vector<std::function<void()>>& work)
{
    // Swapped out first, so that work which registers more work does not change the list being
    // walked.
    std::vector<std::function<void()>> todo;
    todo.swap(work);
    for (auto& w : todo)
        if (w)
            w();
}

} // namespace

TQZTransaction::TQZTransaction(TQZDatabase& database) : m_database(database), m_key(KeyOf(database))
{
    TLinkTransaction& t = Running()[m_key];
    if (t.Depth == 0) {
        const auto chain = Chains().find(m_key);
        if (chain != Chains().end() && chain->Open)
            chain->Open = false; // the last commit began this one
        else
            Run(m_database, m_database.Dialect().BeginTransactionSql());
    } else {
        // On a server the savepoint travels with the next statement.
        const QString savepoint = QStringLiteral("SAVEPOINT ") + SavepointName(t.Depth + 1);
        QSqlError error;
        if (!m_database.Defer(savepoint, &error))
            throw EDatabaseError(error, m_database.Backend(), savepoint);
    }
    // Counted only after the begin went through, because no destructor runs when the constructor
    // throws. The outermost part is level 1 and the first savepoint QZ_SP2.
    m_level = ++t.Depth;
}

TQZTransaction::~TQZTransaction()
{
    if (!m_finished)
        Rollback();
}

void TQZTransaction::Commit()
{
    if (m_finished)
        return;
    if (m_level > 1) {
        // A part that ran nothing sends nothing; else its release waits for
        // the next statement, and the outer COMMIT (or release) makes it moot.
        if (!m_database.Undefer(QStringLiteral("SAVEPOINT ") + SavepointName(m_level))) {
            const QString release = QStringLiteral("RELEASE SAVEPOINT ") + SavepointName(m_level);
            QSqlError error;
            if (!m_database.Defer(release, &error))
                throw EDatabaseError(error, m_database.Backend(), release);
        }
        m_finished = true;
        --Running()[m_key].Depth;
        return;
    }
    // COMMIT releases every savepoint.
    m_database.DropDeferred();
    const auto chain = Chains().find(m_key);
    const QString chained = m_database.Dialect().CommitAndBeginSql();
    const bool goOn = chain != Chains().end() && chain->Chaining && !chained.isEmpty();
    const QString commit = goOn ? chained : QStringLiteral("COMMIT");
    QSqlQuery q(m_database.Handle());
    if (!q.exec(commit)) {
        const QSqlError error = q.lastError();
        // Rollback also runs the AfterRollback work, so a failed commit ends like any rollback
        // before the error is raised.
        Rollback();
        throw EDatabaseError(error, m_database.Backend(), commit);
    }
    if (goOn)
        chain->Open = true;
    m_finished = true;
    // Taken out of the table before the work runs, so a callback finds no transaction active and
    // can begin its own.
    TLinkTransaction t = Running().take(m_key);
    RunAll(t.OnCommit);
}

void TQZTransaction::Rollback()
{
    if (m_finished)
        return;
    m_finished = true;
    if (m_level > 1) {
        // A savepoint not sent yet: nothing of this part reached the server.
        if (!m_database.Undefer(QStringLiteral("SAVEPOINT ") + SavepointName(m_level))) {
            // What waits belongs to inner parts, which the rollback undoes too.
            m_database.DropDeferred();
            const QString rollback = QStringLiteral("ROLLBACK TO SAVEPOINT ") + SavepointName(m_level);
            const QString release = QStringLiteral("RELEASE SAVEPOINT ") + SavepointName(m_level);
            if (m_database.Backend() == TBackend::PostgreSQL) {
                RunQuietly(m_database, rollback + QStringLiteral("; ") + release);
            } else {
                RunQuietly(m_database, rollback);
                RunQuietly(m_database, release);
            }
        }
        --Running()[m_key].Depth;
        return;
    }
    m_database.DropDeferred();
    RunQuietly(m_database, QStringLiteral("ROLLBACK"));
    // A ROLLBACK begins no next transaction, so the next outermost one has to send its BEGIN.
    if (const auto chain = Chains().find(m_key); chain != Chains().end())
        chain->Open = false;
    TLinkTransaction t = Running().take(m_key);
    RunAll(t.OnRollback);
}

bool TQZTransaction::Active(const TQZDatabase& database)
{
    const auto it = Running().constFind(KeyOf(database));
    // A failed BEGIN leaves an entry with depth 0 behind, so the entry alone does not mean that a
    // transaction runs.
    return it != Running().constEnd() && it->Depth > 0;
}

void TQZTransaction::AfterCommit(const TQZDatabase& database, std::function<void()> work)
{
    if (!Active(database)) {
        if (work)
            work();
        return;
    }
    // Kept for the link and not for the level, so the work waits for the outermost commit whatever
    // part registered it.
    Running()[KeyOf(database)].OnCommit.push_back(std::move(work));
}

void TQZTransaction::AfterRollback(const TQZDatabase& database, std::function<void()> work)
{
    if (!Active(database))
        return;
    Running()[KeyOf(database)].OnRollback.push_back(std::move(work));
}

void TQZTransaction::KeepUntilEnd(const TQZDatabase& database, std::shared_ptr<QSqlQuery> query)
{
    if (!Active(database))
        return;
    // The empty callbacks only hold a reference to the query, which lives until the link's lists
    // are let go.
    AfterCommit(database, [query] {});
    AfterRollback(database, [query] {});
}

// --- a chain of transactions ----------------------------------------------------------------

TQZTransactionChain::TQZTransactionChain(TQZDatabase& database) : m_database(database), m_key(KeyOf(database))
{
    // Without ownership the destructor and Last() do nothing, so an inner chain cannot end the
    // outer one.
    if (TQZTransaction::Active(database) || Chains().contains(m_key))
        return;
    Chains()[m_key].Chaining = true;
    m_own = true;
}

TQZTransactionChain::~TQZTransactionChain()
{
    if (!m_own)
        return;
    const TChainState state = Chains().take(m_key);
    // Begun by the last chained commit and not taken by a transaction; without this COMMIT it
    // would stay open on the link.
    if (state.Open)
        RunQuietly(m_database, QStringLiteral("COMMIT"));
}

void TQZTransactionChain::Last()
{
    if (m_own)
        Chains()[m_key].Chaining = false;
}
