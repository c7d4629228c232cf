#include "QZDialogUnit.h"

#include "QZMsgUnit.h"
#include "QZScreenFit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

TQZDialog::TQZDialog(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {}

void TQZDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FitWindowOnScreen(this);
}

void TQZDialog::keyPressEvent(QKeyEvent* event)
{
    const bool plain = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    if (plain && event->key() == Qt::Key_Escape && m_cancelButton) {
        if (m_cancelButton->isEnabled() && m_cancelButton->isVisible())
            m_cancelButton->click();
        event->accept();
        return;
    }
    if (plain && m_enterMovesFocus && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && qobject_cast<QLineEdit*>(QApplication::focusWidget()) && isAncestorOf(QApplication::focusWidget())) {
        focusNextChild();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool PassInputChecks(const QList<TInputCheck>& checks)
{
    for (const TInputCheck& check : checks) {
        if (!check.Fails)
            continue;
        ShowMsg(check.Message);
        if (check.Focus)
            check.Focus->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}
