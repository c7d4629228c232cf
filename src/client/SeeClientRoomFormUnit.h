#pragma once
// The viewing-client window "看房客户资料录入编辑窗口": on the left the project
// tree under "房产项目" ("G001"), each level read when it is first opened and
// the root listing only the user's own projects while project rights apply
// to him; on the right one of two pages:
//
//   clients   the viewing clients recorded under the chosen node and every
//             node below it, each row in its status colour;
//   contacts  the contact-log entries of those clients, the unverified ones
//             coloured.
//
// Both grids take their columns, captions, widths, footers, sort choices and
// find fields from the office's layouts (SeeClientColumnsUnit), and both
// lists are read with their conditions as bound values (SeeClientQueryUnit).
// The window asks for a find condition as soon as it is shown; cancelled,
// it lists no client for any node until a client find is confirmed.
//
// Every change of a client or a contact entry passes through the window's
// two queries (Query and QyDemand), also when an editor works on them, so
// their rules hold on every path.
#include "EditSeeClientFormUnit.h"
#include "QZTreeFormUnit.h"
#include "QZFindDialogUnit.h"
#include "QZNDBGridUnit.h"
#include "QZQueryUnit.h"
#include "QZSQLUnit.h"
#include "SeeClientColumnsUnit.h"
#include "SeeClientRecordUnit.h"

#include <QHash>

#include <optional>

class QLabel;
class QRadioButton;
class QStackedWidget;
class QToolButton;
class QTreeWidgetItem;
class TQZDataSource;
class TQZThread;
class TQZUpdateSQL;
class TSelectEmployeeForm;
class TSelectRegionForm;
class TSelectSeeClientForm;
class TClientSaveRun;

class TSeeClientRoomForm : public TQZTreeForm {
    Q_OBJECT
public:
    explicit TSeeClientRoomForm(QWidget* owner = nullptr);
    ~TSeeClientRoomForm() override;

    // --- the tree (left) ----------------------------------------------------------------------
    QFrame* Panel2 = nullptr;          // QZTreeView's panel

    // --- the right side: the find heading, the pages, the page choice ------------------------
    QFrame* Panel4 = nullptr;          // QZ3DLabel1: "查找条件：" and the condition
    QStackedWidget* Panel30 = nullptr;
    QLabel* PanelShow = nullptr;       // "正在处理数据......", while a new layout is applied
    QFrame* PanelClient = nullptr;
    TQZNDBGrid* DBGrid1 = nullptr;
    QFrame* Panel5 = nullptr;
    QFrame* Panel7 = nullptr;
    QToolButton* Region_Picture1 = nullptr; // "房产图片资料"
    QToolButton* Model_Picture1 = nullptr;  // "户型资料"
    QToolButton* SpeedButton3 = nullptr;    // the contact log: title + "资料"
    QFrame* PanelDemand = nullptr;
    TQZNDBGrid* DBGrid2 = nullptr;
    QFrame* Panel6 = nullptr;
    QFrame* Panel8 = nullptr;
    QToolButton* SpeedButton4 = nullptr;    // "看房客户资料"
    QFrame* Panel9 = nullptr;
    QFrame* Panel3 = nullptr;
    QRadioButton* RadioButton1 = nullptr;   // "显示编辑看房客户资料"
    QRadioButton* RadioButton2 = nullptr;   // "显示编辑" + title + "资料"

    // --- queries (Query, DS and UpdateSQL1 come from the base: the clients) ----------------------
    TQZQuery* const QyDemand;               // the contact entries joined with their clients
    TQZUpdateSQL* const UpDemand;           // writes QZ_CLIENT_DEMAND_TABLE only
    TQZDataSource* const DSDemand;
    TQZQuery* const QyFieldName;            // the client layout rows
    TQZUpdateSQL* const UPFieldName;
    TQZQuery* const QyFieldNameDemand;      // the contact layout rows
    TQZUpdateSQL* const UPFieldNameDemand;
    TQZQuery* const QyClientStatusColor;    // the client statuses: the STATUS lookup and the row colours
    TFindFormDialog* const FindFormDialog;

    // --- definition records ---------------------------------------------------------------------
    TClientListColumns ClientColumns;
    TClientListColumns DemandColumns;
    TCheckDataArray ClientCheckData;
    TCheckDataArray DemandCheckData;
    // The set the Excel import puts on Query while it runs.
    TCheckDataArray ImportCheckData;
    TInsertDataArray ClientInserts;
    TInsertDataArray DemandInserts;
    TEditDataArray EditStamps;

    // --- window state ---------------------------------------------------------------------------
    QString CurrentNodeID;
    QString CurrentNodeName;
    QTreeWidgetItem* CurrentNode = nullptr;
    bool AutoClientID = false;
    bool AutoDemandID = false;
    QString InitialStatusID;
    QString InitialStatusName;
    // The client page's find condition with its values, the text after
    // "查找条件：", its order clause and the node it was last loaded for.
    TSqlCondition FindCondition;
    QString FindCaption;
    QString ClientOrder;
    QString ClientLoadedNode;
    // The same of the contact page.
    TSqlCondition DemandFindCondition;
    QString DemandFindCaption;
    QString DemandOrder;
    QString DemandLoadedNode;
    // Which descriptors the find window holds: 1 the clients', 2 the contacts'.
    int FindFieldsSet = 1;
    // From creation until the client grid has been loaded the first time: a
    // node change loads nothing.
    bool LoadingGrids = false;
    TClientStatusColors StatusColors;

