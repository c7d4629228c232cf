/*
 * Holds the rules of the reminder record that the windows with a reminder list share: column
 * definitions, values for new and changed rows, the SQL that writes them, the ownership check, the
 * status change, row colours and the print and export columns. A window keeps a TAwakeDefinitions
 * and a writer, and SetupAwakeQuery ties both to its query. From then on the query works with
 * cached updates, and the writer's statements address a row by its old AWAKE_ID. The status change
 * runs through VerifyAwakeRecord, which applies the ownership check first and compares with the
 * database before it writes.
 */
#include "AwakeRecordUnit.h"

#include "QZColorUnit.h"
#include "QZFormInputRecords.h"
#include "QZGridCellUnit.h"
#include "QZFormInputUnit.h"
#include "QZModalRunner.h"
#include "QZMsgUnit.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"
#include "QZUpdateSQL.h"
#include "SelectPickersUnit.h"

namespace {

// This text also answers a refused verify, because VerifyAwakeRecord asks with
// TAwakeCommand::Modify.
const QString kModifyRefused = QStringLiteral("您没有管理权限，不能修改其他用户录入的事务提醒资料");
const QString kDeleteRefused = QStringLiteral("您没有管理权限，不能删除其他用户录入的事务提醒资料");

// The stored columns, in the table's order.
const QStringList& AwakeColumns()
{
    // SetupAwakeWriter builds both the insert and the update from this list, and each name doubles
    // as its parameter name. Display columns such as NEW_ROOM_ADD must stay out of it, since they
    // are not stored.
    static const QStringList columns{"AWAKE_ID",    "ROOM_RECORD_ID", "REGION_RECORD_ID", "ROOT_REGION_RECORD_ID",
                                     "AWAKE_DATE",  "AWAKE_NAME",     "AWAKE_RESULT",     "AWAKE_EMPLOYEE_NAME",
                                     "NOTE",        "STATUS",         "VERIFY_NAME",      "VERIFY_DATE",
                                     "EDIT_NAME",   "EDIT_DATE",      "CREATE_NAME",      "CREATE_DATE"};
    return columns;
}

// One row of the definition tables below. Caption is decoded as UTF-8, the other texts as Latin-1,
// so only Caption may hold Chinese.
struct TAwakeColumn {
    const char* Field;
    const char* Caption;
    const char* Type;
    const char* FindType;
    bool Required;
};

TFieldsData Definition(const TAwakeColumn& c)
{
    TFieldsData f;
    f.FieldName = QString::fromLatin1(c.Field);
    f.DisplayLabel = QString::fromUtf8(c.Caption);
    f.TypeCode = QString::fromLatin1(c.Type);
    f.FindType = QString::fromLatin1(c.FindType);
    f.Required = c.Required;
    // A column without a find type is a hidden one: this is how the record ids at the end of the
    // tables stay out of sight.
    if (f.FindType.isEmpty())
        f.Visible = false;
    if (f.FieldName == QLatin1String("STATUS"))
        f.ValueList = kAwakeValid + QLatin1Char(';') + kAwakeVoid;
    return f;
}

TFieldsDataArray Definitions(std::initializer_list<TAwakeColumn> columns)
{
    TFieldsDataArray out;
    for (const TAwakeColumn& c : columns)
        out.push_back(Definition(c));
    return out;
}

TInsertData Filled(const char* field, const char* caption, const QString& kind, const QString& value = {})
{
    TInsertData d;
    d.FieldName = QString::fromLatin1(field);
    d.DisplayName = QString::fromUtf8(caption);
    d.Kind = kind;
    d.Value = value;
    return d;
}

} // namespace

// Blanks around the id are dropped before the comparison, so " G001 " counts as a marker too.
bool IsNoRoomMarker(const QString& roomRecordId)
{
    const QString id = roomRecordId.trimmed();
    return id.isEmpty() || id == kNoRoomOfRegion || id == kNoRoomOfRegionList;
}

// Only the markers are bound; the column name goes into the text as it stands and may carry an
// alias: "B.ROOM_RECORD_ID" gives "B.ROOM_RECORD_ID IN (?, ?, ?)". The number of placeholders must
// match the list of values.
TBoundSQL NoRoomCondition(const QString& column)
{
    return {column + QStringLiteral(" IN (?, ?, ?)"), {kNoRoomOfRegion, kNoRoomOfRegionList, kNoRoomOfEditor}};
}

