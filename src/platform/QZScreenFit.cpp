/*
 * Moves and shrinks windows so that they stay within a given area. FitFrameInto does the
 * arithmetic on plain rectangles; FitWindowOnScreen feeds it a top-level window's outer frame and
 * the screen's free area, FitChildFrame a child's geometry and its parent's rectangle.
 * TitleBarWidth stands apart and only estimates a width.
 */
#include "QZScreenFit.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

// In an area of 1000x800 at 0,0, a 300x200 frame at 900,700 moves to 700,600. If the minimum is
// larger than the area, the outer max() keeps the left and top edges in view and the rest sticks
// out. The default QSize() is -1x-1 and so sets no minimum.
QRect FitFrameInto(const QRect& frame, const QRect& area, const QSize& minimum)
{
    QSize size = frame.size().boundedTo(area.size()).expandedTo(minimum);
    const int x = std::max(area.left(), std::min(frame.left(), area.left() + area.width() - size.width()));
    const int y = std::max(area.top(), std::min(frame.top(), area.top() + area.height() - size.height()));
    return {QPoint(x, y), size};
}

namespace {
// The parent's screen goes first, so a dialog is fitted where its parent's window is.
QScreen* ScreenOf(QWidget* window)
{
    if (QWidget* parent = window->parentWidget())
        if (QScreen* s = parent->window()->screen())
            return s;
    if (QScreen* s = window->screen())
        return s;
    return QGuiApplication::primaryScreen();
}
} // namespace

void FitWindowOnScreen(QWidget* window)
{
    if (!window || !window->isWindow())
        return;
    QScreen* screen = ScreenOf(window);
    if (!screen)
        return;
    // The window manager's frame once it is known; before the window is
    // mapped, a title bar and thin borders are reckoned with.
    const QRect inner = window->geometry();
    QRect outer = window->frameGeometry();
    if (outer == inner && !(window->windowFlags() & Qt::FramelessWindowHint)) {
        const int border = 4;
        const int title = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
        outer = inner.adjusted(-border, -(title + border), border, border);
    }
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
    // Fitting works on the frame, resize() on the inside, so this difference is added to the
    // minimum and taken off the result. With a reckoned title of 24 and borders of 4 it is 8x32.
    const QSize extra(frame.left() + frame.right(), frame.top() + frame.bottom());
    const QRect fitted = FitFrameInto(outer, screen->availableGeometry(), window->minimumSize() + extra);
    const QSize size = fitted.size() - extra;
    if (size != window->size())
        window->resize(size);
    if (fitted.topLeft() != outer.topLeft())
        window->move(fitted.topLeft()); // a window's position is that of its frame
}

void FitChildFrame(QWidget* frame)
{
    if (!frame || frame->isWindow() || !frame->parentWidget())
        return;
    const QRect area = frame->parentWidget()->rect();
    // An empty parent area would shrink the frame to its minimum size.
    if (area.isEmpty())
        return;
    const QRect fitted = FitFrameInto(frame->geometry(), area, frame->minimumSize());
    if (fitted != frame->geometry())
        frame->setGeometry(fitted);
}

int TitleBarWidth(const QWidget* window)
{
    if (!window)
        return 0;
    QFont font = window->font();
    font.setBold(true);
    // A font set in pixels reports a point size of -1, so it is enlarged in pixels instead.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() + 1);
    else
        font.setPixelSize(font.pixelSize() + 1);
    // The bar's icon, a margin on either side of the title and three buttons
    // half as wide again as the bar is high.
    const int bar = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
    // With a bar height of 30 this adds 60 + 3 * 45 = 195 to the title's width.
    return QFontMetrics(font).horizontalAdvance(window->windowTitle()) + 2 * bar + 3 * (bar * 3 / 2);
}
