/*
 * Writes test workbooks without a spreadsheet library: .xlsx as XML parts in a zip archive, .xls
 * as BIFF records in a compound file. Both start from the same rows of QVariant, where the type of
 * a value decides the kind of cell and an invalid value is an empty one. Making the cells also
 * fills the lists of shared texts and custom formats, so the tables written from those lists have
 * to come afterwards. Failed steps are reported by QtTest's checks, which means the writers belong
 * inside a running test.
 */
#include "QZTestSheets.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QStringEncoder>
#include <QtEndian>
#include <QtTest>

#include <zip.h>

#include <cstring>

namespace {

// Days since the date system's start, with the time of day as a fraction.
double Serial(const QDateTime& t, bool date1904)
{
    // The 1900 system counts a 29 February 1900 that never was, so a base of 1899-12-30 gives the
    // right numbers from March 1900 on. Noon of 2024-03-05 is 45356.5 here and 43894.5 in the 1904
    // system, 1462 days less.
    const QDate base = date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    return double(base.daysTo(t.date())) + t.time().msecsSinceStartOfDay() / 86400000.0;
}

// The values are positions in the style tables, so StylesXml() and the xfFormats list of
// WorkbookStream() must keep this order.
enum TStyle { sGeneral = 0, sDate = 1, sDateTime = 2, sTime = 3, sFirstCustom = 4 };
// In a number format a backslash makes the next character literal, here the hyphens and the blank.
const char* const kDateTimeFormat = "yyyy\\-mm\\-dd\\ hh:mm:ss";

// The number a cell stores and the style it is drawn with; the formats of
// TTestFormatted cells get styles from sFirstCustom on.
struct TNumberCell {
    double Value = 0;
    int Style = sGeneral;
};
TNumberCell NumberCell(const QVariant& v, bool date1904, QStringList& customFormats)
{
    switch (v.typeId()) {
    case QMetaType::QDate: return {Serial(QDateTime(v.toDate(), QTime(0, 0)), date1904), sDate};
    case QMetaType::QDateTime: return {Serial(v.toDateTime(), date1904), sDateTime};
    case QMetaType::QTime: return {v.toTime().msecsSinceStartOfDay() / 86400000.0, sTime};
    default: break;
    }
    // The exact type is asked for as well, since a mere conversion to TTestFormatted would not
    // tell which kind of value the test gave.
    if (v.canConvert<TTestFormatted>() && v.typeId() == qMetaTypeId<TTestFormatted>()) {
        const TTestFormatted f = v.value<TTestFormatted>();
        // Equal formats share one style. The third different format has k = 2, so it gets style 6
        // here and format number 167 in the style tables.
        qsizetype k = customFormats.indexOf(f.Format);
        if (k < 0) {
            customFormats << f.Format;
            k = customFormats.size() - 1;
        }
        return {f.Value, sFirstCustom + int(k)};
    }
    // Whatever is left is stored as a plain number: true becomes 1. Texts and formulas must be
    // sorted out by the caller before, as a text that is no number would become 0.
    return {v.toDouble(), sGeneral};
}

bool IsText(const QVariant& v) { return v.typeId() == QMetaType::QString; }
bool IsFormula(const QVariant& v) { return v.typeId() == qMetaTypeId<TTestFormula>(); }

quint8 ErrorCode(const QString& error)
{
    static const QHash<QString, quint8> codes{{QStringLiteral("#NULL!"), 0x00}, {QStringLiteral("#DIV/0!"), 0x07},
                                              {QStringLiteral("#VALUE!"), 0x0F}, {QStringLiteral("#REF!"), 0x17},
                                              {QStringLiteral("#NAME?"), 0x1D},  {QStringLiteral("#NUM!"), 0x24},
                                              {QStringLiteral("#N/A"), 0x2A}};
    // The text must be one of the seven above, written exactly so; the table has no code for
    // others.
    Q_ASSERT(codes.contains(error));
    return codes.value(error);
}

// Replaces the ampersand, the angle brackets and the double quote, so the result fits both element
// text and the double-quoted attributes used here.
QString Escaped(const QString& s) { return s.toHtmlEscaped(); }

QString ColumnLetters(int column)
{
    QString s;
    // Letters count from 1 and know no zero, hence the c - 1 in both places. Column 25 gives Z;
    // column 26 starts with c = 27, gives A, goes on with c = 1 and gives AA.
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        s.prepend(QChar(u'A' + (c - 1) % 26));
    return s;
}

// --- .xlsx ------------------------------------------------------------------------------

// A part made as it is packed: a head, a text repeated, a tail.
struct TRepeatedPart {
    QByteArray Head, Repeat, Tail;
    qint64 Repeats = 0;
    qint64 At = 0; // bytes given so far

