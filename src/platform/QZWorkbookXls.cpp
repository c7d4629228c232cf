// The compound form of a workbook: the BIFF8 records of the stream
// "Workbook" in a compound file (QZCompoundFile.h), or the BIFF5 records of
// the stream "Book" of Excel 5 and 95 (texts in the workbook's code page,
// no shared strings). Only what a sheet's
// values need is read: from the workbook globals the date system, the
// number formats and cell styles, the shared strings and the sheet list;
// from the first worksheet its value records (numbers, texts, Booleans,
// errors and the results formulas keep). The size the sheet declares is not
// trusted: its cells say how large it is.
#include "QZWorkbookCells.h"

#include "QZCompoundFile.h"

#include <QFile>
#include <QHash>
#include <QStringDecoder>
#include <QtEndian>

#include <cstring>
#include <vector>

using namespace QZWorkbook;

namespace {

// The record types the reader acts on. Both loops pass over other types by their length alone, so
// a new type matters only once a case is added for it. BIFF5 and BIFF8 share these numbers; where
// their texts differ, TXlsReader::Text decides.
enum : quint16 {
    rFormula = 0x0006,
    rEof = 0x000A,
    rCodePage = 0x0042,
    rDateMode = 0x0022,
    rFilePass = 0x002F,
    rContinue = 0x003C,
    rBoundSheet = 0x0085,
    rMulRk = 0x00BD,
    rRString = 0x00D6,
    rXf = 0x00E0,
    rSst = 0x00FC,
    rLabelSst = 0x00FD,
    rNumber = 0x0203,
    rLabel = 0x0204,
    rBoolErr = 0x0205,
    rString = 0x0207,
    rRk = 0x027E,
    rFormat = 0x041E,
    rBof = 0x0809,
};

// Two versions and two substream kinds: the pair of 16-bit words that opens the body of a BOF
// record. Bof compares both.
constexpr quint16 kBiff8 = 0x0600;
constexpr quint16 kBiff5 = 0x0500;
constexpr quint16 kGlobals = 0x0005;
constexpr quint16 kWorksheet = 0x0010;

quint16 U16(const char* p) { return qFromLittleEndian<quint16>(p); }
quint32 U32(const char* p) { return qFromLittleEndian<quint32>(p); }

// The bytes are brought into the machine's order as an integer and then copied with memcpy. A cast
// pointer would break the aliasing rules and might be misaligned.
double F64(const char* p)
{
    const quint64 bits = qFromLittleEndian<quint64>(p);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// An RK number: 30 bits of an integer or of a double's top, perhaps / 100.
double RkValue(quint32 rk)
{
    double v;
    if (rk & 2) {
        // Bit 1 marks an integer. The signed shift drops the two flag bits and keeps the sign:
        // 49383 is 12345 * 4 + 3, so it gives 12345 here and, with bit 0 also set, 123.45 in the
        // end.
        v = double(qint32(rk) >> 2);
    } else {
        // The flag bits are masked out so that they do not leak into the fraction, and the low 34
        // bits stay zero: 0x3FF00000 becomes 0x3FF0000000000000, which is 1.0.
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&v, &bits, sizeof v);
    }
    return (rk & 1) ? v / 100 : v;
}

// Serves both BOOLERR cells and formula results. An unknown code still shows as an error, not as
// an empty cell.
QString ErrorText(quint8 code)
{
    switch (code) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    case 0x2A: return QStringLiteral("#N/A");
    default: return QStringLiteral("#N/A");
    }
}

// Body is a view into the stream, not a copy, so it holds only while that byte array lives
// unchanged.
struct TRecord {
    quint16 Type = 0;
    QByteArrayView Body;
};

