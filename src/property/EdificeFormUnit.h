#pragma once
// The property browser "房产和客户资料录入编辑窗口": the office's window onto
// its stock. On the left the region tree under the virtual root "房产项目"
// ("G001"): projects, buildings, units and floors, each level read when it is
// first opened, the root listing only the user's own projects while project
// rights apply to him. On the right one of three panels, by mode:
//
//   projects  the totals of all projects the user may see (the root), or the
//             selected node's record, description and stored totals;
//   rooms     the rooms of the node and of everything below it, within the
//             user's room-status rights, each row in its status colour;
//   reminders the reminders filed under the node and below it, coloured by
//             state and date.
//
// The command bar serves all three modes: in the projects mode add, edit and
// delete act on the tree's nodes (EdificeFormNodes.cpp), in the rooms mode
// on the rooms, whose editor is opened by name, and in the reminders mode on
// the reminders (EdificeFormRooms.cpp); the side buttons open the windows
// kept for a project, a room or a reminder's room (EdificeFormSideButtons.cpp).
// The batch command "批处理" and the print command are in
// EdificeFormBatchUnit.cpp (on RoomBatchUnit, RegionCopyUnit, EdificePrintUnit).
//
// The room list's own rules run for every room saved, deleted or added
// through it, by this window or by the room editor working on it:
// QueryBeforePost (ApplyRoomSaveRule), QueryBeforeDelete (the checks and the
// cascade, in the delete's transaction) and QueryAfterInsert.
//
// Conditions that reach the database carry the user id, ids and typed values
// as bound values ("?"); a region id enters the sub-tree condition through
// QuotedStr only. The room list's statement is kept with its values in
// RegionWhere and RoomFind, the reminder list's in RegionWhere and AwakeFind.
#include "AwakeRecordUnit.h"
#include "QZColorUnit.h"
#include "QZFindDialogUnit.h"
#include "QZNDBGridUnit.h"
#include "QZQueryUnit.h"
#include "QZRoomColumnsUnit.h"
#include "QZRoomStatusRightsUnit.h"
#include "QZSQLUnit.h"
#include "QZStatusRowColorsUnit.h"
#include "QZTreeFormUnit.h"
#include "RoomRecordUnit.h"
#include "RoomSaleBarUnit.h"

#include <array>

class QLabel;
class QRadioButton;
class QStackedWidget;
class QTextEdit;
class QToolButton;
class QTreeWidgetItem;
class TQZDataSource;
class TQZThread;
class TQZUpdateSQL;
class TSelectEmployeeForm;
class TSelectRegionForm;
class TSelectRegionRoomForm;

enum class TEdificeMode { Projects, Rooms, Awake };
// The labels of the seven totals a statistics panel shows.
using TTotalLabels = std::array<QLabel*, 7>;

// The statement of a list: its text without the order clause, and its values.
TBoundSQL EdificeListStatement(const QString& table, const TBoundSQL& region, const TBoundSQL& find);

class TEdificeForm : public TQZTreeForm {
    Q_OBJECT
public:
    explicit TEdificeForm(QWidget* owner = nullptr);
    ~TEdificeForm() override;

    // --- the tree (left) ----------------------------------------------------------------------
    QFrame* Panel3 = nullptr;         // QZTreeView's panel

    // --- the right side: heading, panels, mode choice -------------------------------------------
    QFrame* Panel2 = nullptr;          // the find-condition heading (QZ3DLabel1); hidden in the projects mode
    QStackedWidget* PanelMain = nullptr;
    QFrame* PanelRegion = nullptr;     // totals of all projects
    QFrame* PanelEdifice = nullptr;    // the node's record
    QFrame* PanelRoom = nullptr;       // the room list
    QFrame* PanelAwake = nullptr;      // the reminder list
    QFrame* Panel9 = nullptr;
    QFrame* Panel6 = nullptr;
    QRadioButton* RadioButton1 = nullptr; // "显示编辑房产项目资料"
    QRadioButton* RadioButton2 = nullptr; // "显示编辑房屋和客户资料"
    QRadioButton* RadioButton4 = nullptr; // "显示编辑事务提醒资料"

