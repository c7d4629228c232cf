#include "ReportTextUnit.h"

#include <QColor>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {
// Widths are measured at one size and scaled: unhinted advances grow with
// the size, so the breaks do not depend on the device or its resolution.
constexpr int kMeasurePixels = 1000;
// Far beyond any real font; keeps a damaged record from asking the font
// engine for glyphs of absurd size.
constexpr int kMaxDrawPixels = 10000;

// A font at the measuring size. A text's width is the sum of its
// characters' advances, each measured once: a filled report measures every
// cell of every row, mostly the same few characters in the same few fonts,
// and the font engine caches no glyphs of this size.
class TMeasuring {
public:
    explicit TMeasuring(const QFont& font) : Metrics(font) {}
    qreal Width(QStringView text) const
    {
        qreal width = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            char32_t c = text[i].unicode();
            qsizetype n = 1;
            if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                c = QChar::surrogateToUcs4(text[i], text[i + 1]);
                n = 2;
            }
            auto it = m_advances.constFind(c);
            if (it == m_advances.constEnd())
                it = m_advances.insert(c, Metrics.horizontalAdvance(text.mid(i, n).toString()));
            width += *it;
            i += n - 1;
        }
        return width;
    }
    const QFontMetricsF Metrics;

private:
    mutable QHash<char32_t, qreal> m_advances;
};

// The measuring font of a record, made once per font.
const TMeasuring& Measuring(const TLogFont& font)
{
    thread_local QHash<QByteArray, std::shared_ptr<const TMeasuring>> cache;
    const QByteArray key(font.Data(), TLogFont::kSize);
    auto it = cache.constFind(key);
    if (it == cache.constEnd()) {
        if (cache.size() > 256)
            cache.clear();
        it = cache.insert(key, std::make_shared<const TMeasuring>(ReportFont(font, kMeasurePixels)));
    }
    return **it;
}

class TBreaker {
public:
    TBreaker(const TMeasuring& metrics, qreal limit, TReportTextLayout& out)
        : m_metrics(metrics), m_limit(limit), m_out(out)
    {
    }

    void Paragraph(const QString& text)
    {
        if (text.isEmpty()) {
            Emit(QString(), 0);
            return;
        }
        QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text);
        qsizetype from = 0;
        for (qsizetype at = finder.toNextBoundary(); at != -1; at = finder.toNextBoundary()) {
            if (at > from)
                Segment(text.mid(from, at - from));
            from = at;
        }
        if (from < text.size())
            Segment(text.mid(from));
        Emit(m_line, m_lineInk);
    }

private:
    // A piece between two break opportunities: a word with the blanks after
    // it, or one CJK character.
    void Segment(const QString& piece)
    {
        const QString ink = TrimmedRight(piece);
        const qreal inkWidth = m_metrics.Width(ink);
        const qreal width = ink.size() == piece.size() ? inkWidth : m_metrics.Width(piece);
        if (!m_line.isEmpty()) {
            if (m_lineWidth + inkWidth <= m_limit) {
                m_line += piece;
                m_lineInk = m_lineWidth + inkWidth;
                m_lineWidth += width;
                return;
            }
            Emit(m_line, m_lineInk);
        }
        if (inkWidth <= m_limit) {
            m_line = piece;
            m_lineInk = inkWidth;
            m_lineWidth = width;
            return;
        }
        // wider than the line: between its characters
        QTextBoundaryFinder chars(QTextBoundaryFinder::Grapheme, piece);
        qsizetype from = 0;
        m_line.clear();
        m_lineWidth = m_lineInk = 0;
        for (qsizetype at = chars.toNextBoundary(); at != -1; at = chars.toNextBoundary()) {
            if (at <= from)
                continue;
            const QString ch = piece.mid(from, at - from);
            const qreal w = m_metrics.Width(ch);
            if (!m_line.isEmpty() && m_lineWidth + w > m_limit && !ch.trimmed().isEmpty()) {
                Emit(m_line, m_lineInk);
                m_line.clear();
                m_lineWidth = m_lineInk = 0;
            }
            m_line += ch;
            m_lineWidth += w;
            if (!ch.trimmed().isEmpty())
                m_lineInk = m_lineWidth;
            from = at;
        }
    }

    void Emit(const QString& line, qreal ink)
    {
        m_out.Lines << TrimmedRight(line);
        m_out.Widths << ink;
        m_line.clear();
        m_lineWidth = m_lineInk = 0;
    }

    static QString TrimmedRight(const QString& s)
    {
        qsizetype n = s.size();
        while (n > 0 && s.at(n - 1).isSpace())
            --n;
        return s.left(n);
    }

    const TMeasuring& m_metrics;
    qreal m_limit;
    TReportTextLayout& m_out;
    QString m_line;
    qreal m_lineWidth = 0; // with the blanks after the last word
    qreal m_lineInk = 0;   // without them
};
} // namespace

