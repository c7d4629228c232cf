/*
 * Runs the report windows from one parameter record that each subclass fills in DefineReport.
 * FormCreate has to come before FormShow: it calls DefineReport and sets up query, grid, find
 * dialog and verification, and FormShow then asks for a condition and opens the list. Later tree
 * changes and finds go through RefreshQuery, which builds the statement from NodeID, FindCondition
 * and SortClause. The drill-down window shows the records behind one statistics row and gets its
 * title, condition and rights from DrillStatisticsRow before it runs. The free functions serve
 * both kinds of window.
 */
#include "SalesReportFrameUnit.h"

#include "QZ3DLabelUnit.h"
#include "QZColorUnit.h"
#include "QZDataSourceUnit.h"
#include "QZErrorUnit.h"
#include "QZFindDialogUnit.h"
#include "QZFormInputRecords.h"
#include "QZFormInputUnit.h"
#include "QZIdTableUnit.h"
#include "QZListRoutinesUnit.h"
#include "QZModalRunner.h"
#include "QZMsgUnit.h"
#include "QZNDBGridUnit.h"
#include "QZRoomFieldUnit.h"
#include "QZSessionUnit.h"
#include "QZTreeConditionUnit.h"
#include "QZTreeFormUnit.h"
#include "QZTreeViewUnit.h"
#include "QZUpdateSQL.h"
#include "QZValuePickerUnit.h"
#include "RegionStatisticsUnit.h"
#include "SelectPickersUnit.h"
#include "SelectRegionRoomFormUnit.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {

const QString kRootName = QStringLiteral("房产项目");
const QString kConditionHead = QStringLiteral("查找条件：");
const QString kNoDataText = QStringLiteral("不显示资料");
const QString kSortCaption = QStringLiteral("排序选择窗口");
// The two texts are also values of the STATUS column: PaintUnverifiedRow compares rows with the
// first, and RunGuardedVerify compares and passes on the text chosen in the dialog. Rewording them
// would no longer match stored rows.
const QString kUnverified = QStringLiteral("未审核");
const QString kVerified = QStringLiteral("已审核");
// FindPopup recognises these two names and uses pickers that the window keeps; it passes other
// names to RunValuePicker.
const QString kEmployeeChooser = QStringLiteral("SelectEmployeeName");
const QString kRoomChooser = QStringLiteral("PickRoomForFind");

// Colours of the frame (TColor values, blue in the high byte).
constexpr TColor kTreeColor = 0xE2FCF8;
constexpr TColor kGridColor = 0xFFE8FF;
// Read as blue 0xFF, green 0xC2 and red 0x46 this is a light blue; in the usual RGB order it would
// be an orange.
constexpr TColor kFixedColor = 0xFFC246;
constexpr TColor kDrillFooterColor = 0x93FFFF;
constexpr TColor kDrillTitleColor = 0xD8D20C;
constexpr TColor kDrillTitleLight = 0xF4E4AC;

// Plain frames paint with the Window role and views with Base, so both are set. A child widget
// does not fill its own background unless told to, hence the last call.
void SetBackground(QWidget* w, TColor color)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, ColorOf(color));
    p.setColor(QPalette::Base, ColorOf(color));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// The grid's title row in the fixed colour.
void SetFixedColor(TQZNDBGrid* grid, TColor color)
{
    // The palette is copied from the horizontal header and given to both headers, so that they
    // look the same.
    QPalette p = grid->horizontalHeader()->palette();
    p.setColor(QPalette::Button, ColorOf(color));
    p.setColor(QPalette::Window, ColorOf(color));
    grid->horizontalHeader()->setPalette(p);
    grid->verticalHeader()->setPalette(p);
}

// The grid of a report list: its columns, per-user layout and footer row.
void SetupReportGrid(TQZNDBGrid* grid, TQZQuery* query, TReportListParams& params, TColor footerColor)
{
    // Query and grid get the same definitions, so a column's caption, visibility and footer are
    // described in one place.
    query->SetFieldsData(params.Fields);
    grid->SetFieldsData(params.Fields);
    query->DBNGride = grid;
    if (!params.LayoutTable.isEmpty()) {
        grid->LayoutTable = params.LayoutTable;
        // The layout is stored under LayoutKey, not under the window's FormName; the fee
        // statistics, for example, use PayCommissionMoneySum for the window
        // PayCommissionMoneySumForm.
        grid->FormName = params.LayoutKey;
        grid->UserID = SessionUserID;
        grid->DatabaseName = kDataBaseAlias;
        grid->SetUseFieldOrder(params.LayoutWithOrder);
    }
    grid->SetFooterRowCount(1);
    grid->SetSumListActive(true);
    grid->SetFooterColor(ColorOf(footerColor));
    grid->SetColWidthChange(false);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SetFixedColor(grid, kFixedColor);
    query->FieldOrder = params.ColumnOrder;
    // The check keeps the calculated field from being added twice when the query already has a
    // ROOM_ADD.
    if (params.RoomAddField && !query->FindField(QStringLiteral("ROOM_ADD"))) {
        query->AddCalculatedField(QStringLiteral("ROOM_ADD"), TFieldType::String, 100);
        // Joins address and room number without a separator: HOUSE_ADD "A-1-" and ROOM_ID "302"
        // give "A-1-302". A field missing from the query counts as an empty text.
        query->OnCalcFields = [](TQZDataSet& ds) {
            const TQZField* house = ds.FindField(QStringLiteral("HOUSE_ADD"));
            const TQZField* room = ds.FindField(QStringLiteral("ROOM_ID"));
            ds.FieldByName(QStringLiteral("ROOM_ADD"))
                .SetAsString((house ? house->AsString() : QString()) + (room ? room->AsString() : QString()));
        };
    }
}

