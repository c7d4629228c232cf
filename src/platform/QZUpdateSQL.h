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
//
// Another workstation may have changed the row since it was read. A modify
// therefore writes only the columns the change has changed: of its SET
// items of the form COL = :COL, those whose new value differs from the old
// one (the other items are always written), and its WHERE also requires
// each of those columns still to hold its old value (NULL-safe), the
// StampColumns excepted. Edits of different columns by two workstations
// both stand; an edit of a column that another workstation has changed
// since touches no row and raises EUpdateConflict, so that nothing stored
// is overwritten unseen. A change that changed nothing still touches its
// row (COL = COL), so that a row deleted meanwhile is reported.
#include "QZDataSet.h"

#include <QHash>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSqlQuery>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <vector>

// A modify whose row is still stored, but no longer as the change read it:
// another workstation has changed a column this change writes.
class EUpdateConflict : public EUpdateNotApplied {
public:
    using EUpdateNotApplied::EUpdateNotApplied;
};

// Whether two values of a field are the same stored value ("5000" and
// "5000.00" of a NUMERIC field are; NULL is only NULL).
bool SameStoredValue(const TQZField& field, const QVariant& a, const QVariant& b);

// What a writer refuses before it sends a value (EValueTooLarge): a number
// with more digits before its point than the field's NUMERIC(p,s) holds (the
// value already at the column's scale), and on SQLite one with more than 15
// significant digits, which it would not keep exactly.
bool FitsColumn(const TQZField& field, const QVariant& value);
bool HeldExactly(TBackend backend, const TQZField& field, const QVariant& value);

class TQZUpdateSQL : public QObject {
    Q_OBJECT
public:
    explicit TQZUpdateSQL(QObject* owner = nullptr);

    QStringList InsertSQL;
    QStringList ModifySQL;
    QStringList DeleteSQL;
    // A modify or delete statement that touches no row raises EUpdateNotApplied.
    bool RequireRow = true;
    // Columns a modify writes when they change but never compares: the
    // stamps of who edited the row last, which every edit changes.
    QStringList StampColumns{QStringLiteral("EDIT_NAME"), QStringLiteral("EDIT_DATE")};
    // The rows of other tables that go with a row the delete removes, in its
    // transaction: those whose Column holds the removed row's RowColumn (a
    // field of the data set). A delete that finds no row takes none of them.
    // The names are the program's own.
    struct TDeleteWith {
        QString Table;
        QString Column;
        QString RowColumn;
    };
    std::vector<TDeleteWith> DeleteWith;
    // The delete's WHERE reads other tables (a room's receipts): where the
    // back-end locks rows (TSqlDialect::LockRowsClause), the rows are locked
    // by a statement of their own first, so that the delete sees what a
    // workstation that held them meanwhile stored (a statement sees only
    // what was committed when it began).
    bool LockBeforeDelete = false;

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

    // --- changes a group at a time (TQZDataSet::SetGroupedApply) ---------------------------
    // A group of changes goes in statements of many rows (QZGroupedRows.h):
    // a modify as "UPDATE table SET ... FROM (VALUES (...), ...) AS QZ_V
    // WHERE ...", each row's WHERE with its own key and old-value checks,
    // RETURNING the keys it changed; an insert as "INSERT INTO table (...)
    // SELECT ... FROM (VALUES ...)"; a delete as "DELETE FROM table USING
    // (VALUES ...) AS QZ_V WHERE ... RETURNING" the keys it removed, its
    // DeleteWith rows taken in the same statement (and its lock, with
    // LockBeforeDelete, in the same round trip before it). Where the dialect
    // sends a group's rows apart (TSqlDialect::GroupsInOneStatement), the
    // group's one statement of a row is prepared once and run for each row
    // (a delete's DeleteWith rows after each row it removed).

    // The statement the change being applied sends, when it can go with
    // others: the changes of one group share it (a modify's text names the
    // columns it changed). Empty when it cannot: a statement that is not a
    // plain "UPDATE table SET ... WHERE COL = :PARAM ...", "INSERT INTO
    // table (...) VALUES (...)" or "DELETE FROM table WHERE COL = :PARAM
    // ...", or a value of a kind with no column type.
    QString GroupText(const TQZDataSet& dataSet, TUpdateKind kind) const;
    // Sends `count` changes whose GroupText is `text`; `select(i)` makes the
    // i-th the change being applied. The changes (by i) a modify did not
    // find as they were read, in order (none when RequireRow is off).
    // Raises EDatabaseError (EValueTooLarge with the row's change selected).
    std::vector<int> ApplyGroup(TQZDataSet& dataSet, TUpdateKind kind, const QString& text, int count,
                                const std::function<void(int)>& select) const;
    // Raises for the change being applied, sent as `text`, what Apply raises
    // for a modify that touched no row.
    [[noreturn]] void RaiseNotApplied(TQZDataSet& dataSet, TUpdateKind kind, const QString& text) const;

