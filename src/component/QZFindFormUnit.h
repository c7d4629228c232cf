#pragma once
// The find windows of the lists. The user picks a field of the list, a
// relation and a value; the value editor follows the field's find type (a
// typed text, a date, a year and month, a value list, or a value from the
// calling window's chooser). TQZFindForm collects several conditions joined
// by "并且" / "或者" and shows them in its list; TQZFindSimpleForm (its own
// unit) builds one condition. The conditions themselves, with their bound
// values and display texts, come from BuildFindCondition.
//
// The windows are driven by the find dialog components (QZFindDialogUnit),
// which give them the field records, the dialect, colours and the calling
// window's pick-list filler and chooser.
#include "QZComboEditUnit.h"
#include "QZDialogUnit.h"
#include "QZEditUnit.h"
#include "QZFindConditionUnit.h"
#include "QZQueryUnit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

// The find parts of a field record.
TFindField FindFieldOf(const TFieldsData& record);

// What both find windows share: the field, relation and value editors, the
// choice of a field and the checks and building of one condition.
class TQZFindBaseForm : public TQZDialog {
    Q_OBJECT
public:
    explicit TQZFindBaseForm(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;   // "查找字段"
    QLabel* Label2 = nullptr;   // "查找关系"
    QLabel* Label3 = nullptr;   // "查找值"
    QLabel* Label4 = nullptr;   // "查找年份"
    QLabel* Label5 = nullptr;   // "查找月份"
    TQZComboBox* ComboBox1 = nullptr;   // field captions
    TQZComboBox* ComboBox2 = nullptr;   // relation captions
    TQZEdit* TextEdit = nullptr;        // typed value
    TQZComboEdit* DateEdit = nullptr;   // value from the date picker or the chooser
    TQZComboBox* ComboBox3 = nullptr;   // value from a list
    TQZEdit* YearEdit = nullptr;
    TQZEdit* MonthEdit = nullptr;
    QPushButton* SureButton = nullptr;
    QPushButton* AllDataButton = nullptr;
    QPushButton* CloseButton = nullptr;

    // --- state set by the component -------------------------------------------------
    TFieldsDataArray FieldsData;
    QList<TFindRelation> Relations;
    TSqlType SqlType = urSql_Server;
    // Set whenever new field records arrive: the next showing fills the lists.
    bool FirstShow = true;
    // The field list's change handler; FieldChange when not set.
    std::function<void()> OnFieldListChange;

    // --- state of the window ---------------------------------------------------------------
    bool AllData = false;
    QString TypeCode;        // of the chosen field, upper-cased
    QString FieldName;       // of the chosen field
    QString PopupValue;      // what the chooser put in the pop-up editor
    QString PopupID;         // the chooser's key or condition
    QVariantList PopupParams; // the bound values of the chooser's condition

    // The find type of the chosen field, upper-cased (empty without one).
    QString FindType() const { return m_findType; }
    // Shows the editor of the chosen field's type and adjusts the relations;
    // the field name when the field's type is S (its value list is filled by
    // the calling window), else empty text.
    QString FieldChange();
    // The field record shown under a caption, or null.
    const TFieldsData* FieldRecord(const QString& caption) const;
    // The editor that holds the value of the chosen field's type.
    QWidget* ValueEditor() const;
    // The typed-text rule of the text edit.
    void TextEditChange();
    // Empties the field, relation and value lists and the value editors.
    void ClearEditors();
    // Fills the field and relation lists from the field records (the first
    // showing after new records does it) and clears FirstShow.
    void FillLists();

    virtual TFindWindow Kind() const = 0;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override { SetModalResult(mrCancel); }

    // Fills the lists on the first showing after new field records.
    virtual void FormShow();
    // The window's keys; true when the key is consumed.
    virtual bool ControlKeyDown(QWidget* control, QKeyEvent* event);
    virtual void SureButtonClick() = 0;
    void CloseButtonClick() { SetModalResult(mrCancel); }

    // Checks the field and relation and builds one condition; a refusal
    // shows its message, focuses the editor concerned and answers false.
    bool BuildCondition(bool firstCondition, TFindJoin join, TFindCondition& condition);
    // Moves the focus to the next (or previous) control of the window.
    void MoveFocus(bool forward);
    // Installs the key handling on the window's controls.
    void WatchControls(const QList<QWidget*>& controls);
    // The grid of the field, relation and value editors.
    QGridLayout* EditorGrid() const { return m_grid; }
    // Focuses the control a refused condition names.
    virtual void FocusFailure(const TFindBuildResult& result);

private:
    void ShowValueEditor(QWidget* editor);
    void SetLikeOffered(bool offered);
    void SetValueInk(TColor color);
    void SetRelation(const QString& caption);

    QString m_findType;
    QGridLayout* m_grid = nullptr;
    bool m_filtering = false;
};

// The find window of the list windows, with several conditions.
class TQZFindForm : public TQZFindBaseForm {
    Q_OBJECT
public:
    explicit TQZFindForm(QWidget* parent = nullptr);

    QGroupBox* GroupBox1 = nullptr;     // "查找逻辑"
    QRadioButton* AndButton = nullptr;  // "并且"
    QRadioButton* OrButton = nullptr;   // "或者"
    TQZListBox* ListBox1 = nullptr;     // display texts of the conditions
    QPushButton* DownButton = nullptr;  // "增加"
    QPushButton* ClearButton = nullptr; // "清除"

    // The conditions added, parallel to the entries of ListBox1.
    QList<TFindCondition> Conditions;

    TFindWindow Kind() const override { return TFindWindow::Multi; }

    void DownButtonClick();
    void ClearButtonClick();
    void SureButtonClick() override;
    void AllDataButtonClick();
    void ListBox1Click();
    // Empties the conditions and the display list.
    void ClearConditions();
    // The display texts, in list order.
    QStringList DisplayTexts() const;

protected:
    bool ControlKeyDown(QWidget* control, QKeyEvent* event) override;
    void FocusFailure(const TFindBuildResult& result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
