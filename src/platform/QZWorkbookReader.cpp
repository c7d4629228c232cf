/*
 * Tells the form of a workbook from its first bytes and reads its first worksheet as text, the zip
 * form here and the compound form through ReadXlsSheet. For the zip form, TXlsxReader follows the
 * package's relationships to the workbook part, and that part's relationships to the worksheet,
 * shared strings and styles. Strings, styles and the date system are loaded before the worksheet,
 * because its cells are turned into text as they are met and refer to all three. TZipXml feeds
 * each part to the XML reader in pieces and keeps the size limits. The cells collect in a
 * TSheetBuilder, which fills the caller's sheet only once the whole worksheet has been read.
 */
#include "QZWorkbookReader.h"

#include "QZWorkbookCells.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QXmlStreamReader>

#include <zip.h>

#include <cmath>
#include <memory>
#include <optional>

namespace {

using namespace QZWorkbook;

// --- the zip form --------------------------------------------------------------------------

struct TZipCloser {
    // Unlike zip_close, zip_discard writes nothing back and cannot fail, which suits an archive
    // that is only read.
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct TZipFileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// One part of the package read as XML, in pieces, so that a long sheet is
// never held whole in memory. A part that unpacks to more than kMaxPartBytes,
// or holds a single token (a text run, a tag) of more than kMaxTokenBytes,
// counts as damaged: the XML reader would hold such a token whole.
class TZipXml {
public:
    // The name is looked up without regard to case. When the part is absent or cannot be opened,
    // m_file stays null and Found is false.
    TZipXml(zip_t* zip, const QString& name)
    {
        const QByteArray n = name.toUtf8();
        const zip_int64_t index = zip_name_locate(zip, n.constData(), ZIP_FL_NOCASE);
        if (index < 0)
            return;
        m_file.reset(zip_fopen_index(zip, zip_uint64_t(index), 0));
        // A part that says it is larger than any sheet is refused unread.
        zip_stat_t st;
        // The stated size is used only when libzip marks it as known, and Fill still counts the
        // real bytes. Found stays true here, so a caller sees a failed part and not an absent one.
        if (zip_stat_index(zip, zip_uint64_t(index), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE)
            && st.size > zip_uint64_t(kMaxPartBytes))
            m_tooLarge = true;
    }
    bool Found() const { return m_file != nullptr; }
    QXmlStreamReader& X() { return m_x; }

    // The next token; Invalid at the end or on damage (Failed tells which).
    QXmlStreamReader::TokenType Next()
    {
        if (m_done || m_tooLarge)
            return QXmlStreamReader::Invalid;
        for (;;) {
            const QXmlStreamReader::TokenType t = m_x.readNext();
            // The end of the document is itself returned as a token; the call after it gives
            // Invalid. Failed ignores the XML reader's error once this flag is set.
            if (t == QXmlStreamReader::EndDocument)
                m_done = true;
            if (t != QXmlStreamReader::Invalid) {
                m_sinceToken = 0;
                return t;
            }
            // Running out of data is the one error QXmlStreamReader recovers from, by going on
            // after addData. If the part has no more bytes, the error stands, and so a part cut
            // short counts as failed.
            if (m_x.error() != QXmlStreamReader::PrematureEndOfDocumentError || m_eof || !m_file || m_tooLarge)
                return t;
            Fill();
        }
    }
    // An element of the package's own by its name. Extension lists repeat
    // some of those names in namespaces of their own (a second workbookPr
    // with other attributes after the workbook's), which are not taken for them.
    bool AtStart(QLatin1StringView name) const { return m_x.isStartElement() && m_x.name() == name && Own(); }
    bool AtEnd(QLatin1StringView name) const { return m_x.isEndElement() && m_x.name() == name && Own(); }
    // Damaged: unreadable, not well formed, or cut off before its end.
    bool Failed() const { return m_readError || m_tooLarge || (!m_done && m_x.hasError()); }
    // Beyond the limits above (and so failed).
    bool TooLarge() const { return m_tooLarge; }
    // Text of the <t> elements up to the end of `element`, <rPh> (phonetic
    // guides) left out.
    QString Texts(QLatin1StringView element)
    {
        QString text;
        // Characters count only inside a text element and outside a phonetic guide, so two rich
        // runs "ab" and "c" give "abc". A part that breaks off returns what was gathered; the
        // caller learns of the damage from Failed.
        int inT = 0, inPhonetic = 0;
        while (Next() != QXmlStreamReader::Invalid) {
            if (AtStart(QLatin1String("rPh")))
                ++inPhonetic;
            else if (AtStart(QLatin1String("t")))
                ++inT;
            else if (AtEnd(QLatin1String("rPh")))
                --inPhonetic;
            else if (AtEnd(QLatin1String("t")))
                --inT;
            else if (AtEnd(element))
                break;
            else if (m_x.isCharacters() && inT > 0 && inPhonetic == 0)
                text += m_x.text();
        }
        return text;
    }
    // The characters up to the end of the current element.
    QString ElementText(QLatin1StringView element)
    {
        // Called with the reader on the start of the element, it leaves the reader on its end, so
        // the caller's loop goes on behind it.
        QString text;
        while (Next() != QXmlStreamReader::Invalid) {
            if (m_x.isCharacters())
                text += m_x.text();
            else if (AtEnd(element))
                break;
        }
        return text;
    }

private:
    // The spreadsheet's namespace (transitional or strict), the
    // relationships' namespace, or none.
    bool Own() const
    {
        // The namespace is compared and not the prefix, since a file is free to choose its
        // prefixes.
        const QStringView ns = m_x.namespaceUri();
        return ns.isEmpty() || ns == QLatin1String("http://schemas.openxmlformats.org/spreadsheetml/2006/main")
               || ns == QLatin1String("http://purl.oclc.org/ooxml/spreadsheetml/main")
               || ns == QLatin1String("http://schemas.openxmlformats.org/package/2006/relationships");
    }

