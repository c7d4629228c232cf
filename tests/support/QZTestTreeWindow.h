#pragma once
// The user at a tree window (the property browser, the viewing-client and
// returned-client windows, the employee window): a node chosen in the tree,
// and what the lists below it show.
#include "QZBaseFormUnit.h"
#include "QZModalRunner.h"

#include <QColor>
#include <QStringList>
#include <QtTest>

#include <functional>
#include <optional>

class TQZDataSet;
class TQZFindForm;
class TQZNDBGrid;
class TQZTreeView;
class TSelectItemForm;

// The window made and shown as the main window shows a child, waited for
// until it is on the screen; `name` says which in the warning when it is not.
template <class T> struct TShownWindow {
    TQZFormPtr<T> Form;

    explicit TShownWindow(const char* name) : Form(MakeForm<T>(nullptr))
    {
        Form->show();
        if (!QTest::qWaitForWindowExposed(Form.get()))
            qWarning("%s was not exposed", name);
    }
    T* operator->() const { return Form.get(); }
};

// The user in front of a tree window's modal windows: one answer per kind of
// window, every window's title recorded; a window without an answer is
// cancelled. A window's tests add the kinds of their own.
struct TTreeWindowUser {
    QStringList Titles;
    // The sort choice and the other item pickers.
    std::function<int(TSelectItemForm&)> Choice;
    std::function<void(TQZFindForm&)> Find;
    // Any other window.
    std::function<int(QDialog&)> Other;
};

// The user's runner: the sort choice first, then the kinds `own` answers
// (nothing for a window not of them), then the find window and the others.
TModalRunner TreeWindowRunner(TTreeWindowUser& user, std::function<std::optional<int>(QDialog&)> own = {});

// Opens the path to the node (kTreeRootID: the root) and selects it.
void SelectTreeNode(TQZTreeView* tree, const QString& id);

// The texts of a field in every row of the data set, first to last; none
// while it is closed.
QStringList FieldColumn(TQZDataSet* q, const char* field);

// The colour a grid paints at the right end of a row's cell of the field.
QColor GridRowColor(TQZNDBGrid* grid, int row, const char* field);
