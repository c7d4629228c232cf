// QZ_DB_TEST: the Excel import of viewing clients as a user drives it from
// the viewing-client window: workbooks written here by the program's own
// writer, imported into the chosen node through the window's client query
// (initial status, name path, telephone search text, creator, client
// numbers), blank rows, a refused date (then nothing is written), the
// same-telephone question for stored clients and for earlier rows of the
// sheet, a key another workstation took meanwhile, the node deleted
// meanwhile, the refusals before an
// import, the keys of a workstation with a two-digit number, headings with
// blanks around them, the window by its keys, and both windows as they look.
#include "ClientExcelImportUnit.h"
#include "ErrorMsgFormUnit.h"
#include "QZClock.h"
#include "QZComboEditUnit.h"
#include "QZDataSourceUnit.h"
#include "QZEditUnit.h"
#include "QZIdTableUnit.h"
#include "QZMessageService.h"
#include "QZRecordKeysUnit.h"
#include "QZTestPictures.h"
#include "QZTestImportKeys.h"
#include "QZTestSheets.h"
#include "QZTestTyping.h"
#include "QZXlsxWriter.h"
#include "SeeClientFixture.h"
#include "SelectClientExcelFieldFormUnit.h"
#include "SelectClientExcelIntoFormUnit.h"
#include "SelectShowSeeClientFormUnit.h"
#include "SeeClientRulesUnit.h"

#include <QDir>
#include <QScopeGuard>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

const QString kProject = QStringLiteral("002"); // 滨江苑
const QString kRule = QString(50, QLatin1Char('-'));

// The pairs stored before most cases.
const TImportPairs kPairs{{QStringLiteral("编号"), QStringLiteral("CLIENT_ID")},
                          {QStringLiteral("姓名"), QStringLiteral("CLIENT_NAME")},
                          {QStringLiteral("电话"), QStringLiteral("CLIENT_PHONE")},
                          {QStringLiteral("接待日期"), QStringLiteral("DATE_FIELD1")},
                          {QStringLiteral("类别"), QStringLiteral("TEXT_FIELD1")}};

// A workbook of one sheet: the header, then the rows ("" leaves a cell
// empty; an empty list leaves the row blank).
void WriteBook(const QString& path, const QList<QStringList>& rows)
{
    if (path.endsWith(QLatin1String(".xls"))) {
        // The older form, from the same rows (an empty row stays blank).
        TTestRows cells;
        for (const QStringList& row : rows) {
            QVariantList line;
            for (const QString& c : row)
                line << (c.isEmpty() ? QVariant() : QVariant(c));
            cells << line;
        }
        WriteTestXls(path, cells);
        return;
    }
    TXlsxWriter w;
    QVERIFY(w.Open(path, QStringLiteral("客户")));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            if (!rows[r][c].isEmpty())
                QVERIFY(w.WriteText(r + 1, c + 1, rows[r][c]));
    QVERIFY(w.Close());
}

const QStringList kHeader{"编号", "姓名", "电话", "接待日期", "类别", "不导入"};

// The clients the import stored (the fixture's have short keys), in key order.
QStringList Imported(const char* columns = "CLIENT_ID, CLIENT_NAME, CLIENT_PHONE, CLIENT_PHONE_NEW, DATE_FIELD1, "
                                           "TEXT_FIELD1, REGION_RECORD_ID, REGION_ADD, CLIENT_STATUS_ID, CREATE_NAME")
{
    QStringList out;
    auto q = OpenQuery(kDataBaseAlias, QStringLiteral("SELECT CLIENT_RECORD_ID, ") + QString::fromLatin1(columns)
                                           + QStringLiteral(" FROM QZ_SEE_CLIENT_TABLE WHERE CLIENT_RECORD_ID NOT "
                                                            "LIKE 'C%' ORDER BY CLIENT_RECORD_ID"));
    for (bool more = q->isValid(); more; more = q->next()) {
        QStringList row;
        for (int c = 1; c < q->record().count(); ++c)
            row << FieldText(*q, c);
        out << row.join(QLatin1Char('|'));
    }
    return out;
}
QStringList ImportedKeys() { return Imported("CLIENT_RECORD_ID"); }

// The user in front of the import: what he does in the import window once
// it is up (by default: nothing), how he answers the same-telephone list
// (by default 保存[F3]) and the mapping dialog (by default 确定 on what it
// shows); what he saw.
struct TImportUser {
    std::function<void(TSelectClientExcelIntoForm&)> Into;
    std::function<int(TSelectShowSeeClientForm&)> SameTelephone;
    std::function<void(TSelectClientExcelFieldForm&)> Mapping;
    QStringList Titles;
    QStringList ErrorLines;
    QList<QStringList> Listed;  // the clients of each same-telephone list
    bool IntoLeftOpen = false;  // the import window was still open after his action
    bool ImportChecks = false;  // the import check set was on Query meanwhile
    bool ColorOff = false;      // and ActiveColor off
};

