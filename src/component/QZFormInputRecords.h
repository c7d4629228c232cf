#pragma once
// The input records of the windows that earlier folders open by name (the
// pattern: QZFormInputUnit.h). One record per window; a window built later
// takes its record through IQZFormInput<its record>, registered under
// FormName. Add the record of a new such window here, in the same shape.
#include "QZDataSet.h"
#include "QZExcelUnit.h"
#include "QZPrintFieldsUnit.h"
#include "QZQueryUnit.h"
#include "QZRightsUnit.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

// The picture viewer: one stored picture shown in its own window.
struct TShowPictureInput {
    static inline const QString FormName = QStringLiteral("ShowPictureForm");
    static inline const QString FormCaption = QStringLiteral("图片浏览");
    // The window's caption ("图片显示窗口", "房产图片显示窗口", ...).
    QString Caption;
    // The picture's title, a file name whose extension tells the format
    // (".BMP", ".JPG", ".JPEG", any letter case).
    QString Title;
    // The stored bytes, never empty.
    QByteArray Picture;
};

// The choose-and-print window: every list and record window prints, previews,
// designs and exports its report templates through it. The caller fills the
// request, runs the window modally and reads nothing back; its own list keeps
// its position (the window remembers and restores the current row).
struct TSelectPrintTableInput {
    static inline const QString FormName = QStringLiteral("SelectPrintTableForm");
    static inline const QString FormCaption = QStringLiteral("打印报表选择窗口");
    // The print slot (PRINT_INDEX) whose templates are listed.
    QString PrintIndex;
    // When set, only the slot's templates of this PRINT_TYPE ("M" or "MD").
    QString PrintTypeFilter;
    // The kind a new template gets: 1 single table ("M"), 2 master and detail ("MD").
    int TemplateKind = 1;
    // The designer's caption for a new template of that kind; with a second
    // caption set as well, "新增报表" first asks which kind.
    QString KindCaption;
    QString SecondKindCaption;
    // The fields a template of each kind may print.
    TPrintFieldsArray PrintFields;
    TPrintFieldsArray MasterDetailPrintFields;
    // The data sets the template's "SetDataSet" lines register: "M,Form.Component"
    // and, for master-detail prints, "D,Form.Component" (each reached through
    // the registry of named data sets).
    QString MasterDataSetRef;
    QString DetailDataSetRef;
    // The caller's list: what a data-set name nobody registered reads.
    QPointer<TQZDataSet> DefaultDataSet;
    // The body table of the slot (SYS_PRINT_ROOM_TABLE, …).
    QString TemplateTable;
    // The workbook export: offered only when enabled.
    bool ExcelEnabled = false;
    QPointer<TQZDataSet> ExcelDataSet;
    QString ExcelReportName;
    TExcelFieldArray ExcelColumns;
    TExcelFieldArray ExcelTitleLines;
    TExcelFieldArray ExcelFooter;
    bool ExportRowNumbers = true;
};

// The read-only room viewer: the room named by the current row's
// ROOM_RECORD_ID of the caller's list, stepped along that list.
struct TShowRoomInput {
    static inline const QString FormName = QStringLiteral("ShowRoomForm");
    static inline const QString FormCaption = QStringLiteral("房产和客户资料显示窗口");
    // The caller's list; its current row names the room.
    QPointer<TQZDataSet> SourceQuery;
    // The caller's open layout query over SYS_ROOM_FIELD_TABLE.
    QPointer<TQZDataSet> QyFieldName;
    int MoneyDecimalNumber = 1;
    QString MoneySetAbandon = QStringLiteral("四舍五入");
    // The caller's kept employee picker, when it has one.
    QPointer<QWidget> EmployeePicker;
    // The viewer's rights as the caller grants them (add and verify cleared by
    // the callers that show a room read-only).
    TProgramRights Rights;
};

