/*
 * Shows a data set as a table and keeps the columns in step with its fields and the current row in
 * step with its record. A model reset leads to RebuildColumns, which restores each column's state
 * by field name and then takes the data set's row through FollowDataSet. A row picked in the view
 * goes the other way, through currentChanged to GotoRow. m_syncing and m_following mark changes
 * the code makes itself, so that they are not taken for the user's. The delegate hands each cell
 * to PaintDataCell.
 */
#include "QZGridViewUnit.h"

#include "QZColorUnit.h"
#include "QZErrorUnit.h"

#include <QFontMetricsF>
#include <QHash>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
class TGridDelegate final : public QStyledItemDelegate {
public:
    explicit TGridDelegate(TQZGridView* grid) : QStyledItemDelegate(grid), m_grid(grid) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        TGridDrawState state;
        if (option.state & QStyle::State_Selected)
            state |= TGridDrawFlag::gdSelected;
        // Whole rows are selected, so every cell of the row can carry gdSelected, but gdFocused
        // goes to the current cell alone, and only while the grid has the focus.
        if (index == m_grid->currentIndex() && m_grid->hasFocus())
            state |= TGridDrawFlag::gdFocused;
        m_grid->PaintDataCell(*painter, option.rect, index.row(), index.column(), state);
    }

private:
    TQZGridView* m_grid;
};

// The original's pixels of one character in the layout rows.
constexpr double kLayoutPixelsPerChar = 6.25;

double CharWidthOf(const QFont& font)
{
    // Measured once per font: a grid asks for it for every column it lays out.
    static QHash<QString, double> measured;
    const QString key = font.key();
    if (const auto it = measured.constFind(key); it != measured.constEnd())
        return *it;
    const QFontMetricsF m(font);
    double width = std::max(m.horizontalAdvance(QChar(0x6C49)) / 2.0, // half of 汉
                            m.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ")) / 26.0);
    // Digits are measured one by one, because a proportional font may give them different widths.
    for (const QChar c : QStringLiteral("0123456789"))
        width = std::max(width, m.horizontalAdvance(c));
    measured.insert(key, width);
    return width;
}

// A column takes half a character more than its width, so that a value of
// capitals wider than the average still fits.
constexpr double kColumnRoomChars = 0.5;

// The room a cell's text and a column's title leave at their sides.
int ColumnMargin(const QHeaderView* header)
{
    // With a header margin of 4 this gives 2 * 4 + 2 = 10 pixels; 5 is the least.
    return std::max(5, 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 2);
}
} // namespace

TQZGridView::TQZGridView(QWidget* parent) : QTableView(parent)
{
    setModel(&m_model);
    setItemDelegate(new TGridDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionsMovable(true);
    // The header would otherwise raise narrow columns to the style's minimum, and the width shown
    // would differ from the one kept in m_columns.
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    connect(&m_model, &QAbstractItemModel::modelReset, this, &TQZGridView::RebuildColumns);
    connect(&m_model, &TQZDataSetModel::CurrentRowChanged, this, &TQZGridView::FollowDataSet);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &TQZGridView::SectionResized);
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, [this] {
        if (!Syncing())
            ColumnMoved();
    });
}

void TQZGridView::SetTitleColor(quint32 color)
{
    horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: %1; }").arg(ColorOf(color).name()));
}

TQZGridView::~TQZGridView()
{
    // Qt drops these connections itself only in the QObject destructor, when m_model is already
    // gone; cutting them here keeps the lambdas from reaching a destroyed member.
    for (auto& c : m_sourceConns)
        disconnect(c);
}

void TQZGridView::SetDataSource(TQZBaseDataSource* source)
{
    // The old source is cut off first, so its signals no longer reach this grid. A null source
    // leaves the grid unconnected and gives the model a null data set.
    for (auto& c : m_sourceConns)
        disconnect(c);
    m_source = source;
    if (source) {
        m_sourceConns[0] = connect(source, &TQZBaseDataSource::DataSetReplaced, this,
                                   [this] { m_model.SetDataSet(m_source ? m_source->DataSet() : nullptr); });
        m_sourceConns[1] = connect(source, &TQZBaseDataSource::StateChanged, this, [this] { DataSetStateChanged(); });
    }
    m_model.SetDataSet(source ? source->DataSet() : nullptr);
}

QString TQZGridView::ColumnFieldName(int column) const
{
    const TQZField* f = ColumnField(column);
    return f ? f->FieldName() : QString();
}

double TQZGridView::CharWidth() const
{
    // The wider of the cell font and the title font counts, so one character unit serves both.
    return std::max(CharWidthOf(font()), CharWidthOf(horizontalHeader()->font()));
}

int TQZGridView::CharsToPixels(int chars) const
{
    // With a character 8 pixels wide and a margin of 10, 10 characters take ceil(10.5 * 8) + 10 =
    // 94 pixels. Zero or fewer characters give 0, without the margin.
    return chars <= 0 ? 0
                      : int(std::ceil((chars + kColumnRoomChars) * CharWidth())) + ColumnMargin(horizontalHeader());
}