    // PanelRegion: the heading and the labels of the totals.
    QLabel* Panel18 = nullptr;
    QFrame* Panel19 = nullptr;
    QFrame* Panel20 = nullptr;
    QLabel* Label33 = nullptr; // number of projects
    QLabel* Label20 = nullptr; // REGION_HOLD_AREA
    QLabel* Label21 = nullptr; // BUILD_HOLD_AREA
    QLabel* Label22 = nullptr; // SUM_ROOM_NUMBER
    QLabel* Label23 = nullptr; // SUM_CAR_NUMBER
    QLabel* Label24 = nullptr; // SUM_PUBLIC_AREA
    QLabel* Label25 = nullptr; // SUM_INSIDE_AREA
    QLabel* Label26 = nullptr; // SUM_BUILD_AREA

    // PanelEdifice: name, description, totals and the project buttons.
    QLabel* Panel11 = nullptr;
    QTextEdit* RegionEditor = nullptr;
    QFrame* Panel15 = nullptr;
    QFrame* Panel4 = nullptr;
    QLabel* Label10 = nullptr; // REGION_HOLD_AREA
    QLabel* Label11 = nullptr; // BUILD_HOLD_AREA
    QLabel* Label12 = nullptr; // SUM_ROOM_NUMBER
    QLabel* Label7 = nullptr;  // SUM_CAR_NUMBER
    QLabel* Label8 = nullptr;  // SUM_PUBLIC_AREA
    QLabel* Label9 = nullptr;  // SUM_INSIDE_AREA
    QLabel* Label13 = nullptr; // SUM_BUILD_AREA
    QFrame* Panel7 = nullptr;
    QFrame* Panel16 = nullptr;
    QToolButton* SpeedButton13 = nullptr; // "房产项目代理资料", only with the agency columns
    QToolButton* SpeedButton3 = nullptr;  // "相关户型资料"
    QToolButton* SpeedButton2 = nullptr;  // "相关房产图片"
    QToolButton* SpeedButton1 = nullptr;  // "相关文档资料"
    QToolButton* SpeedButton5 = nullptr;  // "事务提醒资料"

    // PanelRoom: the grid (or the busy notice), the side buttons, the agency row.
    QStackedWidget* RoomPages = nullptr;
    TQZNDBGrid* DBGrid1 = nullptr;
    QLabel* PanelShow = nullptr;       // "正在处理数据......"
    QFrame* Panel5 = nullptr;
    QFrame* Panel23 = nullptr;
    QToolButton* SpeedButton4 = nullptr;          // "相关房产图片"
    QToolButton* Model_Picture_Button = nullptr;  // "附属房产设施"
    QToolButton* Client_Ought_Button = nullptr;   // "房产付款计划"
    QToolButton* SpeedButton7 = nullptr;          // "房产销售收款"
    QToolButton* Room_Client_Button = nullptr;    // "代办费用资料"
    QToolButton* SpeedButton8 = nullptr;          // "相关文档资料"
    QToolButton* SpeedButton9 = nullptr;          // "销售人员资料"
    QToolButton* SpeedButton6 = nullptr;          // "事务提醒资料"
    QFrame* Panel22 = nullptr;                    // only with the agency columns
    QFrame* Panel24 = nullptr;
    QToolButton* SpeedButton11 = nullptr;         // "房产项目代理资料"
    QToolButton* SpeedButton12 = nullptr;         // "房屋代理资料"

    // PanelAwake.
    TQZNDBGrid* DBGrid3 = nullptr;
    QFrame* Panel27 = nullptr;
    QFrame* Panel28 = nullptr;
    QToolButton* SpeedButton10 = nullptr;         // "相关房产和客户资料"

    // --- queries (Query, DS and UpdateSQL1 come from the base: the room list) --------------------
    TQZUpdateSQL* const UpRoomStatus;        // REGION_RECORD_ID, ROOM_RECORD_ID, ROOM_STATUS_ID, VERIFY_NAME, VERIFY_DATE
    TQZQuery* const QyEdifice;               // the selected node's region row
    TQZUpdateSQL* const UPEdifice;
    TQZQuery* const QyRegion;                // the totals of the projects
    TQZQuery* const QyText;                  // the node's description
    TQZQuery* const QyStatusColor;           // the room statuses, by STATUS_TYPE
    TQZDataSet* const QyRoomModel;           // MODEL_RECORD_ID, ROOM_MODEL
    TQZQuery* const QyAwake;                 // the reminder list
    TQZUpdateSQL* const UpAwake;
    TQZDataSource* const DSAwake;
    TQZQuery* const QyFieldName;             // the room field layout
    TQZUpdateSQL* const UPFieldName;
    TQZQuery* const QyInto;                  // the rooms a region copy writes
    TQZUpdateSQL* const UpInto;
    TQZQuery* const QyEdificeContract;       // a project's agency data
    TQZUpdateSQL* const UPEdificeContract;   // CONTRACT_COMPANY, CONTRACT_COMPANY_NOTE
    TFindFormDialog* const FindFormDialog;

