#pragma once
// The editable result set every window reads and edits its records through.
//
// A TQZDataSet runs one SELECT on a database link and keeps all its rows in
// memory, packed (a row is one run of bytes, decoded field by field when it
// is read, and only the fields read), so that a list of a hundred thousand
// rooms opens quickly and stays small, and a batch that edits a few columns
// of every row handles those columns, not the rows. It has the record life cycle of the program: browse, edit and
// insert states, posting into a change cache (cached updates) or straight to
// the database, applying the cache through the window's insert, modify and
// delete statements (TQZUpdateSQL, parameters :COL and :OLD_COL) in one
// transaction, cancelling it, bookmarks, locate and lookup, calculated and
// lookup fields, and the data-set events the query component chains.
//
// Field names are upper case on both back-ends. Numbers are read exactly
// (QSql::HighPrecision); a value written into a NUMERIC(p,s) field is rounded
// to s decimals before it is stored. A modify or delete statement that
// touches no row is an error (EUpdateNotApplied), never a silent success.
//
// Controls follow the data set through its signals (a data source relays
// them); DisableControls/EnableControls stops and resumes that, while the
// row structure signals that a grid model needs are always sent.
#include "QZConnection.h"
#include "QZConvertError.h"
#include "QZDbError.h"
#include "QZPackedRows.h"

#include <QDateTime>
#include <QHash>
#include <QMultiHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <vector>

class TQZDataSet;
class TQZUpdateSQL;

enum class TDataSetState { Inactive, Browse, Edit, Insert, Opening, CalcFields };

enum class TFieldType {
    Unknown,
    String,   // VARCHAR/CHAR
    Memo,     // TEXT
    SmallInt,
    Integer,
    LargeInt,
    Boolean,
    Float,    // DOUBLE
    BCD,      // NUMERIC(p,s): exact, kept as decimal text
    Date,
    Time,
    DateTime,
    Blob
};

enum class TFieldKind { Data, Calculated, Lookup };

enum class TUpdateStatus { Unmodified, Modified, Inserted, Deleted };
enum class TUpdateKind { Modify, Insert, Delete };
// What a failed update goes on with (chosen by the OnUpdateError handler).
enum class TUpdateAction { Fail, Abort, Skip, Retry, Applied };

enum TLocateOption { loCaseInsensitive = 1, loPartialKey = 2 };
using TLocateOptions = int;

// Misuse of a data set by the program (no such field, not in edit state ...).
class EDataSetError : public std::runtime_error {
public:
    explicit EDataSetError(const QString& message);
    QString Message() const { return m_message; }

private:
    QString m_message;
};

// A value that does not convert to its field's type ("abc" into a number
// field, "2008-13-40" into a date field). A date carries the conversion
// text the application's handler answers with the date-format hint.
class EFieldValueError : public EConvertError {
public:
    enum TKind { InvalidDate, InvalidNumber, InvalidInteger, InvalidBoolean };
    EFieldValueError(TKind kind, const QString& fieldName, const QString& text);
    TKind Kind() const { return m_kind; }
    QString FieldName() const { return m_field; }
    QString Text() const { return m_text; }

private:
    TKind m_kind;
    QString m_field;
    QString m_text;
};

// A modify or delete statement that found no row to change: another
// workstation has deleted the row or changed its key meanwhile.
class EUpdateNotApplied : public EDatabaseError {
public:
    // The native code carried by the error, so that the error handler can
    // recognise it among the back-ends' own codes.
    static inline const QString kNativeCode = QStringLiteral("QZ-ROW-NOT-FOUND");
    EUpdateNotApplied(TBackend backend, TUpdateKind kind, const QString& statement);
    TUpdateKind Kind() const { return m_kind; }

private:
    TUpdateKind m_kind;
};

// A number with more digits before its point than its NUMERIC(p,s) column
// holds (p - s). The writer refuses it before the statement goes, so that
// SQLite, which would keep it as given, refuses it as PostgreSQL does.
class EValueTooLarge : public EDatabaseError {
public:
    EValueTooLarge(TBackend backend, const QString& fieldName, const QString& statement);
    QString FieldName() const { return m_field; }

private:
    QString m_field;
};

