#pragma once
// One copy of the program per user and workstation: a lock file named after
// the application title, and a local socket on which a second copy asks the
// running one to come forward.
#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <memory>

class TSingleInstanceGuard : public QObject {
    Q_OBJECT
public:
    explicit TSingleInstanceGuard(const QString& title, QObject* parent = nullptr);
    ~TSingleInstanceGuard() override;

    // True when this is the only copy; false when another copy runs (it has
    // then been asked to come forward).
    bool Acquire();
    QString Key() const { return m_key; }

signals:
    // The running copy receives this when another copy starts.
    void ActivateRequested();

private:
    QString m_key;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<QLocalServer> m_server;
};
