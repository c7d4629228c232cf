// The client import of 10,000 rows from an .xlsx workbook into a table of
// 100,000 clients, through the viewing-client window's client query (its
// insert values, its checks and its save rules, the same-telephone test
// among them), against the same workbook read by the same reader, the
// same-telephone rule's careful statements (PlainStoredTelephones) and a
// plain prepared QSqlQuery that writes the rows in one transaction. Prints the
// ratio; never fails. On SQLite (a temporary file), offscreen. The stored
// clients stand in one project and the sheet goes into another, empty one,
// whose list is open (as the import window's advice has it).
#include "ClientExcelImportUnit.h"
#include "QZBenchSupport.h"
#include "QZDataBaseUnit.h"
#include "QZDialogUnit.h"
#include "QZMessageService.h"
#include "QZSessionUnit.h"
#include "QZWorkbookReader.h"
#include "QZXlsxWriter.h"
#include "SeeClientRoomFormUnit.h"

#include <QApplication>
#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kStored = 100000;
constexpr int kRows = 10000;
const QString kNode = QStringLiteral("002");
const QStringList kHeader{"编号", "姓名", "电话", "接待日期", "类别"};
const TImportPairs kPairs{{"编号", "CLIENT_ID"},
                          {"姓名", "CLIENT_NAME"},
                          {"电话", "CLIENT_PHONE"},
                          {"接待日期", "DATE_FIELD1"},
                          {"类别", "TEXT_FIELD1"}};

std::unique_ptr<TQZDatabase> g_db;
TSeeClientRoomForm* g_form = nullptr;
QString g_path;

