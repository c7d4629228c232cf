#pragma once
// The label of window titles and headings: raised, inset or shadowed text.
#include "QZColorUnit.h"

#include <QPointer>
#include <QWidget>
#include <functional>

enum TDrawType { dtNone, dtShadow, dtLightRaised, dtHeavyRaised, dtLightInsert, dtHeavyInsert };

class TCustomExtLabel : public QWidget {
    Q_OBJECT
public:
    explicit TCustomExtLabel(QWidget* parent = nullptr);

    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption);
    // Qt::AlignLeft, Qt::AlignRight or Qt::AlignHCenter.
    Qt::Alignment Alignment() const { return m_alignment; }
    void SetAlignment(Qt::Alignment alignment);
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool on);
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool on);
    bool ShowAccelChar() const { return m_showAccelChar; }
    void SetShowAccelChar(bool on);
    QWidget* FocusControl() const { return m_focusControl; }
    void SetFocusControl(QWidget* control);
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool on);
    TColor LightColor() const { return m_lightColor; }
    void SetLightColor(TColor color);
    TColor DarkColor() const { return m_darkColor; }
    void SetDarkColor(TColor color);
    TDrawType DrawType() const { return m_drawType; }
    void SetDrawType(TDrawType type);
    int ShadowIndent() const { return m_shadowIndent; }
    void SetShadowIndent(int indent); // only -50..50 is taken
    // The background; the parent's colour while ParentColor is on.
    TColor Color() const;
    void SetColor(TColor color);
    bool ParentColor() const { return m_parentColor; }
    void SetParentColor(bool on);

    std::function<void(QObject* Sender)> OnMouseEnter;
    std::function<void(QObject* Sender)> OnMouseLeave;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    virtual void MouseEnter();
    virtual void MouseLeave();

private:
    // Draws (painter set) or measures (painter null) the text in `rect`,
    // moving its left and top edges as the effect needs; answers the
    // rectangle of the main text when measuring.
    QRect DoDrawText(class QPainter* painter, QRect rect, int flags);
    void AdjustBounds();
    void UpdateShortcut();
    int TextFlags() const;

    QString m_caption;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    bool m_autoSize = true;
    bool m_wordWrap = false;
    bool m_showAccelChar = true;
    QPointer<QWidget> m_focusControl;
    bool m_transparent = false;
    TColor m_lightColor = clWhite;
    TColor m_darkColor = clBlack;
    TDrawType m_drawType = dtLightRaised;
    int m_shadowIndent = 2;
    TColor m_color = clBtnFace;
    bool m_parentColor = true;
    int m_shortcutId = 0;
};

class TQZ3DLabel : public TCustomExtLabel {
    Q_OBJECT
public:
    explicit TQZ3DLabel(QWidget* parent = nullptr) : TCustomExtLabel(parent) {}
};
