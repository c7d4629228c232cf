#pragma once
// What a user sees of a rendered window: the controls on it, and whether
// any of them lie over each other or show a caption cut off.
#include <QList>
#include <QString>

class QWidget;

// The controls a user sees: the shown widgets that hold no shown widget
// (labels, buttons, edits; the panels around them are only ground) and the
// lists and grids as a whole (their scrolled views show part of what they
// hold by design).
QList<QWidget*> ShownControls(QWidget* window);

// One line for each pair of shown controls that lie over each other and for
// each label or button too narrow for its text; empty when there is none.
QString OverlapsAndCutTexts(QWidget* window);
