#pragma once
// The input records of the windows that earlier folders open by name (the
// pattern: QZFormInputUnit.h). One record per window; a window built later
// takes its record through IQZFormInput<its record>, registered under
// FormName. Add the record of a new such window here, in the same shape.
#include "QZDataSet.h"
#include "QZExcelUnit.h"
#include "QZPrintFieldsUnit.h"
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