    // This is the unpacked size announced to libzip, so it must equal the sum of what CopyAt()
    // hands out. A head of 10, a repeat of 4 taken 3 times and a tail of 2 make 24.
    qint64 Size() const { return Head.size() + Repeat.size() * Repeats + Tail.size(); }
    // Copies up to n bytes from position i of the whole; the number copied.
    qint64 CopyAt(qint64 i, char* out, qint64 n) const
    {
        // Takes bytes from one piece only, so a copy may be shorter than n and the caller has to
        // loop. Position i must be below Size().
        const QByteArray* piece = &Head;
        qint64 offset = i;
        if (i >= Head.size()) {
            const qint64 repeated = Repeat.size() * Repeats;
            // With no repeats or an empty text repeated is 0 and this branch is skipped, so the
            // modulo below never divides by zero.
            if (i - Head.size() < repeated) {
                piece = &Repeat;
                // With a head of 10 and a repeat of 4 taken 3 times, position 17 is 7 into the
                // repeats, so offset is 3 and one byte of that copy is left. Position 23 lies past
                // the 12 repeated bytes and is byte 1 of the tail.
                offset = (i - Head.size()) % Repeat.size();
                n = qMin(n, repeated - (i - Head.size()));
            } else {
                piece = &Tail;
                offset = i - Head.size() - repeated;
            }
        }
        n = qMin(n, piece->size() - offset);
        std::memcpy(out, piece->constData() + offset, size_t(n));
        return n;
    }
    // The callback through which libzip pulls the part; self is the TRepeatedPart given to
    // zip_source_function().
    static zip_int64_t Source(void* self, void* data, zip_uint64_t length, zip_source_cmd_t cmd)
    {
        auto* p = static_cast<TRepeatedPart*>(self);
        switch (cmd) {
        // Starting over at each open lets the part be read more than once.
        case ZIP_SOURCE_OPEN: p->At = 0; return 0;
        case ZIP_SOURCE_READ: {
            char* out = static_cast<char*>(data);
            qint64 n = 0;
            // Goes on across the borders of head, repeats and tail until the buffer is full. At
            // the end of the part nothing is copied, and the returned 0 tells libzip so.
            while (n < qint64(length) && p->At < p->Size()) {
                const qint64 k = p->CopyAt(p->At, out + n, qint64(length) - n);
                n += k;
                p->At += k;
            }
            return n;
        }
        case ZIP_SOURCE_CLOSE: return 0;
        case ZIP_SOURCE_STAT: {
            auto* st = static_cast<zip_stat_t*>(data);
            zip_stat_init(st);
            st->size = zip_uint64_t(p->Size());
            // Marks the size as the one field that is filled in.
            st->valid |= ZIP_STAT_SIZE;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR: return 2 * sizeof(int);
        // Nothing to free, because the part belongs to the caller of WriteZip().
        case ZIP_SOURCE_FREE: return 0;
        case ZIP_SOURCE_SUPPORTS:
            // Seeking is not in the set, so libzip has to read the part from front to back. The
            // list of commands ends with -1.
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SUPPORTS, -1);
        default: return -1;
        }
    }
};

void WriteZip(const QString& path, const QList<QPair<QString, QByteArray>>& parts, TRepeatedPart* repeated = nullptr,
              const QString& repeatedName = {})
{
    QFile::remove(path);
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    // A failed check leaves this function but not its caller; the test is marked as failed and
    // goes on after the call.
    QVERIFY2(zip, "cannot create the test workbook");
    for (const auto& [name, data] : parts) {
        // The last argument 0 leaves the bytes with the caller. libzip keeps just the pointer, and
        // data refers straight into parts, which therefore must not change before zip_close().
        zip_source_t* src = zip_source_buffer(zip, data.constData(), zip_uint64_t(data.size()), 0);
        QVERIFY(src);
        QVERIFY(zip_file_add(zip, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8) >= 0);
    }
    if (repeated) {
        // This registers the callback; the bytes are made while zip_close() packs them, so memory
        // use does not grow with the number of repeats.
        zip_source_t* src = zip_source_function(zip, &TRepeatedPart::Source, repeated);
        QVERIFY(src);
        const zip_int64_t index = zip_file_add(zip, repeatedName.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8);
        QVERIFY(index >= 0);
        // A quick packing: the test writes hundreds of megabytes of the same bytes.
        zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_DEFLATE, 1);
    }
    // The buffers above live until here.
    QVERIFY2(zip_close(zip) == 0, "cannot write the test workbook");
}