// A raised panel of one row with a 3-D label across it.
QFrame* LabelPanel(QWidget* parent, const char* name, int height, int margin, TColor light, TQZ3DLabel*& label)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setFixedHeight(height);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(margin, 0, margin, 0);
    // The label goes back to the caller through the reference parameter, but it belongs to the
    // panel and is deleted with it.
    label = new TQZ3DLabel(panel);
    label->setObjectName(QStringLiteral("QZ3DLabel1"));
    label->SetAutoSize(false);
    label->SetLightColor(light);
    label->SetDarkColor(clBlack);
    layout->addWidget(label);
    return panel;
}

TSqlCondition ConditionOf(const TFindCondition& c) { return {c.Sql, c.Params}; }

// The type is tested first, because the cast is valid for mouse events only.
bool IsRightPress(QEvent* event)
{
    return event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton;
}

} // namespace

// --- helpers ------------------------------------------------------------------------------

TFieldsData ReportField(const QString& field, const QString& caption, const QString& type, const QString& findType,
                        const QString& alias, bool visible, const QString& footer, const QString& valueList)
{
    TFieldsData f;
    f.FieldName = field;
    f.DisplayLabel = caption;
    f.TypeCode = type;
    f.FindType = findType;
    f.TableAlias = alias;
    f.Visible = visible;
    f.Footer = footer;
    f.ValueList = valueList;
    return f;
}

// Changes the field in place, and only in sessions that show money in account format; otherwise
// the width stays as it was.
void LedgerMoney(TFieldsData& field, int digits, int width)
{
    if (!SessionAccountFormat)
        return;
    field.DisplayWidth = width;
    field.LedgerCell = true;
    field.LedgerDigits = digits;
}

TPrintFields ReportPrintField(const QString& field, const QString& caption)
{
    return {field, caption, QStringLiteral("M"), true, true};
}

TExcelFieldName ReportExcelColumn(const QString& field, const QString& caption) { return {field, {}, caption}; }

// Derives the types from the field name: VERIFY_DATE ends in _DATE and gets D for both the type
// and the find type, VERIFY_NAME gets C and T. Without verification the first two entries are
// skipped and four fields are appended instead of six.
void AppendAuditFields(TFieldsDataArray& fields, const QString& alias, bool verified)
{
    for (const auto& [field, caption] : {std::pair{"VERIFY_NAME", "审核人员"}, std::pair{"VERIFY_DATE", "审核日期"},
                                         std::pair{"CREATE_NAME", "建档人员"}, std::pair{"CREATE_DATE", "建档日期"},
                                         std::pair{"EDIT_NAME", "修改人员"}, std::pair{"EDIT_DATE", "修改日期"}}) {
        if (!verified && QByteArray(field).startsWith("VERIFY_"))
            continue;
        const bool date = QByteArray(field).endsWith("_DATE");
        fields.push_back(ReportField(QString::fromLatin1(field), QString::fromUtf8(caption),
                                     date ? QStringLiteral("D") : QStringLiteral("C"),
                                     date ? QStringLiteral("D") : QStringLiteral("T"), alias));
    }
}

// HOUSE_ADD and ROOM_ID are hidden, yet they must be in the list's data: the calculation in
// SetupReportGrid builds ROOM_ADD from them.
void AppendRoomPlaceFields(TFieldsDataArray& fields, const QString& placeFooter)
{
    const QString c = QStringLiteral("C"), b = QStringLiteral("B");
    fields.push_back(ReportField(QStringLiteral("ROOM_ADD"), QStringLiteral("房产位置"), c, {}, b, true, placeFooter));
    fields.back().DisplayWidth = 30;
    fields.push_back(ReportField(QStringLiteral("HOUSE_ADD"), QStringLiteral("房产地址"), c, {}, b, false));
    fields.push_back(ReportField(QStringLiteral("ROOM_ID"), QStringLiteral("房号"), c, {}, b, false));
}

// Each date comes before its name here, the reverse of AppendAuditFields. SetReportPrintList keeps
// this order, so it is the order in which the print fields are offered.
QList<std::pair<QString, QString>> AuditPrintEntries(bool verified)
{
    QList<std::pair<QString, QString>> entries;
    for (const auto& [field, caption] : {std::pair{"VERIFY_DATE", "审核日期"}, std::pair{"VERIFY_NAME", "审核人员"},
                                         std::pair{"CREATE_DATE", "建档日期"}, std::pair{"CREATE_NAME", "建档人员"},
                                         std::pair{"EDIT_DATE", "修改日期"}, std::pair{"EDIT_NAME", "修改人员"}})
        if (verified || !QByteArray(field).startsWith("VERIFY_"))
            entries.push_back({QString::fromLatin1(field), QString::fromUtf8(caption)});
    return entries;
}

// Every entry becomes a print field, and the first excelColumns of them become Excel columns too.
// With ten entries and a value of 6, the last four are left out of Excel. Both lists are appended
// to, so a second call adds to the first.
void SetReportPrintList(TReportListParams& params, const QList<std::pair<QString, QString>>& entries, int excelColumns,
                        bool asValue)
{
    for (int i = 0; i < entries.size(); ++i) {
        params.PrintFields.push_back({entries[i].first, entries[i].second, QStringLiteral("M"), asValue, true});
        if (i < excelColumns)
            params.ExcelColumns << ReportExcelColumn(entries[i].first, entries[i].second);
    }
}

