#pragma once

#include "OrvCore/Image.h"
#include "OrvCore/PtrRef.h"

#include <QApplication>
#include <QSet>
#include <QString>

#include <cstddef>

class SXPersistentSettings;
class SXProgress;

namespace apx {
class FrameAnimationControl;
} // namespace apx

namespace cmx {
class Case;
class CaseInfo;
class CaseManager;
class View;
class ViewManager;
class ViewerInstance;
} // namespace cmx

namespace orv {
class Instance;
class Str;
} // namespace orv

// The process's application object and the root of everything that is not a widget: it starts the
// component SDK (a failed assertion throws std::logic_error), owns the case layer's viewer instance, the
// frame-animation control and the persistent settings, reads the command line, writes the log file and
// installs the views' class-wide resources. Its operations open, add, select and superimpose cases and
// follow the animation control, each under a wait cursor with progress on the progress control.
class SXApplication : public QApplication
{
    Q_OBJECT
public:
    // The command line's first argument after the program is the file to open; switches, in any letter
    // case: "-help", "-software", "-loglevel=" 1 to 4.
    SXApplication(int& argc, char** argv);
    ~SXApplication() override;

    // The running application object, or null when the process's application is not an SXApplication.
    static SXApplication* instance();

    cmx::ViewerInstance* viewerInstance();
    cmx::CaseManager* caseManager();
    cmx::Case* activeCase();
    cmx::ViewManager* viewManager();
    cmx::View* activeView();
    SXPersistentSettings* persistentSettings();
    const SXPersistentSettings* persistentSettings() const;
    apx::FrameAnimationControl* animationControl();
    // The same control as animationControl().
    apx::FrameAnimationControl* frameAnimationControl();
    // The frame count the animation control shows for the case: its particle-trace steps (at least 1) when
    // it animates particle traces; the frames its model holds when it animates a mode shape or a cutting plane (those
    // frames exist once Play has built them, and a stored count the model cannot hold is refused there);
    // else the number of states listed, stateCount.
    static int animationFrameCount(cmx::Case* caseObj, int stateCount);

    // The progress sink of long operations: not owned, null until the main window sets its status bar.
    SXProgress* progressControl();
    void setProgressControl(SXProgress* progress);

    // The file named on the command line, or by the platform's last file-open request.
    QString fileNameArgument() const;
    // 1 error, 2 warning (default), 3 info, 4 debug.
    int logLevel() const;
    // Whether the cloud-upload command is offered: true once construction has finished.
    bool enableSaveToCloud() const;
    // The log file: the application name followed by " Log.txt" in the per-user data folder.
    static QString logFileName();
    // The application's version and build revision, as the log header and the upload name it: "1.6.0-429ea163".
    static QString versionText();
    // The image handed to the views for a navigation-cube face (0 +X, 1 -X, 2 +Y, 3 -Y, 4 +Z, 5 -Z):
    // RGBA, bottom row first; empty when the resource is missing. Null for a face outside 0 to 5.
    const orv::Image* navigationCubeFace(int face) const;

    // Catches an exception that escapes an event handler: its whole text is logged as an error on "orv.viewer"
    // and a critical message box shows it (see shownExceptionText) once the event loop runs again; the event
    // counts as not handled. While a box for a text is pending or open, the same text is only logged.
    bool notify(QObject* receiver, QEvent* event) override;
    // What the box shows of an exception's text: a fixed sentence and the user's part of the text (userText).
    static QString shownExceptionText(const QString& text);
    // The part of a logged or thrown text that is meant for the user, as every message box shows it: a
    // failed check's C++ expression, a function name given as an assertion's message, source file paths and
    // line numbers are left out (the log keeps the whole text). The user's own file paths stay. Empty when
    // nothing but code is left.
    static QString userText(const QString& text);