TFieldsDataArray AwakeFieldsData()
{
    TFieldsDataArray fields = Definitions({
        {"STATUS", "状态", "C", "B", false},
        {"AWAKE_ID", "提醒编号", "C", "T", true},
        {"AWAKE_DATE", "提醒日期", "D", "D", true},
        {"NEW_ROOM_ADD", "房产位置", "C", "ES", false},
        {"AWAKE_NAME", "提醒内容", "C", "DT", true},
        {"AWAKE_RESULT", "处理结果", "C", "DT", false},
        {"AWAKE_EMPLOYEE_NAME", "提醒人员", "C", "DT", true},
        {"NOTE", "备注", "C", "T", false},
        {"VERIFY_NAME", "审核人员", "C", "T", false},
        {"VERIFY_DATE", "审核日期", "D", "D", false},
        {"CREATE_NAME", "建档人员", "C", "T", false},
        {"CREATE_DATE", "建档日期", "D", "D", false},
        {"EDIT_NAME", "修改人员", "C", "T", false},
        {"EDIT_DATE", "修改日期", "D", "D", false},
        {"REGION_RECORD_ID", "REGION_RECORD_ID", "C", "", false},
        {"ROOT_REGION_RECORD_ID", "ROOT_REGION_RECORD_ID", "C", "", false},
        {"ROOM_RECORD_ID", "ROOM_RECORD_ID", "C", "", false},
    });
    // The location is searched by the project it lies in.
    fields[3].ValueList = QStringLiteral("ROOT_REGION_RECORD_ID");
    // Index 3 is NEW_ROOM_ADD, the fourth row of the table above; a row inserted before it shifts
    // the index here and in the line before.
    fields[3].DisplayWidth = 60;
    return fields;
}

TFieldsDataArray RoomAwakeListFieldsData()
{
    TFieldsDataArray fields = Definitions({
        {"STATUS", "状态", "C", "B", false},
        {"AWAKE_ID", "提醒编号", "C", "T", true},
        {"AWAKE_DATE", "提醒日期", "D", "D", true},
        {"AWAKE_NAME", "提醒内容", "C", "DT", true},
        {"AWAKE_RESULT", "处理结果", "C", "DT", false},
        {"AWAKE_EMPLOYEE_NAME", "提醒人员", "C", "T", true},
        {"NOTE", "备注", "C", "T", false},
        {"VERIFY_NAME", "审核人员", "C", "T", false},
        {"VERIFY_DATE", "审核日期", "D", "D", false},
        {"CREATE_NAME", "建档人员", "C", "T", false},
        {"CREATE_DATE", "建档日期", "D", "D", false},
        {"EDIT_NAME", "修改人员", "C", "T", false},
        {"EDIT_DATE", "修改日期", "D", "D", false},
        {"ROOM_RECORD_ID", "ROOM_RECORD_ID", "C", "", false},
        {"REGION_RECORD_ID", "REGION_RECORD_ID", "C", "", false},
    });
    // The indexes follow the table above: 5 is AWAKE_EMPLOYEE_NAME and 12 is EDIT_DATE. The two
    // hidden ids at 13 and 14 get no alias. Adjust the bounds when a row is added or moved.
    for (size_t i = 5; i <= 12; ++i)
        fields[i].TableAlias = QStringLiteral("B");
    return fields;
}

QStringList AwakeFieldOrder(const TFieldsDataArray& fields)
{
    QStringList order;
    for (const TFieldsData& f : fields)
        order << f.FieldName;
    return order;
}

TAwakeDefinitions::TAwakeDefinitions()
{
    TInsertData id = Filled("AWAKE_ID", "提醒编号", QStringLiteral("Y"));
    // Four digits of the year and six of the running number: "2025000001" has 10 characters.
    id.Length = 10;
    InsertData = {id, Filled("CREATE_NAME", "建档人员", QStringLiteral("A")),
                  Filled("CREATE_DATE", "建档日期", QStringLiteral("A")),
                  Filled("STATUS", "状态", QStringLiteral("A"), kAwakeValid)};
    // The order matters: Stamp fills these two by position, the name at 0 and the date at 1.
    EditData = {TEditData{QStringLiteral("EDIT_NAME"), {}, {}}, TEditData{QStringLiteral("EDIT_DATE"), {}, {}}};
    CheckData.assign(1, TCheckData{});
    TCheckData& c = CheckData[0];
    c.Keys[0] = {QStringLiteral("AWAKE_ID"), QStringLiteral("AWAKE_ID"), {}, {}, QStringLiteral("C")};
    c.Message = QStringLiteral("提醒编号重复");
    c.FocusField = QStringLiteral("AWAKE_ID");
    c.SQL = QStringLiteral("SELECT AWAKE_ID FROM QZ_ROOM_AWAKE_TABLE WHERE ");
    c.Unique = true;
    // Comes last because Stamp writes into the arrays filled above and indexes EditData without
    // checking its size.
    Stamp();
}

