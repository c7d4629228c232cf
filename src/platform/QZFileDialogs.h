#pragma once
// Every file dialog of the program (Qt's own, whoever opens it) as a Chinese
// reader expects it: sizes ("335 字节") and modification dates
// ("2026/12/28 10:30") in the Chinese locale, whatever the desktop's, and
// each column of its file list at least as wide as its heading and its
// texts, the dialog made wider for them when it opens (never beyond the
// screen's free width, where the name column gives way first). Columns
// only grow: what a user widened stays.

// Watches the application for file dialogs; once, for a widget application.
void InstallFileDialogFit();
