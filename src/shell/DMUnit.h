#pragma once
// The data module: owns the program's one database link for its whole life.
#include "QZConnection.h"

#include <QObject>
#include <functional>
#include <memory>

// Set when the database cannot be reached at start-up.
extern bool StartupFailed;

class TDM : public QObject {
    Q_OBJECT
public:
    // The creation of a missing program database; true when it is open afterwards.
    using TEnsureDatabase = std::function<bool(TQZDatabase& link, const TConnectionParams& params)>;
    static void SetEnsureDatabase(TEnsureDatabase ensure);

    explicit TDM(QObject* parent = nullptr);
    ~TDM() override;

    TQZDatabase& MainDatabase() { return *m_mainDatabase; }

private:
    void DataModuleCreate();
    void DataModuleDestroy();
    // Whether the server (or the SQLite file's folder) can be reached; false
    // with the reason to tell.
    bool ConnectServer(const QString& server, QString* reason);
    // Opens the program's database on the server when it holds every table;
    // false, with the link closed, otherwise.
    bool OpenWholeDatabase(const QString& server);
    // The rest of the start on the open link: a database of an earlier
    // build brought up to this one's tables, the server's date.
    void Opened();
    void Fail(const QString& reason);

    std::unique_ptr<TQZDatabase> m_mainDatabase;
};
