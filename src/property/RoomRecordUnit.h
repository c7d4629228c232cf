#pragma once
// The room record's shared routines: the money columns that the windows of a
// sale keep in the room row, and the totals that follow from them.
//
// Each window of a sale (receipts, agency fees charged and received, attached
// rooms and facilities, sales staff) keeps one or two columns of the room as
// the sum of its own rows. Those columns are written only here, by a targeted
// write of the room's stored row (never by saving the whole row with whatever
// the user has pending in it), together with the three totals that depend on
// them, computed from the row as stored in the same transaction:
//
//   REAL_ROOM_SUM_MONEY  = REAL_ROOM_MONEY + REAL_PERTAIN_ROOM_MONEY + REAL_PERTAIN_FACILITY_MONEY
//   ROOM_OWE_MONEY       = REAL_ROOM_SUM_MONEY - ROOM_PAY_MONEY
//   COMMISSION_OWE_MONEY = COMMISSION_MONEY - COMMISSION_PAY_MONEY
//
// (exact decimals, an empty amount counting as 0, stored at the columns'
// two decimals). The caller's room row then takes the stored values of the
// columns written (TQZDataSet::RefreshFields): a room being edited keeps the
// user's other pending edits, and a cancel keeps the new sums.
#include "QZDataSet.h"
#include "QZFooterUnit.h"
#include "SelectPickersUnit.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

struct TColumnDef;
class QSqlQuery;
class QWidget;
class TQZQuery;
class TQZUpdateSQL;

inline const QString kRoomTable = QStringLiteral("QZ_ROOM_TABLE");

// --- the stored rows of rooms ---------------------------------------------------
//
// A rule that depends on what is stored (the price run, the batch move, the
// save rule of a room list) reads the rooms' stored rows inside its
// transaction, the rows locked until it ends, and writes only the columns
// it owns, each at its column's scale; whatever another workstation stored
// in the other columns stays.

// A room's stored values by column name.
using TRoomRow = QHash<QString, QVariant>;

// The stored rows of the rooms (the named columns, a few hundred rooms a
// statement), locked until the running transaction ends (PostgreSQL: FOR
// UPDATE; on SQLite the write transaction holds them). A room that is no
// longer stored has no entry. Needs a running transaction; raises
// EDatabaseError.
QHash<QString, TRoomRow> LockStoredRooms(TQZDatabase& db, const QStringList& roomRecordIds, const QStringList& columns);

// Writes some columns of stored rooms through one statement, prepared once
// for a run: SET each of `columns`, WHERE each of `keys` equals its old
// value (ROOM_RECORD_ID first). Money goes at its column's scale.
class TRoomColumnsWriter {
public:
    // `table`: the rooms, or another table of rooms (the returned rooms).
    TRoomColumnsWriter(TQZDatabase& db, const QStringList& columns, const QStringList& keys = {QStringLiteral("ROOM_RECORD_ID")},
                       const QString& table = kRoomTable);
    ~TRoomColumnsWriter();
    // The rows written: 0 when the room is gone or no longer holds the keys.
    // Raises EDatabaseError.
    int Write(const QVariantList& values, const QVariantList& keys);
    // A write kept until Send, which sends the kept ones in statements of
    // many rows (QZGroupedRows.h), or one by one where the dialect sends
    // rows apart; the rows written. Raises EDatabaseError.
    void Queue(const QVariantList& values, const QVariantList& keys);
    int Queued() const { return int(m_queued.size()); }
    int Send();

private:
    QVariantList Bound(const QVariantList& values, const QVariantList& keys) const;
    // Write of values already bound.
    int WriteBound(const QVariantList& bound);
    TQZDatabase& m_db;
    QStringList m_columns;
    QStringList m_keys;
    std::vector<const TColumnDef*> m_defs; // of m_columns, found once
    std::vector<TColumnType> m_types;      // of the columns, then the keys
    QString m_table;
    QString m_sql;
    std::unique_ptr<QSqlQuery> m_query;
    std::vector<QVariantList> m_queued;
    std::map<int, std::pair<QString, std::unique_ptr<QSqlQuery>>> m_grouped; // by rows
};

// The room's columns kept by the windows of a sale, in the order REAL_PERTAIN_ROOM_MONEY,
// REAL_PERTAIN_FACILITY_MONEY, ROOM_FIRST_PAY_MONEY, ROOM_PAY_MONEY, COMMISSION_MONEY,
// COMMISSION_PAY_MONEY, SELL_EMPLOYEE_MONEY.
const QStringList& RoomSaleMoneyColumns();
// REAL_ROOM_SUM_MONEY, ROOM_OWE_MONEY, COMMISSION_OWE_MONEY.
const QStringList& RoomDerivedTotalColumns();

struct TRoomTotals {
    TQZDecimal SumMoney;           // REAL_ROOM_SUM_MONEY
    TQZDecimal OweMoney;           // ROOM_OWE_MONEY
    TQZDecimal CommissionOweMoney; // COMMISSION_OWE_MONEY
};
// The three totals of a room whose amounts `amount` gives by column name
// (0 for an empty one), rounded to two decimals. The browser's save rule and
// the targeted writes below share it.
TRoomTotals DeriveRoomTotals(const std::function<TQZDecimal(const QString& column)>& amount);

