#pragma once
// The find dialog components a list window keeps to offer searching. Each
// owns its find window, gives it the list's field records, the dialect, the
// colours and the input-method name, connects it to the calling window's
// pick-list filler (SelectSQL) and chooser (PopupWindow), shows it modally
// and hands the results back: the conditions with their bound values, and
// the text shown after "查找条件：".
//
// A list window: SetFieldsData at creation; its find button calls Execute;
// on true and !GetAllData() it reopens its query with " WHERE " +
// Condition().Sql and Condition().Params, and shows "查找条件：" + the text of
// SetQuery; with GetAllData() it shows every row.
#include "DirOpenFormUnit.h"
#include "QZColorUnit.h"
#include "QZFindFormUnit.h"
#include "QZFindSimpleFormUnit.h"

#include <QComboBox>
#include <QObject>
#include <functional>
#include <memory>

// The chooser of the pop-up editor: Value is the text to show, ID the key or
// the condition to use (empty when nothing was chosen); FieldName is the
// field's column and may be changed.
using TPopupWindowEvent = std::function<void(QString& Value, QString& ID, QString& FieldName)>;
// Fills the value list of a field of type S; Value is the field name.
using TNoSElectSQLEvent = std::function<void(QString& Value, QComboBox* ComboBox)>;

// What both components share.
class TFindDialogBase : public QObject {
    Q_OBJECT
    // Set by the window's rights component and the input-method component.
    Q_PROPERTY(int SqlType READ SqlTypeValue WRITE SetSqlTypeValue)
    Q_PROPERTY(QString ImeName MEMBER ImeName)
public:
    TPopupWindowEvent PopupWindow;
    TNoSElectSQLEvent SelectSQL;
    TSqlType SqlType = urSql_Server;
    TColor ColorNotOnFocus = clWindow;
    TColor ColorOnFocus = clAqua;
    TColor Color = clWindow;
    TLanguage Language = TLanguage::GB;
    QString Caption;   // put before "查找窗口" in the title
    QString ImeName;
    int FieldIndex = -1;
    int ConnectionIndex = -1;
    // Shows the window's "全部数据" button.
    bool ShowAllDataButton = false;
    // The bound values of the condition a chooser hands back in ID (find
    // type BS): the chooser sets them with the ID, in marker order.
    QVariantList PopupParams;

    // Shows the window; true when it closed with OK (a condition or "全部数据").
    bool Execute();
    // True when the user ended with "全部数据".
    bool GetAllData() const { return m_window->AllData; }

    TQZFindBaseForm* Window() const { return m_window.get(); }

    int SqlTypeValue() const { return int(SqlType); }
    void SetSqlTypeValue(int type) { SqlType = TSqlType(type); }

protected:
    TFindDialogBase(QObject* owner, std::unique_ptr<TQZFindBaseForm> window);
    ~TFindDialogBase() override;
    // Preselects the field and the relation (step of Execute).
    virtual void Preselect() = 0;
    void SelectField(int index);
    void SelectRelation(int index);

private:
    void FieldListChange();
    void PopupClick();
    bool ChooserType(const QString& type) const;

    std::unique_ptr<TQZFindBaseForm> m_window;
};

// The multi-condition find of the list windows.
class TFindFormDialog : public TFindDialogBase {
    Q_OBJECT
public:
    explicit TFindFormDialog(QObject* owner = nullptr);

    // New field records: the window empties its lists, editors and
    // conditions and fills the lists at its next showing.
    void SetFieldsData(const TFieldsDataArray& fields);
    // The conditions, one per entry; from the second on each begins with
    // " and " or " or ".
    QStringList GetSelectSQL() const;
    // The bound values of all conditions, in order.
    QVariantList GetSelectParams() const;
    // The display texts of all conditions, concatenated.
    void SetQuery(QString& S) const;
    // The whole condition as a list window uses it: "(" + the conditions +
    // ")", with its bound values and the display text.
    TFindCondition Condition() const;

    TQZFindForm* Form() const { return static_cast<TQZFindForm*>(Window()); }

protected:
    void Preselect() override;
};

// The one-condition find (the users window).
class TFindSimpleFormDialog : public TFindDialogBase {
    Q_OBJECT
public:
    explicit TFindSimpleFormDialog(QObject* owner = nullptr);

    // New field records; the editors keep their texts until the next showing.
    void SetFieldsData(const TFieldsDataArray& fields);
    // The one condition and its bound values.
    void GetSelectSQL(QString& S) const { S = Form()->Result.Sql; }
    QVariantList GetSelectParams() const { return Form()->Result.Params; }
    TFindCondition Condition() const { return Form()->Result; }

    TQZFindSimpleForm* Form() const { return static_cast<TQZFindSimpleForm*>(Window()); }

protected:
    void Preselect() override;
};
