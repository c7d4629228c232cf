#pragma once
// A data set seen as a table model, for the grids. The model copies no rows:
// it asks the data set for the value of a cell when a view paints it, so a
// list of a hundred thousand rows costs the model nothing.
//
// Columns are the data set's fields in their order (hidden fields included;
// the grid hides them, reading FieldVisibleRole). The row being inserted is
// shown where the data set puts it. While the data set's controls are
// disabled the model reports structure changes only, and refreshes every
// cell once when they are enabled again.
#include "QZDataSet.h"

#include <QAbstractTableModel>
#include <QPointer>

class TQZDataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum TRoles {
        FieldNameRole = Qt::UserRole + 1, // header: the field name
        FieldVisibleRole,                 // header: the field's Visible
        DisplayWidthRole,                 // header: width in characters
        ValueRole,                        // cell: the stored value
        TextRole                          // cell: AsString (no display format)
    };

    explicit TQZDataSetModel(TQZDataSet* dataSet, QObject* parent = nullptr);

    TQZDataSet* DataSet() const { return m_dataSet; }
    void SetDataSet(TQZDataSet* dataSet);
    TQZField* FieldAt(int column) const;
    int ColumnOf(const QString& fieldName) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Writes the current record's field while the data set is editing.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    // The data set moved to another row (a view follows it).
    void CurrentRowChanged(int row);

private:
    void Attach();
    QPointer<TQZDataSet> m_dataSet;
    QList<QMetaObject::Connection> m_conns;
};