// The records of the stream from a position on.
class TRecords {
public:
    TRecords(const QByteArray& stream, qint64 at) : m_stream(stream), m_at(at) {}
    // The next record; false at the end of the stream or when a record's
    // length runs past it (Damaged tells which).
    bool Next(TRecord& r)
    {
        // Stopping exactly on a record's boundary is a clean end. Fewer than four bytes left, or a
        // start position beyond the stream, counts as damage.
        if (m_at == m_stream.size())
            return false;
        if (m_at < 0 || m_at + 4 > m_stream.size()) {
            m_damaged = true;
            return false;
        }
        r.Type = U16(m_stream.constData() + m_at);
        const quint16 length = U16(m_stream.constData() + m_at + 2);
        // A record takes 4 + length bytes: at position 100 of a 120-byte stream a length of 16
        // just fits and 17 is damage. The position stays put on failure, but r.Type has already
        // been overwritten.
        if (m_at + 4 + length > m_stream.size()) {
            m_damaged = true;
            return false;
        }
        r.Body = QByteArrayView(m_stream.constData() + m_at + 4, length);
        m_at += 4 + length;
        return true;
    }
    // The CONTINUE records that follow, taken.
    std::vector<QByteArrayView> Continues()
    {
        std::vector<QByteArrayView> parts;
        // A record of its own, so the caller's current record stays intact while the continuations
        // are gathered.
        TRecord r;
        for (;;) {
            // Next has already moved past a record by the time its type is known. The saved
            // position lets the first record that is no continuation go back to the caller's loop.
            const qint64 at = m_at;
            if (!Next(r) || r.Type != rContinue) {
                m_at = at;
                m_damaged = false; // the next Next() finds it again
                return parts;
            }
            parts.push_back(r.Body);
        }
    }
    bool Damaged() const { return m_damaged; }

private:
    const QByteArray& m_stream;
    qint64 m_at;
    bool m_damaged = false;
};

// A record's body and its CONTINUE records read as one, with the rule of
// texts split between them: where a text's characters go on in the next
// record, that record starts with a flags byte that says anew whether they
// are one byte (Latin-1) or two (UTF-16) each.
class TPieces {
public:
    TPieces(QByteArrayView first, std::vector<QByteArrayView> more = {}) : m_parts(std::move(more))
    {
        m_parts.insert(m_parts.begin(), first);
    }
    bool Ok() const { return m_ok; }
    // Moves on over used-up and empty parts while it asks. It crosses into the next record without
    // taking a flags byte, which is right between fields and between strings; inside a run of
    // characters, Chars makes the crossing itself.
    bool AtEnd()
    {
        while (m_part < m_parts.size() && m_at == m_parts[m_part].size()) {
            ++m_part;
            m_at = 0;
        }
        return m_part == m_parts.size();
    }
    quint8 U8()
    {
        // A read past the end gives 0 and clears m_ok, which is never set again. Callers can
        // therefore read several fields in a row and test Ok once.
        if (AtEnd()) {
            m_ok = false;
            return 0;
        }
        return quint8(m_parts[m_part][m_at++]);
    }
    quint16 U16()
    {
        // The low half is read in a statement of its own because the order of two reads within one
        // expression is not fixed. The halves may lie in different records.
        const quint16 lo = U8();
        return quint16(lo | (U8() << 8));
    }
    quint32 U32()
    {
        const quint32 lo = U16();
        return lo | (quint32(U16()) << 16);
    }
    void Skip(qint64 n)
    {
        while (n > 0 && m_ok) {
            if (AtEnd()) {
                m_ok = false;
                return;
            }
            // One step goes no further than the current record: skipping 10 bytes with 4 left
            // takes 4 here and 6 from the next.
            const qint64 step = qMin<qint64>(n, m_parts[m_part].size() - m_at);
            m_at += step;
            n -= step;
        }
    }
    // `count` characters, the first of them `wide` or not.
    QString Chars(int count, bool wide)
    {
        QString out;
        out.reserve(count);
        while (count > 0 && m_ok) {
            if (m_part >= m_parts.size()) {
                m_ok = false;
                break;
            }
            // Tested before any copying, since a string's header can end exactly at a record's
            // end. Calling AtEnd here instead would step over the boundary and leave the flags
            // byte to be read as a character.
            if (m_at == m_parts[m_part].size()) {
                if (++m_part >= m_parts.size()) {
                    m_ok = false;
                    break;
                }
                m_at = 0;
                const QByteArrayView next = m_parts[m_part];
                if (next.isEmpty()) {
                    m_ok = false;
                    break;
                }
                // The width can change in mid-text: of five wide characters with 6 bytes left,
                // three are read here, and if the next record opens with 0, the other two take one
                // byte each.
                wide = (quint8(next[0]) & 1) != 0;
                m_at = 1;
                continue;
            }
            const QByteArrayView part = m_parts[m_part];
            const qint64 bytes = part.size() - m_at;
            const int n = int(qMin<qint64>(count, wide ? bytes / 2 : bytes));
            if (n == 0) { // half a character at a record's end
                m_ok = false;
                break;
            }
            const char* p = part.data() + m_at;
            for (int i = 0; i < n; ++i)
                out += wide ? QChar(::U16(p + 2 * i)) : QChar(quint8(p[i]));
            m_at += wide ? 2 * n : n;
            count -= n;
        }
        return out;
    }
    QByteArray Raw(int count)
    {
        // Goes through U8, so a BIFF5 text runs on into the next record with no flags byte
        // between.
        QByteArray out;
        while (count-- > 0 && m_ok)
            out.append(char(U8()));
        return out;
    }
    // An XLUnicodeString (16-bit count) or its rich and extended forms.
    QString String(bool shortCount = false)
    {
        // The order of reading is the layout: both sizes of the trailing data stand before the
        // characters, the data itself after them. That data is not used but must be skipped, or
        // the next shared string would start at the wrong byte.
        const int count = shortCount ? U8() : U16();
        const quint8 flags = U8();
        const int runs = (flags & 0x08) ? U16() : 0;
        // Kept in 64 bits because a 32-bit size from the file may not fit an int.
        const qint64 extended = (flags & 0x04) ? qint64(U32()) : 0;
        if (!m_ok)
            return {};
        QString text = Chars(count, (flags & 0x01) != 0);
        Skip(qint64(runs) * 4);
        Skip(extended);
        return m_ok ? text : QString();
    }

private:
    std::vector<QByteArrayView> m_parts;
    size_t m_part = 0;
    qint64 m_at = 0;
    bool m_ok = true;
};

