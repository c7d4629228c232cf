// QZ_DB_TEST: the template designer: a session on the database (new table,
// a field, save as twice, edit and save, the template list's delete
// answered No and Yes, opening from it), a ".Rep" file round trip, closing
// with and without changes, the format bar's font and alignment, the zoom,
// and every refusal in the designer's words.
#include "QZDataSourceUnit.h"
#include "QZFormRegistry.h"
#include "QZMessageService.h"
#include "QZModalRunner.h"
#include "QZNDBGridUnit.h"
#include "QZQueryUnit.h"
#include "QZSQLUnit.h"
#include "QZTestPictures.h"
#include "QZTestSession.h"
#include "ReportControlUnit.h"
#include "ReportDesignFormUnit.h"
#include "ReportDialogsUnit.h"
#include "ReportStoreUnit.h"
#include "SavePrintTableEditFormUnit.h"
#include "SavePrintTableFormUnit.h"
#include "SelectItemFormUnit.h"
#include "TemplateFormsUnit.h"

#include <QActionGroup>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

#include <deque>
#include <functional>

namespace {

// The slot that templates are filed under, in PRINT_INDEX; the limit on templates and the check
// for a title already taken are tested within it.
const QString kSlot = QStringLiteral("SellRoomMoneyForm");
// Holds the template bodies by PRINT_ID, while titles are rows of SYS_PRINT_NAME_TABLE. Saving and
// deleting have to keep the two in step, so the tests look at both.
const QString kTable = QStringLiteral("SYS_PRINT_ROOM_MONEY_TABLE");

// The count comes back as a double; whole numbers this small are exact, so comparing with 2.0 is
// reliable.
double Count(const QString& sql, const QVariantList& params = {}) { return GetSQLFloat(kDataBaseAlias, sql, params); }

// A template without a body gives an empty array, so comparing it with a saved page fails instead
// of reading a missing value.
QByteArray Body(const QString& id) { return ReadTemplateBody(kTable, id).value_or(QByteArray()); }

// Both fields are of type "M" and show up in the master list. Tests that need another request
// change the returned copy before opening the designer.
TReportDesignInput Request()
{
    TReportDesignInput in;
    in.PrintIndex = kSlot;
    in.PrintType = QStringLiteral("M");
    in.TemplateTable = kTable;
    in.PrintFields = {{"ROOM_ADD", "房产位置", "M", true, false}, {"PAY_ROOM_MONEY", "付款金额", "M", true, true}};
    return in;
}

// Serialises the page as it stands. Comparing these bytes with a stored body or a file covers the
// whole design, not just the cells a test names.
QByteArray Bytes(TReportControl& page)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    page.SaveToStream(buffer, 0);
    return bytes;
}

// Returns a pointer into the live page without a range check. Opening, closing or replacing the
// template ends its use, so the tests fetch the cell anew each time.
TReportCell* Cell(TReportDesignForm& w, int line, int cell) { return w.Page->LineList[size_t(line)]->Cell(cell); }

// AddSelectedCell adds to the selection, so it has to be cleared first.
void SelectOnly(TReportDesignForm& w, TReportCell* cell)
{
    w.Page->ClearSelection();
    w.Page->AddSelectedCell(cell);
}

} // namespace

// The designer's dialogs are answered by a script: a test queues steps in m_script, then triggers
// a command, and the runner set in init() hands each dialog to the next step. Message boxes do not
// pass through it; a TScopedMessageRecorder in the test records and answers those. Steps must be
// queued before the trigger, because the dialogs run inside it.
class TestReportDesign : public QObject {
    Q_OBJECT
    std::unique_ptr<TQZTestDb> m_db;
    // Lives as long as the test object, so files written by one designer can be opened by a
    // second; its destructor removes the folder.
    QTemporaryDir m_dir;
    // The dialogs the designer runs, answered in order; each step says what
    // the user does in its dialog (the modal result).
    std::deque<std::function<int(QDialog&)>> m_script;
    QStringList m_modal; // the dialogs run, by class

