#pragma once
// The field designers of the twenty-slot layouts opened by name, so that a
// window of an earlier folder reaches the designer of a later one:
// "SetEmployeeFieldForm", "SetSeeClientFieldForm" and "SetClientDemandFieldForm".
// A designer takes the caller's open layout query as its Qt property
// "LayoutQuery" (a TQZDataSet) and tells in "LayoutChanged", once it has
// closed, whether a slot dialog saved or cleared a slot; the caller then
// reads its layout again and rebuilds its lists.
#include <QString>

class QWidget;
class TQZDataSet;

inline constexpr char kLayoutQueryProperty[] = "LayoutQuery";
inline constexpr char kLayoutChangedProperty[] = "LayoutChanged";

// Shows the designer registered under `formName` modally on `layoutQuery`
// and frees it; its LayoutChanged (false while no designer is registered:
// a placeholder says so).
bool RunLayoutDesigner(const QString& formName, TQZDataSet* layoutQuery, QWidget* owner);
