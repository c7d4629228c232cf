#pragma once
// The sales reports and charts opened by name from the main menu.

// Registers the openers of this folder's windows with the form registry, so
// that windows of earlier folders open them by name.
void RegisterSalesReportForms();