// A position in a data set that survives inserts, deletes and sorting.
struct TQZBookmark {
    quint32 RowId = 0;
    int Hint = -1;
    bool IsValid() const { return RowId != 0; }
    bool operator==(const TQZBookmark& o) const { return RowId == o.RowId; }
};

class TQZField {
public:
    const QString& FieldName() const { return m_name; }
    TFieldType DataType() const { return m_type; }
    TFieldKind FieldKind() const { return m_kind; }
    // Declared length of a text column, 0 when unknown.
    int Size() const { return m_size; }
    // NUMERIC(p,s): p and s; s is -1 when the column has no fixed scale.
    int Precision() const { return m_precision; }
    int Scale() const { return m_scale; }
    // The table the column comes from, when the back-end tells it.
    QString Origin() const { return m_origin; }
    // Position among the data set's fields (0-based); setting it moves the field.
    int Index() const;
    void SetIndex(int index);

    bool IsNumeric() const;   // SmallInt, Integer, LargeInt, Float, BCD
    bool IsInteger() const;   // SmallInt, Integer, LargeInt
    bool IsDateTimeKind() const; // Date, Time, DateTime
    bool IsCalculated() const { return m_kind != TFieldKind::Data; }

    // Display properties (read by the grids and the field set-up of the query).
    QString DisplayLabel() const { return m_label.isEmpty() ? m_name : m_label; }
    void SetDisplayLabel(const QString& label);
    int DisplayWidth() const;
    void SetDisplayWidth(int width);
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible);
    QString DisplayFormat() const { return m_displayFormat; }
    void SetDisplayFormat(const QString& format);
    Qt::Alignment Alignment() const;
    void SetAlignment(Qt::Alignment alignment);
    bool Required() const { return m_required; }
    void SetRequired(bool required) { m_required = required; }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }
    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }

    // Lookup fields: the value of LookupResultField of the LookupDataSet row
    // whose LookupKeyFields equal this data set's KeyFields (";"-separated).
    QString KeyFields() const { return m_keyFields; }
    TQZDataSet* LookupDataSet() const { return m_lookupDataSet; }
    QString LookupKeyFields() const { return m_lookupKeyFields; }
    QString LookupResultField() const { return m_lookupResultField; }

    // The value in the current record (the edit buffer while editing).
    QVariant Value() const;
    bool IsNull() const;
    // Text as the program shows it: "12.5" for a NUMERIC 12.50, dates as
    // "yyyy-MM-dd" (with the time when it is not midnight), null as "".
    QString AsString() const;
    // AsString formatted with DisplayFormat (numbers) - what a grid shows.
    QString DisplayText() const;
    double AsFloat() const;
    int AsInteger() const;
    qint64 AsLargeInt() const;
    bool AsBoolean() const;
    QDateTime AsDateTime() const;
    QDate AsDate() const;
    // The value before the current edit (the stored value while browsing).
    QVariant OldValue() const;

    // Writing needs the data set in edit or insert state (or a calculated
    // field inside OnCalcFields). Values are converted to the field's type;
    // a value that does not convert raises EFieldValueError.
    void SetValue(const QVariant& value);
    void SetAsString(const QString& text);
    void SetAsFloat(double value);
    void SetAsInteger(qint64 value);
    void SetAsBoolean(bool value);
    void SetAsDateTime(const QDateTime& value);
    void Clear();

    // Runs after the value of the field has changed (synchronously).
    std::function<void(TQZField&)> OnChange;
    // Runs before a new value is stored; it may refuse by throwing.
    std::function<void(TQZField&, const QVariant& newValue)> OnValidate;

    TQZDataSet& DataSet() const { return *m_dataSet; }

    // Text of a stored value of this field, as AsString would give it.
    QString TextOf(const QVariant& value) const;
    // DisplayText of a stored value.
    QString DisplayTextOf(const QVariant& value) const;
    // The value converted to what this field stores (raises EFieldValueError).
    QVariant Normalized(const QVariant& value) const;

