/*
 * Binds read-only boxes to one row of QZ_CLIENT_OUGHT_MONEY_TABLE and opens that row's receipts on
 * demand. TakeInput has to come before FormShow, because the heading and both query keys are read
 * from the two datasets it stores. LoadInstalment then opens Query and colours the status label,
 * and button_PayClick hands the same Query on to the receipts window with reduced rights.
 */
#include "ShowClientOughtChargeItemFormUnit.h"

#include "QZDataSourceUnit.h"
#include "SelectOughtIntoMneyEditFormUnit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QScopeGuard>

namespace {
// Gives empty text for a null, closed or empty dataset and for an unknown column, so callers need
// no checks of their own.
QString RowText(const TQZDataSet* ds, const QString& field)
{
    if (!ds || !ds->Active() || ds->IsEmpty())
        return {};
    const TQZField* f = ds->FindField(field);
    return f ? f->AsString() : QString();
}
} // namespace

TShowClientOughtChargeItemForm::TShowClientOughtChargeItemForm(QWidget* owner) : TQZAppPopShowForm(owner)
{
    setObjectName(TShowClientOughtChargeItemInput::FormName);
    setWindowTitle(TShowClientOughtChargeItemInput::FormCaption);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFixedWidth(770);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);

    struct TBox {
        const char* Name;
        const char* Field;
        const char* Caption;
    };
    // Entry i goes with places[i] below, and the loop counts to a fixed 8: a new box needs an
    // entry in both tables and a higher bound.
    static const TBox boxes[] = {
        {"QZDBComboEdit22", "CHARGE_ITEM_NAME", "款项名称"}, {"QZDBComboEdit6", "CHARGE_LIMIT_DATE", "付款期限"},
        {"QZDBEdit83", "CHARGE_CORPUS_MONEY", "应付本金"},   {"QZDBEdit82", "CHARGE_ACCRUAL_MONEY", "应付利息"},
        {"QZDBEdit101", "CHARGE_SUM_MONEY", "应付合计"},     {"QZDBEdit2", "CHARGE_PAY_MONEY", "已付金额"},
        {"QZDBEdit3", "CHARGE_OWE_MONEY", "未付金额"},       {"QZDBEdit18", "NOTE", "备注"},
    };
    auto* panel = new QGridLayout;
    // The same places as in the plan window: name and due date, then the amounts, then the remark.
    static const int places[][3] = {{0, 0, 3}, {0, 2, 1}, {1, 0, 1}, {1, 1, 1}, {1, 2, 1}, {2, 0, 1}, {2, 1, 1}, {2, 2, 1}};
    // Each place is row, column pair and box span; a pair is a label column and a box column. {0,
    // 0, 3} puts the label in column 0 and the box over columns 1 to 3; {0, 2, 1} puts them in
    // columns 4 and 5.
    for (int i = 0; i < 8; ++i) {
        auto* e = new TQZDBEdit(this);
        e->setObjectName(QString::fromLatin1(boxes[i].Name));
        e->SetDataSource(DS);
        e->SetDataField(QString::fromLatin1(boxes[i].Field));
        e->SetReadOnly(true);
        Boxes << e;
        panel->addWidget(new QLabel(QString::fromUtf8(boxes[i].Caption), this), places[i][0], places[i][1] * 2,
                         Qt::AlignRight);
        panel->addWidget(e, places[i][0], places[i][1] * 2 + 1, 1, places[i][2]);
    }
    // The box columns share the spare width equally; the label columns keep what their text needs.
    for (int c : {1, 3, 5})
        panel->setColumnStretch(c, 1);
    LabelStatus = new QLabel(this);
    LabelStatus->setObjectName(QStringLiteral("LabelStatus"));
    LabelStatus->setAlignment(Qt::AlignCenter);
    // Without this the Window colour set in ShowInstalmentStatus would not be painted.
    LabelStatus->setAutoFillBackground(true);
    LabelStatus->setMinimumHeight(24);

    BodyLayout()->addWidget(Label1, 0, Qt::AlignHCenter);
    BodyLayout()->addLayout(panel);
    BodyLayout()->addWidget(LabelStatus);
    BodyLayout()->addStretch(1);

    button_Pay = new TQZToolButton(QStringLiteral("付款明细"), Panel2);
    button_Pay->setObjectName(QStringLiteral("button_Pay"));
    button_Pay->setMinimumWidth(72);
    button_Pay->OnClick = [this](QObject*) { button_PayClick(); };
    auto* buttons = static_cast<QHBoxLayout*>(Panel2->layout());
    buttons->insertWidget(buttons->indexOf(button_close), button_Pay);

    // The query reads the instalment table alone, so the address and client name are filled in
    // from QyRoom. They are added here, before LoadInstalment first opens Query.
    Query->AddCalculatedField(QStringLiteral("ROOM_ADD"), TFieldType::String, 120);
    Query->AddCalculatedField(QStringLiteral("CLIENT_NAME"), TFieldType::String, 50);
    Query->OnCalcFields = [this](TQZDataSet& ds) {
        ds.FieldByName(QStringLiteral("ROOM_ADD")).SetAsString(RowText(QyRoom, QStringLiteral("ROOM_ADD")));
        ds.FieldByName(QStringLiteral("CLIENT_NAME")).SetAsString(RowText(QyRoom, QStringLiteral("CLIENT_NAME")));
    };
    setFixedSize(790, 271);
}

