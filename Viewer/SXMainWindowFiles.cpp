/*
 * Carries a result file from dialog, recent list, command line or drop into the application, and
 * back out again on close. The routes for opening meet in openFile(), which prepares a single
 * viewport, asks the application to open the file and then either records it as current or puts
 * the layout back. Adding goes through addFile(), which turns into an open while there is nothing
 * to add to. The recent files live in the persistent settings and are edited there in place, so
 * the menu actions are rebuilt from that list. Copying the view and showing the log file stand
 * apart from this path.
 */
#include "SXMainWindow.h"

#include "SXApplication.h"
#include "SXCasePanel.h"
#include "SXCentralWidget.h"
#include "SXPersistentSettings.h"
#include "SXSaveAsImageDialog.h"
#include "SXSelectionPanel.h"
#include "SXSettingsPanel.h"
#include "SXShownText.h"
#include "SXStatusBar.h"
#include "SXUI.h"
#include "SXUIMediaHint.h"
#include "SXViewerWidget.h"
#include "SXViewerWidgetManager.h"
#include "SXViewports.h"
#include "apxFrameAnimationControl.h"

#include "cmxCase.h"
#include "cmxCaseManager.h"
#include "cmxView.h"
#include "cmxViewManager.h"

#include "OrvCore/Image.h"
#include "OrvVisualization/Camera.h"
#include "OrvVisualization/View.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QMessageBox>
#include <QMimeData>
#include <QUrl>

#include <cmath>

// The file commands: open, add, reopen, recent files, drops, close, copy to the clipboard and the log file.

namespace {

QString sxFilesApplicationName() { return SXUI::instance()->activeMediaHint()->applicationName(); }

// The Open and Add dialogs: both carry the same title and start at the file chosen last; the chosen path
// (empty when cancelled).
QString sxFilesAskForFile(QWidget* parent)
{
    // Both callers hand the whole chosen path to the setter of this value, so it can name a file
    // and not just a folder.
    SXPersistentSettings* settings = SXApplication::instance()->persistentSettings();
    return QFileDialog::getOpenFileName(parent, QObject::tr("Add XQF/XQFx File"), settings->lastOpenFileFolder(),
                                        QObject::tr("XQF/XQFx Files (*.xqf *.xqfx)"));
}

} // namespace

QString SXMainWindow::currentFile() const { return m_currentFile; }

void SXMainWindow::openFile(const QString& fileName)
{
    SXApplication* app = SXApplication::instance();
    // A failed open returns to the layout shown before it (the logo only while no file is open).
    const SXViewportConfig previousConfiguration = m_centralWidget->currentPage() == m_centralWidget->viewports()
                                                       ? m_centralWidget->viewports()->configuration()
                                                       : VIEWPORTS_NONE;
    // The previous layout has to be read before this line, which replaces it with one viewport for
    // the file about to be opened.
    m_centralWidget->configure(VIEWPORTS_1);
    // The new widget takes its size now, so that the view is fitted to the area it shows.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);

    // The open makes the file's folder the working folder: the recent files keep the file by a name that still
    // names it then.
    const QString path = QFileInfo(fileName).absoluteFilePath();
    QString errorText;
    if (app->open(path, &errorText))
    {
        // Suppose the working folder is /data and the name is run/a.xqf. Once /data/run is the
        // working folder, the relative name would point to /data/run/run/a.xqf, so the absolute
        // one is recorded.
        setCurrentFile(path);
        m_casePanel->showPanelIfMultipleCases();
        updateViewportsSubMenu();
        return;
    }

    // Asked after the attempt, since what counts is whether files are loaded now. With none left,
    // the logo page is shown even if several viewports were open before.
    const bool filesOpen = app->caseManager()->numFiles() != 0;
    m_centralWidget->configure(filesOpen ? previousConfiguration : VIEWPORTS_NONE);
    updateViewportsSubMenu();
    // The box blocks until dismissed, so the layout is put back first and is what the user sees
    // behind it.
    QMessageBox::critical(this, tr("File Open Error"), SXShownText::wrapped(SXApplication::userText(errorText)), QMessageBox::Ok);
}

