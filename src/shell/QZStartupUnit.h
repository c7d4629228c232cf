#pragma once
// The program's entry: settings, splash, data module, main window.
#include <memory>

class QApplication;
class TDM;
class TMainForm;
class TAboutForm;

struct TStartupOptions {
    int SplashMilliseconds = 3000;
    // False in tests: the sequence stops before the message loop and leaves
    // the main window shown.
    bool RunMessageLoop = true;
};

class TQZProgram {
public:
    TQZProgram();
    ~TQZProgram();
    // Runs the start-up sequence; the exit code of the program (0 when it ran).
    int Run(const TStartupOptions& options = {});

    TDM* DataModule() const { return m_dm.get(); }
    TMainForm* MainForm() const { return m_mainForm.get(); }

private:
    std::unique_ptr<TDM> m_dm;
    std::unique_ptr<TMainForm> m_mainForm;
    std::unique_ptr<TAboutForm> m_aboutForm;
};

// The logon ("用户登陆窗口"), or the enrolment ("注册窗口") when the database
// has no administrator; the dialog's result (Accepted once someone is
// logged on).
int RunSessionDialog();

// Makes the shell's windows known by name (the start-up does it; a test
// that opens them from the menu does too).
void RegisterShellForms();

// main(): makes the application object and runs the program.
int QZRunProgram(int argc, char* argv[]);
