#include "QZWorkbookReader.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QXmlStreamReader>

#include <freexl.h>
#include <zip.h>

#include <cmath>
#include <memory>
#include <optional>

namespace {

// The largest sheet either form can hold; a reference beyond it is damage.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

// --- cell texts ---------------------------------------------------------------------------

enum class TNumberKind { Number, Date, Time };

// What a number format shows: a date (with or without its time), a time of
// day only, or a number. Only the first section counts; quoted text, escaped
// characters, colours and locales are skipped.
TNumberKind KindOfFormatCode(const QString& code)
{
    bool date = false, month = false, time = false;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == QLatin1Char('"')) {
            const int end = int(code.indexOf(QLatin1Char('"'), i + 1));
            if (end < 0)
                break;
            i = end;
            continue;
        }
        if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            ++i;
            continue;
        }
        if (c == QLatin1Char('[')) {
            const int end = int(code.indexOf(QLatin1Char(']'), i + 1));
            if (end < 0)
                break;
            // Elapsed time: [h], [mm], [ss].
            const QString inner = code.mid(i + 1, end - i - 1).toLower();
            if (!inner.isEmpty() && (inner.count(QLatin1Char('h')) == inner.size()
                                     || inner.count(QLatin1Char('m')) == inner.size()
                                     || inner.count(QLatin1Char('s')) == inner.size()))
                time = true;
            i = end;
            continue;
        }
        if (c == QLatin1Char(';'))
            break;
        if (code.mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0) {
            time = true;
            i += 4;
            continue;
        }
        if (code.mid(i, 3).compare(QLatin1String("A/P"), Qt::CaseInsensitive) == 0) {
            time = true;
            i += 2;
            continue;
        }
        switch (c.toLower().unicode()) {
        case 'y':
        case 'd': date = true; break;
        case 'm': month = true; break;
        case 'h':
        case 's': time = true; break;
        default: break;
        }
    }
    if (date)
        return TNumberKind::Date;
    if (time)
        return TNumberKind::Time;
    return month ? TNumberKind::Date : TNumberKind::Number;
}

// The built-in formats (ids below 164) that show dates or times, the
// Chinese ones (27 to 36, 50 to 58) included.
TNumberKind KindOfBuiltInFormat(int id)
{
    if ((id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 31) || id == 36 || (id >= 50 && id <= 54)
        || id == 57 || id == 58)
        return TNumberKind::Date;
    if ((id >= 18 && id <= 21) || (id >= 32 && id <= 35) || (id >= 45 && id <= 47) || id == 55 || id == 56)
        return TNumberKind::Time;
    return TNumberKind::Number;
}

