/*
 * Shows and edits the contact entries of one client, the current row of the caller's ClientQuery.
 * The constructor builds the window and wires the queries, FormCreate applies session settings and
 * the stored layout, and FormShow loads the defaults and opens the log. OpenClientDemands is the
 * single place where the log is fetched; moving to another client and applying a new layout both
 * end in it. The caller has to set ClientQuery before the show, and it stays shared: the move
 * buttons change the caller's position too.
 */
#include "SelectClientDemandFormUnit.h"

#include "DemandDesignerUnit.h"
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

#include <QLabel>
#include <QStackedWidget>

#include <array>
#include <tuple>

namespace {

constexpr TColor kHeaderColor = 0xD2CD0B;      // $D2CD0B
constexpr TColor kGridColor = 0xE0FC98;        // $E0FC98
constexpr TColor kGridTitleColor = 0xFFC246;   // $FFC246
constexpr TColor kGridFooterColor = 0x93FFFF;  // $93FFFF
constexpr int kButtonWidth = 76;
constexpr int kButtonHeight = 27;

// A widget paints its palette's window colour over its own area only when autoFillBackground is
// on.
void Paint(QWidget* w, TColor color)
{
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, ColorOf(color));
    w->setPalette(p);
}

} // namespace

TSelectClientDemandForm::TSelectClientDemandForm(QWidget* owner)
    : TQZAppPopForm(owner), QyFieldName(new TQZQuery(this))
{
    setObjectName(QStringLiteral("SelectClientDemandForm"));
    // The header strip, the grid and the command bar fill the window edge to edge.
    setFixedSize(892, 486);
    layout()->setContentsMargins(0, 0, 0, 0);
    layout()->setSpacing(0);
    BodyLayout()->setSpacing(0);
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(28);
    Paint(Panel1, kHeaderColor);
    Label24 = new TQZ3DLabel(Panel1);
    Label24->setObjectName(QStringLiteral("Label24"));
    Label24->SetAutoSize(false);
    Label24->SetAlignment(Qt::AlignHCenter);
    Label24->setGeometry(0, 5, 892, 18);
    BodyLayout()->insertWidget(0, Panel1);

    // Behind the grid the notice shown while a new layout is applied.
    BodyLayout()->removeWidget(DBGrid);
    Pages = new QStackedWidget(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    // The heights must add up to the fixed window: 28 for the header strip, 391 here and 67 for
    // the command bar make 486.
    Pages->setFixedHeight(391);
    PanelShow = MakeLayoutBusyPanel(Pages, 35);
    Pages->addWidget(DBGrid);
    Pages->addWidget(PanelShow);
    Pages->setCurrentWidget(DBGrid);
    BodyLayout()->addWidget(Pages);

    button_find->setVisible(false);
    Button_Print->setVisible(false);
    button_Ok->setText(QStringLiteral("设置"));
    Button_Check = new TQZToolButton(QStringLiteral("审核"), Panel2);
    Button_Check->setObjectName(QStringLiteral("Button_Check"));
    Button_Check->OnClick = [this](QObject*) { VerifyContactEntry(*Query); };
    // Enabled in browse state with the verify right.
    DS->ButtonCheck = Button_Check;
    // The bar holds the commands in a first row and the client moves in a
    // second one, each button at its designed place.
    delete Panel2->layout();
    Panel2->setFixedHeight(67);
    int where = 0;
    // The tuples carry the addresses of the member pointers, so the loop fills the members
    // themselves. Each handler captures its own copy of where, giving 0 to 3 in the order
    // MoveClient expects. The four buttons are centred: 294 is left free on the left, and 522 + 76
    // = 598 leaves 294 of 892 on the right.
    for (auto [button, caption, name, left] : {std::tuple{&button1_first, "首条", "button1_first", 294},
                                               std::tuple{&button1_prior, "前条", "button1_prior", 370},
                                               std::tuple{&button1_next, "下条", "button1_next", 446},
                                               std::tuple{&button1_last, "末条", "button1_last", 522}}) {
        *button = new TQZToolButton(QString::fromUtf8(caption), Panel2);
        (*button)->setObjectName(QString::fromLatin1(name));
        (*button)->setGeometry(left, 33, kButtonWidth, kButtonHeight);
        (*button)->OnClick = [this, where](QObject*) { MoveClient(where); };
        ++where;
    }
    PlaceCommands(false);

    Query->StoreTableName(kClientDemandTable);
    Query->SetDatabaseName(kDataBaseAlias);
    // Rows are written back by DEMAND_RECORD_ID, so that column has to identify one entry.
    UpdateSQL1->SetRowStatements(kClientDemandTable, OriginalTableColumns(kClientDemandTable),
                                 {QStringLiteral("DEMAND_RECORD_ID")});
    Query->ApplyBySQL = true;
    // Only unverified entries are edited or deleted.
    Query->ActiveStatus = true;
    // The calculated fields have to exist before the handler below can fill them.
    AddDemandCalcFields(*Query);
    Query->OnCalcFields = [](TQZDataSet& d) { DemandCalcFields(d); };
    Query->FieldOrder = DemandFieldOrder();
    Query->DBNGride = DBGrid;
    Query->AfterInsert = [this](TQZDataSet& d) {
        RefreshServerDate();
        d.FieldByName(QStringLiteral("DEMAND_DATE")).SetAsString(SessionWorkDate);
        d.FieldByName(QStringLiteral("DEMAND_TIME")).SetAsString(SessionWorkTime);
        // The entry takes over the client's identity here. CLIENT_RECORD_ID matters most:
        // OpenClientDemands filters on it, so an entry without it would be missing from this log
        // at the next opening. With no current client the five fields are left alone.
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
    DBGrid->SetFooterRowCount(1);
    DBGrid->SetSumListActive(true);
    DBGrid->OnApplyCellAttr = [this](TQZGridView*, TQZField*, int row, TCellCanvas& canvas, TGridDrawState state) {
        PaintUnverifiedDemandRow(*Query, row, canvas, state);
    };
    // Qt emits customContextMenuRequested only under this policy. A right click on the grid opens
    // no menu but restores the default layout.
    DBGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid, &QWidget::customContextMenuRequested, this, QZGuarded([this] { DBGrid->RestoreDefaultLayout(); }, this));
}

// Places the first row of the bar for either kind of user, centred both ways. With eight buttons
// the row runs from 142 to 674 + 76 = 750, leaving 142 on the right; with seven it runs from 180
// to 712, leaving 180. FormShow calls it again once the user's rights are to be applied.
void TSelectClientDemandForm::PlaceCommands(bool administrator)
{
    // Lefts of add, edit, delete, save, cancel, the designer, verify and close.
    const std::array<int, 8> lefts = administrator ? std::array<int, 8>{142, 218, 294, 370, 446, 522, 598, 674}
                                                   : std::array<int, 8>{180, 256, 332, 408, 484, -1, 560, 636};
    const std::array<QWidget*, 8> buttons{button_add,    button_edit, button_delete, button_save,
                                          button_cancel, button_Ok,   Button_Check,  button_close};
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (lefts[i] >= 0)
            buttons[i]->setGeometry(lefts[i], 5, kButtonWidth, kButtonHeight);
        buttons[i]->setVisible(lefts[i] >= 0);
    }
}

