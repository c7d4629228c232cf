/*
 * A popup list of clients whose rows are coloured by status. The constructor prepares the query
 * and grid but opens nothing; SetStatusColorQuery must then supply the status rows, from which
 * come both the STATUS text and the colours that the paint callback looks up for each row.
 */
#include "SeeClientListFormUnit.h"

#include "QZ3DLabelUnit.h"
#include "QZErrorUnit.h"
#include "QZGridCellUnit.h"
#include "QZNDBGridUnit.h"
#include "SeeClientQueryUnit.h"

#include <QEvent>
#include <QFrame>

TSeeClientListForm::TSeeClientListForm(QWidget* owner) : TQZAppPopForm(owner)
{
    setFixedSize(790, 450);
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setFixedHeight(28);
    Label24 = new TQZ3DLabel(Panel1);
    Label24->setObjectName(QStringLiteral("Label24"));
    Label24->SetAlignment(Qt::AlignHCenter);
    Label24->setGeometry(5, 5, 100, 18);
    // The label has no layout of its own, so eventFilter widens it whenever the panel is resized.
    Panel1->installEventFilter(this);
    BodyLayout()->insertWidget(0, Panel1);

    Query->StoreTableName(kSeeClientTable);
    Query->SetDatabaseName(kDataBaseAlias);
    Query->FieldOrder = ClientListFieldOrder();
    Query->DBNGride = DBGrid;
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid, &QWidget::customContextMenuRequested, this, QZGuarded([this] { DBGrid->RestoreDefaultLayout(); }, this));
    DBGrid->OnApplyCellAttr = [this](TQZGridView*, TQZField*, int row, TCellCanvas& canvas, TGridDrawState state) {
        DBGridApplyCellAttr(row, canvas, state);
    };
}

void TSeeClientListForm::SetStatusColorQuery(TQZDataSet* statusRows)
{
    m_statusRows = statusRows;
    // The data is closed before the field list changes and is not reopened here. Removing the old
    // STATUS first lets the routine run again without adding a second one.
    Query->CloseData();
    if (Query->FindField(QStringLiteral("STATUS")))
        Query->RemoveField(QStringLiteral("STATUS"));
    Query->AddLookupField(QStringLiteral("STATUS"), QStringLiteral("CLIENT_STATUS_ID"), statusRows,
                          QStringLiteral("CLIENT_STATUS_ID"), QStringLiteral("CLIENT_STATUS"))
        .SetDisplayWidth(10);
    // The colours are read once; later changes in the status rows need another call.
    if (statusRows)
        m_colors.Read(*statusRows);
}

void TSeeClientListForm::ShowCaption(const QString& text)
{
    Label24->SetCaption(text);
    // qMax keeps the width from going negative while the panel is narrower than the 10 pixels of
    // margin.
    Label24->setGeometry(5, Label24->y(), qMax(0, Panel1->width() - 10), Label24->height());
}

bool TSeeClientListForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Panel1 && event->type() == QEvent::Resize)
        Label24->setGeometry(5, Label24->y(), qMax(0, Panel1->width() - 10), Label24->height());
    return TQZAppPopForm::eventFilter(watched, event);
}

void TSeeClientListForm::DBGridApplyCellAttr(int row, TCellCanvas& canvas, TGridDrawState state)
{
    const TQZField* status = Query->FindField(QStringLiteral("CLIENT_STATUS_ID"));
    TColor color = 0;
    // A row whose status has no colour entry keeps the grid's own painting.
    if (status && m_colors.Find(Query->RowText(row, status->Index()), color))
        PaintRowColor(canvas, ColorOf(color), ColorOf(clWindowText), state);
}