    void Fill()
    {
        // One block of at most 64 KiB is unpacked per call, so memory does not grow with the part.
        char buffer[65536];
        const zip_int64_t n = zip_fread(m_file.get(), buffer, sizeof buffer);
        if (n < 0)
            m_readError = true;
        // A read error also ends the input, so that Next stops asking for more; m_readError keeps
        // it apart from a normal end.
        if (n <= 0) {
            m_eof = true;
            return;
        }
        m_partBytes += n;
        m_sinceToken += n;
        // Checked before the data is handed on, so the XML reader never buffers the excess. With
        // full blocks, the 65th in a row without a finished token passes the 4 MiB limit.
        if (m_partBytes > kMaxPartBytes || m_sinceToken > kMaxTokenBytes) {
            m_tooLarge = true;
            return;
        }
        m_x.addData(QByteArray(buffer, int(n)));
    }

    // The open part is owned here but the archive is not: it must stay open for as long as this
    // object lives.
    std::unique_ptr<zip_file_t, TZipFileCloser> m_file;
    QXmlStreamReader m_x;
    // The part's bytes are used up, which may happen before the XML is complete; compare m_done.
    bool m_eof = false;
    bool m_done = false; // the document's end was read
    bool m_readError = false;
    bool m_tooLarge = false;
    qint64 m_partBytes = 0;
    qint64 m_sinceToken = 0; // bytes given to the XML reader since it last returned a token
};

QString AttributeOf(const QXmlStreamReader& x, QLatin1StringView name)
{
    // Copied into a string of its own, because the reader's views last only until its next token.
    // A missing attribute and an empty one both give an empty text.
    return x.attributes().value(name).toString();
}

// The relationships of a part: id -> (type, target resolved against the
// part's folder).
struct TRelationship {
    QString Type;
    QString Target;
};
QHash<QString, TRelationship> Relationships(zip_t* zip, const QString& part)
{
    // "xl/workbook.xml" leads to "xl/_rels/workbook.xml.rels". An empty part name leads to
    // "_rels/.rels", the relationships of the package itself.
    const int slash = int(part.lastIndexOf(QLatin1Char('/')));
    const QString folder = slash < 0 ? QString() : part.left(slash + 1);
    const QString relsName = folder + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
    QHash<QString, TRelationship> out;
    TZipXml rels(zip, relsName);
    if (!rels.Found())
        return out;
    while (rels.Next() != QXmlStreamReader::Invalid) {
        if (!rels.AtStart(QLatin1String("Relationship")))
            continue;
        const QXmlStreamReader& x = rels.X();
        // An external target lies outside the package, so there is no part to resolve it to.
        if (AttributeOf(x, QLatin1String("TargetMode")).compare(QLatin1String("External"), Qt::CaseInsensitive) == 0)
            continue;
        QString target = AttributeOf(x, QLatin1String("Target"));
        // A leading slash counts from the package root, anything else from the part's folder.
        // cleanPath then folds "xl/../a.xml" into "a.xml", because zip entries are found by their
        // plain names.
        target = target.startsWith(QLatin1Char('/')) ? target.mid(1) : folder + target;
        out.insert(AttributeOf(x, QLatin1String("Id")),
                   {AttributeOf(x, QLatin1String("Type")), QDir::cleanPath(target)});
    }
    return out;
}

// Only the end of the type is compared, since transitional and strict files use different
// addresses with the same last word.
QString TargetOfType(const QHash<QString, TRelationship>& rels, QLatin1StringView typeEnd)
{
    for (const TRelationship& r : rels)
        if (r.Type.endsWith(typeEnd))
            return r.Target;
    return {};
}

// "BC12" -> column 54 (0-based) and row 11 (0-based); false when it is none.
bool CellPosition(QStringView ref, int* row, int* column)
{
    // Letters are digits from 1 to 26 with no zero: "BC" is 2 * 26 + 3 = 55, hence column 54 from
    // 0.
    int c = 0, i = 0;
    while (i < ref.size() && ref.at(i).isLetter()) {
        c = c * 26 + (ref.at(i).toUpper().unicode() - 'A' + 1);
        // Tested at each letter, so a long run of letters stops here before it can overflow the
        // int.
        if (c > kMaxColumns)
            return false;
        ++i;
    }
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    // Refuses a reference without letters, without a row number or with anything after it. The
    // outputs are written only on success.
    if (c == 0 || !ok || r < 1 || r > kMaxRows)
        return false;
    *row = r - 1;
    *column = c - 1;
    return true;
}

// Meant for one file: the strings, styles and flags gathered by Read are members that it does not
// reset.
class TXlsxReader {
public:
    explicit TXlsxReader(const QString& path) : m_path(path) {}

