// The viewing-client window's batch menu ("批处理"): verify, move and delete
// of the listed clients (SeeClientBatchUnit), and the import's entry.
#include "SeeClientRoomFormUnit.h"

#include "QZDataSourceUnit.h"
#include "QZListRoutinesUnit.h"
#include "QZModalRunner.h"
#include "QZMsgUnit.h"
#include "QZThreadUnit.h"
#include "SeeClientBatchUnit.h"
#include "SelectPickersUnit.h"
#include "SelectSeeClientStatusFormUnit.h"

#include <QScopeGuard>

namespace {

// What a batch run of the window changes in it for the run: the region
// name paths are read once, the data source leaves the controls' colours
// alone, and everything is put back however the run ends.
class TWindowBatchRun {
public:
    explicit TWindowBatchRun(TSeeClientRoomForm& form) : m_form(form)
    {
        m_form.RunRegionNames.emplace();
        m_form.DS->SetActiveColor(false);
    }
    ~TWindowBatchRun()
    {
        m_form.RunRegionNames.reset();
        m_form.DS->SetActiveColor(true);
        m_form.DBGrid1->viewport()->update();
    }
    TWindowBatchRun(const TWindowBatchRun&) = delete;
    TWindowBatchRun& operator=(const TWindowBatchRun&) = delete;

private:
    TSeeClientRoomForm& m_form;
};

} // namespace

TQZThread* TSeeClientRoomForm::BatchThread()
{
    if (!QZThread)
        QZThread = new TQZThread(this);
    return QZThread;
}

void TSeeClientRoomForm::button_saveClick(QObject*)
{
    if (!ClientPageShown())
        return;
    switch (SelectItemQueryDialog2(QStringLiteral("批量审核"), QStringLiteral("批量导入"), QStringLiteral("批量移动"),
                                   QStringLiteral("批量删除"), QStringLiteral("操作选择"))) {
    case 1: BatchVerify(); break;
    case 2: BatchImportClients(); break;
    case 3: BatchMove(); break;
    case 4: BatchDelete(); break;
    default: break;
    }
}

void TSeeClientRoomForm::BatchVerify()
{
    if (!Rights.Verify) {
        ShowMsg(QStringLiteral("有审核权限才能审核看房客户资料"));
        return;
    }
    if (!Query->Active() || Query->IsEmpty()) {
        ShowMsg(QStringLiteral("没有需要审核的房产记录"));
        return;
    }
    auto picker = MakeForm<TSelectSeeClientStatusForm>(nullptr);
    ForceFocus(picker.get());
    if (RunModal(*picker) != mrOk || !picker->Query->Active() || picker->Query->IsEmpty())
        return;
    const TClientStatusChoice status{picker->Query->FieldByName(QStringLiteral("CLIENT_STATUS_ID")).AsString(),
                                     picker->Query->FieldByName(QStringLiteral("CLIENT_STATUS")).AsString()};
    TWindowBatchRun run(*this);
    TBatchProgress progress(*BatchThread());
    BatchVerifyClients(*Query, status, progress);
}

void TSeeClientRoomForm::BatchMove()
{
    // The add right stands for edit and delete (the seeded rights leave those unset).
    if (!Rights.Add) {
        ShowMsg(QStringLiteral("有增加权限才能移动看房客户资料"));
        return;
    }
    if (!HasRowsToMove(*Query))
        return;
    const QString target = ChooseMoveTarget(*RegionPicker(), Rights.Currency);
    if (target.isEmpty())
        return;
    TWindowBatchRun run(*this);
    TBatchProgress progress(*BatchThread());
    BatchMoveClients(*Query, target, progress);
}

void TSeeClientRoomForm::BatchDelete()
{
    if (!Rights.Add) {
        ShowMsg(QStringLiteral("有增加权限才能删除看房客户资料"));
        return;
    }
    if (!AskYesNo(ClientBatchDeleteQuestion(InitialStatusName)))
        return;
    BatchDeleting = true;
    auto finish = qScopeGuard([this] { BatchDeleting = false; });
    TBatchProgress progress(*BatchThread());
    ShowRefusedRows(BatchDeleteClients(*Query, InitialStatusID, progress), this);
}
