// QZ_DB_TEST: the schema catalogue, the database it creates on each back-end,
// and the creation of a missing database.
#include "QZDataBaseUnit.h"
#include "QZFileMode.h"
#include "QZMessageService.h"
#include "QZSchemaUnit.h"
#include "QZRegUnit.h"
#include "QZSettingsStore.h"
#include "QZTestDb.h"
#include "QZTestOlderSchema.h"

#include <QDir>
#include <tuple>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Compared whole with the recorded question, so the wording here has to equal the program's text
// character for character, punctuation included.
const QString kCreateQuestion = QStringLiteral(
    "不存在《晴川房地产销售管理系统网络版》数据库，如果是安装后第一次运行，按[是]按钮就建立数据库，如果不是按[否]按钮 ?");
// Used as a prefix: a failed creation shows this text, then a blank line and the back-end's own
// reason, so tests match it with startsWith.
const QString kCreateError = QStringLiteral("数据库建立过程发生错误");

// Thrown from the creation's step hook: the process ends there, no clean-up
// of the creation runs, and its connection simply goes away.
struct TCutShort {};

// Gives bare file names, not paths, of the regular files in the same folder whose names begin with
// this file's name. The file itself is among them when it exists, so a finished database with
// nothing left over gives a list of just one name.
QStringList FilesBeside(const QString& file)
{
    const QFileInfo f(file);
    return QDir(f.absolutePath()).entryList({f.fileName() + QLatin1Char('*')}, QDir::Files);
}

// What the database says about one table, names upper-cased.
struct TReadColumn {
    // Type is spelt as the dialect's TypeName would give it in upper case, and Default is without
    // its SQL quotes. A column with no default and one whose default is '' both read as an empty
    // string.
    QString Name, Type, Default;
    bool NotNull = false;
};
// One foreign key, its Columns and RefColumns paired by position. On PostgreSQL ReadTable also
// uses one of these to carry the name of the primary key: Name is then "PK:" plus the constraint's
// name and the other members stay empty.
struct TReadKey {
    QString Name; // empty where the back-end does not keep it (SQLite)
    QStringList Columns;
    QString RefTable;
    QStringList RefColumns;
};
struct TReadTable {
    QList<TReadColumn> Columns;
    QStringList PrimaryKey;
    QList<TReadKey> ForeignKeys;
    QString Sql; // SQLite: the CREATE statement as stored
};

// The trim matters for lists that PostgreSQL prints as "a, b": cut at the comma, the second name
// still has a blank in front of it.
QStringList Upper(const QStringList& names)
{
    QStringList out;
    for (const QString& n : names)
        out << n.trimmed().toUpper();
    return out;
}

// Brings both back-ends' default expressions to the bare value the catalogue holds: '否' and
// '否'::character varying both give 否. An expression that is not a quoted text, such as a number,
// comes back as it is.
QString UnquotedDefault(const QString& expr)
{
    static const QRegularExpression re(QStringLiteral("^'(.*)'(::.*)?$"));
    const auto m = re.match(expr);
    return m.hasMatch() ? m.captured(1) : expr;
}

// "use_id, compose_id" gives USE_ID and COMPOSE_ID. An empty text, as a failed match leaves it,
// gives an empty list, which then differs from the key it is compared with.
QStringList ColumnList(const QString& text)
{
    return Upper(text.split(QLatin1Char(','), Qt::SkipEmptyParts));
}

// Binds the values to the question marks in their order. A failure is only logged: the query still
// comes back, its next() gives false, and the caller sees no rows. Callers therefore have to check
// what they read, not merely that they got a query.
QSqlQuery Run(TQZDatabase& link, const QString& sql, const QVariantList& values = {})
{
    QSqlQuery q(link.Handle());
    bool ok = q.prepare(sql);
    for (const QVariant& v : values)
        q.addBindValue(v);
    ok = ok && q.exec();
    if (!ok)
        qWarning() << q.lastError().text() << sql;
    return q;
}

