#pragma once
// Deletion of the property and sales data of one project, or of all
// projects: the region texts, pictures and documents, room models and their
// pictures, rooms with their pictures and documents, every money table of a
// sale, reminders, summaries and the project rights of users. Viewing
// clients, employees, users, settings and templates are not touched, nor are
// the project's own region rows.
//
// The statements run in one transaction: any failure rolls every one of them
// back and is reported as an error; success is reported only after the
// commit.
#include "QZBaseFormUnit.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QButtonGroup;
class QPushButton;
class QRadioButton;
class TQZThread;
class TSelectRegionNameRootForm;

// The statements that delete one project's data (id: a first-level region
// id), in the order they run.
QStringList ProjectDeleteStatements(const QString& projectId);
// The statements that delete the data of all projects.
QStringList AllDeleteStatements();

// The rows a deletion removes that other rows are stored under (rooms,
// returned rooms, room models, regions: QZParentRowsUnit.h), as a table and
// a condition of its own; held before the first statement runs, so that a
// receipt or picture saved elsewhere meanwhile waits for the deletion and
// then finds its parent gone.
struct TDeletedParents {
    QString Table;
    QString Where;
};
std::vector<TDeletedParents> ProjectDeletedParents(const QString& projectId);
std::vector<TDeletedParents> AllDeletedParents();

// Runs the statements in one transaction on the program's link, the
// `parents` held first, moving the second bar of the progress window (when
// given) by one after each statement. True when every statement ran and the
// transaction committed; otherwise nothing is changed.
bool RunDeleteStatements(const QStringList& statements, TQZThread* progress = nullptr,
                         const std::vector<TDeletedParents>& parents = {});

class TDeleteDataForm : public TQZBaseForm {
    Q_OBJECT
public:
    explicit TDeleteDataForm(QWidget* owner = nullptr);
    ~TDeleteDataForm() override;

    QButtonGroup* RadioGroup1 = nullptr;
    QRadioButton* RadioButton0 = nullptr; // one project
    QRadioButton* RadioButton1 = nullptr; // everything
    QPushButton* Button_ok = nullptr;
    QPushButton* Button_Close = nullptr;
    TQZThread* QZThread = nullptr;

    // The chosen option: 0 one project, 1 everything, -1 none.
    int ItemIndex() const;
    // The project picker, made on first use and kept.
    TSelectRegionNameRootForm* ProjectPicker() const { return m_picker.get(); }

    void Button_okClick();
    void Button_CloseClick();

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormActivate() override;
    void FormDestroy() override;

private:
    // Shows the project picker; the chosen project's id, empty when cancelled.
    QString ChooseProject();
    void RunStatements(const QStringList& statements, const std::vector<TDeletedParents>& parents);

    std::unique_ptr<TSelectRegionNameRootForm> m_picker;
};