// The client caption is read again for each report window, so a renamed field shows up in the next
// one opened. The employee caption is read only while the session has none.
void ReadReportCaptions()
{
    SessionClientNameCaption = GetSQLString(
        kDataBaseAlias, QStringLiteral("SELECT FIELD_DISPLAY_NAME FROM SYS_ROOM_FIELD_TABLE WHERE FIELD_NAME = 'CLIENT_NAME'"));
    if (SessionClientNameCaption.isEmpty())
        SessionClientNameCaption = QStringLiteral("客户名称");
    if (SessionSellEmployeeCaption.isEmpty())
        SessionSellEmployeeCaption = GetSQLString(
            kDataBaseAlias,
            QStringLiteral("SELECT FIELD_DISPLAY_NAME FROM SYS_ROOM_FIELD_TABLE WHERE FIELD_NAME = 'SELL_EMPLOYEE_NAME'"));
}

// A node below the root is filtered by its id prefix alone. At the root the rows are limited to
// the user's projects while project rights are in force; otherwise the condition is empty and
// every project is listed.
TSqlCondition ReportRegionFilter(const QString& nodeId, bool currencyRight, const QString& alias)
{
    if (nodeId != kTreeRootID)
        return RegionPrefixCondition(nodeId, alias);
    if (ProjectRightsInForce(currencyRight))
        return UserProjectRowsCondition(alias);
    return {};
}

// The region condition is joined before the find condition, and the parameters follow the same
// order. GROUP BY and the sort clause are appended last because SQL requires them after WHERE;
// either may be empty.
TBoundSQL ReportListStatement(const TReportListParams& params, const TSqlCondition& region, const TSqlCondition& find,
                              const QString& sortClause)
{
    TBoundSQL s = WithCondition(params.SelectText, params.ConditionJoiner, region & find);
    s.Sql += params.GroupBy + sortClause;
    return s;
}

// No choice gives no sort, and a single one is taken without asking. Two to four choices open a
// dialog suited to their number; four is the most that can be offered.
QString AskReportSort(const QList<TReportSortChoice>& sorts)
{
    int chosen = 0;
    switch (sorts.size()) {
    case 0: return {};
    case 1: return sorts.first().OrderBy;
    case 2: chosen = SelectRadioItem(1, sorts[0].Caption, sorts[1].Caption, kSortCaption); break;
    case 3: chosen = SelectItemDialog(1, sorts[0].Caption, sorts[1].Caption, kSortCaption, sorts[2].Caption); break;
    default:
        chosen = SelectItemDialog2(sorts[0].Caption, sorts[1].Caption, sorts[2].Caption, sorts[3].Caption, kSortCaption);
        break;
    }
    // The dialogs answer from 1, so answer 2 takes sorts.at(1). An answer outside the list, such
    // as 0, leaves the rows unsorted.
    return chosen >= 1 && chosen <= sorts.size() ? sorts.at(chosen - 1).OrderBy : QString();
}

// A selected row keeps the grid's own selection background and changes only its font colour, so
// the selection stays visible.
void PaintReportRow(TCellCanvas& canvas, TGridDrawState state, TColor background, TColor selectedFont)
{
    if (state.testFlag(TGridDrawFlag::gdSelected)) {
        canvas.FontColor = ColorOf(selectedFont);
    } else {
        canvas.Brush = ColorOf(background);
        canvas.FontColor = ColorOf(clWindowText);
    }
}

void PaintUnverifiedRow(const TQZDataSet* list, int row, TCellCanvas& canvas, TGridDrawState state)
{
    // Serves as the background of an unverified row and, once the row is selected, as its font
    // colour, so the mark is not lost under the selection.
    constexpr TColor kUnverifiedRow = 0xECFFD9;
    if (ReportRowText(list, row, QStringLiteral("STATUS")) == kUnverified)
        PaintReportRow(canvas, state, kUnverifiedRow, kUnverifiedRow);
}

// Reads the row being painted, not the current record, so painting does not move the cursor. A
// list without the field gives an empty text, which leaves its rows uncoloured in
// PaintUnverifiedRow.
QString ReportRowText(const TQZDataSet* list, int row, const QString& field)
{
    const TQZField* f = list->FindField(field);
    return f ? list->RowText(row, f->Index()) : QString();
}

void PrintReportList(const TReportListParams& params, TQZQuery* list, TQZNDBGrid* grid, const QString& title,
                     QWidget* owner)
{
    TSelectPrintTableInput input;
    input.PrintIndex = params.PrintSlot;
    input.TemplateKind = 1;
    input.PrintFields = params.PrintFields;
    input.MasterDataSetRef = params.MasterDataSetRef;
    // The printed list is the default data set only when the report names no master data set of
    // its own.
    if (params.MasterDataSetRef.isEmpty())
        input.DefaultDataSet = list;
    input.TemplateTable = params.PrintTable;
    input.ExcelEnabled = true;
    input.ExcelDataSet = list;
    input.ExcelReportName = title;
    input.ExcelColumns = params.ExcelColumns;
    // A cell with FooterOf set takes the value the grid's footer shows for that column; any other
    // cell prints its fixed text. The Excel totals thus agree with those on the screen.
    for (const TReportFooterCell& cell : params.ExcelFooter)
        input.ExcelFooter << TExcelFieldName{
            cell.FooterOf.isEmpty() ? cell.Text : GetGridFooterValue(grid, cell.FooterOf), {}, {}};
    // Filling a template walks the rows; the grid must not redraw for each.
    list->DisableControls();
    const auto resume = qScopeGuard([list] { list->EnableControls(); });
    RunFormWithInput(input, owner);
}

