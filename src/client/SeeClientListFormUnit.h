#pragma once
// The base of the pop-up lists of viewing clients (the client list and
// picker, the clients sharing a telephone number): a list of 790 x 450 over
// QZ_SEE_CLIENT_TABLE with its condition shown above the grid, the fields in
// the lists' designed order, the status name looked up and each row in its
// status colour from the status rows its caller hands over, its columns from
// the client layout, and the default column layout offered back on a right
// click.
#include "QZGridCellUnit.h"
#include "QZPopFormUnit.h"
#include "SeeClientColumnsUnit.h"
#include "SeeClientRecordUnit.h"

#include <QPointer>

class QFrame;
class TQZ3DLabel;
class TQZDataSet;

class TSeeClientListForm : public TQZAppPopForm {
    Q_OBJECT
public:
    QFrame* Panel1 = nullptr;    // above the grid
    TQZ3DLabel* Label24 = nullptr;
    // The list's descriptors, sort choices and print fields.
    TClientListColumns Columns;

    // The caller's open status rows: the STATUS lookup reads the names from
    // them and the rows take their colours. Set before the query is opened.
    void SetStatusColorQuery(TQZDataSet* statusRows);
    TQZDataSet* StatusColorQuery() const { return m_statusRows; }
    // The label above the grid, centred over the panel.
    void ShowCaption(const QString& text);

protected:
    explicit TSeeClientListForm(QWidget* owner);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void DBGridApplyCellAttr(int row, TCellCanvas& canvas, TGridDrawState state);

    QPointer<TQZDataSet> m_statusRows;
    TClientStatusColors m_colors;
};
