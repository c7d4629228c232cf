#pragma once
// The workstation clock, injectable so that tests can fix "now"; and the
// database server's clock, which tests may fix too (the program otherwise
// always asks the server).
#include <QDateTime>
#include <functional>
#include <optional>

QDateTime LocalNow();
void SetLocalClock(std::function<QDateTime()> clock); // empty restores the system clock

// The server's time as a test fixed it; none while the server is asked.
std::optional<QDateTime> FixedServerNow();
void SetServerClock(std::function<QDateTime()> clock); // empty: the server is asked again
