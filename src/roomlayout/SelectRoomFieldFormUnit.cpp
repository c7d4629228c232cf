#include "SelectRoomFieldFormUnit.h"

#include "QZConnection.h"
#include "QZDataSet.h"
#include "QZEditUnit.h"
#include "QZErrorUnit.h"
#include "QZMoneyUnit.h"
#include "QZMsgUnit.h"
#include "QZRoomFieldUnit.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"
#include "QZSlotLayoutUnit.h"
#include "QZTransaction.h"
#include "QZUpdateSQL.h"

#include <QCheckBox>
#include <QCompleter>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace {

const QString kTyped = QStringLiteral("直接输入");
const QString kChosen = QStringLiteral("选择输入");
const QString kSaveFailed = QStringLiteral("设置保存错误");

// The chooser entry of the slot's column, and whether the chooser and the
// input-mode box stay free; `shown`: the mode shown, empty to follow the
// stored mode.
struct TShowRule {
    bool ChooserLocked = false;
    QString Shown;
    bool ModeLocked = true;
};

TShowRule ShowRule(const QString& field)
{
    if (field == QLatin1String("ROOM_ID") || field == QLatin1String("ROOM_TEXT_NOTE"))
        return {true, kTyped, true};
    if (field == QLatin1String("SELL_AREA") || field == QLatin1String("SELL_EMPLOYEE_NAME")
        || field == QLatin1String("SELL_DATE") || field.startsWith(QLatin1String("ROOM_DATE_FIELD")))
        return {false, kChosen, true};
    if (field.startsWith(QLatin1String("ROOM_TEXT_FIELD")) || field.isEmpty())
        return {false, {}, false};
    for (const TRoomFieldEntry& e : RoomFieldCatalogue())
        if (e.FieldName == field)
            return {false, kTyped, true};
    return {false, {}, false};  // a column outside the catalogue: nothing to go by
}

} // namespace

TSelectRoomFieldForm::TSelectRoomFieldForm(QWidget* parent)
    : TQZDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                            | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("SelectRoomFieldForm"));
    setWindowTitle(QStringLiteral("字段选择窗口"));
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(13);
    setFont(f);
    setFixedSize(369, 149);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    Panel1->setGeometry(0, 0, 369, 97);
    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameShape(QFrame::StyledPanel);
    Panel2->setGeometry(0, 97, 369, 52);

    auto caption = [this](const QString& text, int left) {
        auto* l = new QLabel(text, Panel1);
        l->setGeometry(left, 18, 100, 13);
        return l;
    };
    caption(QStringLiteral("字段名称"), 34);
    caption(QStringLiteral("字段选择"), 135);
    caption(QStringLiteral("输入方式选择"), 236);

    QZEdit1 = new TQZEdit(Panel1);
    QZEdit1->setObjectName(QStringLiteral("QZEdit1"));
    QZEdit1->setGeometry(34, 32, 100, 21);
    // Characters, not bytes.
    QZEdit1->SetMaxLength(12);

    QZComboBox1 = new TQZComboBox(Panel1);
    QZComboBox1->setObjectName(QStringLiteral("QZComboBox1"));
    QZComboBox1->setGeometry(135, 32, 100, 21);
    QZComboBox1->setEditable(true);
    QZComboBox1->setInsertPolicy(QComboBox::NoInsert);
    QZComboBox1->addItems(RoomFieldChooserEntries());
    // The list opens while the user types.
    QZComboBox1->completer()->setCompletionMode(QCompleter::PopupCompletion);
    QZComboBox1->completer()->setFilterMode(Qt::MatchContains);
    QZComboBox1->setCurrentIndex(-1);

    QZComboBox2 = new TQZComboBox(Panel1);
    QZComboBox2->setObjectName(QStringLiteral("QZComboBox2"));
    QZComboBox2->setGeometry(236, 32, 100, 21);
    QZComboBox2->setEditable(false);
    QZComboBox2->addItems({kTyped, kChosen});

    CheckBox1 = new QCheckBox(QStringLiteral("是排序字段"), Panel1);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(34, 56, 120, 17);

    Button_ok = new QPushButton(QStringLiteral("确定"), Panel2);
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    Button_ok->setGeometry(107, 13, 75, 25);
    Button_Close = new QPushButton(QStringLiteral("关闭"), Panel2);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    Button_Close->setGeometry(187, 13, 75, 25);
    Button_ok->setAutoDefault(false);
    Button_Close->setAutoDefault(false);
    // Esc closes without a word: "确定" would rewrite or clear the slot.
    SetCancelButton(Button_Close);

    for (TQZColorControl* c : std::initializer_list<TQZColorControl*>{QZEdit1, QZComboBox1, QZComboBox2}) {
        c->SetColorOnFocus(SessionFocusColor);
        c->SetColor(SessionEditColor);
    }

    Query = new TQZDataSet(this);
    Query->setObjectName(QStringLiteral("Query"));
    Query->SetDatabaseName(kDataBaseAlias);
    Query->SetCachedUpdates(true);
    QueryWriter = new TQZUpdateSQL(this);
    SetupRoomFieldWriter(*QueryWriter);
    Query->SetUpdateObject(QueryWriter);

    connect(QZComboBox1, &QComboBox::currentTextChanged, this, [this] { QZComboBox1Change(); });
    connect(Button_ok, &QPushButton::clicked, this, QZGuarded([this] { Button_okClick(); }, this));
    connect(Button_Close, &QPushButton::clicked, this, [this] { Button_CloseClick(); });
}

