#pragma once
// The font of a template cell as the template stream holds it: the 60 bytes
// of a Windows LOGFONTA record (i32 height, width, escapement, orientation,
// weight; bytes italic, underline, strike-out, character set, output and
// clip precision, quality, pitch and family; 32 bytes of face name in GBK,
// zero-padded). The record is kept byte for byte as read, so that a
// template written back carries it unchanged; the accessors read and write
// single fields in place.
//
// A negative height is the character height in page pixels (−16 is 12
// points at 96 dots per inch).
#include <QByteArray>
#include <QString>

#include <array>

class TLogFont {
public:
    static constexpr int kSize = 60;

    // All 60 bytes zero.
    TLogFont() = default;
    // A cell's font when nothing else is set: 12 points of "宋体".
    static TLogFont Default();
    static TLogFont FromBytes(const char* data);

    const char* Data() const { return reinterpret_cast<const char*>(m_bytes.data()); }

    int Height() const { return Int(0); }
    void SetHeight(int height) { SetInt(0, height); }
    int Weight() const { return Int(16); }
    void SetWeight(int weight) { SetInt(16, weight); }
    bool Italic() const { return m_bytes[20] != 0; }
    void SetItalic(bool on) { m_bytes[20] = on; }
    bool Underline() const { return m_bytes[21] != 0; }
    void SetUnderline(bool on) { m_bytes[21] = on; }
    bool StrikeOut() const { return m_bytes[22] != 0; }
    void SetStrikeOut(bool on) { m_bytes[22] = on; }
    int CharSet() const { return m_bytes[23]; }
    void SetCharSet(int charSet) { m_bytes[23] = quint8(charSet); }
    // The face name up to its first zero byte.
    QString FaceName() const;
    // Stored in GBK, cut to 31 bytes so that a zero byte always ends it.
    void SetFaceName(const QString& name);

    friend bool operator==(const TLogFont&, const TLogFont&) = default;

private:
    int Int(int at) const;
    void SetInt(int at, int value);
    std::array<quint8, kSize> m_bytes{};
};

// The height a record holds for a font of `points` at the screen resolution,
// −Trunc(points × 96 ÷ 72 + 0.5), and the whole points a height stands for.
int PointsToLogHeight(double points);
int LogHeightToPoints(int height);
