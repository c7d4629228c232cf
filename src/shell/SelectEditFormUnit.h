#pragma once
// The value-list picker: one dialog through which the user picks a value from
// a short list kept in a table of its own (a value column and the four audit
// columns) and maintains that list: search, add, edit, delete. Each caller
// configures it for one column with Setup:
//
//   TSelectEditForm picker;
//   picker.Setup("ROOM_TEXT_FIELD1", caption, "QZ_ROOM_TEXT_FIELD1_TABLE");
//   picker.Query->OpenData();
//   if (RunModal(picker) == mrOk) ... picker.Query->FieldByName("ROOM_TEXT_FIELD1") ...
#include "QZDataSourceUnit.h"
#include "QZDialogUnit.h"
#include "QZEditUnit.h"
#include "QZNDBGridUnit.h"
#include "QZQueryUnit.h"
#include "QZUpdateSQL.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

#include <optional>

class TSelectEditForm : public TQZDialog {
    Q_OBJECT
public:
    explicit TSelectEditForm(QWidget* parent = nullptr);
    ~TSelectEditForm() override;

    // Configures the picker for one value column of one table. The names
    // must be plain identifiers (letters, digits, "_"); surrounding blanks
    // are ignored. Throws std::invalid_argument for any other name.
    void Setup(const QString& column, const QString& caption, const QString& table);

    QString Caption() const { return m_caption; }
    QString ColumnName() const { return m_column; }
    QString TableName() const { return m_table; }
    QString ListSQL() const { return m_listSql; }
    // The value column of the current row (after OK: the chosen value).
    QString SelectedValue() const;

    TQZQuery* Query = nullptr;
    TQZDataSource* DS = nullptr;
    TQZUpdateSQL* UpdateSQL = nullptr;
    QLabel* Label1 = nullptr;
    QStackedWidget* EditPlace = nullptr;
    TQZDBEdit* QZDBEdit1 = nullptr;
    TQZEdit* QZEdit1 = nullptr;
    TQZNDBGrid* DBGrid = nullptr;
    QPushButton* button_Ok = nullptr;
    QPushButton* button_add = nullptr;
    QPushButton* button_edit = nullptr;
    QPushButton* button_delete = nullptr;
    QPushButton* button_save = nullptr;
    QPushButton* button_cancel = nullptr;
    QPushButton* button_All = nullptr;
    QPushButton* button_close = nullptr;

    void button_OkClick();
    void button_closeClick();
    void button_addClick();
    void button_editClick();
    void button_deleteClick();
    void button_saveClick();
    void button_cancelClick();
    void button_AllClick();
    // Enter in the search box: the rows whose value contains the typed text.
    void Search();

protected:
    void FormCreate();
    void FormShow();
    void FormDestroy();
    bool FormCloseQuery();
    void FormKeyDown(QKeyEvent* event);
    void DBGridDblClick();
    void DSStateChange();
    void FocusEntryBox();
    void ShowCurrentValue();

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool ListEmpty() const;
    void Reopen(const QString& sql, const QVariantList& params);

    QString m_caption;
    QString m_column;
    QString m_table;
    QString m_listSql;
    TFieldsDataArray m_fields;
    TCheckDataArray m_checks;
    TInsertDataArray m_inserts;
    TEditDataArray m_edits;
};

// The value list of one column kept in its own table: the picker set up,
// opened, given the focus and shown modally; the value chosen, nothing when
// it was closed otherwise.
std::optional<QString> ChooseListValue(QWidget* owner, const QString& column, const QString& caption,
                                       const QString& table);
