#pragma once
// A data set's writer: the window's insert, modify and delete statements.
//
// Each statement is kept as lines, one clause a line, for example
//   update SYS_PRINT_NAME_TABLE
//   set
//   PRINT_NAME = :PRINT_NAME
//   where
//   PRINT_INDEX = :OLD_PRINT_INDEX
// A parameter :COL takes the new value of field COL of the row being applied,
// :OLD_COL its value before the change (the names are case-insensitive). The
// values always travel as bound values.
#include "QZDataSet.h"

#include <QObject>
#include <QSqlQuery>
#include <QStringList>

#include <memory>
#include <vector>

class TQZUpdateSQL : public QObject {
    Q_OBJECT
public:
    explicit TQZUpdateSQL(QObject* owner = nullptr);

    QStringList InsertSQL;
    QStringList ModifySQL;
    QStringList DeleteSQL;
    // A modify or delete statement that touches no row raises EUpdateNotApplied.
    bool RequireRow = true;

    QStringList& SQL(TUpdateKind kind);
    const QStringList& SQL(TUpdateKind kind) const;
    void CopyFrom(const TQZUpdateSQL& other);
    // The statements of whole rows of one table: insert every column, modify
    // every column and delete, both keyed by the old values of the key
    // columns. The names come from the program's own definitions.
    void SetRowStatements(const QString& table, const QStringList& columns, const QStringList& keyColumns);

    // Runs the statement of `kind` for the change the data set is applying
    // (or, outside applying, for its current record) on the data set's link.
    // False when the statement is empty. Raises EDatabaseError on failure.
    bool Apply(TQZDataSet& dataSet, TUpdateKind kind) const;

    // Forgets the statements kept prepared while a cache is applied.
    void Release() const;

    // The statement with each :NAME replaced by "?" (literals and quoted
    // names left alone, "::" casts too), and the names in order, upper case.
    // With `numbered`, the n-th becomes the placeholder NumberedMarker(n).
    static QString ParseParams(const QString& sql, QStringList* names, bool numbered = false);
    // ":QZP1", ":QZP2" ... for the first, second ... parameter (0-based n):
    // QtSql binds a value by a name made once faster than by a position, for
    // which it makes a name at every value (on a row of sixty columns more
    // than the statement itself costs).
    static QString NumberedMarker(int n);

private:
    // One statement read once for all the rows of an apply (the link keeps
    // it prepared on the server).
    struct TPrepared {
        QString Connection;
        QString Text;
        QString Statement; // with "?" markers
        const TQZDataSet* DataSet = nullptr;
        std::vector<std::pair<const TQZField*, bool>> Params; // field, old value
        std::shared_ptr<QSqlQuery> Query;
    };
    mutable TPrepared m_prepared[3];
};
