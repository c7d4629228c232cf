#pragma once
// TQZQuery: the query component through which every window reads and edits
// its records. It is an editable data set with the program's record life
// cycle laid over it: OpenData, AppendRecord, EditRecord, SaveRecord,
// CancelRecord, DeleteRecord, CheckRecord and CloseData enforce the rules the
// window declares in its definition arrays: which columns exist and how they
// are shown and validated (TFieldsData), which lookups must find or must not
// find a row before a save (TCheckData), which values a new record receives
// (TInsertData, including the running numbers) and which columns every edit
// stamps (TEditData).
//
// Refusals end with a message and a silent abort (EAbort); the caller's
// remaining statements are skipped. A save or delete reports completion in
// Saved, which becomes true only once the write is applied and committed.
// A saved modify leaves the record as it is stored: what another
// workstation stored meanwhile in the columns the edit left alone is shown
// with the edit's own columns.
#include "QZDataSet.h"
#include "QZGridLinkUnit.h"
#include "QZSessionUnit.h"
#include "QZUpdateSQL.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <optional>
#include <vector>

class TQZDataSource;

enum TTableType { ttDefault, ttParadox, ttDBase, ttFoxPro, ttASCII };

// One column of a window: shown by the grids, searched by the find dialogs,
// validated on save.
struct TFieldsData {
    QString FieldName;
    QString DisplayLabel;
    // Characters; 0 keeps the field's width, -1 shows the column with width
    // 0, -2 hides the grid column.
    int DisplayWidth = 0;
    bool LedgerCell = false;
    int LedgerDigits = 0;
    QString SumField;
    QString Footer;          // "@Sum", "@Count" or a text such as "合计:"
    QString CountFormat;
    QString FooterDecimals;
    QString FooterRoundRule;
    QString TypeCode;        // "C" text, "N" number, "D" date, or another code
    QString ValueList;
    QString TableAlias;
    QString FindType;
    QString LookupTable;
    QString LookupKey;
    QString LookupField;
    bool Required = false;
    QPointer<QWidget> EditControl;
    bool Visible = true;
    QString Extra;           // carried for the windows
};
using TFieldsDataArray = std::vector<TFieldsData>;

struct TCheckFieldsData {
    QString FieldName;       // field of this query
    QString CheckFieldName;  // column of the checked table
    QString OldValue;        // the field's value at the start of an edit
    QString FixedValue;      // compared instead of the field's value when set
    QString TypeCode;        // "N", "C" or "D"
};

struct TCheckData {
    std::array<TCheckFieldsData, 11> Keys;
    QString Message;
    QString CopyFields;      // comma-separated fields that receive the found row's columns
    QString FocusField;
    QString ExtraWhere;      // condition text appended after the key conditions
    bool Flag6 = false;      // not consulted
    QPointer<QWidget> FocusControl;
    QString SQL;             // up to and including its WHERE
    bool Unique = false;     // true: a found row fails; false: a missing row fails
    bool SkipIfEmpty = false;
    bool Ask = false;
    bool Flag12 = false;     // not consulted
    // The field's value is the user's: never drawn again when it is taken
    // (with Ask the user is asked about it instead).
    bool NoRenumber = false;
    QVariantList ExtraParams; // values of "?" markers in ExtraWhere
};
using TCheckDataArray = std::vector<TCheckData>;

struct TInsertData {
    QString FieldName;
    QString DisplayName;
    QString Where;
    int Length = 0;
    QString Value;
    QPointer<TQZDataSet> SourceDataSet;
    QString Kind;            // "A", "T", "L", "B", "C", "Y", "M" or "D"
    QString Prefix;
};
using TInsertDataArray = std::vector<TInsertData>;

struct TEditData {
    QString FieldName;
    QString OldValue;
    QString Value;
};
using TEditDataArray = std::vector<TEditData>;

class TQZQuery : public TQZDataSet {
    Q_OBJECT
public:
    // The owner is the form whose controls the query focuses and colours.
    explicit TQZQuery(QObject* owner = nullptr);
    ~TQZQuery() override;

