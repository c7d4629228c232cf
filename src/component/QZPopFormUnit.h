#pragma once
// The pop-up bases: the dialogs of the system (code-table editors, one-record
// editors and viewers, pop-up lists and calculators). They are the window
// bases cut down to a row of buttons at the bottom with an OK button, and
// they hide rather than go on close: the opener makes them (MakeForm), shows
// them modally (RunModal), reads ModalResult and their data, and frees them.
//
//   TQZBasePopForm          code-table list editors and pickers (own query)
//   TQZBasePopEditShowForm  one-record edit and show dialogs on the caller's query
//   TQZAppPopForm           pop-up lists with a grid and their own query
//   TQZAppPopShowForm       read-only pop-ups
#include "QZBaseFormUnit.h"

class TQZNDBGrid;

// The moves of the one-record dialogs along a data set: prior at the first
// row says "已到第一个纪录", next at the last row "已到最后一个纪录".
void NavFirst(TQZDataSet* d);
void NavPrior(TQZDataSet* d);
void NavNext(TQZDataSet* d);
void NavLast(TQZDataSet* d);

class TQZBasePopForm : public TQZBaseForm {
    Q_OBJECT
public:
    explicit TQZBasePopForm(QWidget* owner = nullptr);
    ~TQZBasePopForm() override;

    TQZQuery* const Query;
    TQZDataSource* const DS;
    TQZUpdateSQL* const UpdateSQL1;
    QFrame* Panel2 = nullptr;
    TQZToolButton* button_Ok = nullptr;
    TQZToolButton* Button_add = nullptr;
    TQZToolButton* button_edit = nullptr;
    TQZToolButton* button_delete = nullptr;
    TQZToolButton* button_save = nullptr;
    TQZToolButton* button_cancel = nullptr;
    TQZToolButton* button_find = nullptr;
    TQZToolButton* Button_Print = nullptr;
    TQZToolButton* button_close = nullptr;
    bool Adding = false;
    // The dialog's area above the buttons.
    QVBoxLayout* BodyLayout() const { return m_body; }

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose(TCloseAction& Action) override;
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    virtual void Button_addClick(QObject* Sender);
    // A second add for derived dialogs: no date refresh, no flag.
    virtual void Button_add8Click(QObject* Sender);
    virtual void button_editClick(QObject* Sender);
    virtual void button_deleteClick(QObject* Sender);
    virtual void button_saveClick(QObject* Sender);
    virtual void button_cancelClick(QObject* Sender);
    virtual void button_OkClick(QObject* Sender);
    virtual void button_closeClick(QObject* Sender);

private:
    QVBoxLayout* m_body = nullptr;
    TFKeyButtons m_keys;
};

class TQZBasePopEditShowForm : public TQZBaseForm {
    Q_OBJECT
public:
    explicit TQZBasePopEditShowForm(QWidget* owner = nullptr);
    ~TQZBasePopEditShowForm() override;

    // The caller's query, set before the dialog is shown.
    QPointer<TQZQuery> EditQuery;
    TQZDataSource* const DS;
    QFrame* Panel2 = nullptr;
    TQZToolButton* button_Ok = nullptr;
    TQZToolButton* Button_add = nullptr;
    TQZToolButton* button_edit = nullptr;
    TQZToolButton* button_delete = nullptr;
    TQZToolButton* button_save = nullptr;
    TQZToolButton* button_cancel = nullptr;
    TQZToolButton* Button_Print = nullptr;
    TQZToolButton* button_close = nullptr;
    TQZToolButton* button1_first = nullptr;
    TQZToolButton* button1_prior = nullptr;
    TQZToolButton* button1_next = nullptr;
    TQZToolButton* button1_last = nullptr;
    bool Adding = false;
    QVBoxLayout* BodyLayout() const { return m_body; }

    // The field panel of a one-record editor: the record's editors and their
    // captions (null in a dialog that has none).
    QFrame* Panel1 = nullptr;
    // An editor of the field panel by its object name (null when there is none).
    template <class T = QWidget> T* Editor(const QString& name) const
    {
        return Panel1 ? Panel1->findChild<T*>(name) : nullptr;
    }
    // The trimmed text of the field panel's line editor `name` (empty when
    // there is none): what a required field is checked by before a save.
    QString TypedText(const QString& name) const;

protected:
    void FormShow() override;
    void FormClose(TCloseAction& Action) override;
    void FormCloseQuery(bool& CanClose) override;
    void FormActivate() override;
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    virtual void Button_addClick(QObject* Sender);
    virtual void Button_add8Click(QObject* Sender);
    virtual void button_editClick(QObject* Sender);
    virtual void button_deleteClick(QObject* Sender);
    virtual void button_saveClick(QObject* Sender);
    virtual void button_cancelClick(QObject* Sender);
    virtual void button_OkClick(QObject* Sender);
    virtual void button_closeClick(QObject* Sender);
    virtual void button1_firstClick(QObject* Sender);
    virtual void button1_priorClick(QObject* Sender);
    virtual void button1_nextClick(QObject* Sender);
    virtual void button1_lastClick(QObject* Sender);

