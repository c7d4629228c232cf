#pragma once
// A user at a workbook import window run modally (exec), by the keys alone:
// where the focus stands as the window opens, the workbook chosen in the
// real file dialog (Alt+Down in the file box, the path typed, Enter), and
// where each Tab takes the focus then, round to the file box again.
#include <QString>
#include <QStringList>

class TQZExcelIntoForm;

// The names of the controls that held the focus: as the window opened, once
// the workbook was open, then after each Tab until the file box had it again
// (six at most). Called from inside the window's modal loop.
QStringList WalkImportWindowByKeys(TQZExcelIntoForm& window, const QString& workbook);
