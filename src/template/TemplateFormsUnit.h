#pragma once
// The report template windows opened by name (choose-and-print, designer, margins, preview).

// Registers the openers of this folder's windows with the form registry, so
// that windows of earlier folders open them by name.
void RegisterTemplateForms();
