#pragma once
// The workstation's settings (the key SOFTWARE\QZSOFTWARE) and the encoding
// under which the database user name and password are kept.
#include <QByteArray>
#include <QString>
#include <functional>

class QWidget;

// Value names.
inline const QString kRegServerName = QStringLiteral("QZMintwoldServerName");
inline const QString kRegDriver = QStringLiteral("QZMintwoldDriver");
inline const QString kRegUserKey = QStringLiteral("QZMintwoldUserName");
inline const QString kRegUserText = QStringLiteral("QZMintwoldFlag");
inline const QString kRegPasswordKey = QStringLiteral("QZMintwoldPassword");
inline const QString kRegPasswordText = QStringLiteral("QZMintwoldUser");
inline const QString kRegImes = QStringLiteral("QZMintwoldImes");
inline const QString kRegColor = QStringLiteral("QZMintwoldColor");
inline const QString kRegBackupPath = QStringLiteral("WQZMintwoldData");
// The folder the user last exported a stored picture or document into.
inline const QString kRegExportPath = QStringLiteral("QZMintwoldExportPath");
inline const QString kRegBackground = QStringLiteral("Brickvale");

void WriteRegString(const QString& valueName, const QString& value);
void WriteRegString2(const QString& valueName, const QString& value);
QString ReadRegString(const QString& valueName);
// The value when it is a whole number, else empty text.
QString ReadRegInteger(const QString& valueName);

// Byte shift of the stored bytes (GBK) by k, modulo 256.
QByteArray EncodeText(int key, const QByteArray& bytes);
QByteArray DecodeText(int key, const QByteArray& bytes);

// The first character of the text that the stored encoding (GBK) cannot
// hold, so that it would come back as another one; empty text when there is
// none.
QString UnstorableCharacter(const QString& text);

void WriteEncodedRegValue(const QString& text, const QString& keyValueName, const QString& textValueName);
// The stored text; the installation's default database credential when the
// pair is missing or damaged.
QString ReadEncodedRegValue(const QString& keyValueName, const QString& textValueName);
QString DefaultDbCredential();

// The folder chooser used by the backup-folder routines: returns the chosen
// folder or empty text when cancelled. Replaceable for tests.
using TDirectoryChooser = std::function<QString(const QString& startFolder)>;
void SetDirectoryChooser(TDirectoryChooser chooser);
QString ChooseDirectory(const QString& startFolder);

QString GetBackupPath(const QString& valueName, bool ask);
// The folder of filePath with a trailing separator when it exists (or a new
// one chosen); empty text when no usable folder is given.
QString ChooseBackupPath(const QString& valueName, const QString& filePath, bool ask);

// Gives the framework controls of a form the input-method name: text entry
// gets imeName, number and date entry and grids an empty name. Controls take
// it through their "ImeName" property and tell their kind through "EditType"
// (0 is text).
void ApplyControlSettings(QWidget* form, const QString& imeName);
