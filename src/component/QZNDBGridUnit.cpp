/*
 * Adds to the data grid a footer row, ledger money cells, painted empty rows and a column layout
 * stored per user, window and grid. SetupColumns applies the field records, then the saved widths,
 * and builds the sum items; later resizes and moves change m_current, and SaveColumnSetting writes
 * what differs from m_loaded. Sums are lazy: a data change only marks them stale, and the next
 * footer read or paint runs EnsureSums. While the data set has its controls disabled, the repaint
 * is held back until a current row change arrives after they are enabled.
 */
#include "QZNDBGridUnit.h"

#include "QZSessionRows.h"

#include "QZDecimalText.h"
#include "QZDialect.h"
#include "QZLedgerCellUnit.h"
#include "QZMoneyUnit.h"
#include "QZMsgUnit.h"
#include "QZSQLUnit.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionViewItem>

#include <cmath>

// The footer row under the columns, kept in step with the header's sections.
class TQZFooterStrip final : public QWidget {
public:
    // It fills its whole rectangle: the grid under it is not drawn first.
    explicit TQZFooterStrip(TQZNDBGrid* grid) : QWidget(grid), m_grid(grid) { setAttribute(Qt::WA_OpaquePaintEvent); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QHeaderView* header = m_grid->horizontalHeader();
        // At least one row is assumed, which keeps the division below from dividing by zero.
        const int rows = std::max(1, m_grid->FooterRowCount());
        const int h = height() / rows;
        const QColor brush = m_grid->FooterColor().isValid() ? m_grid->FooterColor()
                                                             : m_grid->viewport()->palette().color(QPalette::Base);
        p.fillRect(rect(), brush);
        QStyleOptionViewItem opt;
        opt.initFrom(m_grid);
        // The style returns the grid line colour as an int that holds an ARGB value, hence the two
        // conversions.
        const QColor lines = QColor::fromRgba(
            static_cast<QRgb>(m_grid->style()->styleHint(QStyle::SH_Table_GridLineColor, &opt, m_grid)));
        // Walks the visual order and maps it to the logical column, since the user may have moved
        // columns.
        for (int v = 0; v < header->count(); ++v) {
            const int c = header->logicalIndex(v);
            if (header->isSectionHidden(c))
                continue;
            // The position already includes horizontal scrolling, and the strip shares the
            // viewport's left edge, so it can be used as it is.
            const int x = header->sectionViewportPosition(c);
            const int w = header->sectionSize(c);
            if (x + w < 0 || x > width())
                continue;
            for (int r = 0; r < rows; ++r) {
                // The last pixel on the right and at the bottom is left for the lines: a section
                // 80 wide gives a cell of 79 and a line at x + 79.
                const QRect cell(x, r * h, std::max(0, w - 1), std::max(0, h - 1));
                // Only the first footer row carries values; further rows get background and lines.
                if (r == 0)
                    m_grid->PaintFooterCell(p, cell, c);
                p.setPen(lines);
                p.drawLine(x + w - 1, r * h, x + w - 1, r * h + h - 1);
                p.drawLine(x, r * h + h - 1, x + w - 1, r * h + h - 1);
            }
        }
        p.setPen(lines);
        p.drawLine(0, 0, width() - 1, 0);
    }

private:
    TQZNDBGrid* m_grid;
};

namespace {
int CharsOfText(const QString& pixelsText)
{
    // Goes from the stored pixel text to a width in characters, the unit in which layout changes
    // are judged.
    return TQZGridView::PixelsToChars(MoneyTextToFloat(pixelsText));
}

// An order read as a number and written back as the shortest number text.
QString NormalisedOrder(const QString& text)
{
    // Orders are compared as text when saving, so a stored "3.00" has to become the "3" that a
    // column position is written as.
    return GeneralFloatText(MoneyTextToFloat(text));
}

QVariant IntValue(const QString& text)
{
    // An empty text becomes a null of type int, so the database gets NULL and not 0.
    if (text.trimmed().isEmpty())
        return QVariant(QMetaType(QMetaType::Int));
    return int(std::lround(MoneyTextToFloat(text)));
}

bool HasSumOrCountFooter(const TFieldsData& r)
{
    return r.Footer == QLatin1String("@Sum") || r.Footer == QLatin1String("@Count");
}
} // namespace

