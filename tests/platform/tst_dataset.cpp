// QZ_DB_TEST
// The data-set layer: reading, the record life cycle, the change cache and
// its writers, transactions, rounding, bookmarks and lookups, the grid model
// and the field-bound editors.
#include "QZDataLink.h"
#include "QZDataSet.h"
#include "QZDataSetModel.h"
#include "QZDbErrorMap.h"
#include "QZDecimal.h"
#include "QZDecimalText.h"
#include "QZMessageService.h"
#include "QZTestDb.h"
#include "QZTransaction.h"
#include "QZUpdateSQL.h"

#include <QAbstractItemModelTester>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QtTest>

#include <ctime>

namespace {

// Fills the %1 of the CREATE TABLE in CreateRooms. TIMESTAMP(0) keeps whole seconds on PostgreSQL,
// so a stored time reads back without a fraction there.
QString DateTimeType()
{
    return TQZTestDb::Backend() == TBackend::PostgreSQL ? QStringLiteral("TIMESTAMP(0)") : QStringLiteral("DATETIME");
}

// The three rows most tests count from. R2 has no memo, R3 has neither area nor date, so NULL
// handling is met without extra set-up; a changed value here shifts the expected texts and counts
// further down.
void CreateRooms(TQZTestDb& db)
{
    // The primary key is what makes a second R1 or R2 fail in the refusal tests, and the scale of
    // 2 in NUMERIC(14,2) is what values written to AREA are rounded to.
    db.Exec(QStringLiteral("CREATE TABLE room_table (room_id VARCHAR(10) NOT NULL PRIMARY KEY, room_name VARCHAR(20), "
                           "area NUMERIC(14,2), floor_no INTEGER, sign_date %1, memo TEXT)")
                .arg(DateTimeType()));
    db.Exec(QStringLiteral("INSERT INTO room_table VALUES ('R1','一号',120.50,1,'2008-03-01 00:00:00','a')"));
    db.Exec(QStringLiteral("INSERT INTO room_table VALUES ('R2','二号',80.25,2,'2008-03-02 10:30:00',NULL)"));
    db.Exec(QStringLiteral("INSERT INTO room_table VALUES ('R3','三号',NULL,3,NULL,'c')"));
}

// The window's statements for room_table.
void SetRoomWriter(TQZUpdateSQL& u)
{
    // SIGN_DATE and MEMO are not in the insert, so a value given to them in a new record would not
    // be stored through this writer.
    u.InsertSQL = QStringList{QStringLiteral("insert into room_table"),
                              QStringLiteral("(ROOM_ID, ROOM_NAME, AREA, FLOOR_NO)"),
                              QStringLiteral("values (:ROOM_ID, :ROOM_NAME, :AREA, :FLOOR_NO)")};
    // A plain :NAME stands for the new value and :OLD_NAME for the one read before the edit. The
    // WHERE uses the old key because ROOM_ID is itself among the columns set: when R1 becomes R1A,
    // the stored row is still found under R1.
    u.ModifySQL = QStringList{QStringLiteral("update room_table"), QStringLiteral("set"),
                              QStringLiteral("ROOM_ID = :ROOM_ID,"), QStringLiteral("ROOM_NAME = :ROOM_NAME,"),
                              QStringLiteral("AREA = :AREA,"), QStringLiteral("SIGN_DATE = :SIGN_DATE"),
                              QStringLiteral("where"),
                              QStringLiteral("ROOM_ID = :OLD_ROOM_ID")};
    u.DeleteSQL = QStringList{QStringLiteral("delete from room_table"), QStringLiteral("where"),
                              QStringLiteral("ROOM_ID = :OLD_ROOM_ID")};
}

QString Scalar(TQZDatabase& link, const QString& sql)
{
    QSqlQuery q(link.Handle());
    // Numbers come over as text instead of a double, so a comparison sees the stored digits.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!q.exec(sql) || !q.next())
        return QStringLiteral("<none>");
    // With true, the zeros a NUMERIC column pads are dropped: an area stored as 99.50 is compared
    // as "99.5" on either back-end.
    return VariantToText(q.value(0), true);
}

// Joins column 0 of the visible rows, so the query has to select ROOM_ID first. A record still
// being inserted is a visible row and is listed too.
QString Ids(TQZDataSet& ds)
{
    QStringList out;
    for (int r = 0; r < ds.VisibleRowCount(); ++r)
        out << ds.RowText(r, 0);
    return out.join(QLatin1Char(','));
}

// The rooms in a cached data set with the rooms' writer, and a second
// workstation's link to the same database.
struct TCachedRooms {
    // The table has to exist before the data set opens on it, and caching and the writer are set
    // before Open. When this returns, ds stands on R1 with an empty cache.
    TCachedRooms()
    {
        CreateRooms(db);
        other = db.OpenSecondLink(QStringLiteral("OTHER"));
        SetRoomWriter(writer);
        ds.SetSQL(QStringLiteral("SELECT * FROM room_table ORDER BY room_id"));
        ds.SetCachedUpdates(true);
        ds.SetUpdateObject(&writer);
        ds.Open();
    }
    // Members are destroyed in reverse order: ds goes before the writer it points to, and the
    // second link goes before the test database. Moving db down would end the database under its
    // users.
    TQZTestDb db;
    std::unique_ptr<TQZDatabase> other;
    TQZUpdateSQL writer;
    TQZDataSet ds;
};

} // namespace

// The class has no fields, so no test depends on what another left behind; a test that needs
// tables builds its own TQZTestDb. Slots ending in _data supply the rows for the slot of the same
// name, which Qt Test then runs once a row.
class TestDataSet : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this slot before the others, and a skip or failure in it keeps them from
    // running.
    void initTestCase() { QZ_REQUIRE_BACKEND(); }

    void decimalTexts_data();
    void decimalTexts();
    void parseParams();
    void readsNamesTypesAndExactNumbers();
    void fieldsFoundByNameAsTheyAreLaidOut();
    void lifeCycleThroughTheCache();
    void editSequences_data();
    void editSequences();
    void dateTextKeepsItsClockTime();
    void cancelUpdatesPutsEverythingBack();
    void cancelUpdatesPutsDeletedRowsBackInOrder_data();
    void cancelUpdatesPutsDeletedRowsBackInOrder();
    void failedApplyRollsBackAndKeepsTheCache();
    void refusedNewRowResumesItsInsert();
    void updateErrorHandlerChoosesWhatFollows();
    void updateThatTouchesNoRowIsAnError();
    void groupedApplyKeepsEachRowsChecks();
    void groupedApplyFailingRowIsHandledAlone();
    void postWithoutCacheWritesAtOnce();
    void refreshTakesStoredColumnsIntoTheRecord();
    void valuesAreRoundedToTheColumnScale();
    void digitsTheBackEndKeeps_data();
    void digitsTheBackEndKeeps();
    void transactionsSpanSeveralDataSets();
    void savepointRollsBackOnlyTheInnerPart();
    void bookmarksLocateAndLookups();
    void eventsVetoesAndControls();
    void gridModelFollowsTheRows();
    void boundEditorWritesWhileTyping();
};

// The op column picks the function under test. The arg column is the number of decimals for
// "round" and the pattern for "format"; "plain" and "stored" do not read it.
void TestDataSet::decimalTexts_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("arg");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain sign and zeros") << "plain" << "+007.50" << "" << "7.50";
    QTest::newRow("plain exponent") << "plain" << "1.5E3" << "" << "1500";
    QTest::newRow("plain small exponent") << "plain" << "-25e-3" << "" << "-0.025";
    // Text that is no number gives an empty text, not "0", so a caller can tell the two apart.
    QTest::newRow("plain not a number") << "plain" << "12a" << "" << "";
    QTest::newRow("plain negative zero") << "plain" << "-0.00" << "" << "0.00";
    QTest::newRow("plain point without decimals") << "plain" << "-5." << "" << "-5";
    // Rounding works on the decimal digits. The nearest double to 2.675 lies slightly below it and
    // would round to 2.67; the expected 2.68 shows that no double is involved.
    QTest::newRow("round half up") << "round" << "2.675" << "2" << "2.68";
    // A half goes away from zero, so -2.25 at one decimal becomes -2.3 and not -2.2.
    QTest::newRow("round negative half") << "round" << "-2.25" << "1" << "-2.3";
    // The carry runs through to the whole part, 9.995 to 10.00, and the zeros that rounding
    // produces are then dropped, leaving "10". A value that already fits the scale keeps its own
    // zeros, as -3.10 does below.
    QTest::newRow("round carries") << "round" << "9.995" << "2" << "10";
    QTest::newRow("round to zero") << "round" << "-0.004" << "2" << "0";
    QTest::newRow("round keeps fewer") << "round" << "12.5" << "2" << "12.5";
    QTest::newRow("round keeps the scale's zeros") << "round" << "-3.10" << "2" << "-3.10";
    // Zero loses its minus sign, here and in the "plain" case, but keeps the decimals it was
    // written with.
    QTest::newRow("round negative zero") << "round" << "-0.0" << "2" << "0.0";
    QTest::newRow("format up to eight") << "format" << "12.50" << "0.########" << "12.5";
    QTest::newRow("format whole") << "format" << "3" << "0.########" << "3";
    QTest::newRow("format thousands") << "format" << "1234567.5" << "#,##0.00" << "1,234,567.50";
    // A # in the whole part shows no digit for a zero, so 0.5 becomes ".5", and by the same rule a
    // plain 0 becomes an empty text in the next row.
    QTest::newRow("format no integer zero") << "format" << "0.5" << "###,###.####" << ".5";
    QTest::newRow("format zero is empty") << "format" << "0" << "###,###.####" << "";
    // The sign goes in front of the pattern's prefix, not between the prefix and the digits.
    QTest::newRow("format prefix") << "format" << "-12" << "￥0.00" << "-￥12.00";
    // The "stored" rows trim zeros after the decimal point, and the point itself when nothing is
    // left behind it. The zeros of a whole number stay: 1200 is not touched.
    QTest::newRow("stored zeros dropped") << "stored" << "-1234.500" << "" << "-1234.5";
    QTest::newRow("stored point dropped") << "stored" << "3.00" << "" << "3";
    QTest::newRow("stored point alone") << "stored" << "12." << "" << "12";
    QTest::newRow("stored whole keeps zeros") << "stored" << "1200" << "" << "1200";
    QTest::newRow("stored no integer digit") << "stored" << "-.50" << "" << "-.50";
    // From here on the text is no plain signed number (a plus sign, an exponent, two points, a
    // full-width digit, a line break) and has to come back unchanged, its zeros included.
    QTest::newRow("stored plus sign") << "stored" << "+2.50" << "" << "+2.50";
    QTest::newRow("stored exponent") << "stored" << "1.50e3" << "" << "1.50e3";
    QTest::newRow("stored two points") << "stored" << "1.5.0" << "" << "1.5.0";
    QTest::newRow("stored wide digits") << "stored" << "１.50" << "" << "１.50";
    QTest::newRow("stored line break") << "stored" << "2.50\n" << "" << "2.50\n";
}

// Runs one row through the function its op names. The last branch takes whatever is not named
// before it, which is "format" in the table above.
void TestDataSet::decimalTexts()
{
    QFETCH(QString, op);
    QFETCH(QString, input);
    QFETCH(QString, arg);
    QFETCH(QString, expected);
    QString got;
    if (op == QLatin1String("plain"))
        got = PlainDecimalText(input);
    else if (op == QLatin1String("round"))
        got = RoundDecimalText(input, arg.toInt());
    else if (op == QLatin1String("stored"))
        got = VariantToText(QVariant(input), true);
    else
        got = FormatDecimalText(input, arg);
    QCOMPARE(got, expected);
}

