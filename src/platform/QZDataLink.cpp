/*
 * Carries data-set signals through a source to the links, and typed text from the editors back
 * into the fields. A change in the data set makes the source signal its links, which reload their
 * editors, and then call the window's handler. A user's change runs the other way through
 * EditorChanged, which starts an edit if needed and writes the field. Three flags in each link
 * keep the directions apart: m_loading while the editor is being filled, m_writing while the link
 * itself changes the data set, and m_modified while a typed text is still pending.
 */
#include "QZDataLink.h"

#include "QZMessageService.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>

// ---------------------------------------------------------------------------
// TQZBaseDataSource

TQZBaseDataSource::TQZBaseDataSource(QObject* owner) : QObject(owner) {}

void TQZBaseDataSource::SetDataSet(TQZDataSet* dataSet)
{
    if (m_dataSet == dataSet)
        return;
    // The old data set's connections go first; otherwise its signals would keep reaching this
    // source's controls after the switch.
    for (auto& c : m_conn)
        disconnect(c);
    m_dataSet = dataSet;
    Connect();
    emit DataSetReplaced();
    emit StateChanged();
    emit DataChanged(nullptr);
}

void TQZBaseDataSource::SetEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    // The flag is set before the signals, since the links ask Editing() while they reload. The
    // window's handlers are not called from here.
    m_enabled = enabled;
    emit StateChanged();
    emit DataChanged(nullptr);
}

TDataSetState TQZBaseDataSource::State() const
{
    if (!m_dataSet || !m_enabled)
        return TDataSetState::Inactive;
    return m_dataSet->State();
}

bool TQZBaseDataSource::Edit()
{
    if (!m_dataSet || !m_enabled)
        return false;
    // Only a browsing data set is switched to editing; one already editing or inserting is left
    // alone. An exception from Edit() passes to the caller.
    if (m_autoEdit && m_dataSet->State() == TDataSetState::Browse)
        m_dataSet->Edit();
    return m_dataSet->IsEditing();
}

void TQZBaseDataSource::Connect()
{
    if (!m_dataSet)
        return;
    // Keeps an exception of a window's handler from travelling back through the signal into the
    // data set that emitted it; it is reported to the user instead.
    auto guarded = [this](auto&& call) {
        try {
            call();
        } catch (const std::exception& e) {
            TQZFieldDataLink::ReportError(e);
        }
    };
    m_conn[0] = connect(m_dataSet, &TQZDataSet::StateChanged, this, [this, guarded] {
        if (!m_enabled)
            return;
        emit StateChanged();
        if (OnStateChange)
            guarded([&] { OnStateChange(this); });
    });
    m_conn[1] = connect(m_dataSet, &TQZDataSet::DataChanged, this, [this, guarded](TQZField* field) {
        if (!m_enabled)
            return;
        emit DataChanged(field);
        if (OnDataChange)
            guarded([&] { OnDataChange(this, field); });
    });
    m_conn[2] = connect(m_dataSet, &TQZDataSet::UpdateDataRequested, this, [this] {
        if (!m_enabled)
            return;
        emit UpdateDataRequested();
        if (OnUpdateData)
            OnUpdateData(this);
    });
    m_conn[3] = connect(m_dataSet, &QObject::destroyed, this, [this] {
        m_dataSet = nullptr;
        emit DataSetReplaced();
    });
}

// ---------------------------------------------------------------------------
// TQZFieldDataLink

namespace {
// One handler serves all links. As a function's static it is constructed on first use, whatever
// the order in which other globals are set up.
std::function<void(const std::exception&)>& ErrorHandler()
{
    static std::function<void(const std::exception&)> handler;
    return handler;
}

QString CheckedText(const TQZFieldDataLink& link, bool checked)
{
    const QWidget* editor = link.Editor();
    const TQZField* f = link.Field();
    // Boolean fields use the same "True" and "False" that TQZField::TextOf produces. Other fields
    // take the editor's ValueChecked or ValueUnchecked property if set, then the Chinese yes or
    // no. Reading and showing both go through here, so a written text checks the button again when
    // it is loaded.
    if (f && f->DataType() == TFieldType::Boolean)
        return checked ? QStringLiteral("True") : QStringLiteral("False");
    const char* name = checked ? "ValueChecked" : "ValueUnchecked";
    const QVariant v = editor ? editor->property(name) : QVariant();
    if (v.isValid())
        return v.toString();
    return checked ? QStringLiteral("是") : QStringLiteral("否");
}
} // namespace

void TQZFieldDataLink::SetErrorHandler(std::function<void(const std::exception&)> handler)
{
    ErrorHandler() = std::move(handler);
}

