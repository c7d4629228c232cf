/*
 * Runs a calculator window with two pages: one turns an amount, a term and a rate into two
 * repayment schedules side by side, the other edits yearly default rates kept in a table row.
 * Choosing a term copies its rate from that row into the rate box. Button_okClick checks the
 * boxes, calls ComputeRepayments and has FillSchedule append the results to QyDetail1 and
 * QyDetail2. Printing merges those rows through QyReport into a TRepaymentReport, which the
 * preview draws on its own. FormCreate must have opened the schedule queries before they are
 * filled, and FormShow loads the rate row and the right to edit it.
 */
#include "RepaymentCalculatorUnit.h"

#include "QZChildUnit.h"
#include "QZDataSourceUnit.h"
#include "QZErrorUnit.h"
#include "QZFooterUnit.h"
#include "QZMoneyUnit.h"
#include "QZMsgUnit.h"
#include "QZReportPreviewUnit.h"
#include "QZSessionUnit.h"
#include "QZTag.h"
#include "QZUpdateSQL.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPrinter>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {
// The condition picks period number -1 only, so opening the query supplies the columns to append
// to without loading rows of ordinary periods.
const QString kScheduleSql =
    QStringLiteral("SELECT * FROM QZ_ROOM_DEBIT_CREDIT_TABLE WHERE CREDIT_MONTH_NUMBER = -1");
// No other workstation's rows, should the shared table ever hold any.
const QString kReportSql =
    QStringLiteral("SELECT * FROM QZ_REPORT_DEBIT_CREDIT_TABLE WHERE CREDIT_MONTH_NUMBER = -1");
// Positions matter: 0 is the period, 1 the principal, 2 the interest, 3 the month's payment and 4
// the balance. BuildMoneyPanel and FillSchedule address the columns by these indexes, and
// ScheduleReport adds 1 or 2 to the names for the two halves of the printout.
const QStringList kScheduleColumns{QStringLiteral("CREDIT_MONTH_NUMBER"), QStringLiteral("CREDIT_CORPUS_MONEY"),
                                   QStringLiteral("CREDIT_ACCRUAL_MONEY"), QStringLiteral("CREDIT_MONTH_MONEY"),
                                   QStringLiteral("CREDIT_OWE_MONEY")};
// The controls the rate row's data source leaves alone (they follow no data set).
constexpr int kLeftAlone = 100;
constexpr int kHeadingHeight = 22;

// The year is appended without padding: prefix "RATE" and year 7 give "RATE7". The rate table's
// columns have to be named the same way.
QString YearColumn(const QString& prefix, int year) { return prefix + QString::number(year); }

TFieldsData ScheduleField(const QString& name, const QString& caption, const QString& type, int width,
                          const QString& footer)
{
    TFieldsData f;
    f.FieldName = name;
    f.DisplayLabel = caption;
    f.TypeCode = type;
    f.DisplayWidth = width;
    f.Footer = footer;
    return f;
}

void ShowAmount(QLabel* label, const TQZDecimal& value) { label->setText(FormatMoney(10, false, value.ToString())); }
} // namespace

