#pragma once
// The list grid of nearly every window: column titles, visibility and footers
// from the window's field definitions; a column layout (widths, hidden
// columns and, where the window wants it, the order) kept per user, per
// window and per grid in a layout table, loaded when the list opens and saved
// when the window closes; the restoring of the default layout; footer sums
// and counts under the columns; ledger money cells; empty ruled rows down to
// the footer.
#include "QZFooterUnit.h"
#include "QZGridLinkUnit.h"
#include "QZGridViewUnit.h"
#include "QZQueryUnit.h"

#include <vector>

class TQZNDBGrid;
class TQZFooterStrip;

using TDrawFooterCellEvent =
    std::function<void(TQZNDBGrid* sender, QPainter& painter, const QRect& rect, int column, const QString& text)>;

class TQZNDBGrid : public TQZGridView, public IQZNDBGrid {
    Q_OBJECT
public:
    explicit TQZNDBGrid(QWidget* parent = nullptr);
    ~TQZNDBGrid() override;

    // --- set by the window before its query opens ---------------------------------
    // The window's name; empty switches the per-user layout off.
    QString FormName;
    // The layout table of this list (a name of letters, digits and "_").
    QString LayoutTable;
    // The database alias the layout statements run on.
    QString DatabaseName = kDataBaseAlias;
    // The logged-on user's USE_ID.
    QString UserID;
    // The rows carry FIELD_ORDER and the column order is kept too.
    bool UseFieldOrder() const override { return m_useFieldOrder; }
    void SetUseFieldOrder(bool on) { m_useFieldOrder = on; }
    // Empty rows below the last record, ruled down to the footer.
    bool FullHeightRows = false;
    // The grid component's name (DBGRID_NAME) is its objectName().

    // The window's field definitions, kept by reference.
    void SetFieldsData(TFieldsDataArray& records);
    TFieldsDataArray* FieldsData() const { return m_fieldsData; }

    // --- footer row (off until the window sets a row count and activates the sums) ---
    int FooterRowCount() const { return m_footerRowCount; }
    void SetFooterRowCount(int rows);
    bool SumListActive() const { return m_sumListActive; }
    void SetSumListActive(bool on);
    QColor FooterColor() const { return m_footerColor; }
    void SetFooterColor(const QColor& color);
    TDrawFooterCellEvent OnDrawFooterCell;
    // The footer text of a column as drawn (sums and counts as of now,
    // numeric texts re-rounded by the column's footer decimals).
    QString FooterDisplayText(int column);
    // The footer value of a column (0 for a text footer).
    double FooterValue(int column);
    // How many times the footer values have been computed.
    int FooterRecalcCount() const { return m_recalcCount; }
    // The rectangle of a column's footer cell in the grid's own coordinates
    // (empty without a footer row or for a hidden column).
    QRect FooterCellRect(int column) const;

    // --- layout ------------------------------------------------------------------------
    void LoadColumnSettings() override;
    void SetupColumns() override;
    void DeleteHiddenField(const QString& fieldName) override;
    void SaveColumnSetting();
    // This user's default layout, after asking.
    void RestoreDefaultLayout();
    // Every user's default layout, without asking.
    void RestoreDefaultLayoutAll();
    bool ColumnsSetUp() const { return m_columnsSetUp; }
    void ClearColumnsSetUp() override { m_columnsSetUp = false; }
    bool LayoutRestored() const { return m_layoutRestored; }
    // Width tracking of the user's changes.
    bool ColWidthChange() const { return m_colWidthChange; }
    void SetColWidthChange(bool on) override { m_colWidthChange = on; }
    // The current layout lists (null once released).
    TQZGridLayoutRows* LayoutRows() override { return m_cacheExists ? &m_current : nullptr; }

    // --- for the query -------------------------------------------------------------------
    QWidget* GridWidget() override { return this; }
    bool FooterSumsActive() const override { return m_sumListActive && m_footerRowCount > 0; }
    void RecalculateFooters() override;

    // Keeps the row clear of the footer row as well.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

    // Draws the footer cell of a column (the footer strip calls it).
    void PaintFooterCell(QPainter& painter, const QRect& rect, int column);

protected:
    void DrawColumnCell(QPainter& painter, const QRect& rect, TQZField* field, int row, TGridDrawState state,
                        const TCellCanvas& canvas) override;
    void ColumnsRebuilt() override;
    void ColWidthsChanged() override;
    void ColumnMoved() override;
    void updateGeometries() override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct TFooterSpec {
        TFooterValueType Kind = TFooterValueType::fvtNon;
        QString SumFieldName; // the field summed (the column's own when empty in the record)
        QString CountFormat;
        QString Text;
        Qt::Alignment Alignment = Qt::AlignLeft;
    };
    // The records of a field, in array order.
    std::vector<const TFieldsData*> RecordsOf(const QString& fieldName) const;
    // The record that decides how a field is drawn: its last one.
    const TFieldsData* DecidingRecord(const QString& fieldName) const;
    bool LayoutOn() const;
    QString GridName() const { return objectName(); }
    // The grid's own rows: the condition and its values.
    QString OwnRows() const;
    QVariantList OwnValues() const;
    void ReadRows(bool orderByFieldOrder, int limit);
    void AddCachedColumn(int column);
    // The window hides the column itself (width -1 or -2): the user's layout
    // does not take it in, so that a saved width never makes it visible.
    bool HiddenByWindow(int column) const;
    int CachedIndex(const QString& fieldName) const;
    void ReleaseLists();
    void RebuildSumItems();
    void EnsureSums();
    QString RawFooterText(int column);
    void SumsChanged();
    void PaintEmptyRows(QPainter& painter);
    int RowHeight() const;
    int FooterHeight() const { return m_footerRowCount > 0 ? m_footerRowCount * RowHeight() : 0; }

    TFieldsDataArray* m_fieldsData = nullptr;
    bool m_useFieldOrder = false;
    bool m_colWidthChange = false;
    bool m_columnsSetUp = false;
    bool m_layoutRestored = false;
    // The six lists: the current names, widths and orders, and the values as read.
    bool m_cacheExists = true;
    TQZGridLayoutRows m_current;
    TQZGridLayoutRows m_loaded;

    int m_footerRowCount = 0;
    bool m_sumListActive = false;
    QColor m_footerColor;
    QHash<QString, TFooterSpec> m_footers; // by field name
    std::vector<TSumItem> m_sumItems;
    QHash<int, int> m_itemOfColumn;        // column -> index in m_sumItems
    bool m_sumsDirty = true;
    bool m_footersHeld = false; // a change of the sums waits for the controls to follow again
    int m_recalcCount = 0;
    TQZFooterStrip* m_footerStrip = nullptr;
};
