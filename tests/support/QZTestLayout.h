#pragma once
// What the tests of the slot-grid forms check of one widget, written as
// "Name key=value ...": left, top, width, right, tab (the layout's tab
// order), shown (0/1), text (a caption's), blue (0/1), bound (0/1: it has a
// data source), field (its DataField).
#include "QZSlotLayoutUnit.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

class QWidget;

// Layout rows written as FIELD_NAME, caption, input mode, FIELD_ORDER and,
// when given, FIELD_TYPE, FIELD_ORDER_TYPE and FIELD_DISPLAY_WIDTH.
std::vector<TLayoutRow> LayoutRows(const QList<QStringList>& rows);

// The column a data-aware editor of the framework is bound to.
QString DataFieldOf(QWidget* w);
// Fails the test (QVERIFY) when a named widget under `root` differs.
void CheckWidget(QWidget* root, const QString& check);
