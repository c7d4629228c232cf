#pragma once
// TReportDesignForm: the template designer. A template page (TReportControl)
// in a scroll box under a menu, a tool bar and a format bar; the user builds
// the table, fills its cells with texts, data fields and functions, sets
// their look, the margins and paper, previews and prints the template with
// the report run-time, and keeps it in the database under the opener's print
// slot (TTemplateStore) or in a ".Rep" file.
//
// It is opened by name (kReportDesignFormName) in two ways: the choose-and-
// print window hands it a TReportDesignInput (adding a template, or editing
// a stored one), the report run-time opens a template file or stream in it
// through IReportDesignForm.
//
// Modes: a new designer is in none (nothing to save); "新建表格" and closing
// the template put it in file mode without a file name ("保存" asks where);
// opening or saving a file, file mode with that name; opening from or saving
// to the database, database mode, which wins over the others when saving;
// a stream from the preview, stream mode ("保存" writes it back there).
// "另存为(&S)" to the database always makes a new template; only "保存"
// overwrites one.
#include "QZBaseFormUnit.h"
#include "QZFormInputUnit.h"
#include "ReportFormsUnit.h"

#include <QPointer>

#include <memory>

class QAction;
class QActionGroup;
class QComboBox;
class QLabel;
class QMenu;
class QMenuBar;
class QScrollArea;
class QStatusBar;
class QToolBar;
class TReportControl;
class TReportRunTime;
class TTemplateStore;
class TLogFont;

namespace DesignMsg {
inline const QString NoTemplate = QStringLiteral("[无报表]");
inline const QString NoId = QStringLiteral("没有报表模板记录编号,报表模板不能保存");
inline const QString NoSaveTable = QStringLiteral("没有保存模板文件的路经或数据表,不能保存报表模板文件");
inline const QString NoOpenTable = QStringLiteral("没有保存模板的文件或数据表,不能打开报表模板文件");
inline const QString NotSaved = QStringLiteral("报表模板没有保存到数据库里");
inline const QString CloseTemplate = QStringLiteral("确实要关闭报表吗？");
inline const QString SaveOnClose = QStringLiteral("保存报表按“是”，不保存报表按“否”，取消本次操作按“取消”");
inline const QString SelectCells = QStringLiteral("请选择单元格!!!");
inline const QString SelectCellFirst = QStringLiteral("请先选择单元格!!!");
inline const QString CellNotSelected = QStringLiteral("请先选择单元格");
inline const QString NoField = QStringLiteral("没有选择数据字段");
inline const QString ChoiceCaption = QStringLiteral("操作选择窗口");
} // namespace DesignMsg

class TReportDesignForm : public TQZForm, public IQZFormInput<TReportDesignInput>, public IReportDesignForm {
    Q_OBJECT
public:
    // The zoom the zoom buttons keep to, in percent.
    static constexpr int kMinZoom = 10;

    explicit TReportDesignForm(QWidget* owner = nullptr);
    ~TReportDesignForm() override;

    // From the choose-and-print window: the slot, kind, body table, fields
    // and data sets; with a PrintId the stored template is opened at once.
    void TakeInput(const TReportDesignInput& input) override;
    void OpenTemplateFile(const QString& fileName) override;
    void OpenTemplateStream(QIODevice& stream) override;
    void SetPreviewEnabled(bool enabled) override;

    // The opener's values (TakeInput sets them).
    TReportDesignInput Input;
    // The template's identifier and title in the database.
    QString PrintId;
    QString PrintName;
    // The modes (see above) and the file of file mode.
    bool FileMode = false;
    bool StreamMode = false;
    bool DatabaseMode = false;
    QString FileName;
    // False after every change, true after creation, loading and saving.
    bool Saved = true;

    QMenuBar* MainMenu = nullptr;
    TReportControl* Page = nullptr;
    QScrollArea* ScrollBox = nullptr;
    TReportRunTime* ReportRunTime = nullptr;
    QStatusBar* StatusBar = nullptr;
    QToolBar* ToolBar = nullptr;
    QToolBar* FormatBar = nullptr;
    QComboBox* FontName = nullptr;
    QComboBox* FontSize = nullptr;
    QAction* action_bold = nullptr;
    QAction* action_italic = nullptr;
    QAction* action_underline = nullptr;
    QActionGroup* HorzAlign = nullptr; // left, centre, right
    QActionGroup* VertAlign = nullptr; // top, middle, bottom
    QComboBox* DispFormat = nullptr;   // "数值格式:"
    QComboBox* Functions = nullptr;    // "变量与函数"
    QComboBox* MasterFields = nullptr; // "主表数据 字段"
    QComboBox* DetailFields = nullptr; // "从表数据 字段"
    QMenu* PopupMenu = nullptr;

    // A command by its menu text, tool-button hint or caption ("保存",
    // "另存为(&S)", "新建表格", "合" ...); none for a text no command has.
    QAction* Command(const QString& text) const;

    // The commands.
    void OpenTemplate();
    void CloseTemplate();
    // "保存": true when the template is stored (or there was nothing to store).
    bool SaveTemplate();
    // "另存为(&S)": true when the template was stored.
    bool SaveTemplateAs();
    void NewTable();
    void PageSetup();
    void Preview();
    void PrintTemplate();
    // The page fitted into the window, at most 100 %.
    void FitZoom();
    void ChangeZoom(int delta);
    void ApplyZoom(int zoom);
    // The database: the body of PrintId opened; false when there is none.
    bool EditDatabaseTemplate();

    // The cell commands.
    void CellBorder();
    void CellDiagonal();
    void CellFont();
    void CellColor();
    void SplitIntoSeveral();
    void ApplyAlignment();
    void ApplyBarFont();
    void ApplyDispFormat();
    void InsertFunction();
    void InsertField(bool master);
    void FillPicture();
    void ClearPicture();
    // The font of the format bar: name, size (9 when not a number above 0),
    // bold, italic, underline.
    TLogFont BarFont() const;

protected:
    void FormShow() override;
    void FormCloseQuery(bool& CanClose) override;
    void FormClose(TCloseAction& Action) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TCommandRow;
    void BuildMenus();
    void BuildToolBar();
    void BuildFormatBar();
    QAction* MakeCommand(const TCommandRow& row);
    void Changed() { Saved = false; }
    int FittedZoom() const;
    void AfterTextChange();
    bool HasSelection() const;
    QByteArray TemplateBytes();
    bool LoadBytes(const QByteArray& bytes);
    bool SaveToDatabaseAs();
    bool SaveToFileAs();
    bool WriteBackStream();
    void CentrePage();
    void RunReport(bool preview);
    TTemplateStore* Store() const { return m_store.get(); }

    std::unique_ptr<TTemplateStore> m_store;
    QPointer<QIODevice> m_stream;
    QList<QAction*> m_commands;
    QAction* m_preview = nullptr;
};
