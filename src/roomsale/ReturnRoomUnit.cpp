/*
 * Takes a sold room back, from the user's command to the database changes. Button_ReturnClick
 * checks the room, asks for confirmation, runs the dialog and passes its ReturnData on with the
 * initial status. ReturnRoomSale then copies the current room into the returned sales, deletes it
 * and inserts it again from values kept in memory. This order matters, because the copy and the
 * kept values both need the old row to be current. On failure the list is reopened on the old id
 * before the exception goes on to the caller.
 */
#include "ReturnRoomUnit.h"

#include "EditRoomFormUnit.h"
#include "QZConnection.h"
#include "QZErrorUnit.h"
#include "QZFooterUnit.h"
#include "QZModalRunner.h"
#include "QZMoneyUnit.h"
#include "QZMsgUnit.h"
#include "QZRegUnit.h"
#include "QZSQLUnit.h"
#include "QZSchemaUnit.h"
#include "QZServerLinkUnit.h"
#include "QZSessionUnit.h"
#include "QZTransaction.h"
#include "QZUpdateSQL.h"
#include "RoomRecordUnit.h"
#include "SelectEditFormUnit.h"
#include "SelectPickersUnit.h"

#include <QGridLayout>
#include <QLabel>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {

const QString kReturnTable = QStringLiteral("QZ_RETURN_ROOM_TABLE");

// The returned row, written by its own statement inside the return's transaction.
void StoreReturnedRow(TQZQuery& rooms, const TRoomReturnData& data, const QString& statusId)
{
    // This one list serves the writer's statement and the copy loop, so a column missing from it
    // is neither copied nor stored.
    const QStringList columns = OriginalTableColumns(kReturnTable);
    TQZQuery QyReturn;
    TQZUpdateSQL writer;
    QyReturn.StoreTableName(kReturnTable);
    QyReturn.SetCachedUpdates(true);
    QyReturn.SetUpdateObject(&writer);
    writer.SetRowStatements(kReturnTable, columns, {QStringLiteral("ROOM_RECORD_ID")});
    QyReturn.SetSQL(QStringLiteral("SELECT  *  FROM  QZ_RETURN_ROOM_TABLE WHERE 1 = 0"));
    QyReturn.OpenData();
    // A row that fails to store is not left pending: the query goes with it.
    QyReturn.Append();
    // Only columns that both sides have are copied. The puts below overwrite some of them and so
    // must come after: ROOM_STATUS_ID would otherwise keep the room's status instead of the
    // returned sale's.
    for (const QString& column : columns)
        if (const TQZField* f = rooms.FindField(column))
            QyReturn.FieldByName(column).SetValue(f->Value());
    const QString paid = rooms.FieldByName(QStringLiteral("ROOM_PAY_MONEY")).AsString();
    auto put = [&QyReturn](const char* column, const QString& text) {
        QyReturn.FieldByName(QString::fromLatin1(column)).SetAsString(text);
    };
    put("RETURN_ROOM_DATE", data.ReturnDate.trimmed());
    put("RETURN_FELL_BACK_MONEY", data.Penalty.trimmed().isEmpty() ? QStringLiteral("0") : data.Penalty.trimmed());
    // The paid text is turned into a decimal and back instead of being stored as it reads.
    put("RETURN_OWE_MONEY",
        data.Remaining.trimmed().isEmpty() ? MoneyTextToDecimal(paid).ToString() : data.Remaining.trimmed());
    put("RETURN_EMPLOYEE_NAME", data.EmployeeName.trimmed());
    put("RETURN_ROOM_CAUSE", data.Cause.trimmed());
    put("ROOM_STATUS_ID", statusId);
    QyReturn.ApplyUpdates();
}

} // namespace

QString InitialReturnStatusID()
{
    // Of several statuses of this type the lowest STATUS_ORDER wins, and the id settles equal
    // orders, so that the choice is the same each time.
    return GetSQLString(kDataBaseAlias,
                        QStringLiteral("SELECT ROOM_STATUS_ID FROM QZ_RETURN_ROOM_STATUS_TABLE WHERE STATUS_TYPE = ? "
                                       "ORDER BY STATUS_ORDER, ROOM_STATUS_ID"),
                        {QStringLiteral("初始状态")});
}