// Called here because once the base destructor runs, a virtual call no longer reaches this class's
// FormDestroy.
TSelectClientDemandForm::~TSelectClientDemandForm() { RunDestroyHandlers(); }

void TSelectClientDemandForm::FormCreate()
{
    TQZAppPopForm::FormCreate();
    DBGrid->FormName = QStringLiteral("SelectClientDemandForm");
    DBGrid->LayoutTable = QStringLiteral("SYS_SELECT_CLIENT_DEMAND_TABLE");
    DBGrid->DatabaseName = kDataBaseAlias;
    DBGrid->UserID = SessionUserID;
    DBGrid->SetColor(kGridColor);
    DBGrid->SetTitleColor(kGridTitleColor);
    DBGrid->SetFooterColor(ColorOf(kGridFooterColor));
    CheckData = DemandChecks();
    Query->SetCheckData(CheckData);
    setWindowTitle(SessionDemandShowName + QStringLiteral("录入编辑窗口"));
    // The default layout rows have to be in place before ArrangeDemandFields and
    // SetupDemandColumns read QyFieldName below.
    QZGuard([this] { EnsureDefaultDemandFields(*QyFieldName); }, this);
    AutoDemandID = IsAutoID(kIdDemandNumbers);
    // Works with ActiveStatus from the constructor: this is the status in which an entry may still
    // be changed.
    Query->SetStatusEditValue(kDemandUnverified);
    ArrangeDemandFields(*QyFieldName, *Query);
    SetupDemandColumns(*QyFieldName, Columns, TDemandList::ClientLog, &CheckData, Query, DBGrid);
    // The designer is unavailable while there is something to save, since applying a layout closes
    // and reopens Query.
    DS->OnStateChange = [this](QObject*) { button_Ok->setEnabled(!button_save->isEnabled()); };
}

void TSelectClientDemandForm::FormShow()
{
    TQZAppPopForm::FormShow();
    // AutoDemandID was read in FormCreate, so the insert defaults can only be built after that.
    // They are handed to Query before the log opens.
    Inserts = DemandInsertData(AutoDemandID);
    EditStamps = ClientEditData();
    Query->SetInsertData(Inserts);
    Query->SetEditData(EditStamps);
    // The designer is the administrators': the commands make room for it.
    PlaceCommands(SessionIsAdmin);
    OpenClientDemands();
}

