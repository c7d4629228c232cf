#pragma once
// The one-record editors that verify their record themselves (the viewing
// client's and the contact entry's), on the current row of their caller's
// query: the pop-up edit base with a heading strip over the field panel, a
// status strip in the panel's foot and, over the command row, a pick button
// and 审核. While one is up, a duplicate number found by the caller's first
// check puts the focus into the editor's number (QZDBEdit41); the check's
// own focus control comes back when the editor closes.
#include "QZPopFormUnit.h"
#include "QZQueryUnit.h"

#include <QPointer>

class QLabel;
class TQZ3DLabel;
class TQZDataSet;

// The heading strip "Panel4" of `form`, 32 high, with a bold centred 3-D
// label of `labelName` at `at` in type of `pointSize`.
QFrame* MakeHeadingStrip(QWidget* form, TQZ3DLabel*& label, const QString& labelName, const QRect& at, int pointSize);

class TQZRecordEditForm : public TQZBasePopEditShowForm {
    Q_OBJECT
public:
    // --- handed over by the caller before the dialog is shown (Query is EditQuery) ---------
    QPointer<TQZDataSet> LayoutQuery;
    TCheckDataArray* CheckData = nullptr;
    bool AddOnShow = false;
    bool EditOnShow = false;

    // --- controls --------------------------------------------------------------------------
    QFrame* Panel4 = nullptr; // the heading
    QLabel* Panel3 = nullptr; // the status strip
    TQZToolButton* Button_Client = nullptr;
    TQZToolButton* Button_Check = nullptr;

    // The pick button and 审核.
    virtual void Button_ClientClick() = 0;
    virtual void Button_CheckClick() = 0;

protected:
    explicit TQZRecordEditForm(QWidget* owner);

    // Panel3 across the foot of the field panel, its top `fromBottom` above the panel's lower edge.
    void MakeStatusStrip(int fromBottom);
    // The heading and the field panel into the body, the window filled edge
    // to edge, and the command bar: the pick button of `pickCaption` and 审核
    // centred above the command row; 确定 and print hidden.
    void BuildRecordBar(const QString& pickCaption);
    // When shown, after the field layout: the caller's first check pointed
    // at the number, the add or edit the caller asked for begun, the focus
    // in the number while the record is edited.
    void BeginRecord();
    // The date picker of `editor` (the row's date its start) into `column`
    // while the record is edited; true when a date was written.
    bool PickRecordDate(const QString& column, const QString& editor);

    void FormCreate() override;
    void FormClose(TCloseAction& Action) override;

private:
    QPointer<QWidget> m_previousFocus; // the caller's first check's own focus control
};