// Gives the whole sheet part and appends to shared and customFormats as it goes. The cells refer
// to positions in these lists, so sheets of one workbook must be given the same two lists.
QByteArray SheetXml(const TTestRows& rows, const TTestXlsxLayout& layout, QStringList& shared,
                    QStringList& customFormats)
{
    QString x = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                               "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                               "<sheetData>");
    for (int r = 0; r < rows.size(); ++r) {
        if (rows[r].isEmpty())
            continue;
        x += layout.NoReferences ? QStringLiteral("<row>") : QStringLiteral("<row r=\"%1\">").arg(r + 1);
        for (int c = 0; c < rows[r].size(); ++c) {
            const QVariant& v = rows[r][c];
            const QString ref = layout.NoReferences ? QString()
                                                    : QStringLiteral(" r=\"%1%2\"").arg(ColumnLetters(c)).arg(r + 1);
            if (!v.isValid()) {
                // Without references a reader finds a column by counting cells, so an empty one
                // needs a placeholder: a value, a gap and a value make three cells. With
                // references the gap is simply left out.
                if (layout.NoReferences)
                    x += QStringLiteral("<c/>");
                continue;
            }
            if (IsFormula(v)) {
                const TTestFormula f = v.value<TTestFormula>();
                QString type, value;
                // An error wins over a result. A number needs no type mark, and anything that is
                // neither Bool nor Double, an invalid result included, is written as text.
                if (!f.Error.isEmpty()) {
                    type = QStringLiteral("e");
                    value = f.Error;
                } else if (f.Result.typeId() == QMetaType::Bool) {
                    type = QStringLiteral("b");
                    value = f.Result.toBool() ? QStringLiteral("1") : QStringLiteral("0");
                } else if (f.Result.typeId() == QMetaType::Double) {
                    value = QString::number(f.Result.toDouble(), 'g', 17);
                } else {
                    type = QStringLiteral("str");
                    value = Escaped(f.Result.toString());
                }
                // The formula is a dummy, so the result shows up only if the reader takes the
                // stored value. All three texts go into one arg() call because a chain of calls
                // would take a %1 inside a cell's text for a place to fill.
                x += QStringLiteral("<c%1%2><f>1</f><v>%3</v></c>")
                         .arg(ref, type.isEmpty() ? QString() : QStringLiteral(" t=\"%1\"").arg(type), value);
                continue;
            }
            if (IsText(v)) {
                if (layout.InlineStrings) {
                    // The preserve mark keeps blanks at the start and end of the text.
                    x += QStringLiteral("<c%1 t=\"inlineStr\"><is><t xml:space=\"preserve\">%2</t></is></c>")
                             .arg(ref, Escaped(v.toString()));
                } else {
                    // A text used in several cells is stored once, and the cell holds its position
                    // counted from 0.
                    qsizetype k = shared.indexOf(v.toString());
                    if (k < 0) {
                        shared << v.toString();
                        k = shared.size() - 1;
                    }
                    x += QStringLiteral("<c%1 t=\"s\"><v>%2</v></c>").arg(ref).arg(k);
                }
                continue;
            }
            const TNumberCell n = NumberCell(v, layout.Date1904, customFormats);
            // Seventeen significant digits bring a double back unchanged. The date 2024-03-05
            // becomes style 1 with the value 45356 in the 1900 system.
            x += QStringLiteral("<c%1 s=\"%2\"><v>%3</v></c>")
                     .arg(ref)
                     .arg(n.Style)
                     .arg(QString::number(n.Value, 'g', 17));
        }
        x += QStringLiteral("</row>");
    }
    x += QStringLiteral("</sheetData></worksheet>");
    return x.toUtf8();
}

QByteArray SharedStringsXml(const QStringList& shared, bool richRuns)
{
    QString x = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                               "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"%1\" "
                               "uniqueCount=\"%1\">")
                    .arg(shared.size());
    for (const QString& s : shared) {
        // Cuts the text into a bold and a plain run: "abcde" becomes "ab" and "cde". The phonetic
        // run ZZ is no part of the text, so a reader that gathers every t element would wrongly
        // get "abcdeZZ". Texts of fewer than two characters cannot be cut and stay plain.
        if (richRuns && s.size() > 1) {
            const qsizetype half = s.size() / 2;
            x += QStringLiteral("<si><r><rPr><b/></rPr><t xml:space=\"preserve\">%1</t></r>"
                                "<r><t xml:space=\"preserve\">%2</t></r>"
                                "<rPh sb=\"0\" eb=\"1\"><t>ZZ</t></rPh></si>")
                     .arg(Escaped(s.left(half)), Escaped(s.mid(half)));
        } else {
            x += QStringLiteral("<si><t xml:space=\"preserve\">%1</t></si>").arg(Escaped(s));
        }
    }
    x += QStringLiteral("</sst>");
    return x.toUtf8();
}

QByteArray StylesXml(const QStringList& customFormats)
{
    // Numbers below 164 belong to the built-in formats, so the date-time format takes 164 and the
    // custom ones follow from 165.
    QString formats = QStringLiteral("<numFmt numFmtId=\"164\" formatCode=\"%1\"/>").arg(Escaped(QLatin1String(kDateTimeFormat)));
    QString xfs = QStringLiteral("<xf numFmtId=\"0\"/><xf numFmtId=\"14\" applyNumberFormat=\"1\"/>"
                                 "<xf numFmtId=\"164\" applyNumberFormat=\"1\"/><xf numFmtId=\"20\" applyNumberFormat=\"1\"/>");
    // Entry k lands at position 4 + k of cellXfs, the style number NumberCell() gave out for it.
    for (int k = 0; k < customFormats.size(); ++k) {
        formats += QStringLiteral("<numFmt numFmtId=\"%1\" formatCode=\"%2\"/>").arg(165 + k).arg(Escaped(customFormats[k]));
        xfs += QStringLiteral("<xf numFmtId=\"%1\" applyNumberFormat=\"1\"/>").arg(165 + k);
    }
    // A style list of the same shape outside cellXfs must not be taken for it.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                          "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                          "<numFmts count=\"%1\">%2</numFmts>"
                          "<cellStyleXfs count=\"1\"><xf numFmtId=\"14\"/></cellStyleXfs>"
                          "<cellXfs count=\"%3\">%4</cellXfs></styleSheet>")
        .arg(customFormats.size() + 1)
        .arg(formats)
        .arg(customFormats.size() + 4)
        .arg(xfs)
        .toUtf8();
}

