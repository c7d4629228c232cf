#pragma once
// The row colours of a list by the status of its rows: each ROOM_STATUS_ID
// of a status table with the colour its STATUS_COLOR text names. The first
// row of an id decides, as a walk from the top finds it; a text that is no
// colour leaves the rows of that status in the grid's own colours.
#include "QZColorUnit.h"
#include "QZGridCellUnit.h"

#include <QHash>
#include <QString>

class TQZDataSet;

class TStatusRowColors {
public:
    // From the status rows as they stand (ROOM_STATUS_ID, STATUS_COLOR).
    void Load(const TQZDataSet& statuses);
    bool Find(const QString& statusId, TColor& color) const;
    // Row `row` of `rows` in the colour of its ROOM_STATUS_ID, if it has one.
    void Paint(const TQZDataSet& rows, int row, TCellCanvas& canvas, TGridDrawState state) const;

private:
    QHash<QString, TColor> m_colors;
};
