/*
 * Turns a routine name or a field name into a list window over one lookup table and hands the
 * confirmed row back through Value and ID. The definitions are built once as plain data; the
 * lookups return pointers into that list, ValuePickerSQL makes the statement from a definition,
 * and RunValuePicker opens it in a TSelectForm. The named functions near the end only supply a
 * routine name or a number. The telephone condition stands apart: it has its own entry form and
 * yields a condition with bound values instead of a chosen row.
 */
#include "QZValuePickerUnit.h"

#include "QZConnection.h"
#include "QZDialect.h"
#include "QZErrorUnit.h"
#include "QZModalRunner.h"
#include "QZMsgUnit.h"
#include "QZSessionUnit.h"
#include "SelectClientPhoneFormUnit.h"
#include "SelectFormUnit.h"

#include <stdexcept>

namespace {

// Fills one definition. More than one column sets HideOthers, because only the first is meant to
// be seen; the rest carry the id and the sort keys. idColumn and fixedId are alternatives: when
// idColumn is set, RunValuePicker reads that column and ignores fixedId.
TValuePickerDef Fixed(const QString& routine, const QString& table, const QStringList& columns, const QString& order,
                      bool filter, const QString& caption, const QString& message, const QString& idColumn,
                      const QString& fixedId)
{
    TValuePickerDef d;
    d.Routine = routine;
    d.Table = table;
    d.Columns = columns;
    d.OrderBy = order;
    d.Filter = filter;
    d.HideOthers = columns.size() > 1;
    d.Caption = caption;
    d.EmptyMessage = message;
    d.IdColumn = idColumn;
    d.FixedId = fixedId;
    return d;
}

// Gives 13 single definitions and then 45 numbered ones (9 + 12 + 12 + 12), 58 in all.
QList<TValuePickerDef> BuildPickers()
{
    const QString g = QStringLiteral("G");
    QList<TValuePickerDef> list{
        Fixed("SelectRoomStatus", "QZ_ROOM_STATUS_TABLE", {"ROOM_STATUS", "ROOM_STATUS_ID", "STATUS_TYPE", "STATUS_ORDER"},
              "STATUS_TYPE,STATUS_ORDER", false, "房产状态", "房产状态资料数据库中没有房产状态资料记录",
              "ROOM_STATUS_ID", {}),
        Fixed("SelectReturnRoomStatus", "QZ_RETURN_ROOM_STATUS_TABLE",
              {"ROOM_STATUS", "ROOM_STATUS_ID", "STATUS_TYPE", "STATUS_ORDER"}, "STATUS_TYPE,STATUS_ORDER", false,
              "退房客户状态", "退房客户状态资料数据库中没有退房客户状态资料记录", "ROOM_STATUS_ID", {}),
        Fixed("SelectClientStatus", "QZ_SEE_CLIENT_STATUS_TABLE",
              {"CLIENT_STATUS", "CLIENT_STATUS_ID", "STATUS_TYPE", "STATUS_ORDER"}, "STATUS_TYPE,STATUS_ORDER", false,
              "客户状态", "客户状态资料数据库中没有客户状态资料记录", "CLIENT_STATUS_ID", {}),
        Fixed("SelectRoomModel", "QZ_ROOM_MODEL_TABLE", {"ROOM_MODEL", "MODEL_RECORD_ID"}, {}, false, "户型",
              "户型资料数据库中没有户型资料记录", "MODEL_RECORD_ID", {}),
        Fixed("SelectReturnRoomCause", "QZ_RETURN_ROOM_CAUSE_TABLE", {"RETURN_ROOM_CAUSE"}, {}, true, "退房原因",
              "退房原因资料库中找不到符合查找条件的退房原因", {}, g),
        Fixed("SelectCommissionName", "QZ_ROOM_COMMISSION_NAME_TABLE", {"COMMISSION_NAME"}, "COMMISSION_NAME", true,
              "费用名称", "代办费用名称数据库中找不到符合查找条件的代办费用名称资料", {}, g),
        Fixed("SelectPayCommissionName", "QZ_PAY_COMMISSION_NAME_TABLE", {"PAY_COMMISSION_NAME"},
              "PAY_COMMISSION_NAME", true, "帐款名称",
              "房产销售代办费帐款名称数据库中找不到符合查找条件的代办费帐款名称资料", {}, g),
        Fixed("SelectPayRoomName", "QZ_PAY_ROOM_NAME_TABLE", {"PAY_ROOM_NAME"}, "PAY_ROOM_NAME", true, "帐款名称",
              "房产销售帐款名称数据库中找不到符合查找条件的帐款名称资料", {}, g),
        Fixed("SelectAwakeName", "QZ_ROOM_AWAKE_NAME_TABLE", {"AWAKE_NAME"}, "AWAKE_NAME", true, "提醒内容",
              "提醒内容资料数据库中找不到符合查找条件的提醒内容", {}, g),
        Fixed("SelectAwakeResult", "QZ_ROOM_AWAKE_RESULT_TABLE", {"AWAKE_RESULT"}, "AWAKE_RESULT", true, "处理结果",
              "处理结果资料数据库中找不到符合查找条件的处理结果", {}, g),
        Fixed("SelectRoomAspect", "QZ_ROOM_ASPECT_TABLE", {"ROOM_ASPECT"}, {}, false, "房间朝向",
              "房间朝向资料数据库中没有房间朝向资料记录", {}, g),
        Fixed("SelectRoomType", "QZ_ROOM_TYPE_TABLE", {"ROOM_TYPE"}, {}, false, "物业类型",
              "物业类型资料数据库中没有物业类型资料记录", {}, g),
        Fixed("SelectRoomFitment", "QZ_ROOM_FITMENT_CIRCS_TABLE", {"ROOM_FITMENT_CIRCS"}, {}, false, "装修情况",
              "装修情况资料数据库中没有装修情况资料记录", {}, g),
    };
    struct TSeries {
        const char* Routine;
        const char* Table;
        const char* Column;
        // The highest number of the series, counted from 1. RunSeries looks names up in the
        // finished list, so raising this is enough for it to accept the new number.
        int Count;
    };
    const TSeries series[] = {{"SelectRoomTextField", "QZ_ROOM_TEXT_FIELD%1_TABLE", "ROOM_TEXT_FIELD%1", 9},
                              {"SelectEmployeeTextField", "QZ_EMPLOYEE_TEXT_FIELD%1_TABLE", "EMPLOYEE_TEXT_FIELD%1", 12},
                              {"SelectClientTextField", "QZ_CLIENT_TEXT_FIELD%1_TABLE", "TEXT_FIELD%1", 12},
                              {"SelectDemandTextField", "QZ_DEMAND_TEXT_FIELD%1_TABLE", "DEMAND_TEXT_FIELD%1", 12}};
    for (const TSeries& s : series)
        for (int i = 1; i <= s.Count; ++i) {
            // With i = 3 the room series gives routine SelectRoomTextField3, table
            // QZ_ROOM_TEXT_FIELD3_TABLE and column ROOM_TEXT_FIELD3, which also sorts the list.
            const QString column = QString::fromLatin1(s.Column).arg(i);
            // Caption and message stay empty so that the caller's caption is used for both;
            // without an id column each choice hands back the id 0.
            list << Fixed(QString::fromLatin1(s.Routine) + QString::number(i), QString::fromLatin1(s.Table).arg(i),
                          {column}, column, true, {}, {}, {}, QStringLiteral("0"));
        }
    return list;
}

// Composes the name that BuildPickers gave the numbered entry, so the list itself is the range
// check: for the room series 9 is found, while 0 or 10 throws before a window opens. The routine
// text must match the one in the series table exactly.
void RunSeries(const char* routine, int n, QString& Value, QString& ID, const QString& caption)
{
    if (!RunValuePicker(QString::fromLatin1(routine) + QString::number(n), Value, ID, caption))
        throw std::out_of_range("no value list of that number");
}

} // namespace

