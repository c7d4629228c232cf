// QZ_DB_TEST: the one-off statement routines and the dialect, on both back-ends.
#include "QZDialect.h"
#include "QZFooterUnit.h"
#include "QZSQLUnit.h"
#include "QZTestDb.h"
#include "QZUpdateSQL.h"

#include <QtTest>

// Runs the one-off statement routines, the data set classes and the dialect's SQL expressions
// against a real database and compares what comes back. Qt Test calls init before each test
// function and data row, so each starts from a new database holding the two rows of T_ITEM, and
// cleanup drops it again. A test reaches that database three ways: by alias, by the link object,
// or by a QSqlQuery on the link's handle; the same SQL often goes through all three because their
// results for empty sets and errors differ. Functions ending in _data run before init, so they may
// build only plain values and must not touch m_db.
class TestSqlRoutines : public QObject {
    Q_OBJECT
private:
    // Owns the database of the running test and is null outside init and cleanup. Queries and
    // second links made in a test are locals, so they are gone before cleanup resets this.
    std::unique_ptr<TQZTestDb> m_db;

    void Fill()
    {
        // Only the date column's type depends on the back-end, so the dialect fills %1. The values
        // are chosen for later tests: A1 has a trailing zero, a number with a comma and a midnight
        // date; A2 has a text that is no number and a date with a time. Changing them, or the row
        // count of 2, breaks expectations further down.
        m_db->Exec({QStringLiteral("CREATE TABLE T_ITEM (ITEM_ID VARCHAR(16) NOT NULL PRIMARY KEY, "
                                   "ITEM_NAME VARCHAR(40), ITEM_MONEY NUMERIC(20,2), ITEM_TEXT VARCHAR(40), "
                                   "ITEM_DATE %1)")
                        .arg(m_db->Link().Dialect().TypeName(TColumnType::DateTime)),
                    QStringLiteral("INSERT INTO T_ITEM VALUES ('A1','甲', 1234.50, '1,234.50', '2026-03-01 00:00:00')"),
                    QStringLiteral("INSERT INTO T_ITEM VALUES ('A2','乙', 10, 'abc', '2026-03-02 08:30:00')")});
    }

private slots:
    // A skip or failure raised in initTestCase keeps Qt Test from running the test functions, so
    // the back-end is checked once here.
    void initTestCase() { QZ_REQUIRE_BACKEND(); }
    void init()
    {
        m_db = std::make_unique<TQZTestDb>();
        Fill();
    }
    void cleanup() { m_db.reset(); }

    // Pins what each routine returns when no row matches. The results are deliberately not
    // uniform, and callers can tell them apart.
    void emptyResults()
    {
        const QString none = QStringLiteral("SELECT ITEM_NAME FROM T_ITEM WHERE ITEM_ID = 'none'");
        QCOMPARE(GetSQLString(kDataBaseAlias, none), QString());
        QCOMPARE(GetSQLFloat(kDataBaseAlias, none), 0.0);
        // The link and data set versions answer "0" for no row, where the alias version answers an
        // empty text. The same variant has to read as 0 when taken as an integer.
        const QVariant ado = GetADOSQLString(m_db->Link(), none);
        QCOMPARE(ado.toString(), QStringLiteral("0"));
        QCOMPARE(ado.toInt(), 0);
        QCOMPARE(GetADOSQLValues(m_db->Link(), none), QString());
        QSqlQuery ds(m_db->Link().Handle());
        QCOMPARE(GetQuerySQLString(ds, none).toString(), QStringLiteral("0"));
        QCOMPARE(GetQuerySQLValues(ds, none), QString());
        // The alias version yields a null value, the other two an empty one, hence the two
        // different predicates.
        QVERIFY(IsNullValue(GetSQLValues(kDataBaseAlias, none)));
        QVERIFY(IsEmptyValue(GetADOValues(m_db->Link(), none)));
        QVERIFY(IsEmptyValue(GetQueryValues(ds, none)));
        auto q = OpenQuery(kDataBaseAlias, none);
        QVERIFY(!q->isValid()); // positioned at the end
    }

