/*
 * Draws memo and picture cells itself and opens a window for them on a click, while fields of
 * other types go to the grid's event handlers. The window is created on first need, held in
 * FormMemo and bound anew to the clicked field each time. Text typed for another memo field is
 * written to its record before that binding changes. Once the data set is inactive, the window is
 * unbound and closed.
 */
#include "QZDBGridUnit.h"

#include "QZErrorUnit.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

TQZDBGrid::TQZDBGrid(QWidget* parent) : TQZGridView(parent)
{
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            CellClick(index.column());
    });
}

TQZDBGrid::~TQZDBGrid() = default;

void TQZDBGrid::ApplyFieldInfos()
{
    RebuildColumns();
}

QString TQZDBGrid::ShortenedMemoText(const QString& text, const QFontMetrics& metrics, int cellWidth)
{
    // A cell of 60 with dots 9 wide leaves 49 for the text; the floor of 2 covers cells narrower
    // than the dots.
    const int room = std::max(2, cellWidth - 2 - metrics.horizontalAdvance(QStringLiteral("...")));
    QString s = text;
    do {
        s.chop(1);
        // Removing the second half of a surrogate pair would leave a lone first half, so that goes
        // too.
        if (!s.isEmpty() && s.back().isHighSurrogate())
            s.chop(1);
    } while (!s.isEmpty() && metrics.horizontalAdvance(s) >= room);
    return s + QStringLiteral("...");
}

void TQZDBGrid::DrawColumnCell(QPainter& painter, const QRect& rect, TQZField* field, int row, TGridDrawState state,
                               const TCellCanvas& canvas)
{
    switch (field->DataType()) {
    case TFieldType::Memo: {
        // The clip and pen set here must not carry over to the next cell.
        painter.save();
        painter.setClipRect(rect);
        painter.fillRect(rect, canvas.Brush);
        painter.setPen(canvas.FontColor);
        // Reads the value of the row being painted, which need not be the current record.
        const QString text = field->TextOf(DataSet()->RowValue(row, field->Index()));
        const QFontMetrics fm(painter.font());
        painter.drawText(QRect(rect.left() + 2, rect.top(), rect.width() - 2, rect.height()),
                         int(Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine),
                         ShortenedMemoText(QString(text).replace(u'\n', u' ').remove(u'\r'), fm, rect.width()));
        painter.restore();
        break;
    }
    case TFieldType::Blob: {
        // A picture stretched over the cell; content that is no picture
        // leaves the cell empty.
        painter.fillRect(rect, canvas.Brush);
        QImage image;
        if (image.loadFromData(DataSet()->RowValue(row, field->Index()).toByteArray()))
            painter.drawImage(rect, image);
        break;
    }
    default:
        if (OnDrawColumnCell)
            OnDrawColumnCell(this, painter, rect, field, row, state);
        break;
    }
}

TFormMemo* TQZDBGrid::MemoWindow()
{
    if (!m_createdMemo || !FormMemo) {
        auto* w = new TFormMemo();
        // The window has no parent to delete it, so it goes when the application quits. Naming it
        // as context drops the connection if it is destroyed sooner.
        connect(qApp, &QCoreApplication::aboutToQuit, w, [w] { delete w; });
        FormMemo = w;
        m_createdMemo = true;
    }
    return FormMemo;
}

void TQZDBGrid::CellClick(int column)
{
    TQZDataSet* ds = DataSet();
    TQZField* field = ColumnField(column);
    // Without an active data set or a field there is no type to decide on, so the click is only
    // reported.
    if (!DataSource() || !ds || !ds->Active() || !field) {
        if (OnCellClick)
            OnCellClick(this, column);
        return;
    }
    switch (field->DataType()) {
    case TFieldType::Memo: {
        TFormMemo* w = MemoWindow();
        w->setWindowTitle(field->FieldName());
        // What was typed in the window for another field stays in the record.
        const QString bound = w->MemoFieldName();
        // Clicking the field already bound needs no write. With "Notes" bound, a click on
        // "Remarks" or on a grid with another data source does.
        if (!bound.isEmpty() && w->MemoDataSource()
            && (bound != field->FieldName() || w->MemoDataSource() != DataSource())) {
            TQZDataSet* boundSet = w->MemoDataSource()->DataSet();
            if (boundSet && boundSet->Active()) {
                try {
                    // The data set must be in an edit state before the window's text can be taken
                    // into the record.
                    if (!boundSet->IsEditing())
                        boundSet->Edit();
                    boundSet->UpdateRecord();
                } catch (const std::exception& e) {
                    // On failure the window stays bound to the old field, so the typed text is not
                    // lost to the new binding.
                    HandleAppException(this, e);
                    return;
                }
            }
        }
        w->BindMemo(DataSource(), field->FieldName());
        w->DBMemo1->setFont(font());
        // Applied on each click, so a change to MemoEditable or to the grid's font takes effect
        // the next time a memo is opened.
        w->DBMemo1->setReadOnly(!MemoEditable);
        w->show();
        w->raise();
        break;
    }
    case TFieldType::Blob: {
        TFormMemo* w = MemoWindow();
        w->setWindowTitle(field->FieldName());
        w->BindImage(DataSource(), field->FieldName());
        w->show();
        w->raise();
        break;
    }
    default:
        if (OnCellClick)
            OnCellClick(this, column);
        break;
    }
}

void TQZDBGrid::DataSetStateChanged()
{
    // Other state changes, such as starting an edit, leave the window open.
    if (!m_createdMemo || !FormMemo || DataSetActive())
        return;
    // Unbinding comes before closing, so the window keeps no tie to the inactive data set.
    FormMemo->Unbind();
    FormMemo->close();
}
