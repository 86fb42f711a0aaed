#pragma once

#include <QString>

namespace viewer_test {

// Creates the process's widget application when there is none yet (kept until the process ends).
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
