#include "SelectClientDemandFormUnit.h"

#include "EditClientDemandFormUnit.h"
#include "QZ3DLabelUnit.h"
#include "QZConnection.h"
#include "QZDataSourceUnit.h"
#include "QZErrorUnit.h"
#include "QZIdTableUnit.h"
#include "QZModalRunner.h"
#include "QZMsgUnit.h"
#include "QZNDBGridUnit.h"
#include "QZSchemaUnit.h"
#include "QZServerLinkUnit.h"
#include "QZSessionUnit.h"
#include "QZUpdateSQL.h"
#include "SeeClientQueryUnit.h"
#include "SeeClientRecordUnit.h"
#include "SelectPickersUnit.h"

#include <QHBoxLayout>

TSelectClientDemandForm::TSelectClientDemandForm(QWidget* owner)
    : TQZAppPopForm(owner), QyFieldName(new TQZQuery(this))
{
    setObjectName(QStringLiteral("SelectClientDemandForm"));
    setFixedSize(900, 520);
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(28);
    Label24 = new TQZ3DLabel(Panel1);
    Label24->setObjectName(QStringLiteral("Label24"));
    Label24->SetAutoSize(false);
    Label24->SetAlignment(Qt::AlignHCenter);
    Label24->setGeometry(4, 5, 892, 18);
    BodyLayout()->insertWidget(0, Panel1);

    button_find->setVisible(false);
    Button_Print->setVisible(false);
    button_Ok->setText(QStringLiteral("设置"));
    Button_Check = new TQZToolButton(QStringLiteral("审核"), Panel2);
    Button_Check->setObjectName(QStringLiteral("Button_Check"));
    Button_Check->OnClick = [this](QObject*) { VerifyContactEntry(*Query); };
    if (auto* row = qobject_cast<QHBoxLayout*>(Panel2->layout()))
        row->insertWidget(row->indexOf(button_close), Button_Check);
    // The four client moves in a second row.
    auto* moves = new QFrame(this);
    auto* line = new QHBoxLayout(moves);
    line->addStretch(1);
    int where = 0;
    for (auto [button, caption, name] : {std::tuple{&button1_first, "首条", "button1_first"},
                                         std::tuple{&button1_prior, "前条", "button1_prior"},
                                         std::tuple{&button1_next, "下条", "button1_next"},
                                         std::tuple{&button1_last, "末条", "button1_last"}}) {
        *button = new TQZToolButton(QString::fromUtf8(caption), moves);
        (*button)->setObjectName(QString::fromLatin1(name));
        (*button)->setFixedSize(76, 27);
        (*button)->OnClick = [this, where](QObject*) { MoveClient(where); };
        line->addWidget(*button);
        ++where;
    }
    line->addStretch(1);
    layout()->addWidget(moves);

    Query->StoreTableName(kClientDemandTable);
    Query->SetDatabaseName(kDataBaseAlias);
    UpdateSQL1->SetRowStatements(kClientDemandTable, OriginalTableColumns(kClientDemandTable),
                                 {QStringLiteral("DEMAND_RECORD_ID")});
    Query->ApplyBySQL = true;
    // Only unverified entries are edited or deleted.
    Query->ActiveStatus = true;
    AddDemandCalcFields(*Query);
    Query->OnCalcFields = [](TQZDataSet& d) { DemandCalcFields(d); };
    Query->FieldOrder = DemandFieldOrder();
    Query->DBNGride = DBGrid;
    Query->AfterInsert = [this](TQZDataSet& d) {
        RefreshServerDate();
        d.FieldByName(QStringLiteral("DEMAND_DATE")).SetAsString(SessionWorkDate);
        d.FieldByName(QStringLiteral("DEMAND_TIME")).SetAsString(SessionWorkTime);
        if (ClientQuery && ClientQuery->Active() && !ClientQuery->IsEmpty())
            for (const char* name : {"CLIENT_RECORD_ID", "CLIENT_NAME", "CLIENT_ID", "REGION_ADD", "CLIENT_PHONE"})
                d.FieldByName(QString::fromLatin1(name))
                    .SetAsString(ClientQuery->FieldByName(QString::fromLatin1(name)).AsString());
    };
    QyFieldName->setObjectName(QStringLiteral("QyFieldName"));
    SetupDemandLayoutQuery(*QyFieldName, *new TQZUpdateSQL(this));
    QyFieldName->SetDatabaseName(kDataBaseAlias);
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

TSelectClientDemandForm::~TSelectClientDemandForm() { RunDestroyHandlers(); }

void TSelectClientDemandForm::FormCreate()
{
    TQZAppPopForm::FormCreate();
    DBGrid->FormName = QStringLiteral("SelectClientDemandForm");
    DBGrid->LayoutTable = QStringLiteral("SYS_SELECT_CLIENT_DEMAND_TABLE");
    DBGrid->DatabaseName = kDataBaseAlias;
    DBGrid->UserID = SessionUserID;
    CheckData = DemandChecks();
    Query->SetCheckData(CheckData);
    setWindowTitle(SessionDemandShowName + QStringLiteral("录入编辑窗口"));
    QZGuard([this] { EnsureDefaultDemandFields(*QyFieldName); }, this);
    AutoDemandID = IsAutoID(kIdDemandNumbers);
    Query->SetStatusEditValue(kDemandUnverified);
    ArrangeDemandFields(*QyFieldName, *Query);
    SetupDemandColumns(*QyFieldName, Columns, TDemandList::ClientLog, &CheckData, Query, DBGrid);
    DS->OnStateChange = [this](QObject*) { button_Ok->setEnabled(!button_save->isEnabled()); };
}

void TSelectClientDemandForm::FormShow()
{
    TQZAppPopForm::FormShow();
    Inserts = DemandInsertData(AutoDemandID);
    EditStamps = ClientEditData();
    Query->SetInsertData(Inserts);
    Query->SetEditData(EditStamps);
    // The designer is the administrators'.
    button_Ok->setVisible(SessionIsAdmin);
    OpenClientDemands();
}

QString TSelectClientDemandForm::Heading() const
{
    const bool row = ClientQuery && ClientQuery->Active() && !ClientQuery->IsEmpty();
    auto value = [&](const char* name) { return row ? ClientQuery->FieldByName(QString::fromLatin1(name)).AsString() : QString(); };
    return QStringLiteral("房产位置:") + value("REGION_ADD") + QLatin1Char(' ') + ClientFieldCaption(QStringLiteral("CLIENT_ID"))
           + QLatin1Char(':') + value("CLIENT_ID") + QStringLiteral("  ") + ClientFieldCaption(QStringLiteral("CLIENT_NAME"))
           + QLatin1Char(':') + value("CLIENT_NAME");
}

void TSelectClientDemandForm::OpenClientDemands()
{
    Label24->SetCaption(Heading());
    const QString client = ClientQuery && ClientQuery->Active() && !ClientQuery->IsEmpty()
                               ? ClientQuery->FieldByName(QStringLiteral("CLIENT_RECORD_ID")).AsString()
                               : QString();
    TControlsDisabled quiet(*Query);
    Query->CloseData();
    Query->SetSQL(kDemandSelect + QStringLiteral("AND A.CLIENT_RECORD_ID = ?  ") + kDemandDefaultOrder);
    Query->SetParams({client});
    Query->OpenData();
}

void TSelectClientDemandForm::MoveClient(int where)
{
    if (!ClientQuery || !ClientQuery->Active() || ClientQuery->IsEmpty())
        return;
    const bool atFirst = ClientQuery->RecNo() <= 1, atLast = ClientQuery->RecNo() >= ClientQuery->RecordCount();
    switch (where) {
    case 0: ClientQuery->First(); break;
    case 1: ClientQuery->Prior(); break;
    case 2: ClientQuery->Next(); break;
    default: ClientQuery->Last(); break;
    }
    OpenClientDemands();
    if (where == 1 && atFirst)
        ShowMsg(QStringLiteral("已到第一个纪录"));
    if (where == 2 && atLast)
        ShowMsg(QStringLiteral("已到最后一个纪录"));
}

void TSelectClientDemandForm::OpenEditor(bool add, bool edit)
{
    TEditClientDemandForm editor(nullptr);
    editor.EditQuery = Query;
    editor.Rights = Rights;
    editor.LayoutQuery = QyFieldName;
    editor.CheckData = &CheckData;
    editor.EmployeePicker = EmployeePicker;
    editor.HeadingText = Label24->Caption();
    editor.ClientFixed = true;
    editor.AddOnShow = add;
    editor.EditOnShow = edit;
    editor.raise();
    RunModal(editor);
}

void TSelectClientDemandForm::button_addClick(QObject*) { OpenEditor(true, false); }

void TSelectClientDemandForm::button_editClick(QObject*)
{
    if (Query->Active() && !Query->IsEmpty())
        OpenEditor(false, true);
}

void TSelectClientDemandForm::DBGridDblClick(QObject*) { OpenEditor(false, false); }

void TSelectClientDemandForm::button_OkClick(QObject*)
{
    if (!SessionIsAdmin) {
        ShowMsg(QStringLiteral("只有系统管理员才能设置"));
        return;
    }
}
