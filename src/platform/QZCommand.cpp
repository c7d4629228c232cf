/*
 * Counts commands by listening for the main thread's event dispatcher about to block; the listener
 * is installed by the first CurrentCommand call that can do so.
 */
#include "QZCommand.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QMessageBox>
#include <QThread>

namespace {
quint64 g_command = 1;
bool g_watching = false;

void Watch()
{
    // Too early or on another thread nothing is connected, and a later call tries again.
    if (g_watching || !QCoreApplication::instance() || QThread::currentThread() != QCoreApplication::instance()->thread())
        return;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher)
        return;
    g_watching = true;
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [] {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())
            || !qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            ++g_command;
    });
}
} // namespace

quint64 CurrentCommand()
{
    Watch();
    return g_command;
}
