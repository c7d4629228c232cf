/*
 * Lays out the framework's simple dialogs, handles their Esc and Enter keys and runs the checks
 * behind an OK button. A dialog builds its body, for instance with LabelledRows, and hands it to
 * LayOut, which installs it above the button row.
 */
#include "QZDialogUnit.h"

#include <QLabel>

#include "QZMsgUnit.h"
#include "QZScreenFit.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>

TQZDialog::TQZDialog(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {}

QGridLayout* TQZDialog::LabelledRows(const QList<QPair<QString, QWidget*>>& rows)
{
    auto* grid = new QGridLayout;
    for (int i = 0; i < rows.size(); ++i) {
        auto* label = new QLabel(rows[i].first, this);
        label->setBuddy(rows[i].second);
        grid->addWidget(label, i, 0);
        grid->addWidget(rows[i].second, i, 1);
    }
    // The empty row after the last one takes the spare height, so the rows stay together at the
    // top.
    grid->setRowStretch(int(rows.size()), 1);
    return grid;
}

// Call it once per dialog, since it installs the dialog's layout.
QList<QPushButton*> TQZDialog::LayOut(QLayout* body, const QList<QPair<const char*, QString>>& buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    QList<QPushButton*> made;
    for (const auto& [name, caption] : buttons) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        // Push buttons in a QDialog are auto-default, so Enter would otherwise click one of them.
        b->setAutoDefault(false);
        row->addWidget(b);
        made << b;
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(row);
    return made;
}

void TQZDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FitWindowOnScreen(this);
}

// Esc is consumed even when the cancel button is disabled or hidden, so the dialog then stays
// open. KeypadModifier is allowed for the Enter key of the number pad.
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

// A null Focus only skips the focus change; the check still refuses.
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