    // option counts from 1, the radio group from 0. Option 1 leads to the database and option 2 to
    // a file. The click goes through the form's own handler, which sets the result; -1 reports a
    // dialog of another class.
    static int Choose(QDialog& d, int option)
    {
        auto* choice = qobject_cast<TSelectItemQueryForm*>(&d);
        if (!choice)
            return -1;
        choice->RadioGroup->SetItemIndex(option - 1);
        choice->Button_ok->click();
        return choice->result();
    }
    static int Title(QDialog& d, const QString& title)
    {
        auto* entry = qobject_cast<TSavePrintTableForm*>(&d);
        if (!entry)
            return -1;
        entry->Edit1->setText(title);
        entry->button_ok->click();
        return entry->result();
    }
    // The file dialog is never shown: the name is selected and acceptance returned, after which
    // the designer reads the selection.
    static int File(QDialog& d, const QString& file)
    {
        auto* dialog = qobject_cast<QFileDialog*>(&d);
        if (!dialog)
            return -1;
        dialog->selectFile(file);
        return int(QDialog::Accepted);
    }
    // Saving under a title takes two dialogs, so two steps are queued in the order they appear:
    // the database choice, then the title entry.
    void SaveAsTitle(const QString& title)
    {
        m_script.push_back([](QDialog& d) { return Choose(d, 1); });
        m_script.push_back([title](QDialog& d) { return Title(d, title); });
    }
    void NewTable(TReportDesignForm& w, int rows, int columns)
    {
        // rows and columns are captured by value, so the queued step depends on nothing in this
        // call. If no dialog takes it, the step stays in the queue and would answer the next one.
        m_script.push_back([rows, columns](QDialog& d) {
            auto* dialog = qobject_cast<TNewTableForm*>(&d);
            if (!dialog)
                return -1;
            dialog->EditRows->setValue(rows);
            dialog->EditColumns->setValue(columns);
            dialog->button_ok->click();
            return dialog->result();
        });
        w.Command(QStringLiteral("新建表格"))->trigger();
    }

    // The window state is reset so that the fixed size applies. The returned form owns the window:
    // keep it in a variable for as long as a reference from Window() is used.
    TQZOpenedForm Open(const TReportDesignInput& in)
    {
        TQZOpenedForm form = CreateFormWithInput(in, nullptr);
        form->setWindowState(Qt::WindowNoState);
        form->resize(1200, 800);
        form->show();
        return form;
    }
    static TReportDesignForm& Window(const TQZOpenedForm& form) { return *qobject_cast<TReportDesignForm*>(form.get()); }

private slots:
    void initTestCase()
    {
        QZ_REQUIRE_BACKEND();
        // Done once, before any test asks CreateFormWithInput for the designer.
        RegisterTemplateForms();
    }
    void init()
    {
        // Each test gets its own database, which is why the tests can expect exact row counts over
        // whole tables.
        m_db = FreshSessionDb();
        m_script.clear();
        m_modal.clear();
        SetModalRunner([this](QDialog& d) {
            m_modal << QString::fromLatin1(d.metaObject()->className());
            // With no step left the dialog counts as closed by the user. Some tests rely on this
            // and queue fewer steps than there are dialogs.
            if (m_script.empty())
                return int(QDialog::Rejected);
            // The step leaves the queue before it runs, so a dialog opened from within it would
            // get the next step and not the same one again.
            const auto step = std::move(m_script.front());
            m_script.pop_front();
            const int result = step(d);
            // qFail only records the failure and does not leave the test, so the code goes on: the
            // negative result becomes 0, which is Rejected.
            if (result < 0)
                QTest::qFail(qPrintable(QStringLiteral("unexpected dialog ") + m_modal.last()), __FILE__, __LINE__);
            return std::max(result, 0);
        });
    }
    void cleanup()
    {
        // The runner captures this test object and uses its script, so it is removed before the
        // database goes and before the object can.
        SetModalRunner(nullptr);
        m_db.reset();
    }

