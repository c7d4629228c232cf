/*
 * Builds the window in which a project or building row is typed and saved, on a region query
 * borrowed from the caller. The constructor makes the widgets, FormCreate prepares the
 * definitions, and FormShow installs them, binds DS and opens the row. From then on the query's
 * state drives the window through DSStateChange, which unlocks the description and its tool bar
 * while a row is being edited. Tool bar handlers write formats straight into Editor, and
 * m_updating silences them while code fills the controls. A save joins the description's write to
 * the row's and then brings the tree up to date.
 */
#include "RegionEditFormUnit.h"

#include "QZColorUnit.h"
#include "QZDataSourceUnit.h"
#include "QZErrorUnit.h"
#include "QZJoinedWriteUnit.h"
#include "QZModalRunner.h"
#include "QZMoneyUnit.h"
#include "QZServerLinkUnit.h"
#include "QZSessionUnit.h"
#include "QZTag.h"
#include "QZTreeViewUnit.h"
#include "RegionRecordUnit.h"

#include <QApplication>
#include <QColorDialog>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Binds one edit of Panel4 to a column through DS. The data set behind DS is still unset at this
// point; FormShow supplies it, so nothing here may read a field.
TQZDBEdit* FigureEdit(QWidget* parent, TQZDataSource* ds, const char* name, const char* field, TEditTypes type,
                      int maxLength)
{
    auto* e = new TQZDBEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->SetDataSource(ds);
    e->SetDataField(QString::fromLatin1(field));
    e->SetEditType(type);
    e->SetMaxLength(maxLength);
    return e;
}

QToolButton* ToolButton(QWidget* parent, const char* name, const QString& text, const QString& hint, bool checkable)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolTip(hint);
    b->setCheckable(checkable);
    b->setAutoRaise(true);
    return b;
}

// The paragraph alignment of an alignment button's tag: 0 left, 1 right, 2 centre.
Qt::Alignment AlignmentOfTag(int tag)
{
    switch (tag) {
    case 1: return Qt::AlignRight;
    case 2: return Qt::AlignHCenter;
    default: return Qt::AlignLeft;
    }
}

} // namespace

