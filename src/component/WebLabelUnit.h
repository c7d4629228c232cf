#pragma once
// A label that opens a link (a web address or a mail link) when clicked.
#include "QZColorUnit.h"

#include <QLabel>
#include <functional>

class TWebLabel : public QLabel {
    Q_OBJECT
public:
    explicit TWebLabel(QWidget* parent = nullptr);

    QString URLAdd() const { return m_url; }
    void SetURLAdd(const QString& url) { m_url = url; }
    TColor ClickColor() const { return m_clickColor; }
    void SetClickColor(TColor color) { m_clickColor = color; }
    TColor HoverColor() const { return m_hoverColor; }
    void SetHoverColor(TColor color) { m_hoverColor = color; }
    bool EnableHover() const { return m_enableHover; }
    void SetEnableHover(bool on);
    TColor FontColor() const;
    void SetFontColor(TColor color);

    std::function<void(QObject* Sender)> OnHover;
    std::function<void(QObject* Sender, const QString& Error)> OnErrorLoading;

    // The mail address of the default caption (an installation setting).
    static QString DefaultMailAddress();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    virtual void ErrorLoading(const QString& error);
    virtual void Hover();

private:
    QString m_url;
    TColor m_clickColor = clRed;
    TColor m_hoverColor = 0x808000;
    bool m_enableHover = false;
    TColor m_savedColor = clBlue;
};
