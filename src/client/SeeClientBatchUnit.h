#pragma once
// The batch operations on the viewing clients of the viewing-client
// window's list: verify (one client status on every listed client), move
// (every listed client to another region) and delete (every listed client
// still in the initial status, with its contact log). Each takes the
// window's client query, whose rules (the region name path and telephone
// search text before every save, the same-telephone question) hold for
// every row, and works on its rows in list order behind the caller's
// progress window.
//
// Verify and move are quiet edits (no field checks, no status lock) posted
// into the query's cache and sent in groups of kBatchGroup rows, each group
// one transaction, at a stop and after the last row. Each writes only its
// own columns and the edit stamps, keyed by the client's record id, and
// each of those columns only where it changed and still holds the value the
// list read: another workstation's edit of another column stands, an edit
// of the same column refuses the group. Verify writes CLIENT_STATUS_ID,
// VERIFY_NAME and VERIFY_DATE of every client whose status differs; move
// writes REGION_RECORD_ID and REGION_ADD of every client not yet in the
// region, and reads the list again after the last row.
//
// An error (a refused row, a failed group, "不保存[F12]" at the
// same-telephone question) ends the run: the group being sent is rolled
// back, nothing is left pending for a later save, the list is read again
// from the database and the error goes on to the caller. The groups sent
// before stay written, as after "停止".
//
// Delete sends the clients in the initial status in groups of kBatchGroup
// clients, a group in one transaction: a client goes, with its contact
// entries, only while its stored status is still the one it was listed
// with; one that another workstation verified or deleted meanwhile stays,
// named. A group that fails stays whole, in the list, and the delete goes
// on with the next group.
#include "QZBatchUnit.h"

#include <QString>

struct TClientStatusChoice {
    QString ID;   // CLIENT_STATUS_ID
    QString Word; // CLIENT_STATUS
};

// Gives every listed client the status, stamped with the logged-on user and
// the work date; a client in the status already is not written but counts
// towards its group.
TBatchResult BatchVerifyClients(TQZQuery& clients, const TClientStatusChoice& status, TBatchProgress& progress);

// Moves every listed client to the region (a node below the root).
TBatchResult BatchMoveClients(TQZQuery& clients, const QString& regionId, TBatchProgress& progress);

// The question asked before a batch delete (AskYesNo adds its " ?"), with
// the initial status's name.
QString ClientBatchDeleteQuestion(const QString& initialStatusName);

// Deletes every listed client whose status, as listed and as stored, is
// `initialStatus`, with its contact entries; the others that were listed in
// it are named in Refused by their number and name with kDeleteRowChanged.
// The caller keeps the query's own contact cascade out of the way meanwhile
// (BatchDeleting).
TBatchResult BatchDeleteClients(TQZQuery& clients, const QString& initialStatus, TBatchProgress& progress);
