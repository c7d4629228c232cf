#include "QZTestPictures.h"

#include <QDir>
#include <QTemporaryDir>

QString ScreenshotFolder()
{
    const QString env = qEnvironmentVariable("QZ_SCREENSHOT_DIR");
    if (!env.isEmpty()) {
        QDir().mkpath(env);
        return env;
    }
    // One private folder per test program, gone when the program ends, so that
    // test runs side by side never write into each other's pictures.
    static QTemporaryDir own;
    return own.path();
}