void SetUp(const QTemporaryDir& dir)
{
    CreateTables(*g_db);
    QSqlQuery q(g_db->Handle());
    BenchExec(q, QStringLiteral("INSERT INTO QZ_REGION_TABLE (REGION_RECORD_ID, PRIOR_ID, REGION_NAME, ORDER_ID) VALUES "
                                "('001', 'G001', '晴川花园', 1), ('002', 'G001', '滨江苑', 2)"));
    BenchExec(q, QStringLiteral("BEGIN"));
    q.prepare(QStringLiteral("INSERT INTO QZ_SEE_CLIENT_TABLE (CLIENT_RECORD_ID, REGION_RECORD_ID, REGION_ADD, CLIENT_ID, "
                             "CLIENT_NAME, CLIENT_PHONE, CLIENT_PHONE_NEW, CLIENT_STATUS_ID) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    for (int n = 0; n < kStored; ++n) {
        const QString phone = QStringLiteral("139") + PaddedId(n, 8);
        q.addBindValue(QStringLiteral("S") + PaddedId(n, 11));
        q.addBindValue(QStringLiteral("001"));
        q.addBindValue(QStringLiteral("晴川花园"));
        q.addBindValue(QStringLiteral("2023") + PaddedId(n, 6));
        q.addBindValue(QStringLiteral("客户%1").arg(n));
        q.addBindValue(phone);
        q.addBindValue(QStringLiteral(" ") + phone + QStringLiteral(" "));
        q.addBindValue(QStringLiteral("CS2007000001"));
        q.exec();
    }
    BenchExec(q, QStringLiteral("COMMIT"));

    g_path = QDir(dir.path()).filePath(QStringLiteral("clients.xlsx"));
    TXlsxWriter w;
    w.Open(g_path, QStringLiteral("客户"));
    for (int c = 0; c < kHeader.size(); ++c)
        w.WriteText(1, c + 1, kHeader[c]);
    for (int r = 0; r < kRows; ++r) {
        w.WriteText(r + 2, 1, QStringLiteral("K") + PaddedId(r, 6));
        w.WriteText(r + 2, 2, QStringLiteral("新客户%1").arg(r));
        w.WriteText(r + 2, 3, QStringLiteral("137") + PaddedId(r, 8));
        w.WriteText(r + 2, 4, QStringLiteral("2024-%1-%2").arg(PaddedId(1 + r % 12, 2), PaddedId(1 + r % 28, 2)));
        w.WriteText(r + 2, 5, QStringLiteral("类别%1").arg(r % 5));
    }
    w.Close();
}

void Clear()
{
    QSqlQuery q(g_db->Handle());
    BenchExec(q, QStringLiteral("DELETE FROM QZ_SEE_CLIENT_TABLE WHERE CLIENT_RECORD_ID NOT LIKE 'S%'"));
}

// The window's list of the node, as the tree's choice of it opens it.
void OpenNodeList()
{
    g_form->Query->CloseData();
    g_form->Query->SetSQL(QStringLiteral("SELECT * FROM QZ_SEE_CLIENT_TABLE WHERE REGION_RECORD_ID = '002'"));
    g_form->Query->OpenData();
}

void ThroughTheWindow(benchmark::State& state)
{
    TScopedMessageRecorder msgs;
    for (auto _ : state) {
        TWorkbookSheet sheet;
        ReadFirstSheet(g_path, sheet);
        g_form->Query->SetCheckData(g_form->ImportCheckData);
        const TExcelImportResult r = RunExcelImport(ClientExcelImport(), *g_form->Query, kNode, sheet, kPairs);
        g_form->Query->SetCheckData(g_form->ClientCheckData);
        if (r.Imported != kRows)
            state.SkipWithError("not every row was imported");
        state.PauseTiming();
        Clear();
        OpenNodeList();
        state.ResumeTiming();
    }
}

void PlainInserts(benchmark::State& state)
{
    for (auto _ : state) {
        TWorkbookSheet sheet;
        ReadFirstSheet(g_path, sheet);
        // The same-telephone rule, the careful way.
        QStringList numbers;
        for (const TWorkbookRow& row : sheet.Rows)
            if (const QString t = row.Cell(2).trimmed(); !t.isEmpty())
                numbers << t;
        benchmark::DoNotOptimize(PlainStoredTelephones(g_db->Handle(), g_db->Dialect(), numbers));
        QSqlQuery q(g_db->Handle());
        BenchExec(q, QStringLiteral("BEGIN"));
        q.prepare(QStringLiteral("INSERT INTO QZ_SEE_CLIENT_TABLE (CLIENT_RECORD_ID, REGION_RECORD_ID, REGION_ADD, "
                                 "CLIENT_ID, CLIENT_NAME, CLIENT_PHONE, CLIENT_PHONE_NEW, DATE_FIELD1, TEXT_FIELD1, "
                                 "CLIENT_STATUS_ID, CREATE_NAME, CREATE_DATE) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)"));
        int n = 0;
        for (const TWorkbookRow& row : sheet.Rows) {
            q.addBindValue(QStringLiteral("1240305120000") + QString::number(n++));
            q.addBindValue(kNode);
            q.addBindValue(QStringLiteral("滨江苑"));
            q.addBindValue(row.Cell(0));
            q.addBindValue(row.Cell(1));
            q.addBindValue(row.Cell(2));
            q.addBindValue(QStringLiteral(" ") + row.Cell(2) + QStringLiteral(" "));
            q.addBindValue(row.Cell(3) + QStringLiteral(" 00:00:00"));
            q.addBindValue(row.Cell(4));
            q.addBindValue(QStringLiteral("CS2007000001"));
            q.addBindValue(SessionUserName);
            q.addBindValue(SessionWorkDate + QStringLiteral(" 00:00:00"));
            q.exec();
        }
        BenchExec(q, QStringLiteral("COMMIT"));
        state.PauseTiming();
        Clear();
        state.ResumeTiming();
    }
}

BENCHMARK(ThroughTheWindow)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(PlainInserts)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    TBenchApplication app(argc, argv);
    QTemporaryDir dir;
    g_db = OpenBenchDatabase(dir);
    SetUp(dir);
    // The opening find is cancelled: the list stays empty until the import.
    TBenchSession session({.ComputerID = QStringLiteral("1")});
    {
        auto form = MakeForm<TSeeClientRoomForm>(nullptr);
        form->show();
        g_form = form.get();
        OpenNodeList();
        benchmark::Initialize(&argc, argv);
        RunAndPrintRatio("ThroughTheWindow", "PlainInserts", "bench_clientimport import (SQLite)", 1.5);
        g_form = nullptr;
    }
    g_db->Close();
    g_db.reset();
    return 0;
}