void TestDataSet::parseParams()
{
    QStringList names;
    // Three of the colons start a parameter. The ones inside the quoted ':NOT' and "X:Y" and the
    // double colon of the ::text cast have to stay, or the statement would ask for values nobody
    // binds.
    const QString sql = TQZUpdateSQL::ParseParams(
        QStringLiteral("update T set A = :a, B = ':NOT' || \"X:Y\" where K = :OLD_K and D = CAST(:d AS TEXT)::text"),
        &names);
    // The names come back in upper case and in the order of their question marks, which is the
    // order the values have to be bound in.
    QCOMPARE(names, (QStringList{QStringLiteral("A"), QStringLiteral("OLD_K"), QStringLiteral("D")}));
    QCOMPARE(sql, QStringLiteral("update T set A = ?, B = ':NOT' || \"X:Y\" where K = ? and D = CAST(? AS TEXT)::text"));
    // With true, the placeholders are numbered names instead of question marks. The list of names
    // is optional: nullptr is passed here.
    QCOMPARE(TQZUpdateSQL::ParseParams(QStringLiteral("update T set A = :a where K = :OLD_K and B = ':b'"), nullptr, true),
             QStringLiteral("update T set A = :QZP1 where K = :QZP2 and B = ':b'"));
}

void TestDataSet::readsNamesTypesAndExactNumbers()
{
    TQZTestDb db;
    CreateRooms(db);
    // R3 gets thirteen digits, two of them decimals, to show further down that the value is read
    // without losing any.
    db.Exec(QStringLiteral("UPDATE room_table SET area = 12345678901.23 WHERE room_id = 'R3'"));
    TQZDataSet ds;
    // The query adds a renamed column and an expression without a column behind it, so both kinds
    // have to get a field under their alias.
    ds.SetSQL(QStringLiteral("SELECT r.*, r.room_id AS alias_id, 1 + 2 AS three FROM room_table r ORDER BY room_id"));
    ds.Open();
    QCOMPARE(ds.FieldNames(), (QStringList{"ROOM_ID", "ROOM_NAME", "AREA", "FLOOR_NO", "SIGN_DATE", "MEMO", "ALIAS_ID", "THREE"}));
    QCOMPARE(ds.RecordCount(), 3);
    QCOMPARE(ds.FieldByName("room_id").DataType(), TFieldType::String);
    QCOMPARE(ds.FieldByName("ROOM_ID").Size(), 10);
    QCOMPARE(ds.FieldByName("AREA").DataType(), TFieldType::BCD);
    // The scale comes from the column's declaration, not from the value, and it is what rounding
    // relies on.
    QCOMPARE(ds.FieldByName("AREA").Scale(), 2);
    QCOMPARE(ds.FieldByName("FLOOR_NO").DataType(), TFieldType::Integer);
    QCOMPARE(ds.FieldByName("SIGN_DATE").DataType(), TFieldType::DateTime);
    QCOMPARE(ds.FieldByName("MEMO").DataType(), TFieldType::Memo);

    // The same texts on both back-ends.
    QCOMPARE(ds.FieldByName("AREA").AsString(), QStringLiteral("120.5"));
    // A time of midnight is left out of the text, so R1 shows the date alone while R2, at 10:30,
    // shows date and time.
    QCOMPARE(ds.FieldByName("SIGN_DATE").AsString(), QStringLiteral("2008-03-01"));
    QCOMPARE(ds.FieldByName("ROOM_NAME").AsString(), QStringLiteral("一号"));
    ds.Next();
    QCOMPARE(ds.FieldByName("SIGN_DATE").AsString(), QStringLiteral("2008-03-02 10:30:00"));
    QCOMPARE(ds.FieldByName("SIGN_DATE").AsDateTime(), QDateTime(QDate(2008, 3, 2), QTime(10, 30)));
    QVERIFY(ds.FieldByName("MEMO").IsNull());
    ds.Last();
    QCOMPARE(ds.FieldByName("AREA").AsString(), QStringLiteral("12345678901.23"));
    QCOMPARE(ds.FieldByName("THREE").AsInteger(), 3);
    // Last already sets Eof. The Next after it does not move past the end: the record number stays
    // 3.
    QVERIFY(ds.Eof());
    ds.Next();
    QCOMPARE(ds.RecNo(), 3);

    // Display properties and format.
    TQZField& area = ds.FieldByName("AREA");
    area.SetDisplayFormat(QStringLiteral("#,##0.00"));
    QCOMPARE(area.DisplayText(), QStringLiteral("12,345,678,901.23"));
    QCOMPARE(area.Alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);

    // A bad statement reports the back-end's error and leaves the set closed.
    TQZDataSet bad;
    bad.SetSQL(QStringLiteral("SELECT * FROM no_such_table"));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, bad.Open());
    // The failed Open has to leave the set inactive, not half open with fields of a result it
    // never got.
    QVERIFY(!bad.Active());
}

// A typed date and time is stored as typed, also at an hour the
// workstation's clock skips when it moves forward.
void TestDataSet::dateTextKeepsItsClockTime()
{
    // qgetenv gives a null array for a variable that is not set, which is how the guard below
    // tells "unset" from "set to nothing" when it puts TZ back.
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "America/New_York");
    // The C library reads TZ again at this call; changing the variable alone may leave the old
    // zone in use.
    tzset();
    // A failing QCOMPARE returns from the function at once, so the old zone is restored by a
    // guard. Without it the tests that follow would run on New York time.
    auto back = qScopeGuard([&] {
        zone.isNull() ? qunsetenv("TZ") : qputenv("TZ", zone);
        tzset();
    });
    TQZTestDb db;
    CreateRooms(db);
    TQZDataSet ds;
    ds.SetSQL(QStringLiteral("SELECT * FROM room_table ORDER BY room_id"));
    ds.Open();
    ds.Edit();
    // On this day the clocks in New York go from 02:00 straight to 03:00, so 02:30 does not exist
    // there. A conversion through local time would move it by an hour; the text has to come back
    // as typed.
    ds.FieldByName("SIGN_DATE").SetAsString(QStringLiteral("2024-03-10 02:30:00"));
    QCOMPARE(ds.FieldByName("SIGN_DATE").AsString(), QStringLiteral("2024-03-10 02:30:00"));
    // Blanks around the date, slashes and one-digit months and days are accepted, and the result
    // is in the usual form with no time.
    ds.FieldByName("SIGN_DATE").SetAsString(QStringLiteral(" 2024/3/9 "));
    QCOMPARE(ds.FieldByName("SIGN_DATE").AsString(), QStringLiteral("2024-03-09"));
    ds.Cancel();
}

// The fields found by name (the same name texts asked again and again, as
// the windows ask them) are the ones a walk of the fields finds, through
// every change of the fields: a reopen with other columns, an added and a
// removed calculated field, a moved field, a second data set asked by the
// same texts, and a name text changed in place.
void TestDataSet::fieldsFoundByNameAsTheyAreLaidOut()
{
    TQZTestDb db;
    CreateRooms(db);
    TQZDataSet ds, other;
    // The same two names sit at other positions here: ROOM_ID is second in this set and first in
    // ds. A position remembered for a name text but not for its data set would give the wrong
    // field.
    other.SetSQL(QStringLiteral("SELECT room_name, room_id FROM room_table"));
    other.Open();
    // The texts cover upper, lower and mixed case, a field that exists for part of the steps
    // (EXTRA), one that never does and an empty name. The array is kept through the test so that
    // the same string objects are asked again after each change.
    const QString names[] = {QStringLiteral("ROOM_ID"), QStringLiteral("room_id"), QStringLiteral("Room_Name"),
                             QStringLiteral("AREA"),    QStringLiteral("MEMO"),    QStringLiteral("EXTRA"),
                             QStringLiteral("missing"), QString()};
    // The yardstick: a plain search from the first field, ignoring case, in which an empty name
    // matches nothing.
    const auto walk = [](const TQZDataSet& d, const QString& name) -> TQZField* {
        for (int i = 0; i < d.FieldCount(); ++i)
            if (d.Fields(i)->FieldName().compare(name, Qt::CaseInsensitive) == 0 && !name.isEmpty())
                return d.Fields(i);
        return nullptr;
    };
    const auto check = [&](const char* step) {
        // The second round asks what the first has just asked, so an answer that was remembered is
        // compared as well as one freshly searched.
        for (int round = 0; round < 2; ++round)
            for (const QString& name : names) {
                QVERIFY2(ds.FindField(name) == walk(ds, name), qPrintable(QStringLiteral("%1: %2").arg(step, name)));
                QVERIFY2(other.FindField(name) == walk(other, name), qPrintable(QStringLiteral("%1: other %2").arg(step, name)));
            }
    };
    // The steps build on each other and their order counts: EXTRA has to be added before it can be
    // removed, and MEMO is moved while it is still among the columns.
    const struct {
        const char* Step;
        std::function<void()> Change;
    } steps[] = {
        {"opened", [&] {
             ds.SetSQL(QStringLiteral("SELECT * FROM room_table"));
             ds.Open();
         }},
        {"calculated added", [&] { ds.AddCalculatedField(QStringLiteral("extra"), TFieldType::String, 10); }},
        {"field moved", [&] { ds.FieldByName(QStringLiteral("MEMO")).SetIndex(0); }},
        {"calculated removed", [&] { ds.RemoveField(QStringLiteral("EXTRA")); }},
        {"reopened with fewer columns", [&] {
             ds.Close();
             ds.SetSQL(QStringLiteral("SELECT room_id, memo FROM room_table"));
             ds.Open();
         }},
        {"reopened with others", [&] {
             ds.Close();
             ds.SetSQL(QStringLiteral("SELECT area, room_name FROM room_table"));
             ds.Open();
         }},
    };
    for (const auto& step : steps) {
        step.Change();
        check(step.Step);
    }
    // A name text changed where it stands.
    QString name = QString::fromLatin1("AREA");
    // The string made at run time has a buffer of its own, so the assignment to name[0] below can
    // change the letters where they stand. An answer remembered by the text's address would then
    // still return AREA for "XREA".
    QCOMPARE(ds.FindField(name), walk(ds, QStringLiteral("AREA")));
    name[0] = QLatin1Char('X');
    QVERIFY(!ds.FindField(name));
    name = QStringLiteral("ROOM_NAME");
    QCOMPARE(ds.FindField(name), walk(ds, name));
}

