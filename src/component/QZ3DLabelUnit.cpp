/*
 * Draws a caption with an optional raised, inset or shadowed effect by painting the text up to
 * three times at small offsets. One routine, DoDrawText, both paints and measures, so the size
 * AdjustBounds works out follows the same moves as the painting. Setters that change the text's
 * extent call AdjustBounds and then repaint. The class also grabs the caption's mnemonic as a
 * shortcut and passes the focus to a linked control.
 */
#include "QZ3DLabelUnit.h"

#include <QEvent>
#include <QPainter>
#include <QShortcutEvent>

TCustomExtLabel::TCustomExtLabel(QWidget* parent) : QWidget(parent)
{
    resize(66, 18);
}

void TCustomExtLabel::SetCaption(const QString& caption)
{
    // The caption is cut before the shortcut and the size are worked out, so both rest on the
    // stored text.
    m_caption = caption.left(255);
    UpdateShortcut();
    AdjustBounds();
    update();
}

void TCustomExtLabel::SetAlignment(Qt::Alignment alignment)
{
    // Vertical flags are dropped here; TextFlags puts the text at the top.
    m_alignment = alignment & Qt::AlignHorizontal_Mask;
    update();
}

void TCustomExtLabel::SetAutoSize(bool on)
{
    m_autoSize = on;
    AdjustBounds();
    update();
}

void TCustomExtLabel::SetWordWrap(bool on)
{
    m_wordWrap = on;
    AdjustBounds();
    update();
}

void TCustomExtLabel::SetShowAccelChar(bool on)
{
    m_showAccelChar = on;
    UpdateShortcut();
    AdjustBounds();
    update();
}

void TCustomExtLabel::SetFocusControl(QWidget* control)
{
    m_focusControl = control;
    UpdateShortcut();
}

void TCustomExtLabel::SetTransparent(bool on)
{
    m_transparent = on;
    update();
}

void TCustomExtLabel::SetLightColor(TColor color)
{
    m_lightColor = color;
    update();
}

void TCustomExtLabel::SetDarkColor(TColor color)
{
    m_darkColor = color;
    update();
}

void TCustomExtLabel::SetDrawType(TDrawType type)
{
    m_drawType = type;
    AdjustBounds();
    update();
}

void TCustomExtLabel::SetShadowIndent(int indent)
{
    // A value out of range is ignored, not clamped: after 2, asking for 60 leaves 2.
    if (indent < -50 || indent > 50)
        return;
    m_shadowIndent = indent;
    if (m_drawType == dtShadow)
        AdjustBounds();
    update();
}

TColor TCustomExtLabel::Color() const
{
    if (m_parentColor && parentWidget())
        return TColorOf(parentWidget()->palette().color(parentWidget()->backgroundRole()));
    return m_color;
}

void TCustomExtLabel::SetColor(TColor color)
{
    m_color = color;
    m_parentColor = false;
    update();
}

void TCustomExtLabel::SetParentColor(bool on)
{
    m_parentColor = on;
    update();
}

int TCustomExtLabel::TextFlags() const
{
    int flags = int(m_alignment) | Qt::AlignTop | Qt::TextExpandTabs;
    if (m_wordWrap)
        flags |= Qt::TextWordWrap;
    flags |= m_showAccelChar ? Qt::TextShowMnemonic : 0;
    return flags;
}

