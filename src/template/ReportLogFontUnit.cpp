/*
 * Builds font records and edits their fields in place: numbers are little-endian whatever the
 * machine, and the face name is converted between GBK and QString.
 */
#include "ReportLogFontUnit.h"

#include "QZGbkText.h"
#include "ReportGeometryUnit.h"

#include <QtEndian>

#include <cmath>
#include <cstring>

namespace {
constexpr int kFaceAt = 28;
constexpr int kFaceSize = 32;
} // namespace

TLogFont TLogFont::Default()
{
    TLogFont font;
    // 120 tenths of a point at the screen resolution
    font.SetHeight(-TruncHalfUp(120.0 * kScreenDpi / 720));
    font.SetCharSet(1);
    font.SetFaceName(QStringLiteral("宋体"));
    return font;
}

TLogFont TLogFont::FromBytes(const char* data)
{
    TLogFont font;
    std::memcpy(font.m_bytes.data(), data, kSize);
    return font;
}

QString TLogFont::FaceName() const
{
    const char* face = Data() + kFaceAt;
    // The search stops after 32 bytes, so a face name that fills its field without a closing zero
    // is still read within the record.
    return FromGbk(QByteArray(face, qstrnlen(face, kFaceSize)));
}

void TLogFont::SetFaceName(const QString& name)
{
    const QByteArray bytes = ToGbk(name, kFaceSize - 1);
    // Clears what a longer old name would leave behind; records are compared over all their bytes.
    std::memset(m_bytes.data() + kFaceAt, 0, kFaceSize);
    std::memcpy(m_bytes.data() + kFaceAt, bytes.constData(), size_t(bytes.size()));
}

int TLogFont::Int(int at) const { return qFromLittleEndian<qint32>(m_bytes.data() + at); }

void TLogFont::SetInt(int at, int value) { qToLittleEndian<qint32>(value, m_bytes.data() + at); }

int PointsToLogHeight(double points) { return -TruncHalfUp(points * kScreenDpi / 72); }

int LogHeightToPoints(int height) { return TruncHalfUp(std::abs(double(height)) * 72 / kScreenDpi); }
