#pragma once
// The picture viewer "图片浏览": one stored picture (read for what its bytes
// are, whatever its title's extension says) shown maximised on a white panel, fitted into the
// panel and centred, and dragged about with the mouse. Opened by name with
// TShowPictureInput (ShowStoredPicture fills it).
#include "QZBaseFormUnit.h"
#include "QZFormInputRecords.h"
#include "QZFormInputUnit.h"

#include <QImage>
#include <QLabel>
#include <QPoint>
#include <QSize>

// The picture the bytes hold, its format told by their content (a bitmap,
// a JPEG, PNG or GIF picture; a JPEG stored under a ".png" title reads as
// the JPEG it is). A picture larger than `within` is decoded scaled down into
// it (its aspect kept, at least a pixel each way): a JPEG straight into it,
// so that a photo of many megapixels is shown in the memory of a
// screenful, another read whole first. No picture takes more than 512 MiB
// to decode and fit, the decoder's own buffers counted (a progressive
// JPEG keeps the coefficients of its whole size), whatever its header
// claims: one that would, or whose stored size is beyond 256 megapixels,
// is refused before it is decoded. *natural is its size as stored (empty
// when it does not read). A null picture, with *why the reason for the
// user, when it does not read: "不是可以显示的图片格式", "图片太大", or
// "图片文件已经损坏，或者图片太大".
QImage DecodePicture(const QByteArray& bytes, const QSize& within = {}, QSize* natural = nullptr,
                     QString* why = nullptr);
// The size a picture of its natural size takes on a panel: unchanged when it
// fits (width at most the panel's, height at most the panel's less 30);
// otherwise one wider than the panel less 30 is scaled to the panel's width,
// then one taller than the panel less 30 to that height, keeping its aspect
// (a scaling that would leave nothing is skipped).
QSize FitPictureSize(const QSize& natural, const QSize& panel);
// Where a picture of that size is placed: centred across (0 when it is wider
// than the panel), and down in the panel less 30 (0 when it leaves less than
// 31 pixels); halves rounded to the nearest integer.
QPoint CentredPicturePos(const QSize& picture, const QSize& panel);

class TShowPictureForm : public TQZForm, public IQZFormInput<TShowPictureInput> {
    Q_OBJECT
public:
    explicit TShowPictureForm(QWidget* owner = nullptr);
    ~TShowPictureForm() override;

    void TakeInput(const TShowPictureInput& input) override;

    QWidget* Panel1 = nullptr; // the white client panel
    QLabel* Image1 = nullptr;  // the picture, placed on the panel
    QWidget* Layer = nullptr;  // transparent over the panel: it takes the mouse
    // The picture shown, decoded at most at the screen's size (null when its
    // format is not one the viewer reads, or it does not read).
    const QImage& Picture() const { return m_picture; }
    // Its size as stored, which the fitting works from.
    QSize NaturalSize() const { return m_natural; }

protected:
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PlacePicture();
    bool OverPicture(const QPoint& layerPos) const;

    TShowPictureInput m_input;
    QImage m_picture;
    QSize m_natural;
    // Moved by the user: the picture stays where it was put.
    bool m_moved = false;
    bool m_dragging = false;
    QPoint m_pressPointer;
    QPoint m_pressPicture;
};