    // --- definition records -----------------------------------------------------------------------
    // The room list's columns (68 descriptors, print fields, sort choices).
    TRoomListColumns RoomColumns;
    TFieldsDataArray EdificeFields;
    TFieldsDataArray AwakeFields;
    TCheckDataArray RoomChecks, IntoChecks, EdificeChecks;
    TInsertDataArray RoomInserts, IntoInserts, EdificeInserts;
    // The reminder list's insert values, stamps and checks.
    TAwakeDefinitions AwakeDefinitions;
    TEditDataArray EditStamps;  // EDIT_NAME, EDIT_DATE of QyEdifice, Query and QyAwake

    // --- window state -------------------------------------------------------------------------------
    QTreeWidgetItem* SelectedNode = nullptr;
    QString NodeID;
    QString NodeName;
    // The node's tree level: 0 the root, 1 a project … 4 a floor.
    int NodeLevel() const;
    // The node each list was last loaded for ("G" after a find: it loads again).
    QString RoomListNode;
    QString AwakeListNode;
    // The region condition of both lists and the node it was built for.
    TBoundSQL RegionWhere;
    QString RegionWhereNode;
    // The find conditions (the room one joined with the status filter).
    TBoundSQL RoomFind;
    TBoundSQL AwakeFind;
    QString RoomOrder;
    // The statement of the list loaded last, as the find dialog is given it,
    // and what the dialog holds now.
    QString FindSQL;
    QString FindDialogSQL;
    QString RoomFindText;
    QString AwakeFindText;
    // Fixed when the window is shown.
    TRoomStatusFilter StatusFilter;
    TBoundSQL StatusWhere;
    int MoneyDecimals = 1;
    QString MoneyRule;
    int PriceDecimals = 1;
    QString PriceRule;
    // "房产事务提醒资料管理", read when the window is shown.
    TProgramRights AwakeRights;
    // Set from creation until the window is shown: choosing a node loads no list.
    bool StartingUp = false;

    TEdificeMode Mode() const;
    // Project rights in force for this user in this window.
    bool ProjectRightsApply() const;
    // The data set the command bar's add, edit, delete and navigation act on.
    void SetCurrentDataSet(TQZQuery* query);
    // The pickers kept for the window's life, made on first use.
    TSelectEmployeeForm* EmployeePicker();
    TSelectRegionForm* RegionPicker();
    TSelectRegionRoomForm* RoomPicker();

    // --- lists and panels ------------------------------------------------------------------------------
    void LoadRoomList();
    void ScanRoomStatuses();
    void LoadNodePanel(bool KeepTotals);
    void LoadRootTotals();
    void LoadRegionText();
    void ShowRootTotals();
    void ShowNodeTotals();
    void LoadAwakeList();
    // The colour of a room status (false: the status has none, the row keeps the grid's).
    bool RoomStatusColor(const QString& statusId, TColor& color) const;
    // The command bar as the mode and the rights have it.
    void ApplyModeButtons();
    // QZ3DLabel1 shows a find-condition text, centred, 10 pixels narrower than Panel2.
    void ShowConditionText(const QString& text);

    // --- commands built here -------------------------------------------------------------------------
    void button_findClick(QObject* Sender);
    void FindFormDialogPopupWindow(QString& Value, QString& ID, QString& FieldName);
    void Button_OtherClick(QObject* Sender);
    void button_cancelClick(QObject* Sender) override;
    void DBGrid3DblClick();
    // The one-reminder window on the current reminder: adding one, editing it
    // or only showing it.
    void OpenAwakeEditor(bool add, bool edit);