private:
    friend class TQZDataSet;
    friend class TQZRecordTexts;
    TQZField(TQZDataSet* dataSet, const QString& name, TFieldType type, TFieldKind kind);

    TQZDataSet* m_dataSet;
    QString m_name;
    TFieldType m_type;
    TFieldKind m_kind;
    int m_size = 0;
    int m_precision = 0;
    int m_scale = -1;
    QString m_origin;
    int m_column = -1;   // position in a stored row (data fields) or in the calculated values
    QString m_label;
    int m_width = -1;
    bool m_visible = true;
    QString m_displayFormat;
    int m_alignment = 0;
    bool m_required = false;
    bool m_readOnly = false;
    int m_tag = 0;
    QString m_keyFields;
    QPointer<TQZDataSet> m_lookupDataSet;
    QString m_lookupKeyFields;
    QString m_lookupResultField;
    int m_index = -1;    // position among the data set's fields
    // A lookup field's key fields, found once per layout of the fields, and
    // its results by record of the lookup data set (each worked out when
    // first met), kept while the lookup data set is unchanged.
    mutable std::vector<const TQZField*> m_lookupKeys;
    mutable bool m_lookupKeysFound = false;
    mutable std::vector<QVariant> m_lookupResults;
    mutable std::vector<char> m_lookupResultKnown;
    mutable const TQZDataSet* m_lookupResultsOf = nullptr;
    mutable quint64 m_lookupResultsVersion = 0;
};

// The rows of a data set, packed. Internal to the data-set layer.
class TQZRowArena;

// The texts of a record's fields, in field order, as AsString gave them when
// they were taken (TQZDataSet::RecordTexts): the computed fields' and the
// ones written in the record are taken at once, the others made when first
// read, from the row as it was then. Once its data set is closed or opened
// again, a text not read before is empty.
class TQZRecordTexts {
public:
    bool isEmpty() const { return m_fields.empty(); }
    qsizetype size() const { return qsizetype(m_fields.size()); }
    QString value(qsizetype index) const;
    void clear() { *this = TQZRecordTexts(); }

private:
    friend class TQZDataSet;
    QPointer<const QObject> m_dataSet;
    quint64 m_generation = 0;
    const char* m_row = nullptr;
    std::vector<const TQZField*> m_fields;
    mutable std::vector<QString> m_texts;
    mutable std::vector<char> m_have;
};

class TQZDataSet : public QObject {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(TQZDataSet&)>;
    using TUpdateErrorEvent =
        std::function<void(TQZDataSet&, const EDatabaseError&, TUpdateKind, TUpdateAction&)>;
    using TUpdateRecordEvent = std::function<void(TQZDataSet&, TUpdateKind, TUpdateAction&)>;

    explicit TQZDataSet(QObject* owner = nullptr);
    ~TQZDataSet() override;

    // --- the link and the statement ------------------------------------------
    // The database alias (the program's link by default).
    QString DatabaseName() const { return m_databaseName; }
    void SetDatabaseName(const QString& alias) { m_databaseName = alias; }
    // The link of DatabaseName; raises EDataSetError when none is open.
    TQZDatabase& Database() const;
    bool HasDatabase() const;

    // The SELECT, as lines. Changing it closes the data set.
    QStringList SQL() const { return m_sql; }
    QString SQLText() const { return m_sql.join(QLatin1Char('\n')); }
    void SetSQL(const QStringList& lines);
    void SetSQL(const QString& text) { SetSQL(QStringList{text}); }
    // Values for the "?" markers of the SELECT, in order. Without values the
    // statement is sent as it is (a colon inside a literal stays text).
    QVariantList Params() const { return m_params; }
    void SetParams(const QVariantList& params) { m_params = params; }

