#pragma once
// The program's message boxes: "提示信息" for notices and questions,
// "错误信息" for errors; always on top, owned by the form the user works in
// (a child window of the main window, or a window of its own), which keeps
// the keyboard focus: when the box closes, the control that had it has it
// again.
#include "QZMessageService.h"

#include <QString>
#include <QWidget>

void ShowMsg(const QString& text);
void ShowErrorMsg(const QString& text);
// Shows text + " ?"; true exactly when the user answers Yes.
bool AskYesNo(const QString& text);
void ShowMsgOn(QWidget* owner, const QString& text);
// A notice (warning icon, OK) under a caption of its own, such as "警告".
void ShowCaptionMsg(const QString& caption, const QString& text);
// A warning under a caption of its own with OK and Cancel; true for OK.
bool AskOkCancel(const QString& caption, const QString& text);
// A warning under a caption of its own with Yes, No and Cancel.
TMsgAnswer AskYesNoCancel(const QString& caption, const QString& text);
void ShowErrorMsgOn(QWidget* owner, const QString& text);
// A plain box over the application window (caption "提示信息", warning icon,
// not top-most): used where the program cannot go on.
void ShowPlainMsg(const QString& text);
// Gives the window the keyboard focus (a window that has it already keeps it
// on its control; otherwise its last focused control takes it, else its first
// control in tab order, so that the first key pressed in it counts); returns
// the widget that had it.
QWidget* ForceFocus(QWidget* window);
