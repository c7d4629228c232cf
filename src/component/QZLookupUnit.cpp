/*
 * Keeps a combo box or a list view in step with one data field and writes the key of the picked
 * row into it. Both controls share a TQZLookupBinding, whose Changed signal leads to their Show,
 * which marks the row found by RowOfValue. The other way, a pick goes to Choose, and a refused
 * pick calls Show so that the display returns to the field's value. Around focus changes both also
 * switch colours and record the input method.
 */
#include "QZLookupUnit.h"

#include "QZInputMethod.h"
#include "QZSessionUnit.h"

#include <QApplication>

TQZLookupBinding::TQZLookupBinding(QWidget* control)
    : QObject(control), m_control(control), m_model(new TQZDataSetModel(nullptr, this))
{
    // A reset of the list model can move or remove the row of the value, so the control has to
    // look it up again.
    connect(m_model, &QAbstractItemModel::modelReset, this, &TQZLookupBinding::Changed);
}

void TQZLookupBinding::SetDataSource(TQZBaseDataSource* source)
{
    m_source = source;
    Connect();
}

void TQZLookupBinding::SetDataField(const QString& field)
{
    // Names are kept in upper case, whatever case the caller uses. No reconnect is needed, because
    // Field() looks the name up at each call.
    m_dataField = field.toUpper();
    emit Changed();
}

void TQZLookupBinding::SetListSource(TQZBaseDataSource* source)
{
    m_listSource = source;
    m_model->SetDataSet(source ? source->DataSet() : nullptr);
    Connect();
}

void TQZLookupBinding::SetKeyField(const QString& field)
{
    m_keyField = field.toUpper();
    emit Changed();
}

void TQZLookupBinding::SetListField(const QString& field)
{
    m_listField = field.toUpper();
    emit Changed();
}

void TQZLookupBinding::Connect()
{
    // The old connections go first, so repeated calls of the setters do not leave signals arriving
    // twice or from a former source.
    for (const auto& c : m_conns)
        disconnect(c);
    m_conns.clear();
    if (m_source) {
        m_conns << connect(m_source, &TQZBaseDataSource::DataChanged, this, [this](TQZField* field) {
            // A null field is taken as a change not tied to one field; changes of other fields are
            // ignored.
            if (!field || field == Field())
                emit Changed();
        });
        m_conns << connect(m_source, &TQZBaseDataSource::StateChanged, this, &TQZLookupBinding::Changed);
    }
    if (m_listSource)
        m_conns << connect(m_listSource, &TQZBaseDataSource::DataSetReplaced, this, [this] {
            // The list source is held by a QPointer and may be gone, in which case the model is
            // left without a data set.
            m_model->SetDataSet(m_listSource ? m_listSource->DataSet() : nullptr);
        });
    emit Changed();
}

TQZField* TQZLookupBinding::Field() const
{
    // The field is not cached, so a replaced data set cannot leave a stale pointer behind.
    TQZDataSet* ds = m_source ? m_source->DataSet() : nullptr;
    return ds && !m_dataField.isEmpty() ? ds->FindField(m_dataField) : nullptr;
}

// An unknown or unset list field falls back to the first column.
int TQZLookupBinding::ListColumn() const { return qMax(0, m_model->ColumnOf(m_listField)); }

int TQZLookupBinding::RowOfValue() const
{
    const TQZField* field = Field();
    TQZDataSet* list = m_model->DataSet();
    // Without an open list, a key field, a current record or a value there is nothing to search
    // for, and the control shows no row.
    if (!field || !list || !list->Active() || m_keyField.isEmpty() || field->DataSet().CurrentRow() < 0
        || field->IsNull())
        return -1;
    return list->FindRow(m_keyField, {field->Value()});
}

QVariant TQZLookupBinding::KeyValueOf(int row) const
{
    TQZDataSet* list = m_model->DataSet();
    const int column = m_model->ColumnOf(m_keyField);
    // A row outside the visible rows or an unknown key field gives an invalid QVariant.
    if (!list || row < 0 || column < 0 || row >= list->VisibleRowCount())
        return {};
    return list->RowValue(row, column);
}

