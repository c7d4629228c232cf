/*
 * Edits the rows of QZ_DECIMAL_TABLE, which hold a number of decimals and a rounding mode for each
 * named item. The constructor builds the controls and takes adding, deleting, finding and printing
 * out of the window; FormCreate describes the fields, supplies the SQL and opens the query.
 * FormShow then fills in the user and date stamps for the session. Each post passes through
 * QueryBeforePost, which refuses decimals outside 0 to 2 and puts the old edit stamp back when
 * nothing was changed.
 */
#include "DecimalFormUnit.h"

#include "QZDataSourceUnit.h"
#include "QZDbError.h"
#include "QZEditUnit.h"
#include "QZMoneyUnit.h"
#include "QZMsgUnit.h"
#include "QZNDBGridUnit.h"
#include "QZSessionUnit.h"
#include "QZTag.h"
#include "QZUpdateSQL.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
const QString kTable = QStringLiteral("QZ_DECIMAL_TABLE");
constexpr quint32 kLime = 0x00FF00;

// EditControl is left unset here; FormCreate assigns it for the three fields that have a control.
TFieldsData Field(const char* name, const QString& caption, const char* type, bool required, bool visible)
{
    TFieldsData d;
    d.FieldName = QString::fromLatin1(name);
    d.DisplayLabel = caption;
    d.TypeCode = QString::fromLatin1(type);
    d.Required = required;
    d.Visible = visible;
    return d;
}
} // namespace

TDecimalForm::TDecimalForm(QWidget* owner) : TQZDForm(owner)
{
    setObjectName(QStringLiteral("DecimalForm"));
    setWindowTitle(QStringLiteral("金额小数位数及进位方式设置窗口"));
    // Equal minimum and maximum sizes keep the window from being resized.
    setMinimumSize(670, 420);
    setMaximumSize(670, 420);
    resize(670, 420);

    button_add->setVisible(false);
    button_delete->setVisible(false);
    button_find->setVisible(false);
    button_print->setVisible(false);
    // Hiding alone would leave the buttons enabled. FormShow disables these two once more after
    // the base class has run.
    button_add->setEnabled(false);
    button_delete->setEnabled(false);
    // The data source switches only the buttons this window offers.
    DS->ButtonAdd = nullptr;
    DS->ButtonDelete = nullptr;
    DS->ButtonFind = nullptr;
    DS->ButtonPrint = nullptr;
    for (TQZToolButton* b : {button_First, button_Prior, button_next, button_Last})
        b->setVisible(true);

    auto* body = new QVBoxLayout(Panel1);
    auto* grid = new QGridLayout;
    // Captures the local grid pointer by reference, so it can be used only inside this
    // constructor.
    auto label = [&](const QString& text, int row) { grid->addWidget(new QLabel(text, Panel1), row, 0); };
    label(QStringLiteral("项目名称"), 0);
    DBEditName = new TQZDBEdit(Panel1);
    DBEditName->setObjectName(QStringLiteral("DBEditName"));
    DBEditName->SetDataSource(DS);
    DBEditName->SetDataField(QStringLiteral("FORM_NAME"));
    SetQZTag(DBEditName, 4);
    // FORM_NAME is the key by which the row is found and ModifySQL does not write it, so it is
    // shown but not edited.
    DBEditName->SetReadOnly(true);
    // Tab passes over the box, while a click can still put the focus in it.
    DBEditName->setFocusPolicy(Qt::ClickFocus);
    grid->addWidget(DBEditName, 0, 1);
    label(QStringLiteral("金额小数位数"), 1);
    DBEditDecimal = new TQZDBEdit(Panel1);
    DBEditDecimal->setObjectName(QStringLiteral("DBEditDecimal"));
    DBEditDecimal->SetEditType(etInteger);
    // One character limits typing to a single digit; QueryBeforePost then narrows the value to at
    // most 2.
    DBEditDecimal->SetMaxLength(1);
    DBEditDecimal->SetDataSource(DS);
    DBEditDecimal->SetDataField(QStringLiteral("DECIMAL_NUMBER"));
    grid->addWidget(DBEditDecimal, 1, 1);
    label(QStringLiteral("进位方式"), 2);
    DBComboBoxAbandon = new TQZDBComboBox(Panel1);
    DBComboBoxAbandon->setObjectName(QStringLiteral("DBComboBoxAbandon"));
    DBComboBoxAbandon->addItems({QStringLiteral("四舍五入"), QStringLiteral("五舍六入")});
    // Leaves the two listed texts as the only choices, with no free typing.
    DBComboBoxAbandon->setEditable(false);
    DBComboBoxAbandon->SetDataSource(DS);
    DBComboBoxAbandon->SetDataField(QStringLiteral("SET_ABANDON"));
    grid->addWidget(DBComboBoxAbandon, 2, 1);
    body->addLayout(grid);
    DBGrid1 = new TQZNDBGrid(Panel1);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    body->addWidget(DBGrid1, 1);
}