// Reads one workbook in two passes. Globals gathers the code page, date system, style kinds and
// shared strings, and Sheet relies on them to turn cells into texts, so the order is fixed. These
// members are not reset between reads; ReadXlsSheet makes a new reader for each file.
class TXlsReader {
public:
    bool Read(const QString& path, TWorkbookSheet& sheet, QString* error)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return Fail(error, QStringLiteral("the file cannot be read"));
        // The size is tested before readAll, so an oversized file is never loaded.
        if (f.size() > kMaxCompoundBytes)
            return Fail(error, QStringLiteral("the workbook holds more than any sheet read here"));
        const QByteArray file = f.readAll();
        QByteArray stream;
        QString why;
        // "Workbook" goes first, so a file that holds both streams is read as BIFF8. If neither
        // can be read, the reason reported is that of the first attempt.
        if (!ReadCompoundStream(file, QStringLiteral("Workbook"), &stream, &why)) {
            if (!ReadCompoundStream(file, QStringLiteral("Book"), &stream))
                return Fail(error, why);
            m_biff5 = true;
        }
        qint64 sheetAt = -1;
        if (!Globals(stream, &sheet.Name, &sheetAt, &why))
            return Fail(error, why);
        TSheetBuilder builder;
        if (!Sheet(stream, sheetAt, builder, &why))
            return Fail(error, why);
        // Reached only when both passes succeed, so a failed read hands over no cells. The sheet's
        // name may have been set by then.
        builder.Finish(sheet);
        return true;
    }