// Follows one change of each kind, an edit, an insert and a delete, from the record through the
// cache to the database, reading the database before and after the apply.
void TestDataSet::lifeCycleThroughTheCache()
{
    TQZTestDb db;
    CreateRooms(db);
    TQZUpdateSQL writer;
    SetRoomWriter(writer);
    TQZDataSet ds;
    ds.SetSQL(QStringLiteral("SELECT * FROM room_table ORDER BY room_id"));
    ds.SetCachedUpdates(true);
    ds.SetUpdateObject(&writer);
    ds.Open();

    // Writing needs edit or insert state.
    QVERIFY_THROWS_EXCEPTION(EDataSetError, ds.FieldByName("ROOM_NAME").SetAsString(QStringLiteral("x")));

    ds.Edit();
    QCOMPARE(ds.State(), TDataSetState::Edit);
    ds.FieldByName("ROOM_ID").SetAsString(QStringLiteral("R1A")); // the key itself changes
    ds.FieldByName("ROOM_NAME").SetAsString(QStringLiteral("改名"));
    // The old value stays what was read, whatever is written during the edit. The writer's
    // :OLD_ROOM_ID needs it to find the row under R1.
    QCOMPARE(ds.FieldByName("ROOM_ID").OldValue().toString(), QStringLiteral("R1"));
    ds.Post();
    QCOMPARE(ds.State(), TDataSetState::Browse);
    QCOMPARE(ds.UpdateStatus(), TUpdateStatus::Modified);

    ds.Append();
    QCOMPARE(ds.State(), TDataSetState::Insert);
    // The record being inserted is visible before it is posted: three rows and the new one.
    QCOMPARE(ds.VisibleRowCount(), 4);
    ds.FieldByName("ROOM_ID").SetAsString(QStringLiteral("R9"));
    ds.FieldByName("ROOM_NAME").SetAsString(QStringLiteral("九号"));
    ds.FieldByName("AREA").SetAsString(QStringLiteral("99.5"));
    ds.Post();
    QCOMPARE(ds.RecNo(), 4);

    ds.Locate(QStringLiteral("ROOM_ID"), QStringLiteral("R2"));
    ds.Delete();
    // Three rows, one added and one deleted, make three again. The cache holds three changes: R1
    // modified, R9 inserted, R2 deleted.
    QCOMPARE(ds.RecordCount(), 3);
    QCOMPARE(ds.PendingUpdateCount(), 3);
    // Nothing has reached the database yet.
    QCOMPARE(Scalar(db.Link(), QStringLiteral("SELECT COUNT(*) FROM room_table")), QStringLiteral("3"));

    ds.ApplyUpdates();
    QVERIFY(!ds.UpdatesPending());
    QCOMPARE(Scalar(db.Link(), QStringLiteral("SELECT room_name FROM room_table WHERE room_id = 'R1A'")),
             QStringLiteral("改名"));
    QCOMPARE(Scalar(db.Link(), QStringLiteral("SELECT area FROM room_table WHERE room_id = 'R9'")),
             QStringLiteral("99.5"));
    // R1 is gone because its key was changed, R2 because it was deleted.
    QCOMPARE(Scalar(db.Link(), QStringLiteral("SELECT COUNT(*) FROM room_table WHERE room_id IN ('R1','R2')")),
             QStringLiteral("0"));
    // A second apply has nothing to do (nothing is written twice).
    ds.ApplyUpdates();
    // The count is R1A, R3 and R9. A second insert of R9 would have broken the key, so the first
    // apply must have emptied the cache.
    QCOMPARE(Scalar(db.Link(), QStringLiteral("SELECT COUNT(*) FROM room_table")), QStringLiteral("3"));

    // Cancel of a new record removes it; cancel of an edit restores the values.
    ds.Append();
    ds.Cancel();
    QCOMPARE(ds.VisibleRowCount(), 3);
    ds.First();
    ds.Edit();
    ds.FieldByName("ROOM_NAME").SetAsString(QStringLiteral("临时"));
    ds.Cancel();
    QCOMPARE(ds.FieldByName("ROOM_NAME").AsString(), QStringLiteral("改名"));
    QVERIFY(!ds.UpdatesPending());
}

// Sequences of edits through the change cache, one step a word group:
//   e ID f=v…  locate ID, edit, write fields      i ID f=v…  append ID
//   p / c      post / cancel                      d ID       locate ID, delete
//   a / a!     apply (refused: the cache stays)   u          cancel the updates
//   r ID       revert the record                  k ID       another workstation deletes ID
//   m ID       bookmark ID                        g ID / g - back to it / it is gone
//   l ID=text  Lookup of ID's name ("-": none)
// Fields: id ROOM_ID, n ROOM_NAME, a AREA. What the list shows and what a
// plain query reads back are compared afterwards, rows as ID:NAME:AREA.
void TestDataSet::editSequences_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("stored");
    const QString start = QStringLiteral("R1:一号:120.5,R2:二号:80.25,R3:三号:");
    // Rounding happens on the way into the field, so list and database both show 3.26 for 3.256.
    QTest::newRow("edit, rounded to the scale") << "e R2 n=新名 a=3.256; p; a"
                                                 << "R1:一号:120.5,R2:新名:3.26,R3:三号:"
                                                 << "R1:一号:120.5,R2:新名:3.26,R3:三号:";
    QTest::newRow("insert, edit it, delete another") << "i R9 n=nine; p; e R9 a=9.5; p; d R1; a"
                                                      << "R2:二号:80.25,R3:三号:,R9:nine:9.5"
                                                      << "R2:二号:80.25,R3:三号:,R9:nine:9.5";
    QTest::newRow("cancelled edit and insert") << "e R1 n=x; c; i R8; c; a" << start << start;
    QTest::newRow("key changed, then edited again") << "e R1 id=R1A; p; e R1A n=再改; p; a"
                                                     << "R1A:再改:120.5,R2:二号:80.25,R3:三号:"
                                                     << "R1A:再改:120.5,R2:二号:80.25,R3:三号:";
    // The new R2 breaks the key, and the apply takes the renaming of R1 back with it. Both changes
    // wait in the cache until u drops them, so list and database end as they began.
    QTest::newRow("refused apply, then all cancelled") << "e R1 n=x; p; i R2 n=dup; p; a!; u" << start << start;
    // The update of R3 finds no row, since the other workstation deleted it, and the whole apply
    // is refused. Reverting R3 takes its change out and the next apply stores R1 alone. The list
    // still shows R3, which is not read again.
    QTest::newRow("refused apply, the refused row reverted")
        << "k R3; e R3 n=z; p; e R1 n=w; p; a!; r R3; a" << "R1:w:120.5,R2:二号:80.25,R3:三号:"
        << "R1:w:120.5,R2:二号:80.25";
    // The bookmark follows its row and not a position: R3 moves from third to second to first as
    // the rows before it go, and it is also found after the apply.
    QTest::newRow("bookmark through deletes and inserts") << "m R3; d R1; i R7; p; g R3; d R2; g R3; a; g R3"
                                                           << "R3:三号:,R7::" << "R3:三号:,R7::";
    // While the deletion waits in the cache the bookmark is not valid; once the updates are
    // cancelled the same bookmark leads to R2 again.
    QTest::newRow("bookmark of a deleted row") << "m R2; d R2; g -; u; g R2" << start << start;
    // Lookups see posted changes before they are applied, and lose them again on cancel: R9 is
    // found as 九 and then not at all.
    QTest::newRow("lookups follow posts and cancels")
        << "l R2=二号; e R2 n=新; p; l R2=新; i R9 n=九; p; l R9=九; u; l R9=-; l R2=二号" << start << start;
    QTest::newRow("deleted and inserted rows all put back") << "d R2; d R3; i R4; p; u" << start << start;
    // The insert and the delete cancel out, so the apply has nothing left to send for R5.
    QTest::newRow("an inserted row deleted before apply") << "i R5 n=五; p; d R5; a" << start << start;
    QTest::newRow("a posted edit reverted") << "e R1 n=q; p; r R1; a" << start << start;
    QTest::newRow("applies between inserts and deletes")
        << "e R1 n=a; p; a; i R6; p; d R2; e R3 n=b; p; a; e R6 n=c; p; m R6; a; g R6; e R3 a=1; p; a"
        << "R1:a:120.5,R3:b:1,R6:c:" << "R1:a:120.5,R3:b:1,R6:c:";
    // An apply writes each row's own changed columns, whatever the rows before it changed.
    QTest::newRow("different columns row by row in one apply") << "e R1 n=甲; p; e R2 a=1.5; p; e R3 n=丙 a=3; p; e R2 n=乙; p; a"
                                                                << "R1:甲:120.5,R2:乙:1.5,R3:丙:3"
                                                                << "R1:甲:120.5,R2:乙:1.5,R3:丙:3";
    // Values that grow and shrink around the written ones, posted on a row posted before.
    QTest::newRow("written values grow and shrink, edit upon edit")
        << "e R3 n=很长很长的三号房间名字 a=12345.5; p; e R3 id=R3X; p; e R3X n=s a=1; p; e R3X a=22; p; a"
        << "R1:一号:120.5,R2:二号:80.25,R3X:s:22" << "R1:一号:120.5,R2:二号:80.25,R3X:s:22";
    // R2's area becomes 7 in the database behind the data set's back. The apply sends the changed
    // name and no area, so the 7 stands, while the list goes on showing the 80.25 it read.
    QTest::newRow("another workstation's edit of another column stands")
        << "o R2 a=7; e R1 n=甲; p; e R2 n=乙; p; a" << "R1:甲:120.5,R2:乙:80.25,R3:三号:"
        << "R1:甲:120.5,R2:乙:7,R3:三号:";
    // The rename of R3 is refused because the stored name is no longer the one that was read. R1
    // and R2 were changed in the same way and could have been written, but they are rolled back
    // with it.
    QTest::newRow("a column another workstation changed is refused after rows alike")
        << "o R3 n=别; e R1 n=甲; p; e R2 n=乙; p; e R3 n=丙; p; a!; u" << start << "R1:一号:120.5,R2:二号:80.25,R3:别:";
    // The first apply stores R1. The second is refused over R2, whose stored name has changed;
    // with R2 reverted, the edit of R3 goes through on its own.
    QTest::newRow("the same change again after an apply, refused, reverted")
        << "e R1 n=甲; p; a; o R2 n=别; e R2 n=乙; p; a!; r R2; e R3 n=丙; p; a"
        << "R1:甲:120.5,R2:二号:80.25,R3:丙:" << "R1:甲:120.5,R2:别:80.25,R3:丙:";
}

