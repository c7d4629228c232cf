#pragma once
// The report template stream: the one byte layout in which templates are
// stored in the database, kept in ".Rep" files and held as the filled pages
// of a preview. Little-endian throughout; texts in GBK without a closing
// zero; cells merged across lines refer to each other by (line, cell)
// position, so references may point forward.
//
// Three versions, told apart by the first two bytes: 0xAA55 (no display
// formats, no pictures), 0xAA56 (display formats), 0xAA57 (display formats,
// a picture flag and the picture). Writers always write 0xAA57.
//
// One reader serves the design control and the report run-time. It checks
// every read and builds the lines completely before a caller replaces its
// own, so a refused stream leaves the caller's template as it was.
#include "ReportModelUnit.h"

#include <functional>
#include <optional>

class QIODevice;

inline constexpr quint16 kTemplateTag1 = 0xAA55;
inline constexpr quint16 kTemplateTag2 = 0xAA56;
inline constexpr quint16 kTemplateTag3 = 0xAA57;

// The fields a template stream carries around its lines (header and
// trailer): the page and its margins in page pixels, the margins as the user
// entered them in millimetres, three reserved values kept as read, the paper
// in a printer's device-mode terms (see QZPrinters.h) and, on a filled page,
// the index of the first line after the data rows. The design control and
// the run-time hold them as their own fields.
struct TTemplatePage {
    int Zoom = 100; // percent
    int PageWidth = 0;
    int PageHeight = 0;
    int LeftMargin = 0; // from each paper edge
    int TopMargin = 0;
    int RightMargin = 0;
    int BottomMargin = 0;
    int LeftMarginMM = 20;
    int TopMarginMM = 20;
    int RightMarginMM = 10;
    int BottomMarginMM = 15;
    quint8 ReservedFlag = 1;
    int ReservedValue1 = 2000;
    int ReservedValue2 = 1;
    int PaperSize = 0; // 256: a size of the user's own
    int PaperOrientation = 0; // 1 portrait, 2 landscape
    int PaperLength = 0; // tenths of a millimetre
    int PaperWidth = 0;
    int TailLineIndex = 0;
};

// How a stream holds its texts: stored templates in GBK, as they always have
// been; the filled pages that the run-time keeps in memory in GB 18030,
// GBK's superset, so that no value loses a character GBK cannot hold.
enum class TStreamText { Gbk, Gb18030 };

struct TTemplate {
    quint16 Tag = kTemplateTag3;
    TTemplatePage Page;
    TReportLines Lines; // with the fields as stored; not laid out
};

// Reads the stream at `position`; the lines belong to `control` (none for
// the run-time). Nothing (the caller shows its "格式不正确") when the tag is
// none of the three, the stream ends early, a count is negative or more
// than the remaining bytes can hold, a text or format is longer than 3000
// bytes, a reference lies outside the table, the merge links disagree (a
// slave its master does not list, a cell listed twice, a cell that is
// master and slave, or its own master), or a picture's headers do not fit.
// On success the stream stands after the trailer.
std::optional<TTemplate> ReadTemplate(QIODevice& stream, qint64 position, TReportControl* control = nullptr,
                                     TStreamText text = TStreamText::Gbk);

// The text written for a cell in place of its own (a filled page writes its
// page numbers and sums so).
using TCellTextOf = std::function<QString(const TReportCell& cell)>;

// Writes tag 0xAA57, the page's header, the lines and its trailer at
// `position`; false when the device refused a write.
bool WriteTemplate(QIODevice& stream, qint64 position, const TTemplatePage& page, const TReportLines& lines,
                   TStreamText text = TStreamText::Gbk, const TCellTextOf& cellText = {});