const QList<TValuePickerDef>& ValuePickers()
{
    // Built on the first call and constant from then on, so the pointers returned by the lookups
    // stay valid until the program ends.
    static const QList<TValuePickerDef> pickers = BuildPickers();
    return pickers;
}

const TValuePickerDef* FindValuePicker(const QString& routine)
{
    for (const TValuePickerDef& d : ValuePickers())
        if (d.Routine == routine)
            return &d;
    return nullptr;
}

const TValuePickerDef* ValuePickerForField(const QString& fieldName, bool clientWindow)
{
    // No definition has STATUS as its value column, so it is settled by routine name before the
    // search.
    if (fieldName == QLatin1String("STATUS"))
        return FindValuePicker(clientWindow ? QStringLiteral("SelectClientStatus") : QStringLiteral("SelectRoomStatus"));
    // The status pickers are skipped because the room and returned-room lists share the value
    // column ROOM_STATUS, which cannot tell them apart. ROOM_STATUS as a field name therefore
    // gives null, while TEXT_FIELD3 gives SelectClientTextField3. The first match wins, so a value
    // column must stay unique among the other definitions.
    for (const TValuePickerDef& d : ValuePickers())
        if (d.Columns.first() == fieldName && d.IdColumn != QLatin1String("ROOM_STATUS_ID")
            && d.IdColumn != QLatin1String("CLIENT_STATUS_ID"))
            return &d;
    return nullptr;
}