// The panels are built before the signals are connected: the connections need their widgets, and
// the initial state (first radio button checked, no term chosen) must not run the handlers, which
// expect an opened rate query.
TRepaymentCalculatorForm::TRepaymentCalculatorForm(const TCalculatorKind& kind, QWidget* owner)
    : TQZAppPopShowForm(owner), m_kind(kind)
{
    setObjectName(kind.FormName);
    setWindowTitle(kind.Caption);
    QZThread = new TQZThread(this);
    QZThread->setObjectName(QStringLiteral("QZThread"));
    QZThread->SetCaption(QStringLiteral("正在计算......"));
    QZThread->SetKind(crFind);

    auto* top = new QHBoxLayout;
    RadioButton1 = new QRadioButton(this);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(this);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    auto* panels = new QButtonGroup(this);
    panels->addButton(RadioButton1);
    panels->addButton(RadioButton2);
    RadioButton1->setChecked(true);
    top->addWidget(RadioButton1);
    top->addWidget(RadioButton2);
    top->addStretch(1);
    TopBar = top;
    Pages = new QStackedWidget(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    BuildMoneyPanel();
    BuildRatePanel();
    BodyLayout()->addLayout(top);
    BodyLayout()->addWidget(Pages, 1);

    Button_ok->setText(QStringLiteral("计算[F3]"));
    Button_ok->setVisible(true);
    Button_ok->OnClick = [this](QObject*) { Button_okClick(); };
    BitBtn1 = new TQZToolButton(QStringLiteral("打印"), Panel2);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setMinimumWidth(72);
    BitBtn1->OnClick = [this](QObject*) { BitBtn1Click(); };
    auto* buttons = static_cast<QHBoxLayout*>(Panel2->layout());
    buttons->insertWidget(buttons->indexOf(button_close), BitBtn1);

    // toggled is emitted by the button that goes off as well as by the one that goes on. Without
    // the test for on, one change of panel would run both handlers.
    connect(RadioButton1, &QRadioButton::toggled, this, QZGuarded([this](bool on) {
                if (on)
                    RadioButton1Click();
            }, this));
    connect(RadioButton2, &QRadioButton::toggled, this, QZGuarded([this](bool on) {
                if (on)
                    RadioButton2Click();
            }, this));
    connect(QZComboBox1, &QComboBox::currentTextChanged, this, QZGuarded([this] { QZComboBox1Change(); }, this));
    // Another rate makes the rows on screen out of date, so they are dropped. This also runs when
    // QZComboBox1Change writes the rate of a term into the box.
    connect(QZLComboEdit5, &QLineEdit::textChanged, this, [this] { ClearSchedules(); });

    // The rate row: the first row of the calculator's rate table.
    QStringList columns{kind.RateNameColumn};
    for (const TCalculatorKind::TRateGroup& g : kind.RateGroups)
        for (int y = 1; y <= 30; ++y)
            columns << YearColumn(g.Prefix, y);
    // The list holds the name column and then 30 columns for each rate group, so a calculator with
    // two groups has 1 + 2 * 30 = 61 columns.
    UpdateSQL1->SetRowStatements(kind.RateTable, columns, {kind.RateNameColumn});
    Query->StoreTableName(kind.RateTable);
    Query->SetSQL(QStringLiteral("SELECT  *  FROM  ") + kind.RateTable);
    // Gives the name to a row appended by SeedRateRow or by RadioButton2Click. It reads m_kind,
    // the form's own copy, because the kind parameter is a reference that need not outlive the
    // constructor.
    Query->AfterInsert = [this](TQZDataSet& ds) { ds.FieldByName(m_kind.RateNameColumn).SetAsString(m_kind.RateName); };
    // Saved by the window itself when the panels change and when it closes.
    SetQZTag(Query, 1);
    setFixedSize(920, 570);
}

// The handlers run in the destructor's body, while the members declared in this class still exist.
TRepaymentCalculatorForm::~TRepaymentCalculatorForm() { RunDestroyHandlers(); }

TQZLComboEdit* TRepaymentCalculatorForm::NewAmountBox(const char* name, const QString& unit)
{
    auto* e = new TQZLComboEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    e->SetEditType(etFloat);
    e->SetMaxLength(15);
    e->SetButtonCaption(unit);
    // The tag has a second use: FormShow finds the boxes by it and sets their colours itself.
    SetQZTag(e, kLeftAlone);
    return e;
}

void TRepaymentCalculatorForm::BuildMoneyPanel()
{
    MoneyPanel = new QWidget(Pages);
    MoneyPanel->setObjectName(QStringLiteral("MoneyPanel"));
    QZLComboEdit4 = NewAmountBox("QZLComboEdit4", QStringLiteral("万元"));
    QZLComboEdit5 = NewAmountBox("QZLComboEdit5", QStringLiteral("%"));
    QZComboBox1 = new TQZComboBox(this);
    QZComboBox1->setObjectName(QStringLiteral("QZComboBox1"));
    QZComboBox1->setEditable(true);
    QZComboBox1->addItems(TermItems());
    // Filling an empty combo box selects its first item. Index -1 takes that back, so the user has
    // to choose a term.
    QZComboBox1->setCurrentIndex(-1);
    QZComboBox1->setMinimumWidth(110);
    SetQZTag(QZComboBox1, kLeftAlone);
    MoneyLine = new QHBoxLayout;

    // The same definitions serve both queries and both grids, and the widths are also the weights
    // used by FitScheduleColumns. The balance has no footer, since a sum of monthly balances means
    // nothing.
    ScheduleFields = {ScheduleField(kScheduleColumns[0], QStringLiteral("期号"), QStringLiteral("C"), 4,
                                    QStringLiteral("合计")),
                      ScheduleField(kScheduleColumns[1], QStringLiteral("应还本金"), QStringLiteral("N"), 16,
                                    QStringLiteral("@Sum")),
                      ScheduleField(kScheduleColumns[2], QStringLiteral("应还利息"), QStringLiteral("N"), 14,
                                    QStringLiteral("@Sum")),
                      ScheduleField(kScheduleColumns[3], QStringLiteral("月还款额"), QStringLiteral("N"), 16,
                                    QStringLiteral("@Sum")),
                      ScheduleField(kScheduleColumns[4], QStringLiteral("贷款余额"), QStringLiteral("N"), 16, {})};
    // Builds one schedule's query, data source, grid and heading. The pointers are taken by
    // reference, so each call fills the members passed to it; suffix "1" gives the object names
    // QyDetail1, DS1, DBGrid1 and QZ3DLabel1.
    auto schedule = [this](const char* suffix, TQZQuery*& query, TQZDataSource*& source, TQZNDBGrid*& grid,
                           TQZ3DLabel*& heading, const QString& caption) {
        query = new TQZQuery(this);
        query->setObjectName(QStringLiteral("QyDetail") + QLatin1String(suffix));
        query->SetCachedUpdates(true);
        query->SetSQL(kScheduleSql);
        source = new TQZDataSource(this);
        source->setObjectName(QStringLiteral("DS") + QLatin1String(suffix));
        source->SetDataSet(query);
        grid = new TQZNDBGrid(MoneyPanel);
        grid->setObjectName(QStringLiteral("DBGrid") + QLatin1String(suffix));
        grid->SetDataSource(source);
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->SetFooterRowCount(1);
        grid->SetSumListActive(true);
        grid->SetFieldsData(ScheduleFields);
        query->SetFieldsData(ScheduleFields);
        // FillSchedule reaches the grid through this link to refresh its footer sums.
        query->DBNGride = grid;
        heading = new TQZ3DLabel(MoneyPanel);
        heading->setObjectName(QStringLiteral("QZ3DLabel") + QLatin1String(suffix));
        heading->SetAutoSize(false);
        heading->SetAlignment(Qt::AlignHCenter);
        heading->SetDrawType(dtLightRaised);
        QFont font(QStringLiteral("宋体"));
        font.setPixelSize(14);
        font.setBold(true);
        heading->setFont(font);
        // A painted label has no size of its own for the layout to give it.
        heading->setFixedHeight(kHeadingHeight);
        heading->SetCaption(caption);
        // The columns follow the grid's width (the vertical scroll bar comes and goes).
        grid->viewport()->installEventFilter(this);
    };
    schedule("1", QyDetail1, DS1, DBGrid1, QZ3DLabel1, QStringLiteral("等额还款方式(等额本息还款方式)"));
    schedule("2", QyDetail2, DS2, DBGrid2, QZ3DLabel2, QStringLiteral("按月递减还款方式(等额本金还款方式)"));
    QyReport = new TQZQuery(this);
    QyReport->setObjectName(QStringLiteral("QyReport"));
    QyReport->SetCachedUpdates(true);
    QyReport->SetSQL(kReportSql);

    auto value = [this](const char* name) {
        auto* l = new QLabel(MoneyPanel);
        l->setObjectName(QString::fromLatin1(name));
        l->setMinimumWidth(80);
        return l;
    };
    LabelSum1 = value("LabelSum1");
    LabelAccrual1 = value("LabelAccrual1");
    LabelMonth1 = value("LabelMonth1");
    LabelSum2 = value("LabelSum2");
    LabelAccrual2 = value("LabelAccrual2");
    auto totals = [this](std::initializer_list<std::pair<const char*, QLabel*>> items) {
        auto* row = new QHBoxLayout;
        for (const auto& [caption, label] : items) {
            row->addWidget(new QLabel(QString::fromUtf8(caption), MoneyPanel));
            row->addWidget(label);
        }
        row->addStretch(1);
        return row;
    };
    auto* left = new QVBoxLayout;
    left->addWidget(QZ3DLabel1);
    // Only this side shows a monthly payment: with equal instalments one figure holds for the
    // term, while with equal principal the payment falls from month to month.
    left->addLayout(totals({{"还款总额:", LabelSum1}, {"利息总额:", LabelAccrual1}, {"月还款额:", LabelMonth1}}));
    left->addWidget(DBGrid1, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(QZ3DLabel2);
    right->addLayout(totals({{"还款总额:", LabelSum2}, {"利息总额:", LabelAccrual2}}));
    right->addWidget(DBGrid2, 1);
    auto* grids = new QHBoxLayout;
    grids->addLayout(left, 1);
    grids->addLayout(right, 1);
    auto* layout = new QVBoxLayout(MoneyPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(MoneyLine);
    layout->addLayout(grids, 1);
    Pages->addWidget(MoneyPanel);
}

void TRepaymentCalculatorForm::BuildRatePanel()
{
    RatePanel = new QWidget(Pages);
    RatePanel->setObjectName(QStringLiteral("RatePanel"));
    auto* layout = new QHBoxLayout(RatePanel);
    for (const TCalculatorKind::TRateGroup& g : m_kind.RateGroups) {
        auto* box = new QGroupBox(g.Caption, RatePanel);
        auto* grid = new QGridLayout(box);
        std::vector<TQZDBEdit*> edits;
        for (int y = 1; y <= 30; ++y) {
            auto* e = new TQZDBEdit(box);
            e->setObjectName(YearColumn(g.Prefix, y));
            e->SetDataSource(DS);
            e->SetDataField(YearColumn(g.Prefix, y));
            e->SetEditType(etFloat);
            e->SetMaxLength(10);
            // Thirty years fill two blocks of 15 rows, each a label column and a box column. Year
            // 15 lands in row 14, columns 0 and 1; year 16 starts again in row 0, columns 2 and 3.
            const int row = (y - 1) % 15;
            const int column = (y - 1) / 15 * 2;
            grid->addWidget(new QLabel(QStringLiteral("第%1年").arg(y, 2, 10, QLatin1Char('0')), box), row, column);
            grid->addWidget(e, row, column + 1);
            edits.push_back(e);
        }
        // Within a group the box of year y is at index y - 1.
        RateEdits.push_back(edits);
        layout->addWidget(box);
    }
    Pages->addWidget(RatePanel);
}

// The schedule queries have to be open from here on: FillSchedule appends to them and
// ClearSchedules cancels their rows, but neither opens them.
void TRepaymentCalculatorForm::FormCreate()
{
    TQZAppPopShowForm::FormCreate();
    // Both schedules start empty.
    QyDetail1->OpenData();
    QyDetail2->OpenData();
    for (QLabel* l : {LabelSum1, LabelAccrual1, LabelMonth1, LabelSum2, LabelAccrual2})
        l->clear();
}

// The rate row must be loaded here before a term is chosen, because QZComboBox1Change does nothing
// without one. An empty table is given a row of defaults first.
void TRepaymentCalculatorForm::FormShow()
{
    TProgramRights rights;
    QZChild->LoadRights(QStringLiteral("房产销售管理"), QStringLiteral("房产销售付款计划管理"), rights, SessionUserID);
    // Of the rights loaded, just Add is kept. It decides whether RadioButton2Click starts an edit;
    // the rate panel can be looked at either way.
    m_ratesEditable = rights.Add;
    Query->OpenData();
    if (Query->IsEmpty())
        SeedRateRow();
    for (TQZQuery* q : {QyDetail1, QyDetail2, QyReport})
        StampQuery(q);
    for (TQZDataSource* s : {DS1, DS2}) {
        s->BrowseColor = SessionFormColor;
        s->EditColor = SessionEditColor;
        s->ColorOnFocus = SessionFocusColor;
    }
    for (QObject* o : FormComponents(this))
        if (QZTag(o) == kLeftAlone)
            SetControlColors(o, SessionEditColor, SessionEditColor, SessionFocusColor);
}

// Writes the calculator's default rates into an empty table: year 5 still gets FirstYears, year 6
// is the first with LaterYears. AfterInsert has named the row by the time the rates are set. A
// failure is swallowed, so the window opens all the same.
void TRepaymentCalculatorForm::SeedRateRow()
{
    try {
        Query->ProgramEdit = true;
        Query->AppendRecord();
        for (const TCalculatorKind::TRateGroup& g : m_kind.RateGroups)
            for (int y = 1; y <= 30; ++y)
                Query->FieldByName(YearColumn(g.Prefix, y)).SetAsString(y <= 5 ? g.FirstYears : g.LaterYears);
        Query->SaveRecord();
    } catch (...) {
        // Without the defaults the rates are typed in the rate panel.
        if (Query->IsEditing())
            Query->CancelRecord();
    }
}

// Does nothing unless the row is being edited, so both the panel change and the closing can call
// it unconditionally. If saving fails and the row is still in edit, the edit is cancelled;
// otherwise it would stay pending behind the money panel.
void TRepaymentCalculatorForm::SaveRateRow()
{
    if (!Query->IsEditing())
        return;
    try {
        Query->SaveRecord();
    } catch (...) {
        if (Query->IsEditing())
            Query->CancelRecord();
    }
}

// The panel is shown before the checks, so a user without the Add right sees the rates but starts
// no edit. The IsEditing test keeps a running edit from being started again. An empty table, as
// after a failed SeedRateRow, gets a new row instead of an edit.
void TRepaymentCalculatorForm::RadioButton2Click()
{
    Pages->setCurrentWidget(RatePanel);
    if (!m_ratesEditable || !Query->Active() || Query->IsEditing())
        return;
    if (Query->IsEmpty())
        Query->AppendRecord();
    else
        Query->EditRecord();
}

// Saving comes first, so that the edit is finished, or dropped, before a term chosen on the money
// panel reads its rate from the row.
void TRepaymentCalculatorForm::RadioButton1Click()
{
    SaveRateRow();
    Pages->setCurrentWidget(MoneyPanel);
}

// Closing is allowed even if the rates could not be saved, because SaveRateRow keeps the error to
// itself.
void TRepaymentCalculatorForm::FormCloseQuery(bool& CanClose)
{
    SaveRateRow();
    CanClose = true;
}

// Watches the grids' viewports, not the grids, because a scroll bar changes the viewport's width
// while the grid keeps its size. The pointers are tested since the first filter is installed
// before DBGrid2 exists. The event is passed on to the base class in any case.
bool TRepaymentCalculatorForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize)
        for (TQZNDBGrid* grid : {DBGrid1, DBGrid2})
            if (grid && watched == grid->viewport())
                FitScheduleColumns(*grid);
    return TQZAppPopShowForm::eventFilter(watched, event);
}

void TRepaymentCalculatorForm::FitScheduleColumns(TQZNDBGrid& grid)
{
    // Two schedules side by side leave each grid half the window: its
    // columns share the grid's width in the proportions of their widths, so
    // that all five stay in view, the balance too.
    QList<int> weights;
    int sum = 0;
    for (int c = 0; c < grid.ColumnCount(); ++c) {
        // A column that is not among ScheduleFields keeps weight 0 and takes no share of the
        // width.
        int weight = 0;
        for (const TFieldsData& f : ScheduleFields)
            if (f.FieldName == grid.ColumnFieldName(c))
                weight = std::max(0, f.DisplayWidth);
        weights << weight;
        sum += weight;
    }
    const int width = grid.viewport()->width();
    // Without this a sum of 0 would be a division by zero below, and a viewport not yet laid out
    // would give its columns no width.
    if (sum <= 0 || width <= 0)
        return;
    int given = 0;
    for (int c = 0; c < weights.size(); ++c) {
        // The last column takes what rounding down left over, so the widths add up exactly. With
        // weights 4, 16, 14, 16, 16 (sum 66) and 400 pixels, the first four get 24, 96, 84 and 96,
        // together 300, and the balance gets 100.
        const int pixels = c == weights.size() - 1 ? width - given : width * weights[c] / sum;
        grid.SetColumnWidth(c, pixels);
        given += pixels;
    }
}

// TQZForm's handler is called by name, passing over that of TQZAppPopShowForm, and F3 and F12 are
// then handled here.
void TRepaymentCalculatorForm::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    // F3 computes here; it does not close the window as in the other pop-ups.
    TQZForm::FormKeyDown(Key, Shift);
    if (Key == Qt::Key_F3)
        ClickCommandButton(Button_ok, this);
    else if (Key == Qt::Key_F12)
        ClickCommandButton(button_close, this);
}

