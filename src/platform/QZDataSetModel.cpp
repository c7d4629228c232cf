/*
 * Turns the signals of a data set into the notifications Qt views expect, and answers their
 * questions by asking the data set each time. SetDataSet and Attach manage the connections; row,
 * column and cell methods then read through m_dataSet, which may be null at any time. Edits go the
 * other way, from setData into the field of the current row, and only where flags allows them.
 */
#include "QZDataSetModel.h"

#include "QZDataLink.h"

TQZDataSetModel::TQZDataSetModel(TQZDataSet* dataSet, QObject* parent) : QAbstractTableModel(parent)
{
    SetDataSet(dataSet);
}

// The old connections are cut before the new data set is attached, all inside one reset, so a view
// never sees rows of one with signals of the other. Null is accepted and gives an empty model.
void TQZDataSetModel::SetDataSet(TQZDataSet* dataSet)
{
    beginResetModel();
    for (const auto& c : m_conns)
        disconnect(c);
    m_conns.clear();
    m_dataSet = dataSet;
    Attach();
    endResetModel();
}

void TQZDataSetModel::Attach()
{
    TQZDataSet* ds = m_dataSet;
    if (!ds)
        return;
    // Qt wants beginInsertRows before the row count changes and endInsertRows after it, hence a
    // pair of signals for each structural change.
    m_conns << connect(ds, &TQZDataSet::RowsAboutToBeInserted, this,
                       [this](int first, int last) { beginInsertRows({}, first, last); });
    m_conns << connect(ds, &TQZDataSet::RowsInserted, this, [this] { endInsertRows(); });
    m_conns << connect(ds, &TQZDataSet::RowsAboutToBeRemoved, this,
                       [this](int first, int last) { beginRemoveRows({}, first, last); });
    m_conns << connect(ds, &TQZDataSet::RowsRemoved, this, [this] { endRemoveRows(); });
    m_conns << connect(ds, &TQZDataSet::AboutToReset, this, [this] { beginResetModel(); });
    m_conns << connect(ds, &TQZDataSet::Reset, this, [this] { endResetModel(); });
    m_conns << connect(ds, &TQZDataSet::FieldsChanged, this, [this] {
        beginResetModel();
        endResetModel();
    });
    m_conns << connect(ds, &TQZDataSet::RowChanged, this, [this](int row) {
        if (row >= 0 && row < rowCount())
            emit dataChanged(index(row, 0), index(row, qMax(0, columnCount() - 1)));
    });
    m_conns << connect(ds, &TQZDataSet::ControlsResumed, this, [this] {
        if (rowCount() > 0 && columnCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    });
    m_conns << connect(ds, &TQZDataSet::CurrentRowChanged, this, [this](int row) { emit CurrentRowChanged(row); });
    // By the time destroyed is emitted only the QObject part of the data set is left, so the
    // handler calls nothing on it and just resets the model to empty.
    m_conns << connect(ds, &QObject::destroyed, this, [this] {
        beginResetModel();
        m_dataSet = nullptr;
        endResetModel();
    });
}

TQZField* TQZDataSetModel::FieldAt(int column) const
{
    if (!m_dataSet || column < 0 || column >= m_dataSet->FieldCount())
        return nullptr;
    return m_dataSet->Fields(column);
}

int TQZDataSetModel::ColumnOf(const QString& fieldName) const
{
    const TQZField* f = m_dataSet ? m_dataSet->FindField(fieldName) : nullptr;
    return f ? f->Index() : -1;
}

int TQZDataSetModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent means a cell, and cells of a table have no children. A closed data set has no
    // rows but keeps its columns, as columnCount does not test Active.
    if (parent.isValid() || !m_dataSet || !m_dataSet->Active())
        return 0;
    return m_dataSet->VisibleRowCount();
}

int TQZDataSetModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !m_dataSet)
        return 0;
    return m_dataSet->FieldCount();
}

QVariant TQZDataSetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !m_dataSet || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const TQZField* f = m_dataSet->Fields(index.column());
    switch (role) {
    case Qt::DisplayRole: return m_dataSet->RowDisplayText(index.row(), index.column());
    // An editor starts from the plain text, not from the formatted text that is painted.
    case Qt::EditRole:
    case TextRole: return m_dataSet->RowText(index.row(), index.column());
    case ValueRole: return m_dataSet->RowValue(index.row(), index.column());
    case Qt::TextAlignmentRole: return int(f->Alignment());
    default: return {};
    }
}

QVariant TQZDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal) {
        // Row headers count from one: section 0 shows 1.
        if (role == Qt::DisplayRole)
            return section + 1;
        return {};
    }
    const TQZField* f = FieldAt(section);
    if (!f)
        return {};
    switch (role) {
    case Qt::DisplayRole: return f->DisplayLabel();
    case FieldNameRole: return f->FieldName();
    case FieldVisibleRole: return f->Visible();
    case DisplayWidthRole: return f->DisplayWidth();
    case Qt::TextAlignmentRole: return int(Qt::AlignCenter);
    default: return {};
    }
}

Qt::ItemFlags TQZDataSetModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags fl = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const TQZField* f = FieldAt(index.column());
    // Only the current row can be edited, and only while the data set is editing; read-only and
    // calculated fields stay locked.
    if (m_dataSet && m_dataSet->IsEditing() && index.row() == m_dataSet->CurrentRow() && f && !f->ReadOnly()
        && !f->IsCalculated())
        fl |= Qt::ItemIsEditable;
    return fl;
}

bool TQZDataSetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Reusing flags keeps the rule for editing in one place. An editable cell also implies a valid
    // index and a data set, so neither is tested again below.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    try {
        m_dataSet->Fields(index.column())->SetValue(value);
    } catch (const std::exception& e) {
        // A rejected value is reported here and returned as false, so the exception does not pass
        // through the view's event handling.
        TQZFieldDataLink::ReportError(e);
        return false;
    }
    return true;
}
