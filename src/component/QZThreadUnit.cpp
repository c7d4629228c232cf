/*
 * Runs a progress window without a second thread: Start builds and shows it, the caller's loop
 * sets positions and asks GetCanceled, and Stop deletes it. Positions are stored first and painted
 * later, and the stop button merely sets a flag that the loop has to read. Maxima and bar choices
 * made before Start are kept and applied when the window is built.
 */
#include "QZThreadUnit.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QStyle>
#include <QVBoxLayout>

TThreadForm::TThreadForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("ThreadForm"));
    setWindowTitle(QStringLiteral("提示窗口"));
    setModal(false);
    Animate1 = new QLabel(this);
    AnimateBar = new QProgressBar(this);
    AnimateBar->setRange(0, 0); // moves by itself
    AnimateBar->setTextVisible(false);
    ProgressBar3 = new QProgressBar(this);
    ProgressBar2 = new QProgressBar(this);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar3->setObjectName(QStringLiteral("ProgressBar3"));
    ProgressBar2->setObjectName(QStringLiteral("ProgressBar2"));
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    for (QProgressBar* bar : {ProgressBar3, ProgressBar2, ProgressBar1})
        bar->hide();
    button_close = new QPushButton(QStringLiteral("停止"), this);
    button_close->setObjectName(QStringLiteral("button_close"));
    // As an auto-default button it could be pressed by the Enter key and stop the work.
    button_close->setAutoDefault(false);
    auto* animation = new QHBoxLayout;
    animation->addWidget(Animate1);
    animation->addWidget(AnimateBar, 1);
    auto* top = new QVBoxLayout(this);
    top->addLayout(animation);
    top->addWidget(ProgressBar3);
    top->addWidget(ProgressBar2);
    top->addWidget(ProgressBar1);
    top->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(button_close);
    buttons->addStretch();
    top->addLayout(buttons);
    setFixedSize(360, 158);
    button_close->hide();
    // Only the flag is set; the window stays open until the component's Stop.
    connect(button_close, &QPushButton::clicked, this, [this] { m_stop = true; });
}

void TThreadForm::SetKind(TOptionKind kind)
{
    QStyle::StandardPixmap picture = QStyle::SP_FileIcon;
    if (kind == crDelete)
        picture = QStyle::SP_TrashIcon;
    else if (kind == crFind)
        picture = QStyle::SP_FileDialogContentsView;
    Animate1->setPixmap(style()->standardIcon(picture).pixmap(32, 32));
}

void TThreadForm::SetShowStop(bool show)
{
    setFixedHeight(show ? 194 : 158);
    button_close->setVisible(show); // without it the button lies beyond the window's edge
}

void TThreadForm::showEvent(QShowEvent* event)
{
    // Every showing starts afresh, so a press from an earlier one does not count.
    m_stop = false;
    unsetCursor();
    QDialog::showEvent(event);
}

// ---------------------------------------------------------------------------

TQZThread::TQZThread(QObject* owner) : QObject(owner) {}

TQZThread::~TQZThread() { Stop(); }

// Null without a window, which the callers use as their test for one. Numbers count from 1, while
// the arrays count from 0.
QProgressBar* TQZThread::Bar(int bar) const
{
    if (!m_form)
        return nullptr;
    switch (bar) {
    case 1: return m_form->ProgressBar1;
    case 2: return m_form->ProgressBar2;
    default: return m_form->ProgressBar3;
    }
}

bool TQZThread::BarShown(int bar) const
{
    const QProgressBar* b = Bar(bar);
    // isHidden tells whether the bar itself was switched off, whatever the state of the window
    // around it.
    return b && !b->isHidden();
}

void TQZThread::SetBar(int bar, bool on)
{
    // Stored even without a window, so that the next Start shows the same bars.
    m_bars[bar - 1] = on;
    if (QProgressBar* b = Bar(bar))
        b->setVisible(on);
}