    // --- open and close --------------------------------------------------------
    void Open();
    void Close();
    bool Active() const { return m_state != TDataSetState::Inactive; }
    void SetActive(bool active) { active ? Open() : Close(); }
    // Runs the SELECT again and returns to the same row number.
    void Refresh();
    TDataSetState State() const { return m_inCalc ? TDataSetState::CalcFields : m_state; }
    bool IsEditing() const { return m_state == TDataSetState::Edit || m_state == TDataSetState::Insert; }

    // --- navigation --------------------------------------------------------------
    int RecordCount() const { return int(m_rows.size()); }
    bool IsEmpty() const;
    // 1-based number of the current record, 0 when there is none.
    int RecNo() const;
    void SetRecNo(int recNo);
    bool Bof() const { return m_bof; }
    bool Eof() const { return m_eof; }
    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance);

    // --- fields ------------------------------------------------------------------
    int FieldCount() const { return int(m_fields.size()); }
    TQZField* Fields(int index) const { return m_fields.at(size_t(index)).get(); }
    TQZField* FindField(const QString& name) const;
    // Raises EDataSetError when there is no such field.
    TQZField& FieldByName(const QString& name) const;
    QStringList FieldNames() const;
    // Calculated and lookup fields, declared before Open; they survive Close.
    TQZField& AddCalculatedField(const QString& name, TFieldType type, int size = 0);
    TQZField& AddLookupField(const QString& name, const QString& keyFields, TQZDataSet* lookupDataSet,
                             const QString& lookupKeyFields, const QString& lookupResultField,
                             TFieldType type = TFieldType::String);
    void RemoveField(const QString& name);

    // --- editing -------------------------------------------------------------------
    void Append();
    void Insert();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    // Asks the bound controls to write what the user typed into the record;
    // a value that does not convert is raised here.
    void UpdateRecord();
    // Bound controls report a failure to write while UpdateRecord runs.
    void SetUpdateRecordError(std::exception_ptr error)
    {
        if (!m_updateError)
            m_updateError = error;
    }
    // True when a field of the record being edited has been written.
    bool Modified() const { return m_modified; }
    // Takes the stored values of the named fields into the current record,
    // after another writer has changed those columns of its row: they are
    // read from the row of `table` whose `keyFields` hold the record's key
    // values (as they were before an edit), on the data set's link. The
    // record as stored, its values before the edit and, while it is being
    // edited, its edit buffer take them; no field counts as written, so the
    // user's other pending edits stay pending and a cancel keeps these
    // values (and so does a cached change of the record, old values too).
    // Raises EUpdateNotApplied when no such row is stored (a record being
    // inserted has none), EDataSetError for a field that is not a data field
    // or a name that is no plain identifier.
    void RefreshFields(const QStringList& names, const QString& table, const QStringList& keyFields);
    // The texts of the current record's fields (see TQZRecordTexts).
    TQZRecordTexts RecordTexts() const;
    // Fields may be written outside edit state only by the program's own
    // calculated fields; this says whether the data set can be changed now.
    bool CanModify() const { return Active() && !m_readOnly; }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }

    // --- the change cache --------------------------------------------------------
    bool CachedUpdates() const { return m_cachedUpdates; }
    // Switching it off while changes are pending raises EDataSetError.
    void SetCachedUpdates(bool cached);
    bool UpdatesPending() const;
    int PendingUpdateCount() const;
    TUpdateStatus UpdateStatus() const; // of the current record
    // Applies the cache through the update objects, in the order the changes
    // were made, in one transaction (a savepoint inside a transaction that is
    // already running), and on success clears it. On failure the database is
    // rolled back, the cache stays as it was and the error is raised.
    void ApplyUpdates();
    // Whether ApplyUpdates sends its changes a group at a time: runs of
    // modifies that change the same columns, and runs of inserts, each in
    // statements of many rows (TQZUpdateSQL::ApplyGroup; on SQLite row by
    // row through one statement kept prepared), while the data
    // set has one writer and no OnUpdateRecord. Each row keeps its own key
    // and old-value checks: a row that no longer holds what was read is
    // refused and made the current record, as a lone statement would, and
    // the error handler hears of it alike. For the batches and the imports,
    // whose changes come by the hundred.
    void SetGroupedApply(bool grouped) { m_groupedApply = grouped; }
    // The row whose change is being applied, a deleted one too (no longer
    // among the rows, so not the current one); invalid outside applying.
    TQZBookmark ApplyingRow() const { return {m_applyingId, -1}; }
    bool GroupedApply() const { return m_groupedApply; }
    // Kept for the callers that apply and commit in two steps: applying
    // already commits, so this only forgets changes marked as applied.
    void CommitUpdates();
    // Forgets the change of the current record only (it has been written by
    // other means).
    void CommitRecordUpdate();
    // Puts every cached change back as it was before (rows come back, new
    // rows go, values return). Discards an edit in progress.
    void CancelUpdates();
    // Puts the change of the current record back.
    void RevertRecord();
    // The same for the row of a bookmark, also when it has been deleted
    // (it comes back where it was).
    void RevertUpdate(const TQZBookmark& row);
    // Forgets the cached change of the row of a bookmark (written by other means).
    void ForgetUpdate(const TQZBookmark& row);
    // Takes the row of a bookmark, a new row posted into the cache whose
    // change is not applied, back into insert state with its values, where
    // it is shown, as it stood before its Post (no insert events run): a new
    // record whose apply was refused is still a new record. False, and
    // nothing changes, for any other row or while a record is being edited.
    bool ResumeInsert(const TQZBookmark& row);

    // The writer of the data set. Further writers may be added: each applies
    // its own statements (for example a subset of columns of another table
    // keyed by the old key values). Not owned.
    TQZUpdateSQL* UpdateObject() const { return m_updateObject; }
    void SetUpdateObject(TQZUpdateSQL* updateObject);
    void AddUpdateObject(TQZUpdateSQL* updateObject);
    void RemoveUpdateObject(TQZUpdateSQL* updateObject);
    QList<TQZUpdateSQL*> UpdateObjects() const;
    // Applies one change through every writer (used by OnUpdateRecord handlers
    // that want the default write plus their own).
    void ApplyThroughWriters(TUpdateKind kind);

    // --- bookmarks, locate, lookup ----------------------------------------------
    TQZBookmark GetBookmark() const;
    bool BookmarkValid(const TQZBookmark& bookmark) const;
    // False (and no move) when the row is gone.
    bool GotoBookmark(const TQZBookmark& bookmark);
    // Moves to the first row whose fields (";"-separated) equal the values.
    bool Locate(const QString& keyFields, const QVariantList& values, TLocateOptions options = 0);
    bool Locate(const QString& keyField, const QVariant& value, TLocateOptions options = 0)
    {
        return Locate(keyField, QVariantList{value}, options);
    }
    // The result fields (";"-separated; a QVariantList when several) of the
    // first matching row, without moving; null when none matches.
    QVariant Lookup(const QString& keyFields, const QVariantList& values, const QString& resultFields) const;
    // Row index (0-based) of the first match, -1 when none.
    int FindRow(const QString& keyFields, const QVariantList& values, TLocateOptions options = 0) const;

    // --- controls --------------------------------------------------------------------
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return m_disableCount > 0; }

    // --- rows without moving (grids, footers, export) ------------------------------
    // Number of rows a grid shows: the records plus the one being inserted.
    int VisibleRowCount() const;
    // Row index (0-based, in VisibleRowCount) of the current record, -1 when none.
    int CurrentRow() const;
    // Value of field `field` (a field index) in visible row `row`; the edit
    // buffer for the row being edited or inserted.
    QVariant RowValue(int row, int field) const;
    QString RowText(int row, int field) const;
    QString RowDisplayText(int row, int field) const;
    // The values of several fields (field indexes, in any order) of visible
    // row `row`, each as RowValue gives it, into `out` (one per field): the
    // stored ones found in one pass over the row, for the readers that go
    // through the rows a few columns at a time (footers).
    void RowValues(int row, const std::vector<int>& fields, std::vector<QVariant>& out) const;
    // Moves to a visible row (the row of a record; the inserted row is current already).
    void GotoRow(int row);

    // --- events ------------------------------------------------------------------------
    TNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
    TNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
    TNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    TNotifyEvent OnNewRecord, OnCalcFields;
    // A failed statement while applying: the handler chooses what follows
    // (Fail, the default, rolls back and raises the error).
    TUpdateErrorEvent OnUpdateError;
    // Replaces the default write of one change; set action Applied when done.
    TUpdateRecordEvent OnUpdateRecord;

    // Values of the change being applied, for update objects and handlers.
    QVariant NewValueOf(const QString& fieldName) const;
    QVariant OldValueOf(const QString& fieldName) const;
    QVariant NewValueOf(const TQZField& field) const;
    QVariant OldValueOf(const TQZField& field) const;

