#include "ShowPictureFormUnit.h"

#include "QZBusyWait.h"
#include "QZMsgUnit.h"

#include <QBuffer>
#include <QEvent>
#include <QGuiApplication>
#include <QImageReader>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QVBoxLayout>

#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace {

// Half of a length, rounded to the nearest integer (a half upwards).
int Half(int length) { return int(std::floor(length / 2.0 + 0.5)); }

int Scaled(int length, int to, int from) { return int(std::lround(double(length) * to / from)); }

// The most a picture may take while it is decoded and fitted, the
// decoder's own buffers counted; and the most pixels it may claim (past
// them its decoding takes too long, however little memory it needs).
constexpr qint64 kPictureMemoryBytes = qint64(512) << 20;
constexpr qint64 kMaxPicturePixels = qint64(256) << 20;
// The formats the viewer decodes: pictures, not drawings or documents a
// plug-in might also read.
const QList<QByteArray> kPictureFormats{"bmp", "jpeg", "jpg", "png", "gif"};

QImage Refused(QString* why, const QString& reason)
{
    if (why)
        *why = reason;
    return {};
}

// What the frame of a JPEG says of its decoding: the number of its
// components, and whether the decoder keeps the coefficients of the whole
// picture while it reads it (a progressive or lossless frame, or a first
// scan that leaves components to later ones; so too when its markers do
// not say).
struct TJpegFrame {
    int Components = 0;
    bool WholeCoefficients = true;
};

TJpegFrame ReadJpegFrame(const QByteArray& b)
{
    TJpegFrame frame;
    bool sequential = false;
    qsizetype at = 2; // after the start of image
    while (at + 4 <= b.size() && quint8(b.at(at)) == 0xFF) {
        const quint8 marker = quint8(b.at(at + 1));
        if (marker == 0xFF) { // a fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) { // markers without a length
            at += 2;
            continue;
        }
        if (marker == 0xD9) // the end of the picture
            break;
        const qsizetype length = qFromBigEndian<quint16>(b.constData() + at + 2);
        const qsizetype data = at + 4;
        if (length < 2 || data + length - 2 > b.size())
            break;
        const bool frameMarker = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frameMarker && length >= 8) {
            frame.Components = quint8(b.at(data + 5));
            sequential = marker == 0xC0 || marker == 0xC1 || marker == 0xC9;
        } else if (marker == 0xDA && length >= 3) {
            frame.WholeCoefficients = frame.Components == 0 || !sequential || quint8(b.at(data)) < frame.Components;
            return frame;
        }
        at = data + length - 2;
    }
    return frame;
}

// The bytes a pixel takes as the decoder of a picture read whole gives it:
// a PNG's from the depth and colour type of its header, a bitmap's from
// its bits per pixel (a palette's index a byte), a GIF's twice (its frames
// are drawn over the picture kept from the frame before); and whether the
// pixels are copied to 32 bits before they are fitted.
struct TPixelBytes {
    qint64 Bytes = 4;
    bool CopiedToFit = false;
};

TPixelBytes PixelBytes(const QByteArray& b, const QByteArray& format)
{
    if (format == "png" && b.size() >= 26) {
        const int depth = quint8(b.at(24)), colour = quint8(b.at(25));
        if (colour == 0 || colour == 3) // grey, or a palette
            return {depth == 16 ? 2 : 1, true};
        return {depth == 16 ? 8 : 4, false};
    }
    if (format == "bmp" && b.size() >= 30) {
        const quint32 header = qFromLittleEndian<quint32>(b.constData() + 14);
        const int bits = qFromLittleEndian<quint16>(b.constData() + (header == 12 ? 24 : 28));
        if (bits > 0 && bits <= 16)
            return {bits <= 8 ? 1 : 2, true};
    }
    return {format == "gif" ? 8 : 4, false};
}

