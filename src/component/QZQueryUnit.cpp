// The query component: class, open, append, edit, cancel, close and the
// status rules. Validation and saving, numbering, delete and verify, and the
// field set-up live in the units beside this one.
#include "QZQueryUnit.h"

#include "QZDataSourceUnit.h"
#include "QZMsgUnit.h"
#include "QZParentRowsUnit.h"
#include "QZSchemaUnit.h"
#include "QZTag.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>

#include <utility>

namespace {
const QString kStatusField = QStringLiteral("STATUS");
const QString kOpenQuote = QStringLiteral("“");
const QString kCloseQuote = QStringLiteral("”");
} // namespace

namespace {
// Whether a text is empty or only blanks (as trimmed() would leave it empty).
bool IsBlankText(const QString& text)
{
    for (const QChar c : text)
        if (!c.isSpace())
            return false;
    return true;
}
} // namespace

// At most one alias is allowed: "ROOM_ID" and "B.ROOM_ID" match, while "A.B.C", "ROOM ID" and an
// empty name do not.
bool IsSafeColumnName(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^([A-Za-z0-9_]+\\.)?[A-Za-z0-9_]+$"));
    return re.match(name).hasMatch();
}

TQZQuery::TQZQuery(QObject* owner)
    : TQZDataSet(owner), m_writeBack(std::make_unique<TQZDataSet>()),
      m_writeBackUpdate(std::make_unique<TQZUpdateSQL>()), m_form(owner)
{
    m_writeBack->SetCachedUpdates(true);
    m_writeBack->SetUpdateObject(m_writeBackUpdate.get());
    // A grid that an edit switched off takes clicks again once the rows are
    // browsed, however the edit ended: saved, cancelled, or dropped by a run
    // that edits behind the grid's back (an import that refuses its rows).
    connect(this, &TQZDataSet::StateChanged, this, [this] {
        if (State() == TDataSetState::Browse)
            UpdateGridsEnabled();
    });
}

TQZQuery::~TQZQuery()
{
    // Closed here because the members are destroyed in reverse order: m_writeBackUpdate goes
    // before m_writeBack, which holds a plain pointer to it.
    if (m_writeBack)
        m_writeBack->Close();
}

void TQZQuery::SetTableName(const QString& name)
{
    // Setting the current name again keeps the SQL text, so a statement given to the query after
    // StoreTableName survives a SetTableName with the same name.
    if (name == m_tableName)
        return;
    m_tableName = name;
    SetSQL(QStringLiteral("SELECT  *  FROM  ") + name);
}

bool TQZQuery::Active() const
{
    return State() != TDataSetState::Inactive && State() != TDataSetState::Opening;
}

void TQZQuery::SetStatusEditValue(const QString& word)
{
    // The list comes into being with its first word. That matters to StatusClosed, which treats a
    // missing list as "no rule" and not as an empty one.
    if (!m_editStatus)
        m_editStatus.emplace();
    m_editStatus->append(word);
}

void TQZQuery::SetStatusEditEndValue(const QString& word)
{
    if (!m_endStatus)
        m_endStatus.emplace();
    m_endStatus->append(word);
}

// --- events ---------------------------------------------------------------------------

void TQZQuery::TakeOverEvents()
{
    // A second pass would store the wrappers below as the window's own handlers, and each would
    // then call itself without end. The window's handlers have to be in place before the first
    // OpenData, since one assigned later replaces its wrapper and the rule inside it.
    if (m_takenOver)
        return;
    m_takenOver = true;
    m_winBeforeInsert = BeforeInsert;
    m_winBeforeEdit = BeforeEdit;
    m_winAfterOpen = AfterOpen;
    m_winBeforePost = BeforePost;
    m_winAfterScroll = AfterScroll;
    BeforeInsert = [this](TQZDataSet& ds) { BeforeInsertRule(ds); };
    BeforeEdit = [this](TQZDataSet& ds) { BeforeEditRule(ds); };
    AfterOpen = [this](TQZDataSet& ds) {
        if (m_winAfterOpen)
            m_winAfterOpen(ds);
    };
    // The window's handler is left out for a re-edit of the component's own and when
    // m_beforePostDone says it has had its turn.
    BeforePost = [this](TQZDataSet& ds) {
        if (!m_beforePostDone && !m_internalEdit && m_winBeforePost)
            m_winBeforePost(ds);
    };
    // Opening and footer sums move the cursor with m_opening set; the window is not told of those
    // moves. OpenData calls the handler itself once everything is in place.
    AfterScroll = [this](TQZDataSet& ds) {
        if (!m_opening && m_winAfterScroll)
            m_winAfterScroll(ds);
    };
}

