/*
 * Reads and writes the program's named settings, keeps one kind of value in a byte-shifted form,
 * finds a folder for backups, and sets the input method name on a form's controls. The functions
 * that touch settings open a TSettingsStore of their own and report a failed opening in a message
 * box, so callers see only an empty or default result. Folder questions go through
 * ChooseDirectory, which a caller can redirect with SetDirectoryChooser; that chooser is the only
 * state held here between calls.
 */
#include "QZRegUnit.h"

#include "QZInstallation.h"
#include "QZMsgUnit.h"
#include "QZSettingsStore.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringConverter>
#include <QWidget>

namespace {
const QString kKeyOpenError = QStringLiteral("注册表打开错误");
const QString kBackupReadError = QStringLiteral("数据备份保存位置读取错误");
const QString kCrLf = QStringLiteral("\n\r");

// Falls back to UTF-8 when Qt offers no GBK codec. FromGbk makes the same choice, so the two must
// change together or stored text no longer reads back.
QByteArray ToGbk(const QString& text)
{
    QStringEncoder enc("GBK");
    if (enc.isValid())
        return enc.encode(text);
    return text.toUtf8();
}

QString FromGbk(const QByteArray& bytes)
{
    QStringDecoder dec("GBK");
    if (dec.isValid())
        return dec.decode(bytes);
    return QString::fromUtf8(bytes);
}

// A function-local static is built on first use, so it is ready even when another file sets the
// chooser during start-up.
TDirectoryChooser& Chooser()
{
    static TDirectoryChooser chooser;
    return chooser;
}

// The later of the two separator kinds decides: "C:\a/b.bak" gives "C:\a". A bare file name gives
// empty text.
QString FolderOf(const QString& filePath)
{
    const int cut = std::max(filePath.lastIndexOf(QLatin1Char('\\')), filePath.lastIndexOf(QLatin1Char('/')));
    return cut < 0 ? QString() : filePath.left(cut);
}

QString WithSeparator(const QString& folder)
{
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder;
    return folder + QDir::separator();
}
} // namespace

void WriteRegString(const QString& valueName, const QString& value)
{
    TSettingsStore store;
    if (!store.Ok() || !store.Write(valueName, value))
        ShowPlainMsg(kKeyOpenError);
}

void WriteRegString2(const QString& valueName, const QString& value) { WriteRegString(valueName, value); }

QString ReadRegString(const QString& valueName)
{
    TSettingsStore store;
    if (!store.Ok()) {
        ShowPlainMsg(kKeyOpenError);
        return {};
    }
    return store.Read(valueName);
}

// Gives the trimmed text and not a number: " 42 " comes back as "42", while "4x" or a missing
// value comes back empty.
QString ReadRegInteger(const QString& valueName)
{
    const QString text = ReadRegString(valueName);
    bool ok = false;
    text.trimmed().toLongLong(&ok);
    return ok ? text.trimmed() : QString();
}

// Adds the key to each byte modulo 256: with key 3, 0xFE becomes 0x01. DecodeText undoes it with
// the same key, 1 - 3 + 256 = 254, which is 0xFE again.
QByteArray EncodeText(int key, const QByteArray& bytes)
{
    QByteArray out(bytes.size(), Qt::Uninitialized);
    for (int i = 0; i < bytes.size(); ++i)
        out[i] = char((quint8(bytes[i]) + key) & 0xFF);
    return out;
}

QByteArray DecodeText(int key, const QByteArray& bytes)
{
    QByteArray out(bytes.size(), Qt::Uninitialized);
    for (int i = 0; i < bytes.size(); ++i)
        out[i] = char((quint8(bytes[i]) - key + 256) & 0xFF);
    return out;
}

// Returns the first character that does not survive the trip to the stored encoding and back, or
// empty text when all do. A surrogate pair is tested as one character, since neither half can be
// encoded alone.
QString UnstorableCharacter(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
        const QString c = text.mid(i, n);
        if (FromGbk(ToGbk(c)) != c)
            return c;
        i += n - 1;
    }
    return {};
}

QString DefaultDbCredential() { return InstallationSetting(QStringLiteral("DefaultDbCredential")); }

void WriteEncodedRegValue(const QString& text, const QString& keyValueName, const QString& textValueName)
{
    // Eleven digits 1 to 8; the first is the key.
    QString holder;
    for (int i = 0; i < 11; ++i)
        holder += QChar(QLatin1Char('1' + QRandomGenerator::system()->bounded(8)));
    // Only the first digit takes part in the shift; ReadEncodedRegValue takes the key from the
    // same place.
    const int key = holder.at(0).digitValue();
    // The shifted bytes are kept one character per byte.
    const QString stored = QString::fromLatin1(EncodeText(key, ToGbk(text)));
    TSettingsStore store;
    if (!store.Ok() || !store.Write(keyValueName, holder) || !store.Write(textValueName, stored))
        ShowPlainMsg(kKeyOpenError);
}