    bool Read(TWorkbookSheet& sheet, QString* error)
    {
        int code = 0;
        m_zip.reset(zip_open(QFile::encodeName(m_path).constData(), ZIP_RDONLY, &code));
        if (!m_zip)
            return Fail(error, QStringLiteral("not a zip package"));
        // The empty name asks for the package's own relationships, the only fixed starting point;
        // the workbook part may have any name.
        const QString workbook = TargetOfType(Relationships(m_zip.get(), QString()), QLatin1String("/officeDocument"));
        if (workbook.isEmpty())
            return Fail(error, QStringLiteral("no workbook part"));
        const QHash<QString, TRelationship> rels = Relationships(m_zip.get(), workbook);
        QString sheetPart;
        if (!ReadWorkbook(workbook, rels, &sheet.Name, &sheetPart))
            return Fail(error, Why(QStringLiteral("the workbook part is damaged"), m_tooLarge));
        if (sheetPart.isEmpty())
            return Fail(error, QStringLiteral("no worksheet"));
        // Shared strings and styles are optional. A package without them is read on, but one that
        // has them damaged is refused.
        const QString strings = TargetOfType(rels, QLatin1String("/sharedStrings"));
        if (!strings.isEmpty() && !ReadSharedStrings(strings))
            return Fail(error, Why(QStringLiteral("the shared strings are damaged"), m_tooLarge));
        const QString styles = TargetOfType(rels, QLatin1String("/styles"));
        if (!styles.isEmpty() && !ReadStyles(styles))
            return Fail(error, Why(QStringLiteral("the styles are damaged"), m_tooLarge));
        TSheetBuilder builder;
        if (!ReadSheet(sheetPart, builder))
            return Fail(error, Why(QStringLiteral("the worksheet is damaged"), m_tooLarge));
        // Reached only when the worksheet was read to its end without damage, so no partial rows
        // get into the sheet.
        builder.Finish(sheet);
        return true;
    }

    // The reason of a refusal that was the file's size rather than damage.
    static QString Why(const QString& damaged, bool tooLarge)
    {
        return tooLarge ? QStringLiteral("the workbook holds more than any sheet read here") : damaged;
    }

private:
    static bool Fail(QString* error, const QString& why)
    {
        if (error)
            *error = why;
        return false;
    }

