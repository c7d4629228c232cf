/*
 * Turns a status table into a hash from id text to colour, from which list rows are then painted.
 * Load comes first and replaces all earlier entries; with either column absent the hash stays
 * empty and Paint leaves rows alone.
 */
#include "QZStatusRowColorsUnit.h"

#include "QZDataSet.h"

void TStatusRowColors::Load(const TQZDataSet& statuses)
{
    m_colors.clear();
    const TQZField* id = statuses.FindField(QStringLiteral("ROOM_STATUS_ID"));
    const TQZField* color = statuses.FindField(QStringLiteral("STATUS_COLOR"));
    if (!id || !color)
        return;
    // The top row is handled last and so wins: if rows 0 and 3 share an id, row 0 overwrites the
    // colour of row 3, or removes it.
    for (int row = statuses.RecordCount() - 1; row >= 0; --row) {
        TColor c = 0;
        const QString key = statuses.RowText(row, id->Index());
        if (StringToColor(statuses.RowText(row, color->Index()).trimmed(), c))
            m_colors.insert(key, c);
        else
            m_colors.remove(key);
    }
}

bool TStatusRowColors::Find(const QString& statusId, TColor& color) const
{
    const auto it = m_colors.constFind(statusId);
    if (it == m_colors.constEnd())
        return false;
    color = *it;
    return true;
}

void TStatusRowColors::Paint(const TQZDataSet& rows, int row, TCellCanvas& canvas, TGridDrawState state) const
{
    const TQZField* status = rows.FindField(QStringLiteral("ROOM_STATUS_ID"));
    TColor color = 0;
    if (status && Find(rows.RowText(row, status->Index()), color))
        PaintRowColor(canvas, ColorOf(color), ColorOf(clWindowText), state);
}