private:
    static bool Fail(QString* error, const QString& why)
    {
        if (error)
            *error = why;
        return false;
    }

    bool Bof(const TRecord& r, quint16 kind) const
    {
        // The version must fit the stream the records came from: a BIFF8 BOF inside "Book" is
        // refused.
        return r.Type == rBof && r.Body.size() >= 4 && U16(r.Body.data()) == (m_biff5 ? kBiff5 : kBiff8)
               && U16(r.Body.data() + 2) == kind;
    }

    // A text of the workbook: BIFF8's XLUnicodeString, or BIFF5's bytes in
    // the code page with a count of 8 or 16 bits.
    QString Text(TPieces& p, bool shortCount = false) const
    {
        if (!m_biff5)
            return p.String(shortCount);
        const int count = shortCount ? p.U8() : p.U16();
        const QByteArray bytes = p.Raw(count);
        if (m_codePage.isEmpty())
            return QString::fromLatin1(bytes);
        // A code page the decoder does not know falls back to Latin-1, which maps each byte to one
        // character, so the text still comes through.
        QStringDecoder decode(m_codePage.constData());
        return decode.isValid() ? decode.decode(bytes) : QString::fromLatin1(bytes);
    }

    void SetCodePage(quint16 page)
    {
        switch (page) {
        case 1200: m_codePage.clear(); break; // BIFF8's own UTF-16
        case 367: m_codePage = "US-ASCII"; break;
        case 936: m_codePage = "GBK"; break;
        case 950: m_codePage = "Big5"; break;
        case 10000:
        case 32768: m_codePage = "macintosh"; break;
        case 65001: m_codePage = "UTF-8"; break;
        // Page 1251 becomes "windows-1251". The name need not exist, since Text checks the decoder
        // before using it.
        default: m_codePage = "windows-" + QByteArray::number(page); break;
        }
    }

    bool Globals(const QByteArray& stream, QString* name, qint64* sheetAt, QString* why)
    {
        TRecords records(stream, 0);
        TRecord r;
        if (!records.Next(r) || !Bof(r, kGlobals)) {
            *why = QStringLiteral("not a BIFF5 or BIFF8 workbook");
            return false;
        }
        QHash<int, TNumberKind> formats;
        std::vector<int> xfFormats;
        while (records.Next(r) && r.Type != rEof) {
            const char* b = r.Body.data();
            const qint64 n = r.Body.size();
            switch (r.Type) {
            // What follows this record is encrypted, so reading on would only give nonsense.
            case rFilePass: *why = QStringLiteral("the workbook is protected"); return false;
            case rDateMode:
                if (n >= 2)
                    m_date1904 = U16(b) == 1;
                break;
            case rCodePage:
                // Acts on the BIFF5 texts read after it, such as format codes and sheet names, so
                // the records must be handled in stream order.
                if (n >= 2)
                    SetCodePage(U16(b));
                break;
            case rFormat:
                if (n >= 2) {
                    TPieces p(r.Body.sliced(2));
                    // A format code's length has 8 bits in BIFF5 and 16 in BIFF8, which is why
                    // m_biff5 itself serves as the shortCount argument.
                    const QString code = Text(p, m_biff5);
                    if (p.Ok())
                        formats.insert(U16(b), KindOfFormatCode(code));
                }
                break;
            case rXf:
                // Cells name their style by its position among the XF records, so the order of
                // this list must be kept.
                if (n >= 4)
                    xfFormats.push_back(U16(b + 2));
                break;
            case rSst:
                // The continuations are taken here, together with their record. Left to the loop
                // they would be passed over, and the strings in them lost.
                if (!SharedStrings(r.Body, records.Continues())) {
                    *why = QStringLiteral("the shared strings are damaged");
                    return false;
                }
                break;
            case rBoundSheet:
                // The first worksheet in the workbook's order (charts and
                // macro sheets hold no cells).
                if (*sheetAt < 0 && n >= 8 && quint8(b[5]) == 0) {
                    TPieces p(r.Body.sliced(6));
                    *name = Text(p, true);
                    *sheetAt = U32(b);
                }
                break;
            default: break;
            }
        }
        // Both tests are needed. A stream that stops neatly between records is not Damaged, but
        // its last record is no EOF; a cut-off record may carry the EOF type, and then only
        // Damaged tells.
        if (records.Damaged() || r.Type != rEof) {
            *why = QStringLiteral("the workbook globals are damaged");
            return false;
        }
        if (*sheetAt < 0) {
            *why = QStringLiteral("no worksheet");
            return false;
        }
        // Styles are resolved after the loop, when the FORMAT records have all been seen. A format
        // the file defines itself wins over the built-in one with the same id.
        m_xfKinds.reserve(xfFormats.size());
        for (int id : xfFormats)
            m_xfKinds.push_back(formats.contains(id) ? formats.value(id) : KindOfBuiltInFormat(id));
        return true;
    }

    bool SharedStrings(QByteArrayView body, std::vector<QByteArrayView> continues)
    {
        TPieces p(body, std::move(continues));
        p.U32(); // references in the workbook
        const quint32 unique = p.U32();
        // The count is the file's word: reserve no more than the bytes hold.
        m_shared.reserve(qsizetype(qMin<quint64>(unique, quint64(body.size()) / 3 + 1)));
        // AtEnd also moves to the next record between two strings. A table shorter than its count
        // is accepted; a cell that asks for a missing string is refused later, in Sheet.
        for (quint32 i = 0; i < unique && p.Ok() && !p.AtEnd(); ++i)
            m_shared << p.String();
        return p.Ok();
    }

    TNumberKind KindOf(const char* b) const
    {
        // The style index follows the row and column, two bytes each. An index beyond the list is
        // shown as a plain number.
        const quint16 xf = U16(b + 4);
        return xf < m_xfKinds.size() ? m_xfKinds[xf] : TNumberKind::Number;
    }

    bool Sheet(const QByteArray& stream, qint64 at, TSheetBuilder& builder, QString* why)
    {
        TRecords records(stream, at);
        TRecord r;
        // The offset comes from the sheet list in the globals and must land on a worksheet's BOF.
        // A wrong one is refused here, before any cell is read.
        if (!records.Next(r) || !Bof(r, kWorksheet)) {
            *why = QStringLiteral("the first worksheet cannot be read");
            return false;
        }
        // A chart drawn on the sheet is a substream of its own inside it.
        int depth = 1;
        // The cell of a formula whose text result comes in the next STRING record.
        int pendingRow = -1, pendingColumn = -1;
        bool ok = true;
        // A lambda cannot return from Sheet, so a refusal is noted in ok, which the loops test
        // before they go on.
        auto set = [&](int row, int column, const QString& text) {
            if (!builder.Set(row, column, text)) {
                *why = QStringLiteral("the workbook holds more than any sheet read here");
                ok = false;
            }
        };
        while (ok && records.Next(r)) {
            if (r.Type == rBof) {
                ++depth;
                continue;
            }
            if (r.Type == rEof) {
                if (--depth == 0)
                    break;
                continue;
            }
            // Cells of a nested substream are not cells of this sheet; without this test a chart's
            // own numbers could overwrite them.
            if (depth != 1)
                continue;
            const char* b = r.Body.data();
            const qint64 n = r.Body.size();
            if (r.Type == rString) {
                TPieces p(r.Body, records.Continues());
                const QString text = Text(p);
                if (!p.Ok()) {
                    *why = QStringLiteral("a formula's text is damaged");
                    return false;
                }
                // A STRING record with no formula waiting for it is read and dropped.
                if (pendingRow >= 0)
                    set(pendingRow, pendingColumn, text);
                pendingRow = -1;
                continue;
            }
            // The six bytes are the row, the column and the style index, and this test makes the
            // reads below valid. Each case then checks the longer body it needs.
            if (n < 6 || !(r.Type == rNumber || r.Type == rRk || r.Type == rMulRk || r.Type == rLabelSst
                           || r.Type == rLabel || r.Type == rRString || r.Type == rBoolErr || r.Type == rFormula))
                continue;
            const int row = U16(b);
            const int column = U16(b + 2);
            if (column >= kMaxColumns) {
                *why = QStringLiteral("a cell beyond the last column");
                return false;
            }
            switch (r.Type) {
            case rNumber:
                if (n >= 14)
                    set(row, column, NumberText(F64(b + 6), KindOf(b), m_date1904));
                break;
            case rRk:
                if (n >= 10)
                    set(row, column, NumberText(RkValue(U32(b + 6)), KindOf(b), m_date1904));
                break;
            case rMulRk:
                // After row and first column come six bytes per cell, a style and an RK number,
                // and at the end the last column in two bytes. With n = 24 the bound is 22, so i =
                // 0, 1 and 2 pass: three cells in adjoining columns.
                for (qint64 i = 0; 4 + (i + 1) * 6 <= n - 2 && ok; ++i) {
                    const char* cell = b + 4 + i * 6;
                    const quint16 xf = U16(cell);
                    const TNumberKind kind = xf < m_xfKinds.size() ? m_xfKinds[xf] : TNumberKind::Number;
                    if (column + i >= kMaxColumns) {
                        *why = QStringLiteral("a cell beyond the last column");
                        return false;
                    }
                    set(row, int(column + i), NumberText(RkValue(U32(cell + 2)), kind, m_date1904));
                }
                break;
            case rLabelSst:
                if (n >= 10) {
                    const quint32 index = U32(b + 6);
                    // Checked before the lookup, because QStringList::at needs a valid index.
                    if (index >= quint32(m_shared.size())) {
                        *why = QStringLiteral("a shared string that is not there");
                        return false;
                    }
                    set(row, column, m_shared.at(index));
                }
                break;
            case rLabel:
            case rRString: {
                // The text starts after the row, column and style. Formatting runs behind the text
                // of an RSTRING record are not read.
                TPieces p(r.Body.sliced(6));
                const QString text = Text(p);
                if (p.Ok())
                    set(row, column, text);
                break;
            }
            case rBoolErr:
                // Byte 7 says what byte 6 means: 7 with the flag set is #DIV/0!, 1 without it is
                // TRUE.
                if (n >= 8)
                    set(row, column, b[7] ? ErrorText(quint8(b[6]))
                                          : (b[6] ? QStringLiteral("TRUE") : QStringLiteral("FALSE")));
                break;
            case rFormula:
                if (n < 20)
                    break;
                // A new formula cancels one still waiting, so a later text cannot land in the
                // wrong cell.
                pendingRow = -1;
                // The eight bytes from offset 6 are a double unless their top 16 bits are 0xFFFF.
                // As a double that would be NaN, so no ordinary number is mistaken for it.
                // Otherwise byte 6 gives the kind of result and byte 8 a Boolean or an error code.
                if (U16(b + 12) != 0xFFFF) {
                    set(row, column, NumberText(F64(b + 6), KindOf(b), m_date1904));
                } else {
                    switch (quint8(b[6])) {
                    case 0:
                        pendingRow = row;
                        pendingColumn = column;
                        break;
                    case 1: set(row, column, b[8] ? QStringLiteral("TRUE") : QStringLiteral("FALSE")); break;
                    case 2: set(row, column, ErrorText(quint8(b[8]))); break;
                    default: break; // an empty text
                    }
                }
                break;
            default: break;
            }
        }
        if (!ok)
            return false;
        // A depth above zero means the stream ended before the sheet's closing EOF.
        if (records.Damaged() || depth != 0) {
            *why = QStringLiteral("the worksheet is damaged");
            return false;
        }
        return true;
    }

    QStringList m_shared;
    std::vector<TNumberKind> m_xfKinds;
    bool m_date1904 = false;
    bool m_biff5 = false;
    QByteArray m_codePage = "windows-1252"; // of BIFF5's texts; empty for Latin-1
};

} // namespace

bool ReadXlsSheet(const QString& path, TWorkbookSheet& sheet, QString* error)
{
    return TXlsReader().Read(path, sheet, error);
}