void ShowReportRoom(TQZDataSet* list, TShowRoomInput room, const QString& emptyMessage, const QString& noRoomMessage,
                    QWidget* button, QWidget* owner)
{
    // An empty emptyMessage makes the function return silently when there is no row.
    if (!list || !list->Active() || list->IsEmpty()) {
        if (!emptyMessage.isEmpty())
            ShowMsg(emptyMessage);
        return;
    }
    const QString id = list->FieldByName(QStringLiteral("ROOM_RECORD_ID")).AsString();
    // An empty id, the root's id and the bare column name all count as a row without a room.
    if (id.isEmpty() || id == kTreeRootID || id == QLatin1String("ROOM_RECORD_ID")) {
        ShowMsg(noRoomMessage);
        return;
    }
    room.SourceQuery = list;
    // The input was passed by value, so taking these rights away affects only the room window and
    // not the report's own rights.
    room.Rights.Add = false;
    room.Rights.Verify = false;
    // The button stays disabled while the room window runs, so it cannot be opened twice; the
    // guard enables it again even after an exception.
    button->setEnabled(false);
    const auto enable = qScopeGuard([button] { button->setEnabled(true); });
    RunFormWithInput(room, owner);
}

namespace {

// The stored status of the query's current row by its keys; false when the row is gone.
bool StoredRowStatus(TQZQuery* query, const QString& table, const QStringList& keys, QString& status)
{
    // Table and key names are written into the statement, while the key values of the current row
    // are bound in the same order as their conditions.
    QStringList conditions;
    QVariantList values;
    for (const QString& k : keys) {
        conditions << k + QStringLiteral(" = ?");
        values << query->FieldByName(k).Value();
    }
    auto q = OpenQuery(query->DatabaseName(),
                       QStringLiteral("SELECT STATUS FROM ") + table + QStringLiteral(" WHERE ")
                           + conditions.join(QStringLiteral(" AND ")),
                       values);
    // No row was found for these keys, so the row has been deleted; status is left untouched.
    if (!q->isValid())
        return false;
    status = FieldText(*q, 0);
    return true;
}

// Another workstation changed or deleted the row since it was read.
void ShowVerifyConflict(TQZQuery* query, const QString& table, const QStringList& keys)
{
    // The status is read afresh here, so the message names what is stored now, or says that the
    // row is gone.
    QString stored;
    if (StoredRowStatus(query, table, keys, stored))
        ShowMsg(QStringLiteral("该记录的状态已经被其他用户审核成 ") + stored
                + QStringLiteral("，请重新打开窗口刷新数据后再审核"));
    else
        ShowMsg(QStringLiteral("该记录已被其它用户删除或在其它窗口被删除"));
}

} // namespace

// Builds an UPDATE that matches only while the stored status is still the one read. Key, status
// and verifier columns are set; the WHERE part compares the old keys and old status. If nothing
// was read and nothing is stored, COALESCE gives NULL and the row matches; if another user has
// meanwhile stored a status, COALESCE gives that text and no row is updated.
void SetupGuardedVerify(TQZQuery* query, TQZUpdateSQL* writer, const QString& table, const QStringList& keys)
{
    QStringList sets, conditions;
    for (const QString& k : keys) {
        sets << k + QStringLiteral(" = :") + k;
        conditions << k + QStringLiteral(" = :OLD_") + k;
    }
    for (const char* column : {"STATUS", "VERIFY_NAME", "VERIFY_DATE"})
        sets << QString::fromLatin1(column) + QStringLiteral(" = :") + QString::fromLatin1(column);
    // A missing status where none was read counts as unchanged.
    conditions << QStringLiteral("(STATUS = :OLD_STATUS OR COALESCE(STATUS, :OLD_STATUS) IS NULL)");
    writer->ModifySQL = QStringList{QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ")
                                    + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ")
                                    + conditions.join(QStringLiteral(" AND "))};
    // The handler outlives this call, so it holds its own copies of the table name and keys.
    query->OnUpdateError = [query, table, keys](TQZDataSet&, const EDatabaseError& error, TUpdateKind kind,
                                                TUpdateAction& action) {
        // Only an update that found no matching row is treated as a conflict; for other errors the
        // action stays as the query set it.
        if (kind != TUpdateKind::Modify || !dynamic_cast<const EUpdateNotApplied*>(&error))
            return;
        ShowVerifyConflict(query, table, keys);
        action = TUpdateAction::Abort;
    };
}

void RunGuardedVerify(TQZQuery* query, const QString& table, const QStringList& keys)
{
    if (!query->Active() || query->IsEmpty())
        return;
    const QString current = query->FieldByName(QStringLiteral("STATUS")).AsString();
    TSetStatusForm dialog;
    dialog.QZComboBox1->addItems({kUnverified, kVerified});
    dialog.OldStatus = current;
    ForceFocus(&dialog);
    if (RunModal(dialog) != mrOk)
        return;
    const QString chosen = dialog.QZComboBox1->currentText();
    // Choosing the status the row already has writes nothing.
    if (chosen == current)
        return;
    // This check reports a conflict before anything is written. A change made between this read
    // and the write is caught by the status condition in the UPDATE of SetupGuardedVerify.
    QString stored;
    if (!StoredRowStatus(query, table, keys, stored) || stored != current) {
        ShowVerifyConflict(query, table, keys);
        return;
    }
    query->CheckRecord(chosen);
}

// --- TSalesReportForm -----------------------------------------------------------------------

