/*
 * Converts report templates between a little-endian byte stream and lines of cells in memory. The
 * reader checks the counts against the bytes left, creates all lines and cells, fills them in
 * stream order, and only then turns the stored (line, cell) positions into merge links. A read
 * past the end sets a lasting failure flag and yields zeros, so a run of fields needs just one
 * test afterwards. Three tags can be read but only the third is written, so an older template
 * gains the later fields when it is saved again. Reader and writer must keep the same field order.
 */
#include "ReportStreamUnit.h"

#include "QZGbkText.h"

#include <QHash>
#include <QSet>
#include <QIODevice>
#include <QtEndian>

namespace {
constexpr qint64 kTrailerSize = 5 * 4;
constexpr qint64 kLineSize = 4 * 4 + 16; // index, heights, top, rectangle

// The fewest bytes a cell takes: everything up to the text length, the
// length fields, the font and the references, without texts or slaves.
qint64 MinCellSize(quint16 tag)
{
    // The 100 bytes are four integers (16), two rectangles (32), three heights (12), four borders
    // of flag and width (20), and diagonal, colours and alignments (20). Then come the text length
    // (4), the font, and master line, master cell and slave count (12). A field added to ReadCell
    // must be added here, or the bound on the cell count no longer fits.
    qint64 size = 100 + 4 + TLogFont::kSize + 12;
    // The second and third tags add the length of the display format, the third also the picture
    // flag.
    if (tag != kTemplateTag1)
        size += 4;
    if (tag == kTemplateTag3)
        size += 1;
    return size;
}

// The references of one cell as stored, kept until every cell exists. Cell is not owned, and the
// pair -1, -1 means no master.
struct TPendingLinks {
    TReportCell* Cell = nullptr;
    int MasterLine = -1;
    int MasterCell = -1;
    QList<QPair<int, int>> Slaves;
};
} // namespace

// Reads one template from the start of the data. The byte array is held by reference and must
// outlive the reader, and the position is never reset, so a reader serves for one Read.
class TTemplateReader {
public:
    TTemplateReader(const QByteArray& data, TReportControl* control, TStreamText text)
        : m_data(data), m_control(control), m_textCode(text)
    {
    }

    std::optional<TTemplate> Read()
    {
        TTemplate t;
        if (!Need(2))
            return std::nullopt;
        t.Tag = U16();
        if (t.Tag != kTemplateTag1 && t.Tag != kTemplateTag2 && t.Tag != kTemplateTag3)
            return std::nullopt;
        TTemplatePage& h = t.Page;
        h.Zoom = I32();
        h.PageWidth = I32();
        h.PageHeight = I32();
        h.LeftMargin = I32();
        h.TopMargin = I32();
        h.RightMargin = I32();
        h.BottomMargin = I32();
        h.LeftMarginMM = I32();
        h.TopMarginMM = I32();
        h.RightMarginMM = I32();
        h.BottomMarginMM = I32();
        h.ReservedFlag = U8();
        h.ReservedValue1 = I32();
        h.ReservedValue2 = I32();
        const qint32 lineCount = I32();
        // Each line takes at least 36 bytes, 4 for its cell count and 32 for its own fields, so
        // with 92 bytes left at most (92 - 20) / 36 = 2 lines are accepted. With less than a
        // trailer left the quotient is 0; an empty template then passes here and fails when the
        // trailer is read.
        if (!m_ok || lineCount < 0 || lineCount > (Remaining() - kTrailerSize) / (4 + kLineSize))
            return std::nullopt;
        QList<qint32> cellCounts;
        // Summed in 64 bits, since the 32-bit counts together could overflow an int.
        qint64 cells = 0;
        for (qint32 i = 0; i < lineCount; ++i) {
            const qint32 n = I32();
            if (n < 0)
                return std::nullopt;
            cellCounts << n;
            cells += n;
        }
        // The same kind of bound for the cells, applied before any is created, so that a wrong
        // count cannot cause a huge allocation.
        if (!m_ok || cells > (Remaining() - lineCount * kLineSize - kTrailerSize) / MinCellSize(t.Tag))
            return std::nullopt;

        // Every line with its cells first, so that references can be resolved.
        for (qint32 n : std::as_const(cellCounts)) {
            auto line = std::make_unique<TReportLine>();
            line->ReportControl = m_control;
            for (qint32 i = 0; i < n; ++i) {
                auto cell = std::make_unique<TReportCell>();
                // The line is on the heap, so this pointer stays valid when the unique_ptr moves
                // into t.Lines.
                cell->m_ownerLine = line.get();
                line->Cells.push_back(std::move(cell));
            }
            t.Lines.push_back(std::move(line));
        }
        std::vector<TPendingLinks> links;
        links.reserve(size_t(cells));
        for (const auto& line : t.Lines) {
            line->Index = I32();
            line->MinHeight = I32();
            line->DragHeight = I32();
            line->m_lineTop = I32();
            line->LineRect = Rect();
            for (const auto& cell : line->Cells) {
                TPendingLinks& cellLinks = links.emplace_back();
                cellLinks.Cell = cell.get();
                if (!ReadCell(*cell, t.Tag, cellLinks))
                    return std::nullopt;
            }
        }
        h.PaperSize = I32();
        h.PaperOrientation = I32();
        h.PaperLength = I32();
        h.PaperWidth = I32();
        h.TailLineIndex = I32();
        if (!m_ok || !Link(t.Lines, links)) {
            // Link may have stopped half way. The links are cleared before t destroys its cells,
            // so no cell goes while still pointing at another.
            Unlink(t.Lines);
            return std::nullopt;
        }
        return t;
    }