// Uses the first rate group; a calculator with several loan kinds overrides it to pick the group.
// For prefix "RATE" and 10 years the result is "RATE10".
QString TRepaymentCalculatorForm::RateColumn(int years) const
{
    return YearColumn(m_kind.RateGroups.value(0).Prefix, years);
}

// The box is editable, so this runs while a term is being typed, too. As long as TermYears gives 0
// for the text, the rate box keeps its value. Setting the rate calls ClearSchedules a second time
// through textChanged, which then finds nothing left to drop.
void TRepaymentCalculatorForm::QZComboBox1Change()
{
    if (!HasRateRow())
        return;
    ClearSchedules();
    if (const int years = TermYears(QZComboBox1->currentText()))
        QZLComboEdit5->setText(Query->FieldByName(RateColumn(years)).AsString());
}

void TRepaymentCalculatorForm::ClearSchedules()
{
    for (auto [query, grid] : {std::pair{QyDetail1, DBGrid1}, std::pair{QyDetail2, DBGrid2}}) {
        if (!query->Active() || query->IsEmpty())
            continue;
        // The schedule rows exist only as pending changes, so cancelling the updates removes them
        // all and leaves the query open for the next computation. The footers are recalculated
        // because they would otherwise go on showing the sums of the dropped rows.
        query->CancelUpdates();
        grid->RecalculateFooters();
    }
}

