/*
 * Lets the user edit which sheet column fills which target field, as two parallel lists in which a
 * shared row number makes a pair. The constructor builds the widgets only; the lists are filled on
 * the first show, from the queries and the sheet that the caller has put into the public fields by
 * then. The lists show captions, while the stored mapping holds field names, so DisplayNames and
 * FieldNames translate between the two by index. Changes stay in the widgets until the OK button
 * replaces the stored mapping as a whole.
 */
#include "QZExcelFieldFormUnit.h"

#include "QZDataSet.h"
#include "QZEditUnit.h"
#include "QZErrorUnit.h"
#include "QZIconTheme.h"
#include "QZMsgUnit.h"
#include "QZQueryUnit.h"
#include "QZSessionUnit.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

// The definition is kept by reference, so it must outlive the dialog: its table name, exclusions
// and texts are read again on show, on adding and on storing.
TQZExcelFieldForm::TQZExcelFieldForm(const TExcelImportDefinition& definition, QWidget* parent)
    : TQZDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                            | Qt::MSWindowsFixedSizeDialogHint),
      m_definition(definition)
{
    setObjectName(QStringLiteral("ExcelFieldForm"));
    setWindowTitle(kImportFieldCaption);
    QFont f(QStringLiteral("宋体"));
    // A size in pixels keeps the text in step with the pixel geometry below; a point size would
    // grow with the screen's resolution.
    f.setPixelSize(12);
    setFont(f);
    setFixedSize(490, 390);

    auto label = [this](const QString& name, const QString& text, int left, int top, int width) {
        auto* l = new QLabel(text, this);
        l->setObjectName(name);
        l->setGeometry(left, top, width, 16);
        return l;
    };
    Label1 = label(QStringLiteral("Label1"), kImportSheetHeader, 16, 10, 180);
    Label2 = label(QStringLiteral("Label2"), definition.Texts.TargetHeader, 212, 10, 180);

    QZComboBox1 = new TQZComboBox(this);
    QZComboBox1->setObjectName(QStringLiteral("QZComboBox1"));
    QZComboBox1->setGeometry(16, 28, 190, 22);
    QZComboBox2 = new TQZComboBox(this);
    QZComboBox2->setObjectName(QStringLiteral("QZComboBox2"));
    QZComboBox2->setGeometry(212, 28, 190, 22);
    for (TQZComboBox* c : {QZComboBox1, QZComboBox2}) {
        c->setEditable(false);
        c->setMaxVisibleItems(20);
    }
    QZListBox1 = new TQZListBox(this);
    QZListBox1->setObjectName(QStringLiteral("QZListBox1"));
    QZListBox1->setGeometry(16, 56, 190, 236);
    QZListBox2 = new TQZListBox(this);
    QZListBox2->setObjectName(QStringLiteral("QZListBox2"));
    QZListBox2->setGeometry(212, 56, 190, 236);

    auto tool = [this](const QString& name, const QString& hint, const QString& icon, QStyle::StandardPixmap fallback,
                       int top) {
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        b->setToolTip(hint);
        b->setIcon(ThemeIcon(icon, fallback));
        b->setGeometry(418, top, 56, 28);
        return b;
    };
    Button_Right1 = tool(QStringLiteral("Button_Right1"), QStringLiteral("增加导入字段"), QStringLiteral("list-add"),
                         QStyle::SP_ArrowRight, 28);
    SpeedButton1 = tool(QStringLiteral("SpeedButton1"), QStringLiteral("删除导入字段"), QStringLiteral("list-remove"),
                        QStyle::SP_DialogDiscardButton, 64);

    Label3 = label(QStringLiteral("Label3"), definition.Texts.Note.value(0), 16, 302, 470);
    Label4 = label(QStringLiteral("Label4"), definition.Texts.Note.value(1), 16, 320, 470);

    Button_ok = new QPushButton(QStringLiteral("确定"), this);
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    Button_ok->setGeometry(160, 350, 75, 25);
    Button_Close = new QPushButton(QStringLiteral("关闭"), this);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    Button_Close->setGeometry(255, 350, 75, 25);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then press
    // OK and replace the stored pairs.
    Button_ok->setAutoDefault(false);
    Button_Close->setAutoDefault(false);
    SetCancelButton(Button_Close);

    connect(Button_Right1, &QToolButton::clicked, this, QZGuarded([this] { Button_Right1Click(); }, this));
    connect(SpeedButton1, &QToolButton::clicked, this, QZGuarded([this] { SpeedButton1Click(); }, this));
    connect(QZListBox1, &QListWidget::currentRowChanged, this, [this] { QZListBox1Click(); });
    connect(QZListBox2, &QListWidget::currentRowChanged, this, [this] { QZListBox2Click(); });
    connect(Button_ok, &QPushButton::clicked, this, QZGuarded([this] { Button_okClick(); }, this));
    connect(Button_Close, &QPushButton::clicked, this, [this] { Button_CloseClick(); });
}

void TQZExcelFieldForm::showEvent(QShowEvent* event)
{
    TQZDialog::showEvent(event);
    // The flag is set before FormShow runs, so hiding and showing the dialog again keeps the
    // edited lists, and a failed fill is not repeated.
    if (!m_shown) {
        m_shown = true;
        QZGuard([this] { FormShow(); }, this);
    }
}