    qint64 Consumed() const { return m_pos; }

private:
    bool ReadCell(TReportCell& cell, quint16 tag, TPendingLinks& links)
    {
        cell.TextMargin = I32();
        cell.CellIndex = I32();
        cell.m_left = I32();
        cell.m_width = I32();
        cell.CellRect = Rect();
        cell.TextRect = Rect();
        cell.MinCellHeight = I32();
        cell.RequiredHeight = I32();
        cell.TextHeight = I32();
        cell.m_leftLine = U8() != 0;
        cell.m_leftWidth = I32();
        cell.m_topLine = U8() != 0;
        cell.m_topWidth = I32();
        cell.m_rightLine = U8() != 0;
        cell.m_rightWidth = I32();
        cell.m_bottomLine = U8() != 0;
        cell.m_bottomWidth = I32();
        cell.Diagonal = I32();
        cell.TextColor = TColor(I32());
        cell.BackColor = TColor(I32());
        cell.HorzAlign = I32();
        cell.VertAlign = I32();
        if (!Text(cell.m_text))
            return false;
        if (tag != kTemplateTag1 && !Text(cell.m_dispFormat))
            return false;
        // The flag byte exists only under the third tag; the order of the test keeps U8 from
        // consuming a byte of an older stream.
        if (tag == kTemplateTag3 && U8() != 0) {
            // The stream stores no picture length. It is worked out from the image itself, and the
            // position moves on by exactly that much.
            const qint64 size = m_ok ? BmpImageSize(m_data.constData() + m_pos, Remaining()) : -1;
            if (size < 0)
                return false;
            cell.Bitmap.SetBmp(m_data.mid(m_pos, size));
            cell.HasBitmap = true;
            m_pos += size;
        }
        // FromBytes reads through a raw pointer, so the full font size must be known to be there
        // first.
        if (!Need(TLogFont::kSize))
            return false;
        cell.m_logFont = TLogFont::FromBytes(m_data.constData() + m_pos);
        m_pos += TLogFont::kSize;
        links.MasterLine = I32();
        links.MasterCell = I32();
        const qint32 slaves = I32();
        // A reference takes 8 bytes: with 24 left, at most 3 slaves are accepted.
        if (!m_ok || slaves < 0 || slaves > Remaining() / 8)
            return false;
        for (qint32 i = 0; i < slaves; ++i) {
            // Read into a variable first because C++ does not fix the order in which arguments are
            // evaluated; two I32() calls inside qMakePair could swap line and cell.
            const int line = I32();
            links.Slaves << qMakePair(line, I32());
        }
        return m_ok;
    }

    bool Text(QString& into)
    {
        // Counts encoded bytes, not characters: "报表" in GBK has length 4. On failure the target
        // string is left untouched.
        const qint32 length = I32();
        if (!m_ok || length < 0 || length > kMaxCellTextBytes || !Need(length))
            return false;
        const QByteArray bytes = m_data.mid(m_pos, length);
        into = m_textCode == TStreamText::Gbk ? FitGbk(FromGbk(bytes), kMaxCellTextBytes) : FromGb18030(bytes);
        m_pos += length;
        return true;
    }

    static TReportCell* At(const TReportLines& lines, int line, int cell)
    {
        // The line is checked before it is used as an index, so a position outside the template
        // gives null.
        if (line < 0 || size_t(line) >= lines.size() || cell < 0 || cell >= lines[size_t(line)]->CellCount())
            return nullptr;
        return lines[size_t(line)]->Cell(cell);
    }

