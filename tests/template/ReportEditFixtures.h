#pragma once
// Tables for the tests of the designer's editing: a page whose printable
// width is 300 pixels, tables built by NewTable with the texts "A", "B", ...
// row by row, the table written as one line of text, and a check of the
// model's invariants.
#include "ReportFixtures.h"

#include <QSet>

using TCellPos = QPair<int, int>; // line, cell

// A page 415 pixels wide: 300 between the new template's margins (77 and 38).
inline void PrintableWidth300(TReportControl& c) { c.SetPageSize(415, 1037); }

// `cells` × `lines` cells of the printable width, texts "A", "B", ... row by row.
inline void TextTable(TReportControl& c, int cells, int lines)
{
    PrintableWidth300(c);
    if (cells == 0 || lines == 0)
        return;
    c.NewTable(cells, lines);
    char text = 'A';
    for (const auto& line : c.LineList)
        for (const auto& cell : line->Cells)
            cell->SetCellText(QString(QLatin1Char(text++)));
    c.UpdateLines();
}

// Selects exactly those cells (the last one is also the cell being edited,
// so that the commands must let go of it when they free it).
inline void Select(TReportControl& c, const QList<TCellPos>& cells)
{
    c.ClearSelection();
    for (const auto& [l, k] : cells)
        c.AddSelectedCell(CellAt(c, l, k));
    c.EditCell = c.LastSelectedCell;
}

// Lines joined by " / ", cells by blanks: width and text, "*n" for a master
// of n cells, "^" for a cell covered by a master.
inline QString Shape(const TReportControl& c)
{
    QStringList lines;
    for (const auto& line : c.LineList) {
        QStringList cells;
        for (const auto& cell : line->Cells) {
            QString t = QString::number(cell->CellWidth()) + cell->CellText();
            if (cell->SlaveCount() > 0)
                t += QLatin1Char('*') + QString::number(cell->SlaveCount());
            if (cell->OwnerCell())
                t += QLatin1Char('^');
            cells << t;
        }
        lines << cells.join(QLatin1Char(' '));
    }
    return lines.join(QStringLiteral(" / "));
}

// The selection as "line.cell" positions, in the order selected.
inline QString SelectionOf(const TReportControl& c)
{
    QStringList out;
    for (const TReportCell* s : c.SelectedCells)
        for (const auto& line : c.LineList)
            if (const int k = line->IndexOfCell(s); k >= 0)
                out << QStringLiteral("%1.%2").arg(line->Index).arg(k);
    return out.join(QLatin1Char(' '));
}

// What breaks the model's invariants, empty when nothing does: cells
// contiguous from the left margin and numbered, lines stacked from the top
// margin and numbered, merges linked both ways, and the selection, the edited
// cell, the last selected and the current cell all cells of the table (or
// none; they are compared as addresses, never followed).
inline QString Broken(const TReportControl& c)
{
    QSet<const TReportCell*> live;
    for (const auto& line : c.LineList)
        for (const auto& cell : line->Cells)
            live.insert(cell.get());
    QStringList faults;
    qint64 top = c.TopMargin;
    for (size_t i = 0; i < c.LineList.size(); ++i) {
        const TReportLine& line = *c.LineList[i];
        if (line.Index != int(i) || line.LineTop() != top)
            faults << QStringLiteral("line %1 at %2").arg(i).arg(line.LineTop());
        top += line.GetLineHeight();
        if (line.Cells.empty())
            faults << QStringLiteral("line %1 has no cells").arg(i);
        int left = c.LeftMargin;
        for (int k = 0; k < line.CellCount(); ++k) {
            const TReportCell* cell = line.Cell(k);
            if (cell->CellIndex != k || cell->CellLeft() != left || cell->OwnerLine() != &line)
                faults << QStringLiteral("cell %1.%2").arg(i).arg(k);
            left += cell->CellWidth();
            if (const TReportCell* master = cell->OwnerCell())
                if (!live.contains(master) || !master->SlaveCells().contains(cell) || master->OwnerCell())
                    faults << QStringLiteral("slave %1.%2").arg(i).arg(k);
            for (const TReportCell* slave : cell->SlaveCells())
                if (!live.contains(slave) || slave->OwnerCell() != cell)
                    faults << QStringLiteral("master %1.%2").arg(i).arg(k);
        }
    }
    for (const TReportCell* s : c.SelectedCells) {
        if (!live.contains(s))
            faults << QStringLiteral("a freed cell selected");
        else if (s->OwnerCell())
            faults << QStringLiteral("a covered cell selected");
    }
    const QList<QPair<const char*, const TReportCell*>> refs{
        {"EditCell", c.EditCell}, {"LastSelectedCell", c.LastSelectedCell}, {"CurrentCell", c.CurrentCell}};
    for (const auto& [name, cell] : refs)
        if (cell && !live.contains(cell))
            faults << QStringLiteral("%1 on a freed cell").arg(QLatin1String(name));
    return faults.join(QStringLiteral(", "));
}
