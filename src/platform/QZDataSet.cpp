#include "QZDataSet.h"

#include "QZBind.h"
#include "QZDbErrorMap.h"
#include "QZDecimalText.h"
#include "QZTransaction.h"
#include "QZUpdateSQL.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <cstring>
#include <string>

// ---------------------------------------------------------------------------
// Errors

EDataSetError::EDataSetError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message)
{
}

namespace {
QString ValueErrorText(EFieldValueError::TKind kind, const QString& text)
{
    switch (kind) {
    case EFieldValueError::InvalidDate: return InvalidDateMessage(text);
    case EFieldValueError::InvalidInteger: return QStringLiteral("“%1”不是正确的整数").arg(text);
    case EFieldValueError::InvalidBoolean: return QStringLiteral("“%1”不是正确的是否值").arg(text);
    case EFieldValueError::InvalidNumber: break;
    }
    return QStringLiteral("“%1”不是正确的数字").arg(text);
}

QSqlError NotAppliedError()
{
    return QSqlError(QStringLiteral("数据已被其它用户修改,请重新查找刷新该记录,查看其它用户修改后的数据"), QString(),
                     QSqlError::StatementError, EUpdateNotApplied::kNativeCode);
}
} // namespace

EFieldValueError::EFieldValueError(TKind kind, const QString& fieldName, const QString& text)
    : EConvertError(ValueErrorText(kind, text)), m_kind(kind), m_field(fieldName), m_text(text)
{
}

EUpdateNotApplied::EUpdateNotApplied(TBackend backend, TUpdateKind kind, const QString& statement)
    : EDatabaseError(NotAppliedError(), backend, statement), m_kind(kind)
{
}

EValueTooLarge::EValueTooLarge(TBackend backend, const QString& fieldName, const QString& statement)
    : EDatabaseError(QSqlError(QStringLiteral("字段“%1”的数据太大").arg(fieldName), QString(), QSqlError::StatementError,
                               kValueTooLargeNativeCode),
                     backend, statement),
      m_field(fieldName)
{
}

// ---------------------------------------------------------------------------
// Packed rows
//
// A row is the run of its stored values, each a tag byte and its bytes:
// texts of Latin-1 characters one byte a character, other texts UTF-16;
// whole numbers as zig-zag varints; doubles as 8 bytes; dates as day numbers.

namespace {

enum TTag : unsigned char {
    tNull = 0,
    tLatin1 = 1,
    tUtf16 = 2,
    tInt = 3,
    tDouble = 4,
    tFalse = 5,
    tTrue = 6,
    tDateTime = 7,
    tDate = 8,
    tTime = 9,
    tBytes = 10
};

inline void PutVarint(std::string& out, quint64 v)
{
    while (v >= 0x80) {
        out.push_back(char((v & 0x7F) | 0x80));
        v >>= 7;
    }
    out.push_back(char(v));
}

inline quint64 GetVarint(const char*& p)
{
    quint64 v = 0;
    int shift = 0;
    for (;;) {
        const unsigned char b = static_cast<unsigned char>(*p++);
        v |= quint64(b & 0x7F) << shift;
        if (!(b & 0x80))
            return v;
        shift += 7;
    }
}

inline quint64 ZigZag(qint64 v) { return (quint64(v) << 1) ^ quint64(v >> 63); }
inline qint64 UnZigZag(quint64 v) { return qint64(v >> 1) ^ -qint64(v & 1); }

void PutText(std::string& out, const QString& s)
{
    const qsizetype n = s.size();
    const QChar* chars = s.constData();
    const size_t start = out.size();
    out.push_back(char(tLatin1));
    PutVarint(out, quint64(n));
    const size_t body = out.size();
    out.resize(body + size_t(n));
    char* dst = out.data() + body;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = chars[i].unicode();
        if (u > 0xFF) {
            out.resize(start);
            out.push_back(char(tUtf16));
            PutVarint(out, quint64(n));
            const size_t b2 = out.size();
            out.resize(b2 + size_t(n) * 2);
            std::memcpy(out.data() + b2, chars, size_t(n) * 2);
            return;
        }
        dst[i] = char(u);
    }
}

void PutValue(std::string& out, const QVariant& v)
{
    if (!v.isValid() || v.isNull()) {
        out.push_back(char(tNull));
        return;
    }
    switch (v.typeId()) {
    case QMetaType::QString: PutText(out, v.toString()); return;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
        out.push_back(char(tInt));
        PutVarint(out, ZigZag(v.toLongLong()));
        return;
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        out.push_back(char(tInt));
        PutVarint(out, ZigZag(qint64(v.toULongLong())));
        return;
    case QMetaType::Double:
    case QMetaType::Float: {
        out.push_back(char(tDouble));
        const double d = v.toDouble();
        char b[8];
        std::memcpy(b, &d, 8);
        out.append(b, 8);
        return;
    }
    case QMetaType::Bool: out.push_back(char(v.toBool() ? tTrue : tFalse)); return;
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        out.push_back(char(tDateTime));
        PutVarint(out, ZigZag(dt.date().toJulianDay()));
        PutVarint(out, quint64(dt.time().msecsSinceStartOfDay()));
        return;
    }
    case QMetaType::QDate:
        out.push_back(char(tDate));
        PutVarint(out, ZigZag(v.toDate().toJulianDay()));
        return;
    case QMetaType::QTime:
        out.push_back(char(tTime));
        PutVarint(out, quint64(v.toTime().msecsSinceStartOfDay()));
        return;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        out.push_back(char(tBytes));
        PutVarint(out, quint64(b.size()));
        out.append(b.constData(), size_t(b.size()));
        return;
    }
    default: PutText(out, v.toString()); return;
    }
}

inline void SkipValue(const char*& p)
{
    switch (static_cast<unsigned char>(*p++)) {
    case tLatin1:
    case tBytes: {
        const quint64 n = GetVarint(p);
        p += n;
        return;
    }
    case tUtf16: {
        const quint64 n = GetVarint(p);
        p += n * 2;
        return;
    }
    case tInt:
    case tDate:
    case tTime: GetVarint(p); return;
    case tDouble: p += 8; return;
    case tDateTime:
        GetVarint(p);
        GetVarint(p);
        return;
    default: return;
    }
}

QVariant GetValue(const char*& p)
{
    switch (static_cast<unsigned char>(*p++)) {
    case tLatin1: {
        const qsizetype n = qsizetype(GetVarint(p));
        QString s = QString::fromLatin1(p, n);
        p += n;
        return s;
    }
    case tUtf16: {
        const qsizetype n = qsizetype(GetVarint(p));
        QString s(n, Qt::Uninitialized);
        std::memcpy(static_cast<void*>(s.data()), p, size_t(n) * 2);
        p += n * 2;
        return s;
    }
    case tInt: return QVariant(qint64(UnZigZag(GetVarint(p))));
    case tDouble: {
        double d;
        std::memcpy(&d, p, 8);
        p += 8;
        return d;
    }
    case tFalse: return false;
    case tTrue: return true;
    case tDateTime: {
        const qint64 jd = UnZigZag(GetVarint(p));
        const int ms = int(GetVarint(p));
        return QDateTime(QDate::fromJulianDay(jd), QTime::fromMSecsSinceStartOfDay(ms));
    }
    case tDate: return QDate::fromJulianDay(UnZigZag(GetVarint(p)));
    case tTime: return QTime::fromMSecsSinceStartOfDay(int(GetVarint(p)));
    case tBytes: {
        const qsizetype n = qsizetype(GetVarint(p));
        QByteArray b(p, n);
        p += n;
        return b;
    }
    default: return QVariant();
    }
}

} // namespace

class TQZRowArena {
public:
    const char* Store(const std::string& bytes)
    {
        const size_t n = bytes.size();
        if (n > kChunk / 4) {
            m_big.emplace_back(new char[n]);
            std::memcpy(m_big.back().get(), bytes.data(), n);
            return m_big.back().get();
        }
        if (n > m_left) {
            m_chunks.emplace_back(new char[kChunk]);
            m_pos = m_chunks.back().get();
            m_left = kChunk;
        }
        char* at = m_pos;
        std::memcpy(at, bytes.data(), n);
        m_pos += n;
        m_left -= n;
        return at;
    }
    void Clear()
    {
        m_chunks.clear();
        m_big.clear();
        m_pos = nullptr;
        m_left = 0;
    }

private:
    static constexpr size_t kChunk = 1 << 20;
    std::vector<std::unique_ptr<char[]>> m_chunks;
    std::vector<std::unique_ptr<char[]>> m_big;
    char* m_pos = nullptr;
    size_t m_left = 0;
};

// ---------------------------------------------------------------------------
// Values and their texts

