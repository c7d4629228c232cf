#pragma once
// The application's exception handler: every exception that no window
// catches ends here and is shown in the program's own words. Database errors
// users meet often get their Chinese texts ("数据库主键重复", ...), an
// impossible date typed into a date field gets the date-format hint, a
// silent abort (EAbort) shows nothing, and anything else shows its type name
// and message in the error box. Nothing is logged.
//
// It is reached in two ways: TQZApplication::notify catches what escapes an
// event handler, and QZGuard / QZGuarded run a slot's work and hand an
// exception over before it leaves the slot.
#include <QApplication>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

class QObject;

// Shows one exception; never throws.
void HandleAppException(QObject* sender, const std::exception& error);
void HandleAppException(QObject* sender, std::exception_ptr error);

// The program's application object: events whose handlers throw end in
// HandleAppException instead of ending the program.
class TQZApplication : public QApplication {
    Q_OBJECT
public:
    TQZApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Runs fn(); an exception from it goes to HandleAppException. True when fn
// returned normally.
template <class F>
bool QZGuard(F&& fn, QObject* sender = nullptr)
{
    try {
        std::forward<F>(fn)();
        return true;
    } catch (...) {
        HandleAppException(sender, std::current_exception());
        return false;
    }
}

// A guarded slot for connect(): QZGuarded([this] { Save(); }), or with the
// signal's arguments: QZGuarded([this](int row) { Open(row); }).
template <class F>
auto QZGuarded(F fn, QObject* sender = nullptr)
{
    return [fn = std::move(fn), sender](auto&&... args)
               -> decltype(std::invoke(std::declval<const F&>(), std::forward<decltype(args)>(args)...), void()) {
        QZGuard([&] { std::invoke(fn, std::forward<decltype(args)>(args)...); }, sender);
    };
}
