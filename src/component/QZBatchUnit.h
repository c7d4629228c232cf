#pragma once
// What the batch commands of the list windows share (the room list's and
// the viewing-client list's verify, move and delete): the progress window
// as a batch drives it, and the two loops over the listed rows.
//
// A grouped run edits the listed rows in list order into the list's cache
// of changes and sends the cache after every kBatchGroup rows, at a stop and
// after the last row; each send is one transaction (ApplyUpdates). When a
// row's change or a send fails, the group being sent is rolled back, the
// list is left with no row in edit and nothing pending (so no later save
// sends it), the caller's writer is restored and the error goes on to the
// caller: the groups sent before stay written, as after "停止".
//
// A delete run offers the listed rows one by one to the caller's delete,
// which removes one row from the database in a transaction of its own and
// says whether it went; the rows that went leave the list, the others stay
// where they are.
#include "QZQueryUnit.h"
#include "QZThreadUnit.h"

#include <QString>
#include <QStringList>

#include <functional>

inline constexpr int kBatchGroup = 100;

// The caller's progress window as a batch drives it: bar 1 counts the rows
// (the position is the row's ordinal, 1 for the first), "停止" is polled
// once per row.
class TBatchProgress {
public:
    explicit TBatchProgress(TQZThread& thread) : m_thread(thread) {}
    virtual ~TBatchProgress() = default;

    void Begin(const QString& caption, TOptionKind kind, int rows, bool canStop);
    void End();
    virtual void Position(int ordinal);
    // Lets the window repaint and see "停止"; whether it was pressed.
    virtual bool Canceled();

    TQZThread& Thread() const { return m_thread; }

private:
    TQZThread& m_thread;
};

struct TBatchResult {
    int Changed = 0;     // rows written (or deleted)
    bool Stopped = false;
    // Rows left as they were, one line each, for the message window.
    QStringList Refused;
};

// The rows of the list (0 when it is closed).
int ListedRows(const TQZQuery& list);

// Whether the list has rows to move (rows with a region): else
// "没有要移动的房产记录" is shown.
bool HasRowsToMove(const TQZQuery& list);

// Every listed row once, in list order: `change` edits the current row into
// the cache when it has to (true: it did); the cache is sent after every
// kBatchGroup rows (changed or not), at a stop and at the end; `afterApply`
// runs after each send. With `writer`, the list writes through it for the
// run. The list's controls do not follow it while the run lasts.
TBatchResult RunGroupedChanges(TQZQuery& list, TBatchProgress& progress, const std::function<bool()>& change,
                               TQZUpdateSQL* writer = nullptr, const std::function<void()>& afterApply = {});

// Every listed row once, in list order: `remove` gets the row's index in
// the list (the current row is not moved to it) and answers whether the row
// left the list; a row that went makes the next one take its index. The
// window repaints once every kBatchGroup rows.
TBatchResult RunListedDeletes(TQZQuery& list, TBatchProgress& progress, const std::function<bool(int row)>& remove);

// Takes a row that is gone from the database out of the list, without a
// change of its own in the list's cache.
void DropListedRow(TQZQuery& list, int row);