signals:
    void StateChanged();
    // A field of the current record changed (field set), or the record as a
    // whole (null: scrolled, cancelled, posted, reopened).
    void DataChanged(TQZField* field);
    // Controls write what the user typed (before a post).
    void UpdateDataRequested();
    // Bound controls resume following after EnableControls.
    void ControlsResumed();
    // Row structure for grid models (always sent).
    void RowsAboutToBeInserted(int first, int last);
    void RowsInserted(int first, int last);
    void RowsAboutToBeRemoved(int first, int last);
    void RowsRemoved(int first, int last);
    void AboutToReset();
    void Reset();
    void FieldsChanged();          // fields added, removed, moved or re-labelled (once, when controls resume)
    // A visible row's values changed (not sent while controls are disabled).
    void RowChanged(int row);
    void CurrentRowChanged(int row);

protected:
    // The query component hooks in here without touching the window's events.
    virtual void DoBeforeInsert();
    virtual void DoBeforeEdit();
    virtual void DoBeforePost();
    virtual void DoAfterOpen();
    virtual void DoAfterScroll();
    virtual void DoUpdateError(const EDatabaseError& error, TUpdateKind kind, TUpdateAction& action);
    // The statement Open sends for SQLText (a query may sort its texts).
    virtual QString OpenStatement() const { return SQLText(); }
    // Inside the transaction of ApplyUpdates, before its first change goes:
    // a query reads again (and holds) what its changes depend on; raising
    // refuses the whole apply, its cache staying as it was.
    virtual void DoBeforeApply() {}
    // The values of a data field that the pending changes store: those of
    // the new rows, and with `modifies` those a modify changes it to; each
    // once, as texts, sorted.
    QStringList PendingValues(const TQZField& field, bool modifies) const;
    // As RefreshFields, with the stored values read already (one for each
    // of the data fields, in their order).
    void TakeStoredValues(const QList<TQZField*>& fields, const QVector<QVariant>& values);

