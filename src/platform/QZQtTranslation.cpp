#include "QZQtTranslation.h"

#include "QZFileDialogs.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace {
// The texts of Qt's file dialogs that Qt's Chinese translations lack (they
// moved to a context the translations do not have yet).
class TQtTextsSupplement : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* = nullptr, int = -1) const override
    {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return {};
        static const char* const texts[][2] = {
            {"Folder", "文件夹"}, {"File Folder", "文件夹"}, {"Drive", "驱动器"},
            {"Shortcut", "快捷方式"}, {"Alias", "替身"},     {"Unknown", "未知"},
        };
        for (const auto& t : texts)
            if (qstrcmp(source, t[0]) == 0)
                return QString::fromUtf8(t[1]);
        return {};
    }
};
} // namespace

bool InstallQtTranslations()
{
    // Before the first window: a widget takes the default locale when it is made.
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(chinese);
    InstallFileDialogFit();
    static QPointer<QTranslator> installed;
    if (installed)
        return true;
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        qWarning("Qt's Chinese translations (qtbase_zh_CN) are not installed");
        return false;
    }
    QCoreApplication::installTranslator(translator);
    QCoreApplication::installTranslator(new TQtTextsSupplement(translator));
    installed = translator;
    return true;
}
