#pragma once
// The input records of the windows that earlier folders open by name (the
// pattern: QZFormInputUnit.h). One record per window; a window built later
// takes its record through IQZFormInput<its record>, registered under
// FormName. Add the record of a new such window here, in the same shape.
#include <QByteArray>
#include <QString>

// The picture viewer: one stored picture shown in its own window.
struct TShowPictureInput {
    static inline const QString FormName = QStringLiteral("ShowPictureForm");
    static inline const QString FormCaption = QStringLiteral("图片浏览");
    // The window's caption ("图片显示窗口", "房产图片显示窗口", ...).
    QString Caption;
    // The picture's title, a file name whose extension tells the format
    // (".BMP", ".JPG", ".JPEG", any letter case).
    QString Title;
    // The stored bytes, never empty.
    QByteArray Picture;
};