    // --- published properties -----------------------------------------------------
    QString TableName() const { return m_tableName; }
    // A name that differs from the current one also sets the SQL text to
    // "SELECT  *  FROM  " + the name.
    void SetTableName(const QString& name);
    // Stores the name only (as while a form resource is read).
    void StoreTableName(const QString& name) { m_tableName = name; }
    TTableType TableType = ttDefault;
    // True unless inactive or still opening.
    bool Active() const;
    void SetActive(bool active) { active ? Open() : Close(); }
    QString ActiveControl;
    TSqlType SqlType = urSql_Server;
    quint32 ColorOnFocus = 0;
    bool ActiveStatus = false;
    // Each call appends one word to the edit-status list / the end-status list.
    void SetStatusEditValue(const QString& word);
    void SetStatusEditEndValue(const QString& word);
    const std::optional<QStringList>& EditStatusList() const { return m_editStatus; }
    const std::optional<QStringList>& EndStatusList() const { return m_endStatus; }
    QPointer<TQZQuery> QyMaster;
    QPointer<TQZQuery> QyDetail;
    QString KeyValue;
    QString DetailTable;
    IQZDBGrid* DBGride = nullptr;
    IQZNDBGrid* DBNGride = nullptr;
    QString DetailDError;
    QPointer<TQZDataSource> QZDS;
    QString StatusMsg;
    bool UpDateTable = false;
    bool NotEdit = false;

    // --- public fields ------------------------------------------------------------------
    bool ProgramEdit = false;
    // While set, an edit and its save leave the window's controls as they
    // are (its data source in browse, its grid enabled, no control focused),
    // but unlike ProgramEdit the record's rules and checks run as for any
    // edit. Set it for one edit with TQZNoControlUpdate.
    bool NoControlUpdate = false;
    bool NoDeleteConfirm = false;
    // The before-delete hook reads the stored status again and refuses in
    // its own words: the delete leaves the stored status to it.
    bool DeleteHookReadsStatus = false;
    bool DeferApply = false;
    bool ApplyBySQL = false;
    bool InsertIfMissing = false;
    bool Saved = false;
    // One-shot: the next SaveRecord of a query with cached updates only
    // posts the row into the query's own rows. Nothing is generated, sent or
    // left pending, so the row never reaches the database (the results of
    // the statistics are built this way). Cleared by SaveRecord and
    // CancelRecord.
    bool LocalPost = false;
    QString YearMonth;
    QString Day;
    QString UserName;
    QString WorkDate;
    // The text of every field, in field order, taken at each edit and delete.
    TQZRecordTexts OldValues;
    // Runs in SaveRecord once the record's checks have passed and before
    // anything is written or a transaction begins: the place for a question
    // to the user, which must not hold the database while it is read.
    // Throwing EAbort refuses the save and leaves the record as it is.
    std::function<void(TQZQuery&)> OnSaveChecked;
    // The order the named fields take after every open, from the first
    // position on (as a designed query keeps its fields); fields not named
    // follow in the statement's order. The user's grid layout still applies.
    QStringList FieldOrder;

    // --- definition arrays (kept by reference; the window owns them) --------------------
    void SetFieldsData(TFieldsDataArray& data) { m_fieldsData = &data; }
    void SetCheckData(TCheckDataArray& data) { m_checkData = &data; }
    void SetInsertData(TInsertDataArray& data) { m_insertData = &data; }
    void SetEditData(TEditDataArray& data) { m_editData = &data; }
    TFieldsDataArray* FieldsData() const { return m_fieldsData; }
    TCheckDataArray* CheckData() const { return m_checkData; }
    TInsertDataArray* InsertData() const { return m_insertData; }
    TEditDataArray* EditData() const { return m_editData; }

    // --- the record life cycle --------------------------------------------------------------
    void OpenData();
    void CloseData();
    void AppendRecord();
    void EditRecord();
    void CancelRecord();
    void SaveRecord();
    void DeleteRecord();
    void CheckRecord(const QString& status);