TQZNDBGrid::TQZNDBGrid(QWidget* parent) : TQZGridView(parent)
{
    m_footerStrip = new TQZFooterStrip(this);
    m_footerStrip->hide();
    auto* model = GridModel();
    // Any change of rows, values or their arrangement can alter a sum, so all five signals lead to
    // the same slot.
    connect(model, &QAbstractItemModel::modelReset, this, &TQZNDBGrid::SumsChanged);
    connect(model, &QAbstractItemModel::rowsInserted, this, &TQZNDBGrid::SumsChanged);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &TQZNDBGrid::SumsChanged);
    connect(model, &QAbstractItemModel::dataChanged, this, &TQZNDBGrid::SumsChanged);
    connect(model, &QAbstractItemModel::layoutChanged, this, &TQZNDBGrid::SumsChanged);
    connect(model, &TQZDataSetModel::CurrentRowChanged, this, [this] {
        // Catches up on a repaint that SumsChanged held back. Before that, a row change during a
        // batch must not trigger it, hence the check of the controls.
        if (m_footersHeld && !(DataSet() && DataSet()->ControlsDisabled())) {
            m_footersHeld = false;
            m_footerStrip->update();
        }
    });
    // Moving, resizing or scrolling columns leaves the sums valid, so the strip is only repainted.
    auto strip = [this] { m_footerStrip->update(); };
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, strip);
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, strip);
    connect(horizontalHeader(), &QHeaderView::geometriesChanged, this, strip);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, strip);
}

TQZNDBGrid::~TQZNDBGrid() = default;

void TQZNDBGrid::SetFieldsData(TFieldsDataArray& records)
{
    // Only the address is kept: the array must outlive its use by the grid, and records changed in
    // place are seen at the next paint.
    m_fieldsData = &records;
    viewport()->update();
    m_footerStrip->update();
}

std::vector<const TFieldsData*> TQZNDBGrid::RecordsOf(const QString& fieldName) const
{
    // The pointers lead into the caller's array and hold only until that array is changed in size.
    std::vector<const TFieldsData*> out;
    if (!m_fieldsData || fieldName.isEmpty())
        return out;
    for (const TFieldsData& r : *m_fieldsData)
        if (r.FieldName == fieldName)
            out.push_back(&r);
    return out;
}

const TFieldsData* TQZNDBGrid::DecidingRecord(const QString& fieldName) const
{
    const std::vector<const TFieldsData*> records = RecordsOf(fieldName);
    // Of several records for one field the last one wins.
    return records.empty() ? nullptr : records.back();
}

// --- footer row ------------------------------------------------------------------------

void TQZNDBGrid::SetFooterRowCount(int rows)
{
    m_footerRowCount = std::max(0, rows);
    // Shows or hides the strip and recomputes the scroll range, both of which depend on the footer
    // height.
    updateGeometries();
    viewport()->update();
}

void TQZNDBGrid::SetSumListActive(bool on)
{
    m_sumListActive = on;
    // Switching changes what EnsureSums produces, either real totals or zeros, so the old results
    // must count as stale.
    SumsChanged();
}

void TQZNDBGrid::SetFooterColor(const QColor& color)
{
    m_footerColor = color;
    m_footerStrip->update();
}

int TQZNDBGrid::RowHeight() const
{
    return verticalHeader()->defaultSectionSize();
}

void TQZNDBGrid::SumsChanged()
{
    // Set before the early return below, so a footer value read during a batch is still computed
    // from the current rows.
    m_sumsDirty = true;
    // While the data set's controls do not follow it (a batch over its
    // rows), the footers are drawn once, when they follow it again.
    if (const TQZDataSet* ds = DataSet(); ds && ds->ControlsDisabled()) {
        m_footersHeld = true;
        return;
    }
    m_footerStrip->update();
}

void TQZNDBGrid::RecalculateFooters()
{
    SumsChanged();
}

void TQZNDBGrid::ColumnsRebuilt()
{
    // The sum items hold column indexes, which no longer fit once the columns have been rebuilt.
    RebuildSumItems();
}

void TQZNDBGrid::RebuildSumItems()
{
    // Builds one item for each sum or count footer and a map from column to item. A sum under
    // column 2 and a count under column 4 give items 0 and 1 with the map 2 to 0 and 4 to 1;
    // static texts get no item.
    m_sumItems.clear();
    m_itemOfColumn.clear();
    for (int c = 0; c < ColumnCount(); ++c) {
        const auto it = m_footers.constFind(ColumnFieldName(c));
        if (it == m_footers.constEnd())
            continue;
        TSumItem item;
        if (it->Kind == TFooterValueType::fvtSum) {
            item.Kind = TFooterValueType::fvtSum;
            // The summed field may differ from the one the footer stands under, so the item keeps
            // the column of the summed field.
            item.Column = ColumnOfField(it->SumFieldName);
        } else if (it->Kind == TFooterValueType::fvtCount) {
            item.Kind = TFooterValueType::fvtCount;
        } else {
            continue;
        }
        m_itemOfColumn.insert(c, int(m_sumItems.size()));
        m_sumItems.push_back(item);
    }
    SumsChanged();
}

