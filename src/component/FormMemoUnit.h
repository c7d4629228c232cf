#pragma once
// The long-text window: a small window, on top of the others, that shows the
// long text (or the picture) of the current record of a grid's data set, and
// follows that record while it is open. One instance is shared by the program.
#include "QZDataLink.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QWidget>

// A picture field of the current record, stretched over the control.
class TQZDBImage : public QLabel {
    Q_OBJECT
public:
    explicit TQZDBImage(QWidget* parent = nullptr);
    TQZBaseDataSource* DataSource() const { return m_source; }
    QString FieldName() const { return m_fieldName; }
    // Binds to a field (an empty name or a null source unbinds).
    void Bind(TQZBaseDataSource* source, const QString& fieldName);
    // The picture shown (null when the field holds none).
    QImage Picture() const { return m_image; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Load();
    QPointer<TQZBaseDataSource> m_source;
    QString m_fieldName;
    QMetaObject::Connection m_conn;
    QImage m_image;
};

class TFormMemo : public QWidget {
    Q_OBJECT
public:
    explicit TFormMemo(QWidget* parent = nullptr);

    QPlainTextEdit* DBMemo1 = nullptr;
    TQZFieldDataLink* DBMemo1Link = nullptr;
    TQZDBImage* DBImage1 = nullptr;

    // The field DBMemo1 is bound to (empty when none).
    QString MemoFieldName() const { return DBMemo1Link->FieldName(); }
    TQZBaseDataSource* MemoDataSource() const { return DBMemo1Link->DataSource(); }
    void BindMemo(TQZBaseDataSource* source, const QString& fieldName);
    void BindImage(TQZBaseDataSource* source, const QString& fieldName);
    void Unbind();
};

// The shared long-text window (null until a grid has created one).
extern QPointer<TFormMemo> FormMemo;
