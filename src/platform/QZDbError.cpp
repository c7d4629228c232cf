/*
 * Sets what() to the error's text in UTF-8 and keeps the three arguments.
 */
#include "QZDbError.h"

EDatabaseError::EDatabaseError(const QSqlError& error, TBackend backend, const QString& statement)
    : std::runtime_error(error.text().toStdString()), m_error(error), m_backend(backend), m_statement(statement)
{
}