    // The first worksheet in the workbook's order (chart sheets have no cells).
    bool ReadWorkbook(const QString& part, const QHash<QString, TRelationship>& rels, QString* name, QString* sheet)
    {
        TZipXml x(m_zip.get(), part);
        if (!x.Found())
            return false;
        while (x.Next() != QXmlStreamReader::Invalid) {
            if (x.AtStart(QLatin1String("workbookPr"))) {
                // Absent, the attribute leaves the date system as it is.
                const QXmlStreamAttributes a = x.X().attributes();
                if (a.hasAttribute(QLatin1String("date1904"))) {
                    const QStringView v = a.value(QLatin1String("date1904"));
                    m_date1904 = v == QLatin1String("1") || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
                }
            } else if (x.AtStart(QLatin1String("sheet")) && sheet->isEmpty()) {
                // The relationship id is known by its local name and by having some namespace,
                // which sets it apart from a plain "id" whatever the prefix.
                QString id;
                for (const QXmlStreamAttribute& a : x.X().attributes())
                    if (a.name() == QLatin1String("id") && !a.namespaceUri().isEmpty())
                        id = a.value().toString();
                // An unknown id yields an empty relationship whose type does not match, so that
                // sheet is passed over and the next one tried. The loop runs on after a hit, so
                // damage further down is still noticed.
                const TRelationship r = rels.value(id);
                if (r.Type.endsWith(QLatin1String("/worksheet"))) {
                    *sheet = r.Target;
                    *name = AttributeOf(x.X(), QLatin1String("name"));
                }
            }
        }
        return Done(x);
    }

    bool ReadSharedStrings(const QString& part)
    {
        TZipXml x(m_zip.get(), part);
        // An absent part leaves the list empty; a cell that then refers to a shared string fails
        // the range check in ReadSheet.
        if (!x.Found())
            return true;
        // Cells refer to strings by position, so an empty item is added too, or the later ones
        // would shift.
        while (x.Next() != QXmlStreamReader::Invalid)
            if (x.AtStart(QLatin1String("si")))
                m_shared << x.Texts(QLatin1String("si"));
        return Done(x);
    }

    bool ReadStyles(const QString& part)
    {
        TZipXml x(m_zip.get(), part);
        if (!x.Found())
            return true;
        QHash<int, TNumberKind> custom;
        // Only the xf elements in cellXfs are numbered by a cell's style; those in cellStyleXfs
        // would shift the positions.
        bool inCellXfs = false;
        while (x.Next() != QXmlStreamReader::Invalid) {
            if (x.AtStart(QLatin1String("numFmt"))) {
                custom.insert(AttributeOf(x.X(), QLatin1String("numFmtId")).toInt(),
                              KindOfFormatCode(AttributeOf(x.X(), QLatin1String("formatCode"))));
            } else if (x.AtStart(QLatin1String("cellXfs"))) {
                inCellXfs = true;
            } else if (x.AtEnd(QLatin1String("cellXfs"))) {
                inCellXfs = false;
            } else if (inCellXfs && x.AtStart(QLatin1String("xf"))) {
                const int id = AttributeOf(x.X(), QLatin1String("numFmtId")).toInt();
                // Looked up at once, which relies on the custom formats standing before cellXfs,
                // as the format orders them. A custom entry wins over the built-in meaning of the
                // same id.
                m_styleKinds << (custom.contains(id) ? custom.value(id) : KindOfBuiltInFormat(id));
            }
        }
        return Done(x);
    }

    QString NumberCellText(const QString& raw, int style) const
    {
        bool ok = false;
        const double v = raw.trimmed().toDouble(&ok);
        // A style outside the list counts as a plain number, and text that does not parse as a
        // number is kept as it stands.
        return ok ? NumberText(v, m_styleKinds.value(style, TNumberKind::Number), m_date1904) : raw;
    }

