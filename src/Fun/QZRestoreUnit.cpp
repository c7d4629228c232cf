#include "QZRestoreUnit.h"

#include "QZBind.h"
#include "QZPgLink.h"
#include "QZPrivateFile.h"
#include "QZSchemaShapeUnit.h"
#include "QZTransaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include <functional>


namespace {

// --- why a file is refused, as the user reads it under the general message -------------------
//
// The program's own checks say it in its own words, with the table, the
// column and the record where they know them; what the server, SQLite or a
// client program refuses is said in their words.

// The rows of a table that cannot go in, and why.
QString RowsRefused(const QString& table, const QString& why)
{
    return QStringLiteral("数据表 %1 的记录不能恢复：%2").arg(table, why);
}

// The record a row is, by the values of its key ("ROOM_FORMAT 为“一室”的记录").
QString RecordByKey(const TTableDef& table, const QList<const TColumnDef*>& columns,
                    const std::function<QString(qsizetype)>& valueAt)
{
    QStringList key;
    for (const QString& name : table.PrimaryKey)
        for (qsizetype i = 0; i < columns.size(); ++i)
            if (columns.at(i)->Name.compare(name, Qt::CaseInsensitive) == 0)
                key << QStringLiteral("%1 为“%2”").arg(columns.at(i)->Name, valueAt(i));
    return key.isEmpty() ? QStringLiteral("一条记录") : key.join(QStringLiteral("、")) + QStringLiteral("的记录");
}

// An object of a file by its kind, in the program's words.
QString ObjectKind(const QString& kind)
{
    static const QHash<QString, QString> names{
        {QStringLiteral("table"), QStringLiteral("数据表")},   {QStringLiteral("index"), QStringLiteral("索引")},
        {QStringLiteral("view"), QStringLiteral("视图")},      {QStringLiteral("trigger"), QStringLiteral("触发器")},
        {QStringLiteral("table data"), QStringLiteral("数据表")}};
    return names.value(kind.toLower(), kind);
}

QString NoPartOfIt(const QString& kind, const QString& name)
{
    return QStringLiteral("备份文件中的%1 %2 不是本软件的").arg(ObjectKind(kind), name);
}

// --- what the catalogue allows in a file ----------------------------------------------------

const TTableDef* CatalogueTable(const QString& name)
{
    for (const TSchemaCatalogue* c : {&OriginalSchema(), &ExtraSchema()})
        if (const TTableDef* t = c->FindTable(name))
            return t;
    return nullptr;
}

bool IsCatalogueIndex(const QString& name)
{
    for (const TSchemaCatalogue* c : {&OriginalSchema(), &ExtraSchema()})
        for (const TIndexDef& index : c->Indexes)
            if (index.Name.compare(name, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

// A key or foreign key the catalogue gives the table.
bool IsCatalogueConstraint(const TTableDef& table, const QString& name)
{
    if (table.PrimaryKeyName.compare(name, Qt::CaseInsensitive) == 0)
        return true;
    for (const TForeignKeyDef& fk : table.ForeignKeys)
        if (fk.Name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool CheckShape(const TDatabaseShape& shape, const TSqlDialect& dialect, QString* reason)
{
    const TShapeReview review = ReviewShape(shape, dialect);
    if (review.Faults.isEmpty())
        return true;
    *reason = QStringLiteral("备份文件的数据表与本软件的不同：%1（共 %2 处不同）")
                  .arg(review.Faults.first(), QString::number(review.Faults.size()));
    return false;
}

QSet<QString> TableNames(const TDatabaseShape& shape)
{
    QSet<QString> names;
    for (auto it = shape.Tables.constBegin(); it != shape.Tables.constEnd(); ++it)
        names.insert(it.key());
    return names;
}

// --- SQLite -----------------------------------------------------------------------------------

// A connection of its own on one file, with nothing of the program's set on it.
class TPlainSQLite {
public:
    explicit TPlainSQLite(const QString& file)
        : m_name(QStringLiteral("qz_restore_") + QUuid::createUuid().toString(QUuid::Id128))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(file);
        m_open = db.open();
        if (!m_open)
            m_error = db.lastError().text();
    }
    ~TPlainSQLite()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    bool Open() const { return m_open; }
    QString Error() const { return m_error; }
    QSqlDatabase Db() const { return QSqlDatabase::database(m_name, false); }
    bool Exec(const QString& sql, QString* error, const QVariantList& values = {}) const
    {
        QSqlQuery q(Db());
        bool ok = q.prepare(sql);
        BindValues(q, values);
        ok = ok && q.exec();
        if (!ok)
            *error = q.lastError().text() + QStringLiteral(": ") + sql.left(200);
        return ok;
    }

private:
    QString m_name;
    bool m_open = false;
    QString m_error;
};

// The objects of an SQLite file, by sqlite_master: the catalogue's tables,
// their key indexes (which SQLite names itself) and the catalogue's indexes,
// nothing else.
bool CheckSQLiteObjects(const TPlainSQLite& file, QString* reason)
{
    QSqlQuery q(file.Db());
    if (!q.exec(QStringLiteral("SELECT type, name, tbl_name, sql IS NULL FROM sqlite_master"))) {
        *reason = q.lastError().text();
        return false;
    }
    while (q.next()) {
        const QString type = q.value(0).toString();
        const QString name = q.value(1).toString();
        const QString table = q.value(2).toString();
        bool known = false;
        if (type == QLatin1String("table"))
            known = CatalogueTable(name) || name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive);
        else if (type == QLatin1String("index"))
            known = q.value(3).toBool() ? CatalogueTable(table) != nullptr : IsCatalogueIndex(name);
        if (!known) {
            *reason = NoPartOfIt(type, name);
            return false;
        }
    }
    return true;
}

bool CheckSQLiteFile(const QString& file, TDatabaseShape* shape, QString* reason)
{
    {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly) || f.read(16) != QByteArray("SQLite format 3\0", 16)) {
            *reason = QStringLiteral("文件不是数据库备份文件");
            return false;
        }
    }
    TPlainSQLite db(file);
    if (!db.Open()) {
        *reason = db.Error();
        return false;
    }
    QSqlQuery q(db.Db());
    if (!q.exec(QStringLiteral("PRAGMA quick_check")) || !q.next() || q.value(0).toString() != QLatin1String("ok")) {
        *reason = QStringLiteral("备份文件已损坏：") + q.lastError().text() + q.value(0).toString();
        return false;
    }
    q.finish();
    QString error;
    if (!CheckSQLiteObjects(db, reason))
        return false;
    if (!ReadShape(db.Db(), TSqlDialect::For(TBackend::SQLite), shape, &error)) {
        *reason = error;
        return false;
    }
    return CheckShape(*shape, TSqlDialect::For(TBackend::SQLite), reason);
}

// The catalogue's columns of a table that a backup of this shape holds.
QStringList StoredColumns(const TTableDef& table, const QHash<QString, QString>& stored)
{
    QStringList columns;
    for (const TColumnDef& column : table.Columns)
        if (stored.contains(column.Name.toUpper()))
            columns << column.Name;
    return columns;
}

// Fills the tables of a new SQLite file inside its transaction; false with the reason.
using TSQLiteFill = std::function<bool(const TPlainSQLite& db, QString* reason)>;

// A new file of the catalogue at `staged`, for a backup of this shape,
// filled by `fill`; the file `attach` (when given) attached as qz_backup.
bool BuildSQLiteFile(const TDatabaseShape& shape, const QString& staged, const QString& attach,
                     const TSQLiteFill& fill, QString* reason)
{
    if (!CreatePrivateFile(staged, reason))
        return false;
    TPlainSQLite db(staged);
    if (!db.Open()) {
        *reason = db.Error();
        return false;
    }
    const TSqlDialect& dialect = TSqlDialect::For(TBackend::SQLite);
    const TRebuildStatements plan = RebuildStatements(TableNames(shape), dialect, false);
    // Foreign keys are checked once every row is in (the file's tables come
    // in the catalogue's order, but a file need not keep to it).
    if (!db.Exec(QStringLiteral("PRAGMA foreign_keys = OFF"), reason)
        || (!attach.isEmpty() && !db.Exec(QStringLiteral("ATTACH DATABASE ? AS qz_backup"), reason, {attach})))
        return false;
    QSqlDatabase handle = db.Db();
    if (!handle.transaction()) {
        *reason = handle.lastError().text();
        return false;
    }
    bool ok = RunStatements(handle, plan.Tables, reason) && fill(db, reason);
    ok = ok && RunStatements(handle, plan.Seeds + plan.Indexes, reason);
    if (ok) {
        QSqlQuery check(handle);
        if (!check.exec(QStringLiteral("PRAGMA foreign_key_check"))) {
            *reason = check.lastError().text();
            ok = false;
        } else if (check.next()) {
            *reason = QStringLiteral("备份文件中数据表 %1 的记录引用了不存在的记录").arg(check.value(0).toString());
            ok = false;
        }
    }
    if (!ok || !handle.commit()) {
        if (ok)
            *reason = handle.lastError().text();
        handle.rollback();
        return false;
    }
    return attach.isEmpty() || db.Exec(QStringLiteral("DETACH DATABASE qz_backup"), reason);
}

// The rows of a checked SQLite copy attached as qz_backup, taken whole.
TSQLiteFill RowsOfAttachedFile(const TDatabaseShape& shape)
{
    return [&shape](const TPlainSQLite& db, QString* reason) {
        bool ok = true;
        for (const TSchemaCatalogue* c : {&OriginalSchema(), &ExtraSchema()})
            for (const TTableDef& table : c->Tables) {
                const auto stored = shape.Tables.constFind(table.Name.toUpper());
                if (!ok || stored == shape.Tables.constEnd())
                    continue;
                const QString list = StoredColumns(table, *stored).join(QStringLiteral(", "));
                ok = db.Exec(
                    QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM qz_backup.%1").arg(table.Name, list),
                    reason);
            }
        return ok;
    };
}

// Puts the built file `staged` in the place of the link's database and
// opens the link again.
TRestoreOutcome PlaceSQLiteFile(TQZDatabase& link, const QString& staged, QString* reason)
{
    const TConnectionParams params = link.Params();
    link.Close();
    for (const QString& suffix : {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
        QFile::remove(params.Server + suffix);
    const bool replaced = MoveIntoPlace(staged, params.Server, reason);
    if (!replaced)
        RemoveWithJournals(staged);
    // on the new database, or on the old one that is still in its place
    if (!link.Open(params))
        *reason = link.LastError();
    return replaced ? TRestoreOutcome::Restored : TRestoreOutcome::Failed;
}

TRestoreOutcome RestoreSQLite(TQZDatabase& link, const QString& file, QString* reason)
{
    const TConnectionParams params = link.Params();
    const QString kind = QStringLiteral("restore");
    RemoveLeftoversBeside(params.Server, kind);
    // The file is read from a copy of its own, which nobody changes while it
    // is checked and read.
    const QString copy = TemporaryBeside(params.Server, kind);
    const QString staged = TemporaryBeside(params.Server, kind);
    const auto cleanUp = [&] {
        RemoveWithJournals(copy);
        RemoveWithJournals(staged);
    };
    if (!CopyToPrivateFile(file, copy, reason)) {
        cleanUp();
        return TRestoreOutcome::NotABackup;
    }
    TDatabaseShape shape;
    if (!CheckSQLiteFile(copy, &shape, reason)) {
        cleanUp();
        return TRestoreOutcome::NotABackup;
    }
    if (!BuildSQLiteFile(shape, staged, copy, RowsOfAttachedFile(shape), reason)) {
        cleanUp();
        return TRestoreOutcome::NotABackup;
    }
    RemoveWithJournals(copy);
    return PlaceSQLiteFile(link, staged, reason);
}

// --- PostgreSQL -------------------------------------------------------------------------------

// The entries of the dump's table of contents (pg_restore --list): the
// catalogue's tables with their rows, keys, foreign keys and indexes; the
// schema itself, comments and privileges are passed over (none of them is
// restored); anything else refuses the file.
bool CheckPgContents(const QByteArray& list, QString* reason)
{
    static const QRegularExpression entry(QStringLiteral("^\\d+; \\d+ \\d+ (.*)$"));
    static const QStringList kinds = {QStringLiteral("TABLE DATA"), QStringLiteral("FK CONSTRAINT"),
                                      QStringLiteral("TABLE"),      QStringLiteral("CONSTRAINT"),
                                      QStringLiteral("INDEX"),      QStringLiteral("SCHEMA"),
                                      QStringLiteral("COMMENT"),    QStringLiteral("ACL")};
    for (const QByteArray& raw : list.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        const QRegularExpressionMatch m = entry.match(line);
        QString kind;
        QStringList words;
        if (m.hasMatch()) {
            const QString rest = m.captured(1);
            for (const QString& k : kinds)
                if (rest.startsWith(k + QLatin1Char(' '))) {
                    kind = k;
                    words = rest.mid(k.size() + 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
                    break;
                }
        }
        // words: schema, name (a constraint: table and name), owner
        bool known = false;
        // (the owner is missing in a dump made without owners)
        const auto sized = [&](int n) { return words.size() == n || words.size() == n + 1; };
        if (kind == QLatin1String("TABLE") || kind == QLatin1String("TABLE DATA")) {
            known = sized(2) && CatalogueTable(words.at(1));
        } else if (kind == QLatin1String("CONSTRAINT") || kind == QLatin1String("FK CONSTRAINT")) {
            const TTableDef* table = sized(3) ? CatalogueTable(words.at(1)) : nullptr;
            known = table && IsCatalogueConstraint(*table, words.at(2));
        } else if (kind == QLatin1String("INDEX")) {
            known = sized(2) && IsCatalogueIndex(words.at(1));
        } else if (kind == QLatin1String("SCHEMA")) {
            known = sized(2) && words.at(1) == QLatin1String("public");
        } else {
            known = !kind.isEmpty(); // a comment or a privilege
        }
        if (!known) {
            const bool named = (kind.startsWith(QLatin1String("TABLE")) || kind == QLatin1String("INDEX"))
                               && words.size() >= 2;
            // (the server keeps the names in lower case; the program writes them in upper)
            *reason = named ? NoPartOfIt(kind, words.at(1).toUpper())
                            : QStringLiteral("备份文件中有不是本软件的内容：") + (m.hasMatch() ? m.captured(1) : line);
            return false;
        }
    }
    return true;
}

// Where the rows of one table after another go, in COPY's text format.
class TRowsTarget {
public:
    virtual ~TRowsTarget() = default;
    virtual bool Begin(const TTableDef& table, const QStringList& columns) = 0;
    virtual bool Put(const char* data, qsizetype size) = 0;
    virtual bool End() = 0;
    virtual bool Running() const = 0;
    virtual QString Error() const = 0;
    // The rows that follow are in this encoding (a dump's client_encoding).
    virtual bool SetEncoding(const QString& encoding, QString* error) = 0;
};

// Into a server's tables, with COPY.
class TPgRowsTarget : public TRowsTarget {
public:
    explicit TPgRowsTarget(TQZDatabase& link) : m_link(link), m_copy(link.Handle()) {}
    ~TPgRowsTarget() override
    {
        if (m_encodingChanged) {
            QSqlError ignored;
            PgExecute(m_link.Handle(), QStringLiteral("SET client_encoding TO 'UTF8'"), {}, &ignored);
        }
    }
    bool Begin(const TTableDef& table, const QStringList& columns) override
    {
        return m_copy.Begin(
            QStringLiteral("COPY %1 (%2) FROM STDIN").arg(table.Name, columns.join(QStringLiteral(", "))));
    }
    bool Put(const char* data, qsizetype size) override { return m_copy.Put(data, size); }
    bool End() override { return m_copy.End(); }
    bool Running() const override { return m_copy.Running(); }
    QString Error() const override { return m_copy.Error(); }
    bool SetEncoding(const QString& encoding, QString* error) override
    {
        if (encoding.compare(QLatin1String("UTF8"), Qt::CaseInsensitive) == 0)
            return true;
        QSqlError e;
        m_encodingChanged = true;
        if (PgExecute(m_link.Handle(), QStringLiteral("SET client_encoding TO '%1'").arg(encoding), {}, &e) < 0) {
            *error = e.text();
            return false;
        }
        return true;
    }

private:
    TQZDatabase& m_link;
    TPgCopyIn m_copy;
    bool m_encodingChanged = false;
};

// The data part of a dump as pg_restore writes it, loaded table by table
// into the tables made from the catalogue. Only the rows travel: between
// them nothing but comments and session settings may stand, and a table's
// rows go only into the catalogue's columns of that table.
class TDumpDataLoader {
public:
    explicit TDumpDataLoader(TRowsTarget& target) : m_copy(target) {}

    bool Take(const QByteArray& piece)
    {
        m_buffer += piece;
        while (m_error.isEmpty()) {
            if (!m_copy.Running()) {
                const qsizetype end = m_buffer.indexOf('\n', m_pos);
                if (end < 0)
                    break;
                const QByteArray line = m_buffer.mid(m_pos, end - m_pos);
                m_pos = end + 1;
                Statement(QString::fromUtf8(line));
            } else if (!Rows()) {
                break;
            }
        }
        m_buffer.remove(0, m_pos);
        m_pos = 0;
        if (!m_copy.Running() && m_buffer.size() > (1 << 20))
            m_error = QStringLiteral("备份文件的数据中有过长的一行");
        return m_error.isEmpty();
    }

    bool Finish()
    {
        if (m_error.isEmpty() && !m_buffer.trimmed().isEmpty())
            Statement(QString::fromUtf8(m_buffer));
        if (m_error.isEmpty() && m_copy.Running())
            m_error = QStringLiteral("备份文件的数据在数据表 %1 的记录中间结束").arg(m_table);
        return m_error.isEmpty();
    }

    QString Error() const { return m_error; }

private:
    // Forwards the rows in the buffer up to the line "\." that ends them;
    // false when more must come first.
    bool Rows()
    {
        static const QByteArray kEnd("\\.\n");
        const qsizetype from = m_pos;
        for (;;) {
            if (m_lineStart) {
                const qsizetype left = m_buffer.size() - m_pos;
                if (left >= kEnd.size() && memcmp(m_buffer.constData() + m_pos, kEnd.constData(), kEnd.size()) == 0) {
                    if (!Forward(from, m_pos))
                        return false;
                    m_pos += kEnd.size();
                    if (!m_copy.End())
                        m_error = RowsRefused(m_table, m_copy.Error());
                    return m_error.isEmpty();
                }
                if (left < kEnd.size() && kEnd.startsWith(m_buffer.mid(m_pos))) {
                    Forward(from, m_pos);
                    return false;
                }
            }
            const qsizetype end = m_buffer.indexOf('\n', m_pos);
            if (end < 0) {
                // A long row goes on in pieces; its end is not the end marker.
                m_lineStart = false;
                Forward(from, m_buffer.size());
                m_pos = m_buffer.size();
                return false;
            }
            m_pos = end + 1;
            m_lineStart = true;
        }
    }

    bool Forward(qsizetype from, qsizetype to)
    {
        if (to > from && !m_copy.Put(m_buffer.constData() + from, to - from)) {
            m_error = RowsRefused(m_table, m_copy.Error());
            return false;
        }
        return true;
    }

    static QString Unquoted(QString name)
    {
        name = name.trimmed();
        if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')))
            name = name.mid(1, name.size() - 2);
        return name.toUpper();
    }

    void Statement(const QString& line)
    {
        static const QRegularExpression copy(
            QStringLiteral("^COPY (?:(?:\"[^\"]*\"|[^ .\"]+)\\.)?(\"[^\"]*\"|[^ .\"]+) \\((.*)\\) FROM stdin;$"));
        static const QRegularExpression setting(QStringLiteral("^SET [a-z_]+ = [^;]*;$"));
        static const QRegularExpression encoding(QStringLiteral("^SET client_encoding = '([A-Za-z0-9_]+)';$"));
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1String("--"))
            || line.startsWith(QLatin1String("\\restrict ")) || line.startsWith(QLatin1String("\\unrestrict "))
            || line == QLatin1String("SELECT pg_catalog.set_config('search_path', '', false);"))
            return;
        if (const QRegularExpressionMatch m = encoding.match(line); m.hasMatch()) {
            m_copy.SetEncoding(m.captured(1), &m_error);
            return;
        }
        if (setting.match(line).hasMatch())
            return; // the dump's own session settings are not taken
        const QRegularExpressionMatch m = copy.match(line);
        const TTableDef* table = m.hasMatch() ? CatalogueTable(Unquoted(m.captured(1))) : nullptr;
        if (!table) {
            m_error = QStringLiteral("备份文件的数据中有不是本软件的内容：") + line.left(120);
            return;
        }
        if (m_loaded.contains(table->Name)) {
            m_error = QStringLiteral("备份文件中数据表 %1 的记录出现了两次").arg(table->Name);
            return;
        }
        m_loaded.insert(table->Name);
        QStringList columns;
        for (const QString& column : m.captured(2).split(QLatin1Char(','))) {
            const TColumnDef* c = table->Column(Unquoted(column));
            if (!c) {
                m_error = NoPartOfIt(QStringLiteral("列"), table->Name + QLatin1Char('.') + column.trimmed());
                return;
            }
            columns << c->Name;
        }
        m_table = table->Name;
        m_lineStart = true;
        if (!m_copy.Begin(*table, columns))
            m_error = RowsRefused(m_table, m_copy.Error());
    }

    TRowsTarget& m_copy;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    bool m_lineStart = true;
    QString m_table;
    QSet<QString> m_loaded;
    QString m_error;
};

// Every object of the program's schema, whoever made it and when: what the
// database held before the restore does not outlive it. Objects of an
// extension are the extension's and stay. An object is named only when its
// turn comes, and only if it is still there: a drop takes what depends on it
// along (a table its views), and the name of an object gone is its number.
const QString kDropSchemaObjects = QStringLiteral(R"(DO $qz$
DECLARE r record;
BEGIN
  FOR r IN SELECT c.oid, c.relkind FROM pg_class c
           JOIN pg_namespace n ON n.oid = c.relnamespace
           WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'p', 'v', 'm', 'f', 'S')
             AND NOT EXISTS (SELECT 1 FROM pg_depend d WHERE d.objid = c.oid AND d.deptype = 'e') LOOP
    CONTINUE WHEN NOT EXISTS (SELECT 1 FROM pg_class WHERE oid = r.oid);
    EXECUTE format('DROP %s IF EXISTS %s CASCADE',
                   CASE r.relkind WHEN 'v' THEN 'VIEW' WHEN 'm' THEN 'MATERIALIZED VIEW'
                                  WHEN 'f' THEN 'FOREIGN TABLE' WHEN 'S' THEN 'SEQUENCE' ELSE 'TABLE' END,
                   r.oid::regclass::text);
  END LOOP;
  FOR r IN SELECT p.oid, p.prokind FROM pg_proc p
           JOIN pg_namespace n ON n.oid = p.pronamespace
           WHERE n.nspname = current_schema()
             AND NOT EXISTS (SELECT 1 FROM pg_depend d WHERE d.objid = p.oid AND d.deptype = 'e') LOOP
    CONTINUE WHEN NOT EXISTS (SELECT 1 FROM pg_proc WHERE oid = r.oid);
    EXECUTE format('DROP %s IF EXISTS %s CASCADE',
                   CASE r.prokind WHEN 'p' THEN 'PROCEDURE' WHEN 'a' THEN 'AGGREGATE' ELSE 'FUNCTION' END,
                   r.oid::regprocedure::text);
  END LOOP;
  FOR r IN SELECT t.oid, t.typtype FROM pg_type t
           JOIN pg_namespace n ON n.oid = t.typnamespace
           WHERE n.nspname = current_schema() AND t.typtype IN ('c', 'd', 'e', 'r')
             AND (t.typrelid = 0 OR (SELECT relkind FROM pg_class WHERE oid = t.typrelid) = 'c')
             AND NOT EXISTS (SELECT 1 FROM pg_depend d WHERE d.objid = t.oid AND d.deptype = 'e') LOOP
    CONTINUE WHEN NOT EXISTS (SELECT 1 FROM pg_type WHERE oid = r.oid);
    EXECUTE format('DROP %s IF EXISTS %s CASCADE', CASE r.typtype WHEN 'd' THEN 'DOMAIN' ELSE 'TYPE' END,
                   r.oid::regtype::text);
  END LOOP;
END
$qz$)");

bool ExecOn(TQZDatabase& link, const QString& sql, QString* reason)
{
    QSqlQuery q(link.Handle());
    if (q.exec(sql))
        return true;
    *reason = q.lastError().text();
    return false;
}

// --- between the back-ends --------------------------------------------------------------------
//
// An office that moves from the embedded database to a server restores the
// embedded one's backup there, and the other way round. The file is checked
// as strictly as on its own back-end (its objects, its tables' shape) and
// only its rows travel, into the catalogue's tables of the database that
// takes them: a server's rows as pg_restore writes them in COPY's text
// format, an SQLite file's rows written in that format into COPY.

// A row of COPY's text format longer than this is refused (the largest
// attachment a row can hold, twice over in hexadecimal digits).
constexpr qsizetype kMaxRowBytes = qsizetype(512) << 20;

// What a file holds by its first bytes.
enum class TBackupKind { SQLite, PgDump, Other };

TBackupKind KindOf(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return TBackupKind::Other;
    const QByteArray head = f.read(16);
    if (head == QByteArray("SQLite format 3\0", 16))
        return TBackupKind::SQLite;
    if (head.startsWith("PGDMP"))
        return TBackupKind::PgDump;
    return TBackupKind::Other;
}

// One field of COPY's text format as it is written: backslash, tab and line
// breaks escaped.
void AppendCopyText(QByteArray& out, const QByteArray& text)
{
    for (const char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c; break;
        }
    }
}

// A field of COPY's text format as it is read: its escapes undone.
bool UndoCopyEscapes(QByteArrayView field, QByteArray* out)
{
    out->clear();
    out->reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field[i];
        if (c != '\\') {
            *out += c;
            continue;
        }
        if (++i >= field.size())
            return false;
        const char e = field[i];
        switch (e) {
        case 'b': *out += '\b'; break;
        case 'f': *out += '\f'; break;
        case 'n': *out += '\n'; break;
        case 'r': *out += '\r'; break;
        case 't': *out += '\t'; break;
        case 'v': *out += '\v'; break;
        case 'x': {
            int value = 0;
            int digits = 0;
            for (; digits < 2 && i + 1 < field.size(); ++digits) {
                const char h = field[i + 1];
                const int digit = h >= '0' && h <= '9'   ? h - '0'
                                  : h >= 'a' && h <= 'f' ? h - 'a' + 10
                                  : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                                         : -1;
                if (digit < 0)
                    break;
                value = value * 16 + digit;
                ++i;
            }
            if (digits == 0)
                return false;
            *out += char(value);
            break;
        }
        default:
            if (e >= '0' && e <= '7') {
                int value = e - '0';
                for (int n = 0; n < 2 && i + 1 < field.size() && field[i + 1] >= '0' && field[i + 1] <= '7'; ++n)
                    value = value * 8 + (field[++i] - '0');
                *out += char(value & 0xFF);
            } else {
                *out += e;
            }
            break;
        }
    }
    return true;
}