void TQZNDBGrid::EnsureSums()
{
    if (!m_sumsDirty)
        return;
    // Cleared before the work, so further reads in the same paint reuse the result until
    // SumsChanged marks it again.
    m_sumsDirty = false;
    TQZDataSet* ds = DataSet();
    // With nothing to sum the items are zeroed, so totals of an earlier data set cannot show
    // through.
    if (!m_sumListActive || !ds || !ds->Active() || m_sumItems.empty()) {
        for (TSumItem& it : m_sumItems) {
            it.Value = 0;
            it.Exact = TQZDecimal();
            it.NonEmptyCount = 0;
        }
        return;
    }
    ++m_recalcCount;
    // The summed columns of a row are read together, once per row.
    std::vector<int> columns;
    // Maps a column to its place in `columns`, -1 when it is not summed. Items over columns 5, 2
    // and 5 give columns {5, 2}, with slot 0 for column 5 and slot 1 for column 2, so a column
    // summed twice is read once.
    std::vector<int> slotOf(size_t(std::max(0, ds->FieldCount())), -1);
    for (const TSumItem& it : m_sumItems)
        if (it.Column >= 0 && it.Column < ds->FieldCount() && slotOf[size_t(it.Column)] < 0) {
            slotOf[size_t(it.Column)] = int(columns.size());
            columns.push_back(it.Column);
        }
    std::vector<QVariant> values;
    int valuesRow = -1;
    // Hands out a reference into `values`, which is refilled when another row is asked for; a
    // value must therefore be used before the next row is requested. Reading row by row keeps this
    // to one fetch per row.
    RecalcSumItems(m_sumItems, ds->VisibleRowCount(), [&](int row, int col) -> const QVariant& {
        static const QVariant none;
        // A count item has no column to sum, and an unknown column has no slot; both get an empty
        // value.
        if (col < 0 || col >= int(slotOf.size()) || slotOf[size_t(col)] < 0)
            return none;
        if (row != valuesRow) {
            ds->RowValues(row, columns, values);
            valuesRow = row;
        }
        return values[size_t(slotOf[size_t(col)])];
    });
}

QString TQZNDBGrid::RawFooterText(int column)
{
    const auto spec = m_footers.constFind(ColumnFieldName(column));
    if (spec == m_footers.constEnd())
        return {};
    switch (spec->Kind) {
    case TFooterValueType::fvtStaticText: return spec->Text;
    case TFooterValueType::fvtSum:
    case TFooterValueType::fvtCount: {
        // With sums switched off or no open data set the cell is blank, not 0.
        if (!m_sumListActive || !DataSetActive())
            return {};
        EnsureSums();
        const int i = m_itemOfColumn.value(column, -1);
        // A footer added to m_footers after the last RebuildSumItems has no item yet and shows
        // nothing.
        if (i < 0)
            return {};
        const TSumItem& item = m_sumItems[size_t(i)];
        if (spec->Kind == TFooterValueType::fvtCount)
            return FormatCountText(spec->CountFormat, item.Value);
        // The text comes from the exact decimal total, not from the double in Value, so binary
        // rounding does not show in the footer.
        const QString text = item.Exact.ToString();
        // The display format is that of the summed field, which need not be the field the footer
        // stands under.
        const TQZField* summed = ColumnField(item.Column);
        if (summed && summed->IsNumeric() && !summed->DisplayFormat().isEmpty())
            return FormatDecimalText(text, summed->DisplayFormat());
        return text;
    }
    default: return {};
    }
}

QString TQZNDBGrid::FooterDisplayText(int column)
{
    QString text = RawFooterText(column);
    // The matching records apply in order, each re-rounding the text left by the one before. Only
    // numeric records ("N") that name a number of footer decimals take part.
    for (const TFieldsData* r : RecordsOf(ColumnFieldName(column)))
        if (!r->FooterDecimals.isEmpty() && r->TypeCode == QLatin1String("N") && !text.isEmpty())
            text = ReRoundFooterText(text, r->FooterDecimals, r->FooterRoundRule);
    return text;
}

double TQZNDBGrid::FooterValue(int column)
{
    // Returns the plain total, without the display format and re-rounding of FooterDisplayText; a
    // column without a sum or count gives 0.
    const int i = m_itemOfColumn.value(column, -1);
    if (i < 0 || !m_sumListActive)
        return 0.0;
    EnsureSums();
    return m_sumItems[size_t(i)].Value;
}

QRect TQZNDBGrid::FooterCellRect(int column) const
{
    if (m_footerRowCount <= 0 || !ColumnVisible(column))
        return {};
    const int x = horizontalHeader()->sectionViewportPosition(column);
    const int w = horizontalHeader()->sectionSize(column);
    // The strip's position is added, so the result is in the grid's coordinates and covers the
    // first footer row only.
    return QRect(m_footerStrip->x() + x, m_footerStrip->y(), std::max(0, w - 1), std::max(0, RowHeight() - 1));
}

