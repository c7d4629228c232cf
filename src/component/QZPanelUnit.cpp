/*
 * Paints a panel in layers, from the background through shadow, face and border lines up to the
 * caption. The setters store one value and ask for a repaint; the shadow width also moves the
 * contents margins. FaceRect and paintEvent work out the same rectangles from the shadow width, so
 * a change to one must be made in the other.
 */
#include "QZPanelUnit.h"

#include <QPainter>

TQZPanel::TQZPanel(QWidget* parent) : QWidget(parent)
{
    resize(185, 41);
    // The default shadow width has not gone through SetShadowWidth, so the margins are set here.
    UpdateMargins();
}

void TQZPanel::SetCaption(const QString& caption)
{
    m_caption = caption;
    update();
}

void TQZPanel::SetBorderLine(TBorderLine line)
{
    m_borderLine = line;
    update();
}

void TQZPanel::SetColor_High(TColor color)
{
    m_colorHigh = color;
    update();
}

void TQZPanel::SetColor_Low(TColor color)
{
    m_colorLow = color;
    update();
}

void TQZPanel::SetFaceColor(TColor color)
{
    m_faceColor = color;
    update();
}

void TQZPanel::SetShadowColor(TColor color)
{
    m_shadowColor = color;
    update();
}

void TQZPanel::SetShadowWidth(int width)
{
    // Out-of-range widths are clamped, so 15 is stored as 10 and -3 as 0.
    m_shadowWidth = qBound(0, width, 10);
    UpdateMargins();
    update();
}

void TQZPanel::SetTextStyle(TTextStyle style)
{
    m_textStyle = style;
    update();
}

void TQZPanel::SetAlignment(Qt::Alignment alignment)
{
    // Vertical flags are dropped because paintEvent centres the text line itself.
    m_alignment = alignment & Qt::AlignHorizontal_Mask;
    update();
}

void TQZPanel::SetColor(TColor color)
{
    m_color = color;
    update();
}

void TQZPanel::UpdateMargins()
{
    // Children align in the client area less the one-pixel bevel, widened
    // by half the shadow on every side and moved up and left by as much.
    const int half = m_shadowWidth / 2;
    // A shadow width of 2 gives -1, -1, 1, 1; a width of 0 gives 1 on every side.
    setContentsMargins(1 - 2 * half, 1 - 2 * half, 1, 1);
}

QRect TQZPanel::FaceRect() const
{
    const int half = m_shadowWidth / 2;
    // the shadow rectangle: the client shrunk by half and moved by half
    const QRect shadow = rect().adjusted(half, half, -half, -half).translated(half, half);
    return shadow.translated(-m_shadowWidth, -m_shadowWidth);
}

void TQZPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int w = width();
    const int h = height();
    const int s = m_shadowWidth;
    const int half = s / 2;
    p.fillRect(rect(), ColorOf(m_color));
    const QRect shadow = rect().adjusted(half, half, -half, -half).translated(half, half);
    p.fillRect(shadow, ColorOf(m_shadowColor));
    const QRect face = shadow.translated(-s, -s);
    p.fillRect(face, ColorOf(m_faceColor));

    if (m_borderLine != blNone) {
        const QColor first = ColorOf(m_borderLine == blRaised ? m_colorHigh : m_colorLow);
        const QColor second = ColorOf(m_borderLine == blRaised ? m_colorLow : m_colorHigh);
        // At 185 by 41 with shadow 2, the face ends at 182 and 38, and so do these lines.
        const int right = w - 1 - s;
        const int bottom = h - 1 - s;
        p.setPen(first);
        p.drawLine(0, bottom, 0, 0);
        p.drawLine(0, 0, right, 0);
        p.setPen(second);
        p.drawLine(right, 0, right, bottom);
        p.drawLine(right, bottom, 0, bottom);
    }

    if (m_caption.isEmpty())
        return;
    p.setFont(font());
    const int textHeight = QFontMetrics(font()).height(); // the height of "W"
    QRect r = face;
    const int top = (r.top() + r.bottom() + 1 - textHeight) / 2;
    // setTop keeps the bottom edge, so the height must be set after it.
    r.setTop(top);
    r.setHeight(textHeight);
    const int flags = int(m_alignment) | Qt::AlignTop | Qt::TextExpandTabs | Qt::TextSingleLine;
    if (m_textStyle == txRaised) {
        p.setPen(ColorOf(m_colorHigh));
        p.drawText(r.translated(-1, -1), flags, m_caption);
    } else if (m_textStyle == txLowered) {
        p.setPen(ColorOf(m_colorHigh));
        p.drawText(r.translated(1, 1), flags, m_caption);
    }
    // Drawn last, over the offset highlight copy.
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(r, flags, m_caption);
}