void TQZQuery::DoUpdateError(const EDatabaseError& error, TUpdateKind kind, TUpdateAction& action)
{
    // The window's handler chooses what follows; the record goes back to
    // edit once the apply is over (RecoverEdit), a new record to insert
    // (PostAndApply).
    TQZDataSet::DoUpdateError(error, kind, action);
    m_recoverEdit = true;
}

void TQZQuery::DoBeforeApply()
{
    if (m_parentsChecked || m_tableName.isEmpty())
        return;
    // In a table that is its own parent, suppose rows 10, 11 and 12 are new, 11 and 12 stored
    // under 10 and 10 under 7. The keys are 7 and 10; 10 is struck out because the pending rows
    // bring it, and only 7 is looked up.
    for (const TParentLink* link : ParentLinksOf(m_tableName)) {
        const TQZField* f = FindField(link->Column);
        if (!f || f->FieldKind() != TFieldKind::Data)
            continue;
        // An edit that keeps its parent keeps a parent it had when read.
        QStringList keys = PendingValues(*f, true);
        // An empty value names no parent, so it must not be reported as a missing one.
        keys.removeAll(QString());
        // A copied tree brings the parents of its rows with them.
        if (const TQZField* own = FindField(link->ParentColumn);
            own && own != f && link->ParentTables.contains(m_tableName, Qt::CaseInsensitive))
            for (const QString& key : PendingValues(*own, false))
                keys.removeAll(key);
        if (!keys.isEmpty() && !MissingParentRows(Database(), *link, keys).isEmpty())
            RefuseParentGone();
    }
}

// Without a STATUS field the result is empty, which the callers treat as a record with no status
// and therefore not closed.
QString TQZQuery::StatusText() const
{
    const TQZField* f = FindField(kStatusField);
    return f ? f->AsString() : QString();
}

// With an end-status list, a status in it is closed; without one, a status
// outside an existing edit-status list is closed.
bool TQZQuery::StatusClosed(const QString& status) const
{
    // The end list wins when both exist. With end list "C" and edit list "A", status "B" is open;
    // with the edit list alone it would be closed. Words are compared exactly, including case and
    // blanks.
    if (m_endStatus)
        return m_endStatus->contains(status);
    if (m_editStatus)
        return !m_editStatus->contains(status);
    return false;
}

// Returns the refusal text, or an empty text when the operation may go on; showing it and aborting
// are left to the caller. The status and its word lists come from the master, but StatusMsg is
// this query's own.
QString TQZQuery::MasterRefusal(TStatusOp op) const
{
    const TQZQuery* m = QyMaster;
    if (!m || !m->ActiveStatus)
        return {};
    const QString s = m->StatusText();
    if (IsBlank(s) || !m->StatusClosed(s))
        return {};
    // Affects nothing but the blanks around the quoted status; the wording is the same for both
    // kinds of list.
    const bool byEnd = m->m_endStatus.has_value();
    switch (op) {
    case TStatusOp::Insert:
        if (!StatusMsg.isEmpty())
            return byEnd ? StatusMsg + QStringLiteral("的状态是 “") + s + QStringLiteral(" ” , 不能增加新的记录")
                         : StatusMsg + QStringLiteral("的状态是 “ ") + s + QStringLiteral(" ” , 不能增加新的记录");
        return byEnd ? QStringLiteral("主档纪录状态为：  “") + s + QStringLiteral(" ”  ") + QStringLiteral("的从档不能增加新记录")
                     : QStringLiteral("主档纪录状态为： “ ") + s + QStringLiteral(" ”") + QStringLiteral("的从档不能增加新记录");
    case TStatusOp::Edit:
        if (!StatusMsg.isEmpty())
            return byEnd ? StatusMsg + QStringLiteral("的状态是 “") + s + QStringLiteral(" ” , 不能修改记录")
                         : StatusMsg + QStringLiteral("的状态是 “ ") + s + QStringLiteral(" ” , 不能修改记录");
        return byEnd ? QStringLiteral("主档纪录状态为：  “") + s + QStringLiteral(" ”  ") + QStringLiteral("的记录不能编辑")
                     : QStringLiteral("主档纪录状态为： “ ") + s + QStringLiteral(" ”") + QStringLiteral("的记录不能编辑");
    case TStatusOp::Delete:
        if (!StatusMsg.isEmpty())
            return StatusMsg + QStringLiteral("的状态是 “ ") + s + QStringLiteral(" ” , 该记录不能删除");
        return QStringLiteral("主档纪录状态为： “ ") + s + QStringLiteral(" ”  ") + QStringLiteral(" 的记录不能删除");
    }
    return {};
}

