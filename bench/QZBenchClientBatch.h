#pragma once
// The viewing-client window's batch verify answered as a clerk answers it:
// "批量审核" in "操作选择", then the status of that name in the status
// picker; any other window cancelled.
#include "QZDialogUnit.h"
#include "SelectItemFormUnit.h"
#include "SelectSeeClientStatusFormUnit.h"

#include <QDialog>
#include <QString>

// The operation of that number chosen in "操作选择"; any other window cancelled.
inline auto BatchChoiceAnswers(int operation)
{
    return [operation](QDialog& d) {
        if (auto* choice = dynamic_cast<TSelectItemForm*>(&d)) {
            choice->SelectItem = operation;
            return int(mrOk);
        }
        return int(mrCancel);
    };
}

inline auto BatchVerifyAnswers(const QString& status)
{
    return [status](QDialog& d) {
        if (auto* choice = dynamic_cast<TSelectItemForm*>(&d)) {
            choice->SelectItem = 1;
            return int(mrOk);
        }
        if (auto* picker = dynamic_cast<TSelectSeeClientStatusForm*>(&d))
            return picker->Query->Locate(QStringLiteral("CLIENT_STATUS"), status) ? int(mrOk) : int(mrCancel);
        return int(mrCancel);
    };
}
