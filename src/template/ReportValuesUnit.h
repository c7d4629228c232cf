#pragma once
// The language of the cells of a report template, as the report run-time
// reads it: captions a window offers as print fields, data references,
// functions, page numbers and sums, and the command lines that bind the
// data sets and variables of a run.
//
// Cell texts:
//   "{" caption "}"       one value of a print field (rewritten at load to "@")
//   "[" caption "]"       a detail column of a print field (rewritten to "#")
//   "<" name ">"          a function or variable (rewritten to "`" name)
//   "@" set "." field     the field of a data set at its current record
//   "#" set "." field     a detail column: its line repeats once per record
//   "`DATE", "`TIME", "`DATETIME"   today, now (letters in any case)
//   "`" name              the report variable of that name ("`单位名称")
//   "`序号"               the running row number of a detail line
//   "`PAGENUM", "`PAGENUM/", "`PAGENUM-"   "第 n 页", "第 n/N 页", "第 N-n 页"
//   "`SUMPAGE(2+3-5)"     the page's sum of those columns of the detail line
//   "`SUM(2+3-5)"         the report's total of them so far
#include "QZFooterUnit.h"
#include "QZPrintFieldsUnit.h"

#include <QString>

#include <array>

// The rewrite of a cell text at load. Of "{…}", "[…]" and "<…>", tried in
// that order, the first pair whose first opening bracket stands before its
// first closing one is used; the name is the c − 2 characters after the
// opening bracket (c: the position of the closing one, from 1), trimmed. For
// a text that begins with the bracket that is just what stands between the
// brackets; with characters before the bracket the name runs past it, and
// stored templates rely on exactly this. A caption in braces becomes
// "@" DataSetName "." FieldName of the first print field of that caption
// with AsValue, in square brackets "#" … of the first with AsColumn; a name
// in angle brackets becomes "`" name. No such field, or an empty name,
// leaves the text as it is.
QString ExpandCellText(const QString& text, const TPrintFieldsArray& printFields);

// A command line: "SetDataSet(M,ShowEditRoomForm.QyShow);" or
// "SETVARVALUE(单位名称,晴川);". The command stands before the first "(", the
// first argument between it and the first ",", the second between that ","
// and the first ")"; nothing is trimmed and what follows the ")" is ignored.
struct TCommandLine {
    enum TKind { Other, SetDataSet, SetVarValue };
    TKind Kind = Other; // by the command, letters in any case
    QString First;
    QString Second;
};
TCommandLine ParseCommandLine(const QString& line);

// A data reference "@set.field" or "#set.field": the set's name is what
// stands from the second character up to the first ".", without blanks and
// tabs, in capitals; the field's name every character after that "." but
// blanks, tabs and further points, its letters as written.
struct TDataReference {
    QString DataSetName;
    QString FieldName;
};
TDataReference ParseDataReference(const QString& text);
inline bool IsSingleValue(const QString& text) { return text.startsWith(QLatin1Char('@')); }
inline bool IsDetailColumn(const QString& text) { return text.startsWith(QLatin1Char('#')); }

inline const QString kRowNumberText = QStringLiteral("`序号");

// The functions whose text only the page writer knows: page numbers and sums.
bool IsPageTimeFunction(const QString& text);
// A grand-total cell ("`SUM(" in any case), whose line closes the last page only.
bool IsGrandTotalText(const QString& text);
// A page-sum cell ("`SUMPAGE(" in any case).
bool IsPageSumText(const QString& text);

// The page number texts; any other text is returned as it is.
QString PageNumberText(const QString& text, int page, int pageCount);

// The sums of the columns of the detail line: slot n for its n-th cell.
inline constexpr int kSumSlots = 41;
using TColumnSums = std::array<TQZDecimal, kSumSlots + 1>; // slot 0 unused

enum class TSumKind { Page, Grand };
// The text of a sum cell ("`SUMPAGE(…)" or "`SUM(…)") under its display
// format: terms 1 to 41 joined by "+" and "-". Without a ")" the result is
// empty; a term of 0 adds nothing; a term above 41, one that is no whole
// number, or no term at all gives 0. Each of these shows its message. A sum
// of exactly 0 is "0" under any format; "大写金额" writes the amount in
// capitals; other formats are number pictures, none the plain number.
QString SumCellText(TSumKind kind, const QString& text, const QString& format, const TColumnSums& sums);

// A number (exact decimal text) under a cell's display format: "大写金额" in
// capitals, otherwise as a number picture.
QString FormatCellNumber(const QString& number, const QString& format);

// "`DATE", "`TIME" and "`DATETIME" (letters in any case) as today's date
// "yyyy-MM-dd", the time "HH:mm:ss" and both, by the workstation clock;
// empty text for any other function.
QString DateTimeFunction(const QString& text);
