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
// its position (the window remembers and restores the current row) and does
// not follow its controls while the window is open.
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

// The list windows of an owner's pictures or documents take the owner, the
// heading and the rights; each list has its record of this shape.
struct TAttachmentListInput {
    // The owner whose items are listed: a room's ROOM_RECORD_ID, a model's MODEL_RECORD_ID.
    QString OwnerID;
    // The heading: a room's ROOM_ADD; for a model's pictures
    // TSelectRoomModelPictureInput::ModelPictureHeading.
    QString TitleText;
    TProgramRights Rights;
};

// The pictures of a room.
struct TSelectRoomPictureInput : TAttachmentListInput {
    static inline const QString FormName = QStringLiteral("SelectRoomPictureForm");
    static inline const QString FormCaption = QStringLiteral("房产图片资料保存浏览窗口");
};

// The documents of a room.
struct TSelectRoomFileInput : TAttachmentListInput {
    static inline const QString FormName = QStringLiteral("SelectRoomFileForm");
    static inline const QString FormCaption = QStringLiteral("房产电子文档保存浏览窗口");
};

// The pictures of a room model.
struct TSelectRoomModelPictureInput : TAttachmentListInput {
    static inline const QString FormName = QStringLiteral("SelectRoomModelPictureForm");
    static inline const QString FormCaption = QStringLiteral("户型图片资料保存浏览窗口");
    // The heading of a model's pictures: the project's name, one blank, the model's name.
    static QString ModelPictureHeading(const QString& projectName, const QString& modelName)
    {
        return projectName + QLatin1Char(' ') + modelName;
    }
};

// What the room-model window hands back once it has closed.
struct TRoomModelChoice {
    // A save was made in the window: the caller reloads its own list of models.
    bool ListChanged = false;
    // The model current when the window closed with OK (all empty otherwise).
    QString ModelRecordID;
    QString RoomModel;
    QVariant PublicArea;
    QVariant InsideArea;
    QVariant BuildArea;
};

// The room models of one project: their editor, and the model picker of the
// room editors (OK and a double click return the current model).
struct TRoomModelEditInput {
    static inline const QString FormName = QStringLiteral("RoomModelEditForm");
    static inline const QString FormCaption = QStringLiteral("户型资料录入编辑窗口");
    // The project (the top-level region of the caller's node) and its REGION_NAME.
    QString RegionRecordID;
    QString RegionName;
    TProgramRights Rights;
    // Read back by the caller after the window closed (with its modal result).
    std::shared_ptr<TRoomModelChoice> Choice = std::make_shared<TRoomModelChoice>();
};

// The agency-contract money of the rooms of the caller's room list: the
// window edits the list's current row in place and saves it through the list.
struct TEditContractRoomInput {
    static inline const QString FormName = QStringLiteral("EditContractRoomForm");
    static inline const QString FormCaption = QStringLiteral("房产代理资料录入编辑窗口");
    QPointer<TQZQuery> RoomQuery;
    TProgramRights Rights;
    int MoneyDecimalNumber = 1;
    QString MoneySetAbandon = QStringLiteral("四舍五入");
    int PriceDecimalNumber = 1;
    QString PriceSetAbandon = QStringLiteral("四舍五入");
};

// The contract company of a project and its agency note, on the project's
// region row (the window reads and writes the row itself).
struct TEditContractCompanyInput {
    static inline const QString FormName = QStringLiteral("EditContractCompanyForm");
    static inline const QString FormCaption = QStringLiteral("房产项目公司资料录入编辑窗口");
    // The project: the top-level region of the caller's node.
    QString ProjectID;
    // The heading: the name of the caller's node.
    QString TitleText;
    TProgramRights Rights;
};

