/*
 * Builds the settings that the choose-and-print window receives for the room list, the reminder
 * list and the sale receipts of one room. All three start from the same BrowserPrint base and then
 * add their own fields, export name and export columns. The receipt print uses two data sets: the
 * rooms as master and a detail query that FillReceiptDetail loads beforehand with a running
 * balance. That balance exists only in the detail rows, so the detail must be filled before the
 * report reads it.
 */
#include "EdificePrintUnit.h"

#include "AwakeRecordUnit.h"
#include "QZDecimal.h"
#include "QZListRoutinesUnit.h"
#include "QZQueryUnit.h"
#include "QZSQLUnit.h"
#include "QZConnection.h"
#include "QZTreeConditionUnit.h"
#include "RoomRecordUnit.h"

#include <QSqlRecord>

namespace {

const QString kRoomDataSet = QStringLiteral("M,EdificeForm.Query");
const QString kRoomBodies = QStringLiteral("SYS_PRINT_ROOM_TABLE");

// The columns whose footer the grid sums, by a part of their name.
bool Summed(const QString& field)
{
    // The test is a case-sensitive substring match, so PAY_ROOM_MONEY counts through its "_MONEY"
    // part, while a plain MONEY column without the underscore would not.
    for (const char* part : {"PUBLIC_AREA", "INSIDE_AREA", "BUILD_AREA", "_MONEY", "_NUMBER"})
        if (field.contains(QLatin1String(part)))
            return true;
    return false;
}

QString CurrentText(const TQZDataSet* data, const char* field)
{
    // A null, closed or empty data set and an unknown column all give an empty text, so callers
    // can build names from the result without checks of their own.
    if (!data || !data->Active() || data->IsEmpty())
        return {};
    const TQZField* f = data->FindField(QString::fromLatin1(field));
    return f ? f->AsString() : QString();
}

} // namespace

namespace {
// What the browser's three prints have in common: a slot, the kind of a new
// template with the designer's caption, the master data set's name, the
// list itself, the body table, the export with row numbers.
TSelectPrintTableInput BrowserPrint(const char* slot, int kind, const QString& caption, const QString& master,
                                    TQZDataSet* list, const QString& bodies, TQZDataSet* exported)
{
    TSelectPrintTableInput p;
    p.PrintIndex = QString::fromLatin1(slot);
    p.TemplateKind = kind;
    p.KindCaption = caption;
    p.MasterDataSetRef = master;
    p.DefaultDataSet = list;
    p.TemplateTable = bodies;
    p.ExcelEnabled = true;
    p.ExportRowNumbers = true;
    // The exported set is separate from the default one because the receipt print has the rooms as
    // its default set but exports the detail rows. The two list prints pass the same set for both.
    p.ExcelDataSet = exported;
    return p;
}
} // namespace

TSelectPrintTableInput RoomListPrintRequest(const TPrintFieldsArray& roomFields, TQZDataSet* rooms, TQZNDBGrid* grid,
                                            const QString& nodeId)
{
    TSelectPrintTableInput p = BrowserPrint("EdificeFormRoom", 1, QStringLiteral("设置房产资料报表(单表报表模版)"),
                                            kRoomDataSet, rooms, kRoomBodies, rooms);
    p.PrintFields = roomFields;
    // At the tree root there is no region to name, so the report is called just "房产资料"; below the
    // root the full region name stands in front of it.
    p.ExcelReportName = (nodeId == kTreeRootID ? QString() : GetRegionFullName(nodeId)) + QStringLiteral("房产资料");
    for (const TPrintFields& f : roomFields) {
        p.ExcelColumns << TExcelFieldName{f.FieldName, {}, f.Caption};
        // A footer entry is added for each column, with an empty text where nothing is summed, so
        // both lists keep the same length and order. An entry added only for summed columns would
        // shift the sums to the left.
        p.ExcelFooter << TExcelFieldName{Summed(f.FieldName) ? GetGridFooterValue(grid, f.FieldName) : QString(), {}, {}};
    }
    return p;
}