// --- .xls: BIFF8 records in a compound file ------------------------------------------------

class TBiff {
public:
    // Writes type, length and body. The length has 16 bits, so a body must stay below 65536 bytes;
    // an empty one, as for type 0x000A, gives the four bytes 0A 00 00 00.
    void Record(quint16 type, const QByteArray& body)
    {
        U16(m_out, type);
        U16(m_out, quint16(body.size()));
        m_out += body;
    }
    // Gives the buffer itself and not a copy, so that WorkbookStream() can append records that are
    // already complete.
    QByteArray& Bytes() { return m_out; }
    static void U16(QByteArray& b, quint16 v)
    {
        char c[2];
        // The low byte comes first whatever the machine: 0x0809 is stored as 09 08.
        qToLittleEndian(v, c);
        b.append(c, 2);
    }
    static void U32(QByteArray& b, quint32 v)
    {
        char c[4];
        qToLittleEndian(v, c);
        b.append(c, 4);
    }
    static void F64(QByteArray& b, double v)
    {
        quint64 bits;
        // Copies the bit pattern, because a cast to an integer would convert the value instead.
        std::memcpy(&bits, &v, 8);
        char c[8];
        qToLittleEndian(bits, c);
        b.append(c, 8);
    }
    // XLUnicodeString: 16-bit count, flags, UTF-16 characters.
    static QByteArray WideString(const QString& s)
    {
        QByteArray b;
        // The count is in UTF-16 units and not in bytes: a text of two Chinese characters has
        // count 2 and takes 7 bytes with count and flag.
        U16(b, quint16(s.size()));
        b.append('\x01');
        for (QChar c : s)
            U16(b, c.unicode());
        return b;
    }
    // BIFF5's text: the GBK bytes after a count of 8 or 16 bits.
    static QByteArray GbkString(const QString& s, bool shortCount = false)
    {
        QByteArray b;
        // Here the count is in bytes: two Chinese characters are 4 bytes in GBK and count as 4.
        // With shortCount the bytes must number at most 255.
        const QByteArray gbk = QStringEncoder("GBK").encode(s);
        if (shortCount)
            b.append(char(gbk.size()));
        else
            U16(b, quint16(gbk.size()));
        return b + gbk;
    }
    static QByteArray Bof(quint16 kind, bool biff5 = false)
    {
        QByteArray b;
        U16(b, biff5 ? 0x0500 : 0x0600);
        U16(b, kind);
        U16(b, 0x0DBB);
        U16(b, 0x07CC);
        // The BIFF5 header ends after 8 bytes, while BIFF8 has 8 more.
        if (biff5)
            return b;
        U32(b, 0);
        U32(b, 0x06);
        return b;
    }

private:
    QByteArray m_out;
};

// A record whose body goes on in CONTINUE records: fields are never split,
// a text's characters may be, and each record a text goes on in starts
// with a byte that gives its characters' width anew.
class TContinuedRecord {
public:
    // 8224 bytes is the most a BIFF8 record body may hold. The list starts with one empty part, so
    // last() is valid from the beginning.
    explicit TContinuedRecord(int limit = 8224) : m_limit(limit) { m_parts << QByteArray(); }
    // Fields that must stay in one record.
    void Fields(const QByteArray& b)
    {
        // The new part gets no width byte, as it does not begin inside a text. A group of fields
        // must itself fit within the limit.
        if (Room() < b.size())
            m_parts << QByteArray();
        m_parts.last() += b;
    }
    // A text as an XLUnicodeString: one byte a character while its
    // characters allow it, two bytes otherwise.
    void String(const QString& s)
    {
        QByteArray header;
        TBiff::U16(header, quint16(s.size()));
        header.append('\0');
        Fields(header);
        // Found only after Fields(), which may have moved the three header bytes into a new part.
        // The flag is filled in once the width of the first characters is known.
        const qsizetype flagsAt = m_parts.last().size() - 1;
        qsizetype i = 0;
        bool first = true;
        // Each pass writes a run of one width, and a new run opens a new record. For "ab" followed
        // by a Chinese character and "c", the first pass writes two single bytes and the second
        // starts a CONTINUE record with flag 1 and writes the other two characters in two bytes
        // each.
        while (i < s.size()) {
            const bool wide = s.at(i).unicode() > 0xFF;
            if (first) {
                m_parts.last()[flagsAt] = wide ? '\x01' : '\0';
            } else {
                m_parts << QByteArray(1, wide ? '\x01' : '\0');
            }
            first = false;
            // A wide character needs two free bytes, so it is never split between records. If no
            // room is left behind the header, this loop writes nothing and the next pass opens a
            // new part. A wide run also takes narrow characters and ends only when the record is
            // full.
            while (i < s.size() && Room() >= (wide ? 2 : 1) && (wide || s.at(i).unicode() <= 0xFF)) {
                if (wide)
                    TBiff::U16(m_parts.last(), s.at(i).unicode());
                else
                    m_parts.last().append(char(s.at(i).unicode()));
                ++i;
            }
        }
    }
    void WriteTo(TBiff& out, quint16 type) const
    {
        // The first part carries the record's own type; 0x003C is CONTINUE.
        for (qsizetype k = 0; k < m_parts.size(); ++k)
            out.Record(k == 0 ? type : quint16(0x003C), m_parts[k]);
    }

private:
    qsizetype Room() const { return m_limit - m_parts.last().size(); }
    int m_limit;
    QList<QByteArray> m_parts;
};

