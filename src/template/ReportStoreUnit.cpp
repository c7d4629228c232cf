/*
 * Keeps report templates as a catalogue row plus a body row, and reads, adds, renames, overwrites
 * and deletes them. The free functions work on whatever table, id and link they are handed, while
 * the class ties a cached-update query to one slot and one body table. Open loads the slot's rows,
 * Locate moves the cursor, and Current, RenameCurrent and DeleteCurrent act on the row under it.
 * SaveNew writes the body from within the query's own save; SaveBody bypasses the query and runs
 * its own transaction.
 */
#include "ReportStoreUnit.h"

#include "QZBaseFormUnit.h"
#include "QZJoinedWriteUnit.h"
#include "QZMsgUnit.h"
#include "QZParentRowsUnit.h"
#include "QZSQLUnit.h"
#include "QZTransaction.h"

#include <QSqlQuery>

namespace {

const QString kIdColumn = QStringLiteral("PRINT_ID");
const QString kBodyColumn = QStringLiteral("PRINT_TABLE");

// A table name cannot be bound as a parameter, so it is put into the SQL text; names pass through
// here first. The result is the caller's own reference, valid only as long as the argument.
const QString& CheckedBodyTable(const QString& table)
{
    if (!IsTemplateBodyTable(table))
        throw EDataSetError(QStringLiteral("报表模板数据表“%1”不正确").arg(table));
    return table;
}

TFieldsData Column(const char* name, const char* label, bool visible)
{
    TFieldsData f;
    f.FieldName = QString::fromLatin1(name);
    f.DisplayLabel = QString::fromUtf8(label);
    f.TypeCode = QStringLiteral("C");
    // Hidden columns are required too. SaveNew fills three of the four; PRINT_ID is left to the
    // insert rule set up in the constructor.
    f.Required = true;
    f.Visible = visible;
    f.DisplayWidth = visible ? 60 : -2;
    return f;
}

} // namespace

const QStringList& TemplateBodyTables()
{
    static const QStringList tables{
        "SYS_PRINT_ROOM_TABLE",         "SYS_PRINT_ROOM_AWAKE_TABLE", "SYS_PRINT_MONEY_TABLE",
        "SYS_PRINT_ROOM_MONEY_TABLE",   "SYS_PRINT_COMMISSION_MONEY_TABLE", "SYS_PRINT_SUM_MONEY_TABLE",
        "SYS_PRINT_EMPLOYEE_TABLE",     "SYS_PRINT_SEE_CLIENT_TABLE", "SYS_PRINT_CLIENT_DEMAND_TABLE"};
    return tables;
}

// The comparison is case-sensitive: "sys_print_room_table" is refused.
bool IsTemplateBodyTable(const QString& table) { return TemplateBodyTables().contains(table); }

std::optional<QByteArray> ReadTemplateBody(const QString& bodyTable, const QString& printId)
{
    auto q = OpenQuery(kDataBaseAlias,
                       QStringLiteral("SELECT PRINT_TABLE FROM %1 WHERE PRINT_ID = ?").arg(CheckedBodyTable(bodyTable)),
                       {printId});
    // No row gives nullopt, whereas a row whose body is NULL gives an empty array. Callers can
    // therefore tell a missing body from an empty one.
    if (!q->isValid())
        return std::nullopt;
    return q->value(0).toByteArray();
}

void WriteTemplateBody(TQZDatabase& link, const QString& bodyTable, const QString& printId, const QByteArray& body)
{
    StoreBlob(link, CheckedBodyTable(bodyTable), kIdColumn, printId, kBodyColumn, body);
}

void InsertTemplate(TQZDatabase& link, const TTemplateRow& row, const QString& bodyTable, const QByteArray& body)
{
    // WriteTemplateBody checks the name again, but only after the catalogue INSERT. Checking here
    // makes a wrong name raise before anything is written.
    CheckedBodyTable(bodyTable);
    ExecADOSQL(link,
               QStringLiteral("INSERT INTO SYS_PRINT_NAME_TABLE (PRINT_INDEX, PRINT_NAME, PRINT_TYPE, PRINT_ID) "
                              "VALUES (?, ?, ?, ?)"),
               {row.PrintIndex, row.PrintName, row.PrintType, row.PrintId});
    WriteTemplateBody(link, bodyTable, row.PrintId, body);
}

// --- TTemplateStore --------------------------------------------------------------------

