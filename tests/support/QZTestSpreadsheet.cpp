/*
 * Runs an external converter as a child process and parses the CSV text it can produce. A
 * conversion counts as done when the process ended in time, each expected output file exists and
 * the process did not crash; its exit code is not consulted. The CSV reader is a single pass over
 * the decoded text, with one flag for being inside quotes.
 */
#include "QZTestSpreadsheet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

QString SpreadsheetProgram() { return QStandardPaths::findExecutable(QStringLiteral("soffice")); }

bool SpreadsheetProgramRequired() { return qgetenv("QZ_TEST_SPREADSHEET") == "required"; }

bool ConvertWithSpreadsheet(const QString& program, const QStringList& files, const QString& filter,
                            const QString& outDir, QString* log)
{
    // A profile of this process's own: programs that run at the same time
    // would otherwise hand their work to one another's running copy.
    static QTemporaryDir profile;
    // The profile directory is static, so later conversions in this process reuse it.
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    QStringList arguments{QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile.path()).toString(),
                          QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
                          filter, QStringLiteral("--outdir"), outDir};
    arguments += files;
    p.start(program, arguments);
    // The limit is five minutes; the wait also returns false when the program could not be
    // started.
    const bool finished = p.waitForFinished(300000);
    if (log)
        *log = QString::fromLocal8Bit(p.readAll());
    if (!finished) {
        p.kill();
        p.waitForFinished();
        return false;
    }
    // The part before the colon doubles as the file extension: "xls:MS Excel 97" gives "xls", so
    // "a.b.xlsx" is expected as "a.b.xls".
    const QString extension = filter.section(QLatin1Char(':'), 0, 0);
    for (const QString& f : files)
        if (!QFileInfo::exists(QDir(outDir).filePath(QFileInfo(f).completeBaseName() + QLatin1Char('.') + extension)))
            return false;
    return p.exitStatus() == QProcess::NormalExit;
}

QList<QStringList> ReadCsvFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(f.readAll());
    QList<QStringList> rows;
    QStringList row;
    QString field;
    // `any` records that the current row has begun, even if its field is still empty. It keeps a
    // last row such as `a,` (two fields) when the file lacks a final line break, and adds no extra
    // row when it has one.
    bool quoted = false, any = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // The doubled quote has to be tested before the closing one: `"a""b"` yields a"b.
            // Commas and line breaks in this state go into the field unchanged.
            if (c == QLatin1Char('"') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                field += c;
            }
            continue;
        }
        if (c == QLatin1Char('"')) {
            quoted = true;
            any = true;
        } else if (c == QLatin1Char(',')) {
            row << field;
            field.clear();
            any = true;
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            // CR LF counts as one break; otherwise the LF would add a row. A blank line still
            // gives a row with one empty field.
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            row << field;
            rows << row;
            row.clear();
            field.clear();
            any = false;
        } else {
            field += c;
            any = true;
        }
    }
    if (any || !field.isEmpty()) {
        row << field;
        rows << row;
    }
    return rows;
}