// Gives the workbook's globals followed by its one sheet. The cells are made first because the
// globals need the shared texts and formats they collect, and the sheet's dimension needs the last
// row and column.
QByteArray WorkbookStream(const TTestRows& rows, const QString& sheetName, const TTestXlsLayout& layout)
{
    QStringList shared, customFormats;
    QList<QByteArray> cells;
    int lastRow = -1, lastColumn = -1;
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) {
            const QVariant& v = rows[r][c];
            if (!v.isValid())
                continue;
            lastRow = qMax(lastRow, r);
            lastColumn = qMax(lastColumn, c);
            QByteArray b;
            TBiff::U16(b, quint16(r));
            TBiff::U16(b, quint16(c));
            if (IsFormula(v)) {
                const TTestFormula f = v.value<TTestFormula>();
                TBiff::U16(b, 0);
                QByteArray value(8, '\0');
                // FF FF in the last two bytes marks a result that is no number; byte 0 then names
                // its kind: 0 text, 1 truth value, 2 error, 3 empty. The code of the error or
                // truth value sits in byte 2.
                value[6] = value[7] = '\xFF';
                bool text = false;
                if (!f.Error.isEmpty()) {
                    value[0] = 2;
                    value[2] = char(ErrorCode(f.Error));
                } else if (f.Result.typeId() == QMetaType::Bool) {
                    value[0] = 1;
                    value[2] = f.Result.toBool() ? 1 : 0;
                } else if (f.Result.typeId() == QMetaType::Double) {
                    // A number takes all eight bytes, so the prepared marks are dropped.
                    value.clear();
                    TBiff::F64(value, f.Result.toDouble());
                } else if (f.Result.isValid()) {
                    value[0] = 0;
                    // The field holds no characters; the text follows in a STRING record, which
                    // must come directly after its formula.
                    text = true;
                } else {
                    value[0] = 3;
                }
                b += value;
                TBiff::U16(b, 0); // options
                TBiff::U32(b, 0);
                // The formula itself is its result as a constant, so that a
                // program that works it out again gets the same.
                QByteArray tokens;
                if (!f.Error.isEmpty()) {
                    tokens = QByteArray("\x1C", 1) + char(ErrorCode(f.Error)); // ptgErr
                } else if (f.Result.typeId() == QMetaType::Bool) {
                    tokens = QByteArray("\x1D", 1) + char(f.Result.toBool() ? 1 : 0); // ptgBool
                } else if (f.Result.typeId() == QMetaType::Double) {
                    tokens = QByteArray("\x1F", 1); // ptgNum
                    TBiff::F64(tokens, f.Result.toDouble());
                } else {
                    // In BIFF8 the constant's length is a single byte, hence at most 255
                    // characters. The STRING record carries the result uncut.
                    const QString t = f.Result.toString().left(255);
                    tokens = QByteArray("\x17", 1); // ptgStr
                    if (layout.Biff5) {
                        tokens += TBiff::GbkString(t, true);
                    } else {
                        tokens.append(char(t.size()));
                        tokens.append('\x01');
                        for (QChar c : t)
                            TBiff::U16(tokens, c.unicode());
                    }
                }
                TBiff::U16(b, quint16(tokens.size()));
                b += tokens;
                // An entry of cells starts with the record type, low byte first. The length 2 is
                // given because the type contains a zero byte, at which a plain literal would end.
                cells << QByteArray("\x06\x00", 2) + b; // FORMULA
                if (text && layout.Biff5) {
                    cells << QByteArray("\x07\x02", 2) + TBiff::GbkString(f.Result.toString()); // STRING
                } else if (text) {
                    TContinuedRecord string;
                    string.String(f.Result.toString());
                    // A long text spreads over several records, so they are finished here and kept
                    // behind the mark FF FF, which no cell type here uses.
                    TBiff record;
                    string.WriteTo(record, 0x0207); // STRING
                    cells << QByteArray("\xFF\xFF", 2) + record.Bytes();
                }
            } else if (IsText(v) && layout.Biff5) {
                // BIFF5 has no shared text table, so the characters stand in the cell's own
                // record. The 0 is the General style.
                TBiff::U16(b, 0);
                cells << QByteArray("\x04\x02", 2) + b + TBiff::GbkString(v.toString()); // LABEL
            } else if (IsText(v)) {
                qsizetype k = shared.indexOf(v.toString());
                if (k < 0) {
                    shared << v.toString();
                    k = shared.size() - 1;
                }
                TBiff::U16(b, 0);
                TBiff::U32(b, quint32(k));
                cells << QByteArray("\xFD\x00", 2) + b; // LABELSST
            } else {
                // Counts dates from 1900, as the globals below declare that system.
                const TNumberCell n = NumberCell(v, false, customFormats);
                TBiff::U16(b, quint16(n.Style));
                TBiff::F64(b, n.Value);
                cells << QByteArray("\x03\x02", 2) + b; // NUMBER
            }
        }

    TBiff globals;
    globals.Record(0x0809, TBiff::Bof(0x0005, layout.Biff5));
    {
        QByteArray b;
        TBiff::U16(b, layout.Biff5 ? 936 : 0x04B0); // GBK, or UTF-16
        globals.Record(0x0042, b);
        QByteArray d;
        TBiff::U16(d, 0); // the 1900 date system
        globals.Record(0x0022, d);
    }
    // The date-time format comes first and gets 164, so custom format k gets 165 + k, the number
    // xfFormats expects below.
    const QStringList formats = QStringList{QLatin1String(kDateTimeFormat)} + customFormats;
    for (int k = 0; k < formats.size(); ++k) {
        QByteArray b;
        TBiff::U16(b, quint16(164 + k));
        b += layout.Biff5 ? TBiff::GbkString(formats[k], true) : TBiff::WideString(formats[k]);
        globals.Record(0x041E, b);
    }
    // Cell styles in the order of TStyle: General, 14, 164, 20, then the custom ones.
    QList<quint16> xfFormats{0, 14, 164, 20};
    for (int k = 0; k < customFormats.size(); ++k)
        xfFormats << quint16(165 + k);
    for (quint16 f : xfFormats) {
        QByteArray b;
        TBiff::U16(b, 0);
        TBiff::U16(b, f);
        // Just font and format are set; the rest is zero. A style record is 16 bytes long in BIFF5
        // and 20 in BIFF8.
        b.append(layout.Biff5 ? 12 : 16, '\0');
        globals.Record(0x00E0, b);
    }
    if (!layout.Biff5) {
        // Written even when no cell holds a text. The texts keep the order of the list, because
        // the cells refer to them by position.
        TContinuedRecord sst;
        QByteArray counts;
        TBiff::U32(counts, quint32(shared.size()));
        TBiff::U32(counts, quint32(shared.size()));
        sst.Fields(counts);
        for (const QString& s : shared)
            sst.String(s);
        sst.WriteTo(globals, 0x00FC);
    }
    // The sheet's offset is known once the globals' size is: BOUNDSHEET and EOF come last.
    QByteArray sheetEntry;
    // Four bytes are held for the offset, so that the entry already has its final size when the
    // offset is worked out.
    TBiff::U32(sheetEntry, 0);
    sheetEntry.append('\0');
    sheetEntry.append('\0');
    if (layout.Biff5) {
        sheetEntry += TBiff::GbkString(sheetName, true);
    } else {
        sheetEntry.append(char(sheetName.size()));
        sheetEntry.append('\x01');
        for (QChar c : sheetName)
            TBiff::U16(sheetEntry, c.unicode());
    }
    // Each 4 is a record header, of this entry and of the EOF after it. With 500 bytes of globals
    // and the name "Sheet1" the BIFF8 entry has 20 bytes, so the sheet starts at 528. A record
    // added between here and the sheet would shift it.
    const int sheetOffset = int(globals.Bytes().size()) + 4 + int(sheetEntry.size()) + 4;
    QByteArray offset;
    TBiff::U32(offset, quint32(sheetOffset));
    sheetEntry.replace(0, 4, offset);
    globals.Record(0x0085, sheetEntry);
    globals.Record(0x000A, {});

    TBiff sheet;
    sheet.Record(0x0809, TBiff::Bof(0x0010, layout.Biff5));
    if (layout.Dimension != TTestXlsLayout::None) {
        const bool zero = layout.Dimension == TTestXlsLayout::Zeroed;
        const bool small = layout.Dimension == TTestXlsLayout::Small;
        QByteArray b;
        TBiff::U32(b, 0);
        // The ends are exclusive: a last row of 9 is written as 10, and a sheet without cells
        // gives 0. Zeroed and Small write fixed sizes whatever the cells are, Small claiming 4
        // rows and 3 columns.
        TBiff::U32(b, zero ? 0 : small ? 4 : quint32(lastRow + 1));
        TBiff::U16(b, 0);
        TBiff::U16(b, zero ? 0 : small ? 3 : quint16(lastColumn + 1));
        TBiff::U16(b, 0);
        sheet.Record(0x0200, b);
    }
    // Rebuilds the type from the first two bytes. They go through quint8 since a byte such as FD
    // may be negative as a char and would spoil the number.
    for (const QByteArray& c : cells) {
        if (c.startsWith("\xFF\xFF")) // whole records
            sheet.Bytes() += c.mid(2);
        else
            sheet.Record(quint16(quint8(c[0]) | (quint8(c[1]) << 8)), c.mid(2));
    }
    sheet.Record(0x000A, {});
    // The sheet must follow the globals directly, as its offset was worked out that way.
    return globals.Bytes() + sheet.Bytes();
}

