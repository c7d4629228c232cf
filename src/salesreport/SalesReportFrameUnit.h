#pragma once
// The frame of the sales reports. Every report window of this folder is one
// of two bases driven by a parameter record that the window fills once:
//
//   TSalesReportForm       the main report window, a child of the main window:
//                          the region tree of the projects the user may see on
//                          the left, the list (or the statistics) of the chosen
//                          node's sub-tree on the right, filtered by the find
//                          dialog, sorted as the user picks, footer sums, a
//                          per-user column layout, a verify toggle guarded by
//                          the stored status, printing through the
//                          choose-and-print window and drill-down buttons
//                          under the grid.
//   TSalesReportDrillForm  the modal drill-down list opened from a row of a
//                          statistics window with a title and a condition
//                          (DrillTitle, DrillWhere).
//
// A window derives from one base, fills its record in DefineReport and
// overrides the hooks where it differs (row colours, find pickers, the
// region filter, the export's title and footer; a statistics window replaces
// RefreshQuery by its statistics routine, RegionStatisticsUnit.h):
//
//     class TSellRoomMoneyForm : public TSalesReportForm {
//         void DefineReport(TSalesReportParams& p) override { p.Caption = ...; p.Fields = ...; }
//         void RowColours(TQZField*, int row, TCellCanvas& c, TGridDrawState s) override { ... }
//     };
//
// Every condition the frame builds travels with its values (TSqlCondition):
// the user's find values, the node id, the user number of the project rights
// and the drill-down condition.
#include "QZBaseFormUnit.h"
#include "QZExcelUnit.h"
#include "QZGridCellUnit.h"
#include "QZPopFormUnit.h"
#include "QZPrintFieldsUnit.h"
#include "QZQueryUnit.h"
#include "QZSQLUnit.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <functional>
#include <memory>

class QTreeWidgetItem;
class TFindFormDialog;
class TQZ3DLabel;
class TQZNDBGrid;
class TQZTreeView;
class TSelectEmployeeForm;
class TSelectRegionRoomForm;
class TSalesReportDrillForm;
struct TShowRoomInput;

// One choice of the sort dialog: its text ("按收款日期排序") and its clause.
struct TReportSortChoice {
    QString Caption;
    QString OrderBy;
};

// One cell of the export's footer line: a text, or (FooterOf set) the sum or
// count the grid shows under that field.
struct TReportFooterCell {
    QString Text;
    QString FooterOf;
};

// What a list of the family shows and prints; the drill-downs need no more.
struct TReportListParams {
    // The window's object name, which tests and the main window's menu know.
    QString FormName;
    QString Caption;
    // The per-user column layout: its table and FORM_NAME key (no table: none).
    QString LayoutTable;
    QString LayoutKey;
    bool LayoutWithOrder = true;
    // The columns, given to the query, the grid and the find dialog alike.
    TFieldsDataArray Fields;
    // The order the list's fields take (empty: the statement's order).
    QStringList ColumnOrder;
    // The statement up to and including its join condition, what joins the
    // region and find conditions to it (" WHERE " for a statement without a
    // join), and what comes between the conditions and the sort clause
    // (" GROUP BY ...").
    QString SelectText;
    QString ConditionJoiner = QStringLiteral(" AND ");
    QString GroupBy;
    // Columns of a grouped statement summed through the dialect's exact sum:
    // SQLite hands them over as texts, so they are right-aligned as numbers.
    QStringList ExactSumColumns;
    // The sort choices: two ask with SelectRadioItem, three with
    // SelectItemDialog, four with SelectItemDialog2; none asks nothing.
    QList<TReportSortChoice> Sorts;
    // The calculated ROOM_ADD: HOUSE_ADD immediately followed by ROOM_ID.
    bool RoomAddField = false;
    // Printing: the print slot, its template body table, the export's title
    // (the drill-downs put their DrillTitle before it), the fields a
    // template may print, the export's columns and footer line.
    QString PrintSlot;
    QString PrintTable;
    QString ExcelTitle;
    TPrintFieldsArray PrintFields;
    TExcelFieldArray ExcelColumns;
    QList<TReportFooterCell> ExcelFooter;
    // When set ("M,SellRoomSumForm.Query"), the templates reach the list by
    // this registered name and the print request hands no data set.
    QString MasterDataSetRef;
};

