/*
 * Reads and writes named text values through one QSettings object, either in the override file or
 * in the user's standard location. The constructor picks the file and settles m_ok, which the
 * access methods check first. Each sync() here is followed by Protect(), so the owner-only
 * permissions are set again after saving.
 */
#include "QZSettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// Shared by the whole process, but read only in the constructor: a new override leaves open stores
// where they are.
QString& Override()
{
    static QString path;
    return path;
}
} // namespace

void TSettingsStore::SetFileOverride(const QString& path) { Override() = path; }
QString TSettingsStore::FileOverride() { return Override(); }

TSettingsStore::TSettingsStore()
{
    if (!Override().isEmpty())
        m_settings = std::make_unique<QSettings>(Override(), QSettings::IniFormat);
    else
        m_settings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                                 QStringLiteral("QZSOFTWARE"));
    const QString file = m_settings->fileName();
    const QFileInfo info(file);
    if (info.exists()) {
        m_ok = info.isReadable() && m_settings->status() != QSettings::AccessError;
    } else {
        // Create the file now, owner-only, so that the first write never leaves
        // a world-readable copy behind.
        QDir().mkpath(info.absolutePath());
        QFile f(file);
        m_ok = f.open(QIODevice::WriteOnly);
        f.close();
    }
    if (m_ok)
        Protect();
}

TSettingsStore::~TSettingsStore()
{
    // Saves what Remove() left pending, as that method does not sync.
    if (m_settings && m_ok) {
        m_settings->sync();
        Protect();
    }
}

void TSettingsStore::Protect()
{
    QFile::setPermissions(m_settings->fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

bool TSettingsStore::Contains(const QString& name) const { return m_ok && m_settings->contains(name); }

QString TSettingsStore::Read(const QString& name) const
{
    // A store that failed to open reads like an absent name; Contains() tells an absent value from
    // an empty one.
    if (!m_ok)
        return {};
    return m_settings->value(name).toString();
}

bool TSettingsStore::Write(const QString& name, const QString& value)
{
    if (!m_ok || !m_settings->isWritable())
        return false;
    m_settings->setValue(name, value);
    // Saved at once, so that the status returned below covers the file and not just the value in
    // memory.
    m_settings->sync();
    Protect();
    return m_settings->status() == QSettings::NoError;
}

void TSettingsStore::Remove(const QString& name)
{
    if (m_ok)
        m_settings->remove(name);
}

QString TSettingsStore::FileName() const { return m_settings->fileName(); }
