#pragma once
// The plain data grid: the data set's fields as columns, long-text cells as
// one shortened line, picture cells as the stretched picture, and the shared
// long-text window opened by a click on a long-text or picture cell.
#include "FormMemoUnit.h"
#include "QZGridLinkUnit.h"
#include "QZGridViewUnit.h"

#include <QStringList>

class TQZDBGrid;

using TDrawColumnCellEvent = std::function<void(TQZDBGrid* sender, QPainter& painter, const QRect& rect,
                                                TQZField* field, int row, TGridDrawState state)>;
using TCellClickEvent = std::function<void(TQZDBGrid* sender, int column)>;
using TDownEvent = std::function<void(QStringList& list)>;

class TQZDBGrid : public TQZGridView, public IQZDBGrid {
    Q_OBJECT
public:
    explicit TQZDBGrid(QWidget* parent = nullptr);
    ~TQZDBGrid() override;

    // Whether the long-text window accepts typing.
    bool MemoEditable = true;
    // Declared for the forms; the grid raises neither.
    std::function<void(QObject*)> PopWindowClick;
    TDownEvent IntoDown;
    bool EditState = false;

    TDrawColumnCellEvent OnDrawColumnCell;
    TCellClickEvent OnCellClick;

    // The query calls this when it opens a data set shown here: the grid
    // takes its columns from the data set's fields.
    void ApplyFieldInfos() override;
    QWidget* GridWidget() override { return this; }
    // The plain grid sets its columns up at every opening.
    void ClearColumnsSetUp() override {}

    // What a click on a cell of `column` does (the mouse click calls it).
    void CellClick(int column);
    // This grid has created the long-text window.
    bool CreatedMemoWindow() const { return m_createdMemo; }

    // The text a long-text cell shows: shortened from the end (by at least
    // one character) until it is narrower than the room the cell leaves
    // beside "...", then "..." after it.
    static QString ShortenedMemoText(const QString& text, const QFontMetrics& metrics, int cellWidth);

protected:
    void DrawColumnCell(QPainter& painter, const QRect& rect, TQZField* field, int row, TGridDrawState state,
                        const TCellCanvas& canvas) override;
    void DataSetStateChanged() override;

private:
    TFormMemo* MemoWindow();
    bool m_createdMemo = false;
};