// Replays the steps of one row on a cached data set. Before each step, and once more at the end, a
// check compares three ways of reading the same rows, so a stale remembered value shows up near
// the step that caused it.
void TestDataSet::editSequences()
{
    QFETCH(QString, steps);
    QFETCH(QString, shown);
    QFETCH(QString, stored);
    TCachedRooms rooms;
    TQZDataSet& ds = rooms.ds;
    TQZDatabase& other = *rooms.other;
    const QHash<QString, QString> columns{{"id", "ROOM_ID"}, {"n", "ROOM_NAME"}, {"a", "AREA"}};
    auto locate = [&](const QString& id) {
        if (!ds.Locate(QStringLiteral("ROOM_ID"), id))
            QFAIL(qPrintable(QStringLiteral("no row ") + id));
    };
    // Skips the step letter and the room's ID and writes the remaining words. The value is what
    // follows the first equals sign, and an empty one is allowed.
    auto write = [&](const QStringList& words) {
        for (const QString& w : words.mid(2))
            ds.FieldByName(columns.value(w.section(QLatin1Char('='), 0, 0))).SetAsString(w.section(QLatin1Char('='), 1));
    };
    // A list that looks its rooms' names up in the data set being edited,
    // and the check after every step: its lookups, and the values of the
    // rows read several at a time, against the rows read one by one.
    rooms.db.Exec(QStringLiteral("CREATE TABLE lookup_keys (room_id VARCHAR(10))"));
    // The keys include rooms that do not exist at first, or never do, such as R0. Their lookups
    // have to be empty, and have to change when a step inserts or deletes the room.
    rooms.db.Exec(QStringLiteral("INSERT INTO lookup_keys VALUES ('R1'),('R2'),('R3'),('R4'),('R5'),('R6'),('R7'),"
                                 "('R8'),('R9'),('R1A'),('R0')"));
    TQZDataSet lister;
    lister.SetSQL(QStringLiteral("SELECT room_id FROM lookup_keys"));
    // The lookup reads from ds, the set being edited, so whatever it remembers has to be dropped
    // when ds changes.
    TQZField& nameNow = lister.AddLookupField(QStringLiteral("NAME_NOW"), QStringLiteral("ROOM_ID"), &ds,
                                              QStringLiteral("ROOM_ID"), QStringLiteral("ROOM_NAME"));
    lister.Open();
    auto check = [&](const QString& step) {
        std::vector<int> fields;
        // The fields are asked for from last to first, with field 0 once more at the end, so
        // RowValues has to follow the order given and cope with a repeated field.
        for (int f = ds.FieldCount() - 1; f >= 0; --f)
            fields.push_back(f);
        fields.push_back(0);
        std::vector<QVariant> values;
        for (int r = 0; r < ds.VisibleRowCount(); ++r) {
            ds.RowValues(r, fields, values);
            QCOMPARE(values.size(), fields.size());
            for (size_t i = 0; i < fields.size(); ++i)
                QVERIFY2(values[i] == ds.RowValue(r, fields[i]), qPrintable(step));
        }
        // The lookups are compared between edits only. With a record open the check ends here,
        // after the row values.
        if (ds.IsEditing())
            return;
        const int id = ds.FieldByName("ROOM_ID").Index(), name = ds.FieldByName("ROOM_NAME").Index();
        for (int k = 0; k < lister.RecordCount(); ++k) {
            const QString key = lister.RowText(k, 0);
            // Finds the expected name by a plain walk that stops at the first match, so with two
            // rows of one key, as after "i R2 n=dup", the earlier row decides.
            QString want; // the name of the first row of the key; none without one
            for (int r = 0; r < ds.RecordCount(); ++r)
                if (ds.RowText(r, id) == key) {
                    want = ds.RowText(r, name);
                    break;
                }
            QCOMPARE(lister.RowText(k, nameNow.Index()), want);
        }
    };
    TQZBookmark mark;
    for (const QString& step : steps.split(QLatin1Char(';'))) {
        // The check runs before the step, so a failure that names a step points at the result of
        // the one before it.
        check(step);
        const QStringList w = step.simplified().split(QLatin1Char(' '));
        const QString op = w.value(0), arg = w.value(1);
        if (op == QLatin1String("e")) {
            locate(arg);
            ds.Edit();
            write(w);
        } else if (op == QLatin1String("i")) {
            ds.Append();
            ds.FieldByName("ROOM_ID").SetAsString(arg);
            write(w);
        } else if (op == QLatin1String("p")) {
            ds.Post();
        } else if (op == QLatin1String("c")) {
            ds.Cancel();
        } else if (op == QLatin1String("d")) {
            locate(arg);
            ds.Delete();
        } else if (op == QLatin1String("a")) {
            ds.ApplyUpdates();
            QVERIFY(!ds.UpdatesPending());
        } else if (op == QLatin1String("a!")) {
            // A refused apply must not lose or half-empty the cache, hence the count is taken
            // before and compared after.
            const int pending = ds.PendingUpdateCount();
            QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds.ApplyUpdates());
            QCOMPARE(ds.PendingUpdateCount(), pending);
        } else if (op == QLatin1String("u")) {
            ds.CancelUpdates();
        } else if (op == QLatin1String("r")) {
            locate(arg);
            ds.RevertRecord();
        } else if (op == QLatin1String("k")) {
            // Goes through the second link, so the data set under test learns nothing of it until
            // it applies.
            QSqlQuery q(other.Handle());
            QVERIFY(q.prepare(QStringLiteral("DELETE FROM room_table WHERE room_id = ?")));
            q.addBindValue(arg);
            QVERIFY(q.exec());
        } else if (op == QLatin1String("o")) {
            // another workstation writes a column of a row
            const QString column = columns.value(w.value(2).section(QLatin1Char('='), 0, 0));
            QSqlQuery q(other.Handle());
            QVERIFY(q.prepare(QStringLiteral("UPDATE room_table SET %1 = ? WHERE room_id = ?").arg(column)));
            q.addBindValue(w.value(2).section(QLatin1Char('='), 1));
            q.addBindValue(arg);
            QVERIFY(q.exec());
        } else if (op == QLatin1String("m")) {
            locate(arg);
            mark = ds.GetBookmark();
        } else if (op == QLatin1String("g")) {
            if (arg == QLatin1String("-")) {
                QVERIFY(!ds.BookmarkValid(mark));
                QVERIFY(!ds.GotoBookmark(mark));
            } else {
                // Moving to the first row beforehand makes sure that the position found afterwards
                // comes from the bookmark.
                ds.First();
                QVERIFY(ds.GotoBookmark(mark));
                QCOMPARE(ds.FieldByName("ROOM_ID").AsString(), arg);
            }
        } else if (op == QLatin1String("l")) {
            const QVariant name =
                ds.Lookup(QStringLiteral("ROOM_ID"), {arg.section(QLatin1Char('='), 0, 0)}, QStringLiteral("ROOM_NAME"));
            const QString want = arg.section(QLatin1Char('='), 1);
            // A lookup that finds no row gives an invalid value, written "-" in the steps. That
            // differs from a room whose name is empty.
            QCOMPARE(name.isValid() ? name.toString() : QStringLiteral("-"), want);
        } else {
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
        }
    }
    check(QStringLiteral("end"));
    // The rows are put together as ID:NAME:AREA from the list's own texts. The field positions are
    // looked up by name, and a NULL area gives an empty part, as in "R3:三号:".
    QStringList rows;
    for (int r = 0; r < ds.VisibleRowCount(); ++r)
        rows << QStringList{ds.RowText(r, ds.FieldByName("ROOM_ID").Index()),
                            ds.RowText(r, ds.FieldByName("ROOM_NAME").Index()),
                            ds.RowText(r, ds.FieldByName("AREA").Index())}
                    .join(QLatin1Char(':'));
    QCOMPARE(rows.join(QLatin1Char(',')), shown);
    // The same picture is read by a plain query, so it does not depend on what the data set
    // believes was written.
    QSqlQuery q(rooms.db.Link().Handle());
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    QVERIFY(q.exec(QStringLiteral("SELECT room_id, room_name, area FROM room_table ORDER BY room_id")));
    rows.clear();
    while (q.next())
        rows << QStringList{q.value(0).toString(), q.value(1).toString(), VariantToText(q.value(2), true)}.join(
            QLatin1Char(':'));
    QCOMPARE(rows.join(QLatin1Char(',')), stored);
}

void TestDataSet::cancelUpdatesPutsEverythingBack()
{
    TQZTestDb db;
    CreateRooms(db);
    TQZUpdateSQL writer;
    SetRoomWriter(writer);
    TQZDataSet ds;
    ds.SetSQL(QStringLiteral("SELECT * FROM room_table ORDER BY room_id"));
    ds.SetCachedUpdates(true);
    ds.SetUpdateObject(&writer);
    ds.Open();
    ds.Edit();
    ds.FieldByName("ROOM_NAME").SetAsString(QStringLiteral("x"));
    ds.Post();
    ds.Next();
    ds.Delete();
    ds.Append();
    ds.FieldByName("ROOM_ID").SetAsString(QStringLiteral("R8"));
    ds.Post();
    ds.Edit(); // an edit in progress is dropped too
    ds.FieldByName("ROOM_NAME").SetAsString(QStringLiteral("y"));
    // Four things are undone at once: the posted edit of R1, the deletion of R2, the new R8, and
    // the second edit of R8 that was never posted.
    ds.CancelUpdates();
    QCOMPARE(ds.State(), TDataSetState::Browse);
    QVERIFY(!ds.UpdatesPending());
    QCOMPARE(Ids(ds), QStringLiteral("R1,R2,R3"));
    ds.First();
    QCOMPARE(ds.FieldByName("ROOM_NAME").AsString(), QStringLiteral("一号"));
}

// Rows deleted one after another (as a batch deletes them: at one place, or
// further down past a row that stays) come back in the order they had.
void TestDataSet::cancelUpdatesPutsDeletedRowsBackInOrder_data()
{
    // The numbers are positions counted from 0 at the moment of each deletion. From R1,R2,R3 the
    // pair 0,0 takes R1 and R2, 0,1 takes R1 and R3, and 1,1 takes R2 and R3.
    QTest::addColumn<QList<int>>("deletedAt");
    QTest::newRow("one place") << QList<int>{0, 0};
    QTest::newRow("further down") << QList<int>{0, 1};
    QTest::newRow("past a row that stays") << QList<int>{1, 1};
}

void TestDataSet::cancelUpdatesPutsDeletedRowsBackInOrder()
{
    QFETCH(QList<int>, deletedAt);
    TQZTestDb db;
    CreateRooms(db);
    TQZDataSet ds;
    ds.SetSQL(QStringLiteral("SELECT * FROM room_table ORDER BY room_id"));
    // No writer is set: the changes are cancelled and never applied, so no statement is needed.
    ds.SetCachedUpdates(true);
    ds.Open();
    for (const int at : deletedAt) {
        // Record numbers start at 1, the positions in the table above at 0.
        ds.SetRecNo(at + 1);
        ds.Delete();
    }
    QCOMPARE(ds.RecordCount(), 1);
    ds.CancelUpdates();
    QCOMPARE(Ids(ds), QStringLiteral("R1,R2,R3"));
}

void TestDataSet::failedApplyRollsBackAndKeepsTheCache()
{
    TQZTestDb db;
    CreateRooms(db);
    TQZUpdateSQL writer;
    SetRoomWriter(writer);
    TQZDataSet ds;
    ds.SetSQL(QStringLiteral("SELECT * FROM room_table ORDER BY room_id"));
    ds.SetCachedUpdates(true);
    ds.SetUpdateObject(&writer);
    ds.Open();
    ds.Append();
    ds.FieldByName("ROOM_ID").SetAsString(QStringLiteral("R7"));
    ds.Post();
    ds.Append();
    ds.FieldByName("ROOM_ID").SetAsString(QStringLiteral("R1")); // a duplicate key
    ds.Post();
    // Caught by hand because the back-end's code is examined: it has to be recognised as a unique
    // violation by the dialect, whichever back-end is running.
    try {
        ds.ApplyUpdates();
        QFAIL("the duplicate was applied");
    } catch (const EDatabaseError& e) {
        QVERIFY(db.Link().Dialect().IsUniqueViolation(e.NativeCode()));
    }
    // Neither insert stays, and both are still waiting in the cache.
    QCOMPARE(Scalar(db.Link(), QStringLiteral("SELECT COUNT(*) FROM room_table")), QStringLiteral("3"));
    // R7 could have been stored by itself, but it shares the fate of the duplicate and waits with
    // it.
    QCOMPARE(ds.PendingUpdateCount(), 2);
    // Once fixed, the same cache applies.
    QVERIFY(ds.Locate(QStringLiteral("ROOM_ID"), QStringLiteral("R1")));
    // Locate stops at the stored R1, the first of the two. The duplicate was appended, so Last is
    // what reaches it.
    ds.Last();
    ds.Edit();
    ds.FieldByName("ROOM_ID").SetAsString(QStringLiteral("R6"));
    ds.Post();
    ds.ApplyUpdates();
    // Three stored rooms and the two new ones, R7 and the corrected R6.
    QCOMPARE(Scalar(db.Link(), QStringLiteral("SELECT COUNT(*) FROM room_table")), QStringLiteral("5"));
}

// A new row whose apply was refused goes back to being inserted, where the
// grid shows it and with its values, its change out of the cache; any other
// row is left alone. Posted again, it is applied as a new row.
void TestDataSet::refusedNewRowResumesItsInsert()
{
    TCachedRooms r;
    TQZDataSet& ds = r.ds;
    // The model and its tester watch the whole sequence, so a row moved or removed without the
    // proper model signals fails the test as well.
    TQZDataSetModel model(&ds);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    ds.First();
    ds.Edit();
    ds.FieldByName("ROOM_NAME").SetAsString(QStringLiteral("改"));
    ds.Post();
    const TQZBookmark modified = ds.GetBookmark();
    ds.Append();
    ds.FieldByName("ROOM_ID").SetAsString(QStringLiteral("R1")); // a duplicate key
    ds.FieldByName("AREA").SetAsString(QStringLiteral("66.5"));
    ds.Post();
    const TQZBookmark inserted = ds.GetBookmark();
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds.ApplyUpdates());

    // This row was modified, not inserted, so there is no insert to resume; an empty bookmark is
    // refused in the same way.
    QVERIFY(!ds.ResumeInsert(modified));
    QVERIFY(!ds.ResumeInsert(TQZBookmark{}));
    QVERIFY(ds.ResumeInsert(inserted));
    QCOMPARE(ds.State(), TDataSetState::Insert);
    // The record is already being inserted, so a second call has nothing to take back.
    QVERIFY(!ds.ResumeInsert(inserted));
    QCOMPARE(model.rowCount(), 4);
    // The row keeps its place at the end, index 3 counted from 0, and Ids still lists the
    // duplicate R1 there.
    QCOMPARE(ds.CurrentRow(), 3);
    QCOMPARE(Ids(ds), QStringLiteral("R1,R2,R3,R1"));
    QCOMPARE(ds.FieldByName("AREA").AsString(), QStringLiteral("66.5"));
    QVERIFY(ds.FieldByName("ROOM_NAME").IsNull());
    // Two changes were waiting; the insert has left the cache, the rename of R1 stays.
    QCOMPARE(ds.PendingUpdateCount(), 1);

    ds.FieldByName("ROOM_ID").SetAsString(QStringLiteral("R4"));
    ds.Post();
    ds.ApplyUpdates();
    QCOMPARE(Scalar(r.db.Link(), QStringLiteral("SELECT area FROM room_table WHERE room_id = 'R4'")),
             QStringLiteral("66.5"));
    QCOMPARE(Scalar(r.db.Link(), QStringLiteral("SELECT room_name FROM room_table WHERE room_id = 'R1'")),
             QStringLiteral("改"));
    QVERIFY(!ds.UpdatesPending());
    // Applied, it is stored: never taken back.
    ds.Last();
    // After the apply the row counts as stored. Resuming its insert would send it a second time.
    QVERIFY(!ds.ResumeInsert(ds.GetBookmark()));
}