// The significant digits of a decimal text (SQLite keeps 15 exactly).
qsizetype SignificantDigits(const QByteArray& number)
{
    QByteArray digits;
    for (const char c : number)
        if (c >= '0' && c <= '9')
            digits += c;
    qsizetype first = 0;
    while (first < digits.size() && digits[first] == '0')
        ++first;
    qsizetype last = digits.size();
    if (number.contains('.'))
        while (last > first && digits[last - 1] == '0')
            --last;
    return last - first;
}

// Into the tables of a new SQLite file, row by row with bound values: the
// values as the program writes them (texts, numbers as their text, the
// server's byte values as bytes).
class TSQLiteRowsTarget : public TRowsTarget {
public:
    explicit TSQLiteRowsTarget(const TPlainSQLite& db) : m_insert(db.Db()) {}
    bool Begin(const TTableDef& table, const QStringList& columns) override
    {
        m_columns.clear();
        for (const QString& name : columns)
            m_columns << table.Column(name);
        m_table = &table;
        QStringList marks;
        for (qsizetype i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        m_running = m_insert.prepare(QStringLiteral("INSERT INTO main.%1 (%2) VALUES (%3)")
                                         .arg(table.Name, columns.join(QStringLiteral(", ")), marks.join(u',')));
        if (!m_running)
            m_error = m_insert.lastError().text();
        m_line.clear();
        return m_running;
    }
    bool Put(const char* data, qsizetype size) override
    {
        qsizetype from = 0;
        for (qsizetype i = 0; i < size; ++i) {
            if (data[i] != '\n')
                continue;
            m_line.append(data + from, i - from);
            from = i + 1;
            if (!Row())
                return false;
            m_line.clear();
        }
        m_line.append(data + from, size - from);
        if (m_line.size() > kMaxRowBytes) {
            m_error = QStringLiteral("有一行过长");
            return false;
        }
        return true;
    }
    bool End() override
    {
        m_running = false;
        if (!m_line.isEmpty()) {
            m_error = QStringLiteral("最后一行不完整");
            return false;
        }
        return true;
    }
    bool Running() const override { return m_running; }
    QString Error() const override { return m_error; }
    bool SetEncoding(const QString& encoding, QString* error) override
    {
        if (encoding.compare(QLatin1String("UTF8"), Qt::CaseInsensitive) == 0)
            return true;
        *error = QStringLiteral("备份文件的记录是 %1 编码的，不是 UTF8 编码").arg(encoding);
        return false;
    }

private:
    bool Row()
    {
        const QList<QByteArray> fields = m_line.split('\t');
        if (fields.size() != m_columns.size()) {
            m_error = QStringLiteral("一行有 %1 个值，应为 %2 个").arg(fields.size()).arg(m_columns.size());
            return false;
        }
        const auto record = [&] {
            return RecordByKey(*m_table, m_columns, [&](qsizetype i) {
                QByteArray key;
                return UndoCopyEscapes(fields.at(i), &key) ? QString::fromUtf8(key) : QString::fromUtf8(fields.at(i));
            });
        };
        QByteArray text;
        for (qsizetype i = 0; i < fields.size(); ++i) {
            const TColumnDef& column = *m_columns.at(i);
            QVariant value;
            if (fields.at(i) == "\\N") {
                value = QVariant(QMetaType::fromType<QString>());
            } else if (!UndoCopyEscapes(fields.at(i), &text)) {
                m_error = QStringLiteral("%1 列有一个损坏的值").arg(column.Name);
                return false;
            } else if (column.Type == TColumnType::Image) {
                // a byte value in the server's hexadecimal form
                if (!text.startsWith("\\x") || (text.size() % 2) != 0) {
                    m_error = QStringLiteral("%1，%2 列的值不是图片或文档的数据").arg(record(), column.Name);
                    return false;
                }
                value = QByteArray::fromHex(text.mid(2));
            } else if (const qsizetype digits = column.Type == TColumnType::Numeric ? SignificantDigits(text) : 0;
                       digits > 15) {
                m_error = QStringLiteral("%1，%2 列的值 %3 有 %4 位有效数字，本机数据库只能精确保存 15 位有效数字")
                              .arg(record(), column.Name, QString::fromLatin1(text), QString::number(digits));
                return false;
            } else {
                value = QString::fromUtf8(text);
            }
            m_insert.bindValue(int(i), value);
        }
        if (!m_insert.exec()) {
            m_error = record() + QStringLiteral("：") + m_insert.lastError().text();
            return false;
        }
        return true;
    }

    QSqlQuery m_insert;
    QList<const TColumnDef*> m_columns;
    const TTableDef* m_table = nullptr;
    QByteArray m_line;
    bool m_running = false;
    QString m_error;
};

// The characters a text column holds at most (its width, or a check of the
// catalogue's that is narrower); 0 for a column of no width.
int TextWidth(const TTableDef& table, const TColumnDef& column)
{
    if (column.Type != TColumnType::Char && column.Type != TColumnType::VarChar)
        return 0;
    int width = column.Length;
    for (const TLengthCheckDef& check : table.LengthChecks)
        if (check.Column.compare(column.Name, Qt::CaseInsensitive) == 0 && (width <= 0 || check.MaxLength < width))
            width = check.MaxLength;
    return width;
}

// The characters of a text as the server counts them (a pair of surrogates is one).
qsizetype Characters(const QString& text)
{
    qsizetype n = text.size();
    for (const QChar c : text)
        if (c.isLowSurrogate())
            --n;
    return n;
}

// The rows of every table of an SQLite file, in COPY's text format, into
// the target.
bool CopySQLiteRows(const TPlainSQLite& from, const TDatabaseShape& shape, TRowsTarget& target, QString* reason)
{
    for (const TSchemaCatalogue* c : {&OriginalSchema(), &ExtraSchema()})
        for (const TTableDef& table : c->Tables) {
            const auto stored = shape.Tables.constFind(table.Name.toUpper());
            if (stored == shape.Tables.constEnd())
                continue;
            const QStringList columns = StoredColumns(table, *stored);
            QList<const TColumnDef*> defs;
            QList<int> widths;
            for (const QString& name : columns) {
                defs << table.Column(name);
                widths << TextWidth(table, *defs.last());
            }
            QSqlQuery rows(from.Db());
            rows.setForwardOnly(true);
            if (!rows.exec(QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QStringLiteral(", ")), table.Name))) {
                *reason = rows.lastError().text();
                return false;
            }
            if (!target.Begin(table, columns)) {
                *reason = RowsRefused(table.Name, target.Error());
                return false;
            }
            QByteArray buffer;
            const auto flush = [&] {
                const bool ok = target.Put(buffer.constData(), buffer.size());
                buffer.clear();
                if (!ok)
                    *reason = RowsRefused(table.Name, target.Error());
                return ok;
            };
            const auto record = [&] {
                return RecordByKey(table, defs, [&](qsizetype i) { return rows.value(int(i)).toString(); });
            };
            while (rows.next()) {
                for (qsizetype i = 0; i < defs.size(); ++i) {
                    if (i > 0)
                        buffer += '\t';
                    const QVariant v = rows.value(int(i));
                    if (v.isNull()) {
                        buffer += "\\N";
                    } else if (defs.at(i)->Type == TColumnType::Image) {
                        buffer += "\\\\x";
                        buffer += v.toByteArray().toHex();
                    } else if (v.typeId() == QMetaType::QByteArray) {
                        *reason = RowsRefused(table.Name, QStringLiteral("%1，%2 列的值是二进制数据，不是文字或数字")
                                                              .arg(record(), defs.at(i)->Name));
                        return false;
                    } else if (v.typeId() == QMetaType::Double) {
                        buffer += QByteArray::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
                    } else {
                        const QString text = WithoutLoneSurrogates(v.toString());
                        // SQLite never kept to the column's width; the server does.
                        const int width = widths.at(i);
                        if (const qsizetype n = width > 0 && text.size() > width ? Characters(text) : 0; n > width) {
                            *reason = RowsRefused(table.Name, QStringLiteral("%1，%2 列的值有 %3 个字符，该列只能保存 %4 个字符")
                                                                  .arg(record(), defs.at(i)->Name, QString::number(n),
                                                                       QString::number(width)));
                            return false;
                        }
                        AppendCopyText(buffer, text.toUtf8());
                    }
                }
                buffer += '\n';
                if (buffer.size() >= (1 << 20) && !flush())
                    return false;
            }
            if (rows.lastError().isValid()) {
                *reason = rows.lastError().text();
                return false;
            }
            if (!flush())
                return false;
            if (!target.End()) {
                *reason = RowsRefused(table.Name, target.Error());
                return false;
            }
        }
    return true;
}