    // New table, a field, save as twice (two templates, the first untouched
    // by the second), edit and "保存" (the body of the second changes, the
    // rows stay), the template list's delete answered No and then Yes, and
    // the template opened from the list.
    void aSessionOnTheDatabase()
    {
        TScopedMessageRecorder messages;
        TQZOpenedForm form = Open(Request());
        TReportDesignForm& w = Window(form);
        QCOMPARE(w.windowTitle(), QStringLiteral("[无报表]"));
        QVERIFY(w.Saved);

        NewTable(w, 3, 2);
        QCOMPARE(w.Page->LineList.size(), size_t(3));
        // A new table belongs to no template yet: file mode, not database mode, and unsaved.
        QVERIFY(w.FileMode && !w.DatabaseMode && !w.Saved);
        QCOMPARE(w.MasterFields->count(), 2);
        QCOMPARE(w.DetailFields->count(), 1);
        SelectOnly(w, Cell(w, 1, 0));
        w.MasterFields->setCurrentIndex(0);
        w.Command(QStringLiteral("将数据字段增加到报表中"))->trigger();
        // The cell receives the field's caption in braces, not the field name ROOM_ADD.
        QCOMPARE(Cell(w, 1, 0)->CellText(), QStringLiteral("{房产位置}"));

        // "保存" of a new table asks where it goes, as "另存为(&S)" does.
        SaveAsTitle(QStringLiteral("收款单甲"));
        w.Command(QStringLiteral("保存"))->trigger();
        // An empty script proves that both dialogs, the choice and the title, were really shown.
        QVERIFY(m_script.empty());
        QVERIFY(w.DatabaseMode && w.Saved);
        const QString first = w.PrintId;
        QVERIFY(first.startsWith(QStringLiteral("BX")));
        QCOMPARE(w.PrintName, QStringLiteral("收款单甲"));
        // Taken right after the first save as the reference: later steps compare with it to show
        // that saving the second template leaves the first alone.
        const QByteArray firstBody = Body(first);
        QCOMPARE(firstBody, Bytes(*w.Page));

        Cell(w, 0, 0)->SetCellText(QStringLiteral("乙的标题"));
        SaveAsTitle(QStringLiteral("收款单乙"));
        w.Command(QStringLiteral("另存为(&S)"))->trigger();
        const QString second = w.PrintId;
        QVERIFY(second != first);
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM SYS_PRINT_NAME_TABLE WHERE PRINT_INDEX = ?"), {kSlot}), 2.0);
        QCOMPARE(Body(first), firstBody);
        QCOMPARE(Body(second), Bytes(*w.Page));

        Cell(w, 2, 1)->SetCellText(QStringLiteral("改过"));
        // The cell was changed directly, not through a designer command, so the test marks the
        // design as unsaved itself.
        w.Saved = false;
        w.Command(QStringLiteral("保存"))->trigger();
        QVERIFY(w.Saved);
        // The same identifier and still two rows in the name table: this save updates the body in
        // place and adds no template.
        QCOMPARE(w.PrintId, second);
        QCOMPARE(Body(second), Bytes(*w.Page));
        QCOMPARE(Body(first), firstBody);
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM SYS_PRINT_NAME_TABLE")), 2.0);
        QVERIFY(messages.Recorder.Shown.isEmpty());

        // The list: delete "收款单甲" answered No, then Yes; open "收款单乙".
        QStringList listed;
        bool onFirst = false;
        bool onSecond = false;
        m_script.push_back([](QDialog& d) { return Choose(d, 1); });
        // The step captures locals by reference, which works because the command triggered below
        // runs it before this function ends.
        m_script.push_back([&](QDialog& d) {
            auto* list = qobject_cast<TSavePrintTableEditForm*>(&d);
            if (!list)
                return -1;
            // The runner does not execute the dialog, so the step shows it before using its
            // buttons.
            list->show();
            // A second store reads the titles on its own, so the check does not depend on the
            // list's data set.
            TTemplateStore probe(nullptr, kSlot, kTable);
            probe.Open(QStringLiteral("M"));
            listed = probe.Titles();
            // Locate moves the data set's current row, and the delete button works on that row, so
            // it must come before the clicks.
            onFirst = list->DS->DataSet()->Locate(QStringLiteral("PRINT_NAME"), QVariantList{QStringLiteral("收款单甲")});
            // The first click is answered No and leaves the row; only the second, answered Yes,
            // deletes it.
            messages.Recorder.Answers = {false};
            list->button_delete->click();
            messages.Recorder.Answers = {true};
            list->button_delete->click();
            // After the delete the current row has to be set again, because OK opens the template
            // on it.
            onSecond = list->DS->DataSet()->Locate(QStringLiteral("PRINT_NAME"), QVariantList{QStringLiteral("收款单乙")});
            list->button_Ok->click();
            return list->result();
        });
        // This text must vanish: opening replaces the page, which then equals the stored body
        // again.
        Cell(w, 0, 0)->SetCellText(QStringLiteral("未保存的改动"));
        w.Command(QStringLiteral("打开(&O)"))->trigger();
        QVERIFY(m_script.empty());
        QVERIFY(onFirst && onSecond);
        QCOMPARE(listed, (QStringList{QStringLiteral("收款单甲"), QStringLiteral("收款单乙")})); // by pinyin: jia, yi
        QCOMPARE(messages.Recorder.Texts(),
                 (QStringList{QStringLiteral("请确认是否删除 ?"), QStringLiteral("请确认是否删除 ?")}));
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM SYS_PRINT_NAME_TABLE")), 1.0);
        // The body has to go with the name row, or it would stay behind with no title leading to
        // it.
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE PRINT_ID = ?").arg(kTable), {first}), 0.0);
        QCOMPARE(w.PrintId, second);
        QCOMPARE(w.PrintName, QStringLiteral("收款单乙"));
        QCOMPARE(Bytes(*w.Page), Body(second));
        QCOMPARE(Cell(w, 2, 1)->CellText(), QStringLiteral("改过"));

        // Right after opening, closing asks nothing.
        messages.Recorder.Clear();
        QVERIFY(w.close());
        QVERIFY(messages.Recorder.Shown.isEmpty());
    }