TSalesReportForm::TSalesReportForm(QWidget* owner) : TQZDForm(owner), NodeID(kTreeRootID), NodeName(kRootName)
{
    QyFieldName = new TQZQuery(this);
    QyFieldName->setObjectName(QStringLiteral("QyFieldName"));
    QyFieldNameWriter = new TQZUpdateSQL(this);
    FindFormDialog = new TFindFormDialog(this);
    FindFormDialog->setObjectName(QStringLiteral("FindFormDialog"));
    BuildControls();
}

TSalesReportForm::~TSalesReportForm() { RunDestroyHandlers(); }

void TSalesReportForm::BuildControls()
{
    // The list is not edited here, so the editing buttons are hidden. The verify button is hidden
    // with them until SetupVerify finds a table to verify.
    for (TQZToolButton* b : {button_add, button_edit, button_delete, button_save, button_cancel, button_check})
        b->setVisible(false);
    for (TQZToolButton* b : {button_First, button_Prior, button_next, button_Last})
        b->setVisible(true);
    button_check->setText(QStringLiteral("审核"));
    button_find->OnClick = [this](QObject* s) { button_findClick(s); };
    button_print->OnClick = [this](QObject* s) { button_printClick(s); };

    auto* body = new QHBoxLayout(Panel1);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(2);
    Panel2 = NamedFrame(Panel1, "Panel2");
    Panel2->setFixedWidth(220);
    QZTreeView = PanelTree(Panel2, 0);
    QZTreeView->setFrameShape(QFrame::NoFrame);
    QZTreeView->setCursor(Qt::PointingHandCursor);
    QZTreeView->setRootIsDecorated(false);
    QZTreeView->setIndentation(19);
    body->addWidget(Panel2);

    auto* right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    Panel3 = LabelPanel(Panel1, "Panel3", 21, 5, clWhite, QZ3DLabel1);
    QZ3DLabel1->SetDrawType(dtLightInsert);
    QZ3DLabel1->SetCaption(kConditionHead);
    right->addWidget(Panel3);

    DBGrid1 = new TQZNDBGrid(Panel1);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(DS);
    // A scroll area receives its mouse events on the viewport, so a filter on the grid itself
    // would miss the right click.
    DBGrid1->viewport()->installEventFilter(this);
    // The call goes through the virtual RowColours, so a subclass colours rows by overriding it
    // and needs no handler of its own.
    DBGrid1->OnApplyCellAttr = [this](TQZGridView*, TQZField* field, int row, TCellCanvas& canvas,
                                      TGridDrawState state) { RowColours(field, row, canvas, state); };
    right->addWidget(DBGrid1, 1);

    Panel27 = new QFrame(Panel1);
    Panel27->setObjectName(QStringLiteral("Panel27"));
    Panel27->setFrameStyle(QFrame::Panel | QFrame::Raised);
    // Lets eventFilter see the resizing of the bar and keep the inner panel with the buttons
    // centred, since no layout does it.
    Panel27->installEventFilter(this);
    Panel28 = new QFrame(Panel27);
    Panel28->setObjectName(QStringLiteral("Panel28"));
    m_drillButtons = new QHBoxLayout(Panel28);
    m_drillButtons->setContentsMargins(0, 0, 0, 0);
    m_drillButtons->setSpacing(4);
    right->addWidget(Panel27);
    body->addLayout(right, 1);

    // Exceptions must not escape from a slot into Qt, so the expanding and change handlers run
    // inside QZGuard. The collapse handler only sets an icon and is connected directly.
    connect(QZTreeView, &TQZTreeView::Expanding, this,
            [this](QTreeWidgetItem* node) { QZGuard([&] { QZTreeViewExpanding(node); }, this); });
    connect(QZTreeView, &TQZTreeView::Change, this,
            [this](QTreeWidgetItem* node) { QZGuard([&] { QZTreeViewChange(node); }, this); });
    connect(QZTreeView, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* node) { QZTreeViewCollapsing(node); });
}

// Panel28 owns the button; the returned pointer lets the subclass enable or disable it. The click
// function is moved into the handler and lives as long as the button does.
TQZToolButton* TSalesReportForm::AddDrillButton(const char* name, const QString& caption, std::function<void()> click)
{
    auto* b = new TQZToolButton(caption, Panel28);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoRaise(false);
    b->OnClick = [click = std::move(click)](QObject*) { click(); };
    AddBarWidget(b);
    return b;
}

// The inner panel grows with each widget added, so it has to be sized and centred again at once
// and not just at the next resize.
void TSalesReportForm::AddBarWidget(QWidget* widget)
{
    m_drillButtons->addWidget(widget);
    Panel28->adjustSize();
    Panel27Resize();
}

void TSalesReportForm::ShowInPlaceOfGrid(QWidget* view)
{
    // replaceWidget searches nested layouts too, so it finds the grid in the right-hand column. It
    // returns the grid's old layout item, which the caller has to delete; the grid itself lives
    // on, hidden.
    delete Panel1->layout()->replaceWidget(DBGrid1, view);
    DBGrid1->hide();
}

