#pragma once
// Typing into an edit as a user does: the window is active, the edit takes
// the focus (its enter handlers run), its text is selected and replaced key by
// key. Only characters a keyboard types directly (ASCII).
#include <QLineEdit>
#include <QtTest>

inline void TypeInto(QWidget& window, QLineEdit* edit, const QString& text)
{
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edit->setFocus(Qt::MouseFocusReason);
    QVERIFY(edit->hasFocus());
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <functional>

// The window that has the keyboard now: the active modal dialog, else the
// focused control's window.
inline QWidget* KeyboardTarget()
{
    QWidget* focus = QApplication::focusWidget();
    if (QWidget* modal = QApplication::activeModalWidget())
        return focus && (focus == modal || modal->isAncestorOf(focus)) ? focus : modal;
    return focus ? focus : QApplication::activeWindow();
}

// A key pressed as the user presses it: it goes to the control that has the
// focus (or the active window when none has).
inline void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* target = KeyboardTarget();
    QVERIFY2(target, "no window takes the key");
    QTest::keyClick(target, key, modifiers);
}

// Text typed where the focus is, once `window` is active again (the window
// manager gives it back when a dialog over it closes; the offscreen platform
// has none, so the window asks for it).
inline void TypeWhereFocused(QWidget& window, const QString& text)
{
    if (QApplication::activeWindow() != window.window())
        window.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), window.window());
    QWidget* target = QApplication::focusWidget();
    QVERIFY2(target, "no control has the focus");
    QTest::keyClicks(target, text);
}

// Text typed where the keyboard is once a dialog over `window` has closed:
// the focus has to come back into the window by itself (unlike
// TypeWhereFocused, nothing here asks for it).
inline void TypeWhereFocusReturns(QWidget& window, const QString& text)
{
    QTRY_VERIFY2(QApplication::focusWidget() && window.isAncestorOf(QApplication::focusWidget()),
                 "the keyboard did not come back to the window");
    QTest::keyClicks(QApplication::focusWidget(), text);
}

// A dialog run modally (exec, shown on screen) and answered by the keys the
// user presses in it: `keys` runs once the dialog is up and the application's
// active window (the platform may call a window active before the
// application has moved the keyboard to it). A dialog that the keys leave
// open is closed with reject, so that no test hangs.
inline int ExecAnsweredByKeys(QDialog& dialog, const std::function<void()>& keys)
{
    QPointer<QDialog> d(&dialog);
    QTimer::singleShot(0, &dialog, [d, keys] {
        if (d && QTest::qWaitForWindowActive(d.data())
            && QTest::qWaitFor([&d] { return !d || QApplication::activeWindow() == d.data(); }) && d)
            keys();
        if (d && d->isVisible())
            d->reject();
    });
    return dialog.exec();
}