// Appends one record per period and leaves the cursor on the first. The query must be open, and
// empty too, since rows are added to whatever it holds; Button_okClick calls ClearSchedules
// beforehand for that reason.
void TRepaymentCalculatorForm::FillSchedule(TQZQuery& detail, const TRepaymentSchedule& schedule)
{
    // The grid is not repainted while the rows arrive.
    detail.DisableControls();
    // Covers the exits by exception: each DisableControls needs its EnableControls, or the grid
    // would stay frozen after a failure.
    auto resume = qScopeGuard([&] { detail.EnableControls(); });
    try {
        for (const TRepaymentRow& r : schedule.Rows) {
            QZThread->SetPosition1(r.Period);
            detail.Append();
            detail.FieldByName(kScheduleColumns[0]).SetAsInteger(r.Period);
            detail.FieldByName(kScheduleColumns[1]).SetAsString(r.Corpus.ToString());
            detail.FieldByName(kScheduleColumns[2]).SetAsString(r.Accrual.ToString());
            detail.FieldByName(kScheduleColumns[3]).SetAsString(r.Month.ToString());
            detail.FieldByName(kScheduleColumns[4]).SetAsString(r.Owe.ToString());
            detail.Post();
        }
    } catch (...) {
        // A half-written record is cancelled before the error goes on to Button_okClick, which
        // reports it.
        if (detail.IsEditing())
            detail.Cancel();
        throw;
    }
    // On success the controls are enabled by hand, so that the move to the first row and the new
    // footers come after the grid is live again. Dismissing the guard prevents a second
    // EnableControls.
    resume.dismiss();
    detail.EnableControls();
    detail.First();
    if (detail.DBNGride)
        detail.DBNGride->RecalculateFooters();
}

