// QZ_DB_TEST: the choose-and-print window: the slot's templates, printing
// and previewing them over the caller's list (which keeps its row), the
// designer opened by name for adding and changing, deleting, the whole-page
// switch, the workbook export, and every refusal in the window's words.
#include "QZFormRegistry.h"
#include "QZIdTableUnit.h"
#include "QZMessageService.h"
#include "QZModalRunner.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"
#include "QZTestPdf.h"
#include "QZTestPictures.h"
#include "QZTestSession.h"
#include "QZTestWorkbook.h"
#include "ReportDefaultsUnit.h"
#include "ReportFixtures.h"
#include "ReportFormsUnit.h"
#include "ReportPreviewUnit.h"
#include "ReportStoreUnit.h"
#include "SelectItemFormUnit.h"
#include "SelectPrintTableFormUnit.h"
#include "TemplateFormsUnit.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The slot and body table that Request uses by default. The default templates hold one entry for
// this slot, 200700000006, which the refusal rows alter by its id.
const QString kSlot = QStringLiteral("SellRoomMoneyForm");
const QString kTable = QStringLiteral("SYS_PRINT_ROOM_MONEY_TABLE");

// The query helper returns a double, so counts are compared with 0.0 and 1.0.
double Count(const QString& sql) { return GetSQLFloat(kDataBaseAlias, sql); }

// The receipts of the money-received list, five of them, amounts r × 100.
void CreateReceipts(TQZTestDb& db)
{
    db.Exec(QStringLiteral("CREATE TABLE RECEIPTS (NO INTEGER NOT NULL PRIMARY KEY, PAY_ROOM_DATE VARCHAR(10), "
                           "ROOM_ADD VARCHAR(40), CLIENT_NAME VARCHAR(20), PAY_TYPE VARCHAR(20), PAY_ROOM_NAME VARCHAR(20), "
                           "PAY_ROOM_MONEY NUMERIC(12,2), OWE_ROOM_MONEY NUMERIC(12,2), PAY_ROOM_ID VARCHAR(10), "
                           "PAY_EMPLOYEE_NAME VARCHAR(20), NOTE VARCHAR(20))"));
    // The first arg replaces every %1 and the second the amount. For r = 3 the row is dated
    // 2024-03-03, stands at 晴川花园1-3 and pays 300. The five amounts add up to 1500, the total
    // looked for in the master-detail print. The date pattern holds only while r has one digit.
    for (int r = 1; r <= 5; ++r)
        db.Exec(QStringLiteral("INSERT INTO RECEIPTS VALUES (%1, '2024-03-0%1', '晴川花园1-%1', '客户%1', '首付款', '房款', "
                               "%2, 0, 'R%1', '李四', '备注%1')")
                    .arg(r)
                    .arg(r * 100));
}

// Stores each default template in two places: its name row, which the window lists, and its body
// in the table the template names. Tests that delete one of the two depend on this split.
void InsertDefaults(TQZTestDb& db)
{
    for (const TDefaultTemplate& t : DefaultTemplates())
        InsertTemplate(db.Link(), {t.PrintIndex, t.PrintName, t.PrintType, t.PrintId}, t.BodyTable,
                       DefaultTemplateBody(t.PrintId));
}

// Joins the text lines of all pages, so a check finds a text whatever page it fell on. A text that
// the PDF breaks over two lines would not be found by contains.
QString PdfText(const QString& file)
{
    QStringList lines;
    for (const QStringList& page : PdfTextPages(file))
        lines << page;
    // (the PDF's text may name some characters by their radicals' code points)
    return lines.join(QLatin1Char('\n')).normalized(QString::NormalizationForm_KC);
}

} // namespace

class TestSelectPrintTable : public QObject {
    Q_OBJECT
    std::unique_ptr<TQZTestDb> m_db;
    // Held by pointer so that a test can swap the printer while its window is open, as the row
    // without a printer does.
    std::unique_ptr<TScopedPrinterService> m_printer;
    // The caller's list. The requests, and in one test the registry of named data sets, hold plain
    // pointers to it, so it must outlive the windows a test opens.
    std::unique_ptr<TQZDataSet> m_list;
    QTemporaryDir m_dir;
    // A choice dialog adds a second entry with its title and options, and a preview adds one with
    // its page count, so tests compare pairs of entries.
    QStringList m_modal;       // the dialogs run, by class
    int m_kindChoice = 0;      // the kind dialog's answer (0: closed)
    QString m_saveAs;          // the file the save dialog chooses