private:
    friend class TQZField;
    friend class TQZRecordTexts;
    friend class TQZUpdateSQL;

    // FieldsChanged, or once when the controls are enabled again.
    void NoteFieldsChanged();

    struct TRow {
        const char* Data = nullptr;
        quint32 Id = 0;
    };
    // Where the values of one packed row start, kept with the row they were
    // found in (so that a row replaced since is never read through them).
    struct TRowOffsets {
        const char* Row = nullptr;
        std::vector<unsigned> At;
        const std::vector<unsigned>* For(const char* row) const { return row && row == Row ? &At : nullptr; }
    };
    struct TChange {
        TUpdateStatus Status = TUpdateStatus::Unmodified;
        const char* Old = nullptr; // the stored values before the first change (none for new rows)
        quint64 Seq = 0;
        int DeletedAt = -1;        // record index a deleted row had
        bool AppliedInTransaction = false;
        // Found while the change was posted, so that applying it does not
        // look for its values again.
        TRowOffsets OldAt;
        TRowOffsets NewAt;
    };

    void SetState(TDataSetState state);
    void CheckActive() const;
    void CheckBrowseMode();
    void CheckEditing(const char* operation) const;
    void BuildFields(const class QSqlRecord& record);
    // After fields were added, removed or moved: positions, the index by
    // name and the lookup fields' keys follow.
    void FieldsRelaid();
    void FetchRows(class QSqlQuery& query);
    QVariant CurrentValue(const TQZField& field) const;
    QVariant OldFieldValue(const TQZField& field) const;
    void WriteField(TQZField& field, const QVariant& value);
    QVariant LookupValue(const TQZField& field, int row) const;
    QVariant LookupValueOfKey(const TQZField& field, const QVariantList& keys) const;
    // Lookup in two steps: the record (index) of the first row whose key
    // fields match, -1 when none, and the result fields of a record.
    int LookupRecord(const QString& keyFields, const QVariantList& values) const;
    QVariant LookupResult(const QString& keyFields, int record, const QString& resultFields) const;
    QVariant CalculatedValue(const TQZField& field, int row) const;
    void ComputeCalcFields(int row) const;
    int StoredColumnCount() const { return m_storedColumns; }
    const char* Encode(const QVector<QVariant>& values);
    QVector<QVariant> DecodeRow(const char* data) const;
    QVariant DecodeValue(const char* data, int column) const;
    const char* RowData(int recordIndex) const;
    // The edit buffer: a column's value, as written or as it was in the
    // row being edited (null for a new record).
    QVariant BufferValue(int column) const;
    void SetBufferValue(int column, const QVariant& value);
    void BeginBuffer(const char* base);
    void EndBuffer();
    // The record being edited or inserted, packed: the columns not read or
    // written are copied from the row as they are. Where its values start is
    // left in m_encodedAt.
    const char* EncodeBuffer();
    // Record index of a row id, -1 when no record has it.
    int RecordIndexOfId(quint32 id) const;
    // Records were inserted, removed or reordered: the index by id follows.
    void RowsMoved() { m_rowIndexValid = false; }
    int RecordIndexOfRow(int row) const; // visible row -> record index, -1 for the inserted row
    void EmitData(TQZField* field);
    void EmitScroll();
    void EmitRowChanged(int row);
    void MoveTo(int index);
    void ApplyOneNow(TUpdateKind kind, const char* values, const char* old,
                     const std::vector<unsigned>* valuesAt = nullptr, const std::vector<unsigned>* oldAt = nullptr);
    bool ApplyChange(TUpdateKind kind);
    // Changes of one group through the one writer; the ids of those applied
    // go to `applied`.
    void ApplyGroupOfChanges(TQZUpdateSQL& writer, TUpdateKind kind, const QString& text,
                             const std::vector<quint32>& ids, std::vector<quint32>& applied);
    // Makes a cached change the one being applied (and its row current);
    // false when its row is gone.
    bool SelectChange(quint32 id, TUpdateKind* kind);
    void BeginApplyValues(const char* values, const char* old, const std::vector<unsigned>* valuesAt = nullptr,
                          const std::vector<unsigned>* oldAt = nullptr);
    // The packed bytes of a data field are the same in the change being
    // applied as in the row it changes (false when none is applied).
    bool ApplyBytesSame(const TQZField& field) const;
    void EndApplyValues();
    void FinishApplied(const std::vector<quint32>& ids, bool joined);
    void ReleaseWriters();
    void ResetRows();
    quint32 NewRowId() { return ++m_lastRowId; }

    QString m_databaseName = kDataBaseAlias;
    QStringList m_sql;
    QVariantList m_params;
    TDataSetState m_state = TDataSetState::Inactive;
    std::vector<std::unique_ptr<TQZField>> m_fields;
    QHash<QString, TQZField*> m_fieldByName; // by upper-case name
    quint64 m_fieldsGeneration = 0;          // counts the times the fields were laid out
    int m_storedColumns = 0;
    int m_calcCount = 0;
    std::vector<TRow> m_rows;
    std::unique_ptr<TQZRowArena> m_arena;
    quint64 m_rowsGeneration = 0; // counts the times the arena was emptied
    // Record index by row id, rebuilt after records moved (not per change).
    mutable std::unordered_map<quint32, int> m_rowIndex;
    mutable bool m_rowIndexValid = false;
    quint32 m_lastRowId = 0;
    int m_cursor = -1;          // record index of the current record
    bool m_bof = true;
    bool m_eof = true;
    // Edit and insert state: the row being edited (none while inserting), and
    // the values read or written over it.
    const char* m_editBase = nullptr;
    TQZRowReader m_baseReader;
    mutable QVector<QVariant> m_buffer;       // kept between edits, its read or written values nulled
    mutable std::vector<char> m_bufferHave;   // empty while no record is edited
    std::vector<unsigned> m_encodedAt;        // of the row EncodeBuffer packed last
    int m_insertAt = -1;        // record index the new record goes to
    int m_cursorBeforeInsert = -1;
    bool m_modified = false;
    bool m_readOnly = false;
    // Calculated values of one row, computed on demand.
    mutable QVector<QVariant> m_calcValues;
    mutable int m_calcRow = -2;
    mutable quint32 m_calcRowId = 0;
    mutable const char* m_calcRowData = nullptr;
    mutable int m_calcReadRow = -1; // while OnCalcFields runs: the row fields read from
    mutable bool m_inCalc = false;
    // The current row, its values decoded as they are read.
    mutable TQZRowReader m_current;
    // The row last read by RowValue: a grid, a footer or an export reads the
    // cells of a row one after the other, each found from where the row's
    // values were found before.
    mutable TQZRowReader m_rowRead;
    // Change cache.
    bool m_cachedUpdates = false;
    std::unordered_map<quint32, TChange> m_changes;
    quint64 m_changeSeq = 0;
    TQZUpdateSQL* m_updateObject = nullptr;
    QList<QPointer<TQZUpdateSQL>> m_extraWriters;
    // Values of the change being applied.
    TQZRowReader m_applyNew;
    TQZRowReader m_applyOld;
    bool m_applying = false;
    // The link an apply runs on, found once for all its rows (none between applies).
    TQZDatabase* m_applyDb = nullptr;
    quint32 m_applyingId = 0;
    bool m_groupedApply = false;
    int m_disableCount = 0;
    std::exception_ptr m_updateError;
    bool m_pendingDataEvent = false;
    bool m_pendingStateEvent = false;
    bool m_pendingFieldsEvent = false;
    // The rows by key of one spelling of key fields, with those fields and
    // the result fields asked of it, resolved once while the rows stay.
    struct TLookupIndex {
        quint64 Version = 0;
        bool Valid = false; // every key field found
        std::vector<const TQZField*> Keys;
        QHash<QString, int> Rows; // the first row of each key
        QHash<QString, std::vector<const TQZField*>> Results; // null: no such field
    };
    mutable QHash<QString, TLookupIndex> m_lookupIndex;
    quint64 m_version = 0; // bumped on every change of the rows
};

// The transaction-aware form of ApplyUpdates for several data sets: all
// their caches are applied in one transaction, and cleared only when it
// commits. On failure nothing is written and every cache stays.
void ApplyUpdates(TQZDatabase& database, const QList<TQZDataSet*>& dataSets);

// The data set's controls stop following it for the guard's life (while its
// statement is replaced and it is opened again, so that they repaint once)
// and resume however the scope is left.
class TControlsDisabled {
public:
    explicit TControlsDisabled(TQZDataSet& dataSet) : m_dataSet(dataSet) { m_dataSet.DisableControls(); }
    ~TControlsDisabled() { m_dataSet.EnableControls(); }
    TControlsDisabled(const TControlsDisabled&) = delete;
    TControlsDisabled& operator=(const TControlsDisabled&) = delete;

private:
    TQZDataSet& m_dataSet;
};
