/*
 * Shows the rows of a query in a grid and lets the user confirm one of them. The caller sets up
 * and opens Query_Select, then runs the form; on showing, the column widths are fitted and the
 * window grows to hold them. After mrOk the caller reads the query's current row, which must
 * happen before the form is destroyed.
 */
#include "SelectFormUnit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cmath>

// Narrow lists: {20, 20} totals 40, so d = 62 / 2 - 1 = 30 and both become 50. Wide lists: {120,
// 10, 10, 10} totals 150, so d = 48 / 4 - 1 = 11; 120 is above 110 and loses 44, giving 76, and
// the tens stay.
QList<int> FittedColumnWidths(const QList<int>& widths)
{
    QList<int> result = widths;
    const int n = int(widths.size());
    // Without columns there is nothing to fit, and the divisions by n below need at least one.
    if (n == 0)
        return result;
    int total = 0;
    for (const int w : widths)
        total += w;
    // nearest integer, halves to the even one
    auto round = [](double v) { return int(std::nearbyint(v)); };
    if (total < 102) {
        const int d = round(double(102 - total) / n - 1);
        for (int& w : result)
            w += d;
        return result;
    }
    const int d = round(double(total - 102) / n - 1);
    // Wider columns give up more, in steps of d. For a positive d each step leaves more than 2 *
    // d, so no column shrinks to nothing, and those up to 3 * d keep their width.
    for (int& w : result) {
        if (w > 10 * d)
            w -= 4 * d;
        else if (w > 8 * d)
            w -= 3 * d;
        else if (w > 6 * d)
            w -= 2 * d;
        else if (w > 3 * d)
            w -= d;
    }
    return result;
}

TSelectForm::TSelectForm(QWidget* parent) : TQZDialog(parent)
{
    setObjectName(QStringLiteral("SelectForm"));
    setWindowTitle(QStringLiteral("数据选择窗口"));
    Query_Select = new TQZQuery(this);
    Query_Select->setObjectName(QStringLiteral("Query_Select"));
    Source_Select = new TQZBaseDataSource(this);
    Source_Select->setObjectName(QStringLiteral("Source_Select"));
    Source_Select->SetDataSet(Query_Select);
    DBGrid = new TQZNDBGrid(this);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    DBGrid->SetDataSource(Source_Select);
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Button_OK = new QPushButton(QStringLiteral("确认[F3]"), this);
    Button_OK->setObjectName(QStringLiteral("Button_OK"));
    Button_OK->setDefault(true);
    Button_Cancel = new QPushButton(QStringLiteral("关闭[F12]"), this);
    Button_Cancel->setObjectName(QStringLiteral("Button_Cancel"));
    Button_Cancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button_OK);
    buttons->addWidget(Button_Cancel);
    auto* top = new QVBoxLayout(this);
    top->addWidget(DBGrid, 1);
    top->addLayout(buttons);
    resize(420, 320);
    SetCancelButton(Button_Cancel);
    connect(Button_OK, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
    connect(Button_Cancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    // Goes through the OK button, so a double click ends the window just as the button does, but
    // only when there is a row to take.
    connect(DBGrid, &QAbstractItemView::doubleClicked, this, [this] {
        if (Query_Select->Active() && Query_Select->RecordCount() > 0)
            Button_OK->click();
    });
}

// The query is a child object and still exists here; it is closed before the base classes delete
// the children.
TSelectForm::~TSelectForm()
{
    if (Query_Select->Active())
        Query_Select->Close();
}

void TSelectForm::FitColumnWidths()
{
    QList<int> widths;
    // Hidden fields count here as well, so they take their share of the total even though the
    // window's width below adds up only visible columns.
    for (int i = 0; i < Query_Select->FieldCount(); ++i)
        widths << Query_Select->Fields(i)->DisplayWidth();
    const QList<int> fitted = FittedColumnWidths(widths);
    for (int i = 0; i < Query_Select->FieldCount(); ++i) {
        Query_Select->Fields(i)->SetDisplayWidth(fitted.at(i));
        // A negative result means that the grid has no column for the field; its display width is
        // still set.
        const int column = DBGrid->ColumnOfField(Query_Select->Fields(i)->FieldName());
        if (column >= 0)
            DBGrid->SetColumnWidth(column, DBGrid->CharsToPixels(fitted.at(i)));
    }
    // The window is as wide as the fitted columns, so that every title
    // stands over its column (the screen's width permitting).
    int columns = 0;
    for (int c = 0; c < DBGrid->ColumnCount(); ++c)
        if (DBGrid->ColumnVisible(c))
            columns += DBGrid->ColumnWidth(c);
    const QMargins margins = layout() ? layout()->contentsMargins() : QMargins();
    const int wanted = columns + 2 * DBGrid->frameWidth() + DBGrid->verticalScrollBar()->sizeHint().width()
                       + margins.left() + margins.right();
    // Only ever widens the window; a list narrower than the window leaves it as it is.
    if (wanted > width())
        resize(wanted, height());
}

void TSelectForm::showEvent(QShowEvent* event)
{
    FitColumnWidths(); // first: the window's width follows the columns, then the screen
    TQZDialog::showEvent(event);
    DBGrid->setFocus();
}

// Return and Enter confirm like F3, whichever button has the default. Other keys go on to the base
// class, which would otherwise never see them.
void TSelectForm::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_F3:
    case Qt::Key_Return:
    case Qt::Key_Enter: SetModalResult(mrOk); return;
    case Qt::Key_F12: SetModalResult(mrCancel); return;
    default: TQZDialog::keyPressEvent(event);
    }
}
