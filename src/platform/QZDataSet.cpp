// The data set: its errors, its fields (types, texts, conversions) and the
// layout of the fields. The rows and states are in QZDataSetRows.cpp, the
// change cache in QZDataSetCache.cpp, bookmarks, locate, lookups and the
// calculated fields in QZDataSetLookup.cpp.
#include "QZDataSet.h"

#include "QZDbErrorMap.h"
#include "QZDecimalText.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <array>
#include <atomic>

namespace {

// Every layout of the fields of any data set has a number of its own, so
// that a number names one set of fields, whichever data set it was.
std::atomic<quint64> g_fieldLayouts{0};

// The fields last found by name, by the place of the name's text and the
// data set: the windows' code looks the same few names up (written once in
// the code) for every row it touches. A hit is taken only for the same
// layout of the same data set and a name that is the field's own, so that
// it is the field the index by name gives.
struct TFieldByNameHit {
    const TQZDataSet* DataSet = nullptr;
    quint64 Layout = 0;
    const QChar* Text = nullptr;
    // No string has size -1, so a slot never filled cannot match.
    qsizetype Size = -1;
    TQZField* Field = nullptr;
};
constexpr size_t kFieldHits = 64;
// Each thread has its own slots, so they need no lock; a colliding name simply overwrites the
// slot.
thread_local std::array<TFieldByNameHit, kFieldHits> t_fieldHits;

TFieldByNameHit& FieldHitSlot(const TQZDataSet* dataSet, const QString& name)
{
    // The low bits of an aligned address are always zero, so dividing by the alignment removes
    // them and spreads neighbouring names over the slots. Mixing in the data set lets the same
    // literal used on two data sets land in different slots.
    const auto key = quintptr(name.constData()) / alignof(char16_t) ^ quintptr(dataSet) / alignof(TQZDataSet) * 31;
    return t_fieldHits[size_t(key % kFieldHits)];
}

} // namespace

// ---------------------------------------------------------------------------
// Errors

EDataSetError::EDataSetError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message)
{
}