// The offers are loaded before the stored pairs, because each pair needs its caption from them.
// ImportOffers leaves the layout rows at their end, so another call would find no offers unless
// they are moved back first.
void TQZExcelFieldForm::FormShow()
{
    for (TQZColorControl* c : std::initializer_list<TQZColorControl*>{QZComboBox1, QZComboBox2, QZListBox1, QZListBox2}) {
        c->SetColor(SessionEditColor);
        c->SetColorOnFocus(SessionEditColor);
    }
    DisplayNames.clear();
    FieldNames.clear();
    if (FieldQuery)
        for (const TImportOffer& o : ImportOffers(*FieldQuery, m_definition.NotOffered)) {
            DisplayNames << o.Caption;
            FieldNames << o.Field;
        }
    QZComboBox2->clear();
    QZComboBox2->addItems(DisplayNames);
    QZComboBox1->clear();
    // Only columns with a header or a value: a stray cell far to the right
    // brings no run of empty columns with it.
    if (SheetTable)
        QZComboBox1->addItems(SheetTable->UsedColumns());
    // A stored pair of a field that is no longer offered is not shown (and
    // goes at the next store).
    QZListBox1->clear();
    QZListBox2->clear();
    if (MapQuery)
        for (const TImportPair& p : ReadImportPairs(*MapQuery, m_definition.MapTable)) {
            // With FieldNames {A, B}, a stored pair for B gives 1 and is shown under
            // DisplayNames[1]; one for C gives -1 and is skipped.
            const qsizetype k = FieldNames.indexOf(p.TargetField);
            if (k < 0)
                continue;
            AddPair(p.SheetColumn, DisplayNames[k]);
        }
}

void TQZExcelFieldForm::Button_Right1Click()
{
    if (QZComboBox1->count() == 0 || QZComboBox2->count() == 0 || QZComboBox1->currentIndex() < 0
        || QZComboBox2->currentIndex() < 0)
        return;
    const QString column = QZComboBox1->currentText();
    const QString caption = QZComboBox2->currentText();
    // An import run uses only the first pair it finds for a sheet column, so a second one would
    // have no effect.
    if (!QZListBox1->findItems(column, Qt::MatchExactly).isEmpty()) {
        ShowMsg(kImportSheetTaken);
        QZComboBox1->setFocus();
        return;
    }
    if (!QZListBox2->findItems(caption, Qt::MatchExactly).isEmpty()) {
        ShowMsg(m_definition.Texts.TargetTaken);
        QZComboBox2->setFocus();
        return;
    }
    AddPair(column, caption);
}

// Appends one entry to each list; adding to one alone would shift every later pair.
void TQZExcelFieldForm::AddPair(const QString& column, const QString& caption)
{
    // The sheet columns stand right-aligned, so that each pair reads across the middle.
    auto* item = new QListWidgetItem(column, QZListBox1);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QZListBox2->addItem(caption);
}

void TQZExcelFieldForm::SpeedButton1Click()
{
    // The row is read once, before anything is removed: taking the current item can move the
    // selection in both lists, but the index still names the same pair in the second.
    const int row = QZListBox1->currentRow();
    if (row < 0)
        return;
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete QZListBox1->takeItem(row);
    delete QZListBox2->takeItem(row);
}

// Carries the selection across to the other list. Choosing row 2 here sets row 2 there, whose own
// handler then finds both equal and stops.
void TQZExcelFieldForm::QZListBox1Click()
{
    if (QZListBox2->currentRow() != QZListBox1->currentRow())
        QZListBox2->setCurrentRow(QZListBox1->currentRow());
}

void TQZExcelFieldForm::QZListBox2Click()
{
    if (QZListBox1->currentRow() != QZListBox2->currentRow())
        QZListBox1->setCurrentRow(QZListBox2->currentRow());
}

// Turns the rows back into stored form: a caption at index 1 of DisplayNames yields FieldNames[1].
// The order of the rows is kept and becomes FIELD_ORDER.
TImportPairs TQZExcelFieldForm::Pairs() const
{
    TImportPairs pairs;
    for (int k = 0; k < QZListBox1->count() && k < QZListBox2->count(); ++k) {
        // The first offered field of the caption (two layout rows may share one).
        const qsizetype j = DisplayNames.indexOf(QZListBox2->item(k)->text());
        if (j >= 0)
            pairs.push_back({QZListBox1->item(k)->text(), FieldNames[j]});
    }
    return pairs;
}

void TQZExcelFieldForm::Button_okClick()
{
    // Storing deletes the old mapping first, so an empty list would wipe it.
    if (QZListBox1->count() == 0) {
        ShowMsg(kImportNoPairs);
        return;
    }
    // False means the delete failed and the user has been told; the dialog stays open with its
    // lists intact. A failed insert throws instead and also leaves it open.
    if (!StoreImportPairs(m_definition.MapTable, Pairs()))
        return;
    // Reopens the caller's query so that it holds the rows just stored; the returned pairs are not
    // needed.
    if (MapQuery)
        ReadImportPairs(*MapQuery, m_definition.MapTable);
    SetModalResult(mrOk);
}

// Nothing has to be undone, since the mapping table is written only on OK.
void TQZExcelFieldForm::Button_CloseClick() { SetModalResult(mrCancel); }