// The checks of a dump of pg_dump -Fc: its table of contents, and the shape
// of its tables.
bool CheckPgDump(const TConnectionParams& params, const QString& file, TDatabaseShape* shape, QString* reason)
{
    const TChildResult list = RunPgTool(QStringLiteral("pg_restore"), params, {QStringLiteral("--list"), file}, false);
    if (!list.Ok) {
        *reason = list.Error;
        return false;
    }
    if (!CheckPgContents(list.Output, reason))
        return false;
    const TChildResult schema = RunPgTool(QStringLiteral("pg_restore"), params,
                                          {QStringLiteral("--schema-only"), QStringLiteral("--file=-"), file}, false);
    if (!schema.Ok) {
        *reason = schema.Error;
        return false;
    }
    *shape = ShapeOfPgScript(schema.Output);
    return CheckShape(*shape, TSqlDialect::For(TBackend::PostgreSQL), reason);
}

// The rows of a checked dump, as pg_restore writes them, into the target.
bool LoadDumpRows(const QString& file, TRowsTarget& target, QString* reason)
{
    TDumpDataLoader loader(target);
    const TChildResult data = RunChildProgramStreamed(
        QStringLiteral("pg_restore"), {QStringLiteral("--data-only"), QStringLiteral("--file=-"), file},
        QProcessEnvironment::systemEnvironment(), [&](const QByteArray& piece) { return loader.Take(piece); });
    if (loader.Finish() && data.Ok)
        return true;
    *reason = loader.Error().isEmpty() ? data.Error : loader.Error();
    return false;
}

