#pragma once
// The program's one font table. Windows, reports and stored templates name
// the Windows faces they were designed with ("宋体", "新細明體", "黑体",
// "隶书", "Arial" ...); the names stay as they are stored, and each is given
// installed substitutes of the same style: the Song and Ming faces Noto Serif
// CJK, the Hei and Latin sans faces Noto Sans CJK, simplified or traditional
// as the face is. Without the table Chinese text falls back to whatever
// font the system sorts first, the Japanese variant, whose glyph shapes are
// Japanese.
//
// The program's own faces, derived from the installed Noto CJK faces at
// build time without the radical and compatibility blocks in their
// character maps, come first: a PDF then extracts every ideograph as
// itself, not as the radical that shares its glyph. They are read from the
// folder "fonts" beside the program (QZ_FONTS_DIR names another); without
// them the installed faces serve alone.
#include <QString>
#include <QStringList>

// Loads the program's own faces and installs the table (and the same
// substitutes for the platform's default face, so that Qt's own dialogs
// draw Chinese in the same shapes). Call once after the application object
// is made and before the first window; later calls change nothing.
void InstallFontSubstitutions();

// The folder the program's own faces are read from.
QString ProgramFontsFolder();

// The families of the program's own faces that were loaded.
QStringList ProgramFontFamilies();

// The installed families that draw `text` in the face `face`, each once, as
// the font database spells them.
QStringList DrawingFamilies(const QString& face, const QString& text);