void TQZQuery::BeforeInsertRule(TQZDataSet& ds)
{
    // These two refusals hold for program edits as well, unlike the status rules in
    // BeforeEditRule. The empty master is tested first, as it has no record whose status could be
    // read.
    if (QyMaster) {
        if (QyMaster->IsEmpty()) {
            ShowMsg(QStringLiteral("主数据库页面没有数据纪录，从数据页面不能有新的纪录"));
            throw EAbort();
        }
        const QString refusal = MasterRefusal(TStatusOp::Insert);
        if (!refusal.isEmpty()) {
            ShowMsg(refusal);
            throw EAbort();
        }
    }
    if (!ProgramEdit)
        FocusActiveControl();
    if (m_winBeforeInsert)
        m_winBeforeInsert(ds);
}

void TQZQuery::BeforeEditRule(TQZDataSet& ds)
{
    // A re-edit during a save must keep the check values remembered when the user's edit began, so
    // it leaves before RememberCheckKeys and the window's handler.
    if (m_internalEdit)
        return;
    if (ProgramEdit && QZDS)
        QZDS->SetActiveColor(false);
    // A program edit passes over both the record's own status and its master's, and moves no
    // focus.
    if (!ProgramEdit) {
        if (ActiveStatus) {
            const QString s = StatusText();
            if (!IsBlank(s) && StatusClosed(s)) {
                ShowMsg(QStringLiteral("状态为： “ ") + s + QStringLiteral(" ”  ") + QStringLiteral("的记录不能编辑"));
                throw EAbort();
            }
        }
        const QString refusal = MasterRefusal(TStatusOp::Edit);
        if (!refusal.isEmpty()) {
            ShowMsg(refusal);
            throw EAbort();
        }
        FocusActiveControl();
    }
    // Reached once no rule has refused, for program edits too, and before the window's handler can
    // touch the record.
    RememberCheckKeys();
    if (m_winBeforeEdit)
        m_winBeforeEdit(ds);
}

void TQZQuery::RememberCheckKeys()
{
    if (!m_checkData)
        return;
    for (TCheckData& c : *m_checkData) {
        if (!FindField(c.FocusField) || IsBlankText(c.SQL))
            continue;
        // Keys has a fixed eleven places; those a check does not use have empty names and are
        // passed over.
        for (TCheckFieldsData& k : c.Keys)
            if (!k.FieldName.isEmpty() && !k.CheckFieldName.isEmpty())
                k.OldValue = FieldByName(k.FieldName).AsString();
    }
}

// --- controls ---------------------------------------------------------------------------

QWidget* TQZQuery::FindControl(const QString& name) const
{
    if (!m_form || name.isEmpty())
        return nullptr;
    // The search covers nested children at every depth and takes the first exact match.
    for (QWidget* w : m_form->findChildren<QWidget*>())
        if (w->objectName() == name)
            return w;
    return nullptr;
}

void TQZQuery::FocusActiveControl()
{
    if (ActiveControl.isEmpty() || ProgramEdit || NoControlUpdate)
        return;
    QWidget* w = FindControl(ActiveControl);
    if (w && QZTag(w) != 5)
        w->setFocus();
}

void TQZQuery::ColorActiveControl()
{
    if (!m_form || ActiveControl.isEmpty())
        return;
    // FindControl would stop at the first widget of that name. Here the search goes on past one of
    // another kind, such as a label, until it meets an input control or a list.
    for (QWidget* w : m_form->findChildren<QWidget*>()) {
        if (w->objectName() != ActiveControl)
            continue;
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractItemView*>(w)
            || w->inherits("TQZComboEdit") || w->inherits("TQZDBComboEdit") || w->inherits("TQZLComboEdit")
            || w->inherits("TQZLDBComboEdit")) {
            ControlDresser().SetColor(w, ColorOnFocus);
            return;
        }
    }
}