    // The same path serves all tests. Whether the file exists tells if something was printed,
    // which is why init removes it.
    QString Pdf() const { return m_dir.filePath(QStringLiteral("print.pdf")); }

    // Builds a request that tests then adjust. The two field lists differ on purpose in length,
    // two entries against one, and in data set, M against D, so a test can tell which one reached
    // the designer.
    TSelectPrintTableInput Request(const QString& slot = kSlot)
    {
        TSelectPrintTableInput in;
        in.PrintIndex = slot;
        in.TemplateTable = kTable;
        in.TemplateKind = 1;
        in.PrintFields = {{"ROOM_ADD", "房产位置", "M", true, true}, {"PAY_ROOM_MONEY", "付款金额", "M", true, true}};
        in.MasterDetailPrintFields = {{"PAY_ROOM_MONEY", "付款金额", "D", false, true}};
        // The part before the comma is the letter used by the template's references; the part
        // after it is a name that the test has to register when it wants that data set found.
        in.MasterDataSetRef = QStringLiteral("M,TestForm.Receipts");
        in.DefaultDataSet = m_list.get();
        return in;
    }

    // The window shown (not modally) on the request.
    TQZOpenedForm Open(const TSelectPrintTableInput& in)
    {
        TQZOpenedForm form = CreateFormWithInput(in, nullptr);
        form->show();
        return form;
    }
    // The cast gives null for another class of form and the result is dereferenced at once, so
    // pass only forms made by Open.
    static TSelectPrintTableForm& Window(const TQZOpenedForm& form)
    {
        return *qobject_cast<TSelectPrintTableForm*>(form.get());
    }

private slots:
    void initTestCase()
    {
        QZ_REQUIRE_BACKEND();
        RegisterTemplateForms();
    }
    // Qt Test runs this before each test function and before each data row, so nothing a row
    // changes in the database reaches the next one.
    void init()
    {
        m_db = FreshSessionDb();
        // The printed template shows this name, and printsTheDefaultOverTheList looks for it in
        // the PDF.
        SessionCompanyName = QStringLiteral("晴川置业");
        CreateReceipts(*m_db);
        m_list = std::make_unique<TQZDataSet>();
        m_list->SetSQL(QStringLiteral("SELECT * FROM RECEIPTS ORDER BY NO"));
        m_list->Open();
        // Row 3 of 5 is neither the first nor the last, so a print that leaves the list at either
        // end is noticed.
        m_list->SetRecNo(3);
        m_printer = std::make_unique<TScopedPrinterService>(std::make_unique<TPdfPrinterService>(Pdf()));
        // A file left by an earlier test would make the checks for a missing PDF fail and those
        // for a present one pass for no reason.
        QFile::remove(Pdf());
        m_modal.clear();
        m_kindChoice = 0;
        m_saveAs.clear();
        // Stands in for running dialogs modally, which would block the test until somebody
        // answered. It notes the class of each dialog first, so even a rejected one leaves a
        // trace.
        SetModalRunner([this](QDialog& d) {
            m_modal << QString::fromLatin1(d.metaObject()->className());
            if (auto* choice = qobject_cast<TSelectItemQueryForm*>(&d)) {
                m_modal << choice->windowTitle() + QLatin1Char(':') + choice->RadioGroup->Items().join(QLatin1Char('/'));
                if (m_kindChoice == 0)
                    return int(QDialog::Rejected);
                // Answers count from 1 because 0 means closed, while the group counts from 0: the
                // answer 2 selects index 1.
                choice->RadioGroup->SetItemIndex(m_kindChoice - 1);
                // Clicking the button lets the dialog set its own result, so its handler is tested
                // along with the window's.
                choice->Button_ok->click();
                return choice->result();
            }
            if (auto* save = qobject_cast<QFileDialog*>(&d)) {
                if (m_saveAs.isEmpty())
                    return int(QDialog::Rejected);
                // Accepting without showing the dialog is enough, since the file name has been set
                // on it beforehand.
                save->selectFile(m_saveAs);
                return int(QDialog::Accepted);
            }
            // A preview is only counted, then falls through to the rejected result below.
            if (auto* preview = qobject_cast<TPreviewForm*>(&d))
                m_modal << QStringLiteral("pages %1").arg(preview->PageCount());
            return int(QDialog::Rejected);
        });
    }
    // Runs after a failed check too, so the shared settings are cleared here and not at the end of
    // the single tests.
    void cleanup()
    {
        // The runner captures this test object and must not stay installed after the test.
        SetModalRunner(nullptr);
        // The registry holds a plain pointer, so the names are cleared before the list behind them
        // is destroyed.
        RegisterNamedDataSet(QStringLiteral("TestForm.Receipts"), nullptr);
        RegisterNamedDataSet(QStringLiteral("TestForm.Room"), nullptr);
        m_printer.reset();
        m_list.reset();
        // The database goes last, because the list reads from it.
        m_db.reset();
    }

