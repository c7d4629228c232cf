#include "WorkstationNumberUnit.h"

#include "QZHostProcess.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"
#include "QZTransaction.h"

#include <QCoreApplication>
#include <QUuid>

namespace {

constexpr int kLastNumber = 99;

// Every session that takes or gives back a number waits for the others,
// so that a number is never taken by two hosts, nor given back while
// another session of its host is taking it.
void LockNumbers(TQZDatabase& link)
{
    const QString lock =
        link.Dialect().NumberingLockSql(QStringLiteral("QZ_COMPUTER_ID_TABLE"), QStringLiteral("COMPUTER_ID"));
    if (!lock.isEmpty())
        ExecADOSQL(link, lock);
}

// The rows of the host's sessions whose processes no longer run.
void RemoveEndedSessions(TQZDatabase& link, const TWorkstationSession& session)
{
    QStringList ended;
    auto rows = OpenADOQuery(link,
                             QStringLiteral("SELECT SESSION_ID, PROCESS_ID FROM QZ_COMPUTER_SESSION_TABLE "
                                            "WHERE COMPUTER_NAME = ?"),
                             {session.Host});
    for (bool row = rows->isValid(); row; row = rows->next())
        if (rows->value(0).toString() != session.Key && !HostProcessRunning(rows->value(1).toLongLong()))
            ended << rows->value(0).toString();
    for (const QString& key : ended)
        ExecADOSQL(link, QStringLiteral("DELETE FROM QZ_COMPUTER_SESSION_TABLE WHERE COMPUTER_NAME = ? AND SESSION_ID = ?"),
                   {session.Host, key});
}

} // namespace

TWorkstationSession TWorkstationSession::OfThisProcess()
{
    return {GetLocalComputerName(), QUuid::createUuid().toString(QUuid::Id128), QCoreApplication::applicationPid()};
}

int TakeWorkstationNumber(TQZDatabase& link, const TWorkstationSession& session)
{
    TQZTransaction transaction(link);
    LockNumbers(link);
    RemoveEndedSessions(link, session);
    // The list is short: read whole, for the host's number or the smallest free one.
    int own = 0, next = 1;
    auto rows = OpenADOQuery(link, QStringLiteral("SELECT COMPUTER_NAME, COMPUTER_ID FROM QZ_COMPUTER_ID_TABLE "
                                                  "ORDER BY COMPUTER_ID"));
    for (bool row = rows->isValid(); row; row = rows->next()) {
        const int id = rows->value(1).toInt();
        if (own == 0 && rows->value(0).toString() == session.Host)
            own = id;
        if (id == next)
            ++next;
    }
    rows.reset();
    if (own == 0) {
        if (next > kLastNumber) {
            transaction.Rollback();
            return 0;
        }
        own = next;
        ExecADOSQL(link, QStringLiteral("INSERT INTO QZ_COMPUTER_ID_TABLE (COMPUTER_NAME, COMPUTER_ID) VALUES (?, ?)"),
                   {session.Host, own});
    }
    // A session takes its number again after a restore, whose backup may
    // hold its own row already: it keeps one row.
    ExecADOSQL(link, QStringLiteral("DELETE FROM QZ_COMPUTER_SESSION_TABLE WHERE COMPUTER_NAME = ? AND SESSION_ID = ?"),
               {session.Host, session.Key});
    ExecADOSQL(link,
               QStringLiteral("INSERT INTO QZ_COMPUTER_SESSION_TABLE (COMPUTER_NAME, SESSION_ID, PROCESS_ID) VALUES (?, ?, ?)"),
               {session.Host, session.Key, session.Process});
    transaction.Commit();
    return own;
}

void GiveBackWorkstationNumber(TQZDatabase& link, const TWorkstationSession& session)
{
    TQZTransaction transaction(link);
    LockNumbers(link);
    ExecADOSQL(link, QStringLiteral("DELETE FROM QZ_COMPUTER_SESSION_TABLE WHERE COMPUTER_NAME = ? AND SESSION_ID = ?"),
               {session.Host, session.Key});
    RemoveEndedSessions(link, session);
    ExecADOSQL(link,
               QStringLiteral("DELETE FROM QZ_COMPUTER_ID_TABLE WHERE COMPUTER_NAME = ? AND NOT EXISTS "
                              "(SELECT 1 FROM QZ_COMPUTER_SESSION_TABLE WHERE COMPUTER_NAME = ?)"),
               {session.Host, session.Host});
    transaction.Commit();
}