TSelectRoomFieldForm::~TSelectRoomFieldForm() = default;

void TSelectRoomFieldForm::showEvent(QShowEvent* event)
{
    TQZDialog::showEvent(event);
    FormShow();
}

void TSelectRoomFieldForm::reject() { done(mrCancel); }

void TSelectRoomFieldForm::Button_CloseClick() { done(mrCancel); }

void TSelectRoomFieldForm::SetMode(bool chosen, bool locked)
{
    QZComboBox2->setCurrentIndex(chosen ? 1 : 0);
    QZComboBox2->setEnabled(!locked);
}

void TSelectRoomFieldForm::FormShow()
{
    QZEdit1->setText(DisplayName);
    const bool storedChosen = FindType == kModeList || FindType == kModeDate;
    const TShowRule rule = ShowRule(FieldName);
    QString entry;
    for (const TRoomFieldEntry& e : RoomFieldCatalogue())
        if (e.FieldName == FieldName)
            entry = e.Entry;
    {
        const QSignalBlocker block(QZComboBox1);
        QZComboBox1->setCurrentIndex(entry.isEmpty() ? -1 : int(QZComboBox1->findText(entry)));
        if (entry.isEmpty())
            QZComboBox1->setEditText({});
    }
    QZComboBox1->setEnabled(!rule.ChooserLocked);
    SetMode(rule.Shown.isEmpty() ? storedChosen : rule.Shown == kChosen, rule.ModeLocked);
    QZEdit1->setFocus();
}

void TSelectRoomFieldForm::QZComboBox1Change()
{
    const QString text = QZComboBox1->currentText();
    if (text.contains(QStringLiteral("日期字段")))
        SetMode(true, true);
    else if (text.contains(QStringLiteral("数据字段")))
        SetMode(false, true);
    else if (text.contains(QStringLiteral("字符字段")))
        SetMode(false, false);
    else if (text == QStringLiteral("户型字段") || text == QStringLiteral("销售代表字段"))
        SetMode(true, true);
    else
        SetMode(false, true);
}

void TSelectRoomFieldForm::Button_okClick()
{
    const QString caption = QZEdit1->text().trimmed();
    if (caption.isEmpty())
        ClearSlot();
    else
        SaveSlot(caption);
}

void TSelectRoomFieldForm::ClearSlot()
{
    if (!QZComboBox1->isEnabled()) {
        ShowMsg(QStringLiteral("该字段是关键字段,必须输入字段名称"));
        QZEdit1->setFocus();
        return;
    }
    if (!FieldName.isEmpty()
        && !ExecSQL(kDataBaseAlias, QStringLiteral("DELETE FROM SYS_ROOM_FIELD_TABLE WHERE FIELD_NAME = ?"), {FieldName})) {
        ShowMsg(kSaveFailed);
        return;
    }
    DisplayName = kUndefinedCaption;
    FieldName.clear();
    FieldType.clear();
    FindType.clear();
    FieldWidth.clear();
    DisplayWidth.clear();
    done(mrOk);
}

