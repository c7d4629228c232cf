#include "QZErrorUnit.h"

#include "QZCommand.h"
#include "QZConvertError.h"
#include "QZDataBaseUnit.h"
#include "QZDbError.h"
#include "QZDbErrorMap.h"
#include "QZMoneyUnit.h"
#include "QZMsgUnit.h"

#include <cxxabi.h>
#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace {

// Set once a text of the program has been shown for the current exception,
// so that the error box does not follow it.
bool g_messageShown = false;

QString TypeName(const std::type_info* type)
{
    if (!type)
        return QStringLiteral("Exception");
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(type->name(), nullptr, nullptr, &status),
                                                     &std::free);
    return QString::fromUtf8(status == 0 && name ? name.get() : type->name());
}

// The command in which the user was last told that the server cannot be
// reached: once is enough (the command's other statements fail the same way).
quint64 g_toldUnreachable = 0;

void ShowDatabaseEngineError(const QString& typeName, const EDatabaseError& error)
{
    if (error.NativeCode() == kConnectionLostNativeCode) {
        if (g_toldUnreachable == CurrentCommand())
            return;
        g_toldUnreachable = CurrentCommand();
    }
    QString detail = QStringLiteral("ErrorCode:");
    QString message;
    const QSqlError& e = error.Error();
    if (e.type() != QSqlError::NoError || !e.nativeErrorCode().isEmpty()) {
        const TDbErrorEntry entry = MapDbError(error);
        message = entry.Message + QLatin1Char('\n');
        detail += QStringLiteral(" (%1,%2,%3,%4)")
                      .arg(entry.ErrorCode)
                      .arg(entry.Category())
                      .arg(entry.SubCode())
                      .arg(entry.NativeCode);
        g_messageShown = true;
        const QString text = entry.HasNativeCode() ? QString() : DbErrorText(entry.ErrorCode);
        if (entry.ErrorCode == DbErrorCode::OpenFailed) {
            // why, in the server's (or the network's) own words
            ShowMsg(WithReason(text, e.databaseText()));
        } else if (!text.isEmpty()) {
            ShowMsg(text);
        } else {
            ShowMsg(QStringLiteral("数据库操作错误"));
            g_messageShown = false; // the codes and the back-end's message follow
        }
    }
    if (!g_messageShown)
        ShowErrorMsg(typeName + QLatin1Char(':') + detail + QLatin1Char('\t') + message);
    g_messageShown = false;
}

void ShowConversionError(const QString& message)
{
    if (message.contains(QLatin1String("is not a valid date")))
        ShowMsg(QStringLiteral("请按格式YYYY%1MM%1DD 输入日期").arg(kDateSeparator));
    else if (message.contains(QLatin1String("Format '%d' invalid or incompatible with argument")))
        ShowMsg(QStringLiteral("指定的格式与参数类型不匹配!"));
    else
        ShowMsg(message);
    g_messageShown = true;
}

void Handle(const std::exception& error)
{
    const QString typeName = TypeName(&typeid(error));
    if (const auto* db = dynamic_cast<const EDatabaseError*>(&error)) {
        ShowDatabaseEngineError(typeName, *db);
    } else if (const auto* convert = dynamic_cast<const EConvertError*>(&error)) {
        ShowConversionError(convert->Message());
    } else if (const auto* range = dynamic_cast<const ERangeError*>(&error)) {
        ShowErrorMsg(typeName + QLatin1Char(':') + range->Message());
    } else if (dynamic_cast<const EAbort*>(&error)) {
        // a silent abort: the operation was refused on purpose
    } else {
        ShowErrorMsg(typeName + QLatin1Char(':') + QString::fromUtf8(error.what()));
    }
}

} // namespace

void HandleAppException(QObject* sender, const std::exception& error)
{
    Q_UNUSED(sender);
    g_messageShown = false;
    try {
        Handle(error);
    } catch (...) {
        // showing a message failed: nothing more can be done here
    }
}

void HandleAppException(QObject* sender, std::exception_ptr error)
{
    if (!error)
        return;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        HandleAppException(sender, e);
    } catch (...) {
        g_messageShown = false;
        try {
            ShowErrorMsg(TypeName(abi::__cxa_current_exception_type()) + QLatin1Char(':'));
        } catch (...) {
        }
    }
}

TQZApplication::TQZApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TQZApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        HandleAppException(receiver, std::current_exception());
        return false;
    }
}
