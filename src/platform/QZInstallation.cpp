/*
 * Finds the installation's ini file, the environment variable before the program's own folder, and
 * reads single values from its Installation group, else the caller's fallback.
 */
#include "QZInstallation.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

QString InstallationFile()
{
    const QString env = qEnvironmentVariable("QZ_INSTALL_INI");
    if (!env.isEmpty())
        return env;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("qzsales-install.ini"));
}

QString InstallationSetting(const QString& key, const QString& fallback)
{
    QSettings ini(InstallationFile(), QSettings::IniFormat);
    return ini.value(QStringLiteral("Installation/") + key, fallback).toString();
}
