/*
 * Holds the panel's look as plain values that paintEvent reads on each repaint, with setters that
 * trigger that repaint. The shadow width also decides the margins in which child widgets are laid
 * out, so it must be changed through its setter.
 */
#pragma once
// The window face: a panel with a face colour, a drop shadow, one-pixel
// border lines and an embossed caption.
#include "QZColorUnit.h"

#include <QWidget>

// blRaised draws the top and left lines in the high colour and the others in the low one;
// blLowered swaps them.
enum TBorderLine { blNone, blRaised, blLowered };
enum TTextStyle { txNone, txLowered, txRaised };

class TQZPanel : public QWidget {
    Q_OBJECT
public:
    explicit TQZPanel(QWidget* parent = nullptr);

    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption);
    TBorderLine BorderLine() const { return m_borderLine; }
    void SetBorderLine(TBorderLine line);
    TColor Color_High() const { return m_colorHigh; }
    void SetColor_High(TColor color);
    TColor Color_Low() const { return m_colorLow; }
    void SetColor_Low(TColor color);
    TColor FaceColor() const { return m_faceColor; }
    void SetFaceColor(TColor color);
    TColor ShadowColor() const { return m_shadowColor; }
    void SetShadowColor(TColor color);
    int ShadowWidth() const { return m_shadowWidth; }
    void SetShadowWidth(int width); // kept within 0..10
    TTextStyle TextStyle() const { return m_textStyle; }
    void SetTextStyle(TTextStyle style);
    // Qt::AlignLeft, Qt::AlignRight or Qt::AlignHCenter.
    Qt::Alignment Alignment() const { return m_alignment; }
    // Only the horizontal part is kept.
    void SetAlignment(Qt::Alignment alignment);
    // The background outside the face.
    TColor Color() const { return m_color; }
    void SetColor(TColor color);

    // The face rectangle.
    QRect FaceRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Must run after each change of m_shadowWidth, or children keep the old margins.
    void UpdateMargins();

    QString m_caption;
    TBorderLine m_borderLine = blRaised;
    TColor m_colorHigh = 0xE0E8E8;
    TColor m_colorLow = 0x688DA2;
    TColor m_faceColor = clBtnFace;
    TColor m_shadowColor = 0x808080;
    int m_shadowWidth = 2;
    TTextStyle m_textStyle = txRaised;
    // Holds horizontal flags only; paintEvent adds Qt::AlignTop.
    Qt::Alignment m_alignment = Qt::AlignHCenter;
    TColor m_color = clBtnFace;
};
