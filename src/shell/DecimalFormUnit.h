#pragma once
// Decimal places and rounding rule of the installation's money settings
// (QZ_DECIMAL_TABLE): the rows the database is created with are edited; no
// row is added or deleted here.
#include "QZBaseFormUnit.h"
#include "QZQueryUnit.h"

class QLabel;
class TQZDBComboBox;
class TQZDBEdit;
class TQZNDBGrid;

class TDecimalForm : public TQZDForm {
    Q_OBJECT
public:
    explicit TDecimalForm(QWidget* owner = nullptr);
    ~TDecimalForm() override;

    TQZDBEdit* DBEditName = nullptr;     // FORM_NAME
    TQZDBEdit* DBEditDecimal = nullptr;  // DECIMAL_NUMBER
    TQZDBComboBox* DBComboBoxAbandon = nullptr; // SET_ABANDON
    TQZNDBGrid* DBGrid1 = nullptr;

    // The range rule of the decimals, run before a row is posted.
    void QueryBeforePost();

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormActivate() override;
    void DSStateChange();

private:
    TFieldsDataArray m_fields;
    TCheckDataArray m_checks;
    TInsertDataArray m_inserts;
    TEditDataArray m_edits;
};