bool TQZLookupBinding::Choose(int row)
{
    TQZField* field = Field();
    if (ReadOnly || !field || !m_source || field->ReadOnly())
        return false;
    // Choose runs inside a Qt signal handler, and exceptions must not pass through Qt, so they are
    // reported here and the choice counts as refused.
    try {
        // The record must be in edit state before the value is set; a record already being edited
        // is not asked again.
        if (!field->DataSet().IsEditing() && !m_source->Edit())
            return false;
        field->SetValue(KeyValueOf(row));
    } catch (const std::exception& e) {
        TQZFieldDataLink::ReportError(e);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------

TQZDBLookupComboBox::TQZDBLookupComboBox(QWidget* parent) : QComboBox(parent)
{
    InitColors(clWindow);
    m_binding = new TQZLookupBinding(this);
    setModel(m_binding->Model());
    connect(m_binding, &TQZLookupBinding::Changed, this, [this] { Show(); });
    // Qt emits activated only for a choice by the user, so the setCurrentIndex in Show cannot
    // write back into the field.
    connect(this, &QComboBox::activated, this, [this](int row) {
        if (!m_binding->Choose(row))
            Show();
    });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // The same leaving steps as in focusOutEvent, taken when m_focus reports the leave from
        // the application's focus change.
        if (m_focus.Moved(this, now)) {
            LeaveColors();
            SessionImeName = ActiveInputMethodName(SessionImeName);
        }
    });
}

void TQZDBLookupComboBox::SetListSource(TQZBaseDataSource* source)
{
    m_binding->SetListSource(source);
    setModelColumn(m_binding->ListColumn());
}

void TQZDBLookupComboBox::SetListField(const QString& field)
{
    m_binding->SetListField(field);
    setModelColumn(m_binding->ListColumn());
}

void TQZDBLookupComboBox::Show()
{
    // The column is set each time, because the list field may sit at another position after the
    // list has changed.
    setModelColumn(m_binding->ListColumn());
    setCurrentIndex(m_binding->RowOfValue());
}

void TQZDBLookupComboBox::ApplyColor()
{
    QPalette pal = palette();
    pal.setColor(QPalette::Base, ColorOf(Color()));
    pal.setColor(QPalette::Button, ColorOf(Color()));
    setPalette(pal);
}

void TQZDBLookupComboBox::focusInEvent(QFocusEvent* event)
{
    if (m_focus.In()) {
        EnterColors();
        // The name recorded at the last leave is put in place before the input method is activated
        // with it.
        SetImeName(SessionImeName);
        InputMethodSystem().Activate(ImeName());
    }
    QComboBox::focusInEvent(event);
}

void TQZDBLookupComboBox::focusOutEvent(QFocusEvent* event)
{
    if (m_focus.Out(event)) {
        LeaveColors();
        SessionImeName = ActiveInputMethodName(SessionImeName);
    }
    QComboBox::focusOutEvent(event);
}

// ---------------------------------------------------------------------------

TQZDBLookupListBox::TQZDBLookupListBox(QWidget* parent) : QListView(parent)
{
    InitColors(clWindow);
    m_binding = new TQZLookupBinding(this);
    setModel(m_binding->Model());
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(m_binding, &TQZLookupBinding::Changed, this, [this] { Show(); });
    // Only a mouse click writes the key; moving through the rows with the keyboard does not emit
    // clicked.
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (!m_binding->Choose(index.row()))
            Show();
    });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (m_focus.Moved(this, now)) {
            LeaveColors();
            SessionImeName = ActiveInputMethodName(SessionImeName);
        }
    });
}

void TQZDBLookupListBox::SetListSource(TQZBaseDataSource* source)
{
    m_binding->SetListSource(source);
    setModelColumn(m_binding->ListColumn());
}

void TQZDBLookupListBox::SetListField(const QString& field)
{
    m_binding->SetListField(field);
    setModelColumn(m_binding->ListColumn());
}

void TQZDBLookupListBox::Show()
{
    setModelColumn(m_binding->ListColumn());
    const int row = m_binding->RowOfValue();
    const QModelIndex index = m_binding->Model()->index(row, m_binding->ListColumn());
    setCurrentIndex(index);
    // Row -1 gives an invalid index; clearing the selection keeps an earlier row from staying
    // marked.
    if (!index.isValid())
        clearSelection();
}

void TQZDBLookupListBox::focusInEvent(QFocusEvent* event)
{
    if (m_focus.In()) {
        EnterColors();
        InputMethodSystem().Activate(ImeName());
    }
    QListView::focusInEvent(event);
}

void TQZDBLookupListBox::focusOutEvent(QFocusEvent* event)
{
    if (m_focus.Out(event)) {
        LeaveColors();
        SessionImeName = ActiveInputMethodName(SessionImeName);
    }
    QListView::focusOutEvent(event);
}