    // A slot without templates: print, preview, change and delete refuse
    // with their own words; adding opens the designer on the slot.
    void anEmptySlot()
    {
        // Catches requests for the designer, so no real designer opens and the tests can read what
        // the window passed on.
        TScopedFormStandIn<TReportDesignInput> designer;
        TScopedMessageRecorder messages;
        TQZOpenedForm form = Open(Request());
        TSelectPrintTableForm& w = Window(form);
        QCOMPARE(w.RadioGroup->Count(), 0);
        const QList<QPair<QPushButton*, QString>> refusals = {
            {w.Button_Print, QStringLiteral("没有报表模版记录,不能打印报表")},
            {w.Button_Pre, QStringLiteral("没有报表模版记录,不能预览报表")},
            {w.button_Edit, QStringLiteral("没有报表模版记录,不能修改报表模版")},
            {w.Button_Delete, QStringLiteral("没有报表模版记录,不能删除报表模版")}};
        for (const auto& [button, text] : refusals) {
            // Emptied before each click, so the comparison proves that the button gave exactly one
            // message and not one left from the button before.
            messages.Recorder.Clear();
            button->click();
            QCOMPARE(messages.Recorder.Texts(), QStringList{text});
        }
        QVERIFY(designer.Inputs().isEmpty());
        QVERIFY(!QFile::exists(Pdf()));

        // The request carries no kind captions, so no choice is asked and kind 1 leads straight to
        // type M.
        w.button_Add->click();
        QCOMPARE(designer.Inputs().size(), 1);
        const TReportDesignInput& d = designer.Last();
        QCOMPARE(d.PrintIndex, kSlot);
        QCOMPARE(d.PrintType, QStringLiteral("M"));
        QCOMPARE(d.TemplateTable, kTable);
        // Two fields mean that the single-table list was passed; the master-detail list has one.
        QCOMPARE(d.PrintFields.size(), size_t(2));
        QCOMPARE(d.DataSet.data(), m_list.get());
        QCOMPARE(d.MasterDataSetRef, QStringLiteral("M,TestForm.Receipts"));
        // A new template has no id yet; the edit request in designerRequests carries one.
        QVERIFY(d.PrintId.isEmpty());
        QVERIFY(designer.Owners().last().isNull()); // the designer is a window of its own
    }

