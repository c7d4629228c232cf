#pragma once
// The bar of a room list's sale windows: under the property browser's room
// list and under the returned-client window's returned rooms, eight buttons
// open the windows of the current room's sale (pictures, documents, attached
// rooms and facilities, sales staff, agency fees, payment plan, receipts,
// reminders), handed the same things in the same way; a returned sale keeps
// its rows under its ROOM_RECORD_ID, so the windows work for it as for a
// room. A host brings its list and what it hands on.
//
// The sums that the attached-item and fees windows show come back into the
// list's row by the targeted write of the room store (StoreRoomSums), only
// when they changed; the receipts, fees-received and staff windows write
// theirs themselves.
#include "QZPrintFieldsUnit.h"
#include "QZRightsUnit.h"

#include <QPointer>
#include <QString>

#include <functional>

class QToolButton;
class QWidget;
class TQZChild;
class TQZDForm;
class TQZDataSource;
class TQZQuery;
class TSelectEmployeeForm;

struct TRoomSaleBarHost {
    QWidget* Owner = nullptr;
    TQZQuery* Room = nullptr;                          // the list's query, its current row the room
    TQZDataSource* Source = nullptr;                   // its buttons follow the rights again after a write-back
    TQZChild* Child = nullptr;                         // reads the rights of the other programs
    std::function<TSelectEmployeeForm*()> EmployeePicker; // the host's kept picker, made on first use
    TProgramRights Rights;                             // the host's own rights
    int MoneyDecimals = 1;
    QString MoneyRule;
    QString MasterName;                                // "M,Form.Query" of the list
    TPrintFieldsArray PrintFields;
    // What the model pictures say of a row without a room model.
    QString NoModelMessage = QStringLiteral("该房产没有选择一个户型");
    // The reminders' rights: read at each click (when null), or kept by the host.
    const TProgramRights* AwakeRights = nullptr;
};

// The host of a list window: the window, its query, data source, child and
// rights, with the picker, money settings, list name and print fields given.
TRoomSaleBarHost ListSaleBarHost(TQZDForm* form, std::function<TSelectEmployeeForm*()> employeePicker, int moneyDecimals,
                                 const QString& moneyRule, const QString& masterName,
                                 const TPrintFieldsArray& printFields);

// Each opens its window with `button` disabled meanwhile; a refusal shows its
// message. The guards: a current row (the documents say so when there is
// none); the sales staff open on an empty list too.
void RoomSalePictures(const TRoomSaleBarHost& host, QToolButton* button);
void RoomSaleFiles(const TRoomSaleBarHost& host, QToolButton* button);
void RoomSalePertain(const TRoomSaleBarHost& host, QToolButton* button);
void RoomSaleStaff(const TRoomSaleBarHost& host, QToolButton* button);
void RoomSaleCommission(const TRoomSaleBarHost& host, QToolButton* button);
void RoomSalePlan(const TRoomSaleBarHost& host, QToolButton* button);
void RoomSaleReceipts(const TRoomSaleBarHost& host, QToolButton* button);
void RoomSaleAwake(const TRoomSaleBarHost& host, QToolButton* button);