    // Sets the merge links and checks that master and slave agree.
    static bool Link(const TReportLines& lines, const std::vector<TPendingLinks>& links)
    {
        for (const TPendingLinks& l : links) {
            // Only -1 in both places means no master. A half-set pair such as -1, 3 goes to At,
            // gets null, and the template is refused.
            if (l.MasterLine != -1 || l.MasterCell != -1) {
                TReportCell* master = At(lines, l.MasterLine, l.MasterCell);
                if (!master || master == l.Cell)
                    return false;
                l.Cell->m_ownerCell = master;
            }
            for (const auto& [line, index] : l.Slaves) {
                TReportCell* slave = At(lines, line, index);
                if (!slave)
                    return false;
                l.Cell->m_slaves << slave;
            }
        }
        // Each slave must name the cell that lists it and may be listed once. A cell with a master
        // may not have slaves, which keeps merges one level deep.
        QSet<const TReportCell*> listed;
        for (const TPendingLinks& l : links) {
            if (l.Cell->m_ownerCell && !l.Cell->m_slaves.isEmpty())
                return false;
            for (const TReportCell* slave : std::as_const(l.Cell->m_slaves)) {
                if (slave->m_ownerCell != l.Cell || listed.contains(slave))
                    return false;
                listed.insert(slave);
            }
        }
        // The opposite direction: a cell naming a master must appear in a list. The loop above has
        // already tied each listed slave to its own master, so membership is enough.
        for (const TPendingLinks& l : links)
            if (l.Cell->m_ownerCell && !listed.contains(l.Cell))
                return false;
        return true;
    }

    static void Unlink(const TReportLines& lines)
    {
        for (const auto& line : lines)
            for (const auto& cell : line->Cells) {
                cell->m_ownerCell = nullptr;
                cell->m_slaves.clear();
            }
    }

    qint64 Remaining() const { return m_data.size() - m_pos; }
    // One failure is permanent: later calls return false even if enough bytes remain for them. The
    // position does not move here; callers advance it themselves.
    bool Need(qint64 n)
    {
        if (m_ok && n >= 0 && Remaining() >= n)
            return true;
        m_ok = false;
        return false;
    }
    qint32 I32()
    {
        if (!Need(4))
            return 0;
        m_pos += 4;
        return qFromLittleEndian<qint32>(m_data.constData() + m_pos - 4);
    }
    quint16 U16()
    {
        if (!Need(2))
            return 0;
        m_pos += 2;
        return qFromLittleEndian<quint16>(m_data.constData() + m_pos - 2);
    }
    quint8 U8()
    {
        if (!Need(1))
            return 0;
        return quint8(m_data[m_pos++]);
    }
    TRect Rect()
    {
        TRect r;
        r.Left = I32();
        r.Top = I32();
        r.Right = I32();
        r.Bottom = I32();
        return r;
    }

    const QByteArray& m_data;
    TReportControl* m_control;
    TStreamText m_textCode;
    qint64 m_pos = 0;
    bool m_ok = true;
};

std::optional<TTemplate> ReadTemplate(QIODevice& stream, qint64 position, TReportControl* control, TStreamText text)
{
    if (!stream.seek(position))
        return std::nullopt;
    // Takes everything to the end of the stream, because the template's length is not known
    // beforehand. The array must live as long as the reader that refers to it.
    const QByteArray data = stream.readAll();
    TTemplateReader reader(data, control, text);
    std::optional<TTemplate> t = reader.Read();
    // Steps back to the first byte after the template: a start at 100 and 500 bytes consumed give
    // 600. After a failed parse the stream stays where readAll left it.
    if (t)
        stream.seek(position + reader.Consumed());
    return t;
}

namespace {
// Collects the whole template in memory, so nothing reaches the stream until every field has been
// encoded.
class TWriter {
public:
    explicit TWriter(TStreamText text) : m_textCode(text) {}
    void I32(qint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        m_out.append(b, 4);
    }
    void U16(quint16 v)
    {
        char b[2];
        qToLittleEndian(v, b);
        m_out.append(b, 2);
    }
    void U8(quint8 v) { m_out.append(char(v)); }
    void Rect(const TRect& r)
    {
        I32(r.Left);
        I32(r.Top);
        I32(r.Right);
        I32(r.Bottom);
    }
    void Text(const QString& text)
    {
        // Encoded before the length is written, since the length must count the encoded bytes. The
        // limit passed here is the one the reader enforces.
        const QByteArray bytes = m_textCode == TStreamText::Gbk ? ToGbk(text, kMaxCellTextBytes)
                                                                : ToGb18030(text, kMaxCellTextBytes);
        I32(qint32(bytes.size()));
        m_out.append(bytes);
    }
    void Bytes(const char* data, qsizetype size) { m_out.append(data, size); }
    const QByteArray& Out() const { return m_out; }

private:
    TStreamText m_textCode;
    QByteArray m_out;
};
} // namespace

