/*
 * Packs the values of a row into consecutive bytes, a tag byte and then the payload that the tag
 * calls for, and reads them back as QVariant. The writers append to a std::string, the arena keeps
 * copies of byte runs at fixed addresses, and the reader decodes single columns on demand. The
 * bytes hold neither a column count nor an end mark, so a column is reached by skipping those
 * before it and the caller must know how many there are. A reader only points at its row, whose
 * bytes must stay in place meanwhile.
 */
#include "QZPackedRows.h"

#include <QDateTime>

#include <cstring>

namespace {


// These numbers are the stored bytes. A new tag needs a writer and a case in both SkipValue and
// GetValue, or every column after such a value is misread.
enum TTag : unsigned char {
    tNull = 0,
    tLatin1 = 1,
    tUtf16 = 2,
    tInt = 3,
    tDouble = 4,
    tFalse = 5,
    tTrue = 6,
    tDateTime = 7,
    tDate = 8,
    tTime = 9,
    tBytes = 10
};

// Seven bits a byte, lowest first, the top bit set on all but the last. 300 becomes 0xAC 0x02: its
// low seven bits 0x2C with the top bit, then 300 >> 7 = 2.
inline void PutVarint(std::string& out, quint64 v)
{
    while (v >= 0x80) {
        out.push_back(char((v & 0x7F) | 0x80));
        v >>= 7;
    }
    out.push_back(char(v));
}

// Stops only at a byte without the top bit, so p must stand at the start of a complete number; it
// is left just past it.
inline quint64 GetVarint(const char*& p)
{
    quint64 v = 0;
    int shift = 0;
    for (;;) {
        const unsigned char b = static_cast<unsigned char>(*p++);
        v |= quint64(b & 0x7F) << shift;
        if (!(b & 0x80))
            return v;
        shift += 7;
    }
}

// Moves the sign to the lowest bit so that small negative numbers stay short as varints: 0, -1, 1,
// -2 become 0, 1, 2, 3.
inline quint64 ZigZag(qint64 v) { return (quint64(v) << 1) ^ quint64(v >> 63); }
inline qint64 UnZigZag(quint64 v) { return qint64(v >> 1) ^ -qint64(v & 1); }

inline void PutInt(std::string& out, qint64 v)
{
    out.push_back(char(tInt));
    PutVarint(out, ZigZag(v));
}

inline void PutDouble(std::string& out, double d)
{
    out.push_back(char(tDouble));
    char b[8];
    // The eight bytes are copied in the machine's own order, so they are meant for reading on the
    // same kind of machine.
    std::memcpy(b, &d, 8);
    out.append(b, 8);
}

inline void PutByteRun(std::string& out, const char* data, size_t n)
{
    out.push_back(char(tBytes));
    PutVarint(out, quint64(n));
    out.append(data, n);
}

// Latin-1 one byte a character when every character fits, else UTF-16.
void PutChars(std::string& out, const char16_t* chars, qsizetype n)
{
    // Remembered so that a character above 0xFF, met at any point, can cut off the Latin-1
    // attempt, tag and length included, before the text is written again as UTF-16.
    const size_t start = out.size();
    out.push_back(char(tLatin1));
    PutVarint(out, quint64(n));
    const size_t body = out.size();
    out.resize(body + size_t(n));
    // Taken after the resize, which may move the buffer; nothing grows the string while this
    // pointer is in use.
    char* dst = out.data() + body;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = chars[i];
        if (u > 0xFF) {
            out.resize(start);
            out.push_back(char(tUtf16));
            PutVarint(out, quint64(n));
            const size_t b2 = out.size();
            out.resize(b2 + size_t(n) * 2);
            std::memcpy(out.data() + b2, chars, size_t(n) * 2);
            return;
        }
        dst[i] = char(u);
    }
}

inline void PutDay(std::string& out, qint64 julianDay)
{
    out.push_back(char(tDate));
    PutVarint(out, ZigZag(julianDay));
}

inline void PutTimeOfDay(std::string& out, int msecs)
{
    out.push_back(char(tTime));
    PutVarint(out, quint64(msecs));
}

inline void PutMoment(std::string& out, qint64 julianDay, int msecs)
{
    out.push_back(char(tDateTime));
    PutVarint(out, ZigZag(julianDay));
    PutVarint(out, quint64(msecs));
}

void PutText(std::string& out, const QString& s) { PutChars(out, reinterpret_cast<const char16_t*>(s.constData()), s.size()); }