// The record of a main report window.
struct TSalesReportParams : TReportListParams {
    QString ComposeName;
    QString ProgramName;
    int HelpContext = 22;
    // The find dialog: its caption (the window shows it before "查找窗口"), the
    // base text that offers "全部数据", and the condition that no row meets,
    // taken when the dialog is closed without OK at opening; the label then
    // reads "查找条件：不显示资料" (NoDataLabel) or "查找条件：".
    QString FindCaption;
    QString FindBaseText;
    QString NoDataCondition;
    bool NoDataLabel = true;
    // A verified row is closed for editing through the query component.
    QString EndStatus = QStringLiteral("已审核");
    // The verify toggle "审核" (shown only when a table is named): the rows'
    // table and the key columns the stored status is read and written by.
    QString VerifyTable;
    QStringList VerifyKeys;
    // The find dialog's choosers by field: "SelectEmployeeName" (the window's
    // employee picker), "PickRoomForFind" (the window's room picker: a room,
    // or a region with everything below it, of the room table "B") or the
    // routine of a value picker ("SelectPayRoomName").
    QHash<QString, QString> FindPickers;
    // The default room layout is written at creation when the table is empty.
    bool EnsureRoomLayout = true;
    // The bar under the grid (25 in the statistics windows).
    int BottomBarHeight = 24;
};

// --- helpers of the windows' definitions ------------------------------------------------

// A field definition: type "C", "N" or "D"; find type and table alias as the
// find dialog reads them; shown or not; the footer ("合计:", "@Sum", "@Count").
TFieldsData ReportField(const QString& field, const QString& caption, const QString& type,
                        const QString& findType = {}, const QString& alias = {}, bool visible = true,
                        const QString& footer = {}, const QString& valueList = {});
// A money column drawn as a ledger cell under the accounting money format
// (SessionAccountFormat): the width and the number of digit cells.
void LedgerMoney(TFieldsData& field, int digits = 11, int width = 21);
// A field of a template: data set "M", usable as a value and as a column.
TPrintFields ReportPrintField(const QString& field, const QString& caption);
TExcelFieldName ReportExcelColumn(const QString& field, const QString& caption);

// The audit columns of a report's rows, typed and searched by their kind:
// VERIFY_NAME to EDIT_DATE, or CREATE_NAME to EDIT_DATE for rows that are
// not verified.
void AppendAuditFields(TFieldsDataArray& fields, const QString& alias, bool verified = true);
// The room's position ROOM_ADD (calculated, shown, with the footer given)
// and the address and number it is made of (hidden), of the room table "B".
void AppendRoomPlaceFields(TFieldsDataArray& fields, const QString& placeFooter = {});
// The fields a template may print, (field, caption) in order, and the
// export's columns: the first `excelColumns` of them.
void SetReportPrintList(TReportListParams& params, const QList<std::pair<QString, QString>>& entries,
                        int excelColumns, bool asValue = true);
// The print entries of the audit columns in the order the lists print them:
// VERIFY_DATE to EDIT_NAME, or CREATE_DATE to EDIT_NAME for rows that are
// not verified.
QList<std::pair<QString, QString>> AuditPrintEntries(bool verified = true);

// Reads the room column captions the reports title their client and sales
// representative columns with: the client's from the room layout ("客户名称"
// when it has none), the representative's only while none is kept.
void ReadReportCaptions();

// --- the statements -----------------------------------------------------------------------

// The region filter of a node: its sub-tree through the room's
// REGION_RECORD_ID (`alias`); at the root "G001" the user's projects while
// project rights are in force for him (ProjectRightsInForce), else nothing.
TSqlCondition ReportRegionFilter(const QString& nodeId, bool currencyRight, const QString& alias = QStringLiteral("B"));
// The list statement: the select text, the condition joiner and the region
// filter, " AND " and the find condition (each when present), the group-by
// text, the sort.
TBoundSQL ReportListStatement(const TReportListParams& params, const TSqlCondition& region,
                              const TSqlCondition& find, const QString& sortClause);
// Asks the sort order of the choices ("排序选择窗口", the first preselected);
// the chosen clause, empty when the dialog was closed or there is no choice.
QString AskReportSort(const QList<TReportSortChoice>& sorts);

