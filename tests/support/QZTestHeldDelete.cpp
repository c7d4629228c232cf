/*
 * Stages a save that meets a delete halfway, with a PostgreSQL advisory lock as the gate between
 * them. The thread takes the lock, and the trigger makes the delete wait for it; the thread sees
 * that wait in pg_locks, tries its save and then unlocks. The trigger has to be installed before
 * the delete, and Begin() has to return true first, or nothing holds the delete. Read the results
 * after wait().
 */
#include "QZTestHeldDelete.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

namespace {
constexpr int kOtherLock = 7301;
}

// The trigger asks for the lock in shared mode, so deletes wait for the thread's exclusive lock
// but not for each other. It is freed with the deleting transaction, and RETURN OLD lets the
// delete go on.
void HoldDeletesAt(TQZTestDb& db, const QString& table)
{
    db.Exec({QStringLiteral("CREATE OR REPLACE FUNCTION qz_wait_for_other() RETURNS trigger AS $$ BEGIN "
                            "PERFORM pg_advisory_xact_lock_shared(%1); RETURN OLD; END $$ LANGUAGE plpgsql")
                 .arg(kOtherLock),
             QStringLiteral("CREATE TRIGGER qz_wait_for_other BEFORE DELETE ON %1 FOR EACH ROW "
                            "EXECUTE FUNCTION qz_wait_for_other()")
                 .arg(table)});
}

TSaveWhileDeleting::TSaveWhileDeleting(const TConnectionParams& params, const QString& parentSql, const QString& insertSql)
    : m_params(params), m_parentSql(parentSql), m_insertSql(insertSql)
{
}

// The thread uses the members, so it must have ended before they are destroyed.
TSaveWhileDeleting::~TSaveWhileDeleting() { wait(); }

bool TSaveWhileDeleting::Begin()
{
    start();
    // Also stops waiting when the thread ends early, as it does after a failed connection.
    QTest::qWaitFor([&] { return m_holding.load() || isFinished(); }, 10000);
    if (!m_holding && Failure.isEmpty())
        Failure = QStringLiteral("the other workstation did not take its lock");
    return m_holding;
}

void TSaveWhileDeleting::run()
{
    const QString name = QStringLiteral("qz_other_workstation");
    {
        // A Qt connection belongs to the thread that made it. The block ends the handle and the
        // query before removeDatabase, which expects neither in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(m_params.Host());
        db.setPort(m_params.Port());
        db.setUserName(m_params.UserName);
        db.setPassword(m_params.Password);
        db.setDatabaseName(m_params.DatabaseName);
        QSqlQuery q(db);
        if (!db.open() || !q.exec(QStringLiteral("SELECT pg_advisory_lock(%1)").arg(kOtherLock))) {
            Failure = db.isOpen() ? q.lastError().text() : db.lastError().text();
        } else {
            m_holding = true;
            // At most ten seconds for the delete to come to the held step.
            for (int i = 0; i < 400 && !Waited; ++i) {
                // An advisory lock not granted in this database is the delete waiting at the
                // trigger. 400 tries with 25 ms between them make the ten seconds.
                if (q.exec(QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE locktype = 'advisory' AND NOT granted AND "
                                          "database = (SELECT oid FROM pg_database WHERE datname = current_database())"))
                    && q.next())
                    Waited = q.value(0).toInt() > 0;
                if (!Waited)
                    msleep(25);
            }
            if (!Waited)
                Failure = QStringLiteral("the delete never came to wait at the held step");
            // If the delete holds the parent row, each side would wait for the other; the short
            // timeout makes the save give up instead.
            q.exec(QStringLiteral("SET lock_timeout = '300ms'"));
            q.exec(QStringLiteral("BEGIN"));
            // Stops at the first step that fails; a parent that is no longer found counts as
            // failure too.
            Saved = q.exec(m_parentSql) && q.next() && q.exec(m_insertSql) && q.exec(QStringLiteral("COMMIT"));
            // PostgreSQL refuses further statements in a failed transaction, the unlock below
            // among them, until it is rolled back.
            if (!Saved)
                q.exec(QStringLiteral("ROLLBACK"));
            // Comes after the commit or rollback, so the save is settled before the delete moves
            // on.
            q.exec(QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(kOtherLock));
        }
    }
    QSqlDatabase::removeDatabase(name);
}
