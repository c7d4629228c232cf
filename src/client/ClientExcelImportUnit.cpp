/*
 * Describes the viewing-client import as one definition and ties each import run to the window
 * whose query receives the rows. The definition's RowRules factory makes a rules object for a run;
 * its constructor lends the window a save run, Saved feeds each stored client into it, and the
 * destructor takes it back. The window holds only a raw pointer to that save run, so the rules
 * object has to live as long as the import does.
 */
#include "ClientExcelImportUnit.h"

#include "QZDataSet.h"
#include "SeeClientRoomFormUnit.h"
#include "SeeClientRulesUnit.h"

namespace {

// Keeps the order and count of the texts, blanks and duplicates included; only the form of each
// changes.
QStringList TrimmedTelephones(const QStringList& telephones)
{
    QStringList trimmed;
    for (const QString& t : telephones)
        trimmed << TrimmedTelephone(t);
    return trimmed;
}

// Opens the viewing-client window's run of saves for the import (the
// stored clients with the sheet's telephones and the region name paths
// read once) and closes it
// again when the import ends; the rows it saves join the telephones the
// later rows are compared with.
class TClientImportRules final : public IImportRowRules {
public:
    TClientImportRules(TQZQuery& clients, const QStringList& telephones) : m_run(TrimmedTelephones(telephones))
    {
        // The window is found by climbing the query's QObject parents, since the factory is handed
        // only the query. The climb stops at the first TSeeClientRoomForm.
        for (QObject* o = clients.parent(); o && !m_window; o = o->parent())
            m_window = qobject_cast<TSeeClientRoomForm*>(o);
        // The run is attached only to the window's own query and only while no other run is
        // active. Otherwise m_window goes back to null, so the destructor cannot detach a run that
        // belongs to someone else.
        if (m_window && m_window->Query == &clients && !m_window->SaveRun) {
            m_window->SaveRun = &m_run;
            // Remembers whether the name cache was opened here; one that was already open stays
            // open after the import.
            m_ownNames = !m_window->RunRegionNames;
            if (m_ownNames)
                m_window->RunRegionNames.emplace();
        } else {
            m_window = nullptr;
        }
    }
    ~TClientImportRules() override
    {
        // m_window is a QPointer and turns null if the window is destroyed first. If it still
        // exists, SaveRun must be cleared here, because m_run dies with this object.
        if (!m_window)
            return;
        m_window->SaveRun = nullptr;
        if (m_ownNames)
            m_window->RunRegionNames.reset();
    }
    void Complete(TQZDataSet&) override {}
    void Saved(TQZDataSet& client) override
    {
        m_run.AddClient(client.FieldByName(QStringLiteral("CLIENT_RECORD_ID")).AsString(),
                        client.FieldByName(QStringLiteral("CLIENT_PHONE")).AsString());
    }

private:
    QPointer<TSeeClientRoomForm> m_window;
    bool m_ownNames = false;
    TClientSaveRun m_run;
};

TExcelImportDefinition MakeClientImport()
{
    TExcelImportDefinition d;
    d.Table = QStringLiteral("QZ_SEE_CLIENT_TABLE");
    d.KeyField = QStringLiteral("CLIENT_RECORD_ID");
    d.KeyWithWorkstation = true;
    d.NodeField = QStringLiteral("REGION_RECORD_ID");
    d.MapTable = QStringLiteral("QZ_INTO_CLIENT_FIELD_TABLE");
    d.LayoutSql = QStringLiteral("SELECT * FROM SYS_CLIENT_FIELD_TABLE ORDER BY FIELD_ORDER");
    d.NotOffered = {QStringLiteral("CLIENT_REGION_NAME")};
    d.QuietSave = false;
    d.FailureEntryOnRefusal = true;
    d.RowRules = [](TQZQuery& clients, const QString&, const TImportSheetTexts& sheetTexts) {
        // The telephones are collected while the rules are being made, because the save run takes
        // the whole list in its constructor.
        return std::make_unique<TClientImportRules>(clients, sheetTexts(QStringLiteral("CLIENT_PHONE")));
    };

    TExcelImportTexts& t = d.Texts;
    t.IntoCaption = QStringLiteral("客户资料从Excel文件导入窗口");
    t.IntoPrompt = QStringLiteral("选择记录客户资料的Excel文件(为防止导入错误或重复的客户资料，建议先将客户资料导入到一个没客户资料"
                                  "的客户区域里，然后再移动到选择的客户区域)");
    t.PromptRightAligned = true;
    t.NoFileChosen = QStringLiteral("必须选择要导入客户资料的Excel文件");
    t.NoRows = QStringLiteral("Excel文件里没有客户资料");
    t.BlankSheet = QStringLiteral("打开的Excel文件里没有客户资料");
    t.Finished = QStringLiteral("客户资料导入完成");
    t.FailedHead = QStringLiteral("客户资料:");
    t.FailedTail = QStringLiteral("该客户资料导入过程发生错误，没能导入到客户资料库中");
    t.NothingImported = QStringLiteral("没有导入任何客户资料");
    t.TargetHeader = QStringLiteral("客户字段");
    t.TargetTaken = QStringLiteral("已有此项客户资料导入字段");
    t.Note = {QStringLiteral("注意: 客户的日期字段只能导入Excel 里的日期资料,数据字段只能导入Excel 里"),
              QStringLiteral("的数据资料,字符字段可以导入任意类型的资料,包括日期和数据资料。")};
    return d;
}

} // namespace

const TExcelImportDefinition& ClientExcelImport()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const TExcelImportDefinition definition = MakeClientImport();
    return definition;
}