// A version 3 compound file holding one stream, "Workbook", in 512-byte
// sectors (padded to the 4096 bytes below which a stream would go into the
// mini stream).
QByteArray CompoundFile(QByteArray stream, const QString& streamName)
{
    // A stream of 5000 bytes takes 10 sectors, padded to 5120 bytes, with the directory in sector
    // 10 and the table from sector 11. One of 1000 bytes is declared as 4096 long and takes 8
    // sectors.
    const quint32 streamSize = quint32(qMax<qsizetype>(stream.size(), 4096));
    stream.append(QByteArray(qsizetype(streamSize) - stream.size(), '\0'));
    const int streamSectors = int((streamSize + 511) / 512);
    stream.append(QByteArray(qsizetype(streamSectors) * 512 - stream.size(), '\0'));
    const int dirSector = streamSectors;
    // The allocation table covers the stream, the directory and itself.
    int fatSectors = 1;
    // A table sector holds 128 entries of 4 bytes and needs an entry for itself. 126 stream
    // sectors fill one exactly (126 + 1 + 1); 127 need a second.
    while (fatSectors * 128 < streamSectors + 1 + fatSectors)
        ++fatSectors;
    // This limits the file to 109 * 128 sectors of 512 bytes, about 7 MB.
    Q_ASSERT(fatSectors <= 109); // the header lists them all
    const int fatSector = streamSectors + 1;
    constexpr quint32 kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF, kFatSect = 0xFFFFFFFD, kNone = 0xFFFFFFFF;

    // The fields below come to exactly 512 bytes, so sector n starts at byte (n + 1) * 512. A
    // field added or left out would move every sector.
    QByteArray header;
    header += QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    header.append(16, '\0');
    TBiff::U16(header, 0x003E);
    TBiff::U16(header, 0x0003);
    TBiff::U16(header, 0xFFFE);
    // Sizes are given as powers of two: 9 for sectors of 512 bytes, 6 for mini sectors of 64.
    TBiff::U16(header, 9);
    TBiff::U16(header, 6);
    header.append(6, '\0');
    TBiff::U32(header, 0);          // directory sectors (version 3: 0)
    TBiff::U32(header, quint32(fatSectors));
    TBiff::U32(header, quint32(dirSector));
    TBiff::U32(header, 0);          // transaction
    TBiff::U32(header, 4096);       // mini stream cutoff
    TBiff::U32(header, kEnd);       // mini FAT
    TBiff::U32(header, 0);
    TBiff::U32(header, kEnd);       // DIFAT
    TBiff::U32(header, 0);
    for (int i = 0; i < 109; ++i)
        TBiff::U32(header, i < fatSectors ? quint32(fatSector + i) : kFree);

    // Makes a directory entry of 128 bytes. The name field has 64 bytes with its closing zero, so
    // a name may have at most 31 characters.
    auto entry = [](const QString& name, quint8 type, quint32 child, quint32 start, quint32 size) {
        QByteArray e;
        for (QChar c : name)
            TBiff::U16(e, c.unicode());
        e.append(64 - e.size(), '\0');
        // The name's length in bytes includes the closing zero: 18 for "Workbook".
        TBiff::U16(e, quint16((name.size() + 1) * 2));
        e.append(char(type));
        e.append('\x01'); // black
        TBiff::U32(e, kNone);
        TBiff::U32(e, kNone);
        TBiff::U32(e, child);
        e.append(16 + 4 + 16, '\0'); // class, state, times
        TBiff::U32(e, start);
        TBiff::U32(e, size);
        TBiff::U32(e, 0);
        return e;
    };
    // The root points to entry 1, the stream, which begins at sector 0. The root itself has no
    // start sector, as there is no mini stream.
    QByteArray dir = entry(QStringLiteral("Root Entry"), 5, 1, kEnd, 0)
                     + entry(streamName, 2, kNone, 0, streamSize);
    dir.append(512 - dir.size(), '\0');
    // The two unused entries must read as empty ones.
    for (int i = 2; i < 4; ++i) {
        QByteArray none(128, '\0');
        // Bytes 68, 72 and 76 are the links to the siblings and the child. Left at zero they would
        // point to entry 0, the root.
        qToLittleEndian(kNone, none.data() + 68);
        qToLittleEndian(kNone, none.data() + 72);
        qToLittleEndian(kNone, none.data() + 76);
        dir.replace(i * 128, 128, none);
    }

    QByteArray fat;
    // Each entry names the sector that follows in the chain, and the last one ends it.
    for (int s = 0; s < streamSectors; ++s)
        TBiff::U32(fat, s + 1 < streamSectors ? quint32(s + 1) : kEnd);
    TBiff::U32(fat, kEnd); // the directory
    for (int i = 0; i < fatSectors; ++i)
        TBiff::U32(fat, kFatSect);
    // Fills up the last table sector, whose unused entries must read as free and not as links to
    // sector 0.
    while (fat.size() < fatSectors * 512)
        TBiff::U32(fat, kFree);
    // The order has to match the sector numbers set above: stream from 0, then the directory, then
    // the table.
    return header + stream + dir + fat;
}

} // namespace

