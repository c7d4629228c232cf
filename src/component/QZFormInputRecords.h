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
