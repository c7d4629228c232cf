#pragma once
// The user in the find window (TQZFindForm) of a list window.
#include <QString>

class TQZFindForm;

// One condition of the find window as a user gives it, then OK.
void FindBy(TQZFindForm& w, const QString& field, const QString& relation, const QString& value);
