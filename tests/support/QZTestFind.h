#pragma once
// The user in the find window (TQZFindForm) of a list window.
#include <QString>

#include <functional>

class TQZFindForm;

// One condition of the find window as a user gives it, then OK.
void FindBy(TQZFindForm& w, const QString& field, const QString& relation, const QString& value);

// The find window shown and answered by `find` as the user answers it (the
// window's own result); without an answer it is cancelled.
int AnswerFind(TQZFindForm& w, const std::function<void(TQZFindForm&)>& find);
