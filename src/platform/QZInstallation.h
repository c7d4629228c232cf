#pragma once
// Installation settings: values an installation chooses once for all its
// workstations (the default database credential, the password-hash cost),
// read from "qzsales-install.ini" beside the program. QZ_INSTALL_INI names
// another file (tests, portable installs).
#include <QString>

QString InstallationSetting(const QString& key, const QString& fallback = QString());
QString InstallationFile();
