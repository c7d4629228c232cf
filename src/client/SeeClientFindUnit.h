#pragma once
// The value buttons of the find windows over viewing clients and contact
// entries, one routine per record for every list that finds them (the
// viewing-client window's two pages, the client list and picker): the
// telephone entry for CLIENT_PHONE, whose condition travels with the typed
// number as bound values; the value list of each generic text column, under
// the column's caption in the layout; the employees; the client statuses.
// Value and ID change only when the user confirms a choice.
#include <QString>

#include <functional>

class TFindFormDialog;
class TSelectEmployeeForm;

// The employee picker of the caller, made when first asked for.
using TEmployeePickerSource = std::function<TSelectEmployeeForm*()>;

// CLIENT_PHONE, TEXT_FIELD1 to TEXT_FIELD12, CLIENT_EMPLOYEE_NAME and STATUS;
// other columns have no button. The telephone's bound values go to `find`.
void ClientFindValuePopup(TFindFormDialog& find, const TEmployeePickerSource& employees, QString& Value, QString& ID,
                          const QString& FieldName);
// DEMAND_TEXT_FIELD1 to DEMAND_TEXT_FIELD12 and DEMAND_EMPLOYEE_NAME.
void DemandFindValuePopup(const TEmployeePickerSource& employees, QString& Value, QString& ID, const QString& FieldName);