void TQZNDBGrid::PaintFooterCell(QPainter& painter, const QRect& rect, int column)
{
    const QColor brush =
        m_footerColor.isValid() ? m_footerColor : viewport()->palette().color(QPalette::Base);
    const QColor ink = palette().color(QPalette::Text);
    const QString text = FooterDisplayText(column);
    const auto spec = m_footers.constFind(ColumnFieldName(column));
    const Qt::Alignment align = spec != m_footers.constEnd() ? spec->Alignment : Qt::AlignLeft;
    painter.save();
    // Keeps a text wider than its column from running into the neighbouring cells.
    painter.setClipRect(rect);
    painter.setFont(font());
    painter.fillRect(rect, brush);
    painter.setPen(ink);
    painter.drawText(rect.adjusted(2, 0, -2, 0), int(align | Qt::AlignVCenter | Qt::TextSingleLine), text);
    if (const TFieldsData* r = DecidingRecord(ColumnFieldName(column))) {
        if (r->LedgerCell) {
            bool hasValue = false;
            // Starts from the text already drawn, so the ledger digits show the same rounding;
            // DrawLedgerCell then fills the cell and covers that text.
            const TLedgerAmount amount = LedgerAmountOfFooter(text, &hasValue);
            DrawLedgerCell(painter, rect, brush, ink, amount, hasValue, ColumnWidth(column), r->LedgerDigits);
        } else if (!r->SumField.isEmpty()) {
            painter.fillRect(rect, brush); // the value stays, the cell is blank
        }
    }
    painter.restore();
    // Called after the restore, so the handler works without this cell's clip and pen. It gets the
    // text even when the cell was left blank.
    if (OnDrawFooterCell)
        OnDrawFooterCell(this, painter, rect, column, text);
}

// --- cells -------------------------------------------------------------------------------

void TQZNDBGrid::DrawColumnCell(QPainter& painter, const QRect& rect, TQZField* field, int row, TGridDrawState,
                                const TCellCanvas& canvas)
{
    // Draws only columns whose deciding record asks for a ledger cell; for others it does nothing.
    if (const TFieldsData* r = DecidingRecord(field->FieldName()); r && r->LedgerCell) {
        // The value is read for the row being painted, because the field itself stands on the
        // current record.
        const QVariant v = DataSet()->RowValue(row, field->Index());
        DrawLedgerCell(painter, rect, canvas.Brush, canvas.FontColor, LedgerAmountOfValue(v),
                       !field->TextOf(v).isEmpty(), rect.width(), r->LedgerDigits);
    }
}

void TQZNDBGrid::paintEvent(QPaintEvent* event)
{
    // The records are painted first; the empty rows are then added below them with a painter of
    // their own.
    TQZGridView::paintEvent(event);
    if (!FullHeightRows)
        return;
    QPainter p(viewport());
    PaintEmptyRows(p);
}

void TQZNDBGrid::PaintEmptyRows(QPainter& painter)
{
    const int rows = GridModel()->rowCount();
    const int h = RowHeight();
    // Starts right under the last record, or at the top when there is none; it is negative or
    // beyond the limit when that record is scrolled out.
    int y = rows > 0 ? rowViewportPosition(rows - 1) + rowHeight(rows - 1) : 0;
    const int limit = viewport()->height() - FooterHeight();
    // Title and record rows and the empty rows make at most 100 rows.
    const int firstShown = rows > 0 ? std::max(0, rowAt(0)) : 0;
    // One of the 100 rows is the title. With 120 records and record 110 at the top, 10 are counted
    // as shown and 89 empty rows remain.
    int room = 99 - std::max(0, rows - firstShown);
    const QColor brush = viewport()->palette().color(QPalette::Base);
    const QColor ink = palette().color(QPalette::Text);
    QStyleOptionViewItem opt;
    opt.initFrom(this);
    const QColor lines =
        QColor::fromRgba(static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &opt, this)));
    const QHeaderView* header = horizontalHeader();
    painter.setFont(font());
    // The last empty row is cut at the footer, not drawn on under it.
    painter.save();
    // Intersects with the clip already set, so painting never reaches outside the region the
    // caller allowed.
    painter.setClipRect(QRect(0, 0, viewport()->width(), std::max(0, limit)), Qt::IntersectClip);
    for (; room > 0 && y < limit; --room, y += h) {
        for (int v = 0; v < header->count(); ++v) {
            const int c = header->logicalIndex(v);
            if (header->isSectionHidden(c))
                continue;
            const int x = header->sectionViewportPosition(c);
            const int w = header->sectionSize(c);
            const QRect cell(x, y, std::max(0, w - 1), std::max(0, h - 1));
            painter.fillRect(cell, brush);
            // The cell gets the ledger's column lines but no digits, so the account book look goes
            // on below the last record.
            if (const TFieldsData* r = DecidingRecord(ColumnFieldName(c)); r && r->LedgerCell)
                DrawLedgerCell(painter, cell, brush, ink, {}, false, ColumnWidth(c), r->LedgerDigits);
            if (showGrid()) {
                painter.setPen(lines);
                painter.drawLine(x + w - 1, y, x + w - 1, y + h - 1);
                painter.drawLine(x, y + h - 1, x + w - 1, y + h - 1);
            }
        }
    }
    painter.restore();
}

