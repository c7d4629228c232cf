#pragma once
// What the grids hand to a window's per-cell handlers: the state of the cell
// being drawn and the canvas (brush and font) the window may change for it;
// and the rule that an empty date, stored as 1900-01-01, is drawn blank.
#include <QColor>
#include <QFlags>
#include <QFont>
#include <QString>

class QWidget;

enum class TGridDrawFlag {
    gdSelected = 0x1,
    gdFocused = 0x2,
    gdFixed = 0x4,
};
Q_DECLARE_FLAGS(TGridDrawState, TGridDrawFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TGridDrawState)

// The brush and the font a cell is drawn with.
struct TCellCanvas {
    QColor Brush;
    QFont Font;
    QColor FontColor;
};

// A row drawn in a colour of its own (a status colour): the background takes
// it and the text `ink`; a selected row keeps the highlight and takes the
// colour for its text.
void PaintRowColor(TCellCanvas& canvas, const QColor& color, const QColor& ink, TGridDrawState state);

// The stored value of an empty date, as the program shows dates.
inline const QString kBlankDateText = QStringLiteral("1900-01-01");

// The text a grid draws for a cell text: an empty date is drawn empty.
inline QString GridCellText(const QString& text)
{
    return text == kBlankDateText ? QString() : text;
}

// The focus colour of the grids: while FocusColorChange is set the grid takes
// ColorOnFocus when it gets the focus and its own colour back when it loses it.
// Colours are TColor values ($00BBGGRR).
class TGridFocusColor {
public:
    quint32 ColorOnFocus = 0;
    bool FocusColorChange = false;

    void Enter(QWidget* grid);
    void Exit(QWidget* grid);
    // The colour the grid returns to when it loses the focus.
    quint32 ExitColor() const { return m_exitColor; }
    void SetExitColor(quint32 color) { m_exitColor = color; }
    // The grid's background colour as a TColor.
    static quint32 Color(const QWidget* grid);
    static void SetColor(QWidget* grid, quint32 color);

private:
    quint32 m_exitColor = 0;
};
