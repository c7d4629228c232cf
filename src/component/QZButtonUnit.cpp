/*
 * Paints a push button by hand and turns mouse, space, Enter and shortcut input into one Click().
 * The input handlers change m_state and ask for a repaint; paintEvent() then lays down the face,
 * bevel, focus frame, picture and caption in that order, each over the one before. The setters
 * store a value and repaint, and a new caption also renews the shortcut taken from its "&" letter.
 */
#include "QZButtonUnit.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QShortcutEvent>
#include <QStyleOptionFocusRect>

TQZButton::TQZButton(QWidget* parent) : QWidget(parent)
{
    resize(75, 25);
    // Without a focus policy the widget would get no key events, so neither space nor Enter could
    // click it.
    setFocusPolicy(Qt::StrongFocus);
}

void TQZButton::SetCaption(const QString& caption)
{
    m_caption = caption;
    UpdateShortcut();
    update();
}

void TQZButton::SetAlignment(TAlignment alignment)
{
    m_alignment = alignment;
    update();
}

void TQZButton::SetBevelStyle(TButtonBevel style)
{
    m_bevelStyle = style;
    update();
}

void TQZButton::SetBevelSize(int size)
{
    m_bevelSize = qMax(1, size);
    update();
}

void TQZButton::SetColor(TColor color)
{
    m_color = color;
    update();
}

void TQZButton::SetPicture(const QPixmap& picture)
{
    m_picture = picture;
    update();
}

void TQZButton::SetSpacing(int spacing)
{
    m_spacing = qMax(0, spacing);
    update();
}

void TQZButton::SetStyle(TButtonStyle style)
{
    m_style = style;
    update();
}

void TQZButton::UpdateShortcut()
{
    // The old grab goes first, or the letter of an earlier caption would go on firing; 0 stands
    // for no grab. "&Save" gives Alt+S, a caption without "&" gives an empty sequence and leaves
    // the id at 0.
    if (m_shortcutId)
        releaseShortcut(m_shortcutId);
    m_shortcutId = 0;
    const QKeySequence mnemonic = QKeySequence::mnemonic(m_caption);
    if (!mnemonic.isEmpty())
        m_shortcutId = grabShortcut(mnemonic);
}

void TQZButton::Click()
{
    // Listeners of the signal run before the OnClick handler, which may be left unset.
    emit clicked();
    if (OnClick)
        OnClick(this);
}

void TQZButton::paintEvent(QPaintEvent*)
{
    // 1. the state follows Enabled
    if (!isEnabled())
        m_state = stDisabled;
    else if (m_state == stDisabled)
        m_state = stUp;

    // 2. auto-size to the picture
    if (!m_picture.isNull() && (m_style & bsAutoSize)) {
        // The picture plus a bevel on both sides, without the spacing: a 16 by 16 picture with a
        // bevel of 2 asks for 20 by 20. This comes before width() and height() are read for the
        // drawing below.
        const QSize wanted(m_picture.width() + 2 * m_bevelSize, m_picture.height() + 2 * m_bevelSize);
        if (size() != wanted)
            resize(wanted);
    }

    QPainter p(this);
    p.setFont(font());
    // 3. the face
    int left = 0, top = 0, right = width(), bottom = height();
    p.fillRect(rect(), ColorOf(m_color));

    // 4. the bevel: a raised button looks sunken while pressed, a lowered one raised
    if (m_bevelStyle != bbNone) {
        // True for a raised button at rest and for a lowered one held down; the light then falls
        // on the top and left edges. In the other two cases the colours change places.
        const bool lighterTop = (m_state == stPressed) == (m_bevelStyle == bbLowered);
        const QColor topColor = ColorOf(lighterTop ? LighterColor(m_color) : DarkerColor(m_color));
        const QColor bottomColor = ColorOf(lighterTop ? DarkerColor(m_color) : LighterColor(m_color));
        // Each turn draws a one-pixel frame and moves the bounds in by one, so the focus frame
        // further down starts inside the bevel. The top and left lines stop short of the far
        // corners, which belong to the bottom colour.
        for (int i = 0; i < m_bevelSize; ++i) {
            p.setPen(topColor);
            p.drawLine(left, top, right - 2, top);
            p.drawLine(left, top, left, bottom - 2);
            p.setPen(bottomColor);
            p.drawLine(right - 1, top, right - 1, bottom - 1);
            p.drawLine(left, bottom - 1, right - 1, bottom - 1);
            ++left;
            ++top;
            --right;
            --bottom;
        }
    }

    // 5. the focus rectangle
    if (m_focused && (m_style & bsShowFocus) && isEnabled()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        // Both corners are inclusive. At 75 wide with bevel 2 and spacing 2 the frame runs from
        // column 3 to column 71, three free pixels on either side.
        option.rect = QRect(QPoint(left + m_spacing - 1, top + m_spacing - 1),
                            QPoint(right - m_spacing, bottom - m_spacing));
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, this);
    }

    // 6. the picture
    if (!m_picture.isNull()) {
        const int pw = m_picture.width();
        const int ph = m_picture.height();
        const int b = m_bevelSize + m_spacing;
        QRect target;
        // Stretching wins over centring, and the alignment counts only when neither is set.
        if (m_style & bsStretch) {
            target = QRect(QPoint(b, b), QPoint(width() - b - 1, height() - b - 1));
        } else if (m_style & bsCenter) {
            target = QRect((width() - pw) / 2, (height() - ph) / 2, pw, ph);
        } else {
            // The picture goes to the side opposite the caption: a caption at the top puts it at
            // the bottom, one at the left puts it at the right.
            switch (m_alignment) {
            case alTopLeft:
            case alTopCenter:
            case alTopRight: target = QRect((width() - pw) / 2, height() - b - ph, pw, ph); break;
            case alMiddleLeft: target = QRect(width() - b - pw, (height() - ph) / 2, pw, ph); break;
            case alMiddleCenter: target = QRect((width() - pw) / 2, (height() - ph) / 2, pw, ph); break;
            case alMiddleRight: target = QRect(b, (height() - ph) / 2, pw, ph); break;
            case alBottomLeft:
            case alBottomCenter:
            case alBottomRight: target = QRect((width() - pw) / 2, b, pw, ph); break;
            }
        }
        p.drawPixmap(target, m_picture);
    }

    // 7. the caption, embossed when disabled
    if (!m_caption.isEmpty()) {
        if (m_state == stDisabled) {
            // The light copy, one pixel down and right, must come first so that the dark one
            // covers it and leaves only a lit edge.
            DrawCaption(p, 1, ColorOf(LighterColor(m_color)));
            DrawCaption(p, 0, ColorOf(DarkerColor(m_color)));
        } else {
            DrawCaption(p, 0, palette().color(QPalette::Active, QPalette::WindowText));
        }
    }
}

