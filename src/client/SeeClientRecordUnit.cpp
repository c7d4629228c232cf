/*
 * Supplies the default layout rows, the insert, edit and check definitions, and the status and
 * contact-log rules that windows over the client tables work with. Small builders fill one
 * definition each, and the public functions assemble them into arrays that the caller keeps. The
 * status rows are read twice for different ends: once for the edit rules and the initial status,
 * once for the colours. The calculated contact columns have to be declared before their query
 * opens, and DemandCalcFields then fills them for the current row.
 */
#include "SeeClientRecordUnit.h"

#include "QZDataSet.h"
#include "QZIdTableUnit.h"
#include "QZSQLUnit.h"
#include "QZSchemaUnit.h"
#include "QZSessionUnit.h"
#include "QZUpdateSQL.h"

namespace {

// Captions are UTF-8 literals and are converted as such; the names and type codes are plain ASCII,
// for which Latin-1 is enough.
TRoomFieldRow Row(int order, const char* name, const char* caption, const char* type, const char* find, int width,
                  int displayWidth, bool sortKey = false)
{
    TRoomFieldRow r;
    r.Order = order;
    r.FieldName = QString::fromLatin1(name);
    r.DisplayName = QString::fromUtf8(caption);
    r.FieldType = QString::fromLatin1(type);
    r.FindType = QString::fromLatin1(find);
    r.FieldWidth = width;
    r.DisplayWidth = displayWidth;
    // Without sortKey the OrderType keeps its default value, so only columns marked here carry the
    // sort mark.
    if (sortKey)
        r.OrderType = QStringLiteral("是");
    return r;
}

TInsertData Insert(const QString& field, const QString& kind, int length = 0, const QString& value = {},
                   const QString& prefix = {})
{
    TInsertData e;
    e.FieldName = field;
    e.Kind = kind;
    e.Length = length;
    e.Value = value;
    e.Prefix = prefix;
    return e;
}

// The column and table become part of the SQL text itself, so they must be names fixed in the
// program and never user input. The callers here pass literals and table constants.
TCheckData UniqueCheck(const QString& column, const QString& table, const char* message)
{
    TCheckData c;
    c.Keys[0] = {column, column, {}, {}, QStringLiteral("C")};
    // The text stops after WHERE, for example "SELECT CLIENT_ID FROM QZ_SEE_CLIENT_TABLE WHERE ",
    // and the column to compare is described separately in Keys[0].
    c.SQL = QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ");
    c.Message = QString::fromUtf8(message);
    c.FocusField = column;
    c.Unique = true;
    return c;
}

} // namespace

const std::vector<TRoomFieldRow>& DefaultClientFields()
{
    // Built on the first call and shared by reference afterwards. The first argument is the slot
    // number rather than a running index, which is why it goes from 13 to 15 and then to 21.
    static const std::vector<TRoomFieldRow> rows{
        Row(1, "CLIENT_ID", "客户编号", "String", "T", 20, 13, true),
        Row(2, "CLIENT_NAME", "客户名称", "String", "T", 20, 20, true),
        Row(3, "CLIENT_PHONE", "联系电话", "String", "T", 20, 50),
        Row(4, "TEXT_FIELD1", "客户类别", "String", "DT", 50, 20, true),
        Row(5, "DATE_FIELD1", "接待日期", "Date", "D", 50, 20, true),
        Row(6, "CLIENT_EMPLOYEE_NAME", "接待员工", "String", "DT", 20, 20, true),
        Row(7, "TEXT_FIELD2", "需求面积", "String", "DT", 20, 20),
        Row(8, "TEXT_FIELD3", "需求楼层", "String", "DT", 20, 20),
        Row(9, "TEXT_FIELD4", "需求房型", "String", "DT", 50, 20),
        Row(10, "TEXT_FIELD5", "价格反映", "String", "DT", 50, 20),
        Row(11, "TEXT_FIELD6", "支付方式", "String", "DT", 50, 20),
        Row(12, "TEXT_FIELD7", "购买意向", "String", "DT", 50, 20),
        Row(13, "TEXT_FIELD8", "考虑因素", "String", "DT", 50, 20),
        Row(15, "TEXT_FIELD9", "信息来源", "String", "DT", 50, 20),
        Row(21, "TEXT_NOTE", "客户备注", "String", "T", 160, 80),
    };
    return rows;
}

const std::vector<TRoomFieldRow>& DefaultDemandFields()
{
    // The two date-and-time rows are String because AddDemandCalcFields declares them as text of
    // 17 characters, yet they have the same find type as the date column of the client rows.
    static const std::vector<TRoomFieldRow> rows{
        Row(1, "DEMAND_ID", "往来编号", "String", "T", 20, 13),
        Row(2, "DEMAND_DATE_TIME", "往来时间", "String", "D", 17, 17),
        Row(3, "TRANSACT_DATE_TIME", "结束时间", "String", "D", 17, 17),
        Row(4, "DEMAND_TEXT_FIELD1", "往来情况", "String", "T", 50, 40),
        Row(5, "DEMAND_TEXT_FIELD2", "客户反馈", "String", "T", 50, 40),
        Row(21, "DEMAND_TEXT_NOTE", "备注", "String", "T", 160, 80),
    };
    return rows;
}

