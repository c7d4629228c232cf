#pragma once
// Writes that belong to a record's own write, and the blob rows they mostly
// are (a region's description, the file of an attachment).
//
// A blob is read and written as bytes: on SQLite bound as a blob, on
// PostgreSQL as a binary value (QZPgLink.h), so that a stored file is held
// in memory at most twice, by the caller and by the database client.
//
// While a TQZJoinedWrite lives, every change its data set applies runs
// `extra` right after the record's own statements, in the same transaction:
// when extra raises, nothing of the save is stored, and the query component
// puts the record back into edit as after any failed write (the typed values
// stay). It chains the data set's OnUpdateRecord (a handler already there
// writes the record instead of the writers) and puts it back when it goes.
// The record must be written through its data set's writers: a query on the
// statement path (ApplyBySQL) writes through a copy of its own and is refused.
#include "QZConnection.h"
#include "QZDataSet.h"

#include <QByteArray>
#include <QPointer>

#include <functional>

class TQZJoinedWrite {
public:
    using TExtraWrite = std::function<void(TQZDataSet& dataSet, TUpdateKind kind)>;
    TQZJoinedWrite(TQZDataSet* dataSet, TExtraWrite extra);
    ~TQZJoinedWrite();
    TQZJoinedWrite(const TQZJoinedWrite&) = delete;
    TQZJoinedWrite& operator=(const TQZJoinedWrite&) = delete;

    // Whether extra raised (the save failed because of it).
    bool Failed() const { return m_failed; }

private:
    QPointer<TQZDataSet> m_dataSet;
    TQZDataSet::TUpdateRecordEvent m_previous;
    bool m_failed = false;
};

// The blob of the row of `table` whose `keyColumn` is `key` (empty when there
// is no row or the value is null). Raises EDatabaseError on failure.
QByteArray ReadBlob(TQZDatabase& link, const QString& table, const QString& keyColumn, const QString& key,
                    const QString& blobColumn);
// The first column of the first row a query with bound values answers, as
// bytes (a blob column); empty when there is none. Raises EDatabaseError.
QByteArray ReadBytes(TQZDatabase& link, const QString& sql, const QVariantList& params);
// Stores the blob in that row, adding the row when there is none. Raises
// EDatabaseError on failure (the failed statement is kept until the running
// transaction ends, as PostgreSQL needs).
void StoreBlob(TQZDatabase& link, const QString& table, const QString& keyColumn, const QString& key,
               const QString& blobColumn, const QByteArray& bytes);