namespace {
QString ValueErrorText(EFieldValueError::TKind kind, const QString& text)
{
    // A date failure takes InvalidDateMessage because TQZFieldDataLink::ReportError finds its date
    // hint by that wording. The number text stands after the switch, so the function returns a
    // text for any kind.
    switch (kind) {
    case EFieldValueError::InvalidDate: return InvalidDateMessage(text);
    case EFieldValueError::InvalidInteger: return QStringLiteral("“%1”不是正确的整数").arg(text);
    case EFieldValueError::InvalidBoolean: return QStringLiteral("“%1”不是正确的是否值").arg(text);
    case EFieldValueError::InvalidNumber: break;
    }
    return QStringLiteral("“%1”不是正确的数字").arg(text);
}

// Built like an error of the driver, but with the class's own native code, since no database
// reported anything here.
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
// Values and their texts

namespace {

bool VariantToDateTime(const QVariant& v, QDateTime* out)
{
    switch (v.typeId()) {
    case QMetaType::QDateTime: *out = v.toDateTime(); return out->isValid();
    // The date's own validity is returned, with midnight as the time.
    case QMetaType::QDate: *out = QDateTime(v.toDate(), QTime(0, 0)); return v.toDate().isValid();
    default: break;
    }
    // Any other type is read through its text, so a text date and a number follow the same rules,
    // and one that is no date gives false.
    return TryStrToDateTime(v.toString(), out, nullptr);
}

// Format 'f' with the shortest precision gives the fewest digits that read back as the same
// double, and no exponent: 0.1 stays "0.1" and 1e20 is written out in full.
QString DoubleText(double d) { return QString::number(d, 'f', QLocale::FloatingPointShortest); }

// "yyyy-MM-dd", or "yyyy-MM-dd HH:mm:ss": a date text's date and time as they
// are, with no time zone between them (a local clock's skipped hour would
// otherwise make the value invalid).
QString DateText(const QDate& d, const QTime& t, bool dateOnly)
{
    const QString date = d.toString(Qt::ISODate);
    return dateOnly ? date : date + QLatin1Char(' ') + t.toString(Qt::ISODate);
}

} // namespace
// ---------------------------------------------------------------------------
// TQZField

TQZField::TQZField(TQZDataSet* dataSet, const QString& name, TFieldType type, TFieldKind kind)
    : m_dataSet(dataSet), m_name(name), m_type(type), m_kind(kind)
{
}

int TQZField::Index() const { return m_index; }

void TQZField::SetIndex(int index)
{
    auto& fields = m_dataSet->m_fields;
    const int from = Index();
    // A negative index means that the field has no place in the list, so there is nothing to move.
    if (from < 0)
        return;
    index = qBound(0, index, int(fields.size()) - 1);
    if (index == from)
        return;
    // The owner is taken out and put back, so pointers to the field stay valid. The index counts
    // in the final list: moving D to 1 in A, B, C, D gives A, D, B, C.
    std::unique_ptr<TQZField> self = std::move(fields[size_t(from)]);
    fields.erase(fields.begin() + from);
    fields.insert(fields.begin() + index, std::move(self));
    // The stored indexes and the index by name are renewed before the change is announced.
    m_dataSet->FieldsRelaid();
    m_dataSet->NoteFieldsChanged();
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
    m_dataSet->NoteFieldsChanged();
}

int TQZField::DisplayWidth() const
{
    // A width set explicitly wins, even zero; a negative one brings back the default for the type.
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
    // Two places more than the declared digits, so NUMERIC(12,2) gets 14.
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
    m_dataSet->NoteFieldsChanged();
}

void TQZField::SetVisible(bool visible)
{
    if (m_visible == visible)
        return;
    m_visible = visible;
    m_dataSet->NoteFieldsChanged();
}

void TQZField::SetDisplayFormat(const QString& format)
{
    if (m_displayFormat == format)
        return;
    m_displayFormat = format;
    m_dataSet->NoteFieldsChanged();
}

Qt::Alignment TQZField::Alignment() const
{
    // Zero means that no alignment was set; numbers then stand at the right and everything else at
    // the left.
    if (m_alignment)
        return Qt::Alignment(m_alignment);
    return (IsNumeric() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

void TQZField::SetAlignment(Qt::Alignment alignment)
{
    m_alignment = int(alignment);
    m_dataSet->NoteFieldsChanged();
}

QVariant TQZField::Value() const { return m_dataSet->CurrentValue(*this); }
bool TQZField::IsNull() const
{
    const QVariant v = Value();
    // An invalid variant counts as null as well, and that is what Normalized gives for an emptied
    // value.
    return !v.isValid() || v.isNull();
}

namespace {
// The form every date is stored in, "yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss",
// holding a real date and time: shown as it is, without parsing.
bool StoredStampText(const QString& t)
{
    const qsizetype n = t.size();
    // The length check comes first and makes every fixed position read below lie inside the text.
    if (n != 10 && n != 19)
        return false;
    // Accepts ASCII digits alone, so a sign or a blank inside a part fails. The variables passed
    // in are set only if the call is reached.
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
    // The && and || chain stops at the first failure, so QDate::isValid sees y, m and d only after
    // all three were read. "2024-02-30" has the right shape but is refused here.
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
    // A text of a text field, as VariantToText gives it, without converting
    // the value (the grids ask this of nearly every cell they draw).
    if (v.typeId() == QMetaType::QString
        && (m_type == TFieldType::String || m_type == TFieldType::Memo || m_type == TFieldType::Unknown)) {
        // The type was tested just above, so the pointer really is to a QString; the reference
        // avoids a copy for each cell.
        const QString& text = *static_cast<const QString*>(v.constData());
        if (text.isEmpty())
            return v.isNull() ? QString() : text;
        // A date kept in a text field loses a midnight time: "2024-05-01 00:00:00" shows as
        // "2024-05-01". The dashes are tested so that other texts of 19 characters ending the same
        // way stay whole.
        if (text.size() == 19 && text.endsWith(QLatin1String(" 00:00:00")) && text.at(4) == QLatin1Char('-')
            && text.at(7) == QLatin1Char('-'))
            return text.left(10);
        return text;
    }
    if (!v.isValid() || v.isNull())
        return {};
    switch (m_type) {
    case TFieldType::Boolean: {
        bool b = v.toBool();
        // toBool would take nearly any non-empty text as true, so for a text only "1" and "true"
        // count.
        if (v.typeId() == QMetaType::QString)
            b = v.toString() == QLatin1String("1") || v.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        return b ? QStringLiteral("True") : QStringLiteral("False");
    }
    case TFieldType::Float:
    case TFieldType::BCD:
        // A double goes through DoubleText to keep exponents out of the shown number.
        if (v.typeId() == QMetaType::Double)
            return DoubleText(v.toDouble());
        return VariantToText(v, true);
    case TFieldType::DateTime:
    case TFieldType::Date:
        if (v.typeId() == QMetaType::QString) {
            const QString text = v.toString();
            // The usual case needs no parsing into a new text; midnight is left out as in text
            // fields, also for DateTime.
            if (StoredStampText(text))
                return text.size() == 10 || text.endsWith(QLatin1String(" 00:00:00")) ? text.left(10) : text;
            // Read apart and written again: a local date-time would look up
            // the time zone for every cell a grid draws.
            QDate d;
            QTime t;
            // Other spellings are brought into the stored form, "2024/5/1 8:05" becoming
            // "2024-05-01 08:05:00". A text that cannot be read as a date falls through and is
            // shown instead of raising an error, since drawing must not fail.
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
    // The display format applies to numeric fields alone; a null value stays empty rather than
    // becoming a formatted zero.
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
    // Native numbers are returned directly, whatever the text conversion above gave. Only other
    // types, mostly texts, depend on ok, and an empty text that is not null raises the error too.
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
    // Whole numbers are tried first because a double holds them exactly only up to 2^53;
    // 9007199254740993 would come back changed.
    const qint64 n = t.toLongLong(&ok);
    if (ok)
        return n;
    // Takes the texts that are numbers but not whole ones, rounding them: "12.5" gives 13 and
    // "1e3" gives 1000.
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
        // Any other text is simply false here, while Normalized raises an error for a text it does
        // not know when a value is written.
        return t == QLatin1String("1") || t == QStringLiteral("是") || t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
               || t.compare(QLatin1String("T"), Qt::CaseInsensitive) == 0;
    }
    return v.toBool();
}

QDateTime TQZField::AsDateTime() const
{
    const QVariant v = Value();
    // Null gives an invalid date-time, and AsDate then an invalid date, so callers must test
    // isValid() rather than expect an exception.
    if (!v.isValid() || v.isNull())
        return {};
    QDateTime dt;
    if (!VariantToDateTime(v, &dt))
        throw EFieldValueError(EFieldValueError::InvalidDate, m_name, v.toString());
    return dt;
}

QDate TQZField::AsDate() const { return AsDateTime().date(); }

QVariant TQZField::OldValue() const { return m_dataSet->OldFieldValue(*this); }

// Converts a value into the one form kept for the field's type, so that the readers above can rely
// on it. Null becomes an invalid variant, and for the types other than text, binary and unknown an
// empty or blank text does too. Date, time and BCD values are kept as texts. A text that does not
// fit raises EFieldValueError with the field's name and the value as it was given.
QVariant TQZField::Normalized(const QVariant& value) const
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    const bool isText = value.typeId() == QMetaType::QString;
    const bool textField = m_type == TFieldType::String || m_type == TFieldType::Memo || m_type == TFieldType::Unknown;
    // A text field keeps a text as it is: the trimmed text is for the others.
    const QString text = isText && !textField ? value.toString().trimmed() : QString();
    switch (m_type) {
    case TFieldType::String:
    case TFieldType::Memo:
    case TFieldType::Unknown: {
        if (isText)
            return value;
        // Written without an exponent, unlike the variant's own conversion, which may choose one
        // for very large or small numbers.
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
        // Handled before the general conversion so that the stored type is always a 64-bit
        // integer.
        if (value.typeId() == QMetaType::Bool)
            return qint64(value.toBool() ? 1 : 0);
        // A double is rounded, 2.6 to 3, whereas a typed text with a fraction is refused below.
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
        // Accepts another spelling of a whole number: "12.0" and "1.2e1" give 12, while "12.5"
        // differs from its truncated value and raises the error.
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
        // An emptied editor means null, not zero.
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
            // Works on the digits as text and does not pass through a double, which could not hold
            // a long decimal exactly. An empty result marks a text that is no number.
            decimal = PlainDecimalText(text);
            if (decimal.isEmpty())
                throw EFieldValueError(EFieldValueError::InvalidNumber, m_name, value.toString());
        } else if (value.typeId() == QMetaType::Bool) {
            decimal = value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        } else if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
            // The shortest text is used, so 0.1 is kept as "0.1" and not with the digits of its
            // binary value.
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
        // Other types follow the variant's own rule, so any number but zero is true.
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
        // A text outside both lists is refused rather than guessed to be false.
        throw EFieldValueError(EFieldValueError::InvalidBoolean, m_name, value.toString());
    }
    case TFieldType::Date:
    case TFieldType::DateTime: {
        if (isText && text.isEmpty())
            return QVariant();
        if (isText) {
            // Already in the stored form (as every stored date is): as it is.
            if (StoredStampText(text)) {
                // The stored length follows the field's type, not the input: a Date field cuts
                // "2024-05-01 08:00:00" to its first 10 characters.
                if (m_type == TFieldType::Date)
                    return text.size() == 10 ? text : text.left(10);
                // A DateTime field adds midnight to a bare date, so its texts all have 19
                // characters and sort in order of time.
                return text.size() == 19 ? text : text + QStringLiteral(" 00:00:00");
            }
            QDate d;
            QTime t;
            // Reads date and time separately, so an hour skipped by the local clock change is
            // still stored as typed.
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
        // Text is empty for a value that is no text, so a valid QTime passes straight on and other
        // non-text types end in the error below. "8:05" fails the first pattern, matches "H:m" and
        // is stored as "08:05:00".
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

// The typed setters below and Clear() all pass through here, so WriteField is the single way by
// which a field's value is changed from this class.
void TQZField::SetValue(const QVariant& value) { m_dataSet->WriteField(*this, value); }
void TQZField::SetAsString(const QString& text) { SetValue(text); }
void TQZField::SetAsFloat(double value) { SetValue(value); }
void TQZField::SetAsInteger(qint64 value) { SetValue(value); }
void TQZField::SetAsBoolean(bool value) { SetValue(value); }
void TQZField::SetAsDateTime(const QDateTime& value) { SetValue(value); }
void TQZField::Clear() { SetValue(QVariant()); }

// --- the fields of a statement ---------------------------------------------------

namespace {

struct TDeclType {
    TFieldType Type = TFieldType::Unknown;
    int Size = 0;
    int Precision = 0;
    // A scale of -1 means that none is known, and Normalized then does not round; 0 rounds to
    // whole numbers.
    int Scale = -1;
};

// Reads a declared column type by the words in it, ignoring case. The order of the tests matters:
// the longer names come before those they contain or begin with, DATETIME before DATE, TIMESTAMP
// before TIME, and SMALLINT and BIGINT before the general INT. A name that matches nothing stays
// Unknown, which tells the caller to look elsewhere.
TDeclType ParseDeclType(const QString& declared)
{
    TDeclType t;
    const QString d = declared.trimmed().toUpper();
    if (d.isEmpty())
        return t;
    // Finds the numbers in brackets: "NUMERIC(12, 2)" gives a = 12 and b = 2, "VARCHAR(20)" gives
    // a = 20 and b = -1. Being static, the pattern is compiled once.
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
        // NUMERIC(12,2) has scale 2, NUMERIC(10) has 0 by the SQL rule, and a bare NUMERIC keeps
        // -1 and is not rounded.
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
        // A numeric without a declared length keeps Scale at -1, so its values keep all their
        // decimals.
        if (f.length() > 0) {
            t.Precision = f.length();
            t.Scale = f.precision() >= 0 ? f.precision() : 0;
        }
        break;
    default:
        // Types not listed, the varying and fixed character types among them, are treated as
        // texts; a size of 0 means that no limit is known.
        t.Type = TFieldType::String;
        t.Size = f.length() > 0 ? f.length() : 0;
        break;
    }
    return t;
}

// Falls back on the type of the driver's values, for columns whose declared type says nothing,
// such as expressions. It knows neither size nor scale.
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
    // A quote inside the name is doubled, so a"b becomes "a""b" and stays one identifier in the
    // statement.
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

} // namespace

// Lays out the fields anew for the columns of a result. A data field whose name occurs again is
// kept as the same object, so pointers to it and its label, width or format survive a changed
// statement; one whose column is gone is destroyed with the old list. Calculated and lookup fields
// are kept and placed after the data fields in their former order.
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
            // Creates the table's entry before asking, so each table is queried once, even if the
            // query fails or gives no rows.
            QHash<QString, QString>& cols = declared[table];
            QSqlQuery info(db.Handle());
            if (info.exec(QStringLiteral("PRAGMA table_info(%1)").arg(QuoteName(table))))
                while (info.next())
                    cols.insert(info.value(1).toString().toUpper(), info.value(2).toString());
        }
    }

    std::vector<std::unique_ptr<TQZField>> old;
    old.swap(m_fields);
    m_fieldsGeneration = ++g_fieldLayouts; // the fields found by name before are gone
    std::vector<std::unique_ptr<TQZField>> extra;
    // Moving a field out leaves a null pointer behind in the old list, which is why the search for
    // a reusable field tests each entry.
    for (auto& f : old)
        if (f && f->m_kind != TFieldKind::Data)
            extra.push_back(std::move(f));

    QSet<QString> used;
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField sf = record.field(i);
        QString name = sf.name().toUpper();
        name.remove(QLatin1Char('"'));
        // A join may return the same name several times: three columns ID become ID, ID_1 and
        // ID_2, counting on past any suffix already used.
        if (used.contains(name)) {
            int k = 1;
            while (used.contains(name + QLatin1Char('_') + QString::number(k)))
                ++k;
            name += QLatin1Char('_') + QString::number(k);
        }
        used.insert(name);
        TDeclType t;
        if (sqlite) {
            // Looks up the column's own name, before any suffix was added. A column with no table
            // or no entry gives an empty text, hence Unknown, and takes the driver's type.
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
        // Type, size and scale are set for kept fields too, since the new statement may return
        // another type under the same name.
        field->m_type = t.Type;
        field->m_size = t.Size;
        field->m_precision = t.Precision;
        field->m_scale = t.Scale;
        field->m_origin = sf.tableName().toUpper();
        field->m_column = i;
        m_fields.push_back(std::move(field));
    }
    // From here m_column has two meanings: for a data field the column in the result, for the
    // others the place in m_calcValues. The places are numbered from zero again and the value list
    // is made to fit.
    m_storedColumns = record.count();
    m_calcCount = 0;
    for (auto& f : extra) {
        f->m_column = m_calcCount++;
        m_fields.push_back(std::move(f));
    }
    m_calcValues = QVector<QVariant>(m_calcCount);
    FieldsRelaid();
}

void TQZDataSet::FieldsRelaid()
{
    // The new number makes every remembered hit of the former layout invalid, in all threads,
    // without touching their slots. It must be drawn after any change to m_fields, or a stale
    // pointer could be returned.
    m_fieldsGeneration = ++g_fieldLayouts;
    m_fieldByName.clear();
    m_fieldByName.reserve(qsizetype(m_fields.size()));
    for (size_t i = 0; i < m_fields.size(); ++i) {
        TQZField& f = *m_fields[i];
        f.m_index = int(i);
        // Places of key fields found earlier may no longer hold, so they have to be looked up
        // again.
        f.m_lookupKeysFound = false;
        m_fieldByName.insert(f.m_name.toUpper(), &f);
    }
}
// --- fields -----------------------------------------------------------------------

TQZField* TQZDataSet::FindField(const QString& name) const
{
    TFieldByNameHit& hit = FieldHitSlot(this, name);
    // The layout is compared before hit.Field is used, since the pointer may belong to a field
    // already destroyed. The final comparison of names is needed as well, because another text can
    // later occupy the same memory with the same length.
    if (hit.DataSet == this && hit.Layout == m_fieldsGeneration && hit.Text == name.constData() && hit.Size == name.size()
        && hit.Field->m_name == name)
        return hit.Field;
    // Tries the name as given first, which spares the upper-case copy for names already in
    // capitals, as the fields' own are.
    TQZField* f = m_fieldByName.value(name);
    if (!f)
        f = m_fieldByName.value(name.toUpper());
    // A name in other letters is found but not remembered, as the test above would refuse it each
    // time anyway.
    if (f && f->m_name == name)
        hit = {this, m_fieldsGeneration, name.constData(), name.size(), f};
    return f;
}

TQZField& TQZDataSet::FieldByName(const QString& name) const
{
    // For names that must exist: a missing field raises an error here, where FindField gives null.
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
    // The name must be free among all kinds of fields, because they share one index by name.
    if (FindField(upper))
        throw EDataSetError(QStringLiteral("字段“%1”已经存在").arg(upper));
    std::unique_ptr<TQZField> f(new TQZField(this, upper, type, TFieldKind::Calculated));
    f->m_size = size;
    f->m_column = m_calcCount++;
    // The value list grows with the count, so that the new field's m_column is a valid place in
    // it.
    m_calcValues.resize(m_calcCount);
    m_calcRow = -2;
    // Taken before the move, which leaves f empty; the field itself stays where it is in memory,
    // so the returned reference remains good until the field is removed.
    TQZField& ref = *f;
    m_fields.push_back(std::move(f));
    FieldsRelaid();
    NoteFieldsChanged();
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
    // Only the names of the keys are stored. They are not checked here, so the lookup data set
    // need not have its fields yet.
    f->m_keyFields = keyFields;
    f->m_lookupDataSet = lookupDataSet;
    f->m_lookupKeyFields = lookupKeyFields;
    f->m_lookupResultField = lookupResultField;
    f->m_column = m_calcCount++;
    m_calcValues.resize(m_calcCount);
    TQZField& ref = *f;
    m_fields.push_back(std::move(f));
    FieldsRelaid();
    // When the lookup data set is reset, the values shown from it may be different, so this data
    // set announces a change of the whole record. The lookup data set may be null.
    if (lookupDataSet)
        connect(lookupDataSet, &TQZDataSet::Reset, this, [this] { EmitData(nullptr); });
    NoteFieldsChanged();
    return ref;
}

void TQZDataSet::RemoveField(const QString& name)
{
    for (auto it = m_fields.begin(); it != m_fields.end(); ++it) {
        if ((*it)->m_name.compare(name, Qt::CaseInsensitive) == 0) {
            // A data field stands for a column of the result and cannot go while the column is
            // there.
            if ((*it)->m_kind == TFieldKind::Data)
                throw EDataSetError(QStringLiteral("数据字段“%1”不能删除").arg(name));
            // Destroys the field, so references obtained from the Add functions end here. The
            // iterator is invalid after the erase, hence the break.
            m_fields.erase(it);
            break;
        }
    }
    // Closes the gap in the places: with 0, 1 and 2 in use, removing the field at 1 moves the last
    // one from 2 to 1. The old values no longer match the places and are replaced by empty ones. A
    // name that was not found passes through here too and changes no field.
    m_calcCount = 0;
    for (auto& f : m_fields)
        if (f->m_kind != TFieldKind::Data)
            f->m_column = m_calcCount++;
    m_calcValues = QVector<QVariant>(m_calcCount);
    m_calcRow = -2;
    FieldsRelaid();
    NoteFieldsChanged();
}
