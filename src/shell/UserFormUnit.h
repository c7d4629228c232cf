#pragma once
// The administrator's window for the users of the system: the user records,
// the program rights of each user (stored box by box as they are clicked),
// the projects and the room statuses a user may see with the two switches
// that put them in force, and the printed user list.
#include "QZBaseFormUnit.h"
#include "QZQueryUnit.h"
#include "QZReportPreviewUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QToolButton>

class TQZDBComboBox;
class TQZDBComboEdit;
class TQZDBEdit;
class TQZDataSource;
class TQZEdit;
class TQZNDBGrid;
class TQZPageControl;
class TQZTreeView;
class TQZUpdateSQL;
class QTreeWidgetItem;

class TUserForm : public TQZDForm {
    Q_OBJECT
public:
    explicit TUserForm(QWidget* owner = nullptr);
    ~TUserForm() override;

    TQZPageControl* PageControl1 = nullptr;
    QWidget* SheetUser = nullptr;
    QWidget* SheetUserRight = nullptr;
    QWidget* SheetCompanyRight = nullptr;
    QWidget* SheetStatusRight = nullptr;

    // 用户列表
    TQZDBEdit* DBEditUseId = nullptr;
    TQZDBEdit* DBEditUseName = nullptr;
    TQZDBComboBox* DBComboBoxStop = nullptr;
    TQZDBEdit* DBEditNote = nullptr;
    TQZNDBGrid* DBGrid1 = nullptr;

    // 用户权限
    QListWidget* QZDBListBoxUser = nullptr;
    QComboBox* QZDBComboBoxCompose = nullptr;
    QListWidget* QZDBListBoxProgram = nullptr;
    QGroupBox* GroupBoxRight = nullptr;
    QCheckBox* CB1 = nullptr; // 编辑  ADD_RIGHT
    QCheckBox* CB2 = nullptr; // 浏览  BROWSE_RIGHT
    QCheckBox* CB3 = nullptr; // 打印  PRINT_RIGHT
    QCheckBox* CB4 = nullptr; // 审核  VERIFY_RIGHT
    QCheckBox* CB5 = nullptr; // 管理  CURRENCY_RIGHT
    QToolButton* SpeedButton3 = nullptr; // 全选
    QToolButton* SpeedButton4 = nullptr; // 反选

    // 房产项目权限
    TQZTreeView* QZTreeView = nullptr;
    TQZEdit* EditProjectName = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    TQZNDBGrid* DBGrid2 = nullptr;
    TQZDBComboEdit* EditRightUserName = nullptr;
    TQZDBEdit* EditRightUserId = nullptr;
    TQZDBEdit* EditRightNote = nullptr;
    TQZQuery* QyRight = nullptr;
    TQZDataSource* DSRight = nullptr;
    TQZUpdateSQL* UpdateRight = nullptr;

    // 房屋状态权限
    TQZTreeView* QZTreeView1 = nullptr;
    TQZEdit* EditStatusName = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    TQZNDBGrid* DBGrid3 = nullptr;
    TQZDBComboEdit* EditStatusUserName = nullptr;
    TQZDBEdit* EditStatusUserId = nullptr;
    TQZDBEdit* EditStatusNote = nullptr;
    TQZQuery* QyStatusRight = nullptr;
    TQZDataSource* DSStatusRight = nullptr;
    TQZUpdateSQL* UpdateStatusRight = nullptr;

    // The rights page.
    void CheckSelect();
    void checked_enabled();
    void checked_cancel();
    void SpeedButton3Click();
    void SpeedButton4Click();
    // The chosen project or status: its id ("G001" for the root or none).
    QString ProjectId() const { return m_projectId; }
    QString StatusId() const { return m_statusId; }
    // The picker of a right row's user; `showList` false takes a single
    // user without showing the list.
    void PickRightUser(bool statusPage, bool showList);
    // The printed user list of the rows shown.
    TQZListReport UserReport() const;
    // The list in the preview window, which offers it as a workbook too.
    void RepUserPreview();

    // The command bar's actions (public so the menu and tests reach them).
    void button_addClick(QObject* Sender) override;
    void button_editClick(QObject* Sender) override;
    void button_deleteClick(QObject* Sender) override;
    void button_saveClick(QObject* Sender) override;
    void button_printClick(QObject* Sender);

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose(TCloseAction& Action) override;
    void FormActivate() override;

private:
    struct TProgramRow {
        QString ComposeId, ProgramId, Name;
        QString Flags[5]; // ADD, BROWSE, PRINT, VERIFY, CURRENCY
    };
    void BuildUserPage();
    void BuildRightsPage();
    QWidget* BuildRightRowsPage(bool statusPage);
    void SetupRightQuery(bool statusPage);
    void PageControl1Change();
    void DSStateChange();
    void RightStateChange();
    void QueryBeforePost();
    void FillUserList();
    void QZDBComboBoxComposeClick();
    void LoadPrograms(const QString& composeId);
    void BoxClick(QCheckBox* box, bool checked);
    void OpenProjectRights(QTreeWidgetItem* node);
    void OpenStatusRights(QTreeWidgetItem* node);
    void OpenRights(TQZQuery* query, QString& keptId, const QString& id);
    void DeleteUser();
    QCheckBox* Box(int i) const;

    TFieldsDataArray m_userFields;
    TCheckDataArray m_userChecks;
    TInsertDataArray m_userInserts;
    TEditDataArray m_userEdits;
    TFieldsDataArray m_rightFields, m_statusFields;
    TCheckDataArray m_rightChecks, m_statusChecks;
    TInsertDataArray m_rightInserts;
    TEditDataArray m_rightEdits;

    QList<TProgramRow> m_programs;
    QString m_lastUser, m_lastCompose, m_lastProgram;
    bool m_loaded = false;
    bool m_loading = false;
    QString m_projectId = QStringLiteral("G001");
    QString m_statusId = QStringLiteral("G001");
    bool m_projectTreeLoaded = false;
    bool m_statusTreeLoaded = false;
    // The initial password of the user being added, shown once after the save.
    QString m_initialPassword;
};

// Registers the openers of the administration windows: "UserForm",
// "PasswordChangeForm" and "DecimalForm".
void RegisterAdminForms();
