/*
 * Stands in for the user at a window with a tree: opens and selects a node, reads back what a data
 * set holds or a grid paints, and answers the modal dialogs that come up. The dialog answers pass
 * through one closure that tries each kind of window in a fixed order.
 */
#include "QZTestTreeWindow.h"

#include "QZDataSet.h"
#include "QZFindFormUnit.h"
#include "QZNDBGridUnit.h"
#include "QZTreeConditionUnit.h"
#include "QZTestFind.h"
#include "QZTreeViewUnit.h"
#include "SelectItemFormUnit.h"

#include <QImage>
#include <QtTest>

void SelectTreeNode(TQZTreeView* tree, const QString& id)
{
    tree->RootNode->setExpanded(true);
    // Each level of an id is three characters: for a nine-character id the nodes of its first 3
    // and first 6 are opened, not the node itself.
    for (int n = 3; n < id.size(); n += 3)
        if (QTreeWidgetItem* parent = tree->NodeByID(id.left(n)))
            parent->setExpanded(true);
    QTreeWidgetItem* node = id == kTreeRootID ? tree->RootNode : tree->NodeByID(id);
    QVERIFY2(node, qPrintable(id));
    tree->setCurrentItem(node);
}

QStringList FieldColumn(TQZDataSet* q, const char* field)
{
    QStringList out;
    if (!q->Active())
        return out;
    const int index = q->FieldByName(QString::fromLatin1(field)).Index();
    for (int r = 0; r < q->RecordCount(); ++r)
        out << q->RowText(r, index);
    return out;
}

QColor GridRowColor(TQZNDBGrid* grid, int row, const char* field)
{
    const QImage image = grid->viewport()->grab().toImage();
    const int column = grid->ColumnOfField(QString::fromLatin1(field));
    const QRect cell = grid->visualRect(grid->GridModel()->index(row, column));
    // A cell running past the viewport is clipped to the image: right edge 250 in an image 200
    // wide samples x = 197.
    return image.pixelColor(qMin(cell.right(), image.width()) - 3, cell.center().y());
}

TModalRunner TreeWindowRunner(TTreeWindowUser& user, std::function<std::optional<int>(QDialog&)> own)
{
    // `user` is held by reference, so it must outlive the runner.
    return [&user, own = std::move(own)](QDialog& d) -> int {
        user.Titles << d.windowTitle();
        if (auto* f = dynamic_cast<TSelectItemForm*>(&d))
            return user.Choice ? user.Choice(*f) : mrCancel;
        // An empty optional passes the dialog on; a value, even 0, is final.
        if (own)
            if (const std::optional<int> answer = own(d))
                return *answer;
        if (auto* f = dynamic_cast<TQZFindForm*>(&d))
            return AnswerFind(*f, user.Find);
        return user.Other ? user.Other(d) : mrCancel;
    };
}
