/*
 * Answers "now" from a replaceable function: the workstation clock falls back to the system time,
 * the server clock to no value, which tells the caller to ask the server.
 */
#include "QZClock.h"

namespace {
std::function<QDateTime()>& Clock()
{
    // Made on first use, so initialisation order between files does not matter.
    static std::function<QDateTime()> clock;
    return clock;
}
} // namespace

QDateTime LocalNow() { return Clock() ? Clock()() : QDateTime::currentDateTime(); }

void SetLocalClock(std::function<QDateTime()> clock) { Clock() = std::move(clock); }

namespace {
std::function<QDateTime()>& ServerClock()
{
    static std::function<QDateTime()> clock;
    return clock;
}
} // namespace

std::optional<QDateTime> FixedServerNow()
{
    if (!ServerClock())
        return std::nullopt;
    return ServerClock()();
}

void SetServerClock(std::function<QDateTime()> clock) { ServerClock() = std::move(clock); }
