#pragma once
// The back-ends' errors in the program's own terms: an entry with an engine
// error code (category in the high byte, subcode in the low byte), a native
// code and the back-end's message. The errors users meet most often (a
// duplicate key, a referenced record, a record changed meanwhile, a value too
// large, a table still open, a failed open) get one of the program's codes
// with native code "0"; every other error keeps the back-end's own code
// (SQLite extended result code, PostgreSQL SQLSTATE) under the general code.
#include "QZDbError.h"

#include <QString>

namespace DbErrorCode {
constexpr quint16 DetailRecordsExist = 0x2606; // a delete refused: other rows refer to it
constexpr quint16 OpenFailed = 0x2A12;
constexpr quint16 KeyViolation = 0x2601;
constexpr quint16 RecordChanged = 0x2A0B;      // another workstation changed or removed the row
constexpr quint16 ValueTooLarge = 0x272D;
constexpr quint16 TableOpen = 0x2803;
constexpr quint16 General = 0x3303;            // any other error of the back-end
} // namespace DbErrorCode

struct TDbErrorEntry {
    quint16 ErrorCode = DbErrorCode::General;
    QString NativeCode = QStringLiteral("0");
    QString Message;

    int Category() const { return ErrorCode >> 8; }
    int SubCode() const { return ErrorCode & 0xFF; }
    bool HasNativeCode() const { return NativeCode != QLatin1String("0"); }
};

// The native code a modify or delete statement carries when it finds no row
// to change (the data set's EUpdateNotApplied).
inline const QString kRowNotFoundNativeCode = QStringLiteral("QZ-ROW-NOT-FOUND");
// The native code of a number its column cannot hold (the data set's EValueTooLarge).
inline const QString kValueTooLargeNativeCode = QStringLiteral("QZ-VALUE-TOO-LARGE");
// The native code of a statement that could not reach the server: the
// session was ended under it, or the server cannot be reached again
// (TQZDatabase::Revive); the server's or the network's own words are the
// error's database text.
inline const QString kConnectionLostNativeCode = QStringLiteral("QZ-CONNECTION-LOST");

TDbErrorEntry MapDbError(const EDatabaseError& error);

// The program's text of one of the six codes; empty for any other code.
QString DbErrorText(quint16 errorCode);
