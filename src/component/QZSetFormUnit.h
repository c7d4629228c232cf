#pragma once
// The input-method component of the base forms: gives the editors of its
// form the input method of text fields, and none to number and date fields
// and to the data grids.
#include "QZColorUnit.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

class TQZSetForm : public QObject {
    Q_OBJECT
public:
    // The owner form is remembered at construction.
    explicit TQZSetForm(QWidget* ownerForm);

    // Kept with the form; the component itself does not use them.
    int ScreenWidth = 0;
    QString DataBaseName;
    TColor EditColor = clWindow;
    TColor ColorOnFocus = clAqua;

    // Sets up every editor of the owner form except the controls with Tag 100.
    void Execute(const QString& imeName);
    int Dummy() { return 0; }

private:
    QPointer<QWidget> m_form;
};
