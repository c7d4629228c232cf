#pragma once
// Other programs the program runs and waits for (the PostgreSQL client
// programs of backup and restore). A child never outlives the program: when
// the program ends first, for whatever reason, the child is ended too, so
// that no dump or restore goes on unattended.
#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>

struct TChildResult {
    bool Ok = false;       // started, and ended normally with exit code 0
    QByteArray Output;     // its standard output, unless discarded
    QString Error;         // why not Ok, with the program's own error text
};

// Runs the program to its end. With keepOutput false its standard output is
// discarded as it comes (a restore read through only to check it).
TChildResult RunChildProgram(const QString& program, const QStringList& args, const QProcessEnvironment& env,
                             bool keepOutput = true);

// Runs the program to its end, handing its standard output to `take` piece
// by piece as it comes. When `take` answers false the program is ended at
// once and the result is not Ok (its Error then says so).
using TChildOutput = std::function<bool(const QByteArray& piece)>;
TChildResult RunChildProgramStreamed(const QString& program, const QStringList& args, const QProcessEnvironment& env,
                                     const TChildOutput& take);
