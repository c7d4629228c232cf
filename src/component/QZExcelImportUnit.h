#pragma once
// The one workbook importer: rows of the first sheet of a workbook become new
// records of a window's own query, through a stored mapping of sheet columns
// onto the target's columns. Rooms (the property browser's room list) and
// viewing clients (the viewing-client window's client list) each bring a
// TExcelImportDefinition, the table of what differs between them; the engine,
// the import window and the mapping dialog (QZExcelIntoFormUnit.h,
// QZExcelFieldFormUnit.h) are the same for both.
//
// A run is all or nothing. Every non-blank row of the sheet (a row whose
// cells, trimmed, are all empty is skipped, wherever it stands) is appended
// to the target query, so that its insert values and its new-record and save
// rules run for it, and its values are checked against the target's columns
// on the way: a date column takes only a date, a number column only a number
// that fits its precision, a text column only a text that fits its length, a
// looked-up column only a name it knows, and the definition's unique column
// (the room number) must be new in the node and in the sheet. The record as
// it would be written (with its insert values and what the target's rules
// derive) is then held against what the database refuses: a required
// column left empty, a text longer than its column, a number its column
// does not hold or (on SQLite, beyond 15 digits) not exactly. Each refused
// value is one line "第" + row + "行“" + header + "”列：" + reason, the row as
// the spreadsheet numbers it; a row whose append or save fails is listed with
// the definition's failure entry. The records go into the query's change
// cache only, and only when no row was refused or failed is the cache
// written, in one transaction; otherwise nothing is written and the target's
// list is put back as it was. The records of a run are staged in the run's
// own memory (the target's cache), never in a table other workstations share.
//
// Record keys: the definition's prefix (and this workstation's number, when
// the definition asks for it), the server's time stamp and a running suffix
// from 0 (TBulkRecordKeys, QZRecordKeysUnit.h). A target's numbered insert
// values (kinds "C", "Y", "M", "D") are drawn for the run's first record and
// counted on from it for the rest, since none is stored before the run ends.
//
// A definition may save through the target's own save rules (QuietSave
// off): its checks, its before-post rules and its question before a save
// then run for every record. A record the user declines at such a question
// (the rule throws EImportRowDeclined) is left out of the run, which goes
// on; the row is listed by its failure entry among the run's declined rows.
// The one check that is not run once a record is the target's uniqueness
// check of the key alone: the keys are drawn free, and should another
// workstation store one of them meanwhile, the run's write fails as a whole.
// While a run stages its records the target's grids are left alone (not
// enabled, disabled or totalled once a record); they are totalled at its end.
#include "QZQueryUnit.h"
#include "QZWorkbookReader.h"

#include <QString>
#include <QStringList>

#include "QZDbError.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TQZDataSet;

// One stored pair: a sheet column (its header as the reader names it) and
// the target column it fills.
struct TImportPair {
    QString SheetColumn;
    QString TargetField;
};
using TImportPairs = std::vector<TImportPair>;

// A target field offered in the mapping dialog: its caption and its name.
struct TImportOffer {
    QString Caption;
    QString Field;
};
using TImportOffers = std::vector<TImportOffer>;

// A column that is shown by name and stored by key (the room model): the
// sheet gives the name, the key column gets the key of the first row the
// statement finds.
struct TImportLookup {
    QString Field;       // the mapped field ("ROOM_MODEL")
    QString KeyField;    // the stored field ("MODEL_RECORD_ID")
    QString Sql;         // the key of a name; "?" markers for the values of Params
    // The statement's values for a name typed in the sheet and the import's node.
    std::function<QVariantList(const QString& name, const QString& nodeId)> Params;
    QString Unknown;     // the refusal of a name it does not find
};

// Thrown by a target's save rule when the user chose not to save the record
// (the run leaves it out and goes on).
class EImportRowDeclined : public EAbort {};

// The rules of one run that are the target's own, made once per run for the
// node (what is the same for every row is read then) and freed when the run
// ends.
class IImportRowRules {
public:
    virtual ~IImportRowRules() = default;
    // After the record has been appended and given its key, its node and the
    // mapped values, before it is saved.
    virtual void Complete(TQZDataSet& record) = 0;
    // After the record has been saved into the run.
    virtual void Saved(TQZDataSet& record) { (void)record; }
};

// The texts the sheet's rows give a target field, trimmed, in the sheet's
// order (blank rows and empty cells left out); none for a field that no
// sheet column fills.
using TImportSheetTexts = std::function<QStringList(const QString& field)>;

// The texts of one import (the rest are the same for every import).
struct TExcelImportTexts {
    QString IntoCaption;      // "房产资料从Excel文件导入窗口"
    QString IntoPrompt;       // the advice above the file box
    bool PromptRightAligned = false;
    QString NoFileChosen;     // "必须选择要导入房产资料的Excel文件"
    QString NoRows;           // "Excel文件里没有房产资料"
    QString BlankSheet;       // "打开的Excel文件里没有房产资料"
    QString Finished;         // "房产资料导入完成"
    QString FailedHead;       // "房产资料:"
    QString FailedTail;       // "该房产资料导入过程发生错误，没能导入到房产资料库中"
    QString NothingImported;  // "没有导入任何房产资料": the last line of a refused run's list
    QString TargetHeader;     // "房产字段" (the mapping dialog's right column)
    QString TargetTaken;      // "已有此项房产资料导入字段"
    QStringList Note;         // the two lines under the lists
};