void ReturnRoomSale(TQZQuery& rooms, const TRoomReturnData& data, const QString& returnStatusId)
{
    // Read now, since the row is gone after the delete; the failure branch needs the id to find
    // the room again.
    const QString oldId = rooms.FieldByName(QStringLiteral("ROOM_RECORD_ID")).AsString();
    try {
        TQZTransaction tx(rooms.Database());
        // Must precede the delete: it reads the sale from the current row of rooms.
        StoreReturnedRow(rooms, data, returnStatusId);

        // The values are copied out by name because the row is about to go. Calculated fields are
        // left out, as they are not there to be assigned.
        std::vector<std::pair<QString, QVariant>> kept;
        for (int i = 0; i < rooms.FieldCount(); ++i)
            if (const TQZField* f = rooms.Fields(i); !f->IsCalculated())
                kept.emplace_back(f->FieldName(), f->Value());
        {
            // The room list's delete rules leave a returned room's rows alone: they are the returned sale's.
            SessionReturningRoom = true;
            // The guard clears the flag when an exception leaves the block too; left set, it would
            // make later ordinary deletes pass as returns.
            const auto clear = qScopeGuard([] { SessionReturningRoom = false; });
            {
                // The flags last for the delete alone: the user has already agreed to the return,
                // so no second question is asked, and the append runs without them.
                TQueryFlags quiet(rooms, TQueryFlags::NoDeleteConfirm | TQueryFlags::ProgramEdit);
                rooms.DeleteRecord();
            }
            rooms.AppendRecord();
        }
        // A new id and the initial status from the insert; the rest as it was, the sale reset.
        static const QStringList own{QStringLiteral("ROOM_RECORD_ID"), QStringLiteral("ROOM_STATUS_ID")};
        // The old id is not put back, as it would tie the room to the returned sale's money rows
        // again.
        for (const auto& [name, value] : kept)
            if (!own.contains(name))
                rooms.FieldByName(name).SetValue(value);
        // Has to follow the loop, which has just written the old buyer and amounts back; an
        // earlier reset would be undone by it.
        ResetRoomSale(rooms, TRoomSaleReset::SameUnit);
        // The staff's commission went with the returned sale; the new status is not verified.
        rooms.FieldByName(QStringLiteral("SELL_EMPLOYEE_MONEY")).SetAsString(QStringLiteral("0"));
        rooms.FieldByName(QStringLiteral("VERIFY_NAME")).Clear();
        rooms.FieldByName(QStringLiteral("VERIFY_DATE")).Clear();
        rooms.SaveRecord();
        // A save that is refused without raising becomes an exception here, so that the commit is
        // skipped and the handler below runs.
        if (!rooms.Saved)
            throw EAbort();
        tx.Commit();
    } catch (...) {
        // Nothing of the return is stored: the list shows the room as it is.
        if (rooms.IsEditing())
            rooms.CancelRecord();
        // tx is already destroyed when this handler runs, so the reread shows what the database
        // holds after it and not the query's half-changed rows.
        rooms.CloseData();
        rooms.OpenData();
        rooms.Locate(QStringLiteral("ROOM_RECORD_ID"), oldId);
        throw;
    }
}

// --- the room editor's command ------------------------------------------------------------------

void TEditRoomForm::Button_ReturnClick(QObject*)
{
    TQZQuery& q = OpenEditQuery();
    if (q.IsEmpty() || q.IsEditing())
        return;
    if (RoomText("CLIENT_NAME").trimmed().isEmpty()) {
        ShowMsg(QStringLiteral("没有购房客户名称，不能进行退房操作"));
        return;
    }
    if (!AskYesNo(QStringLiteral("退房操作是把该客户资料移到退房客户资料里去，该客户的付款记录也移过去，是否继续退房操作")))
        return;
    // Looked up before the dialog, so that nobody fills it in for a return that has no status to
    // be stored with.
    const QString status = InitialReturnStatusID();
    if (status.isEmpty()) {
        ShowMsg(QStringLiteral("请先在基本数据菜单下的退房客户状态录入编辑窗口里里录入一个初始状态"));
        return;
    }
    TEditNewReturnRoomClientForm dialog;
    dialog.PaidMoney = MoneyStrToFloat(RoomText("ROOM_PAY_MONEY"));
    dialog.EmployeePicker = EmployeePicker;
    if (RunModal(dialog) != mrOk)
        return;
    RefreshServerDate();
    bool done = false;
    try {
        ReturnRoomSale(q, dialog.ReturnData(), status);
        done = true;
    } catch (const std::exception& e) {
        // EAbort, as after a refused save, brings no details of its own, but the general error
        // message below is still shown.
        if (!dynamic_cast<const EAbort*>(&e))
            HandleAppException(this, e);
    }
    // Refreshed in both cases, since success ends on the re-stored room and failure reopens the
    // list.
    ShowRoomTitle();
    ShowRoomStatus();
    if (done)
        ShowMsg(QStringLiteral("客户退房完成"));
    else
        ShowErrorMsg(QStringLiteral("退房客户资料移入退房客户数据库过程发生错误"));
}