// The one-reminder window of the property browser and the sales chart: it
// shows and edits the current reminder of the caller's reminder list in place
// (its adds, edits, verifies and deletes change that list) and lays its own
// field definitions on it, so the caller lays its own again afterwards.
struct TShowEditRoomAwakeInput {
    static inline const QString FormName = QStringLiteral("ShowEditRoomAwakeForm");
    static inline const QString FormCaption = QStringLiteral("房产事务提醒显示编辑窗口");
    // The caller's reminder list over QZ_ROOM_AWAKE_TABLE.
    QPointer<TQZQuery> Query;
    // The rights of "房产事务提醒资料管理" as the caller read them.
    TProgramRights Rights;
    // The caller's selected region node: REGION_RECORD_ID of every reminder added here.
    QString RegionRecordID;
    // The caller's list for printing ("M,EdificeForm.QyAwake").
    QString PrintDataSetName;
    // The caller's kept pickers: the employee picker, and the room picker made
    // with region picking allowed.
    QPointer<QWidget> EmployeePicker;
    QPointer<QWidget> RoomPicker;
    // Start a new reminder, or an edit of the current one, when shown
    // (neither: the window only opens on the current reminder).
    bool AddOnShow = false;
    bool EditOnShow = false;
};

// The user's payment-due prompt settings ("房产销售付款计划提醒设置窗口"): it
// reads and writes the logged-on user's own row; nothing is handed over or read back.
struct TSetPayDatePromptInput {
    static inline const QString FormName = QStringLiteral("SetPayDatePromptForm");
    static inline const QString FormCaption = QStringLiteral("房产销售付款计划提醒设置窗口");
};

// The payment plan of a room, as both plan windows take it: the instalments
// of the current room of the caller's room list, stepped along that list.
struct TClientOughtPlanInput {
    // The caller's room query; its current row is the room (ROOM_RECORD_ID,
    // ROOM_ID, ROOM_ADD, CLIENT_NAME). The plan's navigation moves it, so
    // the caller's list follows; the receipts of an instalment write the
    // room's paid and owed amounts into it.
    QPointer<TQZQuery> QyRoom;
    // The caller's kept employee picker, handed on to the receipts window.
    QPointer<QWidget> EmployeePicker;
    // The user's rights for "房产销售付款计划管理" of "房产销售管理", read by the caller.
    TProgramRights Rights;
    // The caller's money rounding (the setting "房产销售管理").
    int DecimalNumber = 1;
    QString SetAbandon = QStringLiteral("四舍五入");
    // For printing only: the master reference of the room query
    // ("M,EdificeForm.Query") and the room's print fields.
    QString MasterName;
    TPrintFieldsArray PrintFields;
};

// The plan window: instalments typed, verified, printed, and written by the
// instalment calculator.
struct TSelectClientOughtChargeItemEditInput : TClientOughtPlanInput {
    static inline const QString FormName = QStringLiteral("SelectClientOughtChargeItemEditForm");
    static inline const QString FormCaption = QStringLiteral("房产销售付款计划录入编辑窗口");
};