TSelectPrintTableInput AwakeListPrintRequest(TQZDataSet* reminders, const QString& nodeId)
{
    TSelectPrintTableInput p = BrowserPrint("EdificeFormAwake", 1, kAwakeTemplateCaption,
                                            QStringLiteral("M,EdificeForm.QyAwake"), reminders, kRoomBodies, reminders);
    p.PrintFields = AwakePrintFields(true, true);
    p.ExcelReportName = nodeId == kTreeRootID ? QStringLiteral("房产事务提醒资料")
                                              : GetRegionFullName(nodeId) + QStringLiteral("房产资料");
    p.ExcelColumns = AwakeExcelColumns();
    return p;
}

TPrintFieldsArray ReceiptPrintFields(const TPrintFieldsArray& roomFields)
{
    static const char* const receipt[][2] = {
        {"STATUS", "状态"},           {"ROOM_ADD", "房产位置"},        {"PAY_ROOM_DATE", "付款日期"},
        {"PAY_TYPE", "付款类别"},     {"PAY_ROOM_NAME", "帐款名称"},   {"PAY_ROOM_MONEY", "付款金额"},
        {"OWE_ROOM_MONEY", "未付金额"}, {"PAY_ROOM_ID", "票据编号"},     {"PAY_EMPLOYEE_NAME", "经办人员"},
        {"NOTE", "备注"},             {"VERIFY_DATE", "审核日期"},     {"VERIFY_NAME", "审核人员"},
        {"CREATE_DATE", "建档日期"},  {"CREATE_NAME", "建档人员"},     {"EDIT_DATE", "修改日期"},
        {"EDIT_NAME", "修改人员"}};
    TPrintFieldsArray fields;
    // Room for both groups is reserved up front, since the receipt fields are followed by all the
    // room fields.
    fields.reserve(roomFields.size() + std::size(receipt));
    for (const auto& r : receipt)
        fields.push_back({QString::fromLatin1(r[0]), QString::fromUtf8(r[1]), QStringLiteral("D"), false, true});
    // The loop takes each field by value, so clearing AsColumn changes the copy and leaves the
    // browser's own field list as it was.
    for (TPrintFields f : roomFields) {
        f.AsColumn = false;
        fields.push_back(f);
    }
    return fields;
}

TSelectPrintTableInput ReceiptsPrintRequest(const TPrintFieldsArray& receiptFields, TQZDataSet* rooms,
                                            TQZDataSet* detail, const QString& detailRef)
{
    TSelectPrintTableInput p = BrowserPrint("EditRoomPayForm", 2, QStringLiteral("设置房产销售收款资料报表(单表报表模版)"),
                                            kRoomDataSet, rooms, QStringLiteral("SYS_PRINT_MONEY_TABLE"), detail);
    p.MasterDetailPrintFields = receiptFields;
    p.DetailDataSetRef = detailRef;
    // With no current room this is empty, which leaves the report name as its fixed part and the
    // title line blank.
    const QString room = CurrentText(rooms, "ROOM_ADD");
    p.ExcelReportName = room + QStringLiteral("房产销售收款单据");
    p.ExcelTitleLines = {TExcelFieldName{room, {}, {}}};
    // Nine of the sixteen receipt fields are exported. The location is left out because it already
    // stands in the title line, and the verify, create and edit stamps are left out too.
    static const char* const columns[][2] = {{"STATUS", "状态"},         {"PAY_ROOM_DATE", "付款日期"},
                                             {"PAY_TYPE", "付款类别"},   {"PAY_ROOM_NAME", "帐款名称"},
                                             {"PAY_ROOM_MONEY", "付款金额"}, {"OWE_ROOM_MONEY", "未付金额"},
                                             {"PAY_ROOM_ID", "票据编号"}, {"PAY_EMPLOYEE_NAME", "经办人员"},
                                             {"NOTE", "备注"}};
    for (const auto& c : columns)
        p.ExcelColumns << TExcelFieldName{QString::fromLatin1(c[0]), {}, QString::fromUtf8(c[1])};
    return p;
}

