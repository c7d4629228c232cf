/*
 * Carries cell texts from the form a template stores to the text a page prints. Bracketed captions
 * are first rewritten into texts that begin with "@", "#" or a back-quote, and the other cell
 * functions work on those rewritten forms; splitting a command line is independent of this path.
 * Nothing is kept between calls, so a result depends on the arguments alone, except where the
 * clock is read. Evaluating a sum cell can also show messages, even when it still returns a
 * number.
 */
#include "ReportValuesUnit.h"

#include "QZClock.h"
#include "QZDecimalText.h"
#include "QZMoneyUnit.h"
#include "QZMsgUnit.h"

namespace {
const QString kCapitalsFormat = QStringLiteral("大写金额");
// The opening bracket belongs to both prefixes, so "`SUMPAGE(2)" is not taken for a grand total
// although it too begins with "`SUM".
const QString kGrandPrefix = QStringLiteral("`SUM(");
const QString kPagePrefix = QStringLiteral("`SUMPAGE(");

// Blanks and control characters off both ends, as the template language
// always trimmed its names.
QString TrimName(const QString& text)
{
    // The full-width blank U+3000 lies above 0x20 and therefore stays. A text of blanks alone ends
    // with begin equal to end and gives an empty name.
    qsizetype begin = 0, end = text.size();
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

// The usage flag is part of the match: a caption listed twice, once with AsColumn and once with
// AsValue, resolves to a different entry for each use. The result points into the caller's array
// and holds only while that array is unchanged.
const TPrintFields* FindPrintField(const TPrintFieldsArray& fields, const QString& caption, bool asColumn)
{
    for (const TPrintFields& f : fields)
        if (f.Caption == caption && (asColumn ? f.AsColumn : f.AsValue))
            return &f;
    return nullptr;
}
} // namespace

QString ExpandCellText(const QString& text, const TPrintFieldsArray& printFields)
{
    static const QChar kPairs[3][2] = {{u'{', u'}'}, {u'[', u']'}, {u'<', u'>'}};
    for (int kind = 0; kind < 3; ++kind) {
        // Counted from 1, o is also the 0-based index of the character after the bracket. "{单价}"
        // has o = 1 and c = 4, and mid(1, 2) is "单价"; "ab<cd>" has o = 3 and c = 6, and mid(3, 4)
        // takes "cd>", closing bracket included.
        const qsizetype o = text.indexOf(kPairs[kind][0]) + 1; // from 1; 0: none
        const qsizetype c = text.indexOf(kPairs[kind][1]) + 1;
        if (o == 0 || c <= o)
            continue;
        const QString name = TrimName(text.mid(o, c - 2));
        // The first usable pair decides: with an empty name or an unknown caption the later kinds
        // are not tried.
        if (name.isEmpty())
            return text;
        if (kind == 2)
            return QLatin1Char('`') + name;
        const TPrintFields* field = FindPrintField(printFields, name, kind == 1);
        if (!field)
            return text;
        return (kind == 0 ? QLatin1Char('@') : QLatin1Char('#')) + field->DataSetName + QLatin1Char('.') +
               field->FieldName;
    }
    return text;
}

TCommandLine ParseCommandLine(const QString& line)
{
    TCommandLine out;
    const qsizetype open = line.indexOf(QLatin1Char('('));
    const qsizetype comma = line.indexOf(QLatin1Char(','));
    const qsizetype close = line.indexOf(QLatin1Char(')'));
    // A missing character has position -1, so these comparisons also catch an absent comma or
    // closing bracket. An unknown command passes them and gets its arguments, with Kind left at
    // Other.
    if (open < 0 || comma < open || close < comma)
        return out;
    const QString command = line.left(open);
    if (command.compare(QLatin1String("SetDataSet"), Qt::CaseInsensitive) == 0)
        out.Kind = TCommandLine::SetDataSet;
    else if (command.compare(QLatin1String("SETVARVALUE"), Qt::CaseInsensitive) == 0)
        out.Kind = TCommandLine::SetVarValue;
    out.First = line.mid(open + 1, comma - open - 1);
    out.Second = line.mid(comma + 1, close - comma - 1);
    return out;
}

TDataReference ParseDataReference(const QString& text)
{
    TDataReference ref;
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    // "@qy show.Room.No" gives "QYSHOW" and "RoomNo": only the first point separates.
    const QString set = dot < 0 ? text.mid(1) : text.mid(1, dot - 1);
    for (const QChar c : set)
        if (c != u' ' && c != u'\t')
            ref.DataSetName += c;
    ref.DataSetName = ref.DataSetName.toUpper();
    if (dot >= 0)
        for (const QChar c : text.mid(dot + 1))
            if (c != u' ' && c != u'\t' && c != u'.')
                ref.FieldName += c;
    return ref;
}

bool IsPageTimeFunction(const QString& text)
{
    return text.startsWith(QLatin1String("`PAGENUM"), Qt::CaseInsensitive) || IsPageSumText(text) ||
           IsGrandTotalText(text);
}

bool IsGrandTotalText(const QString& text) { return text.startsWith(kGrandPrefix, Qt::CaseInsensitive); }

bool IsPageSumText(const QString& text) { return text.startsWith(kPagePrefix, Qt::CaseInsensitive); }

QString PageNumberText(const QString& text, int page, int pageCount)
{
    if (text.compare(QLatin1String("`PAGENUM"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("第 %1 页").arg(page);
    if (text.compare(QLatin1String("`PAGENUM/"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("第 %1/%2 页").arg(page).arg(pageCount);
    // The total comes first in this form: page 2 of 5 reads "第 5-2 页".
    if (text.compare(QLatin1String("`PAGENUM-"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("第 %1-%2 页").arg(pageCount).arg(page);
    return text;
}

QString FormatCellNumber(const QString& number, const QString& format)
{
    if (format == kCapitalsFormat)
        return MoneyToChinese(number);
    return FormatDecimalText(number, format);
}

QString SumCellText(TSumKind kind, const QString& text, const QString& format, const TColumnSums& sums)
{
    const bool grand = kind == TSumKind::Grand;
    const QString name = grand ? QStringLiteral("`SumAll()") : QStringLiteral("`Sumpage()");
    const QString badText = QStringLiteral("统计时发生错误，请检查%1设置是否正确").arg(name);
    const qsizetype close = text.indexOf(QLatin1Char(')'));
    if (close < 0) {
        ShowMsg(badText);
        return {};
    }
    // The prefix is skipped by length, not compared again, so the caller must pass the kind that
    // matches the text.
    const qsizetype from = (grand ? kGrandPrefix : kPagePrefix).size();
    const QString expression = text.mid(from, close - from);

    TQZDecimal value;
    bool negative = false; // the sign before the term being read
    qsizetype start = 0;
    // The loop runs one step past the end so that the last term is closed like the others. For
    // "2+3-5" the terms end at i = 1, 3 and 5, giving slot 2 plus slot 3 minus slot 5.
    for (qsizetype i = 0; i <= expression.size(); ++i) {
        const bool end = i == expression.size();
        if (!end && expression.at(i) != u'+' && expression.at(i) != u'-')
            continue;
        bool ok = false;
        const int term = TrimName(expression.mid(start, i - start)).toInt(&ok);
        // A leading or doubled sign leaves an empty term, which fails toInt and ends here too. The
        // upper bound keeps the index inside the array, whose last slot is kSumSlots.
        if (!ok || term < 0 || term > kSumSlots) {
            // The message of a missing bracket, as it always was; the sum is 0.
            ShowMsg(badText);
            // Drops what earlier terms added, so the zero test below returns "0" and not a partial
            // sum.
            value = TQZDecimal();
            break;
        }
        if (term == 0)
            ShowMsg(QStringLiteral("模板中%1括号内参数不应为零").arg(name));
        else
            value = value + (negative ? -sums[size_t(term)] : sums[size_t(term)]);
        if (end)
            break;
        negative = expression.at(i) == u'-';
        start = i + 1;
    }
    if (value.IsZero())
        return QStringLiteral("0");
    if (format.isEmpty())
        return value.ToString();
    return FormatCellNumber(value.ToString(), format);
}

QString DateTimeFunction(const QString& text)
{
    // Read once, so that date and time belong to the same instant even around midnight.
    const QDateTime now = LocalNow();
    const QString date = now.toString(QStringLiteral("yyyy-MM-dd"));
    const QString time = now.toString(QStringLiteral("HH:mm:ss"));
    if (text.compare(QLatin1String("`DATE"), Qt::CaseInsensitive) == 0)
        return date;
    if (text.compare(QLatin1String("`TIME"), Qt::CaseInsensitive) == 0)
        return time;
    if (text.compare(QLatin1String("`DATETIME"), Qt::CaseInsensitive) == 0)
        return date + QLatin1Char(' ') + time;
    return {};
}