    // The table of the modify statement, when it is a plain "UPDATE table
    // SET ... WHERE ..." (empty otherwise).
    QString ModifiedTable() const;

    // The modify statement for the change the data set is applying (or its
    // current record): only the changed columns, each checked against its
    // old value (see above). The statement as it stands when it is not a
    // plain "UPDATE table SET ... WHERE ...".
    QString ChangedModify(const TQZDataSet& dataSet) const;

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
    // The same, on the data set's link already found.
    QString ChangedModify(const TQZDataSet& dataSet, TQZDatabase& db) const;
    // A modify statement taken apart at its top level.
    struct TSetItem {
        QString Text;
        QString Column; // COL of an item COL = :COL, else empty
    };
    struct TModifyShape {
        QString Source;
        bool Valid = false;
        QString Head; // "UPDATE table"
        QString Table;
        std::vector<TSetItem> Items;
        QString Where;
        // The statements built, by which items are data fields and which of
        // them changed, while the fields, the back-end and the stamps stay.
        QPointer<const QObject> For;
        quint64 Generation = 0;
        TBackend Backend = TBackend::SQLite;
        QStringList Stamps;
        QHash<QPair<quint64, quint64>, QString> Built;
        // The items' data fields (null for any other item), while the data
        // set's fields stay as they were laid out.
        QPointer<const QObject> FieldsFor;
        quint64 FieldsGeneration = 0;
        std::vector<const TQZField*> Fields;
    };
    const TModifyShape& Shape(const QString& text) const;
    // A statement's lines joined, as the writer reads them (kept while the
    // lines stay as they are).
    const QString& StatementText(TUpdateKind kind) const;
    struct TJoined {
        QStringList Lines;
        QString Text;
        bool Made = false;
    };
    mutable TJoined m_joined[3];
    // Whether the row the modify was meant for is stored still (its WHERE
    // without the old-value checks finds it).
    bool RowStillStored(TQZDataSet& dataSet) const;

    mutable TModifyShape m_shape;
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

    // A statement of a group, taken apart once for the data set's fields.
    struct TGroupPlan {
        bool Valid = false;
        QString Head; // up to the rows of VALUES
        QString Tail; // after them
        bool Flag = false; // an insert: column1 is 1 in a row of the group, NULL in a filler
        std::vector<std::pair<const TQZField*, bool>> Params; // field, old value
        std::vector<TColumnType> Types;
        // A modify's keys as RETURNING gives them: the field whose value
        // the row has after the change, and whether its old value.
        std::vector<std::pair<const TQZField*, bool>> Keys;
        int Rows = 0; // the most rows a statement takes
        // A delete's lock (LockBeforeDelete), sent ahead of it: up to the
        // rows of VALUES, and after them.
        QString LockHead;
        QString LockTail;
        // Rows sent apart: the statement of a row with "?" markers, and its values.
        QString Lone;
        std::vector<std::pair<const TQZField*, bool>> LoneParams;
        // A delete's DeleteWith statements of a row, each with the field whose old value it takes.
        std::vector<std::pair<QString, const TQZField*>> LoneWith;
        std::map<int, QString> Texts; // by rows
        std::map<int, std::shared_ptr<QSqlQuery>> Queries;
    };
    TGroupPlan& GroupPlan(const TQZDataSet& dataSet, TUpdateKind kind, const QString& text, TQZDatabase& db) const;
    // A group whose rows are sent apart (TGroupPlan::Lone); as ApplyGroup.
    std::vector<int> ApplyRowByRow(TQZDataSet& dataSet, const TGroupPlan& plan, const QString& text, int count,
                                   const std::function<void(int)>& select, bool checkRows) const;
    mutable QHash<QString, TGroupPlan> m_groupPlans;
    mutable QPointer<const QObject> m_groupPlansFor;
    mutable quint64 m_groupPlansGeneration = 0;
    mutable TBackend m_groupPlansBackend = TBackend::SQLite;
};