void SetupClientLayoutQuery(TQZQuery& query, TQZUpdateSQL& writer)
{
    SetupLayoutQuery(query, writer, kClientFieldTable, kClientLayoutSQL);
}

void SetupDemandLayoutQuery(TQZQuery& query, TQZUpdateSQL& writer)
{
    SetupLayoutQuery(query, writer, kDemandFieldTable, kDemandLayoutSQL);
}

void EnsureDefaultClientFields(TQZQuery& layoutQuery)
{
    // The query must have been set up by SetupClientLayoutQuery, since the table name passed here
    // has to be the table it reads.
    EnsureDefaultLayoutFields(layoutQuery, kClientFieldTable, DefaultClientFields());
}

void EnsureDefaultDemandFields(TQZQuery& layoutQuery)
{
    EnsureDefaultLayoutFields(layoutQuery, kDemandFieldTable, DefaultDemandFields());
}

TInsertDataArray ClientInsertData(bool autoClientID)
{
    // The user name and work date are taken when the array is built, so an array kept longer goes
    // on stamping those values until it is built again.
    TInsertDataArray a{Insert(QStringLiteral("CLIENT_RECORD_ID"), QStringLiteral("T"), 12),
                       Insert(QStringLiteral("CREATE_NAME"), QStringLiteral("A"), 0, SessionUserName),
                       Insert(QStringLiteral("CREATE_DATE"), QStringLiteral("A"), 0, SessionWorkDate)};
    // With automatic numbering off, CLIENT_ID gets no value from this array and has to be entered;
    // ClientChecks then tests it for duplicates.
    if (autoClientID)
        a.push_back(Insert(QStringLiteral("CLIENT_ID"), QStringLiteral("Y"), 10));
    return a;
}

TInsertDataArray DemandInsertData(bool autoDemandID)
{
    // Only the record id carries this prefix; the creator's stamps and the status are the same in
    // both modes.
    const QString prefix = autoDemandID ? QStringLiteral("M") : QStringLiteral("A");
    TInsertDataArray a{Insert(QStringLiteral("DEMAND_RECORD_ID"), QStringLiteral("T"), 12, {}, prefix),
                       Insert(QStringLiteral("CREATE_NAME"), QStringLiteral("A"), 0, SessionUserName),
                       Insert(QStringLiteral("CREATE_DATE"), QStringLiteral("A"), 0, SessionWorkDate),
                       Insert(QStringLiteral("STATUS"), QStringLiteral("A"), 0, kDemandUnverified)};
    // The visible entry number is added only under automatic numbering, like the client number in
    // ClientInsertData.
    if (autoDemandID)
        a.push_back(Insert(QStringLiteral("DEMAND_ID"), QStringLiteral("Y"), 10));
    return a;
}

TEditDataArray ClientEditData()
{
    return {TEditData{QStringLiteral("EDIT_NAME"), {}, SessionUserName},
            TEditData{QStringLiteral("EDIT_DATE"), {}, SessionWorkDate}};
}

TCheckDataArray ClientChecks()
{
    return {UniqueCheck(QStringLiteral("CLIENT_ID"), kSeeClientTable, "客户编号重复"),
            UniqueCheck(QStringLiteral("CLIENT_RECORD_ID"), kSeeClientTable, "纪录编号重复")};
}

TCheckDataArray DemandChecks()
{
    return {UniqueCheck(QStringLiteral("DEMAND_ID"), kClientDemandTable, "客户往来编号重复"),
            UniqueCheck(QStringLiteral("DEMAND_RECORD_ID"), kClientDemandTable, "纪录编号重复")};
}

// CLIENT_ID is left out, so this set does not stop an imported row for repeating a client number.
TCheckDataArray ClientImportChecks()
{
    return {UniqueCheck(QStringLiteral("CLIENT_RECORD_ID"), kSeeClientTable, "纪录编号重复")};
}

TClientInitialStatus LoadClientStatusRules(TQZQuery& clientQuery, TQZDataSet& statusRows)
{
    TClientInitialStatus initial;
    // Set before the status rows are examined, so a client without a status stays editable even
    // when those rows are closed or lack a column.
    clientQuery.SetStatusEditValue(QString());
    const TQZField* id = statusRows.FindField(QStringLiteral("CLIENT_STATUS_ID"));
    const TQZField* name = statusRows.FindField(QStringLiteral("CLIENT_STATUS"));
    const TQZField* type = statusRows.FindField(QStringLiteral("STATUS_TYPE"));
    // The texts returned here are empty, which the caller sees just as if no initial status were
    // defined.
    if (!statusRows.Active() || !id || !name || !type)
        return initial;
    bool found = false;
    for (int row = 0; row < statusRows.RecordCount(); ++row) {
        const QString kind = statusRows.RowText(row, type->Index());
        // The query is given the status name, not its id. The walk goes on after the initial
        // status is found because a final one may stand further down.
        if (kind == kFinalStatusType)
            clientQuery.SetStatusEditEndValue(statusRows.RowText(row, name->Index()));
        // A separate flag marks the first match, so a first initial status whose id text is empty
        // still wins over a later one.
        if (!found && kind == kInitialStatusType) {
            found = true;
            initial.ID = statusRows.RowText(row, id->Index());
            initial.Name = statusRows.RowText(row, name->Index());
        }
    }
    return initial;
}

