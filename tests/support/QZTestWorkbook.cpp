/*
 * Reads an .xlsx file as the zip archive of XML parts it is. The shared strings are loaded first,
 * because the cells of the sheet refer to them by index; then one forward pass over the first
 * sheet collects column widths and cells. What cannot be opened or parsed shows as Ok left false.
 */
#include "QZTestWorkbook.h"

#include <cmath>

#include <QFile>
#include <QStringList>
#include <QXmlStreamReader>

#include <zip.h>

namespace {
QByteArray Entry(zip_t* zip, const char* name)
{
    zip_stat_t st;
    if (zip_stat(zip, name, 0, &st) != 0)
        return {};
    zip_file_t* f = zip_fopen(zip, name, 0);
    if (!f)
        return {};
    QByteArray data(qsizetype(st.size), Qt::Uninitialized);
    // A short read counts as no entry at all, so the XML reader never sees half a part.
    const zip_int64_t n = zip_fread(f, data.data(), st.size);
    zip_fclose(f);
    return n == zip_int64_t(st.size) ? data : QByteArray();
}

// "C12" -> (11, 2)
QPair<int, int> Position(const QString& ref)
{
    // Letters are digits of base 26 counting from A = 1: "AB3" gives 1, then 1 * 26 + 2 = 28, so
    // column 27 and row 2 from 0.
    int column = 0, i = 0;
    while (i < ref.size() && ref.at(i).isLetter())
        column = column * 26 + (ref.at(i++).toUpper().unicode() - 'A' + 1);
    return {ref.mid(i).toInt() - 1, column - 1};
}

// The text of every <t> up to the end of the element `end`.
QString Texts(QXmlStreamReader& x, QStringView end)
{
    // The reader must stand inside the element `end`. Text split into several formatted runs is
    // joined, and the reader is left on the closing tag, where the caller's loop goes on.
    QString text;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("t"))
            text += x.readElementText();
        else if (x.isEndElement() && x.name() == end)
            break;
    }
    return text;
}
} // namespace

QString TReadWorkbook::Listing() const
{
    // The map's key order gives row before column. Marker and value go in by one arg() call, so a
    // "%1" within a value is not replaced.
    QStringList out;
    for (auto it = Cells.cbegin(); it != Cells.cend(); ++it)
        out << QStringLiteral("%1,%2=%3%4")
                   .arg(it.key().first)
                   .arg(it.key().second)
                   .arg(it->Number ? QStringLiteral("#") : QString(), it->Value);
    return out.join(QLatin1Char(';'));
}

TReadWorkbook ReadWorkbookFile(const QString& path)
{
    TReadWorkbook wb;
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!zip)
        return wb;
    QStringList shared;
    QXmlStreamReader strings(Entry(zip, "xl/sharedStrings.xml"));
    while (!strings.atEnd())
        if (strings.readNext() == QXmlStreamReader::StartElement && strings.name() == QLatin1String("si"))
            shared << Texts(strings, u"si");
    QXmlStreamReader sheet(Entry(zip, "xl/worksheets/sheet1.xml"));
    while (!sheet.atEnd()) {
        if (sheet.readNext() == QXmlStreamReader::StartElement && sheet.name() == QLatin1String("col")) {
            // `min` and `max` count from 1 and include both ends: 2 to 4 sets the keys 1, 2 and 3.
            // A stored width of 14.71 becomes 14.0.
            const int last = sheet.attributes().value("max").toInt();
            for (int c = sheet.attributes().value("min").toInt(); c <= last; ++c)
                // Stored with the cell padding of the default font (5 pixels
                // of a 7-pixel digit); the width a user is shown is without it.
                wb.ColumnWidths[c - 1] =
                    std::round((sheet.attributes().value("width").toDouble() - 5.0 / 7) * 100) / 100;
            continue;
        }
        // Looks at the same token the `col` test has just read; reading again here would skip
        // elements.
        if (sheet.tokenType() != QXmlStreamReader::StartElement || sheet.name() != QLatin1String("c"))
            continue;
        const QPair<int, int> at = Position(sheet.attributes().value("r").toString());
        const QString type = sheet.attributes().value("t").toString();
        TWorkbookCell cell;
        if (type == QLatin1String("inlineStr")) {
            cell.Value = Texts(sheet, u"c");
        } else {
            QString v;
            // Runs to the closing tag of the cell, so a cell without a value is still stored, with
            // an empty text.
            while (!sheet.atEnd()) {
                sheet.readNext();
                if (sheet.isStartElement() && sheet.name() == QLatin1String("v"))
                    v = sheet.readElementText();
                else if (sheet.isEndElement() && sheet.name() == QLatin1String("c"))
                    break;
            }
            // A cell without a type is a number by the format's default. For type "s" the value is
            // an index into the shared strings, and an index past their end gives an empty text.
            cell.Number = type.isEmpty() || type == QLatin1String("n");
            cell.Value = type == QLatin1String("s") ? shared.value(v.toInt()) : v;
        }
        wb.Cells.insert(at, cell);
    }
    zip_close(zip);
    // Speaks for the sheet's XML. A missing sheet arrives as empty bytes, which the reader reports
    // as an error.
    wb.Ok = !sheet.hasError();
    return wb;
}
