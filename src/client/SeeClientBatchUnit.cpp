#include "SeeClientBatchUnit.h"

#include "QZConnection.h"
#include "QZSessionUnit.h"
#include "QZUpdateSQL.h"
#include "SeeClientRecordUnit.h"
#include "SeeClientRulesUnit.h"

#include <QScopeGuard>

namespace {

const QString kClientKey = QStringLiteral("CLIENT_RECORD_ID");
const QString kStatusKey = QStringLiteral("CLIENT_STATUS_ID");
const QString kRegionKey = QStringLiteral("REGION_RECORD_ID");

// The writer of a grouped run: the run's own columns and the edit stamps,
// keyed by the client's record id, so that the rest of the row stays as
// stored (and the statement of each row is built over a few columns).
void RunColumns(TQZUpdateSQL& writer, const QStringList& columns)
{
    writer.SetRowStatements(kSeeClientTable,
                            QStringList{kClientKey} + columns + QStringList{QStringLiteral("EDIT_NAME"), QStringLiteral("EDIT_DATE")},
                            {kClientKey});
    writer.InsertSQL.clear();
    writer.DeleteSQL.clear();
}

// A grouped run whose failure leaves the list as the database has it.
TBatchResult ReadAgainOnFailure(TQZQuery& clients, const std::function<TBatchResult()>& run)
{
    try {
        return run();
    } catch (...) {
        try {
            if (clients.Active()) {
                clients.CloseData();
                clients.OpenData();
            }
        } catch (...) {
            // the run's own error is the one the user must see
        }
        throw;
    }
}

} // namespace

// --- verify -------------------------------------------------------------------------------

TBatchResult BatchVerifyClients(TQZQuery& clients, const TClientStatusChoice& status, TBatchProgress& progress)
{
    progress.Begin(QStringLiteral("正在审核....."), crFind, ListedRows(clients), true);
    auto end = qScopeGuard([&] { progress.End(); });
    TQZUpdateSQL writer;
    RunColumns(writer, {kStatusKey, QStringLiteral("VERIFY_NAME"), QStringLiteral("VERIFY_DATE")});
    const auto verify = [&] {
        if (clients.FieldByName(kStatusKey).AsString() == status.ID)
            return false;
        TQueryFlags quiet(clients, TQueryFlags::ProgramEdit | TQueryFlags::DeferApply);
        clients.EditRecord();
        clients.FieldByName(kStatusKey).SetAsString(status.ID);
        if (TQZField* word = clients.FindField(QStringLiteral("STATUS")); word && word->FieldKind() == TFieldKind::Data)
            word->SetAsString(status.Word);
        clients.FieldByName(QStringLiteral("VERIFY_NAME")).SetAsString(SessionUserName);
        clients.FieldByName(QStringLiteral("VERIFY_DATE")).SetAsString(SessionWorkDate);
        clients.SaveRecord();
        return true;
    };
    return ReadAgainOnFailure(clients, [&] { return RunGroupedChanges(clients, progress, verify, &writer); });
}

// --- move ---------------------------------------------------------------------------------

TBatchResult BatchMoveClients(TQZQuery& clients, const QString& regionId, TBatchProgress& progress)
{
    progress.Begin(QStringLiteral("正在移动....."), crCopy, ListedRows(clients), true);
    auto end = qScopeGuard([&] { progress.End(); });
    TQZUpdateSQL writer;
    RunColumns(writer, {kRegionKey, QStringLiteral("REGION_ADD")});
    const auto move = [&] {
        if (clients.FieldByName(kRegionKey).AsString() == regionId)
            return false;
        TQueryFlags quiet(clients, TQueryFlags::ProgramEdit | TQueryFlags::DeferApply);
        clients.EditRecord();
        // The save's rules give the client the region's name path.
        clients.FieldByName(kRegionKey).SetAsString(regionId);
        clients.SaveRecord();
        return true;
    };
    const TBatchResult result =
        ReadAgainOnFailure(clients, [&] { return RunGroupedChanges(clients, progress, move, &writer); });
    // Clients moved out of the listed node leave the list; after a stop the
    // list shows the moved ones in their new region.
    if (!result.Stopped && clients.Active()) {
        clients.CloseData();
        clients.OpenData();
    }
    return result;
}

// --- delete -------------------------------------------------------------------------------

QString ClientBatchDeleteQuestion(const QString& initialStatusName)
{
    return QStringLiteral("只有客户状态是 ") + initialStatusName + QStringLiteral(" 的客户可以被删除，是否开始删除");
}

TBatchResult BatchDeleteClients(TQZQuery& clients, const QString& initialStatus, TBatchProgress& progress)
{
    const int count = ListedRows(clients);
    progress.Begin(QStringLiteral("正在删除....."), crDelete, count, false);
    auto end = qScopeGuard([&] { progress.End(); });
    if (count == 0 || initialStatus.isEmpty())
        return {};
    // A client goes only while it is stored in the initial status it was
    // listed with; its contact entries go with it.
    TQZUpdateSQL writer;
    writer.DeleteSQL = {QStringLiteral("DELETE FROM QZ_SEE_CLIENT_TABLE WHERE CLIENT_RECORD_ID = :OLD_CLIENT_RECORD_ID AND "
                                       "CLIENT_STATUS_ID = :OLD_CLIENT_STATUS_ID")};
    writer.DeleteWith = {{QStringLiteral("QZ_CLIENT_DEMAND_TABLE"), kClientKey, kClientKey}};
    // A client that another workstation verified or deleted meanwhile is
    // not found: it stays, named, and comes back to its place in the list.
    QStringList refused;
    TQZField& status = clients.FieldByName(kStatusKey);
    TBatchResult result = RunGroupedDeletes(
        clients, progress,
        [&] {
            if (status.AsString() != initialStatus)
                return false;
            TQueryFlags quiet(clients, TQueryFlags::NoDeleteConfirm | TQueryFlags::DeferApply);
            clients.DeleteRecord();
            return true;
        },
        writer,
        [&](TQZDataSet& ds) {
            refused << (ds.OldValueOf(QStringLiteral("CLIENT_ID")).toString().trimmed() + QLatin1Char(' ')
                        + ds.OldValueOf(QStringLiteral("CLIENT_NAME")).toString().trimmed())
                               .trimmed()
                           + QStringLiteral("：") + kDeleteRowChanged;
        });
    result.Refused = refused;
    return result;
}
