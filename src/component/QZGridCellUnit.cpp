/*
 * Colours a grid in two ways: a row's own colour goes into the canvas of a cell, and the focus
 * colour goes into the widget palettes. Enter keeps the current background before replacing it,
 * which is what Exit puts back; both do nothing while FocusColorChange is off.
 */
#include "QZGridCellUnit.h"

#include "QZSessionUnit.h"

#include <QAbstractScrollArea>
#include <QPalette>
#include <QWidget>

namespace {
// The part of a grid that shows the cells.
QWidget* CellArea(const QWidget* grid)
{
    if (auto* area = qobject_cast<const QAbstractScrollArea*>(grid))
        return area->viewport();
    return const_cast<QWidget*>(grid);
}
} // namespace

void PaintRowColor(TCellCanvas& canvas, const QColor& color, const QColor& ink, TGridDrawState state)
{
    if (state & TGridDrawFlag::gdSelected) {
        canvas.FontColor = color;
    } else {
        canvas.Brush = color;
        canvas.FontColor = ink;
    }
}

quint32 TGridFocusColor::Color(const QWidget* grid)
{
    return QColorToTColor(CellArea(grid)->palette().color(QPalette::Base));
}

void TGridFocusColor::SetColor(QWidget* grid, quint32 color)
{
    // A scroll area and its viewport have separate palettes, so both get the colour; Color reads
    // it back from the viewport.
    for (QWidget* w : {static_cast<QWidget*>(const_cast<QWidget*>(grid)), CellArea(grid)}) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::Base, TColorToQColor(color));
        w->setPalette(pal);
    }
    CellArea(grid)->update();
}

void TGridFocusColor::Enter(QWidget* grid)
{
    if (!FocusColorChange)
        return;
    m_exitColor = Color(grid);
    SetColor(grid, ColorOnFocus);
}

void TGridFocusColor::Exit(QWidget* grid)
{
    if (FocusColorChange)
        SetColor(grid, m_exitColor);
}
