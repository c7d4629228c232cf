/*
 * Lets one copy of the program run and passes a later copy's start on to it. The lock file decides
 * who is first; the local socket only carries the message "activate". Both names come from m_key,
 * so copies meet only if title, home folder and scope agree.
 */
#include "QZSingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>

TSingleInstanceGuard::TSingleInstanceGuard(const QString& title, QObject* parent) : QObject(parent)
{
    // "QZ" + title, made fit for a file and socket name.
    const QByteArray digest = QCryptographicHash::hash((QStringLiteral("QZ") + title).toUtf8(), QCryptographicHash::Sha1);
    // One copy per user; QZ_INSTANCE_SCOPE keeps test programs that run side
    // by side apart.
    m_key = QStringLiteral("QZ-") + QString::fromLatin1(digest.toHex().left(16)) + QLatin1Char('-')
            + QString::number(qHash(QDir::homePath() + qEnvironmentVariable("QZ_INSTANCE_SCOPE")), 16);
}

TSingleInstanceGuard::~TSingleInstanceGuard()
{
    // The server closes while the lock is still held; otherwise a new copy could already be
    // listening under the same name when this one removes its socket.
    if (m_server)
        m_server->close();
    if (m_lock)
        m_lock->unlock();
}

bool TSingleInstanceGuard::Acquire()
{
    m_lock = std::make_unique<QLockFile>(QDir::temp().filePath(m_key + QStringLiteral(".lock")));
    // With a time of zero the lock never goes stale by age, however long this copy runs.
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(100)) {
        QLocalSocket socket;
        socket.connectToServer(m_key);
        if (socket.waitForConnected(1000)) {
            socket.write("activate\n");
            socket.waitForBytesWritten(1000);
            socket.disconnectFromServer();
        }
        m_lock.reset();
        return false;
    }
    m_server = std::make_unique<QLocalServer>();
    // A crash can leave a socket file that makes listen() fail. Removing it is right only with the
    // lock held, since the name could otherwise belong to a running copy.
    QLocalServer::removeServer(m_key);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->listen(m_key);
    connect(m_server.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* s = m_server->nextPendingConnection()) {
            connect(s, &QLocalSocket::readyRead, this, [this, s] {
                if (s->readAll().startsWith("activate"))
                    emit ActivateRequested();
                s->deleteLater();
            });
        }
    });
    return true;
}
