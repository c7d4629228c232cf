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

QByteArray ToGbk(const QString& text, int maxBytes)
{
    QByteArray bytes = ToGbk(text);
    if (bytes.size() <= maxBytes)
        return bytes;
    // A lead byte starts a two-byte character (four bytes when the second
    // byte is a digit, as GB 18030 extends it).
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

QString FitGbk(const QString& text, int maxBytes) { return FromGbk(ToGbk(text, maxBytes)); }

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