// Checks amount, term and rate in that order and stops at the first one missing, with its message
// and the focus in its box. Only then are both schedules computed in one call, so they rest on the
// same input.
void TRepaymentCalculatorForm::Button_okClick()
{
    const TQZDecimal amount = MoneyTextToDecimal(QZLComboEdit4->text());
    if (amount.IsZero()) {
        ShowMsg(m_kind.AmountMessage);
        QZLComboEdit4->setFocus();
        return;
    }
    // A term typed that is none of the items is no term either.
    const int years = TermYears(QZComboBox1->currentText());
    if (years == 0) {
        ShowMsg(m_kind.TermMessage);
        QZComboBox1->setFocus();
        return;
    }
    // Only an empty box is refused here; a typed 0 is a rate and goes on to ComputeRepayments.
    if (QZLComboEdit5->text().trimmed().isEmpty()) {
        ShowMsg(m_kind.RateMessage);
        QZLComboEdit5->setFocus();
        return;
    }
    try {
        const TRepayments r =
            ComputeRepayments(amount, years, MoneyTextToDecimal(QZLComboEdit5->text()), Decimals(), Rule());
        // Comes after the computation: if ComputeRepayments throws, the schedules shown before are
        // still there.
        ClearSchedules();
        QZThread->SetProgressBar1(true);
        QZThread->SetProgressBar2(true);
        QZThread->SetMax1(12 * years - 1);
        QZThread->SetMax2(2);
        // Declared after the bars are set up and inside the try block, so it is destroyed before
        // the handler below shows its message.
        TQZProgressScope progress(*QZThread);
        FillSchedule(*QyDetail1, r.EqualInstalment);
        ShowAmount(LabelSum1, r.EqualInstalment.TotalPaid);
        ShowAmount(LabelAccrual1, r.EqualInstalment.TotalInterest);
        ShowAmount(LabelMonth1, r.Instalment);
        // The first bar counts periods and starts over for the second schedule; the second bar
        // counts finished schedules, 1 and then 2 of 2.
        QZThread->SetPosition1(0);
        QZThread->SetPosition2(1);
        FillSchedule(*QyDetail2, r.EqualPrincipal);
        ShowAmount(LabelSum2, r.EqualPrincipal.TotalPaid);
        ShowAmount(LabelAccrual2, r.EqualPrincipal.TotalInterest);
        QZThread->SetPosition2(2);
    } catch (const std::exception&) {
        ShowMsg(QStringLiteral("计算过程发生错误"));
    }
}

