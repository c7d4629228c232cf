#pragma once
// Transactions that span several saves of several data sets.
//
// A TQZTransaction begins a transaction on a link, or, when one is already
// running on that link, a savepoint inside it: an inner part can roll back
// its own work (to retry a numbering, say) while the outer transaction goes
// on. Only the outermost Commit commits; work registered with AfterCommit
// (clearing change caches, reporting success) runs then, and work
// registered with AfterRollback runs when the outermost part rolls back.
// An object that goes out of scope without Commit rolls back.
//
// On a server a savepoint and its release cost no round trip of their own
// where they can help it: they travel with the link's next statement
// (TQZDatabase::Defer), a part that ran nothing sends neither, and a
// release that the outer COMMIT makes moot is never sent. Statements of a
// part go through its link (TQZDatabase::Exec), so that its savepoint
// comes first.
//
// SQLite takes its write lock when the transaction begins, so a running
// number read inside it cannot be taken by another workstation before the
// insert that uses it.
#include "QZConnection.h"
#include "QZDbError.h"

#include <QSqlQuery>

#include <functional>
#include <memory>

// Transactions one after another on a link while the chain lives (a
// batch's groups, each a transaction of its own): where the back-end can,
// an outermost commit begins the next transaction in the same round trip
// (COMMIT AND CHAIN), and the next outermost transaction goes on in it
// instead of sending BEGIN, so that a group costs no round trip for its
// BEGIN. Statements run between two of them run in the one begun for the
// next; the one begun last and not taken is committed when the chain ends.
// After Last() the next outermost commit ends the chain. A chain made while
// a transaction runs does nothing (its transactions are savepoints).
class TQZTransactionChain {
public:
    explicit TQZTransactionChain(TQZDatabase& database);
    ~TQZTransactionChain();
    TQZTransactionChain(const TQZTransactionChain&) = delete;
    TQZTransactionChain& operator=(const TQZTransactionChain&) = delete;
    void Last();

private:
    TQZDatabase& m_database;
    QString m_key;
    bool m_own = false;
};

class TQZTransaction {
public:
    // Raises EDatabaseError when the transaction cannot begin (on a server
    // a savepoint's failure shows at the next statement).
    explicit TQZTransaction(TQZDatabase& database);
    ~TQZTransaction();
    TQZTransaction(const TQZTransaction&) = delete;
    TQZTransaction& operator=(const TQZTransaction&) = delete;

    // Raises EDatabaseError (after rolling back) when the commit fails.
    void Commit();
    void Rollback();
    bool Outermost() const { return m_level == 1; }
    bool Finished() const { return m_finished; }

    // Whether a transaction is running on the link.
    static bool Active(const TQZDatabase& database);
    // Runs `work` when the outermost transaction of the link commits; at once
    // when none is running.
    static void AfterCommit(const TQZDatabase& database, std::function<void()> work);
    // Runs `work` when the outermost transaction of the link rolls back;
    // never when none is running.
    static void AfterRollback(const TQZDatabase& database, std::function<void()> work);

    // A statement that failed inside a transaction is released only when the
    // transaction is over: PostgreSQL refuses to free it while the
    // transaction is aborted. Released at once when none is running.
    static void KeepUntilEnd(const TQZDatabase& database, std::shared_ptr<QSqlQuery> query);

private:
    TQZDatabase& m_database;
    QString m_key;
    int m_level = 0;
    bool m_finished = false;
};