TShowClientOughtChargeItemForm::~TShowClientOughtChargeItemForm() { RunDestroyHandlers(); }

void TShowClientOughtChargeItemForm::TakeInput(const TShowClientOughtChargeItemInput& input)
{
    // Held by QPointer and not owned: a dataset destroyed elsewhere turns null here, and RowText
    // then yields empty text.
    QyRoom = input.QyRoom;
    QyOughtSource = input.QyOughtSource;
}

void TShowClientOughtChargeItemForm::FormShow()
{
    Label1->setText(RowText(QyRoom, QStringLiteral("ROOM_ADD")) + QLatin1Char(' ')
                    + RowText(QyRoom, QStringLiteral("CLIENT_NAME")));
    LoadInstalment();
}

void TShowClientOughtChargeItemForm::LoadInstalment()
{
    // Closed first so that a repeated call starts afresh with the current keys.
    Query->CloseData();
    Query->SetSQL(QStringLiteral("SELECT * FROM QZ_CLIENT_OUGHT_MONEY_TABLE WHERE ROOM_RECORD_ID = ? AND "
                                 "CHARGE_OUGHT_ID = ? ORDER BY CHARGE_ITEM_NAME"));
    // In the order of the two question marks: room first, then instalment.
    Query->SetParams({RowText(QyRoom, QStringLiteral("ROOM_RECORD_ID")),
                      RowText(QyOughtSource, QStringLiteral("CHARGE_OUGHT_ID"))});
    Query->OpenData();
    // The label is not bound to the data, so it has to be refreshed after each load.
    ShowInstalmentStatus();
}

void TShowClientOughtChargeItemForm::ShowInstalmentStatus()
{
    const QString status = RowText(Query, QStringLiteral("STATUS"));
    LabelStatus->setText(status);
    QPalette p = LabelStatus->palette();
    // The colour is set in both cases, so a reload with another status, or with no row, clears an
    // earlier red.
    p.setColor(QPalette::Window, status == QStringLiteral("未审核") ? QColor(Qt::red) : palette().color(QPalette::Button));
    LabelStatus->setPalette(p);
}

void TShowClientOughtChargeItemForm::button_PayClick()
{
    if (!Query->Active() || Query->IsEmpty())
        return;
    TProgramRights rights;
    if (!LoadInstalmentReceiptRights(*QZChild, rights))
        return;
    // Disabled only after the early returns above; the guard enables it again however the function
    // is left from here on.
    button_Pay->setEnabled(false);
    auto enable = qScopeGuard([this] { button_Pay->setEnabled(true); });
    // For viewing, verifying and printing only.
    rights.Add = rights.Edit = rights.Delete = rights.Browse = false;
    TSelectOughtIntoMneyShowInput input;
    input.QyClientOught = Query;
    input.QyRoom = QyRoom;
    input.Rights = rights;
    RunFormWithInput(input, this);
}
