#pragma once
// Included once by a test program whose windows are looked at on the
// office's screen, 1366 × 768 at 96 dpi: the offscreen platform (whose own
// screen is 800 × 800) is given that screen before the application object
// is made. Under another platform nothing changes.
#include <QByteArray>
#include <QDir>
#include <QTemporaryFile>
#include <QtGlobal>

struct TQZOfficeScreen {
    static constexpr int Width = 1366;
    static constexpr int Height = 768;
    QTemporaryFile Description{QDir::temp().filePath(QStringLiteral("qz-office-screen-XXXXXX.json"))};
    TQZOfficeScreen()
    {
        if (qgetenv("QT_QPA_PLATFORM") != "offscreen" || !Description.open())
            return;
        Description.write(QByteArrayLiteral(R"({"screens": [{"name": "office", "x": 0, "y": 0, "width": 1366, )"
                                            R"("height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})"));
        Description.flush();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(Description.fileName()));
    }
};
// Made before main, so before the application object.
inline TQZOfficeScreen QZOfficeScreen;