// Joins the two schedules period by period in QyReport, then copies its display texts into the
// report, which needs no query afterwards. The schedule queries must be open, as their cursors are
// moved through all rows; their controls are disabled meanwhile so that the grids do not scroll
// along.
TRepaymentReport TRepaymentCalculatorForm::ScheduleReport()
{
    TRepaymentReport report;
    report.CompanyName = SessionCompanyName;
    report.Title = m_kind.ReportTitle;
    report.Heading = HeadingLine();
    report.SetLanguageFonts(SessionLanguage);
    // Without a valid work date the report keeps the PrintDate it was created with.
    if (SessionWorkDateValue.isValid())
        report.PrintDate = SessionWorkDateValue;
    QyDetail1->DisableControls();
    QyDetail2->DisableControls();
    // Runs on normal return and on an exception. Closing QyReport discards its pending rows, so
    // the next printout does not begin with those of this one.
    auto restore = qScopeGuard([this] {
        QyReport->CloseData();
        QyDetail1->EnableControls();
        QyDetail2->EnableControls();
    });
    QyDetail1->First();
    QyDetail2->First();
    QyReport->OpenData();
    // Starts at 1, so the first field, unlike the amounts, gets no thousands format.
    for (int c = 1; c < QyReport->FieldCount(); ++c)
        QyReport->Fields(c)->SetDisplayFormat(QStringLiteral("###,###.##"));
    QZThread->SetProgressBar1(true);
    QZThread->SetProgressBar2(false);
    QZThread->SetMax1(QyDetail1->RecordCount());
    TQZProgressScope progress(*QZThread);
    // The first schedule sets the number of rows. Should the second be shorter, the Eof test
    // leaves its cells empty instead of repeating its last period.
    for (int k = 1; k <= QyDetail1->RecordCount(); ++k) {
        QZThread->SetPosition1(k);
        QyReport->Append();
        QyReport->FieldByName(QStringLiteral("CREDIT_MONTH_NUMBER"))
            .SetAsString(QyDetail1->FieldByName(kScheduleColumns[0]).AsString());
        for (int c = 1; c < kScheduleColumns.size(); ++c) {
            // The names are built from the schedule's own: CREDIT_CORPUS_MONEY goes to
            // CREDIT_CORPUS_MONEY1 from the first schedule and to CREDIT_CORPUS_MONEY2 from the
            // second.
            QyReport->FieldByName(kScheduleColumns[c] + QLatin1Char('1'))
                .SetAsString(QyDetail1->FieldByName(kScheduleColumns[c]).AsString());
            if (!QyDetail2->Eof())
                QyReport->FieldByName(kScheduleColumns[c] + QLatin1Char('2'))
                    .SetAsString(QyDetail2->FieldByName(kScheduleColumns[c]).AsString());
        }
        QyReport->Post();
        QyDetail1->Next();
        QyDetail2->Next();
    }
    // Has to happen before the function ends, since the guard closes QyReport. The texts are taken
    // as displayed, with the format set above, and in the query's field order, on which the
    // report's column numbers rely.
    for (int row = 0; row < QyReport->RecordCount(); ++row) {
        QStringList texts;
        for (int c = 0; c < QyReport->FieldCount(); ++c)
            texts << QyReport->RowDisplayText(row, c);
        report.Rows << texts;
    }
    return report;
}

// Does nothing while there is no schedule, for instance after a changed rate has cleared it.
void TRepaymentCalculatorForm::BitBtn1Click()
{
    if (!QyDetail1->Active() || QyDetail1->IsEmpty())
        return;
    const TRepaymentReport report = ScheduleReport();
    // The preview stays open beside the calculator, with its own copy of the pages.
    auto* preview = new TQZReportPreview(report.Title, [report](QPrinter& printer) { report.Print(printer); }, this);
    preview->setObjectName(QStringLiteral("PrevForm"));
    // A widget with a parent would be embedded in it; this flag makes the preview a window of its
    // own, still owned by the calculator.
    preview->setWindowFlag(Qt::Window);
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->show();
    // Printing again opens another preview and this then points to the newest. Being a QPointer,
    // it turns null when that window deletes itself on closing.
    Preview = preview;
}
