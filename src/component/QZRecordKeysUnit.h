#pragma once
// The keys of records written in bulk (the room and client imports, the
// copy of a region): a prefix, the server's time stamp "yymmddhhnnss" (read
// once) and a running suffix without leading zeros. A stamp carries at most
// 1,000 suffixes (0 … 999, counted from the first one the caller gives and
// wrapping after the last), fewer when the key column is too narrow for
// three digits after the prefix and the stamp (a client key of workstation
// 12 keeps two: 100 a stamp); after the last one the next second's stamp is
// taken, without waiting for the clock, and a stamp that stored keys of the
// table already begin with (another bulk write or a typed record of the same
// second) is passed over, so a key is never repeated.
#include <QDateTime>
#include <QSet>
#include <QString>

#include <utility>

class TQZDataSet;
class TQZDatabase;

// The key of a new record of kind "T" (a receipt, an instalment, a status):
// `prefix`, this workstation's number (SessionComputerID, so that two
// workstations never make the same key in the same second) and the server's
// time stamp "yymmddhhnnss". When a key of `table` already begins with that
// (another record of this workstation within the second) the first free
// suffix after it is taken (0-9, then A-Z), and when none fits in the
// column the next second's stamp; the clock is read once and never waited
// for. With `taken` (a key drawn before and found stored meanwhile) the
// next free key after it is drawn, without reading the clock again.
QString NextStampKey(TQZDatabase& db, const QString& table, const QString& field, const QString& prefix,
                     const QString& taken = {});
// The (table, column) names of the numbering lock (TSqlDialect::
// NumberingLockSql) that makes every other session drawing NextStampKey keys
// of the same table, column, prefix and workstation number wait until the
// transaction ends: the sessions of one terminal server share the number, and
// keys of one second would meet. Taken before the key is checked and drawn
// again, it keeps the key free until the record is inserted; sessions of
// other workstations never wait for it.
std::pair<QString, QString> StampKeyLockName(const QString& table, const QString& field, const QString& prefix);

class TBulkRecordKeys {
public:
    // `target` gives the connection; `table` and `field` are where the keys
    // are stored (the program's own names).
    TBulkRecordKeys(TQZDataSet& target, const QString& table, const QString& field, const QString& prefix,
                    int firstSuffix = 0);
    QString Next();

private:
    QString Head() const;
    bool Taken(const QString& head) const;

    TQZDataSet& m_target;
    QString m_table, m_field, m_prefix;
    QDateTime m_stamp;
    int m_first = 0;
    int m_perStamp = 1000; // suffixes a stamp carries
    int m_used = -1; // keys of the current stamp; -1 before the first
    QString m_head;  // the current stamp's head, made once for its keys
    // The stamps stored keys begin with, read for one hour at a time.
    mutable QString m_hourRead;
    mutable QSet<QString> m_storedHeads;
};