// Builds the header text from the current client. The client number and name captions come from
// ClientFieldCaption rather than fixed text. Without a current client the captions remain and the
// values are empty.
QString TSelectClientDemandForm::Heading() const
{
    const bool row = ClientQuery && ClientQuery->Active() && !ClientQuery->IsEmpty();
    auto value = [&](const char* name) { return row ? ClientQuery->FieldByName(QString::fromLatin1(name)).AsString() : QString(); };
    return QStringLiteral("房产位置:") + value("REGION_ADD") + QLatin1Char(' ') + ClientFieldCaption(QStringLiteral("CLIENT_ID"))
           + QLatin1Char(':') + value("CLIENT_ID") + QStringLiteral("  ") + ClientFieldCaption(QStringLiteral("CLIENT_NAME"))
           + QLatin1Char(':') + value("CLIENT_NAME");
}

// Refreshes the heading and reloads the entries for the client that is current now. Without one,
// the query still opens, with an empty id as its parameter, so the window has a data set to work
// on.
void TSelectClientDemandForm::OpenClientDemands()
{
    Label24->SetCaption(Heading());
    const QString client = ClientQuery && ClientQuery->Active() && !ClientQuery->IsEmpty()
                               ? ClientQuery->FieldByName(QStringLiteral("CLIENT_RECORD_ID")).AsString()
                               : QString();
    // Holds until the method returns, covering the close and the reopening together.
    TControlsDisabled quiet(*Query);
    Query->CloseData();
    // The text goes on with AND, so kDemandSelect must already contain a WHERE and use the alias
    // A.
    Query->SetSQL(kDemandSelect + QStringLiteral("AND A.CLIENT_RECORD_ID = ?  ") + kDemandDefaultOrder);
    Query->SetParams({client});
    Query->OpenData();
}

void TSelectClientDemandForm::MoveClient(int where)
{
    if (!ClientQuery || !ClientQuery->Active() || ClientQuery->IsEmpty())
        return;
    // Read before the move, because afterwards a step onto the first record looks the same as a
    // failed step from it. From record 2 of 5, prior lands on 1 without a message; from record 1
    // the message appears.
    const bool atFirst = ClientQuery->RecNo() <= 1, atLast = ClientQuery->RecNo() >= ClientQuery->RecordCount();
    switch (where) {
    case 0: ClientQuery->First(); break;
    case 1: ClientQuery->Prior(); break;
    case 2: ClientQuery->Next(); break;
    default: ClientQuery->Last(); break;
    }
    // Runs even if the position did not change, which reloads the same client's log. The messages
    // come after it, over an up-to-date window.
    OpenClientDemands();
    if (where == 1 && atFirst)
        ShowMsg(QStringLiteral("已到第一个纪录"));
    if (where == 2 && atLast)
        ShowMsg(QStringLiteral("已到最后一个纪录"));
}

// Runs the entry editor on this form's own Query, so what it changes appears in the grid's data
// set directly. The editor is a local object and borrows pointers to this form's members; that
// holds because it is gone before the method returns. Both flags false opens it without starting
// an add or an edit.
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

// A double click only opens the current entry; unlike the edit button it does not start an edit.
void TSelectClientDemandForm::DBGridDblClick(QObject*) { OpenEditor(false, false); }

void TSelectClientDemandForm::button_OkClick(QObject*)
{
    // Checked here as well as by hiding the button, since this method is public and can be called
    // without it.
    if (!SessionIsAdmin) {
        ShowMsg(QStringLiteral("只有系统管理员才能设置"));
        return;
    }
    TDemandDesignerHost host;
    host.LayoutQuery = QyFieldName;
    host.Contacts = Query;
    host.Grid = DBGrid;
    // The designer gets the page stack with both of its pages, the notice and the grid to return
    // to.
    host.Pages = Pages;
    host.Busy = PanelShow;
    host.Shown = DBGrid;
    host.ContactButton = ContactButton;
    host.ContactPageOption = ContactPageOption;
    host.Retitle = [this] { setWindowTitle(SessionDemandShowName + QStringLiteral("录入编辑窗口")); };
    // Repeats the layout steps of FormCreate in the same order, then reloads the log with the new
    // arrangement.
    host.Rebuild = [this] {
        ArrangeDemandFields(*QyFieldName, *Query);
        SetupDemandColumns(*QyFieldName, Columns, TDemandList::ClientLog, &CheckData, Query, DBGrid);
        OpenClientDemands();
    };
    RunDemandLayoutDesigner(host, this);
}

void TSelectClientDemandForm::FormDestroy()
{
    TQZAppPopForm::FormDestroy();
    // The first contact log to close after a contact layout changed drops
    // every user's layout of its grid once more, the one just saved with it.
    if (DemandLayoutChanged) {
        // Cleared before the reset, so the flag is already down even if the reset throws.
        DemandLayoutChanged = false;
        DBGrid->RestoreDefaultLayoutAll();
    }
}