QString ReadEncodedRegValue(const QString& keyValueName, const QString& textValueName)
{
    // The default stands whenever the store does not open, the key text is shorter than two
    // characters, its first character is not 1 to 8, or the text value is absent. A stored empty
    // text is different: it is decoded and returned as empty.
    QString result = DefaultDbCredential();
    TSettingsStore store;
    if (!store.Ok()) {
        ShowPlainMsg(kKeyOpenError);
        return result;
    }
    const QString holder = store.Read(keyValueName);
    if (holder.size() >= 2) {
        const int key = holder.at(0).digitValue();
        if (key >= 1 && key <= 8 && store.Contains(textValueName))
            result = FromGbk(DecodeText(key, store.Read(textValueName).toLatin1()));
    }
    return result;
}

void SetDirectoryChooser(TDirectoryChooser chooser) { Chooser() = std::move(chooser); }

QString ChooseDirectory(const QString& startFolder)
{
    if (Chooser())
        return Chooser()(startFolder);
    return QFileDialog::getExistingDirectory(nullptr, QStringLiteral("选择文件夹"), startFolder);
}

// With ask, a stored path is returned only after the user confirms it; a refusal, like a missing
// path, leads to the folder choice. Without ask, a stored path is returned at once. Cancelling the
// choice returns empty text and leaves the stored value as it was.
QString GetBackupPath(const QString& valueName, bool ask)
{
    TSettingsStore store;
    if (!store.Ok()) {
        ShowMsgOn(nullptr, kBackupReadError);
        return {};
    }
    QString path = store.Read(valueName);
    bool choose = false;
    if (ask) {
        if (!path.isEmpty() && !AskYesNo(QStringLiteral("是否备份文件保存到:") + QLatin1Char('\r') + path))
            path.clear();
        choose = path.isEmpty();
    } else if (path.isEmpty()) {
        ShowMsgOn(nullptr, QStringLiteral("必须选择数据备份保存位置"));
        choose = true;
    }
    if (choose) {
        const QString chosen = ChooseDirectory(path);
        if (!chosen.isEmpty()) {
            path = chosen;
            store.Write(valueName, path);
        }
    }
    return path;
}

// Returns the folder part of filePath, ending in a separator, when that folder exists. Otherwise,
// and only with ask, the user may pick another, which is stored under valueName before it is
// returned. Empty text means there is no folder to save to, and the user has already been told.
QString ChooseBackupPath(const QString& valueName, const QString& filePath, bool ask)
{
    const QString folder = FolderOf(filePath);
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return WithSeparator(folder);
    const QString head = QStringLiteral("指定保存数据备份文件的路径是:") + folder + kCrLf;
    if (!ask) {
        ShowMsg(head + QStringLiteral("此路径不存在,不能保存数据备份文件"));
        return {};
    }
    const QString noNew = QStringLiteral("没有指定新的保存数据备份文件的路径") + kCrLf + QStringLiteral("不能备份数据");
    if (!AskYesNo(head + QStringLiteral("此路径不存在,是否选择新的保存数据备份文件的路径"))) {
        ShowMsg(noNew);
        return {};
    }
    const QString chosen = ChooseDirectory(folder);
    if (chosen.isEmpty()) {
        ShowMsg(noNew);
        return {};
    }
    TSettingsStore store;
    if (!store.Ok() || !store.Write(valueName, chosen)) {
        ShowMsgOn(nullptr, kBackupReadError);
        return {};
    }
    // The chosen folder is checked again, because a chooser set by SetDirectoryChooser can return
    // a path that does not exist.
    if (QFileInfo(chosen).isDir())
        return WithSeparator(chosen);
    ShowMsg(QStringLiteral("选择的保存数据备份文件的路径是:") + chosen + kCrLf
            + QStringLiteral("此路径不存在,不能保存数据备份文件"));
    return {};
}

void ApplyControlSettings(QWidget* form, const QString& imeName)
{
    if (!form)
        return;
    static const QStringList editKinds = {
        QStringLiteral("TQZEdit"),        QStringLiteral("TQZComboBox"), QStringLiteral("TQZComboEdit"),
        QStringLiteral("TQZDBComboEdit"), QStringLiteral("TQZDBEdit"),   QStringLiteral("TQZDBComboBox")};
    static const QStringList listKinds = {
        QStringLiteral("TQZListBox"), QStringLiteral("TQZDBLookupListBox"), QStringLiteral("TQZDBLookupComboBox"),
        QStringLiteral("TFindFormDialog"), QStringLiteral("TFindSimpleFormDialog")};
    static const QStringList gridKinds = {QStringLiteral("TQZDBGrid"), QStringLiteral("TQZNDBGrid")};
    for (QObject* child : form->findChildren<QObject*>()) {
        // The class name is compared as exact text, so a subclass with its own Q_OBJECT name is
        // not matched until that name is added to a list.
        const QString kind = QString::fromLatin1(child->metaObject()->className());
        // A widget whose qzTag is 100 keeps its own setting; its children are still visited,
        // because findChildren lists all descendants.
        if (auto* w = qobject_cast<QWidget*>(child); w && w->property("qzTag").toInt() == 100)
            continue;
        if (gridKinds.contains(kind))
            child->setProperty("ImeName", QString());
        else if (editKinds.contains(kind))
            child->setProperty("ImeName", child->property("EditType").toInt() == 0 ? imeName : QString());
        else if (listKinds.contains(kind))
            child->setProperty("ImeName", imeName);
    }
}