// The server's database replaced by the catalogue's tables for a backup of
// this shape, filled by `fill`, in one transaction.
TRestoreOutcome ReplacePgDatabase(TQZDatabase& link, const TDatabaseShape& shape,
                                  const std::function<bool(TRowsTarget&, QString*)>& fill, QString* reason)
{
    const TRebuildStatements plan = RebuildStatements(TableNames(shape), link.Dialect(), true);
    bool loaded = false;
    try {
        TQZTransaction transaction(link);
        // Another workstation's lock ends the restore rather than holding it for ever.
        if (!ExecOn(link, QStringLiteral("SET LOCAL lock_timeout = '60s'"), reason)
            || !ExecOn(link, kDropSchemaObjects, reason) || !RunStatements(link.Handle(), plan.Tables, reason))
            return TRestoreOutcome::Failed;
        {
            TPgRowsTarget target(link);
            loaded = fill(target, reason);
        }
        if (!loaded)
            return TRestoreOutcome::NotABackup;
        if (!RunStatements(link.Handle(), plan.Seeds + plan.ForeignKeys + plan.Indexes, reason))
            return TRestoreOutcome::NotABackup;
        transaction.Commit();
    } catch (const EDatabaseError& e) {
        *reason = e.Text();
        return loaded ? TRestoreOutcome::NotABackup : TRestoreOutcome::Failed;
    }
    return TRestoreOutcome::Restored;
}

