// The picture viewer: pictures read for what their bytes are and bounded in
// the memory their decoding takes (the peak measured), the fit and
// centre arithmetic as tables, and the window as a user meets it: the
// picture fitted and centred on the white panel, the hand cursor over it,
// and dragging with the left button only while the pointer is on it.
#include "QZMessageService.h"
#include "QZTestPictures.h"
#include "ShowPictureFormUnit.h"

#include <QBuffer>
#include <QDir>
#include <QMouseEvent>
#include <QScreen>
#include <QtTest>

// After the Qt headers: the C library declares the allocation functions first.
#include "QZTestLargeAllocations.h"

namespace {

QByteArray Encoded(const QSize& size, const char* format, QColor colour = Qt::red)
{
    return EncodedPicture(size, format, colour);
}

void Mouse(QWidget* target, QEvent::Type type, const QPoint& at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent e(type, QPointF(at), target->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &e);
}

} // namespace

class TestShowPicture : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TShowPictureForm> Viewer(const QString& title, const QByteArray& bytes)
    {
        auto f = std::make_unique<TShowPictureForm>();
        f->Create();
        TShowPictureInput input;
        input.Caption = QStringLiteral("房产图片显示窗口");
        input.Title = title;
        input.Picture = bytes;
        f->TakeInput(input);
        f->show();
        if (!QTest::qWaitForWindowExposed(f.get()))
            return nullptr;
        QCoreApplication::processEvents();
        return f;
    }