TTemplateStore::TTemplateStore(QObject* owner, const QString& slot, const QString& bodyTable)
    : QObject(owner), Query(new TQZQuery(this)), m_slot(slot), m_bodyTable(CheckedBodyTable(bodyTable))
{
    Query->setObjectName(QStringLiteral("QyPrintName"));
    Query->SetDatabaseName(kDataBaseAlias);
    Query->SetCachedUpdates(true);
    Query->StoreTableName(kPrintNameTable);
    m_writer = new TQZUpdateSQL(this);
    m_writer->InsertSQL = {QStringLiteral("INSERT INTO SYS_PRINT_NAME_TABLE (PRINT_INDEX, PRINT_NAME, PRINT_TYPE, "
                                          "PRINT_ID) VALUES (:PRINT_INDEX, :PRINT_NAME, :PRINT_TYPE, :PRINT_ID)")};
    // The OLD_ values find the row under the title it had before the edit: renaming "A" to "B"
    // sets "B" where the title is still "A". PRINT_INDEX and PRINT_ID are not in the SET list, so
    // edits to them would not reach the table.
    m_writer->ModifySQL = {QStringLiteral("UPDATE SYS_PRINT_NAME_TABLE SET PRINT_NAME = :PRINT_NAME, "
                                          "PRINT_TYPE = :PRINT_TYPE WHERE PRINT_INDEX = :OLD_PRINT_INDEX AND "
                                          "PRINT_NAME = :OLD_PRINT_NAME")};
    m_writer->DeleteSQL = {QStringLiteral("DELETE FROM SYS_PRINT_NAME_TABLE WHERE PRINT_INDEX = :OLD_PRINT_INDEX "
                                          "AND PRINT_NAME = :OLD_PRINT_NAME")};
    Query->SetUpdateObject(m_writer);
    // The body goes with its row when the row is deleted with it.
    Query->KeyValue = kIdColumn;
    Query->DetailDError = QStringLiteral("报表模板");

    m_fields = {Column("PRINT_NAME", "报表名称", true), Column("PRINT_INDEX", "PRINT_INDEX", false),
                Column("PRINT_ID", "序号", false), Column("PRINT_TYPE", "PRINT_TYPE", false)};
    TInsertData id;
    id.FieldName = kIdColumn;
    id.DisplayName = QStringLiteral("序号");
    id.Kind = QStringLiteral("T");
    id.Prefix = QStringLiteral("BX");
    // "BX" and the twelve digits of yymmddhhnnss make 14. Two ids made within the same second
    // would be equal, which is why the uniqueness check below is needed.
    id.Length = 14;
    m_insert = {id};
    TCheckData unique;
    unique.Keys[0] = {kIdColumn, kIdColumn, {}, {}, QStringLiteral("C")};
    unique.Message = TemplateMsg::DuplicateId;
    unique.FocusField = kIdColumn;
    unique.SQL = QStringLiteral("SELECT PRINT_ID FROM SYS_PRINT_NAME_TABLE WHERE ");
    unique.Unique = true;
    m_checks = {unique};
    Query->SetFieldsData(m_fields);
    Query->SetInsertData(m_insert);
    Query->SetCheckData(m_checks);
}

TTemplateStore::~TTemplateStore() = default;

void TTemplateStore::Open(const QString& kind)
{
    Query->CloseData();
    StampSessionValues(Query, true);
    QString sql = QStringLiteral("SELECT  *  FROM  SYS_PRINT_NAME_TABLE WHERE PRINT_INDEX = ?");
    // Values are bound by position, so the kind is appended together with its condition. For "M"
    // the list is the slot, then "M".
    QVariantList params{m_slot};
    if (!kind.isEmpty()) {
        sql += QStringLiteral(" AND PRINT_TYPE = ?");
        params << kind;
    }
    Query->SetSQL(sql + QStringLiteral(" ORDER BY PRINT_TYPE, PRINT_NAME"));
    Query->SetParams(params);
    Query->OpenData();
}

void TTemplateStore::Close() { Query->CloseData(); }

QStringList TTemplateStore::Titles() const
{
    QStringList titles;
    if (!Query->Active())
        return titles;
    const TQZField* name = Query->FindField(QStringLiteral("PRINT_NAME"));
    // The loop also tests the field, so a result without PRINT_NAME gives an empty list instead of
    // a null dereference.
    for (int row = 0; name && row < Query->VisibleRowCount(); ++row)
        titles << Query->RowText(row, name->Index());
    return titles;
}

int TTemplateStore::SlotCount() const
{
    // Asks the database and not the open rows, because Open may have narrowed those to one kind.
    return int(GetSQLFloat(kDataBaseAlias, QStringLiteral("SELECT COUNT(*) FROM SYS_PRINT_NAME_TABLE WHERE PRINT_INDEX = ?"),
                           {m_slot}));
}

bool TTemplateStore::Locate(const QString& title)
{
    return Query->Active()
           && Query->Locate(QStringLiteral("PRINT_INDEX;PRINT_NAME"), {m_slot, title}, loCaseInsensitive);
}

TTemplateRow TTemplateStore::Current() const
{
    if (!Query->Active() || Query->IsEmpty())
        return {};
    auto text = [this](const char* name) { return Query->FieldByName(QString::fromLatin1(name)).AsString(); };
    // The values fill TTemplateRow by position, so this order must follow the order of its
    // members.
    return {text("PRINT_INDEX"), text("PRINT_NAME"), text("PRINT_TYPE"), text("PRINT_ID")};
}

std::optional<QByteArray> TTemplateStore::ReadBody(const QString& printId) const
{
    return ReadTemplateBody(m_bodyTable, printId);
}

