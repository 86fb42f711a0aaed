#pragma once

#include "SXStatusBar.h"

#include <QString>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class QDialog;
class SXApplication;

namespace viewer_test {

// Creates the process's SXApplication, with the active edition's organisation and application names and
// the command line "ViewerTests" followed by the arguments, when there is no application yet; it is kept
// until the process ends. Returns the application (null when another kind of application exists).
SXApplication* makeViewerApplication(const std::vector<std::string>& arguments);
// The same without arguments; afterwards SXApplication::instance() is the application.
void ensureViewerApplication();

// The fresh temporary folders this process's XDG_CONFIG_HOME, XDG_CONFIG_DIRS and XDG_DATA_HOME point
// to; they are made before main runs and removed when the process ends.
QString userConfigFolder();
QString systemConfigFolder();
QString dataFolder();

// A file of the shell tests' data folder (Viewer/Tests/Data): the folder ctest names, else the one the
// executable's build folder lies beside in the source tree.
std::string dataFile(const char* name);

// Runs the named test of this executable again in a child process that keeps this process's folders (as
// the next start of the application finds the settings the last one left), with the further environment
// variables; the child's exit code, -1 when it did not end normally within two minutes. The child sees
// runsAsChildOfTheSameTest() true.
int runTestInChildProcess(const QString& testName, const std::vector<std::pair<QString, QString>>& environmentVariables = {});
bool runsAsChildOfTheSameTest();

// The user-scope and system-scope settings files of the active edition.
QString userSettingsFile();
QString systemSettingsFile();

// Calls answer with the next modal dialog (a message box too) once it shows, from a timer that the dialog's
// own event loop runs; it looks every 10 ms and gives up after timeoutMs. The answer closes the dialog.
// Deleting the returned timer withdraws the answer.
QObject* answerNextModalDialog(const std::function<void(QDialog*)>& answer, int timeoutMs = 20000);

// A status bar that records what the running operation shows: the text of every startProgress(), and the
// label text, the bar's visibility and its value at every report.
class RecordingStatusBar : public SXStatusBar
{
public:
    struct Report
    {
        QString text;
        bool barVisible;
        int value;
    };

    RecordingStatusBar();

    void startProgress(const QString& message, std::size_t minimum, std::size_t maximum) override;

    std::vector<QString> startedTexts;
    std::vector<Report> reports;

protected:
    void onUpdateProgress() override;
};

} // namespace viewer_test
