#include "QZClock.h"

namespace {
std::function<QDateTime()>& Clock()
{
    static std::function<QDateTime()> clock;
    return clock;
}
} // namespace

QDateTime LocalNow() { return Clock() ? Clock()() : QDateTime::currentDateTime(); }

void SetLocalClock(std::function<QDateTime()> clock) { Clock() = std::move(clock); }
