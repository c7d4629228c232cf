// The drawn controls: the button's bevel, picture and caption on a grabbed
// image, its clicks, the 3-D label's sizes, the panel's face and shadow, and
// the link label.
#include "QZ3DLabelUnit.h"
#include "QZButtonUnit.h"
#include "QZPanelUnit.h"
#include "WebLabelUnit.h"

#include <QDesktopServices>
#include <QPainter>
#include <QtTest>

namespace {
// Grabbing runs the widget's own paint code and returns the result. Pixel positions match widget
// coordinates only while the device pixel ratio is 1, which the fixed positions below depend on.
QImage Grab(QWidget& w) { return w.grab().toImage(); }

// The match is exact, so a blended pixel at an antialiased edge does not count. Looking for a text
// colour therefore needs at least one pixel drawn in the full colour.
bool Contains(const QImage& image, const QColor& color)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == color)
                return true;
    // An image without pixels skips both loops and ends here too, so a negated check also passes
    // on an empty grab.
    return false;
}

// Catches the links the label opens, instead of the desktop.
class TUrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // setUrlHandler finds this slot by its name, given as a string in linkLabel(). Renaming it
    // compiles but breaks the link test at run time.
    void Open(const QUrl& url) { opened << url; }
};
} // namespace

// Qt Test runs the private slots in order and pairs labelSizes() with labelSizes_data() by name.
// Each test builds its own controls on the stack, so no control state passes from one to the next.
class TestDrawn : public QObject {
    Q_OBJECT
private slots:
    void buttonValueRules()
    {
        TQZButton b;
        QCOMPARE(b.size(), QSize(75, 25));
        // Values below the range are raised to its lower end: a bevel of 0 becomes 1, a spacing of
        // -3 becomes 0.
        b.SetBevelSize(0);
        QCOMPARE(b.BevelSize(), 1);
        b.SetSpacing(-3);
        QCOMPARE(b.Spacing(), 0);
        // Each channel moves by 0x40 and stops at the ends. Lighter: F0 would pass FF and stays at
        // FF, A0 gives E0, 10 gives 50. Darker: F0 gives B0, A0 gives 60, and 10 stops at 00.
        QCOMPARE(TColor(LighterColor(0x00F0A010)), TColor(0x00FFE050));
        QCOMPARE(TColor(DarkerColor(0x00F0A010)), TColor(0x00B06000));
    }

