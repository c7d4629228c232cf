#pragma once
// What the property browser hands the choose-and-print window
// (TSelectPrintTableInput) for its three prints: the room list of the
// selected node, its reminder list, and the sale receipts of the current
// room as a master-detail report (the room the master, its receipts with the
// amount still owed after each the detail).
#include "QZFormInputRecords.h"
#include "QZPrintFieldsUnit.h"

#include <QString>

class TQZDataSet;
class TQZNDBGrid;
class TQZQuery;

// The room list: the browser's room print fields, its grid (for the footer
// sums under the area, money and number columns) and the selected node.
TSelectPrintTableInput RoomListPrintRequest(const TPrintFieldsArray& roomFields, TQZDataSet* rooms, TQZNDBGrid* grid,
                                            const QString& nodeId);
// The reminder list of the selected node.
TSelectPrintTableInput AwakeListPrintRequest(TQZDataSet* reminders, const QString& nodeId);

// The fields of a receipt template: the 16 receipt fields ("D", detail
// only), then every room print field for the master part only.
TPrintFieldsArray ReceiptPrintFields(const TPrintFieldsArray& roomFields);
// The receipts of the current room of `rooms`, whose receipt rows `detail`
// holds (FillReceiptDetail), registered as `detailRef`.
TSelectPrintTableInput ReceiptsPrintRequest(const TPrintFieldsArray& receiptFields, TQZDataSet* rooms,
                                            TQZDataSet* detail, const QString& detailRef);

// Opens `detail` (a query with cached updates on QZ_PRINT_PAY_MONEY_TABLE,
// which it never writes) on no row and appends the receipts of the room in
// date order (on one date the larger amount first, then by receipt number
// and payment type), each with OWE_ROOM_MONEY: the room's total
// (REAL_ROOM_SUM_MONEY) less the receipts shown so far. A receipt whose
// amount is no number, or whose row cannot be posted, is left out and owes
// nothing. The number of rows.
int FillReceiptDetail(TQZQuery& detail, const QString& roomRecordId, const QVariant& roomSumMoney);