namespace {

bool VariantToDateTime(const QVariant& v, QDateTime* out)
{
    switch (v.typeId()) {
    case QMetaType::QDateTime: *out = v.toDateTime(); return out->isValid();
    case QMetaType::QDate: *out = QDateTime(v.toDate(), QTime(0, 0)); return v.toDate().isValid();
    default: break;
    }
    return TryStrToDateTime(v.toString(), out, nullptr);
}

QString DoubleText(double d) { return QString::number(d, 'f', QLocale::FloatingPointShortest); }

// "yyyy-MM-dd", or "yyyy-MM-dd HH:mm:ss": a date text's date and time as they
// are, with no time zone between them (a local clock's skipped hour would
// otherwise make the value invalid).
QString DateText(const QDate& d, const QTime& t, bool dateOnly)
{
    const QString date = d.toString(Qt::ISODate);
    return dateOnly ? date : date + QLatin1Char(' ') + t.toString(Qt::ISODate);
}

bool SameText(const QString& a, const QString& b, TLocateOptions options)
{
    const Qt::CaseSensitivity cs = (options & loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    if (options & loPartialKey)
        return a.startsWith(b, cs);
    return a.compare(b, cs) == 0;
}

QStringList SplitFieldList(const QString& names)
{
    QStringList out;
    for (const QString& n : names.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString t = n.trimmed();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

} // namespace

// ---------------------------------------------------------------------------
// TQZField

TQZField::TQZField(TQZDataSet* dataSet, const QString& name, TFieldType type, TFieldKind kind)
    : m_dataSet(dataSet), m_name(name), m_type(type), m_kind(kind)
{
}

int TQZField::Index() const
{
    for (int i = 0; i < m_dataSet->FieldCount(); ++i)
        if (m_dataSet->Fields(i) == this)
            return i;
    return -1;
}

void TQZField::SetIndex(int index)
{
    auto& fields = m_dataSet->m_fields;
    const int from = Index();
    if (from < 0)
        return;
    index = qBound(0, index, int(fields.size()) - 1);
    if (index == from)
        return;
    std::unique_ptr<TQZField> self = std::move(fields[size_t(from)]);
    fields.erase(fields.begin() + from);
    fields.insert(fields.begin() + index, std::move(self));
    emit m_dataSet->FieldsChanged();
}

bool TQZField::IsNumeric() const
{
    switch (m_type) {
    case TFieldType::SmallInt:
    case TFieldType::Integer:
    case TFieldType::LargeInt:
    case TFieldType::Float:
    case TFieldType::BCD: return true;
    default: return false;
    }
}

bool TQZField::IsInteger() const
{
    return m_type == TFieldType::SmallInt || m_type == TFieldType::Integer || m_type == TFieldType::LargeInt;
}

bool TQZField::IsDateTimeKind() const
{
    return m_type == TFieldType::Date || m_type == TFieldType::Time || m_type == TFieldType::DateTime;
}

void TQZField::SetDisplayLabel(const QString& label)
{
    if (m_label == label)
        return;
    m_label = label;
    emit m_dataSet->FieldsChanged();
}

int TQZField::DisplayWidth() const
{
    if (m_width >= 0)
        return m_width;
    switch (m_type) {
    case TFieldType::String: return m_size > 0 ? m_size : 20;
    case TFieldType::Memo: return 10;
    case TFieldType::SmallInt: return 6;
    case TFieldType::Integer: return 11;
    case TFieldType::LargeInt: return 15;
    case TFieldType::Boolean: return 5;
    case TFieldType::Float: return 10;
    case TFieldType::BCD: return m_precision > 0 ? m_precision + 2 : 15;
    case TFieldType::Date: return 10;
    case TFieldType::Time: return 10;
    case TFieldType::DateTime: return 18;
    default: return 10;
    }
}

void TQZField::SetDisplayWidth(int width)
{
    if (m_width == width)
        return;
    m_width = width;
    emit m_dataSet->FieldsChanged();
}

void TQZField::SetVisible(bool visible)
{
    if (m_visible == visible)
        return;
    m_visible = visible;
    emit m_dataSet->FieldsChanged();
}

void TQZField::SetDisplayFormat(const QString& format)
{
    if (m_displayFormat == format)
        return;
    m_displayFormat = format;
    emit m_dataSet->FieldsChanged();
}

Qt::Alignment TQZField::Alignment() const
{
    if (m_alignment)
        return Qt::Alignment(m_alignment);
    return (IsNumeric() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

void TQZField::SetAlignment(Qt::Alignment alignment)
{
    m_alignment = int(alignment);
    emit m_dataSet->FieldsChanged();
}

QVariant TQZField::Value() const { return m_dataSet->CurrentValue(*this); }
bool TQZField::IsNull() const
{
    const QVariant v = Value();
    return !v.isValid() || v.isNull();
}

namespace {
// The form every date is stored in, "yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss",
// holding a real date and time: shown as it is, without parsing.
bool StoredStampText(const QString& t)
{
    const qsizetype n = t.size();
    if (n != 10 && n != 19)
        return false;
    auto number = [&t](int at, int digits, int& value) {
        value = 0;
        for (int i = at; i < at + digits; ++i) {
            const char16_t c = t.at(i).unicode();
            if (c < u'0' || c > u'9')
                return false;
            value = value * 10 + (c - u'0');
        }
        return true;
    };
    int y, m, d;
    if (t.at(4) != QLatin1Char('-') || t.at(7) != QLatin1Char('-') || !number(0, 4, y) || !number(5, 2, m)
        || !number(8, 2, d) || !QDate::isValid(y, m, d))
        return false;
    if (n == 10)
        return true;
    int h, mi, se;
    return t.at(10) == QLatin1Char(' ') && t.at(13) == QLatin1Char(':') && t.at(16) == QLatin1Char(':')
           && number(11, 2, h) && number(14, 2, mi) && number(17, 2, se) && QTime::isValid(h, mi, se);
}
} // namespace

QString TQZField::TextOf(const QVariant& v) const
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (m_type) {
    case TFieldType::Boolean: {
        bool b = v.toBool();
        if (v.typeId() == QMetaType::QString)
            b = v.toString() == QLatin1String("1") || v.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        return b ? QStringLiteral("True") : QStringLiteral("False");
    }
    case TFieldType::Float:
    case TFieldType::BCD:
        if (v.typeId() == QMetaType::Double)
            return DoubleText(v.toDouble());
        return VariantToText(v, true);
    case TFieldType::DateTime:
    case TFieldType::Date:
        if (v.typeId() == QMetaType::QString) {
            const QString text = v.toString();
            if (StoredStampText(text))
                return text.size() == 10 || text.endsWith(QLatin1String(" 00:00:00")) ? text.left(10) : text;
            // Read apart and written again: a local date-time would look up
            // the time zone for every cell a grid draws.
            QDate d;
            QTime t;
            if (TryStrToDateAndTime(text, &d, &t))
                return DateText(d, t, t == QTime(0, 0));
        }
        return VariantToText(v);
    default: break;
    }
    if (v.typeId() == QMetaType::Double)
        return DoubleText(v.toDouble());
    return VariantToText(v, IsNumeric());
}

QString TQZField::AsString() const { return TextOf(Value()); }

QString TQZField::DisplayTextOf(const QVariant& v) const
{
    const QString text = TextOf(v);
    if (text.isEmpty() || m_displayFormat.isEmpty() || !IsNumeric())
        return text;
    return FormatDecimalText(text, m_displayFormat);
}

QString TQZField::DisplayText() const { return DisplayTextOf(Value()); }

double TQZField::AsFloat() const
{
    const QVariant v = Value();
    if (!v.isValid() || v.isNull())
        return 0.0;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1.0 : 0.0;
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
        return v.toDouble();
    if (!ok)
        throw EFieldValueError(EFieldValueError::InvalidNumber, m_name, v.toString());
    return d;
}

qint64 TQZField::AsLargeInt() const
{
    const QVariant v = Value();
    if (!v.isValid() || v.isNull())
        return 0;
    if (v.typeId() == QMetaType::Double)
        return qRound64(v.toDouble());
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    bool ok = false;
    const QString t = v.toString().trimmed();
    const qint64 n = t.toLongLong(&ok);
    if (ok)
        return n;
    const double d = t.toDouble(&ok);
    if (!ok)
        throw EFieldValueError(EFieldValueError::InvalidInteger, m_name, t);
    return qRound64(d);
}

int TQZField::AsInteger() const { return int(AsLargeInt()); }

bool TQZField::AsBoolean() const
{
    const QVariant v = Value();
    if (!v.isValid() || v.isNull())
        return false;
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed();
        return t == QLatin1String("1") || t == QStringLiteral("是") || t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
               || t.compare(QLatin1String("T"), Qt::CaseInsensitive) == 0;
    }
    return v.toBool();
}

QDateTime TQZField::AsDateTime() const
{
    const QVariant v = Value();
    if (!v.isValid() || v.isNull())
        return {};
    QDateTime dt;
    if (!VariantToDateTime(v, &dt))
        throw EFieldValueError(EFieldValueError::InvalidDate, m_name, v.toString());
    return dt;
}

QDate TQZField::AsDate() const { return AsDateTime().date(); }

QVariant TQZField::OldValue() const { return m_dataSet->OldFieldValue(*this); }

QVariant TQZField::Normalized(const QVariant& value) const
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    const bool isText = value.typeId() == QMetaType::QString;
    const QString text = isText ? value.toString().trimmed() : QString();
    switch (m_type) {
    case TFieldType::String:
    case TFieldType::Memo:
    case TFieldType::Unknown: {
        if (value.typeId() == QMetaType::Double)
            return DoubleText(value.toDouble());
        if (value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate)
            return VariantToText(value);
        if (value.typeId() == QMetaType::Bool)
            return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        return value.toString();
    }
    case TFieldType::SmallInt:
    case TFieldType::Integer:
    case TFieldType::LargeInt: {
        if (value.typeId() == QMetaType::Bool)
            return qint64(value.toBool() ? 1 : 0);
        if (value.typeId() == QMetaType::Double)
            return qint64(qRound64(value.toDouble()));
        if (!isText && value.canConvert<qint64>() && value.typeId() != QMetaType::QByteArray)
            return value.toLongLong();
        if (text.isEmpty())
            return QVariant();
        bool ok = false;
        const qint64 n = text.toLongLong(&ok);
        if (ok)
            return n;
        const double d = text.toDouble(&ok);
        if (ok && d == double(qint64(d)))
            return qint64(d);
        throw EFieldValueError(EFieldValueError::InvalidInteger, m_name, value.toString());
    }
    case TFieldType::Float: {
        if (!isText) {
            if (value.typeId() == QMetaType::Bool)
                return value.toBool() ? 1.0 : 0.0;
            return value.toDouble();
        }
        if (text.isEmpty())
            return QVariant();
        bool ok = false;
        const double d = text.toDouble(&ok);
        if (!ok)
            throw EFieldValueError(EFieldValueError::InvalidNumber, m_name, value.toString());
        return d;
    }
    case TFieldType::BCD: {
        QString decimal;
        if (isText) {
            if (text.isEmpty())
                return QVariant();
            decimal = PlainDecimalText(text);
            if (decimal.isEmpty())
                throw EFieldValueError(EFieldValueError::InvalidNumber, m_name, value.toString());
        } else if (value.typeId() == QMetaType::Bool) {
            decimal = value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        } else if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
            decimal = DoubleText(value.toDouble());
        } else {
            decimal = QString::number(value.toLongLong());
        }
        // The column keeps `scale` decimals: round the value as it is stored.
        if (m_scale >= 0)
            decimal = RoundDecimalText(decimal, m_scale);
        return decimal;
    }
    case TFieldType::Boolean: {
        if (!isText)
            return value.toBool();
        if (text.isEmpty())
            return QVariant();
        if (text == QLatin1String("1") || text == QStringLiteral("是") || text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
            || text.compare(QLatin1String("T"), Qt::CaseInsensitive) == 0)
            return true;
        if (text == QLatin1String("0") || text == QStringLiteral("否") || text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0
            || text.compare(QLatin1String("F"), Qt::CaseInsensitive) == 0)
            return false;
        throw EFieldValueError(EFieldValueError::InvalidBoolean, m_name, value.toString());
    }
    case TFieldType::Date:
    case TFieldType::DateTime: {
        if (isText && text.isEmpty())
            return QVariant();
        if (isText) {
            QDate d;
            QTime t;
            if (!TryStrToDateAndTime(text, &d, &t))
                throw EFieldValueError(EFieldValueError::InvalidDate, m_name, value.toString());
            return DateText(d, t, m_type == TFieldType::Date);
        }
        QDateTime dt;
        if (!VariantToDateTime(value, &dt))
            throw EFieldValueError(EFieldValueError::InvalidDate, m_name, value.toString());
        // One stored form on every back-end.
        if (m_type == TFieldType::Date)
            return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case TFieldType::Time: {
        if (isText && text.isEmpty())
            return QVariant();
        QTime t = value.typeId() == QMetaType::QTime ? value.toTime()
                                                     : QTime::fromString(text, QStringLiteral("H:m:s"));
        if (!t.isValid())
            t = QTime::fromString(text, QStringLiteral("H:m"));
        if (!t.isValid())
            throw EFieldValueError(EFieldValueError::InvalidDate, m_name, value.toString());
        return t.toString(QStringLiteral("HH:mm:ss"));
    }
    case TFieldType::Blob: return value.toByteArray();
    }
    return value;
}

void TQZField::SetValue(const QVariant& value) { m_dataSet->WriteField(*this, value); }
void TQZField::SetAsString(const QString& text) { SetValue(text); }
void TQZField::SetAsFloat(double value) { SetValue(value); }
void TQZField::SetAsInteger(qint64 value) { SetValue(value); }
void TQZField::SetAsBoolean(bool value) { SetValue(value); }
void TQZField::SetAsDateTime(const QDateTime& value) { SetValue(value); }
void TQZField::Clear() { SetValue(QVariant()); }

// ---------------------------------------------------------------------------
// TQZDataSet

TQZDataSet::TQZDataSet(QObject* owner) : QObject(owner), m_arena(std::make_unique<TQZRowArena>()) {}

TQZDataSet::~TQZDataSet() = default;

TQZDatabase& TQZDataSet::Database() const
{
    TQZDatabase* db = TQZDatabase::Find(m_databaseName);
    if (!db || !db->Connected())
        throw EDataSetError(QStringLiteral("数据库“%1”没有联结").arg(m_databaseName));
    return *db;
}

bool TQZDataSet::HasDatabase() const
{
    TQZDatabase* db = TQZDatabase::Find(m_databaseName);
    return db && db->Connected();
}

void TQZDataSet::SetSQL(const QStringList& lines)
{
    if (lines == m_sql)
        return;
    if (Active())
        Close();
    m_sql = lines;
}

void TQZDataSet::SetState(TDataSetState state)
{
    if (m_state == state)
        return;
    m_state = state;
    if (m_disableCount > 0) {
        m_pendingStateEvent = true;
        return;
    }
    emit StateChanged();
}

void TQZDataSet::CheckActive() const
{
    if (!Active())
        throw EDataSetError(QStringLiteral("数据集没有打开，不能进行此操作"));
}

void TQZDataSet::CheckEditing(const char* operation) const
{
    if (!IsEditing())
        throw EDataSetError(QStringLiteral("数据集不在编辑或新增状态，不能%1").arg(QString::fromUtf8(operation)));
}

void TQZDataSet::CheckBrowseMode()
{
    CheckActive();
    if (IsEditing()) {
        UpdateRecord();
        if (m_modified)
            Post();
        else
            Cancel();
    }
}

// --- open and close -------------------------------------------------------------

namespace {

struct TDeclType {
    TFieldType Type = TFieldType::Unknown;
    int Size = 0;
    int Precision = 0;
    int Scale = -1;
};

TDeclType ParseDeclType(const QString& declared)
{
    TDeclType t;
    const QString d = declared.trimmed().toUpper();
    if (d.isEmpty())
        return t;
    static const QRegularExpression args(QStringLiteral("\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\)"));
    const QRegularExpressionMatch m = args.match(d);
    const int a = m.hasMatch() ? m.captured(1).toInt() : 0;
    const int b = m.hasMatch() && m.capturedLength(2) > 0 ? m.captured(2).toInt() : -1;
    if (d.contains(QLatin1String("CHAR"))) {
        t.Type = TFieldType::String;
        t.Size = a;
    } else if (d.contains(QLatin1String("TEXT")) || d.contains(QLatin1String("CLOB"))) {
        t.Type = TFieldType::Memo;
    } else if (d.startsWith(QLatin1String("NUMERIC")) || d.startsWith(QLatin1String("DECIMAL"))
               || d.startsWith(QLatin1String("MONEY"))) {
        t.Type = TFieldType::BCD;
        t.Precision = a;
        t.Scale = m.hasMatch() ? (b < 0 ? 0 : b) : -1;
    } else if (d.contains(QLatin1String("BOOL")) || d == QLatin1String("BIT")) {
        t.Type = TFieldType::Boolean;
    } else if (d.startsWith(QLatin1String("SMALLINT")) || d.startsWith(QLatin1String("TINYINT"))) {
        t.Type = TFieldType::SmallInt;
    } else if (d.startsWith(QLatin1String("BIGINT"))) {
        t.Type = TFieldType::LargeInt;
    } else if (d.contains(QLatin1String("INT"))) {
        t.Type = TFieldType::Integer;
    } else if (d.contains(QLatin1String("DOUB")) || d.contains(QLatin1String("FLOA")) || d.contains(QLatin1String("REAL"))) {
        t.Type = TFieldType::Float;
    } else if (d.startsWith(QLatin1String("DATETIME")) || d.startsWith(QLatin1String("TIMESTAMP"))) {
        t.Type = TFieldType::DateTime;
    } else if (d.startsWith(QLatin1String("DATE"))) {
        t.Type = TFieldType::Date;
    } else if (d.startsWith(QLatin1String("TIME"))) {
        t.Type = TFieldType::Time;
    } else if (d.contains(QLatin1String("BLOB")) || d.contains(QLatin1String("BYTEA")) || d.contains(QLatin1String("IMAGE"))) {
        t.Type = TFieldType::Blob;
    }
    return t;
}

// PostgreSQL type oids.
enum : int {
    kPgBool = 16,
    kPgBytea = 17,
    kPgInt8 = 20,
    kPgInt2 = 21,
    kPgInt4 = 23,
    kPgText = 25,
    kPgFloat4 = 700,
    kPgFloat8 = 701,
    kPgDate = 1082,
    kPgTime = 1083,
    kPgTimestamp = 1114,
    kPgTimestampTz = 1184,
    kPgNumeric = 1700
};

TDeclType PgType(const QSqlField& f)
{
    TDeclType t;
    switch (f.typeID()) {
    case kPgBool: t.Type = TFieldType::Boolean; break;
    case kPgBytea: t.Type = TFieldType::Blob; break;
    case kPgInt8: t.Type = TFieldType::LargeInt; break;
    case kPgInt2: t.Type = TFieldType::SmallInt; break;
    case kPgInt4: t.Type = TFieldType::Integer; break;
    case kPgText: t.Type = TFieldType::Memo; break;
    case kPgFloat4:
    case kPgFloat8: t.Type = TFieldType::Float; break;
    case kPgDate: t.Type = TFieldType::Date; break;
    case kPgTime: t.Type = TFieldType::Time; break;
    case kPgTimestamp:
    case kPgTimestampTz: t.Type = TFieldType::DateTime; break;
    case kPgNumeric:
        t.Type = TFieldType::BCD;
        if (f.length() > 0) {
            t.Precision = f.length();
            t.Scale = f.precision() >= 0 ? f.precision() : 0;
        }
        break;
    default:
        t.Type = TFieldType::String;
        t.Size = f.length() > 0 ? f.length() : 0;
        break;
    }
    return t;
}

TDeclType MetaType(const QSqlField& f)
{
    TDeclType t;
    switch (f.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt: t.Type = TFieldType::Integer; break;
    case QMetaType::LongLong:
    case QMetaType::ULongLong: t.Type = TFieldType::LargeInt; break;
    case QMetaType::Double: t.Type = TFieldType::Float; break;
    case QMetaType::Bool: t.Type = TFieldType::Boolean; break;
    case QMetaType::QDate: t.Type = TFieldType::Date; break;
    case QMetaType::QDateTime: t.Type = TFieldType::DateTime; break;
    case QMetaType::QTime: t.Type = TFieldType::Time; break;
    case QMetaType::QByteArray: t.Type = TFieldType::Blob; break;
    default: t.Type = TFieldType::String; break;
    }
    return t;
}

QString QuoteName(const QString& name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

} // namespace

void TQZDataSet::BuildFields(const QSqlRecord& record)
{
    TQZDatabase& db = Database();
    const bool sqlite = db.Backend() == TBackend::SQLite;
    // SQLite reports a declared type only through the table's catalogue.
    QHash<QString, QHash<QString, QString>> declared;
    if (sqlite) {
        for (int i = 0; i < record.count(); ++i) {
            const QString table = record.field(i).tableName();
            if (table.isEmpty() || declared.contains(table))
                continue;
            QHash<QString, QString>& cols = declared[table];
            QSqlQuery info(db.Handle());
            if (info.exec(QStringLiteral("PRAGMA table_info(%1)").arg(QuoteName(table))))
                while (info.next())
                    cols.insert(info.value(1).toString().toUpper(), info.value(2).toString());
        }
    }

    std::vector<std::unique_ptr<TQZField>> old;
    old.swap(m_fields);
    std::vector<std::unique_ptr<TQZField>> extra;
    for (auto& f : old)
        if (f && f->m_kind != TFieldKind::Data)
            extra.push_back(std::move(f));

    QSet<QString> used;
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField sf = record.field(i);
        QString name = sf.name().toUpper();
        name.remove(QLatin1Char('"'));
        if (used.contains(name)) {
            int k = 1;
            while (used.contains(name + QLatin1Char('_') + QString::number(k)))
                ++k;
            name += QLatin1Char('_') + QString::number(k);
        }
        used.insert(name);
        TDeclType t;
        if (sqlite) {
            const QString decl = declared.value(sf.tableName()).value(sf.name().toUpper());
            t = ParseDeclType(decl);
            if (t.Type == TFieldType::Unknown)
                t = MetaType(sf);
        } else {
            t = PgType(sf);
        }
        std::unique_ptr<TQZField> field;
        for (auto& o : old)
            if (o && o->m_name == name) {
                field = std::move(o);
                break;
            }
        if (!field)
            field.reset(new TQZField(this, name, t.Type, TFieldKind::Data));
        field->m_type = t.Type;
        field->m_size = t.Size;
        field->m_precision = t.Precision;
        field->m_scale = t.Scale;
        field->m_origin = sf.tableName().toUpper();
        field->m_column = i;
        m_fields.push_back(std::move(field));
    }
    m_storedColumns = record.count();
    m_calcCount = 0;
    for (auto& f : extra) {
        f->m_column = m_calcCount++;
        m_fields.push_back(std::move(f));
    }
    m_calcValues = QVector<QVariant>(m_calcCount);
}

void TQZDataSet::FetchRows(QSqlQuery& query)
{
    const int n = m_storedColumns;
    std::string scratch;
    scratch.reserve(256);
    while (query.next()) {
        scratch.clear();
        for (int c = 0; c < n; ++c)
            PutValue(scratch, query.value(c));
        m_rows.push_back(TRow{m_arena->Store(scratch), NewRowId()});
    }
    if (query.lastError().isValid())
        throw EDatabaseError(query.lastError(), Database().Backend(), SQLText());
}

void TQZDataSet::ResetRows()
{
    m_rows.clear();
    m_changes.clear();
    m_arena->Clear();
    m_current.clear();
    m_currentData = nullptr;
    m_buffer.clear();
    m_oldBuffer.clear();
    m_calcRow = -2;
    m_lookupIndex.clear();
    ++m_version;
}

void TQZDataSet::Open()
{
    if (Active())
        return;
    if (BeforeOpen)
        BeforeOpen(*this);
    TQZDatabase& db = Database();
    const QString text = SQLText();
    m_state = TDataSetState::Opening;
    emit AboutToReset();
    ResetRows();
    m_cursor = -1;
    try {
        QSqlQuery q(db.Handle());
        q.setForwardOnly(true);
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        bool ok;
        if (m_params.isEmpty()) {
            ok = q.exec(text);
        } else {
            ok = q.prepare(text);
            if (ok) {
                BindValues(q, m_params);
                ok = q.exec();
            }
        }
        if (!ok)
            throw EDatabaseError(q.lastError(), db.Backend(), text);
        if (!q.isSelect())
            throw EDataSetError(QStringLiteral("查询语句没有返回数据"));
        BuildFields(q.record());
        FetchRows(q);
        q.finish();
    } catch (...) {
        m_state = TDataSetState::Inactive;
        ResetRows();
        emit Reset();
        throw;
    }
    m_cursor = m_rows.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.empty();
    m_state = TDataSetState::Browse;
    emit Reset();
    emit FieldsChanged();
    if (m_disableCount > 0)
        m_pendingStateEvent = true;
    else
        emit StateChanged();
    EmitData(nullptr);
    DoAfterOpen();
    DoAfterScroll();
}

void TQZDataSet::Close()
{
    if (!Active())
        return;
    if (BeforeClose)
        BeforeClose(*this);
    emit AboutToReset();
    m_state = TDataSetState::Inactive;
    ResetRows();
    m_cursor = -1;
    m_insertAt = -1;
    m_modified = false;
    m_bof = m_eof = true;
    emit Reset();
    if (m_disableCount > 0)
        m_pendingStateEvent = true;
    else
        emit StateChanged();
    EmitData(nullptr);
    if (AfterClose)
        AfterClose(*this);
}

void TQZDataSet::Refresh()
{
    CheckBrowseMode();
    const int recNo = RecNo();
    DisableControls();
    try {
        Close();
        Open();
        if (recNo > 0 && !m_rows.empty())
            MoveTo(qMin(recNo, RecordCount()) - 1);
    } catch (...) {
        EnableControls();
        throw;
    }
    EnableControls();
}

// --- navigation -------------------------------------------------------------------

bool TQZDataSet::IsEmpty() const { return m_rows.empty() && m_state != TDataSetState::Insert; }

int TQZDataSet::RecNo() const
{
    if (m_state == TDataSetState::Insert)
        return m_insertAt + 1;
    return m_cursor + 1;
}

void TQZDataSet::MoveTo(int index)
{
    CheckBrowseMode();
    if (m_rows.empty() || index < 0 || index >= RecordCount())
        return;
    if (index == m_cursor)
        return;
    if (BeforeScroll)
        BeforeScroll(*this);
    m_cursor = index;
    m_bof = m_eof = false;
    EmitScroll();
    DoAfterScroll();
}

void TQZDataSet::SetRecNo(int recNo)
{
    CheckBrowseMode();
    MoveTo(recNo - 1);
}

void TQZDataSet::First()
{
    CheckBrowseMode();
    MoveTo(0);
    m_bof = true;
    m_eof = m_rows.empty();
}

void TQZDataSet::Last()
{
    CheckBrowseMode();
    MoveTo(RecordCount() - 1);
    m_eof = true;
    m_bof = m_rows.empty();
}

void TQZDataSet::Next()
{
    CheckBrowseMode();
    if (m_cursor + 1 < RecordCount()) {
        MoveTo(m_cursor + 1);
        m_bof = false;
    } else {
        m_eof = true;
    }
}

void TQZDataSet::Prior()
{
    CheckBrowseMode();
    if (m_cursor > 0) {
        MoveTo(m_cursor - 1);
        m_eof = false;
    } else {
        m_bof = true;
    }
}

int TQZDataSet::MoveBy(int distance)
{
    CheckBrowseMode();
    if (m_rows.empty())
        return 0;
    const int target = qBound(0, m_cursor + distance, RecordCount() - 1);
    const int moved = target - m_cursor;
    MoveTo(target);
    if (distance > 0 && moved < distance)
        m_eof = true;
    if (distance < 0 && moved > distance)
        m_bof = true;
    return moved;
}

// --- fields -----------------------------------------------------------------------

TQZField* TQZDataSet::FindField(const QString& name) const
{
    for (const auto& f : m_fields)
        if (f->m_name.compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

TQZField& TQZDataSet::FieldByName(const QString& name) const
{
    TQZField* f = FindField(name);
    if (!f)
        throw EDataSetError(QStringLiteral("数据集中没有字段“%1”").arg(name));
    return *f;
}

QStringList TQZDataSet::FieldNames() const
{
    QStringList out;
    for (const auto& f : m_fields)
        out << f->m_name;
    return out;
}

TQZField& TQZDataSet::AddCalculatedField(const QString& name, TFieldType type, int size)
{
    const QString upper = name.toUpper();
    if (FindField(upper))
        throw EDataSetError(QStringLiteral("字段“%1”已经存在").arg(upper));
    std::unique_ptr<TQZField> f(new TQZField(this, upper, type, TFieldKind::Calculated));
    f->m_size = size;
    f->m_column = m_calcCount++;
    m_calcValues.resize(m_calcCount);
    m_calcRow = -2;
    TQZField& ref = *f;
    m_fields.push_back(std::move(f));
    emit FieldsChanged();
    return ref;
}

TQZField& TQZDataSet::AddLookupField(const QString& name, const QString& keyFields, TQZDataSet* lookupDataSet,
                                     const QString& lookupKeyFields, const QString& lookupResultField,
                                     TFieldType type)
{
    const QString upper = name.toUpper();
    if (FindField(upper))
        throw EDataSetError(QStringLiteral("字段“%1”已经存在").arg(upper));
    std::unique_ptr<TQZField> f(new TQZField(this, upper, type, TFieldKind::Lookup));
    f->m_keyFields = keyFields;
    f->m_lookupDataSet = lookupDataSet;
    f->m_lookupKeyFields = lookupKeyFields;
    f->m_lookupResultField = lookupResultField;
    f->m_column = m_calcCount++;
    m_calcValues.resize(m_calcCount);
    TQZField& ref = *f;
    m_fields.push_back(std::move(f));
    if (lookupDataSet)
        connect(lookupDataSet, &TQZDataSet::Reset, this, [this] { EmitData(nullptr); });
    emit FieldsChanged();
    return ref;
}

void TQZDataSet::RemoveField(const QString& name)
{
    for (auto it = m_fields.begin(); it != m_fields.end(); ++it) {
        if ((*it)->m_name.compare(name, Qt::CaseInsensitive) == 0) {
            if ((*it)->m_kind == TFieldKind::Data)
                throw EDataSetError(QStringLiteral("数据字段“%1”不能删除").arg(name));
            m_fields.erase(it);
            break;
        }
    }
    m_calcCount = 0;
    for (auto& f : m_fields)
        if (f->m_kind != TFieldKind::Data)
            f->m_column = m_calcCount++;
    m_calcValues = QVector<QVariant>(m_calcCount);
    m_calcRow = -2;
    emit FieldsChanged();
}

// --- values -------------------------------------------------------------------------

const char* TQZDataSet::RowData(int recordIndex) const { return m_rows[size_t(recordIndex)].Data; }

QVector<QVariant> TQZDataSet::DecodeRow(const char* data) const
{
    QVector<QVariant> out;
    out.reserve(m_storedColumns);
    const char* p = data;
    for (int c = 0; c < m_storedColumns; ++c)
        out << GetValue(p);
    return out;
}

QVariant TQZDataSet::DecodeValue(const char* data, int column) const
{
    const char* p = data;
    for (int c = 0; c < column; ++c)
        SkipValue(p);
    return GetValue(p);
}

const char* TQZDataSet::Encode(const QVector<QVariant>& values)
{
    std::string scratch;
    scratch.reserve(size_t(values.size()) * 8 + 16);
    for (const QVariant& v : values)
        PutValue(scratch, v);
    return m_arena->Store(scratch);
}

int TQZDataSet::RecordIndexOfRow(int row) const
{
    if (m_state == TDataSetState::Insert) {
        if (row == m_insertAt)
            return -1;
        if (row > m_insertAt)
            return row - 1;
    }
    return row;
}

int TQZDataSet::VisibleRowCount() const
{
    return RecordCount() + (m_state == TDataSetState::Insert ? 1 : 0);
}

int TQZDataSet::CurrentRow() const
{
    if (!Active())
        return -1;
    if (m_state == TDataSetState::Insert)
        return m_insertAt;
    return m_cursor;
}

QVariant TQZDataSet::RowValue(int row, int fieldIndex) const
{
    if (fieldIndex < 0 || fieldIndex >= FieldCount() || row < 0 || row >= VisibleRowCount())
        return {};
    const TQZField& f = *m_fields[size_t(fieldIndex)];
    if (f.m_kind == TFieldKind::Lookup)
        return LookupValue(f, row);
    if (f.m_kind == TFieldKind::Calculated)
        return CalculatedValue(f, row);
    if (IsEditing() && row == CurrentRow())
        return m_buffer.value(f.m_column);
    const int rec = RecordIndexOfRow(row);
    if (rec < 0 || rec >= RecordCount())
        return {};
    return DecodeValue(RowData(rec), f.m_column);
}

QString TQZDataSet::RowText(int row, int field) const
{
    if (field < 0 || field >= FieldCount())
        return {};
    return m_fields[size_t(field)]->TextOf(RowValue(row, field));
}

QString TQZDataSet::RowDisplayText(int row, int field) const
{
    if (field < 0 || field >= FieldCount())
        return {};
    return m_fields[size_t(field)]->DisplayTextOf(RowValue(row, field));
}

void TQZDataSet::GotoRow(int row)
{
    if (m_state == TDataSetState::Insert && row == m_insertAt)
        return;
    const int rec = RecordIndexOfRow(row);
    if (rec >= 0)
        MoveTo(rec);
}

QVariant TQZDataSet::CurrentValue(const TQZField& field) const
{
    if (m_inCalc) {
        if (field.m_kind == TFieldKind::Calculated)
            return m_calcValues.value(field.m_column);
        if (field.m_kind == TFieldKind::Lookup)
            return LookupValue(field, m_calcReadRow);
        if (IsEditing() && m_calcReadRow == CurrentRow())
            return m_buffer.value(field.m_column);
        const int rec = RecordIndexOfRow(m_calcReadRow);
        return rec >= 0 && rec < RecordCount() ? DecodeValue(RowData(rec), field.m_column) : QVariant();
    }
    if (!Active() || m_state == TDataSetState::Opening)
        return {};
    if (field.m_kind == TFieldKind::Lookup)
        return CurrentRow() >= 0 ? LookupValue(field, CurrentRow()) : QVariant();
    if (field.m_kind == TFieldKind::Calculated)
        return CurrentRow() >= 0 ? CalculatedValue(field, CurrentRow()) : QVariant();
    if (IsEditing())
        return m_buffer.value(field.m_column);
    if (m_cursor < 0 || m_cursor >= RecordCount())
        return {};
    const char* data = RowData(m_cursor);
    if (data != m_currentData) {
        m_current = DecodeRow(data);
        m_currentData = data;
    }
    return m_current.value(field.m_column);
}

QVariant TQZDataSet::OldFieldValue(const TQZField& field) const
{
    if (field.m_kind != TFieldKind::Data)
        return CurrentValue(field);
    if (m_state == TDataSetState::Insert)
        return {};
    if (m_cursor >= 0 && m_cursor < RecordCount()) {
        const auto it = m_changes.find(m_rows[size_t(m_cursor)].Id);
        if (it != m_changes.end() && it->second.Old)
            return DecodeValue(it->second.Old, field.m_column);
    }
    if (m_state == TDataSetState::Edit)
        return m_oldBuffer.value(field.m_column);
    return CurrentValue(field);
}

QVariant TQZDataSet::LookupValue(const TQZField& field, int row) const
{
    TQZDataSet* lookup = field.m_lookupDataSet;
    if (!lookup || !lookup->Active() || row < 0)
        return {};
    const QStringList keys = SplitFieldList(field.m_keyFields);
    QVariantList values;
    for (const QString& k : keys) {
        const TQZField* kf = FindField(k);
        if (!kf || kf->m_kind == TFieldKind::Lookup)
            return {};
        values << RowValue(row, kf->Index());
    }
    return lookup->Lookup(field.m_lookupKeyFields, values, field.m_lookupResultField);
}

void TQZDataSet::ComputeCalcFields(int row) const
{
    m_calcValues = QVector<QVariant>(m_calcCount);
    if (!OnCalcFields)
        return;
    TQZDataSet* self = const_cast<TQZDataSet*>(this);
    m_inCalc = true;
    m_calcReadRow = row;
    try {
        OnCalcFields(*self);
    } catch (const std::exception&) {
        // A calculation that fails leaves its values empty; the row still shows.
    }
    m_inCalc = false;
    m_calcReadRow = -1;
}

QVariant TQZDataSet::CalculatedValue(const TQZField& field, int row) const
{
    if (m_calcRow != row || m_calcRowId != quint32(m_version) || m_inCalc) {
        if (m_inCalc)
            return m_calcValues.value(field.m_column);
        ComputeCalcFields(row);
        m_calcRow = row;
        m_calcRowId = quint32(m_version);
    }
    return m_calcValues.value(field.m_column);
}

void TQZDataSet::WriteField(TQZField& field, const QVariant& value)
{
    if (m_inCalc && field.m_kind == TFieldKind::Calculated) {
        m_calcValues[field.m_column] = field.Normalized(value);
        return;
    }
    if (field.m_kind != TFieldKind::Data)
        throw EDataSetError(QStringLiteral("字段“%1”是计算字段，不能修改").arg(field.m_name));
    CheckEditing("修改字段的值");
    if (field.m_readOnly)
        throw EDataSetError(QStringLiteral("字段“%1”是只读的，不能修改").arg(field.m_name));
    const QVariant v = field.Normalized(value);
    if (field.OnValidate)
        field.OnValidate(field, v);
    m_buffer[field.m_column] = v;
    m_modified = true;
    ++m_version;
    EmitData(&field);
    // What is computed from the record follows it: the controls of the
    // calculated and lookup fields show their new values.
    if (m_calcCount > 0)
        for (const auto& other : m_fields)
            if (other->m_kind != TFieldKind::Data)
                EmitData(other.get());
    EmitRowChanged(CurrentRow());
    if (field.OnChange)
        field.OnChange(field);
}

// --- notifications ------------------------------------------------------------------

void TQZDataSet::EmitData(TQZField* field)
{
    if (m_disableCount > 0) {
        m_pendingDataEvent = true;
        return;
    }
    emit DataChanged(field);
}

void TQZDataSet::EmitScroll()
{
    if (m_disableCount > 0) {
        m_pendingDataEvent = true;
        return;
    }
    emit CurrentRowChanged(CurrentRow());
    emit DataChanged(nullptr);
}

void TQZDataSet::EmitRowChanged(int row)
{
    if (m_disableCount > 0 || row < 0)
        return;
    emit RowChanged(row);
}

void TQZDataSet::DisableControls() { ++m_disableCount; }

void TQZDataSet::EnableControls()
{
    if (m_disableCount == 0)
        return;
    if (--m_disableCount > 0)
        return;
    const bool state = m_pendingStateEvent;
    m_pendingStateEvent = false;
    m_pendingDataEvent = false;
    emit ControlsResumed();
    if (state)
        emit StateChanged();
    emit CurrentRowChanged(CurrentRow());
    emit DataChanged(nullptr);
}

// --- hooks ---------------------------------------------------------------------------

void TQZDataSet::DoBeforeInsert()
{
    if (BeforeInsert)
        BeforeInsert(*this);
}
void TQZDataSet::DoBeforeEdit()
{
    if (BeforeEdit)
        BeforeEdit(*this);
}
void TQZDataSet::DoBeforePost()
{
    if (BeforePost)
        BeforePost(*this);
}
void TQZDataSet::DoAfterOpen()
{
    if (AfterOpen)
        AfterOpen(*this);
}
void TQZDataSet::DoAfterScroll()
{
    if (AfterScroll)
        AfterScroll(*this);
}
void TQZDataSet::DoUpdateError(const EDatabaseError& error, TUpdateKind kind, TUpdateAction& action)
{
    if (OnUpdateError)
        OnUpdateError(*this, error, kind, action);
}

// --- editing -----------------------------------------------------------------------------

void TQZDataSet::Append() { Insert(); }

void TQZDataSet::Insert()
{
    CheckBrowseMode();
    if (m_readOnly)
        throw EDataSetError(QStringLiteral("数据集是只读的，不能增加记录"));
    DoBeforeInsert();
    if (BeforeScroll)
        BeforeScroll(*this);
    // New records go to the end, where the grids show them.
    m_cursorBeforeInsert = m_cursor;
    m_insertAt = RecordCount();
    m_buffer = QVector<QVariant>(m_storedColumns);
    m_oldBuffer = QVector<QVariant>(m_storedColumns);
    emit RowsAboutToBeInserted(m_insertAt, m_insertAt);
    m_state = TDataSetState::Insert;
    emit RowsInserted(m_insertAt, m_insertAt);
    if (m_disableCount > 0)
        m_pendingStateEvent = true;
    else
        emit StateChanged();
    try {
        if (OnNewRecord)
            OnNewRecord(*this);
    } catch (...) {
        emit RowsAboutToBeRemoved(m_insertAt, m_insertAt);
        m_state = TDataSetState::Browse;
        m_buffer.clear();
        emit RowsRemoved(m_insertAt, m_insertAt);
        m_cursor = m_cursorBeforeInsert;
        if (m_disableCount > 0)
            m_pendingStateEvent = true;
        else
            emit StateChanged();
        EmitScroll();
        throw;
    }
    m_modified = false;
    ++m_version;
    m_bof = m_eof = false;
    EmitScroll();
    if (AfterInsert)
        AfterInsert(*this);
    DoAfterScroll();
}

void TQZDataSet::Edit()
{
    if (IsEditing())
        return;
    CheckActive();
    if (m_rows.empty()) {
        Insert();
        return;
    }
    if (m_readOnly)
        throw EDataSetError(QStringLiteral("数据集是只读的，不能修改记录"));
    DoBeforeEdit();
    m_buffer = DecodeRow(RowData(m_cursor));
    m_oldBuffer = m_buffer;
    m_modified = false;
    SetState(TDataSetState::Edit);
    EmitData(nullptr);
    if (AfterEdit)
        AfterEdit(*this);
}

void TQZDataSet::UpdateRecord()
{
    if (!IsEditing() || m_disableCount > 0)
        return;
    m_updateError = nullptr;
    emit UpdateDataRequested();
    if (m_updateError) {
        std::exception_ptr e = m_updateError;
        m_updateError = nullptr;
        std::rethrow_exception(e);
    }
}

void TQZDataSet::Post()
{
    UpdateRecord();
    if (!IsEditing())
        return;
    DoBeforePost();
    if (!IsEditing())
        return; // a before-post handler that cancelled
    const bool inserting = m_state == TDataSetState::Insert;
    if (!m_cachedUpdates)
        ApplyOneNow(inserting ? TUpdateKind::Insert : TUpdateKind::Modify, m_buffer, m_oldBuffer);
    const char* data = Encode(m_buffer);
    int row;
    if (inserting) {
        const quint32 id = NewRowId();
        m_rows.insert(m_rows.begin() + m_insertAt, TRow{data, id});
        if (m_cachedUpdates) {
            TChange& c = m_changes[id];
            c.Status = TUpdateStatus::Inserted;
            c.Seq = ++m_changeSeq;
        }
        m_cursor = m_insertAt;
        row = m_insertAt;
    } else {
        TRow& r = m_rows[size_t(m_cursor)];
        if (m_cachedUpdates) {
            TChange& c = m_changes[r.Id];
            if (c.Status == TUpdateStatus::Unmodified) {
                c.Status = TUpdateStatus::Modified;
                c.Old = r.Data;
                c.Seq = ++m_changeSeq;
            }
            c.AppliedInTransaction = false;
        }
        r.Data = data;
        row = m_cursor;
    }
    m_insertAt = -1;
    m_buffer.clear();
    m_oldBuffer.clear();
    m_modified = false;
    m_currentData = nullptr;
    ++m_version;
    SetState(TDataSetState::Browse);
    EmitData(nullptr);
    EmitRowChanged(row);
    if (AfterPost)
        AfterPost(*this);
}

void TQZDataSet::Cancel()
{
    if (!IsEditing())
        return;
    if (BeforeCancel)
        BeforeCancel(*this);
    if (m_state == TDataSetState::Insert) {
        const int at = m_insertAt;
        emit RowsAboutToBeRemoved(at, at);
        m_state = TDataSetState::Browse;
        m_insertAt = -1;
        m_buffer.clear();
        emit RowsRemoved(at, at);
        m_cursor = qMin(m_cursorBeforeInsert, RecordCount() - 1);
        if (m_cursor < 0 && !m_rows.empty())
            m_cursor = 0;
        if (m_disableCount > 0)
            m_pendingStateEvent = true;
        else
            emit StateChanged();
        EmitScroll();
    } else {
        m_buffer.clear();
        m_oldBuffer.clear();
        SetState(TDataSetState::Browse);
        EmitData(nullptr);
        EmitRowChanged(m_cursor);
    }
    m_modified = false;
    ++m_version;
    if (AfterCancel)
        AfterCancel(*this);
}

void TQZDataSet::Delete()
{
    CheckActive();
    if (m_state == TDataSetState::Insert) {
        Cancel();
        return;
    }
    if (m_rows.empty())
        throw EDataSetError(QStringLiteral("数据集是空的，不能删除记录"));
    if (m_readOnly)
        throw EDataSetError(QStringLiteral("数据集是只读的，不能删除记录"));
    if (BeforeDelete)
        BeforeDelete(*this);
    if (BeforeScroll)
        BeforeScroll(*this);
    const TRow row = m_rows[size_t(m_cursor)];
    if (!m_cachedUpdates) {
        const QVector<QVariant> values = DecodeRow(row.Data);
        ApplyOneNow(TUpdateKind::Delete, values, values);
    } else {
        auto it = m_changes.find(row.Id);
        if (it != m_changes.end() && it->second.Status == TUpdateStatus::Inserted) {
            m_changes.erase(it);
        } else {
            TChange& c = m_changes[row.Id];
            if (c.Status == TUpdateStatus::Unmodified)
                c.Old = row.Data;
            c.Status = TUpdateStatus::Deleted;
            c.Seq = ++m_changeSeq;
            c.DeletedAt = m_cursor;
            c.AppliedInTransaction = false;
        }
    }
    const int at = m_cursor;
    const bool wasEditing = IsEditing();
    emit RowsAboutToBeRemoved(at, at);
    m_rows.erase(m_rows.begin() + at);
    m_buffer.clear();
    m_oldBuffer.clear();
    m_modified = false;
    m_state = TDataSetState::Browse;
    emit RowsRemoved(at, at);
    m_cursor = qMin(at, RecordCount() - 1);
    m_currentData = nullptr;
    m_eof = m_rows.empty();
    ++m_version;
    if (wasEditing) {
        if (m_disableCount > 0)
            m_pendingStateEvent = true;
        else
            emit StateChanged();
    }
    EmitScroll();
    if (AfterDelete)
        AfterDelete(*this);
    DoAfterScroll();
}

// --- the change cache ---------------------------------------------------------------------

void TQZDataSet::SetCachedUpdates(bool cached)
{
    if (cached == m_cachedUpdates)
        return;
    if (!cached && UpdatesPending())
        throw EDataSetError(QStringLiteral("还有没有保存的修改，不能关闭缓存"));
    m_cachedUpdates = cached;
}

bool TQZDataSet::UpdatesPending() const { return PendingUpdateCount() > 0; }

int TQZDataSet::PendingUpdateCount() const
{
    int n = 0;
    for (const auto& [id, c] : m_changes)
        if (c.Status != TUpdateStatus::Unmodified && !c.AppliedInTransaction)
            ++n;
    return n;
}

TUpdateStatus TQZDataSet::UpdateStatus() const
{
    if (m_state == TDataSetState::Insert)
        return TUpdateStatus::Inserted;
    if (m_cursor < 0 || m_cursor >= RecordCount())
        return TUpdateStatus::Unmodified;
    const auto it = m_changes.find(m_rows[size_t(m_cursor)].Id);
    return it == m_changes.end() ? TUpdateStatus::Unmodified : it->second.Status;
}

void TQZDataSet::SetUpdateObject(TQZUpdateSQL* updateObject) { m_updateObject = updateObject; }

void TQZDataSet::AddUpdateObject(TQZUpdateSQL* updateObject)
{
    if (updateObject && !m_extraWriters.contains(updateObject))
        m_extraWriters << updateObject;
}

void TQZDataSet::RemoveUpdateObject(TQZUpdateSQL* updateObject) { m_extraWriters.removeAll(updateObject); }

QList<TQZUpdateSQL*> TQZDataSet::UpdateObjects() const
{
    QList<TQZUpdateSQL*> out;
    if (m_updateObject)
        out << m_updateObject;
    for (const auto& w : m_extraWriters)
        if (w)
            out << w.data();
    return out;
}

void TQZDataSet::BeginApplyValues(const QVector<QVariant>* values, const QVector<QVariant>* old)
{
    m_applyNew = values;
    m_applyOld = old;
    m_applying = true;
}

void TQZDataSet::EndApplyValues()
{
    m_applyNew = nullptr;
    m_applyOld = nullptr;
    m_applying = false;
}

QVariant TQZDataSet::NewValueOf(const QString& fieldName) const { return NewValueOf(FieldByName(fieldName)); }
QVariant TQZDataSet::OldValueOf(const QString& fieldName) const { return OldValueOf(FieldByName(fieldName)); }

QVariant TQZDataSet::NewValueOf(const TQZField& f) const
{
    if (m_applying && f.m_kind == TFieldKind::Data && m_applyNew)
        return m_applyNew->value(f.m_column);
    return f.Value();
}

QVariant TQZDataSet::OldValueOf(const TQZField& f) const
{
    if (m_applying && f.m_kind == TFieldKind::Data && m_applyOld)
        return m_applyOld->value(f.m_column);
    return f.OldValue();
}

void TQZDataSet::ReleaseWriters()
{
    for (TQZUpdateSQL* w : UpdateObjects())
        w->Release();
}

void TQZDataSet::ApplyThroughWriters(TUpdateKind kind)
{
    const QList<TQZUpdateSQL*> writers = UpdateObjects();
    if (writers.isEmpty())
        throw EDataSetError(QStringLiteral("数据集没有更新语句，数据不能保存"));
    bool ran = false;
    for (TQZUpdateSQL* w : writers)
        ran = w->Apply(*this, kind) || ran;
    if (!ran)
        throw EDataSetError(QStringLiteral("数据集没有可以执行的更新语句，数据不能保存"));
}

// One change through the writers (or the OnUpdateRecord handler), with the
// update-error handler choosing what follows a failure. True when applied,
// false when skipped. When the handler may go on after a failure, each try
// runs in a savepoint of its own, so that PostgreSQL's transaction stays usable.
bool TQZDataSet::ApplyChange(TUpdateKind kind)
{
    TQZDatabase& db = Database();
    const bool guarded = OnUpdateError && db.Backend() == TBackend::PostgreSQL;
    for (;;) {
        std::unique_ptr<TQZTransaction> part;
        if (guarded)
            part = std::make_unique<TQZTransaction>(db);
        try {
            bool done = true;
            if (OnUpdateRecord) {
                TUpdateAction action = TUpdateAction::Fail;
                OnUpdateRecord(*this, kind, action);
                if (action == TUpdateAction::Skip)
                    done = false;
                else if (action == TUpdateAction::Abort)
                    throw EAbort();
                else if (action == TUpdateAction::Fail)
                    throw EDataSetError(QStringLiteral("数据保存过程发生错误"));
            } else {
                ApplyThroughWriters(kind);
            }
            if (part)
                part->Commit();
            return done;
        } catch (const EDatabaseError& e) {
            if (part)
                part->Rollback();
            TUpdateAction action = TUpdateAction::Fail;
            DoUpdateError(e, kind, action);
            switch (action) {
            case TUpdateAction::Retry: continue;
            case TUpdateAction::Skip: return false;
            case TUpdateAction::Applied: return true;
            case TUpdateAction::Abort: throw EAbort();
            case TUpdateAction::Fail: throw;
            }
        }
    }
}

void TQZDataSet::ApplyOneNow(TUpdateKind kind, const QVector<QVariant>& values, const QVector<QVariant>& old)
{
    TQZDatabase& db = Database();
    TQZTransaction tx(db);
    BeginApplyValues(&values, &old);
    try {
        ApplyChange(kind);
    } catch (...) {
        EndApplyValues();
        ReleaseWriters();
        throw;
    }
    EndApplyValues();
    ReleaseWriters();
    tx.Commit();
}

void TQZDataSet::ApplyUpdates()
{
    CheckActive();
    if (IsEditing())
        Post();
    struct TItem {
        quint32 Id;
        quint64 Seq;
    };
    std::vector<TItem> items;
    for (const auto& [id, c] : m_changes)
        if (c.Status != TUpdateStatus::Unmodified && !c.AppliedInTransaction)
            items.push_back({id, c.Seq});
    if (items.empty())
        return;
    std::sort(items.begin(), items.end(), [](const TItem& a, const TItem& b) { return a.Seq < b.Seq; });
    std::unordered_map<quint32, int> index;
    index.reserve(m_rows.size());
    for (int i = 0; i < RecordCount(); ++i)
        index.emplace(m_rows[size_t(i)].Id, i);

    TQZDatabase& db = Database();
    TQZTransaction tx(db);
    std::vector<quint32> applied;
    const int cursorBefore = m_cursor;
    for (const TItem& item : items) {
        const TChange& c = m_changes[item.Id];
        TUpdateKind kind = TUpdateKind::Modify;
        QVector<QVariant> values, old;
        int at = -1;
        if (c.Status == TUpdateStatus::Deleted) {
            kind = TUpdateKind::Delete;
            old = DecodeRow(c.Old);
            values = old;
        } else {
            at = index.count(item.Id) ? index[item.Id] : -1;
            if (at < 0)
                continue;
            values = DecodeRow(RowData(at));
            if (c.Status == TUpdateStatus::Inserted) {
                kind = TUpdateKind::Insert;
                old = QVector<QVariant>(m_storedColumns);
            } else {
                old = DecodeRow(c.Old);
            }
            // The failing record is the current one while the error handler runs.
            m_cursor = at;
            m_currentData = nullptr;
        }
        BeginApplyValues(&values, &old);
        bool done = false;
        try {
            done = ApplyChange(kind);
        } catch (...) {
            EndApplyValues();
            ReleaseWriters();
            if (m_cursor != cursorBefore)
                EmitScroll();
            throw; // the transaction rolls back; the cache stays as it was
        }
        EndApplyValues();
        if (done)
            applied.push_back(item.Id);
    }
    ReleaseWriters();
    if (m_cursor != cursorBefore && cursorBefore >= 0 && cursorBefore < RecordCount()) {
        m_cursor = cursorBefore;
        m_currentData = nullptr;
    }
    tx.Commit();
    if (tx.Outermost()) {
        FinishApplied(applied, false);
        return;
    }
    // Inside a longer transaction: the changes count as applied until it ends.
    for (quint32 id : applied)
        m_changes[id].AppliedInTransaction = true;
    QPointer<TQZDataSet> self(this);
    TQZTransaction::AfterCommit(db, [self, applied] {
        if (self)
            self->FinishApplied(applied, true);
    });
    TQZTransaction::AfterRollback(db, [self, applied] {
        if (!self)
            return;
        for (quint32 id : applied) {
            auto it = self->m_changes.find(id);
            if (it != self->m_changes.end())
                it->second.AppliedInTransaction = false;
        }
    });
}

void TQZDataSet::FinishApplied(const std::vector<quint32>& ids, bool joined)
{
    for (quint32 id : ids) {
        auto it = m_changes.find(id);
        // A row changed again after a joined apply keeps its new change.
        if (it != m_changes.end() && (!joined || it->second.AppliedInTransaction))
            m_changes.erase(it);
    }
    ++m_version;
}

void TQZDataSet::CommitUpdates()
{
    for (auto it = m_changes.begin(); it != m_changes.end();) {
        if (it->second.Status == TUpdateStatus::Unmodified)
            it = m_changes.erase(it);
        else
            ++it;
    }
}

void TQZDataSet::CommitRecordUpdate()
{
    if (m_cursor < 0 || m_cursor >= RecordCount() || IsEditing())
        return;
    m_changes.erase(m_rows[size_t(m_cursor)].Id);
}

void TQZDataSet::CancelUpdates()
{
    if (!Active())
        return;
    if (IsEditing())
        Cancel();
    if (m_changes.empty())
        return;
    const TQZBookmark mark = GetBookmark();
    emit AboutToReset();
    // Deleted rows come back where they were, the earliest first.
    std::vector<std::pair<int, TRow>> restore;
    for (auto it = m_changes.begin(); it != m_changes.end(); ++it) {
        const TChange& c = it->second;
        if (c.Status == TUpdateStatus::Deleted)
            restore.push_back({c.DeletedAt, TRow{c.Old, it->first}});
    }
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        const auto c = m_changes.find(it->Id);
        if (c == m_changes.end()) {
            ++it;
            continue;
        }
        if (c->second.Status == TUpdateStatus::Inserted) {
            it = m_rows.erase(it);
            continue;
        }
        if (c->second.Status == TUpdateStatus::Modified && c->second.Old)
            it->Data = c->second.Old;
        ++it;
    }
    std::sort(restore.begin(), restore.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [at, row] : restore)
        m_rows.insert(m_rows.begin() + qBound(0, at, RecordCount()), row);
    m_changes.clear();
    m_currentData = nullptr;
    ++m_version;
    m_cursor = m_rows.empty() ? -1 : qBound(0, m_cursor, RecordCount() - 1);
    emit Reset();
    if (mark.IsValid())
        for (int i = 0; i < RecordCount(); ++i)
            if (m_rows[size_t(i)].Id == mark.RowId) {
                m_cursor = i;
                break;
            }
    m_eof = m_rows.empty();
    EmitScroll();
}

void TQZDataSet::RevertRecord()
{
    if (IsEditing())
        Cancel();
    if (m_cursor < 0 || m_cursor >= RecordCount())
        return;
    TRow& r = m_rows[size_t(m_cursor)];
    const auto it = m_changes.find(r.Id);
    if (it == m_changes.end())
        return;
    if (it->second.Status == TUpdateStatus::Inserted) {
        const int at = m_cursor;
        emit RowsAboutToBeRemoved(at, at);
        m_rows.erase(m_rows.begin() + at);
        m_changes.erase(it);
        emit RowsRemoved(at, at);
        m_cursor = qMin(at, RecordCount() - 1);
        EmitScroll();
    } else if (it->second.Status == TUpdateStatus::Modified) {
        r.Data = it->second.Old;
        m_changes.erase(it);
        EmitData(nullptr);
        EmitRowChanged(m_cursor);
    }
    m_currentData = nullptr;
    ++m_version;
}

void TQZDataSet::ForgetUpdate(const TQZBookmark& row)
{
    if (row.IsValid())
        m_changes.erase(row.RowId);
}

void TQZDataSet::RevertUpdate(const TQZBookmark& row)
{
    if (!row.IsValid() || IsEditing())
        return;
    const auto it = m_changes.find(row.RowId);
    if (it == m_changes.end())
        return;
    const TChange c = it->second;
    if (c.Status == TUpdateStatus::Deleted) {
        m_changes.erase(it);
        const int at = qBound(0, c.DeletedAt, RecordCount());
        emit RowsAboutToBeInserted(at, at);
        m_rows.insert(m_rows.begin() + at, TRow{c.Old, row.RowId});
        emit RowsInserted(at, at);
        m_cursor = at;
        m_currentData = nullptr;
        m_eof = m_bof = false;
        ++m_version;
        EmitScroll();
        return;
    }
    for (int i = 0; i < RecordCount(); ++i)
        if (m_rows[size_t(i)].Id == row.RowId) {
            const int saved = m_cursor;
            m_cursor = i;
            RevertRecord();
            if (saved >= 0 && saved < RecordCount())
                m_cursor = saved;
            m_currentData = nullptr;
            return;
        }
}

// --- bookmarks, locate, lookup --------------------------------------------------------------

TQZBookmark TQZDataSet::GetBookmark() const
{
    if (m_cursor < 0 || m_cursor >= RecordCount())
        return {};
    return TQZBookmark{m_rows[size_t(m_cursor)].Id, m_cursor};
}

bool TQZDataSet::BookmarkValid(const TQZBookmark& bookmark) const
{
    if (!bookmark.IsValid())
        return false;
    if (bookmark.Hint >= 0 && bookmark.Hint < RecordCount() && m_rows[size_t(bookmark.Hint)].Id == bookmark.RowId)
        return true;
    return std::any_of(m_rows.begin(), m_rows.end(), [&](const TRow& r) { return r.Id == bookmark.RowId; });
}

bool TQZDataSet::GotoBookmark(const TQZBookmark& bookmark)
{
    if (!bookmark.IsValid())
        return false;
    CheckBrowseMode();
    int at = -1;
    if (bookmark.Hint >= 0 && bookmark.Hint < RecordCount() && m_rows[size_t(bookmark.Hint)].Id == bookmark.RowId)
        at = bookmark.Hint;
    else
        for (int i = 0; i < RecordCount(); ++i)
            if (m_rows[size_t(i)].Id == bookmark.RowId) {
                at = i;
                break;
            }
    if (at < 0)
        return false;
    MoveTo(at);
    m_bof = m_eof = false;
    return true;
}

int TQZDataSet::FindRow(const QString& keyFields, const QVariantList& values, TLocateOptions options) const
{
    const QStringList names = SplitFieldList(keyFields);
    if (names.isEmpty() || names.size() != values.size())
        return -1;
    std::vector<int> cols;
    QStringList wanted;
    for (int i = 0; i < names.size(); ++i) {
        const TQZField& f = FieldByName(names[i]);
        cols.push_back(f.Index());
        QString text;
        try {
            text = f.TextOf(f.Normalized(values[i]));
        } catch (const EConvertError&) {
            return -1;
        }
        wanted << text;
    }
    for (int r = 0; r < RecordCount(); ++r) {
        bool match = true;
        for (size_t k = 0; k < cols.size() && match; ++k) {
            const int row = (m_state == TDataSetState::Insert && r >= m_insertAt) ? r + 1 : r;
            match = SameText(RowText(row, cols[k]), wanted[int(k)], options);
        }
        if (match)
            return r;
    }
    return -1;
}

bool TQZDataSet::Locate(const QString& keyFields, const QVariantList& values, TLocateOptions options)
{
    CheckBrowseMode();
    const int at = FindRow(keyFields, values, options);
    if (at < 0)
        return false;
    MoveTo(at);
    m_bof = m_eof = false;
    return true;
}

QVariant TQZDataSet::Lookup(const QString& keyFields, const QVariantList& values, const QString& resultFields) const
{
    if (!Active())
        return QVariant();
    const QStringList names = SplitFieldList(keyFields);
    if (names.isEmpty() || names.size() != values.size())
        return QVariant();
    std::vector<const TQZField*> keys;
    for (const QString& n : names) {
        const TQZField* f = FindField(n);
        if (!f)
            return QVariant();
        keys.push_back(f);
    }
    const QString indexKey = names.join(QLatin1Char(';')).toUpper();
    TLookupIndex& index = m_lookupIndex[indexKey];
    if (index.Version != m_version + 1) {
        index.Rows.clear();
        for (int r = 0; r < RecordCount(); ++r) {
            QString key;
            for (const TQZField* f : keys)
                key += f->TextOf(DecodeValue(RowData(r), f->m_column)) + QChar(0x1F);
            if (!index.Rows.contains(key))
                index.Rows.insert(key, r);
        }
        index.Version = m_version + 1;
    }
    QString wanted;
    for (size_t i = 0; i < keys.size(); ++i) {
        try {
            wanted += keys[i]->TextOf(keys[i]->Normalized(values[int(i)])) + QChar(0x1F);
        } catch (const EConvertError&) {
            return QVariant();
        }
    }
    const auto it = index.Rows.constFind(wanted);
    if (it == index.Rows.constEnd())
        return QVariant();
    const int rec = it.value();
    const int row = (m_state == TDataSetState::Insert && rec >= m_insertAt) ? rec + 1 : rec;
    const QStringList results = SplitFieldList(resultFields);
    if (results.size() == 1) {
        const TQZField* rf = FindField(results.first());
        return rf ? RowValue(row, rf->Index()) : QVariant();
    }
    QVariantList out;
    for (const QString& n : results) {
        const TQZField* rf = FindField(n);
        out << (rf ? RowValue(row, rf->Index()) : QVariant());
    }
    return out;
}

// ---------------------------------------------------------------------------
// Several caches in one transaction

void ApplyUpdates(TQZDatabase& database, const QList<TQZDataSet*>& dataSets)
{
    TQZTransaction tx(database);
    for (TQZDataSet* ds : dataSets)
        if (ds)
            ds->ApplyUpdates();
    tx.Commit();
}
