#pragma once
// The reminder record (房产事务提醒): a dated note about a room, or about a
// region when no room is concerned, in QZ_ROOM_AWAKE_TABLE. Every window that
// holds a reminder list (the reminder window, a room's reminder list, the
// property browser, the sales chart) sets its query up from here, and every
// one of them applies the same ownership rule and the same verify.
//
// AWAKE_ID is the year of the work date and a six-digit running number of
// that year ("2025000001"), drawn by the query component when a row is
// appended. A reminder is born valid ("有效提醒"); only the verify moves it
// between valid and void ("作废提醒").
//
// A reminder without a room carries one of three markers in ROOM_RECORD_ID
// (the column is NOT NULL): "G001" (tied to a region from the browser's
// editor), "ROOM_RECORD_ID" (added in a region's own reminder list) or an
// empty text (tied to a region from the reminder window's editor). Every
// reader asks IsNoRoomMarker.
#include "QZExcelUnit.h"
#include "QZPrintFieldsUnit.h"
#include "QZQueryUnit.h"
#include "QZRightsUnit.h"
#include "QZSQLUnit.h"

#include <QDate>

#include <QString>

class QWidget;
class TQZUpdateSQL;
struct TCellCanvas;
struct TSelectPrintTableInput;

inline const QString kAwakeTable = QStringLiteral("QZ_ROOM_AWAKE_TABLE");
inline const QString kAwakeValid = QStringLiteral("有效提醒");
inline const QString kAwakeVoid = QStringLiteral("作废提醒");
// The colours of a valid reminder, and of one that is overdue ($BBGGRR).
inline constexpr quint32 kAwakeValidColor = 0xD7FFEB;
inline constexpr quint32 kOverdueColor = 0xD9D9FF;
// The rights of every reminder window.
inline const QString kAwakeRightsGroup = QStringLiteral("房产销售管理");
inline const QString kAwakeRightsProgram = QStringLiteral("房产事务提醒资料管理");
// The template bodies of the reminder prints and the designer's caption.
inline const QString kAwakeTemplateTable = QStringLiteral("SYS_PRINT_ROOM_AWAKE_TABLE");
inline const QString kAwakeTemplateCaption = QStringLiteral("设置房产事务提醒资料报表(单表报表模版)");
// The name the reminder editors give the date check.
inline const QString kAwakeDateName = QStringLiteral("错误的日期格式");

// The three no-room markers.
inline const QString kNoRoomOfRegion = QStringLiteral("G001");
inline const QString kNoRoomOfRegionList = QStringLiteral("ROOM_RECORD_ID");
inline const QString kNoRoomOfEditor = QStringLiteral("");
// Whether a ROOM_RECORD_ID names no room (any of the three markers).
bool IsNoRoomMarker(const QString& roomRecordId);
// The condition that a column holds one of the markers, with them bound.
TBoundSQL NoRoomCondition(const QString& column);

// The 17 columns of the reminder editors and of the reminder window, in
// their order: 14 shown (the location NEW_ROOM_ADD among them, searched by
// the project id), the region, the project and the room hidden.
TFieldsDataArray AwakeFieldsData();
// The 15 columns of a room's reminder list: the editors' without the
// location and the project, the room before the region, the employee typed
// and the columns from the employee on searched under the alias "B".
TFieldsDataArray RoomAwakeListFieldsData();

// The columns of a list in the order of its definitions (TQZQuery::FieldOrder).
QStringList AwakeFieldOrder(const TFieldsDataArray& fields);

// What every reminder query is given: the values of a new reminder (AWAKE_ID
// numbered by year, the creator, the creation date, "有效提醒"), the edit
// stamps, and the uniqueness of AWAKE_ID ("提醒编号重复", numbered once more
// on a clash). The query keeps the arrays by reference: the window owns this.
struct TAwakeDefinitions {
    TAwakeDefinitions();
    TInsertDataArray InsertData;
    TEditDataArray EditData;
    TCheckDataArray CheckData;
    // Takes the user's name and the work date as they are now.
    void Stamp();
    // Hands the three arrays to the query.
    void Install(TQZQuery& query);
};

// The writer of reminder rows: every stored column, keyed by the AWAKE_ID
// before the change.
void SetupAwakeWriter(TQZUpdateSQL& writer);
// A reminder query: the table (for the numbering), cached updates through
// the writer, and the definitions.
void SetupAwakeQuery(TQZQuery& query, TQZUpdateSQL& writer, TAwakeDefinitions& definitions);

// The ownership rule of edit, verify and delete: on a list that holds a
// reminder, a user without the management right (Currency) may change only
// the reminders he created. True (after the refusal's message) when refused.
enum class TAwakeCommand { Modify, Delete };
bool AwakeOwnershipRefused(const TQZDataSet* list, const TProgramRights& rights, TAwakeCommand command);

// The verify of the current reminder: the ownership rule, the status dialog
// ("有效提醒" / "作废提醒"; with `preselectOther` the other of the two is
// selected, else none), and, when a different status is chosen, the stored
// status read again: when another workstation has changed it meanwhile the
// verify is refused with its message, otherwise the row takes the status
// with the verifier's stamps at once. True when the row was written.
bool VerifyAwakeRecord(TQZQuery& query, const TProgramRights& rights, bool preselectOther, QWidget* owner);

// The colours of a reminder row on `today`: a valid reminder on pale green,
// on pale red once it is overdue (dated before today); a selected row keeps
// the highlight and takes that colour for its text. Void reminders keep the
// grid's colours.
void AwakeCellColors(const TQZDataSet& list, int row, TCellCanvas& canvas, bool selected, const QDate& today);

// The 13 printable reminder fields (status to the editor's name, the
// verifier's date before his name), on the data set "M", with the two
// flags; with `withLocation` the location NEW_ROOM_ADD comes fourth.
TPrintFieldsArray AwakePrintFields(bool asValue, bool asColumn, bool withLocation = false);
// The 13 export columns (the verifier's name before his date, the editor
// before the creator); with `withLocation` the project name ROOM_ADD fourth.
TExcelFieldArray AwakeExcelColumns(bool withLocation = false);
// Runs the choose-and-print window on the request; the controls of the list
// do not follow it while the window is open.
void RunAwakePrint(const TSelectPrintTableInput& request, TQZDataSet& list, QWidget* owner);
