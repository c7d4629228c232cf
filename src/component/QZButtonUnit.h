/*
 * Declares a self-painted push button with its look, its state and two ways to hear of a click,
 * the clicked() signal and the OnClick callback. Properties are plain values behind setters, and
 * the event overrides keep the state that painting reads.
 */
#pragma once
// A button drawn entirely by the program: bevel, picture, a caption in nine
// positions and embossed text when disabled.
#include "QZColorUnit.h"

#include <QPixmap>
#include <QWidget>
#include <functional>

enum TButtonBevel { bbLowered, bbNone, bbRaised };
// Powers of two, so that items can be joined with | in one TButtonStyle.
enum TButtonStyleItem { bsAutoSize = 1, bsCenter = 2, bsStretch = 4, bsShowFocus = 8, bsShowKey = 16 };
using TButtonStyle = int; // a set of TButtonStyleItem

class TQZButton : public QWidget {
    Q_OBJECT
public:
    // The order matters: drawing takes value / 3 as the caption's row and value % 3 as its column.
    enum TAlignment {
        alTopLeft, alTopCenter, alTopRight,
        alMiddleLeft, alMiddleCenter, alMiddleRight,
        alBottomLeft, alBottomCenter, alBottomRight
    };
    enum TState { stUp = 0, stPressed = 1, stDisabled = 2 };

    explicit TQZButton(QWidget* parent = nullptr);

    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption);
    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment alignment);
    TButtonBevel BevelStyle() const { return m_bevelStyle; }
    void SetBevelStyle(TButtonBevel style);
    // Counts towards the margins of caption and picture even when the bevel style is bbNone.
    int BevelSize() const { return m_bevelSize; }
    void SetBevelSize(int size); // below 1 becomes 1
    TColor Color() const { return m_color; }
    void SetColor(TColor color);
    QPixmap Picture() const { return m_picture; }
    void SetPicture(const QPixmap& picture);
    int Spacing() const { return m_spacing; }
    void SetSpacing(int spacing); // below 0 becomes 0
    TButtonStyle Style() const { return m_style; }
    void SetStyle(TButtonStyle style);

    TState State() const { return m_state; }

    // Called after clicked() with the button itself as Sender; may be empty.
    std::function<void(QObject* Sender)> OnClick;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void Click();
    void DrawCaption(class QPainter& painter, int offset, const QColor& color);
    void UpdateShortcut();

    QString m_caption;
    TAlignment m_alignment = alMiddleCenter;
    TButtonBevel m_bevelStyle = bbRaised;
    int m_bevelSize = 2;
    TColor m_color = clBtnFace;
    QPixmap m_picture;
    int m_spacing = 2;
    // With bsCenter set the picture stays in the middle, so the alignment moves the caption alone.
    TButtonStyle m_style = bsCenter | bsShowFocus | bsShowKey;
    TState m_state = stUp;
    bool m_focused = false;
    // The id of the grabbed shortcut, 0 when the caption has none.
    int m_shortcutId = 0;
};
