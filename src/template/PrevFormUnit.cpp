/*
 * Shows a fixed report in a preview window with page steps, zoom, printing and an Excel export.
 * SetReport keeps the report and rebuilds the pages, for which the base preview calls PaintReport
 * on a printer. PreviewQuickReport first replaces the report's margins with those stored under its
 * name, and button_setupClick stores new ones. The export takes its rows from a data set or from a
 * table of texts, whichever was set last. The status line follows the page through ShowPosition.
 */
#include "PrevFormUnit.h"

#include "QZConnection.h"
#include "QZErrorUnit.h"
#include "QZModalRunner.h"
#include "QZMoneyUnit.h"
#include "QZMsgUnit.h"
#include "QZSQLUnit.h"
#include "SetPrintFormUnit.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

// Becomes null by itself when the window is destroyed, so a null test tells whether the preview
// opened last still exists.
QPointer<TPrevForm> PrevForm;

namespace {
const QString kSelectMargins = QStringLiteral("SELECT * FROM SYS_PRINT_TABLE WHERE PRINT_NAME = ?");
// Stored margins are used above 0 and below this.
constexpr double kMaxStoredMargin = 20;
// "放大" and "缩小" step the zoom by one per cent.
constexpr qreal kZoomStep = 0.01;

// Changes the report passed in, so it must run before the report is handed to the window. Without
// a stored row the report keeps its own margins.
void ApplyStoredMargins(TQZFixedReport& report)
{
    auto q = OpenQuery(kDataBaseAlias, kSelectMargins, {report.Name});
    if (!q->isValid())
        return;
    auto apply = [&q](const char* column, auto set) {
        const double v = MoneyStrToFloat(FieldText(*q, QString::fromLatin1(column)));
        // Decided for each side by itself: a row with top 12.5 and left 25 sets the top margin and
        // leaves the report's own left one.
        if (v > 0 && v < kMaxStoredMargin)
            set(v);
    };
    QMarginsF& m = report.Margins;
    apply("TOP_MARGIN", [&m](double v) { m.setTop(v); });
    apply("BUTTOM_MARGIN", [&m](double v) { m.setBottom(v); });
    apply("LEFT_MARGIN", [&m](double v) { m.setLeft(v); });
    apply("RIGHT_MARGIN", [&m](double v) { m.setRight(v); });
}

// The report's row of SYS_PRINT_TABLE takes the margins; false when that
// failed.
bool StoreMargins(const QString& name, const QMarginsF& m)
{
    // The order must match the columns of both statements below. UPDATE takes the name after the
    // margins, INSERT before them.
    const QVariantList margins{m.top(), m.bottom(), m.left(), m.right()};
    bool stored = false;
    try {
        // A non-empty answer means the report has a row and leads to UPDATE, otherwise to INSERT.
        // A lookup that throws counts as a failed save.
        stored = !GetSQLString(kDataBaseAlias, kSelectMargins, {name}).isEmpty();
    } catch (const std::exception&) {
        return false;
    }
    if (stored)
        return ExecSQL(kDataBaseAlias,
                       QStringLiteral("UPDATE SYS_PRINT_TABLE SET TOP_MARGIN = ?, BUTTOM_MARGIN = ?, LEFT_MARGIN = ?, "
                                      "RIGHT_MARGIN = ? WHERE PRINT_NAME = ?"),
                       margins + QVariantList{name});
    return ExecSQL(kDataBaseAlias,
                   QStringLiteral("INSERT INTO SYS_PRINT_TABLE (PRINT_NAME, TOP_MARGIN, BUTTOM_MARGIN, LEFT_MARGIN, "
                                  "RIGHT_MARGIN) VALUES (?, ?, ?, ?, ?)"),
                   QVariantList{name} + margins);
}
} // namespace

