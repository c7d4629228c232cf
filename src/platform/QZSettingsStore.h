#pragma once
// The workstation's settings, in place of the registry key SOFTWARE\QZSOFTWARE:
// QSettings with organisation "QZSOFTWARE" and no application name, under the
// same value names. The file is readable by its owner only.
#include <QSettings>
#include <QString>
#include <memory>

class TSettingsStore {
public:
    // Opens the store, creating it when missing. Ok() is false when it can
    // neither be read nor written (the "key cannot be opened" case).
    TSettingsStore();
    ~TSettingsStore();

    bool Ok() const { return m_ok; }
    bool Contains(const QString& name) const;
    QString Read(const QString& name) const;    // empty when absent
    bool Write(const QString& name, const QString& value);
    void Remove(const QString& name);
    QString FileName() const;

    // Tests (and portable installs) point the store at a file of their own;
    // an empty path returns to the standard location.
    static void SetFileOverride(const QString& path);
    static QString FileOverride();

private:
    std::unique_ptr<QSettings> m_settings;
    bool m_ok = false;
    void Protect();
};
