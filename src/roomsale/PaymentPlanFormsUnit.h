#pragma once
// Registers the openers of the payment plan windows and of the mortgage
// calculator with the form registry.
void RegisterPaymentPlanForms();