TModalRunner ImportRunner(TImportUser& user, TSeeClientRoomForm* window)
{
    return [&user, window](QDialog& d) -> int {
        user.Titles << d.windowTitle();
        if (auto* into = qobject_cast<TSelectClientExcelIntoForm*>(&d)) {
            user.ImportChecks = window->Query->CheckData() == &window->ImportCheckData;
            user.ColorOff = !window->DS->ActiveColor;
            d.setResult(0);
            d.show();
            if (user.Into)
                user.Into(*into);
            user.IntoLeftOpen = d.isVisible();
            d.hide();
            return d.result();
        }
        if (auto* mapping = qobject_cast<TSelectClientExcelFieldForm*>(&d)) {
            d.setResult(0);
            d.show();
            if (user.Mapping)
                user.Mapping(*mapping);
            else
                mapping->Button_ok->click();
            d.hide();
            return d.result();
        }
        if (auto* errors = qobject_cast<TErrorMsgForm*>(&d)) {
            user.ErrorLines = errors->Lines();
            return int(mrOk);
        }
        if (auto* list = qobject_cast<TSelectShowSeeClientForm*>(&d)) {
            user.Listed << TClientWindow::Column(list->Query, "CLIENT_ID");
            return user.SameTelephone ? user.SameTelephone(*list) : int(mrOk);
        }
        if (auto* choice = dynamic_cast<TSelectItemForm*>(&d)) {
            // The batch menu: 批量导入.
            if (choice->windowTitle() != QStringLiteral("操作选择"))
                return int(mrCancel);
            choice->SelectItem = 2;
            return int(mrOk);
        }
        if (auto* f = dynamic_cast<TQZFindForm*>(&d)) {
            d.setResult(0);
            d.show();
            AllData(*f);
            d.hide();
            return d.result();
        }
        return int(mrCancel);
    };
}

// Opens the workbook and presses 开始导入.
std::function<void(TSelectClientExcelIntoForm&)> OpenAndStart(const QString& path)
{
    return [path](TSelectClientExcelIntoForm& w) {
        w.OpenWorkbook(path);
        w.Button_ok->click();
    };
}

} // namespace

class TestClientImport : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TQZTestDb> m_db;
    std::unique_ptr<QTemporaryDir> m_dir;

    QString Path(const QString& name) const { return m_dir->filePath(name); }

    // The viewing-client window, its opening find answered with 全部数据.
    static std::unique_ptr<TClientWindow> OpenWindow()
    {
        TUser finder;
        finder.Find = AllData;
        TScopedModalRunner runner(Runner(finder));
        return std::make_unique<TClientWindow>();
    }

    // The window on the node, its import run by `user` (from the batch
    // menu when `menu` is set).
    void Import(TImportUser& user, const QString& node = kProject, TClientWindow* open = nullptr, bool menu = false)
    {
        std::unique_ptr<TClientWindow> own = open ? nullptr : OpenWindow();
        TClientWindow& w = open ? *open : *own;
        if (node != kTreeRootID)
            w.Select(node);
        TScopedModalRunner runner(ImportRunner(user, w.Form.get()));
        if (menu)
            w->button_save->click();
        else
            w->BatchImportClients();
        // However it ended, the window's own checks and colours are back.
        QVERIFY(w->Query->CheckData() == &w->ClientCheckData);
        QVERIFY(w->DS->ActiveColor);
        QVERIFY(!w->SaveRun);
        QVERIFY(!w->Query->IsEditing());
    }

