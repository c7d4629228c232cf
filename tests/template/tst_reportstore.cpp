// QZ_DB_TEST: where templates are kept (catalogue rows and bodies, saved
// and deleted together), and the 22 default templates: each loads and saves
// to the same bytes, fills from its own fields and prints.
#include "QZMessageService.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"
#include "QZTestDb.h"
#include "QZTestPdf.h"
#include "QZTestPictures.h"
#include "QZTestSession.h"
#include "ReportDefaultsUnit.h"
#include "ReportFixtures.h"
#include "ReportRunTimeUnit.h"
#include "ReportStoreUnit.h"
#include "ReportTextUnit.h"
#include "ReportValuesUnit.h"

#include <QPainter>
#include <functional>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QtTest>

namespace {

const QString kSlot = QStringLiteral("SellRoomMoneyForm");
const QString kTable = QStringLiteral("SYS_PRINT_ROOM_MONEY_TABLE");

double Count(const QString& sql, const QVariantList& params = {}) { return GetSQLFloat(kDataBaseAlias, sql, params); }
double Rows(const QString& table) { return Count(QStringLiteral("SELECT COUNT(*) FROM ") + table); }

// The data references of a template, by field.
QStringList ReferencedFields(const QByteArray& body)
{
    QByteArray copy = body;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    const std::optional<TTemplate> t = ReadTemplate(buffer, 0);
    QStringList fields;
    for (const auto& line : t->Lines)
        for (const auto& cell : line->Cells)
            if (IsSingleValue(cell->CellText()) || IsDetailColumn(cell->CellText()))
                fields << ParseDataReference(cell->CellText()).FieldName;
    fields.removeDuplicates();
    return fields;
}

bool IsNumberField(const QString& f)
{
    return f.endsWith(QLatin1String("_MONEY")) || f.endsWith(QLatin1String("_AREA")) || f.endsWith(QLatin1String("_NUMBER"))
           || f.endsWith(QLatin1String("_RATE")) || f == QLatin1String("REAL_SELL_PRICE");
}

// The value of a field in row r, as an SQL literal.
using TFixtureValue = std::function<QString(const QString& field, int row)>;

// A text field F reads "F-r" in row r, an amount or area r × 1000 + 0.25, a
// count or rate r.
QString PlainValue(const QString& f, int r)
{
    return f.endsWith(QLatin1String("_NUMBER")) || f.endsWith(QLatin1String("_RATE")) ? QString::number(r)
           : IsNumberField(f) ? QStringLiteral("%1.25").arg(r * 1000)
                              : QStringLiteral("'%1-%2'").arg(f).arg(r);
}

// The widest value a user meets in each field whose values have a shape (a
// date, an amount, a bill number, a status word, a person's name); other
// texts read as PlainValue has them.
QString LongestValue(const QString& f, int r)
{
    if (f.endsWith(QLatin1String("_DATE")))
        return QStringLiteral("'2026-12-27'");
    if (f == QLatin1String("REAL_SELL_PRICE"))
        return QStringLiteral("128888.88");
    if (f.endsWith(QLatin1String("_MONEY")))
        return QStringLiteral("98765432.10");
    if (f.endsWith(QLatin1String("_AREA")))
        return QStringLiteral("98765.43");
    if (f.endsWith(QLatin1String("_NUMBER")))
        return QStringLiteral("123456");
    if (f.endsWith(QLatin1String("_RATE")))
        return QStringLiteral("100");
    if (f == QLatin1String("PAY_ROOM_ID") || f == QLatin1String("PAY_COMMISSION_ID"))
        return QStringLiteral("'2026000001'");
    if (f == QLatin1String("PAY_TYPE"))
        return QStringLiteral("'一次性付款'");
    if (f == QLatin1String("STATUS"))
        return QStringLiteral("'作废提醒'");
    if (f.endsWith(QLatin1String("EMPLOYEE_NAME")))
        return QStringLiteral("'诸葛明远'");
    return PlainValue(f, r);
}

// A table of the template's fields with `rows` rows of the values given.
void CreateFixture(TQZTestDb& db, const QStringList& fields, int rows, const TFixtureValue& value = PlainValue)
{
    QStringList columns, values;
    for (const QString& f : fields)
        columns << f + (f.endsWith(QLatin1String("_NUMBER")) || f.endsWith(QLatin1String("_RATE"))
                            ? QStringLiteral(" INTEGER")
                            : IsNumberField(f) ? QStringLiteral(" NUMERIC(14,2)") : QStringLiteral(" VARCHAR(40)"));
    db.Exec(QStringLiteral("CREATE TABLE FIXTURE (NO INTEGER NOT NULL PRIMARY KEY, %1)").arg(columns.join(QStringLiteral(", "))));
    QSqlQuery q(db.Link().Handle());
    q.exec(QStringLiteral("BEGIN"));
    for (int r = 1; r <= rows; ++r) {
        QStringList row{QString::number(r)};
        for (const QString& f : fields)
            row << value(f, r);
        q.exec(QStringLiteral("INSERT INTO FIXTURE (NO, %1) VALUES (%2)").arg(fields.join(QStringLiteral(", ")), row.join(QStringLiteral(", "))));
    }
    q.exec(QStringLiteral("COMMIT"));
}

// A default filled from the fixture's rows, which names nobody registered read.
struct TFixtureRun {
    TQZDataSet List;
    TReportRunTime Report;
    bool Loaded = false;
    explicit TFixtureRun(QByteArray body)
    {
        List.SetSQL(QStringLiteral("SELECT * FROM FIXTURE ORDER BY NO"));
        List.Open();
        QBuffer buffer(&body);
        buffer.open(QIODevice::ReadOnly);
        Loaded = Report.LoadRunTimeTemplate(buffer, 0);
        Report.DefaultDataSet = &List;
        Report.SetVarValue(QStringLiteral("单位名称"), QStringLiteral("晴川置业"));
    }
};

// The texts of every cell of every page, a line a string of its cells.
QList<QStringList> FilledPages(TReportRunTime& rt)
{
    const int count = rt.FillPages(false, 0);
    rt.FillPages(true, count);
    QList<QStringList> pages;
    for (int p = 1; p <= count; ++p) {
        QStringList lines;
        rt.LoadPage(p);
        for (const auto& line : rt.PageLines) {
            QStringList cells;
            for (const auto& cell : line->Cells)
                cells << cell->CellText();
            lines << cells.join(QLatin1Char('|'));
        }
        pages << lines;
    }
    return pages;
}

QString Joined(const QList<QStringList>& pages)
{
    QStringList all;
    for (const QStringList& p : pages)
        all << p;
    return all.join(QLatin1Char('\n'));
}

} // namespace