void TestDataSet::updateErrorHandlerChoosesWhatFollows()
{
    TQZTestDb db;
    CreateRooms(db);
    TQZUpdateSQL writer;
    SetRoomWriter(writer);
    TQZDataSet ds;
    ds.SetSQL(QStringLiteral("SELECT * FROM room_table ORDER BY room_id"));
    ds.SetCachedUpdates(true);
    ds.SetUpdateObject(&writer);
    ds.Open();
    ds.Append();
    ds.FieldByName("ROOM_ID").SetAsString(QStringLiteral("R1"));
    ds.Post();
    ds.Append();
    ds.FieldByName("ROOM_ID").SetAsString(QStringLiteral("R5"));
    ds.Post();

    // Skip leaves the failing change in the cache and applies the others;
    // the failing record is the current one while the handler runs.
    QString current;
    // The handler is told the kind of change and answers through action. It reads the room from
    // the data set it is given, which works because the failing record is made current first.
    ds.OnUpdateError = [&](TQZDataSet& d, const EDatabaseError&, TUpdateKind kind, TUpdateAction& action) {
        QCOMPARE(kind, TUpdateKind::Insert);
        current = d.FieldByName("ROOM_ID").AsString();
        action = TUpdateAction::Skip;
    };
    // On PostgreSQL the failed statement must not spoil the transaction.
    ds.ApplyUpdates();
    QCOMPARE(current, QStringLiteral("R1"));
    // R5 came after the failing R1 in the cache, so it is stored only if the apply went on past
    // the failure.
    QCOMPARE(Scalar(db.Link(), QStringLiteral("SELECT COUNT(*) FROM room_table WHERE room_id = 'R5'")),
             QStringLiteral("1"));
    QCOMPARE(ds.PendingUpdateCount(), 1);

    // Abort rolls back silently.
    ds.OnUpdateError = [](TQZDataSet&, const EDatabaseError&, TUpdateKind, TUpdateAction& action) {
        action = TUpdateAction::Abort;
    };
    // Abort ends the apply with EAbort instead of the database error, and R1 remains in the cache.
    QVERIFY_THROWS_EXCEPTION(EAbort, ds.ApplyUpdates());
    QCOMPARE(ds.PendingUpdateCount(), 1);
}

void TestDataSet::updateThatTouchesNoRowIsAnError()
{
    TCachedRooms rooms;
    TQZDataSet& ds = rooms.ds;
    TQZDatabase& other = *rooms.other;
    // The rows go away through the other link after ds has read them, so the statements sent later
    // are valid but match nothing.
    QSqlQuery q(other.Handle());
    QVERIFY(q.exec(QStringLiteral("DELETE FROM room_table WHERE room_id IN ('R1','R2')")));

    ds.Edit();
    ds.FieldByName("ROOM_NAME").SetAsString(QStringLiteral("x"));
    ds.Post();
    // The back-end reports no error for an update of zero rows; the apply has to notice it itself.
    // That is why the code is the class's own constant and not one of the back-end's.
    try {
        ds.ApplyUpdates();
        QFAIL("an update of a deleted row was reported as done");
    } catch (const EUpdateNotApplied& e) {
        QCOMPARE(e.Kind(), TUpdateKind::Modify);
        QCOMPARE(e.NativeCode(), EUpdateNotApplied::kNativeCode);
    }
    QCOMPARE(ds.PendingUpdateCount(), 1);
    // The pending edit has to go first, or the second apply would fail on it again and say nothing
    // about the delete.
    ds.CancelUpdates();
    ds.Next();
    ds.Delete();
    QVERIFY_THROWS_EXCEPTION(EUpdateNotApplied, ds.ApplyUpdates());
}

// An apply in groups, as the batches and the imports run it: 37 new rooms
// go in statements of many rows (the last filled up with rows that insert
// nothing) with their numbers, areas and dates as a lone insert stores
// them; then every room is renamed and given an area, R3's old NULL area
// checked as NULL, while another workstation's memo of R3 stands. Renamed
// again after the other has renamed N10, the apply is refused as a
// conflict with N10 current and nothing of it stored; after the other has
// deleted N20, it is refused as a row not found, with N20 current.
void TestDataSet::groupedApplyKeepsEachRowsChecks()
{
    TCachedRooms rooms;
    TQZDataSet& ds = rooms.ds;
    TQZDatabase& other = *rooms.other;
    TQZDatabase& link = rooms.db.Link();
    ds.SetGroupedApply(true);
    // Pads to two digits, N01 to N37, so the ids have one length and sort in the order of their
    // numbers.
    const auto number = [](int i) { return QStringLiteral("N%1").arg(i, 2, 10, QLatin1Char('0')); };
    for (int i = 1; i <= 37; ++i) {
        ds.Append();
        ds.FieldByName("ROOM_ID").SetAsString(number(i));
        ds.FieldByName("ROOM_NAME").SetAsString(QStringLiteral("新%1").arg(i));
        ds.FieldByName("AREA").SetAsString(QStringLiteral("12.35"));
        ds.FieldByName("FLOOR_NO").SetAsString(QString::number(i));
        ds.Post();
    }
    // A group text that is not empty shows that these inserts can be sent in groups. Without this
    // check the test could pass with the rows sent singly.
    QVERIFY(!rooms.writer.GroupText(ds, TUpdateKind::Insert).isEmpty());
    ds.ApplyUpdates();
    QVERIFY(!ds.UpdatesPending());
    QCOMPARE(Scalar(link, QStringLiteral("SELECT COUNT(*) FROM room_table")), QStringLiteral("40"));
    QCOMPARE(Scalar(link, QStringLiteral("SELECT room_name FROM room_table WHERE room_id = 'N37'")), QStringLiteral("新37"));
    // 37 rooms at 12.35 make 456.95, and the floors 1 to 37 add up to 703. A row lost, doubled or
    // filled with a neighbour's value would change one of the sums.
    QCOMPARE(Scalar(link, QStringLiteral("SELECT SUM(area) FROM room_table WHERE room_id LIKE 'N%'")), QStringLiteral("456.95"));
    QCOMPARE(Scalar(link, QStringLiteral("SELECT SUM(floor_no) FROM room_table WHERE room_id LIKE 'N%'")), QStringLiteral("703"));

    // Edits all rooms in one pass, the name made of the prefix and the room's own id, so a value
    // sent to the wrong row would be noticed. Each record is posted before the move to the next.
    const auto renameAll = [&](const QString& prefix) {
        for (ds.First(); !ds.Eof(); ds.Next()) {
            ds.Edit();
            ds.FieldByName("ROOM_NAME").SetAsString(prefix + ds.FieldByName("ROOM_ID").AsString());
            ds.FieldByName("AREA").SetAsString(QStringLiteral("1"));
            ds.Post();
        }
    };
    renameAll(QStringLiteral("名"));
    QVERIFY(!rooms.writer.GroupText(ds, TUpdateKind::Modify).isEmpty());
    // MEMO is not among the writer's columns, so this change neither conflicts with the rename nor
    // is overwritten by it.
    QVERIFY(QSqlQuery(other.Handle()).exec(QStringLiteral("UPDATE room_table SET memo = 'other' WHERE room_id = 'R3'")));
    ds.ApplyUpdates();
    QCOMPARE(Scalar(link, QStringLiteral("SELECT COUNT(*) FROM room_table WHERE area = 1 AND room_name LIKE '名%'")),
             QStringLiteral("40"));
    QCOMPARE(Scalar(link, QStringLiteral("SELECT memo FROM room_table WHERE room_id = 'R3'")), QStringLiteral("other"));

    renameAll(QStringLiteral("再"));
    // ds still holds 名N10 as the old name while the row now says "other". The row exists but no
    // longer matches what was read, which makes it a conflict and not a missing row.
    QVERIFY(QSqlQuery(other.Handle()).exec(QStringLiteral("UPDATE room_table SET room_name = 'other' WHERE room_id = 'N10'")));
    try {
        ds.ApplyUpdates();
        QFAIL("a row another workstation renamed was renamed again");
    } catch (const EUpdateConflict&) {
        QCOMPARE(ds.FieldByName("ROOM_ID").AsString(), QStringLiteral("N10"));
    }
    // One bad row in a group refuses the whole apply: the 40 changes stay in the cache and no name
    // with the new prefix is stored.
    QCOMPARE(ds.PendingUpdateCount(), 40);
    QCOMPARE(Scalar(link, QStringLiteral("SELECT COUNT(*) FROM room_table WHERE room_name LIKE '再%'")), QStringLiteral("0"));

    // Reading the rows again gives N10 its present name as old value. Otherwise the next apply
    // would be refused over N10 and never show how N20 is treated.
    ds.CancelUpdates();
    ds.Close();
    ds.Open();
    renameAll(QStringLiteral("三"));
    QVERIFY(QSqlQuery(other.Handle()).exec(QStringLiteral("DELETE FROM room_table WHERE room_id = 'N20'")));
    try {
        ds.ApplyUpdates();
        QFAIL("a row another workstation deleted was reported as renamed");
    } catch (const EUpdateNotApplied& e) {
        // A conflict is a special case of "not applied", so this catch would take both. The cast
        // makes sure that the deleted row is reported as not found.
        QVERIFY(!dynamic_cast<const EUpdateConflict*>(&e));
        QCOMPARE(ds.FieldByName("ROOM_ID").AsString(), QStringLiteral("N20"));
    }
    QCOMPARE(Scalar(link, QStringLiteral("SELECT COUNT(*) FROM room_table WHERE room_name LIKE '三%'")), QStringLiteral("0"));
}

// A group of six new rooms whose fourth has the number of a stored room,
// applied with an error handler that skips: the handler hears of that room
// alone, once, and the other five are stored once each (the rows before the
// failing one are not sent twice), the skipped one left in the cache.
void TestDataSet::groupedApplyFailingRowIsHandledAlone()
{
    TCachedRooms rooms;
    TQZDataSet& ds = rooms.ds;
    ds.SetGroupedApply(true);
    // R2 is the fourth of six, so there are rows in the group both before and after the one that
    // fails.
    for (const char* id : {"N1", "N2", "N3", "R2", "N4", "N5"}) {
        ds.Append();
        ds.FieldByName("ROOM_ID").SetAsString(QString::fromLatin1(id));
        ds.FieldByName("ROOM_NAME").SetAsString(QStringLiteral("新"));
        ds.Post();
    }
    QStringList heard;
    ds.OnUpdateError = [&](TQZDataSet& d, const EDatabaseError&, TUpdateKind kind, TUpdateAction& action) {
        QCOMPARE(kind, TUpdateKind::Insert);
        heard << d.FieldByName("ROOM_ID").AsString();
        action = TUpdateAction::Skip;
    };
    ds.ApplyUpdates();
    // Heard once and with the right room, although the group was sent as a whole.
    QCOMPARE(heard, QStringList{QStringLiteral("R2")});
    QCOMPARE(ds.PendingUpdateCount(), 1);
    TQZDatabase& link = rooms.db.Link();
    QCOMPARE(Scalar(link, QStringLiteral("SELECT COUNT(*) FROM room_table WHERE room_name = '新'")), QStringLiteral("5"));
    // The stored R2 keeps its name; the skipped insert has not overwritten it.
    QCOMPARE(Scalar(link, QStringLiteral("SELECT room_name FROM room_table WHERE room_id = 'R2'")), QStringLiteral("二号"));
}