void TQZQuery::FocusFieldControl(const QString& fieldName)
{
    if (!m_form)
        return;
    // Of the controls bound to the field, the first the user can type in now
    // (a window may bind a field on two panels, one of them hidden).
    QWidget* first = nullptr;
    for (QWidget* w : m_form->findChildren<QWidget*>()) {
        const TQZFieldDataLink* link = TQZFieldDataLink::Of(w);
        if (!link || link->DataSet() != this)
            continue;
        const int tag = QZTag(w);
        if (tag != 0 && tag != 2 && tag != 500 && tag != 502)
            continue;
        if (link->FieldName().compare(fieldName, Qt::CaseInsensitive) != 0)
            continue;
        // isVisibleTo asks whether the control would show along with its window, so it also
        // answers correctly before the window itself is shown. A control on a hidden panel fails
        // and is kept as the fallback.
        if (w->isVisibleTo(w->window()) && w->isEnabled()) {
            w->setFocus();
            return;
        }
        if (!first)
            first = w;
    }
    if (first)
        first->setFocus();
}

void TQZQuery::FocusCheckControl(const TCheckData& check)
{
    // FocusControl is a QPointer and turns null when the widget is destroyed; the field's bound
    // control is then used.
    if (check.FocusControl)
        check.FocusControl->setFocus();
    else
        FocusFieldControl(check.FocusField);
}

void TQZQuery::UpdateGridsEnabled()
{
    const bool editing = IsEditing();
    // A grid already switched as it should be is left alone (setEnabled
    // would change nothing).
    const auto follow = [editing](QWidget* w) {
        // WA_ForceDisabled records that the grid itself was switched off. isEnabled() would also
        // be false under a disabled parent and give the wrong answer. A grid tagged 1 is left out.
        if (w && w->testAttribute(Qt::WA_ForceDisabled) != editing && QZTag(w) != 1)
            w->setEnabled(!editing);
    };
    if (DBGride)
        follow(DBGride->GridWidget());
    if (DBNGride)
        follow(DBNGride->GridWidget());
}

// Needs DBNGride set, which the caller has to check. The bookmark brings the cursor back to the
// record it was on.
void TQZQuery::RecalculateFooters()
{
    const TQZBookmark mark = GetBookmark();
    // Read once, so that DisableControls and EnableControls stay paired even if ProgramEdit
    // changes in between.
    const bool quiet = !ProgramEdit;
    if (quiet)
        DisableControls();
    m_opening = true;
    try {
        DBNGride->RecalculateFooters();
        GotoBookmark(mark);
    } catch (...) {
        m_opening = false;
        if (quiet)
            EnableControls();
        throw;
    }
    m_opening = false;
    if (quiet)
        EnableControls();
}

void TQZQuery::FillOldValues() { OldValues = RecordTexts(); }

// --- open and close ------------------------------------------------------------------------

void TQZQuery::OpenData()
{
    // Comes before Open, so that the events of the very first opening already pass through the
    // wrappers.
    TakeOverEvents();
    if (QyDetail)
        QyDetail->CloseData();
    // A query already open is not read again: the call closes its detail and runs the window's
    // scroll handler.
    if (State() == TDataSetState::Inactive) {
        DisableControls();
        m_opening = true;
        SetupFooters();
        if (DBNGride)
            DBNGride->SetColWidthChange(false);
        // A failure is only noted here and reported further down, after the controls and the
        // column width handling are switched back on.
        bool failed = false;
        try {
            Open();
        } catch (const EAbort&) {
            failed = true;
        } catch (const std::exception&) {
            failed = true;
        }
        // The position advances for fields that exist: with "A", "X", "B" and no field X, A gets 0
        // and B gets 1.
        int position = 0;
        for (const QString& name : FieldOrder)
            if (TQZField* f = FindField(name))
                f->SetIndex(position++);
        // The user's field order (layout grid with a column order).
        for (int k = 0; k < m_layoutOrder.size(); ++k)
            for (int i = 0; i < FieldCount(); ++i)
                if (Fields(i)->FieldName() == m_layoutOrder[k]) {
                    Fields(i)->SetIndex(k);
                    break;
                }
        ApplyFieldsData();
        EnableControls();
        if (DBNGride)
            DBNGride->SetColWidthChange(true);
        if (failed) {
            // Cleared before the message and the abort; left set, it would keep later scrolls from
            // the window.
            m_opening = false;
            ShowMsg(QStringLiteral("数据库操作过程发生错误"));
            throw EAbort();
        }
        if (DBGride && !DBNGride)
            DBGride->ApplyFieldInfos();
        if (DBNGride) {
            DBNGride->ClearColumnsSetUp();
            DBNGride->SetupColumns();
        }
        m_opening = false;
    }
    if (m_winAfterScroll)
        m_winAfterScroll(*this);
}

