#include "QZStartupUnit.h"

#include "AboutFormUnit.h"
#include "DMUnit.h"
#include "MainFormUnit.h"
#include "QZServerLinkUnit.h"
#include "QZSessionUnit.h"
#include "SetServerLinkFormUnit.h"
#include "ShowFormUnit.h"

#include <QApplication>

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
    if (!LoadServerLink())
        return 1;

    auto splash = std::make_unique<TShowForm>(nullptr, options.SplashMilliseconds);
    splash->show();
    splash->repaint();
    QApplication::processEvents();
    QApplication::setApplicationDisplayName(QString());
    QApplication::setApplicationName(QStringLiteral("晴川房地产销售管理系统"));

    m_dm = std::make_unique<TDM>();
    if (StartupFailed) {
        splash.reset();
        return 1;
    }

    m_mainForm = std::make_unique<TMainForm>();
    m_aboutForm = std::make_unique<TAboutForm>(m_mainForm.get());

    // The splash stays up until its timer has fired.
    while (splash->tmMainTimer->isActive())
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    splash.reset();

    m_mainForm->showMaximized();
    if (!options.RunMessageLoop)
        return 0;
    return QApplication::exec();
}

int QZRunProgram(int argc, char* argv[])
{
    QApplication app(argc, argv);
    SetServerLinkDialog(&TSetServerLinkForm::Execute);
    TQZProgram program;
    return program.Run();
}