void TSalesReportForm::FormCreate()
{
    // One fixed size, from the main window's area.
    FixChildAreaSize(this);

    TQZDForm::FormCreate();
    // The frame's own colours, over the session's that the rights component
    // has just given every control.
    SetBackground(Panel2, kTreeColor);
    SetBackground(QZTreeView, kTreeColor);
    DBGrid1->SetColor(kGridColor);
    // A window whose columns follow the room layout opens it in DefineReport.
    SetupRoomLayoutQuery(*QyFieldName, *QyFieldNameWriter);
    // The captions must be ready before DefineReport, which may use them for its columns.
    ReadReportCaptions();
    // Everything below reads m_params, so no setting may be taken from it before this call.
    DefineReport(m_params);
    setObjectName(m_params.FormName);
    setWindowTitle(m_params.Caption);
    ComposeName = m_params.ComposeName;
    ProgramName = m_params.ProgramName;
    Panel27->setFixedHeight(m_params.BottomBarHeight);

    SetupReportGrid(DBGrid1, Query, m_params, clYellow);
    // The default room fields are loaded only if the report asks for them and DefineReport has not
    // already opened the layout query.
    if (m_params.EnsureRoomLayout && !QyFieldName->Active())
        EnsureDefaultRoomFields(*QyFieldName);
    // These two values are kept for ShowRoomOfCurrentRow, which passes them on to the room window.
    GetDecimalSetting(QStringLiteral("房产销售管理"), MoneyDecimalNumber, MoneySetAbandon);

    FindFormDialog->SetFieldsData(m_params.Fields);
    FindFormDialog->Caption = m_params.FindCaption;
    // The button for showing all data appears only in reports that give the find dialog a base
    // statement.
    FindFormDialog->ShowAllDataButton = !m_params.FindBaseText.isEmpty();
    FindFormDialog->ColorNotOnFocus = SessionEditColor;
    FindFormDialog->Color = SessionEditColor;
    FindFormDialog->ColorOnFocus = SessionFocusColor;
    FindFormDialog->SqlType = SessionSqlType;
    FindFormDialog->PopupWindow = [this](QString& value, QString& id, QString& field) { FindPopup(value, id, field); };

    if (!m_params.EndStatus.isEmpty())
        Query->SetStatusEditEndValue(m_params.EndStatus);
    SetupVerify();

    QZTreeView->HookEvents();
    NodeID = kTreeRootID;
    NodeName = kRootName;
    QZTreeView->RootID = kTreeRootID;
    QZTreeView->RootName = kRootName;
    QZTreeView->DataBaseName = kDataBaseAlias;
    QZTreeView->SetTreeInfo(1, {}, {}, QStringLiteral("A"), {}, 0);
    QZTreeView->SetColor = true;
    // While this is set, QZTreeViewChange notes the node but opens no list. Otherwise selecting
    // the root in FormShow would run the query before the user has given a condition.
    Creating = true;
}

// An empty VerifyTable turns verification off altogether: the button stays hidden and no UPDATE is
// prepared.
void TSalesReportForm::SetupVerify()
{
    button_check->setVisible(!m_params.VerifyTable.isEmpty());
    if (!m_params.VerifyTable.isEmpty())
        SetupGuardedVerify(Query, UpdateSQL1, m_params.VerifyTable, m_params.VerifyKeys);
}

void TSalesReportForm::FormShow()
{
    TQZDForm::FormShow();
    QZTreeView->LoadTree();
    // Without a root node there is nothing to report on, so neither the find dialog nor the query
    // is opened.
    if (!QZTreeView->RootNode)
        return;
    QZTreeView->setCurrentItem(QZTreeView->RootNode);
    CurrentNode = QZTreeView->RootNode;
    OpeningFind();
    // RefreshQuery skips an open query whose node has not changed, so closing it first makes
    // certain that the list is read.
    Query->CloseData();
    RefreshQuery();
}

// Cancelling the dialog still opens the list, but with the report's no-data condition, so the
// window shows its columns without reading all rows.
void TSalesReportForm::OpeningFind()
{
    if (FindFormDialog->Execute()) {
        TakeFind();
        return;
    }
    FindCondition = TSqlCondition(m_params.NoDataCondition);
    ShowCondition(m_params.NoDataLabel ? kNoDataText : QString());
}

void TSalesReportForm::TakeFind()
{
    // Asking for all data gives an empty condition, and the caption line then shows no search
    // text.
    FindCondition = FindFormDialog->GetAllData() ? TSqlCondition() : ConditionOf(FindFormDialog->Condition());
    QString text;
    FindFormDialog->SetQuery(text);
    ShowCondition(FindFormDialog->GetAllData() ? QString() : text);
}

void TSalesReportForm::ShowCondition(const QString& text)
{
    QZ3DLabel1->SetCaption(kConditionHead + text);
    QZ3DLabel1->SetAlignment(Qt::AlignHCenter);
}

void TSalesReportForm::FormActivate()
{
    // From here on a change of node in the tree refreshes the list.
    Creating = false;
    SessionHelpContext = m_params.HelpContext;
}

void TSalesReportForm::FormDestroy()
{
    TQZDForm::FormDestroy();
    // The pickers have no owner window that would delete them, so they are released here.
    m_employeePicker.reset();
    m_roomPicker.reset();
}

// Made at the first use and then kept, so windows that never pick an employee do not pay for the
// form.
TSelectEmployeeForm& TSalesReportForm::EmployeePicker()
{
    if (!m_employeePicker)
        m_employeePicker = std::make_unique<TSelectEmployeeForm>();
    return *m_employeePicker;
}

TSelectRegionRoomForm& TSalesReportForm::RoomPicker()
{
    if (!m_roomPicker)
        m_roomPicker = std::make_unique<TSelectRegionRoomForm>();
    return *m_roomPicker;
}

void TSalesReportForm::QZTreeViewExpanding(QTreeWidgetItem* node) { SetRegionTreeLevels(QZTreeView, node, Rights.Currency); }

void TSalesReportForm::QZTreeViewCollapsing(QTreeWidgetItem* node)
{
    // The image list may be empty, and first() must not be called on an empty list.
    if (node && !QZTreeView->Images.isEmpty())
        node->setIcon(0, QZTreeView->Images.first());
}