// Its display twin, opened from the room viewers: no add, edit or delete.
struct TSelectClientOughtChargeItemInput : TClientOughtPlanInput {
    static inline const QString FormName = QStringLiteral("SelectClientOughtChargeItemForm");
    static inline const QString FormCaption = QStringLiteral("房产销售付款计划显示窗口");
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

// The room editor of the property browser ("房产和客户资料录入编辑窗口"). It has
// no room data set of its own: it edits the current row of the browser's room
// list in place, so the list's own rules (before post, before delete, after
// insert) run for every change it makes. The caller reads nothing back.
struct TEditRoomInput {
    static inline const QString FormName = QStringLiteral("EditRoomForm");
    static inline const QString FormCaption = QStringLiteral("房产和客户资料录入编辑窗口");
    // The browser's room list (its current row is the room).
    QPointer<TQZQuery> SourceQuery;
    // The role: add starts a new row, edit an edit of the current row;
    // neither (a double click) only shows the current row.
    bool IsAdd = false;
    bool IsEdit = false;
    // The browser's rights record, copied whole.
    TProgramRights Rights;
    // The selected tree node, and its order key and address
    // (GetRegionPriorAndOrder, GetRegionPriorAndName; the company name for "G001").
    QString RegionRecordID;
    QString HouseOrderID;
    QString HouseAdd;
    // The money rounding ("房产销售管理") and the unit-price rounding ("房产销售单价").
    int MoneyDecimalNumber = 1;
    QString MoneySetAbandon = QStringLiteral("四舍五入");
    int PriceDecimalNumber = 1;
    QString PriceSetAbandon = QStringLiteral("四舍五入");
    // The master reference for printing ("M,EdificeForm.Query") and the
    // room list's print fields.
    QString MasterName;
    TPrintFieldsArray PrintFields;
    // The browser's open layout query over SYS_ROOM_FIELD_TABLE, its room
    // statuses (with STATUS_COLOR) and its room models (the ROOM_MODEL lookup).
    QPointer<TQZDataSet> QyFieldName;
    QPointer<TQZDataSet> QyStatusColor;
    QPointer<TQZDataSet> QyRoomModel;
    // The room list's writers: the whole row (UpdateSQL1: its modify leaves
    // the status, verify and sale-money columns alone) and the status only
    // (UpRoomStatus). The verify switches the list to the second and back.
    QPointer<TQZUpdateSQL> UpdateSQL1;
    QPointer<TQZUpdateSQL> UpRoomStatus;
    // The browser's kept pickers: a TSelectRegionForm and a TSelectEmployeeForm.
    QPointer<QWidget> RegionPicker;
    QPointer<QWidget> EmployeePicker;
};

// The room import of the property browser's batch command: rows of a
// workbook become rooms of the selected node, appended through the browser's
// room list (which is not reloaded afterwards).
struct TSelectRoomExcelIntoInput {
    static inline const QString FormName = QStringLiteral("SelectRoomExcelIntoForm");
    static inline const QString FormCaption = QStringLiteral("房产资料从Excel文件导入窗口");
    // The browser's room list.
    QPointer<TQZQuery> RoomQuery;
    // The selected node: its id and name.
    QString RegionID;
    QString RegionName;
};

// The price adjustment of the rooms the property browser lists: the window
// walks the browser's room query and saves every room through it.
struct TMoveRoomPriceInput {
    static inline const QString FormName = QStringLiteral("MoveRoomPriceForm");
    static inline const QString FormCaption = QStringLiteral("房产销售单价调整窗口");
    QPointer<TQZQuery> QyRoom;
    // The browser's roundings of money ("房产销售管理") and of the unit price ("房产销售单价").
    int MoneyDecimalNumber = 1;
    QString MoneySetAbandon = QStringLiteral("四舍五入");
    int PriceDecimalNumber = 1;
    QString PriceSetAbandon = QStringLiteral("四舍五入");
};

// The contact-log editor of the viewing-client window: one contact entry
// added, edited or shown on the current row of the window's contact list
// (its adds, edits, verifies and deletes change that list and run its rules).
struct TEditClientDemandInput {
    static inline const QString FormName = QStringLiteral("EditClientDemandForm");
    static inline const QString FormCaption = QStringLiteral("看房客户往来资料录入编辑窗口");
    // The window's contact list over QZ_CLIENT_DEMAND_TABLE joined with its clients.
    QPointer<TQZQuery> Query;
    TProgramRights Rights;
    // The window's open contact layout rows, in slot order.
    QPointer<TQZDataSet> LayoutQuery;
    // The list's uniqueness checks (not owned; the contact number's first).
    TCheckDataArray* CheckData = nullptr;
    // The window's chosen tree node: the region of a client added from the editor.
    QString NodeRegionID;
    // The window's kept employee picker.
    QPointer<QWidget> EmployeePicker;
    bool AddOnShow = false;
    bool EditOnShow = false;
};