QFont ReportFont(const TLogFont& font, int pixelSize)
{
    QFont f;
    const QString face = font.FaceName();
    if (!face.isEmpty())
        f.setFamily(face);
    f.setPixelSize(std::clamp(pixelSize, 1, kMaxDrawPixels));
    const int weight = font.Weight();
    f.setWeight(weight <= 0 ? QFont::Normal : QFont::Weight(std::min(weight, 1000)));
    f.setItalic(font.Italic());
    f.setUnderline(font.Underline());
    f.setStrikeOut(font.StrikeOut());
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

int ReportLineHeight(const TLogFont& font)
{
    const qint64 h = std::llabs(qint64(font.Height()));
    return h == 0 ? 16 : ClampInt(h);
}

TReportTextLayout LayoutReportText(const QString& cellText, const TLogFont& font, int width)
{
    // A TAB is a blank: the painter would move what follows it to a tab stop
    // of its own, out of the cell, and the measuring would not count it.
    QString text = cellText;
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    TReportTextLayout out;
    out.LineHeight = ReportLineHeight(font);
    const TMeasuring& metrics = Measuring(font);
    const qreal scale = qreal(out.LineHeight) / kMeasurePixels;
    const qreal limit = width / scale;
    // Most cells hold one short line: when the whole text fits, no break is
    // looked for.
    const bool breaks = text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
    if (!breaks && !text.isEmpty()) {
        qsizetype n = text.size();
        while (n > 0 && text.at(n - 1).isSpace())
            --n;
        const QString ink = text.left(n);
        const qreal inkWidth = metrics.Width(ink);
        if (inkWidth <= limit) {
            out.Lines << ink;
            out.Widths << inkWidth * scale;
            return out;
        }
    }
    TBreaker breaker(metrics, limit, out);
    static const QRegularExpression kBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList paragraphs = text.split(kBreak);
    if (paragraphs.size() > 1 && paragraphs.last().isEmpty())
        paragraphs.removeLast();
    for (const QString& p : paragraphs)
        breaker.Paragraph(p);
    for (qreal& w : out.Widths)
        w *= scale;
    return out;
}

void DrawReportText(QPainter& painter, const TReportTextLayout& layout, const TLogFont& font, const TRect& rect,
                    int horzAlign, const QColor& color)
{
    const QFontMetricsF& metrics = Measuring(font).Metrics;
    const qreal ascent = metrics.ascent() + metrics.descent() > 0
                             ? metrics.ascent() / (metrics.ascent() + metrics.descent())
                             : 0.8;
    painter.setFont(ReportFont(font, layout.LineHeight));
    painter.setPen(color);
    const qreal width = qreal(rect.Right) - rect.Left;
    qreal top = rect.Top;
    for (qsizetype i = 0; i < layout.Lines.size(); ++i, top += layout.LineHeight) {
        if (layout.Lines[i].isEmpty())
            continue;
        qreal x = rect.Left;
        if (horzAlign == 1)
            x += (width - layout.Widths[i]) / 2;
        else if (horzAlign == 2)
            x = rect.Right - layout.Widths[i];
        painter.drawText(QPointF(x, top + layout.LineHeight * ascent), layout.Lines[i]);
    }
}
