#pragma once
// A file that cannot be opened, read or written; the message names the file
// and is shown by the application's exception handler.
#include <QString>
#include <stdexcept>

class EFileError : public std::runtime_error {
public:
    explicit EFileError(const QString& message);
    QString Message() const { return m_message; }

    static EFileError CannotOpen(const QString& fileName);
    static EFileError CannotSave(const QString& fileName);

private:
    QString m_message;
};