int FillReceiptDetail(TQZQuery& detail, const QString& roomRecordId, const QVariant& roomSumMoney)
{
    detail.CloseData();
    // The column is compared with its own name as a quoted text, a value no ordinary key has, so
    // the query opens with its columns but without rows.
    detail.SetSQL(QStringLiteral("SELECT  *  FROM  QZ_PRINT_PAY_MONEY_TABLE WHERE ROOM_RECORD_ID = 'ROOM_RECORD_ID'"));
    detail.OpenData();
    // The test comes after the open on purpose: without a room the caller still gets an open,
    // empty detail set rather than a closed one or the rows of the previous room.
    if (roomRecordId.isEmpty())
        return 0;
    // A total that is missing or is no number falls back to the default decimal instead of
    // stopping the fill.
    TQZDecimal owed = StoredMoney(roomSumMoney).value_or(TQZDecimal());
    auto receipts = OpenQuery(detail.DatabaseName(),
                              QStringLiteral("SELECT  *  FROM  QZ_ROOM_PAY_MONEY_TABLE WHERE ROOM_RECORD_ID = ? ORDER "
                                             "BY PAY_ROOM_DATE,PAY_ROOM_MONEY DESC,PAY_ROOM_ID,PAY_TYPE"),
                              {roomRecordId});
    // The column names come from the result itself, so columns shared by both tables are copied
    // without a list to maintain here.
    const QSqlRecord record = ResultColumns(*receipts);
    const int amountAt = record.indexOf(QStringLiteral("PAY_ROOM_MONEY"));
    TQZField& owedField = detail.FieldByName(QStringLiteral("OWE_ROOM_MONEY"));
    int rows = 0;
    // The opened query already stands on its first row, so the loop starts with isValid; starting
    // with next would lose the first receipt. With no receipts the body does not run.
    for (bool more = receipts->isValid(); more; more = receipts->next()) {
        const QVariant amountValue = receipts->value(amountAt);
        std::optional<TQZDecimal> amount = StoredMoney(amountValue);
        if (!amount) {
            // A blank amount and an unreadable one are treated differently: null or spaces keep
            // the receipt with the default amount, while any other text skips it before a row has
            // been appended.
            if (!VariantToText(amountValue, true).trimmed().isEmpty())
                continue; // no number: left out
            amount = TQZDecimal();
        }
        detail.AppendRecord();
        try {
            for (int i = 0; i < record.count(); ++i) {
                TQZField* f = detail.FindField(record.fieldName(i).toUpper());
                // Columns unknown to the print table are passed over, as are fields that are not
                // plain data. The owed column is excluded because it is worked out below and must
                // not take a source value.
                if (f && f != &owedField && f->FieldKind() == TFieldKind::Data)
                    f->SetValue(receipts->value(i));
            }
        } catch (...) {
            // A failed copy drops the half-filled row and ends the whole fill, unlike a failed
            // post further down, which costs only that receipt.
            detail.CancelRecord();
            throw;
        }
        // The new balance stays in a separate variable until the row is posted. With a total of
        // 1000 and receipts of 300 and 200 the rows show 700.00 and 500.00; if the 300 cannot be
        // posted, the 200 shows 800.00.
        const TQZDecimal after = (owed - *amount).Rounded(2);
        try {
            owedField.SetAsString(after.ToFixed(2));
            detail.ProgramEdit = true;
            detail.LocalPost = true;
            detail.SaveRecord();
        } catch (const std::exception&) {
            // The failed save may or may not have left the row open, so it is cancelled only while
            // still being edited.
            if (detail.IsEditing())
                detail.CancelRecord();
            continue;
        }
        owed = after;
        ++rows;
    }
    // Appending leaves the cursor on the last row; readers of the set should start at the first
    // receipt.
    detail.First();
    return rows;
}