// A stored amount (or an amount text) as the money columns keep it: rounded
// to two decimals (a back-end may hand a sum over in floating point);
// nullopt for null, empty text or no number.
std::optional<TQZDecimal> StoredMoney(const QVariant& value);

// The ROOM_RECORD_ID the current row of a room data set is stored under.
QString StoredRoomRecordID(const TQZDataSet& room);
// The table the rows of a room data set are stored in: the query's own (the
// rooms, or the returned rooms), the rooms for any other data set.
QString RoomStoreTable(const TQZDataSet& room);

// New values of some of the columns of RoomSaleMoneyColumns (nullopt: empty).
using TRoomMoneyValues = std::vector<std::pair<QString, std::optional<TQZDecimal>>>;

// Writes the values into the stored row of the room that is the current row
// of `room`, with the three derived totals, in one transaction (a savepoint
// of one already running), then, once it commits, takes the stored values of
// those columns into the row (RefreshFields). The row is stored in its
// query's table; a returned sale's refund still owed (RETURN_OWE_MONEY =
// ROOM_PAY_MONEY − RETURN_FELL_BACK_MONEY) follows whenever the amount paid
// is written. A room that is being inserted
// is not stored yet: its row only takes the values, for its own save.
// Raises std::invalid_argument for a column not in RoomSaleMoneyColumns,
// EUpdateNotApplied when the room is no longer stored, EDatabaseError when a
// statement fails (nothing is written then).
void StoreRoomMoneyColumns(TQZDataSet& room, const TRoomMoneyValues& values);

// One of the sums a window of a sale keeps in the room: the sum of
// AmountColumn over the rows of Table that belong to the room (ROOM_RECORD_ID)
// and meet Condition.
struct TRoomSum {
    QString RoomColumn;
    QString Table;
    QString AmountColumn;
    // A further condition of the rows (the program's own text, "?" markers for Params).
    QString Condition;
    QVariantList Params;
    // No row left: the room column is emptied (otherwise it becomes 0).
    bool EmptyWhenNone = false;
};
TRoomSum RoomPaySum();           // ROOM_PAY_MONEY: every receipt of the room
TRoomSum RoomFirstPaySum();      // ROOM_FIRST_PAY_MONEY: the receipts of type "首付款"
TRoomSum CommissionChargedSum(); // COMMISSION_MONEY: the agency fees charged
TRoomSum CommissionPaySum();     // COMMISSION_PAY_MONEY: the agency-fee receipts
TRoomSum PertainRoomSum();       // REAL_PERTAIN_ROOM_MONEY: the attached rooms
TRoomSum PertainFacilitySum();   // REAL_PERTAIN_FACILITY_MONEY: the attached facilities
TRoomSum StaffCommissionSum();   // SELL_EMPLOYEE_MONEY: the sales staff's commissions

// The result of StoreRoomSums: each sum as stored now (nullopt: the room has
// no such rows), and whether the room was written.
struct TRoomSumsResult {
    std::vector<std::optional<TQZDecimal>> Sums;
    bool Written = false;
};
// Sums the room's stored rows for each entry, in one transaction (a savepoint
// of the caller's, so that a window's own save and the room's sums commit or
// fail together). When every sum equals the room row's value of its column
// (an empty value counting as 0) the room is left untouched; otherwise all
// the sums are written with StoreRoomMoneyColumns. Raises as that does.
TRoomSumsResult StoreRoomSums(TQZDataSet& room, const std::vector<TRoomSum>& sums);

// --- the room list: its writers, its save rule, the verify and the cascade ------------
//
// A room list (the property browser's room query, the rooms a viewer edits)
// writes rooms through two writers. The whole-row writer inserts every column
// but modifies all except RoomKeptColumns: the status with its verifier is
// written by the verify alone, and the money of the windows of a sale by
// StoreRoomMoneyColumns alone, so that a room saved with what was read long
// ago never puts back what another workstation has stored since.

// ROOM_STATUS_ID, VERIFY_NAME, VERIFY_DATE and RoomSaleMoneyColumns.
const QStringList& RoomKeptColumns();
// The whole-row writer: insert of every column of QZ_ROOM_TABLE, modify of
// every column but RoomKeptColumns, delete; keyed by the old ROOM_RECORD_ID.
// The returned sales' is the same on their table.
void SetupRoomRowWriter(TQZUpdateSQL& writer, const QString& table = kRoomTable);
// The status writer: modify of REGION_RECORD_ID, ROOM_RECORD_ID,
// ROOM_STATUS_ID, VERIFY_NAME and VERIFY_DATE, keyed by the old
// REGION_RECORD_ID and ROOM_RECORD_ID; no insert, no delete. The returned
// rooms' is the same on their table.
void SetupRoomStatusWriter(TQZUpdateSQL& writer, const QString& table = kRoomTable);

