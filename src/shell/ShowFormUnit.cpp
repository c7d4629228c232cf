/*
 * Paints a fixed-size, frameless splash window by hand, without child widgets. The constructor
 * prepares a one-shot timer, centres the window and stores the current date in the session as the
 * work date, so both are ready before the first paint. Showing the window starts the timer.
 */
#include "ShowFormUnit.h"

#include "QZClock.h"
#include "QZSessionUnit.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

TShowForm::TShowForm(QWidget* parent, int interval) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("ShowForm"));
    setFixedSize(435, 257);
    tmMainTimer = new QTimer(this);
    tmMainTimer->setSingleShot(true);
    tmMainTimer->setTimerType(Qt::PreciseTimer);
    tmMainTimer->setInterval(interval);
    connect(tmMainTimer, &QTimer::timeout, this, &TShowForm::tmMainTimerTimer);
    // The size must be set before this, because rect().center() depends on it: for 435 by 257 it
    // is (217, 128), and that offset puts the middle of the window on the middle of the screen.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    FormCreate();
}

void TShowForm::FormCreate() { SessionWorkDate = LocalNow().date().toString(QStringLiteral("yyyy-MM-dd")); }

void TShowForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    tmMainTimer->start();
}

void TShowForm::tmMainTimerTimer() { tmMainTimer->stop(); }

void TShowForm::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(0xFF, 0xF6, 0xE0));
    g.setColorAt(1, QColor(0xE8, 0xC8, 0x90));
    p.fillRect(rect(), g);
    QFont title(QStringLiteral("宋体"));
    title.setPixelSize(29);
    title.setBold(true);
    p.setFont(title);
    const QRect titleRect(0, 80, width(), 40);
    const QString text = QStringLiteral("晴川房地产销售管理系统");
    // Raised lettering: a light edge above, a dark shadow below.
    p.setPen(Qt::white);
    p.drawText(titleRect.translated(-1, -1), Qt::AlignCenter, text);
    p.setPen(QColor(0x60, 0x20, 0x20));
    p.drawText(titleRect.translated(2, 2), Qt::AlignCenter, text);
    p.setPen(Qt::red);
    p.drawText(titleRect, Qt::AlignCenter, text);
    QFont version(QStringLiteral("宋体"));
    version.setPixelSize(14);
    p.setFont(version);
    p.drawText(QRect(0, 150, width(), 24), Qt::AlignCenter, QStringLiteral("V1.66 网络版"));
    p.setPen(QColor(0x80, 0x60, 0x30));
    // drawRect covers one pixel more than the given width and height, so the rectangle shrinks by
    // one to keep the right and bottom edges visible.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
