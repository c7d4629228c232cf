#pragma once
// The workstation clock, injectable so that tests can fix "now".
#include <QDateTime>
#include <functional>

QDateTime LocalNow();
void SetLocalClock(std::function<QDateTime()> clock); // empty restores the system clock
