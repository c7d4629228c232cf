#pragma once
// The spreadsheet program (LibreOffice, headless) that the tests hold the
// program's workbooks against: it reads what the program writes and writes
// what the program's reader takes. Where it is not installed those tests
// skip, except when QZ_TEST_SPREADSHEET is "required" (scripts/test sets
// it, so CI never passes them by): then they fail.
#include <QList>
#include <QString>
#include <QStringList>

// The CSV filter that writes UTF-8 (character set 76), comma-separated,
// texts in double quotes where they need them.
inline const QString kSpreadsheetCsvFilter = QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76");

// The program's path; empty when it is not installed.
QString SpreadsheetProgram();
bool SpreadsheetProgramRequired();

// Skips, or fails when the program is required, the calling test when the
// program is missing; otherwise leaves its path in `var`.
#define QZ_REQUIRE_SPREADSHEET(var)                                                                              \
    const QString var = SpreadsheetProgram();                                                                    \
    if (var.isEmpty()) {                                                                                         \
        if (SpreadsheetProgramRequired())                                                                        \
            QFAIL("QZ_TEST_SPREADSHEET is required, but no spreadsheet program (soffice) is installed");        \
        QSKIP("no spreadsheet program installed");                                                               \
    }

// Converts the files into `outDir` with the conversion `filter` ("xlsx",
// "xls:MS Excel 97", kSpreadsheetCsvFilter, ...), in one run of the program
// with a profile of the test process's own; false (and the program's output
// in `log`) when it fails or leaves a file unconverted.
bool ConvertWithSpreadsheet(const QString& program, const QStringList& files, const QString& filter,
                            const QString& outDir, QString* log = nullptr);

// The rows of a CSV file in UTF-8 (quoted fields, doubled quotes, line
// breaks inside quotes).
QList<QStringList> ReadCsvFile(const QString& path);