bool TTemplateStore::TitleAcceptable(const QString& title, const QString& exceptId) const
{
    // Trimming only detects blank titles; the title itself is stored with its spaces, and they
    // count towards the length. 30 characters pass, 31 do not.
    if (title.trimmed().isEmpty() || title.size() > kMaxTemplateTitle)
        return false;
    // The server's key would tell only exact duplicates apart; the slot's
    // titles are found without regard to case, so they are unique so too.
    QString sql = QStringLiteral("SELECT COUNT(*) FROM SYS_PRINT_NAME_TABLE WHERE PRINT_INDEX = ? AND "
                                 "UPPER(PRINT_NAME) = UPPER(?)");
    QVariantList params{m_slot, title};
    // A rename leaves its own row out of the count; otherwise changing "sales" to "Sales" would
    // collide with itself. SaveNew passes an empty id, so every row of the slot counts.
    if (!exceptId.isEmpty()) {
        sql += QStringLiteral(" AND PRINT_ID <> ?");
        params << exceptId;
    }
    return GetSQLFloat(kDataBaseAlias, sql, params) == 0;
}

std::optional<TTemplateRow> TTemplateStore::SaveNew(const QString& title, const QString& kind, const QByteArray& body)
{
    if (SlotCount() >= kMaxSlotTemplates) {
        ShowMsg(TemplateMsg::SlotFull);
        return std::nullopt;
    }
    if (!TitleAcceptable(title, {})) {
        ShowMsg(TemplateMsg::TitleSaveError);
        return std::nullopt;
    }
    if (!Query->Active())
        Open();
    // Drops an unfinished edit so that it is not carried into the append.
    if (Query->IsEditing())
        Query->CancelRecord();
    TQZQuery& q = *Query;
    q.AppendRecord();
    q.FieldByName(QStringLiteral("PRINT_INDEX")).SetAsString(m_slot);
    q.FieldByName(QStringLiteral("PRINT_TYPE")).SetAsString(kind);
    q.FieldByName(QStringLiteral("PRINT_NAME")).SetAsString(title);
    // The body needs the new row's id, which this method never sets, so the callback takes it from
    // the row being inserted. It writes through the dataset's own database link. The join must
    // stay in scope until SaveRecord returns, and body is captured by reference.
    TQZJoinedWrite join(&q, [this, &body](TQZDataSet& ds, TUpdateKind update) {
        if (update == TUpdateKind::Insert)
            WriteTemplateBody(ds.Database(), m_bodyTable, ds.NewValueOf(kIdColumn).toString(), body);
    });
    try {
        q.SaveRecord();
    } catch (const std::exception&) {
        // Nothing of the template is stored: the new row leaves the list again.
        if (q.IsEditing())
            q.CancelRecord();
        q.RevertRecord();
        // Failed() tells whether the body write or the catalogue row was refused.
        ShowMsg(join.Failed() ? TemplateMsg::BodySaveError : TemplateMsg::TitleSaveError);
        return std::nullopt;
    }
    return Current();
}

bool TTemplateStore::SaveBody(const QString& printId, const QByteArray& body)
{
    // Fetching the link lies inside the try as well, so a failure there also ends in the message
    // and false.
    try {
        TQZDatabase& link = AliasDataBase(kDataBaseAlias);
        TQZTransaction tx(link);
        // The template's row, read again and held: another workstation may
        // have deleted the template since it was opened, and its delete
        // waits for this save (TQZQuery::DeleteRecord locks the row first).
        const TParentLink row{m_bodyTable, kIdColumn, {kPrintNameTable}, kIdColumn};
        if (!ParentRowStored(link, row, printId)) {
            ShowMsg(QStringLiteral("该记录已被其它用户删除或在其它窗口被删除"));
            return false;
        }
        WriteTemplateBody(link, m_bodyTable, printId, body);
        tx.Commit();
    } catch (const std::exception&) {
        ShowMsg(TemplateMsg::BodySaveError);
        return false;
    }
    return true;
}

bool TTemplateStore::RenameCurrent(const QString& title)
{
    if (!Query->Active() || Query->IsEmpty())
        return false;
    if (!TitleAcceptable(title, Current().PrintId)) {
        ShowMsg(TemplateMsg::TitleSaveError);
        return false;
    }
    TQZQuery& q = *Query;
    // An edit already open on the row is reused, so its other pending changes are saved along with
    // the title.
    if (!q.IsEditing())
        q.EditRecord();
    q.FieldByName(QStringLiteral("PRINT_NAME")).SetAsString(title);
    try {
        q.SaveRecord();
    } catch (const std::exception&) {
        if (q.IsEditing())
            q.CancelRecord();
        ShowMsg(TemplateMsg::TitleSaveError);
        return false;
    }
    return q.Saved;
}

bool TTemplateStore::DeleteCurrent(bool withBody)
{
    if (!Query->Active() || Query->IsEmpty())
        return false;
    // Set on every call: a table left from an earlier delete with body would otherwise take the
    // body this time too.
    Query->DetailTable = withBody ? m_bodyTable : QString();
    try {
        Query->DeleteRecord();
    } catch (const EAbort&) {
        return false;
    }
    return Query->Saved;
}
