/*
 * Keeps two process-wide tables keyed by exact, case-sensitive name, one of functions that build
 * windows and one of data sets, each table created on first use; registering a name again replaces
 * its entry.
 */
#include "QZFormRegistry.h"

#include <QHash>
#include <QPointer>

namespace {
QHash<QString, TFormOpener>& Openers()
{
    static QHash<QString, TFormOpener> openers;
    return openers;
}
QHash<QString, QPointer<QObject>>& DataSets()
{
    static QHash<QString, QPointer<QObject>> sets;
    return sets;
}
} // namespace

void RegisterFormOpener(const QString& name, TFormOpener opener) { Openers().insert(name, std::move(opener)); }
void UnregisterFormOpener(const QString& name) { Openers().remove(name); }
bool HasFormOpener(const QString& name) { return Openers().contains(name); }
TFormOpener FindFormOpener(const QString& name) { return Openers().value(name); }

QWidget* CreateRegisteredForm(const QString& name, QWidget* owner)
{
    auto it = Openers().find(name);
    return it == Openers().end() ? nullptr : it.value()(owner);
}

QStringList RegisteredFormNames() { return Openers().keys(); }

void RegisterNamedDataSet(const QString& name, QObject* dataSet)
{
    // Registering null takes the name out of the table.
    if (dataSet)
        DataSets().insert(name, dataSet);
    else
        DataSets().remove(name);
}

QObject* FindNamedDataSet(const QString& name)
{
    auto it = DataSets().find(name);
    if (it == DataSets().end())
        return nullptr;
    // The QPointer turns null once its object is destroyed, so a stale name is dropped on lookup
    // and answered like an unknown one.
    if (it.value().isNull()) {
        DataSets().erase(it);
        return nullptr;
    }
    return it.value().data();
}
