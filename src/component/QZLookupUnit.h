#pragma once
// The lookup controls: a list of the rows of one data set (ListSource,
// showing ListField) that writes the KeyField of the chosen row into the
// bound field (DataSource, DataField).
#include "QZDataLink.h"
#include "QZDataSetModel.h"
#include "QZEditUnit.h"

#include <QComboBox>
#include <QListView>
#include <QPointer>

// The binding both lookup controls share.
class TQZLookupBinding : public QObject {
    Q_OBJECT
public:
    explicit TQZLookupBinding(QWidget* control);

    TQZBaseDataSource* DataSource() const { return m_source; }
    void SetDataSource(TQZBaseDataSource* source);
    QString DataField() const { return m_dataField; }
    void SetDataField(const QString& field);
    TQZBaseDataSource* ListSource() const { return m_listSource; }
    void SetListSource(TQZBaseDataSource* source);
    QString KeyField() const { return m_keyField; }
    void SetKeyField(const QString& field);
    QString ListField() const { return m_listField; }
    void SetListField(const QString& field);
    bool ReadOnly = false;

    TQZField* Field() const;
    TQZDataSetModel* Model() const { return m_model; }
    int ListColumn() const;
    // The list row of the bound field's value, -1 when none.
    int RowOfValue() const;
    QVariant KeyValueOf(int row) const;
    // The user chose a row: written into the field when it may be; false
    // when the choice does not stand.
    bool Choose(int row);

signals:
    // The bound value or the list changed: the control shows RowOfValue().
    void Changed();

private:
    void Connect();
    QWidget* m_control;
    QPointer<TQZBaseDataSource> m_source;
    QPointer<TQZBaseDataSource> m_listSource;
    QString m_dataField, m_keyField, m_listField;
    TQZDataSetModel* m_model;
    QList<QMetaObject::Connection> m_conns;
};

class TQZDBLookupComboBox : public QComboBox, public TQZColorControl {
    Q_OBJECT
public:
    explicit TQZDBLookupComboBox(QWidget* parent = nullptr);

    TQZLookupBinding* Binding() const { return m_binding; }
    void SetDataSource(TQZBaseDataSource* source) { m_binding->SetDataSource(source); }
    void SetDataField(const QString& field) { m_binding->SetDataField(field); }
    void SetListSource(TQZBaseDataSource* source);
    void SetKeyField(const QString& field) { m_binding->SetKeyField(field); }
    void SetListField(const QString& field);
    bool ReadOnly() const { return m_binding->ReadOnly; }
    void SetReadOnly(bool on) { m_binding->ReadOnly = on; }
    QVariant KeyValue() const { return m_binding->KeyValueOf(currentIndex()); }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void ApplyColor() override;

private:
    void Show();
    TQZLookupBinding* m_binding;
    TFocusEntry m_focus;
};

class TQZDBLookupListBox : public QListView, public TQZColorControl {
    Q_OBJECT
public:
    explicit TQZDBLookupListBox(QWidget* parent = nullptr);

    TQZLookupBinding* Binding() const { return m_binding; }
    void SetDataSource(TQZBaseDataSource* source) { m_binding->SetDataSource(source); }
    void SetDataField(const QString& field) { m_binding->SetDataField(field); }
    void SetListSource(TQZBaseDataSource* source);
    void SetKeyField(const QString& field) { m_binding->SetKeyField(field); }
    void SetListField(const QString& field);
    bool ReadOnly() const { return m_binding->ReadOnly; }
    void SetReadOnly(bool on) { m_binding->ReadOnly = on; }
    QVariant KeyValue() const { return m_binding->KeyValueOf(currentIndex().row()); }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void ApplyColor() override { PaintWidgetColor(this, Color()); }

private:
    void Show();
    TQZLookupBinding* m_binding;
    TFocusEntry m_focus;
};