// The save rule of a room row, for a room list's before-post handler:
//  1. with `takeStored` (an edited row that the whole-row writer is about to
//     write), the row first takes the stored values of RoomKeptColumns and
//     of every column the edit has not changed, its stored row locked until
//     the save's transaction ends, so that its totals follow what the
//     verify, the windows of a sale and other workstations stored;
//  2. REAL_ROOM_SUM_MONEY, ROOM_OWE_MONEY and COMMISSION_OWE_MONEY
//     (DeriveRoomTotals, at the columns' two decimals);
//  3. HOUSE_ADD and HOUSE_ORDER_ID of the row's REGION_RECORD_ID
//     (GetRegionPriorAndName, GetRegionPriorAndOrder);
//  4. an empty SELL_AREA becomes "按建筑面积".
// Raises EUpdateNotApplied in step 1 when the room is no longer stored. The
// row is the one of its query's table (a returned sale's, or a room's).
void ApplyRoomSaveRule(TQZDataSet& room, bool takeStored);

// The verify of the current room of a room list: the status picker
// ("房产状态选择窗口"); a status other than the room's, with the stored status
// read again (another workstation's verify meanwhile refuses with its
// message; a room deleted meanwhile with the deleted-record message); then
// the status, its word (STATUS) and the verifier's stamps are written
// through `statusWriter` alone, quietly (a room in a closed status too), in
// the reading's transaction with the room's row locked. In every case the
// list's writer is `rowWriter` again afterwards, an edit left over is
// cancelled and its data source follows it again. True when the status was
// written. The returned rooms are verified the same way, on their own table,
// statuses and picker (ReturnRoomVerifyTarget).
struct TStatusVerifyTarget {
    QString Table;        // the rows, keyed by ROOM_RECORD_ID, holding ROOM_STATUS_ID
    QString StatusTable;  // their statuses (ROOM_STATUS_ID, ROOM_STATUS)
    TStatusPickerSetup Picker;
};
TStatusVerifyTarget RoomVerifyTarget();
TStatusVerifyTarget ReturnRoomVerifyTarget();
bool VerifyRoomStatus(TQZQuery& rooms, TQZUpdateSQL& statusWriter, TQZUpdateSQL& rowWriter, QWidget* owner,
                      const TStatusVerifyTarget& target = RoomVerifyTarget());

// The status rules of a room list from the status table's rows: a room
// without a status may be edited, one in a status of the type "完成状态"
// may not ("已售" when the table has none of that type); the first status of
// the type "初始状态" becomes InitialRoomStatusID while that is empty.
void RegisterRoomStatuses(TQZQuery& rooms, const TQZDataSet& statuses);

// --- what hangs on a room ------------------------------------------------------------
//
// One list of the rows that belong to a room (ROOM_RECORD_ID), shared by the
// delete of a room, the batch delete and the delete of a region: the sale's
// rows, the reminders, the receipts, then the pictures and documents.

struct TRoomDependent {
    QString Table;
    // What a failure says: deleting one room's rows, deleting a region's rooms' rows.
    QString RoomMessage;
    QString RegionMessage;
    // Receipts: a room that has any is never deleted by itself (it is
    // refused before); the delete of its region deletes them with it.
    bool Receipts = false;
};
// The tables of a room's rows, in the order they are deleted; the lists of
// its pictures and documents (RoomPictures, RoomFiles) come after them.
const std::vector<TRoomDependent>& RoomDependents();

// Removes the picture and document bodies that no room's list row refers to.
bool DeleteOrphanRoomBodies(TQZDatabase& db);

// What hangs on one room deleted on the program's database, its bodies with
// it, inside the caller's transaction when one runs (the room delete of a
// room list). The receipts are never deleted: a room that has any is
// refused before. Empty when all went, else the failing step's message.
QString DeleteRoomDependents(const QString& roomRecordId);
// The same for a returned room, which says its own words for the pictures
// and the documents (`attachmentMessage`, both).
QString DeleteRoomDependentsWith(const QString& roomRecordId, const QString& attachmentMessage);

// --- a room that starts its sale afresh ------------------------------------------------

enum class TRoomSaleReset {
    // The same unit without its sale (the return of a sold room).
    SameUnit,
    // Another unit made from this one (a copy): beyond the sale, its staff
    // commission and its measured areas are its own too.
    OtherUnit
};
// Resets the sale of the room in the current row of `room` (being edited or
// inserted): REAL_ROOM_SUM_MONEY := REAL_ROOM_MONEY; the attached rooms and
// facilities, the first and all payments, the amount owed, the agency fees
// charged, paid and owed := 0; SELL_DATE, CLIENT_NAME, SELL_EMPLOYEE_NAME
// emptied. OtherUnit also sets SELL_EMPLOYEE_MONEY := 0 and empties the five
// SURVEY_ columns. Price, areas, model, contract and generic columns stay.
// The rows of the sale (receipts, fees, plan, staff, attached items) are
// not touched: they stay with the room record they belong to.
void ResetRoomSale(TQZDataSet& room, TRoomSaleReset kind);
