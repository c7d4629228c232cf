#pragma once
// The records of the viewing clients: the clients themselves
// (QZ_SEE_CLIENT_TABLE), the dated contact log kept with each of them
// (QZ_CLIENT_DEMAND_TABLE), the client statuses as the client windows read
// them, and the two layout tables that say which columns a client and a
// contact entry show (SYS_CLIENT_FIELD_TABLE, SYS_CLIENT_DEMAND_FIELD_TABLE).
//
// Here is what every window over these tables shares: the layout queries and
// the default rows a new database is given, the values a new row receives
// and the stamps every edit writes, the uniqueness checks run on each save,
// the status rules of the client queries and the status colours of the
// client grids, the contact log's calculated date-and-time columns and its
// title. A window builds its definition arrays from these once and keeps
// them; the query component holds them by reference.
#include "QZColorUnit.h"
#include "QZGridCellUnit.h"
#include "QZQueryUnit.h"
#include "QZRoomFieldUnit.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <vector>

class TQZDataSet;
class TQZUpdateSQL;

inline const QString kSeeClientTable = QStringLiteral("QZ_SEE_CLIENT_TABLE");
inline const QString kClientDemandTable = QStringLiteral("QZ_CLIENT_DEMAND_TABLE");
inline const QString kClientStatusTable = QStringLiteral("QZ_SEE_CLIENT_STATUS_TABLE");
inline const QString kClientFieldTable = QStringLiteral("SYS_CLIENT_FIELD_TABLE");
inline const QString kDemandFieldTable = QStringLiteral("SYS_CLIENT_DEMAND_FIELD_TABLE");
inline const QString kClientLayoutSQL = QStringLiteral("SELECT  *  FROM  SYS_CLIENT_FIELD_TABLE ORDER BY FIELD_ORDER");
inline const QString kDemandLayoutSQL = QStringLiteral("SELECT * FROM SYS_CLIENT_DEMAND_FIELD_TABLE ORDER BY FIELD_ORDER");
// The statuses in their order number, so that the initial status and the
// status colours never depend on the order the server returns its rows in.
inline const QString kClientStatusSQL =
    QStringLiteral("SELECT  *  FROM  QZ_SEE_CLIENT_STATUS_TABLE ORDER BY STATUS_ORDER, CLIENT_STATUS_ID");
// The per-user column layouts of the viewing-client window's grids.
inline const QString kSeeClientGridTable = QStringLiteral("SYS_SEE_CLIENT_DBGRID_TABLE");
// The form name of that window's contact grid in it.
inline const QString kSeeClientContactGridForm = QStringLiteral("SeeClientRoomForm2");
inline const QString kDefaultContactLogTitle = QStringLiteral("看房客户往来");

// The status types.
inline const QString kInitialStatusType = QStringLiteral("初始状态");
inline const QString kFinalStatusType = QStringLiteral("完成状态");
// The two states of a contact entry.
inline const QString kDemandUnverified = QStringLiteral("未审核");
inline const QString kDemandVerified = QStringLiteral("已审核");

// The 15 rows a new database's client layout starts with (TEXT_FIELD9 in
// slot 15, slot 14 empty) and the 6 of the contact layout.
const std::vector<TRoomFieldRow>& DefaultClientFields();
const std::vector<TRoomFieldRow>& DefaultDemandFields();

// A layout query: every row of the table in slot order, cached updates, and
// a writer of whole rows keyed by FIELD_NAME (the designers edit the rows).
void SetupClientLayoutQuery(TQZQuery& query, TQZUpdateSQL& writer);
void SetupDemandLayoutQuery(TQZQuery& query, TQZUpdateSQL& writer);
// Opens the layout query and, when its table holds no row, writes the default
// rows and reads them back; a table holding any row is left as it is. The
// rows are written in one transaction, each only when absent, so that two
// workstations opening a new database together end with the same rows and a
// failure writes none of them. A failure raises.
void EnsureDefaultClientFields(TQZQuery& layoutQuery);
void EnsureDefaultDemandFields(TQZQuery& layoutQuery);

// The values a new client gets: the record id (the workstation's number and
// the server's time stamp), the creator's stamps and, while automatic
// numbering is on, the client number from the yearly counter.
TInsertDataArray ClientInsertData(bool autoClientID);
// The same of a contact entry: its record id begins with "M" and the
// workstation's number while contact numbering is on, "A" while it is off;
// the entry starts "未审核".
TInsertDataArray DemandInsertData(bool autoDemandID);
// EDIT_NAME and EDIT_DATE, written on every edit.
TEditDataArray ClientEditData();

// The uniqueness checks of a save. The client's: CLIENT_ID ("客户编号重复")
// first, then CLIENT_RECORD_ID; the contact's: DEMAND_ID ("客户往来编号重复",
// which the contact columns rename after the layout) first, then
// DEMAND_RECORD_ID. The import's set holds the client's record id alone.
TCheckDataArray ClientChecks();
TCheckDataArray DemandChecks();
TCheckDataArray ClientImportChecks();

// The status rules of a client query, from the status rows: a client with no
// status may be edited, one in a status of type "完成状态" may be neither
// edited nor deleted. Returns the first status of type "初始状态" (in the
// order the rows are read), which a new client takes; empty texts when there
// is none.
struct TClientInitialStatus {
    QString ID;
    QString Name;
};
TClientInitialStatus LoadClientStatusRules(TQZQuery& clientQuery, TQZDataSet& statusRows);

// The colours of the client statuses, read once from the status rows each
// time they are opened. A status of type "完成状态", or one without a colour,
// has none: its rows keep the grid's own colours.
class TClientStatusColors {
public:
    void Read(TQZDataSet& statusRows);
    // False when the status has no colour.
    bool Find(const QString& statusId, TColor& color) const;

private:
    QHash<QString, TColor> m_colors;
};

// The colour of an unverified contact entry.
inline constexpr TColor kUnverifiedDemandColor = 15531993; // $00ECFFD9
// A contact grid's row `row` of `entries` in that colour while its STATUS is
// "未审核" (the highlight of a selected row kept, its text in the colour).
void PaintUnverifiedDemandRow(const TQZDataSet& entries, int row, TCellCanvas& canvas, TGridDrawState state);

// The contact log's calculated columns DEMAND_DATE_TIME and TRANSACT_DATE_TIME
// (17 characters: the date "YYYY-MM-DD", two blanks, the time), declared on a
// contact query before it is opened, and their values for the current row.
void AddDemandCalcFields(TQZDataSet& contactQuery);
void DemandCalcFields(TQZDataSet& contactQuery);
// One of them from its date and time texts.
QString DemandDateTimeText(const QString& date, const QString& time);

// The contact log's title (SYS_ID_TABLE "DEMAND_SHOW_NAME"), "看房客户往来"
// when unset or empty.
QString ReadContactLogTitle();