// On success the window title and the recent files are left alone here: the current file remains
// the one last opened.
void SXMainWindow::addFile(const QString& fileName)
{
    SXApplication* app = SXApplication::instance();
    // Before any view exists there is nothing to add the case to: the file is opened instead.
    if (app->caseManager()->numFiles() == 0 || m_centralWidget->currentPage() != m_centralWidget->viewports())
    {
        openFile(fileName);
        return;
    }
    QString errorText;
    if (app->add(fileName, &errorText, false))
    {
        showAndUpdateCasePanel();
        return;
    }
    QMessageBox::critical(this, tr("Error Adding File"), SXShownText::wrapped(SXApplication::userText(errorText)), QMessageBox::Ok);
}

void SXMainWindow::slotFileOpen()
{
    const QString fileName = sxFilesAskForFile(this);
    if (fileName.isEmpty())
    {
        return;
    }
    openFile(fileName);
    // Remembered even if the open failed, so the next dialog starts at the same place.
    SXApplication::instance()->persistentSettings()->setLastOpenFileFolder(fileName);
}

void SXMainWindow::slotFileAdd()
{
    const QString fileName = sxFilesAskForFile(this);
    if (fileName.isEmpty())
    {
        return;
    }
    SXApplication::instance()->persistentSettings()->setLastOpenFileFolder(fileName);
    addFile(fileName);
}

void SXMainWindow::slotFileReopen()
{
    const QStringList& recent = SXApplication::instance()->persistentSettings()->recentFiles();
    if (!recent.isEmpty())
    {
        // The copy is needed: openFile() reaches setCurrentFile(), which removes and prepends
        // entries in this very list, and a reference to its front would not survive that.
        openFile(QString(recent.front()));
    }
}

void SXMainWindow::slotOpenRecentFile()
{
    // Works only when triggered by an action, whose data holds the full path put there by
    // updateRecentFileActions(). A direct call has no sender and does nothing.
    if (QAction* action = qobject_cast<QAction*>(sender()))
    {
        openFile(action->data().toString());
    }
}

// An empty name means that no file is open: the title falls back to the application name and the
// recent files are kept.
void SXMainWindow::setCurrentFile(const QString& fileName)
{
    m_currentFile = fileName;
    if (fileName.isEmpty())
    {
        setWindowTitle(sxFilesApplicationName());
        return;
    }
    QStringList& recent = SXApplication::instance()->persistentSettings()->recentFiles();
    // Removing before prepending moves a known file to the front without a duplicate: a, b, c
    // becomes c, a, b when c is opened. Names are compared as exact strings.
    recent.removeAll(fileName);
    recent.prepend(fileName);
    updateRecentFileActions();
    // Both values go in with one arg() call, so a file name that itself contains %2 is not
    // substituted again.
    setWindowTitle(tr("%1 - %2").arg(strippedFileName(fileName), sxFilesApplicationName()));
}

void SXMainWindow::updateRecentFileActions()
{
    QStringList& recent = SXApplication::instance()->persistentSettings()->recentFiles();
    // Runs backwards because removing an entry shifts those after it; going forwards would skip
    // the next one. The stored list itself loses the files that no longer exist.
    for (int i = recent.size() - 1; i >= 0; --i)
    {
        if (!QFileInfo::exists(recent.at(i)))
        {
            recent.removeAt(i);
        }
    }
    // Entries beyond MaxRecentFiles stay in the list but get no action; surplus actions are
    // hidden.
    for (int i = 0; i < MaxRecentFiles; ++i)
    {
        QAction* action = m_recentFileActs[i];
        if (i < recent.size())
        {
            // The ampersand makes the digit a menu shortcut, as in "&1 model.xqf" for index 0.
            // Only the short name is shown, while the data keeps the path that is opened.
            action->setText(tr("&%1 %2").arg(i + 1).arg(strippedFileName(recent.at(i))));
            action->setData(recent.at(i));
            action->setVisible(true);
        }
        else
        {
            action->setVisible(false);
        }
    }
    m_recentFileSeparator->setVisible(!recent.isEmpty());
}

void SXMainWindow::openCommandLineOptionFile() { openFile(SXApplication::instance()->fileNameArgument()); }

void SXMainWindow::slotOpenFileFromEvent()
{
    // The name is read when the slot runs, and an empty one leaves the current file open.
    const QString fileName = SXApplication::instance()->fileNameArgument();
    if (!fileName.isEmpty())
    {
        openFile(fileName);
    }
}

void SXMainWindow::slotShowFileReadWarning(const QString& warning)
{
    QMessageBox::warning(this, tr("File Read Warning"), SXShownText::wrapped(SXApplication::userText(warning)), QMessageBox::Ok);
}

void SXMainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    const QPoint position(static_cast<int>(std::lround(event->posF().x())),
                          static_cast<int>(std::lround(event->posF().y())));
    SXViewerWidgetManager* manager = viewerWidgetManager();
    if (QRect(QPoint(0, 0), viewports()->size()).contains(position) && manager && manager->numViewerWidgets() > 0)
    {
        if (SXViewerWidget* widget = manager->activeViewerWidget())
        {
            // Delivered synchronously, so the widget's verdict is already in the event when it is
            // tested below.
            QApplication::sendEvent(widget, event);
        }
    }
    // The window accepts what the widget did not, provided that the dragged data names a result
    // file.
    if (!event->isAccepted() && !SXViewerWidget::droppedResultFileName(event->mimeData()).isEmpty())
    {
        event->acceptProposedAction();
    }
}

void SXMainWindow::dropEvent(QDropEvent* event) { handleDropEvent(event); }

void SXMainWindow::handleDropEvent(QDropEvent* event)
{
    const QString fileName = SXViewerWidget::droppedResultFileName(event->mimeData());
    if (fileName.isEmpty())
    {
        event->ignore();
        return;
    }
    // Accepted before the file is loaded, so the drop counts as taken even if the load then fails.
    // Holding Ctrl adds the file to those open; otherwise it replaces them through openFile().
    event->acceptProposedAction();
    if (event->keyboardModifiers() & Qt::ControlModifier)
    {
        addFile(fileName);
    }
    else
    {
        openFile(fileName);
    }
}

void SXMainWindow::slotFileClose() { handleFileClose(); }

void SXMainWindow::handleFileClose()
{
    SXApplication* app = SXApplication::instance();
    // The animation is paused before the cases are cleared, so that it does not step through a
    // case that is being removed.
    app->frameAnimationControl()->pauseIfActive();
    app->caseManager()->clear();
    viewManager()->removeCases();
    m_centralWidget->configure(VIEWPORTS_NONE);
    m_casePanel->updateUI();
    // Takes the model of the closed case away from the settings panel, which must not go on using
    // it.
    m_settingsPanel->setModelUG(nullptr);
    m_selectionPanel->update();
    refreshActions();
    repaint();
    // The empty name resets the title and leaves the recent files untouched, so slotFileReopen()
    // can still bring the file back.
    setCurrentFile(QString());
}

// Files are closed before the settings are written. The close is accepted unconditionally; there
// is no question to the user that could stop it.
void SXMainWindow::closeEvent(QCloseEvent* event)
{
    handleFileClose();
    writeSettings();
    event->accept();
}

void SXMainWindow::slotFileCopyToClipboard()
{
    cmx::View* view = activeView();
    orv::vis::View* visView = view ? view->view() : nullptr;
    // Stays null if there is no view, the viewport has no area or rendering fails, so a single
    // test below covers these cases.
    QImage image;
    if (visView)
    {
        // The picture gets the size of the camera's viewport, so it matches the view as shown.
        const unsigned int width = visView->camera()->viewportWidth();
        const unsigned int height = visView->camera()->viewportHeight();
        orv::PtrRef<orv::Image> rendered = new orv::Image;
        if (width > 0 && height > 0 && visView->renderToImage(width, height, rendered.get()))
        {
            image = SXSaveAsImageDialog::toQImage(*rendered);
        }
    }
    if (image.isNull())
    {
        // The user's clipboard stays as it was when there is no picture to give it.
        if (SXStatusBar* bar = dynamic_cast<SXStatusBar*>(statusBar()))
        {
            bar->showMessage(tr("The view could not be copied."), 5000);
        }
        return;
    }
    QApplication::clipboard()->setImage(image, QClipboard::Clipboard);
}

void SXMainWindow::slotOpenLogFile()
{
    const QString logFile = SXApplication::logFileName();
    // Without a log file the command ends silently.
    if (!QFileInfo::exists(logFile))
    {
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(logFile)))
    {
        // Reached when the desktop could not open the file; the path is given with the platform's
        // separators so that the user can find it by hand.
        QMessageBox::information(this, tr("Show Log File"),
                                 tr("The desktop has no program to open the log file. It is:\n%1")
                                     .arg(QDir::toNativeSeparators(logFile)),
                                 QMessageBox::Ok);
    }
}