QString DateTimeText(const QDateTime& t)
{
    return t.time() == QTime(0, 0) ? t.date().toString(QStringLiteral("yyyy-MM-dd"))
                                   : t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// A serial day number of the sheet as date text; empty when it is no date.
QString SerialText(double serial, TNumberKind kind, bool date1904)
{
    if (!std::isfinite(serial) || serial < 0 || serial >= 2958466)
        return {};
    qint64 seconds = qRound64(serial * 86400.0);
    if (kind == TNumberKind::Time && serial < 1)
        return QTime(0, 0).addSecs(int(seconds % 86400)).toString(QStringLiteral("HH:mm:ss"));
    QDate base;
    if (date1904) {
        base = QDate(1904, 1, 1);
    } else {
        // The 1900 system counts a 29 February 1900 that never was: day 60.
        base = serial < 61 ? QDate(1899, 12, 31) : QDate(1899, 12, 30);
    }
    const QDateTime t(base.addDays(seconds / 86400), QTime(0, 0).addSecs(int(seconds % 86400)));
    return DateTimeText(t);
}

// The name of a column from its position (0 for column A) in the header row.
QStringList ColumnNames(const QStringList& header, int columns)
{
    QStringList names;
    QSet<QString> taken;
    for (int c = 0; c < columns; ++c) {
        QString name = header.value(c).trimmed();
        if (name.isEmpty() || taken.contains(name))
            name = QLatin1Char('F') + QString::number(c + 1);
        // "F3" typed as a header further left: count on until the name is free.
        for (int k = 2; taken.contains(name); ++k)
            name = QLatin1Char('F') + QString::number(c + 1) + QLatin1Char('_') + QString::number(k);
        taken.insert(name);
        names << name;
    }
    return names;
}

// Collects the cells of a sheet as they are read and shapes the sheet at the end.
class TSheetBuilder {
public:
    void Set(int row, int column, const QString& text)
    {
        if (text.isEmpty())
            return;
        // Cells come row by row: the row of the cell before is usually the one.
        if (row != m_lastRow) {
            m_last = &m_rows[row];
            m_lastRow = row;
            m_last->reserve(m_columns);
        }
        while (m_last->size() <= column)
            *m_last << QString();
        (*m_last)[column] = text;
        m_columns = qMax(m_columns, column + 1);
    }
    void Finish(TWorkbookSheet& sheet)
    {
        sheet.Columns.clear();
        sheet.Rows.clear();
        if (m_rows.isEmpty())
            return;
        auto it = m_rows.begin();
        sheet.Columns = ColumnNames(it.value(), m_columns);
        sheet.Rows.reserve(size_t(m_rows.size() - 1));
        for (++it; it != m_rows.end(); ++it) {
            TWorkbookRow row;
            row.Number = it.key() + 1;
            row.Cells = std::move(it.value());
            while (row.Cells.size() < m_columns)
                row.Cells << QString();
            sheet.Rows.push_back(std::move(row));
        }
        m_rows.clear();
        m_last = nullptr;
        m_lastRow = -1;
    }

private:
    QMap<int, QStringList> m_rows; // 0-based row -> cells
    QStringList* m_last = nullptr;
    int m_lastRow = -1;
    int m_columns = 0;
};

// --- the zip form --------------------------------------------------------------------------

struct TZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct TZipFileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// One part of the package read as XML, in pieces, so that a long sheet is
// never held whole in memory.
class TZipXml {
public:
    TZipXml(zip_t* zip, const QString& name)
    {
        const QByteArray n = name.toUtf8();
        const zip_int64_t index = zip_name_locate(zip, n.constData(), ZIP_FL_NOCASE);
        if (index >= 0)
            m_file.reset(zip_fopen_index(zip, zip_uint64_t(index), 0));
    }
    bool Found() const { return m_file != nullptr; }
    QXmlStreamReader& X() { return m_x; }

    // The next token; Invalid at the end or on damage (Failed tells which).
    QXmlStreamReader::TokenType Next()
    {
        if (m_done)
            return QXmlStreamReader::Invalid;
        for (;;) {
            const QXmlStreamReader::TokenType t = m_x.readNext();
            if (t == QXmlStreamReader::EndDocument)
                m_done = true;
            if (t != QXmlStreamReader::Invalid)
                return t;
            if (m_x.error() != QXmlStreamReader::PrematureEndOfDocumentError || m_eof || !m_file)
                return t;
            Fill();
        }
    }
    bool AtStart(QLatin1StringView name) const { return m_x.isStartElement() && m_x.name() == name; }
    bool AtEnd(QLatin1StringView name) const { return m_x.isEndElement() && m_x.name() == name; }
    // Damaged: unreadable, not well formed, or cut off before its end.
    bool Failed() const { return m_readError || (!m_done && m_x.hasError()); }
    // Text of the <t> elements up to the end of `element`, <rPh> (phonetic
    // guides) left out.
    QString Texts(QLatin1StringView element)
    {
        QString text;
        int inT = 0, inPhonetic = 0;
        while (Next() != QXmlStreamReader::Invalid) {
            if (m_x.isStartElement()) {
                if (m_x.name() == QLatin1String("rPh"))
                    ++inPhonetic;
                else if (m_x.name() == QLatin1String("t"))
                    ++inT;
            } else if (m_x.isEndElement()) {
                if (m_x.name() == QLatin1String("rPh"))
                    --inPhonetic;
                else if (m_x.name() == QLatin1String("t"))
                    --inT;
                else if (m_x.name() == element)
                    break;
            } else if (m_x.isCharacters() && inT > 0 && inPhonetic == 0) {
                text += m_x.text();
            }
        }
        return text;
    }
    // The characters up to the end of the current element.
    QString ElementText(QLatin1StringView element)
    {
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
    void Fill()
    {
        char buffer[65536];
        const zip_int64_t n = zip_fread(m_file.get(), buffer, sizeof buffer);
        if (n < 0)
            m_readError = true;
        if (n <= 0) {
            m_eof = true;
            return;
        }
        m_x.addData(QByteArray(buffer, int(n)));
    }

    std::unique_ptr<zip_file_t, TZipFileCloser> m_file;
    QXmlStreamReader m_x;
    bool m_eof = false;
    bool m_done = false; // the document's end was read
    bool m_readError = false;
};

QString AttributeOf(const QXmlStreamReader& x, QLatin1StringView name)
{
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
        if (AttributeOf(x, QLatin1String("TargetMode")).compare(QLatin1String("External"), Qt::CaseInsensitive) == 0)
            continue;
        QString target = AttributeOf(x, QLatin1String("Target"));
        target = target.startsWith(QLatin1Char('/')) ? target.mid(1) : folder + target;
        out.insert(AttributeOf(x, QLatin1String("Id")),
                   {AttributeOf(x, QLatin1String("Type")), QDir::cleanPath(target)});
    }
    return out;
}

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
    int c = 0, i = 0;
    while (i < ref.size() && ref.at(i).isLetter()) {
        c = c * 26 + (ref.at(i).toUpper().unicode() - 'A' + 1);
        if (c > kMaxColumns)
            return false;
        ++i;
    }
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    if (c == 0 || !ok || r < 1 || r > kMaxRows)
        return false;
    *row = r - 1;
    *column = c - 1;
    return true;
}