void TQZNDBGrid::updateGeometries()
{
    // The base class lays out for the whole viewport; it has to run first, because the scroll
    // range it sets is corrected below.
    TQZGridView::updateGeometries();
    const int fh = FooterHeight();
    m_footerStrip->setVisible(fh > 0);
    if (fh <= 0)
        return;
    const QRect vg = viewport()->geometry();
    // The strip covers the bottom of the viewport and is never taller than it.
    m_footerStrip->setGeometry(vg.left(), vg.top() + std::max(0, vg.height() - fh), vg.width(), std::min(fh, vg.height()));
    m_footerStrip->raise();
    // The records scroll in the part of the viewport above the footer.
    const int room = std::max(0, vg.height() - fh);
    QScrollBar* sb = verticalScrollBar();
    // With 1000 pixels of rows, a viewport of 400 and a footer of 20, room is 380 and the maximum
    // 620. A range based on the full 400 would end at 600 and leave the last 20 pixels under the
    // strip.
    const int maximum = std::max(0, verticalHeader()->length() - room);
    if (sb->maximum() != maximum || sb->pageStep() != room) {
        sb->setPageStep(room);
        sb->setRange(0, maximum);
    }
    m_footerStrip->update();
}

void TQZNDBGrid::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    TQZGridView::scrollTo(index, hint);
    if (!index.isValid() || FooterHeight() <= 0)
        return;
    // The base class takes a row behind the footer as visible. A row ending at 395 with room for
    // 380 is scrolled 15 pixels further.
    const int bottom = rowViewportPosition(index.row()) + rowHeight(index.row());
    const int room = viewport()->height() - FooterHeight();
    if (bottom > room)
        verticalScrollBar()->setValue(verticalScrollBar()->value() + bottom - room);
}

// --- layout ----------------------------------------------------------------------------------

bool TQZNDBGrid::LayoutOn() const
{
    // The table name is put into the SQL as text, since it cannot be bound to a "?", so it must
    // pass the identifier check; without a form name there is no key for the rows.
    return !FormName.isEmpty() && IsSafeIdentifier(LayoutTable.toUpper());
}

QString TQZNDBGrid::OwnRows() const
{
    // The three markers are filled by OwnValues in the same order: user, form, grid. Both must
    // change together.
    return QStringLiteral("USE_ID = ? AND FORM_NAME = ? AND DBGRID_NAME = ?");
}

QVariantList TQZNDBGrid::OwnValues() const
{
    return {UserID, FormName, GridName()};
}

int TQZNDBGrid::CachedIndex(const QString& fieldName) const
{
    // The index serves all three lists of m_current, which are kept parallel.
    return fieldName.isEmpty() ? -1 : int(m_current.Names.indexOf(fieldName));
}

void TQZNDBGrid::ReleaseLists()
{
    // With the flag cleared, resizes, moves and saves do nothing until the layout has been read
    // again.
    m_cacheExists = false;
    m_current = {};
    m_loaded = {};
}