bool WriteTemplate(QIODevice& stream, qint64 position, const TTemplatePage& h, const TReportLines& lines,
                   TStreamText text, const TCellTextOf& cellText)
{
    // References are written by position, found here rather than trusted
    // from the numbering fields.
    QHash<const TReportCell*, QPair<int, int>> where;
    for (size_t i = 0; i < lines.size(); ++i)
        for (int j = 0; j < lines[i]->CellCount(); ++j)
            where.insert(lines[i]->Cell(j), qMakePair(int(i), j));

    TWriter w(text);
    // With this tag every cell must carry a display format and a picture flag, even if empty or
    // zero.
    w.U16(kTemplateTag3);
    w.I32(h.Zoom);
    w.I32(h.PageWidth);
    w.I32(h.PageHeight);
    w.I32(h.LeftMargin);
    w.I32(h.TopMargin);
    w.I32(h.RightMargin);
    w.I32(h.BottomMargin);
    w.I32(h.LeftMarginMM);
    w.I32(h.TopMarginMM);
    w.I32(h.RightMarginMM);
    w.I32(h.BottomMarginMM);
    w.U8(h.ReservedFlag);
    w.I32(h.ReservedValue1);
    w.I32(h.ReservedValue2);
    w.I32(qint32(lines.size()));
    // All counts come before the first line, because the reader creates every cell before it fills
    // any.
    for (const auto& line : lines)
        w.I32(line->CellCount());
    for (const auto& line : lines) {
        w.I32(line->Index);
        w.I32(line->MinHeight);
        w.I32(line->DragHeight);
        w.I32(line->LineTop());
        w.Rect(line->LineRect);
        for (const auto& c : line->Cells) {
            const TReportCell& cell = *c;
            w.I32(cell.TextMargin);
            w.I32(cell.CellIndex);
            w.I32(cell.CellLeft());
            w.I32(cell.CellWidth());
            w.Rect(cell.CellRect);
            w.Rect(cell.TextRect);
            w.I32(cell.MinCellHeight);
            w.I32(cell.RequiredHeight);
            w.I32(cell.TextHeight);
            w.U8(cell.LeftLine());
            w.I32(cell.LeftLineWidth());
            w.U8(cell.TopLine());
            w.I32(cell.TopLineWidth());
            w.U8(cell.RightLine());
            w.I32(cell.RightLineWidth());
            w.U8(cell.BottomLine());
            w.I32(cell.BottomLineWidth());
            w.I32(cell.Diagonal);
            w.I32(qint32(cell.TextColor));
            w.I32(qint32(cell.BackColor));
            w.I32(cell.HorzAlign);
            w.I32(cell.VertAlign);
            // A cellText callback replaces the text only in the output; the cell and its stored
            // heights stay as they are.
            w.Text(cellText ? cellText(cell) : cell.CellText());
            w.Text(cell.DispFormat());
            // An empty picture is written as flag 0. With flag 1 and no image bytes, the reader
            // would take the font that follows for a picture.
            const bool picture = cell.HasBitmap && !cell.Bitmap.IsEmpty();
            w.U8(picture);
            if (picture)
                w.Bytes(cell.Bitmap.Bmp().constData(), cell.Bitmap.Bmp().size());
            w.Bytes(cell.LogFont().Data(), TLogFont::kSize);
            // A master outside the given lines becomes -1, -1, so its slave is stored as an
            // ordinary cell.
            const auto master = cell.OwnerCell() ? where.value(cell.OwnerCell(), qMakePair(-1, -1))
                                                 : qMakePair(-1, -1);
            w.I32(master.first);
            w.I32(master.second);
            QList<QPair<int, int>> slaves;
            // Slaves outside the given lines are skipped, and the count is taken from the filtered
            // list so that it matches the pairs that follow.
            for (const TReportCell* slave : cell.SlaveCells())
                if (where.contains(slave))
                    slaves << where.value(slave);
            w.I32(qint32(slaves.size()));
            for (const auto& [l, i] : slaves) {
                w.I32(l);
                w.I32(i);
            }
        }
    }
    w.I32(h.PaperSize);
    w.I32(h.PaperOrientation);
    w.I32(h.PaperLength);
    w.I32(h.PaperWidth);
    w.I32(h.TailLineIndex);
    // If the seek fails nothing is written, and a short write counts as failure.
    return stream.seek(position) && stream.write(w.Out()) == w.Out().size();
}
