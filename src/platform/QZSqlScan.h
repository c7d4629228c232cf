#pragma once
// The walk of a statement's text outside its literals and quoted names,
// shared by the readers of statement texts (the dialect's ORDER BY terms,
// the writers' statements).
#include <QString>

namespace QZSqlScan {

// Where a walk of OutsideQuotes ended: the position it stopped at (-1 at
// the end of the text), the parentheses then open (negative after a ')'
// with no '(' of its own) and whether a literal or quoted name was open.
struct TScanEnd {
    int Stop = -1;
    int Depth = 0;
    bool InQuote = false;
};

// Walks `text` from `from` on and calls `at(i, depth)` for each position
// outside literals and quoted names, `depth` the parentheses open after
// that position, until it returns true.
template <class F> TScanEnd OutsideQuotes(const QString& text, int from, F at)
{
    TScanEnd end;
    QChar quote;
    for (int i = from; i < int(text.size()); ++i) {
        const QChar c = text.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            continue;
        }
        if (c == QLatin1Char('('))
            ++end.Depth;
        else if (c == QLatin1Char(')'))
            --end.Depth;
        if (at(i, end.Depth)) {
            end.Stop = i;
            break;
        }
    }
    end.InQuote = !quote.isNull();
    return end;
}

} // namespace QZSqlScan
