/*
 * Builds file errors whose text goes to std::runtime_error as UTF-8 for what() and stays a QString
 * for Message(), paths in native separators.
 */
#include "QZFileError.h"

#include <QDir>

EFileError::EFileError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}

EFileError EFileError::CannotOpen(const QString& fileName)
{
    return EFileError(QStringLiteral("不能打开文件“%1”").arg(QDir::toNativeSeparators(fileName)));
}

EFileError EFileError::CannotSave(const QString& fileName)
{
    return EFileError(QStringLiteral("不能保存文件“%1”").arg(QDir::toNativeSeparators(fileName)));
}
