/*
 * Works the find window through its own controls, entering one condition and confirming it, and
 * hands back the window's result.
 */
#include "QZTestFind.h"

#include "QZFindFormUnit.h"

#include <QtTest>

void FindBy(TQZFindForm& w, const QString& field, const QString& relation, const QString& value)
{
    const int i = w.ComboBox1->findText(field);
    QVERIFY2(i >= 0, qPrintable(field));
    w.ComboBox1->setCurrentIndex(i);
    // setCurrentIndex does not emit activated, which Qt keeps for a user's choice, so it is sent
    // by hand.
    emit w.ComboBox1->activated(i);
    w.ComboBox2->setCurrentIndex(w.ComboBox2->findText(relation));
    if (w.ComboBox3->isVisibleTo(&w))
        w.ComboBox3->setCurrentIndex(w.ComboBox3->findText(value));
    else
        w.TextEdit->setText(value);
    w.DownButton->click();
    // The window must come in without conditions, or the count is not 1.
    QCOMPARE(w.Conditions.size(), 1);
    w.SureButton->click();
}

int AnswerFind(TQZFindForm& w, const std::function<void(TQZFindForm&)>& find)
{
    if (!find)
        return mrCancel;
    // Clears a result left from an earlier showing.
    w.setResult(0);
    w.show();
    find(w);
    w.hide();
    return w.result();
}
