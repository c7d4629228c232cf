#pragma once
// A delete held open at one of its steps while another workstation saves a
// row under the parent being deleted (PostgreSQL only: on SQLite the
// deleting transaction holds the whole database from its start). The other
// workstation runs on a thread of its own with a plain link: it holds an
// advisory lock that every delete of a row of the held table waits for
// (a trigger, HoldDeletesAt); once the delete waits there, it saves its row
// as a save does (the parent read locked, then the row), giving up on a
// lock after a short wait, and lets the delete go on.
//
//     HoldDeletesAt(db, "QZ_REGION_TEXT_TABLE");
//     TSaveWhileDeleting other(db.Params(), "SELECT 1 FROM QZ_REGION_TABLE WHERE ... FOR UPDATE",
//                              "INSERT INTO QZ_REGION_MASTER_PICTURE_TABLE ...");
//     QVERIFY2(other.Begin(), qPrintable(other.Failure));
//     ... the delete ...
//     QVERIFY(other.wait(20000));
//     QVERIFY2(other.Waited, qPrintable(other.Failure));
//     QVERIFY(!other.Saved);   // the delete held the parent
#include "QZConnection.h"
#include "QZTestDb.h"

#include <QThread>

#include <atomic>

// Every delete of a row of `table` waits for the other workstation.
void HoldDeletesAt(TQZTestDb& db, const QString& table);

class TSaveWhileDeleting : public QThread {
public:
    TSaveWhileDeleting(const TConnectionParams& params, const QString& parentSql, const QString& insertSql);
    ~TSaveWhileDeleting() override;
    // Starts the other workstation and returns once it holds its lock;
    // false (with Failure) when it could not.
    bool Begin();

    bool Waited = false; // the delete came to wait at the held step
    bool Saved = false;  // the row was stored
    QString Failure;

protected:
    void run() override;

private:
    TConnectionParams m_params;
    QString m_parentSql;
    QString m_insertSql;
    std::atomic<bool> m_holding{false};
};
