#include "QZTestPictures.h"

#include <QDir>

QString ScreenshotFolder()
{
    const QString env = qEnvironmentVariable("QZ_SCREENSHOT_DIR");
    const QString folder = env.isEmpty() ? QDir::temp().filePath(QStringLiteral("qz-screens")) : env;
    QDir().mkpath(folder);
    return folder;
}