class TXlsxReader {
public:
    explicit TXlsxReader(const QString& path) : m_path(path) {}

    bool Read(TWorkbookSheet& sheet, QString* error)
    {
        int code = 0;
        m_zip.reset(zip_open(QFile::encodeName(m_path).constData(), ZIP_RDONLY, &code));
        if (!m_zip)
            return Fail(error, QStringLiteral("not a zip package"));
        const QString workbook = TargetOfType(Relationships(m_zip.get(), QString()), QLatin1String("/officeDocument"));
        if (workbook.isEmpty())
            return Fail(error, QStringLiteral("no workbook part"));
        const QHash<QString, TRelationship> rels = Relationships(m_zip.get(), workbook);
        QString sheetPart;
        if (!ReadWorkbook(workbook, rels, &sheet.Name, &sheetPart))
            return Fail(error, QStringLiteral("the workbook part is damaged"));
        if (sheetPart.isEmpty())
            return Fail(error, QStringLiteral("no worksheet"));
        const QString strings = TargetOfType(rels, QLatin1String("/sharedStrings"));
        if (!strings.isEmpty() && !ReadSharedStrings(strings))
            return Fail(error, QStringLiteral("the shared strings are damaged"));
        const QString styles = TargetOfType(rels, QLatin1String("/styles"));
        if (!styles.isEmpty() && !ReadStyles(styles))
            return Fail(error, QStringLiteral("the styles are damaged"));
        TSheetBuilder builder;
        if (!ReadSheet(sheetPart, builder))
            return Fail(error, QStringLiteral("the worksheet is damaged"));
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

    // The first worksheet in the workbook's order (chart sheets have no cells).
    bool ReadWorkbook(const QString& part, const QHash<QString, TRelationship>& rels, QString* name, QString* sheet)
    {
        TZipXml x(m_zip.get(), part);
        if (!x.Found())
            return false;
        while (x.Next() != QXmlStreamReader::Invalid) {
            if (x.AtStart(QLatin1String("workbookPr"))) {
                const QString v = AttributeOf(x.X(), QLatin1String("date1904"));
                m_date1904 = v == QLatin1String("1") || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
            } else if (x.AtStart(QLatin1String("sheet")) && sheet->isEmpty()) {
                QString id;
                for (const QXmlStreamAttribute& a : x.X().attributes())
                    if (a.name() == QLatin1String("id") && !a.namespaceUri().isEmpty())
                        id = a.value().toString();
                const TRelationship r = rels.value(id);
                if (r.Type.endsWith(QLatin1String("/worksheet"))) {
                    *sheet = r.Target;
                    *name = AttributeOf(x.X(), QLatin1String("name"));
                }
            }
        }
        return !x.Failed();
    }

    bool ReadSharedStrings(const QString& part)
    {
        TZipXml x(m_zip.get(), part);
        if (!x.Found())
            return true;
        while (x.Next() != QXmlStreamReader::Invalid)
            if (x.AtStart(QLatin1String("si")))
                m_shared << x.Texts(QLatin1String("si"));
        return !x.Failed();
    }

    bool ReadStyles(const QString& part)
    {
        TZipXml x(m_zip.get(), part);
        if (!x.Found())
            return true;
        QHash<int, TNumberKind> custom;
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
                m_styleKinds << (custom.contains(id) ? custom.value(id) : KindOfBuiltInFormat(id));
            }
        }
        return !x.Failed();
    }

    QString NumberCellText(const QString& raw, int style) const
    {
        bool ok = false;
        const double v = raw.trimmed().toDouble(&ok);
        if (!ok)
            return raw;
        const TNumberKind kind = m_styleKinds.value(style, TNumberKind::Number);
        if (kind != TNumberKind::Number) {
            const QString date = SerialText(v, kind, m_date1904);
            if (!date.isEmpty())
                return date;
        }
        return WorkbookNumberText(v);
    }

    bool ReadSheet(const QString& part, TSheetBuilder& builder)
    {
        TZipXml x(m_zip.get(), part);
        if (!x.Found())
            return false;
        int row = -1, column = -1;
        bool ok = true;
        while (ok && x.Next() != QXmlStreamReader::Invalid) {
            if (x.AtStart(QLatin1String("row"))) {
                const QStringView r = x.X().attributes().value(QLatin1String("r"));
                if (r.isEmpty()) {
                    ++row;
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
                while (x.Next() != QXmlStreamReader::Invalid && !x.AtEnd(QLatin1String("c")))
                    if (x.AtStart(QLatin1String("v")))
                        value = x.ElementText(QLatin1String("v"));
                if (type == QLatin1String("s")) {
                    bool number = false;
                    const int index = value.trimmed().toInt(&number);
                    ok = value.isEmpty() || (number && index >= 0 && index < m_shared.size());
                    text = ok && !value.isEmpty() ? m_shared.at(index) : QString();
                } else if (type == QLatin1String("b")) {
                    text = value.isEmpty() ? QString()
                                           : value.trimmed() == QLatin1String("0") ? QStringLiteral("FALSE")
                                                                                   : QStringLiteral("TRUE");
                } else if (type == QLatin1String("d")) {
                    const QDateTime t = QDateTime::fromString(value.trimmed(), Qt::ISODate);
                    text = t.isValid() ? DateTimeText(t) : value;
                } else if (type == QLatin1String("str") || type == QLatin1String("e")) {
                    text = value;
                } else if (!value.isEmpty()) {
                    text = NumberCellText(value, style);
                }
            }
            builder.Set(row, column, text);
        }
        return ok && !x.Failed();
    }

    QString m_path;
    std::unique_ptr<zip_t, TZipCloser> m_zip;
    QStringList m_shared;
    QList<TNumberKind> m_styleKinds;
    bool m_date1904 = false;
};

