#pragma once
// A database failure passed on to the caller: the error of the back-end with
// the statement that failed. The application's exception handler translates
// it into the program's own texts.
#include "QZDialect.h"

#include <QSqlError>
#include <QString>
#include <stdexcept>

class EDatabaseError : public std::runtime_error {
public:
    EDatabaseError(const QSqlError& error, TBackend backend, const QString& statement = {});
    const QSqlError& Error() const { return m_error; }
    TBackend Backend() const { return m_backend; }
    // SQLite extended result code or PostgreSQL SQLSTATE, as text.
    QString NativeCode() const { return m_error.nativeErrorCode(); }
    QString Text() const { return m_error.text(); }
    QString Statement() const { return m_statement; }

private:
    QSqlError m_error;
    TBackend m_backend;
    QString m_statement;
};

// A silent abort: unwinds an operation without any message.
class EAbort : public std::exception {
public:
    const char* what() const noexcept override { return "aborted"; }
};
