/*
 * Tells the shared workbook importer how a sheet row becomes a room. MakeRoomImport fills one
 * definition, built at the first RoomExcelImport call and shared from then on. Its RowRules
 * factory creates a TRoomImportRules for the target node, whose Complete fills in what the sheet
 * does not decide: status, address, order key and totals. The totals come from DeriveRoomTotals,
 * so an imported room follows the same arithmetic as a saved one.
 */
#include "RoomExcelImportUnit.h"

#include "QZDataSet.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"
#include "QZTreeConditionUnit.h"
#include "RoomRecordUnit.h"

#include <QHash>

namespace {

const QString kSellAreaDefault = QStringLiteral("按建筑面积");
const QStringList kAmountColumns{"REAL_ROOM_MONEY", "REAL_PERTAIN_ROOM_MONEY", "REAL_PERTAIN_FACILITY_MONEY",
                                 "ROOM_PAY_MONEY", "COMMISSION_MONEY", "COMMISSION_PAY_MONEY"};

// What is the same for every room of a run is read once, for the node; the
// room list's fields are found once, at the first room.
class TRoomImportRules final : public IImportRowRules {
public:
    // Status and region path are read when the rules object is made, not per row. A region renamed
    // while the rows are running is therefore not noticed by this object.
    explicit TRoomImportRules(const QString& nodeId) : m_status(ImportInitialRoomStatus()), m_path(GetRegionPath(nodeId))
    {
    }
    // Expects the sheet's values to be in the row already, because the totals are computed from
    // them and the sale basis is filled in only where it is still null. The status, address, order
    // key and the three totals replace whatever the sheet gave. With a price of 500000, 20000 for
    // an attached room and 100000 paid, the sum becomes 520000.00 and the amount owed 420000.00.
    void Complete(TQZDataSet& room) override
    {
        if (!m_bound)
            Bind(room);
        Set(m_statusField, m_status);
        Set(m_addressField, m_path.Names);
        Set(m_orderField, m_path.Orders);
        if (m_sellArea && m_sellArea->IsNull())
            m_sellArea->SetAsString(kSellAreaDefault);
        // An amount whose column is missing from the list, or whose text is no number, counts as
        // 0, so the totals can be derived for a sparse sheet too.
        const TRoomTotals totals = DeriveRoomTotals([this](const QString& column) {
            const TQZField* f = m_amounts.value(column);
            return f ? TQZDecimal::Parse(f->Value().toString()).value_or(TQZDecimal()) : TQZDecimal();
        });
        Set(m_sum, totals.SumMoney.ToFixed(2));
        Set(m_owe, totals.OweMoney.ToFixed(2));
        Set(m_commissionOwe, totals.CommissionOweMoney.ToFixed(2));
    }

private:
    // The field pointers of the first room serve the later ones, which holds as long as they come
    // through the same dataset with its fields unchanged. A column that is not found stays a null
    // pointer, and its readers skip it.
    void Bind(TQZDataSet& room)
    {
        m_bound = true;
        m_statusField = room.FindField(QStringLiteral("ROOM_STATUS_ID"));
        m_addressField = room.FindField(QStringLiteral("HOUSE_ADD"));
        m_orderField = room.FindField(QStringLiteral("HOUSE_ORDER_ID"));
        m_sellArea = room.FindField(QStringLiteral("SELL_AREA"));
        m_sum = room.FindField(QStringLiteral("REAL_ROOM_SUM_MONEY"));
        m_owe = room.FindField(QStringLiteral("ROOM_OWE_MONEY"));
        m_commissionOwe = room.FindField(QStringLiteral("COMMISSION_OWE_MONEY"));
        for (const QString& c : kAmountColumns)
            m_amounts.insert(c, room.FindField(c));
    }
    static void Set(TQZField* field, const QString& value)
    {
        if (field)
            field->SetAsString(value);
    }

