#pragma once
// GBK, the byte form in which the office's files and report templates keep
// their texts. Inside the program texts are QString; these routines are the
// only way in and out.
#include <QByteArray>
#include <QString>

QByteArray ToGbk(const QString& text);
QString FromGbk(const QByteArray& bytes);
// The GBK bytes of the text, cut after at most maxBytes bytes at the end of
// a character (never between the two bytes of one).
QByteArray ToGbk(const QString& text, int maxBytes);
// The text as a GBK store keeps it: characters GBK cannot hold become what
// GBK writes for them, and the text ends where its first maxBytes bytes do.
// Writing and reading the result again gives the same text.
QString FitGbk(const QString& text, int maxBytes);
// The number of GBK bytes of the text: a double-byte character counts two.
qsizetype GbkLength(const QString& text);

// GB 18030, GBK's superset, which holds every character (one to four bytes
// each): the form of texts that the program writes and reads back itself,
// so that no character is lost on the way.
QByteArray ToGb18030(const QString& text, int maxBytes);
QString FromGb18030(const QByteArray& bytes);
// The text as a GB 18030 store of maxBytes keeps it: whole when it fits.
QString FitGb18030(const QString& text, int maxBytes);
// The characters of the text that GBK can hold, in their order; the others
// are left out (an editor refuses them rather than store a substitute).
QString GbkCharacters(const QString& text);
