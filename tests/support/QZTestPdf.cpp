/*
 * Runs poppler's command line tools on a PDF and cuts their output into pages, font lines or the
 * title. All three readers go through one runner, which turns a failure into a warning and an
 * empty text, so they then find nothing.
 */
#include "QZTestPdf.h"

#include <QProcess>
#include <QStandardPaths>

namespace {
QString Poppler(const QString& tool, const QStringList& arguments)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty()) {
        qWarning("%s is missing: scripts/common.sh installs poppler-utils", qPrintable(tool));
        return {};
    }
    QProcess p;
    p.start(program, arguments);
    // A tool that does not start, runs longer than 60 seconds, crashes or exits with a code other
    // than 0 ends here.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning("%s failed: %s", qPrintable(tool), p.readAllStandardError().constData());
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}
} // namespace

QList<QStringList> PdfTextPages(const QString& file)
{
    QList<QStringList> pages;
    const QString text = Poppler(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    // pdftotext closes a page with a form feed. Pages without text are dropped, so a position in
    // the list can be lower than the page's number.
    for (const QString& page : text.split(QLatin1Char('\f'))) {
        QStringList lines;
        for (const QString& line : page.split(QLatin1Char('\n')))
            if (!line.simplified().isEmpty())
                lines << line.simplified();
        if (!lines.isEmpty())
            pages << lines;
    }
    return pages;
}

QStringList PdfFonts(const QString& file)
{
    return Poppler(QStringLiteral("pdffonts"), {file}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString PdfTitle(const QString& file)
{
    for (const QString& line : Poppler(QStringLiteral("pdfinfo"), {file}).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Title:")))
            return line.mid(6).trimmed();
    return {};
}