void TQZThread::Start()
{
    if (m_active)
        return;
    // The active window becomes the parent and may delete the form with itself; the QPointer then
    // turns null.
    m_form = new TThreadForm(QApplication::activeWindow());
    m_form->setAttribute(Qt::WA_DeleteOnClose, false);
    for (int bar = 1; bar <= 3; ++bar) {
        QProgressBar* b = Bar(bar);
        b->setVisible(m_bars[bar - 1]);
        b->setRange(0, qMax(1, m_max[bar - 1])); // a maximum of 0 is an empty bar, not a busy one
        b->setValue(0);
        m_position[bar - 1] = 0;
    }
    m_form->setWindowTitle(m_caption.isEmpty() ? QStringLiteral("提示窗口") : m_caption);
    m_form->SetShowStop(ShowStop);
    QCoreApplication::processEvents();
    m_form->SetKind(m_kind);
    m_form->show();
    m_form->raise();
    m_form->repaint();
    QCoreApplication::processEvents();
    m_sinceEvents.start();
    m_sincePaint.start();
    m_active = true;
    // Override cursors form a stack, so the flag makes sure that one set is matched by one
    // restore.
    if (!m_cursorSet) {
        QApplication::setOverrideCursor(Qt::BusyCursor);
        m_cursorSet = true;
    }
}

void TQZThread::RestoreCursor()
{
    if (m_cursorSet) {
        QApplication::restoreOverrideCursor();
        m_cursorSet = false;
    }
}

void TQZThread::Stop()
{
    if (m_form) {
        m_form->hide();
        // Deleting clears the QPointer, after which Bar returns null and positions read 0. A
        // second Stop finds nothing to do.
        delete m_form.data();
    }
    m_active = false;
    RestoreCursor();
}

void TQZThread::SetMax1(int value)
{
    // With a window the new maximum goes to its bar alone and rewinds it to 0; without one it is
    // kept for Start.
    if (QProgressBar* b = Bar(1)) {
        b->setRange(0, qMax(1, value));
        b->setValue(0);
        m_position[0] = 0;
    } else {
        m_max[0] = value;
    }
}

void TQZThread::SetMax2(int value)
{
    if (QProgressBar* b = Bar(2)) {
        b->setRange(0, qMax(1, value));
        b->setValue(0);
        m_position[1] = 0;
    } else {
        m_max[1] = value;
    }
}

void TQZThread::SetMax3(int value) { m_max[2] = value; }

// A bar paints itself at once when its value changes: the positions are
// kept, and shown at most once every kProgressPaintInterval.
void TQZThread::SetPosition(int bar, int value)
{
    if (!Bar(bar))
        return;
    m_position[bar - 1] = value;
    // If the last paint was 10 milliseconds ago the value is only stored; after more than 40 all
    // bars are brought up to date.
    if (!m_sincePaint.isValid() || m_sincePaint.hasExpired(kProgressPaintInterval))
        ShowPositions();
}

void TQZThread::ShowPositions()
{
    for (int bar = 1; bar <= 3; ++bar)
        if (QProgressBar* b = Bar(bar); b && b->value() != m_position[bar - 1])
            b->setValue(m_position[bar - 1]);
    m_sincePaint.start();
}

void TQZThread::SetPosition1(int value) { SetPosition(1, value); }

void TQZThread::SetPosition2(int value)
{
    SetPosition(2, value);
    // Reads the flag without running events, so a press shows here only after something else has
    // let the window work.
    Canceled = m_form && m_form->Stopped();
}

int TQZThread::GetPosition2()
{
    Canceled = m_form && m_form->Stopped();
    return Bar(2) ? m_position[1] : 0;
}

bool TQZThread::GetCanceled()
{
    if (!m_form) {
        Canceled = false;
        return false;
    }
    if (!m_sinceEvents.isValid() || m_sinceEvents.hasExpired(kProgressEventInterval)) {
        // Stored positions are shown before the events run, so a bar does not lag when the loop
        // sets no further position.
        if (m_sincePaint.hasExpired(kProgressPaintInterval))
            ShowPositions();
        QCoreApplication::processEvents();
        // Restarted after the events, so the interval measures the caller's work and not the time
        // spent in them.
        m_sinceEvents.start();
    }
    // Handlers run by processEvents may have closed the window for good, so the pointer is tested
    // again.
    Canceled = m_form && m_form->Stopped();
    return Canceled;
}