void TQZNDBGrid::ReadRows(bool orderByFieldOrder, int limit)
{
    // Every opening of every window reads its grids' layouts: the user's
    // rows of the layout table are read once per session (and again after
    // a layout has been saved), in each grid's order.
    const QString table = LayoutTable.toUpper();
    // The result columns are read by position below: 0 form, 1 grid, 2 width, 3 field, and 4 the
    // order, which is selected only when m_useFieldOrder is on.
    const QString sql = QStringLiteral("SELECT FORM_NAME, DBGRID_NAME, FIELD_WIDTH, FIELD_NAME%1 FROM %2 WHERE USE_ID = ? "
                                       "ORDER BY FORM_NAME, DBGRID_NAME, %3")
                            .arg(m_useFieldOrder ? QStringLiteral(", FIELD_ORDER") : QString(), table,
                                 orderByFieldOrder ? QStringLiteral("FIELD_ORDER") : QStringLiteral("FIELD_NAME"));
    const auto rows = SessionRows(AliasDataBase(DatabaseName), sql, {UserID}, {table});
    const QString grid = GridName();
    // Appends to both lists, so the callers empty them first. A negative limit means no limit;
    // otherwise reading stops once that many names are taken.
    for (int r = 0; r < rows->Count() && (limit < 0 || m_current.Names.size() < limit); ++r) {
        if (rows->Value(r, 0).toString() != FormName || rows->Value(r, 1).toString() != grid)
            continue;
        const QString name = rows->Text(r, 3);
        // When a field is stored twice the first row in the sort order counts.
        if (name.isEmpty() || m_current.Names.contains(name))
            continue;
        const QString width = rows->Text(r, 2);
        m_current.Names << name;
        m_current.Widths << width;
        // Both copies start equal; m_current then follows the user, while m_loaded stays as the
        // base for comparison in SaveColumnSetting.
        m_loaded.Names << name;
        m_loaded.Widths << width;
        if (m_useFieldOrder) {
            const QString order = NormalisedOrder(rows->Text(r, 4));
            m_current.Orders << order;
            m_loaded.Orders << order;
        } else {
            // Empty orders keep the lists parallel, so one index fits names, widths and orders.
            m_current.Orders << QString();
            m_loaded.Orders << QString();
        }
    }
}

void TQZNDBGrid::LoadColumnSettings()
{
    if (!LayoutOn())
        return;
    // A cache that turned out empty is read again at the next call.
    if (m_cacheExists && !m_current.IsEmpty())
        return; // read once per window
    m_cacheExists = true;
    m_current = {};
    m_loaded = {};
    ReadRows(false, -1);
}

void TQZNDBGrid::SetupColumns()
{
    // The call after a finished setup only clears the flag and leaves the columns as they are; the
    // one after that runs the whole setup again.
    if (m_columnsSetUp) {
        m_columnsSetUp = false;
        return;
    }
    // Switched off while widths are set here, so that ColWidthsChanged does not record them as
    // changes by the user.
    m_colWidthChange = false;
    const TFieldsDataArray empty;
    const TFieldsDataArray& records = m_fieldsData ? *m_fieldsData : empty;
    // Titles, visibility and footers. A later record of a field decides.
    m_footers.clear();
    for (const TFieldsData& r : records) {
        const int col = ColumnOfField(r.FieldName);
        // The column must carry exactly the record's name, because the footer and layout lookups
        // compare names with case.
        if (col < 0 || ColumnFieldName(col) != r.FieldName)
            continue;
        ColumnField(col)->SetDisplayLabel(r.DisplayLabel);
        // A display width of -1 sets the width to 0 and hides the column, while -2 hides it and
        // keeps its width.
        if (r.DisplayWidth == -1) {
            SetColumnWidth(col, 0);
            SetColumnVisible(col, false);
        } else if (r.DisplayWidth == -2) {
            SetColumnVisible(col, false);
        } else {
            SetColumnVisible(col, r.Visible);
        }
        TFooterSpec spec;
        if (r.Footer == QLatin1String("@Sum")) {
            spec.Kind = TFooterValueType::fvtSum;
            // Without a sum field of its own the footer sums the column it stands under.
            spec.SumFieldName = r.SumField.isEmpty() ? r.FieldName : r.SumField;
            spec.Alignment = Qt::AlignRight;
        } else if (r.Footer == QLatin1String("@Count")) {
            spec.Kind = TFooterValueType::fvtCount;
            spec.CountFormat = r.CountFormat;
            spec.Alignment = Qt::AlignRight;
        } else if (!r.Footer.isEmpty()) {
            spec.Kind = TFooterValueType::fvtStaticText;
            spec.Text = r.Footer;
            spec.Alignment = r.TypeCode == QLatin1String("N") ? Qt::AlignRight : Qt::AlignLeft;
        }
        // A later record without a footer also removes the one an earlier record of the same field
        // had set.
        if (spec.Kind != TFooterValueType::fvtNon)
            m_footers.insert(r.FieldName, spec);
        else
            m_footers.remove(r.FieldName);
    }
    if (ColumnCount() >= 2) {
        if (LayoutOn()) {
            if (!m_cacheExists || m_current.IsEmpty()) {
                m_cacheExists = true;
                m_current = {};
                m_loaded = {};
                // At most as many names are taken as the grid has columns, in the saved column
                // order when orders are in use.
                ReadRows(m_useFieldOrder, ColumnCount());
            }
            // The user's saved widths: a column saved 10 pixels wide or
            // narrower is hidden, unless it carries a sum or a count.
            for (const TFieldsData& r : records) {
                // A column the records hide is not brought back by a saved width.
                if (!r.Visible)
                    continue;
                const int col = ColumnOfField(r.FieldName);
                const int i = CachedIndex(r.FieldName);
                if (col < 0 || i < 0 || ColumnFieldName(col) != r.FieldName)
                    continue;
                // Rounded to whole pixels before the test: "10.4" counts as 10 and hides the
                // column, "10.6" counts as 11 and shows it.
                const long pixels = std::lround(MoneyTextToFloat(m_current.Widths[i]));
                if (pixels > 10) {
                    SetColumnVisible(col, true);
                } else if (HasSumOrCountFooter(r)) {
                    // Width 0 but still visible, so the column keeps its place among the visible
                    // ones.
                    SetColumnWidth(col, 0);
                    SetColumnVisible(col, true);
                } else {
                    SetColumnWidth(col, 0);
                    SetColumnVisible(col, false);
                }
            }
        }
        // Runs a second time because a saved width above may have shown a column again that the
        // window hides with -1 or -2.
        for (const TFieldsData& r : records) {
            const int col = ColumnOfField(r.FieldName);
            if (col < 0 || ColumnFieldName(col) != r.FieldName)
                continue;
            if (r.DisplayWidth == -1) {
                SetColumnWidth(col, 0);
                SetColumnVisible(col, false);
            } else if (r.DisplayWidth == -2) {
                SetColumnVisible(col, false);
            }
            ColumnField(col)->SetDisplayLabel(r.DisplayLabel);
        }
    }
    // Comes after the footers are complete, since the items are built from m_footers and the
    // present column indexes.
    RebuildSumItems();
    m_columnsSetUp = true;
    m_colWidthChange = true;
}