    void buttonBevelFollowsThePress()
    {
        TQZButton b;
        b.SetColor(0x00808080);
        b.show();
        const QColor lighter = ColorOf(LighterColor(0x00808080));
        const QColor darker = ColorOf(DarkerColor(0x00808080));
        QImage up = Grab(b);
        QCOMPARE(up.pixelColor(10, 0), lighter); // top edge
        QCOMPARE(up.pixelColor(0, 10), lighter); // left edge
        QCOMPARE(up.pixelColor(10, b.height() - 1), darker);
        // Press and release are sent separately, so that the state and the image can be read while
        // the button is held down.
        QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(20, 10));
        QCOMPARE(int(b.State()), int(TQZButton::stPressed));
        QImage down = Grab(b);
        QCOMPARE(down.pixelColor(10, 0), darker); // a raised button looks sunken
        QCOMPARE(down.pixelColor(0, 10), darker);
        QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(20, 10));
        QCOMPARE(int(b.State()), int(TQZButton::stUp));

        b.SetBevelStyle(bbLowered);
        // A lowered button at rest has the dark top edge that a raised one shows only while
        // pressed.
        QCOMPARE(Grab(b).pixelColor(10, 0), darker);
    }

    void buttonClicks()
    {
        TQZButton b;
        int clicks = 0;
        b.OnClick = [&clicks](QObject*) { ++clicks; };
        b.SetCaption(QStringLiteral("&Save"));
        b.show();
        QTest::mouseClick(&b, Qt::LeftButton);
        // The right click must not count: after both clicks the counter is 1, not 2.
        QTest::mouseClick(&b, Qt::RightButton);
        QCOMPARE(clicks, 1);
        b.setFocus();
        QTest::keyClick(&b, Qt::Key_Space);
        QCOMPARE(clicks, 2);
        QTest::keyClick(&b, Qt::Key_Return);
        QCOMPARE(clicks, 3);
        b.setEnabled(false);
        QCOMPARE(int(b.State()), int(TQZButton::stDisabled));
        QTest::mouseClick(&b, Qt::LeftButton);
        QTest::keyClick(&b, Qt::Key_Space);
        // The count stays at 3, so neither the mouse nor the space key reaches OnClick once the
        // button is disabled.
        QCOMPARE(clicks, 3);
    }

    void disabledCaptionIsEmbossed()
    {
        TQZButton b;
        b.SetColor(0x00808080);
        b.SetCaption(QStringLiteral("&Save"));
        b.resize(80, 30);
        b.show();
        // Focus is given before disabling, so a focus rectangle would have had its chance to
        // appear. The pixel check at (3, 15) below expects the plain face colour there.
        b.setFocus();
        b.setEnabled(false);
        const QImage img = Grab(b);
        // both copies of the text, and no focus rectangle inside the bevel
        QVERIFY(Contains(img.copy(4, 4, 72, 22), ColorOf(LighterColor(0x00808080))));
        // The copied area leaves out 4 pixels on each side (80 - 8 = 72, 30 - 8 = 22). The bevel
        // uses the same two colours, and with it inside the area the check would pass without any
        // text.
        QVERIFY(Contains(img.copy(4, 4, 72, 22), ColorOf(DarkerColor(0x00808080))));
        QCOMPARE(img.pixelColor(3, 15), ColorOf(0x00808080));
        // the accelerator S is underlined in the font colour, and only with bsShowKey
        const QColor font = b.palette().color(QPalette::Active, QPalette::WindowText);
        QVERIFY(Contains(img, font));
        // Only the key style is dropped here. The button is still disabled, so the font colour has
        // to vanish with the underline.
        b.SetStyle(bsCenter | bsShowFocus);
        QVERIFY(!Contains(Grab(b), font));
    }

    void buttonPicture()
    {
        QPixmap picture(10, 6);
        picture.fill(Qt::red);
        TQZButton b;
        b.SetColor(0x00FFFFFF);
        b.SetPicture(picture);
        b.SetStyle(bsStretch);
        b.resize(60, 30);
        b.show();
        const int inside = b.BevelSize() + b.Spacing(); // 4
        QImage img = Grab(b);
        QCOMPARE(img.pixelColor(inside, inside), QColor(Qt::red));
        // With 4 pixels kept free on each side, the 10 x 6 picture is stretched to 52 x 22. Its
        // last pixel is then at (55, 25), and column 3 still shows the face.
        QCOMPARE(img.pixelColor(60 - inside - 1, 30 - inside - 1), QColor(Qt::red));
        QCOMPARE(img.pixelColor(inside - 1, 15), ColorOf(0x00FFFFFF));

        // The automatic size is the picture plus the bevel on both sides; the spacing is not
        // added. The button is painted once before its size is read.
        b.SetStyle(bsAutoSize | bsCenter);
        (void)Grab(b);
        QCOMPARE(b.size(), QSize(10 + 2 * b.BevelSize(), 6 + 2 * b.BevelSize()));
    }

    void labelSizes_data()
    {
        QTest::addColumn<int>("drawType");
        QTest::addColumn<int>("indent");
        QTest::addColumn<int>("extra");
        QTest::newRow("shadow 4") << int(dtShadow) << 4 << 4;
        // A positive shadow indent adds its value once, a negative one twice its absolute value:
        // -4 gives 8. The other draw types add the indent once, even dtNone, which has no effect
        // to make room for.
        QTest::newRow("shadow -4 counts twice") << int(dtShadow) << -4 << 8;
        QTest::newRow("light raised") << int(dtLightRaised) << 2 << 2;
        QTest::newRow("heavy insert") << int(dtHeavyInsert) << 2 << 2;
        QTest::newRow("none") << int(dtNone) << 2 << 2;
    }
    void labelSizes()
    {
        QFETCH(int, drawType);
        QFETCH(int, indent);
        QFETCH(int, extra);
        TQZ3DLabel label;
        label.SetDrawType(TDrawType(drawType));
        label.SetShadowIndent(indent);
        label.SetCaption(QStringLiteral("查找条件："));
        const QFontMetrics fm(label.font());
        // The box is far larger than the text, so it does not limit the measured size. The label
        // is never shown: its size must already follow from the setters.
        const QRect text = fm.boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft | Qt::AlignTop,
                                           QStringLiteral("查找条件："));
        QCOMPARE(label.width(), text.width() + extra);
        QCOMPARE(label.height(), text.height() + extra);
    }

    void labelIndentRange()
    {
        TQZ3DLabel label;
        label.SetShadowIndent(60);
        // A value out of range is not clamped to the nearest limit: after 60 the indent reads 2.
        // The value -50 is still accepted as it is.
        QCOMPARE(label.ShadowIndent(), 2);
        label.SetShadowIndent(-50);
        QCOMPARE(label.ShadowIndent(), -50);
    }

    void labelDrawsItsCopies()
    {
        TQZ3DLabel label;
        label.SetTransparent(false);
        label.SetColor(0x00808080);
        label.SetLightColor(clWhite);
        label.SetDrawType(dtLightInsert);
        QFont f = label.font();
        // Large glyphs have strokes wide enough to hold pixels in the pure light colour, which the
        // exact match in Contains() needs.
        f.setPixelSize(20);
        label.setFont(f);
        label.SetCaption(QStringLiteral("H"));
        label.show();
        QImage img = Grab(label);
        QVERIFY(Contains(img, Qt::white));
        label.setEnabled(false);
        img = Grab(label);
        QVERIFY(!Contains(img, Qt::white)); // no copy when disabled
    }

    void panelShadowAndFace()
    {
        TQZPanel panel;
        QCOMPARE(panel.size(), QSize(185, 41));
        panel.SetShadowWidth(12);
        QCOMPARE(panel.ShadowWidth(), 10);
        panel.SetShadowWidth(-1);
        QCOMPARE(panel.ShadowWidth(), 0);

        panel.SetFaceColor(0x0000FF00);
        panel.SetBorderLine(blNone);
        panel.resize(50, 20);
        panel.show();
        QImage img = Grab(panel);
        // The shadow width is 0 at this point, so the face reaches the last pixel of the 50 x 20
        // panel.
        QCOMPARE(img.pixelColor(49, 19), QColor(Qt::green)); // the face covers all

        panel.SetShadowWidth(2);
        // TColor keeps blue in the high byte, so 0x00FF0000 is blue and is compared with Qt::blue
        // below.
        panel.SetShadowColor(0x00FF0000);
        panel.SetBorderLine(blRaised);
        img = Grab(panel);
        QCOMPARE(img.pixelColor(49, 19), QColor(Qt::blue)); // the shadow
        QCOMPARE(img.pixelColor(47, 17), ColorOf(0x688DA2));  // the dark border line
        QCOMPARE(img.pixelColor(10, 0), ColorOf(0xE0E8E8));   // the light one
        QCOMPARE(img.pixelColor(10, 10), QColor(Qt::green));
        // A shadow of 2 takes two pixels from the right and the bottom: 50 x 20 becomes 48 x 18.
        // The last face pixel is (47, 17), where the dark line was checked.
        QCOMPARE(panel.FaceRect(), QRect(0, 0, 48, 18));
    }

    void linkLabel()
    {
        TUrlCatcher catcher;
        // The handler is registered for the whole process and only for https. While it is set, a
        // click on the label ends in the catcher and starts no browser.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "Open");
        TWebLabel label;
        QVERIFY(label.text().startsWith(QStringLiteral("MailTo:")));
        QCOMPARE(label.FontColor(), clBlue);
        QStringList errors;
        label.OnErrorLoading = [&errors](QObject*, const QString& e) { errors << e; };
        label.show();
        QTest::mouseClick(&label, Qt::LeftButton);
        QCOMPARE(errors, QStringList{QStringLiteral("Unable to load browser")}); // no address

        label.SetURLAdd(QStringLiteral("https://example.com/x"));
        QTest::mousePress(&label, Qt::LeftButton);
        QCOMPARE(label.FontColor(), clRed);
        // The link opens once for the whole press and release, and the red colour lasts only while
        // the button is down.
        QTest::mouseRelease(&label, Qt::LeftButton);
        QCOMPARE(label.FontColor(), clBlue);
        QCOMPARE(catcher.opened, QList<QUrl>{QUrl(QStringLiteral("https://example.com/x"))});
        // Still the one error from the click without an address; the successful opening added
        // none.
        QCOMPARE(errors.size(), 1);
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    }
};

QTEST_MAIN(TestDrawn)
#include "tst_drawn.moc"