private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }
    void init()
    {
        m_db = FreshClients();
        m_dir = std::make_unique<QTemporaryDir>();
        SessionComputerID = QStringLiteral("1");
        GrantWindow(*m_db, QStringLiteral("YYYYYYN"));
        TQZQuery layout;
        TQZUpdateSQL writer;
        SetupClientLayoutQuery(layout, writer);
        EnsureDefaultClientFields(layout);
        QVERIFY(StoreImportPairs(QStringLiteral("QZ_INTO_CLIENT_FIELD_TABLE"), kPairs));
    }
    void cleanup()
    {
        SessionComputerID.clear();
        EndClients(m_db);
        m_dir.reset();
    }

    // Rows of a sheet with blank rows among and after them become clients
    // of the node, as typed ones would: the node and its name path, the
    // initial status, the telephone's search text, the creator; the keys are
    // the workstation's with one stamp and a running suffix; with automatic
    // numbering the client numbers run on from the year's last one.
    void imported_data()
    {
        QTest::addColumn<bool>("numbering");
        QTest::addColumn<QString>("form");
        QTest::newRow("numbers from the sheet") << false << "xlsx";
        QTest::newRow("automatic numbers") << true << "xlsx";
        QTest::newRow("the older form") << false << "xls";
    }
    void imported()
    {
        QFETCH(bool, numbering);
        QFETCH(QString, form);
        SaveAutoID(kIdSeeClientNumbers, numbering ? QStringLiteral("是") : QStringLiteral("否"));
        if (numbering)
            QVERIFY(StoreImportPairs(QStringLiteral("QZ_INTO_CLIENT_FIELD_TABLE"), {kPairs.begin() + 1, kPairs.end()}));
        const QString path = Path(QStringLiteral("clients.") + form);
        WriteBook(path, {kHeader,
                         {"K21", "王一", " 13800000021 ", "2024-03-01", "一般", "x"},
                         {},
                         {" ", "", "   "},
                         {"K22", "王二", "", "", "", ""},
                         {"K23", "王三", "13800000023", "", "重要", ""},
                         {},
                         {}});
        TScopedMessageRecorder rec;
        TImportUser user;
        user.Into = OpenAndStart(path);
        auto window = OpenWindow();
        TClientWindow& w = *window;
        Import(user, kProject, &w);
        QVERIFY(user.ImportChecks);
        QVERIFY(user.ColorOff);
        QCOMPARE(user.Titles, (QStringList{"客户资料从Excel文件导入窗口", "EXCEL导入字段设置窗口"}));
        QVERIFY(user.ErrorLines.isEmpty());
        QVERIFY(user.Listed.isEmpty());
        QVERIFY(!user.IntoLeftOpen);
        QCOMPARE(rec.Recorder.Texts(), (QStringList{"是否开始导入 ?", "客户资料导入完成"}));

        const QString tail = QStringLiteral("|002|滨江苑|") + kFollowing + QLatin1Char('|') + SessionUserName;
        const QString year = w->Query->YearMonth.left(4);
        const QStringList numbers = numbering ? QStringList{year + "000001", year + "000002", year + "000003"}
                                              : QStringList{"K21", "K22", "K23"};
        QCOMPARE(Imported(), (QStringList{numbers[0] + "|王一|13800000021| 13800000021 |2024-03-01|一般" + tail,
                                          numbers[1] + "|王二||  ||" + tail,
                                          numbers[2] + "|王三|13800000023| 13800000023 ||重要" + tail}));
        const QStringList keys = ImportedKeys();
        for (int k = 0; k < keys.size(); ++k) {
            QCOMPARE(keys[k].size(), 14);
            QCOMPARE(keys[k].left(13), keys[0].left(13));
            QVERIFY(keys[k].startsWith(QLatin1Char('1')));
            QCOMPARE(keys[k].mid(13), QString::number(k));
        }
        // The window's list shows them, nothing pending.
        for (const QString& key : keys)
            QVERIFY(w.Clients().contains(key));
        QVERIFY(!w->Query->UpdatesPending());
        // The mapping is offered again next time (here from the batch menu).
        TImportUser again;
        QStringList offered;
        again.Into = OpenAndStart(path);
        again.Mapping = [&](TSelectClientExcelFieldForm& m) {
            for (int k = 0; k < m.QZListBox1->count(); ++k)
                offered << m.QZListBox1->item(k)->text() + QLatin1Char('>') + m.QZListBox2->item(k)->text();
            m.Button_Close->click();
        };
        Import(again, kProject, &w, true);
        QCOMPARE(again.Titles.value(0), QStringLiteral("操作选择"));
        QCOMPARE(offered.size(), numbering ? 4 : 5);
        QCOMPARE(offered.last(), QStringLiteral("类别>客户类别"));
        QVERIFY(!again.IntoLeftOpen); // a cancelled mapping closes the window
        QCOMPARE(ImportedKeys(), keys);
    }

    // The importer matches a sheet's heading with the stored pair's however
    // the sheet surrounds it with blanks (the workbook readers trim their
    // headings, the importer does not count on it): no column is left out.
    void headingsMatchedTrimmed()
    {
        auto window = OpenWindow();
        TClientWindow& w = *window;
        w.Select(kProject);
        TWorkbookSheet sheet;
        sheet.Columns = {QStringLiteral("编号"), QStringLiteral("姓名 "), QStringLiteral(" 电话 ")};
        sheet.Rows.push_back({2, {{0, QStringLiteral("K21")}, {1, QStringLiteral("王一")}, {2, QStringLiteral("13800000021")}}});
        TScopedMessageRecorder rec;
        const TExcelImportResult result = RunExcelImport(ClientExcelImport(), *w->Query, kProject, sheet, kPairs);
        QCOMPARE(result.Errors, QStringList());
        QCOMPARE(result.Imported, 1);
        QCOMPARE(Imported("CLIENT_ID, CLIENT_NAME, CLIENT_PHONE, CLIENT_PHONE_NEW"),
                 QStringList{"K21|王一|13800000021| 13800000021 "});
    }

    // A refused value or a failed row: every one is listed with its failure
    // entry, nothing at all is written, and the window stays open for a
    // corrected sheet.
    void refusedRun_data()
    {
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<QStringList>("lines");
        const QString tail = QStringLiteral("该客户资料导入过程发生错误，没能导入到客户资料库中");
        QTest::newRow("a bad date")
            << QList<QStringList>{kHeader, {"K21", "王一", "1", "2024-03-01"}, {"K22", "王二", "2", "3月1日"}}
            << QStringList{"第3行“接待日期”列：不是日期", "客户资料:K22", "王二", "2", tail, kRule, "没有导入任何客户资料"};
        QTest::newRow("a name too long and a bad date")
            << QList<QStringList>{kHeader, {"K21", QString(21, QChar(0x738b)), "1", "x"}}
            << QStringList{"第2行“姓名”列：太长", "第2行“接待日期”列：不是日期",
                           "客户资料:K21", QString(21, QChar(0x738b)), "1", tail, kRule, "没有导入任何客户资料"};
    }
    void refusedRun()
    {
        QFETCH(QList<QStringList>, rows);
        QFETCH(QStringList, lines);
        const QString path = Path(QStringLiteral("refused.xlsx"));
        WriteBook(path, rows);
        TScopedMessageRecorder rec;
        TImportUser user;
        user.Into = OpenAndStart(path);
        Import(user);
        QCOMPARE(user.ErrorLines, lines);
        QVERIFY(user.IntoLeftOpen);
        QCOMPARE(rec.Recorder.Texts(), QStringList{"是否开始导入 ?"});
        QVERIFY(ImportedKeys().isEmpty());
    }

    // What the database refuses is listed by row and column with the row's
    // failure entry, as every refused value is: here an empty client number
    // with automatic numbering off (the client number is required).
    void databaseRefusalsListedByRow()
    {
        SaveAutoID(kIdSeeClientNumbers, QStringLiteral("否"));
        const QString path = Path(QStringLiteral("numbers.xlsx"));
        WriteBook(path, {kHeader, {"", "王一", "1"}, {"K23", "王三", "2"}});
        TScopedMessageRecorder rec;
        TImportUser user;
        user.Into = OpenAndStart(path);
        Import(user);
        const QString tail = QStringLiteral("该客户资料导入过程发生错误，没能导入到客户资料库中");
        QCOMPARE(user.ErrorLines, (QStringList{"第2行“编号”列：必须有一个值", "客户资料:", "王一", "1", tail, kRule,
                                               "没有导入任何客户资料"}));
        QVERIFY(user.IntoLeftOpen);
        QVERIFY(ImportedKeys().isEmpty());
    }

    // The same-telephone list for each row whose telephone a stored client
    // or an earlier row of the sheet has, answered by its keys: 保存[F3]
    // keeps the row; 不保存[F12] leaves it out, the run goes on, and the
    // message window lists the row as it lists a row that failed, before
    // the import says it is done.
    void sameTelephone_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("listed");
        const QString tail = QStringLiteral("该客户资料导入过程发生错误，没能导入到客户资料库中");
        QTest::newRow("saved anyway") << int(Qt::Key_F3) << QStringList{"K21", "K22", "K23"} << QStringList{};
        QTest::newRow("not saved") << int(Qt::Key_F12) << QStringList{"K22"}
                                   << QStringList{"客户资料:K21", "甲", "13900000001", tail, kRule,
                                                  "客户资料:K23", "丙", "13700000022", tail, kRule};
    }
    void sameTelephone()
    {
        QFETCH(int, key);
        QFETCH(QStringList, stored);
        QFETCH(QStringList, listed);
        const QString path = Path(QStringLiteral("phones.xlsx"));
        // K21 has C01's telephone; K23 has K22's, an earlier row of the sheet.
        WriteBook(path, {kHeader, {"K21", "甲", "13900000001"}, {"K22", "乙", "13700000022"},
                         {"K23", "丙", "13700000022 "}});
        TScopedMessageRecorder rec;
        TImportUser user;
        user.Into = OpenAndStart(path);
        user.SameTelephone = [key](TSelectShowSeeClientForm& list) {
            return ExecAnsweredByKeys(list, [key] { PressKey(Qt::Key(key)); });
        };
        Import(user);
        QCOMPARE(user.Listed.size(), 2);
        QCOMPARE(user.Listed[0], QStringList{"K01"});
        // The earlier row of the sheet, not stored yet, is listed all the same.
        QCOMPARE(user.Listed[1], QStringList{"K22"});
        QCOMPARE(user.ErrorLines, listed);
        QCOMPARE(rec.Recorder.Texts(), (QStringList{"是否开始导入 ?", "客户资料导入完成"}));
        QVERIFY(!user.IntoLeftOpen);
        QStringList numbers;
        for (const QString& row : Imported("CLIENT_ID"))
            numbers << row;
        QCOMPARE(numbers, stored);
    }

    // The stored clients a run finds for a number are those the back-end's
    // LIKE finds, whether the run read them for the sheet's numbers at its
    // start (one statement) or reads a number it was not given when asked:
    // a number at the start of a stored text or after a blank in it, several
    // stored clients, none, a number given twice, letters in either case.
    void runTelephonesAsTheDatabase()
    {
        Exec(QStringLiteral("UPDATE QZ_SEE_CLIENT_TABLE SET CLIENT_PHONE_NEW = ' Ab12 34/56 ' WHERE CLIENT_RECORD_ID = 'C02'"));
        Exec(QStringLiteral("UPDATE QZ_SEE_CLIENT_TABLE SET CLIENT_PHONE_NEW = ' ab12 ' WHERE CLIENT_RECORD_ID = 'C03'"));
        Exec(QStringLiteral("UPDATE QZ_SEE_CLIENT_TABLE SET CLIENT_PHONE_NEW = ' 分机Ab 9 ' WHERE CLIENT_RECORD_ID = 'C01'"));
        Exec(QStringLiteral("UPDATE QZ_SEE_CLIENT_TABLE SET CLIENT_PHONE_NEW = ' 010 12345678 ' WHERE CLIENT_RECORD_ID = 'C04'"));
        Exec(QStringLiteral("UPDATE QZ_SEE_CLIENT_TABLE SET CLIENT_PHONE_NEW = ' 12345678 ' WHERE CLIENT_RECORD_ID = 'C05'"));
        Exec(QStringLiteral("UPDATE QZ_SEE_CLIENT_TABLE SET CLIENT_PHONE_NEW = ' 0101234 ' WHERE CLIENT_RECORD_ID = 'C06'"));
        Exec(QStringLiteral("UPDATE QZ_SEE_CLIENT_TABLE SET CLIENT_PHONE_NEW = '5551234 5559876 ' WHERE CLIENT_RECORD_ID = 'C07'"));
        Exec(QStringLiteral("UPDATE QZ_SEE_CLIENT_TABLE SET CLIENT_PHONE_NEW = ' 12%3_4 ' WHERE CLIENT_RECORD_ID = 'C08'"));
        const QStringList typed{"Ab12", "AB12", "ab1", "34", "34/5", "56", "b12", "139", "13900000001 x", "分机", "分机ab",
                                "分机AB 9", "机", "9", "12345678", "010", "0101", "5559876", "5551234", "99999",
                                "12%3", "12_3", "1", "12345678"};
        // Known counts of the numbers without letters (the same on both back-ends).
        const QHash<QString, int> known{{"12345678", 2}, {"010", 2}, {"0101", 1}, {"5559876", 1}, {"5551234", 0},
                                        {"99999", 0},    {"12%3", 1}, {"12_3", 0},  {"9", 1},       {"34", 1}};
        TClientSaveRun given(typed);
        TClientSaveRun asked;
        for (const QString& t : typed) {
            const int stored = SameTelephoneCount(t, {});
            if (known.contains(t))
                QCOMPARE(stored, known.value(t));
            QCOMPARE(given.SameTelephoneCount(t, {}), stored);
            QCOMPARE(asked.SameTelephoneCount(t, {}), stored);
            QCOMPARE(given.SameTelephoneCount(t, QStringLiteral("C02")), SameTelephoneCount(t, QStringLiteral("C02")));
        }
        // The run's own clients join them.
        given.AddClient(QStringLiteral("NEW"), QStringLiteral(" 777 "));
        QCOMPARE(given.SameTelephoneCount(QStringLiteral("777"), {}), 1);
        QCOMPARE(given.SameTelephoneCount(QStringLiteral("777"), QStringLiteral("NEW")), 0);
        QCOMPARE(given.SavedWithTelephone(QStringLiteral("7")), QStringList{"NEW"});
        QVERIFY(given.SavedWithTelephone(QStringLiteral("139")).isEmpty());
    }

    // Each import reads the stored telephones afresh: a client another
    // workstation stored with a row's telephone after the first import is
    // listed by the second, with the first import's client.
    void telephoneStoredBetweenImports()
    {
        const QString first = Path(QStringLiteral("first.xlsx")), second = Path(QStringLiteral("second.xlsx"));
        WriteBook(first, {kHeader, {"K31", "甲", "13600000031"}});
        WriteBook(second, {kHeader, {"K32", "乙", "13600000031"}});
        auto other = m_db->OpenSecondLink(QStringLiteral("other"));
        TScopedMessageRecorder rec;
        auto window = OpenWindow();
        TImportUser user;
        user.Into = OpenAndStart(first);
        Import(user, kProject, window.get());
        QVERIFY(user.Listed.isEmpty());
        QSqlQuery q(other->Handle());
        QVERIFY(other->Exec(q, QStringLiteral("INSERT INTO QZ_SEE_CLIENT_TABLE (CLIENT_RECORD_ID, REGION_RECORD_ID, CLIENT_ID, "
                                               "CLIENT_PHONE, CLIENT_PHONE_NEW) VALUES ('OTHER', '001', 'K99', "
                                               "'13600000031', ' 13600000031 ')")));
        TImportUser again;
        again.Into = OpenAndStart(second);
        Import(again, kProject, window.get());
        QCOMPARE(again.Listed, (QList<QStringList>{{"K31", "K99"}}));
        QCOMPARE(Imported("CLIENT_ID"), (QStringList{"K31", "K32", "K99"}));
    }

    // Another workstation stores a client under a key the run has drawn
    // while the run waits at a question: the run's write fails as a whole,
    // its rows are not left in the list's cache, and the window stays open.
    void keyTakenMeanwhile()
    {
        const QString path = Path(QStringLiteral("taken.xlsx"));
        WriteBook(path, {kHeader, {"K21", "甲", "13600000021"}, {"K22", "乙", "13900000001"}});
        auto other = m_db->OpenSecondLink(QStringLiteral("other"));
        TScopedMessageRecorder rec;
        auto window = OpenWindow();
        TClientWindow& w = *window;
        TImportUser user;
        user.Into = OpenAndStart(path);
        user.SameTelephone = [&](TSelectShowSeeClientForm&) {
            // The first row is staged in the window's list by now.
            QString first;
            for (int r = 0; r < w->Query->RecordCount(); ++r) {
                const QString key = w->Query->RowText(r, w->Query->FieldByName(QStringLiteral("CLIENT_RECORD_ID")).Index());
                if (!key.startsWith(QLatin1Char('C')))
                    first = key;
            }
            [&] {
                QVERIFY(!first.isEmpty());
                QSqlQuery q(other->Handle());
                QVERIFY(other->Exec(q, QStringLiteral("INSERT INTO QZ_SEE_CLIENT_TABLE (CLIENT_RECORD_ID, REGION_RECORD_ID, "
                                                       "CLIENT_ID) VALUES (?, '002', 'OTHER')"),
                                    {first}));
            }();
            return int(mrOk);
        };
        Import(user, kProject, &w);
        QVERIFY(user.IntoLeftOpen);
        QCOMPARE(Imported("CLIENT_ID"), QStringList{"OTHER"});
        QVERIFY(!w->Query->UpdatesPending());
        QCOMPARE(w.Clients(), (QStringList{"C06", "C07", "C09", "C12"}));
        QVERIFY(!rec.Recorder.Texts().contains(QStringLiteral("客户资料导入完成")));
    }

    // The node deleted by another workstation while the import window was
    // open: the run is refused whole in the stale-row words, nothing is
    // written, and the window stays open.
    void intoANodeDeletedElsewhere()
    {
        const QString path = Path(QStringLiteral("gone.xlsx"));
        WriteBook(path, {kHeader, {"K21", "甲", "13600000021"}, {"K22", "乙", "13600000022"}});
        auto other = m_db->OpenSecondLink(QStringLiteral("other"));
        TScopedMessageRecorder rec;
        TImportUser user;
        user.Into = [&](TSelectClientExcelIntoForm& into) {
            QSqlQuery q(other->Handle());
            QVERIFY(other->Exec(q, QStringLiteral("DELETE FROM QZ_REGION_TABLE WHERE REGION_RECORD_ID = ?"), {kProject}));
            OpenAndStart(path)(into);
        };
        Import(user);
        QVERIFY(user.IntoLeftOpen);
        QCOMPARE(rec.Recorder.Texts(),
                 (QStringList{QStringLiteral("是否开始导入 ?"), QStringLiteral("该记录已被其它用户删除或在其它窗口被删除")}));
        QVERIFY(ImportedKeys().isEmpty());
    }

    // What is refused before anything is imported.
    void refusals_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("flags");
        QTest::addColumn<QString>("file"); // "" none chosen, "bad" unreadable, "empty" a header only
        QTest::addColumn<QString>("message");
        QTest::newRow("the root") << "G001" << "YYYYYYN" << "" << "必须选择一个房产项目节点";
        QTest::newRow("no add right") << "002" << "NYYYYYN" << "" << "有增加权限才能导入看房客户资料";
        QTest::newRow("no file") << "002" << "YYYYYYN" << "" << "必须选择要导入客户资料的Excel文件";
        QTest::newRow("unreadable") << "002" << "YYYYYYN" << "bad" << "";
        QTest::newRow("no rows") << "002" << "YYYYYYN" << "empty" << "Excel文件里没有客户资料";
    }
    void refusals()
    {
        QFETCH(QString, node);
        QFETCH(QString, flags);
        QFETCH(QString, file);
        QFETCH(QString, message);
        GrantWindow(*m_db, flags);
        QString path;
        if (file == QLatin1String("bad")) {
            path = Path(QStringLiteral("bad.xlsx"));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a workbook");
            f.close();
            message = ImportOpenFailedText(path);
        } else if (file == QLatin1String("empty")) {
            path = Path(QStringLiteral("empty.xlsx"));
            WriteBook(path, {kHeader});
        }
        TScopedMessageRecorder rec;
        TImportUser user;
        user.Into = [&](TSelectClientExcelIntoForm& w) {
            if (!path.isEmpty())
                w.OpenWorkbook(path);
            w.Button_ok->click();
        };
        Import(user, node);
        QCOMPARE(rec.Recorder.Texts().value(0), message);
        QVERIFY(!user.Titles.contains(QStringLiteral("EXCEL导入字段设置窗口")));
        QVERIFY(ImportedKeys().isEmpty());
    }

    // No to "是否开始导入" keeps the window open with its workbook; the
    // mapping offers the layout's columns but CLIENT_REGION_NAME.
    void answeredNo()
    {
        Exec(QStringLiteral("INSERT INTO SYS_CLIENT_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, FIELD_ORDER) "
                            "VALUES ('CLIENT_REGION_NAME', '客户区域', 'String', 30)"));
        const QString path = Path(QStringLiteral("no.xlsx"));
        WriteBook(path, {kHeader, {"K21", "甲"}});
        TScopedMessageRecorder rec;
        rec.Recorder.Answers = {false};
        QStringList offered;
        TImportUser user;
        user.Into = OpenAndStart(path);
        user.Mapping = [&](TSelectClientExcelFieldForm& m) {
            for (int k = 0; k < m.QZComboBox2->count(); ++k)
                offered << m.QZComboBox2->itemText(k);
            m.Button_ok->click();
        };
        Import(user);
        QVERIFY(user.IntoLeftOpen);
        QCOMPARE(offered.size(), int(DefaultClientFields().size()));
        QVERIFY(!offered.contains(QStringLiteral("客户区域")));
        QCOMPARE(rec.Recorder.Texts(), QStringList{"是否开始导入 ?"});
        QVERIFY(ImportedKeys().isEmpty());
    }

    // Keys of a workstation with a two-digit number: a thousand within one
    // second are distinct and fit CLIENT_RECORD_ID; a stamp a stored key
    // already has is passed over.
    void keysOfWorkstation12()
    {
        SessionComputerID = QStringLiteral("12");
        SetServerClock([] { return QDateTime(QDate(2024, 3, 5), QTime(10, 0)); });
        auto reset = qScopeGuard([] { SetServerClock({}); });
        Exec(QStringLiteral("INSERT INTO QZ_SEE_CLIENT_TABLE (CLIENT_RECORD_ID, REGION_RECORD_ID, CLIENT_ID) VALUES "
                            "('12240305100000', '002', 'K99')"));
        TQZQuery target;
        target.SetDatabaseName(kDataBaseAlias);
        TBulkRecordKeys keys(target, QStringLiteral("QZ_SEE_CLIENT_TABLE"), QStringLiteral("CLIENT_RECORD_ID"),
                             SessionComputerID);
        QSet<QString> seen;
        for (int k = 0; k < 1000; ++k) {
            const QString key = keys.Next();
            QVERIFY2(key.size() <= 16, qPrintable(key));
            QVERIFY(!key.startsWith(QStringLiteral("12240305100000")));
            seen.insert(key);
        }
        QCOMPARE(seen.size(), 1000);
        QVERIFY(seen.contains(QStringLiteral("122403051000010")));
        QVERIFY(seen.contains(QStringLiteral("1224030510000199")));
        QVERIFY(seen.contains(QStringLiteral("1224030510001099")));
    }

    // The window by its keys, opened from the viewing-client window's batch
    // import: the focus in the file box, the workbook chosen in the file
    // dialog, then Tab from the sheet's preview on to 开始导入 and 关闭;
    // Space on 关闭 closes the window and imports nothing.
    void theWindowByKeys()
    {
        const QString path = Path(QStringLiteral("keys.xlsx"));
        WriteBook(path, {kHeader, {"K21", "甲", "13800000021"}});
        TScopedMessageRecorder rec;
        auto window = OpenWindow();
        window->Select(kProject);
        QStringList walked;
        bool sheetShown = false;
        int result = -1;
        TScopedModalRunner runner([&](QDialog& d) -> int {
            auto* into = qobject_cast<TSelectClientExcelIntoForm*>(&d);
            if (!into)
                return int(mrCancel);
            result = ExecAnsweredByKeys(d, [&] {
                walked = WalkImportWindowByKeys(*into, path);
                sheetShown = into->SheetOpen() && into->GridPlace->currentWidget() == into->DBGrid1;
                PressKey(Qt::Key_Tab, Qt::ShiftModifier);
                PressKey(Qt::Key_Space);
            });
            return result;
        });
        (*window)->BatchImportClients();
        QCOMPARE(walked, (QStringList{"QZComboEdit1", "QZComboEdit1", "DBGrid1", "Button_ok", "Button_Close", "QZComboEdit1"}));
        QVERIFY(sheetShown);
        QCOMPARE(result, int(mrCancel));
        QVERIFY2(rec.Recorder.Shown.isEmpty(), qPrintable(rec.Recorder.LastText()));
        QVERIFY(ImportedKeys().isEmpty());
    }

    // Both windows as a user sees them.
    void screens()
    {
        const QString path = Path(QStringLiteral("screen.xlsx"));
        WriteBook(path, {kHeader, {"K21", "王一", "13800000021", "2024-03-01", "一般"}, {"K22", "王二"}});
        TImportUser user;
        const QString folder = ScreenshotFolder();
        user.Into = [&](TSelectClientExcelIntoForm& w) {
            QCOMPARE(w.size(), QSize(880, 480));
            QVERIFY(w.Label56->text().startsWith(QStringLiteral("选择记录客户资料的Excel文件(为防止导入错误")));
            QVERIFY(w.Label56->alignment() & Qt::AlignRight);
            QCOMPARE(w.Button_ok->text(), QStringLiteral("开始导入"));
            QCOMPARE(w.Button_Close->text(), QStringLiteral("关闭"));
            QVERIFY(w.Button_ok->x() < w.Button_Close->x());
            QVERIFY(w.ProgressBar1->y() > w.GridPlace->y() && w.Button_ok->y() > w.ProgressBar1->y());
            QCOMPARE(w.GridPlace->currentWidget(), w.DBGridShow);
            // The empty placeholder shows no column names of its work table.
            QVERIFY(w.DBGridShow->model()->columnCount() > 0);
            for (int c = 0; c < w.DBGridShow->model()->columnCount(); ++c)
                QCOMPARE(w.DBGridShow->model()->headerData(c, Qt::Horizontal).toString().trimmed(), QString());
            w.OpenWorkbook(path);
            QCOMPARE(w.GridPlace->currentWidget(), w.DBGrid1);
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QVERIFY(w.grab().save(QDir(folder).filePath(QStringLiteral("clientimport-window.png"))));
            TSelectClientExcelFieldForm m;
            TQZQuery layout, pairs;
            layout.SetDatabaseName(kDataBaseAlias);
            pairs.SetDatabaseName(kDataBaseAlias);
            layout.SetSQL(ClientExcelImport().LayoutSql);
            layout.OpenData();
            m.FieldQuery = &layout;
            m.MapQuery = &pairs;
            m.SheetTable = &w.Sheet();
            m.show();
            QVERIFY(QTest::qWaitForWindowExposed(&m));
            QCOMPARE(m.windowTitle(), QStringLiteral("EXCEL导入字段设置窗口"));
            QCOMPARE(m.Label1->text(), QStringLiteral("EXCEL字段"));
            QCOMPARE(m.Label2->text(), QStringLiteral("客户字段"));
            QCOMPARE(m.QZListBox2->count(), 5);
            QCOMPARE(m.QZListBox2->item(0)->text(), QStringLiteral("客户编号"));
            QCOMPARE(m.Label3->text(), QStringLiteral("注意: 客户的日期字段只能导入Excel 里的日期资料,数据字段只能导入Excel 里"));
            QCOMPARE(m.Button_Right1->toolTip(), QStringLiteral("增加导入字段"));
            QCOMPARE(m.SpeedButton1->toolTip(), QStringLiteral("删除导入字段"));
            QVERIFY(m.grab().save(QDir(folder).filePath(QStringLiteral("clientimport-mapping.png"))));
            // Esc closes the mapping without storing.
            QTest::keyClick(&m, Qt::Key_Escape);
            QVERIFY(!m.isVisible());
            QCOMPARE(m.result(), int(mrCancel));
        };
        Import(user);
        QVERIFY(user.IntoLeftOpen);
    }
};

QTEST_MAIN(TestClientImport)
#include "tst_clientimport.moc"