    // "SellRoomMoneyForm" prints "房产销售收款资料" over the caller's list;
    // the list stands on its row afterwards and follows its controls again
    // once the window is gone.
    void printsTheDefaultOverTheList()
    {
        InsertDefaults(*m_db);
        // Makes the name in the request's master reference lead to the same list that the request
        // passes as its default data set.
        RegisterNamedDataSet(QStringLiteral("TestForm.Receipts"), m_list.get());
        TScopedMessageRecorder messages;
        {
            // The inner block ends the window's life before the last check, which needs the window
            // destroyed and not merely closed.
            TQZOpenedForm form = Open(Request());
            TSelectPrintTableForm& w = Window(form);
            QCOMPARE(w.RadioGroup->Items(), QStringList{QStringLiteral("房产销售收款资料")});
            QCOMPARE(w.RadioGroup->ItemIndex(), 0);
            // While the window is open the list's controls are held, so the user does not see the
            // rows run past during a print.
            QVERIFY(m_list->ControlsDisabled());
            w.Button_Print->click();
            QVERIFY(messages.Recorder.Shown.isEmpty());
            // Printing walks through the list, so the row has to be put back afterwards; the
            // preview is held to the same rule below.
            QCOMPARE(m_list->RecNo(), 3);
            const QString text = PdfText(Pdf());
            QVERIFY(text.contains(QStringLiteral("房产销售收款资料")));
            QVERIFY(text.contains(QStringLiteral("晴川置业")));
            QVERIFY(text.contains(QStringLiteral("晴川花园1-5")));
            QVERIFY(text.contains(QStringLiteral("1,500.00")) || text.contains(QStringLiteral("500.00")));
            QVERIFY(w.isVisible()); // the window stays open

            w.Button_Pre->click();
            // The runner rejected the preview after noting its pages; five receipts fit on one.
            QCOMPARE(m_modal, (QStringList{QStringLiteral("TPreviewForm"), QStringLiteral("pages 1")}));
            QCOMPARE(m_list->RecNo(), 3);
        }
        QVERIFY(!m_list->ControlsDisabled());
    }

    // F11 and Esc print, F12 closes with the cancel result.
    void keys()
    {
        InsertDefaults(*m_db);
        TScopedMessageRecorder messages;
        for (const Qt::Key key : {Qt::Key_F11, Qt::Key_Escape}) {
            // Without this the file printed by F11 would satisfy the check for Esc.
            QFile::remove(Pdf());
            TQZOpenedForm form = Open(Request());
            TSelectPrintTableForm& w = Window(form);
            // The key goes to a radio button, not to the window, because the shortcut must work
            // wherever the focus is.
            QTest::keyClick(w.RadioGroup->Button(0), key);
            QVERIFY2(QFile::exists(Pdf()), qPrintable(QKeySequence(key).toString()));
            QVERIFY(w.isVisible());
        }
        TQZOpenedForm form = Open(Request());
        TSelectPrintTableForm& w = Window(form);
        // Sent to the delete button to show that F12 closes the window from there and does not set
        // off the button.
        QTest::keyClick(w.Button_Delete, Qt::Key_F12);
        QCOMPARE(w.result(), mrCancel);
        QVERIFY(!w.isVisible());
    }

    // A master-detail template: the master's fields from the data set the
    // request names, the detail lines from the caller's list.
    void aMasterDetailTemplate()
    {
        InsertDefaults(*m_db);
        m_db->Exec(QStringLiteral("CREATE TABLE ROOM (ROOM_ADD VARCHAR(40), CLIENT_NAME VARCHAR(20), REAL_ROOM_SUM_MONEY NUMERIC(12,2))"));
        m_db->Exec(QStringLiteral("INSERT INTO ROOM VALUES ('晴川花园8-808', '王五', 880000)"));
        // Declared before the form, so it is destroyed after it and the window never holds a dead
        // data set.
        TQZDataSet room;
        room.SetSQL(QStringLiteral("SELECT * FROM ROOM"));
        RegisterNamedDataSet(QStringLiteral("TestForm.Room"), &room);
        // The slot, the body table, the kind and the master reference change together, since a
        // master-detail template needs all four to match. The detail lines still come from
        // DefaultDataSet, which stays m_list.
        TSelectPrintTableInput in = Request(QStringLiteral("EditRoomPayForm"));
        in.TemplateTable = QStringLiteral("SYS_PRINT_MONEY_TABLE");
        in.TemplateKind = 2;
        in.MasterDataSetRef = QStringLiteral("M,TestForm.Room");
        TScopedMessageRecorder messages;
        TQZOpenedForm form = Open(in);
        TSelectPrintTableForm& w = Window(form);
        QCOMPARE(w.RadioGroup->Count(), 2);
        // The slot holds two templates and the first would be printed otherwise. Looking the title
        // up keeps the test free of their order; an unknown title would give -1 and select
        // nothing.
        w.RadioGroup->SetItemIndex(w.RadioGroup->Items().indexOf(QStringLiteral("房产销售收款资料")));
        w.Button_Print->click();
        QVERIFY2(messages.Recorder.Shown.isEmpty(), qPrintable(messages.Recorder.LastText()));
        const QString text = PdfText(Pdf());
        // This address and the amount below stand only in ROOM, so they prove that the master's
        // fields did not come from the receipts.
        QVERIFY(text.contains(QStringLiteral("晴川花园8-808")));
        QVERIFY(text.contains(QStringLiteral("880,000.00")));
        // The first and the last receipt are checked, so a print that skips either end of the list
        // fails.
        QVERIFY(text.contains(QStringLiteral("2024-03-01")) && text.contains(QStringLiteral("2024-03-05")));
        QVERIFY(text.contains(QStringLiteral("1,500.00"))); // the receipts' total
    }