// The sale-side room editor: one room by its id, or the current room of the caller's list.
struct TShowEditRoomInput {
    static inline const QString FormName = QStringLiteral("ShowEditRoomForm");
    static inline const QString FormCaption = QStringLiteral("房产和客户资料编辑显示窗口");
    // The room to show; when set the window hides its navigation buttons.
    QString RoomRecordID;
    // The caller's list, stepped along when no RoomRecordID is given.
    QPointer<TQZDataSet> SourceQuery;
    // The caller's open layout query over SYS_ROOM_FIELD_TABLE.
    QPointer<TQZDataSet> QyFieldName;
    QPointer<QWidget> EmployeePicker;
    int MoneyDecimalNumber = 1;
    QString MoneySetAbandon = QStringLiteral("四舍五入");
    int PriceDecimalNumber = 1;
    QString PriceSetAbandon = QStringLiteral("四舍五入");
    // Read back by the caller after the window closed: the room's status
    // colour as its status panel showed it (empty: unchanged).
    std::shared_ptr<QString> StatusColorBack = std::make_shared<QString>();
};

// The display of one instalment of a room's payment plan.
struct TShowClientOughtChargeItemInput {
    static inline const QString FormName = QStringLiteral("ShowClientOughtChargeItemForm");
    static inline const QString FormCaption = QStringLiteral("房产销售付款计划显示窗口");
    // A data set whose current row gives ROOM_RECORD_ID, ROOM_ADD, ROOM_ID and CLIENT_NAME.
    QPointer<TQZDataSet> QyRoom;
    // A data set whose current row gives CHARGE_OUGHT_ID (often the same one).
    QPointer<TQZDataSet> QyOughtSource;
};

// The receipts booked against one instalment, opened by both plan windows.
// After every save and delete the window writes the instalment's paid and
// owed amounts (CHARGE_PAY_MONEY, CHARGE_OWE_MONEY) into the plan query's
// current row, and the room's paid, first-payment and owed amounts into the
// room query's current row.
struct TSelectOughtIntoMneyEditInput {
    static inline const QString FormName = QStringLiteral("SelectOughtIntoMneyEditForm");
    static inline const QString FormCaption = QStringLiteral("房产销售付款计划的付款数据录入编辑窗口");
    // The plan query; its current row is the instalment (CHARGE_OUGHT_ID,
    // ROOM_RECORD_ID, CHARGE_LIMIT_DATE, CHARGE_SUM_MONEY, CHARGE_PAY_MONEY,
    // CHARGE_OWE_MONEY and the calculated ROOM_ADD and CLIENT_NAME).
    QPointer<TQZQuery> QyClientOught;
    // The room query; its current row is the instalment's room.
    QPointer<TQZQuery> QyRoom;
    QPointer<QWidget> EmployeePicker;
    // The user's rights for "房产销售收款资料管理" of "房产销售管理", read by the caller.
    TProgramRights Rights;
};

// The same receipts for display, verification and printing only, opened by
// the display of one instalment.
struct TSelectOughtIntoMneyShowInput {
    static inline const QString FormName = QStringLiteral("SelectOughtIntoMneyShowForm");
    static inline const QString FormCaption = QStringLiteral("房产销售付款计划的付款数据显示窗口");
    // A data set whose current row is the instalment (as above).
    QPointer<TQZDataSet> QyClientOught;
    // A data set whose current row gives the room (ROOM_RECORD_ID, ROOM_ADD, CLIENT_NAME).
    QPointer<TQZDataSet> QyRoom;
    // The rights for "房产销售收款资料管理" with Add, Edit, Delete and Browse cleared.
    TProgramRights Rights;
};

// The money windows of a room's sale. Each lists the rows of the room that is
// the current row of the caller's room data set QyRoom (ROOM_RECORD_ID,
// ROOM_ADD, ROOM_ID, HOUSE_ADD, CLIENT_NAME and the money columns), shown
// modally; the caller reads nothing back. The receipts, agency-fee receipts
// and sales-staff windows write their sums into the room row themselves
// (StoreRoomSums of src/property/RoomRecordUnit); after the agency fees
// charged and the attached rooms and facilities the caller does so, with
// StoreRoomSums and CommissionChargedSum, PertainRoomSum or PertainFacilitySum.
// A room being added is stored before any of them opens.