void TQZNDBGrid::AddCachedColumn(int column)
{
    m_current.Names << ColumnFieldName(column);
    m_current.Widths << QString::number(LayoutPixels(ColumnWidth(column)));
    m_current.Orders << QString::number(ColumnPosition(column));
    // Placeholders that keep m_loaded as long as m_current. The real field name is not found in
    // m_loaded, so SaveColumnSetting takes the column as new and writes it.
    m_loaded.Names << QStringLiteral("1");
    m_loaded.Widths << QStringLiteral("1");
    m_loaded.Orders << QStringLiteral("1");
}

bool TQZNDBGrid::HiddenByWindow(int column) const
{
    // One record with -1 or -2 is enough here, even when a later record of the field says
    // otherwise.
    for (const TFieldsData* r : RecordsOf(ColumnFieldName(column)))
        if (r->DisplayWidth == -1 || r->DisplayWidth == -2)
            return true;
    return false;
}

void TQZNDBGrid::ColWidthsChanged()
{
    if (!m_cacheExists || !DataSetActive() || !m_colWidthChange)
        return;
    for (int c = 0; c < ColumnCount(); ++c) {
        const int i = CachedIndex(ColumnFieldName(c));
        const int pixels = LayoutPixels(ColumnWidth(c));
        const int chars = PixelsToChars(pixels);
        if (i < 0) {
            // A column without a cached entry is added, unless the window hides it; such a column
            // must not enter the user's layout.
            if (!HiddenByWindow(c))
                AddCachedColumn(c);
        } else if (std::abs(CharsOfText(m_current.Widths[i]) - chars) >= 2 || chars <= 10) {
            // Small shifts are ignored: with 20 characters cached, 21 changes nothing and 22 is
            // taken over. At 10 characters or fewer each change is kept.
            m_current.Widths[i] = QString::number(pixels);
        }
    }
}

void TQZNDBGrid::ColumnMoved()
{
    if (!m_useFieldOrder || !m_cacheExists)
        return;
    // All columns are renumbered, because moving one shifts the positions of others.
    for (int c = 0; c < ColumnCount(); ++c) {
        const int i = CachedIndex(ColumnFieldName(c));
        if (i < 0) {
            if (!HiddenByWindow(c))
                AddCachedColumn(c);
        } else
            m_current.Orders[i] = QString::number(ColumnPosition(c));
    }
}