int TQZGridView::PixelsToChars(double layoutPixels) { return int(std::nearbyint(layoutPixels * 0.16)); }

int TQZGridView::LayoutPixels(int screenPixels) const
{
    // Undoes CharsToPixels in reverse order: 94 pixels with margin 10 and character width 8 give
    // 84 / 8 - 0.5 = 10 characters, stored as lround(62.5) = 63. PixelsToChars(63) is 10.08
    // rounded, so 10 again.
    const double chars = (screenPixels - ColumnMargin(horizontalHeader())) / CharWidth() - kColumnRoomChars;
    return chars <= 0 ? 0 : int(std::lround(chars * kLayoutPixelsPerChar));
}

int TQZGridView::TitlePixels(const QString& title) const
{
    const QFontMetricsF m(horizontalHeader()->font());
    return int(std::ceil(m.horizontalAdvance(title))) + ColumnMargin(horizontalHeader());
}

int TQZGridView::ColumnWidth(int column) const
{
    if (column < 0 || column >= ColumnCount())
        return 0;
    if (!horizontalHeader()->isSectionHidden(column))
        return horizontalHeader()->sectionSize(column);
    // The header reports size 0 for a hidden section, so the width comes from the kept state.
    return m_columns.value(ColumnFieldName(column)).Width;
}

void TQZGridView::SetColumnWidth(int column, int pixels)
{
    if (column < 0 || column >= ColumnCount())
        return;
    TSyncGuard guard(this);
    pixels = std::max(0, pixels);
    // Stored here because SectionResized ignores the header's signal while the guard is held.
    m_columns[ColumnFieldName(column)].Width = pixels;
    horizontalHeader()->resizeSection(column, pixels);
}

bool TQZGridView::ColumnVisible(int column) const
{
    return column >= 0 && column < ColumnCount() && !horizontalHeader()->isSectionHidden(column);
}

void TQZGridView::SetColumnVisible(int column, bool visible)
{
    if (column < 0 || column >= ColumnCount())
        return;
    TSyncGuard guard(this);
    TColumnState& st = m_columns[ColumnFieldName(column)];
    st.Visible = visible;
    // The section is shown or hidden first; a shown one then gets the width kept in m_columns.
    horizontalHeader()->setSectionHidden(column, !visible);
    if (visible)
        horizontalHeader()->resizeSection(column, st.Width);
}

int TQZGridView::ColumnPosition(int column) const
{
    return horizontalHeader()->visualIndex(column);
}

// Runs on each model reset. States are found by field name, not by column number, so they survive
// a change in the field order. A field's values are compared with those last taken from it, and
// only a difference replaces the column's own width or visibility.
void TQZGridView::RebuildColumns()
{
    TSyncGuard guard(this);
    for (int c = 0; c < ColumnCount(); ++c) {
        const TQZField* f = ColumnField(c);
        const int fw = f->DisplayWidth();
        const bool fv = f->Visible();
        // a column of any width shows its whole title (measured only when
        // the column is new or its field's width or title changed)
        auto pixels = [&] { return fw > 0 ? std::max(CharsToPixels(fw), TitlePixels(f->DisplayLabel())) : 0; };
        auto it = m_columns.find(f->FieldName());
        if (it == m_columns.end()) {
            it = m_columns.insert(f->FieldName(), TColumnState{pixels(), fv, fw, fv, f->DisplayLabel()});
        } else {
            // If the user drags a column of field width 10 to 200 pixels, a reset with the width
            // still 10 keeps the 200; a field width of 12 or a new title computes the width
            // afresh.
            if (it->FieldWidth != fw || it->FieldLabel != f->DisplayLabel()) {
                it->Width = pixels();
                it->FieldWidth = fw;
                it->FieldLabel = f->DisplayLabel();
            }
            // Judged apart from the width: a column hidden through SetColumnVisible stays hidden
            // until its field's Visible changes.
            if (it->FieldVisible != fv) {
                it->Visible = fv;
                it->FieldVisible = fv;
            }
        }
        horizontalHeader()->resizeSection(c, it->Width);
        horizontalHeader()->setSectionHidden(c, !it->Visible);
        if (it->Visible)
            horizontalHeader()->resizeSection(c, it->Width);
    }
    // Called while the guard is still held, so column changes an override makes here are not
    // reported as the user's.
    ColumnsRebuilt();
    // Comes last, because FollowDataSet looks for a visible column and needs the sections settled.
    // Without a data set, -1 makes it return at once.
    FollowDataSet(DataSet() ? DataSet()->CurrentRow() : -1);
}

