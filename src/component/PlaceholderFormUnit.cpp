/*
 * Provides a window and a dialog that only say, in a centred notice, that the window named by the
 * caption is not available. The window posts a message when shown and another when closed, both
 * carrying its child window id; the dialog posts none and simply rejects.
 */
#include "PlaceholderFormUnit.h"

#include "QZChildMessages.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QLabel* Notice(const QString& caption, QWidget* parent)
{
    auto* label = new QLabel(QStringLiteral("“%1”窗口尚未提供。").arg(caption), parent);
    label->setAlignment(Qt::AlignCenter);
    return label;
}
} // namespace

TPlaceholderForm::TPlaceholderForm(const QString& formName, const QString& caption, QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(formName);
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Notice(caption, this));
    auto* close = new QPushButton(QStringLiteral("关闭F12"), this);
    close->setShortcut(QKeySequence(Qt::Key_F12));
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    layout->addWidget(close, 0, Qt::AlignCenter);
    resize(480, 240);
}

// Qt also sends a show event when a minimised window is restored, so the message can be posted
// more than once per window.
void TPlaceholderForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    PostChildMessage(kShowFormMessage, ChildWindowId(this));
}

void TPlaceholderForm::closeEvent(QCloseEvent* event)
{
    // Posted before the close is accepted, while the window still has its id.
    PostChildMessage(kCloseFormMessage, ChildWindowId(this));
    event->accept();
}

TPlaceholderDialog::TPlaceholderDialog(const QString& formName, const QString& caption, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(formName);
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Notice(caption, this));
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(close, 0, Qt::AlignCenter);
}
