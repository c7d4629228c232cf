/*
 * Adds a coloured label to the button container of the base edit and gives time editing its own
 * key filter. The constructor creates the label before it calls SetButtonColor, which changes the
 * label's palette.
 */
#include "QZLEditUnit.h"

#include <QLayout>

TQZLCustomComboEdit::TQZLCustomComboEdit(QWidget* parent) : TQZButtonEditBase(parent)
{
    m_clickKey = QKeyCombination(Qt::Key(0));
    m_label = new QLabel(m_container);
    m_label->setAlignment(Qt::AlignCenter);
    // Without this the label would not paint the Window colour that SetButtonColor sets.
    m_label->setAutoFillBackground(true);
    QFont font = m_label->font();
    font.setPointSizeF(this->font().pointSizeF());
    m_label->setFont(font);
    m_container->layout()->addWidget(m_label);
    SetButtonColor(Color());
    UpdateLayout();
}

void TQZLCustomComboEdit::SetButtonColor(TColor color)
{
    m_buttonColor = color;
    QPalette pal = m_label->palette();
    pal.setColor(QPalette::Window, ColorOf(color));
    m_label->setPalette(pal);
}

void TQZLCustomComboEdit::SetButtonWidth(int width)
{
    width = qMax(0, width);
    if (width == m_width)
        return;
    // Once the edit has a size, a button as wide as the edit is refused: 80 in an 80-pixel edit
    // changes nothing.
    if (this->width() > 0 && width >= this->width())
        return;
    m_width = width;
    UpdateLayout();
}

QChar TQZLCustomComboEdit::FilterChar(QChar key, const QString& text, bool selectionFromStart)
{
    if (EditType() == etTime)
        return FilterTimeKey(key);
    return TQZButtonEditBase::FilterChar(key, text, selectionFromStart);
}

bool TQZLCustomComboEdit::FiltersText() const
{
    // Has to report true for etTime, matching the branch in FilterChar.
    return EditType() == etTime || TQZButtonEditBase::FiltersText();
}

void TQZLCustomComboEdit::ApplyColor() { TQZButtonEditBase::ApplyColor(); }