// The extension list a spreadsheet program on a Mac writes after the sheets:
// its second workbookPr, of another namespace, says nothing of the date system.
constexpr char kMacExtensions[] =
    "<extLst><ext uri=\"{79F54976-1DA5-4618-B147-4CDE4B953A38}\" "
    "xmlns:x14=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/main\">"
    "<x14:workbookPr defaultImageDpi=\"32767\"/></ext>"
    "<ext uri=\"{140A7094-0E35-4892-8432-C4D2E57EDEB5}\" "
    "xmlns:x15=\"http://schemas.microsoft.com/office/spreadsheetml/2010/11/main\">"
    "<x15:workbookPr chartTrackingRefBase=\"1\"/></ext></extLst>";

void WriteTestXlsx(const QString& path, const TTestRows& rows, const TTestXlsxLayout& layout, const QString& sheetName)
{
    QStringList shared, customFormats;
    // A sheet text given in the layout is packed as it stands and rows is then ignored.
    const QByteArray sheet = layout.SheetXml.isNull() ? SheetXml(rows, layout, shared, customFormats) : layout.SheetXml;
    // Made in any case, though packed only with OtherSheetPartFirst. It shares the two lists so
    // that its positions in them hold.
    const QByteArray other = SheetXml({{QStringLiteral("不是第一张")}}, {true}, shared, customFormats);
    // With OtherSheetPartFirst the first sheet of the workbook lies in sheet2.xml, so a reader has
    // to follow the relationship and not the part's name.
    const QString dataSheet = layout.OtherSheetPartFirst ? QStringLiteral("sheet2.xml") : QStringLiteral("sheet1.xml");

    QString sheets = QStringLiteral("<sheet name=\"%1\" sheetId=\"1\" r:id=\"rIdData\"/>").arg(Escaped(sheetName));
    QString rels = QStringLiteral("<Relationship Id=\"rIdData\" "
                                  "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                                  "Target=\"worksheets/%1\"/>")
                       .arg(dataSheet);
    if (layout.OtherSheetPartFirst) {
        sheets += QStringLiteral("<sheet name=\"其他\" sheetId=\"2\" r:id=\"rIdOther\"/>");
        // This target is an absolute path and the data sheet's a relative one; both lead into
        // xl/worksheets.
        rels += QStringLiteral("<Relationship Id=\"rIdOther\" "
                               "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                               "Target=\"/xl/worksheets/sheet1.xml\"/>");
    }
    rels += QStringLiteral(
        "<Relationship Id=\"rIdS\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
        "Target=\"sharedStrings.xml\"/>"
        "<Relationship Id=\"rIdT\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
        "Target=\"styles.xml\"/>");
    const QByteArray workbook =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                       "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                       "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                       "<workbookPr%1/><sheets>%2</sheets>%3</workbook>")
            .arg(layout.Date1904 ? QStringLiteral(" date1904=\"1\"") : QString(), sheets,
                 layout.Date1904 ? QString::fromLatin1(kMacExtensions) : QString())
            .toUtf8();
    const QByteArray rootRels =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
        "Target=\"xl/workbook.xml\"/></Relationships>";
    const QByteArray contentTypes =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>";
    const QByteArray workbookRels =
        (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">")
         + rels + QStringLiteral("</Relationships>"))
            .toUtf8();

    QList<QPair<QString, QByteArray>> parts{{QStringLiteral("[Content_Types].xml"), contentTypes},
                                            {QStringLiteral("_rels/.rels"), rootRels}};
    if (layout.OtherSheetPartFirst)
        parts << qMakePair(QStringLiteral("xl/worksheets/sheet1.xml"), other);
    // The tail closes the sheet, so with SheetRepeats the text from the layout must stop inside
    // sheetData, where the repeated rows can follow.
    TRepeatedPart repeated{sheet, layout.SheetRepeat, "</sheetData></worksheet>", layout.SheetRepeats};
    if (layout.SheetRepeats == 0)
        parts << qMakePair(QStringLiteral("xl/worksheets/") + dataSheet, sheet);
    // The shared texts and styles are turned into XML here, after both sheets have added to their
    // lists.
    parts << qMakePair(QStringLiteral("xl/workbook.xml"), workbook)
          << qMakePair(QStringLiteral("xl/_rels/workbook.xml.rels"), workbookRels)
          << qMakePair(QStringLiteral("xl/sharedStrings.xml"), SharedStringsXml(shared, layout.RichRuns))
          << qMakePair(QStringLiteral("xl/styles.xml"), StylesXml(customFormats));
    // repeated lives on this function's stack, which is enough because WriteZip() closes the
    // archive before it returns.
    WriteZip(path, parts, layout.SheetRepeats ? &repeated : nullptr, QStringLiteral("xl/worksheets/") + dataSheet);
}

void WriteTestXls(const QString& path, const TTestRows& rows, const QString& sheetName, const TTestXlsLayout& layout)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot create the test workbook");
    // The stream's name goes with the format: a reader looks for "Book" in a BIFF5 file and
    // "Workbook" in a BIFF8 one.
    const QByteArray bytes = CompoundFile(WorkbookStream(rows, sheetName, layout),
                                          layout.Biff5 ? QStringLiteral("Book") : QStringLiteral("Workbook"));
    // Comparing the count catches a partial write as well as an outright error.
    QVERIFY(f.write(bytes) == bytes.size());
}