// Values are replaced in place and no array grows or shrinks, so references to the arrays stay
// valid. AWAKE_ID and STATUS are left as the constructor set them. Call it again when the user or
// the work date may have changed.
void TAwakeDefinitions::Stamp()
{
    for (TInsertData& d : InsertData) {
        if (d.FieldName == QLatin1String("CREATE_NAME"))
            d.Value = SessionUserName;
        else if (d.FieldName == QLatin1String("CREATE_DATE"))
            d.Value = SessionWorkDate;
    }
    EditData[0].Value = SessionUserName;
    EditData[1].Value = SessionWorkDate;
}

void TAwakeDefinitions::Install(TQZQuery& query)
{
    query.SetInsertData(InsertData);
    query.SetEditData(EditData);
    query.SetCheckData(CheckData);
}

// Names and parameters are collected in one pass, so they keep the same order in the insert. For
// AWAKE_DATE the loop adds ":AWAKE_DATE" to the values and "AWAKE_DATE = :AWAKE_DATE" to the
// update. AWAKE_ID is among the updated columns too, which is why the WHERE clause needs the OLD_
// parameter to find the row.
void SetupAwakeWriter(TQZUpdateSQL& writer)
{
    QStringList values, sets;
    for (const QString& c : AwakeColumns()) {
        values << QLatin1Char(':') + c;
        sets << c + QStringLiteral(" = :") + c;
    }
    writer.InsertSQL = {QStringLiteral("INSERT INTO QZ_ROOM_AWAKE_TABLE (%1) VALUES (%2)")
                            .arg(AwakeColumns().join(QStringLiteral(", ")), values.join(QStringLiteral(", ")))};
    writer.ModifySQL = {QStringLiteral("UPDATE QZ_ROOM_AWAKE_TABLE SET %1 WHERE AWAKE_ID = :OLD_AWAKE_ID")
                            .arg(sets.join(QStringLiteral(", ")))};
    writer.DeleteSQL = {QStringLiteral("DELETE FROM QZ_ROOM_AWAKE_TABLE WHERE AWAKE_ID = :OLD_AWAKE_ID")};
}

// The query is handed the writer's address, so the writer has to live as long as the query uses
// it.
void SetupAwakeQuery(TQZQuery& query, TQZUpdateSQL& writer, TAwakeDefinitions& definitions)
{
    SetupAwakeWriter(writer);
    query.StoreTableName(kAwakeTable);
    query.SetCachedUpdates(true);
    query.SetUpdateObject(&writer);
    definitions.Install(query);
}

// False means only that the rule does not object: a missing, closed or empty list is not refused
// either, so callers check for a current row themselves. The message is shown here; a caller that
// gets true just stops.
bool AwakeOwnershipRefused(const TQZDataSet* list, const TProgramRights& rights, TAwakeCommand command)
{
    if (!list || !list->Active() || list->IsEmpty() || rights.Currency)
        return false;
    if (list->FieldByName(QStringLiteral("CREATE_NAME")).AsString() == SessionUserName)
        return false;
    ShowMsg(command == TAwakeCommand::Delete ? kDeleteRefused : kModifyRefused);
    return true;
}

bool VerifyAwakeRecord(TQZQuery& query, const TProgramRights& rights, bool preselectOther, QWidget* owner)
{
    if (!query.Active() || query.IsEmpty())
        return false;
    if (AwakeOwnershipRefused(&query, rights, TAwakeCommand::Modify))
        return false;
    // The status is taken before the dialog opens, as the user saw it; both later comparisons use
    // this copy.
    const QString shown = query.FieldByName(QStringLiteral("STATUS")).AsString();
    TSetStatusForm picker(owner);
    picker.QZComboBox1->addItems({kAwakeValid, kAwakeVoid});
    // Filling an empty combo box selects its first entry; this clears that selection, so that
    // "有效提醒" is not offered as if it had been chosen.
    picker.QZComboBox1->setCurrentIndex(-1);
    if (preselectOther)
        picker.OldStatus = shown;
    ForceFocus(&picker);
    if (RunModal(picker) != mrOk)
        return false;
    const QString chosen = picker.QZComboBox1->currentText();
    // Confirming the same status ends here, without a read of the database and without new verify
    // stamps.
    if (chosen == shown)
        return false;
    // Another workstation may have verified it since the list was read.
    const QString stored =
        GetSQLString(query.DatabaseName(), QStringLiteral("SELECT STATUS FROM QZ_ROOM_AWAKE_TABLE WHERE AWAKE_ID = ?"),
                     {query.FieldByName(QStringLiteral("AWAKE_ID")).AsString()});
    // Example: the list shows "有效提醒" and the user chooses "作废提醒", but the table already holds
    // "作废提醒". The row is then left alone and the message names the stored status.
    if (stored != shown) {
        ShowMsg(QStringLiteral("该记录的状态已经被其他用户审核成 ") + stored
                + QStringLiteral("，请重新打开窗口刷新数据后再审核"));
        return false;
    }
    query.CheckRecord(chosen);
    return true;
}