// The most that decoding a picture of `size` and fitting it to `shown`
// takes at once, from what its header claims: the decoder's buffers, the
// decoded pixels, their copy for the fitting and the fitted picture.
qint64 DecodingBytes(const QByteArray& bytes, const QByteArray& format, const QSize& size, const QSize& shown)
{
    const qint64 w = size.width(), h = size.height();
    const bool fitted = shown != size;
    qint64 total = fitted ? qint64(shown.width()) * shown.height() * 4 : 0;
    if (format != "jpeg" && format != "jpg") {
        // Decoded whole, then fitted.
        const TPixelBytes pixel = PixelBytes(bytes, format);
        total += w * h * pixel.Bytes;
        if (fitted && pixel.CopiedToFit)
            total += w * h * 4;
        return total;
    }
    // A JPEG is decoded straight into a half, a quarter or an eighth of its
    // size where the screen is that much smaller (Qt's reader takes the
    // ratio of the width to either side of the screen), then fitted; the
    // coefficients of a progressive one are kept whole, two bytes for each
    // pixel of each component.
    const qint64 ratio = fitted ? std::min({w / shown.width(), h / shown.height(), w / shown.height()}) : 1;
    const qint64 part = ratio >= 8 ? 8 : ratio >= 4 ? 4 : ratio >= 2 ? 2 : 1;
    total += (w + part - 1) / part * ((h + part - 1) / part) * 4;
    const TJpegFrame frame = ReadJpegFrame(bytes);
    if (frame.WholeCoefficients)
        total += (w + 7) / 8 * 8 * ((h + 7) / 8 * 8) * (frame.Components > 0 ? frame.Components : 4) * 2;
    return total;
}

} // namespace

QImage DecodePicture(const QByteArray& bytes, const QSize& within, QSize* natural, QString* why)
{
    if (natural)
        *natural = QSize();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true); // what the bytes are, not what the title says
    const QByteArray format = reader.format().toLower();
    if (!kPictureFormats.contains(format))
        return Refused(why, QStringLiteral("不是可以显示的图片格式"));
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > kMaxPicturePixels)
        return Refused(why, QStringLiteral("图片太大"));
    // A large picture is shown at most at the size of the screen, and at
    // least a pixel each way (a thin one would scale to nothing).
    QSize shown = size;
    if (within.isValid() && size.isValid() && (size.width() > within.width() || size.height() > within.height()))
        shown = size.scaled(within, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    if (size.isValid() && DecodingBytes(bytes, format, size, shown) > kPictureMemoryBytes)
        return Refused(why, QStringLiteral("图片太大"));
    // A JPEG is decoded at the size it is shown; another is read whole
    // first, within the bound.
    const bool jpeg = format == "jpeg" || format == "jpg";
    if (jpeg && shown != size)
        reader.setScaledSize(shown);
    const int limit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(std::max(limit, int(kPictureMemoryBytes >> 20)));
    QImage picture = reader.read();
    QImageReader::setAllocationLimit(limit);
    if (!picture.isNull() && !jpeg && shown != size) {
        // The smooth scaling works on premultiplied 32 or 64-bit pixels: a
        // picture of fewer bits is copied to 32 first, another is made
        // premultiplied where it lies.
        if (picture.depth() < 32)
            picture = picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                        : QImage::Format_RGB32);
        else if (picture.hasAlphaChannel())
            picture.convertTo(picture.depth() > 32 ? QImage::Format_RGBA64_Premultiplied
                                                   : QImage::Format_ARGB32_Premultiplied);
        picture = picture.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    if (picture.isNull())
        return Refused(why, QStringLiteral("图片文件已经损坏，或者图片太大"));
    if (natural)
        *natural = size.isValid() ? size : picture.size();
    return picture;
}

QSize FitPictureSize(const QSize& natural, const QSize& panel)
{
    const int W = panel.width();
    const int H = panel.height();
    int w = natural.width();
    int h = natural.height();
    if (w <= 0 || h <= 0 || (w <= W && h <= H - 30))
        return natural;
    if (w > W - 30) {
        if (const int nh = Scaled(h, W, w); nh > 0 && W > 0) {
            h = nh;
            w = W;
        }
    }
    if (h > H - 30) {
        if (const int nw = Scaled(w, H - 30, h); nw > 0 && H - 30 > 0) {
            w = nw;
            h = H - 30;
        }
    }
    return {w, h};
}