// The base preview gets PaintReport as its painter and supplies some of the buttons; the
// constructor renames those and lines them up with its own.
TPrevForm::TPrevForm(QWidget* owner)
    : TQZReportPreview(QStringLiteral("打印预览窗口"), [this](QPrinter& printer) { PaintReport(printer); }, owner)
{
    setObjectName(QStringLiteral("PrevForm"));
    // Closing destroys the window, so a pointer kept elsewhere must not be used after that unless
    // it is a QPointer such as PrevForm.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::WindowStaysOnTopHint);
    // This is the size the window falls back to when it is no longer maximized.
    resize(width(), 575);
    setWindowState(Qt::WindowMaximized);

    auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    button_actual = button("button_actual", QStringLiteral("按1:1显示"));
    button_whole = button("button_whole", QStringLiteral("整页显示"));
    button_first = button("button_first", QStringLiteral("第一页"));
    button_prior = button("button_prior", QStringLiteral("前一页"));
    button_next = button("button_next", QStringLiteral("下一页"));
    button_last = button("button_last", QStringLiteral("末一页"));
    button_setup = button("button_setup", QStringLiteral("打印设置"));
    button_setup->setVisible(false);
    PrintButton()->setText(QStringLiteral("F11 打印"));
    ExportButton()->setText(QStringLiteral("导到Excel"));
    CloseButton()->setText(QStringLiteral("F4 关闭"));
    // The zoom steps are in the pages' pop-up menu here.
    ZoomInButton()->hide();
    ZoomOutButton()->hide();
    QHBoxLayout* bar = ButtonBar();
    // Deletes the layout items, not the buttons, which stay children of the window and are added
    // again below in the new order.
    while (bar->count() > 0)
        delete bar->takeAt(0);
    for (QPushButton* b : {button_actual, button_whole, button_first, button_prior, button_next, button_last,
                           PrintButton(), button_setup, ExportButton(), CloseButton()})
        bar->addWidget(b);
    bar->addStretch(1);
    StatusBar = new QStatusBar(this);
    StatusBar->setSizeGripEnabled(false);
    layout()->addWidget(StatusBar);

    QZExcel = new TQZExcel(this);
    SetExport([this] { ExportToExcel(); });
    // Stays hidden until ShowExcelButton, which the opener calls once it has given the rows.
    ExportButton()->setVisible(false);

    QPrintPreviewWidget* preview = PreviewWidget();
    PopupMenu = new QMenu(this);
    action_printer = PopupMenu->addAction(QStringLiteral("打印机设定"));
    action_printer->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    action_zoomIn = PopupMenu->addAction(QStringLiteral("放大"));
    action_zoomIn->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Up));
    action_zoomOut = PopupMenu->addAction(QStringLiteral("缩小"));
    action_zoomOut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Down));
    for (QAction* a : {action_printer, action_zoomIn, action_zoomOut}) {
        // The actions are added to the window as well as to the menu, so their shortcuts work
        // while the menu is closed.
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
    preview->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(preview, &QWidget::customContextMenuRequested, this,
            [this, preview](const QPoint& at) { PopupMenu->popup(preview->mapToGlobal(at)); });
    connect(action_printer, &QAction::triggered, this, QZGuarded([this] { PrinterSetup(); }, this));
    connect(action_zoomIn, &QAction::triggered, this,
            [preview] { preview->setZoomFactor(preview->zoomFactor() + kZoomStep); });
    // At 0.01 another step would give 0, so the larger of the two keeps the zoom at 0.01.
    connect(action_zoomOut, &QAction::triggered, this,
            [preview] { preview->setZoomFactor(std::max(kZoomStep, preview->zoomFactor() - kZoomStep)); });

    connect(button_actual, &QPushButton::clicked, this, [preview] {
        preview->setZoomMode(QPrintPreviewWidget::CustomZoom);
        preview->setZoomFactor(1.0);
    });
    connect(button_whole, &QPushButton::clicked, this, [preview] { preview->fitInView(); });
    connect(button_first, &QPushButton::clicked, this, [this] { GoToPage(1); });
    connect(button_prior, &QPushButton::clicked, this, [this] { GoToPage(PreviewWidget()->currentPage() - 1); });
    connect(button_next, &QPushButton::clicked, this, [this] { GoToPage(PreviewWidget()->currentPage() + 1); });
    connect(button_last, &QPushButton::clicked, this, [this] { GoToPage(PreviewWidget()->pageCount()); });
    connect(button_setup, &QPushButton::clicked, this, QZGuarded([this] { button_setupClick(); }, this));
    // Drops the connections from this button to the window, so that a click runs nothing but
    // close(). It has to come before the connect below, which it would otherwise remove too.
    disconnect(CloseButton(), nullptr, this, nullptr);
    connect(CloseButton(), &QPushButton::clicked, this, &QWidget::close);
    // Scrolling to another page shows it in the status line too.
    connect(preview, &QPrintPreviewWidget::previewChanged, this, [this] {
        // The signal also comes for changes that leave the page the same; comparing with the page
        // last shown skips those.
        if (PreviewWidget()->currentPage() != m_shownPage)
            ShowPosition(QStringLiteral(", "));
    });
    preview->setZoomMode(QPrintPreviewWidget::CustomZoom);
    preview->setZoomFactor(1.0);
}

TPrevForm::~TPrevForm() = default;

TPrevForm* TPrevForm::Create()
{
    // An earlier preview stays open but is no longer the one PrevForm points to. Having no owner,
    // the new window lives until it is closed.
    PrevForm = new TPrevForm(nullptr);
    return PrevForm;
}

void TPrevForm::SetReport(TQZFixedReport report)
{
    // The report must be in place before Refresh, because rebuilding the pages paints from
    // m_report.
    m_report = std::move(report);
    Printer()->setPageMargins(m_report.Margins, QPageLayout::Millimeter);
    Refresh();
}

void TPrevForm::Refresh()
{
    // The pages are rebuilt first, so that the status line counts the new pages and not the old
    // ones.
    PreviewWidget()->updatePreview();
    PreviewWidget()->setCurrentPage(1);
    ShowPosition(QStringLiteral(","));
}

void TPrevForm::PaintReport(QPrinter& printer)
{
    // Before SetReport there is nothing to paint, and the pages stay empty.
    if (!m_report.Paint)
        return;
    // Set on every run, so margins picked in the page set-up dialog give way to those of the
    // report.
    printer.setPageMargins(m_report.Margins, QPageLayout::Millimeter);
    m_report.Paint(printer);
}

