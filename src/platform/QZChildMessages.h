#pragma once
// The notices between child windows and the program manager: "shown",
// "hidden" and "closed", posted to the main window with the child's id.
// The message numbers are registered by name, so that every part of the
// program that asks for a name gets the same number.
#include <QEvent>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

inline const QString kShowFormMessage = QStringLiteral("TQZShowFormMessage");
inline const QString kHideFormMessage = QStringLiteral("TQZHideFormMessage");
inline const QString kCloseFormMessage = QStringLiteral("TQZCloseFormMessage");

// The event type registered for a message name (the same for every caller).
QEvent::Type RegisterWindowMessage(const QString& name);

class TQZChildMessageEvent : public QEvent {
public:
    TQZChildMessageEvent(QEvent::Type type, qint64 childId) : QEvent(type), ChildId(childId) {}
    const qint64 ChildId;
};

// A stable id of a window (its "handle"): given on first request, kept with
// the widget; never reused.
qint64 ChildWindowId(QWidget* window);
// The window that carries the id, while it exists.
QWidget* FindChildWindow(qint64 id);

// The window that receives the notices (the main window); none before it exists.
void SetMessageTarget(QWidget* target);
QWidget* MessageTarget();
// Where child windows are shown: the main window places them in its window
// area. Without a host a child shows as a window of its own.
using TChildWindowHost = std::function<void(QWidget* child)>;
void SetChildWindowHost(TChildWindowHost host);
void ShowInChildWindowHost(QWidget* child);

// Posts the named notice for the child to the main window (nothing without one).
void PostChildMessage(const QString& name, qint64 childId);