void TSalesReportForm::QZTreeViewChange(QTreeWidgetItem* node)
{
    // A node without data is treated as no selection: the list is closed and the node falls back
    // to the root. CurrentNode becomes null, which button_findClick checks before it searches.
    if (!node || !TQZTreeView::NodeData(node)) {
        Query->CloseData();
        CurrentNode = nullptr;
        NodeID = kTreeRootID;
        NodeName = kRootName;
        return;
    }
    CurrentNode = node;
    QZTreeView->GetNodeID(node, NodeID);
    QZTreeView->GetNodeName(node, NodeName);
    if (!Creating)
        RefreshQuery();
}

TSqlCondition TSalesReportForm::RegionFilterFor(const QString& nodeId) const
{
    return ReportRegionFilter(nodeId, Rights.Currency);
}

void TSalesReportForm::RefreshQuery()
{
    // Choosing the same node again keeps the open list. A caller that needs a fresh read has to
    // close the query or clear LastQueryNode first.
    if (Query->Active() && LastQueryNode == NodeID)
        return;
    // The region condition is kept for as long as the node stays the same, so a new find on that
    // node does not build it again.
    if (RegionFilterNode != NodeID)
        RegionFilter = RegionFilterFor(NodeID);
    // Noted before the query is opened. If opening fails the query is not active, so the check at
    // the top does not block another attempt.
    RegionFilterNode = LastQueryNode = NodeID;
    // The sort is asked for once and then kept while the user moves through the tree. If no order
    // was chosen the clause stays empty, and a report with several choices asks again at the next
    // refresh.
    if (SortClause.isEmpty())
        SortClause = AskReportSort(m_params.Sorts);
    const TBoundSQL statement = ReportListStatement(m_params, RegionFilter, FindCondition, SortClause);
    Query->CloseData();
    Query->SetSQL(statement.Sql);
    Query->SetParams(statement.Params);
    Query->OpenData();
    for (const QString& column : m_params.ExactSumColumns)
        if (TQZField* f = Query->FindField(column))
            f->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void TSalesReportForm::button_findClick(QObject*)
{
    if (!CurrentNode) {
        ShowMsg(QStringLiteral("必须选择一个房产项目(节点)"));
        return;
    }
    // Cancelling leaves condition, sort and list as they were.
    if (!FindFormDialog->Execute())
        return;
    TakeFind();
    // A new search asks for the sort order again.
    SortClause.clear();
    // The node has not changed, so without this RefreshQuery would keep the old rows and ignore
    // the new condition.
    LastQueryNode.clear();
    RefreshQuery();
}

void TSalesReportForm::button_printClick(QObject*) { PrintReport(); }

QString TSalesReportForm::ExcelTitle() { return m_params.ExcelTitle; }

void TSalesReportForm::PrintReport() { PrintReportList(m_params, Query, DBGrid1, ExcelTitle(), this); }

void TSalesReportForm::button_checkClick(QObject* Sender)
{
    TQZDForm::button_checkClick(Sender);
    if (!m_params.VerifyTable.isEmpty())
        RunGuardedVerify(Query, m_params.VerifyTable, m_params.VerifyKeys);
}

void TSalesReportForm::RowColours(TQZField*, int, TCellCanvas&, TGridDrawState) {}

void TSalesReportForm::FindPopup(QString& value, QString& id, QString& fieldName)
{
    // A field without an entry gives an empty chooser, and then value and id are left unchanged.
    const QString chooser = m_params.FindPickers.value(fieldName);
    if (chooser == kEmployeeChooser)
        SelectEmployeeName(EmployeePicker(), value, id);
    else if (chooser == kRoomChooser)
        PickRoomForFind(RoomPicker(), value, id, QStringLiteral("B"));
    else if (!chooser.isEmpty())
        RunValuePicker(chooser, value, id);
}

void TSalesReportForm::ShowRoomOfCurrentRow(const QString& emptyMessage, const QString& noRoomMessage, QWidget* button,
                                            bool withRounding)
{
    TShowRoomInput input;
    input.QyFieldName = QyFieldName;
    // Without rounding the room window gets 0 and an empty text in place of the settings read in
    // FormCreate.
    input.MoneyDecimalNumber = withRounding ? MoneyDecimalNumber : 0;
    input.MoneySetAbandon = withRounding ? MoneySetAbandon : QString();
    // The picker is made only for a room that is shown.
    if (Query->Active() && !Query->IsEmpty())
        input.EmployeePicker = &EmployeePicker();
    input.Rights = Rights;
    ShowReportRoom(Query, input, emptyMessage, noRoomMessage, button, this);
}

// Opens the records counted in the current statistics row. The window is built anew for each call
// and must get its title, condition and rights before RunModal, because its FormShow uses them to
// open the list.
void TSalesReportForm::DrillStatisticsRow(const QString& emptyMessage, const QString& statisticsNode, QWidget* button,
                                          const std::function<TQZFormPtr<TSalesReportDrillForm>()>& make)
{
    if (!Query->Active() || Query->IsEmpty()) {
        ShowMsg(emptyMessage);
        return;
    }
    TQZFormPtr<TSalesReportDrillForm> drill = make();
    drill->DrillTitle = Query->FieldByName(QStringLiteral("REGION_NAME")).AsString();
    // The find condition is joined in as well, since the row counted only records that met it;
    // without it the drill-down would list more records than the count shows.
    drill->DrillWhere = FindCondition & StatisticsRowRegion(Query->FieldByName(QStringLiteral("REGION_RECORD_ID")).AsString(), statisticsNode);
    drill->Rights = Rights;
    button->setEnabled(false);
    const auto enable = qScopeGuard([button] { button->setEnabled(true); });
    ForceFocus(drill.get());
    RunModal(*drill);
}

void TSalesReportForm::DBGrid1MouseDown() { DBGrid1->RestoreDefaultLayout(); }

void TSalesReportForm::Panel27Resize()
{
    Panel28->adjustSize();
    // The horizontal offset is rounded: a bar of 701 and a panel of 400 give 301 / 2.0 = 150.5, so
    // 151. The vertical one is cut, so a difference of 3 gives 1.
    Panel28->move(qRound((Panel27->width() - Panel28->width()) / 2.0), (Panel27->height() - Panel28->height()) / 2);
}

bool TSalesReportForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Panel27 && event->type() == QEvent::Resize)
        Panel27Resize();
    else if (watched == DBGrid1->viewport() && IsRightPress(event))
        QZGuard([this] { DBGrid1MouseDown(); }, this);
    // The event is always passed on, so reacting to a resize or a right click does not keep it
    // from its widget.
    return TQZDForm::eventFilter(watched, event);
}

