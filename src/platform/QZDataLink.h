#pragma once
// The data source and the field-bound editors.
//
// A TQZBaseDataSource connects controls to a data set: it relays the data
// set's state and data changes to the controls bound through it and calls
// the window's OnStateChange / OnDataChange handlers (after the controls).
// AutoEdit (on by default) lets typing in a bound editor start an edit.
//
// A TQZFieldDataLink binds one editor to one field: it shows the field's text,
// and writes what the user types back into the field, while typing when the
// text converts (so rules bound to the field's change run at once) and at the
// latest when the editor loses the focus or the record is posted. Line edits,
// combo boxes, check boxes, plain and rich text edits and labels are known;
// other editors give the link their text getter and setter and call
// EditorChanged() when the user changes them.
#include "QZDataSet.h"

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

class TQZBaseDataSource : public QObject {
    Q_OBJECT
public:
    using TStateEvent = std::function<void(QObject* sender)>;
    using TDataEvent = std::function<void(QObject* sender, TQZField* field)>;

    explicit TQZBaseDataSource(QObject* owner = nullptr);

    TQZDataSet* DataSet() const { return m_dataSet; }
    void SetDataSet(TQZDataSet* dataSet);
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    bool AutoEdit() const { return m_autoEdit; }
    void SetAutoEdit(bool autoEdit) { m_autoEdit = autoEdit; }
    // Inactive when there is no data set or the source is disabled.
    TDataSetState State() const;
    // Starts an edit when AutoEdit allows it; true when the data set is editing.
    bool Edit();

    // The window's handlers. The framework's data source installs its own in
    // OnStateChange and calls the saved one, so keep them replaceable.
    TStateEvent OnStateChange;
    TDataEvent OnDataChange;
    TStateEvent OnUpdateData;

signals:
    // For the bound controls (sent before the window's handlers run).
    void StateChanged();
    void DataChanged(TQZField* field);
    void UpdateDataRequested();
    void DataSetReplaced();

private:
    void Connect();
    QPointer<TQZDataSet> m_dataSet;
    QMetaObject::Connection m_conn[4];
    bool m_enabled = true;
    bool m_autoEdit = true;
};

class TQZFieldDataLink : public QObject {
    Q_OBJECT
public:
    // The link becomes a child of the editor.
    TQZFieldDataLink(QWidget* editor, TQZBaseDataSource* source = nullptr, const QString& fieldName = {});

    // The link of an editor, or null.
    static TQZFieldDataLink* Of(const QWidget* editor);

    QWidget* Editor() const { return m_editor; }
    TQZBaseDataSource* DataSource() const { return m_source; }
    void SetDataSource(TQZBaseDataSource* source);
    QString FieldName() const { return m_fieldName; }
    // Rebinds the editor to another column at run time.
    void SetFieldName(const QString& fieldName);
    TQZField* Field() const;
    TQZDataSet* DataSet() const { return m_source ? m_source->DataSet() : nullptr; }
    // The data set is editing and the field may be written.
    bool Editing() const;
    bool CanModify() const;
    // The editor holds a text not yet written into the field.
    bool Modified() const { return m_modified; }

    // Writes the editor's text into the field now (raises on a bad value).
    void UpdateRecord();
    // Shows the field's value again, dropping what was typed (Esc).
    void Reset();
    // Called by custom editors when the user changed their text.
    void EditorChanged();

    // While typing, write each change into the field when it converts.
    bool WriteWhileTyping = true;
    std::function<QString()> GetText;
    std::function<void(const QString&)> SetText;
    // Failures while writing on focus loss (a value that does not convert,
    // a refused edit) go here; by default to the message service.
    static void SetErrorHandler(std::function<void(const std::exception&)> handler);
    static void ReportError(const std::exception& error);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void InstallDefaults();
    void ConnectSource();
    void Load();
    bool TryWrite(bool quiet);
    QPointer<QWidget> m_editor;
    QPointer<TQZBaseDataSource> m_source;
    QString m_fieldName;
    QMetaObject::Connection m_conn[3];
    bool m_loading = false;
    bool m_writing = false;
    bool m_modified = false;
};
