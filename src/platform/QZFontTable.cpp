#include "QZFontTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QRawFont>
#include <QTextLayout>

namespace {

enum class TFontStyle { SongSC, SongTC, HeiSC, HeiTC, MonoSC };

// The substitutes of a style, best first. The "QZ" families are the
// program's own faces (fonts/ProgramFonts.cmake derives them under these names).
QStringList Substitutes(TFontStyle style)
{
    switch (style) {
    case TFontStyle::SongSC:
        return {QStringLiteral("QZ Serif CJK SC"), QStringLiteral("Noto Serif CJK SC")};
    case TFontStyle::SongTC:
        return {QStringLiteral("QZ Serif CJK TC"), QStringLiteral("Noto Serif CJK TC")};
    case TFontStyle::HeiSC:
        return {QStringLiteral("QZ Sans CJK SC"), QStringLiteral("Noto Sans CJK SC")};
    case TFontStyle::HeiTC:
        return {QStringLiteral("QZ Sans CJK TC"), QStringLiteral("Noto Sans CJK TC")};
    case TFontStyle::MonoSC:
        return {QStringLiteral("Noto Sans Mono CJK SC")};
    }
    return {};
}

struct TFaceRule {
    const char16_t* Face;
    TFontStyle Style;
};

// The Windows faces the windows, reports and templates name, by their
// Chinese and English names. Kai, FangSong and the clerical LiSu are brush
// faces: of the installed styles the Song one is nearest to them.
constexpr TFaceRule kFaceTable[] = {
    {u"宋体", TFontStyle::SongSC},
    {u"新宋体", TFontStyle::SongSC},
    {u"SimSun", TFontStyle::SongSC},
    {u"NSimSun", TFontStyle::SongSC},
    {u"仿宋", TFontStyle::SongSC},
    {u"仿宋_GB2312", TFontStyle::SongSC},
    {u"FangSong", TFontStyle::SongSC},
    {u"FangSong_GB2312", TFontStyle::SongSC},
    {u"楷体", TFontStyle::SongSC},
    {u"楷体_GB2312", TFontStyle::SongSC},
    {u"KaiTi", TFontStyle::SongSC},
    {u"KaiTi_GB2312", TFontStyle::SongSC},
    {u"隶书", TFontStyle::SongSC},
    {u"LiSu", TFontStyle::SongSC},
    {u"Times New Roman", TFontStyle::SongSC},
    {u"MS Serif", TFontStyle::SongSC},

    {u"新細明體", TFontStyle::SongTC},
    {u"细明体", TFontStyle::SongTC},
    {u"新细明体", TFontStyle::SongTC},
    {u"細明體", TFontStyle::SongTC},
    {u"PMingLiU", TFontStyle::SongTC},
    {u"MingLiU", TFontStyle::SongTC},
    {u"標楷體", TFontStyle::SongTC},
    {u"DFKai-SB", TFontStyle::SongTC},

    {u"黑体", TFontStyle::HeiSC},
    {u"SimHei", TFontStyle::HeiSC},
    {u"微软雅黑", TFontStyle::HeiSC},
    {u"Microsoft YaHei", TFontStyle::HeiSC},
    {u"幼圆", TFontStyle::HeiSC},
    {u"YouYuan", TFontStyle::HeiSC},
    {u"MS Sans Serif", TFontStyle::HeiSC},
    {u"MS Shell Dlg", TFontStyle::HeiSC},
    {u"MS Shell Dlg 2", TFontStyle::HeiSC},
    {u"Arial", TFontStyle::HeiSC},
    {u"Tahoma", TFontStyle::HeiSC},
    {u"Verdana", TFontStyle::HeiSC},
    {u"System", TFontStyle::HeiSC},

    {u"黑體", TFontStyle::HeiTC},
    {u"微軟正黑體", TFontStyle::HeiTC},
    {u"Microsoft JhengHei", TFontStyle::HeiTC},

    {u"Courier New", TFontStyle::MonoSC},
    {u"Courier", TFontStyle::MonoSC},
    {u"Fixedsys", TFontStyle::MonoSC},
};

QStringList& LoadedFamilies()
{
    static QStringList families;
    return families;
}

void LoadProgramFonts()
{
    const QDir dir(ProgramFontsFolder());
    const QStringList files = dir.entryList({QStringLiteral("*.otf"), QStringLiteral("*.ttf")}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        const int id = QFontDatabase::addApplicationFont(dir.filePath(file));
        if (id >= 0)
            LoadedFamilies() << QFontDatabase::applicationFontFamilies(id);
    }
}

// The font database's spelling of a family (substitutes reach the engines
// in lower case).
QString DatabaseSpelling(const QString& family)
{
    for (const QString& f : QFontDatabase::families())
        if (f.compare(family, Qt::CaseInsensitive) == 0)
            return f;
    return family;
}

} // namespace

QString ProgramFontsFolder()
{
    const QString env = qEnvironmentVariable("QZ_FONTS_DIR");
    if (!env.isEmpty())
        return env;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("fonts"));
}

QStringList ProgramFontFamilies() { return LoadedFamilies(); }

void InstallFontSubstitutions()
{
    static bool installed = false;
    // Fonts are loaded into the font database of a GUI application only.
    if (installed || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    installed = true;
    LoadProgramFonts();
    for (const TFaceRule& rule : kFaceTable)
        QFont::insertSubstitutions(QString::fromUtf16(rule.Face), Substitutes(rule.Style));
    // The platform's default face (Qt's own dialogs, message boxes, menus).
    const QString platformDefault = QGuiApplication::font().family();
    if (QFont::substitutes(platformDefault).isEmpty())
        QFont::insertSubstitutions(platformDefault, Substitutes(TFontStyle::HeiSC));
}

QStringList DrawingFamilies(const QString& face, const QString& text)
{
    QTextLayout layout(text, QFont(face));
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList families;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QString family = DatabaseSpelling(run.rawFont().familyName());
        if (!families.contains(family))
            families << family;
    }
    return families;
}