// --- TSalesReportDrillForm ---------------------------------------------------------------------

TSalesReportDrillForm::TSalesReportDrillForm(QWidget* owner) : TQZAppPopForm(owner)
{
    setFixedSize(790, 450);
    // The drill-down only shows and prints, so its confirming, editing and find buttons are
    // hidden.
    for (TQZToolButton* b : {button_Ok, button_add, button_edit, button_delete, button_save, button_cancel, button_find})
        b->setVisible(false);
    Button_Print->OnClick = [this](QObject* s) { Button_PrintClick(s); };

    Panel1 = LabelPanel(this, "Panel1", 24, 2, kDrillTitleLight, QZ3DLabel1);
    SetBackground(Panel1, kDrillTitleColor);
    // Position 0 puts the title panel above everything the base window has already laid out.
    BodyLayout()->insertWidget(0, Panel1);

    DBGrid->viewport()->installEventFilter(this);
    DBGrid->OnApplyCellAttr = [this](TQZGridView*, TQZField* field, int row, TCellCanvas& canvas,
                                     TGridDrawState state) { RowColours(field, row, canvas, state); };
}

TSalesReportDrillForm::~TSalesReportDrillForm() { RunDestroyHandlers(); }

void TSalesReportDrillForm::FormCreate()
{
    TQZAppPopForm::FormCreate();
    // As in the main report window, the subclass fills m_params here, before the grid and FormShow
    // read it.
    DefineReport(m_params);
    setObjectName(m_params.FormName);
    setWindowTitle(m_params.Caption);
    SetupReportGrid(DBGrid, Query, m_params, kDrillFooterColor);
    Query->SetDatabaseName(kDataBaseAlias);
}

TQZToolButton* TSalesReportDrillForm::AddDrillButton(const char* name, const QString& caption,
                                                     std::function<void()> click)
{
    auto* b = new TQZToolButton(caption, Panel2);
    b->setObjectName(QString::fromLatin1(name));
    b->setMinimumWidth(72);
    b->OnClick = [click = std::move(click)](QObject*) { click(); };
    // Inserting at the index of the close button places the new one just before it, so the close
    // button stays to the right of the added buttons.
    if (auto* row = qobject_cast<QHBoxLayout*>(Panel2->layout()))
        row->insertWidget(row->indexOf(button_close), b);
    return b;
}

QString TSalesReportDrillForm::AskSortClause() { return AskReportSort(m_params.Sorts); }

void TSalesReportDrillForm::FormShow()
{
    TQZAppPopForm::FormShow();
    // Runs before the sort question and the statement, so a subclass can still prepare what they
    // depend on.
    PrepareList();
    QZ3DLabel1->SetCaption(DrillTitle);
    QZ3DLabel1->SetAlignment(Qt::AlignHCenter);
    if (SortClause.isEmpty())
        SortClause = AskSortClause();
    // No region filter is added here, because the condition passed by DrillStatisticsRow already
    // contains the region of the row.
    const TBoundSQL statement = WithCondition(m_params.SelectText, m_params.ConditionJoiner, DrillCondition());
    Query->CloseData();
    // Only the condition has parameters; the grouping and sort texts are appended as they are and
    // need no values.
    Query->SetSQL(statement.Sql + m_params.GroupBy + SortClause);
    Query->SetParams(statement.Params);
    Query->OpenData();
}

void TSalesReportDrillForm::RowColours(TQZField*, int, TCellCanvas&, TGridDrawState) {}

// The region's name goes before the report title, so sheets printed for different rows can be told
// apart.
QString TSalesReportDrillForm::ExcelTitle() { return DrillTitle + m_params.ExcelTitle; }

void TSalesReportDrillForm::PrintReport() { PrintReportList(m_params, Query, DBGrid, ExcelTitle(), this); }

void TSalesReportDrillForm::Button_PrintClick(QObject*) { PrintReport(); }

void TSalesReportDrillForm::DBGridMouseDown() { DBGrid->RestoreDefaultLayout(); }

bool TSalesReportDrillForm::eventFilter(QObject* watched, QEvent* event)
{
    // A right click restores the grid's default layout, as it does in the main report window.
    if (watched == DBGrid->viewport() && IsRightPress(event))
        QZGuard([this] { DBGridMouseDown(); }, this);
    return TQZAppPopForm::eventFilter(watched, event);
}
