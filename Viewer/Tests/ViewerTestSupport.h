#pragma once

#include <QString>

#include <string>
#include <vector>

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

// The user-scope and system-scope settings files of the active edition.
QString userSettingsFile();
QString systemSettingsFile();

} // namespace viewer_test