// Cell texts are read by row number, so painting does not depend on which record is current. A
// list without STATUS keeps its colours, and one without AWAKE_DATE never shows a reminder as
// overdue.
void AwakeCellColors(const TQZDataSet& list, int row, TCellCanvas& canvas, bool selected, const QDate& today)
{
    const TQZField* status = list.FindField(QStringLiteral("STATUS"));
    const TQZField* date = list.FindField(QStringLiteral("AWAKE_DATE"));
    if (!status || list.RowText(row, status->Index()) != kAwakeValid)
        return;
    // The first ten characters are the date, so a time after it does no harm: "2025-03-01
    // 08:00:00" is read as "2025-03-01". A text that does not parse gives an invalid date, and the
    // row counts as not overdue.
    const QDate due = date ? QDate::fromString(list.RowText(row, date->Index()).left(10), QStringLiteral("yyyy-MM-dd"))
                           : QDate();
    // The day itself is still in time: with today 2025-03-10 a reminder of 2025-03-09 is overdue
    // and one of 2025-03-10 is not.
    const QColor colour = ColorOf(due.isValid() && due < today ? kOverdueColor : kAwakeValidColor);
    if (selected) {
        canvas.FontColor = colour;
        return;
    }
    canvas.Brush = colour;
    // Black is set together with the pale background, so the text stays readable whatever colour
    // the canvas came with.
    canvas.FontColor = ColorOf(clBlack);
}

TPrintFieldsArray AwakePrintFields(bool asValue, bool asColumn, bool withLocation)
{
    static const char* const fields[][2] = {
        {"STATUS", "提醒状态"},      {"AWAKE_ID", "提醒编号"},    {"AWAKE_DATE", "提醒日期"},
        {"AWAKE_NAME", "提醒内容"},  {"AWAKE_RESULT", "处理结果"}, {"AWAKE_EMPLOYEE_NAME", "提醒人员"},
        {"NOTE", "备注"},            {"VERIFY_DATE", "审核日期"}, {"VERIFY_NAME", "审核人员"},
        {"CREATE_DATE", "建档日期"}, {"CREATE_NAME", "建档人员"}, {"EDIT_DATE", "修改日期"},
        {"EDIT_NAME", "修改人员"}};
    TPrintFieldsArray out;
    for (const auto& f : fields) {
        // Three entries are in the list once STATUS, AWAKE_ID and AWAKE_DATE are done, so the
        // location goes in before AWAKE_NAME. It raises the size to 4, so the condition holds only
        // once, and the result has 14 entries instead of 13.
        if (withLocation && out.size() == 3)
            out.push_back({QStringLiteral("NEW_ROOM_ADD"), QStringLiteral("房产位置"), QStringLiteral("M"), asValue, asColumn});
        out.push_back({QString::fromLatin1(f[0]), QString::fromUtf8(f[1]), QStringLiteral("M"), asValue, asColumn});
    }
    return out;
}

// Kept apart from the print list because the order of the stamps differs. The location is placed
// by the same size test, so the first three rows have to stay first.
TExcelFieldArray AwakeExcelColumns(bool withLocation)
{
    static const char* const columns[][2] = {
        {"STATUS", "提醒状态"},     {"AWAKE_ID", "提醒编号"},    {"AWAKE_DATE", "提醒日期"},
        {"AWAKE_NAME", "提醒内容"}, {"AWAKE_RESULT", "处理结果"}, {"AWAKE_EMPLOYEE_NAME", "提醒人员"},
        {"NOTE", "备注"},           {"VERIFY_NAME", "审核人员"}, {"VERIFY_DATE", "审核日期"},
        {"EDIT_NAME", "修改人员"},  {"EDIT_DATE", "修改日期"},   {"CREATE_NAME", "建档人员"},
        {"CREATE_DATE", "建档日期"}};
    TExcelFieldArray out;
    for (const auto& c : columns) {
        // The export names the project, also for a reminder of a room.
        if (withLocation && out.size() == 3)
            out.push_back({QStringLiteral("ROOM_ADD"), {}, QStringLiteral("房产位置")});
        out.push_back({QString::fromLatin1(c[0]), {}, QString::fromUtf8(c[1])});
    }
    return out;
}

// The controls have to be enabled again on both ways out, or whatever shows the list would stay
// frozen after a failed print. The exception is passed on, so the caller still learns of it.
void RunAwakePrint(const TSelectPrintTableInput& request, TQZDataSet& list, QWidget* owner)
{
    list.DisableControls();
    try {
        RunFormWithInput(request, owner);
    } catch (...) {
        list.EnableControls();
        throw;
    }
    list.EnableControls();
}