void TestDataSet::postWithoutCacheWritesAtOnce()
{
    TQZTestDb db;
    CreateRooms(db);
    TQZUpdateSQL writer;
    SetRoomWriter(writer);
    TQZDataSet ds;
    ds.SetSQL(QStringLiteral("SELECT * FROM room_table ORDER BY room_id"));
    // Caching is not switched on, so Post and Delete go straight to the database.
    ds.SetUpdateObject(&writer);
    ds.Open();
    ds.Edit();
    ds.FieldByName("ROOM_NAME").SetAsString(QStringLiteral("直接"));
    ds.Post();
    QCOMPARE(Scalar(db.Link(), QStringLiteral("SELECT room_name FROM room_table WHERE room_id = 'R1'")),
             QStringLiteral("直接"));
    QVERIFY(!ds.UpdatesPending());
    // A failed write leaves the record in edit state, values kept.
    ds.Next();
    ds.Edit();
    ds.FieldByName("ROOM_ID").SetAsString(QStringLiteral("R3"));
    // R3 is taken, so the write breaks the key. The user's entry must survive that, which is why
    // the record stays in edit state with the value typed.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds.Post());
    QCOMPARE(ds.State(), TDataSetState::Edit);
    QCOMPARE(ds.FieldByName("ROOM_ID").AsString(), QStringLiteral("R3"));
    ds.Cancel();
    // The cursor is on R2 after the cancel, and without a cache the row is deleted at once: three
    // rooms become two.
    ds.Delete();
    QCOMPARE(Scalar(db.Link(), QStringLiteral("SELECT COUNT(*) FROM room_table")), QStringLiteral("2"));
    // A second writer applies its own columns of the same change.
    db.Exec(QStringLiteral("CREATE TABLE room_log (room_id VARCHAR(10), what VARCHAR(20))"));
    TQZUpdateSQL log;
    // The statement run for a modified record can be an insert. It logs the old key beside the new
    // name, and runs in addition to the first writer's update.
    log.ModifySQL = QStringList{QStringLiteral("insert into room_log values (:OLD_ROOM_ID, :ROOM_NAME)")};
    log.RequireRow = false;
    ds.AddUpdateObject(&log);
    ds.First();
    ds.Edit();
    ds.FieldByName("ROOM_NAME").SetAsString(QStringLiteral("两处"));
    ds.Post();
    QCOMPARE(Scalar(db.Link(), QStringLiteral("SELECT what FROM room_log WHERE room_id = 'R1'")),
             QStringLiteral("两处"));
}

// Another writer has changed a column of the stored row (a targeted write):
// the record takes the stored value without losing what the user has pending.
void TestDataSet::refreshTakesStoredColumnsIntoTheRecord()
{
    TQZTestDb db;
    CreateRooms(db);
    TQZUpdateSQL writer;
    SetRoomWriter(writer);
    TQZDataSet ds;
    ds.SetSQL(QStringLiteral("SELECT * FROM room_table ORDER BY room_id"));
    ds.SetCachedUpdates(true);
    ds.SetUpdateObject(&writer);
    ds.Open();
    const QStringList area{QStringLiteral("AREA")};
    const QString table = QStringLiteral("ROOM_TABLE");
    const QStringList key{QStringLiteral("ROOM_ID")};
    auto storedArea = [&] { return Scalar(db.Link(), QStringLiteral("SELECT area FROM room_table WHERE room_id = 'R1'")); };

    // browsing: the row shows the stored value, nothing is pending
    QSignalSpy changed(&ds, &TQZDataSet::DataChanged);
    db.Exec(QStringLiteral("UPDATE room_table SET area = 99.5 WHERE room_id = 'R1'"));
    // Names the columns to read again, their table and the key that finds the row. The row is not
    // edited for it, so nothing becomes pending.
    ds.RefreshFields(area, table, key);
    QCOMPARE(ds.FieldByName("AREA").AsString(), QStringLiteral("99.5"));
    QVERIFY(!ds.UpdatesPending());
    QVERIFY(changed.count() >= 1);

    // editing: the other edit stays pending, and a cancel keeps the stored value
    ds.Edit();
    ds.FieldByName("ROOM_NAME").SetAsString(QStringLiteral("改名"));
    db.Exec(QStringLiteral("UPDATE room_table SET area = 10.25 WHERE room_id = 'R1'"));
    ds.RefreshFields(area, table, key);
    QCOMPARE(ds.State(), TDataSetState::Edit);
    QVERIFY(ds.Modified());
    QCOMPARE(ds.FieldByName("ROOM_NAME").AsString(), QStringLiteral("改名"));
    QCOMPARE(ds.FieldByName("AREA").AsString(), QStringLiteral("10.25"));
    // The old value is replaced together with the current one. That is why the Cancel below ends
    // at 10.25 and not at the 99.5 that stood there when the edit began.
    QCOMPARE(ds.FieldByName("AREA").OldValue().toString(), QStringLiteral("10.25"));
    ds.Cancel();
    QCOMPARE(ds.FieldByName("AREA").AsString(), QStringLiteral("10.25"));
    QCOMPARE(ds.FieldByName("ROOM_NAME").AsString(), QStringLiteral("一号"));

    // the whole-row save after a refresh writes the stored value back, not the one read at the start
    ds.Edit();
    ds.FieldByName("ROOM_NAME").SetAsString(QStringLiteral("保存"));
    // The area changes after the edit has begun. If the record kept its earlier 10.25, saving
    // could put that back over the 11.
    db.Exec(QStringLiteral("UPDATE room_table SET area = 11 WHERE room_id = 'R1'"));
    ds.RefreshFields(area, table, key);
    ds.Post();
    ds.ApplyUpdates();
    QCOMPARE(storedArea(), QStringLiteral("11"));

    // a change posted into the cache: its old values take the stored value too
    ds.Edit();
    ds.FieldByName("ROOM_NAME").SetAsString(QStringLiteral("缓存"));
    ds.Post();
    db.Exec(QStringLiteral("UPDATE room_table SET area = 7 WHERE room_id = 'R1'"));
    ds.RefreshFields(area, table, key);
    // Reverting returns to the old values. They were refreshed too, so the name goes back to the
    // saved one and the area to 7, not 11.
    ds.RevertRecord();
    QCOMPARE(ds.FieldByName("ROOM_NAME").AsString(), QStringLiteral("保存"));
    QCOMPARE(ds.FieldByName("AREA").AsString(), QStringLiteral("7"));

    // the stored row is gone, or not stored yet; names that are no data fields
    db.Exec(QStringLiteral("DELETE FROM room_table WHERE room_id = 'R2'"));
    ds.Next();
    QVERIFY_THROWS_EXCEPTION(EUpdateNotApplied, ds.RefreshFields(area, table, key));
    ds.Append();
    // A new record has no stored row to read from, so the call fails as it does for R2, whose row
    // was deleted.
    QVERIFY_THROWS_EXCEPTION(EUpdateNotApplied, ds.RefreshFields(area, table, key));
    ds.Cancel();
    QVERIFY_THROWS_EXCEPTION(EDataSetError, ds.RefreshFields(area, QStringLiteral("room_table; DROP"), key));
    // Names are checked before anything is read: a table text that is not a plain name and a field
    // the set does not have both give EDataSetError.
    QVERIFY_THROWS_EXCEPTION(EDataSetError, ds.RefreshFields({QStringLiteral("NO_SUCH")}, table, key));
}

void TestDataSet::valuesAreRoundedToTheColumnScale()
{
    TQZTestDb db;
    CreateRooms(db);
    TQZUpdateSQL writer;
    SetRoomWriter(writer);
    TQZDataSet ds;
    ds.SetSQL(QStringLiteral("SELECT * FROM room_table ORDER BY room_id"));
    ds.SetUpdateObject(&writer);
    ds.Open();
    struct TCase {
        QVariant In;
        QString Stored;
    };
    // The second value is a double, which lies just under 2.675 and still has to become 2.68. The
    // third is rounded by its third decimal alone, -3.3349 to -3.33. Blanks around a number are
    // ignored.
    const TCase cases[] = {{QStringLiteral("1.005"), QStringLiteral("1.01")},
                           {2.675, QStringLiteral("2.68")},
                           {QStringLiteral("-3.3349"), QStringLiteral("-3.33")},
                           {QStringLiteral(" 7 "), QStringLiteral("7")}};
    for (const TCase& c : cases) {
        ds.Edit();
        ds.FieldByName("AREA").SetValue(c.In);
        // The field is rounded when it is set, before Post, so the user sees the value that will
        // be stored.
        QCOMPARE(ds.FieldByName("AREA").AsString(), c.Stored);
        ds.Post();
        QCOMPARE(Scalar(db.Link(), QStringLiteral("SELECT area FROM room_table WHERE room_id = 'R1'")), c.Stored);
    }
    // Values that do not convert are refused with the field's type in mind.
    ds.Edit();
    QVERIFY_THROWS_EXCEPTION(EFieldValueError, ds.FieldByName("AREA").SetAsString(QStringLiteral("12,5x")));
    // A whole-number field refuses a fraction instead of rounding it, unlike AREA, which has
    // decimals to round to.
    QVERIFY_THROWS_EXCEPTION(EFieldValueError, ds.FieldByName("FLOOR_NO").SetAsString(QStringLiteral("1.5")));
    try {
        // February 30 has the form of a date but is none. It must be refused, not turned into
        // March 1.
        ds.FieldByName("SIGN_DATE").SetAsString(QStringLiteral("2008-02-30"));
        QFAIL("an impossible date was taken");
    } catch (const EConvertError& e) {
        QVERIFY(e.Message().contains(QLatin1String("is not a valid date")));
    }
    ds.FieldByName("SIGN_DATE").SetAsString(QStringLiteral("2008/3/5"));
    QCOMPARE(ds.FieldByName("SIGN_DATE").AsString(), QStringLiteral("2008-03-05"));
    // An empty text clears the number: the field becomes NULL, not 0.
    ds.FieldByName("AREA").SetAsString(QString());
    QVERIFY(ds.FieldByName("AREA").IsNull());
    ds.Post();
    // The back-ends write dates differently, so the dialect supplies the expression that turns the
    // column into the common text.
    QCOMPARE(Scalar(db.Link(), QStringLiteral("SELECT %1 FROM room_table WHERE room_id = 'R1'")
                                   .arg(db.Link().Dialect().DateText(QStringLiteral("sign_date")))),
             QStringLiteral("2008-03-05"));
}

// SQLite reads a NUMERIC value back as a binary double: one of more than 15
// significant digits is refused before it is written, as a value too large
// for its column is. PostgreSQL keeps its whole range.
void TestDataSet::digitsTheBackEndKeeps_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("sqliteKeeps");
    // Fourteen whole digits and two decimals are sixteen, one more than SQLite keeps. The sign in
    // the next row does not count as a digit.
    QTest::newRow("sixteen digits") << "92439075031725.37" << false;
    QTest::newRow("sixteen digits below zero") << "-92439075031725.37" << false;
    QTest::newRow("seventeen whole digits") << "12345678901234567" << false;
    QTest::newRow("fifteen digits") << "9243907503172.53" << true;
    // Eighteen digits long, but the last three are zeros and only fifteen are significant. The
    // limit goes by significant digits, not by length; the next row takes that down to a single
    // one.
    QTest::newRow("fifteen digits and zeros") << "924390750317253000" << true;
    QTest::newRow("one digit, eighteen places") << "100000000000000000.00" << true;
}