void TSelectRoomFieldForm::SaveSlot(const QString& caption)
{
    const QString previous = FieldName;
    const QString chosen = QZComboBox1->currentText().trimmed();
    auto refuse = [](const QString& message, QWidget* focus) {
        ShowMsg(message);
        if (focus && focus->isEnabled())
            focus->setFocus();
    };
    if (chosen.isEmpty())
        return refuse(QStringLiteral("必须选择一个字段"), QZComboBox1);
    if (QZComboBox2->currentText().isEmpty())
        return refuse(QStringLiteral("必须选择输入方式"), QZComboBox2);
    if (chosen == QStringLiteral("房号字段") && Slot != QLatin1String("1"))
        return refuse(QStringLiteral("第一个字段才能是\"房号字段\""), QZComboBox1);
    const QString column = FieldNameFromCaption(chosen);
    const double others = GetSQLFloat(kDataBaseAlias,
                                      QStringLiteral("SELECT COUNT(*) FROM SYS_ROOM_FIELD_TABLE WHERE FIELD_DISPLAY_NAME = ? "
                                                     "AND FIELD_NAME <> ? AND FIELD_NAME <> ?"),
                                      {caption, column, previous});
    if (others > 0)
        return refuse(QStringLiteral("字段名称重复"), QZEdit1);
    Query->Close();
    Query->SetSQL(QStringLiteral("SELECT * FROM SYS_ROOM_FIELD_TABLE WHERE FIELD_NAME = ?"));
    Query->SetParams({column});
    try {
        Query->Open();
    } catch (const std::exception&) {
        return refuse(QStringLiteral("数据库打开错误"), nullptr);
    }
    QString type, mode, displayWidth, width;
    if (!FillFieldDefaults(column, type, mode, displayWidth, width))
        return refuse(QStringLiteral("字段类别错误"), nullptr);
    if (!Query->IsEmpty()
        && MoneyStrToFloat(Query->FieldByName(QStringLiteral("FIELD_ORDER")).AsString()) != MoneyStrToFloat(Slot))
        return refuse(QStringLiteral("该字段已被定义为：") + Query->FieldByName(QStringLiteral("FIELD_DISPLAY_NAME")).AsString()
                          + QStringLiteral("\r\n") + QStringLiteral("不能重复定义"),
                      nullptr);
    if (QZComboBox2->currentText() == kChosen && type == QLatin1String("String") && mode != kModeDate)
        mode = kModeList;
    if (column == QLatin1String("ROOM_MODEL"))
        mode = kModeModel;
    if (!WriteRow(column, previous, caption, type, mode, displayWidth, width)) {
        ShowMsg(kSaveFailed);
        return;
    }
    DisplayName = caption;
    FieldName = column;
    FieldType = type;
    FindType = mode;
    FieldWidth = width;
    DisplayWidth = displayWidth;
    done(mrOk);
}

bool TSelectRoomFieldForm::WriteRow(const QString& column, const QString& previous, const QString& caption,
                                    const QString& type, const QString& mode, const QString& displayWidth,
                                    const QString& width)
{
    // The previous column leaves the slot only together with the new row:
    // a failure leaves the slot as it was.
    TQZDatabase& db = Query->Database();
    try {
        TQZTransaction tx(db);
        if (column != previous && !previous.isEmpty())
            ExecADOSQL(db, QStringLiteral("DELETE FROM SYS_ROOM_FIELD_TABLE WHERE FIELD_NAME = ?"), {previous});
        if (Query->IsEmpty())
            Query->Append();
        else
            Query->Edit();
        auto set = [this](const char* field, const QString& value) {
            Query->FieldByName(QString::fromLatin1(field)).SetAsString(value);
        };
        set("FIELD_NAME", column);
        set("FIELD_DISPLAY_NAME", caption);
        set("FIELD_TYPE", type);
        set("FIELD_WIDTH", width);
        set("FIELD_DISPLAY_WIDTH", displayWidth);
        set("FIELD_ORDER_TYPE", CheckBox1->isChecked() ? QStringLiteral("是") : QStringLiteral("否"));
        set("FIELD_FIND_TYPE", mode);
        set("FIELD_ORDER", Slot);
        Query->Post();
        Query->ApplyUpdates();
        tx.Commit();
        return true;
    } catch (const std::exception&) {
        if (Query->IsEditing())
            Query->Cancel();
        Query->CancelUpdates();
        return false;
    }
}
