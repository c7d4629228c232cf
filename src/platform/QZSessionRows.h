#pragma once
// Reads that every window opening repeats with the same values (a user's
// rights, grid layouts, decimal settings): their rows are kept for the
// link's session and read again once a statement of this program has
// written one of the tables they read (QZTableChanges.h), or the link has
// opened again. What another workstation changes meanwhile is read at the
// next logon.
//
//   auto rows = SessionRows(link, "SELECT ... FROM SYS_RIGHT_TABLE WHERE USE_ID = ?", {user},
//                           {"SYS_RIGHT_TABLE"});
//   for (int r = 0; r < rows->Count(); ++r) ... rows->Text(r, 0) ...
#include "QZConnection.h"

#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>

class TQZRows {
public:
    int Count() const { return int(m_rows.size()); }
    int Columns() const { return int(m_names.size()); }
    // The column of a name (upper case), -1 when there is none.
    int Column(const QString& name) const;
    QVariant Value(int row, int column) const { return m_rows.at(row).value(column); }
    // The value as the program shows it (FieldText of the query it came from).
    QString Text(int row, int column) const;

private:
    friend std::shared_ptr<const TQZRows> SessionRows(TQZDatabase&, const QString&, const QVariantList&,
                                                       const QStringList&);
    QStringList m_names;
    QVector<bool> m_numeric;
    QVector<QVariantList> m_rows;
};

// The rows of `sql` with `params` on the link, kept while none of `tables`
// has been written. Raises EDatabaseError when the read fails (nothing is
// kept then).
std::shared_ptr<const TQZRows> SessionRows(TQZDatabase& link, const QString& sql, const QVariantList& params,
                                           const QStringList& tables);
// Forgets every kept read (a new logon, say).
void ForgetSessionRows();