void TClientStatusColors::Read(TQZDataSet& statusRows)
{
    // Emptied before the checks, so rows that cannot be read leave no colours from an earlier read
    // behind.
    m_colors.clear();
    const TQZField* id = statusRows.FindField(QStringLiteral("CLIENT_STATUS_ID"));
    const TQZField* type = statusRows.FindField(QStringLiteral("STATUS_TYPE"));
    const TQZField* color = statusRows.FindField(QStringLiteral("STATUS_COLOR"));
    if (!statusRows.Active() || !id || !type || !color)
        return;
    // The first row of an id decides, as a walk from the top finds it.
    QSet<QString> seen;
    for (int row = 0; row < statusRows.RecordCount(); ++row) {
        const QString key = statusRows.RowText(row, id->Index());
        if (seen.contains(key))
            continue;
        // The id is noted before its colour is judged. If the first row of an id is final or has
        // no usable colour, a later row with the same id and a valid colour is still skipped and
        // the id stays without one.
        seen.insert(key);
        // Only a colour text that StringToColor accepts is stored, after surrounding blanks are
        // removed; otherwise the id gets no entry and Find returns false.
        TColor c = 0;
        if (statusRows.RowText(row, type->Index()) != kFinalStatusType
            && StringToColor(statusRows.RowText(row, color->Index()).trimmed(), c))
            m_colors.insert(key, c);
    }
}

bool TClientStatusColors::Find(const QString& statusId, TColor& color) const
{
    const auto it = m_colors.constFind(statusId);
    // The caller's colour is left untouched on a miss, so the result must be tested before it is
    // used.
    if (it == m_colors.constEnd())
        return false;
    color = *it;
    return true;
}

void AddDemandCalcFields(TQZDataSet& contactQuery)
{
    // A column already present is left alone, so calling this again adds no second copy. The
    // length of 17 is 10 for the date, 2 blanks and 5 for a time such as 09:30.
    for (const char* name : {"DEMAND_DATE_TIME", "TRANSACT_DATE_TIME"})
        if (!contactQuery.FindField(QString::fromLatin1(name)))
            contactQuery.AddCalculatedField(QString::fromLatin1(name), TFieldType::String, 17);
}

void PaintUnverifiedDemandRow(const TQZDataSet& entries, int row, TCellCanvas& canvas, TGridDrawState state)
{
    const TQZField* status = entries.FindField(QStringLiteral("STATUS"));
    // A query without a STATUS field, or a row in another state, is left unpainted. The text
    // compared is the one DemandInsertData gives a new entry.
    if (status && entries.RowText(row, status->Index()) == kDemandUnverified)
        PaintRowColor(canvas, ColorOf(kUnverifiedDemandColor), ColorOf(clWindowText), state);
}

QString DemandDateTimeText(const QString& date, const QString& time)
{
    // Without a date there are no leading blanks, only the time. With a date and no time the
    // result is the date and its two blanks, 12 characters. The date is cut to 10 characters, so a
    // time part in its text does not get through.
    if (date.isEmpty())
        return time.trimmed();
    return date.left(10) + QStringLiteral("  ") + time;
}

void DemandCalcFields(TQZDataSet& contactQuery)
{
    // A null date becomes an empty text, which sends DemandDateTimeText into its time-only branch.
    // Other dates are formatted here rather than taken as field text, so the width stays at 10.
    auto dateText = [&](const char* field) {
        const TQZField& f = contactQuery.FieldByName(QString::fromLatin1(field));
        return f.IsNull() ? QString() : f.AsDate().toString(QStringLiteral("yyyy-MM-dd"));
    };
    // FieldByName expects the column to exist, so AddDemandCalcFields must have run on this query
    // first.
    contactQuery.FieldByName(QStringLiteral("DEMAND_DATE_TIME"))
        .SetAsString(DemandDateTimeText(dateText("DEMAND_DATE"),
                                        contactQuery.FieldByName(QStringLiteral("DEMAND_TIME")).AsString()));
    contactQuery.FieldByName(QStringLiteral("TRANSACT_DATE_TIME"))
        .SetAsString(DemandDateTimeText(dateText("TRANSACT_DATE"),
                                        contactQuery.FieldByName(QStringLiteral("TRANSACT_TIME")).AsString()));
}

QString ReadContactLogTitle()
{
    const QString title = GetAutoIDValue2(kIdDemandShowName);
    // Trimming serves only the test for blanks; a title with text in it is returned as stored,
    // including blanks around it.
    return title.trimmed().isEmpty() ? kDefaultContactLogTitle : title;
}