    // Each row gives a statement, the text the three text routines must agree on, and the number
    // GetSQLFloat must read from the same field.
    void textAndNumberForms_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("number");
        // The column has two decimals, but the text form drops the trailing zero: 1234.50 reads as
        // "1234.5".
        QTest::newRow("exact money") << "SELECT ITEM_MONEY FROM T_ITEM WHERE ITEM_ID='A1'" << "1234.5" << 1234.5;
        // The comma stays in the text form and is passed over in the number form, so '1,234.50'
        // gives 1234.5.
        QTest::newRow("text with comma") << "SELECT ITEM_TEXT FROM T_ITEM WHERE ITEM_ID='A1'" << "1,234.50" << 1234.5;
        QTest::newRow("no number") << "SELECT ITEM_TEXT FROM T_ITEM WHERE ITEM_ID='A2'" << "abc" << 0.0;
        // A date at 00:00:00 loses its time part in the text form; the next row, at 08:30, keeps
        // it.
        QTest::newRow("midnight date") << "SELECT ITEM_DATE FROM T_ITEM WHERE ITEM_ID='A1'" << "2026-03-01" << 0.0;
        QTest::newRow("date and time") << "SELECT ITEM_DATE FROM T_ITEM WHERE ITEM_ID='A2'" << "2026-03-02 08:30:00"
                                       << 0.0;
        QTest::newRow("count") << "SELECT COUNT(*) FROM T_ITEM" << "2" << 2.0;
        QTest::newRow("chinese") << "SELECT ITEM_NAME FROM T_ITEM WHERE ITEM_ID='A2'" << "乙" << 0.0;
    }
    void textAndNumberForms()
    {
        QFETCH(QString, sql);
        QFETCH(QString, text);
        QFETCH(double, number);
        QCOMPARE(GetSQLString(kDataBaseAlias, sql), text);
        // Date rows are compared as text only, so the 0.0 in their number column is a filler.
        if (!sql.contains(QLatin1String("ITEM_DATE")))
            QCOMPARE(GetSQLFloat(kDataBaseAlias, sql), number);
        QCOMPARE(GetADOSQLValues(m_db->Link(), sql), text);
        QSqlQuery ds(m_db->Link().Handle());
        QCOMPARE(GetQuerySQLValues(ds, sql), text);
    }

    // Qt SQL reads :name in a prepared statement as a placeholder. These statements carry colons
    // inside literals and pass no values, so ':c' and ':z' must arrive as plain text through all
    // three channels.
    void colonInLiteralIsText()
    {
        QVERIFY(ExecSQL(kDataBaseAlias, QStringLiteral("INSERT INTO T_ITEM (ITEM_ID, ITEM_NAME) VALUES ('B1', 'a:b :c')")));
        const QString sql = QStringLiteral("SELECT ITEM_NAME FROM T_ITEM WHERE ITEM_NAME = 'a:b :c'");
        QCOMPARE(GetSQLString(kDataBaseAlias, sql), QStringLiteral("a:b :c"));
        QCOMPARE(GetADOSQLValues(m_db->Link(), sql), QStringLiteral("a:b :c"));
        QSqlQuery ds(m_db->Link().Handle());
        QCOMPARE(GetQuerySQLValues(ds, sql), QStringLiteral("a:b :c"));
        QVERIFY(ExecADOSQL(m_db->Link(), QStringLiteral("UPDATE T_ITEM SET ITEM_TEXT = 'x:y' WHERE ITEM_ID = 'B1'")));
        QVERIFY(ExecQuerySQL(ds, QStringLiteral("UPDATE T_ITEM SET ITEM_TEXT = ':z' WHERE ITEM_ID = 'B1'")));
        QCOMPARE(GetSQLString(kDataBaseAlias, QStringLiteral("SELECT ITEM_TEXT FROM T_ITEM WHERE ITEM_ID='B1'")),
                 QStringLiteral(":z"));
    }

    void boundValuesCarryTypedText()
    {
        // The quote would end a literal, the semicolon would start a second statement and the
        // dashes would hide the rest, if the text ever became part of the SQL.
        const QString typed = QStringLiteral("O'Neil'; DROP TABLE T_ITEM; --");
        QVERIFY(ExecSQL(kDataBaseAlias, QStringLiteral("INSERT INTO T_ITEM (ITEM_ID, ITEM_NAME) VALUES (?, ?)"),
                        {QStringLiteral("C1"), typed}));
        QCOMPARE(GetSQLString(kDataBaseAlias, QStringLiteral("SELECT ITEM_NAME FROM T_ITEM WHERE ITEM_ID = ?"),
                              {QStringLiteral("C1")}),
                 typed);
        // Looks up the same text spliced in by QuotedStr. Finding C1 shows that the quoted form
        // and the bound form mean the same value.
        QCOMPARE(GetSQLString(kDataBaseAlias,
                              QStringLiteral("SELECT ITEM_ID FROM T_ITEM WHERE ITEM_NAME = ") + QuotedStr(typed)),
                 QStringLiteral("C1"));
    }

    // Pins the shape of the result. GetSQLValues returns the fields of the first row; GetADOValues
    // and GetQueryValues return a list of rows, each a list of fields. A single field of a single
    // row comes back as a plain value, not a list.
    void valueArrays()
    {
        const QVariant row = GetSQLValues(kDataBaseAlias,
                                          QStringLiteral("SELECT ITEM_ID, ITEM_NAME FROM T_ITEM ORDER BY ITEM_ID"));
        // The table has two rows and the statement two columns, so the size alone does not tell
        // them apart; the name of A1 at index 1 shows that the entries are fields.
        QCOMPARE(row.toList().size(), 2);
        QCOMPARE(row.toList().at(0).toString(), QStringLiteral("A1"));
        QCOMPARE(row.toList().at(1).toString(), QStringLiteral("甲"));
        const QVariant single = GetSQLValues(kDataBaseAlias, QStringLiteral("SELECT ITEM_NAME FROM T_ITEM WHERE ITEM_ID='A2'"));
        QCOMPARE(single.toString(), QStringLiteral("乙"));
        QVERIFY(IsNullValue(GetSQLValues(kDataBaseAlias, QStringLiteral("SELECT ITEM_TEXT FROM T_ITEM WHERE ITEM_ID='A1' AND 1=1"))) == false);

        QSqlQuery ds(m_db->Link().Handle());
        const QVariant plain = GetQueryValues(ds, QStringLiteral("SELECT ITEM_NAME FROM T_ITEM WHERE ITEM_ID='A1'"));
        QCOMPARE(plain.toString(), QStringLiteral("甲"));
        const QVariant grid = GetADOValues(m_db->Link(), QStringLiteral("SELECT ITEM_ID, ITEM_NAME FROM T_ITEM ORDER BY ITEM_ID"));
        QCOMPARE(grid.toList().size(), 2);
        QCOMPARE(grid.toList().at(1).toList().at(0).toString(), QStringLiteral("A2"));
        // One column over several rows still nests: the first id is at(0).at(0), not at(0).
        const QVariant column = GetQueryValues(ds, QStringLiteral("SELECT ITEM_ID FROM T_ITEM ORDER BY ITEM_ID"));
        QCOMPARE(column.toList().size(), 2);
        QCOMPARE(column.toList().at(0).toList().at(0).toString(), QStringLiteral("A1"));
    }

    // One QSqlQuery serves several statements in turn; each call has to replace the previous
    // statement and its result.
    void sameDataSetTwice()
    {
        QSqlQuery ds(m_db->Link().Handle());
        QCOMPARE(GetQuerySQLString(ds, QStringLiteral("SELECT COUNT(*) FROM T_ITEM")).toInt(), 2);
        QCOMPARE(GetQuerySQLString(ds, QStringLiteral("SELECT ITEM_ID FROM T_ITEM WHERE ITEM_ID='A2'")).toString(),
                 QStringLiteral("A2"));
        // a failing read through a data set stays 0, silently
        QCOMPARE(GetQuerySQLString(ds, QStringLiteral("SELECT NO_SUCH FROM T_ITEM")).toString(), QStringLiteral("0"));
    }

    // Pins which routines report an error by returning false and which throw. ExecSQL and
    // ExecQuerySQL return false; the link version and the reading routines called here throw
    // EDatabaseError.
    void failures()
    {
        // a key violation: false, nothing shown
        QVERIFY(!ExecSQL(kDataBaseAlias, QStringLiteral("INSERT INTO T_ITEM (ITEM_ID) VALUES ('A1')")));
        QSqlQuery ds(m_db->Link().Handle());
        QVERIFY(!ExecQuerySQL(ds, QStringLiteral("INSERT INTO T_ITEM (ITEM_ID) VALUES ('A1')")));
        // An unknown alias is reported like a failed statement, by false and not by an exception.
        QVERIFY(!ExecSQL(QStringLiteral("NoSuchAlias"), QStringLiteral("SELECT 1")));
        // other channels pass the failure on
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, ExecADOSQL(m_db->Link(), QStringLiteral("INSERT INTO T_ITEM (ITEM_ID) VALUES ('A1')")));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, GetSQLString(kDataBaseAlias, QStringLiteral("SELECT NO_SUCH FROM T_ITEM")));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, OpenQuery(kDataBaseAlias, QStringLiteral("SELEC 1")));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, GetQueryValues(ds, QStringLiteral("SELECT NO_SUCH FROM T_ITEM")));
    }

    // Gives a template and its arguments, then the SQL text and the bound values FormatSQL must
    // produce from them.
    void formatTemplates_data()
    {
        QTest::addColumn<QString>("fmt");
        QTest::addColumn<QVariantList>("args");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("params");
        // Only %s becomes a placeholder. 42 and 3.14159 are written into the text as 42 and 3.14,
        // and %% becomes a single percent sign, which leaves one bound value for three arguments.
        QTest::newRow("numbers in the text, texts bound")
            << "A %s B %d C %.2f D %%" << QVariantList{"x", 42, 3.14159} << "A ? B 42 C 3.14 D %" << QVariantList{"x"};
        // A question mark inside quotes would be a literal character and not a placeholder, so the
        // quotes around '%s' have to go.
        QTest::newRow("quotes of the template dropped") << "X = '%s' AND Y = %s" << QVariantList{"a", "b"}
                                                        << "X = ? AND Y = ?" << QVariantList{"a", "b"};
        // The whole literal turns into one value: %% gives %, %s gives O'Neil, %% gives %, so
        // "%O'Neil%" is bound. The quote inside it needs no doubling there.
        QTest::newRow("a pattern literal is one value")
            << "N LIKE '%%%s%%'" << QVariantList{"O'Neil"} << "N LIKE ?" << QVariantList{"%O'Neil%"};
        // With no %s inside, the literal stays in the SQL as written, doubled quote included, and
        // %d is filled in place.
        QTest::newRow("a literal without a value stays") << "N = 'it''s %d'" << QVariantList{7} << "N = 'it''s 7'"
                                                         << QVariantList{};
    }
    void formatTemplates()
    {
        QFETCH(QString, fmt);
        QFETCH(QVariantList, args);
        QFETCH(QString, sql);
        QFETCH(QVariantList, params);
        const TBoundSQL b = FormatSQL(fmt, args);
        QCOMPARE(b.Sql, sql);
        QCOMPARE(b.Params, params);
    }

    void formatRoutinesBindTheirTexts()
    {
        // a typed value that would end the literal and add a statement
        const QString typed = QStringLiteral("x'; DELETE FROM T_ITEM; --");
        // The whole typed text must end up as the value of ITEM_TEXT in row A2.
        QVERIFY(ExecSQLFmt(kDataBaseAlias, QStringLiteral("UPDATE T_ITEM SET ITEM_TEXT = '%s' WHERE ITEM_ID = '%s'"),
                           {typed, QStringLiteral("A2")}));
        QCOMPARE(GetSQLStringFmt(kDataBaseAlias, QStringLiteral("SELECT ITEM_TEXT FROM T_ITEM WHERE ITEM_ID = '%s'"),
                                 {QStringLiteral("A2")}),
                 typed);
        // Still two rows, so the DELETE inside the text was stored and not run.
        QCOMPARE(GetSQLString(kDataBaseAlias, QStringLiteral("SELECT COUNT(*) FROM T_ITEM")), QStringLiteral("2"));
        QVERIFY(ExecADOSQLFmt(m_db->Link(), QStringLiteral("UPDATE T_ITEM SET ITEM_NAME = %s WHERE ITEM_ID = %s"),
                              {typed, QStringLiteral("A1")}));
        // The template makes the pattern '%; --', that is, names ending in "; --". Only A1
        // matches, because the update above gave it the typed text.
        QCOMPARE(GetADOSQLValuesFmt(m_db->Link(), QStringLiteral("SELECT ITEM_ID FROM T_ITEM WHERE ITEM_NAME LIKE '%%%s'"),
                                    {QStringLiteral("; --")}),
                 QStringLiteral("A1"));
        QSqlQuery ds(m_db->Link().Handle());
        QCOMPARE(GetQuerySQLValuesFmt(ds, QStringLiteral("SELECT ITEM_NAME FROM T_ITEM WHERE ITEM_ID = '%s'"),
                                      {QStringLiteral("A1")}),
                 typed);
        // Spliced into the literal, this text would make the condition true for both rows. Bound,
        // it is an ordinary value that no row holds, so the count is 0.
        QCOMPARE(GetQueryValuesFmt(ds, QStringLiteral("SELECT COUNT(*) FROM T_ITEM WHERE ITEM_TEXT = '%s'"),
                                   {QStringLiteral("x' OR '1'='1")})
                     .toInt(),
                 0);
    }

    // Pairs a text with what the database must hold after it went through QuotedStr. Quotes and
    // backslashes come back unchanged; half a surrogate pair or a NUL comes back as U+FFFD.
    void quotedTextsStayOneLiteral_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored");
        // QString holds UTF-16, so it can contain half of a surrogate pair. Such a half has no
        // valid UTF-8 form.
        const QString lone = QString(QChar(0xD800));
        const QString low = QString(QChar(0xDC00));
        // One character outside the 16-bit range, stored as two code units. The clean-up must
        // recognise the pair and leave both units alone.
        const QString pair = QString::fromUcs4(U"\U0001F3E0");
        const QString bad = QString(QChar::ReplacementCharacter);
        QTest::newRow("plain") << "甲乙" << "甲乙";
        QTest::newRow("quote") << "O'Neil" << "O'Neil";
        QTest::newRow("quote that would end the literal") << "x' OR '1'='1" << "x' OR '1'='1";
        QTest::newRow("backslash before a quote") << "a\\' OR 1=1 --" << "a\\' OR 1=1 --";
        // Where a backslash is an escape, one at the end would swallow the closing quote.
        QTest::newRow("trailing backslash") << "50%_off\\" << "50%_off\\";
        QTest::newRow("lone high surrogate before a quote") << lone + "' OR 1=1 --" << bad + "' OR 1=1 --";
        QTest::newRow("lone low surrogate") << low + "'x" << bad + "'x";
        QTest::newRow("high surrogate at the end") << "x" + lone << "x" + bad;
        QTest::newRow("a pair stays") << pair + "'" << pair + "'";
        QTest::newRow("NUL before a quote") << "a" + QString(QChar(u'\0')) + "' OR 1=1 --" << "a" + bad + "' OR 1=1 --";
    }
    void quotedTextsStayOneLiteral()
    {
        QFETCH(QString, text);
        QFETCH(QString, stored);
        // On PostgreSQL the database's sessions default to treating a
        // backslash as an escape; the program's own sessions never do.
        std::unique_ptr<TQZDatabase> link;
        // ALTER DATABASE changes the default for sessions opened later, not for the current one,
        // so a second link is opened to meet the new default.
        if (m_db->Link().Backend() == TBackend::PostgreSQL) {
            m_db->Exec(QStringLiteral("ALTER DATABASE %1 SET standard_conforming_strings TO off").arg(m_db->Params().DatabaseName));
            m_db->Exec(QStringLiteral("SET escape_string_warning TO off"));
            link = m_db->OpenSecondLink(QStringLiteral("QZQuoting"));
        }
        // Without a second link the test runs on the main one. The query below is declared after
        // the link and is therefore destroyed before it.
        TQZDatabase& db = link ? *link : m_db->Link();
        QSqlQuery q(db.Handle());
        // Executes the text directly with nothing bound, so QuotedStr alone decides whether the
        // literal stays closed.
        QVERIFY2(q.exec(QStringLiteral("INSERT INTO T_ITEM (ITEM_ID, ITEM_NAME) VALUES ('Q1', ") + QuotedStr(text)
                        + QLatin1Char(')')),
                 qPrintable(q.lastError().text()));
        QVERIFY(q.exec(QStringLiteral("SELECT ITEM_NAME FROM T_ITEM WHERE ITEM_ID = 'Q1'")) && q.next());
        QCOMPARE(q.value(0).toString(), stored);
        // The unchanged input must find the row although the stored text may differ from it: both
        // statements quote it the same way, so "x" plus a lone surrogate becomes "x" plus U+FFFD
        // on both sides.
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM T_ITEM WHERE ITEM_NAME = ") + QuotedStr(text)) && q.next());
        QCOMPARE(q.value(0).toInt(), 1);
    }

    // A bound text is cleaned as a quoted one is, whichever path binds it: a
    // one-off statement, a data set's writer, a data set's condition.
    void boundTextsGetTheSameCleanUp_data() { quotedTextsStayOneLiteral_data(); }
    void boundTextsGetTheSameCleanUp()
    {
        QFETCH(QString, text);
        QFETCH(QString, stored);
        // Row B1 takes the one-off path; B2 is written further down by the data set's writer.
        QVERIFY(ExecSQL(kDataBaseAlias, QStringLiteral("INSERT INTO T_ITEM (ITEM_ID, ITEM_NAME) VALUES (?, ?)"),
                        {QStringLiteral("B1"), text}));
        TQZDataSet items;
        TQZUpdateSQL writer;
        writer.SetRowStatements(QStringLiteral("T_ITEM"), {QStringLiteral("ITEM_ID"), QStringLiteral("ITEM_NAME")},
                                {QStringLiteral("ITEM_ID")});
        // With cached updates the posted row waits until ApplyUpdates, which writes it through the
        // update object.
        items.SetCachedUpdates(true);
        items.SetUpdateObject(&writer);
        items.SetSQL(QStringLiteral("SELECT ITEM_ID, ITEM_NAME FROM T_ITEM WHERE ITEM_NAME = ?"));
        items.SetParams({text});
        items.Open();
        // The condition is bound with the raw text while B1 holds the cleaned one, so one record
        // is found only if the condition is cleaned too.
        QCOMPARE(items.RecordCount(), 1);
        items.Append();
        items.FieldByName(QStringLiteral("ITEM_ID")).SetAsString(QStringLiteral("B2"));
        items.FieldByName(QStringLiteral("ITEM_NAME")).SetAsString(text);
        items.Post();
        items.ApplyUpdates();
        for (const char* id : {"B1", "B2"})
            QCOMPARE(GetSQLString(kDataBaseAlias, QStringLiteral("SELECT ITEM_NAME FROM T_ITEM WHERE ITEM_ID = ?"),
                                  {QString::fromLatin1(id)}),
                     stored);
    }

    void fillsComboBox()
    {
        QComboBox box;
        // An entry from before the call; the count of 2 below shows that filling replaces the list
        // and does not append to it.
        box.addItem(QStringLiteral("old"));
        QSqlQuery ds(m_db->Link().Handle());
        OpenQuerySQL(ds, QStringLiteral("SELECT ITEM_NAME FROM T_ITEM ORDER BY ITEM_ID"));
        DataSetFieldToStrings(&box, ds, QStringLiteral("ITEM_NAME"));
        QCOMPARE(box.count(), 2);
        QCOMPARE(box.itemText(0), QStringLiteral("甲"));
        QCOMPARE(box.itemText(1), QStringLiteral("乙"));
    }

    void dialectExpressions()
    {
        const TSqlDialect& d = m_db->Link().Dialect();
        // ServerDateTimeSql is a complete statement, whereas NowExpr is an expression that needs
        // SELECT in front of it.
        const QString stamp = GetSQLString(kDataBaseAlias, d.ServerDateTimeSql());
        QVERIFY2(QDateTime::fromString(stamp, QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid(), qPrintable(stamp));
        const QString now = GetSQLString(kDataBaseAlias, QStringLiteral("SELECT ") + d.NowExpr());
        // Checks only for the ten characters of a date such as 2026-03-02, leaving the rest of the
        // format open.
        QVERIFY2(now.size() >= 10, qPrintable(now));
        struct Case { QString expr; QString expected; };
        // Expressions are evaluated on row A2, dated 2026-03-02 08:30. Substring counts from 1,
        // Length counts characters and not bytes, and the month has no leading zero. Thirty days
        // after 2 March is 1 April. From 08:30 on the 2nd to midnight on the 12th is 9 days and
        // 15.5 hours, yet 10 is expected, so cutting off the elapsed time would fail.
        const QList<Case> cases = {
            {d.Substring(QStringLiteral("'G001002'"), QStringLiteral("1"), QStringLiteral("4")), QStringLiteral("G001")},
            {d.Length(QStringLiteral("'房产项目'")), QStringLiteral("4")},
            {d.YearOf(QStringLiteral("ITEM_DATE")), QStringLiteral("2026")},
            {d.MonthOf(QStringLiteral("ITEM_DATE")), QStringLiteral("3")},
            {d.DateText(QStringLiteral("ITEM_DATE")), QStringLiteral("2026-03-02")},
            {d.DateText(d.AddDays(QStringLiteral("ITEM_DATE"), QStringLiteral("30"))), QStringLiteral("2026-04-01")},
            {d.DaysBetween(QStringLiteral("ITEM_DATE"), QStringLiteral("'2026-03-12 00:00:00'")), QStringLiteral("10")},
            {d.ToNumber(QStringLiteral("'12.5'")) + QStringLiteral(" * 2"), QStringLiteral("25")},
        };
        for (const Case& c : cases) {
            const QString got = GetSQLString(kDataBaseAlias, QStringLiteral("SELECT ") + c.expr
                                                                 + QStringLiteral(" FROM T_ITEM WHERE ITEM_ID='A2'"));
            QCOMPARE(got, c.expected);
        }
        // The table name is bound as a value. A missing table gives no row, which GetSQLString
        // returns as an empty text.
        auto exists = [&](const QString& t) {
            return !GetSQLString(kDataBaseAlias, d.TableExistsSql(), {t}).isEmpty();
        };
        QVERIFY(exists(QStringLiteral("T_ITEM")));
        QVERIFY(!exists(QStringLiteral("T_NONE")));
    }

    // Sums of NUMERIC columns, exact on both back-ends. Values and totals
    // that SQLite's 64-bit units cannot hold exactly make the statement fail
    // there ("sqlite" false); PostgreSQL sums them.
    void exactSums_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("scale");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("sum");
        QTest::addColumn<bool>("sqlite");
        // Added as binary floats these give 0.6000000000000001.
        QTest::newRow("tenths a float sum misses") << "V2" << 2 << QStringList{"0.1", "0.2", "0.3"} << "0.60" << true;
        QTest::newRow("a negative total") << "V2" << 2 << QStringList{"-0.05", "0.01"} << "-0.04" << true;
        // In hundredths this is -50, whose whole part is 0 and carries no sign, so the minus has
        // to be kept separately.
        QTest::newRow("less than one unit below zero") << "V2" << 2 << QStringList{"-0.5"} << "-0.50" << true;
        QTest::newRow("a missing value counts as 0") << "V2" << 2 << QStringList{"NULL", "1.25"} << "1.25" << true;
        QTest::newRow("fourteen whole digits") << "V2" << 2 << QStringList{"12345678901234.56", "0.01"}
                                               << "12345678901234.57" << true;
        QTest::newRow("fifteen whole digits, past a float's units")
            << "V2" << 2 << QStringList{"999999999999999.00", "1"} << "1000000000000000.00" << true;
        QTest::newRow("four decimals") << "V4" << 4 << QStringList{"0.0001", "0.0002", "2.5"} << "2.5003" << true;
        // Scale 0 on a column with two decimals: the total is given in whole units, without a
        // decimal point.
        QTest::newRow("whole units") << "V2" << 0 << QStringList{"3", "4"} << "7" << true;
        QTest::newRow("no row") << "V2" << 2 << QStringList{} << "" << true;
        // In hundredths this is 10^19, above the 64-bit limit of about 9.22 * 10^18.
        QTest::newRow("one receipt of 10^17")
            << "V2" << 2 << QStringList{"100000000000000000.00"} << "100000000000000000.00" << false;
        QTest::newRow("a negative amount beyond the units")
            << "V2" << 2 << QStringList{"-999999999999999999.99", "0.02"} << "-999999999999999999.97" << false;
        QTest::newRow("an area of 10^19")
            << "V4" << 4 << QStringList{"10000000000000000000"} << "10000000000000000000.0000" << false;
        // Each amount is 5 * 10^18 hundredths and fits; only their total of 10^19 does not, so the
        // addition itself has to notice the overflow.
        QTest::newRow("two amounts whose total leaves 64 bits")
            << "V2" << 2 << QStringList{"50000000000000000.00", "50000000000000000.00"} << "100000000000000000.00"
            << false;
        // The units would fit into 64 bits, but SQLite stores this fraction as a double. At this
        // size neighbouring doubles are 1/64 apart, wider than 0.01, so the cents can no longer be
        // relied on.
        QTest::newRow("sixteen digits kept as a float")
            << "V2" << 2 << QStringList{"92439075031725.37", "0.02"} << "92439075031725.39" << false;
    }
    void exactSums()
    {
        QFETCH(QString, column);
        QFETCH(int, scale);
        QFETCH(QStringList, values);
        QFETCH(QString, sum);
        QFETCH(bool, sqlite);
        // The plain CREATE works for every data row because init has made a new database each
        // time.
        m_db->Exec(QStringLiteral("CREATE TABLE T_SUM (V2 NUMERIC(20,2), V4 NUMERIC(24,4))"));
        // The values are spliced in without quotes, so NULL arrives as the SQL null and the others
        // as numeric literals.
        for (const QString& v : values)
            m_db->Exec(QStringLiteral("INSERT INTO T_SUM (%1) VALUES (%2)").arg(column, v));
        const TSqlDialect& d = m_db->Link().Dialect();
        auto select = [&](const QString& aggregate) {
            return GetSQLString(kDataBaseAlias, QStringLiteral("SELECT ") + aggregate + QStringLiteral(" FROM T_SUM"));
        };
        // On SQLite both the sum and its ordering form must raise an error for these rows, rather
        // than return a rounded total.
        if (!sqlite && d.Backend() == TBackend::SQLite) {
            QVERIFY_THROWS_EXCEPTION(EDatabaseError, select(d.ExactSum(column, scale)));
            QVERIFY_THROWS_EXCEPTION(EDatabaseError, select(d.ExactSumOrder(column, scale)));
            return;
        }
        // the back-ends differ in trailing zeros only
        const QString got = select(d.ExactSum(column, scale));
        // Parsing and printing with a fixed scale evens out the zeros: 0.6 and 0.60 both become
        // "0.60". A result that is no number, such as the empty text for no rows, is compared as
        // it is.
        const auto value = TQZDecimal::Parse(got);
        QCOMPARE(value ? value->ToFixed(scale) : got, sum);
    }

    void identifierAndQuoting()
    {
        // Capitals and underscores pass; a semicolon, lower-case letters and an empty name are
        // refused.
        QVERIFY(IsSafeIdentifier(QStringLiteral("QZ_ROOM_TABLE")));
        QVERIFY(!IsSafeIdentifier(QStringLiteral("QZ_ROOM;DROP")));
        QVERIFY(!IsSafeIdentifier(QStringLiteral("room")));
        QVERIFY(!IsSafeIdentifier(QString()));
        QCOMPARE(QuotedStr(QStringLiteral("O'Neil")), QStringLiteral("'O''Neil'"));
    }

    void catalogueLookups()
    {
        const TConnectionParams p = m_db->Params();
        QVERIFY(TQZDatabase::DatabaseExists(p));
        // FreshParams only names a database; none has been created under that name, so the lookup
        // must say no.
        TConnectionParams other = TQZTestDb::FreshParams();
        QVERIFY(!TQZDatabase::DatabaseExists(other));
    }
};

// The combo box test needs a QApplication, which QTEST_MAIN creates when the widgets module is in
// use. The moc include after it is required because the Q_OBJECT class is defined in a source
// file.
QTEST_MAIN(TestSqlRoutines)
#include "tst_sqlroutines.moc"