QRect TCustomExtLabel::DoDrawText(QPainter* painter, QRect rect, int flags)
{
    QString text = m_caption;
    const bool measuring = painter == nullptr;
    // An empty caption, or a lone accelerator mark, is measured as one space so that an auto-sized
    // label keeps the height of a line.
    if (measuring && (text.isEmpty() || (m_showAccelChar && text == QLatin1String("&"))))
        text = QStringLiteral(" ");
    if (!m_showAccelChar)
        text.replace(QLatin1String("&"), QLatin1String("&&")); // shown as it is
    const QFontMetrics fm(font());
    QRect measured;
    auto draw = [&](const QColor& color) {
        if (measuring) {
            // Without wrapping the width is practically unlimited, so the text is measured on one
            // line; with wrapping it is at least 1.
            const int width = (flags & Qt::TextWordWrap) ? qMax(1, rect.width()) : 100000;
            const QRect r = fm.boundingRect(QRect(rect.left(), rect.top(), width, 100000),
                                            (flags & ~Qt::AlignHorizontal_Mask) | Qt::AlignLeft, text);
            measured = QRect(rect.left(), rect.top(), r.width(), r.height());
        } else {
            painter->setPen(color);
            painter->drawText(rect, flags, text);
        }
    };
    // Only the left and top edges move; the right and bottom stay where they are.
    auto move = [&rect](int by) {
        rect.setLeft(rect.left() + by);
        rect.setTop(rect.top() + by);
    };
    if (isEnabled()) {
        const QColor light = ColorOf(m_lightColor);
        const QColor dark = ColorOf(m_darkColor);
        switch (m_drawType) {
        case dtNone: break;
        case dtShadow:
            // With indent 3 the shadow goes at 3 and the main text back at 0. With -3 the shadow
            // stays at 0 and the main text moves to 3, so neither starts left of the label.
            if (m_shadowIndent > 0)
                move(m_shadowIndent);
            draw(dark);
            move(-m_shadowIndent);
            break;
        case dtLightRaised: move(-1); draw(light); move(1); break;
        // The light copy lies at -1, the dark one at +1, and the last move returns to 0 for the
        // main text.
        case dtHeavyRaised: move(-1); draw(light); move(2); draw(dark); move(-1); break;
        case dtLightInsert: move(1); draw(light); move(-1); break;
        case dtHeavyInsert: move(1); draw(light); move(-2); draw(dark); move(1); break;
        }
        draw(palette().color(QPalette::WindowText));
    } else {
        draw(palette().color(QPalette::Disabled, QPalette::WindowText));
    }
    return measured;
}

void TCustomExtLabel::AdjustBounds()
{
    if (!m_autoSize)
        return;
    const QRect r = DoDrawText(nullptr, QRect(0, 0, width(), height()), TextFlags());
    const int extra = m_drawType == dtShadow ? qAbs(m_shadowIndent) : 2;
    const int right = x() + width();
    // For dtLightRaised and a text 50 wide, r.right() is 49, so the width becomes 49 + 1 + 2 = 52.
    const int w = r.right() + 1 + extra;
    const int h = r.bottom() + 1 + extra;
    // Right-aligned labels keep their right edge: at x 100 and width 66, shrinking to 52 moves the
    // left edge to 114.
    if (m_alignment & Qt::AlignRight)
        setGeometry(right - w, y(), w, h);
    else
        resize(w, h);
}

void TCustomExtLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setFont(font());
    if (!m_transparent)
        p.fillRect(rect(), ColorOf(Color()));
    // Painting wraps even with WordWrap off, so a caption too long for a fixed-size label
    // continues on the next line.
    DoDrawText(&p, rect(), TextFlags() | Qt::TextWordWrap);
}

void TCustomExtLabel::UpdateShortcut()
{
    // The old grab is released first; otherwise the previous caption's key would still be held. An
    // id of 0 means that none is held.
    if (m_shortcutId)
        releaseShortcut(m_shortcutId);
    m_shortcutId = 0;
    if (!m_showAccelChar)
        return;
    const QKeySequence mnemonic = QKeySequence::mnemonic(m_caption);
    if (!mnemonic.isEmpty())
        m_shortcutId = grabShortcut(mnemonic);
}

bool TCustomExtLabel::event(QEvent* event)
{
    if (event->type() == QEvent::Shortcut && static_cast<QShortcutEvent*>(event)->shortcutId() == m_shortcutId) {
        if (isEnabled() && m_focusControl && m_focusControl->isEnabled() && m_focusControl->isVisible())
            m_focusControl->setFocus(Qt::ShortcutFocusReason);
        // The shortcut counts as handled even when the linked control is gone, disabled or hidden.
        return true;
    }
    return QWidget::event(event);
}

void TCustomExtLabel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        AdjustBounds();
        update();
    }
}

void TCustomExtLabel::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    MouseEnter();
}

void TCustomExtLabel::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    MouseLeave();
}

void TCustomExtLabel::MouseEnter()
{
    if (OnMouseEnter)
        OnMouseEnter(this);
}

void TCustomExtLabel::MouseLeave()
{
    if (OnMouseLeave)
        OnMouseLeave(this);
}