    // --- the steps, for windows that drive them -------------------------------------------
    bool ValidateRecord();
    // The check's statement with "?" markers (params receive the values);
    // empty to skip the check.
    QString BuildCheckWhere(int checkIndex, bool& changed, QVariantList* params = nullptr);
    // The key conditions of the current record with "?" markers (empty when
    // they cannot be formed); also refreshes the write-back statements.
    QString BuildUpdateSQL(QVariantList* params = nullptr);
    bool ApplyUpdateSQL(const QString& conditions, const QVariantList& params, bool modifying);
    bool FillInsertData();
    bool FillInsertValue(int index, bool renumbering);
    bool RenumberField(const QString& fieldName);
    bool DeleteDetail();
    bool DeleteBySQL(const QString& conditions, const QVariantList& params);
    void SetupFooters();
    void ApplyFieldsData();
    // The footer sums of the grid again (each save recalculates them).
    void RecalculateFooters();

    // The write-back data set of the statement path (for tests and diagnostics).
    TQZDataSet& WriteBack() { return *m_writeBack; }

protected:
    void DoUpdateError(const EDatabaseError& error, TUpdateKind kind, TUpdateAction& action) override;
    // The rows the pending changes are stored under (QZParentRowsUnit.h):
    // each parent a new row or a moved one names, read again and locked,
    // all in one statement; when one is gone, the stale-row message and
    // EParentRowGone. A parent the table's own new rows bring is there.
    void DoBeforeApply() override;
    // The lists sort their Chinese text columns by pinyin.
    QString OpenStatement() const override;

private:
    enum class TStatusOp { Insert, Edit, Delete };
    struct TRetryInsert {};

    void TakeOverEvents();
    void BeforeInsertRule(TQZDataSet& ds);
    void BeforeEditRule(TQZDataSet& ds);
    QString StatusText() const;
    static bool IsBlank(const QString& status) { return status.trimmed().isEmpty(); }
    bool StatusClosed(const QString& status) const;
    QString MasterRefusal(TStatusOp op) const;
    void CheckStoredStatus(const QString& conditions, const QVariantList& params, TStatusOp op);
    // Inside the save's transaction: the rows the record is stored under
    // (QZParentRowsUnit.h), read again and locked; after the stale-row
    // message, a silent abort when one is gone.
    void CheckParentRows();
    // Inside the delete's transaction, before its rules run: the record's
    // own row locked, when other rows are stored under rows of its table.
    void LockParentRow(const QString& conditions, const QVariantList& params);
    void FocusActiveControl();
    void ColorActiveControl();
    void FocusFieldControl(const QString& fieldName);
    void FocusCheckControl(const TCheckData& check);
    void UpdateGridsEnabled();
    void FinishSave();
    void FinishCancel();
    void WriteRecord(const QString& conditions, const QVariantList& params, bool modifying);
    void PostAndApply(bool apply);
    void RememberRefusedChange();
    bool StatementWrite(const QString& conditions, const QVariantList& params, bool modifying);
    bool HasNumberedEntries() const;
    bool RedrawNumbers();
    // The fields of the numbered entries (running numbers and time stamps),
    // sorted; with `locked`, only those drawn under the numbering lock (the
    // running numbers: a time-stamp key carries the workstation's number,
    // and takes the next free suffix when it is taken).
    QStringList NumberedFields(bool locked = false) const;
    // Inside the transaction of a new record's save: makes the other
    // workstations wait before they draw a number of the same columns.
    void LockNumbering();
    // The window's uniqueness checks of the numbered fields, run again after
    // LockNumbering (renumbering once, as the validation does); false after
    // the check's message.
    bool RecheckNumbers();
    void RecoverEdit();
    // The key conditions of the record with "?" markers, from its values
    // before the edit (`useOld`) or as they are.
    QString KeyConditions(bool useOld, QVariantList& values) const;
    // The stored row shown after a modify (WriteRecord): the values of the
    // data fields the record leaves as they were read, from a stored row of
    // its table or read again by the writer's key, taken into the record
    // once it is saved.
    void TakeKeptValues(const TQZDataSet& stored);
    void ReadKeptValues();
    void ShowKeptValues();
    void FillOldValues();
    void RememberCheckKeys();
    QString CheckKey(int index) const;
    QWidget* FindControl(const QString& name) const;

public:
    // A column compared by the WHERE of the modify statement.
    struct TKeyColumn {
        QString Name;
        bool Safe = false; // letters, digits and "_" (IsSafeColumnName)
    };

private:

    QString m_tableName;
    std::optional<QStringList> m_editStatus;
    std::optional<QStringList> m_endStatus;
    TFieldsDataArray* m_fieldsData = nullptr;
    TCheckDataArray* m_checkData = nullptr;
    TInsertDataArray* m_insertData = nullptr;
    TEditDataArray* m_editData = nullptr;
    std::unique_ptr<TQZDataSet> m_writeBack;
    std::unique_ptr<TQZUpdateSQL> m_writeBackUpdate;
    QObject* m_form = nullptr;
    // The window's handlers, taken over at the first OpenData.
    TNotifyEvent m_winBeforeInsert, m_winBeforeEdit, m_winAfterOpen, m_winBeforePost, m_winAfterScroll;
    bool m_takenOver = false;
    bool m_opening = false;
    bool m_beforePostDone = false;
    bool m_internalEdit = false;   // a re-edit of the component's own (renumbering)
    bool m_recoverEdit = false;    // an update error asked for the record back in edit
    bool m_allowInsertRetry = false;
    bool m_numberChecksInSave = false; // a new record's number is checked inside the save's transaction
    bool m_parentsChecked = false;  // the record's save has read its parents for the apply
    QString m_deleteKey;
    // The record whose apply was refused while its change stayed cached.
    TQZBookmark m_refusedChange;
    QString m_acceptedCheck;
    QStringList m_layoutOrder;
    // The key columns of the writer's modify statement, as last read from
    // m_keyColumnsSource (see BuildUpdateSQL).
    bool m_keyColumnsRead = false;
    QStringList m_keyColumnsSource;
    std::optional<std::vector<TKeyColumn>> m_keyColumns;
    struct TKeptValues {
        bool Wanted = false;      // a modify is being written
        QList<TQZField*> Fields;  // left as they were read, in the stored row,
        QVector<QVariant> Stored; // and their values there
    };
    TKeptValues m_kept;
};

// The one-shot switches of a query (ProgramEdit, DeferApply,
// NoDeleteConfirm, LocalPost) set for one operation and cleared again when
// the scope is left, whichever way it is left:
//
//     TQueryFlags quiet(rooms, TQueryFlags::ProgramEdit | TQueryFlags::NoDeleteConfirm);
//     rooms.DeleteRecord();
class TQueryFlags {
public:
    enum TFlag { ProgramEdit = 1, DeferApply = 2, NoDeleteConfirm = 4, LocalPost = 8 };
    TQueryFlags(TQZQuery& query, int flags) : m_query(query), m_flags(flags) { Set(true); }
    ~TQueryFlags() { Set(false); }
    TQueryFlags(const TQueryFlags&) = delete;
    TQueryFlags& operator=(const TQueryFlags&) = delete;

private:
    void Set(bool on)
    {
        if (m_flags & ProgramEdit)
            m_query.ProgramEdit = on;
        if (m_flags & DeferApply)
            m_query.DeferApply = on;
        if (m_flags & NoDeleteConfirm)
            m_query.NoDeleteConfirm = on;
        if (m_flags & LocalPost)
            m_query.LocalPost = on;
    }
    TQZQuery& m_query;
    int m_flags;
};

// Sets NoControlUpdate of a query for its own lifetime.
class TQZNoControlUpdate {
public:
    explicit TQZNoControlUpdate(TQZQuery& query) : m_query(query), m_was(query.NoControlUpdate)
    {
        query.NoControlUpdate = true;
    }
    ~TQZNoControlUpdate() { m_query.NoControlUpdate = m_was; }
    TQZNoControlUpdate(const TQZNoControlUpdate&) = delete;
    TQZNoControlUpdate& operator=(const TQZNoControlUpdate&) = delete;

private:
    TQZQuery& m_query;
    bool m_was;
};

// A name from a definition used in a statement: letters, digits and "_",
// optionally with a table alias ("B.ROOM_ID").
bool IsSafeColumnName(const QString& name);