class TestReportStore : public QObject {
    Q_OBJECT
    std::unique_ptr<TScopedPrinterService> m_noPrinter = NoPrinter();
    std::unique_ptr<TQZTestDb> m_db;
    QTemporaryDir m_dir;

private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }
    void init()
    {
        m_db = FreshSessionDb();
        SessionCompanyName = QStringLiteral("晴川置业");
    }
    void cleanup() { m_db.reset(); }

    // --- the default templates ---------------------------------------------------------

    void defaults_data()
    {
        QTest::addColumn<QString>("printId");
        for (const TDefaultTemplate& t : DefaultTemplates())
            QTest::newRow(qPrintable(t.PrintId)) << t.PrintId;
    }

    // Loaded into the design control and saved again, the bytes are the
    // same; filled from a list of its own fields, every value shows where
    // its template puts it, the amounts in their format and, under summed
    // columns, the total of all rows on the last page.
    void defaults()
    {
        QFETCH(QString, printId);
        const QByteArray body = DefaultTemplateBody(printId);
        QVERIFY(!body.isEmpty());
        TReportControl control;
        QVERIFY(Load(control, body));
        QCOMPARE(Save(control), body);
        QCOMPARE(control.PaperSize, 9);
        QCOMPARE(control.PaperOrientation, 1);

        const TDefaultTemplate t = *std::find_if(DefaultTemplates().begin(), DefaultTemplates().end(),
                                                 [&](const TDefaultTemplate& d) { return d.PrintId == printId; });
        const QStringList fields = ReferencedFields(body);
        QVERIFY(!fields.isEmpty());
        CreateFixture(*m_db, fields, 3);
        TFixtureRun run(body);
        QVERIFY(run.Loaded);
        TReportRunTime& rt = run.Report;
        TScopedMessageRecorder messages;
        const QList<QStringList> pages = FilledPages(rt);
        QVERIFY2(messages.Recorder.Shown.isEmpty(), qPrintable(messages.Recorder.LastText()));
        QCOMPARE(pages.size(), 1);
        const QString text = Joined(pages);
        QVERIFY(pages[0].first().startsWith(t.PrintName));
        QVERIFY(text.contains(QStringLiteral("晴川置业")));
        const bool slip = !body.contains(ToGbk(QStringLiteral("`序号")));
        for (const QString& f : fields) {
            if (IsNumberField(f))
                continue;
            // a column shows every row, a single value one of them
            const bool column = body.contains(("#M." + f).toLatin1()) || body.contains(("#D." + f).toLatin1());
            if (!column) {
                QVERIFY2(text.contains(f + QLatin1Char('-')), qPrintable(f));
                continue;
            }
            for (int r = 1; r <= 3; ++r)
                QVERIFY2(text.contains(QStringLiteral("%1-%2").arg(f).arg(r)), qPrintable(f));
        }
        const bool money = std::any_of(fields.begin(), fields.end(), [](const QString& f) { return f.endsWith(QLatin1String("_MONEY")); });
        if (money)
            QVERIFY(text.contains(QStringLiteral("1,000.25")));
        if (slip) {
            // the current receipt, its amount also in capitals
            QVERIFY(text.contains(QStringLiteral("壹仟元贰角伍分")));
            QVERIFY(!text.contains(QStringLiteral("2,000.25")));
        } else {
            QVERIFY(text.contains(QStringLiteral("1|")));
            QVERIFY(text.contains(QStringLiteral("第 1/1 页")));
            const bool summed = std::any_of(fields.begin(), fields.end(), [](const QString& f) {
                return (f.endsWith(QLatin1String("_MONEY")) && f != QLatin1String("OWE_ROOM_MONEY"))
                       || f.endsWith(QLatin1String("_AREA")) || f.endsWith(QLatin1String("_NUMBER"));
            });
            QCOMPARE(text.contains(QStringLiteral("本页合计")), summed);
            QCOMPARE(text.contains(QStringLiteral("\n合计|")), summed);
            if (summed && money)
                QVERIFY(text.contains(QStringLiteral("6,000.75")));
        }

        // and it prints
        const QString pdf = m_dir.filePath(printId + QStringLiteral(".pdf"));
        TScopedPrinterService printer(std::make_unique<TPdfPrinterService>(pdf));
        rt.ClearPages();
        rt.Print(true);
        const QList<QStringList> printed = PdfTextPages(pdf);
        QCOMPARE(printed.size(), 1);
        // (the PDF's text may name some characters by their radicals' code points)
        QVERIFY(printed[0].join(QLatin1Char(' ')).normalized(QString::NormalizationForm_KC).contains(t.PrintName));
    }

    // Printed with the widest value a user meets in each field of a known
    // shape, every such value reads on the paper whole, on one line (no
    // "2026-12-2" over "7").
    void defaultsFitTheirWidestValues_data() { defaults_data(); }
    void defaultsFitTheirWidestValues()
    {
        QFETCH(QString, printId);
        const QByteArray body = DefaultTemplateBody(printId);
        const QStringList fields = ReferencedFields(body);
        CreateFixture(*m_db, fields, 3, LongestValue);
        TFixtureRun run(body);
        QVERIFY(run.Loaded);
        const QString pdf = m_dir.filePath(printId + QStringLiteral("-widest.pdf"));
        TScopedPrinterService printer(std::make_unique<TPdfPrinterService>(pdf));
        run.Report.Print(true);
        QStringList lines;
        for (const QStringList& page : PdfTextPages(pdf))
            for (const QString& line : page)
                lines << line.normalized(QString::NormalizationForm_KC);
        QVERIFY(!lines.isEmpty());
        auto printed = [&](const QString& text) {
            return std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return l.contains(text); });
        };
        QStringList expected;
        for (const QString& f : fields) {
            QString v = LongestValue(f, 1);
            if (v == PlainValue(f, 1))
                continue; // a free text
            v.remove(QLatin1Char('\''));
            if (f.endsWith(QLatin1String("_MONEY")) || f == QLatin1String("REAL_SELL_PRICE"))
                v = QLocale(QLocale::English).toString(v.toDouble(), 'f', 2);
            else if (f.endsWith(QLatin1String("_AREA")))
                v = QString::number(v.toDouble(), 'f', 2);
            expected << v;
        }
        for (const QString& v : expected)
            QVERIFY2(printed(v), qPrintable(v + QStringLiteral(" not whole in:\n") + lines.join(QLatin1Char('\n'))));
    }

    // A TAB in a value prints as a blank, the text after it too.
    void tabPrintsAsABlank()
    {
        const QByteArray body = DefaultTemplateBody(QStringLiteral("200700000006"));
        CreateFixture(*m_db, ReferencedFields(body), 1, [](const QString& f, int r) {
            if (f == QLatin1String("CLIENT_NAME"))
                return QStringLiteral("'甲\t乙'");
            if (f == QLatin1String("PAY_ROOM_NAME"))
                return QStringLiteral("'a\tb'");
            return PlainValue(f, r);
        });
        TFixtureRun run(body);
        QVERIFY(run.Loaded);
        QCOMPARE(run.List.FieldByName(QStringLiteral("CLIENT_NAME")).AsString(), QStringLiteral("甲\t乙"));
        const QString pdf = m_dir.filePath(QStringLiteral("tab.pdf"));
        TScopedPrinterService printer(std::make_unique<TPdfPrinterService>(pdf));
        run.Report.Print(true);
        const QString text = PdfTextPages(pdf).value(0).join(QLatin1Char('\n')).normalized(QString::NormalizationForm_KC);
        // (the reader may run a single blank's gap together)
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("甲 ?乙"))), qPrintable(text));
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral(" a ?b "))), qPrintable(text));
    }

    // 200 receipts: every page closes with its own "本页合计", the last one
    // with "合计" of all of them.
    void pageSumsOverManyReceipts()
    {
        const QByteArray body = DefaultTemplateBody(QStringLiteral("200700000006"));
        CreateFixture(*m_db, ReferencedFields(body), 200);
        TFixtureRun run(body);
        QVERIFY(run.Loaded);
        TReportRunTime& rt = run.Report;
        const QList<QStringList> pages = FilledPages(rt);
        QVERIFY(pages.size() > 3);
        int rows = 0;
        for (int p = 0; p < pages.size(); ++p) {
            const QStringList& lines = pages[p];
            double pageSum = 0;
            int first = -1, last = -1;
            for (const QString& line : lines) {
                const QStringList cells = line.split(QLatin1Char('|'));
                bool number = false;
                const int no = cells[0].toInt(&number);
                if (number && cells.size() == 9) {
                    first = first < 0 ? no : first;
                    last = no;
                    pageSum += no * 1000 + 0.25;
                }
            }
            QCOMPARE(first, rows + 1);
            rows = last;
            const QString sumLine = *std::find_if(lines.begin(), lines.end(), [](const QString& l) {
                return l.startsWith(QStringLiteral("本页合计|"));
            });
            QCOMPARE(sumLine.section(QLatin1Char('|'), 5, 5), QLocale(QLocale::English).toString(pageSum, 'f', 2));
            const bool hasTotal = std::any_of(lines.begin(), lines.end(), [](const QString& l) { return l.startsWith(QStringLiteral("合计|")); });
            QCOMPARE(hasTotal, p == pages.size() - 1);
            QVERIFY(lines.last().contains(QStringLiteral("第 %1/%2 页").arg(p + 1).arg(pages.size())));
        }
        QCOMPARE(rows, 200);
        const QString total = *std::find_if(pages.last().begin(), pages.last().end(),
                                            [](const QString& l) { return l.startsWith(QStringLiteral("合计|")); });
        QCOMPARE(total.section(QLatin1Char('|'), 5, 5), QStringLiteral("20,100,050.00"));
    }

    void defaultsOnThePage_data() { defaults_data(); }

    // A default as a user sees it on paper: the title at the top, within
    // the margins; no line taller than its texts need.
    void defaultsOnThePage()
    {
        QFETCH(QString, printId);
        const QByteArray body = DefaultTemplateBody(printId);
        CreateFixture(*m_db, ReferencedFields(body), 3);
        TFixtureRun run(body);
        QVERIFY(run.Loaded);
        TReportRunTime& rt = run.Report;
        FilledPages(rt);
        QVERIFY(rt.LoadPage(1));
        // Lines whose texts the page writer puts in (sums, page numbers) keep
        // their template's height: one text line (the title's a bigger one).
        for (const auto& line : rt.TemplateLines()) {
            if (std::any_of(line->Cells.begin(), line->Cells.end(), [](const auto& c) {
                    return IsSingleValue(c->CellText()) || IsDetailColumn(c->CellText());
                }))
                continue;
            QVERIFY2(line->GetLineHeight() <= ReportLineHeight(line->Cell(0)->LogFont()) + 4,
                     qPrintable(QString::number(line->Index)));
        }
        QImage page(758, 1037, QImage::Format_RGB32);
        page.fill(Qt::white);
        {
            QPainter painter(&page);
            rt.PrintPage(painter, page.width(), page.height());
        }
        QVERIFY(page.save(QDir(ScreenshotFolder()).filePath(QStringLiteral("default-template-%1.png").arg(printId))));
        auto inked = [&](int x0, int x1, int y0, int y1) {
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    if (qGray(page.pixel(x, y)) < 128)
                        return true;
            return false;
        };
        QVERIFY(!inked(0, 77, 0, page.height()));      // the left margin
        QVERIFY(!inked(0, page.width(), 0, 77));       // the top margin
        QVERIFY(!inked(758 - 38 + 2, 758, 0, page.height())); // the right margin
        QVERIFY(inked(300, 458, 77, 110));             // the title, centred
        QVERIFY(!inked(77, 250, 77, 100));
    }

    // --- the store ---------------------------------------------------------------------

    // A new template: "BX" and the server's time stamp, the slot and kind,
    // its body; listed by kind and title, found whatever the letter case.
    void savesNewTemplates()
    {
        TScopedMessageRecorder messages;
        TTemplateStore store(nullptr, kSlot, kTable);
        store.Open();
        const std::optional<TTemplateRow> b = store.SaveNew(QStringLiteral("b表"), QStringLiteral("MD"), "body-b");
        const std::optional<TTemplateRow> a = store.SaveNew(QStringLiteral("Abc"), QStringLiteral("MD"), "body-a");
        const std::optional<TTemplateRow> c = store.SaveNew(QStringLiteral("z单表"), QStringLiteral("M"), "body-c");
        QVERIFY(a && b && c);
        QVERIFY(messages.Recorder.Shown.isEmpty());
        // "BX", the stamp, and a suffix when the second is taken already.
        QVERIFY2(QRegularExpression(QStringLiteral("^BX\\d{12}[0-9A-Z]?$")).match(a->PrintId).hasMatch(), qPrintable(a->PrintId));
        QVERIFY(a->PrintId != b->PrintId);
        QCOMPARE(a->PrintIndex, kSlot);
        QCOMPARE(a->PrintType, QStringLiteral("MD"));
        QCOMPARE(*ReadTemplateBody(kTable, a->PrintId), QByteArray("body-a"));
        store.Open();
        QCOMPARE(store.Titles(), QStringList({QStringLiteral("z单表"), QStringLiteral("Abc"), QStringLiteral("b表")}));
        store.Open(QStringLiteral("MD"));
        QCOMPARE(store.Titles(), QStringList({QStringLiteral("Abc"), QStringLiteral("b表")}));
        QVERIFY(store.Locate(QStringLiteral("aBC")));
        QCOMPARE(store.Current().PrintId, a->PrintId);
        QVERIFY(!store.Locate(QStringLiteral("Ab")));
        QCOMPARE(store.SlotCount(), 3);
        // another slot sharing the body table sees none of them
        TTemplateStore other(nullptr, QStringLiteral("PayCommissionMoney"), kTable);
        other.Open();
        QVERIFY(other.Titles().isEmpty());
    }

    void refusesTitles_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::newRow("blank") << QStringLiteral("  ") << TemplateMsg::TitleSaveError;
        QTest::newRow("31 characters") << QString(31, QChar(0x62A5)) << TemplateMsg::TitleSaveError;
        QTest::newRow("the slot has it, other case") << QStringLiteral("ABC") << TemplateMsg::TitleSaveError;
        QTest::newRow("refused by the server") << QStringLiteral("拒绝") << TemplateMsg::TitleSaveError;
    }

    // A refused title stores nothing, neither row nor body.
    void refusesTitles()
    {
        QFETCH(QString, title);
        QFETCH(QString, message);
        m_db->RefuseInserts(kPrintNameTable, QStringLiteral("PRINT_NAME"), QStringLiteral("拒绝"));
        TTemplateStore store(nullptr, kSlot, kTable);
        store.Open();
        QVERIFY(store.SaveNew(QStringLiteral("abc"), QStringLiteral("M"), "first"));
        TScopedMessageRecorder messages;
        QVERIFY(!store.SaveNew(title, QStringLiteral("M"), "second"));
        QCOMPARE(messages.Recorder.Texts(), QStringList{message});
        QCOMPARE(Rows(kPrintNameTable), 1.0);
        QCOMPARE(Rows(kTable), 1.0);
        QCOMPARE(store.Titles(), QStringList{QStringLiteral("abc")});
        QVERIFY(!store.Query->IsEditing());
        // 30 characters are a title
        QVERIFY(store.SaveNew(QString(30, QChar(0x62A5)), QStringLiteral("M"), "third"));
    }

    // A body the server refuses takes its catalogue row with it.
    void aRefusedBodyStoresNoRow()
    {
        TTemplateStore store(nullptr, kSlot, kTable);
        store.Open();
        m_db->Exec(QStringLiteral("DROP TABLE ") + kTable);
        TScopedMessageRecorder messages;
        QVERIFY(!store.SaveNew(QStringLiteral("新报表"), QStringLiteral("M"), "body"));
        QCOMPARE(messages.Recorder.Texts(), QStringList{TemplateMsg::BodySaveError});
        QCOMPARE(Rows(kPrintNameTable), 0.0);
        QVERIFY(store.Titles().isEmpty());
        m_db->Exec(QStringLiteral("INSERT INTO SYS_PRINT_NAME_TABLE (PRINT_INDEX, PRINT_NAME, PRINT_TYPE, PRINT_ID) "
                                  "VALUES ('%1', '旧报表', 'M', '200700000006')")
                       .arg(kSlot));
        QVERIFY(!store.SaveBody(QStringLiteral("200700000006"), "x"));
        QCOMPARE(messages.Recorder.LastText(), TemplateMsg::BodySaveError);
    }

    // Ten a slot: the eleventh is refused, whatever its kind.
    void tenTemplatesASlot()
    {
        TTemplateStore store(nullptr, kSlot, kTable);
        store.Open();
        for (int i = 0; i < kMaxSlotTemplates; ++i)
            m_db->Exec(QStringLiteral("INSERT INTO SYS_PRINT_NAME_TABLE (PRINT_INDEX, PRINT_NAME, PRINT_TYPE, PRINT_ID) "
                                      "VALUES ('%1', 'T%2', '%3', 'ID%2')")
                           .arg(kSlot)
                           .arg(i)
                           .arg(i % 2 ? QStringLiteral("M") : QStringLiteral("MD")));
        TScopedMessageRecorder messages;
        QVERIFY(!store.SaveNew(QStringLiteral("第十一"), QStringLiteral("M"), "body"));
        QCOMPARE(messages.Recorder.Texts(), QStringList{TemplateMsg::SlotFull});
        QCOMPARE(Rows(kPrintNameTable), 10.0);
    }

    // "保存": the body is overwritten, the row and the other default copy stay.
    void overwritesABody()
    {
        const TDefaultTemplate& slip = DefaultTemplates().at(13);
        QCOMPARE(slip.PrintId, QStringLiteral("200700000114"));
        for (const TDefaultTemplate& t : DefaultTemplates())
            InsertTemplate(m_db->Link(), {t.PrintIndex, t.PrintName, t.PrintType, t.PrintId}, t.BodyTable,
                           DefaultTemplateBody(t.PrintId));
        TTemplateStore store(nullptr, slip.PrintIndex, slip.BodyTable);
        QVERIFY(store.SaveBody(slip.PrintId, "changed"));
        QCOMPARE(*store.ReadBody(slip.PrintId), QByteArray("changed"));
        QCOMPARE(*store.ReadBody(QStringLiteral("200700000102")), DefaultTemplateBody(QStringLiteral("200700000102")));
        QCOMPARE(Rows(kPrintNameTable), 22.0);
        // a body written where none was adds the row
        InsertTemplate(m_db->Link(), {slip.PrintIndex, QStringLiteral("新报表"), QStringLiteral("M"), QStringLiteral("BX000000000001")},
                       slip.BodyTable, "old");
        m_db->Exec(QStringLiteral("DELETE FROM %1 WHERE PRINT_ID = 'BX000000000001'").arg(slip.BodyTable));
        QVERIFY(store.SaveBody(QStringLiteral("BX000000000001"), "new"));
        QCOMPARE(*store.ReadBody(QStringLiteral("BX000000000001")), QByteArray("new"));
        QVERIFY(!store.ReadBody(QStringLiteral("BX000000000002")));
    }

    // "保存" of a template that another workstation deleted since it was
    // opened is refused: no body is stored under the deleted row.
    void savesNoBodyOfADeletedTemplate()
    {
        const TDefaultTemplate& slip = DefaultTemplates().at(13);
        InsertTemplate(m_db->Link(), {slip.PrintIndex, slip.PrintName, slip.PrintType, slip.PrintId}, slip.BodyTable, "body");
        TTemplateStore store(nullptr, slip.PrintIndex, slip.BodyTable);
        auto other = m_db->OpenSecondLink(QStringLiteral("OTHER"));
        QVERIFY(ExecADOSQL(*other, QStringLiteral("DELETE FROM SYS_PRINT_NAME_TABLE WHERE PRINT_ID = ?"), {slip.PrintId}));
        QVERIFY(ExecADOSQL(*other, QStringLiteral("DELETE FROM %1 WHERE PRINT_ID = ?").arg(slip.BodyTable), {slip.PrintId}));
        TScopedMessageRecorder messages;
        QVERIFY(!store.SaveBody(slip.PrintId, "changed"));
        QCOMPARE(messages.Recorder.Texts(), QStringList{QStringLiteral("该记录已被其它用户删除或在其它窗口被删除")});
        QVERIFY(!store.ReadBody(slip.PrintId));
    }

    // A new title for a row: the identifier and body stay; a title the slot
    // has is refused.
    void renamesATemplate()
    {
        TTemplateStore store(nullptr, kSlot, kTable);
        store.Open();
        const TTemplateRow a = *store.SaveNew(QStringLiteral("甲"), QStringLiteral("M"), "a");
        store.SaveNew(QStringLiteral("乙"), QStringLiteral("M"), "b");
        QVERIFY(store.Locate(QStringLiteral("甲")));
        QVERIFY(store.RenameCurrent(QStringLiteral("丙")));
        QCOMPARE(GetSQLString(kDataBaseAlias, QStringLiteral("SELECT PRINT_NAME FROM SYS_PRINT_NAME_TABLE WHERE PRINT_ID = ?"),
                              {a.PrintId}),
                 QStringLiteral("丙"));
        QCOMPARE(*store.ReadBody(a.PrintId), QByteArray("a"));
        TScopedMessageRecorder messages;
        QVERIFY(!store.RenameCurrent(QStringLiteral("乙")));
        QCOMPARE(messages.Recorder.Texts(), QStringList{TemplateMsg::TitleSaveError});
        QCOMPARE(Rows(kPrintNameTable), 2.0);
    }

    // Deleting asks first; with its body both go together, without it the
    // body stays; a body that cannot go keeps the row too.
    void deletesTemplates()
    {
        TTemplateStore store(nullptr, kSlot, kTable);
        store.Open();
        const TTemplateRow a = *store.SaveNew(QStringLiteral("甲"), QStringLiteral("M"), "a");
        const TTemplateRow b = *store.SaveNew(QStringLiteral("乙"), QStringLiteral("M"), "b");
        TScopedMessageRecorder messages;
        messages.Recorder.Answers = {false, true, true};
        QVERIFY(store.Locate(a.PrintName));
        QVERIFY(!store.DeleteCurrent(true));
        QCOMPARE(Rows(kPrintNameTable), 2.0);
        QVERIFY(store.DeleteCurrent(true));
        QCOMPARE(Rows(kPrintNameTable), 1.0);
        QVERIFY(!store.ReadBody(a.PrintId));
        QVERIFY(store.Locate(b.PrintName));
        QVERIFY(store.DeleteCurrent(false));
        QCOMPARE(Rows(kPrintNameTable), 0.0);
        QCOMPARE(*store.ReadBody(b.PrintId), QByteArray("b"));
        QCOMPARE(messages.Recorder.Texts(), QStringList(3, QStringLiteral("请确认是否删除 ?")));

        const TTemplateRow c = *store.SaveNew(QStringLiteral("丙"), QStringLiteral("M"), "c");
        m_db->Exec(QStringLiteral("DROP TABLE ") + kTable);
        messages.Recorder.Clear();
        QVERIFY(store.Locate(c.PrintName));
        QVERIFY(!store.DeleteCurrent(true));
        QCOMPARE(messages.Recorder.LastText(), TemplateMsg::BodyDeleteError);
        QCOMPARE(Rows(kPrintNameTable), 1.0);
        QCOMPARE(store.Titles(), QStringList{c.PrintName});
    }

    // Only the nine body tables are written or read.
    void onlyBodyTables()
    {
        QCOMPARE(TemplateBodyTables().size(), 9);
        for (const QString& table : TemplateBodyTables())
            QCOMPARE(Rows(table), 0.0); // each exists
        QVERIFY_THROWS_EXCEPTION(EDataSetError, TTemplateStore(nullptr, kSlot, QStringLiteral("QZ_ROOM_TABLE")));
        QVERIFY_THROWS_EXCEPTION(EDataSetError, ReadTemplateBody(QStringLiteral("SYS_PRINT_NAME_TABLE"), QStringLiteral("x")));
    }
};

QTEST_MAIN(TestReportStore)
#include "tst_reportstore.moc"