// Reads a table back from the back-end's own system tables, not from the program's catalogue, so
// that the comparison has two independent sides. The SQLite branch returns early; the rest is
// PostgreSQL. Both fill the same structure with names in upper case.
TReadTable ReadTable(TQZDatabase& link, const QString& table)
{
    TReadTable t;
    if (link.Backend() == TBackend::SQLite) {
        QSqlQuery c = Run(link, QStringLiteral("PRAGMA table_info(%1)").arg(table));
        // The place in the key counts from 1, and 0 means the column is not part of it. Sorting by
        // that place gives the key in its own order, even where the table lists its columns in
        // another.
        QMap<int, QString> key;
        while (c.next()) {
            t.Columns << TReadColumn{c.value(1).toString().toUpper(), c.value(2).toString().toUpper(),
                                     UnquotedDefault(c.value(4).toString()), c.value(3).toInt() != 0};
            if (c.value(5).toInt() > 0)
                key.insert(c.value(5).toInt(), c.value(1).toString().toUpper());
        }
        t.PrimaryKey = key.values();
        QSqlQuery f = Run(link, QStringLiteral("PRAGMA foreign_key_list(%1)").arg(table));
        // SQLite answers with one row for each column of a foreign key. Rows of the same key share
        // the number in column 0, so a key over two columns gathers both pairs in one entry here.
        QMap<int, TReadKey> fks;
        while (f.next()) {
            TReadKey& k = fks[f.value(0).toInt()];
            k.RefTable = f.value(2).toString().toUpper();
            k.Columns << f.value(3).toString().toUpper();
            k.RefColumns << f.value(4).toString().toUpper();
        }
        t.ForeignKeys = fks.values();
        // The stored CREATE text is the only place where SQLite shows the names of constraints, so
        // it is kept for the caller to search. The comparison with name is case-sensitive, so the
        // table has to be asked for as it was created.
        QSqlQuery s = Run(link, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"), {table});
        if (s.next())
            t.Sql = s.value(0).toString().toUpper();
        return t;
    }
    // Unquoted names are stored in lower case by PostgreSQL, hence lower(?). Numbers of 0 and
    // below are system columns, and a dropped column keeps its entry with attisdropped set, so
    // both are filtered out. For a table that does not exist to_regclass gives null, and no row
    // comes back.
    QSqlQuery c = Run(link,
                      QStringLiteral("SELECT a.attname, format_type(a.atttypid, a.atttypmod), a.attnotnull, "
                                     "pg_get_expr(d.adbin, d.adrelid) FROM pg_attribute a "
                                     "LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum "
                                     "WHERE a.attrelid = to_regclass(lower(?)) AND a.attnum > 0 "
                                     "AND NOT a.attisdropped ORDER BY a.attnum"),
                      {table});
    while (c.next()) {
        QString type = c.value(1).toString();
        // format_type writes the long standard names. "character varying(20)" becomes
        // "varchar(20)", and the time zone words are cut from a timestamp, so that the text can be
        // compared with the dialect's short type names.
        type.replace(QLatin1String("character varying"), QLatin1String("varchar"));
        type.replace(QLatin1String(" without time zone"), QString());
        t.Columns << TReadColumn{c.value(0).toString().toUpper(), type.toUpper(),
                                 UnquotedDefault(c.value(3).toString()), c.value(2).toBool()};
    }
    static const QRegularExpression pkRe(QStringLiteral("^PRIMARY KEY \\((.*)\\)$"));
    // Fits a text such as "FOREIGN KEY (a, b) REFERENCES t(a, b)". The closing bracket has to be
    // the last character, so a key with a further clause, such as ON DELETE CASCADE, does not
    // match; its lists come out empty and the comparison with the catalogue fails.
    static const QRegularExpression fkRe(QStringLiteral("^FOREIGN KEY \\((.*)\\) REFERENCES (\\w+)\\((.*)\\)$"));
    QSqlQuery k = Run(link,
                      QStringLiteral("SELECT conname, contype, pg_get_constraintdef(oid) FROM pg_constraint "
                                     "WHERE conrelid = to_regclass(lower(?)) ORDER BY conname"),
                      {table});
    while (k.next()) {
        const QString def = k.value(2).toString();
        if (k.value(1).toString() == QLatin1String("p")) {
            t.PrimaryKey = ColumnList(pkRe.match(def).captured(1));
            // Prepended, not appended: the query sorts by constraint name, so the primary key may
            // turn up after some foreign keys, yet the caller takes it off the front.
            t.ForeignKeys.prepend(TReadKey{QStringLiteral("PK:") + k.value(0).toString().toUpper(), {}, {}, {}});
        } else if (k.value(1).toString() == QLatin1String("f")) {
            const auto m = fkRe.match(def);
            t.ForeignKeys << TReadKey{k.value(0).toString().toUpper(), ColumnList(m.captured(1)),
                                      m.captured(2).toUpper(), ColumnList(m.captured(3))};
        }
    }
    return t;
}

// Indexes other than those of the keys: name -> table and columns.
QMap<QString, QStringList> ReadIndexes(TQZDatabase& link)
{
    // Each value starts with the table name and goes on with the columns in index order, the same
    // shape that the test builds from the catalogue.
    QMap<QString, QStringList> out;
    if (link.Backend() == TBackend::SQLite) {
        // SQLite makes indexes of its own for primary keys and unique constraints, and stores no
        // SQL text for them. The test for null leaves those out.
        QSqlQuery q = Run(link, QStringLiteral("SELECT name, tbl_name FROM sqlite_master WHERE type = 'index' "
                                               "AND sql IS NOT NULL"));
        while (q.next()) {
            QStringList entry{q.value(1).toString().toUpper()};
            QSqlQuery c = Run(link, QStringLiteral("PRAGMA index_info(%1)").arg(q.value(0).toString()));
            while (c.next())
                entry << c.value(2).toString().toUpper();
            out.insert(q.value(0).toString().toUpper(), entry);
        }
        return out;
    }
    // "CREATE INDEX x ON public.t USING btree (a, b)" gives the table t and the text "a, b"; the
    // schema before the table name is optional.
    static const QRegularExpression re(QStringLiteral(" ON (?:\\w+\\.)?(\\w+) USING \\w+ \\((.*)\\)$"));
    // Only tables of the current schema count, so indexes of the server's system tables stay out.
    // The indexes behind primary keys are left out as well, to match what the SQLite branch
    // returns.
    QSqlQuery q = Run(link, QStringLiteral("SELECT i.relname, pg_get_indexdef(x.indexrelid) FROM pg_index x "
                                           "JOIN pg_class i ON i.oid = x.indexrelid "
                                           "JOIN pg_class t ON t.oid = x.indrelid "
                                           "WHERE t.relnamespace = to_regnamespace(current_schema()) "
                                           "AND NOT x.indisprimary"));
    while (q.next()) {
        const auto m = re.match(q.value(1).toString());
        // "region_record_id varchar_pattern_ops": the column, without its operator class
        QStringList columns;
        for (const QString& c : ColumnList(m.captured(2)))
            columns << c.section(QLatin1Char(' '), 0, 0);
        out.insert(q.value(0).toString().toUpper(), QStringList{m.captured(1).toUpper()} + columns);
    }
    return out;
}

// The columns of a table as "NAME type", in their order.
QStringList ColumnTypes(TQZDatabase& link, const QString& table)
{
    QStringList out;
    for (const TReadColumn& c : ReadTable(link, table).Columns)
        out << c.Name + QLatin1Char(' ') + c.Type;
    return out;
}

// Upper-casing makes the names of both back-ends comparable with the catalogue, since PostgreSQL
// reports its tables in lower case.
QSet<QString> TableNames(TQZDatabase& link)
{
    QSet<QString> names;
    for (const QString& t : link.Handle().tables())
        names.insert(t.toUpper());
    return names;
}

// Gives -1 when the statement fails or has no row, so that a failed query cannot pass for a count
// of 0.
int Count(TQZDatabase& link, const QString& sql, const QVariantList& values = {})
{
    QSqlQuery q = Run(link, sql, values);
    return q.next() ? q.value(0).toInt() : -1;
}

// Unlike Run, it logs nothing when the back-end refuses the statement: many callers expect the
// refusal and test for false.
bool Exec(TQZDatabase& link, const QString& sql)
{
    QSqlQuery q(link.Handle());
    return q.exec(sql);
}

// Called from scope guards, so it also runs when a check failed early, or when the test never made
// the database; no result is looked at.
void DropIfThere(const TConnectionParams& p)
{
    TQZDatabase::DropDatabase(p);
}

} // namespace

