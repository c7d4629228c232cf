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

#include <cmath>

namespace {

// Half of a length, rounded to the nearest integer (a half upwards).
int Half(int length) { return int(std::floor(length / 2.0 + 0.5)); }

int Scaled(int length, int to, int from) { return int(std::lround(double(length) * to / from)); }

// The most a picture may take while it is decoded, and the most pixels it
// may claim (four bytes each: the same bound for one read whole).
constexpr int kPictureMemoryMiB = 1024;
constexpr qint64 kMaxPicturePixels = qint64(kPictureMemoryMiB) << 18;
// The formats the viewer decodes: pictures, not drawings or documents a
// plug-in might also read.
const QList<QByteArray> kPictureFormats{"bmp", "jpeg", "jpg", "png", "gif"};

QImage Refused(QString* why, const QString& reason)
{
    if (why)
        *why = reason;
    return {};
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
    if (!kPictureFormats.contains(reader.format().toLower()))
        return Refused(why, QStringLiteral("不是可以显示的图片格式"));
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > kMaxPicturePixels)
        return Refused(why, QStringLiteral("图片太大"));
    // A large picture is decoded at the size it is shown (a JPEG straight
    // into it); another is read whole first, within the bound.
    if (within.isValid() && size.isValid() && (size.width() > within.width() || size.height() > within.height()))
        reader.setScaledSize(size.scaled(within, Qt::KeepAspectRatio));
    const int limit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(std::max(limit, kPictureMemoryMiB));
    QImage picture = reader.read();
    QImageReader::setAllocationLimit(limit);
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
