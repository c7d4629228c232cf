#pragma once
// The records the returned-room windows are opened with by name (the
// pattern of QZFormInputUnit.h): the returned-room editor and viewer take
// their whole context from their opener, the returned-client window.
#include "QZPrintFieldsUnit.h"
#include "QZQueryUnit.h"
#include "QZRightsUnit.h"

#include <QPointer>

class TQZUpdateSQL;
class TSelectEmployeeForm;
class TSelectRegionForm;

struct TEditReturnRoomInput {
    static inline const QString FormName = QStringLiteral("EditReturnRoomForm");
    static inline const QString FormCaption = QStringLiteral("退房客户资料录入编辑窗口");
    // The returned-room list whose current row the editor shows, adds and
    // saves in place, and its two writers.
    QPointer<TQZQuery> CallerQuery;
    QPointer<TQZUpdateSQL> RowWriter;
    QPointer<TQZUpdateSQL> StatusWriter;
    // The layout rows, the returned-room statuses and the room models.
    QPointer<TQZQuery> LayoutRows;
    QPointer<TQZQuery> StatusRows;
    QPointer<TQZDataSet> ModelRows;
    QPointer<TSelectRegionForm> RegionPicker;
    QPointer<TSelectEmployeeForm> EmployeePicker;
    int MoneyDecimals = 1;
    QString MoneyRoundRule;
    int PriceDecimals = 1;
    QString PriceRoundRule;
    // The node the list shows, its order key and its address.
    QString RegionID;
    QString HouseOrderID;
    QString HouseAdd;
    TPrintFieldsArray PrintFields;
    QString MasterDataSetRef;
    TProgramRights Rights;
    bool Adding = false;
    bool Editing = false;
};