void PutValue(std::string& out, const QVariant& v)
{
    // A null of any type is stored as the bare tag, so its type is not kept and it reads back as
    // an invalid QVariant.
    if (!v.isValid() || v.isNull()) {
        out.push_back(char(tNull));
        return;
    }
    switch (v.typeId()) {
    case QMetaType::QString: PutText(out, *static_cast<const QString*>(v.constData())); return;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    // Integers of every width share one tag and read back as qint64.
    case QMetaType::SChar: PutInt(out, v.toLongLong()); return;
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        out.push_back(char(tInt));
        PutVarint(out, ZigZag(qint64(v.toULongLong())));
        return;
    case QMetaType::Double:
    case QMetaType::Float: PutDouble(out, v.toDouble()); return;
    case QMetaType::Bool: out.push_back(char(v.toBool() ? tTrue : tFalse)); return;
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // Only the date and the time of day are stored, no time zone; GetValue builds a local
        // QDateTime from them.
        PutMoment(out, dt.date().toJulianDay(), dt.time().msecsSinceStartOfDay());
        return;
    }
    case QMetaType::QDate: PutDay(out, v.toDate().toJulianDay()); return;
    case QMetaType::QTime: PutTimeOfDay(out, v.toTime().msecsSinceStartOfDay()); return;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        PutByteRun(out, b.constData(), size_t(b.size()));
        return;
    }
    // Types without a case of their own are kept as their text and read back as a QString.
    default: PutText(out, v.toString()); return;
    }
}

// Moves p past one value without decoding it, and must step over exactly the bytes that GetValue
// would read.
inline void SkipValue(const char*& p)
{
    switch (static_cast<unsigned char>(*p++)) {
    case tLatin1:
    case tBytes: {
        const quint64 n = GetVarint(p);
        p += n;
        return;
    }
    case tUtf16: {
        const quint64 n = GetVarint(p);
        // The length counts UTF-16 units, two bytes each.
        p += n * 2;
        return;
    }
    case tInt:
    case tDate:
    case tTime: GetVarint(p); return;
    case tDouble: p += 8; return;
    case tDateTime:
        GetVarint(p);
        GetVarint(p);
        return;
    // Nulls and both booleans are the tag alone, with nothing more to skip.
    default: return;
    }
}

QVariant GetValue(const char*& p)
{
    switch (static_cast<unsigned char>(*p++)) {
    case tLatin1: {
        const qsizetype n = qsizetype(GetVarint(p));
        QString s = QString::fromLatin1(p, n);
        p += n;
        return s;
    }
    case tUtf16: {
        const qsizetype n = qsizetype(GetVarint(p));
        QString s(n, Qt::Uninitialized);
        // Copied bytewise because the payload follows a tag and a varint and may lie at an odd
        // address.
        std::memcpy(static_cast<void*>(s.data()), p, size_t(n) * 2);
        p += n * 2;
        return s;
    }
    case tInt: return QVariant(qint64(UnZigZag(GetVarint(p))));
    case tDouble: {
        double d;
        std::memcpy(&d, p, 8);
        p += 8;
        return d;
    }
    case tFalse: return false;
    case tTrue: return true;
    case tDateTime: {
        const qint64 jd = UnZigZag(GetVarint(p));
        const int ms = int(GetVarint(p));
        return QDateTime(QDate::fromJulianDay(jd), QTime::fromMSecsSinceStartOfDay(ms));
    }
    case tDate: return QDate::fromJulianDay(UnZigZag(GetVarint(p)));
    case tTime: return QTime::fromMSecsSinceStartOfDay(int(GetVarint(p)));
    case tBytes: {
        const qsizetype n = qsizetype(GetVarint(p));
        QByteArray b(p, n);
        p += n;
        return b;
    }
    default: return QVariant();
    }
}


} // namespace