// The number may lie outside the pages, such as 0 for a step back from the first. The status line
// therefore shows the page the widget reports, not the one asked for.
void TPrevForm::GoToPage(int page)
{
    PreviewWidget()->setCurrentPage(page);
    ShowPosition(QStringLiteral(", "));
}

void TPrevForm::ShowPosition(const QString& separator)
{
    // Remembered for the previewChanged handler. On page 3 of 12 with the separator ", " the text
    // is "总共12页, 第3页".
    m_shownPage = PreviewWidget()->currentPage();
    StatusBar->showMessage(QStringLiteral("总共%1页%2第%3页")
                               .arg(PreviewWidget()->pageCount())
                               .arg(separator)
                               .arg(PreviewWidget()->currentPage()));
}

void TPrevForm::PrinterSetup()
{
    QPageSetupDialog setup(Printer(), this);
    // A cancelled dialog leaves the pages and the current position as they are.
    if (RunModal(setup) == QDialog::Accepted)
        Refresh();
}

void TPrevForm::button_setupClick()
{
    if (!HasReport()) {
        ShowMsg(QStringLiteral("没有报表对象"));
        return;
    }
    // The dialog starts from the totals given by PreviewQuickReport and from the report's present
    // margins.
    TSetPrintForm dialog(this);
    dialog.VerticalTotal = VerticalTotal;
    dialog.HorizontalTotal = HorizontalTotal;
    dialog.TopMargin = m_report.Margins.top();
    dialog.BottomMargin = m_report.Margins.bottom();
    dialog.LeftMargin = m_report.Margins.left();
    dialog.RightMargin = m_report.Margins.right();
    // Up to here nothing has changed, so leaving the dialog unconfirmed needs no undoing.
    if (RunModal(dialog) != mrOk)
        return;
    // The pages on the screen stay as they are; the margins show when the
    // report is previewed again.
    m_report.Margins = QMarginsF(dialog.LeftMargin, dialog.TopMargin, dialog.RightMargin, dialog.BottomMargin);
    // The window's own copy already has the new margins and keeps them even if they cannot be
    // stored.
    if (!StoreMargins(m_report.Name, m_report.Margins))
        ShowErrorMsg(QStringLiteral("设置参数保存错误"));
    ShowMsg(QStringLiteral("请关闭打印预览窗口后，再重新打开"));
}

void TPrevForm::SetExcelDataSet(TQZDataSet* dataSet)
{
    // Setting one source clears the other, here and in SetExcelRows, so the two never compete in
    // ExportToExcel.
    m_excelDataSet = dataSet;
    m_excelRows.reset();
}

void TPrevForm::SetExcelRows(TExcelTableSource rows)
{
    m_excelRows.emplace(std::move(rows));
    m_excelDataSet = nullptr;
}

void TPrevForm::ShowExcelButton() { ExportButton()->setVisible(true); }

void TPrevForm::ExportToExcel()
{
    QZExcel->ID = ExcelFlag;
    // Points into the table held by this window, so it is lent for the export and taken back
    // below; a later SetExcelDataSet destroys that table. The data set comes from a QPointer and
    // is null once it has been destroyed.
    QZExcel->RowSource = m_excelRows ? &*m_excelRows : nullptr;
    QZExcel->DataSet = m_excelDataSet.data();
    QZExcel->ExportToExcel(ExcelColumns, ExcelTitles, ExcelFooters);
    QZExcel->RowSource = nullptr;
}

void TPrevForm::keyPressEvent(QKeyEvent* event)
{
    // Keys of the numeric pad carry their own modifier and still count as plain.
    const bool plain = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    auto clickIfEnabled = [event](QPushButton* b) {
        if (b->isEnabled() && b->isVisible())
            b->click();
        // Accepted even when the button cannot be clicked, so the key does not travel on to a
        // parent widget.
        event->accept();
    };
    if (plain && event->key() == Qt::Key_Escape) {
        // Destruction after close() is deferred to the event loop, so the event and the window can
        // still be used here.
        close();
        event->accept();
    } else if (plain && event->key() == Qt::Key_F11) {
        clickIfEnabled(PrintButton());
    } else if (plain && event->key() == Qt::Key_F4) {
        clickIfEnabled(CloseButton());
    } else {
        TQZReportPreview::keyPressEvent(event);
    }
}

void TPrevForm::changeEvent(QEvent* event)
{
    TQZReportPreview::changeEvent(event);
    // When it becomes active and is not maximized, the window moves to the top left corner of the
    // screen.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !isMaximized())
        move(0, 0);
}

void PreviewQuickReport(TPrevForm& form, TQZFixedReport report, int verticalTotal, int horizontalTotal)
{
    // The stored margins go in before SetReport, which passes them to the printer and paints the
    // pages. The report is moved away last, after its name has served for the lookup.
    ApplyStoredMargins(report);
    form.VerticalTotal = verticalTotal;
    form.HorizontalTotal = horizontalTotal;
    form.button_setup->setVisible(true);
    form.SetReport(std::move(report));
}
