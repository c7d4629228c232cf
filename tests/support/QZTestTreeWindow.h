#pragma once
// The user at a tree window (the property browser, the viewing-client and
// returned-client windows, the employee window): a node chosen in the tree,
// and what the lists below it show.
#include <QColor>
#include <QStringList>

class TQZDataSet;
class TQZNDBGrid;
class TQZTreeView;

// Opens the path to the node (kTreeRootID: the root) and selects it.
void SelectTreeNode(TQZTreeView* tree, const QString& id);

// The texts of a field in every row of the data set, first to last; none
// while it is closed.
QStringList FieldColumn(TQZDataSet* q, const char* field);

// The colour a grid paints at the right end of a row's cell of the field.
QColor GridRowColor(TQZNDBGrid* grid, int row, const char* field);
