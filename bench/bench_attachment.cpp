// A 20 MB document stored and exported through the room documents' windows
// (the list, its edit window and the export, with the file dialogs answered
// by the modal runner) against a plain bound-blob INSERT and SELECT on the
// same connection, reading and writing the same files. Prints the ratio;
// never fails. Runs on SQLite (a temporary file) with the offscreen platform.
#include "QZBenchSupport.h"
#include "QZConnection.h"
#include "QZDataBaseUnit.h"
#include "QZMessageService.h"
#include "QZModalRunner.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"
#include "SelectItemFormUnit.h"
#include "SelectRoomFileFormUnit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr int kMegabytes = 20;

std::unique_ptr<TQZDatabase> g_db;
QTemporaryDir* g_dir = nullptr;
QString g_source;
// The fastest run of each path: the first runs pay for the dialogs' and the
// file cache's warming up.
double g_ours = 0, g_plain = 0;

bool g_same = false;

QString Path(const QString& name) { return g_dir->filePath(name); }

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

void ClearDocuments()
{
    ExecSQL(kDataBaseAlias, QStringLiteral("DELETE FROM QZ_ROOM_MASTER_FILE_TABLE"));
    ExecSQL(kDataBaseAlias, QStringLiteral("DELETE FROM QZ_ROOM_DETAIL_FILE_TABLE"));
}

void BM_DocumentWindows(benchmark::State& state)
{
    TScopedMessageRecorder messages;
    const QString exported = Path(QStringLiteral("exported-ours.dat"));
    SetModalRunner([&](QDialog& d) {
        if (auto* e = dynamic_cast<TQZAttachmentEditForm*>(&d)) {
            e->show();
            e->QZDBComboEdit1->Button()->click();
            e->button_save->click();
            e->hide();
            return int(mrOk);
        }
        if (auto* files = qobject_cast<QFileDialog*>(&d)) {
            files->selectFile(files->objectName() == QLatin1String("OpenDialog") ? g_source : exported);
            return int(QDialog::Accepted);
        }
        if (auto* choice = qobject_cast<TSelectItemQueryForm*>(&d)) {
            choice->RadioGroup->SetItemIndex(0); // export
            choice->Button_ok->click();
            return choice->result();
        }
        return int(QDialog::Rejected);
    });
    for (auto _ : state) {
        state.PauseTiming();
        ClearDocuments();
        TSelectRoomFileForm list;
        list.Create();
        list.OwnerID = QStringLiteral("R1");
        list.Rights.Add = true;
        list.show();
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        list.button_add->click();
        list.button_find->click();
        KeepBest(g_ours, t.nsecsElapsed() / 1e6);
    }
    SetModalRunner(nullptr);
    // Nothing but the export's notice was shown, and the file came back whole.
    bool quiet = true;
    for (const QString& text : messages.Recorder.Texts())
        quiet = quiet && text.startsWith(QStringLiteral("电子文档存放在："));
    g_same = quiet && ReadFile(exported) == ReadFile(g_source);
}

void BM_PlainBlob(benchmark::State& state)
{
    const QString exported = Path(QStringLiteral("exported-plain.dat"));
    for (auto _ : state) {
        state.PauseTiming();
        ClearDocuments();
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        QSqlQuery insert(g_db->Handle());
        insert.prepare(QStringLiteral("INSERT INTO QZ_ROOM_DETAIL_FILE_TABLE (FILE_RECORD_ID, FILE_SAVE_NAME) VALUES (?, ?)"));
        insert.addBindValue(QStringLiteral("A1"));
        insert.addBindValue(ReadFile(g_source));
        if (!insert.exec())
            std::fprintf(stderr, "insert failed: %s\n", qPrintable(insert.lastError().text()));
        QSqlQuery select(g_db->Handle());
        select.setForwardOnly(true);
        select.prepare(QStringLiteral("SELECT FILE_SAVE_NAME FROM QZ_ROOM_DETAIL_FILE_TABLE WHERE FILE_RECORD_ID = ?"));
        select.addBindValue(QStringLiteral("A1"));
        if (select.exec() && select.next())
            WriteFile(exported, select.value(0).toByteArray());
        KeepBest(g_plain, t.nsecsElapsed() / 1e6);
    }
}

} // namespace

BENCHMARK(BM_DocumentWindows)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PlainBlob)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    TBenchApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    InitSessionValues();
    SessionUserName = QStringLiteral("张三");
    SessionWorkDate = QStringLiteral("2024-03-05");
    QTemporaryDir dir;
    g_dir = &dir;
    g_db = OpenBenchDatabase(dir);
    CreateTables(*g_db);
    // The room the documents belong to: a document is stored only under a
    // room that is there.
    ExecSQL(kDataBaseAlias, QStringLiteral("INSERT INTO QZ_ROOM_TABLE (ROOM_RECORD_ID, REGION_RECORD_ID, ROOM_ID) "
                                           "VALUES ('R1', '001', '101')"));
    QByteArray body(kMegabytes * 1024 * 1024, Qt::Uninitialized);
    QRandomGenerator generator(28);
    generator.fillRange(reinterpret_cast<quint32*>(body.data()), body.size() / int(sizeof(quint32)));
    g_source = Path(QStringLiteral("contract.dat"));
    WriteFile(g_source, body);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\n%d MB document stored and exported (fastest run): windows %.1f ms, bound INSERT and SELECT %.1f ms, ratio %.2f "
                "(aim within 1.5); %s\n",
                kMegabytes, g_ours, g_plain, g_plain > 0 ? g_ours / g_plain : 0.0, g_same ? "the export is the same file" : "THE WINDOWS' PATH FAILED OR CHANGED THE FILE");
    if (g_same && g_plain > 0)
        PrintFigure("bench_attachment store and export (SQLite)", g_ours / g_plain, 1.5);
    g_db->Close();
    g_db.reset();
    return 0;
}