TDecimalForm::~TDecimalForm() { RunDestroyHandlers(); }

void TDecimalForm::FormCreate()
{
    TQZDForm::FormCreate();
    m_fields = {Field("FORM_NAME", QStringLiteral("项目名称"), "C", true, true),
                Field("DECIMAL_NUMBER", QStringLiteral("金额小数位数"), "N", true, true),
                Field("SET_ABANDON", QStringLiteral("进位方式"), "C", true, true),
                Field("SELL_TAX", QStringLiteral("税率"), "C", false, false),
                Field("CREATE_NAME", QStringLiteral("建档人员"), "C", false, false),
                Field("CREATE_DATE", QStringLiteral("建档日期"), "D", false, false),
                Field("EDIT_NAME", QStringLiteral("修改人员"), "C", false, true),
                Field("EDIT_DATE", QStringLiteral("修改日期"), "D", false, true)};
    // These go by position: 0 is FORM_NAME, 1 DECIMAL_NUMBER, 2 SET_ABANDON. A field inserted
    // before them would shift the controls to the wrong fields. They are set before the list is
    // handed to the query and the grid.
    m_fields[0].EditControl = DBEditName;
    m_fields[1].EditControl = DBEditDecimal;
    m_fields[2].EditControl = DBComboBoxAbandon;

    TCheckData unique;
    unique.Keys[0].FieldName = QStringLiteral("FORM_NAME");
    unique.Keys[0].CheckFieldName = QStringLiteral("FORM_NAME");
    unique.Keys[0].TypeCode = QStringLiteral("C");
    // The statement ends at WHERE, leaving room for the condition on the key described in Keys[0].
    unique.SQL = QStringLiteral("SELECT FORM_NAME FROM QZ_DECIMAL_TABLE WHERE ");
    unique.Message = QStringLiteral("项目名称重复");
    unique.FocusField = QStringLiteral("FORM_NAME");
    unique.FocusControl = DBEditName;
    unique.Unique = true;
    m_checks = {unique};

    ComposeName = QStringLiteral("基本数据录入编辑");
    ProgramName = QStringLiteral("金额小数位数及进位方式设置");

    Query->StoreTableName(kTable);
    Query->SetSQL(QStringLiteral("SELECT  *  FROM  QZ_DECIMAL_TABLE"));
    Query->SetFieldsData(m_fields);
    Query->SetCheckData(m_checks);
    // The insert and edit stamps get their contents later, in FormShow.
    Query->SetInsertData(m_inserts);
    Query->SetEditData(m_edits);
    Query->ActiveControl = DBEditDecimal->objectName();
    UpdateSQL1->InsertSQL = QStringList{QStringLiteral(
        "insert into QZ_DECIMAL_TABLE (FORM_NAME, DECIMAL_NUMBER, SET_ABANDON, SELL_TAX, CREATE_NAME, CREATE_DATE) "
        "values (:FORM_NAME, :DECIMAL_NUMBER, :SET_ABANDON, :SELL_TAX, :CREATE_NAME, :CREATE_DATE)")};
    // Only the two settings and the edit stamp are written; the name, the tax and the creation
    // stamp stay as stored. The row is found by the name it had before the edit.
    UpdateSQL1->ModifySQL = QStringList{QStringLiteral(
        "update QZ_DECIMAL_TABLE set DECIMAL_NUMBER = :DECIMAL_NUMBER, SET_ABANDON = :SET_ABANDON, "
        "EDIT_NAME = :EDIT_NAME, EDIT_DATE = :EDIT_DATE where FORM_NAME = :OLD_FORM_NAME")};
    UpdateSQL1->DeleteSQL = QStringList{QStringLiteral("delete from QZ_DECIMAL_TABLE where FORM_NAME = :OLD_FORM_NAME")};
    Query->BeforePost = [this](TQZDataSet&) { QueryBeforePost(); };
    DBGrid1->SetFieldsData(m_fields);
    DBGrid1->SetDataSource(DS);
    Query->DBNGride = DBGrid1;
    // The movement keys depend on whether a row is being edited, so they are set again at each
    // change of state.
    connect(Query, &TQZDataSet::StateChanged, this, [this] { DSStateChange(); });
    // Opened last, when the field list, the SQL, the post check and the grid are all in place.
    Query->OpenData();
}

