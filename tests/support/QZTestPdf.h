#pragma once
// A PDF read back as a reader of it would: poppler's tools (Debian's
// poppler-utils, which the scripts install).
#include <QList>
#include <QString>
#include <QStringList>

// The lines of each page of the file's text (pdftotext -layout), blanks run
// together, blank lines left out. Empty, with a warning, when the tool is
// missing or fails.
QList<QStringList> PdfTextPages(const QString& file);
// What pdffonts lists for the file: one line per font.
QStringList PdfFonts(const QString& file);
// The document's title (pdfinfo), the print job's name.
QString PdfTitle(const QString& file);