void TQZFieldDataLink::ReportError(const std::exception& error)
{
    // An abort is silent by design and is dropped before even an installed handler could see it.
    if (dynamic_cast<const EAbort*>(&error))
        return;
    if (ErrorHandler()) {
        ErrorHandler()(error);
        return;
    }
    TMessageRequest r;
    if (const auto* e = dynamic_cast<const EDataSetError*>(&error)) {
        r.kind = TMsgKind::Notice;
        r.caption = QStringLiteral("提示信息");
        r.text = e->Message();
    } else if (const auto* c = dynamic_cast<const EConvertError*>(&error)) {
        r.kind = TMsgKind::Notice;
        r.caption = QStringLiteral("提示信息");
        // The date case is recognised by the wording of InvalidDateMessage, so changing that
        // wording would show the raw message in place of the format hint.
        r.text = c->Message().contains(QLatin1String("is not a valid date")) ? QStringLiteral("请按格式YYYY-MM-DD 输入日期")
                                                                             : c->Message();
    } else {
        r.kind = TMsgKind::Error;
        r.caption = QStringLiteral("错误信息");
        r.text = QString::fromUtf8(error.what());
    }
    MessageService().Show(r);
}

TQZFieldDataLink::TQZFieldDataLink(QWidget* editor, TQZBaseDataSource* source, const QString& fieldName)
    : QObject(editor), m_editor(editor), m_fieldName(fieldName.toUpper())
{
    setObjectName(QStringLiteral("qzFieldDataLink"));
    // Must precede SetDataSource, whose Load() needs SetText. For an editor of another kind
    // SetText is still empty here, so that first load does nothing.
    InstallDefaults();
    if (editor)
        editor->installEventFilter(this);
    SetDataSource(source);
}

TQZFieldDataLink* TQZFieldDataLink::Of(const QWidget* editor)
{
    if (!editor)
        return nullptr;
    return editor->findChild<TQZFieldDataLink*>(QStringLiteral("qzFieldDataLink"), Qt::FindDirectChildrenOnly);
}

void TQZFieldDataLink::InstallDefaults()
{
    QWidget* w = m_editor;
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        GetText = [e] { return e->text(); };
        SetText = [e](const QString& t) {
            // Setting an equal text again would still move the cursor to the end and clear the
            // undo history.
            if (e->text() != t)
                e->setText(t);
        };
        // textEdited comes from the user's typing alone, not from setText, so loading does not
        // echo back.
        connect(e, &QLineEdit::textEdited, this, [this] { EditorChanged(); });
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        GetText = [c] { return c->currentText(); };
        SetText = [c](const QString& t) {
            if (c->isEditable()) {
                c->setEditText(t);
            } else {
                // A text missing from the list gives -1, which leaves the combo box without a
                // selection.
                const int i = c->findText(t);
                c->setCurrentIndex(i);
            }
        };
        connect(c, &QComboBox::activated, this, [this] { EditorChanged(); });
        if (c->lineEdit())
            connect(c->lineEdit(), &QLineEdit::textEdited, this, [this] { EditorChanged(); });
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        b->setCheckable(true);
        GetText = [this, b] { return CheckedText(*this, b->isChecked()); };
        // An empty text, or one that is neither of the two values, shows as unchecked.
        SetText = [this, b](const QString& t) { b->setChecked(!t.isEmpty() && t == CheckedText(*this, true)); };
        connect(b, &QAbstractButton::clicked, this, [this] { EditorChanged(); });
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
        GetText = [p] { return p->toPlainText(); };
        SetText = [p](const QString& t) {
            if (p->toPlainText() != t)
                p->setPlainText(t);
        };
        // textChanged is also emitted by setPlainText; m_loading is what makes EditorChanged
        // ignore that.
        connect(p, &QPlainTextEdit::textChanged, this, [this] { EditorChanged(); });
    } else if (auto* x = qobject_cast<QTextEdit*>(w)) {
        GetText = [x] { return x->toPlainText(); };
        SetText = [x](const QString& t) {
            if (x->toPlainText() != t)
                x->setPlainText(t);
        };
        connect(x, &QTextEdit::textChanged, this, [this] { EditorChanged(); });
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        GetText = [l] { return l->text(); };
        SetText = [l](const QString& t) { l->setText(t); };
    }
}

void TQZFieldDataLink::SetDataSource(TQZBaseDataSource* source)
{
    for (auto& c : m_conn)
        disconnect(c);
    m_source = source;
    ConnectSource();
    Load();
}

