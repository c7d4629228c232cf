// QZ_DB_TEST: backup of the program's database to the workstation's backup
// folder and its restore, with real files (and pg_dump/pg_restore on PostgreSQL).
#include "QZClock.h"
#include "QZDataBaseUnit.h"
#include "QZFileMode.h"
#include "QZMessageService.h"
#include "QZRegUnit.h"
#include "QZSessionUnit.h"
#include "QZSettingsStore.h"
#include "QZSchemaShapeUnit.h"
#include "QZTestDb.h"
#include "QZTestOlderSchema.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

#include <algorithm>
#include <functional>

namespace {

// Runs BackupDatabase and RestoreDatabase on a real database with real files, and judges them by
// the messages recorded, the files left in the folders and the rows read back. For each test, init
// sets up a temporary folder with its own settings file, a fixed clock, choosers that answer
// without a dialog, and a new database holding two room formats; cleanup undoes this. A test sets
// m_chosenFile before a restore that reaches the file chooser, since the chooser hands that path
// back. The free functions fill the tables, read them as comparable texts and pick the reason out
// of a refusal, while DamageData spoils a file so that reading it fails.
const QString kBackupQuestion =
    QStringLiteral("必须在没有其他人员运行本软件的情况下，才能进行数据库备份，是否继续 ?");
const QString kRestoreQuestion =
    QStringLiteral("必须在没有其他人员运行本软件的情况下，才能进行数据库恢复，是否继续 ?");
const QString kBackupError = QStringLiteral(
    "数据库备份过程发生错误,发生错误的原因可能是：\r\n1.有其他人员运行本软件。\r\n2.磁盘空间不够。");
const QString kRestoreFileError = QStringLiteral(
    "数据库恢复过程发生错误,发生错误的原因可能是：\r\n1.有其他人员运行本软件。\r\n2.用于恢复数据库的文件是错误的。");

// The time the program's clock gives during a test. Backup names carry it to the minute, as
// 2024-05-06 14.30, so the seconds never show in them.
const QDateTime kNow(QDate(2024, 5, 6), QTime(14, 30, 12));

// Whatever is not SQLite maps to SQLite, so a third back-end would need its own case here.
TBackend Other(TBackend backend) { return backend == TBackend::SQLite ? TBackend::PostgreSQL : TBackend::SQLite; }

// Rows of every kind of value the catalogue's columns take, in each table
// with no foreign key and no seed row: texts with a quote, a backslash, a
// tab and a line break, numbers at their scale (and one of thirteen
// significant digits where the column holds it: SQLite keeps it as a
// double, which a copy written with fewer digits would round), dates, bytes
// of every value, nulls.
bool FillEveryTable(TQZDatabase& link)
{
    for (const TSchemaCatalogue* c : {&OriginalSchema(), &ExtraSchema()})
        for (const TTableDef& table : c->Tables) {
            // Invented values would need matching parent rows under a foreign key, and invented
            // keys could collide with rows that CreateTables has seeded, so such tables are passed
            // over.
            if (!table.ForeignKeys.isEmpty()
                || std::any_of(c->SeedRows.cbegin(), c->SeedRows.cend(),
                               [&](const TSeedRowDef& seed) { return seed.Table == table.Name; }))
                continue;
            // The rows differ in purpose: row 0 carries the long number, row 1 plain values, row 2
            // the nulls.
            for (int r = 0; r < 3; ++r) {
                QStringList names;
                QStringList marks;
                QVariantList values;
                for (const TColumnDef& column : table.Columns) {
                    const bool key = table.PrimaryKey.contains(column.Name);
                    QVariant v;
                    switch (column.Type) {
                    case TColumnType::Char:
                    case TColumnType::VarChar:
                    case TColumnType::Text: {
                        // A text column without a length counts as 40 wide, and a length check can
                        // only narrow that. The sample text has seven characters, so a column of
                        // width 4 gets the digit, 甲, the quote and the backslash.
                        int limit = column.Length > 0 ? column.Length : 40;
                        for (const TLengthCheckDef& check : table.LengthChecks)
                            if (check.Column == column.Name)
                                limit = std::min(limit, check.MaxLength);
                        // A key is the bare row number, which is distinct in each row and fits a
                        // narrow column.
                        v = key ? QString::number(r) : (QStringLiteral("%1甲'\\\t\n乙").arg(r)).left(limit);
                        break;
                    }
                    case TColumnType::Int:
                    // Gives -3, 4 and 11, so a negative number is among them. Keys stay at 0, 1
                    // and 2.
                    case TColumnType::SmallInt: v = key ? r : r * 7 - 3; break;
                    case TColumnType::Bit: v = r % 2; break;
                    // Gives -1, 1.5 and 4, which binary floating point holds exactly, so both
                    // back-ends read back the same text.
                    case TColumnType::Float: v = 2.5 * r - 1; break;
                    case TColumnType::Numeric:
                        // 98765432110.57 needs eleven digits before the point and two after it,
                        // hence the two conditions. Other columns get the row number plus one and
                        // a fraction of fives filling the scale: with scale 2, row 1 holds 2.55.
                        if (r == 0 && column.Length - column.Scale >= 11 && column.Scale >= 2)
                            v = QStringLiteral("98765432110.57");
                        else
                            v = column.Scale > 0 ? QStringLiteral("%1.%2").arg(r + 1).arg(QString(column.Scale, u'5'))
                                                 : QString::number(r + 1);
                        break;
                    case TColumnType::DateTime: v = QStringLiteral("2024-05-0%1 14:30:0%1").arg(r + 1); break;
                    case TColumnType::Image: {
                        QByteArray bytes;
                        // Each image holds all 256 byte values, zero included, so a copy that
                        // stops at a zero byte is noticed. The start shifts by the row number,
                        // which makes the rows differ.
                        for (int b = 0; b < 256; ++b)
                            bytes += char((b + r) & 0xFF);
                        v = bytes;
                        break;
                    }
                    }
                    // This comes after the switch so that it overrides the value chosen there. Key
                    // and NOT NULL columns keep theirs, as the insert would fail otherwise.
                    if (r == 2 && !key && !column.NotNull)
                        v = QVariant(); // a null of every column once
                    names << column.Name;
                    marks << QStringLiteral("?");
                    values << v;
                }
                QSqlQuery q(link.Handle());
                // Only names from the catalogue go into the SQL text. The values are bound, so the
                // quote and backslash in the samples need no escaping.
                if (!link.Exec(q, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                      .arg(table.Name, names.join(u','), marks.join(u',')),
                               values)) {
                    qWarning("%s: %s", qPrintable(table.Name), qPrintable(q.lastError().text()));
                    return false;
                }
            }
        }
    return true;
}

// The reason a refusal shows under the general text; none when the text
// shown does not begin with the general text.
QString ReasonUnder(const QString& general, const QString& shown)
{
    // An empty result means either that the general text is absent or that nothing follows it.
    // Callers treat both as a failure by asking for a reason that is not blank.
    const QString head = general + QStringLiteral("\r\n\r\n");
    return shown.startsWith(head) ? shown.mid(head.size()) : QString();
}

// Every table's rows as texts the back-ends agree on, sorted.
QMap<QString, QStringList> EveryTablesRows(TQZDatabase& link)
{
    QMap<QString, QStringList> tables;
    for (const TSchemaCatalogue* c : {&OriginalSchema(), &ExtraSchema()})
        for (const TTableDef& table : c->Tables) {
            QStringList names;
            for (const TColumnDef& column : table.Columns)
                names << column.Name;
            QSqlQuery q(link.Handle());
            // Where the driver supports it, exact numbers then arrive as text instead of being
            // rounded to doubles. It is set before the query runs so that it covers this result.
            q.setNumericalPrecisionPolicy(QSql::HighPrecision);
            if (!q.exec(QStringLiteral("SELECT %1 FROM %2").arg(names.join(u','), table.Name))) {
                // A failed read is kept as the table's only entry, so it shows up with its error
                // text when compared with real rows.
                tables.insert(table.Name, {q.lastError().text()});
                continue;
            }
            QStringList rows;
            while (q.next()) {
                QStringList row;
                for (int i = 0; i < table.Columns.size(); ++i) {
                    // Null is tested first, because a null image would otherwise give the same
                    // empty text as an image of no bytes. A date is formatted here only when the
                    // driver delivers a QDateTime; one delivered as text falls through to
                    // VariantToText.
                    const QVariant v = q.value(i);
                    if (v.isNull())
                        row << QStringLiteral("<null>");
                    else if (table.Columns.at(i).Type == TColumnType::Image)
                        row << QString::fromLatin1(v.toByteArray().toHex());
                    else if (table.Columns.at(i).Type == TColumnType::DateTime && v.typeId() == QMetaType::QDateTime)
                        row << v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                    else if (v.typeId() == QMetaType::Double)
                        // (SQLite's numbers) in the shortest form that reads back as the same
                        // double: ten decimals would show the binary tail of a larger number
                        row << QString::number(v.toDouble(), 'f', QLocale::FloatingPointShortest);
                    else
                        row << VariantToText(v, true);
                }
                rows << row.join(QStringLiteral(" | "));
            }
            // The SELECT has no ORDER BY, and a restored table may return its rows in another
            // order, so only the sorted lists can be compared.
            rows.sort();
            tables.insert(table.Name, rows);
        }
    return tables;
}

} // namespace

