/*
 * Lets a tab widget refuse page changes the user starts by mouse, keyboard or wheel. The event
 * handlers ask CanChange() before the base class acts, and a refused event is accepted so that it
 * goes no further. Once InstallChangeGuard() has run, that question goes to Guard(), which checks
 * the data sets before the form's own handler.
 */
#include "QZPageControlUnit.h"

#include "QZMsgUnit.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTabBar>
#include <QWheelEvent>

namespace {
// The tabs ask the page control before the user moves to another page.
class TQZTabBar : public QTabBar {
public:
    explicit TQZTabBar(TQZPageControl* pages) : QTabBar(pages), m_pages(pages) {}

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        const int index = tabAt(event->position().toPoint());
        // tabAt() gives -1 beside the tabs; such a press, or one on the current tab, asks nothing.
        if (event->button() == Qt::LeftButton && index >= 0 && index != currentIndex() && !m_pages->CanChange()) {
            event->accept();
            return;
        }
        QTabBar::mousePressEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home:
        case Qt::Key_End:
            if (!m_pages->CanChange()) {
                event->accept();
                return;
            }
            break;
        default: break;
        }
        QTabBar::keyPressEvent(event);
    }
    void wheelEvent(QWheelEvent* event) override
    {
        if (!m_pages->CanChange()) {
            event->accept();
            return;
        }
        QTabBar::wheelEvent(event);
    }

private:
    TQZPageControl* m_pages;
};
} // namespace

TQZPageControl::TQZPageControl(QWidget* parent) : QTabWidget(parent) { setTabBar(new TQZTabBar(this)); }

// Call this after the form has set OnChanging: a handler assigned later is not asked.
void TQZPageControl::InstallChangeGuard()
{
    // A second run would overwrite the saved handler with the emptied OnChanging.
    if (m_guarded)
        return;
    m_formOnChanging = OnChanging;
    OnChanging = nullptr;
    m_guarded = true;
    tabBar()->setCursor(Qt::PointingHandCursor);
}

bool TQZPageControl::CanChange()
{
    if (m_guarded)
        return Guard();
    bool allow = true;
    if (OnChanging)
        OnChanging(this, allow);
    return allow;
}

bool TQZPageControl::Guard()
{
    for (const QPointer<TQZBaseDataSource>& source :
         {DataSource1, DataSource2, DataSource3, DataSource4, DataSource5, DataSource6, DataSource7}) {
        // A source that is unset, destroyed or without a data set is skipped.
        const TQZDataSet* ds = source ? source->DataSet() : nullptr;
        if (ds && ds->IsEditing()) {
            ShowMsg(QStringLiteral("必须先保存或取消新增的数据或修改后的数据"));
            return false;
        }
    }
    // With an empty master, page 0 cannot be left, while page 2 can, without asking the form's
    // handler.
    if (QyMaster && QyMaster->IsEmpty()) {
        if (currentIndex() != 0)
            return true; // leaving another page than the first: allowed at once
        ShowMsg(QStringLiteral("没有主档数据记录，不能改变页面"));
        return false;
    }
    bool allow = true;
    if (m_formOnChanging)
        m_formOnChanging(this, allow);
    return allow;
}

void TQZPageControl::keyPressEvent(QKeyEvent* event)
{
    // QTabWidget handles Ctrl+Tab itself, past the tab bar's key handler, so it is checked here
    // too.
    const bool pageKey = (event->modifiers() & Qt::ControlModifier)
        && (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab || event->key() == Qt::Key_PageUp
            || event->key() == Qt::Key_PageDown);
    if (pageKey && count() > 1 && !CanChange()) {
        event->accept();
        return;
    }
    QTabWidget::keyPressEvent(event);
}