    QString m_status;
    TRegionPath m_path;
    bool m_bound = false;
    TQZField *m_statusField = nullptr, *m_addressField = nullptr, *m_orderField = nullptr, *m_sellArea = nullptr;
    TQZField *m_sum = nullptr, *m_owe = nullptr, *m_commissionOwe = nullptr;
    QHash<QString, const TQZField*> m_amounts;
};

TExcelImportDefinition MakeRoomImport()
{
    TExcelImportDefinition d;
    d.Table = QStringLiteral("QZ_ROOM_TABLE");
    d.KeyField = QStringLiteral("ROOM_RECORD_ID");
    d.KeyPrefix = QStringLiteral("O");
    d.NodeField = QStringLiteral("REGION_RECORD_ID");
    d.MapTable = QStringLiteral("QZ_INTO_ROOM_FIELD_TABLE");
    d.LayoutSql = QStringLiteral("SELECT * FROM SYS_ROOM_FIELD_TABLE ORDER BY FIELD_ORDER");
    // Uniqueness is scoped by region: number 101 may stand in two regions but not twice in one.
    d.UniqueField = QStringLiteral("ROOM_ID");
    d.UniqueScopeField = QStringLiteral("REGION_RECORD_ID");
    d.UniqueRefusal = QStringLiteral("房号重复");
    TImportLookup model;
    model.Field = QStringLiteral("ROOM_MODEL");
    model.KeyField = QStringLiteral("MODEL_RECORD_ID");
    // Models belong to a project: the node's first level.
    model.Sql = QStringLiteral("SELECT MODEL_RECORD_ID FROM QZ_ROOM_MODEL_TABLE WHERE ROOM_MODEL = ? AND "
                               "REGION_RECORD_ID = ? ORDER BY MODEL_RECORD_ID");
    // The values follow the order of the two placeholders, name first. A node id such as
    // "001002003" is cut to "001", under which the models are stored; an id of three characters is
    // used whole.
    model.Params = [](const QString& name, const QString& nodeId) { return QVariantList{name, nodeId.left(3)}; };
    model.Unknown = QStringLiteral("不是本房产项目的户型");
    d.Lookups = {model};
    d.QuietSave = true;
    // A new rules object for each call keeps field pointers bound to one run's list from reaching
    // the next run.
    d.RowRules = [](TQZQuery&, const QString& nodeId, const TImportSheetTexts&) { return std::make_unique<TRoomImportRules>(nodeId); };

    TExcelImportTexts& t = d.Texts;
    t.IntoCaption = QStringLiteral("房产资料从Excel文件导入窗口");
    t.IntoPrompt = QStringLiteral("选择记录房产资料的Excel文件(为防止导入错误或重复的房产资料，建议先将房产资料导入到一个没房产"
                                  "资料的房产项目里，然后再移动到选择的房产项目)");
    t.NoFileChosen = QStringLiteral("必须选择要导入房产资料的Excel文件");
    t.NoRows = QStringLiteral("Excel文件里没有房产资料");
    t.BlankSheet = QStringLiteral("打开的Excel文件里没有房产资料");
    t.Finished = QStringLiteral("房产资料导入完成");
    t.FailedHead = QStringLiteral("房产资料:");
    t.FailedTail = QStringLiteral("该房产资料导入过程发生错误，没能导入到房产资料库中");
    t.NothingImported = QStringLiteral("没有导入任何房产资料");
    t.TargetHeader = QStringLiteral("房产字段");
    t.TargetTaken = QStringLiteral("已有此项房产资料导入字段");
    t.Note = {QStringLiteral("注意: 房产的日期字段只能导入Excel 里的日期资料,数据字段只能导入Excel 里"),
              QStringLiteral("的数据资料,字符字段可以导入任意类型的资料,包括日期和数据资料。")};
    return d;
}

} // namespace

const TExcelImportDefinition& RoomExcelImport()
{
    static const TExcelImportDefinition definition = MakeRoomImport();
    return definition;
}

QString ImportInitialRoomStatus()
{
    // RegisterRoomStatuses fills this shared id when a status list is loaded; the query below is
    // the way for an import that runs before that.
    if (!InitialRoomStatusID.isEmpty())
        return InitialRoomStatusID;
    return GetSQLString(kDataBaseAlias,
                        QStringLiteral("SELECT ROOM_STATUS_ID FROM QZ_ROOM_STATUS_TABLE WHERE STATUS_TYPE = ? "
                                       "ORDER BY ROOM_STATUS_ID"),
                        {QStringLiteral("初始状态")});
}
