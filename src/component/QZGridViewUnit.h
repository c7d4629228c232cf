#pragma once
// What the two data grids share: a table view on a data source through the
// data-set model (which copies no rows), one column per field of the data
// set, the current row kept in step with the data set's current record, the
// cell drawing (the window's per-cell attributes first, then the text with
// an empty date drawn blank, then the grid's own additions), and the focus
// colour.
#include "QZDataLink.h"
#include "QZDataSetModel.h"
#include "QZGridCellUnit.h"

#include <QHash>
#include <QPointer>
#include <QTableView>

#include <functional>

class TQZGridView;

// Raised before each data cell is drawn: the window may set the brush and the
// font for this field and row (read the row's values with
// DataSet()->RowValue(row, field->Index())).
using TApplyCellAttrEvent =
    std::function<void(TQZGridView* sender, TQZField* field, int row, TCellCanvas& canvas, TGridDrawState state)>;
// Raised after the cell's text has been drawn.
using TDrawDataCellEvent = std::function<void(TQZGridView* sender, QPainter& painter, const QRect& rect,
                                              TQZField* field, int row, TGridDrawState state)>;

class TQZGridView : public QTableView {
    Q_OBJECT
    // For the data source, which dresses the controls of its form.
    Q_PROPERTY(quint32 Color READ Color WRITE SetColor)
    Q_PROPERTY(quint32 ExitColor READ ExitColor WRITE SetExitColor)
    Q_PROPERTY(quint32 ColorOnFocus READ ColorOnFocus WRITE SetColorOnFocus)
public:
    explicit TQZGridView(QWidget* parent = nullptr);
    ~TQZGridView() override;

    TQZBaseDataSource* DataSource() const { return m_source; }
    virtual void SetDataSource(TQZBaseDataSource* source);
    TQZDataSet* DataSet() const { return m_model.DataSet(); }
    TQZDataSetModel* GridModel() { return &m_model; }
    // The data set is open.
    bool DataSetActive() const { return DataSet() && DataSet()->Active(); }

    TApplyCellAttrEvent OnApplyCellAttr;
    TDrawDataCellEvent OnDrawDataCell;

    // Focus colour (TColor values); off unless FocusColorChange is set.
    quint32 ColorOnFocus() const { return m_focusColor.ColorOnFocus; }
    void SetColorOnFocus(quint32 color) { m_focusColor.ColorOnFocus = color; }
    bool FocusColorChange() const { return m_focusColor.FocusColorChange; }
    void SetFocusColorChange(bool on) { m_focusColor.FocusColorChange = on; }
    quint32 ExitColor() const { return m_focusColor.ExitColor(); }
    void SetExitColor(quint32 color) { m_focusColor.SetExitColor(color); }
    quint32 Color() const { return TGridFocusColor::Color(this); }
    void SetColor(quint32 color) { TGridFocusColor::SetColor(this, color); }
    // The background of the column titles (a TColor).
    void SetTitleColor(quint32 color);

    // --- columns: one per field, in the data set's field order ---------------
    int ColumnCount() const { return m_model.columnCount(); }
    TQZField* ColumnField(int column) const { return m_model.FieldAt(column); }
    QString ColumnFieldName(int column) const;
    // The column of a field, -1 when the data set has no such field.
    int ColumnOfField(const QString& fieldName) const { return m_model.ColumnOf(fieldName); }
    // Width in pixels; a hidden column keeps the width it would show.
    int ColumnWidth(int column) const;
    void SetColumnWidth(int column, int pixels);
    bool ColumnVisible(int column) const;
    void SetColumnVisible(int column, bool visible);
    // The column's place on screen (0 = first), hidden columns counted.
    int ColumnPosition(int column) const;

    // Widths come in characters of the original, a double-byte character
    // counting two. On screen a character is as wide as a digit of this
    // grid's fonts, or as their capital letters on average, or half an
    // ideograph, whichever is widest; a column takes half a character more
    // and the margins of its cells and title, so that values of the width
    // fit whatever the font, and is never narrower than its title.
    double CharWidth() const;
    int CharsToPixels(int chars) const;
    // The per-user layout rows keep widths in the original's pixels, 6.25 to
    // a character, whatever the screen: round(pixels x 0.16) gives the
    // characters back (rounded to the nearest, ties to even).
    static int PixelsToChars(double layoutPixels);
    // The layout pixels of a width on screen, and the characters it shows.
    int LayoutPixels(int screenPixels) const;
    int ColumnChars(int column) const { return PixelsToChars(LayoutPixels(ColumnWidth(column))); }
    // The pixels a column needs to show a title whole.
    int TitlePixels(const QString& title) const;

    // Runs OnApplyCellAttr.
    virtual void ApplyCellAttr(TQZField* field, int row, TCellCanvas& canvas, TGridDrawState state);
    // Draws one data cell (the delegate calls it).
    void PaintDataCell(QPainter& painter, const QRect& rect, int row, int column, TGridDrawState state);

protected:
    // Takes the columns' titles, widths and visibility from the fields again
    // (a column keeps its own width and visibility unless its field's changed).
    void RebuildColumns();
    // The grid's own step after the text and OnDrawDataCell.
    virtual void DrawColumnCell(QPainter& painter, const QRect& rect, TQZField* field, int row,
                                TGridDrawState state, const TCellCanvas& canvas);
    // The columns were built again from the data set's fields.
    virtual void ColumnsRebuilt() {}
    // The user changed column widths or moved a column.
    virtual void ColWidthsChanged() {}
    virtual void ColumnMoved() {}
    // The data source's data set changed state (opened, closed, editing).
    virtual void DataSetStateChanged() {}

    // Program-driven column changes are not the user's.
    bool Syncing() const { return m_syncing > 0; }
    struct TSyncGuard {
        explicit TSyncGuard(TQZGridView* g) : grid(g) { ++grid->m_syncing; }
        ~TSyncGuard() { --grid->m_syncing; }
        TQZGridView* grid;
    };

    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;

private:
    // What a column keeps over the model's resets: its own width and
    // visibility, and the field's values when they were last taken, so that
    // a change of the field (by the program) wins over the column's own.
    struct TColumnState {
        int Width = 0;
        bool Visible = true;
        int FieldWidth = -1;
        bool FieldVisible = true;
        QString FieldLabel;
    };
    void FollowDataSet(int row);
    void SectionResized(int logical, int oldSize, int newSize);

    TQZDataSetModel m_model{nullptr};
    QPointer<TQZBaseDataSource> m_source;
    QMetaObject::Connection m_sourceConns[2];
    QHash<QString, TColumnState> m_columns;
    TGridFocusColor m_focusColor;
    int m_syncing = 0;
    bool m_following = false;
    friend struct TSyncGuard;
};
