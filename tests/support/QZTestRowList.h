#pragma once
// A table's list as a window keeps it, on either workstation's link, and a
// link that waits only briefly for a lock another link holds: for rows saved
// under a parent (QZParentRowsUnit.h) while another workstation deletes it.
//
//     auto other = db.OpenSecondLink("OTHER");
//     WaitBriefly(*other);
//     TTestRowList pictures("QZ_REGION_MASTER_PICTURE_TABLE", {"PICTURE_RECORD_ID"}, "OTHER");
//     pictures.Append({{"PICTURE_RECORD_ID", "A1"}, {"REGION_RECORD_ID", "001002"}});
//     QVERIFY(!pictures.TrySave());   // the delete holds the region
#include "QZConnection.h"
#include "QZQueryUnit.h"
#include "QZUpdateSQL.h"

#include <QHash>
#include <QStringList>

struct TTestRowList {
    // Cached updates through a whole-row writer of the table's columns keyed
    // by `keys`; `statement` takes the statement path instead of the apply.
    // `beforePost` is the list's before-post rule, which a save runs inside
    // its transaction (on either path) before the row is sent.
    TTestRowList(const QString& table, const QStringList& keys, const QString& alias = kDataBaseAlias,
                   bool statement = false, TQZDataSet::TNotifyEvent beforePost = {});
    // A new row with the columns' texts, left in insert.
    void Append(const QHash<QString, QString>& row);
    // Saves the row being edited: false when the save is refused in any way
    // (the row is then cancelled).
    bool TrySave();

    TQZQuery Query;
    TQZUpdateSQL Writer;
};

// The link gives up on a lock another link holds after a short wait (300 ms),
// instead of waiting for it to end: its statement then fails.
void WaitBriefly(TQZDatabase& link);
