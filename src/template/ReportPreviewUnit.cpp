/*
 * Keeps the filled pages as byte streams and shows one of them by loading it into the report
 * control. ShowPage, SetPages and SetZoom change the state and end in UpdateButtons, which derives
 * buttons and labels from the current page, the page count and the control's zoom. The current
 * page counts from 1 and is 0 only while there are no pages. Printing, set-up and template editing
 * are passed to the run-time, which the window holds by plain pointer and which must therefore
 * stay alive as long as the buttons can be used.
 */
#include "ReportPreviewUnit.h"

#include "QZErrorUnit.h"
#include "QZTag.h"
#include "ReportControlUnit.h"
#include "ReportRunTimeUnit.h"

#include <QApplication>
#include <QBuffer>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr int kMinZoom = 10;
constexpr int kMaxZoom = 400;
constexpr int kZoomStep = 10;
} // namespace

TPreviewForm::TPreviewForm(TReportRunTime* runTime, QWidget* parent) : TQZDialog(parent), m_runTime(runTime)
{
    setWindowTitle(QStringLiteral("打印预览"));
    auto* bar = new QHBoxLayout;
    auto button = [&](const QString& text) {
        auto* b = new QPushButton(text, this);
        // In a dialog a push button is auto-default, so Enter could otherwise set off a page or
        // print button.
        b->setAutoDefault(false);
        bar->addWidget(b);
        return b;
    };
    m_first = button(QStringLiteral("首页"));
    m_prior = button(QStringLiteral("上页"));
    m_next = button(QStringLiteral("下页"));
    m_last = button(QStringLiteral("末页"));
    m_pageLabel = new QLabel(this);
    bar->addWidget(m_pageLabel);
    bar->addSpacing(12);
    m_zoomIn = button(QStringLiteral("放大"));
    m_zoomOut = button(QStringLiteral("缩小"));
    m_zoomLabel = new QLabel(this);
    bar->addWidget(m_zoomLabel);
    bar->addSpacing(12);
    m_print = button(QStringLiteral("打印"));
    m_printSetup = button(QStringLiteral("打印设置"));
    m_editTemplate = button(QStringLiteral("修改模板"));
    m_abort = button(QStringLiteral("中止打印"));
    bar->addStretch();
    m_close = button(QStringLiteral("关闭"));

    // Created without a parent because setWidget below hands its ownership to the scroll area.
    m_page = new TReportControl;
    m_page->PreviewMode = true;
    m_scroll = new QScrollArea(this);
    m_scroll->setWidget(m_page);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_scroll, 1);

    // The page handlers pass on numbers that may lie outside the range, such as 0 from page 1, and
    // rely on ShowPage to clamp them.
    connect(m_first, &QPushButton::clicked, this, [this] { ShowPage(1); });
    connect(m_prior, &QPushButton::clicked, this, [this] { ShowPage(m_current - 1); });
    connect(m_next, &QPushButton::clicked, this, [this] { ShowPage(m_current + 1); });
    connect(m_last, &QPushButton::clicked, this, [this] { ShowPage(PageCount()); });
    connect(m_zoomIn, &QPushButton::clicked, this, [this] { SetZoom(Zoom() + kZoomStep); });
    connect(m_zoomOut, &QPushButton::clicked, this, [this] { SetZoom(Zoom() - kZoomStep); });
    connect(m_print, &QPushButton::clicked, this, QZGuarded([this] { PrintClick(); }, this));
    connect(m_printSetup, &QPushButton::clicked, this, QZGuarded([this] { PrintSetupClick(); }, this));
    connect(m_editTemplate, &QPushButton::clicked, this, QZGuarded([this] { EditTemplateClick(); }, this));
    connect(m_abort, &QPushButton::clicked, this, [this] { m_runTime->AbortPrinting(); });
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    SetCancelButton(m_close);
    // A column dragged on the page shown is kept in that stored page (and in
    // the run's recorded widths), so that paging away and back shows it.
    connect(m_page, &TReportControl::ColumnDragged, this, [this] {
        // Without a current page the index below would be -1.
        if (m_runTime->ApplicationOwned || m_current < 1)
            return;
        // The buffer works directly on the stored array, so what is written changes the page kept
        // in m_pages. The text encoding must be the one ShowPage reads with.
        QBuffer stored(&m_pages[m_current - 1]);
        stored.open(QIODevice::ReadWrite);
        m_page->KeepPreviewWidths(QZTag(this), stored, TStreamText::Gb18030);
    });

    // The page's width on the screen it opens on, and never beyond it.
    const QScreen* screen = parent ? parent->screen() : QApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // The 80 pixels leave room around the page. The height is nine tenths of the free screen,
    // multiplied before dividing: 768 gives 6912 / 10 = 691.
    resize(std::min(area.width(), m_page->width() + 80), area.height() * 9 / 10);
    UpdateButtons();
}