namespace QZRows {
void PutValue(std::string& out, const QVariant& value) { ::PutValue(out, value); }
QVariant GetValue(const char*& p) { return ::GetValue(p); }
void SkipValue(const char*& p) { ::SkipValue(p); }
void PutNull(std::string& out) { out.push_back(char(tNull)); }
void PutInteger(std::string& out, qint64 value) { ::PutInt(out, value); }
void PutReal(std::string& out, double value) { ::PutDouble(out, value); }
void PutBool(std::string& out, bool value) { out.push_back(char(value ? tTrue : tFalse)); }
void PutDate(std::string& out, qint64 julianDay) { ::PutDay(out, julianDay); }
void PutTime(std::string& out, int msecs) { ::PutTimeOfDay(out, msecs); }
void PutDateTime(std::string& out, qint64 julianDay, int msecs) { ::PutMoment(out, julianDay, msecs); }

// Null data is written as an empty byte run, not as a null value.
void PutBytes(std::string& out, const char* data, size_t n) { ::PutByteRun(out, data, data ? n : 0); }

void PutText(std::string& out, const char16_t* chars, size_t n) { ::PutChars(out, chars, qsizetype(n)); }

// Spares the scan that PutChars makes: the characters are copied as they are, and each byte reads
// back as one Latin-1 character.
void PutAscii(std::string& out, const char* chars, size_t n)
{
    out.push_back(char(tLatin1));
    PutVarint(out, quint64(n));
    out.append(chars, n);
}

// Walks from the start of the row at each call, so its cost grows with the column; TQZRowReader
// remembers the offsets instead. The column must exist in the row.
QVariant ValueAt(const char* row, int column)
{
    if (!row)
        return {};
    const char* p = row;
    for (int c = 0; c < column; ++c)
        ::SkipValue(p);
    return ::GetValue(p);
}
} // namespace QZRows

// ---------------------------------------------------------------------------

const char* TQZRowArena::Store(const char* bytes, size_t n)
{
    // Large runs get a block of their own and leave the current chunk in use. A run that does open
    // a new chunk is thus at most a quarter of one, which bounds the space left unused in the old.
    if (n > kChunk / 4) {
        m_big.emplace_back(new char[n]);
        std::memcpy(m_big.back().get(), bytes, n);
        return m_big.back().get();
    }
    if (n > m_left) {
        m_chunks.emplace_back(new char[kChunk]);
        m_pos = m_chunks.back().get();
        m_left = kChunk;
    }
    char* at = m_pos;
    std::memcpy(at, bytes, n);
    m_pos += n;
    m_left -= n;
    return at;
}

// Frees every block, so pointers that Store returned are invalid from here on.
void TQZRowArena::Clear()
{
    m_chunks.clear();
    m_big.clear();
    m_pos = nullptr;
    m_left = 0;
}

// ---------------------------------------------------------------------------

void TQZRowReader::Reset(const char* row, int columns, const std::vector<unsigned>* offsets)
{
    m_row = row;
    m_columns = columns;
    // Up to one offset more than there are columns is accepted: the extra one is the end of the
    // row.
    if (offsets && row && offsets->size() <= size_t(columns) + 1)
        m_offsets = *offsets;
    else
        m_offsets.clear();
    // Values of the row before stay until overwritten: only the flags say
    // which ones belong to this row.
    if (m_values.size() < size_t(columns))
        m_values.resize(size_t(columns));
    m_have.assign(size_t(columns), 0);
}

// Takes over offsets another reader has already found, but only for the same row and column count
// and only when it has got further.
void TQZRowReader::Adopt(const TQZRowReader& other)
{
    if (m_row && other.m_row == m_row && other.m_columns == m_columns && other.m_offsets.size() > m_offsets.size())
        m_offsets = other.m_offsets;
}

void TQZRowReader::FindOffsets(int column) const
{
    if (m_offsets.empty())
        m_offsets.push_back(0);
    // Resumes at the last known offset. With offsets 0, 5 and 9 known and column 4 wanted, two
    // values are skipped and two offsets added.
    const char* p = m_row + m_offsets.back();
    while (int(m_offsets.size()) <= column) {
        ::SkipValue(p);
        m_offsets.push_back(unsigned(p - m_row));
    }
}

QVariant TQZRowReader::Value(int column) const
{
    if (!m_row || column < 0 || column >= m_columns)
        return {};
    // Each column is decoded once a row, at its first use; later calls return the kept value.
    if (!m_have[size_t(column)]) {
        const char* p = Begin(column);
        m_values[size_t(column)] = ::GetValue(p);
        m_have[size_t(column)] = 1;
    }
    return m_values[size_t(column)];
}

// Unlike Value, checks neither the row nor the column: a row must be set and the column lie
// between 0 and the column count, where the count itself gives the row's end.
const char* TQZRowReader::Begin(int column) const
{
    if (int(m_offsets.size()) <= column)
        FindOffsets(column);
    return m_row + m_offsets[size_t(column)];
}

// Values lie without gaps, so one ends where the next begins.
const char* TQZRowReader::End(int column) const { return Begin(column + 1); }