    // The first column is a key that the test body turns into a change of state, so a new row
    // needs a branch there as well. The second is the one message expected.
    void refusals_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("message");
        QTest::newRow("no printer") << "no printer" << QStringLiteral("未安装打印机");
        QTest::newRow("body missing") << "body missing" << QStringLiteral("数据库里没有找到报表模版文件");
        QTest::newRow("unknown kind") << "unknown kind" << QStringLiteral("没有打印字段列表");
        QTest::newRow("deleted elsewhere") << "deleted elsewhere" << QStringLiteral("没有找到报表模版,不能打印报表");
        QTest::newRow("nothing chosen") << "nothing chosen" << QStringLiteral("请选择要打印的报表模版");
        QTest::newRow("no template stream") << "no stream" << QStringLiteral("格式不正确...");
    }

    // What stops a print, each with its message and nothing printed.
    void refusals()
    {
        QFETCH(QString, setup);
        QFETCH(QString, message);
        InsertDefaults(*m_db);
        // Opened before the change is made, so the template is already listed when its row or body
        // is altered. The checks must therefore happen at the click and not only when the list is
        // filled.
        TQZOpenedForm form = Open(Request());
        TSelectPrintTableForm& w = Window(form);
        if (setup == QLatin1String("no printer"))
            m_printer = std::make_unique<TScopedPrinterService>(std::make_unique<TNoPrinterService>());
        else if (setup == QLatin1String("body missing"))
            m_db->Exec(QStringLiteral("DELETE FROM SYS_PRINT_ROOM_MONEY_TABLE WHERE PRINT_ID = '200700000006'"));
        else if (setup == QLatin1String("unknown kind"))
            m_db->Exec(QStringLiteral("UPDATE SYS_PRINT_NAME_TABLE SET PRINT_TYPE = 'X' WHERE PRINT_ID = '200700000006'"));
        else if (setup == QLatin1String("deleted elsewhere"))
            m_db->Exec(QStringLiteral("DELETE FROM SYS_PRINT_NAME_TABLE WHERE PRINT_ID = '200700000006'"));
        else if (setup == QLatin1String("nothing chosen"))
            w.RadioGroup->SetItemIndex(-1);
        else if (setup == QLatin1String("no stream"))
            QVERIFY(TTemplateStore(nullptr, kSlot, kTable).SaveBody(QStringLiteral("200700000006"), "not a template"));
        // Starts after the change, so only messages raised by the click are compared.
        TScopedMessageRecorder messages;
        w.Button_Print->click();
        QCOMPARE(messages.Recorder.Texts(), QStringList{message});
        QVERIFY(!QFile::exists(Pdf()));
        // A refused print must not move the caller's list either.
        QCOMPARE(m_list->RecNo(), 3);
        // a template deleted elsewhere leaves the list
        QCOMPARE(w.RadioGroup->Count(), setup == QLatin1String("deleted elsewhere") ? 0 : 1);
    }

    // Without a slot the window says so and lists nothing.
    void noSlot()
    {
        TScopedFormStandIn<TReportDesignInput> designer;
        // Created before the window, because the message about the missing slot comes while the
        // window opens.
        TScopedMessageRecorder messages;
        TQZOpenedForm form = Open(Request(QString()));
        TSelectPrintTableForm& w = Window(form);
        QCOMPARE(messages.Recorder.Texts(), QStringList{QStringLiteral("没有GPRINT_INDEX")});
        QCOMPARE(w.RadioGroup->Count(), 0);
        // Without a slot a new template would belong nowhere, so the designer must not be asked
        // for.
        w.button_Add->click();
        QVERIFY(designer.Inputs().isEmpty());
        w.Button_Print->click();
        // Only the last text is compared, since the recorder still holds the message from the
        // opening.
        QCOMPARE(messages.Recorder.LastText(), QStringLiteral("没有报表模版记录,不能打印报表"));
    }

    // "删除报表" asks first; the row goes, its body stays.
    void deletesARow()
    {
        InsertDefaults(*m_db);
        TQZOpenedForm form = Open(Request(QStringLiteral("EditRoomPayForm")));
        TSelectPrintTableForm& w = Window(form);
        QCOMPARE(w.RadioGroup->Items(), (QStringList{QStringLiteral("房产销售收款单据"), QStringLiteral("房产销售收款资料")}));
        TScopedMessageRecorder messages;
        // The answers are used in order: the first click is told no and must leave both templates,
        // the second is told yes and removes the selected one.
        messages.Recorder.Answers = {false, true};
        w.Button_Delete->click();
        QCOMPARE(w.RadioGroup->Count(), 2);
        w.Button_Delete->click();
        QCOMPARE(messages.Recorder.Texts(), QStringList(2, QStringLiteral("请确认是否删除 ?")));
        // The window refreshes its own list after the deletion, without being opened again.
        QCOMPARE(w.RadioGroup->Items(), QStringList{QStringLiteral("房产销售收款资料")});
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM SYS_PRINT_NAME_TABLE WHERE PRINT_ID = '200700000102'")), 0.0);
        // The same id is still found in the body table, so the deletion touches the name row
        // alone.
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM SYS_PRINT_MONEY_TABLE WHERE PRINT_ID = '200700000102'")), 1.0);
    }

    // With a caption for each kind "新增报表" asks which; "修改报表" opens the
    // chosen template with its kind's fields and no data set.
    void designerRequests()
    {
        InsertDefaults(*m_db);
        TScopedFormStandIn<TReportDesignInput> designer;
        TSelectPrintTableInput in = Request(QStringLiteral("EditRoomPayForm"));
        in.TemplateTable = QStringLiteral("SYS_PRINT_MONEY_TABLE");
        // Both captions together bring up the question; anEmptySlot sets neither and goes straight
        // to the designer.
        in.KindCaption = QStringLiteral("单表报表模版");
        in.SecondKindCaption = QStringLiteral("主从表报表模版");
        TQZOpenedForm form = Open(in);
        TSelectPrintTableForm& w = Window(form);
        // m_kindChoice is still 0 from init, so the runner rejects the dialog.
        w.button_Add->click(); // the choice closed: nothing opens
        QVERIFY(designer.Inputs().isEmpty());
        QCOMPARE(m_modal.mid(0, 2), (QStringList{QStringLiteral("TSelectItemQueryForm"),
                                                 QStringLiteral("设置选择窗口:单表报表模版/主从表报表模版")}));
        // The second option stands for the master-detail kind, so the request must carry type MD,
        // the second caption and the field list of data set D.
        m_kindChoice = 2;
        w.button_Add->click();
        QCOMPARE(designer.Inputs().size(), 1);
        QCOMPARE(designer.Last().PrintType, QStringLiteral("MD"));
        QCOMPARE(designer.Last().KindCaption, QStringLiteral("主从表报表模版"));
        QCOMPARE(designer.Last().PrintFields.front().DataSetName, QStringLiteral("D"));
        QVERIFY(designer.Last().DataSet.isNull());

        w.RadioGroup->SetItemIndex(w.RadioGroup->Items().indexOf(QStringLiteral("房产销售收款资料")));
        w.button_Edit->click();
        QCOMPARE(designer.Inputs().size(), 2);
        QCOMPARE(designer.Last().PrintId, QStringLiteral("200700000002"));
        QCOMPARE(designer.Last().PrintName, QStringLiteral("房产销售收款资料"));
        QCOMPARE(designer.Last().PrintType, QStringLiteral("MD"));
        // One field again means the master-detail list. Here the stored type of the template
        // decides it, as nobody was asked for a kind.
        QCOMPARE(designer.Last().PrintFields.size(), size_t(1));
        QVERIFY(designer.Last().DataSet.isNull());
        // a template of another kind is not opened
        m_db->Exec(QStringLiteral("UPDATE SYS_PRINT_NAME_TABLE SET PRINT_TYPE = 'X' WHERE PRINT_ID = '200700000102'"));
        // The title is still in the window, as the list was filled before the update. The stored
        // type is now neither M nor MD, so the number of designer requests stays at 2.
        w.RadioGroup->SetItemIndex(w.RadioGroup->Items().indexOf(QStringLiteral("房产销售收款单据")));
        w.button_Edit->click();
        QCOMPARE(designer.Inputs().size(), 2);
    }

    // Ten templates are all listed; an eleventh is refused.
    void aFullSlot()
    {
        TScopedFormStandIn<TReportDesignInput> designer;
        // Only name rows are inserted, without bodies, because listing and counting templates
        // needs nothing more.
        for (int i = 0; i < kMaxSlotTemplates; ++i)
            m_db->Exec(QStringLiteral("INSERT INTO SYS_PRINT_NAME_TABLE (PRINT_INDEX, PRINT_NAME, PRINT_TYPE, PRINT_ID) "
                                      "VALUES ('%1', '报表%2', 'M', 'ID%2')")
                           .arg(kSlot)
                           .arg(i));
        TQZOpenedForm form = Open(Request());
        TSelectPrintTableForm& w = Window(form);
        // The positions checked below are reliable only once the window has been shown and laid
        // out.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.grab().save(QDir(ScreenshotFolder()).filePath(QStringLiteral("select-print-table-full.png"))));
        QCOMPARE(w.RadioGroup->Count(), 10);
        // two columns of five, every title inside the group
        for (int i = 0; i < 10; ++i) {
            QAbstractButton* b = w.RadioGroup->Button(i);
            QVERIFY(w.RadioGroup->rect().contains(b->geometry()));
            // Buttons 0 to 4 belong in the left half and 5 to 9 in the right, so the list runs
            // down the first column before it starts the second.
            QCOMPARE(b->x() > w.RadioGroup->width() / 2, i >= 5);
        }
        TScopedMessageRecorder messages;
        w.button_Add->click();
        QCOMPARE(messages.Recorder.Texts(), QStringList{QStringLiteral("不能超过10个报表")});
        QVERIFY(designer.Inputs().isEmpty());
    }

    // One switch for everybody: stored at each click, shown at each opening.
    void wholePageSwitch()
    {
        // Set before the opening, because the box takes its state from the stored value when the
        // window is created.
        SaveAutoID(kIdWholePagePrint, QStringLiteral("是"));
        TQZOpenedForm form = Open(Request());
        TSelectPrintTableForm& w = Window(form);
        QVERIFY(w.CheckBox1->isChecked());
        w.CheckBox1->click();
        QCOMPARE(GetAutoIDValue(kIdWholePagePrint), QStringLiteral("否"));
        // The first window still exists, so the box in the new one can only be right if it was
        // read from the database.
        TQZOpenedForm again = Open(Request());
        QVERIFY(!Window(again).CheckBox1->isChecked());
        Window(again).CheckBox1->click();
        QCOMPARE(GetAutoIDValue(kIdWholePagePrint), QStringLiteral("是"));
    }

    // The switch decides whether the request names columns of its own or leaves the list empty.
    void exports_data()
    {
        QTest::addColumn<bool>("ownColumns");
        QTest::newRow("the caller's columns") << true;
        QTest::newRow("the print fields") << false;
    }

    // The export writes the caller's list under the caption row; without
    // columns of its own it takes the print fields.
    void exports()
    {
        QFETCH(bool, ownColumns);
        TSelectPrintTableInput in = Request();
        in.ExcelEnabled = true;
        // The data set to export is a field of its own, apart from the one used for printing; here
        // both are m_list.
        in.ExcelDataSet = m_list.get();
        in.ExcelReportName = QStringLiteral("房产销售收款资料");
        if (ownColumns)
            in.ExcelColumns = {{QStringLiteral("PAY_ROOM_ID"), {}, QStringLiteral("票据编号")}};
        TQZOpenedForm form = Open(in);
        TSelectPrintTableForm& w = Window(form);
        QVERIFY(w.Button_Excel->isVisible());
        // Handed to the save dialog by the runner. Left empty, the dialog would be rejected and no
        // workbook written.
        m_saveAs = m_dir.filePath(QStringLiteral("out.xlsx"));
        TScopedMessageRecorder messages;
        w.Button_Excel->click();
        const TReadWorkbook book = ReadWorkbookFile(m_saveAs);
        QVERIFY(book.Ok);
        // The export puts a column of running numbers first, so the requested columns start at
        // index 1.
        QCOMPARE(book.At(0, 0).Value, QStringLiteral("序号"));
        if (ownColumns) {
            QCOMPARE(book.At(0, 1).Value, QStringLiteral("票据编号"));
            // Row 0 holds the captions, so receipt n stands in row n and the fifth is R5.
            QCOMPARE(book.At(5, 1).Value, QStringLiteral("R5"));
        } else {
            QCOMPARE(book.At(0, 1).Value, QStringLiteral("房产位置"));
            QCOMPARE(book.At(0, 2).Value, QStringLiteral("付款金额"));
            // The export starts at the first receipt although the list stands on the third, and
            // the last check shows that it returns there.
            QCOMPARE(book.At(1, 1).Value, QStringLiteral("晴川花园1-1"));
        }
        QCOMPARE(messages.Recorder.LastText(), QStringLiteral("数据成功导出到：") + m_saveAs);
        QCOMPARE(m_list->RecNo(), 3);
    }

    // As a user sees it: the titles in the group, the switch, the two rows
    // of buttons; without the export, "关闭[F12]" stands alone in the middle.
    void layout()
    {
        InsertDefaults(*m_db);
        // This slot has two default templates with their bodies in the money table, so the group
        // is shown with more than one title.
        TSelectPrintTableInput in = Request(QStringLiteral("SelectRoomIntoMneyEdit"));
        in.TemplateTable = QStringLiteral("SYS_PRINT_MONEY_TABLE");
        in.ExcelEnabled = true;
        TQZOpenedForm form = Open(in);
        TSelectPrintTableForm& w = Window(form);
        // Sizes, positions and the picture are taken only after the window is on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.grab().save(QDir(ScreenshotFolder()).filePath(QStringLiteral("select-print-table.png"))));
        QCOMPARE(w.windowTitle(), QStringLiteral("打印报表选择窗口"));
        QCOMPARE(w.size(), QSize(393, 270));
        QCOMPARE(w.RadioGroup->Items(),
                 (QStringList{QStringLiteral("房产销售收款单据"), QStringLiteral("房产销售收款单据资料")}));
        QCOMPARE(w.CheckBox1->text(), QStringLiteral("不满整页按整页打印"));
        const QList<QPushButton*> top{w.button_Add, w.button_Edit, w.Button_Delete, w.Button_Pre, w.Button_Print};
        const QStringList captions{"新增报表", "修改报表", "删除报表", "打印预览", "打印[F11]"};
        // The buttons must share one height and follow one another without overlapping: each
        // starts to the right of the edge of the one before.
        for (int i = 0; i < top.size(); ++i) {
            QCOMPARE(top[i]->text(), captions[i]);
            QCOMPARE(top[i]->y(), top[0]->y());
            if (i > 0)
                QVERIFY(top[i]->x() > top[i - 1]->geometry().right());
        }
        QVERIFY(w.CheckBox1->geometry().bottom() < top[0]->y());
        QVERIFY(w.RadioGroup->geometry().bottom() < w.CheckBox1->y());
        QCOMPARE(w.Button_Excel->text(), QStringLiteral("导到Excel"));
        QCOMPARE(w.Button_Close->text(), QStringLiteral("关闭[F12]"));
        QVERIFY(w.Button_Excel->y() > top[0]->geometry().bottom());
        QCOMPARE(w.Button_Close->y(), w.Button_Excel->y());
        QVERIFY(w.Button_Close->x() > w.Button_Excel->geometry().right());

        // A second window without the export checks that the close button moves when its neighbour
        // is hidden.
        TQZOpenedForm plain = Open(Request());
        QVERIFY(!Window(plain).Button_Excel->isVisible());
        QCOMPARE(Window(plain).Button_Close->x(), 155);
    }
};

QTEST_MAIN(TestSelectPrintTable)
#include "tst_selectprinttable.moc"