// Paints one cell of a coloured row: a cell of the selected row keeps its
// highlight and takes `selectedFont` as its font colour; any other cell
// takes `background` with the window-text font.
void PaintReportRow(TCellCanvas& canvas, TGridDrawState state, TColor background, TColor selectedFont);
// The rule of the verified lists' drill-downs and of the agency-fee lists:
// a row whose STATUS is "未审核" on 0xECFFD9, the others as the grid draws them.
void PaintUnverifiedRow(const TQZDataSet* list, int row, TCellCanvas& canvas, TGridDrawState state);
// The text of a field in a row of the list; empty without such a field.
QString ReportRowText(const TQZDataSet* list, int row, const QString& field);

// Hands the list to the choose-and-print window: the slot, single-table
// templates, the print fields, the list as the data set templates read, the
// body table and the export (columns, footer line as the grid shows it,
// title). The list's controls do not follow it meanwhile.
void PrintReportList(const TReportListParams& params, TQZQuery* list, TQZNDBGrid* grid, const QString& title,
                     QWidget* owner);

// The read-only room viewer on the room of a list's current row
// (ROOM_RECORD_ID): `emptyMessage` on an empty list (nothing when that is
// empty too), `noRoomMessage` for a row without a room (empty, "G001" or
// "ROOM_RECORD_ID"). `room` brings the layout query, the employee picker, the
// rounding and the rights; the add and verify rights are cleared. The button
// is disabled while the viewer is open.
void ShowReportRoom(TQZDataSet* list, TShowRoomInput room, const QString& emptyMessage,
                    const QString& noRoomMessage, QWidget* button, QWidget* owner);

// The verify toggle of a list whose rows carry STATUS, by the key columns
// of the rows' table. SetupGuardedVerify makes the writer's modify statement
// the verify's: the keys, STATUS, VERIFY_NAME and VERIFY_DATE, written only
// where the stored status is still the one the list read, so that a verify
// never overwrites another workstation's; a write that finds it changed
// shows the conflict and is abandoned. RunGuardedVerify is the toggle: the
// status dialog ("未审核", "已审核") on the current row, the stored status
// read again, the conflict message when it changed, else the verify.
void SetupGuardedVerify(TQZQuery* query, TQZUpdateSQL* writer, const QString& table, const QStringList& keys);
void RunGuardedVerify(TQZQuery* query, const QString& table, const QStringList& keys);

// --- the main report window ------------------------------------------------------------------

class TSalesReportForm : public TQZDForm {
    Q_OBJECT
public:
    explicit TSalesReportForm(QWidget* owner = nullptr);
    ~TSalesReportForm() override;

    QFrame* Panel2 = nullptr;      // the tree's panel, 220 wide
    TQZTreeView* QZTreeView = nullptr;
    QFrame* Panel3 = nullptr;      // the condition label's panel, 21 high
    TQZ3DLabel* QZ3DLabel1 = nullptr;
    TQZNDBGrid* DBGrid1 = nullptr;
    QFrame* Panel27 = nullptr;     // the bar under the grid
    QFrame* Panel28 = nullptr;     // the drill-down buttons, centred in it
    TFindFormDialog* FindFormDialog = nullptr;
    // The room layout, handed to the room viewer.
    TQZQuery* QyFieldName = nullptr;
    TQZUpdateSQL* QyFieldNameWriter = nullptr;

    // The window's state.
    QString NodeID;
    QString NodeName;
    QTreeWidgetItem* CurrentNode = nullptr;
    TSqlCondition FindCondition;
    TSqlCondition RegionFilter;
    QString RegionFilterNode;
    QString LastQueryNode;
    QString SortClause;
    bool Creating = false;
    int MoneyDecimalNumber = 1;
    QString MoneySetAbandon;

    const TSalesReportParams& Params() const { return m_params; }

    // Builds and opens the list of the current node (statistics windows: runs
    // their statistics instead); skipped while the list of the node is open.
    virtual void RefreshQuery();
    // Hands the list to the choose-and-print window.
    void PrintReport();
    // The employee picker, made on first use and kept with the window.
    TSelectEmployeeForm& EmployeePicker();
    // The region and room picker of the find dialog, made on first use and kept.
    TSelectRegionRoomForm& RoomPicker();

protected:
    // Fills the window's record (called once, while the window is created,
    // after the room captions are read).
    virtual void DefineReport(TSalesReportParams& params) = 0;
    // The region filter of a node (ReportRegionFilter with the window's
    // management right by default).
    virtual TSqlCondition RegionFilterFor(const QString& nodeId) const;
    // The find dialog of the opening: its condition, or the no-data condition.
    virtual void OpeningFind();
    // Row colours (DBGrid1ApplyCellAttr); the grid's own by default.
    virtual void RowColours(TQZField* field, int row, TCellCanvas& canvas, TGridDrawState state);
    // The find dialog asks a chooser for a value (FindFormDialogPopupWindow).
    virtual void FindPopup(QString& value, QString& id, QString& fieldName);
    // The export's title and footer line.
    virtual QString ExcelTitle();