    // --- the commands, by mode ------------------------------------------------------------------------
    // Node, room and reminder add, edit, delete and verify.
    void button_addClick(QObject* Sender) override;
    void button_editClick(QObject* Sender) override;
    void button_deleteClick(QObject* Sender) override;
    void button_checkClick(QObject* Sender) override;
    // "批处理": the batch operations on the room list.
    void button_saveClick(QObject* Sender) override;
    void button_printClick(QObject* Sender);
    // The room editor on the current room, showing it only.
    void DBGrid1DblClick();
    // The project buttons, the room side buttons, the agency buttons and the
    // reminder list's room button.
    void SideButtonClick(QToolButton* button);

    // --- the room list's rules ------------------------------------------------------------------------
    // Set by the batch delete while it runs: the room delete's checks and
    // cascade stay out of its way (as they do while SessionReturningRoom).
    bool BatchDeleting = false;
    // The order key and the address of the node the room editor was opened
    // for last (GetRegionPriorAndOrder, GetRegionPriorAndName), forgotten
    // when another node is chosen; a new room row takes them.
    QString HouseOrderID;
    QString HouseAdd;
    bool HouseKnown = false;
    void QueryBeforePost(TQZDataSet& DataSet);
    void QueryBeforeDelete(TQZDataSet& DataSet);
    void QueryAfterInsert(TQZDataSet& DataSet);

    // --- the batch operations and the prints (EdificeFormBatchUnit.cpp) ---------------------------
    TQZThread* QZThread = nullptr;           // the batch operations' progress window, made on first use
    TQZThread* BatchThread();
    TQZQuery* QyPay = nullptr;               // a receipt print's rows, never written; made on first use
    TPrintFieldsArray PayPrintFields;        // the receipt print's fields, rebuilt at each print
    void BatchVerify();
    void BatchPrice();
    void BatchCopy();
    void BatchImport();
    void BatchMove();
    void BatchDelete();
    void PrintRoomList();
    void PrintRoomReceipts();
    void PrintAwakeList();

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormActivate() override;
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;

private:
    void BuildControls();
    void BuildRegionPanel();
    void BuildEdificePanel();
    void BuildRoomPanel();
    void BuildAwakePanel();
    void BuildQueries();
    void BuildDefinitions();
    void PlaceProjectButtons();
    void RefreshStatusColors();
    void BuildRegionWhere();
    void ApplyRoomFormats();
    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton4Click();
    void QZTreeViewExpanding(QTreeWidgetItem* node);
    void QZTreeViewChange(QTreeWidgetItem* node);
    void DSStateChange();
    void DSAwakeStateChange();
    void QueryCalcFields(TQZDataSet& DataSet);
    void QyEdificeAfterInsert(TQZDataSet& DataSet);
    void QyAwakeAfterInsert(TQZDataSet& DataSet);
    void DBGrid1ApplyCellAttr(int row, TCellCanvas& canvas, TGridDrawState state);
    void DBGrid3ApplyCellAttr(int row, TCellCanvas& canvas, TGridDrawState state);
    void RebuildRoomColumns();

    // The commands of the projects mode (EdificeFormNodes.cpp).
    void AddRegionNode();
    void EditRegionNode();
    void DeleteRegionNode();
    // The room editor in its role (EdificeFormRooms.cpp).
    void OpenRoomEditor(bool add, bool edit);
    void RememberNodeAddress();
    // The side windows (EdificeFormSideButtons.cpp).
    void ProjectWindowClick(QToolButton* button);
    void AgencyCompanyClick(bool checkNode);
    void RoomPicturesClick();
    void PertainClick();
    void ClientOughtClick();
    void RoomReceiptsClick();
    void CommissionClick();
    void RoomFilesClick();
    void SellEmployeeClick();
    void RoomAwakeClick();
    void ContractRoomClick();
    void AwakeRoomClick();
    // The room list's current room as the side windows need it (a current row).
    bool RoomListed() const;
    // What the bar of the sale's windows works with (RoomSaleBarUnit).
    TRoomSaleBarHost SaleBarHost();

    TTotalLabels m_rootTotals{};
    TTotalLabels m_nodeTotals{};
    TStatusRowColors m_statusColors;
    TSelectEmployeeForm* m_employeePicker = nullptr;
    TSelectRegionForm* m_regionPicker = nullptr;
    TSelectRegionRoomForm* m_roomPicker = nullptr;
    // The node the agency buttons opened for last, and its project.
    QString m_contractNode;
    QString m_contractProject;
};