// The receipts of a room.
struct TSelectRoomIntoMneyEditInput {
    static inline const QString FormName = QStringLiteral("SelectRoomIntoMneyEditForm");
    static inline const QString FormCaption = QStringLiteral("房产销售付款数据录入编辑窗口");
    QPointer<TQZDataSet> QyRoom;
    // The caller's kept employee picker (a TSelectEmployeeForm); the window
    // makes one of its own when none is handed over.
    QPointer<QWidget> EmployeePicker;
    // The user's rights for "房产销售收款资料管理" of "房产销售管理", read by
    // the caller (a viewer clears Add, Edit, Delete and Browse).
    TProgramRights Rights;
};

// The agency fees charged to the buyer of a room.
struct TSelectRoomClientCommissionInput {
    static inline const QString FormName = QStringLiteral("SelectRoomClientCommissionForm");
    static inline const QString FormCaption = QStringLiteral("房产代办费用资料录入编辑窗口");
    QPointer<TQZDataSet> QyRoom;
    // The caller's own rights, copied whole; the money-edit pickers hand the
    // base default over (Add alone).
    TProgramRights Rights;
};

// The agency-fee receipts of a room.
struct TSelectRoomClientCommissionPayMoneyInput {
    static inline const QString FormName = QStringLiteral("SelectRoomClientCommissionPayMoneyForm");
    static inline const QString FormCaption = QStringLiteral("房产代办费用录入编辑窗口");
    QPointer<TQZDataSet> QyRoom;
    QPointer<QWidget> EmployeePicker;
    // The rights for "房产销售收款资料管理" of "房产销售管理", read by the caller.
    TProgramRights Rights;
};

// The rooms and the facilities sold with a room.
struct TSelectClientRoomPertainRoomInput {
    static inline const QString FormName = QStringLiteral("SelectClientRoomPertainRoomForm");
    static inline const QString FormCaption = QStringLiteral("附属房产资料录入编辑窗口");
    // The room query is the master of the window's list (a TQZQuery).
    QPointer<TQZDataSet> QyRoom;
    // The caller's rights (Add alone from the money-edit pickers).
    TProgramRights Rights;
};
struct TSelectClientRoomPertainFacilityInput {
    static inline const QString FormName = QStringLiteral("SelectClientRoomPertainFacilityForm");
    static inline const QString FormCaption = QStringLiteral("附属设施资料录入编辑窗口");
    QPointer<TQZDataSet> QyRoom;
    TProgramRights Rights;
};

// The sales staff of a room and their commission.
struct TSelectRoomEmployeeMoneyInput {
    static inline const QString FormName = QStringLiteral("SelectRoomEmployeeMoneyForm");
    static inline const QString FormCaption = QStringLiteral("房产销售人员销售佣金资料录入编辑窗口");
    QPointer<TQZDataSet> QyRoom;
    QPointer<QWidget> EmployeePicker;
    // For printing only: the master reference of the room data set
    // ("M,EdificeForm.Query") and the room's print fields.
    QString MasterName;
    TPrintFieldsArray PrintFields;
    // The commission is rounded by the caller's money setting ("房产销售管理").
    int MoneyDecimalNumber = 1;
    QString MoneySetAbandon = QStringLiteral("四舍五入");
    // The rights for "销售人员销售佣金管理" of "房产销售管理", read by the caller.
    TProgramRights Rights;
};
// Its display twin, opened by the room viewers: nothing is changed there.
struct TShowRoomEmployeeMoneyInput {
    static inline const QString FormName = QStringLiteral("ShowRoomEmployeeMoneyForm");
    static inline const QString FormCaption = QStringLiteral("房产销售人员销售佣金资料显示窗口");
    QPointer<TQZDataSet> QyRoom;
    QPointer<QWidget> EmployeePicker;
    QString MasterName;
    TPrintFieldsArray PrintFields;
    TProgramRights Rights;
};