void TQZNDBGrid::SaveColumnSetting()
{
    // After a restore the rows have just been deleted, and a save would write them back.
    if (!LayoutOn() || m_layoutRestored || !m_cacheExists)
        return;
    // With fewer than two cached columns nothing is written; the lists are dropped.
    if (m_current.Names.size() < 2) {
        ReleaseLists();
        return;
    }
    const QString table = LayoutTable.toUpper();
    const QString orderColumn = m_useFieldOrder ? QStringLiteral(", FIELD_ORDER") : QString();
    for (int i = 0; i < m_current.Names.size(); ++i) {
        const QString& name = m_current.Names[i];
        if (name.isEmpty())
            continue;
        const QString& width = m_current.Widths[i];
        const QString& order = m_current.Orders[i];
        const int li = int(m_loaded.Names.indexOf(name));
        // Everything is written when fewer than two rows were loaded, and so is a column that was
        // not among them. Otherwise the same limits as in ColWidthsChanged decide, and then the
        // order.
        bool write = m_loaded.Names.size() < 2 || li < 0;
        if (!write) {
            const int chars = CharsOfText(width);
            write = std::abs(CharsOfText(m_loaded.Widths[li]) - chars) >= 2 || chars <= 10;
            if (!write && m_useFieldOrder)
                write = order != m_loaded.Orders[li];
        }
        if (!write)
            continue;
        QVariantList key = OwnValues();
        key << name;
        // Looks at the row as it is in the table now, which decides between insert, update and no
        // write.
        auto q = OpenQuery(DatabaseName,
                           QStringLiteral("SELECT FIELD_WIDTH%1 FROM %2 WHERE %3 AND FIELD_NAME = ?")
                               .arg(orderColumn, table, OwnRows()),
                           key);
        if (!q->isValid()) {
            QVariantList values = key;
            values << IntValue(width);
            if (m_useFieldOrder)
                values << IntValue(order);
            // A failed write is tried again at the next save.
            ExecSQL(DatabaseName,
                    QStringLiteral("INSERT INTO %1 (USE_ID, FORM_NAME, DBGRID_NAME, FIELD_NAME, FIELD_WIDTH%2) "
                                   "VALUES (?, ?, ?, ?, ?%3)")
                        .arg(table, orderColumn, m_useFieldOrder ? QStringLiteral(", ?") : QString()),
                    values);
            continue;
        }
        // Compared as text with the cached values; an equal row costs no update.
        const bool same = FieldText(*q, 0) == width && (!m_useFieldOrder || FieldText(*q, 1) == order);
        // Lets go of the query before the same row is updated.
        q.reset();
        if (same)
            continue;
        QVariantList values{IntValue(width)};
        if (m_useFieldOrder)
            values << IntValue(order);
        // The key values come last, because the markers of the WHERE part follow those of the SET
        // part.
        values << key;
        ExecSQL(DatabaseName,
                QStringLiteral("UPDATE %1 SET FIELD_WIDTH = ?%2 WHERE %3 AND FIELD_NAME = ?")
                    .arg(table, m_useFieldOrder ? QStringLiteral(", FIELD_ORDER = ?") : QString(), OwnRows()),
                values);
    }
    // The next setup reads the layout again and compares against what is then stored.
    ReleaseLists();
}

void TQZNDBGrid::DeleteHiddenField(const QString& fieldName)
{
    if (!LayoutOn())
        return;
    QVariantList values = OwnValues();
    values << fieldName;
    // Removes this field's row for the current user and grid only; the cached lists stay as they
    // are.
    if (!ExecSQL(DatabaseName,
                 QStringLiteral("DELETE FROM %1 WHERE %2 AND FIELD_NAME = ?").arg(LayoutTable.toUpper(), OwnRows()),
                 values))
        ShowMsg(QStringLiteral("隐藏字段删除过程发生错误"));
}

void TQZNDBGrid::RestoreDefaultLayout()
{
    if (!LayoutOn())
        return;
    if (!AskYesNo(QStringLiteral("是否恢复默认显示设置")))
        return;
    if (ExecSQL(DatabaseName, QStringLiteral("DELETE FROM %1 WHERE %2").arg(LayoutTable.toUpper(), OwnRows()),
                OwnValues())) {
        ShowMsg(QStringLiteral("请关闭窗口后再重新打开"));
        // Blocks SaveColumnSetting from here on, so closing the window does not store the old
        // layout again.
        m_layoutRestored = true;
    } else {
        ShowMsg(QStringLiteral("恢复默认显示设置过程发生错误"));
    }
    // Done after a failed delete too, so later resizes are no longer recorded against the old
    // lists.
    ReleaseLists();
}

void TQZNDBGrid::RestoreDefaultLayoutAll()
{
    if (!LayoutOn())
        return;
    // The condition leaves out the user, so the layouts of all users for this grid are deleted,
    // and no question is asked first.
    if (ExecSQL(DatabaseName,
                QStringLiteral("DELETE FROM %1 WHERE FORM_NAME = ? AND DBGRID_NAME = ?").arg(LayoutTable.toUpper()),
                {FormName, GridName()})) {
        m_layoutRestored = true;
        // Lets the next SetupColumns do its full work at once instead of only clearing the flag.
        m_columnsSetUp = false;
    } else {
        ShowMsg(QStringLiteral("恢复默认显示设置过程发生错误"));
    }
    ReleaseLists();
}
