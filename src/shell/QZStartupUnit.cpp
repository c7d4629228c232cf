#include "QZStartupUnit.h"

#include "AboutFormUnit.h"
#include "DMUnit.h"
#include "DeleteDataFormUnit.h"
#include "DeptFormUnit.h"
#include "EditStatusFormUnit.h"
#include "EnrolFormUnit.h"
#include "LogonFormUnit.h"
#include "MainFormUnit.h"
#include "QZErrorUnit.h"
#include "QZFontTable.h"
#include "QZFormRegistry.h"
#include "QZIconTheme.h"
#include "QZModalRunner.h"
#include "QZPrepareApplication.h"
#include "QZQtTranslation.h"
#include "QZSQLUnit.h"
#include "QZServerLinkUnit.h"
#include "QZSessionUnit.h"
#include "QZTermination.h"
#include "QZAttachmentUnit.h"
#include "SetAutoIDFormUnit.h"
#include "SetServerLinkFormUnit.h"
#include "UserFormUnit.h"
#include "ShowFormUnit.h"

#include <QApplication>

// The windows of the shell that others open by name.
void RegisterShellForms()
{
    RegisterFormOpener(QStringLiteral("AboutForm"), [](QWidget* owner) { return new TAboutForm(owner); });
    RegisterFormOpener(QStringLiteral("SetAutoIDForm"), [](QWidget* owner) { return new TSetAutoIDForm(owner); });
    RegisterFormOpener(QStringLiteral("EditRoomStatusForm"),
                       [](QWidget* owner) { return NewForm<TEditRoomStatusForm>(owner); });
    RegisterFormOpener(QStringLiteral("EditReturnRoomStatusForm"),
                       [](QWidget* owner) { return NewForm<TEditReturnRoomStatusForm>(owner); });
    RegisterFormOpener(QStringLiteral("EditSeeClientStatusForm"),
                       [](QWidget* owner) { return NewForm<TEditSeeClientStatusForm>(owner); });
    RegisterFormOpener(QStringLiteral("DeptForm"), [](QWidget* owner) { return NewForm<TDeptForm>(owner); });
    RegisterFormOpener(QStringLiteral("DeleteDataForm"), [](QWidget* owner) { return NewForm<TDeleteDataForm>(owner); });
    RegisterAdminForms();
}

TQZProgram::TQZProgram() = default;

TQZProgram::~TQZProgram()
{
    // The last made goes first; the data module closes the link last.
    m_aboutForm.reset();
    m_mainForm.reset();
    m_dm.reset();
}

int TQZProgram::Run(const TStartupOptions& options)
{
    InitSessionValues();
    StartupFailed = false;
    // What a crash or a kill of an earlier run left of its viewing copies.
    RemoveStalePrivateCopies();
    RegisterShellForms();
    if (!LoadServerLink())
        return 1;

    auto splash = std::make_unique<TShowForm>(nullptr, options.SplashMilliseconds);
    splash->show();
    splash->repaint();
    QApplication::processEvents();
    QApplication::setApplicationName(QStringLiteral("晴川房地产销售管理系统"));

    m_dm = std::make_unique<TDM>();
    if (StartupFailed) {
        splash.reset();
        return 1;
    }

    // A database that cannot be read ends the start with the error shown.
    if (!QZGuard([this] { m_mainForm = std::make_unique<TMainForm>(); })) {
        splash.reset();
        return 1;
    }
    m_aboutForm = std::make_unique<TAboutForm>(m_mainForm.get());

    // The splash stays up until its timer has fired.
    while (splash->tmMainTimer->isActive() && !TerminationRequested())
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    splash.reset();

    // A second copy ends here, without asking anything.
    int result = QDialog::Rejected;
    if (!m_mainForm->TerminationRequested() && !TerminationRequested()) {
        result = RunSessionDialog();
    }
    if (result != QDialog::Accepted) {
        m_aboutForm.reset();
        m_mainForm.reset();
        return 1;
    }

    m_mainForm->showMaximized();
    if (!options.RunMessageLoop)
        return 0;
    if (TerminationRequested())
        return 0;
    return QApplication::exec();
}

int RunSessionDialog()
{
    int result = QDialog::Rejected;
    QZGuard([&] {
        const double admins = GetSQLFloat(
            kDataBaseAlias, QStringLiteral("SELECT COUNT(USE_ID) FROM SYS_USER_TABLE WHERE SYS_USER = '是'"));
        std::unique_ptr<QDialog> dialog;
        if (admins > 0)
            dialog = std::make_unique<TLogonForm>();
        else
            dialog = std::make_unique<TEnrolForm>();
        result = RunModal(*dialog);
    });
    return result;
}

int QZRunProgram(int argc, char* argv[])
{
    TQZApplication app(argc, argv);
    // A kill or a log-out ends the program as closing it does.
    InstallTerminationHandler([] { QCoreApplication::exit(0); });
    PrepareApplication();
    SetServerLinkDialog(&TSetServerLinkForm::Execute);
    TQZProgram program;
    return program.Run();
}