    // Asks for the container password when the file is an encrypted container (a modal dialog titled
    // "File is encrypted" on the main window); false with a message when the dialog is cancelled.
    static bool getFilePassword(const QString& fileName, QString* password, QString* errorMessage);
    // Replaces all open files by this one and shows its first case in the first view.
    bool open(const QString& fileName, QString* errorMessage);
    // Opens one more file; its first case goes to the active view (useActiveView) or to the first
    // available view.
    bool add(const QString& fileName, QString* errorMessage, bool useActiveView);
    // Shows a case of an open file in the view; false when there is no such case.
    bool selectCase(std::size_t fileId, std::size_t fileCaseIndex, cmx::View* view);
    // The same by case-manager index, in the active view.
    bool selectCase(std::size_t index);
    // Shows (on) or removes a second case in the view.
    void superImposeCase(std::size_t fileId, std::size_t fileCaseIndex, cmx::View* view, bool on);
    void superImposeCase(std::size_t index, cmx::View* view, bool on);
    // Clears the case's picked selection; emits selectionCleared() when something was cleared.
    void clearSelection(cmx::Case* caseObj);

public Q_SLOTS:
    void slotSelectCase(size_t index);
    void slotAssignCase(size_t fileId, size_t fileCaseIndex, cmx::View& view);
    void slotSuperImposeCase(size_t index, cmx::View* view, bool on);
    // A new pick pauses a running animation.
    void slotSelectionChanged(bool newSelection);

Q_SIGNALS:
    // A case has been opened, added or selected and is to be shown.
    void caseSelected(cmx::Case& selectedCase);
    void selectionCleared(const cmx::Case& clearedCase);
    // The platform asked to open the file now given by fileNameArgument().
    void filenameOpenEventReceived();
    // A file was opened or added, but reading it logged errors: the text names the file and the first error.
    // Emitted after caseSelected().
    void fileReadWithErrors(const QString& warning);

protected:
    bool event(QEvent* event) override;

private Q_SLOTS:
    void slotStartAnimation();
    void slotPauseAnimation();
    void slotEndAnimation();
    void slotSetAnimationFrame(int index);
    void slotShowCaughtException(const QString& text);

private:
    void parseCommandLine();
    // Logs the text of an exception caught in notify() and shows it once the event loop runs again.
    void reportCaughtException(const QString& text);
    void installViewResources();
    void setUpLogging();
    // The case manager's entry at the index, or null past the last one.
    const cmx::CaseInfo* caseInfoAt(std::size_t index);
    // The case superimposed in the active view, or null.
    cmx::Case* superimposedCaseOfActiveView();
    void clearStateLocalSelection(cmx::Case* caseObj);
    // Sets the animation control's frame count to the frames of the case's mode-shape or cutting-plane
    // animation that its model holds now.
    void takeAnimationFrameCount(cmx::Case* caseObj);
    // The control of a state animation counts the frames that play when builtShort (the build stopped at a frame
    // it could not have), otherwise every state listed.
    void takeStateFrameCount(cmx::Case* caseObj, bool builtShort);
    // The message of a failed open or add: the user's part of the case layer's text, else the text that points
    // to the log, with the first error the log got meanwhile.
    QString failureText(const orv::Str& errorText) const;
    // Two line breaks and the user's part of the first error logged by the last open or add; empty when none
    // was, or when that error holds nothing but code.
    QString firstLoggedErrorText() const;
    // Emits fileReadWithErrors() when the last open or add logged an error.
    void announceReadErrors(const QString& fileName);

    orv::PtrRef<orv::Instance> m_componentInstance;
    orv::PtrRef<cmx::ViewerInstance> m_viewerInstance;
    apx::FrameAnimationControl* m_animationControl = nullptr;
    orv::PtrRef<SXPersistentSettings> m_persistentSettings;
    SXProgress* m_progressControl = nullptr;
    QString m_fileName;
    int m_logLevel = 2;
    // Texts of caught exceptions whose box is queued or open.
    QSet<QString> m_shownExceptionTexts;
    bool m_saveToCloud = false;
    orv::PtrRef<orv::Image> m_navigationCubeFaces[6];
};