    // A button of the bar under the grid.
    TQZToolButton* AddDrillButton(const char* name, const QString& caption, std::function<void()> click);
    // A control of that bar, kept centred with the buttons.
    void AddBarWidget(QWidget* widget);
    // A window that shows its query otherwise (a chart) puts its view where
    // the grid stands; the grid stays bound to the query, hidden.
    void ShowInPlaceOfGrid(QWidget* view);
    // The room viewer on the list's current row: `emptyMessage` on an empty
    // list (nothing when empty), `noRoomMessage` for a row without a room.
    // Without rounding the viewer gets 0 decimals and no rounding rule.
    void ShowRoomOfCurrentRow(const QString& emptyMessage, const QString& noRoomMessage, QWidget* button,
                              bool withRounding = true);
    // The drill-down of the current row of a statistics result computed for
    // `statisticsNode`: `emptyMessage` on an empty result; otherwise the
    // drill-down `make` gives is titled by the row's REGION_NAME, lists the
    // records of the row under the find condition (StatisticsRowRegion),
    // takes the window's rights and is shown modally with the keyboard
    // focus, the button disabled meanwhile.
    void DrillStatisticsRow(const QString& emptyMessage, const QString& statisticsNode, QWidget* button,
                            const std::function<TQZFormPtr<TSalesReportDrillForm>()>& make);
    // The find condition from the dialog just confirmed, and the label.
    void TakeFind();
    void ShowCondition(const QString& text);

    void FormCreate() override;
    void FormShow() override;
    void FormActivate() override;
    void FormDestroy() override;
    void button_checkClick(QObject* Sender) override;
    virtual void button_findClick(QObject* Sender);
    virtual void button_printClick(QObject* Sender);
    void QZTreeViewExpanding(QTreeWidgetItem* node);
    void QZTreeViewChange(QTreeWidgetItem* node);
    void QZTreeViewCollapsing(QTreeWidgetItem* node);
    void DBGrid1MouseDown();
    void Panel27Resize();

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void SetupVerify();
    QHBoxLayout* m_drillButtons = nullptr;
    TSalesReportParams m_params;
    std::unique_ptr<TSelectEmployeeForm> m_employeePicker;
    std::unique_ptr<TSelectRegionRoomForm> m_roomPicker;
};

// --- the drill-down list -----------------------------------------------------------------

class TSalesReportDrillForm : public TQZAppPopForm {
    Q_OBJECT
public:
    explicit TSalesReportDrillForm(QWidget* owner = nullptr);
    ~TSalesReportDrillForm() override;

    // Set by the caller before showing: the text above the list and the
    // condition that selects its rows (empty: every row).
    QString DrillTitle;
    TSqlCondition DrillWhere;
    QString SortClause;

    QFrame* Panel1 = nullptr;      // the title panel
    TQZ3DLabel* QZ3DLabel1 = nullptr;

    const TReportListParams& Params() const { return m_params; }
    void PrintReport();

protected:
    virtual void DefineReport(TReportListParams& params) = 0;
    // Runs at every show before the list is built (a list whose columns
    // follow what the caller handed over builds them here, in ListParams()).
    virtual void PrepareList() {}
    TReportListParams& ListParams() { return m_params; }
    // The condition of the rows (DrillWhere by default).
    virtual TSqlCondition DrillCondition() const { return DrillWhere; }
    // The sort clause asked when none is chosen yet (the sort choices by default).
    virtual QString AskSortClause();
    // A button of the command bar, before "关闭[F12]".
    TQZToolButton* AddDrillButton(const char* name, const QString& caption, std::function<void()> click);
    virtual void RowColours(TQZField* field, int row, TCellCanvas& canvas, TGridDrawState state);
    // DrillTitle followed by the record's title by default.
    virtual QString ExcelTitle();

    void FormCreate() override;
    void FormShow() override;
    virtual void Button_PrintClick(QObject* Sender);
    void DBGridMouseDown();

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TReportListParams m_params;
};