void TestDataSet::digitsTheBackEndKeeps()
{
    QFETCH(QString, value);
    QFETCH(bool, sqliteKeeps);
    TQZTestDb db;
    db.Exec(QStringLiteral("CREATE TABLE money_table (money_id VARCHAR(10) NOT NULL PRIMARY KEY, amount NUMERIC(20,2))"));
    db.Exec(QStringLiteral("INSERT INTO money_table VALUES ('M1', 1.25)"));
    TQZUpdateSQL writer;
    // Has the writer build its statements from the table, the columns and the key, in place of
    // texts written by hand.
    writer.SetRowStatements(QStringLiteral("money_table"), {QStringLiteral("MONEY_ID"), QStringLiteral("AMOUNT")},
                            {QStringLiteral("MONEY_ID")});
    TQZDataSet ds;
    ds.SetSQL(QStringLiteral("SELECT * FROM money_table"));
    ds.SetUpdateObject(&writer);
    ds.Open();
    ds.Edit();
    ds.FieldByName("AMOUNT").SetAsString(value);
    // The table says what SQLite does; PostgreSQL keeps every value listed.
    const bool keeps = sqliteKeeps || db.Link().Backend() == TBackend::PostgreSQL;
    const QString stored = QStringLiteral("SELECT amount FROM money_table WHERE money_id = 'M1'");
    if (keeps) {
        ds.Post();
        // read back as the program reads it
        ds.Close();
        ds.Open();
        // Compared as decimals, since the text read back may lack the zeros of the text written,
        // as with 100000000000000000.00.
        QCOMPARE(TQZDecimal::Parse(ds.FieldByName("AMOUNT").AsString()).value_or(TQZDecimal()).ToString(),
                 TQZDecimal::Parse(value)->ToString());
        return;
    }
    try {
        ds.Post();
        QFAIL("a value SQLite cannot hold was written");
    } catch (const EValueTooLarge& e) {
        // The error must also reach the user as the message for data that is too large, not as a
        // general failure.
        QCOMPARE(DbErrorText(MapDbError(e).ErrorCode), QStringLiteral("数据太大,不能保存数据"));
    }
    QCOMPARE(ds.State(), TDataSetState::Edit);
    QCOMPARE(Scalar(db.Link(), stored), QStringLiteral("1.25"));
    // nor as a new row
    ds.Cancel();
    // The insert goes through another statement than the update, so the refusal is tried for it as
    // well. One row in the table means M2 was not stored.
    ds.Append();
    ds.FieldByName("MONEY_ID").SetAsString(QStringLiteral("M2"));
    ds.FieldByName("AMOUNT").SetAsString(value);
    QVERIFY_THROWS_EXCEPTION(EValueTooLarge, ds.Post());
    QCOMPARE(Scalar(db.Link(), QStringLiteral("SELECT COUNT(*) FROM money_table")), QStringLiteral("1"));
}

void TestDataSet::transactionsSpanSeveralDataSets()
{
    TQZTestDb db;
    CreateRooms(db);
    TQZUpdateSQL writer;
    SetRoomWriter(writer);
    // Two sets on one link, sharing a writer, each with a cache of its own.
    TQZDataSet a, b;
    for (TQZDataSet* ds : {&a, &b}) {
        ds->SetSQL(QStringLiteral("SELECT * FROM room_table ORDER BY room_id"));
        ds->SetCachedUpdates(true);
        ds->SetUpdateObject(&writer);
        ds->Open();
    }
    a.Edit();
    a.FieldByName("ROOM_NAME").SetAsString(QStringLiteral("甲"));
    a.Post();
    b.Append();
    b.FieldByName("ROOM_ID").SetAsString(QStringLiteral("R2")); // fails
    b.Post();
    // Applies both sets in one transaction. a goes first and succeeds; the duplicate R2 in b then
    // takes a's change back as well.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, ApplyUpdates(db.Link(), {&a, &b}));
    // a's change is not in the database and still in its cache.
    QCOMPARE(Scalar(db.Link(), QStringLiteral("SELECT room_name FROM room_table WHERE room_id = 'R1'")),
             QStringLiteral("一号"));
    QCOMPARE(a.PendingUpdateCount(), 1);
    // The failed apply must not leave its transaction open, or later writes on the link would join
    // it unnoticed.
    QVERIFY(!TQZTransaction::Active(db.Link()));

    b.Edit();
    b.FieldByName("ROOM_ID").SetAsString(QStringLiteral("R4"));
    b.Post();
    // A hook that writes joins the same transaction.
    bool committed = false;
    {
        // With a transaction already open, ApplyUpdates joins it instead of committing by itself.
        // The plain UPDATE below can therefore change R4, which was inserted a moment before and
        // is not committed yet.
        TQZTransaction tx(db.Link());
        ApplyUpdates(db.Link(), {&a, &b});
        QSqlQuery q(db.Link().Handle());
        QVERIFY(q.exec(QStringLiteral("UPDATE room_table SET floor_no = 9 WHERE room_id = 'R4'")));
        // Registers work to be done once the data is really stored: the flag is still false here
        // and true after Commit.
        TQZTransaction::AfterCommit(db.Link(), [&] { committed = true; });
        QVERIFY(!committed);
        QCOMPARE(a.PendingUpdateCount(), 0); // counted as applied inside the transaction
        tx.Commit();
    }
    QVERIFY(committed);
    QCOMPARE(Scalar(db.Link(), QStringLiteral("SELECT floor_no FROM room_table WHERE room_id = 'R4'")),
             QStringLiteral("9"));
    QVERIFY(!a.UpdatesPending());
    QVERIFY(!b.UpdatesPending());

    // When the outer transaction rolls back, the caches are pending again.
    a.Edit();
    a.FieldByName("ROOM_NAME").SetAsString(QStringLiteral("乙"));
    a.Post();
    {
        // This one is never committed, so leaving the block rolls it back. The cache was empty
        // after the apply and has to fill again, or the user's change would be lost in both
        // places.
        TQZTransaction tx(db.Link());
        a.ApplyUpdates();
        QVERIFY(!a.UpdatesPending());
    }
    QCOMPARE(a.PendingUpdateCount(), 1);
    QCOMPARE(Scalar(db.Link(), QStringLiteral("SELECT room_name FROM room_table WHERE room_id = 'R1'")),
             QStringLiteral("甲"));
}

void TestDataSet::savepointRollsBackOnlyTheInnerPart()
{
    TQZTestDb db;
    CreateRooms(db);
    TQZTransaction outer(db.Link());
    db.Exec(QStringLiteral("UPDATE room_table SET floor_no = 7 WHERE room_id = 'R1'"));
    {
        // Opened inside another transaction on the same link, this one is a savepoint within it,
        // as Outermost shows.
        TQZTransaction inner(db.Link());
        QVERIFY(!inner.Outermost());
        QSqlQuery q(db.Link().Handle());
        // Exec reports the broken key as false and does not throw. On PostgreSQL such an error
        // blocks the transaction until it goes back to a savepoint, which the Rollback below does.
        QVERIFY(!db.Link().Exec(q, QStringLiteral("INSERT INTO room_table (room_id) VALUES ('R1')")));
        inner.Rollback();
    }
    // Succeeds only if the link is usable again after the inner failure. Both this value and the 7
    // set before the inner part have to be there after the commit.
    db.Exec(QStringLiteral("UPDATE room_table SET floor_no = 8 WHERE room_id = 'R2'"));
    outer.Commit();
    QCOMPARE(Scalar(db.Link(), QStringLiteral("SELECT floor_no FROM room_table WHERE room_id = 'R1'")),
             QStringLiteral("7"));
    QCOMPARE(Scalar(db.Link(), QStringLiteral("SELECT floor_no FROM room_table WHERE room_id = 'R2'")),
             QStringLiteral("8"));
}

void TestDataSet::bookmarksLocateAndLookups()
{
    TQZTestDb db;
    CreateRooms(db);
    db.Exec(QStringLiteral("CREATE TABLE floor_table (floor_no INTEGER, floor_name VARCHAR(20))"));
    db.Exec(QStringLiteral("INSERT INTO floor_table VALUES (1,'一层'),(2,'二层')"));
    TQZDataSet floors;
    floors.SetSQL(QStringLiteral("SELECT * FROM floor_table"));
    floors.Open();
    TQZUpdateSQL writer;
    SetRoomWriter(writer);
    TQZDataSet ds;
    ds.SetSQL(QStringLiteral("SELECT * FROM room_table ORDER BY room_id"));
    ds.SetCachedUpdates(true);
    ds.SetUpdateObject(&writer);
    // FLOOR_NO of the room is sought in FLOOR_NO of floors, and the row found supplies FLOOR_NAME.
    // The field is added before Open and stands beside the six columns of the query.
    ds.AddLookupField(QStringLiteral("FLOOR_NAME"), QStringLiteral("FLOOR_NO"), &floors, QStringLiteral("FLOOR_NO"),
                      QStringLiteral("FLOOR_NAME"));
    ds.AddCalculatedField(QStringLiteral("LABEL"), TFieldType::String);
    int calcRuns = 0;
    // Runs for a row whose calculated fields are needed. It reads FLOOR_NAME, so the lookup has to
    // be resolved before the handler is called.
    ds.OnCalcFields = [&](TQZDataSet& d) {
        ++calcRuns;
        d.FieldByName("LABEL").SetAsString(d.FieldByName("ROOM_ID").AsString() + QLatin1Char('/')
                                           + d.FieldByName("FLOOR_NAME").AsString());
    };
    ds.Open();
    QCOMPARE(ds.FieldCount(), 8);
    QCOMPARE(ds.FieldByName("FLOOR_NAME").AsString(), QStringLiteral("一层"));
    QCOMPARE(ds.FieldByName("LABEL").AsString(), QStringLiteral("R1/一层"));
    QCOMPARE(ds.RowText(1, ds.FieldByName("LABEL").Index()), QStringLiteral("R2/二层"));
    // R3 is on floor 3, which floor_table does not have, so the lookup is empty and not an error.
    QCOMPARE(ds.RowText(2, ds.FieldByName("FLOOR_NAME").Index()), QString());
    // LABEL can be written inside the handler but not from outside.
    QVERIFY_THROWS_EXCEPTION(EDataSetError, ds.FieldByName("LABEL").SetAsString(QStringLiteral("x")));
    // Lookup follows the edit buffer.
    ds.Edit();
    ds.FieldByName("FLOOR_NO").SetAsInteger(2);
    // The lookup and the label built on it follow the value being edited before it is posted;
    // Cancel drops them with it.
    QCOMPARE(ds.FieldByName("FLOOR_NAME").AsString(), QStringLiteral("二层"));
    QCOMPARE(ds.FieldByName("LABEL").AsString(), QStringLiteral("R1/二层"));
    ds.Cancel();
    QVERIFY(calcRuns > 0);

    // Locate: exact, case-insensitive, partial, several fields.
    QVERIFY(!ds.Locate(QStringLiteral("ROOM_ID"), QStringLiteral("r2")));
    QVERIFY(ds.Locate(QStringLiteral("ROOM_ID"), QStringLiteral("r2"), loCaseInsensitive));
    QCOMPARE(ds.RecNo(), 2);
    // A partial key matches the beginning of the value: 三 finds 三号.
    QVERIFY(ds.Locate(QStringLiteral("ROOM_NAME"), QStringLiteral("三"), loPartialKey));
    QCOMPARE(ds.RecNo(), 3);
    // Field names are separated by semicolons and the values stand in the same order; the number
    // is matched against the stored 80.25.
    QVERIFY(ds.Locate(QStringLiteral("ROOM_ID;AREA"), QVariantList{QStringLiteral("R2"), 80.25}));
    QCOMPARE(ds.Lookup(QStringLiteral("ROOM_ID"), {QStringLiteral("R3")}, QStringLiteral("ROOM_NAME")).toString(),
             QStringLiteral("三号"));
    QVERIFY(ds.Lookup(QStringLiteral("ROOM_ID"), {QStringLiteral("R0")}, QStringLiteral("ROOM_NAME")).isNull());

    // A bookmark survives the removal of other rows; one of a deleted row is gone.
    QVERIFY(ds.Locate(QStringLiteral("ROOM_ID"), QStringLiteral("R3")));
    const TQZBookmark r3 = ds.GetBookmark();
    ds.First();
    const TQZBookmark r1 = ds.GetBookmark();
    ds.Delete();
    // R3 moved up a row when R1 was deleted and the bookmark still finds it. The one taken on R1
    // is reported as gone and does not lead to the row that took its place.
    QVERIFY(ds.GotoBookmark(r3));
    QCOMPARE(ds.FieldByName("ROOM_ID").AsString(), QStringLiteral("R3"));
    QVERIFY(!ds.BookmarkValid(r1));
    QVERIFY(!ds.GotoBookmark(r1));
}

