#pragma once
// What the tests of the slot-grid forms check of one widget, written as
// "Name key=value ...": left, top, width, right, tab (the layout's tab
// order), shown (0/1), text (a caption's), blue (0/1), bound (0/1: it has a
// data source), field (its DataField).
#include <QString>

class QWidget;

// The column a data-aware editor of the framework is bound to.
QString DataFieldOf(QWidget* w);
// Fails the test (QVERIFY) when a named widget under `root` differs.
void CheckWidget(QWidget* root, const QString& check);