struct TExcelImportDefinition {
    // The target table and its key.
    QString Table;            // "QZ_ROOM_TABLE"
    QString KeyField;         // "ROOM_RECORD_ID"
    QString KeyPrefix;        // "O"
    // The key's prefix is followed by this workstation's number (as the
    // target's own keys of kind "T" are), so that two workstations
    // importing in the same second make different keys.
    bool KeyWithWorkstation = false;
    // The column that takes the node's id in every imported record.
    QString NodeField;        // "REGION_RECORD_ID"
    // The stored mapping and the target's layout rows it offers.
    QString MapTable;         // "QZ_INTO_ROOM_FIELD_TABLE"
    QString LayoutSql;        // "SELECT * FROM SYS_ROOM_FIELD_TABLE ORDER BY FIELD_ORDER"
    QStringList NotOffered;   // layout fields that are never offered
    // The column that must be new within the node (and within the sheet);
    // empty for none. ScopeField is the column that holds the node.
    QString UniqueField;      // "ROOM_ID"
    QString UniqueScopeField; // "REGION_RECORD_ID"
    QString UniqueRefusal;    // "房号重复"
    std::vector<TImportLookup> Lookups;
    // Records are saved quietly (no validation, status rules or control
    // updates): what the run checks itself is all that is checked. Off, each
    // record is saved through the target's checks and save rules (the
    // target's data source keeps its ActiveColor as the run found it).
    bool QuietSave = true;
    // A row with refused values is listed by its failure entry as well,
    // after the lines of its refusals.
    bool FailureEntryOnRefusal = false;
    // The target's own rules of a run, made for the target, the node and
    // what the sheet gives; null for none. (The target's insert values are
    // given to every record.)
    std::function<std::unique_ptr<IImportRowRules>(TQZQuery& target, const QString& nodeId,
                                                   const TImportSheetTexts& sheetTexts)>
        RowRules;
    TExcelImportTexts Texts;
};

// The refusal reasons of the checks of step 1.
inline const QString kImportNotDate = QStringLiteral("不是日期");
inline const QString kImportNotNumber = QStringLiteral("不是数字");
inline const QString kImportTooLong = QStringLiteral("太长");
inline const QString kImportRequired = QStringLiteral("必须有一个值");

// The texts every import shares.
inline const QString kImportFieldCaption = QStringLiteral("EXCEL导入字段设置窗口");
inline const QString kImportSheetHeader = QStringLiteral("EXCEL字段");
inline const QString kImportSheetTaken = QStringLiteral("已有此项EXCEL导入字段");
inline const QString kImportNoPairs = QStringLiteral("没有设置要导入的字段");
inline const QString kImportDeleteFailed = QStringLiteral("旧的要导入的字段设置删除过程发生错误");
inline const QString kImportAsk = QStringLiteral("是否开始导入");
inline const QString kImportNotOpen = QStringLiteral("没有打开Excel文件");
inline const QString kImportOpenDialogTitle = QStringLiteral("选择记录客户资料的Excel文件");
inline const QString kImportOpenDialogFilter = QStringLiteral("Excel (*.doc *.xls *.docx *.xlsx)");
// "Excel文件:" + path + a line break + "该文件打开过程发生错误,数据不能导入".
QString ImportOpenFailedText(const QString& path);
// "第" + row + "行“" + header + "”列：" + reason.
QString ImportRefusalText(int row, const QString& header, const QString& reason);
// The closing line of a list of refusals cut short: "……还有" + rows + "行没有列出".
QString ImportOmittedText(qint64 rows);

// --- the mapping ----------------------------------------------------------------------------

// The offered fields: FIELD_DISPLAY_NAME and FIELD_NAME of every layout row
// from the layout's current row to its end, except the definition's
// NotOffered ones.
TImportOffers ImportOffers(TQZDataSet& layout, const QStringList& notOffered);
// The stored pairs in FIELD_ORDER order, read again into the query of the
// mapping table (its statement becomes "SELECT * FROM " + the table + the order).
TImportPairs ReadImportPairs(TQZQuery& mapQuery, const QString& mapTable);
// Replaces the stored pairs by `pairs` (FIELD_ORDER from 0 in their order)
// in one transaction: the old pairs stay when anything fails. False, after
// the message "旧的要导入的字段设置删除过程发生错误", when the old pairs
// cannot be deleted; an insert that fails raises its database error.
bool StoreImportPairs(const QString& mapTable, const TImportPairs& pairs);

// --- a run --------------------------------------------------------------------------------

struct TExcelImportResult {
    // The lines for the message window: refused values, or rows that could
    // not be staged. Nothing was written when there are any. Cells and
    // headers are quoted at most 40 characters long (then "…"), and the list
    // holds every line of its first 1000 rows, then ImportOmittedText of
    // the rows left out.
    QStringList Errors;
    // Records written.
    int Imported = 0;
    // Rows the user declined at the target's question before a save, and
    // their failure entries for the message window (bounded as Errors is),
    // when the others were written.
    int Declined = 0;
    QStringList DeclinedEntries;
};

// Imports the rows of `sheet` into `target` under the node, by the pairs.
// `progress`, when set, is told how many of the sheet's rows (sheet.Rows)
// are passed while they are staged. The target
// is opened when it is closed; its pending changes, if it has any, are
// written with the run's. A database error while writing raises (after the
// target's list is put back as it was).
TExcelImportResult RunExcelImport(const TExcelImportDefinition& definition, TQZQuery& target, const QString& nodeId,
                                  const TWorkbookSheet& sheet, const TImportPairs& pairs,
                                  const std::function<void(int)>& progress = {});
