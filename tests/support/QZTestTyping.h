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