void TQZQuery::CloseData()
{
    Close();
    // The bookmark belongs to the rows just closed and must not be used on those of the next
    // opening.
    m_refusedChange = {};
    if (DBGride)
        DBGride->ClearColumnsSetUp();
    if (DBNGride)
        DBNGride->ClearColumnsSetUp();
}

// --- append, edit, cancel ----------------------------------------------------------------------

void TQZQuery::AppendRecord()
{
    if (QZDS && ProgramEdit)
        QZDS->SetActiveColor(false);
    // Whatever goes wrong leaves as a silent EAbort, so a caller cannot tell the causes apart. A
    // refusal before the insert began leaves nothing to cancel, hence the test of IsEditing.
    try {
        Append();
        // A new record has no earlier values; those left from the last edit would be taken for its
        // own.
        if (m_checkData)
            for (TCheckData& c : *m_checkData)
                for (TCheckFieldsData& k : c.Keys)
                    k.OldValue.clear();
        UpdateGridsEnabled();
        FillInsertData();
    } catch (...) {
        if (IsEditing())
            CancelRecord();
        throw EAbort();
    }
}

void TQZQuery::EditRecord()
{
    const bool quiet = ProgramEdit || NoControlUpdate;
    if (QZDS && quiet)
        QZDS->SetActiveColor(false);
    // Runs BeforeEditRule; when that refuses, its EAbort skips everything below, and NotEdit keeps
    // its value.
    Edit();
    if (!quiet)
        UpdateGridsEnabled();
    // Taken before the stamps are written, so OldValues holds the record as it was before them.
    FillOldValues();
    if (!NotEdit) {
        if (m_editData)
            for (const TEditData& e : *m_editData) {
                FieldByName(e.FieldName).SetAsString(e.Value);
                // Every edit stamps it: it is written, never compared.
                for (TQZUpdateSQL* w : UpdateObjects())
                    if (!w->StampColumns.contains(e.FieldName, Qt::CaseInsensitive))
                        w->StampColumns << e.FieldName;
            }
    } else {
        // One-shot: it spares this edit the stamps, and the next one writes them again.
        NotEdit = false;
    }
    if (!quiet)
        ColorActiveControl();
}

void TQZQuery::FinishCancel()
{
    LocalPost = false;
    UpdateGridsEnabled();
    if (QZDS)
        QZDS->SetActiveColor(true);
    if (DBNGride && !IsEditing() && DBNGride->FooterSumsActive())
        RecalculateFooters();
    // Cleared after RecalculateFooters, which still reads it to decide about the controls.
    ProgramEdit = false;
    DeferApply = false;
}

void TQZQuery::CancelRecord()
{
    try {
        // Discards the whole cache, not one row. With ApplyBySQL this happens just for a deferred
        // apply; without it, for every SqlType but urStandard.
        if (CachedUpdates()
            && ((SqlType != urStandard && !ApplyBySQL) || (DeferApply && ApplyBySQL)))
            CancelUpdates();
        Cancel();
        // A refused save left its change in the cache (on the statement
        // dialect nothing above discards it): the row shows its stored
        // values again and the next save does not apply it.
        const TQZBookmark refused = std::exchange(m_refusedChange, {});
        // The exchange has already emptied m_refusedChange, so a throw here does not leave the
        // same change to be reverted twice.
        RevertUpdate(refused);
    } catch (...) {
        FinishCancel();
        throw;
    }
    FinishCancel();
}

// Puts the record back in edit after a refused apply, so the user can go on from it. It does
// nothing on an empty set or when an edit is already open.
void TQZQuery::RecoverEdit()
{
    m_recoverEdit = false;
    if (IsEmpty() || IsEditing())
        return;
    const bool programEdit = ProgramEdit;
    // The record passed its stamps in the first edit. EditRecord clears the switch itself, but not
    // when it throws early, so the handler below clears it too.
    NotEdit = true;
    try {
        EditRecord();
    } catch (const std::exception&) {
        NotEdit = false;
    }
    ProgramEdit = programEdit;
}

QString TQZQuery::OpenStatement() const
{
    // The reordered statement is what gets opened; the SQL text of the query stays as it was set.
    return Database().Dialect().ChineseOrder(SQLText(), IsCatalogueTextColumn);
}