// Qt Test calls init before each test function and each of its data rows, and cleanup afterwards
// even when a check failed, so no test meets the rows or files of another.
class TestBackup : public QObject {
    Q_OBJECT
private:
    // Owns the folder with the settings file, the backup folder and the candidate files.
    // Destroying it deletes them all.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TQZTestDb> m_db;
    QString m_folder;
    // The path the file chooser returns; empty stands for a cancelled dialog. init does not reset
    // it, so a test that gets as far as the chooser sets it first.
    QString m_chosenFile;
    // Counts how often the program was told to end. A restore that succeeds, or that refuses its
    // file, must leave this at 0.
    int m_endings = 0;

    // Gives -1 when the query fails, so that a missing table is not mistaken for an empty one.
    int Rows()
    {
        QSqlQuery q(m_db->Link().Handle());
        return q.exec(QStringLiteral("SELECT COUNT(*) FROM QZ_ROOM_FORMAT_TABLE")) && q.next() ? q.value(0).toInt() : -1;
    }
    void Exec(const QString& sql) { m_db->Exec(sql); }
    // Depends on SessionCompanyName and on the clock that init fixes at kNow. A test that changed
    // either after the backup would look for another file.
    QString ExpectedFile() const
    {
        return m_folder + QLatin1Char('/') + BackupFileName(SessionCompanyName, kNow);
    }
    // Folders are listed too, so a leftover folder is noticed as well as a leftover file.
    QStringList FolderFiles() const { return QDir(m_folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot); }
    bool MakeBackupOf(const QString& file, const std::function<bool(TQZDatabase&)>& shape)
    {
        return TQZTestDb::MakeBackupFile(file, shape);
    }
    // Damages the data of a table and leaves the catalogue readable: in an
    // SQLite file one leaf page of the table is overwritten; a dump loses
    // the end of its data.
    static bool DamageData(const QString& file, const QString& table, TBackend kind = TQZTestDb::Backend())
    {
        QFile f(file);
        // resize works on the file by its name, so the file need not be open. A dump of 1000 bytes
        // keeps its first 900.
        if (kind == TBackend::PostgreSQL)
            return f.resize(f.size() * 9 / 10);
        int pageSize = 0;
        int root = 0;
        // Qt keeps connections in one global list by name, so a fresh name keeps this one apart
        // from the connection under test.
        const QString name = QStringLiteral("qz_damage_") + QUuid::createUuid().toString(QUuid::Id128);
        {
            // The block ends the life of both the connection object and its query before
            // removeDatabase, which otherwise warns that the connection is still in use. It also
            // closes the file before its bytes are overwritten below.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(file);
            QSqlQuery q(db);
            if (db.open() && q.exec(QStringLiteral("PRAGMA page_size")) && q.next())
                pageSize = q.value(0).toInt();
            if (q.exec(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = '%1'").arg(table)) && q.next())
                root = q.value(0).toInt();
            q.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        // Page n starts at byte (n - 1) * pageSize: with pages of 4096 bytes, page 5 starts at
        // 16384. A root of 0 means the table was not found, and page 1 holds the schema, which has
        // to stay readable.
        if (pageSize <= 0 || root <= 1 || !f.open(QIODevice::ReadWrite))
            return false;
        // The root is an interior page (0x05); its right-most child, a leaf
        // holding rows, is what goes.
        f.seek(qint64(root - 1) * pageSize);
        const QByteArray page = f.read(pageSize);
        // A table that fits on one page has a leaf as its root, and then nothing is damaged and
        // the result is false. That is why callers insert 400 rows first.
        if (page.size() != pageSize || quint8(page[0]) != 0x05)
            return false;
        // Bytes 8 to 11 of an interior page hold the right-most child's page number, highest byte
        // first: 00 00 01 02 is page 258. The casts to quint8 keep a byte above 0x7F from being
        // extended as a negative char.
        const quint32 child = quint32(quint8(page[8])) << 24 | quint32(quint8(page[9])) << 16
                              | quint32(quint8(page[10])) << 8 | quint32(quint8(page[11]));
        // The whole child page must lie within the file, or the write would lengthen it instead of
        // damaging it. For child 3 and pages of 4096 bytes that takes at least 12288 bytes.
        if (child < 2 || qint64(child) * pageSize > f.size())
            return false;
        f.seek(qint64(child - 1) * pageSize);
        // 0xA5 is no valid page type, so SQLite reports corruption once it reads this page. The
        // file's length and the schema stay as they were.
        return f.write(QByteArray(pageSize, char(0xA5))) == pageSize;
    }
    // Backs up with the stored folder confirmed; the texts shown.
    QStringList Backup(bool expectOk)
    {
        TScopedMessageRecorder rec;
        // On failure QCOMPARE leaves the enclosing function with a plain return, which does not
        // compile in one that returns a list. The lambda takes that return, and the recorded texts
        // are still handed back.
        [&] { QCOMPARE(BackupDatabase(m_db->Link()), expectOk); }();
        return rec.Recorder.Texts();
    }

private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        // This has to come before WriteRegString, so that the backup folder is written to the
        // test's own settings file and not to the user's.
        TSettingsStore::SetFileOverride(m_dir->filePath(QStringLiteral("QZSOFTWARE.conf")));
        m_folder = m_dir->filePath(QStringLiteral("备份"));
        QVERIFY(QDir().mkpath(m_folder));
        WriteRegString(kRegBackupPath, m_folder);
        SetLocalClock([] { return kNow; });
        // An empty answer stands for a cancelled dialog, so a backup can only use the folder
        // stored in the settings.
        SetDirectoryChooser([](const QString&) { return QString(); });
        SetBackupFileChooser([this](const QString&) { return m_chosenFile; });
        SetEndProgram([this] { ++m_endings; });
        m_endings = 0;
        // The slash cannot stand in a file name and the quote can, so the tests run with a name
        // that needs replacing and a path that needs careful quoting.
        SessionCompanyName = QStringLiteral("甲'乙/丙");
        m_db = std::make_unique<TQZTestDb>();
        {
            // Catches whatever messages creating the tables shows. The recorder goes out of scope
            // before a test sets up its own, so those texts do not mix with the ones under test.
            TScopedMessageRecorder rec;
            QVERIFY(CreateTables(m_db->Link()));
        }
        // These two rows are the mark of an untouched or fully restored database: later checks
        // expect Rows() to be 2.
        Exec(QStringLiteral("INSERT INTO QZ_ROOM_FORMAT_TABLE (ROOM_FORMAT) VALUES ('一室')"));
        Exec(QStringLiteral("INSERT INTO QZ_ROOM_FORMAT_TABLE (ROOM_FORMAT) VALUES ('两室')"));
    }
    void cleanup()
    {
        // The database goes first, while the folder and the hooks it was set up with are still in
        // place.
        m_db.reset();
        SetLocalClock(nullptr);
        // The file chooser and the end-of-program hook capture this object and the clock is
        // global, so they are cleared rather than left behind after the test.
        SetDirectoryChooser(nullptr);
        SetBackupFileChooser(nullptr);
        SetEndProgram(nullptr);
        // The override is dropped before the next line deletes the folder that holds the settings
        // file.
        TSettingsStore::SetFileOverride(QString());
        m_dir.reset();
    }

    void fileNameOfABackup_data()
    {
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "甲" << "甲房产销售网络版2024-05-06 14.30备份文件";
        QTest::newRow("quote stays") << "O'Neil" << "O'Neil房产销售网络版2024-05-06 14.30备份文件";
        // Each of the nine characters becomes one underscore, so the name keeps its length and the
        // letters a to j stay apart.
        QTest::newRow("separators and wildcards") << "a/b\\c:d*e?f\"g<h>i|j"
                                                  << "a_b_c_d_e_f_g_h_i_j房产销售网络版2024-05-06 14.30备份文件";
        QTest::newRow("control character") << "甲\t乙" << "甲_乙房产销售网络版2024-05-06 14.30备份文件";
    }
    void fileNameOfABackup()
    {
        QFETCH(QString, company);
        QFETCH(QString, name);
        QCOMPARE(BackupFileName(company, kNow), name);
    }

    // The steps build on one another: back up over an older file, change the rows, restore, then
    // check the rows, the keys and what is left on disk.
    void backupAndRestoreRoundTrip()
    {
        // an older file of the same name is replaced
        const QString file = ExpectedFile();
        {
            QFile old(file);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("older content");
        }
        const QStringList texts = Backup(true);
        // The question, the confirmation of the folder and the success message, in that order.
        QCOMPARE(texts.size(), 3);
        QCOMPARE(texts.at(0), kBackupQuestion);
        QVERIFY(texts.at(1).contains(m_folder)); // the stored folder offered for confirmation
        // Both paths are cleaned because the message may write separators differently. mid only
        // cuts off a number of characters, so the next line has to prove that the prefix really
        // was there.
        QCOMPARE(QDir::cleanPath(texts.at(2).mid(QStringLiteral("数据库成功备份到：").size())), QDir::cleanPath(file));
        QVERIFY(texts.at(2).startsWith(QStringLiteral("数据库成功备份到：")));
        QCOMPARE(FolderFiles(), QStringList{QFileInfo(file).fileName()}); // no temporary left behind
        // The older content has 13 bytes, so a size above 100 shows that it was replaced.
        QVERIFY(QFileInfo(file).size() > 100);

        // changes after the backup are undone by the restore
        Exec(QStringLiteral("DELETE FROM QZ_ROOM_FORMAT_TABLE"));
        Exec(QStringLiteral("INSERT INTO QZ_ROOM_FORMAT_TABLE (ROOM_FORMAT) VALUES ('新的')"));
        m_chosenFile = file;
        {
            TScopedMessageRecorder rec;
            QVERIFY(RestoreDatabase(m_db->Link()));
            QCOMPARE(rec.Recorder.Texts(),
                     QStringList({kRestoreQuestion,
                                  QStringLiteral("如果进行恢复操作，备份文件以后进行的数据库操作的数据会丢失，是否用文件：\"")
                                      + file + QStringLiteral("\" 恢复数据库 ?"),
                                  QStringLiteral("数据库成功恢复")}));
        }
        // The restore reconnects in place: the program is not ended, and the link is back on its
        // own database instead of the maintenance connection.
        QCOMPARE(m_endings, 0);
        QVERIFY(m_db->Link().Connected());
        QVERIFY(!m_db->Link().OnMaintenance());
        // The table held one row before the restore. Two rows, with 新的 not among them, show that
        // the content was replaced; a merge would have given three.
        QCOMPARE(Rows(), 2);
        QSqlQuery q(m_db->Link().Handle());
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM QZ_ROOM_FORMAT_TABLE WHERE ROOM_FORMAT = '新的'")) && q.next());
        QCOMPARE(q.value(0).toInt(), 0);
        q.finish();
        // the restored database works as before: keys and seed rows are there
        QVERIFY(!q.exec(QStringLiteral("INSERT INTO QZ_ROOM_FORMAT_TABLE (ROOM_FORMAT) VALUES ('一室')")));
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM SYS_PROGRAM_TABLE")) && q.next());
        QCOMPARE(q.value(0).toInt(), 29);
        // The pattern asks for a dot after the database's file name, so temporary copies are found
        // while the -wal journal of the open database is not counted.
        if (m_db->Link().Backend() == TBackend::SQLite) {
            const QFileInfo db(m_db->Params().Server);
            QCOMPARE(QDir(db.absolutePath()).entryList({db.fileName() + QStringLiteral(".*")}, QDir::Files),
                     QStringList());
        }
    }

    void failedBackupKeepsTheOlderFile()
    {
        // a folder of the backup's name cannot be replaced: the backup fails
        const QString file = ExpectedFile();
        // The inner folder keeps the obstacle from being empty, so it cannot be cleared away by
        // removing an empty folder either.
        QVERIFY(QDir().mkpath(file + QStringLiteral("/inner")));
        const QStringList texts = Backup(false);
        QCOMPARE(texts.last(), kBackupError);
        QCOMPARE(FolderFiles(), QStringList{QFileInfo(file).fileName()});
        QVERIFY(QFileInfo(file + QStringLiteral("/inner")).isDir());
    }

    void backupNeedsAFolder()
    {
        // With no stored folder and a directory chooser that returns nothing, the backup has no
        // place to write to. It ends after the question with a message of its own, not the general
        // error.
        WriteRegString(kRegBackupPath, QString());
        TScopedMessageRecorder rec;
        QVERIFY(!BackupDatabase(m_db->Link()));
        QCOMPARE(rec.Recorder.Texts(),
                 QStringList({kBackupQuestion, QStringLiteral("没有指定保存备份文件的位置,不能备份数据")}));
        QVERIFY(FolderFiles().isEmpty());
    }

    void answeringNoDoesNothing()
    {
        TScopedMessageRecorder rec;
        // Answers are used in the order of the questions, so this one refuses the first.
        rec.Recorder.Answers = {false};
        QVERIFY(!BackupDatabase(m_db->Link()));
        QCOMPARE(rec.Recorder.Texts(), QStringList{kBackupQuestion});
        QVERIFY(FolderFiles().isEmpty());

        rec.Recorder.Clear();
        // Yes to the general question, no to the one that names the file. The chosen file does not
        // exist, and no message about that appears, because the refusal comes before its content
        // matters.
        rec.Recorder.Answers = {true, false};
        m_chosenFile = m_dir->filePath(QStringLiteral("whatever"));
        QVERIFY(!RestoreDatabase(m_db->Link()));
        QCOMPARE(rec.Recorder.Shown.size(), 2);

        rec.Recorder.Clear();
        m_chosenFile.clear(); // the open-file dialog cancelled
        // An empty path ends the restore quietly: after the first question nothing more is shown.
        QVERIFY(!RestoreDatabase(m_db->Link()));
        QCOMPARE(rec.Recorder.Texts(), QStringList{kRestoreQuestion});
        QCOMPARE(Rows(), 2);
        QVERIFY(m_db->Link().Connected());
    }

    void restoreRefusesWhatIsNoBackup_data()
    {
        // A row uses either content or shape. When shape is set, content is ignored and the file
        // is a backup of a database built for the purpose.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("shape"); // a real backup of a database of this shape, when not empty
        // What the reason under the general text holds, for an SQLite file and
        // for a server's dump (empty: pg_restore's own words, any).
        QTest::addColumn<QString>("sqliteReason");
        QTest::addColumn<QString>("serverReason");
        const QString noBackup = QStringLiteral("文件不是数据库备份文件");
        const QString otherTables = QStringLiteral("备份文件的数据表与本软件的不同：");
        QTest::newRow("text file") << QByteArray("not a backup at all\n") << QString() << noBackup << "";
        QTest::newRow("empty file") << QByteArray() << QString() << noBackup << "";
        // The header string of an SQLite file is 16 bytes long with its closing zero. The explicit
        // length of 15 stops one byte short of it.
        QTest::newRow("truncated header") << QByteArray("SQLite format 3", 15) << QString() << noBackup << "";
        QTest::newRow("database of another program") << QByteArray() << "other program" << otherTables << otherTables;
        const QString renamed = otherTables + QStringLiteral("缺少主键列 QZ_ROOM_FORMAT_TABLE.ROOM_FORMAT");
        QTest::newRow("right table names, a column renamed") << QByteArray() << "renamed column" << renamed << renamed;
        const QString otherKind = otherTables + QStringLiteral("列 QZ_ROOM_FORMAT_TABLE.EDIT_DATE 是 ");
        QTest::newRow("right table names, a column of another kind")
            << QByteArray() << "other kind" << otherKind << otherKind;
        const QString more = otherTables + QStringLiteral("列 QZ_ROOM_FORMAT_TABLE.EXTRA 不是本软件的");
        QTest::newRow("right table names, a column more") << QByteArray() << "column more" << more << more;
        // The tables and columns all match here, so checking the catalogue alone would accept the
        // file. Only reading the rows brings out the damage.
        QTest::newRow("readable catalogue, damaged data") << QByteArray() << "damaged data" << "" << "";
        // the catalogue's tables and more: nothing of the file is taken
        const QString table = QStringLiteral("备份文件中的数据表 QZ_LATER_TABLE 不是本软件的");
        QTest::newRow("a table more") << QByteArray() << "table more" << table << table;
        QTest::newRow("a function") << QByteArray() << "function" << QString()
                                    << "备份文件中有不是本软件的内容：FUNCTION public qz_one()";
        // The expected reasons differ because a PostgreSQL trigger needs a function, and it is the
        // function that the refusal names there.
        QTest::newRow("a trigger on the users") << QByteArray() << "trigger" << "备份文件中的触发器 qz_known 不是本软件的"
                                                << "备份文件中有不是本软件的内容：FUNCTION public qz_known()";
        QTest::newRow("a view") << QByteArray() << "view" << "备份文件中的视图 QZ_USERS_VIEW 不是本软件的"
                                << "备份文件中有不是本软件的内容：VIEW public qz_users_view";
        const QString index = QStringLiteral("备份文件中的索引 QZ_MORE_INDEX 不是本软件的");
        QTest::newRow("an index more") << QByteArray() << "index more" << index << index;
    }
    void restoreRefusesWhatIsNoBackup()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, shape);
        QFETCH(QString, sqliteReason);
        QFETCH(QString, serverReason);
        const bool server = TQZTestDb::Backend() == TBackend::PostgreSQL;
        if (shape == QLatin1String("function") && !server)
            QSKIP("SQLite files hold no functions");
        m_chosenFile = m_dir->filePath(QStringLiteral("candidate"));
        if (!shape.isEmpty()) {
            // The callback builds a database apart from the one under test, and the file is made
            // from that. Apart from "other program", the shapes start from the full catalogue and
            // then change one thing, so that the refusal can only come from that change.
            QVERIFY(MakeBackupOf(m_chosenFile, [&](TQZDatabase& other) {
                QSqlQuery q(other.Handle());
                if (shape == QLatin1String("other program"))
                    return q.exec(QStringLiteral("CREATE TABLE SYS_ID_TABLE (NAME_ID VARCHAR(40))"));
                if (!CreateTables(other))
                    return false;
                const QString alter = QStringLiteral("ALTER TABLE QZ_ROOM_FORMAT_TABLE ");
                if (shape == QLatin1String("renamed column"))
                    return q.exec(alter + QStringLiteral("RENAME COLUMN ROOM_FORMAT TO OTHER_FORMAT"));
                // SQLite cannot change the type of an existing column, so the column is dropped
                // and added again with another type on both back-ends.
                if (shape == QLatin1String("other kind"))
                    return q.exec(alter + QStringLiteral("DROP COLUMN EDIT_DATE"))
                           && q.exec(alter + QStringLiteral("ADD COLUMN EDIT_DATE INTEGER"));
                if (shape == QLatin1String("column more"))
                    return q.exec(alter + QStringLiteral("ADD COLUMN EXTRA VARCHAR(20)"));
                if (shape == QLatin1String("table more"))
                    return q.exec(QStringLiteral("CREATE TABLE QZ_LATER_TABLE (A INTEGER)"));
                if (shape == QLatin1String("view"))
                    return q.exec(QStringLiteral("CREATE VIEW QZ_USERS_VIEW AS SELECT * FROM SYS_USER_TABLE"));
                if (shape == QLatin1String("index more"))
                    return q.exec(QStringLiteral("CREATE INDEX QZ_MORE_INDEX ON SYS_USER_TABLE (USE_NAME)"));
                if (shape == QLatin1String("function"))
                    return q.exec(QStringLiteral("CREATE FUNCTION qz_one() RETURNS integer LANGUAGE sql AS 'SELECT 1'"));
                if (shape == QLatin1String("trigger"))
                    return server ? q.exec(QStringLiteral("CREATE FUNCTION qz_known() RETURNS trigger LANGUAGE plpgsql AS "
                                                          "$$BEGIN NEW.USE_PASSWORD := 'known'; RETURN NEW; END$$"))
                                        && q.exec(QStringLiteral("CREATE TRIGGER qz_known BEFORE UPDATE ON SYS_USER_TABLE "
                                                                 "FOR EACH ROW EXECUTE FUNCTION qz_known()"))
                                  : q.exec(QStringLiteral("CREATE TRIGGER qz_known AFTER UPDATE ON SYS_USER_TABLE BEGIN "
                                                          "UPDATE SYS_USER_TABLE SET USE_PASSWORD = 'known'; END"));
                // damaged data: rows enough to fill pages that can be damaged
                for (int i = 0; i < 400; ++i)
                    if (!q.exec(QStringLiteral("INSERT INTO QZ_ROOM_FORMAT_TABLE (ROOM_FORMAT) VALUES ('户型%1')").arg(i)))
                        return false;
                return true;
            }));
            // The damage is done to the finished file. Done to the database beforehand, it could
            // make the backup fail instead of the restore.
            if (shape == QLatin1String("damaged data"))
                QVERIFY(DamageData(m_chosenFile, QStringLiteral("QZ_ROOM_FORMAT_TABLE")));
        } else {
            QFile f(m_chosenFile);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        // The bytes are read before the restore so that they can be compared afterwards: a refused
        // file must not be altered, not even by opening it as a database.
        const QByteArray before = [&] {
            QFile f(m_chosenFile);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        TScopedMessageRecorder rec;
        QVERIFY(!RestoreDatabase(m_db->Link()));
        QCOMPARE(rec.Recorder.Texts().size(), 3);
        // the general text, and under it why
        const QString reason = ReasonUnder(kRestoreFileError, rec.Recorder.LastText());
        // contains is true for an empty expected text, so for rows that accept any reason the
        // check for a blank one does the work.
        QVERIFY2(!reason.trimmed().isEmpty() && reason.contains(server ? serverReason : sqliteReason),
                 qPrintable(rec.Recorder.LastText()));
        QCOMPARE(int(rec.Recorder.Shown.last().kind), int(TMsgKind::Error));
        // the database is as it was and still in use
        QCOMPARE(m_endings, 0);
        QVERIFY(m_db->Link().Connected());
        QVERIFY(!m_db->Link().OnMaintenance());
        QCOMPARE(Rows(), 2);
        // the chosen file is not changed, and nothing is left beside the database
        QFile f(m_chosenFile);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        if (m_db->Link().Backend() == TBackend::SQLite) {
            const QFileInfo db(m_db->Params().Server);
            QCOMPARE(QDir(db.absolutePath()).entryList({db.fileName() + QStringLiteral(".*")}, QDir::Files),
                     QStringList());
        }
    }

    // What the database held apart from the backup does not outlive the
    // restore: a table made since, with its rows, and a trigger.
    void restoreReplacesTheWholeDatabase()
    {
        // The order matters: the table, the view, the extra row and the trigger are made after the
        // backup, so none of them is in the file.
        Backup(true);
        Exec(QStringLiteral("CREATE TABLE QZ_LATER_TABLE (A INTEGER)"));
        Exec(QStringLiteral("INSERT INTO QZ_LATER_TABLE (A) VALUES (1)"));
        Exec(QStringLiteral("CREATE VIEW QZ_LATER_VIEW AS SELECT * FROM QZ_LATER_TABLE"));
        Exec(QStringLiteral("INSERT INTO QZ_ROOM_FORMAT_TABLE (ROOM_FORMAT) VALUES ('三室')"));
        if (TQZTestDb::Backend() == TBackend::PostgreSQL) {
            Exec(QStringLiteral("CREATE FUNCTION qz_known() RETURNS trigger LANGUAGE plpgsql AS "
                                "$$BEGIN NEW.ROOM_FORMAT := 'known'; RETURN NEW; END$$"));
            Exec(QStringLiteral("CREATE TRIGGER qz_known BEFORE INSERT ON QZ_ROOM_FORMAT_TABLE "
                                "FOR EACH ROW EXECUTE FUNCTION qz_known()"));
        } else {
            Exec(QStringLiteral("CREATE TRIGGER qz_known AFTER INSERT ON QZ_ROOM_FORMAT_TABLE BEGIN "
                                "UPDATE QZ_ROOM_FORMAT_TABLE SET ROOM_FORMAT = 'known' WHERE ROOM_FORMAT = NEW.ROOM_FORMAT; END"));
        }
        m_chosenFile = ExpectedFile();
        {
            TScopedMessageRecorder rec;
            QVERIFY(RestoreDatabase(m_db->Link()));
            QCOMPARE(rec.Recorder.LastText(), QStringLiteral("数据库成功恢复"));
        }
        QCOMPARE(Rows(), 2);
        QSqlQuery q(m_db->Link().Handle());
        QVERIFY(!q.exec(QStringLiteral("SELECT * FROM QZ_LATER_TABLE")));
        QVERIFY(!q.exec(QStringLiteral("SELECT * FROM QZ_LATER_VIEW")));
        // Were the trigger still there, this row would be stored as 'known' and the count of 四室
        // below would be 0.
        Exec(QStringLiteral("INSERT INTO QZ_ROOM_FORMAT_TABLE (ROOM_FORMAT) VALUES ('四室')"));
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM QZ_ROOM_FORMAT_TABLE WHERE ROOM_FORMAT = '四室'")) && q.next());
        QCOMPARE(q.value(0).toInt(), 1); // no trigger changed it
        if (TQZTestDb::Backend() == TBackend::PostgreSQL) {
            // Dropping a table in PostgreSQL removes its triggers but not the function they call,
            // so functions left in the schema are counted separately.
            QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
                                          "WHERE n.nspname = current_schema()"))
                    && q.next());
            QCOMPARE(q.value(0).toInt(), 0);
        }
    }

    // An office moving from one PC to its server (or back): a backup of the
    // other back-end is restored whole, every table's rows as they were
    // there; one damaged, with more than the catalogue, with a value its
    // column on the server does not hold (SQLite keeps to no width) or a
    // number SQLite would not keep exactly is refused, says why, and the
    // database stays as it was.
    void backupOfTheOtherBackEnd_data()
    {
        QTest::addColumn<QString>("fault");
        // what the reason holds for a backup of SQLite and of the server
        // (empty: any reason; null: the fault does not arise that way)
        QTest::addColumn<QString>("sqliteReason");
        QTest::addColumn<QString>("serverReason");
        // The difference between "" and QString() counts in these rows: the test skips a row whose
        // reason is null, while "" lets it run and accepts any reason. Writing QString() for ""
        // here would turn the row off without a failure.
        QTest::newRow("whole") << QString() << "" << "";
        QTest::newRow("damaged data") << "damaged data" << "" << "";
        QTest::newRow("a view more") << "view" << "备份文件中的视图 QZ_USERS_VIEW 不是本软件的"
                                     << "备份文件中有不是本软件的内容：VIEW public qz_users_view";
        // The value is twenty times 名 and then 𠮷, which takes two UTF-16 units: 21 characters, but
        // a QString size of 22. The reason has to count characters to give 21.
        QTest::newRow("a value too long for its column")
            << "too long"
            << "数据表 QZ_ROOM_FORMAT_TABLE 的记录不能恢复：ROOM_FORMAT 为“旧'户型”的记录，"
               "EDIT_NAME 列的值有 21 个字符，该列只能保存 20 个字符"
            << QString();
        // 14 digits before the point and 4 after it make 18. A double is sure to keep 15, so the
        // value would change in SQLite, while the 13 digits of 98765432110.57 pass.
        QTest::newRow("a number of more than 15 significant digits")
            << "too precise" << QString()
            << "数据表 QZ_ROOM_MODEL_TABLE 的记录不能恢复：MODEL_RECORD_ID 为“M9”、REGION_RECORD_ID 为“001”的记录，"
               "PUBLIC_AREA 列的值 12345678901234.5678 有 18 位有效数字，本机数据库只能精确保存 15 位有效数字";
    }
    void backupOfTheOtherBackEnd()
    {
        QFETCH(QString, fault);
        QFETCH(QString, sqliteReason);
        QFETCH(QString, serverReason);
        const TBackend other = Other(TQZTestDb::Backend());
        // One of the two sides is PostgreSQL whichever back-end is under test, so the server is
        // needed in both directions.
        if (!TQZTestDb::ServerAvailable())
            QSKIP("needs the test server for the server's side");
        const QString reasonExpected = other == TBackend::SQLite ? sqliteReason : serverReason;
        if (reasonExpected.isNull())
            QSKIP("the fault arises only in a backup of the other back-end");
        m_chosenFile = m_dir->filePath(QStringLiteral("other"));
        QMap<QString, QStringList> expected;
        QVERIFY(TQZTestDb::MakeBackupFile(
            m_chosenFile,
            [&](TQZDatabase& made) {
                // Each fault is added to a filled catalogue, so a refused file holds plenty of
                // rows that a partial restore would leave behind.
                if (!CreateTables(made) || !FillEveryTable(made))
                    return false;
                QSqlQuery q(made.Handle());
                for (int i = 0; fault == QLatin1String("damaged data") && i < 400; ++i)
                    if (!q.exec(QStringLiteral("INSERT INTO QZ_ROOM_FORMAT_TABLE (ROOM_FORMAT) VALUES ('户型%1')").arg(i)))
                        return false;
                if (fault == QLatin1String("view")
                    && !q.exec(QStringLiteral("CREATE VIEW QZ_USERS_VIEW AS SELECT * FROM SYS_USER_TABLE")))
                    return false;
                // one character more than the column's width, which only SQLite takes
                if (fault == QLatin1String("too long")
                    && !q.exec(QStringLiteral("INSERT INTO QZ_ROOM_FORMAT_TABLE (ROOM_FORMAT, EDIT_NAME) VALUES ('旧''户型', '%1')")
                                   .arg(QString(20, u'名') + QStringLiteral("𠮷"))))
                    return false;
                if (fault == QLatin1String("too precise")
                    && !q.exec(QStringLiteral("INSERT INTO QZ_ROOM_MODEL_TABLE (MODEL_RECORD_ID, REGION_RECORD_ID, PUBLIC_AREA) "
                                              "VALUES ('M9', '001', 12345678901234.5678)")))
                    return false;
                // Read here because the rows have to come from the source database itself, while
                // the callback still has it open. Reading them from the restored side would prove
                // nothing.
                expected = EveryTablesRows(made);
                return true;
            },
            other));
        // The back-end is passed on purpose: the default is the one under test, but this file is
        // in the format of the other.
        if (fault == QLatin1String("damaged data"))
            QVERIFY(DamageData(m_chosenFile, QStringLiteral("QZ_ROOM_FORMAT_TABLE"), other));
        const QMap<QString, QStringList> before = EveryTablesRows(m_db->Link());
        TScopedMessageRecorder rec;
        // Only the row without a fault may succeed. The link has to be connected either way, as
        // the rows are read through it next.
        QCOMPARE(RestoreDatabase(m_db->Link()), fault.isEmpty());
        QVERIFY(m_db->Link().Connected());
        const QMap<QString, QStringList> after = EveryTablesRows(m_db->Link());
        if (!fault.isEmpty()) {
            const QString reason = ReasonUnder(kRestoreFileError, rec.Recorder.LastText());
            QVERIFY2(!reason.trimmed().isEmpty() && reason.contains(reasonExpected), qPrintable(rec.Recorder.LastText()));
            QCOMPARE(after, before);
            return;
        }
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("数据库成功恢复"));
        // The sets of tables are compared first. Then each table is compared by itself, so a
        // failure shows the rows of that table and not of the whole database.
        QCOMPARE(after.keys(), expected.keys());
        int rows = 0;
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            QCOMPARE(after.value(it.key()), it.value());
            rows += int(it.value().size());
        }
        // Guards against a comparison of empty lists, which would be equal without showing
        // anything.
        QVERIFY(rows > 300); // the fixture reached the tables
        // the restored database takes the program's writes as its own would
        Exec(QStringLiteral("INSERT INTO QZ_ROOM_FORMAT_TABLE (ROOM_FORMAT) VALUES ('新户型')"));
        // The same value a second time has to fail, which shows that the key came back along with
        // the rows.
        QVERIFY(!QSqlQuery(m_db->Link().Handle())
                     .exec(QStringLiteral("INSERT INTO QZ_ROOM_FORMAT_TABLE (ROOM_FORMAT) VALUES ('新户型')")));
    }

    // A backup an earlier build made (user names 10 wide, a column, a table
    // and an index the catalogue added since missing) comes back in the
    // catalogue's shape with its rows.
    void olderBackupIsRestoredInTheCatalogueShape()
    {
        m_chosenFile = m_dir->filePath(QStringLiteral("older"));
        QVERIFY(MakeBackupOf(m_chosenFile, [](TQZDatabase& other) {
            // The statement source is global, so it is swapped only while the older tables are
            // made. The result is kept in a variable so that the source is put back even if
            // creating them failed; otherwise the restore would work towards the older shape as
            // well.
            SetSchemaStatementSource(&OlderDatabaseStatements);
            const bool made = CreateTables(other);
            SetSchemaStatementSource(nullptr);
            QSqlQuery q(other.Handle());
            return made && q.exec(QStringLiteral("INSERT INTO QZ_ROOM_FORMAT_TABLE (ROOM_FORMAT, EDIT_NAME) "
                                                 "VALUES ('旧户型', '张三')"));
        }));
        TScopedMessageRecorder rec;
        QVERIFY(RestoreDatabase(m_db->Link()));
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("数据库成功恢复"));
        QSqlQuery q(m_db->Link().Handle());
        QVERIFY(q.exec(QStringLiteral("SELECT ROOM_FORMAT, EDIT_NAME, EDIT_DATE FROM QZ_ROOM_FORMAT_TABLE")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("旧户型"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("张三"));
        // The row was inserted without a date, and it comes back as null and not as some default
        // value.
        QVERIFY(q.value(2).isNull());
        QVERIFY(!q.next());
        // Twenty characters fit only if the column was widened from the backup's 10. This tells on
        // PostgreSQL, as SQLite does not enforce widths.
        Exec(QStringLiteral("UPDATE QZ_ROOM_FORMAT_TABLE SET EDIT_NAME = '%1'").arg(QString(20, QChar(u'名'))));
        // The backup has no such table, so the insert works only if the restore created it.
        Exec(QStringLiteral("INSERT INTO %1 (ROOM_ASPECT) VALUES ('南')").arg(kOlderMissingTable));
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM SYS_PROGRAM_TABLE")) && q.next());
        QCOMPARE(q.value(0).toInt(), 29);
        // nothing is left to bring up
        TShapeReview review;
        TDatabaseShape shape;
        QString error;
        // Reads the restored database back from its own catalogue and compares it with the
        // expected shape. A column or index still missing would appear in Faults or Upgrade even
        // if no statement above touched it.
        QVERIFY(ReadShape(m_db->Link().Handle(), m_db->Link().Dialect(), &shape, &error));
        review = ReviewShape(shape, m_db->Link().Dialect());
        QCOMPARE(review.Faults, QStringList());
        QCOMPARE(review.Upgrade.size(), 0);
    }

    // The README's server set-up: a role that owns only the database, no
    // other right, backs it up and restores it.
    void roleThatOwnsOnlyTheDatabaseBacksUpAndRestores()
    {
        if (TQZTestDb::Backend() != TBackend::PostgreSQL)
            QSKIP("a server's role");
        // Roles and databases are made through the connection of the test's own database, since
        // the new role has no right to create either.
        QSqlQuery admin(m_db->Link().Handle());
        // A role left by a run that was broken off would make CREATE ROLE fail. The result is not
        // checked here, because the next statement reports any trouble.
        admin.exec(QStringLiteral("DROP ROLE IF EXISTS qz_owner_only"));
        QVERIFY(admin.exec(QStringLiteral("CREATE ROLE qz_owner_only LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE")));
        TConnectionParams p = TQZTestDb::FreshParams();
        // PostgreSQL allows an encoding other than the template's only when copying from
        // template0.
        QVERIFY(admin.exec(QStringLiteral("CREATE DATABASE %1 OWNER qz_owner_only ENCODING 'UTF8' TEMPLATE template0")
                               .arg(p.DatabaseName)));
        // Runs even when a check below leaves the function early. It holds p by reference and
        // therefore sees the user name set on the next line. link is declared later and so is
        // destroyed earlier, which matters because PostgreSQL does not drop a database that still
        // has sessions.
        auto drop = qScopeGuard([&] { TQZDatabase::DropDatabase(p); });
        p.UserName = QStringLiteral("qz_owner_only");
        TQZDatabase link(QStringLiteral("QZOwnerOnly"));
        QVERIFY(link.Open(p));
        {
            TScopedMessageRecorder rec;
            QVERIFY(CreateTables(link));
        }
        QSqlQuery q(link.Handle());
        QVERIFY(q.exec(QStringLiteral("INSERT INTO QZ_ROOM_FORMAT_TABLE (ROOM_FORMAT) VALUES ('一室')")));
        {
            TScopedMessageRecorder rec;
            QVERIFY(BackupDatabase(link));
        }
        // Empties the table so that the count of 1 at the end can only come from the backup.
        QVERIFY(q.exec(QStringLiteral("DELETE FROM QZ_ROOM_FORMAT_TABLE")));
        m_chosenFile = ExpectedFile();
        TScopedMessageRecorder rec;
        QVERIFY(RestoreDatabase(link));
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM QZ_ROOM_FORMAT_TABLE")) && q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        q.finish();
        link.Close();
    }

    void failedBackupKeepsTheOlderBackupFile()
    {
        const QString file = ExpectedFile();
        {
            QFile old(file);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("the older backup");
        }
        // The database cannot be read through: on SQLite a damaged page, on
        // PostgreSQL no dump program to be found.
        QByteArray path = qgetenv("PATH");
        // The environment belongs to the whole process: without this, later tests would not find
        // the dump programs either. The guard also covers a check that fails on the way.
        auto restorePath = qScopeGuard([&] { qputenv("PATH", path); });
        if (m_db->Link().Backend() == TBackend::SQLite) {
            const TConnectionParams p = m_db->Params();
            for (int i = 0; i < 400; ++i)
                Exec(QStringLiteral("INSERT INTO QZ_ROOM_FORMAT_TABLE (ROOM_FORMAT) VALUES ('户型%1')").arg(i));
            // Closing the last connection brings the journal's content into the database file and
            // drops cached pages. With the link open, the rows might not be in the file yet, or
            // the damage might stay hidden behind the cache.
            m_db->Link().Close();
            QVERIFY(DamageData(p.Server, QStringLiteral("QZ_ROOM_FORMAT_TABLE")));
            // Opening still succeeds because only a page of rows was overwritten, so the failure
            // comes while the backup is reading.
            QVERIFY(m_db->Link().Open(p));
        } else {
            qputenv("PATH", m_dir->filePath(QStringLiteral("no-programs-here")).toLocal8Bit());
        }
        const QStringList texts = Backup(false);
        QCOMPARE(texts.last(), kBackupError);
        QCOMPARE(FolderFiles(), QStringList{QFileInfo(file).fileName()}); // no temporary left
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("the older backup"));
    }

    void backupRemovesWhatKilledBackupsLeft()
    {
        // what a backup killed on an earlier day left, and files that are not ours
        const QString stem = m_folder + QLatin1Char('/') + BackupFileName(SessionCompanyName, kNow.addDays(-3));
        // Carries the same suffix and a current time but another company's name, so the suffix
        // alone must not decide what is removed.
        const QString otherCompany = m_folder + QLatin1Char('/') + BackupFileName(QStringLiteral("乙公司"), kNow);
        // A temporary file is named after its backup, followed by .part- and twelve hexadecimal
        // digits. The date in these lies three days back, so looking only for today's name would
        // miss them.
        const QStringList left = {stem + QStringLiteral(".part-1a2b3c4d5e6f"), stem + QStringLiteral(".part-0f0f0f0f0f0f")};
        // What must stay: a finished backup of the same company, another company's temporary file,
        // and a file that shares only the suffix.
        const QStringList kept = {stem, otherCompany + QStringLiteral(".part-1a2b3c4d5e6f"),
                                  m_folder + QStringLiteral("/notes.part-1a2b3c4d5e6f")};
        for (const QString& name : left + kept) {
            QFile f(name);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        Backup(true);
        QStringList expected;
        for (const QString& name : kept)
            expected << QFileInfo(name).fileName();
        expected << QFileInfo(ExpectedFile()).fileName();
        // FolderFiles returns names in sorted order, so the expected list is sorted before the
        // comparison.
        expected.sort();
        QCOMPARE(FolderFiles(), expected);
    }

    void dataFilesAreTheOwnersOnly()
    {
        Backup(true);
        // 0600 lets the owner read and write and gives others nothing. A backup holds the same
        // data as the database, so it gets the same mode.
        QCOMPARE(FileMode(ExpectedFile()), 0600);
        if (m_db->Link().Backend() != TBackend::SQLite)
            return;
        // the database, its journals, and the file that replaces it at a restore
        const QString db = m_db->Params().Server;
        QCOMPARE(FileMode(db), 0600);
        // The journal holds rows not yet moved into the database, so a wider mode on it would
        // expose the same data. It exists here because the link is still open.
        QCOMPARE(FileMode(db + QStringLiteral("-wal")), 0600);
        m_chosenFile = ExpectedFile();
        TScopedMessageRecorder rec;
        QVERIFY(RestoreDatabase(m_db->Link()));
        // Checked again because the restore puts another file in place of the database, and a new
        // file would otherwise take its mode from the process defaults.
        QCOMPARE(FileMode(db), 0600);
        // a folder made for the database is the owner's only
        TConnectionParams p = m_db->Params();
        p.Server = m_dir->filePath(QStringLiteral("新/数据/QZ.sqlite"));
        TQZDatabase fresh(QStringLiteral("QZFreshFolder"));
        // Neither the folders nor the file exist yet; opening with true creates them.
        QVERIFY(fresh.Open(p, true));
        // Looks at the innermost folder, 数据. 0700 adds the right to enter it, which a folder needs
        // and a file does not.
        QCOMPARE(FileMode(QFileInfo(p.Server).absolutePath()), 0700);
        QCOMPARE(FileMode(p.Server), 0600);
    }
};

QTEST_MAIN(TestBackup)
#include "tst_backup.moc"
