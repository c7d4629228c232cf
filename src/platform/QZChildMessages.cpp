/*
 * Lets windows refer to each other by number and by message name. A window gets an id on first
 * request, and a message carrying a child's id is posted to the single registered target, which
 * can turn the id back into a window. Windows are held by weak pointers, so none is kept alive
 * here. The tables are unguarded and belong to the GUI thread.
 */
#include "QZChildMessages.h"

#include <QCoreApplication>
#include <QHash>

namespace {
QHash<QString, int>& Types()
{
    static QHash<QString, int> types;
    return types;
}
QHash<qint64, QPointer<QWidget>>& Windows()
{
    static QHash<qint64, QPointer<QWidget>> windows;
    return windows;
}
QPointer<QWidget>& Target()
{
    static QPointer<QWidget> target;
    return target;
}
// Ids start at 1 and are not reused, so an old id cannot come to mean a newer window, nor clash
// with the -1 given for null.
qint64 g_nextId = 1;
TChildWindowHost& Host()
{
    static TChildWindowHost host;
    return host;
}
} // namespace

QEvent::Type RegisterWindowMessage(const QString& name)
{
    auto it = Types().find(name);
    // registerEventType returns a new number at each call, so it is asked once per name and the
    // result kept.
    if (it == Types().end())
        it = Types().insert(name, QEvent::registerEventType());
    return QEvent::Type(it.value());
}

qint64 ChildWindowId(QWidget* window)
{
    if (!window)
        return -1;
    // The id is stored on the window itself, so asking again returns the same number.
    const QVariant v = window->property("qzChildId");
    if (v.isValid())
        return v.toLongLong();
    const qint64 id = g_nextId++;
    window->setProperty("qzChildId", id);
    Windows().insert(id, window);
    return id;
}

QWidget* FindChildWindow(qint64 id)
{
    auto it = Windows().find(id);
    if (it == Windows().end())
        return nullptr;
    // The window has been destroyed; its entry is removed at this lookup.
    if (it.value().isNull()) {
        Windows().erase(it);
        return nullptr;
    }
    return it.value().data();
}

void SetMessageTarget(QWidget* target) { Target() = target; }
QWidget* MessageTarget() { return Target().data(); }

void PostChildMessage(const QString& name, qint64 childId)
{
    // Without a living target the message is dropped. Otherwise the event queue takes ownership of
    // the event, and the call returns before it is handled.
    if (QWidget* target = Target().data())
        QCoreApplication::postEvent(target, new TQZChildMessageEvent(RegisterWindowMessage(name), childId));
}

void SetChildWindowHost(TChildWindowHost host) { Host() = std::move(host); }

void ShowInChildWindowHost(QWidget* child)
{
    if (!child)
        return;
    if (Host())
        Host()(child);
    else
        child->show();
}