    // The caller's query, or a silent abort when it is missing or closed.
    TQZQuery& OpenEditQuery() const;
    // The caller's query in insert or edit state.
    bool Editing() const;

    // Panel1 made as the raised field panel of `size`, not yet in the body.
    QFrame* MakeFieldPanel(const QSize& size);
    // Where the editors open: centred over the main window, 50 from the top.
    void MoveOverMainWindow();
    // After each move of the navigation buttons: what the window shows of
    // the new row (its heading, its status).
    virtual void RecordMoved() {}

private:
    QVBoxLayout* m_body = nullptr;
    TFKeyButtons m_keys;
};

class TQZAppPopForm : public TQZForm {
    Q_OBJECT
    Q_PROPERTY(bool NotTopShow READ NotTopShow WRITE SetNotTopShow)
public:
    explicit TQZAppPopForm(QWidget* owner = nullptr);
    ~TQZAppPopForm() override;

    TQZChild* const QZChild;
    QString ComposeName;
    QString ProgramName;
    TProgramRights Rights;
    TQZQuery* const Query;
    TQZDataSource* const DS;
    TQZUpdateSQL* const UpdateSQL1;
    TQZNDBGrid* const DBGrid;
    QFrame* Panel2 = nullptr;
    TQZToolButton* button_Ok = nullptr;
    TQZToolButton* button_add = nullptr;
    TQZToolButton* button_edit = nullptr;
    TQZToolButton* button_delete = nullptr;
    TQZToolButton* button_save = nullptr;
    TQZToolButton* button_cancel = nullptr;
    TQZToolButton* button_find = nullptr;
    TQZToolButton* Button_Print = nullptr;
    TQZToolButton* button_close = nullptr;
    // The dialog's area above the buttons (the grid is in it).
    QVBoxLayout* BodyLayout() const { return m_body; }

    bool NotTopShow() const { return QZChild->NotTopShow; }
    void SetNotTopShow(bool on) { QZChild->NotTopShow = on; }

    // The session values for the query: as the window bases, without the
    // alias and the day.
    void StampQuery(TQZQuery* query);
    // As the window bases' set-up, with the three buttons set from the add
    // right once more before the rights apply.
    void SetupDataSource(TQZDataSource* dataSource);

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose(TCloseAction& Action) override;
    void FormCloseQuery(bool& CanClose) override;
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    virtual void button_addClick(QObject* Sender);
    virtual void button_editClick(QObject* Sender);
    virtual void button_deleteClick(QObject* Sender);
    virtual void button_saveClick(QObject* Sender);
    virtual void button_cancelClick(QObject* Sender);
    virtual void button_OkClick(QObject* Sender);
    virtual void button_closeClick(QObject* Sender);
    // Does nothing here; derived lists bind their own (OK or edit).
    virtual void DBGridDblClick(QObject* Sender);

private:
    QVBoxLayout* m_body = nullptr;
    TFKeyButtons m_keys;
};

class TQZAppPopShowForm : public TQZForm {
    Q_OBJECT
    Q_PROPERTY(bool NotTopShow READ NotTopShow WRITE SetNotTopShow)
public:
    explicit TQZAppPopShowForm(QWidget* owner = nullptr);
    ~TQZAppPopShowForm() override;

    TQZChild* const QZChild;
    TQZQuery* const Query;
    TQZDataSource* const DS;
    TQZUpdateSQL* const UpdateSQL1;
    // The data set the navigation moves in (Query after create).
    QPointer<TQZDataSet> NavQuery;
    QFrame* Panel2 = nullptr;
    TQZToolButton* Button_ok = nullptr;
    TQZToolButton* button_close = nullptr;
    QVBoxLayout* BodyLayout() const { return m_body; }

    bool NotTopShow() const { return QZChild->NotTopShow; }
    void SetNotTopShow(bool on) { QZChild->NotTopShow = on; }

    // The session colours of the form's controls, before TQZChild's settings.
    void ApplySessionColors();
    void StampQuery(TQZQuery* query);
    void ApplyColors(TQZDataSource* dataSource);

protected:
    void FormCreate() override;
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    virtual void button_closeClick(QObject* Sender);
    virtual void button1_firstClick(QObject* Sender);
    virtual void button1_priorClick(QObject* Sender);
    virtual void button1_nextClick(QObject* Sender);
    virtual void button1_lastClick(QObject* Sender);

private:
    QVBoxLayout* m_body = nullptr;
};
