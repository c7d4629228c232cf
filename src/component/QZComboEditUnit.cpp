/*
 * Places a button inside the right edge of a line edit and keeps text margin, button width and
 * picture in step. The base class owns the container and its geometry, and asks the virtual
 * ElementWidth() how much room to reserve. TQZCustomComboEdit puts the button into that container
 * and answers with m_width, while m_savedWidth remembers the width to return to. Width changes
 * must be followed by UpdateLayout(), picture changes by RebuildGlyph(). A mouse click and the
 * click key both end in ButtonClick().
 */
#include "QZComboEditUnit.h"

#include "QZModalRunner.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

// ---------------------------------------------------------------------------
// TEditButton

TEditButton::TEditButton(QWidget* parent) : QToolButton(parent)
{
    // Clicking the button leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
}

void TEditButton::paintEvent(QPaintEvent* event)
{
    // The base paints first, otherwise it would cover the two separator lines.
    QToolButton::paintEvent(event);
    QPainter p(this);
    p.setPen(palette().color(QPalette::Button));
    p.drawLine(0, 0, 0, height() - 2);
    p.setPen(palette().color(QPalette::Light));
    p.drawLine(1, 1, 1, height() - 3);
}

// ---------------------------------------------------------------------------
// TQZButtonEditBase

TQZButtonEditBase::TQZButtonEditBase(QWidget* parent) : TQZEditBase(parent)
{
    m_container = new QWidget(this);
    m_container->resize(21, 17);
    auto* layout = new QHBoxLayout(m_container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // ElementWidth() is still pure virtual during this constructor, so UpdateLayout() is left to
    // the derived one. Qt holds the resize event back until the widget is shown.
    resize(width(), 21);
}

void TQZButtonEditBase::SetDirectInput(bool on)
{
    m_directInput = on;
    ApplyInnerReadOnly();
}

void TQZButtonEditBase::SetEditReadOnly(bool on)
{
    m_readOnly = on;
    ApplyInnerReadOnly();
}

// Two independent reasons lock the box: read-only, or direct input being off. GetReadOnly()
// reports the first alone, so a field that is filled only by its picker doesn't count as
// read-only.
void TQZButtonEditBase::ApplyInnerReadOnly() { setReadOnly(m_readOnly || !m_directInput); }

QString TQZButtonEditBase::ButtonHint() const { return m_container->toolTip(); }

void TQZButtonEditBase::SetButtonHint(const QString& hint)
{
    m_container->setToolTip(hint);
    // Reaches just the children present now; a widget added to the container later needs the hint
    // set again.
    for (QWidget* child : m_container->findChildren<QWidget*>())
        child->setToolTip(hint);
}

bool TQZButtonEditBase::AcceptPopupValue(QVariant&) { return true; }

void TQZButtonEditBase::ApplyValue(const QVariant& value)
{
    const QString shown = value.toString();
    if (text() == shown)
        return;
    setText(shown);
    // setText() clears the modified flag, so it has to be set afterwards for the new value to
    // count as a change. An equal text returns earlier and leaves the flag alone.
    setModified(true);
}

int TQZButtonEditBase::MinimumHeight() const
{
    const int system = QFontMetrics(QApplication::font()).height();
    const int own = fontMetrics().height();
    // The smaller of the two font heights counts, plus 5 pixels: heights of 15 and 20 give a
    // minimum of 20.
    return qMin(system, own) + 4 * 1 + 1;
}

void TQZButtonEditBase::UpdateLayout()
{
    const int w = ElementWidth();
    // The frame takes 2 pixels on each side. A framed edit of 100 by 21 with an element of 21 gets
    // the container at left 77, top 2, height 17, and a right text margin of 23.
    int left = width() - w;
    int top = 0;
    int h = height();
    if (hasFrame()) {
        left = width() - w - 2;
        top = 2;
        h = height() - 4;
    }
    // The clamps keep the size from going negative when the edit is lower than its frame.
    m_container->setGeometry(left, top, qMax(0, w), qMax(0, h));
    m_container->setVisible(w >= 2);
    setTextMargins(0, 0, w > 0 ? w + 2 : 0, 0);
}

void TQZButtonEditBase::resizeEvent(QResizeEvent* event)
{
    TQZEditBase::resizeEvent(event);
    const int minimum = MinimumHeight();
    // The inner resize raises this event again at the minimum height, and that pass does the
    // layout.
    if (height() < minimum) {
        resize(width(), minimum);
        return;
    }
    UpdateLayout();
}

void TQZButtonEditBase::focusInEvent(QFocusEvent* event)
{
    // Read before the base handler runs, so it tells the state ahead of this event.
    const bool entering = !Entered();
    TQZEditBase::focusInEvent(event);
    // the text is selected on entry only where the user may type
    if (entering && !m_directInput)
        deselect();
}

void TQZButtonEditBase::changeEvent(QEvent* event)
{
    TQZEditBase::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        UpdateLayout();
}

// ---------------------------------------------------------------------------
// TQZCustomComboEdit

TQZCustomComboEdit::TQZCustomComboEdit(QWidget* parent) : TQZButtonEditBase(parent)
{
    m_clickKey = QKeyCombination(Qt::AltModifier, Qt::Key_Down);
    m_button = new TEditButton(m_container);
    m_container->layout()->addWidget(m_button);
    // Goes through the virtual ButtonClick(), so an override handles the mouse as well as the key.
    connect(m_button, &QToolButton::clicked, this, [this] { ButtonClick(); });
    // The widths must be set before UpdateLayout(), which reads them through ElementWidth().
    m_width = m_savedWidth = 21;
    UpdateLayout();
}

bool TQZCustomComboEdit::ButtonEnabled() const { return m_buttonEnabled; }

void TQZCustomComboEdit::SetButtonEnabled(bool on)
{
    m_buttonEnabled = on;
    m_button->setEnabled(on);
    // Disabling a visible button also gives its room back to the text: the width goes from 21 to
    // 0, and returns to m_savedWidth on enabling.
    if (m_buttonVisible) {
        m_width = on ? m_savedWidth : 0;
        UpdateLayout();
    }
}

void TQZCustomComboEdit::SetButtonVisible(bool on)
{
    if (m_buttonVisible == on)
        return;
    m_buttonVisible = on;
    m_width = (on && !m_buttonEnabled) ? 0 : m_savedWidth;
    UpdateLayout();
}

QString TQZCustomComboEdit::ButtonCaption() const { return m_button->text(); }

void TQZCustomComboEdit::SetButtonCaption(const QString& caption)
{
    m_button->setText(caption);
    // A picture takes precedence; the caption shows only while there is none.
    m_button->setToolButtonStyle(m_button->icon().isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
}

int TQZCustomComboEdit::ButtonWidth() const { return m_width; }

void TQZCustomComboEdit::SetButtonWidth(int width)
{
    width = qMax(0, width);
    if (width == m_savedWidth)
        return;
    // Such a width is ignored and the old one kept: in a field of 100, 99 is taken and 100 is not.
    if (this->width() > 0 && width >= this->width())
        return; // wider than the field itself
    m_savedWidth = width;
    const bool hidden = m_buttonVisible && !m_buttonEnabled;
    m_width = hidden ? 0 : width;
    // The arrow and the dots are drawn to fit m_savedWidth, so this must follow its assignment.
    RebuildGlyph();
    UpdateLayout();
}

void TQZCustomComboEdit::SetGlyph(const QPixmap& glyph)
{
    m_glyph = glyph;
    m_glyphKind = gkCustom;
    RebuildGlyph();
}

void TQZCustomComboEdit::SetNumGlyphs(int count)
{
    // Only a custom picture can be a strip of several glyphs, up to 4.
    m_numGlyphs = m_glyphKind == gkCustom ? qBound(1, count, 4) : 1;
    RebuildGlyph();
}

void TQZCustomComboEdit::SetGlyphKind(TGlyphKind kind)
{
    m_glyphKind = kind;
    switch (kind) {
    case gkCustom: break;
    case gkDefault: {
        m_numGlyphs = 1;
        const QPixmap glyph = GetDefaultGlyph();
        // Widens the button to fit the picture but never narrows it: a glyph of 20 turns 21 into
        // 26.
        if (!glyph.isNull())
            SetButtonWidth(qMax(glyph.width() + 6, m_savedWidth));
        break;
    }
    case gkDropDown:
        m_numGlyphs = 1;
        SetButtonWidth(style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));
        break;
    case gkEllipsis: m_numGlyphs = 1; break;
    }
    // Needed even after SetButtonWidth(), which returns without rebuilding when the width is
    // unchanged or refused.
    RebuildGlyph();
}

QImage TQZCustomComboEdit::EllipsisGlyph(int buttonWidth)
{
    const int w = qMax(1, buttonWidth - 6);
    QImage image(w, 4, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // For a button of 21, w is 15, the gap is 3 and x is 1, so the dots start at columns 1, 6 and
    // 11, each 2 by 2 pixels.
    const int gap = qBound(1, (w - 6) / 2, 3);
    const int x = (w - 6 - 2 * gap) / 2;
    // On a very narrow button x turns negative; columns outside the image are skipped.
    for (const int left : {x, x + gap + 2, x + 2 * gap + 4})
        for (int dx = 0; dx < 2; ++dx)
            for (int y = 1; y < 3; ++y)
                if (left + dx >= 0 && left + dx < w)
                    image.setPixelColor(left + dx, y, Qt::black);
    return image;
}

void TQZCustomComboEdit::RebuildGlyph()
{
    QPixmap picture;
    int count = 1;
    switch (m_glyphKind) {
    case gkCustom:
        picture = m_glyph;
        count = m_numGlyphs;
        break;
    case gkDefault: picture = GetDefaultGlyph(); break;
    case gkDropDown: {
        // Uses the saved width, since m_width may be 0 while the button is disabled. A width of 21
        // gives an arrow of 13.
        const int size = qMax(7, m_savedWidth - 8);
        QPixmap arrow(size, size);
        arrow.fill(Qt::transparent);
        QPainter p(&arrow);
        QStyleOption option;
        option.initFrom(this);
        option.rect = QRect(0, 0, size, size);
        style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &option, &p, this);
        p.end();
        picture = arrow;
        break;
    }
    case gkEllipsis: picture = QPixmap::fromImage(EllipsisGlyph(m_savedWidth)); break;
    }
    QIcon icon;
    if (!picture.isNull()) {
        // The strip is cut into equal parts, the first for the normal state and the second for the
        // disabled one: 32 pixels with 2 glyphs give 16 each.
        const int each = picture.width() / qMax(1, count);
        icon.addPixmap(picture.copy(0, 0, each, picture.height()), QIcon::Normal);
        if (count > 1)
            icon.addPixmap(picture.copy(each, 0, each, picture.height()), QIcon::Disabled);
        m_button->setIconSize(QSize(each, picture.height()));
    }
    // Without a picture this clears the previous icon, and a caption, if set, takes its place.
    m_button->setIcon(icon);
    m_button->setToolButtonStyle(icon.isNull() && !m_button->text().isEmpty() ? Qt::ToolButtonTextOnly
                                                                              : Qt::ToolButtonIconOnly);
}

int TQZCustomComboEdit::ElementWidth() const { return m_width; }

void TQZCustomComboEdit::ButtonClick()
{
    // The button takes no focus: a picker it shows gives the keyboard back.
    if (OnButtonClick)
        RunGivingFocusBack(this, [this] { OnButtonClick(this); });
}

void TQZCustomComboEdit::keyPressEvent(QKeyEvent* event)
{
    // Qt can report arrow keys with the keypad modifier, which would keep Alt+Down from matching.
    const QKeyCombination pressed(event->modifiers() & ~Qt::KeypadModifier, Qt::Key(event->key()));
    // An empty click key must not match events that carry no known key.
    const Qt::Key clickKey = m_clickKey.key();
    if (clickKey != Qt::Key_unknown && clickKey != Qt::Key(0) && pressed == m_clickKey) {
        // A hidden or greyed button picks nothing.
        if (m_width > 0 && m_buttonEnabled && isEnabled())
            ButtonClick();
        // Swallowed even when the button can't be clicked, so the combination never acts on the
        // text.
        event->accept();
        return;
    }
    TQZButtonEditBase::keyPressEvent(event);
}

void TQZCustomComboEdit::changeEvent(QEvent* event)
{
    TQZButtonEditBase::changeEvent(event);
    // The arrow is the one picture drawn by the style, so it alone must be redrawn.
    if (event->type() == QEvent::StyleChange && m_glyphKind == gkDropDown)
        RebuildGlyph();
}