QPoint CentredPicturePos(const QSize& picture, const QSize& panel)
{
    const int across = panel.width() - picture.width();
    const int down = panel.height() - picture.height();
    return {across > 0 ? Half(across) : 0, down < 31 ? 0 : Half(down - 30)};
}

TShowPictureForm::TShowPictureForm(QWidget* owner) : TQZForm(owner)
{
    setObjectName(QStringLiteral("ShowPictureForm"));
    setWindowTitle(TShowPictureInput::FormCaption);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    // The whole area as its normal size too, for a desktop that does not maximise.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        resize(screen->availableSize());
    setWindowState(Qt::WindowMaximized);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAutoFillBackground(true);
    QPalette white = Panel1->palette();
    white.setColor(QPalette::Window, Qt::white);
    Panel1->setPalette(white);
    layout->addWidget(Panel1);
    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setScaledContents(true);
    Layer = new QWidget(Panel1);
    Layer->setObjectName(QStringLiteral("Layer"));
    Layer->setMouseTracking(true);
    Layer->raise();
    Layer->installEventFilter(this);
    Panel1->installEventFilter(this);
}

TShowPictureForm::~TShowPictureForm() { RunDestroyHandlers(); }

void TShowPictureForm::TakeInput(const TShowPictureInput& input)
{
    m_input = input;
    if (!input.Caption.isEmpty())
        setWindowTitle(input.Caption);
}

void TShowPictureForm::FormShow()
{
    raise();
    activateWindow();
    QString why;
    {
        TWaitCursor wait(Qt::WaitCursor);
        // Decoded no larger than the screen it is shown on.
        const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
        const QSize within = shown ? shown->size() : QSize(1920, 1080);
        m_picture = DecodePicture(m_input.Picture, within, &m_natural, &why);
        Image1->setPixmap(QPixmap::fromImage(m_picture));
        Image1->setVisible(!m_picture.isNull());
    }
    m_moved = false;
    PlacePicture();
    // A stored picture that does not come out is always said so, and why.
    if (m_picture.isNull() && !m_input.Picture.isEmpty())
        ShowMsg(QStringLiteral("图片“%1”不能显示：").arg(m_input.Title) + why);
}

void TShowPictureForm::PlacePicture()
{
    Layer->setGeometry(Panel1->rect());
    if (m_moved || m_picture.isNull())
        return;
    const QSize size = FitPictureSize(m_natural, Panel1->size());
    Image1->setGeometry(QRect(CentredPicturePos(size, Panel1->size()), size));
}

bool TShowPictureForm::OverPicture(const QPoint& layerPos) const
{
    return Image1->isVisible() && Image1->geometry().contains(Layer->mapTo(Panel1, layerPos));
}

bool TShowPictureForm::eventFilter(QObject* watched, QEvent* event)
{
    // The panel takes its final size only once the window is up: the picture
    // is fitted again until the user has moved it.
    if (watched == Panel1 && event->type() == QEvent::Resize)
        PlacePicture();
    if (watched != Layer)
        return TQZForm::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::LeftButton && OverPicture(e->position().toPoint())) {
            m_dragging = true;
            m_moved = true;
            m_pressPointer = e->position().toPoint();
            m_pressPicture = Image1->pos();
        }
        return true;
    }
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        const QPoint at = e->position().toPoint();
        const bool over = OverPicture(at);
        Layer->setCursor(over ? Qt::PointingHandCursor : Qt::ArrowCursor);
        if (m_dragging && over && (e->buttons() & Qt::LeftButton))
            Image1->move(m_pressPicture + at - m_pressPointer);
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            m_dragging = false;
        return true;
    default:
        return TQZForm::eventFilter(watched, event);
    }
}