    bool ReadSheet(const QString& part, TSheetBuilder& builder)
    {
        TZipXml x(m_zip.get(), part);
        if (!x.Found())
            return false;
        // Both start one before the first position, so that rows and cells without a reference can
        // simply count on from the last one.
        int row = -1, column = -1;
        bool ok = true;
        while (ok && x.Next() != QXmlStreamReader::Invalid) {
            if (x.AtStart(QLatin1String("row"))) {
                const QStringView r = x.X().attributes().value(QLatin1String("r"));
                // After a row marked 5 (index 4), one without a number becomes index 5.
                if (r.isEmpty()) {
                    ok = ++row < kMaxRows;
                } else {
                    bool number = false;
                    row = r.toInt(&number) - 1;
                    ok = number && row >= 0 && row < kMaxRows;
                }
                column = -1;
                continue;
            }
            if (!x.AtStart(QLatin1String("c")))
                continue;
            const QXmlStreamAttributes attributes = x.X().attributes();
            const QStringView ref = attributes.value(QLatin1String("r"));
            if (ref.isEmpty()) {
                ++column;
                ok = row >= 0 && column < kMaxColumns;
            } else {
                // The reference sets the row as well, so it overrides what the row element said.
                ok = CellPosition(ref, &row, &column);
            }
            if (!ok)
                break;
            const QString type = attributes.value(QLatin1String("t")).toString();
            const int style = attributes.value(QLatin1String("s")).toInt();
            QString text;
            if (type == QLatin1String("inlineStr")) {
                text = x.Texts(QLatin1String("c"));
            } else {
                QString value;
                // Runs to the end of the cell and keeps only the value element, so a formula's own
                // text is passed over and its stored result is taken.
                while (x.Next() != QXmlStreamReader::Invalid && !x.AtEnd(QLatin1String("c")))
                    if (x.AtStart(QLatin1String("v")))
                        value = x.ElementText(QLatin1String("v"));
                if (type == QLatin1String("s")) {
                    bool number = false;
                    const int index = value.trimmed().toInt(&number);
                    // A cell without a value is merely empty, but an index that is no number or
                    // lies outside the list counts as damage.
                    ok = value.isEmpty() || (number && index >= 0 && index < m_shared.size());
                    text = ok && !value.isEmpty() ? m_shared.at(index) : QString();
                } else if (type == QLatin1String("b")) {
                    text = value.isEmpty() ? QString()
                                           : value.trimmed() == QLatin1String("0") ? QStringLiteral("FALSE")
                                                                                   : QStringLiteral("TRUE");
                } else if (type == QLatin1String("d")) {
                    const QDateTime t = QDateTime::fromString(value.trimmed(), Qt::ISODate);
                    // "2023-03-15T12:00:00" becomes "2023-03-15 12:00:00"; a date that does not
                    // parse is kept as written.
                    text = t.isValid() ? DateTimeText(t) : value;
                } else if (type == QLatin1String("str") || type == QLatin1String("e")) {
                    text = value;
                } else if (!value.isEmpty()) {
                    text = NumberCellText(value, style);
                }
            }
            if (!builder.Set(row, column, text)) {
                // Noted as a matter of size, so that Read gives that reason and not damage.
                m_tooLarge = true;
                ok = false;
            }
        }
        // Done comes first so that it notes an exceeded limit in any case. A loop left early by a
        // bad cell leaves no XML error, hence the test of ok as well.
        return Done(x) && ok;
    }

    // True when the part was read to its end; notes a part beyond the limits.
    bool Done(const TZipXml& x)
    {
        // Kept once set, since one flag serves all the parts and Read looks at it only after a
        // step fails.
        m_tooLarge = m_tooLarge || x.TooLarge();
        return !x.Failed();
    }

    QString m_path;
    std::unique_ptr<zip_t, TZipCloser> m_zip;
    QStringList m_shared;
    // The position is the number in a cell's "s" attribute.
    QList<TNumberKind> m_styleKinds;
    bool m_date1904 = false;
    bool m_tooLarge = false;
};

} // namespace

QString WorkbookNumberText(double value)
{
    // Zero is handled apart because -0 equals 0 and would otherwise keep its sign. Infinities and
    // NaN come out as Qt spells them.
    if (value == 0 || !std::isfinite(value))
        return std::isfinite(value) ? QStringLiteral("0") : QString::number(value);
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

TWorkbookFormat WorkbookFormatOf(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return TWorkbookFormat::Unknown;
    const QByteArray head = f.read(8);
    // Four bytes settle the zip form, while the compound form needs all eight, so a shorter file
    // can never match it.
    if (head.startsWith(QByteArrayLiteral("PK\x03\x04")))
        return TWorkbookFormat::Zip;
    if (head == QByteArrayLiteral("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return TWorkbookFormat::Compound;
    return TWorkbookFormat::Unknown;
}

bool ReadFirstSheet(const QString& path, TWorkbookSheet& sheet, QString* error)
{
    sheet = TWorkbookSheet();
    bool ok = false;
    switch (WorkbookFormatOf(path)) {
    case TWorkbookFormat::Zip: ok = TXlsxReader(path).Read(sheet, error); break;
    case TWorkbookFormat::Compound: ok = ReadXlsSheet(path, sheet, error); break;
    case TWorkbookFormat::Unknown:
        if (error)
            *error = QFile::exists(path) ? QStringLiteral("not a workbook") : QStringLiteral("no such file");
        break;
    }
    // A read can fail after the sheet's name was already filled in, so the sheet is blanked again
    // and the caller never sees a partial one.
    if (!ok)
        sheet = TWorkbookSheet();
    return ok;
}
