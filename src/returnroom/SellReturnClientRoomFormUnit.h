#pragma once
// The returned-client window "退房客户资料录入编辑窗口": the sales that were
// cancelled. On the left the region tree under "房产项目" (the root lists only
// the user's own projects while project rights apply to him); on the right
// one of two views, chosen below them:
//
//   returned rooms  the returned rooms of the node and of everything below
//                   it, each row in its status colour, with the bar of the
//                   sale's windows under it;
//   payments        the receipts booked on those returned rooms, the
//                   unverified ones light green (only for a user who may
//                   browse "房产销售收款资料管理").
//
// Each view keeps its own find, find text, region condition and sort. Add,
// edit and a double click open the returned-room editor (by name) on this
// window's returned-room list; verify works on the view shown, against the
// stored status; delete takes the record with what hangs on it
// (ReturnRoomRecordUnit.h). Every value reaches the database bound.
#include "QZFindDialogUnit.h"
#include "QZGridCellUnit.h"
#include "QZNDBGridUnit.h"
#include "QZQueryUnit.h"
#include "QZRoomColumnsUnit.h"
#include "RoomSaleBarUnit.h"
#include "QZSQLUnit.h"
#include "QZStatusRowColorsUnit.h"
#include "QZTreeFormUnit.h"

class QRadioButton;
class QStackedWidget;
class QToolButton;
class QTreeWidgetItem;
class TQZDataSource;
class TQZUpdateSQL;
class TSelectEmployeeForm;
class TSelectRegionForm;

// What one view keeps of its own.
struct TReturnListView {
    TSqlCondition Find;
    QString FindText;
    TSqlCondition Region;
    QString RegionNode;     // the node Region was built for
    bool RegionBuilt = false;
    QString Order;          // the ORDER BY clause
};

class TSellReturnClientRoomForm : public TQZTreeForm {
    Q_OBJECT
public:
    explicit TSellReturnClientRoomForm(QWidget* owner = nullptr);
    ~TSellReturnClientRoomForm() override;

    // --- controls -----------------------------------------------------------------------
    QFrame* Panel3 = nullptr;   // QZTreeView's panel
    QFrame* Panel2 = nullptr;   // the find-condition heading (QZ3DLabel1)
    QStackedWidget* PanelMain = nullptr;
    QFrame* PanelRoom = nullptr;
    QFrame* PanelMoney = nullptr;
    TQZNDBGrid* DBGrid1 = nullptr;
    TQZNDBGrid* DBGrid2 = nullptr;
    QFrame* Panel8 = nullptr;   // the bar of the sale's windows
    QFrame* Panel10 = nullptr;
    QToolButton* SpeedButton4 = nullptr;          // "相关房产图片"
    QToolButton* SpeedButton8 = nullptr;          // "相关文档资料"
    QToolButton* Model_Picture_Button = nullptr;  // "附属房产设施"
    QToolButton* SpeedButton9 = nullptr;          // "销售人员资料"
    QToolButton* Room_Client_Button = nullptr;    // "代办费用资料"
    QToolButton* Client_Ought_Button = nullptr;   // "房产付款计划"
    QToolButton* SpeedButton7 = nullptr;          // "房产销售收款"
    QToolButton* SpeedButton6 = nullptr;          // "事务提醒资料"
    QFrame* Panel27 = nullptr;
    QFrame* Panel28 = nullptr;
    QToolButton* SpeedButton10 = nullptr;         // "相关退房客户资料"
    QFrame* Panel9 = nullptr;
    QFrame* Panel6 = nullptr;
    QRadioButton* RadioButton1 = nullptr;         // "显示编辑退房客户资料"
    QRadioButton* RadioButton2 = nullptr;         // "显示退房客户付款资料"

    // --- data sets (Query, DS and UpdateSQL1 come from the base: the returned rooms) -----
    TQZUpdateSQL* const UpRoomStatus;
    TQZQuery* const QyMoney;
    TQZUpdateSQL* const UPManey;
    TQZDataSource* const DSMoney;
    TQZQuery* const QyStatusColor;
    TQZDataSet* const QyRoomModel;
    TQZQuery* const QyFieldName;
    TQZUpdateSQL* const UPFieldName;
    TFindFormDialog* const FindFormDialog;