// Tests on a TQZTestDb get an open link and call CreateTables or UpgradeDatabase on it. Tests on
// FreshParams start without a database and go through EnsureDatabase, as a program start does. The
// statement source and the creation step are hooks set by free functions; they outlive a single
// test and have to be put back.
class TestSchema : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this once before the other functions, and runs none of them if it fails or
    // skips.
    void initTestCase() { QZ_REQUIRE_BACKEND(); }
    // Qt Test calls this after each test function and each data row, even when a check has
    // returned early. A hook left behind by a failed test would otherwise change the databases
    // that the following tests create.
    void cleanup()
    {
        SetSchemaStatementSource(nullptr);
        SetCreationStep(nullptr);
    }

    // Needs no database: it walks both catalogues in creation order and checks that each item
    // could be created at its place.
    void catalogueHoldsTheOriginalLayout()
    {
        const TSchemaCatalogue& c = OriginalSchema();
        QCOMPARE(c.Tables.size(), 148);
        QCOMPARE(c.Indexes.size(), 9);
        QCOMPARE(c.SeedRows.size(), 43);
        // 148 tables, 9 indexes and 43 seed rows make 200, so the order has room for each item
        // exactly once.
        QCOMPARE(c.Order.size(), 200);

        // Each table, index or row comes after everything it needs.
        QSet<QString> made;
        // Both sets are declared outside the loop over the catalogues. Table names must therefore
        // be unique across the two, and an index of the extra catalogue can rest on a table made
        // by the original one.
        QSet<QString> names;
        for (const TSchemaCatalogue* cat : {&OriginalSchema(), &ExtraSchema()}) {
            // Order decides the sequence. An item's Index is a position in the list that belongs
            // to its Kind, so the same number can mean a table, an index or a seed row.
            for (const TSchemaItem& item : cat->Order) {
                if (item.Kind == TSchemaItemKind::Table) {
                    const TTableDef& t = cat->Tables.at(item.Index);
                    QVERIFY2(IsSafeIdentifier(t.Name), qPrintable(t.Name));
                    QVERIFY2(!names.contains(t.Name), qPrintable(t.Name));
                    names.insert(t.Name);
                    for (const TColumnDef& col : t.Columns)
                        QVERIFY2(IsSafeIdentifier(col.Name.toUpper()), qPrintable(col.Name));
                    for (const QString& k : t.PrimaryKey)
                        QVERIFY(t.Column(k));
                    for (const TForeignKeyDef& fk : t.ForeignKeys) {
                        // The table enters the set only after its foreign keys were checked, so a
                        // key has to point to a table earlier in the order; one that points to its
                        // own table would fail here.
                        QVERIFY2(made.contains(fk.RefTable), qPrintable(fk.Name));
                        for (const QString& rc : fk.RefColumns)
                            QVERIFY(cat->FindTable(fk.RefTable)->Column(rc));
                    }
                    made.insert(t.Name);
                } else if (item.Kind == TSchemaItemKind::Index) {
                    // (the extra catalogue indexes original tables too)
                    const TIndexDef& i = cat->Indexes.at(item.Index);
                    QVERIFY2(made.contains(i.Table), qPrintable(i.Name));
                    // (an index of the extra catalogue may be on an original table)
                    for (const QString& col : i.Columns)
                        QVERIFY2(CatalogueColumn(i.Table, col), qPrintable(col));
                } else {
                    const TSeedRowDef& r = cat->SeedRows.at(item.Index);
                    QVERIFY(made.contains(r.Table));
                    // Values are matched to columns by position, so a list of another length would
                    // shift or lose values.
                    QCOMPARE(r.Columns.size(), r.Values.size());
                    for (const QString& col : r.Columns)
                        QVERIFY2(cat->FindTable(r.Table)->Column(col), qPrintable(col));
                }
            }
        }
        QCOMPARE(ExtraSchema().Tables.size(), 11);
        // This table belongs to the extra catalogue alone; the first check makes sure that it has
        // not been added to the original one, where it would upset the counts above.
        QVERIFY(!OriginalSchema().FindTable(QStringLiteral("QZ_MONEY_INTO_OUT_TYPE_TABLE")));
        const TTableDef* money = ExtraSchema().FindTable(QStringLiteral("QZ_MONEY_INTO_OUT_TYPE_TABLE"));
        QVERIFY(money);
        for (const char* col : {"MONEY_TYPE_ID", "PRIOR_ID", "MONEY_TYPE_NAME", "ORDER_ID"})
            QVERIFY2(money->Column(QLatin1String(col)), col);
    }

    void statementOrder_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("name");
        QTest::newRow("first value list") << 1 << "QZ_DEMAND_TEXT_FIELD1_TABLE";
        QTest::newRow("contact-log index") << 14 << "QZ_CLIENT_DEMAND_TABLE_INDEX";
        QTest::newRow("employees") << 52 << "QZ_EMPLOYEE_TABLE";
        QTest::newRow("end of the first run") << 64 << "QZ_EMPLOYEE_TEXT_FIELD12_TABLE";
        QTest::newRow("viewing clients") << 65 << "QZ_SEE_CLIENT_TABLE";
        QTest::newRow("client status row") << 87 << "QZ_SEE_CLIENT_STATUS_TABLE";
        QTest::newRow("settings") << 104 << "SYS_ID_TABLE";
        QTest::newRow("returned-room status row") << 113 << "QZ_RETURN_ROOM_STATUS_TABLE";
        QTest::newRow("rooms") << 118 << "QZ_ROOM_TABLE";
        QTest::newRow("reminder index") << 147 << "QZ_ROOM_AWAKE_TABLE_INDEX";
        QTest::newRow("region index") << 161 << "QZ_REGION_TABLE_INDEX";
        QTest::newRow("rights") << 167 << "SYS_RIGHT_TABLE";
        QTest::newRow("first group row") << 168 << "SYS_COMPOSE_TABLE";
        QTest::newRow("last program row") << 200 << "SYS_PROGRAM_TABLE";
    }
    // The numbers in the data count from 1 while the list counts from 0: number 200 reads position
    // 199, the last entry. Inserting or moving an item shifts all the numbers after it.
    void statementOrder()
    {
        QFETCH(int, number);
        QFETCH(QString, name);
        const TSchemaCatalogue& c = OriginalSchema();
        QCOMPARE(c.ItemName(c.Order.at(number - 1)), name);
    }

    void columnFacts_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        // The enum travels as an int, which QFETCH and QCOMPARE handle and print without any
        // further declaration. Rows for text columns carry a scale of 0.
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("scale");
        QTest::addColumn<bool>("notNull");
        const int vc = int(TColumnType::VarChar), num = int(TColumnType::Numeric);
        QTest::newRow("room sell area is text") << "QZ_ROOM_TABLE" << "SELL_AREA" << vc << 16 << 0 << false;
        QTest::newRow("returned sell area is text") << "QZ_RETURN_ROOM_TABLE" << "SELL_AREA" << vc << 16 << 0 << false;
        QTest::newRow("plan principal") << "QZ_CLIENT_OUGHT_MONEY_TABLE" << "CHARGE_CORPUS_MONEY" << num << 24 << 2
                                        << false;
        QTest::newRow("plan paid") << "QZ_CLIENT_OUGHT_MONEY_TABLE" << "CHARGE_PAY_MONEY" << num << 20 << 2 << false;
        QTest::newRow("area difference") << "QZ_ROOM_TABLE" << "SURVEY_DIFFERENCE_AREA" << num << 20 << 4 << false;
        QTest::newRow("attached room price") << "QZ_REAL_PERTAIN_ROOM_TABLE" << "REAL_PERTAIN_ROOM_MONEY" << num << 24
                                             << 2 << false;
        QTest::newRow("password holds a hash") << "SYS_USER_TABLE" << "USE_PASSWORD" << vc << 200 << 0 << true;
        QTest::newRow("employee audit") << "QZ_EMPLOYEE_TABLE" << "CREATE_NAME" << vc << 20 << 0 << false;
        QTest::newRow("wide value list") << "QZ_ROOM_TEXT_FIELD9_TABLE" << "ROOM_TEXT_FIELD9" << vc << 160 << 0 << true;
        QTest::newRow("narrow value list") << "QZ_CLIENT_TEXT_FIELD12_TABLE" << "TEXT_FIELD12" << vc << 50 << 0 << true;
    }
    void columnFacts()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(int, type);
        QFETCH(int, length);
        QFETCH(int, scale);
        QFETCH(bool, notNull);
        const TTableDef* t = OriginalSchema().FindTable(table);
        QVERIFY(t);
        const TColumnDef* c = t->Column(column);
        QVERIFY(c);
        QCOMPARE(int(c->Type), type);
        QCOMPARE(c->Length, length);
        QCOMPARE(c->Scale, scale);
        QCOMPARE(c->NotNull, notNull);
        // This check and the next do not depend on the data row; they are simply repeated with
        // each one.
        QCOMPARE(OriginalSchema().FindTable(QStringLiteral("QZ_ROOM_ACCRUAL_RATE_TABLE"))->Columns.size(), 61);
        QCOMPARE(OriginalSchema().FindTable(QStringLiteral("SYS_COMPOSE_TABLE"))->PrimaryKeyName,
                 QStringLiteral("PK_SYS_COMPOSE"));
    }

    // Every column that receives a user's name holds any user's name: on
    // PostgreSQL a narrower one refuses the save of a user with a long name.
    void userNameColumnsHoldEveryUserName()
    {
        const TColumnDef* userName = OriginalSchema().FindTable(QStringLiteral("SYS_USER_TABLE"))->Column(QStringLiteral("USE_NAME"));
        QVERIFY(userName);
        QStringList narrow;
        // Guards against an empty pass: if the audit columns were renamed, the loop would find
        // nothing, the list of narrow columns would stay empty, and only the count would show it.
        int seen = 0;
        for (const TSchemaCatalogue* catalogue : {&OriginalSchema(), &ExtraSchema()})
            for (const TTableDef& t : catalogue->Tables)
                for (const TColumnDef& c : t.Columns)
                    if (QStringList{"EDIT_NAME", "CREATE_NAME", "VERIFY_NAME"}.contains(c.Name)) {
                        ++seen;
                        if (c.Length < userName->Length)
                            narrow << t.Name + QLatin1Char('.') + c.Name;
                    }
        QCOMPARE(narrow, QStringList());
        QVERIFY(seen > 100);
    }

    // Creates a full database and compares it with both catalogues: tables, columns, keys,
    // indexes, query plans and seed rows. Most comparisons are for equality, so something extra in
    // the database fails as surely as something missing.
    void createdDatabaseMatchesCatalogue()
    {
        TQZTestDb db;
        TScopedMessageRecorder rec;
        QVERIFY(CreateTables(db.Link()));
        // A successful creation shows no message at all.
        QVERIFY(rec.Recorder.Shown.isEmpty());
        TQZDatabase& link = db.Link();
        const TSqlDialect& dialect = link.Dialect();

        QSet<QString> expected;
        for (const TSchemaCatalogue* cat : {&OriginalSchema(), &ExtraSchema()})
            for (const TTableDef& t : cat->Tables)
                expected.insert(t.Name);
        QCOMPARE(TableNames(link), expected);

        int foreignKeys = 0;
        for (const TSchemaCatalogue* cat : {&OriginalSchema(), &ExtraSchema()}) {
            for (const TTableDef& def : cat->Tables) {
                const TReadTable t = ReadTable(link, def.Name);
                // the names as the connection layer reads them
                QSqlQuery empty = Run(link, QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(def.Name));
                // The query returns no rows, but its record still describes the columns, so names
                // and count can be read from an empty table.
                const QSqlRecord record = empty.record();
                QCOMPARE(record.count(), def.Columns.size());
                QCOMPARE(t.Columns.size(), def.Columns.size());
                for (int i = 0; i < def.Columns.size(); ++i) {
                    const TColumnDef& c = def.Columns.at(i);
                    const QString where = def.Name + QLatin1Char('.') + c.Name;
                    QCOMPARE(record.fieldName(i).toUpper(), c.Name.toUpper());
                    QCOMPARE(t.Columns.at(i).Name, c.Name.toUpper());
                    QVERIFY2(t.Columns.at(i).Type == dialect.TypeName(c.Type, c.Length, c.Scale).toUpper(),
                             qPrintable(where + QLatin1Char(' ') + t.Columns.at(i).Type));
                    // A key column has to be not null even where the catalogue does not say so.
                    // PostgreSQL sees to that itself, but SQLite reports only what the CREATE
                    // statement declares, so the statement has to write NOT NULL for key columns.
                    QVERIFY2(t.Columns.at(i).NotNull == (c.NotNull || def.PrimaryKey.contains(c.Name)),
                             qPrintable(where));
                    QVERIFY2(t.Columns.at(i).Default == c.Default, qPrintable(where));
                }
                QCOMPARE(t.PrimaryKey, Upper(def.PrimaryKey));
                // A copy, because on PostgreSQL the entry that carries the primary key's name is
                // taken off the front before the real foreign keys are counted.
                QList<TReadKey> fks = t.ForeignKeys;
                if (link.Backend() == TBackend::PostgreSQL) {
                    QCOMPARE(fks.takeFirst().Name, QStringLiteral("PK:") + def.PrimaryKeyName);
                } else {
                    // The blank after the name keeps a longer name with the same beginning from
                    // matching. The stored text was upper-cased, so the catalogue's constraint
                    // names have to be in upper case too.
                    QVERIFY2(t.Sql.contains(QStringLiteral("CONSTRAINT ") + def.PrimaryKeyName + QLatin1Char(' ')),
                             qPrintable(def.Name));
                }
                QCOMPARE(fks.size(), def.ForeignKeys.size());
                for (const TForeignKeyDef& fk : def.ForeignKeys) {
                    // Found by columns and target, not by name, since the SQLite reading leaves
                    // the name empty. The name is then checked on its own, in the entry on
                    // PostgreSQL and in the CREATE text on SQLite.
                    const auto found = std::find_if(fks.begin(), fks.end(), [&](const TReadKey& k) {
                        return k.Columns == Upper(fk.Columns) && k.RefTable == fk.RefTable
                               && k.RefColumns == Upper(fk.RefColumns);
                    });
                    QVERIFY2(found != fks.end(), qPrintable(fk.Name));
                    if (link.Backend() == TBackend::PostgreSQL)
                        QCOMPARE(found->Name, fk.Name);
                    else
                        QVERIFY(t.Sql.contains(QStringLiteral("CONSTRAINT ") + fk.Name + QLatin1Char(' ')));
                    ++foreignKeys;
                }
            }
        }
        // Counted over both catalogues, so that the loop above cannot pass merely because the
        // foreign keys have gone from the catalogue.
        QCOMPARE(foreignKeys, 3);

        QMap<QString, QStringList> indexes;
        for (const TSchemaCatalogue* cat : {&OriginalSchema(), &ExtraSchema()})
            for (const TIndexDef& i : cat->Indexes)
                indexes.insert(i.Name, QStringList{i.Table} + i.Columns);
        // Comparing the whole maps catches a missing index, an additional one, a wrong table and a
        // changed order of columns alike.
        QCOMPARE(ReadIndexes(link), indexes);
        if (link.Backend() == TBackend::PostgreSQL) {
            // A node's rows and a key's head by their prefix, and a key or
            // number by itself, as the program asks for them (a prepared
            // statement, run more often than the server plans for its values
            // alone), come from the catalogue's index whatever the collation.
            struct TServed {
                const char* Table;
                const char* Column;
                const char* Index;
            };
            const TServed served[] = {
                {"QZ_ROOM_TABLE", "REGION_RECORD_ID", "qz_room_table_region_index"},
                {"QZ_SEE_CLIENT_TABLE", "REGION_RECORD_ID", "qz_see_client_table_region_index"},
                {"QZ_SEE_CLIENT_TABLE", "CLIENT_RECORD_ID", "qz_see_client_table_key_index"},
                {"QZ_SEE_CLIENT_TABLE", "CLIENT_ID", "qz_see_client_table_number_index"},
                {"QZ_CLIENT_DEMAND_TABLE", "DEMAND_RECORD_ID", "qz_client_demand_table_key_index"},
                {"QZ_CLIENT_DEMAND_TABLE", "DEMAND_ID", "qz_client_demand_table_number_index"},
                {"QZ_ROOM_PAY_MONEY_TABLE", "PAY_RECORD_ID", "qz_room_pay_money_table_key_index"},
                {"QZ_ROOM_COMMISSION_PAY_MONEY_TABLE", "PAY_RECORD_ID", "qz_room_commission_pay_money_table_key_index"},
            };
            QSqlQuery plan(link.Handle());
            // This does not forbid a sequential scan, it only makes one look very expensive. These
            // tables are almost empty, and the planner would otherwise read them straight through;
            // with it off, a scan that still shows up means no index fits the condition.
            QVERIFY(plan.exec(QStringLiteral("SET enable_seqscan = off")));
            for (const TServed& s : served) {
                const QString column = QString::fromLatin1(s.Column);
                // The condition is built with the dialect's own method, but with PostgreSQL's
                // numbered parameters. The bounds below differ in their last character only, and `
                // directly follows _ in ASCII, so '001!_' and '001!`' enclose the keys that begin
                // with 001!_.
                const QString range = link.Dialect().PrefixRange(column, QStringLiteral("$1"), QStringLiteral("$2"));
                // (a key by itself may come from the primary key's index instead)
                for (const auto& [condition, values, index] :
                     {std::tuple{range, QStringLiteral("('001!_', '001!`')"), QString::fromLatin1(s.Index)},
                      std::tuple{column + QStringLiteral(" = $1"), QStringLiteral("('R7240305101010', '')"),
                                 QStringLiteral("Index")}}) {
                    // The same two-parameter statement serves both conditions. The equality uses
                    // only $1, and the IS NOT NULL part gives $2 a use; an empty text is not null
                    // in PostgreSQL, so it removes no rows.
                    QVERIFY(plan.exec(QStringLiteral("PREPARE qz_prefix (text, text) AS SELECT %1 FROM %2 WHERE %3 "
                                                     "AND $2 IS NOT NULL")
                                          .arg(column, QString::fromLatin1(s.Table), condition)));
                    QString text;
                    // PostgreSQL by default plans the first five runs of a prepared statement for
                    // their actual values and may then switch to one general plan. Eight runs go
                    // past that point, and since the text is cleared each time, the last run's
                    // plan is the one checked.
                    for (int i = 0; i < 8; ++i) {
                        QVERIFY(plan.exec(QStringLiteral("EXPLAIN EXECUTE qz_prefix ") + values));
                        text.clear();
                        while (plan.next())
                            text += plan.value(0).toString() + QLatin1Char('\n');
                    }
                    // A prefix range has to name the catalogue's index. For an equality the word
                    // "Index" is enough, which also accepts an index-only or bitmap scan over the
                    // primary key.
                    QVERIFY2(text.contains(index) && !text.contains(QLatin1String("Seq Scan")),
                             qPrintable(condition + QLatin1Char('\n') + text));
                    // The name is used again in the next round, and PREPARE fails while a
                    // statement of that name exists.
                    QVERIFY(plan.exec(QStringLiteral("DEALLOCATE qz_prefix")));
                }
            }
            // The setting lasts for the session, and the seed row queries below run over the same
            // link.
            QVERIFY(plan.exec(QStringLiteral("RESET enable_seqscan")));
        } else {
            // SQLite: the same prefix ranges search an index too.
            for (const auto& [table, column] : {std::pair{"QZ_SEE_CLIENT_TABLE", "REGION_RECORD_ID"},
                                                std::pair{"QZ_CLIENT_DEMAND_TABLE", "DEMAND_RECORD_ID"},
                                                std::pair{"QZ_CLIENT_DEMAND_TABLE", "DEMAND_ID"},
                                                std::pair{"QZ_ROOM_PAY_MONEY_TABLE", "PAY_RECORD_ID"}}) {
                QSqlQuery plan(link.Handle());
                const QString c = QString::fromLatin1(column);
                QVERIFY(plan.exec(QStringLiteral("EXPLAIN QUERY PLAN SELECT %1 FROM %2 WHERE %3")
                                      .arg(c, QString::fromLatin1(table),
                                           link.Dialect().PrefixRange(c, QStringLiteral("'001'"), QStringLiteral("'002'")))));
                QString text;
                while (plan.next())
                    text += plan.value(3).toString() + QLatin1Char('\n');
                // SQLite writes either "USING INDEX" or "USING COVERING INDEX", so the two words
                // are looked for separately. The plan text itself is column 3 of the answer.
                QVERIFY2(text.contains(QLatin1String("USING")) && text.contains(QLatin1String("INDEX")), qPrintable(text));
            }
        }

        // Every seed row as listed, and nothing else in those tables.
        QMap<QString, int> perTable;
        // Each row is searched by all its listed values at once and has to be found exactly once,
        // so a changed value gives 0 and a doubled row gives 2. A null never equals anything in
        // SQL, so this search needs rows that list no null.
        for (const TSeedRowDef& row : OriginalSchema().SeedRows) {
            ++perTable[row.Table];
            QStringList conditions;
            for (const QString& col : row.Columns)
                conditions << col + QStringLiteral(" = ?");
            QCOMPARE(Count(link,
                           QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(row.Table, conditions.join(" AND ")),
                           row.Values),
                     1);
        }
        int seeded = 0;
        for (auto it = perTable.cbegin(); it != perTable.cend(); ++it) {
            // Each listed row was found above; an equal total now proves that no unlisted row is
            // in the table.
            QCOMPARE(Count(link, QStringLiteral("SELECT COUNT(*) FROM ") + it.key()), it.value());
            seeded += it.value();
        }
        QCOMPARE(seeded, 43);
        QCOMPARE(perTable.value(QStringLiteral("SYS_PROGRAM_TABLE")), 29);
    }

    // Looks at the columns that seed rows leave out: they have to hold the default from the table
    // definition, or null where there is none.
    void seedRowsTakeTheDefaults()
    {
        TQZTestDb db;
        QVERIFY(CreateTables(db.Link()));
        TQZDatabase& link = db.Link();
        // flags never named by a seed row are "否"; an empty colour is not null
        QCOMPARE(Count(link, "SELECT COUNT(*) FROM SYS_PROGRAM_TABLE WHERE EDIT_RIGHT = '否' AND DElETE_RIGHT = '否'"),
                 29);
        QCOMPARE(Count(link, "SELECT COUNT(*) FROM SYS_PROGRAM_TABLE WHERE COMPOSE_ID >= 3 AND CURRENCY_RIGHT = '否'"),
                 9);
        QCOMPARE(Count(link, "SELECT COUNT(*) FROM SYS_PROGRAM_TABLE WHERE ADD_RIGHT = '否'"), 10);
        // An empty text and a null are different values on both back-ends. Qt's drivers store a
        // null QString as NULL, so the seed value has to be empty without being null.
        QCOMPARE(Count(link, "SELECT COUNT(*) FROM QZ_ROOM_STATUS_TABLE WHERE STATUS_COLOR = ''"), 1);
        QCOMPARE(Count(link, "SELECT COUNT(*) FROM QZ_ROOM_STATUS_TABLE WHERE STATUS_COLOR IS NULL OR NOTE IS NOT NULL"),
                 0);
        QCOMPARE(Count(link, "SELECT COUNT(*) FROM QZ_RETURN_ROOM_STATUS_TABLE WHERE STATUS_TYPE = '中间状态'"), 0);
        QCOMPARE(Count(link, "SELECT COUNT(*) FROM QZ_DECIMAL_TABLE WHERE SELL_TAX IS NULL"), 2);
    }

    // The steps build on each other: the user added first is the parent of the rights row, and
    // that row is what later keeps the user from being deleted.
    void keysAndRulesHold()
    {
        TQZTestDb db;
        QVERIFY(CreateTables(db.Link()));
        // No transaction may be open during these steps. On PostgreSQL a refused statement inside
        // one makes the following statements fail too, and the refusals below are mixed with
        // statements that must succeed.
        TQZDatabase& link = db.Link();
        // a user takes the defaults of the flag and the state
        QVERIFY(Exec(link, "INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, USE_PASSWORD) VALUES ('一二三四五六', '甲', 'x')"));
        QCOMPARE(Count(link, "SELECT COUNT(*) FROM SYS_USER_TABLE WHERE SYS_USER = '否' AND STOP_RIGHT = '有效'"), 1);
        // a user number of seven characters is refused on every back-end
        QVERIFY(!Exec(link, "INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, USE_PASSWORD) VALUES ('1234567', '乙', 'x')"));
        // the password column holds a salted hash text
        const QString hash = QStringLiteral("pbkdf2-sha256$600000$") + QString(24, QLatin1Char('s'))
                             + QLatin1Char('$') + QString(44, QLatin1Char('h'));
        // The text is 21 + 24 + 1 + 44 = 90 characters long, which fits the 200 of the column.
        // There is no WHERE because the table holds a single user at this point.
        QVERIFY(Exec(link, QStringLiteral("UPDATE SYS_USER_TABLE SET USE_PASSWORD = '%1'").arg(hash)));

        // Works only because the user exists and the seed rows include program 1 of group 4.
        QVERIFY(Exec(link, "INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID) VALUES ('一二三四五六', 4, 1)"));
        QCOMPARE(Count(link, "SELECT COUNT(*) FROM SYS_RIGHT_TABLE WHERE ADD_RIGHT = '否' AND CURRENCY_RIGHT = '否'"), 1);
        // the foreign keys refuse orphans
        QVERIFY(!Exec(link, "DELETE FROM SYS_USER_TABLE WHERE USE_ID = '一二三四五六'"));
        // The user exists and the pair 4 and 9 is not yet among the rights, so what refuses the
        // row is the missing program.
        QVERIFY(!Exec(link, "INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID) VALUES ('一二三四五六', 4, 9)"));
        // The seed rows make four groups, and 5 is not one of them.
        QVERIFY(!Exec(link, "INSERT INTO SYS_PROGRAM_TABLE (COMPOSE_ID, PROGRAM_ID, PROGRAM_NAME) VALUES (5, 1, 'x')"));
        QVERIFY(!Exec(link, "DELETE FROM SYS_COMPOSE_TABLE WHERE COMPOSE_ID = 1"));
        // The refused delete has to leave the user in place.
        QCOMPARE(Count(link, "SELECT COUNT(*) FROM SYS_USER_TABLE"), 1);
        // a choice of a value list is stored once
        QVERIFY(Exec(link, "INSERT INTO QZ_ROOM_FORMAT_TABLE (ROOM_FORMAT) VALUES ('三室')"));
        QVERIFY(!Exec(link, "INSERT INTO QZ_ROOM_FORMAT_TABLE (ROOM_FORMAT) VALUES ('三室')"));
        // a contact-log number may repeat across clients
        QVERIFY(Exec(link, "INSERT INTO QZ_CLIENT_DEMAND_TABLE (CLIENT_RECORD_ID, DEMAND_RECORD_ID, DEMAND_ID) "
                           "VALUES ('C1', 'D1', '001')"));
        QVERIFY(Exec(link, "INSERT INTO QZ_CLIENT_DEMAND_TABLE (CLIENT_RECORD_ID, DEMAND_RECORD_ID, DEMAND_ID) "
                           "VALUES ('C2', 'D2', '001')"));
    }

    // CreateTables is meant for an empty database. Run on a filled one it has to report an error
    // and leave tables and rows as they were.
    void secondRunChangesNothing()
    {
        TQZTestDb db;
        QVERIFY(CreateTables(db.Link()));
        // A row that no seed statement writes: it survives only if the second run neither drops
        // nor recreates the table.
        QVERIFY(Exec(db.Link(), "INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES ('k', 'v')"));
        TScopedMessageRecorder rec;
        QVERIFY(!CreateTables(db.Link()));
        QCOMPARE(rec.Recorder.Texts().size(), 1);
        QVERIFY(rec.Recorder.LastText().startsWith(kCreateError));
        QCOMPARE(int(rec.Recorder.Shown.first().kind), int(TMsgKind::Error));
        QCOMPARE(Count(db.Link(), "SELECT COUNT(*) FROM SYS_PROGRAM_TABLE"), 29);
        QCOMPARE(Count(db.Link(), "SELECT COUNT(*) FROM SYS_ID_TABLE"), 1);
        QCOMPARE(TableNames(db.Link()).size(), OriginalSchema().Tables.size() + ExtraSchema().Tables.size());
    }

    // A database an earlier build made (user names 10 wide, a column, a
    // table and an index the catalogue added since missing) is brought up
    // to the catalogue, its rows kept, after a copy of it was written; the
    // next start finds nothing to do.
    void olderDatabaseIsBroughtUp()
    {
        // Redirects the settings into a temporary folder before the backup path is written, so
        // that the test does not touch the real settings. The guard is declared after the folder
        // and therefore runs first, ending the redirection while the folder still exists.
        QTemporaryDir folder;
        TSettingsStore::SetFileOverride(folder.filePath(QStringLiteral("QZSOFTWARE.conf")));
        auto settings = qScopeGuard([] { TSettingsStore::SetFileOverride(QString()); });
        WriteRegString(kRegBackupPath, folder.path());
        TQZTestDb db;
        SetSchemaStatementSource(&OlderDatabaseStatements);
        QVERIFY(CreateTables(db.Link()));
        // Has to come before the upgrade: the substituted statements stand for the earlier layout,
        // and the upgrade is to be measured against the present one.
        SetSchemaStatementSource(nullptr);
        QVERIFY(Exec(db.Link(), "INSERT INTO QZ_ROOM_FORMAT_TABLE (ROOM_FORMAT, EDIT_NAME) VALUES ('一室', '张三')"));
        const QString twenty(20, QChar(u'名'));
        // Twenty characters against a column 10 wide. PostgreSQL refuses the update now and has to
        // accept the very same statement after the upgrade; SQLite does not enforce the declared
        // length and accepts it both times.
        const QString longName = QStringLiteral("UPDATE QZ_ROOM_FORMAT_TABLE SET EDIT_NAME = '%1'").arg(twenty);
        const bool server = db.Link().Backend() == TBackend::PostgreSQL;
        QCOMPARE(Exec(db.Link(), longName), !server); // SQLite keeps what it is given

        TScopedMessageRecorder rec;
        QVERIFY(UpgradeDatabase(db.Link()));
        QCOMPARE(rec.Recorder.Texts().size(), 1);
        const QString notice = rec.Recorder.LastText();
        const QString kUpgraded = QStringLiteral("数据库已经改成本版本的数据表，改变以前的数据库备份在：");
        QVERIFY2(notice.startsWith(kUpgraded), qPrintable(notice));
        // The path of the copy is whatever follows the fixed text, so the notice has to end with
        // the path and nothing after it.
        const QString copy = notice.mid(kUpgraded.size());
        QVERIFY(QFileInfo(copy).isFile());
        // Readable and writable by its owner only, because the copy holds all the data of the
        // database.
        QCOMPARE(FileMode(copy), 0600);
        // A server's copy goes to the backup folder from the settings, while a SQLite copy is put
        // beside the database file.
        if (server)
            QCOMPARE(QFileInfo(copy).absolutePath(), QDir(folder.path()).absolutePath());
        else
            QCOMPARE(QFileInfo(copy).absolutePath(), QFileInfo(db.Params().Server).absolutePath());

        QVERIFY(Exec(db.Link(), longName));
        // Fails unless both columns exist and their types agree.
        QVERIFY(Exec(db.Link(), "UPDATE QZ_ROOM_FORMAT_TABLE SET EDIT_DATE = CREATE_DATE"));
        QCOMPARE(Count(db.Link(), "SELECT COUNT(*) FROM QZ_ROOM_FORMAT_TABLE WHERE ROOM_FORMAT = '一室'"), 1);
        QVERIFY(TableNames(db.Link()).contains(kOlderMissingTable));
        QVERIFY(ReadIndexes(db.Link()).contains(kOlderMissingIndex));
        QCOMPARE(TableNames(db.Link()).size(), OriginalSchema().Tables.size() + ExtraSchema().Tables.size());
        QCOMPARE(int(ColumnTypes(db.Link(), kOlderTable).size()),
                 int(OriginalSchema().FindTable(kOlderTable)->Columns.size()));

        // Emptied first, since the recorder still holds the notice of the first upgrade. The
        // second run has to show nothing and to leave the number of copies at one.
        rec.Recorder.Clear();
        QVERIFY(UpgradeDatabase(db.Link()));
        QVERIFY(rec.Recorder.Shown.isEmpty());
        QCOMPARE(QDir(QFileInfo(copy).absolutePath()).entryList({QStringLiteral("*升级前备份*")}, QDir::Files).size(), 1);
    }

    // Only indexes or tables missing: they are made without a copy and
    // without a word.
    void missingIndexIsMadeQuietly()
    {
        TQZTestDb db;
        SetSchemaStatementSource([](const TSqlDialect& dialect) {
            return ChangedCatalogueStatements(dialect, [](TSchemaCatalogue& original, TSchemaCatalogue&) {
                // Only the entry in the order is removed. The list of indexes keeps its length, so
                // the positions stored in the other items still point to the right index.
                original.Order.removeIf([&](const TSchemaItem& item) {
                    return item.Kind == TSchemaItemKind::Index && original.Indexes.at(item.Index).Name == kOlderMissingIndex;
                });
            });
        });
        QVERIFY(CreateTables(db.Link()));
        SetSchemaStatementSource(nullptr);
        TScopedMessageRecorder rec;
        QVERIFY(UpgradeDatabase(db.Link()));
        QVERIFY(rec.Recorder.Shown.isEmpty());
        QVERIFY(ReadIndexes(db.Link()).contains(kOlderMissingIndex));
    }

    // Each shape is a difference that the upgrade has to refuse instead of repairing, unlike the
    // narrower or missing columns of olderDatabaseIsBroughtUp.
    void databaseOfOtherTablesIsRefusedUnchanged_data()
    {
        QTest::addColumn<int>("shape");
        QTest::newRow("a column of another kind") << 0;
        QTest::newRow("a column wider than the catalogue's") << 1;
        QTest::newRow("a column the catalogue does not know") << 2;
        QTest::newRow("a key column missing") << 3;
    }
    // Creates a database from an altered catalogue and then runs the upgrade against the real one.
    // The refusal has to come before any change, so even the missing index, which on its own would
    // be added quietly, has to stay missing.
    void databaseOfOtherTablesIsRefusedUnchanged()
    {
        QFETCH(int, shape);
        QTemporaryDir folder;
        TSettingsStore::SetFileOverride(folder.filePath(QStringLiteral("QZSOFTWARE.conf")));
        auto settings = qScopeGuard([] { TSettingsStore::SetFileOverride(QString()); });
        WriteRegString(kRegBackupPath, folder.path());
        TQZTestDb db;
        SetSchemaStatementSource([shape](const TSqlDialect& dialect) {
            // an index missing too: what could be made is not made either
            return ChangedCatalogueStatements(dialect, [shape](TSchemaCatalogue& original, TSchemaCatalogue&) {
                TTableDef& table = *CatalogueTable(original, kOlderTable);
                // The last shape removes the first column and clears the primary key with it,
                // because a key clause naming a column that is no longer there would make the
                // CREATE statement itself fail.
                if (shape == 0)
                    CatalogueColumn(original, kOlderTable, QStringLiteral("EDIT_DATE"))->Type = TColumnType::Int;
                else if (shape == 1)
                    CatalogueColumn(original, kOlderTable, QStringLiteral("EDIT_NAME"))->Length = 200;
                else if (shape == 2)
                    table.Columns << TColumnDef{QStringLiteral("EXTRA"), TColumnType::VarChar, 20};
                else
                    table.Columns.removeFirst(), table.PrimaryKey.clear();
                original.Order.removeIf([&](const TSchemaItem& item) {
                    return item.Kind == TSchemaItemKind::Index && original.Indexes.at(item.Index).Name == kOlderMissingIndex;
                });
            });
        });
        QVERIFY(CreateTables(db.Link()));
        SetSchemaStatementSource(nullptr);
        // Read before the upgrade, names and types in order, to be compared with the same list
        // afterwards.
        const QStringList columns = ColumnTypes(db.Link(), kOlderTable);
        TScopedMessageRecorder rec;
        QVERIFY(!UpgradeDatabase(db.Link()));
        QCOMPARE(rec.Recorder.Texts().size(), 1);
        QCOMPARE(int(rec.Recorder.Shown.first().kind), int(TMsgKind::Error));
        QVERIFY(rec.Recorder.LastText().contains(QStringLiteral("不会修改")));
        QCOMPARE(ColumnTypes(db.Link(), kOlderTable), columns);
        QVERIFY(!ReadIndexes(db.Link()).contains(kOlderMissingIndex));
        // A refused upgrade writes no copy either, neither in the backup folder nor, on SQLite,
        // beside the database file.
        QCOMPARE(QDir(folder.path()).entryList({QStringLiteral("*升级前备份*")}, QDir::Files), QStringList());
        if (db.Link().Backend() == TBackend::SQLite) {
            const QFileInfo file(db.Params().Server);
            QCOMPARE(QDir(file.absolutePath()).entryList({file.fileName() + QStringLiteral("升级前备份*")}), QStringList());
        }
    }

    void failedRunLeavesNoTable()
    {
        // the last statement fails: the tables made before it are gone too
        SetSchemaStatementSource([](const TSqlDialect& dialect) {
            // Group 1 is already among the seed rows, so this added statement is refused after all
            // the regular ones have succeeded.
            return NewDatabaseStatements(dialect)
                   << TSchemaStatement{QStringLiteral("INSERT INTO SYS_COMPOSE_TABLE (COMPOSE_ID) VALUES (?)"), {1}};
        });
        TQZTestDb db;
        TScopedMessageRecorder rec;
        QVERIFY(!CreateTables(db.Link()));
        // the back-end's reason under the message
        QCOMPARE(rec.Recorder.Texts().size(), 1);
        QVERIFY(rec.Recorder.LastText().startsWith(kCreateError + QStringLiteral("\r\n\r\n")));
        // Compared without regard to case because PostgreSQL's messages give the names in lower
        // case.
        QVERIFY2(rec.Recorder.LastText().contains(QStringLiteral("COMPOSE"), Qt::CaseInsensitive),
                 qPrintable(rec.Recorder.LastText()));
        // An empty set proves that table creation and seed rows run in one transaction: the
        // failure at the end takes back the very first table as well.
        QCOMPARE(TableNames(db.Link()), QSet<QString>());
    }

    void ensureCreatesAMissingDatabase()
    {
        const TConnectionParams p = TQZTestDb::FreshParams();
        // Declared before the link, so that it runs after the link is destroyed. PostgreSQL
        // refuses to drop a database while a connection to it is open.
        auto cleanup = qScopeGuard([&] { DropIfThere(p); });
        TQZDatabase link(QStringLiteral("QZEnsureTest"));
        {
            // The inner block ends this recorder before the next one is created. No answer is set
            // here, and the creation goes ahead.
            TScopedMessageRecorder rec;
            QVERIFY(EnsureDatabase(link, p));
            QCOMPARE(rec.Recorder.Texts(), QStringList{kCreateQuestion});
            QCOMPARE(int(rec.Recorder.Shown.first().kind), int(TMsgKind::Question));
        }
        QVERIFY(link.Connected());
        // The link has to end up on the new database, not on the server's maintenance database.
        QVERIFY(!link.OnMaintenance());
        QVERIFY(TQZDatabase::DatabaseExists(p));
        QCOMPARE(Count(link, "SELECT COUNT(*) FROM SYS_COMPOSE_TABLE"), 4);
        QCOMPARE(TableNames(link).size(), OriginalSchema().Tables.size() + ExtraSchema().Tables.size());

        // open link, or a database that exists: nothing is done or asked
        TScopedMessageRecorder rec;
        // False does not mean a failure here: it also says that nothing had to be created. The
        // empty recorder is what tells the two apart.
        QVERIFY(!EnsureDatabase(link, p));
        link.Close();
        QVERIFY(!EnsureDatabase(link, p));
        QVERIFY(rec.Recorder.Shown.isEmpty());
    }

    // A database the server's administrator made for the program (or an
    // empty file) exists: it is filled with no question.
    void ensureFillsAnExistingEmptyDatabase()
    {
        const TConnectionParams p = TQZTestDb::FreshParams();
        auto cleanup = qScopeGuard([&] { DropIfThere(p); });
        // On a server the empty database is created by a statement; on SQLite a file of zero bytes
        // plays that part, and the file object closes it at the end of the block.
        if (p.Backend == TBackend::PostgreSQL) {
            QVERIFY(TQZDatabase::CreateDatabase(p));
        } else {
            QFile empty(p.Server);
            QVERIFY(empty.open(QIODevice::WriteOnly));
        }
        QCOMPARE(DatabaseContent(p), TDatabaseContent::Empty);
        TQZDatabase link(QStringLiteral("QZEnsureTest"));
        TScopedMessageRecorder rec;
        QVERIFY(EnsureDatabase(link, p));
        QVERIFY2(rec.Recorder.Shown.isEmpty(), qPrintable(rec.Recorder.Texts().join(QLatin1Char('|'))));
        QCOMPARE(DatabaseContent(p), TDatabaseContent::Whole);
        QCOMPARE(Count(link, "SELECT COUNT(*) FROM SYS_PROGRAM_TABLE"), 29);
        link.Close();
    }

    void ensureAnsweredNoCreatesNothing()
    {
        const TConnectionParams p = TQZTestDb::FreshParams();
        auto cleanup = qScopeGuard([&] { DropIfThere(p); });
        TQZDatabase link(QStringLiteral("QZEnsureTest"));
        TScopedMessageRecorder rec;
        // The question is answered with no; no further message may follow it.
        rec.Recorder.Answers = {false};
        QVERIFY(!EnsureDatabase(link, p));
        QCOMPARE(rec.Recorder.Texts(), QStringList{kCreateQuestion});
        QVERIFY(!TQZDatabase::DatabaseExists(p));
        // After the refusal the link may be closed or still be on the maintenance database, but it
        // must not claim to be on the program's database.
        QVERIFY(!link.Connected() || link.OnMaintenance());
    }

    void failedCreationLeavesNothing()
    {
        const TConnectionParams p = TQZTestDb::FreshParams();
        auto cleanup = qScopeGuard([&] { DropIfThere(p); });
        // one statement near the end fails: everything before it goes too
        SetSchemaStatementSource([](const TSqlDialect& dialect) {
            QList<TSchemaStatement> s = NewDatabaseStatements(dialect);
            // Placed three before the end, so the run breaks off with nearly everything made and
            // some statements still to come.
            s.insert(s.size() - 3, TSchemaStatement{QStringLiteral("INSERT INTO SYS_COMPOSE_TABLE (COMPOSE_ID) "
                                                                   "VALUES (9)"),
                                                    {}});
            return s;
        });
        TQZDatabase link(QStringLiteral("QZEnsureTest"));
        {
            TScopedMessageRecorder rec;
            QVERIFY(!EnsureDatabase(link, p));
            // The question first and then the error, with no further message about taking the
            // creation back.
            QCOMPARE(rec.Recorder.Texts().size(), 2);
            QCOMPARE(rec.Recorder.Texts().first(), kCreateQuestion);
            QVERIFY(rec.Recorder.LastText().startsWith(kCreateError));
        }
        QVERIFY(!link.Connected());
        // The database itself has to be gone, not just its tables, so that the next start finds it
        // missing and asks again.
        QVERIFY(!TQZDatabase::DatabaseExists(p));
        if (p.Backend == TBackend::SQLite) {
            const QFileInfo f(p.Server);
            // The pattern takes in names that merely begin like the database file, so a journal or
            // a temporary file left behind would show up as well.
            QCOMPARE(QDir(f.absolutePath()).entryList({f.fileName() + QLatin1Char('*')}, QDir::Files), QStringList());
        }

        // the next start begins again and succeeds
        SetSchemaStatementSource(nullptr);
        TScopedMessageRecorder rec;
        // The same link object has to be usable again after the failed attempt.
        QVERIFY(EnsureDatabase(link, p));
        QCOMPARE(Count(link, "SELECT COUNT(*) FROM SYS_PROGRAM_TABLE"), 29);
        link.Close();
    }

    void creationCutShortIsMadeWholeAtTheNextStart_data()
    {
        QTest::addColumn<int>("cutAt"); // statements done when the process ends; -1: at the commit
        QTest::newRow("before the first statement") << 0;
        QTest::newRow("halfway") << 100;
        QTest::newRow("at the commit") << -1;
    }
    // Ends the creation at a chosen point by an exception from the step hook, then starts again as
    // the program would. Neither the program nor the user has to clear anything away in between.
    void creationCutShortIsMadeWholeAtTheNextStart()
    {
        QFETCH(int, cutAt);
        const TConnectionParams p = TQZTestDb::FreshParams();
        auto cleanup = qScopeGuard([&] { DropIfThere(p); });
        TQZDatabase link(QStringLiteral("QZEnsureTest"));
        // The hook is told how many statements are done and how many there are. A cutAt of 0 stops
        // before the first, 100 after a hundred, and -1 stands for the total, when all have run
        // but the commit has not.
        SetCreationStep([cutAt](int done, int total) {
            if (done == (cutAt < 0 ? total : cutAt))
                throw TCutShort{};
        });
        {
            TScopedMessageRecorder rec;
            QVERIFY_THROWS_EXCEPTION(TCutShort, EnsureDatabase(link, p));
            // Stands for the connection that goes away with the process; whatever was not
            // committed is lost with it.
            link.Close();
        }
        // Nothing that the next start could take for a whole database.
        const TDatabaseContent left = DatabaseContent(p);
        // A partly filled database would be the worst outcome: EnsureDatabase refuses to touch
        // one, as databaseWithSomeTablesIsRefusedUnchanged shows, so no later start could finish
        // it.
        QVERIFY(left == TDatabaseContent::Missing || left == TDatabaseContent::Empty);
        // The SQLite file may appear under its final name only once it is whole; until then that
        // name has to stay free.
        if (p.Backend == TBackend::SQLite)
            QVERIFY(!QFileInfo::exists(p.Server));

        // The next start makes it whole: on SQLite it asks the question
        // again (there is no file); a server's database is there, empty,
        // and is filled without one.
        SetCreationStep(nullptr);
        TScopedMessageRecorder rec;
        QVERIFY(EnsureDatabase(link, p));
        QCOMPARE(rec.Recorder.Texts(), left == TDatabaseContent::Missing ? QStringList{kCreateQuestion} : QStringList());
        QCOMPARE(Count(link, "SELECT COUNT(*) FROM SYS_PROGRAM_TABLE"), 29);
        QCOMPARE(TableNames(link).size(), OriginalSchema().Tables.size() + ExtraSchema().Tables.size());
        QCOMPARE(DatabaseContent(p), TDatabaseContent::Whole);
        link.Close();
        if (p.Backend == TBackend::SQLite) {
            QCOMPARE(FilesBeside(p.Server), QStringList{QFileInfo(p.Server).fileName()}); // no temporary left
            // The finished file must be readable and writable by its owner only.
            QCOMPARE(FileMode(p.Server), 0600);
        }
    }

    void databaseWithSomeTablesIsRefusedUnchanged()
    {
        const TConnectionParams p = TQZTestDb::FreshParams();
        auto cleanup = qScopeGuard([&] { DropIfThere(p); });
        TQZDatabase link(QStringLiteral("QZEnsureTest"));
        if (p.Backend == TBackend::PostgreSQL)
            QVERIFY(TQZDatabase::CreateDatabase(p));
        // PostgreSQL needs the database created beforehand, while on SQLite this open is what
        // brings the file into being.
        QVERIFY(link.Open(p, true));
        // the first ten statements only, as if someone had dropped the rest
        SetSchemaStatementSource([](const TSqlDialect& dialect) { return NewDatabaseStatements(dialect).mid(0, 10); });
        QVERIFY(CreateTables(link));
        SetSchemaStatementSource(nullptr);
        // Counted before the refusal and again over a fresh connection afterwards, which shows
        // that no table was added or removed.
        const int before = int(TableNames(link).size());
        link.Close();
        // Some of the tables are there but not all, which is a state of its own beside Missing,
        // Empty and Whole.
        QCOMPARE(DatabaseContent(p), TDatabaseContent::Partial);

        TScopedMessageRecorder rec;
        QVERIFY(!EnsureDatabase(link, p));
        QCOMPARE(rec.Recorder.Texts().size(), 1);
        QCOMPARE(int(rec.Recorder.Shown.first().kind), int(TMsgKind::Error));
        // The message has to name the database so that the user can find it: the file's path in
        // the platform's own spelling on SQLite, the database name on a server.
        const QString named = p.Backend == TBackend::SQLite ? QDir::toNativeSeparators(p.Server) : p.DatabaseName;
        QVERIFY2(rec.Recorder.LastText().contains(QStringLiteral("“") + named), qPrintable(rec.Recorder.LastText()));
        QVERIFY(rec.Recorder.LastText().contains(QStringLiteral("不会修改")));
        QVERIFY(link.Open(p));
        QCOMPARE(int(TableNames(link).size()), before);
        link.Close();
    }
};

// Supplies main() with an application object and runs the private slots above. The .moc file has
// to be included because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestSchema)
#include "tst_schema.moc"
