#pragma once
// The employee windows opened by name: the employee window of the menu
// ("EmployeeForm") and the employee field designer ("SetEmployeeFieldForm").

// Registers the openers of this folder's windows with the form registry.
void RegisterEmployeeForms();