    // A template written to a ".Rep" file and read back is the same, byte
    // for byte; the file's name is the title and the caption.
    void aFileRoundTrip()
    {
        TScopedMessageRecorder messages;
        const QString file = m_dir.filePath(QStringLiteral("房产资料报表.Rep"));
        QByteArray written;
        {
            // The inner block ends the first designer before the second one opens, so only the
            // file carries the design over.
            TQZOpenedForm form = Open({});
            TReportDesignForm& w = Window(form);
            NewTable(w, 2, 3);
            SelectOnly(w, Cell(w, 0, 1));
            w.FontSize->setCurrentText(QStringLiteral("16"));
            // Size and bold are set on the bar first; ApplyBarFont then puts both on the selected
            // cell.
            w.action_bold->setChecked(true);
            w.ApplyBarFont();
            w.Page->SetSelectedCellDiagonal(0x101);
            Cell(w, 1, 2)->SetCellText(QStringLiteral("合计"));
            m_script.push_back([](QDialog& d) { return Choose(d, 2); });
            m_script.push_back([file](QDialog& d) { return File(d, file); });
            w.Command(QStringLiteral("另存为(&S)"))->trigger();
            QVERIFY(w.Saved && w.FileMode && !w.DatabaseMode);
            QCOMPARE(w.windowTitle(), file);
            written = Bytes(*w.Page);
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), written);
        }
        TQZOpenedForm form = Open({});
        TReportDesignForm& w = Window(form);
        m_script.push_back([](QDialog& d) { return Choose(d, 2); });
        m_script.push_back([file](QDialog& d) { return File(d, file); });
        w.Command(QStringLiteral("打开报表模板文件"))->trigger();
        QCOMPARE(w.PrintName, QStringLiteral("房产资料报表"));
        QCOMPARE(w.FileName, file);
        QCOMPARE(Bytes(*w.Page), written);
        // 16 points give 16 x 96 / 72 + 0.5 = 21.83, cut to 21; the minus sign marks a character
        // height.
        QCOMPARE(Cell(w, 0, 1)->LogFont().Height(), -21);
        QCOMPARE(Cell(w, 0, 1)->LogFont().Weight(), 700);
        // "保存" writes the file again, unchanged.
        w.Command(QStringLiteral("保存"))->trigger();
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), written);
        QVERIFY(messages.Recorder.Shown.isEmpty());
    }

    // A change asks on closing: Cancel stays, Yes saves first (a save that
    // does not happen keeps the window open), No closes without saving.
    void closingAfterAChange()
    {
        TScopedMessageRecorder messages;
        TQZOpenedForm form = Open(Request());
        TReportDesignForm& w = Window(form);
        NewTable(w, 1, 1);
        // The first close takes Cancel, the second Yes. Yes leads to the save-as choice, which the
        // empty script closes, so nothing is saved and the window has to stay.
        messages.Recorder.Choices = {TMsgAnswer::Cancel, TMsgAnswer::Yes};
        QVERIFY(!w.close());
        // Yes, then the save-as choice closed: nothing stored, still open.
        QVERIFY(!w.close());
        QVERIFY(w.isVisible());
        // A reference into the recorder's list, read before the next close can add to that list.
        const TMessageRequest& asked = messages.Recorder.Shown.constFirst();
        QCOMPARE(asked.caption, QStringLiteral("注意"));
        QCOMPARE(asked.text, QStringLiteral("保存报表按“是”，不保存报表按“否”，取消本次操作按“取消”"));
        QCOMPARE(asked.kind, TMsgKind::Choice);
        messages.Recorder.Choices = {TMsgAnswer::No};
        QVERIFY(w.close());
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM SYS_PRINT_NAME_TABLE")), 0.0);
    }

    // Closing the template asks first; on OK the page is empty, the caption
    // "[无报表]", and the designer is in file mode without a file.
    void closingTheTemplate()
    {
        TScopedMessageRecorder messages;
        TQZOpenedForm form = Open(Request());
        TReportDesignForm& w = Window(form);
        NewTable(w, 2, 2);
        // The two commands have different captions but ask the same question: No keeps both lines,
        // Yes empties the page.
        messages.Recorder.Answers = {false, true};
        w.Command(QStringLiteral("关闭当前文件"))->trigger();
        QCOMPARE(w.Page->LineList.size(), size_t(2));
        w.Command(QStringLiteral("关闭(&C)"))->trigger();
        QVERIFY(w.Page->LineList.empty());
        QCOMPARE(messages.Recorder.Shown.size(), 2);
        QCOMPARE(messages.Recorder.Shown.last().kind, TMsgKind::Confirm);
        QCOMPARE(messages.Recorder.LastText(), QStringLiteral("确实要关闭报表吗？"));
        QCOMPARE(w.windowTitle(), QStringLiteral("[无报表]"));
        QVERIFY(w.FileMode && !w.DatabaseMode && w.FileName.isEmpty());
    }

    // Size from the bar: −Trunc(points × 96 ÷ 72 + 0.5), 9 points for what
    // is no number above 0; alignment 3 while no button of a group is pressed.
    void theFormatBar()
    {
        TQZOpenedForm form = Open(Request());
        TReportDesignForm& w = Window(form);
        QCOMPARE(w.FontSize->currentText(), QStringLiteral("9"));
        // 10 points: 13.33 + 0.5 is cut to 13. 11 points: 14.67 + 0.5 gives 15. "0" and "大" fall
        // back to 9 points, 12 pixels.
        const QList<QPair<QString, int>> sizes{{"9", -12}, {"10", -13}, {"11", -15}, {"72", -96}, {"0", -12}, {"大", -12}};
        for (const auto& [text, height] : sizes) {
            w.FontSize->setCurrentText(text);
            QCOMPARE(w.BarFont().Height(), height);
        }
        NewTable(w, 1, 2);
        SelectOnly(w, Cell(w, 0, 1));
        w.Command(QStringLiteral("action_right"))->setChecked(true);
        w.ApplyAlignment();
        // Only the right button is pressed, which gives 2 across; no vertical button is, so that
        // direction gets 3.
        QCOMPARE(Cell(w, 0, 1)->HorzAlign, 2);
        QCOMPARE(Cell(w, 0, 1)->VertAlign, 3);
        w.Functions->setCurrentIndex(w.Functions->findText(QStringLiteral("PageNum/")));
        w.InsertFunction();
        // The list entry already ends in a slash; inserting it adds the angle brackets around it.
        QCOMPARE(Cell(w, 0, 1)->CellText(), QStringLiteral("<PageNum/>"));
        w.DispFormat->setCurrentIndex(w.DispFormat->findText(QStringLiteral("0,.00")));
        w.ApplyDispFormat();
        QCOMPARE(Cell(w, 0, 1)->DispFormat(), QStringLiteral("0,.00"));
    }

    // Fitting never goes above 100 %; the zoom buttons stop at 10 %.
    void zoom()
    {
        TQZOpenedForm form = Open(Request());
        TReportDesignForm& w = Window(form);
        // Far larger than the page needs at 100 %, so the upper limit decides and not the window.
        w.resize(3000, 3000);
        w.FitZoom();
        QCOMPARE(w.Page->Zoom, 100);
        w.resize(1000, 700);
        w.FitZoom();
        // The fit follows the window's height, frame included, less 160 pixels, and is cut to a
        // whole percent.
        QCOMPARE(w.Page->Zoom, int((w.frameGeometry().height() - 160) * 100.0 / w.Page->PageHeight));
        // More presses than the way down needs, so the later ones test that 10 holds.
        for (int i = 0; i < 20; ++i)
            w.Command(QStringLiteral("tool_zoomOut"))->trigger();
        QCOMPARE(w.Page->Zoom, 10);
        w.Command(QStringLiteral("tool_zoomIn"))->trigger();
        QCOMPARE(w.Page->Zoom, 20);
    }

    // Each refusal shows its text (caption where it has one) and changes nothing.
    void refusals_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        const QString notice = QStringLiteral("提示信息");
        QTest::newRow("border without a cell") << "table" << "边框线" << "警告" << "请选择单元格!!!";
        QTest::newRow("font without a cell") << "table" << "字体..." << notice << "请选择单元格!!!";
        QTest::newRow("colour without a cell") << "table" << "颜色..." << notice << "请选择单元格!!!";
        QTest::newRow("picture without a cell") << "table" << "填图片" << notice << "请先选择单元格!!!";
        QTest::newRow("clear picture without a cell") << "table" << "清图片" << notice << "请先选择单元格!!!";
        QTest::newRow("field without a cell") << "table" << "将数据字段增加到报表中" << notice << "请先选择单元格!!!";
        QTest::newRow("no field chosen") << "cell" << "将从表数据字段增加到报表中" << notice << "没有选择数据字段";
        QTest::newRow("current cell not selected") << "unselected" << "将数据字段增加到报表中" << notice << "请先选择单元格";
        QTest::newRow("save without identifier") << "database" << "保存" << notice << "没有报表模板记录编号,报表模板不能保存";
        QTest::newRow("open without body table") << "no table" << "打开报表模板文件" << notice
                                                 << "没有保存模板的文件或数据表,不能打开报表模板文件";
        QTest::newRow("save as without body table") << "no table" << "另存为(&S)" << notice
                                                    << "没有保存模板文件的路经或数据表,不能保存报表模板文件";
        // Only the database choice is queued, so the title entry meets an empty script and closes
        // without a title.
        QTest::newRow("title entry closed") << "table" << "另存为(&S)" << notice << "报表模板没有保存到数据库里";
        QTest::newRow("a full slot") << "full" << "另存为(&S)" << notice << "不能超过10个报表";
        // "RECEIPT" clashes with the stored "Receipt": case does not count, and neither does the
        // stored template's type "MD" against the request's "M".
        QTest::newRow("a title the slot has") << "taken" << "另存为(&S)" << notice << "报表模板标题保存过程发生错误";
    }
    void refusals()
    {
        QFETCH(QString, setup);
        QFETCH(QString, command);
        QFETCH(QString, caption);
        QFETCH(QString, text);
        TReportDesignInput in = Request();
        // The input has to change before Open, which builds the designer from it.
        if (setup == QLatin1String("no table"))
            in.TemplateTable.clear();
        // The setup test is part of the loop condition, so other rows insert nothing; "full" fills
        // the slot up to its limit.
        for (int i = 0; setup == QLatin1String("full") && i < kMaxSlotTemplates; ++i)
            InsertTemplate(m_db->Link(), {kSlot, QStringLiteral("模板%1").arg(i), "M", QStringLiteral("BX%1").arg(i)}, kTable, "x");
        if (setup == QLatin1String("taken"))
            InsertTemplate(m_db->Link(), {kSlot, QStringLiteral("Receipt"), "MD", QStringLiteral("BX1")}, kTable, "x");
        // Counted after the setup's own inserts, so the later comparison shows only what the
        // command did.
        const double rows = Count(QStringLiteral("SELECT COUNT(*) FROM SYS_PRINT_NAME_TABLE"));

        TQZOpenedForm form = Open(in);
        TReportDesignForm& w = Window(form);
        NewTable(w, 2, 2);
        if (setup == QLatin1String("cell"))
            SelectOnly(w, Cell(w, 0, 0));
        if (setup == QLatin1String("unselected")) {
            SelectOnly(w, Cell(w, 0, 0));
            // The current cell is set by hand to one outside the selection, and a field is chosen
            // so that the missing field cannot be the refusal.
            w.Page->CurrentCell = Cell(w, 1, 1);
            w.MasterFields->setCurrentIndex(0);
        }
        if (setup == QLatin1String("database"))
            w.DatabaseMode = true;
        // These commands first ask whether the database or a file is meant; the answer is the
        // database, since the refusals lie on that path.
        if (command.contains(QStringLiteral("另存为")) || command.contains(QStringLiteral("打开")))
            m_script.push_back([](QDialog& d) { return Choose(d, 1); });
        if (setup == QLatin1String("full"))
            m_script.push_back([](QDialog& d) { return Title(d, QStringLiteral("第十一个")); });
        if (setup == QLatin1String("taken"))
            m_script.push_back([](QDialog& d) { return Title(d, QStringLiteral("RECEIPT")); });
        const QByteArray before = Bytes(*w.Page);
        // Starts recording only now, so the one expected text can come from no other step than the
        // command.
        TScopedMessageRecorder messages;
        w.Command(command)->trigger();
        QCOMPARE(messages.Recorder.Texts(), QStringList{text});
        QCOMPARE(messages.Recorder.Shown.constFirst().caption, caption);
        QCOMPARE(Bytes(*w.Page), before);
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM SYS_PRINT_NAME_TABLE")), rows);
    }

    // The title entry: a blank title is refused, a title is at most 30 characters.
    void theTitleEntry()
    {
        TScopedMessageRecorder messages;
        TSavePrintTableForm entry;
        entry.show();
        QCOMPARE(entry.windowTitle(), QStringLiteral("报表模板标题录入编辑选择窗口"));
        QCOMPARE(entry.size(), QSize(373, 176));
        entry.Edit1->setText(QStringLiteral("   "));
        // Escape with a blank title brings the refusal and leaves the window open.
        QTest::keyClick(entry.Edit1, Qt::Key_Escape);
        QCOMPARE(messages.Recorder.Texts(), QStringList{QStringLiteral("必须输入报表模板标题")});
        QVERIFY(entry.isVisible());
        entry.Edit1->setText(QString(40, QChar(u'字')));
        // 40 characters are set and 30 remain: the text is cut, not refused.
        QCOMPARE(entry.Title().size(), kMaxTemplateTitle);
        QTest::keyClick(entry.Edit1, Qt::Key_F3);
        QCOMPARE(entry.result(), mrOk);
    }

    // The window as the user sees it: menu, the two bars 68 pixels high, the
    // page in the scroll box between strips of 8 and 7 pixels, a status bar.
    void layout()
    {
        TQZOpenedForm form = Open(Request());
        TReportDesignForm& w = Window(form);
        NewTable(w, 10, 6);
        // Position and size checks need a window that is laid out and on screen, so the picture
        // waits for that.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QImage shot = w.grab().toImage();
        QVERIFY(shot.save(QDir(ScreenshotFolder()).filePath(QStringLiteral("report-design.png"))));

        QStringList menus;
        for (QAction* a : w.MainMenu->actions())
            menus << a->text();
        QCOMPARE(menus, (QStringList{QStringLiteral("文件(&F)"), QStringLiteral("表格(&T)")}));
        const QWidget* bars = w.ToolBar->parentWidget();
        QCOMPARE(bars->height(), 68);
        // QRect::bottom() is the last pixel row inside the rectangle, so a widget directly below
        // starts at bottom() + 1. The checks below use the same rule, and right() needs the same
        // correction.
        QCOMPARE(bars->y(), w.MainMenu->geometry().bottom() + 1);
        QCOMPARE(w.FormatBar->y(), w.ToolBar->geometry().bottom() + 1);
        const QRect box = w.ScrollBox->geometry();
        QCOMPARE(box.left(), 8);
        QCOMPARE(w.width() - box.right() - 1, 7);
        QCOMPARE(box.top(), bars->geometry().bottom() + 1);
        QVERIFY(w.StatusBar->height() > 0);
        QCOMPARE(w.StatusBar->geometry().top(), box.bottom() + 1);
        QCOMPARE(w.StatusBar->geometry().bottom(), w.height() - 1);
        // x = 3 lies inside the 8-pixel strip left of the scroll box. At the status bar's height
        // the same column shows the window colour, so the strip ends above it.
        QCOMPARE(shot.pixelColor(3, box.center().y()), QColor(64, 128, 128));
        QCOMPARE(shot.pixelColor(3, w.StatusBar->geometry().center().y()), QApplication::palette().color(QPalette::Window));
        // The page, white, centred across the scroll box.
        const QPoint page = w.Page->mapTo(&w, QPoint(0, 0));
        QCOMPARE(shot.pixelColor(page + QPoint(2, 2)), QColor(Qt::white));
        // Compares the margins left and right of the page; a difference of up to 21 pixels still
        // counts as centred.
        QVERIFY(std::abs((page.x() - box.left()) - (box.right() - page.x() - w.Page->width())) <= 21);
        // The tool bar's buttons by their hints and captions, in order.
        QStringList hints;
        // Takes a button's text where the icon text equals it but the tool tip differs, and
        // otherwise the tool tip. Separators and hidden actions are left out, so the order is the
        // visible one.
        for (QAction* a : w.ToolBar->actions())
            if (!a->isSeparator() && a->isVisible())
                hints << (a->iconText() == a->text() && a->toolTip() != a->text() ? a->text() : a->toolTip());
        QCOMPARE(hints.mid(0, 5), (QStringList{"打开报表模板文件", "保存", "关闭当前文件", "打印设置", "新建表格"}));
        QVERIFY(hints.contains(QStringLiteral("合")) && hints.contains(QStringLiteral("拆")));
        QVERIFY(!hints.contains(QStringLiteral("拆分单元格")));
        QCOMPARE(w.FontSize->count(), 16);
        QCOMPARE(w.DispFormat->itemText(6), QStringLiteral("大写金额"));
        QCOMPARE(w.Functions->count(), 10);
    }
};

QTEST_MAIN(TestReportDesign)
#include "tst_reportdesign.moc"