TRestoreOutcome RestorePg(TQZDatabase& link, const QString& file, QString* reason)
{
    TDatabaseShape shape;
    if (!CheckPgDump(link.Params(), file, &shape, reason))
        return TRestoreOutcome::NotABackup;
    return ReplacePgDatabase(
        link, shape, [&](TRowsTarget& target, QString* why) { return LoadDumpRows(file, target, why); }, reason);
}

// An embedded database's backup onto the server.
TRestoreOutcome RestorePgFromSQLite(TQZDatabase& link, const QString& file, QString* reason)
{
    // read from a copy of its own, in a folder of the owner's only
    const QTemporaryDir folder(QDir(QDir::tempPath()).filePath(QStringLiteral("qz-restore-XXXXXX")));
    const QString copy = folder.filePath(QStringLiteral("backup.sqlite"));
    TDatabaseShape shape;
    if (!folder.isValid() || !CopyToPrivateFile(file, copy, reason) || !CheckSQLiteFile(copy, &shape, reason))
        return TRestoreOutcome::NotABackup;
    TPlainSQLite from(copy);
    if (!from.Open()) {
        *reason = from.Error();
        return TRestoreOutcome::NotABackup;
    }
    return ReplacePgDatabase(
        link, shape, [&](TRowsTarget& target, QString* why) { return CopySQLiteRows(from, shape, target, why); },
        reason);
}