    // The page shown.
    bool ClientPageShown() const;
    // Project rights in force for this user in this window.
    bool ProjectRightsApply() const;
    // The pickers kept for the window's life and handed to its editors, made on first use.
    TSelectRegionForm* RegionPicker();
    TSelectEmployeeForm* EmployeePicker();
    // The client list the contact-log editors take an entry's client from,
    // made on first use, given the window's rights, status rows, layout and
    // pickers each time; the window frees it (the list points at its queries).
    TSelectSeeClientForm* ClientPicker();

    // --- the lists ----------------------------------------------------------------------------------
    // Loads the client grid for the node (only while the client page is
    // shown, and only when the node changed since its last load).
    void OpenClientGrid();
    // Loads the contact grid for the node (only while the contact page is shown).
    void OpenDemandGrid();
    // The layout's columns of each grid (again after a designer changed it).
    void SetupClientColumns();
    void SetupDemandColumns();
    // The status rules of the client query and the initial status.
    void LoadClientStatusRules();
    // The condition shown above the grids.
    void ShowFindCaption(const QString& caption);

    // --- the commands (SeeClientRoomCommands.cpp) -------------------------------------------------
    // 查找F10 on the page shown: a confirmed find reads that page's grid
    // again and asks for its order again.
    void button_findClick(QObject* Sender);
    // The value buttons of the find window: the telephone entry, the value
    // lists of the text columns, the employees and the client statuses.
    void FindFormDialogPopupWindow(QString& Value, QString& ID, QString& FieldName);
    // 增加F5, 编辑F6 and the double clicks: the client editor on Query (the
    // client page) or the contact-log editor on QyDemand (the contact page).
    void button_addClick(QObject* Sender) override;
    void button_editClick(QObject* Sender) override;
    void DBGrid1DblClick();
    void DBGrid2DblClick();
    // The contact log of the current client.
    void SpeedButton3Click();
    // The client viewer on the current client.
    void SpeedButton4Click();
    // "房产图片资料" and "户型资料" of the node's project.
    void ProjectPictureClick(QToolButton* button);
    // 打印F11 on the page shown, through a report template.
    void button_printClick();
    void PrintClientGrid();
    void PrintDemandGrid();
    // "设 置": the layout designer of the page shown (administrators only).
    void Button_OtherClick();
    // "审核": the current client's status, or the current contact entry's.
    void button_checkClick(QObject* Sender) override;

    // --- the batch menu (SeeClientBatchCommands.cpp) ----------------------------------------------
    // "批处理" (F8) on the client page: "操作选择" offers 批量审核, 批量导入,
    // 批量移动 and 批量删除 of the listed clients; on the contact page nothing.
    void button_saveClick(QObject* Sender) override;
    // 批量导入: the workbook import of clients into the selected node.
    void BatchImportClients();
    // The batch operations' progress window, made on first use.
    TQZThread* QZThread = nullptr;
    TQZThread* BatchThread();

    // --- the client query's rules, on every path that saves or deletes through it
    //     (SeeClientRoomRules.cpp) ----------------------------------------------------------------
    // The telephone the row had when its edit began.
    QString OldClientPhone;
    // Set by the batch delete while it runs (it deletes the contact rows itself).
    bool BatchDeleting = false;
    // While a batch or an import runs, the region name paths it has read,
    // so that each region's path is read once for the run rather than once
    // per client.
    std::optional<QHash<QString, QString>> RunRegionNames;
    // The name path of a client's region (GetRegionPriorAndName).
    QString RegionNamePath(const QString& regionId);
    // Set while the Excel import runs: the stored telephones it read at its
    // start, with the clients it has saved since.
    TClientSaveRun* SaveRun = nullptr;
    // Adds the run's own clients of `recordIds` (rows of `clients` not yet
    // stored) to the same-telephone list's rows.
    void ShowRunClients(TQZQuery& list, TQZQuery& clients, const QStringList& recordIds);
    void QueryAfterInsert(TQZDataSet& DataSet);
    void QueryAfterEdit(TQZDataSet& DataSet);
    void QueryBeforePost(TQZDataSet& DataSet);
    // The same-telephone question, before the save writes anything.
    void QuerySaveChecked(TQZQuery& Query);
    void QueryBeforeDelete(TQZDataSet& DataSet);
    void QyDemandAfterInsert(TQZDataSet& DataSet);

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormActivate() override;
    void FormDestroy() override;
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;

private:
    void BuildControls();
    void BuildClientPage();
    void BuildDemandPage();
    void BuildQueries();
    QTreeWidgetItem* RootNode() const;
    // The find window at the opening: the client condition for every node
    // until a client find is confirmed.
    void OpeningFind();
    void RadioButton1Click();
    void RadioButton2Click();
    void QZTreeViewExpanding(QTreeWidgetItem* node);
    void QZTreeViewChange(QTreeWidgetItem* node);
    void DSStateChange();
    void DBGrid1ApplyCellAttr(int row, TCellCanvas& canvas, TGridDrawState state);
    void DBGrid2ApplyCellAttr(int row, TCellCanvas& canvas, TGridDrawState state);
    // The checks before add, edit and a double click on either page: the
    // tree holds projects and a node is chosen.
    bool NodeChecked();
    void OpenClientEditor(bool add, bool edit);
public:
    // The client editor on the client query, prepared as the window opens it.
    TQZFormPtr<TEditSeeClientForm> MakeClientEditor(bool add, bool edit);
private:
    void OpenDemandEditor(bool add, bool edit);
    void VerifyClient();
    void VerifyDemand();
    void BatchVerify();
    void BatchMove();
    void BatchDelete();

    TSelectRegionForm* m_regionPicker = nullptr;
    TSelectEmployeeForm* m_employeePicker = nullptr;
    TSelectSeeClientForm* m_clientPicker = nullptr;
};