void TestDataSet::eventsVetoesAndControls()
{
    TQZTestDb db;
    CreateRooms(db);
    TQZUpdateSQL writer;
    SetRoomWriter(writer);
    TQZDataSet ds;
    ds.SetSQL(QStringLiteral("SELECT * FROM room_table ORDER BY room_id"));
    ds.SetCachedUpdates(true);
    ds.SetUpdateObject(&writer);
    QStringList log;
    ds.AfterOpen = [&](TQZDataSet&) { log << "AfterOpen"; };
    ds.BeforeInsert = [&](TQZDataSet&) { log << "BeforeInsert"; };
    // Fills in defaults for a new record. It runs before AfterInsert, so that handler already sees
    // them.
    ds.OnNewRecord = [&](TQZDataSet& d) {
        log << "OnNewRecord";
        d.FieldByName("FLOOR_NO").SetAsInteger(1);
    };
    ds.AfterInsert = [&](TQZDataSet&) { log << "AfterInsert"; };
    // Throwing EAbort from a Before handler stops the operation without an error message; here a
    // record without a room number is not posted.
    ds.BeforePost = [&](TQZDataSet& d) {
        log << "BeforePost";
        if (d.FieldByName("ROOM_ID").IsNull())
            throw EAbort();
    };
    ds.AfterPost = [&](TQZDataSet&) { log << "AfterPost"; };
    ds.AfterScroll = [&](TQZDataSet&) { log << "AfterScroll"; };
    QSignalSpy states(&ds, &TQZDataSet::StateChanged);
    ds.Open();
    QCOMPARE(log, (QStringList{"AfterOpen", "AfterScroll"}));
    log.clear();
    ds.Append();
    QCOMPARE(log, (QStringList{"BeforeInsert", "OnNewRecord", "AfterInsert", "AfterScroll"}));
    QCOMPARE(ds.FieldByName("FLOOR_NO").AsInteger(), 1);
    log.clear();
    // A vetoing before-post hook keeps the record in insert state.
    QVERIFY_THROWS_EXCEPTION(EAbort, ds.Post());
    QCOMPARE(ds.State(), TDataSetState::Insert);
    ds.FieldByName("ROOM_ID").SetAsString(QStringLiteral("R5"));
    ds.Post();
    // The first BeforePost is the vetoed try, which has no AfterPost. The second pair belongs to
    // the successful one.
    QCOMPARE(log, (QStringList{"BeforePost", "BeforePost", "AfterPost"}));
    QCOMPARE(states.count(), 3); // open, insert, browse

    // A vetoing before-insert hook changes nothing.
    ds.BeforeInsert = [](TQZDataSet&) { throw EAbort(); };
    QVERIFY_THROWS_EXCEPTION(EAbort, ds.Append());
    QCOMPARE(ds.State(), TDataSetState::Browse);
    // The three rooms and R5: the vetoed Append left no empty row behind.
    QCOMPARE(ds.VisibleRowCount(), 4);

    // Scrolling in edit state posts the record first.
    ds.First();
    ds.Edit();
    ds.FieldByName("ROOM_NAME").SetAsString(QStringLiteral("滚动"));
    // Moving off the record posts it first, so the new name is in the row and the state is Browse.
    ds.Next();
    QCOMPARE(ds.State(), TDataSetState::Browse);
    QCOMPARE(ds.RowText(0, 1), QStringLiteral("滚动"));

    // Controls stop following while disabled and get one refresh after.
    QSignalSpy data(&ds, &TQZDataSet::DataChanged);
    QSignalSpy resumed(&ds, &TQZDataSet::ControlsResumed);
    ds.DisableControls();
    // The calls are counted. Two disables need two enables, so the first EnableControls still
    // sends nothing.
    ds.DisableControls();
    ds.First();
    while (!ds.Eof())
        ds.Next();
    ds.EnableControls();
    QCOMPARE(data.count(), 0);
    ds.EnableControls();
    QCOMPARE(resumed.count(), 1);
    // The whole walk over the rows reaches the controls as one refresh.
    QCOMPARE(data.count(), 1);
}

void TestDataSet::gridModelFollowsTheRows()
{
    TQZTestDb db;
    CreateRooms(db);
    TQZUpdateSQL writer;
    SetRoomWriter(writer);
    TQZDataSet ds;
    ds.SetSQL(QStringLiteral("SELECT room_id, room_name, area FROM room_table ORDER BY room_id"));
    ds.SetCachedUpdates(true);
    ds.SetUpdateObject(&writer);
    // Attached before the set is open, so the rows and columns have to arrive through the model's
    // own signals, which the tester checks throughout.
    TQZDataSetModel model(&ds);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    ds.Open();
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.columnCount(), 3);
    ds.FieldByName("AREA").SetDisplayLabel(QStringLiteral("面积"));
    ds.FieldByName("AREA").SetDisplayFormat(QStringLiteral("0.00"));
    QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("面积"));
    QCOMPARE(model.headerData(2, Qt::Horizontal, TQZDataSetModel::FieldNameRole).toString(), QStringLiteral("AREA"));
    // The display text follows the field's format, while the edit role gives the plain value, so
    // an editor does not start from formatted text.
    QCOMPARE(model.data(model.index(0, 2)).toString(), QStringLiteral("120.50"));
    QCOMPARE(model.data(model.index(0, 2), Qt::EditRole).toString(), QStringLiteral("120.5"));

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    ds.Append();
    QCOMPARE(model.rowCount(), 4);
    // The new record's cells can be edited, and setData writes into the record itself, which the
    // model then reports as changed.
    QVERIFY(model.flags(model.index(3, 1)) & Qt::ItemIsEditable);
    QVERIFY(model.setData(model.index(3, 0), QStringLiteral("R4")));
    QCOMPARE(model.data(model.index(3, 0)).toString(), QStringLiteral("R4"));
    QVERIFY(changed.count() > 0);
    ds.Cancel();
    QCOMPARE(model.rowCount(), 3);
    ds.Last();
    ds.Delete();
    QCOMPARE(model.rowCount(), 2);
    ds.Append();
    ds.FieldByName("ROOM_ID").SetAsString(QStringLiteral("R5"));
    ds.Post();
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.data(model.index(2, 0)).toString(), QStringLiteral("R5"));
    // R3 was deleted and R5 added. Cancelling swaps them back, so the count stays 3 while the last
    // row changes from R5 to R3.
    ds.CancelUpdates();
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.data(model.index(2, 0)).toString(), QStringLiteral("R3"));
    // Moving a field moves its column. The order is now AREA, ROOM_ID, ROOM_NAME, which the index
    // checks below start from.
    ds.FieldByName("AREA").SetIndex(0);
    QCOMPARE(model.headerData(0, Qt::Horizontal, TQZDataSetModel::FieldNameRole).toString(), QStringLiteral("AREA"));

    // Changes of the fields while the controls are disabled reach the grid
    // once they resume, in one reset.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    ds.DisableControls();
    ds.FieldByName("ROOM_NAME").SetIndex(0);
    ds.FieldByName("ROOM_NAME").SetDisplayLabel(QStringLiteral("房号"));
    ds.FieldByName("AREA").SetVisible(false);
    ds.FieldByName("AREA").SetDisplayWidth(7);
    QCOMPARE(resets.count(), 0);
    ds.EnableControls();
    QCOMPARE(resets.count(), 1);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("房号"));
    // ROOM_NAME was moved to the front, which puts AREA at 1. It is still a column of the model:
    // hiding it only changes the role the grid reads.
    QCOMPARE(model.headerData(1, Qt::Horizontal, TQZDataSetModel::FieldVisibleRole).toBool(), false);
    QCOMPARE(model.headerData(1, Qt::Horizontal, TQZDataSetModel::DisplayWidthRole).toInt(), 7);
    ds.DisableControls();
    ds.EnableControls();
    // A pause in which no field changed costs no reset, so the count stays at one.
    QCOMPARE(resets.count(), 1);
    ds.Close();
    QCOMPARE(model.rowCount(), 0);
}

void TestDataSet::boundEditorWritesWhileTyping()
{
    TQZTestDb db;
    CreateRooms(db);
    TQZUpdateSQL writer;
    SetRoomWriter(writer);
    TQZDataSet ds;
    ds.SetSQL(QStringLiteral("SELECT * FROM room_table ORDER BY room_id"));
    ds.SetCachedUpdates(true);
    ds.SetUpdateObject(&writer);
    ds.Open();
    TQZBaseDataSource source;
    source.SetDataSet(&ds);
    QWidget form;
    auto* name = new QLineEdit(&form);
    auto* area = new QLineEdit(&form);
    auto* area2 = new QLineEdit(&form);
    // A local declared after the form, so the link is destroyed before the editor it serves.
    TQZFieldDataLink nameLink(name, &source, QStringLiteral("ROOM_NAME"));
    // The field is named in lower case here and upper case for area2; both have to bind to the
    // same AREA.
    auto* areaLink = new TQZFieldDataLink(area, &source, QStringLiteral("area"));
    new TQZFieldDataLink(area2, &source, QStringLiteral("AREA"));
    QCOMPARE(TQZFieldDataLink::Of(area), areaLink);
    form.show();
    QCOMPARE(name->text(), QStringLiteral("一号"));
    QCOMPARE(area->text(), QStringLiteral("120.5"));

    // Typing starts the edit (AutoEdit) and the field follows each key.
    QStringList changes;
    ds.FieldByName("AREA").OnChange = [&](TQZField& f) { changes << f.AsString(); };
    // The old text is selected so that the first key replaces it and the field ends at 88.5.
    area->setFocus();
    area->selectAll();
    QTest::keyClicks(area, QStringLiteral("88.5"));
    QCOMPARE(ds.State(), TDataSetState::Edit);
    QCOMPARE(ds.FieldByName("AREA").AsString(), QStringLiteral("88.5"));
    QCOMPARE(area2->text(), QStringLiteral("88.5")); // another editor of the field shows it live
    QCOMPARE(changes.last(), QStringLiteral("88.5"));
    QCOMPARE(area->text(), QStringLiteral("88.5"));

    // A text that does not convert stays pending and is refused at post.
    QTest::keyClicks(area, QStringLiteral("x"));
    // "88.5x" is no number, so the link holds the text as not yet taken over. Post asks for it
    // first and is refused, which keeps the old 88.5 from being posted in place of what the editor
    // shows.
    QVERIFY(areaLink->Modified());
    QVERIFY_THROWS_EXCEPTION(EFieldValueError, ds.Post());
    QCOMPARE(ds.State(), TDataSetState::Edit);
    // Drops the text that was not taken over and shows the field's value again; the Post after it
    // goes through.
    areaLink->Reset();
    QCOMPARE(area->text(), QStringLiteral("88.5"));
    ds.Post();
    QCOMPARE(ds.State(), TDataSetState::Browse);

    // Without AutoEdit, typing in browse state is dropped.
    source.SetAutoEdit(false);
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("z"));
    QCOMPARE(ds.State(), TDataSetState::Browse);
    // The typed letter is taken out of the editor too, so it never shows a text the record does
    // not have.
    QCOMPARE(name->text(), QStringLiteral("一号"));
    // Rebinding shows the other column; scrolling shows the other row.
    nameLink.SetFieldName(QStringLiteral("ROOM_ID"));
    // Changing the field name is enough to refresh the editor; the record has not moved.
    QCOMPARE(name->text(), QStringLiteral("R1"));
    ds.Next();
    QCOMPARE(name->text(), QStringLiteral("R2"));
    QCOMPARE(area->text(), QStringLiteral("80.25"));
}

QTEST_MAIN(TestDataSet)
#include "tst_dataset.moc"