// Table and column names are joined in as text from the definition; only the typed text is bound.
// SelectRoomType gives SELECT ROOM_TYPE FROM QZ_ROOM_TYPE_TABLE with neither WHERE nor ORDER BY.
// params may be null when just the statement is wanted.
QString ValuePickerSQL(const TValuePickerDef& def, const QString& typed, QVariantList* params)
{
    QString sql = QStringLiteral("SELECT ") + def.Columns.join(QLatin1Char(',')) + QStringLiteral(" FROM ") + def.Table;
    // Cleared even without a filter, so that a reused list brings no old values to a statement
    // without placeholders.
    if (params)
        params->clear();
    if (def.Filter) {
        sql += QStringLiteral(" WHERE ") + MainDialect().LikeCondition(def.Columns.first());
        if (params)
            *params << QVariant(LikeContains(typed));
    }
    if (!def.OrderBy.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + def.OrderBy;
    return sql;
}

// Value works both ways: on entry it is the typed text for the filter, after OK the chosen value.
// The form is a local, so its destructor closes the query on each way out.
void RunValuePicker(const TValuePickerDef& def, QString& Value, QString& ID, const QString& caption)
{
    const QString shownCaption = def.Caption.isEmpty() ? caption : def.Caption;
    TSelectForm form;
    form.DBGrid->SetColor(SessionEditColor);
    form.Query_Select->SetDatabaseName(kDataBaseAlias);
    QVariantList params;
    // This call also fills params, so it must come before SetParams.
    form.Query_Select->SetSQL(ValuePickerSQL(def, Value, &params));
    form.Query_Select->SetParams(params);
    form.Query_Select->Open();
    form.Query_Select->Fields(0)->SetDisplayLabel(shownCaption);
    // Hidden rather than left out of the statement, because the id is still read from the chosen
    // row by column name.
    if (def.HideOthers)
        for (int i = 1; i < form.Query_Select->FieldCount(); ++i)
            form.Query_Select->Fields(i)->SetVisible(false);
    // With no rows the user gets a message instead of an empty window.
    if (form.Query_Select->RecordCount() == 0) {
        ShowMsg(def.EmptyMessage.isEmpty() ? QStringLiteral("不能找到符合查找条件的") + caption : def.EmptyMessage);
        return;
    }
    form.raise();
    form.activateWindow();
    if (RunModal(form) != mrOk)
        return;
    // Read from the query's current row while the form still exists. SelectRoomStatus hands back
    // that row's ROOM_STATUS_ID, SelectRoomType the fixed G.
    Value = form.Query_Select->Fields(0)->AsString();
    ID = def.IdColumn.isEmpty() ? def.FixedId : form.Query_Select->FieldByName(def.IdColumn).AsString();
}

// The result tells only whether the name is known: true also comes back after an empty list or a
// cancelled window, so it does not mean that something was chosen.
bool RunValuePicker(const QString& routine, QString& Value, QString& ID, const QString& caption)
{
    const TValuePickerDef* def = FindValuePicker(routine);
    if (!def)
        return false;
    RunValuePicker(*def, Value, ID, caption);
    return true;
}

// The wrappers without a number ignore the result of RunValuePicker. If a Routine is renamed in
// BuildPickers but not here, the call silently does nothing.
void SelectRoomStatus(QString& Value, QString& ID) { RunValuePicker(QStringLiteral("SelectRoomStatus"), Value, ID); }
void SelectReturnRoomStatus(QString& Value, QString& ID)
{
    RunValuePicker(QStringLiteral("SelectReturnRoomStatus"), Value, ID);
}
void SelectClientStatus(QString& Value, QString& ID) { RunValuePicker(QStringLiteral("SelectClientStatus"), Value, ID); }
void SelectRoomModel(QString& Value, QString& ID) { RunValuePicker(QStringLiteral("SelectRoomModel"), Value, ID); }
void SelectReturnRoomCause(QString& Value, QString& ID)
{
    RunValuePicker(QStringLiteral("SelectReturnRoomCause"), Value, ID);
}
void SelectCommissionName(QString& Value, QString& ID)
{
    RunValuePicker(QStringLiteral("SelectCommissionName"), Value, ID);
}
void SelectPayCommissionName(QString& Value, QString& ID)
{
    RunValuePicker(QStringLiteral("SelectPayCommissionName"), Value, ID);
}
void SelectPayRoomName(QString& Value, QString& ID) { RunValuePicker(QStringLiteral("SelectPayRoomName"), Value, ID); }
void SelectAwakeName(QString& Value, QString& ID) { RunValuePicker(QStringLiteral("SelectAwakeName"), Value, ID); }
void SelectAwakeResult(QString& Value, QString& ID) { RunValuePicker(QStringLiteral("SelectAwakeResult"), Value, ID); }
void SelectRoomAspect(QString& Value, QString& ID) { RunValuePicker(QStringLiteral("SelectRoomAspect"), Value, ID); }
void SelectRoomType(QString& Value, QString& ID) { RunValuePicker(QStringLiteral("SelectRoomType"), Value, ID); }
void SelectRoomFitment(QString& Value, QString& ID) { RunValuePicker(QStringLiteral("SelectRoomFitment"), Value, ID); }

// The numbered wrappers demand a caption because their definitions have none, and they throw
// std::out_of_range for a number outside the series.
void SelectRoomTextField(int n, QString& Value, QString& ID, const QString& caption)
{
    RunSeries("SelectRoomTextField", n, Value, ID, caption);
}
void SelectEmployeeTextField(int n, QString& Value, QString& ID, const QString& caption)
{
    RunSeries("SelectEmployeeTextField", n, Value, ID, caption);
}
void SelectClientTextField(int n, QString& Value, QString& ID, const QString& caption)
{
    RunSeries("SelectClientTextField", n, Value, ID, caption);
}
void SelectDemandTextField(int n, QString& Value, QString& ID, const QString& caption)
{
    RunSeries("SelectDemandTextField", n, Value, ID, caption);
}

// For 123 the values are "% 123 %" and "% 123", in the order of the two placeholders. A stored "a
// 123 b" meets the first, "a 123" the second and "a 1234" neither.
void PhoneCondition(const QString& number, QString& condition, QVariantList& params)
{
    const QString n = number.trimmed();
    // In parentheses, so that a further condition joined with " and " holds for both tests.
    condition = QStringLiteral("(CLIENT_PHONE_NEW LIKE ?") + kLikeEscapeClause + QStringLiteral(" OR CLIENT_PHONE_NEW LIKE ?")
                + kLikeEscapeClause + QLatin1Char(')');
    // Applied to the number alone, before the pattern's own percent signs are put round it, since
    // those must stay wildcards.
    const QString typed = LikeEscaped(n);
    params = {QVariant(QStringLiteral("% ") + typed + QStringLiteral(" %")), QVariant(QStringLiteral("% ") + typed)};
}

// The outputs are written only after OK and keep their contents on cancel, so test for 0 before
// using them. The form's OK button refuses an empty number.
int PhoneLikeWhere(QString& shownNumber, QString& condition, QVariantList& params)
{
    TSelectClientPhoneForm form;
    if (RunModal(form) != mrOk)
        return 1;
    shownNumber = form.PhoneNumber();
    PhoneCondition(shownNumber, condition, params);
    return 0;
}
