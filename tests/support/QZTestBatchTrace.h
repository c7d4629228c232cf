#pragma once
// What a batch run sent to the database, row by row, each with the row its
// progress window showed at that moment: a list's OnUpdateRecord adds the
// rows, Groups() tells how they went out.
#include <QList>
#include <QPair>
#include <QString>

struct TBatchTrace {
    struct TApplied {
        QString Row;
        int Shown = 0;
        bool operator==(const TApplied& o) const { return Row == o.Row && Shown == o.Shown; }
    };
    QList<TApplied> Applied;

    void Add(const QString& row, int shown) { Applied << TApplied{row, shown}; }
    bool Sent(const QString& row, int shown) const { return Applied.contains(TApplied{row, shown}); }
    bool IsEmpty() const { return Applied.isEmpty(); }
    void Clear() { Applied.clear(); }
    // The rows sent in each group, and the row shown when the group went.
    QList<QPair<int, int>> Groups() const
    {
        QList<QPair<int, int>> groups;
        for (const TApplied& a : Applied)
            if (groups.isEmpty() || groups.last().second != a.Shown)
                groups.append({1, a.Shown});
            else
                ++groups.last().first;
        return groups;
    }
};