void TDecimalForm::FormShow()
{
    TQZDForm::FormShow();
    // Comes after the base FormShow, so the two buttons end up disabled whatever that call does to
    // them.
    button_add->setEnabled(false);
    button_delete->setEnabled(false);
    DS->EditColor = kLime;
    m_inserts.clear();
    TInsertData creator;
    creator.FieldName = QStringLiteral("CREATE_NAME");
    creator.DisplayName = QStringLiteral("建档人员");
    creator.Value = SessionUserName;
    creator.Kind = QStringLiteral("A");
    // Copied from the first entry to take over its Kind; name, caption and value are then
    // replaced.
    TInsertData created = creator;
    created.FieldName = QStringLiteral("CREATE_DATE");
    created.DisplayName = QStringLiteral("建档日期");
    created.Value = SessionWorkDate;
    m_inserts = {creator, created};
    // The stamps that QueryBeforePost takes back when a row is posted without a change.
    m_edits = {TEditData{QStringLiteral("EDIT_NAME"), {}, SessionUserName},
               TEditData{QStringLiteral("EDIT_DATE"), {}, SessionWorkDate}};
    // Sets the keys for the state the query is in now, without waiting for its next change.
    DSStateChange();
}

void TDecimalForm::FormActivate() { SessionHelpContext = 17; }

// Enter moves between the controls in both states; the up and down arrows do so only while no row
// is being edited.
void TDecimalForm::DSStateChange()
{
    // The arrow keys work inside the drop-down list while a row is edited.
    QZChild->Options = Query->IsEditing() ? TMoveOptions(moEnter) : TMoveOptions(moEnter | moUpDn);
}

// Runs before each post. The range is checked first, and a refusal leaves by an exception, so the
// edit stamp is touched only for values that pass.
void TDecimalForm::QueryBeforePost()
{
    // The value that would be stored; an empty text counts as 0.
    QString text = DBEditDecimal->text().trimmed();
    // A field that is not null takes precedence over the text in the box.
    if (TQZField* f = Query->FindField(QStringLiteral("DECIMAL_NUMBER")); f && !f->IsNull())
        text = f->AsString();
    // A value of 3 passes the first test and fails the second; 0, 1 and 2 pass both, and so does
    // an empty text.
    const double decimals = MoneyStrToFloat(text);
    if (decimals < 0) {
        ShowMsg(QStringLiteral("金额小数位数不能小于零"));
        DBEditDecimal->setFocus();
        // The throw keeps the refused row from being posted; the user has had the message and the
        // focus is back in the box.
        throw EAbort();
    }
    if (decimals > 2) {
        ShowMsg(QStringLiteral("金额小数位数不能大于二"));
        DBEditDecimal->setFocus();
        throw EAbort();
    }
    // A row saved as it was keeps its edit stamp.
    if (Query->State() == TDataSetState::Edit && !Query->OldValues.isEmpty()) {
        // OldValues is looked up by field index and holds the texts from before the edit.
        auto before = [this](const TQZField& f) { return Query->OldValues.value(f.Index()); };
        bool changed = false;
        // Only the two settings decide. The stamps are left out because they may already carry the
        // new user and date, which would make every row look changed. If 2 decimals are posted as
        // 2 with the same rounding mode, the old stamp returns.
        for (const char* name : {"DECIMAL_NUMBER", "SET_ABANDON"})
            if (const TQZField* f = Query->FindField(QString::fromLatin1(name)); f && f->AsString() != before(*f))
                changed = true;
        if (!changed)
            for (const char* name : {"EDIT_NAME", "EDIT_DATE"})
                if (TQZField* f = Query->FindField(QString::fromLatin1(name))) {
                    // An empty old text is put back by clearing the field, so a row never edited
                    // before does not receive an empty string as its name or date.
                    const QString old = before(*f);
                    if (old.isEmpty())
                        f->Clear();
                    else
                        f->SetAsString(old);
                }
    }
}