TPreviewForm::~TPreviewForm() = default;

void TPreviewForm::SetPages(const QList<QByteArray>& pages)
{
    m_pages = pages;
    // The position is kept where possible: page 5 of a new set of 3 becomes 3, and 0 becomes 1
    // once there are pages. The control still shows the old content until ShowPage is called.
    m_current = std::clamp(m_current, m_pages.isEmpty() ? 0 : 1, int(m_pages.size()));
    UpdateButtons();
}

void TPreviewForm::ShowPage(int pageNo)
{
    // Has to return before the clamp below, since std::clamp is undefined when the upper bound,
    // here 0, is less than the lower bound 1.
    if (m_pages.isEmpty()) {
        m_current = 0;
        m_page->LineList.clear();
        m_page->update();
        UpdateButtons();
        return;
    }
    m_current = std::clamp(pageNo, 1, int(m_pages.size()));
    QBuffer buffer(&m_pages[m_current - 1]);
    buffer.open(QIODevice::ReadOnly);
    // Read before the load and set again after it, so that the chosen zoom carries over from page
    // to page whatever the load does to it.
    const int zoom = Zoom();
    m_page->LoadFromStream(buffer, 0, TStreamText::Gb18030);
    m_page->SetZoom(zoom);
    UpdateButtons();
}

void TPreviewForm::SetZoom(int percent)
{
    m_page->SetZoom(std::clamp(percent, kMinZoom, kMaxZoom));
    UpdateButtons();
}

// The control holds the only record of the zoom; the window keeps no copy that could differ from
// it.
int TPreviewForm::Zoom() const { return m_page->Zoom; }

void TPreviewForm::UpdateButtons()
{
    // With no pages both numbers are 0, so all four page buttons are off and the label reads 0/0.
    // On a single page they are off as well.
    const int count = PageCount();
    m_first->setEnabled(m_current > 1);
    m_prior->setEnabled(m_current > 1);
    m_next->setEnabled(m_current < count);
    m_last->setEnabled(m_current < count);
    m_pageLabel->setText(QStringLiteral("第 %1/%2 页").arg(m_current).arg(count));
    m_zoomIn->setEnabled(Zoom() < kMaxZoom);
    m_zoomOut->setEnabled(Zoom() > kMinZoom);
    m_zoomLabel->setText(QStringLiteral("%1%").arg(Zoom()));
}

void TPreviewForm::PrintClick()
{
    // The buttons that would start another run wait for this one.
    const bool setup = m_printSetup->isEnabled();
    m_print->setEnabled(false);
    m_printSetup->setEnabled(false);
    // The destructor turns the buttons on again even when Print leaves by an exception. The set-up
    // button returns to the state read before it was disabled, so one that was already off stays
    // off.
    struct TEnable {
        TPreviewForm* Form;
        bool Setup;
        ~TEnable()
        {
            Form->m_print->setEnabled(true);
            Form->m_printSetup->setEnabled(Setup);
        }
    } enable{this, setup};
    m_runTime->Print(false);
}

void TPreviewForm::PrintSetupClick() { m_runTime->Reload(); }

void TPreviewForm::EditTemplateClick()
{
    // The pages are rebuilt only when the designer call returns true; otherwise the present
    // preview stays.
    if (m_runTime->RunDesigner(true))
        m_runTime->RebuildPreview();
}

void TPreviewForm::keyPressEvent(QKeyEvent* event)
{
    // The four paging keys end here, and at either end of the report ShowPage clamps them to the
    // same page. Other keys, such as Escape, go on to the base dialog.
    switch (event->key()) {
    case Qt::Key_PageDown: ShowPage(m_current + 1); return;
    case Qt::Key_PageUp: ShowPage(m_current - 1); return;
    case Qt::Key_Home: ShowPage(1); return;
    case Qt::Key_End: ShowPage(PageCount()); return;
    default: TQZDialog::keyPressEvent(event);
    }
}

// --- TREPmessform ------------------------------------------------------------------------

TREPmessform::TREPmessform(QWidget* parent) : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    m_label = new QLabel(this);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setFrameShape(QFrame::Box);
    auto* layout = new QVBoxLayout(this);
    // The window has no frame of its own, so without margins the label's box serves as its border.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_label);
    resize(260, 70);
}

void TREPmessform::ShowText(const QString& text)
{
    m_label->setText(text);
    if (const QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    raise();
    // Lets the notice be painted now, since the caller's work may not return to the event loop for
    // a while. Clicks and keys stay queued, so they cannot start anything in the middle of that
    // work.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
