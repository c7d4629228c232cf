#pragma once
// Every window of the program lies within the area the screen leaves to
// windows (QScreen::availableGeometry, the task bars excluded), and a child
// window within the main window's window area: one that is larger is made
// smaller (not below its minimum size), one that sticks out is moved in.
#include <QRect>
#include <QSize>

class QWidget;

// The frame rectangle moved and shrunk into `area`; `minimum` is the smallest
// frame size the window takes (it wins over the area).
QRect FitFrameInto(const QRect& frame, const QRect& area, const QSize& minimum = QSize());
// Fits a window of its own into its screen's available area (the frame of
// the window manager counted once the window has one); nothing for a widget
// inside another.
void FitWindowOnScreen(QWidget* window);
// Fits a child window's frame (a widget placed in a window area) into that
// area's visible part.
void FitChildFrame(QWidget* frame);
// The width a window needs for its title bar to show its title whole: the
// title in a bold face a point larger than the window's (as the common
// desktops draw titles), beside the bar's icon and three buttons (the
// desktops' own bars are reckoned with, whatever buttons the window asks for).
int TitleBarWidth(const QWidget* window);