// --- the compound form ------------------------------------------------------------------------

bool ReadXls(const QString& path, TWorkbookSheet& sheet, QString* error)
{
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    const void* handle = nullptr;
    if (freexl_open(QFile::encodeName(path).constData(), &handle) != FREEXL_OK) {
        if (handle)
            freexl_close(handle);
        return fail(QStringLiteral("freexl cannot open the workbook"));
    }
    const std::unique_ptr<const void, int (*)(const void*)> closer(handle, freexl_close);
    unsigned int info = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
        return fail(QStringLiteral("the workbook is protected"));
    unsigned int sheets = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0)
        return fail(QStringLiteral("no worksheet"));
    const char* name = nullptr;
    if (freexl_get_worksheet_name(handle, 0, &name) != FREEXL_OK || freexl_select_active_worksheet(handle, 0) != FREEXL_OK)
        return fail(QStringLiteral("the first worksheet cannot be read"));
    sheet.Name = QString::fromUtf8(name);
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
        return fail(QStringLiteral("the worksheet has no dimensions"));
    TSheetBuilder builder;
    for (unsigned int r = 0; r < rows && r < unsigned(kMaxRows); ++r)
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue cell;
            if (freexl_get_cell_value(handle, r, c, &cell) != FREEXL_OK)
                return fail(QStringLiteral("a cell cannot be read"));
            QString text;
            switch (cell.type) {
            case FREEXL_CELL_INT: text = QString::number(cell.value.int_value); break;
            case FREEXL_CELL_DOUBLE: text = WorkbookNumberText(cell.value.double_value); break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_TIME: text = QString::fromUtf8(cell.value.text_value); break;
            case FREEXL_CELL_DATETIME: {
                const QString t = QString::fromUtf8(cell.value.text_value);
                text = t.endsWith(QLatin1String(" 00:00:00")) ? t.left(10) : t;
                break;
            }
            default: break;
            }
            builder.Set(int(r), int(c), text);
        }
    builder.Finish(sheet);
    return true;
}

} // namespace

QString WorkbookNumberText(double value)
{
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
    case TWorkbookFormat::Compound: ok = ReadXls(path, sheet, error); break;
    case TWorkbookFormat::Unknown:
        if (error)
            *error = QFile::exists(path) ? QStringLiteral("not a workbook") : QStringLiteral("no such file");
        break;
    }
    if (!ok)
        sheet = TWorkbookSheet();
    return ok;
}
