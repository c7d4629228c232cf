/*
 * Turns a QLabel into a clickable link that changes colour while pressed and opens its URL when
 * the left button is released. The press saves the current colour and the release puts it back
 * before the link is opened. Failures and hovering go to the optional callbacks through
 * ErrorLoading and Hover.
 */
#include "WebLabelUnit.h"

#include "QZInstallation.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

QString TWebLabel::DefaultMailAddress() { return InstallationSetting(QStringLiteral("MailAddress")); }

TWebLabel::TWebLabel(QWidget* parent) : QLabel(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    setCursor(Qt::PointingHandCursor);
    SetFontColor(clBlue);
    setText(QStringLiteral("MailTo:") + DefaultMailAddress());
}

void TWebLabel::SetEnableHover(bool on)
{
    m_enableHover = on;
    // Without mouse tracking Qt sends move events only while a button is held, so hovering would
    // go unnoticed.
    setMouseTracking(on);
}

TColor TWebLabel::FontColor() const { return TColorOf(palette().color(QPalette::WindowText)); }

void TWebLabel::SetFontColor(TColor color)
{
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, ColorOf(color));
    setPalette(pal);
}

void TWebLabel::mousePressEvent(QMouseEvent* event)
{
    m_savedColor = FontColor();
    if (event->button() == Qt::LeftButton)
        SetFontColor(m_clickColor);
    QLabel::mousePressEvent(event);
}

void TWebLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    SetFontColor(m_savedColor);
    // fromUserInput completes an address typed without a scheme. The empty test comes first in the
    // condition, so a label without a URL reports an error and nothing is passed to the desktop.
    const QUrl url = QUrl::fromUserInput(m_url.trimmed());
    if (m_url.trimmed().isEmpty() || !url.isValid() || !QDesktopServices::openUrl(url))
        ErrorLoading(QStringLiteral("Unable to load browser"));
}

void TWebLabel::mouseMoveEvent(QMouseEvent* event)
{
    QLabel::mouseMoveEvent(event);
    if (!m_enableHover)
        return;
    SetFontColor(m_hoverColor);
    Hover();
}

void TWebLabel::ErrorLoading(const QString& error)
{
    if (OnErrorLoading)
        OnErrorLoading(this, error);
}

void TWebLabel::Hover()
{
    if (OnHover)
        OnHover(this);
}
