/*
 * Edits the text of a cell and keeps it within the byte limit of its stored form. Typing, input
 * method commits and pasted text all pass through Admissible, which cuts them to what still fits.
 * Inside the editor a line break is one "\n"; SetCellText and CellText convert from and to the
 * stored "\r\n".
 */
#include "ReportCellEditorUnit.h"

#include "QZGbkText.h"
#include "ReportModelUnit.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QRegularExpression>
#include <QTextBlock>

namespace {
// Line breaks of any kind as the editor holds them.
QString EditorForm(const QString& text)
{
    // The pair stands first in the pattern, so that "\r\n" becomes one break and not two.
    static const QRegularExpression kBreak(QStringLiteral("\r\n|\r|\u2029|\u2028"));
    return QString(text).replace(kBreak, QStringLiteral("\n"));
}
} // namespace

TReportCellEditor::TReportCellEditor(QWidget* parent) : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("EditWindow"));
    setFrameShape(QFrame::NoFrame);
    // It scrolls by itself; the cell grows as the text does.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    document()->setDocumentMargin(0);
}

QString TReportCellEditor::CellText() const { return toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n")); }

void TReportCellEditor::SetCellText(const QString& text) { setPlainText(EditorForm(text)); }

int TReportCellEditor::StoredBytes(const QString& editorText)
{
    // A break counts twice because it is stored as "\r\n": "中\n" takes 2 + 1 + 1 = 4 bytes.
    return int(ToGbk(editorText).size() + editorText.count(QLatin1Char('\n')));
}

QString TReportCellEditor::Admissible(const QString& text) const
{
    const QString held = GbkCharacters(EditorForm(text));
    const QTextCursor cursor = textCursor();
    // The selection is about to be replaced, so its bytes count as free room.
    const QString kept = toPlainText().remove(cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart());
    int room = kMaxCellTextBytes - StoredBytes(kept);
    QString out;
    for (qsizetype i = 0; i < held.size();) {
        // A surrogate pair is taken as one character, so the cut cannot split it.
        const qsizetype n = held.at(i).isHighSurrogate() && i + 1 < held.size() ? 2 : 1;
        const QString ch = held.mid(i, n);
        const int bytes = StoredBytes(ch);
        // Stops at the first character that does not fit, so the result is an unbroken beginning:
        // with 3 bytes left, "中a中" gives "中a".
        if (bytes > room)
            break;
        room -= bytes;
        out += ch;
        i += n;
    }
    return out;
}

void TReportCellEditor::keyPressEvent(QKeyEvent* event)
{
    QString typed = event->text();
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        typed = QStringLiteral("\n");
    // Keys that type nothing (or a control character) edit as they always do.
    const bool types = !typed.isEmpty() && (typed.at(0) >= QLatin1Char(' ') || typed == QLatin1String("\n")
                                            || typed == QLatin1String("\t"));
    // Shortcuts and editing keys go to the base class unfiltered; a paste among them still reaches
    // insertFromMimeData.
    if (!types || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    const QString admitted = Admissible(typed);
    if (admitted == typed)
        QPlainTextEdit::keyPressEvent(event);
    else if (!admitted.isEmpty())
        insertPlainText(admitted);
    // A key with no room left inserts nothing, yet counts as handled.
    event->accept();
}

void TReportCellEditor::inputMethodEvent(QInputMethodEvent* event)
{
    const QString commit = event->commitString();
    const QString admitted = commit.isEmpty() ? commit : Admissible(commit);
    if (admitted == commit) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    // The commit text is replaced in a new event that carries over the preedit text and the
    // replacement range.
    QInputMethodEvent filtered(event->preeditString(), event->attributes());
    filtered.setCommitString(admitted, event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&filtered);
    event->accept();
}

void TReportCellEditor::insertFromMimeData(const QMimeData* source)
{
    // Content without text is ignored.
    if (source && source->hasText())
        insertPlainText(Admissible(source->text()));
}