    // --- definitions -----------------------------------------------------------------------
    TRoomListColumns RoomColumns;     // 65 columns, 68 print fields, the sort choices
    TPrintFieldsArray& PrintFields;   // the returned-room view's template fields
    TFieldsDataArray PaymentFields;   // 31
    TCheckDataArray RoomChecks, MoneyChecks;
    TInsertDataArray RoomInserts, MoneyInserts;
    TEditDataArray EditStamps;

    // --- state -------------------------------------------------------------------------------
    QString CurrentNodeID;
    QString CurrentNodeName;
    QTreeWidgetItem* SelectedNode = nullptr;
    TReturnListView RoomView;
    TReturnListView MoneyView;
    int MoneyDecimals = 1;
    QString MoneyRoundRule;
    int PriceDecimals = 1;
    QString PriceRoundRule;
    QString InitialStatusID;
    TProgramRights ReceiptRights;
    TProgramRights AwakeRights;
    bool ReceiptNumbering = false;
    bool ReloadSuppressed = false;
    // The order key and address of the node a new row takes.
    QString HouseOrderID;
    QString HouseAdd;
    QString HouseNodeID; // the node HouseOrderID and HouseAdd were read for

    bool RoomsShown() const;
    bool ProjectRightsApply() const;
    TSelectEmployeeForm* EmployeePicker();
    TSelectRegionForm* RegionPicker();

    void LoadReturnRoomList();
    void LoadReturnPaymentList();
    void LoadReturnStatusRules();
    // The status colour of a returned-room status (false: none, or no colour).
    bool StatusColor(const QString& statusId, TColor& color) const;

    void button_findClick(QObject* Sender);
    void FindFormDialogPopupWindow(QString& Value, QString& ID, QString& FieldName);
    void button_addClick(QObject* Sender) override;
    void button_editClick(QObject* Sender) override;
    void button_deleteClick(QObject* Sender) override;
    void button_checkClick(QObject* Sender) override;
    void DBGrid1DblClick();
    // The bar of the sale's windows under the returned rooms (RoomSaleBarUnit)
    // and "相关退房客户资料" under the payments: the viewer on the payment's room.
    void SaleBarClick(QToolButton* button);
    void SpeedButton10Click();
    // "打印F11": the view shown, only.
    void button_printClick(QObject* Sender);
    void PrintReturnRoomList();
    void PrintPaymentList();
    TPrintFieldsArray PaymentPrintFields;
    // The returned-room editor on the current row: adding, editing or only showing it.
    void OpenReturnRoomEditor(bool add, bool edit);

    void QueryAfterInsert(TQZDataSet& DataSet);
    void QueryBeforeDelete(TQZDataSet& DataSet);
    void QueryBeforePost(TQZDataSet& DataSet);

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormActivate() override;
    void FormDestroy() override;
    void FormClose(TCloseAction& Action) override;

private:
    void BuildControls();
    void BuildQueries();
    void BuildDefinitions();
    void RadioButton1Click();
    void RadioButton2Click();
    void QZTreeViewExpanding(QTreeWidgetItem* node);
    void QZTreeViewChange(QTreeWidgetItem* node);
    void DSStateChange();
    void ShowFindText(const QString& text);
    void RefreshStatusColors();
    void BuildRegionCondition(TReturnListView& view, const QString& alias);
    TRoomSaleBarHost SaleBarHost();
    void RegisterListName(bool on);
    void DBGrid1ApplyCellAttr(int row, TCellCanvas& canvas, TGridDrawState state);
    void DBGrid2ApplyCellAttr(int row, TCellCanvas& canvas, TGridDrawState state);
    // Which view's fields the find dialog holds (1 rooms, 2 payments).
    int m_findFields = 0;
    TStatusRowColors m_statusColors;
    TSelectEmployeeForm* m_employeePicker = nullptr;
    TSelectRegionForm* m_regionPicker = nullptr;
};
