#pragma once
// The combo edits: single-line edits with a picker button at their right
// edge (TQZComboEdit, TQZDBComboEdit). The unit-caption edits of QZLEditUnit
// share the layout of this unit's TQZButtonEditBase.
#include "QZEditUnit.h"

#include <QKeyCombination>
#include <QPixmap>
#include <QToolButton>
#include <QVariant>

enum TGlyphKind { gkCustom, gkDefault, gkDropDown, gkEllipsis };

// The picker button: a flat tool button with a separating line on its left.
class TEditButton : public QToolButton {
    Q_OBJECT
public:
    explicit TEditButton(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// What both families share: a container at the right edge that the text
// never runs under, direct input, read-only and alignment.
class TQZButtonEditBase : public TQZEditBase {
    Q_OBJECT
public:
    explicit TQZButtonEditBase(QWidget* parent = nullptr);

    bool DirectInput() const { return m_directInput; }
    void SetDirectInput(bool on);
    bool GetReadOnly() const override { return m_readOnly; }
    void SetReadOnly(bool on) override { SetEditReadOnly(on); }
    Qt::Alignment Alignment() const { return alignment(); }
    void SetAlignment(Qt::Alignment alignment) { setAlignment(alignment); }
    // Key that clicks the button (none when empty).
    QKeyCombination ClickKey() const { return m_clickKey; }
    void SetClickKey(QKeyCombination key) { m_clickKey = key; }
    QString ButtonHint() const;
    void SetButtonHint(const QString& hint);

    // The extension points of a pop-up value (no window uses a pop-up list).
    virtual bool AcceptPopupValue(QVariant& value);
    virtual void ApplyValue(const QVariant& value);
    virtual void PopupChanged() {}

    QWidget* ButtonContainer() const { return m_container; }

protected:
    // Width of the element at the right edge now (0 when hidden).
    virtual int ElementWidth() const = 0;
    void UpdateLayout();
    void ApplyInnerReadOnly();
    bool CanModify() override { return !GetReadOnly() && m_directInput; }
    bool DialogKeysFirst() const override { return true; }
    // Read-only as the edit state sees it (the data-aware forms keep the
    // published ReadOnly apart).
    void SetEditReadOnly(bool on);
    bool EditReadOnly() const { return m_readOnly; }

    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    int MinimumHeight() const;

    QWidget* m_container = nullptr;
    QKeyCombination m_clickKey;

private:
    bool m_directInput = true;
    bool m_readOnly = false;
};

class TQZCustomComboEdit : public TQZButtonEditBase {
    Q_OBJECT
public:
    explicit TQZCustomComboEdit(QWidget* parent = nullptr);

    bool ButtonEnabled() const;
    void SetButtonEnabled(bool on);
    bool ButtonVisible() const { return m_buttonVisible; }
    void SetButtonVisible(bool on);
    QString ButtonCaption() const;
    void SetButtonCaption(const QString& caption);
    int ButtonWidth() const;
    void SetButtonWidth(int width);
    QPixmap Glyph() const { return m_glyph; }
    void SetGlyph(const QPixmap& glyph); // also makes GlyphKind gkCustom
    int NumGlyphs() const { return m_numGlyphs; }
    void SetNumGlyphs(int count);
    TGlyphKind GlyphKind() const { return m_glyphKind; }
    void SetGlyphKind(TGlyphKind kind);

    TEditButton* Button() const { return m_button; }
    TNotifyEvent OnButtonClick;

    // The three-dot picture of gkEllipsis for a button of this width.
    static QImage EllipsisGlyph(int buttonWidth);

protected:
    // The picture of gkDefault; none here.
    virtual QPixmap GetDefaultGlyph() const { return {}; }
    // Raises OnButtonClick (the button and the click key).
    virtual void ButtonClick();

    int ElementWidth() const override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void RebuildGlyph();
    TEditButton* m_button = nullptr;
    bool m_buttonVisible = true;
    bool m_buttonEnabled = true;
    int m_width = 21;        // the button's width now (0 while hidden)
    int m_savedWidth = 21;   // the width it comes back with
    QPixmap m_glyph;
    int m_numGlyphs = 1;
    TGlyphKind m_glyphKind = gkCustom;
};

class TQZComboEdit : public TQZCustomComboEdit {
    Q_OBJECT
public:
    explicit TQZComboEdit(QWidget* parent = nullptr) : TQZCustomComboEdit(parent) {}
};

// A combo edit bound to a field of a data set: its box is written only
// through the binding (a text the field cannot take keeps the focus without
// a message), and typed keys reach the field only with direct input.
template <class ComboEdit>
class TQZFieldBoundComboEdit : public TQZFieldBoundEdit<ComboEdit> {
protected:
    explicit TQZFieldBoundComboEdit(QWidget* parent) : TQZFieldBoundEdit<ComboEdit>(parent)
    {
        this->SetEditReadOnly(true);
        this->m_binding = new TQZEditBinding(this, [this](bool writable) { this->SetEditReadOnly(!writable); }, true);
    }
    bool KeyPressed(QChar& key, QKeyEvent*) override
    {
        return this->m_binding->KeyPressed(key, true, this->DirectInput());
    }
    bool CanModify() override { return this->DirectInput() && this->m_binding->StartEdit() && !this->isReadOnly(); }
};

// The combo edit bound to a field of a data set.
class TQZDBComboEdit : public TQZFieldBoundComboEdit<TQZCustomComboEdit> {
    Q_OBJECT
public:
    explicit TQZDBComboEdit(QWidget* parent = nullptr) : TQZFieldBoundComboEdit(parent) {}
};
