#pragma once
// The in-place editor of a template cell: a frameless plain-text edit laid
// over the cell's text rectangle, in the cell's font and colours. What it
// holds always stores exactly as the cell's text: characters GBK cannot hold
// are refused as they are typed, pasted or dropped, and the text never
// passes the stream's 3000 GBK bytes, its line breaks counted as the CR LF
// they are stored as.
#include <QPlainTextEdit>

class TReportCellEditor : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TReportCellEditor(QWidget* parent = nullptr);

    // The text as the cell stores it: line breaks as CR LF.
    QString CellText() const;
    // Shows a cell's text (CR LF, or a lone CR or LF, as line breaks).
    void SetCellText(const QString& text);
    // The part of `text` that may go in at the caret in place of the
    // selection: the characters GBK holds, cut where the bytes run out.
    QString Admissible(const QString& text) const;

    // The GBK bytes of an editor text in its stored form.
    static int StoredBytes(const QString& editorText);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
};