// A server's backup onto the embedded database (pg_restore reads it).
TRestoreOutcome RestoreSQLiteFromDump(TQZDatabase& link, const QString& file, QString* reason)
{
    const TConnectionParams params = link.Params();
    TDatabaseShape shape;
    if (!CheckPgDump(params, file, &shape, reason))
        return TRestoreOutcome::NotABackup;
    const QString kind = QStringLiteral("restore");
    RemoveLeftoversBeside(params.Server, kind);
    const QString staged = TemporaryBeside(params.Server, kind);
    const bool built = BuildSQLiteFile(
        shape, staged, QString(),
        [&](const TPlainSQLite& db, QString* why) {
            TSQLiteRowsTarget target(db);
            return LoadDumpRows(file, target, why);
        },
        reason);
    if (!built) {
        RemoveWithJournals(staged);
        return TRestoreOutcome::NotABackup;
    }
    return PlaceSQLiteFile(link, staged, reason);
}

} // namespace

TChildResult RunPgTool(const QString& program, const TConnectionParams& params, QStringList args, bool withConnection)
{
    if (withConnection) {
        QStringList connection{QStringLiteral("--no-password")};
        if (!params.Host().isEmpty())
            connection << QStringLiteral("--host") << params.Host();
        connection << QStringLiteral("--port") << QString::number(params.Port());
        if (!params.UserName.isEmpty())
            connection << QStringLiteral("--username") << params.UserName;
        args = connection + args;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("PGPASSWORD"));
    if (!params.Password.isEmpty())
        env.insert(QStringLiteral("PGPASSWORD"), params.Password);
    return RunChildProgram(program, args, env, true);
}

TRestoreOutcome RestoreFromFile(TQZDatabase& link, const QString& file, QString* reason)
{
    // A backup of the other back-end is taken too (an office moving between them).
    const TBackupKind kind = KindOf(file);
    if (link.Backend() == TBackend::SQLite)
        return kind == TBackupKind::PgDump ? RestoreSQLiteFromDump(link, file, reason)
                                           : RestoreSQLite(link, file, reason);
    return kind == TBackupKind::SQLite ? RestorePgFromSQLite(link, file, reason) : RestorePg(link, file, reason);
}