// Creates and connects everything without touching RegionQuery, which the caller sets only after
// construction.
TRegionEditForm::TRegionEditForm(QWidget* owner) : TQZBasePopForm(owner)
{
    setObjectName(QStringLiteral("RegionEditForm"));
    setWindowTitle(QStringLiteral("房产项目或楼盘资料录入编辑窗口"));
    Button_add->setText(QStringLiteral("新增[F5]"));
    for (QWidget* b : {static_cast<QWidget*>(button_delete), static_cast<QWidget*>(button_find),
                       static_cast<QWidget*>(Button_Print), static_cast<QWidget*>(button_Ok)})
        b->setVisible(false);

    Panel4 = new QFrame(this);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setFrameStyle(QFrame::Panel | QFrame::Raised);
    QZDBEdit14 = FigureEdit(Panel4, DS, "QZDBEdit14", "ORDER_ID", etInteger, 3);
    QZDBEdit3 = FigureEdit(Panel4, DS, "QZDBEdit3", "REGION_NAME", etString, 30);
    QZDBEdit1 = FigureEdit(Panel4, DS, "QZDBEdit1", "REGION_HOLD_AREA", etFloat, 12);
    QZDBEdit2 = FigureEdit(Panel4, DS, "QZDBEdit2", "BUILD_HOLD_AREA", etFloat, 12);
    QZDBEdit4 = FigureEdit(Panel4, DS, "QZDBEdit4", "SUM_ROOM_NUMBER", etInteger, 8);
    QZDBEdit5 = FigureEdit(Panel4, DS, "QZDBEdit5", "SUM_CAR_NUMBER", etInteger, 8);
    QZDBEdit6 = FigureEdit(Panel4, DS, "QZDBEdit6", "SUM_PUBLIC_AREA", etFloat, 12);
    QZDBEdit7 = FigureEdit(Panel4, DS, "QZDBEdit7", "SUM_INSIDE_AREA", etFloat, 12);
    QZDBEdit8 = FigureEdit(Panel4, DS, "QZDBEdit8", "SUM_BUILD_AREA", etFloat, 12);
    Label1 = new QLabel(QStringLiteral("房产名称"), Panel4);
    Label1->setObjectName(QStringLiteral("Label1"));
    auto* figures = new QGridLayout(Panel4);
    figures->setContentsMargins(6, 6, 6, 6);
    // Each call fills a caption cell at `col` and an edit from `col + 1` on. An empty caption
    // stands for Label1, the one label whose text FormShow changes, so it needs a member instead
    // of a throwaway label.
    auto place = [&](int row, int col, const QString& caption, QWidget* edit, int span = 1) {
        QLabel* label = caption.isEmpty() ? Label1 : new QLabel(caption, Panel4);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        figures->addWidget(label, row, col);
        figures->addWidget(edit, row, col + 1, 1, span);
    };
    place(0, 0, QStringLiteral("序号"), QZDBEdit14);
    // The span of 5 takes the name edit over columns 3 to 7, level with the last edit of the next
    // row, which sits at 6 + 1 = 7.
    place(0, 2, QString(), QZDBEdit3, 5);
    place(1, 0, QStringLiteral("占地面积"), QZDBEdit1);
    place(1, 2, QStringLiteral("建筑占地面积"), QZDBEdit2);
    place(1, 4, QStringLiteral("房产套数"), QZDBEdit4);
    place(1, 6, QStringLiteral("车位数量"), QZDBEdit5);
    place(2, 0, QStringLiteral("公摊面积"), QZDBEdit6);
    place(2, 2, QStringLiteral("套内面积"), QZDBEdit7);
    place(2, 4, QStringLiteral("建筑面积"), QZDBEdit8);
    BodyLayout()->addWidget(Panel4);

    Panel3 = new QFrame(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    auto* description = new QVBoxLayout(Panel3);
    description->setContentsMargins(0, 0, 0, 0);
    description->setSpacing(2);
    BuildToolBar();
    description->addWidget(StandardToolBar);
    Editor = new QTextEdit(Panel3);
    Editor->setObjectName(QStringLiteral("Editor"));
    Editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Editor->setAcceptRichText(true);
    // Editable only while the row is; the caller loads the stored text before that.
    Editor->setReadOnly(true);
    // New text is in the application's font.
    Editor->document()->setDefaultFont(QApplication::font());
    description->addWidget(Editor, 1);
    BodyLayout()->addWidget(Panel3, 1);
    setFixedSize(752, 330);

    // The connection belongs to this document object. Loading text into Editor keeps it, but
    // giving Editor another document would silently end the length limit.
    connect(Editor->document(), &QTextDocument::contentsChange, this,
            [this](int position, int, int added) { LimitText(position, added); });
    // textChanged also fires when the program sets the text, for example when a calculated area
    // comes back into its edit. AreaChanged therefore needs the typing flags below to tell the
    // user's input from its own results.
    for (TQZDBEdit* e : {QZDBEdit6, QZDBEdit7, QZDBEdit8})
        connect(e, &QLineEdit::textChanged, this, [this, e] { QZGuard([&] { AreaChanged(e); }, this); });
    // The shared and the building area are each calculated from the other, so at most one of them
    // may count as typed. Entering one edit clears the other's flag too, which makes the result
    // independent of whether the exit or the enter handler runs first.
    QZDBEdit6->OnEnter = [this](QObject*) {
        m_sharedTyping = true;
        m_buildingTyping = false;
    };
    QZDBEdit6->OnExit = [this](QObject*) { m_sharedTyping = false; };
    QZDBEdit8->OnEnter = [this](QObject*) {
        m_buildingTyping = true;
        m_sharedTyping = false;
    };
    QZDBEdit8->OnExit = [this](QObject*) { m_buildingTyping = false; };
    DS->OnStateChange = [this](QObject*) { DSStateChange(); };
}

// Called from this destructor's body so that the handlers run while the form's own members,
// Borrowed among them, still exist.
TRegionEditForm::~TRegionEditForm() { RunDestroyHandlers(); }

// Needs Panel3 as parent and runs before Editor exists. The signals are connected last for that
// reason: filling the font list already changes the current text, and FontNameChange would then
// use a null Editor.
void TRegionEditForm::BuildToolBar()
{
    StandardToolBar = new QFrame(Panel3);
    StandardToolBar->setObjectName(QStringLiteral("StandardToolBar"));
    auto* bar = new QHBoxLayout(StandardToolBar);
    bar->setContentsMargins(2, 2, 2, 2);
    bar->setSpacing(2);
    FontName = new TQZComboBox(StandardToolBar);
    FontName->setObjectName(QStringLiteral("FontName"));
    FontName->setEditable(false);
    FontName->setMaxVisibleItems(10);
    QStringList families = QFontDatabase::families();
    families.sort();
    FontName->addItems(families);
    FontName->setMinimumWidth(160);
    FontSize = new TQZEdit(StandardToolBar);
    FontSize->setObjectName(QStringLiteral("FontSize"));
    FontSize->SetEditType(etInteger);
    FontSize->SetMaxLength(3);
    FontSize->setFixedWidth(36);
    auto* upDown = new QWidget(StandardToolBar);
    upDown->setObjectName(QStringLiteral("UpDown1"));
    auto* arrows = new QVBoxLayout(upDown);
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    UpDown1Up = new QToolButton(upDown);
    UpDown1Up->setArrowType(Qt::UpArrow);
    UpDown1Up->setFixedSize(16, 11);
    UpDown1Down = new QToolButton(upDown);
    UpDown1Down->setArrowType(Qt::DownArrow);
    UpDown1Down->setFixedSize(16, 11);
    arrows->addWidget(UpDown1Up);
    arrows->addWidget(UpDown1Down);
    Button_Font = ToolButton(StandardToolBar, "Button_Font", QStringLiteral("颜色"), QStringLiteral("设置字体及字体颜色"), false);
    BoldButton = ToolButton(StandardToolBar, "BoldButton", QStringLiteral("B"), QStringLiteral("粗体"), true);
    QFont bold = BoldButton->font();
    bold.setBold(true);
    BoldButton->setFont(bold);
    ItalicButton = ToolButton(StandardToolBar, "ItalicButton", QStringLiteral("I"), QStringLiteral("斜体"), true);
    QFont italic = ItalicButton->font();
    italic.setItalic(true);
    ItalicButton->setFont(italic);
    UnderlineButton = ToolButton(StandardToolBar, "UnderlineButton", QStringLiteral("U"), QStringLiteral("下划线"), true);
    QFont underline = UnderlineButton->font();
    underline.setUnderline(true);
    UnderlineButton->setFont(underline);
    LeftAlign = ToolButton(StandardToolBar, "LeftAlign", QStringLiteral("左"), QStringLiteral("左对齐"), true);
    CenterAlign = ToolButton(StandardToolBar, "CenterAlign", QStringLiteral("中"), QStringLiteral("居中"), true);
    RightAlign = ToolButton(StandardToolBar, "RightAlign", QStringLiteral("右"), QStringLiteral("右对齐"), true);
    // The tags are what AlignClick hands to AlignmentOfTag. They do not follow the order on the
    // bar, where centre (2) stands between left (0) and right (1).
    SetQZTag(LeftAlign, 0);
    SetQZTag(RightAlign, 1);
    SetQZTag(CenterAlign, 2);
    // The exclusive group keeps exactly one alignment button down, so a click on the pressed
    // button cannot leave the three without a choice.
    auto* alignments = new QButtonGroup(StandardToolBar);
    alignments->setExclusive(true);
    for (QToolButton* b : {LeftAlign, CenterAlign, RightAlign})
        alignments->addButton(b);
    LeftAlign->setChecked(true);
    for (QWidget* w : {static_cast<QWidget*>(FontName), static_cast<QWidget*>(FontSize), upDown,
                       static_cast<QWidget*>(Button_Font), static_cast<QWidget*>(BoldButton),
                       static_cast<QWidget*>(ItalicButton), static_cast<QWidget*>(UnderlineButton),
                       static_cast<QWidget*>(LeftAlign), static_cast<QWidget*>(CenterAlign),
                       static_cast<QWidget*>(RightAlign)})
        bar->addWidget(w);
    bar->addStretch(1);
    // The tool bar follows the editor, not the data source's dressing.
    SetQZTag(FontName, 100);
    SetQZTag(FontSize, 100);

    connect(FontName, &QComboBox::currentTextChanged, this, [this] { FontNameChange(); });
    connect(FontSize, &QLineEdit::textChanged, this, [this] { FontSizeChange(); });
    connect(UpDown1Up, &QToolButton::clicked, this, [this] { StepFontSize(1); });
    connect(UpDown1Down, &QToolButton::clicked, this, [this] { StepFontSize(-1); });
    connect(Button_Font, &QToolButton::clicked, this, QZGuarded([this] { Button_FontClick(); }, this));
    // clicked follows a click but not setChecked, so RefreshToolBar can set these buttons without
    // changing the text.
    for (QToolButton* b : {BoldButton, ItalicButton, UnderlineButton})
        connect(b, &QToolButton::clicked, this, [this, b] { StyleButtonClick(b); });
    for (QToolButton* b : {LeftAlign, CenterAlign, RightAlign})
        connect(b, &QToolButton::clicked, this, [this, b] { AlignClick(b); });
}

// The definitions take QZDBEdit3 as the control to focus, so they are built after the widgets. The
// message given here is provisional; FormShow replaces it once IsProject is known.
void TRegionEditForm::FormCreate()
{
    TQZBasePopForm::FormCreate();
    FieldsData = RegionFieldsData(QZDBEdit3);
    CheckData = RegionCheckData(QStringLiteral("项目名称重复"), QZDBEdit3);
    // The current attributes start as the application's font.
    const QFont font = QApplication::font();
    // Without the flag, setting the two controls would run FontNameChange and FontSizeChange and
    // merge a format into Editor before the user has chosen one.
    m_updating = true;
    FontName->setCurrentText(font.family());
    // pointSizeF is -1 for a font sized in pixels; the lower bound turns that into 1, so the box
    // holds a usable number.
    FontSize->setText(QString::number(qMax(1, qRound(font.pointSizeF()))));
    m_updating = false;
}

// Adjusts the captions and the duplicate-name message first, because CheckData must be final
// before it is installed on the query. CheckData[0] is the name check by the order RegionCheckData
// builds. Without a query the window shows its captions and stops there.
void TRegionEditForm::FormShow()
{
    TQZBasePopForm::FormShow();
    if (IsProject) {
        Label1->setText(QStringLiteral("房产项目"));
        setWindowTitle(QStringLiteral("房产项目资料录入编辑窗口"));
        CheckData[0].Message = QStringLiteral("项目名称重复");
    } else {
        Label1->setText(QStringLiteral("楼宇名称"));
        setWindowTitle(QStringLiteral("楼宇资料录入编辑窗口"));
        CheckData[0].Message = QStringLiteral("楼宇名称重复");
    }
    if (!RegionQuery)
        return;
    // Installed before the row is opened below, so that the row is edited or appended under this
    // window's field and check definitions.
    Borrowed.Install(RegionQuery, FieldsData, CheckData);
    DS->SetDataSet(RegionQuery);
    DS->UpdateControls();
    // Called directly so that the description matches the query's present state even if no state
    // change follows, as when neither IsEdit nor IsAdd is set.
    DSStateChange();
    if (IsEdit)
        RegionQuery->EditRecord();
    if (IsAdd)
        RegionQuery->AppendRecord();
    QZDBEdit3->setFocus(Qt::OtherFocusReason);
}

// RegionQuery is a QPointer and turns null when the query is destroyed, so a vanished query simply
// counts as not editable.
bool TRegionEditForm::Editable() const { return RegionQuery && RegionQuery->IsEditing(); }

// Keeps the parts that are not data-bound in step with the query: Editor's write lock, its
// background colour and the tool bar.
void TRegionEditForm::DSStateChange()
{
    const bool editable = Editable();
    Editor->setReadOnly(!editable);
    QPalette p = Editor->palette();
    p.setColor(QPalette::Base, ColorOf(editable ? SessionEditColor : SessionFormColor));
    Editor->setPalette(p);
    StandardToolBar->setEnabled(editable);
    // The button is only switched off here, never on. It is done at each state change, so a window
    // not opened for adding gets it disabled again whatever the state.
    if (!IsAdd)
        Button_add->setEnabled(false);
}

// --- commands ------------------------------------------------------------------------------

void TRegionEditForm::Button_addClick(QObject*)
{
    if (!RegionQuery || !RegionQuery->Active())
        return;
    RefreshServerDate();
    RegionQuery->AppendRecord();
    // A new node starts with a description of its own.
    Editor->clear();
    QZDBEdit3->setFocus(Qt::OtherFocusReason);
}

// With no row to edit, the command opens a new one instead, so the fields accept input in either
// case.
void TRegionEditForm::button_editClick(QObject*)
{
    if (!RegionQuery || !RegionQuery->Active())
        return;
    RefreshServerDate();
    if (RegionQuery->IsEmpty())
        RegionQuery->AppendRecord();
    else
        RegionQuery->EditRecord();
    QZDBEdit3->setFocus(Qt::OtherFocusReason);
}

void TRegionEditForm::button_cancelClick(QObject*)
{
    if (RegionQuery && RegionQuery->Active())
        RegionQuery->CancelRecord();
}

void TRegionEditForm::button_saveClick(QObject*)
{
    if (!RegionQuery)
        return;
    // The edit being typed in gives its text to the record first.
    Panel2->setFocus(Qt::OtherFocusReason);
    if (!RegionQuery->Active() || !RegionQuery->IsEditing())
        return;
    TQZQuery& q = *RegionQuery;
    // A node whose first save failed is still new, though the query holds it in edit.
    const bool inserting = q.State() == TDataSetState::Insert || q.UpdateStatus() == TUpdateStatus::Inserted;
    // The type is written while the row is in insert state only. An existing node keeps its type,
    // and a new node saved again after a failure already carries it.
    if (q.State() == TDataSetState::Insert)
        q.FieldByName(QStringLiteral("REGION_TYPE")).SetAsString(IsProject ? QStringLiteral("项目") : QStringLiteral("楼宇"));
    // Serialised before the save and captured by value, so the joined write stores the text as it
    // was when the user pressed save.
    const QByteArray body = RegionTextBody(*Editor->document());
    // The description is written with the row it belongs to (also a node added
    // after others in this window), in the row's own transaction.
    TQZJoinedWrite description(&q, [body](TQZDataSet& ds, TUpdateKind kind) {
        if (kind != TUpdateKind::Delete)
            StoreRegionText(ds.Database(), ds.NewValueOf(QStringLiteral("REGION_RECORD_ID")).toString(), body);
    });
    // `description` must be alive during this call, since its function is to run within it. The id
    // is read there from the row being written, not beforehand, because the record-number check
    // may draw a new one during the save.
    q.SaveRecord();
    // After a refused or failed save the tree stays untouched, so it shows no node or name that
    // was not stored.
    if (!q.Saved)
        return;
    // The current item matters for a new node only, as the parent it goes under; the caller must
    // leave the parent selected while adding. A renamed node is looked up by its id.
    UpdateRegionTree(RegionTree, RegionTree ? RegionTree->currentItem() : nullptr, inserting,
                     q.FieldByName(QStringLiteral("REGION_RECORD_ID")).AsString(),
                     q.FieldByName(QStringLiteral("REGION_NAME")).AsString());
}

// --- the area rule ---------------------------------------------------------------------------

void TRegionEditForm::SetArea(const char* field, double value)
{
    // Stored with the column's four decimals.
    RegionQuery->FieldByName(QString::fromLatin1(field)).SetAsFloat(std::round(value * 10000.0) / 10000.0);
}

// Keeps building area = shared + inside. With shared 12.5 and inside 80, the building area becomes
// 92.5; typing 95 as the building area then gives a shared area of 15. That result changes
// QZDBEdit6 in turn, but m_sharedTyping is false, so the chain ends there.
void TRegionEditForm::AreaChanged(TQZDBEdit* edit)
{
    // The texts also change when the query merely shows another row; writing a field then would
    // alter a record nobody is editing.
    if (!Editable())
        return;
    const double shared = MoneyStrToFloat(QZDBEdit6->text());
    const double inside = MoneyStrToFloat(QZDBEdit7->text());
    // The inside area is never a calculated figure, so any change of it counts and needs no typing
    // flag.
    if (edit == QZDBEdit7 || (edit == QZDBEdit6 && m_sharedTyping))
        SetArea("SUM_BUILD_AREA", shared + inside);
    else if (edit == QZDBEdit8 && m_buildingTyping)
        SetArea("SUM_PUBLIC_AREA", MoneyStrToFloat(QZDBEdit8->text()) - inside);
}

// --- the description's tool bar ------------------------------------------------------------------

void TRegionEditForm::MergeFormat(const QTextCharFormat& format)
{
    // The selection's attributes, or those of new text when nothing is selected.
    Editor->mergeCurrentCharFormat(format);
}

void TRegionEditForm::FontNameChange()
{
    if (m_updating)
        return;
    QTextCharFormat f;
    f.setFontFamilies({FontName->currentText()});
    MergeFormat(f);
}

void TRegionEditForm::FontSizeChange()
{
    // The box is empty for a moment while a size is retyped; the text keeps its size until a
    // number stands there.
    if (m_updating || FontSize->text().isEmpty())
        return;
    bool ok = false;
    const int size = FontSize->text().toInt(&ok);
    // Rejects what does not parse and also zero, which is not a valid point size.
    if (!ok || size <= 0)
        return;
    QTextCharFormat f;
    f.setFontPointSize(size);
    MergeFormat(f);
}

// An empty box counts as 0, so up gives 1 and down is raised from -1 to 1. The ceiling of 999 is
// the largest number that fits the box's three characters.
void TRegionEditForm::StepFontSize(int step)
{
    const int size = qBound(1, FontSize->text().toInt() + step, 999);
    // Setting the text is what applies the size, through FontSizeChange. At either bound the text
    // stays the same and nothing happens.
    FontSize->setText(QString::number(size));
}

// A checkable button has already toggled when clicked arrives, so isChecked is the wanted new
// state. Each branch sets one property only, and merging leaves the others as they are: making
// italic text bold keeps it italic. The last branch is the underline button.
void TRegionEditForm::StyleButtonClick(QToolButton* button)
{
    if (m_updating)
        return;
    QTextCharFormat f;
    const bool down = button->isChecked();
    if (button == BoldButton)
        f.setFontWeight(down ? QFont::Bold : QFont::Normal);
    else if (button == ItalicButton)
        f.setFontItalic(down);
    else
        f.setFontUnderline(down);
    MergeFormat(f);
}

void TRegionEditForm::AlignClick(QToolButton* button)
{
    if (m_updating)
        return;
    // Alignment belongs to the paragraph, not to characters, so it cannot go through MergeFormat.
    Editor->setAlignment(AlignmentOfTag(QZTag(button)));
}

// Starts from the colour at the cursor and merges only the foreground, so a selection with mixed
// fonts and sizes keeps them. A cancelled dialog changes no text.
void TRegionEditForm::Button_FontClick()
{
    QColorDialog dialog(Editor->textColor(), this);
    dialog.setObjectName(QStringLiteral("ColorDialog"));
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (RunModal(dialog) == QDialog::Accepted) {
        QTextCharFormat f;
        f.setForeground(dialog.currentColor());
        MergeFormat(f);
    }
    RefreshToolBar();
    Editor->setFocus(Qt::OtherFocusReason);
}

// Copies the format at the cursor into the controls, the reverse of the handlers above. m_updating
// must cover all of it, or showing the font and size would write them back into the selection.
void TRegionEditForm::RefreshToolBar()
{
    m_updating = true;
    const QTextCharFormat f = Editor->currentCharFormat();
    // Weights heavier than bold also show the button pressed.
    BoldButton->setChecked(f.fontWeight() >= QFont::Bold);
    ItalicButton->setChecked(f.fontItalic());
    UnderlineButton->setChecked(f.fontUnderline());
    const QFont font = f.font();
    FontSize->setText(QString::number(qMax(1, qRound(font.pointSizeF()))));
    // The combo is not editable, so a family missing from its list leaves the previous entry
    // showing.
    FontName->setCurrentText(font.family());
    // Centre is tested first, then right; whatever remains, justified text included, shows as
    // left.
    const Qt::Alignment a = Editor->alignment();
    (a & Qt::AlignHCenter ? CenterAlign : a & Qt::AlignRight ? RightAlign : LeftAlign)->setChecked(true);
    m_updating = false;
}

void TRegionEditForm::LimitText(int position, int added)
{
    // The limit holds for what the user types or pastes; a stored text is
    // shown as it is.
    if (m_limiting || added <= 0 || Editor->isReadOnly())
        return;
    // Counts plain text, so formatting does not use up the limit but line breaks do.
    const int over = int(Editor->document()->toPlainText().size()) - kRegionTextLimit;
    if (over <= 0)
        return;
    // Removing text changes the document and so calls this function again; the flag stops that
    // inner call.
    m_limiting = true;
    QTextCursor cut(Editor->document());
    const int end = position + added;
    // Cuts from the end of what was just added. With 990 characters stored, pasting 25 at position
    // 100 is 15 over, so 110 to 125 goes and the first 10 pasted characters stay. The qMin
    // protects older text: one character typed into a stored text of 1200 is 201 over, yet only
    // that character is removed.
    cut.setPosition(end - qMin(over, added));
    cut.setPosition(end, QTextCursor::KeepAnchor);
    cut.removeSelectedText();
    m_limiting = false;
}
