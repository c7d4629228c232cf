#pragma once
// Windows opened by name: a window built early opens one built later through
// the opener registered under the later window's name ("EdificeForm",
// "SellClientOughtMoneyForm", …); tests put a recording stand-in in its place.
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

using TFormOpener = std::function<QWidget*(QWidget* owner)>;

void RegisterFormOpener(const QString& name, TFormOpener opener);
void UnregisterFormOpener(const QString& name);
bool HasFormOpener(const QString& name);
// The opener registered under the name (empty when none), so that a test's
// stand-in can put the real one back when it goes.
TFormOpener FindFormOpener(const QString& name);
// A new window of that name owned by `owner`, or null when none is registered.
QWidget* CreateRegisteredForm(const QString& name, QWidget* owner);
QStringList RegisteredFormNames();

// Data sets the printing and export code can reach by name
// ("M,EdificeForm.Query"): any QObject the owning window registers.
void RegisterNamedDataSet(const QString& name, QObject* dataSet);
QObject* FindNamedDataSet(const QString& name);
