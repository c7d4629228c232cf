/*
 * Edits the contract company and its note on one region row, picked by the project id the opener
 * hands over. The constructor binds both boxes to the shared data source and gives the query its
 * UPDATE statement. TakeInput must run before the window is shown, because FormShow uses the
 * stored id to read the row and the stored title to fill the label. Editing then goes through the
 * base class, once button_editClick has made sure there is a row.
 */
#include "EditContractCompanyFormUnit.h"

#include "QZDataSourceUnit.h"
#include "QZMsgUnit.h"

#include <QGridLayout>

TEditContractCompanyForm::TEditContractCompanyForm(QWidget* owner)
    : TQZBasePopEditShowForm(owner), Query(new TQZQuery(this)), UpdateSQL1(new TQZUpdateSQL(this))
{
    setObjectName(QStringLiteral("EditContractCompanyForm"));
    setWindowTitle(TEditContractCompanyInput::FormCaption);
    // The window works on one existing row, so adding, deleting, printing, verifying and moving
    // between rows are hidden.
    for (QWidget* b : {static_cast<QWidget*>(Button_add), static_cast<QWidget*>(button_delete),
                       static_cast<QWidget*>(Button_Print), static_cast<QWidget*>(button_Ok),
                       static_cast<QWidget*>(button1_first), static_cast<QWidget*>(button1_prior),
                       static_cast<QWidget*>(button1_next), static_cast<QWidget*>(button1_last)})
        b->setVisible(false);

    Query->setObjectName(QStringLiteral("Query"));
    UpdateSQL1->setObjectName(QStringLiteral("UpdateSQL1"));
    // With cached updates an edit stays in the query until it is applied, and it is then written
    // through the ModifySQL below. That statement finds the row by the old key value, so
    // REGION_RECORD_ID must stay in the SELECT of FormShow although no box shows it.
    Query->SetCachedUpdates(true);
    Query->SetUpdateObject(UpdateSQL1);
    Query->QZDS = DS;
    Query->StoreTableName(QStringLiteral("QZ_REGION_TABLE"));
    // Only the two columns of this window: the rest of the row is the region editor's.
    UpdateSQL1->ModifySQL = {QStringLiteral("UPDATE QZ_REGION_TABLE SET CONTRACT_COMPANY = :CONTRACT_COMPANY, "
                                            "CONTRACT_COMPANY_NOTE = :CONTRACT_COMPANY_NOTE "
                                            "WHERE REGION_RECORD_ID = :OLD_REGION_RECORD_ID")};
    EditQuery = Query;

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Label1 = new QLabel(Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    QZDBEdit1 = new TQZDBEdit(Panel1);
    QZDBEdit1->setObjectName(QStringLiteral("QZDBEdit1"));
    QZDBEdit1->SetDataSource(DS);
    QZDBEdit1->SetDataField(QStringLiteral("CONTRACT_COMPANY"));
    QZDBEdit1->SetMaxLength(30);
    QZDBEdit2 = new TQZDBEdit(Panel1);
    QZDBEdit2->setObjectName(QStringLiteral("QZDBEdit2"));
    QZDBEdit2->SetDataSource(DS);
    QZDBEdit2->SetDataField(QStringLiteral("CONTRACT_COMPANY_NOTE"));
    QZDBEdit2->SetMaxLength(255);
    auto* grid = new QGridLayout(Panel1);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->addWidget(Label1, 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("项目公司"), Panel1), 1, 0, Qt::AlignRight);
    grid->addWidget(QZDBEdit1, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("代理备注"), Panel1), 2, 0, Qt::AlignRight);
    grid->addWidget(QZDBEdit2, 2, 1);
    BodyLayout()->addWidget(Panel1);
    BodyLayout()->addStretch(1);
    resize(560, 150);
}

// Called here because this class's part of the object still exists; in a base destructor it would
// already be gone.
TEditContractCompanyForm::~TEditContractCompanyForm() { RunDestroyHandlers(); }

void TEditContractCompanyForm::TakeInput(const TEditContractCompanyInput& input)
{
    ProjectID = input.ProjectID;
    TitleText = input.TitleText;
    Rights = input.Rights;
}

void TEditContractCompanyForm::FormShow()
{
    // The row is read again on every show, before the base FormShow runs, so the base starts with
    // an open query.
    SetupQuery(Query);
    Query->CloseData();
    Query->SetSQL(QStringLiteral("SELECT REGION_RECORD_ID, REGION_NAME, CONTRACT_COMPANY, CONTRACT_COMPANY_NOTE "
                                 "FROM QZ_REGION_TABLE WHERE REGION_RECORD_ID = ?"));
    Query->SetParams({ProjectID});
    Query->OpenData();
    TQZBasePopEditShowForm::FormShow();
    Label1->setText(TitleText);
}

void TEditContractCompanyForm::resizeEvent(QResizeEvent* event)
{
    TQZBasePopEditShowForm::resizeEvent(event);
    // The clamp keeps the width from going negative: a panel 3 wide gives 0, not -2.
    Label1->setFixedWidth(qMax(0, Panel1->width() - 5));
}

void TEditContractCompanyForm::button_editClick(QObject* Sender)
{
    // An open query without rows means that no region has this ProjectID. The user gets a message
    // and the base edit never starts; a closed query passes on to the base.
    if (Query->Active() && Query->IsEmpty()) {
        ShowMsg(QStringLiteral("要先录入房产项目"));
        return;
    }
    TQZBasePopEditShowForm::button_editClick(Sender);
}