private slots:
    // Read for what the bytes are, whatever the title says, decoded at most
    // at the screen's size and at least a pixel each way; what cannot be
    // shown says why. However large a picture claims to be, decoding it
    // never takes more than 512 MiB: one that would is refused before it is
    // decoded.
    void pictures_data()
    {
        QTest::addColumn<int>("index");
        const QList<TPictureCase>& cases = PictureCases();
        for (int i = 0; i < cases.size(); ++i)
            QTest::newRow(qPrintable(cases[i].Name)) << i;
    }
    void pictures()
    {
        QFETCH(int, index);
        const TPictureCase& c = PictureCases()[index];
        QVERIFY(!c.Bytes.isEmpty());
        QString reason;
        QSize natural;
        const TPeakRise rise;
        const QImage picture = DecodePicture(c.Bytes, kPictureScreen, &natural, &reason);
        const qint64 peak = rise.Bytes();
        QCOMPARE(reason, c.Why);
        QCOMPARE(picture.isNull(), !c.Why.isEmpty());
        QCOMPARE(natural, c.Natural);
        if (c.Why.isEmpty())
            QCOMPARE(picture.size(), c.Decoded);
        if (!QZ_ALLOCATIONS_FOLLOWED)
            return;
        QVERIFY2(peak <= qint64(512) << 20, qPrintable(QStringLiteral("%1 MiB").arg(peak >> 20)));
        if (c.Why == QLatin1String("图片太大"))
            QVERIFY2(peak < qint64(8) << 20, qPrintable(QStringLiteral("%1 MiB before the refusal").arg(peak >> 20)));
    }

    void fit_data()
    {
        QTest::addColumn<QSize>("natural");
        QTest::addColumn<QSize>("panel");
        QTest::addColumn<QSize>("fitted");
        const QSize panel(800, 600);
        QTest::newRow("small: natural size") << QSize(400, 300) << panel << QSize(400, 300);
        QTest::newRow("exactly the room it has") << QSize(800, 570) << panel << QSize(800, 570);
        QTest::newRow("too tall only") << QSize(300, 1140) << panel << QSize(150, 570);
        QTest::newRow("too wide only") << QSize(1600, 600) << panel << QSize(800, 300);
        QTest::newRow("too wide, then too tall") << QSize(1600, 2400) << panel << QSize(380, 570);
        QTest::newRow("within the margin, too tall") << QSize(780, 1000) << panel << QSize(444, 570);
        QTest::newRow("a scaling to nothing is skipped") << QSize(10000, 1) << panel << QSize(10000, 1);
        QTest::newRow("no height to scale into") << QSize(100, 100) << QSize(800, 20) << QSize(100, 100);
    }
    void fit()
    {
        QFETCH(QSize, natural);
        QFETCH(QSize, panel);
        QFETCH(QSize, fitted);
        QCOMPARE(FitPictureSize(natural, panel), fitted);
    }

    void centre_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QPoint>("at");
        QTest::newRow("small") << QSize(400, 300) << QPoint(200, 135);
        QTest::newRow("halves rounded") << QSize(401, 301) << QPoint(200, 135);
        QTest::newRow("full width, 30 left below") << QSize(800, 570) << QPoint(0, 0);
        QTest::newRow("31 left below") << QSize(800, 569) << QPoint(0, 1);
        QTest::newRow("wider than the panel") << QSize(1000, 100) << QPoint(0, 235);
    }
    void centre()
    {
        QFETCH(QSize, picture);
        QFETCH(QPoint, at);
        QCOMPARE(CentredPicturePos(picture, QSize(800, 600)), at);
    }

    void shownFittedAndCentred()
    {
        auto small = Viewer(QStringLiteral("plan.JPG"), Encoded({400, 300}, "JPEG"));
        QVERIFY(small);
        QCOMPARE(small->windowTitle(), QStringLiteral("房产图片显示窗口"));
        QVERIFY(small->windowState() & Qt::WindowMaximized);
        const QSize panel = small->Panel1->size();
        QCOMPARE(small->Image1->size(), QSize(400, 300));
        QCOMPARE(small->Image1->pos(), CentredPicturePos(QSize(400, 300), panel));
        QCOMPARE(small->Layer->geometry(), small->Panel1->rect());
        const QImage seen = small->grab().toImage();
        QVERIFY(seen.save(QDir(ScreenshotFolder()).filePath(QStringLiteral("ShowPictureForm.png"))));
        const QPoint middle = small->Panel1->mapTo(small.get(), small->Image1->geometry().center());
        QCOMPARE(QColor(seen.pixel(middle)).red() > 200 && QColor(seen.pixel(middle)).green() < 60, true);
        QCOMPARE(QColor(seen.pixel(small->Panel1->mapTo(small.get(), QPoint(2, 2)))), QColor(Qt::white));

        auto large = Viewer(QStringLiteral("site.bmp"), Encoded({3000, 2000}, "BMP"));
        QVERIFY(large);
        const QSize fitted = FitPictureSize({3000, 2000}, large->Panel1->size());
        QVERIFY(fitted.width() < 3000);
        QCOMPARE(large->Image1->size(), fitted);
        QCOMPARE(large->Image1->pos(), CentredPicturePos(fitted, large->Panel1->size()));

    }

    // A JPEG stored under a ".png" title is shown; a picture that cannot be
    // shown (here one claiming 30,000 x 30,000) always says so.
    void titleDoesNotDecide()
    {
        TScopedMessageRecorder rec;
        auto jpeg = Viewer(QStringLiteral("户型图.png"), Encoded({40, 30}, "JPEG"));
        QVERIFY(jpeg);
        QCOMPARE(jpeg->Picture().size(), QSize(40, 30));
        QVERIFY(jpeg->Image1->isVisible());
        QCOMPARE(jpeg->Image1->size(), QSize(40, 30));
        QVERIFY(rec.Recorder.Shown.isEmpty());
        for (const char* format : {"BMP", "JPEG"}) {
            auto huge = Viewer(QStringLiteral("总图.png"), ClaimingPicture({30000, 30000}, format));
            QVERIFY(huge);
            QVERIFY(huge->Picture().isNull());
            QVERIFY(!huge->Image1->isVisible());
        }
        QCOMPARE(rec.Recorder.Texts(), (QStringList{QStringLiteral("图片“总图.png”不能显示：图片文件已经损坏，或者图片太大"),
                                                   QStringLiteral("图片“总图.png”不能显示：图片太大")}));
    }

    // A photo beyond Qt's own allocation limit (36 megapixels) is decoded at
    // the size of the screen, and fitted as a picture of its stored size.
    void largePictureShownScaled()
    {
        const QByteArray bytes = Encoded({6000, 6000}, "JPEG", Qt::darkGreen);
        TScopedMessageRecorder rec;
        auto viewer = Viewer(QStringLiteral("航拍.jpg"), bytes);
        QVERIFY(viewer);
        QVERIFY(!viewer->Picture().isNull());
        QCOMPARE(viewer->NaturalSize(), QSize(6000, 6000));
        const QSize screen = viewer->screen()->size();
        QVERIFY(viewer->Picture().width() <= screen.width() && viewer->Picture().height() <= screen.height());
        const QSize fitted = FitPictureSize({6000, 6000}, viewer->Panel1->size());
        QCOMPARE(viewer->Image1->size(), fitted);
        QVERIFY(viewer->Image1->isVisible());
        QVERIFY(rec.Recorder.Shown.isEmpty());
    }

    // A picture one pixel thin is shown, fitted as the panel's rules say.
    void thinPictureShown()
    {
        for (const QSize natural : {QSize(1, 60000), QSize(60000, 1)}) {
            TScopedMessageRecorder rec;
            auto viewer = Viewer(QStringLiteral("界址线.png"), EncodedPicture(natural, "PNG", Qt::blue));
            QVERIFY(viewer);
            QVERIFY2(rec.Recorder.Shown.isEmpty(), qPrintable(rec.Recorder.LastText()));
            QVERIFY(!viewer->Picture().isNull());
            QCOMPARE(viewer->NaturalSize(), natural);
            QVERIFY(viewer->Image1->isVisible());
            QCOMPARE(viewer->Image1->size(), FitPictureSize(natural, viewer->Panel1->size()));
            QVERIFY(viewer->grab().save(QDir(ScreenshotFolder()).filePath(
                QStringLiteral("ShowPictureForm-%1x%2.png").arg(natural.width()).arg(natural.height()))));
        }
    }

    // A picture of a type the viewer reads that does not come out is said so.
    void brokenPictureSaysSo()
    {
        TScopedMessageRecorder rec;
        auto viewer = Viewer(QStringLiteral("客厅.jpg"), QByteArrayLiteral("\xff\xd8\xff\xe0 not the rest of a jpeg"));
        QVERIFY(viewer);
        QVERIFY(viewer->Picture().isNull());
        QCOMPARE(rec.Recorder.Texts(), QStringList{QStringLiteral("图片“客厅.jpg”不能显示：图片文件已经损坏，或者图片太大")});
    }

    void draggedWhileThePointerIsOnThePicture()
    {
        auto f = Viewer(QStringLiteral("plan.jpg"), Encoded({200, 100}, "JPEG"));
        QVERIFY(f);
        QWidget* layer = f->Layer;
        const QPoint start = f->Image1->pos();
        const QPoint on = start + QPoint(50, 50);
        const QPoint off = start - QPoint(20, 20);

        Mouse(layer, QEvent::MouseMove, off, Qt::NoButton, Qt::NoButton);
        QCOMPARE(layer->cursor().shape(), Qt::ArrowCursor);
        Mouse(layer, QEvent::MouseMove, on, Qt::NoButton, Qt::NoButton);
        QCOMPARE(layer->cursor().shape(), Qt::PointingHandCursor);

        // the right button moves nothing, nor does a press beside the picture
        Mouse(layer, QEvent::MouseButtonPress, on, Qt::RightButton, Qt::RightButton);
        Mouse(layer, QEvent::MouseMove, on + QPoint(10, 10), Qt::NoButton, Qt::RightButton);
        Mouse(layer, QEvent::MouseButtonRelease, on + QPoint(10, 10), Qt::RightButton, Qt::NoButton);
        Mouse(layer, QEvent::MouseButtonPress, off, Qt::LeftButton, Qt::LeftButton);
        Mouse(layer, QEvent::MouseMove, on, Qt::NoButton, Qt::LeftButton);
        Mouse(layer, QEvent::MouseButtonRelease, on, Qt::LeftButton, Qt::NoButton);
        QCOMPARE(f->Image1->pos(), start);

        // the left button over the picture drags it by the pointer's way
        Mouse(layer, QEvent::MouseButtonPress, on, Qt::LeftButton, Qt::LeftButton);
        Mouse(layer, QEvent::MouseMove, on + QPoint(30, 20), Qt::NoButton, Qt::LeftButton);
        QCOMPARE(f->Image1->pos(), start + QPoint(30, 20));
        // off the picture it stays, until the pointer is on it again
        Mouse(layer, QEvent::MouseMove, on + QPoint(500, 20), Qt::NoButton, Qt::LeftButton);
        QCOMPARE(f->Image1->pos(), start + QPoint(30, 20));
        Mouse(layer, QEvent::MouseMove, on + QPoint(40, 25), Qt::NoButton, Qt::LeftButton);
        QCOMPARE(f->Image1->pos(), start + QPoint(40, 25));
        Mouse(layer, QEvent::MouseButtonRelease, on + QPoint(40, 25), Qt::LeftButton, Qt::NoButton);
        Mouse(layer, QEvent::MouseMove, on + QPoint(60, 30), Qt::NoButton, Qt::NoButton);
        QCOMPARE(f->Image1->pos(), start + QPoint(40, 25));
        // a moved picture stays where it was put when the panel changes size
        f->Panel1->resize(f->Panel1->size() - QSize(10, 10));
        QCOMPARE(f->Image1->pos(), start + QPoint(40, 25));
    }
};

QTEST_MAIN(TestShowPicture)
#include "tst_showpicture.moc"