// --- the dialog -----------------------------------------------------------------------------

TEditNewReturnRoomClientForm::TEditNewReturnRoomClientForm(QWidget* parent)
    : TQZDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                            | Qt::WindowMinimizeButtonHint)
{
    setObjectName(QStringLiteral("EditNewReturnRoomClientForm"));
    setWindowTitle(QStringLiteral("购房客户退房管理窗口"));
    auto picker = [this](const char* name, int width) {
        auto* e = new TQZComboEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->SetGlyphKind(gkEllipsis);
        e->setFixedWidth(width);
        return e;
    };
    auto amount = [this](const char* name) {
        auto* e = new TQZLComboEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->SetButtonCaption(QStringLiteral("元"));
        e->SetEditType(etFloat);
        e->SetMaxLength(12);
        e->setFixedWidth(130);
        return e;
    };
    QZDBComboEdit100 = picker("QZDBComboEdit100", 130);
    QZDBComboEdit100->SetEditType(etDate);
    QZDBComboEdit100->SetMaxLength(10);
    QZLDBComboEdit211 = amount("QZLDBComboEdit211");
    QZLDBComboEdit191 = amount("QZLDBComboEdit191");
    // PenaltyChange derives this amount, hence it is not typed; ClickFocus also keeps it out of
    // the Tab order while the mouse can still reach it.
    QZLDBComboEdit191->SetReadOnly(true);
    QZLDBComboEdit191->setFocusPolicy(Qt::ClickFocus);
    QZDBComboEdit111 = picker("QZDBComboEdit111", 130);
    QZDBComboEdit80 = picker("QZDBComboEdit80", 770);
    QZDBComboEdit80->SetMaxLength(120);

    auto* grid = new QGridLayout;
    // Each caption and its box take two grid columns: pair 3 lies in 6 and 7. The cause box starts
    // in 1 and spans 7, so it ends under the last box of the first row.
    auto place = [&](const QString& caption, QWidget* box, int row, int column, int span = 1) {
        grid->addWidget(new QLabel(caption, this), row, column * 2, Qt::AlignRight);
        grid->addWidget(box, row, column * 2 + 1, 1, span, Qt::AlignLeft);
    };
    place(QStringLiteral("退房日期"), QZDBComboEdit100, 0, 0);
    place(QStringLiteral("违约罚金"), QZLDBComboEdit211, 0, 1);
    place(QStringLiteral("未退金额"), QZLDBComboEdit191, 0, 2);
    place(QStringLiteral("经办人员"), QZDBComboEdit111, 0, 3);
    place(QStringLiteral("退房原因"), QZDBComboEdit80, 1, 0, 7);
    auto* body = new QVBoxLayout;
    body->addLayout(grid);
    const QList<QPushButton*> buttons =
        LayOut(body, {{"Button_ok", QStringLiteral("确定")}, {"Button_Close", QStringLiteral("关闭")}});
    Button_ok = buttons.value(0);
    Button_Close = buttons.value(1);
    // No cancel button: Esc closes the dialog, it never confirms a return.
    SetEnterMovesFocus(true);
    setFixedSize(839, 130);
    ApplyControlSettings(this, SessionImeName);

    QZDBComboEdit100->OnButtonClick = [this](QObject*) { PickReturnDate(); };
    QZDBComboEdit111->OnButtonClick = [this](QObject*) { PickReturnEmployee(); };
    QZDBComboEdit80->OnButtonClick = [this](QObject*) { PickReturnCause(); };
    connect(QZLDBComboEdit211, &QLineEdit::textChanged, this, [this] { PenaltyChange(); });
    connect(Button_ok, &QPushButton::clicked, this, [this] { Button_okClick(); });
    connect(Button_Close, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
}

void TEditNewReturnRoomClientForm::showEvent(QShowEvent* event)
{
    TQZDialog::showEvent(event);
    for (TQZColorControl* c : std::initializer_list<TQZColorControl*>{QZDBComboEdit100, QZLDBComboEdit211,
                                                                      QZDBComboEdit111, QZDBComboEdit80}) {
        c->SetColor(SessionEditColor);
        c->SetExitColor(SessionEditColor);
        c->SetColorOnFocus(SessionFocusColor);
    }
    QZDBComboEdit100->setText(SessionWorkDate);
    // Nothing typed yet: the whole paid amount is still to be refunded.
    if (QZLDBComboEdit211->text().isEmpty())
        QZLDBComboEdit191->setText(TQZDecimal::FromDouble(PaidMoney).ToString());
    QZDBComboEdit100->setFocus(Qt::OtherFocusReason);
}

void TEditNewReturnRoomClientForm::PenaltyChange()
{
    // The subtraction is done in decimals to avoid binary remainders: 50000 paid and a penalty of
    // 2000 show 48000.
    const TQZDecimal remaining = TQZDecimal::FromDouble(PaidMoney) - MoneyTextToDecimal(QZLDBComboEdit211->text());
    QZLDBComboEdit191->setText(remaining.ToString());
}

void TEditNewReturnRoomClientForm::PickReturnDate()
{
    const QString date = SelectDate(QZDBComboEdit100->text(), SessionWorkDate);
    if (!date.isEmpty())
        QZDBComboEdit100->setText(date);
    QZLDBComboEdit211->setFocus(Qt::OtherFocusReason);
}

void TEditNewReturnRoomClientForm::PickReturnEmployee()
{
    // The cast gives null when no picker was passed, when it has since been deleted or when it is
    // another kind of widget. Then a private one is made, and own frees it on return, before the
    // dialog that is its parent.
    auto* picker = qobject_cast<TSelectEmployeeForm*>(EmployeePicker.data());
    std::unique_ptr<TSelectEmployeeForm> own;
    if (!picker) {
        own = std::make_unique<TSelectEmployeeForm>(this);
        picker = own.get();
    }
    QString name, id;
    SelectEmployeeName(*picker, name, id);
    if (!name.isEmpty())
        QZDBComboEdit111->setText(name);
}

void TEditNewReturnRoomClientForm::PickReturnCause()
{
    TSelectEditForm picker(this);
    picker.Setup(QStringLiteral("RETURN_ROOM_CAUSE"), QStringLiteral("退房原因"), QStringLiteral("QZ_RETURN_ROOM_CAUSE_TABLE"));
    picker.Query->OpenData();
    picker.raise();
    if (RunModal(picker) == mrOk)
        QZDBComboEdit80->setText(picker.SelectedValue());
}

TRoomReturnData TEditNewReturnRoomClientForm::ReturnData() const
{
    // The values are matched to TRoomReturnData by position, and all are strings, so a swapped
    // pair would compile unnoticed and land in the wrong column.
    return {QZDBComboEdit100->text().trimmed(), QZLDBComboEdit211->text().trimmed(), QZLDBComboEdit191->text().trimmed(),
            QZDBComboEdit111->text().trimmed(), QZDBComboEdit80->text().trimmed()};
}

// The checks stop at the first failure and put the focus on the box concerned, leaving the dialog
// open. Penalty and employee may stay blank.
void TEditNewReturnRoomClientForm::Button_okClick()
{
    const QString date = QZDBComboEdit100->text().trimmed();
    if (date.isEmpty()) {
        ShowMsg(QStringLiteral("必须输入退房日期"));
        QZDBComboEdit100->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!CheckDateText(date, QStringLiteral("退房日期"))) {
        QZDBComboEdit100->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (QZDBComboEdit80->text().trimmed().isEmpty()) {
        ShowMsg(QStringLiteral("必须输入退房原因"));
        QZDBComboEdit80->setFocus(Qt::OtherFocusReason);
        return;
    }
    SetModalResult(mrOk);
}
