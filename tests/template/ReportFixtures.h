#pragma once
// Small templates for the tests of the template engine: tables built through
// the model, streams as bytes, and hand-written streams of every version for
// what the program's own writer never produces.
#include "QZGbkText.h"
#include "QZPrinters.h"
#include "ReportControlUnit.h"

#include <QBuffer>
#include <QtEndian>

#include <memory>
#include <optional>

// Every test runs without a printer unless it installs one.
inline std::unique_ptr<TScopedPrinterService> NoPrinter()
{
    return std::make_unique<TScopedPrinterService>(std::make_unique<TNoPrinterService>());
}

inline QByteArray Save(TReportControl& control)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    control.SaveToStream(buffer, 0);
    return bytes;
}

inline bool Load(TReportControl& control, const QByteArray& bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return control.LoadFromStream(buffer, 0);
}

// Appends a line of `cells` equal cells across `width` from the left margin.
inline TReportLine& AddLine(TReportControl& control, int cells, int width)
{
    auto line = std::make_unique<TReportLine>();
    line->ReportControl = &control;
    line->CreateLine(control.LeftMargin, cells, width);
    control.LineList.push_back(std::move(line));
    return *control.LineList.back();
}

inline TReportCell* CellAt(TReportControl& control, int line, int cell)
{
    return control.LineList[size_t(line)]->Cell(cell);
}

// Lines of `n` text lines ("1", "2", ...) separated by CR LF.
inline QString TextLines(int n)
{
    QStringList lines;
    for (int i = 1; i <= n; ++i)
        lines << QString::number(i);
    return lines.join(QStringLiteral("\r\n"));
}

// A 3 × 3 table whose first column is one cell over the three lines (a
// master in line 0 with forward references to lines 1 and 2), texts in the
// others.
inline void BuildMergedTable(TReportControl& control)
{
    for (int i = 0; i < 3; ++i)
        AddLine(control, 3, 300);
    TReportCell* master = CellAt(control, 0, 0);
    master->SetCellText(QStringLiteral("合并"));
    master->AddSlave(CellAt(control, 1, 0));
    master->AddSlave(CellAt(control, 2, 0));
    CellAt(control, 0, 1)->SetCellText(QStringLiteral("房号"));
    CellAt(control, 1, 2)->SetCellText(QStringLiteral("#M.ROOM_ID"));
    CellAt(control, 2, 1)->SetDispFormat(QStringLiteral("0.00"));
    CellAt(control, 2, 2)->Diagonal = 0x101;
    control.UpdateLines();
}

// Two merges side by side over three lines whose texts need more than the
// lines: the left one 84 pixels, the right one 100.
inline void BuildSideBySideMerges(TReportControl& control)
{
    for (int i = 0; i < 3; ++i)
        AddLine(control, 2, 200);
    for (int col = 0; col < 2; ++col) {
        CellAt(control, 0, col)->AddSlave(CellAt(control, 1, col));
        CellAt(control, 0, col)->AddSlave(CellAt(control, 2, col));
    }
    CellAt(control, 0, 0)->SetCellText(TextLines(5));
    CellAt(control, 0, 1)->SetCellText(TextLines(6));
    control.UpdateLines();
}

// A 24-bit BMP of w × h pixels of one colour.
inline QByteArray SolidBmp(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return Bmp24(image);
}

// Writes streams field by field, as another writer (or an older version of
// the program) could have written them.
class TStreamBytes {
public:
    TStreamBytes& I32(qint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        Bytes.append(b, 4);
        return *this;
    }
    TStreamBytes& U16(quint16 v)
    {
        char b[2];
        qToLittleEndian(v, b);
        Bytes.append(b, 2);
        return *this;
    }
    TStreamBytes& U8(quint8 v)
    {
        Bytes.append(char(v));
        return *this;
    }
    TStreamBytes& Raw(const QByteArray& b)
    {
        Bytes.append(b);
        return *this;
    }
    QByteArray Bytes;
};

struct TCellSpec {
    QByteArray Text;
    QByteArray Format;
    QByteArray Picture;     // a BMP image; written with the flag when not empty (version 3)
    int MasterLine = -1;
    int MasterCell = -1;
    QList<QPair<int, int>> Slaves;
    std::optional<qint32> TextLength; // written instead of the text's length
};
using TLineSpec = QList<TCellSpec>;

// A template stream of the given version (tag) with the given lines, page
// 758 × 1037 and the new template's margins; cells 100 pixels wide.
inline QByteArray SpecStream(quint16 tag, const QList<TLineSpec>& lines)
{
    TStreamBytes s;
    s.U16(tag).I32(100).I32(758).I32(1037).I32(77).I32(77).I32(38).I32(58).I32(20).I32(20).I32(10).I32(15);
    s.U8(1).I32(2000).I32(1).I32(qint32(lines.size()));
    for (const TLineSpec& line : lines)
        s.I32(qint32(line.size()));
    const TLogFont font = TLogFont::Default();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        s.I32(qint32(i)).I32(20).I32(0).I32(77 + 20 * qint32(i)).I32(0).I32(0).I32(0).I32(0);
        for (qsizetype j = 0; j < lines[i].size(); ++j) {
            const TCellSpec& c = lines[i][j];
            s.I32(5).I32(qint32(j)).I32(77 + 100 * qint32(j)).I32(100);
            for (int k = 0; k < 8; ++k)
                s.I32(0);
            s.I32(0).I32(20).I32(0);
            for (int k = 0; k < 4; ++k)
                s.U8(1).I32(1);
            s.I32(0).I32(0).I32(0xFFFFFF).I32(0).I32(1);
            s.I32(c.TextLength.value_or(qint32(c.Text.size()))).Raw(c.Text);
            if (tag != kTemplateTag1)
                s.I32(qint32(c.Format.size())).Raw(c.Format);
            if (tag == kTemplateTag3) {
                s.U8(c.Picture.isEmpty() ? 0 : 1);
                s.Raw(c.Picture);
            }
            s.Raw(QByteArray(font.Data(), TLogFont::kSize));
            s.I32(c.MasterLine).I32(c.MasterCell).I32(qint32(c.Slaves.size()));
            for (const auto& [l, k] : c.Slaves)
                s.I32(l).I32(k);
        }
    }
    for (int k = 0; k < 5; ++k)
        s.I32(0);
    return s.Bytes;
}

inline qint32 I32At(const QByteArray& bytes, qsizetype at) { return qFromLittleEndian<qint32>(bytes.constData() + at); }

inline QByteArray WithI32At(QByteArray bytes, qsizetype at, qint32 v)
{
    qToLittleEndian(v, bytes.data() + at);
    return bytes;
}

// Where the line count and the first line's cell count stand.
inline constexpr qsizetype kLineCountAt = 55;
inline constexpr qsizetype kFirstCellCountAt = 59;
