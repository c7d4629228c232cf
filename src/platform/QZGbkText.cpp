#include "QZGbkText.h"

#include <QStringDecoder>
#include <QStringEncoder>

QByteArray ToGbk(const QString& text)
{
    thread_local QStringEncoder encoder("GBK", QStringConverter::Flag::Stateless);
    return encoder.encode(text);
}

QString FromGbk(const QByteArray& bytes)
{
    thread_local QStringDecoder decoder("GBK", QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

namespace {
// The bytes cut after at most maxBytes at the end of a character: a lead
// byte starts a two-byte character, or a four-byte one when the second byte
// is a digit (as GB 18030 extends GBK).
QByteArray CutGbBytes(QByteArray bytes, int maxBytes)
{
    if (bytes.size() <= maxBytes)
        return bytes;
    qsizetype end = 0;
    while (end < bytes.size()) {
        const uchar c = uchar(bytes[end]);
        qsizetype step = 1;
        if (c >= 0x81 && c <= 0xFE && end + 1 < bytes.size()) {
            const uchar next = uchar(bytes[end + 1]);
            step = (next >= 0x30 && next <= 0x39) ? 4 : 2;
        }
        if (end + step > maxBytes)
            break;
        end += step;
    }
    bytes.truncate(end);
    return bytes;
}
} // namespace

QByteArray ToGbk(const QString& text, int maxBytes) { return CutGbBytes(ToGbk(text), maxBytes); }

QString FitGbk(const QString& text, int maxBytes) { return FromGbk(ToGbk(text, maxBytes)); }

QByteArray ToGb18030(const QString& text, int maxBytes)
{
    thread_local QStringEncoder encoder("GB18030", QStringConverter::Flag::Stateless);
    return CutGbBytes(encoder.encode(text), maxBytes);
}

QString FromGb18030(const QByteArray& bytes)
{
    thread_local QStringDecoder decoder("GB18030", QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

QString FitGb18030(const QString& text, int maxBytes)
{
    // No character takes more than four bytes.
    if (text.size() * 4 <= maxBytes)
        return text;
    return FromGb18030(ToGb18030(text, maxBytes));
}

qsizetype GbkLength(const QString& text)
{
    bool ascii = true;
    for (const QChar c : text) {
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii)
        return text.size();
    static QStringEncoder gbk("GBK", QStringConverter::Flag::Stateless);
    if (gbk.isValid())
        return QByteArray(gbk.encode(text)).size();
    qsizetype n = 0;
    for (const QChar c : text)
        n += c.unicode() < 0x80 ? 1 : 2;
    return n;
}

QString GbkCharacters(const QString& text)
{
    if (FromGbk(ToGbk(text)) == text)
        return text;
    QString held;
    for (qsizetype i = 0; i < text.size();) {
        // One code point at a time: a pair of surrogates is one character.
        const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString ch = text.mid(i, n);
        if (FromGbk(ToGbk(ch)) == ch)
            held += ch;
        i += n;
    }
    return held;
}