void TQZGridView::SectionResized(int logical, int, int newSize)
{
    // A hidden section's size is not the width it would show, so it must not overwrite the stored
    // one.
    if (Syncing() || horizontalHeader()->isSectionHidden(logical))
        return;
    m_columns[ColumnFieldName(logical)].Width = newSize;
    ColWidthsChanged();
}

void TQZGridView::FollowDataSet(int row)
{
    if (row < 0 || row >= m_model.rowCount())
        return;
    // Keeps currentChanged from sending the row back to the data set through GotoRow.
    m_following = true;
    int col = currentIndex().isValid() ? currentIndex().column() : -1;
    if (col < 0 || !ColumnVisible(col)) {
        col = 0;
        // Searches in screen order: if the user moved column 2 to the front, v = 0 gives logical
        // column 2. With all columns hidden, column 0 is used.
        for (int v = 0; v < ColumnCount(); ++v) {
            const int logical = horizontalHeader()->logicalIndex(v);
            if (ColumnVisible(logical)) {
                col = logical;
                break;
            }
        }
    }
    setCurrentIndex(m_model.index(row, col));
    m_following = false;
}

void TQZGridView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    TQZDataSet* ds = DataSet();
    // The last test lets a move between cells of the same row pass without a GotoRow.
    if (m_following || !current.isValid() || !ds || !ds->Active() || current.row() == ds->CurrentRow())
        return;
    try {
        ds->GotoRow(current.row());
    } catch (const std::exception& e) {
        // The error is reported here, since Qt does not support exceptions passing through its
        // event handling. The view already stands on the new row; the step back waits for the
        // event loop so that it does not run inside this change of the current cell.
        HandleAppException(this, e);
        // Back to the record the data set stayed on.
        QTimer::singleShot(0, this, [this] { FollowDataSet(DataSet() ? DataSet()->CurrentRow() : -1); });
    }
}

void TQZGridView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end)
{
    // The data set takes the rows away itself (a new record cancelled, a
    // record deleted) and says afterwards where it stands. The view's own
    // step off the current row is no move of the record: moved while it is
    // still being cancelled, the record would be posted into the list.
    const bool following = std::exchange(m_following, true);
    QTableView::rowsAboutToBeRemoved(parent, start, end);
    m_following = following;
}

void TQZGridView::ApplyCellAttr(TQZField* field, int row, TCellCanvas& canvas, TGridDrawState state)
{
    if (OnApplyCellAttr)
        OnApplyCellAttr(this, field, row, canvas, state);
}

void TQZGridView::PaintDataCell(QPainter& painter, const QRect& rect, int row, int column, TGridDrawState state)
{
    TQZField* field = ColumnField(column);
    TQZDataSet* ds = DataSet();
    if (!field || !ds)
        return;
    TCellCanvas canvas;
    canvas.Font = font();
    if (state & TGridDrawFlag::gdSelected) {
        canvas.Brush = palette().color(QPalette::Highlight);
        canvas.FontColor = palette().color(QPalette::HighlightedText);
    } else {
        // The viewport's palette holds the focus colour that TGridFocusColor sets, so a focused
        // grid fills its unselected cells with it.
        canvas.Brush = viewport()->palette().color(QPalette::Base);
        canvas.FontColor = palette().color(QPalette::Text);
    }
    // Runs before the fill and the text, as both use what the handler leaves in the canvas.
    ApplyCellAttr(field, row, canvas, state);
    painter.save();
    painter.setClipRect(rect);
    painter.fillRect(rect, canvas.Brush);
    painter.setFont(canvas.Font);
    painter.setPen(canvas.FontColor);
    // Only the horizontal part of the field's alignment is used; the text is centred vertically on
    // a single line.
    const Qt::Alignment horizontal = field->Alignment() & Qt::AlignHorizontal_Mask;
    painter.drawText(rect.adjusted(2, 0, -2, 0), int(horizontal | Qt::AlignVCenter | Qt::TextSingleLine),
                     GridCellText(ds->RowDisplayText(row, column)));
    // Drops the clip, font and pen, so OnDrawDataCell does not start with the canvas's font.
    // DrawColumnCell gets that font again below, but not the clip.
    painter.restore();
    if (OnDrawDataCell)
        OnDrawDataCell(this, painter, rect, field, row, state);
    painter.save();
    painter.setFont(canvas.Font);
    DrawColumnCell(painter, rect, field, row, state, canvas);
    painter.restore();
}

void TQZGridView::DrawColumnCell(QPainter&, const QRect&, TQZField*, int, TGridDrawState, const TCellCanvas&) {}

void TQZGridView::focusInEvent(QFocusEvent* event)
{
    m_focusColor.Enter(this);
    QTableView::focusInEvent(event);
}

void TQZGridView::focusOutEvent(QFocusEvent* event)
{
    // Restores ExitColor, so a SetExitColor made while the grid has the focus decides the colour
    // it returns to.
    m_focusColor.Exit(this);
    QTableView::focusOutEvent(event);
}