void TQZButton::DrawCaption(QPainter& p, int offset, const QColor& color)
{
    const int m = m_bevelSize + m_spacing;
    QString text = m_caption;
    const int amp = text.indexOf(QLatin1Char('&'));
    const int k = amp + 1; // 1-based position of "&", 0 when none
    if (amp >= 0)
        text.remove(amp, 1);
    const QFontMetrics fm(p.font());
    const int tw = fm.horizontalAdvance(text);
    const int th = fm.height();
    int x = 0, y = 0;
    // The enum runs row by row, three to a row: alMiddleRight is 5, so column 2 and row 1.
    const int column = int(m_alignment) % 3;
    const int row = int(m_alignment) / 3;
    switch (column) {
    case 0: x = offset + m; break;
    case 1: x = offset + m + (width() - 2 * m - tw) / 2; break;
    default: x = width() - m - tw + offset; break;
    }
    switch (row) {
    case 0: y = offset + m; break;
    case 1: y = offset + m + (height() - 2 * m - th) / 2; break;
    default: y = height() - m - th + offset; break;
    }
    p.setPen(color);
    p.drawText(QRect(x, y, tw + 1, th), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    // "Sa&ve" has k = 3, so the line runs from the end of "Sa" to the end of "Sav". An "&" at the
    // very end marks no letter and gets no line.
    if (k > 0 && k <= text.size() && (m_style & bsShowKey)) {
        const int from = x + fm.horizontalAdvance(text.left(k - 1));
        const int to = x + fm.horizontalAdvance(text.left(k));
        const int lineY = y + fm.height(); // the height of "ABC"
        p.setPen(palette().color(QPalette::Active, QPalette::WindowText)); // the font colour
        p.drawLine(from, lineY, to - 1, lineY);
    }
}

void TQZButton::mousePressEvent(QMouseEvent* event)
{
    if (isEnabled()) {
        m_state = stPressed;
        update();
    }
    event->accept();
}

void TQZButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (!isEnabled())
        return;
    // The state is read before it is reset. A click needs a press that is still in force and the
    // left button let go inside the widget, so dragging out cancels it.
    const bool wasPressed = m_state == stPressed;
    m_state = stUp;
    update();
    if (wasPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Click();
}

void TQZButton::keyPressEvent(QKeyEvent* event)
{
    // Repeats of a held key are left to the base class; only the first press changes the look.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat() && isEnabled()) {
        m_state = stPressed;
        update();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TQZButton::keyReleaseEvent(QKeyEvent* event)
{
    // Some platforms send a release with each repeat of a held key, which would otherwise click
    // again and again.
    if (event->isAutoRepeat()) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    if (event->key() == Qt::Key_Space && isEnabled()) {
        m_state = stUp;
        Click();
        update();
        return;
    }
    // Enter clicks when it is let go and never shows the pressed look.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_state != stDisabled) {
        Click();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void TQZButton::focusInEvent(QFocusEvent* event)
{
    m_focused = true;
    update();
    QWidget::focusInEvent(event);
}

void TQZButton::focusOutEvent(QFocusEvent* event)
{
    m_focused = false;
    update();
    QWidget::focusOutEvent(event);
}

void TQZButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        // A press does not outlive disabling: the button comes back as stUp, and a later release
        // finds nothing to click.
        m_state = isEnabled() ? stUp : stDisabled;
        update();
    } else if (event->type() == QEvent::FontChange) {
        update();
    }
    QWidget::changeEvent(event);
}

bool TQZButton::event(QEvent* event)
{
    if (event->type() == QEvent::Shortcut) {
        auto* shortcut = static_cast<QShortcutEvent*>(event);
        // The id tells this button's own grab from others; returning true marks the event as
        // handled.
        if (shortcut->shortcutId() == m_shortcutId && isEnabled()) {
            Click();
            return true;
        }
    }
    return QWidget::event(event);
}