void TQZFieldDataLink::ConnectSource()
{
    if (!m_source)
        return;
    m_conn[0] = connect(m_source, &TQZBaseDataSource::DataChanged, this, [this](TQZField* field) {
        // Reloading during the link's own write would replace the text under the user's cursor:
        // "1.0", typed on the way to "1.05", is stored in a Float field as 1 and would come back
        // as "1".
        if (m_writing)
            return;
        if (!field || field == Field())
            Load();
    });
    m_conn[1] = connect(m_source, &TQZBaseDataSource::StateChanged, this, [this] {
        // Starting an edit from EditorChanged changes the state too, and a reload then would drop
        // the character just typed.
        if (!m_writing)
            Load();
    });
    m_conn[2] = connect(m_source, &TQZBaseDataSource::UpdateDataRequested, this, [this] {
        if (!m_modified)
            return;
        // The failure is handed to the data set as an exception pointer rather than thrown through
        // the signal that asked for the update.
        try {
            UpdateRecord();
        } catch (...) {
            if (TQZDataSet* ds = DataSet())
                ds->SetUpdateRecordError(std::current_exception());
        }
    });
}

void TQZFieldDataLink::SetFieldName(const QString& fieldName)
{
    m_fieldName = fieldName.toUpper();
    // A pending text belonged to the previous column and must not be written into the new one.
    m_modified = false;
    Load();
}

TQZField* TQZFieldDataLink::Field() const
{
    TQZDataSet* ds = DataSet();
    if (!ds || m_fieldName.isEmpty())
        return nullptr;
    return ds->FindField(m_fieldName);
}

bool TQZFieldDataLink::Editing() const
{
    TQZDataSet* ds = DataSet();
    return ds && m_source && m_source->Enabled() && ds->IsEditing();
}

bool TQZFieldDataLink::CanModify() const
{
    const TQZField* f = Field();
    // Field() is non-null only when there is a data set, so DataSet() needs no test of its own.
    return f && !f->ReadOnly() && !f->IsCalculated() && DataSet()->CanModify();
}

void TQZFieldDataLink::Load()
{
    if (!SetText)
        return;
    m_loading = true;
    const TQZField* f = Field();
    QString text;
    if (f && DataSet()->Active() && DataSet()->CurrentRow() >= 0) {
        // While editing or focused the editor gets the plain text, without the display format,
        // since that text is later read back by SetAsString.
        const bool editingText = Editing() || (m_editor && m_editor->hasFocus());
        text = editingText ? f->AsString() : f->DisplayText();
    }
    SetText(text);
    m_modified = false;
    m_loading = false;
}

void TQZFieldDataLink::Reset() { Load(); }

bool TQZFieldDataLink::TryWrite(bool quiet)
{
    TQZField* f = Field();
    if (!f || !GetText)
        return false;
    m_writing = true;
    try {
        // A text that does not convert leaves m_modified set, so it stays pending. With quiet, a
        // half-typed date such as "2024-0" just returns false; other exceptions pass on even then.
        f->SetAsString(GetText());
        m_modified = false;
    } catch (const EConvertError&) {
        m_writing = false;
        if (quiet)
            return false;
        throw;
    } catch (...) {
        m_writing = false;
        throw;
    }
    m_writing = false;
    return true;
}

void TQZFieldDataLink::UpdateRecord()
{
    if (!m_modified || !Editing())
        return;
    TryWrite(false);
}

void TQZFieldDataLink::EditorChanged()
{
    if (m_loading || m_writing || !Field())
        return;
    if (!Editing()) {
        bool started = false;
        // m_writing covers the start of the edit as well, so that the signals it causes do not
        // reload the editor over the typed text.
        m_writing = true;
        try {
            started = CanModify() && m_source && m_source->Edit();
        } catch (const std::exception& e) {
            m_writing = false;
            Load();
            ReportError(e);
            return;
        }
        m_writing = false;
        if (!started) {
            // Not editable now: the typed text is dropped.
            Load();
            return;
        }
    }
    m_modified = true;
    if (!WriteWhileTyping)
        return;
    // Conversion failures end silently inside TryWrite(true) and are raised again by UpdateRecord,
    // on focus loss or posting.
    try {
        TryWrite(true);
    } catch (const std::exception& e) {
        // A rule on the field's change refused the value: keep it pending.
        ReportError(e);
    }
}

bool TQZFieldDataLink::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_editor && event->type() == QEvent::FocusOut && m_modified && Editing()) {
        try {
            UpdateRecord();
        } catch (const std::exception& e) {
            ReportError(e);
            QPointer<QWidget> editor = m_editor;
            // The focus is moving away at this moment, so it is taken back from the event loop
            // afterwards. The guarded pointer covers an editor deleted in between.
            QTimer::singleShot(0, this, [editor] {
                if (editor)
                    editor->setFocus();
            });
        }
    }
    // Switches between plain and display text as the focus comes and goes. A text refused above is
    // still marked modified and therefore stays in the editor for correction.
    if (watched == m_editor && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) && !m_modified
        && !m_writing)
        Load();
    return QObject::eventFilter(watched, event);
}
