#pragma once
// The packed rows of the data sets (internal to the data-set layer).
//
// A row is the run of its stored values, each a tag byte and its bytes:
// texts of Latin-1 characters one byte a character, other texts UTF-16;
// whole numbers as zig-zag varints; doubles as 8 bytes; dates as day
// numbers. Rows live in an arena that is cleared as a whole when the data set
// closes; a row that changes is written again, never in place, so a pointer
// to a row's bytes stays valid (and names that version of the row) until then.
#include <QVariant>

#include <memory>
#include <string>
#include <vector>

namespace QZRows {
// Appends the packed form of a value.
void PutValue(std::string& out, const QVariant& value);
// The same forms for values read without a QVariant: a null, a whole
// number, a double, a truth value, a date (its Julian day), a time of day
// (its milliseconds), a date and time, bytes, a text of UTF-16 units, and a
// text whose bytes are all below 128.
void PutNull(std::string& out);
void PutInteger(std::string& out, qint64 value);
void PutReal(std::string& out, double value);
void PutBool(std::string& out, bool value);
void PutDate(std::string& out, qint64 julianDay);
void PutTime(std::string& out, int msecs);
void PutDateTime(std::string& out, qint64 julianDay, int msecs);
void PutBytes(std::string& out, const char* data, size_t n);
void PutText(std::string& out, const char16_t* chars, size_t n);
void PutAscii(std::string& out, const char* chars, size_t n);
// The value at p; p moves past it.
QVariant GetValue(const char*& p);
// Moves p past the value at p.
void SkipValue(const char*& p);
// The value of `column` of a packed row, found by skipping the ones before it.
QVariant ValueAt(const char* row, int column);
} // namespace QZRows

class TQZRowArena {
public:
    const char* Store(const char* bytes, size_t n);
    const char* Store(const std::string& bytes) { return Store(bytes.data(), bytes.size()); }
    void Clear();

private:
    static constexpr size_t kChunk = 1 << 20;
    std::vector<std::unique_ptr<char[]>> m_chunks;
    std::vector<std::unique_ptr<char[]>> m_big;
    char* m_pos = nullptr;
    size_t m_left = 0;
};

// One packed row read value by value: where each value starts is found as
// far as a value asked for (once), and a value once decoded is kept, so that
// reading a few columns of a wide row costs a few values, not the row. A
// reader on no row reads nulls.
class TQZRowReader {
public:
    // `offsets`, when given, are where the row's first values start (as
    // Offsets() gave them for this row, or as its writer placed them).
    void Reset(const char* row = nullptr, int columns = 0, const std::vector<unsigned>* offsets = nullptr);
    // Takes over where another reader on the same row found its values, when
    // it found more of them.
    void Adopt(const TQZRowReader& other);
    const char* Row() const { return m_row; }
    bool OnRow(const char* row) const { return m_row == row && row; }
    QVariant Value(int column) const;
    // The packed bytes of a value, [begin, end).
    const char* Begin(int column) const;
    const char* End(int column) const;
    // Where the values found so far start, the last entry the end of the
    // last of them.
    const std::vector<unsigned>& Offsets() const { return m_offsets; }

private:
    // Finds where the values up to `column` (at most the row's end) start.
    void FindOffsets(int column) const;

    const char* m_row = nullptr;
    int m_columns = 0;
    mutable std::vector<unsigned> m_offsets; // of the values found so far (the end is the last)
    mutable std::vector<QVariant> m_values;
    mutable std::vector<char> m_have;
};
