#include "SXApplication.h"

#include "SXMainWindow.h"
#include "SXPersistentSettings.h"
#include "SXProgress.h"
#include "SXUI.h"
#include "SXUIMediaHint.h"
#include "SXWaitCursor.h"
#include "apxFrameAnimationControl.h"

#include "cmxAnimationSettings.h"
#include "cmxCase.h"
#include "cmxCaseInfo.h"
#include "cmxCaseManager.h"
#include "cmxError.h"
#include "cmxFileInterfaceXQFx.h"
#include "cmxView.h"
#include "cmxViewManager.h"
#include "cmxViewerInstance.h"

#include "OrvCore/CodeLocation.h"
#include "OrvCore/CoreComponent.h"
#include "OrvCore/InitializationOptions.h"
#include "OrvCore/Instance.h"
#include "OrvCore/LogDestinationFile.h"
#include "OrvCore/LogManager.h"
#include "OrvCore/Str.h"
#include "OrvExport/ExportComponent.h"
#include "OrvUnstructGrid/ModelSpec.h"
#include "OrvUnstructGrid/UnstructGridComponent.h"
#include "OrvUnstructGrid/UnstructGridModel.h"
#include "OrvUnstructGrid/XQFxFileBrowser.h"
#include "OrvVisualization/VisualizationComponent.h"

#include <QDate>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QStatusBar>
#include <QStandardPaths>
#include <QTime>

#include <algorithm>
#include <exception>
#include <limits>
#include <vector>

namespace {

const char* const sxApplicationLogger = "orv.viewer";
const char* const sxApplicationVersionText = "1.6.0-429ea163";
const char* const sxUnknownOpenError = "Unknow error. Please consult the application log.";

orv::Str sxToStr(const QString& text) { return orv::Str(text.toStdWString()); }
QString sxFromStr(const orv::Str& text) { return QString::fromStdWString(text.toStdWString()); }

const SXUIMediaHint* sxActiveHint() { return SXUI::instance()->activeMediaHint(); }

// Whether the text is only what the case layer says for an error code ("File open error." and the like), which
// names no reason.
bool sxBareFailureText(const QString& text)
{
    static const QStringList bareTexts = [] {
        QStringList texts;
        for (int code = orv::ug::Error::NO_ERROR + 1; code <= orv::ug::Error::OUT_OF_MEMORY; ++code)
        {
            cmx::Error error;
            error.setError(orv::Str(), static_cast<orv::ug::Error::Code>(code));
            const QString description = sxFromStr(error.description());
            if (!description.isEmpty()) texts << description;
        }
        return texts;
    }();
    return bareTexts.contains(text.trimmed());
}

// The resource image as RGBA bytes, bottom row first; empty for a missing resource.
orv::PtrRef<orv::Image> sg_imageFromResource(const QString& path)
{
    const QImage image(path);
    orv::PtrRef<orv::Image> result(new orv::Image);
    const int width = image.width();
    const int height = image.height();
    if (width > 0 && height > 0)
    {
        std::vector<unsigned char> rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
        std::size_t at = 0;
        for (int row = height - 1; row >= 0; --row)
        {
            for (int column = 0; column < width; ++column)
            {
                const QRgb pixel = image.pixel(column, row);
                rgba[at++] = static_cast<unsigned char>(qRed(pixel));
                rgba[at++] = static_cast<unsigned char>(qGreen(pixel));
                rgba[at++] = static_cast<unsigned char>(qBlue(pixel));
                rgba[at++] = static_cast<unsigned char>(qAlpha(pixel));
            }
        }
        result->setFromRgba(rgba.data(), static_cast<unsigned int>(width), static_cast<unsigned int>(height));
    }
    return result;
}

// A source file of the build, with what may follow it: ":123", "(123)", ", line 123", " around 12-34".
const QRegularExpression& sxSourceLocation()
{
    static const QRegularExpression expression(QStringLiteral(
        R"((?:[A-Za-z]:)?(?:[^\s'"()]*[/\\])?[\w.+-]+\.(?:cpp|cxx|cc|c|hpp|hxx|hh|h|inl|ipp)\b(?::\d+|\(\d+\)|,? line \d+| around \d+(?:-\d+)?)?)"));
    return expression;
}

// Whether a word of a text is C++: a member access, a scope, a call, an operator, an identifier with an
// underscore or in camel case. A path, a file name or a quoted name (the user's) is not.
bool sxCodeWord(const QString& word)
{
    // A quoted name (a setting, a part) is the user's, as is a path.
    if (word.contains(QLatin1Char('"')) || word.contains(QLatin1Char('/')) || word.contains(QLatin1Char('\\'))) return false;
    static const QRegularExpression fileName(QStringLiteral(R"(^[^()]*\.[A-Za-z]\w{0,4}[,.;:)]*$)"));
    if (fileName.match(word).hasMatch() && !word.contains(QLatin1String("->"))) return false;
    static const QRegularExpression code(QStringLiteral(
        R"(->|::|\w\(|\(\)|==|!=|&&|\|\||^[<>]=?$|^[<>]|[<>]$|\b[A-Za-z]\w*_\w*|\b[a-z]+[A-Z]\w*|^!\w)"));
    return code.match(word).hasMatch();
}

// One ": "-separated piece of a line, without its code: nothing when it is an expression (code words and no
// more than one plain word), else the piece without its code words.
QString sxUserPiece(const QString& piece)
{
    QStringList words = piece.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    int codeWords = 0;
    int plainWords = 0;
    static const QRegularExpression letters(QStringLiteral(R"(\p{L}{2,})"));
    for (const QString& word : words)
    {
        if (sxCodeWord(word))
            ++codeWords;
        else if (letters.match(word).hasMatch())
            ++plainWords;
    }
    if (codeWords == 0) return piece.trimmed();
    if (plainWords < 2) return QString();
    words.erase(std::remove_if(words.begin(), words.end(), sxCodeWord), words.end());
    return words.join(QLatin1Char(' '));
}

// A line of a logged or thrown text as the user reads it (see SXApplication::userText).
QString sxUserLine(QString line)
{
    // A logged assertion: "ASSERT: ", the condition in parentheses and the message in single quotes.
    static const QRegularExpression assertion(QStringLiteral(R"(ASSERT:\s*(?:\((.*)\))?\s*(?:'(.*)')?\s*$)"));
    const QRegularExpressionMatch assertMatch = assertion.match(line);
    if (assertMatch.hasMatch())
    {
        const QString message = assertMatch.captured(2).trimmed();
        line = line.left(assertMatch.capturedStart()) + (message.contains(QLatin1Char(' ')) ? message : QString());
    }
    const int precondition = line.indexOf(QLatin1String("Failed precondition: "));
    if (precondition >= 0) line.truncate(precondition);
    line.remove(sxSourceLocation());

    QStringList pieces;
    for (const QString& piece : line.split(QLatin1String(": ")))
    {
        const QString userPiece = sxUserPiece(piece);
        if (!userPiece.isEmpty()) pieces << userPiece;
    }
    QString result = pieces.join(QLatin1String(": "));
    static const QRegularExpression emptyBrackets(QStringLiteral(R"(\s*\(\s*\)|\s*\[\s*\])"));
    result.remove(emptyBrackets);
    while (result.endsWith(QLatin1Char(':'))) result.chop(1);
    return result.trimmed();
}

} // namespace

SXApplication::SXApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    orv::InitializationOptions options;
    options.setFailedAssertAction(orv::InitializationOptions::THROW_EXCEPTION);
    m_componentInstance = orv::CoreComponent::initialize(options);
    orv::vis::VisualizationComponent::initialize(m_componentInstance.get());
    orv::ug::UnstructGridComponent::initialize(m_componentInstance.get());
    orv::exp::ExportComponent::initialize(m_componentInstance.get());

    m_viewerInstance = new cmx::ViewerInstance;

    m_animationControl = new apx::FrameAnimationControl(this);
    m_animationControl->slotRepeatFromStart(true);
    m_animationControl->setTimeout(40);
    connect(m_animationControl, SIGNAL(changeFrame(int)), this, SLOT(slotSetAnimationFrame(int)));
    connect(m_animationControl, SIGNAL(animationStarted()), this, SLOT(slotStartAnimation()));
    connect(m_animationControl, SIGNAL(animationPaused()), this, SLOT(slotPauseAnimation()));
    connect(m_animationControl, SIGNAL(endAnimation()), this, SLOT(slotEndAnimation()));

    parseCommandLine();

    m_persistentSettings = new SXPersistentSettings;
    m_persistentSettings->readSettings();

    installViewResources();
    setUpLogging();
    m_saveToCloud = true;
}

SXApplication::~SXApplication()
{
    m_persistentSettings = nullptr;
    m_viewerInstance = nullptr;
    m_componentInstance = nullptr;
}

SXApplication* SXApplication::instance() { return qobject_cast<SXApplication*>(QCoreApplication::instance()); }

cmx::ViewerInstance* SXApplication::viewerInstance() { return m_viewerInstance.get(); }
cmx::CaseManager* SXApplication::caseManager() { return m_viewerInstance->caseManager(); }
cmx::Case* SXApplication::activeCase() { return m_viewerInstance->activeCase(); }
cmx::ViewManager* SXApplication::viewManager() { return m_viewerInstance->viewManager(); }
cmx::View* SXApplication::activeView() { return m_viewerInstance->activeView(); }
SXPersistentSettings* SXApplication::persistentSettings() { return m_persistentSettings.get(); }
const SXPersistentSettings* SXApplication::persistentSettings() const { return m_persistentSettings.get(); }
apx::FrameAnimationControl* SXApplication::animationControl() { return m_animationControl; }
apx::FrameAnimationControl* SXApplication::frameAnimationControl() { return m_animationControl; }
SXProgress* SXApplication::progressControl() { return m_progressControl; }
void SXApplication::setProgressControl(SXProgress* progress) { m_progressControl = progress; }
QString SXApplication::fileNameArgument() const { return m_fileName; }
int SXApplication::logLevel() const { return m_logLevel; }
bool SXApplication::enableSaveToCloud() const { return m_saveToCloud; }

QString SXApplication::logFileName()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/" + sxActiveHint()->applicationName() +
           " Log.txt";
}

QString SXApplication::versionText() { return QString::fromLatin1(sxApplicationVersionText); }

const orv::Image* SXApplication::navigationCubeFace(int face) const
{
    if (face < 0 || face > 5) return nullptr;
    return m_navigationCubeFaces[face].get();
}

void SXApplication::parseCommandLine()
{
    m_logLevel = 2;
    m_fileName.clear();
    const QStringList arguments = QCoreApplication::arguments();
    for (int index = 0; index < arguments.size(); ++index)
    {
        const QString argument = arguments[index].trimmed();
        if (argument.isEmpty()) continue;
        if (argument.size() > 1 && argument.startsWith('-'))
        {
            const QString text = argument.mid(1).toLower();
            if (text.startsWith("loglevel=") && text.size() == 10 && text[9] >= '1' && text[9] <= '4')
            {
                m_logLevel = text[9].digitValue();
            }
            else if (text == "help")
            {
                const SXUIMediaHint* hint = sxActiveHint();
                qDebug("%s %s", QCoreApplication::applicationName().toLocal8Bit().constData(),
                       hint->applicationVersion().toLocal8Bit().constData());
                qDebug("%s", "Results viewer for finite-element models. All rights reserved.");
                qDebug("\n-- Syntax:");
                qDebug("%s <filename> <command line options>", hint->applicationName().toLocal8Bit().constData());
                qDebug("\n-- Command line options:");
                qDebug("-help                : Overview of command line options.");
                qDebug("-software            : Use software OpenGL.");
                qDebug("-loglevel=*          : Specify log level. loglevel=1:error, loglevel=2:warning, "
                       "loglevel=3:info, loglevel=4:debug.");
            }
            // "-software" was taken by main before the application existed; other switches are ignored.
        }
        else if (index == 1)
        {
            m_fileName = argument;
        }
    }
}

void SXApplication::installViewResources()
{
    cmx::ViewManager* views = viewManager();
    views->setTransparencyMode(m_persistentSettings->transparencyMode());
    views->setFontPath(sxToStr(m_persistentSettings->fontPath()));
    cmx::View::setInfoBoxTitle(sxToStr(sxActiveHint()->applicationName()));

    using Face = orv::vis::OverlayNavigationCube;
    const struct
    {
        const char* path;
        Face::NavCubeFace face;
    } faces[] = {{":/navcube_negx.png", Face::NEG_X}, {":/navcube_negy.png", Face::NEG_Y},
                 {":/navcube_negz.png", Face::NEG_Z}, {":/navcube_posx.png", Face::POS_X},
                 {":/navcube_posy.png", Face::POS_Y}, {":/navcube_posz.png", Face::POS_Z}};
    for (const auto& entry : faces)
    {
        m_navigationCubeFaces[entry.face] = sg_imageFromResource(entry.path);
        cmx::View::setNavigationCubeTexture(m_navigationCubeFaces[entry.face].get(), entry.face);
    }
}

void SXApplication::setUpLogging()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(QDir(folder).absolutePath());

    orv::LogManager* logManager = orv::CoreComponent::logManager();
    // The file gets every event; the case layer also hears of the errors, to tell the user what went wrong in
    // reading a file.
    orv::PtrRef<orv::LogDestinationFile> file(new orv::LogDestinationFile(sxToStr(logFileName())));
    orv::PtrRef<cmx::ErrorLogDestination> destination(new cmx::ErrorLogDestination(file.get()));
    logManager->setDestination(destination.get());
    const int componentLevel = m_logLevel == 4 ? 4 : 3;
    logManager->setLevel("", m_logLevel);
    logManager->setLevel("orv.comp", m_logLevel);
    logManager->setLevel(sxApplicationLogger, componentLevel);
    logManager->setLevel("orv.comp.qt", componentLevel);

    const QString started = QString("Log for %1 (Version %2). Started: %3 %4")
                                .arg(sxActiveHint()->applicationName(), versionText(),
                                     QDate::currentDate().toString(Qt::TextDate),
                                     QTime::currentTime().toString(Qt::TextDate));
    logManager->logInfo(sxApplicationLogger, sxToStr(started), ORV_CODE_LOCATION);
    logManager->logInfo(sxApplicationLogger, orv::Str("Qt version: ") + orv::Str(QT_VERSION_STR), ORV_CODE_LOCATION);
    logManager->logInfo(sxApplicationLogger, orv::Str(std::string(72, '-')), ORV_CODE_LOCATION);
    orv::CoreComponent::logVersionInfo();
}

bool SXApplication::notify(QObject* receiver, QEvent* event)
{
    try
    {
        return QApplication::notify(receiver, event);
    }
    catch (const std::exception& exception)
    {
        reportCaughtException(QString::fromLocal8Bit(exception.what()));
    }
    catch (...)
    {
        reportCaughtException(QObject::tr("Unknown exception"));
    }
    return false;
}

void SXApplication::reportCaughtException(const QString& text)
{
    orv::CoreComponent::logManager()->logError(sxApplicationLogger, sxToStr(text), ORV_CODE_LOCATION);
    // A handler that fails again while its box is open (on every timer tick, say) adds to the log only.
    if (m_shownExceptionTexts.contains(text)) return;
    m_shownExceptionTexts.insert(text);
    QMetaObject::invokeMethod(this, "slotShowCaughtException", Qt::QueuedConnection, Q_ARG(QString, text));
}

QString SXApplication::shownExceptionText(const QString& text)
{
    QString shown = QObject::tr("The last action stopped on an internal error. The application log holds the details.");
    const QString detail = userText(text);
    if (!detail.isEmpty()) shown += QStringLiteral("\n\n") + detail;
    return shown;
}

QString SXApplication::userText(const QString& text)
{
    // A thrown assertion: its message, then "Expression: ", "File: " and "Line: " lines. A message without a
    // blank is a function name, not a sentence.
    const bool assertion = text.contains(QLatin1String("\n\nExpression: ")) || text.contains(QLatin1String("\n\nFile: "));
    QStringList kept;
    bool paragraphBreak = false;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int index = 0; index < lines.size(); ++index)
    {
        const QString& line = lines[index];
        if (assertion && (line.startsWith(QLatin1String("Expression: ")) || line.startsWith(QLatin1String("File: ")) ||
                          line.startsWith(QLatin1String("Line: ")) || (index == 0 && !line.trimmed().contains(QLatin1Char(' ')))))
            continue;
        const QString userLine = sxUserLine(line);
        if (userLine.isEmpty())
        {
            paragraphBreak = paragraphBreak || (line.trimmed().isEmpty() && !kept.isEmpty());
            continue;
        }
        if (paragraphBreak) kept << QString();
        paragraphBreak = false;
        kept << userLine;
    }
    return kept.join(QLatin1Char('\n'));
}

void SXApplication::slotShowCaughtException(const QString& text)
{
    QMessageBox::critical(SXMainWindow::instance(), QObject::tr("Error"), shownExceptionText(text));
    m_shownExceptionTexts.remove(text);
}

bool SXApplication::event(QEvent* event)
{
    if (event->type() == QEvent::FileOpen)
    {
        m_fileName = static_cast<QFileOpenEvent*>(event)->file();
        Q_EMIT filenameOpenEventReceived();
        return true;
    }
    return QApplication::event(event);
}

bool SXApplication::getFilePassword(const QString& fileName, QString* password, QString* errorMessage)
{
    password->clear();
    if (!cmx::FileInterfaceXQFx::isEncrypted(sxToStr(fileName))) return true;

    QDialog dialog(SXMainWindow::instance());
    dialog.setWindowTitle(QObject::tr("File is encrypted"));
    dialog.setMinimumWidth(350);
    QGridLayout* layout = new QGridLayout(&dialog);
    QLabel* label = new QLabel(QObject::tr("Password:"), &dialog);
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    QLineEdit* edit = new QLineEdit(&dialog);
    edit->setEchoMode(QLineEdit::Password);
    QDialogButtonBox* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, SIGNAL(accepted()), &dialog, SLOT(accept()));
    QObject::connect(buttons, SIGNAL(rejected()), &dialog, SLOT(reject()));
    layout->addWidget(label, 0, 0);
    layout->addWidget(edit, 0, 1);
    layout->addWidget(buttons, 1, 0, 1, 2);

    if (dialog.exec() == QDialog::Accepted)
    {
        *password = edit->text();
        return true;
    }
    if (errorMessage) *errorMessage = QObject::tr("Failed to get password to decrypt file");
    return false;
}

bool SXApplication::open(const QString& fileName, QString* errorMessage)
{
    // The password check and the open read a container's directory once.
    orv::ug::XQFxFileBrowser::SharedReadScope sharedRead;
    QString password;
    if (!getFilePassword(fileName, &password, errorMessage)) return false;

    // An open moves the working folder to the file's folder, and the case layer opens the file again by the name it
    // was given (when a case is shown again): a name relative to the folder the program started in would then name
    // nothing, so the file is named by its absolute path.
    const QString path = QFileInfo(fileName).absoluteFilePath();
    cmx::Case* opened = nullptr;
    orv::Str errorText;
    {
        SXWaitCursor waitCursor;
        SXProgressScope progress(m_progressControl, "Opening file...");
        opened = m_viewerInstance->open(sxToStr(path), sxToStr(password), &errorText, nullptr, m_progressControl);
    }
    if (!opened)
    {
        if (errorMessage) *errorMessage = failureText(errorText);
        return false;
    }
    QDir::setCurrent(QFileInfo(path).absolutePath());
    m_animationControl->clearAnimation();
    Q_EMIT caseSelected(*opened);
    announceReadErrors(fileName);
    return true;
}

bool SXApplication::add(const QString& fileName, QString* errorMessage, bool useActiveView)
{
    orv::ug::XQFxFileBrowser::SharedReadScope sharedRead;
    QString password;
    if (!getFilePassword(fileName, &password, errorMessage)) return false;

    SXWaitCursor waitCursor;
    orv::Str errorText;
    cmx::Case* added =
        m_viewerInstance->add(sxToStr(fileName), sxToStr(password), &errorText, nullptr, useActiveView, nullptr);
    if (!added)
    {
        if (errorMessage) *errorMessage = failureText(errorText);
        return false;
    }
    m_animationControl->pauseIfActive();
    Q_EMIT caseSelected(*added);
    announceReadErrors(fileName);
    return true;
}

QString SXApplication::failureText(const orv::Str& errorText) const
{
    const QString caseLayerText = userText(sxFromStr(errorText));
    if (caseLayerText.isEmpty()) return QString(sxUnknownOpenError) + firstLoggedErrorText();
    if (!sxBareFailureText(caseLayerText)) return caseLayerText;
    // The text of an error code says only that the file failed: the first error logged for it says why.
    const QString reason = userText(sxFromStr(m_viewerInstance->lastLoggedError()));
    if (reason.isEmpty() || reason == caseLayerText) return caseLayerText;
    return caseLayerText + QStringLiteral("\n\n") + reason;
}

QString SXApplication::firstLoggedErrorText() const
{
    const QString logged = userText(sxFromStr(m_viewerInstance->lastLoggedError()));
    if (logged.isEmpty()) return QString();
    return QStringLiteral("\n\n") + QObject::tr("The first error in the log: %1").arg(logged);
}

void SXApplication::announceReadErrors(const QString& fileName)
{
    if (m_viewerInstance->lastLoggedError().isEmpty()) return;
    Q_EMIT fileReadWithErrors(QObject::tr("%1 was read with errors: what it shows may be incomplete or wrong.")
                                  .arg(QDir::toNativeSeparators(fileName)) +
                              firstLoggedErrorText());
}

bool SXApplication::selectCase(std::size_t fileId, std::size_t fileCaseIndex, cmx::View* view)
{
    cmx::Case* selected = nullptr;
    {
        SXWaitCursor waitCursor;
        SXProgressScope progress(m_progressControl, "Selecting case...");
        selected = m_viewerInstance->selectCase(fileId, fileCaseIndex, view, m_progressControl);
    }
    if (!selected) return false;
    if (selected != m_viewerInstance->animationCase()) m_animationControl->pauseIfActive();
    Q_EMIT caseSelected(*selected);
    return true;
}

bool SXApplication::selectCase(std::size_t index)
{
    const cmx::CaseInfo* info = caseInfoAt(index);
    if (!info) return false;
    return selectCase(info->fileId(), info->fileCaseIndex(), activeView());
}

const cmx::CaseInfo* SXApplication::caseInfoAt(std::size_t index)
{
    cmx::CaseManager* cases = caseManager();
    return index < cases->numCases() ? cases->caseInfo(index) : nullptr;
}

void SXApplication::superImposeCase(std::size_t fileId, std::size_t fileCaseIndex, cmx::View* view, bool on)
{
    SXWaitCursor waitCursor;
    SXProgressScope progress(m_progressControl, "Superimposing case...");
    m_viewerInstance->superImposeCase(fileId, fileCaseIndex, view, on, m_progressControl);
}

void SXApplication::superImposeCase(std::size_t index, cmx::View* view, bool on)
{
    const cmx::CaseInfo* info = caseInfoAt(index);
    if (!info) return;
    superImposeCase(info->fileId(), info->fileCaseIndex(), view, on);
}

void SXApplication::clearSelection(cmx::Case* caseObj)
{
    if (caseObj && caseObj->clearSelection()) Q_EMIT selectionCleared(*caseObj);
}

void SXApplication::clearStateLocalSelection(cmx::Case* caseObj)
{
    if (caseObj && caseObj->hasStateLocalSelection()) clearSelection(caseObj);
}

void SXApplication::slotSelectCase(size_t index) { selectCase(index); }
void SXApplication::slotAssignCase(size_t fileId, size_t fileCaseIndex, cmx::View& view)
{
    selectCase(fileId, fileCaseIndex, &view);
}
void SXApplication::slotSuperImposeCase(size_t index, cmx::View* view, bool on) { superImposeCase(index, view, on); }

void SXApplication::slotSelectionChanged(bool newSelection)
{
    if (newSelection && m_animationControl->isActive()) m_animationControl->slotPause();
}

cmx::Case* SXApplication::superimposedCaseOfActiveView()
{
    cmx::View* view = activeView();
    return view ? view->superImposedCase() : nullptr;
}

int SXApplication::animationFrameCount(cmx::Case* caseObj, int stateCount)
{
    const orv::PtrRef<cmx::AnimationSettings> settings = caseObj ? caseObj->info()->animationSettings() : nullptr;
    if (settings.isNull()) return stateCount;
    // A step sets one trace time and the tool bar makes its frame numbers as it shows them: any count costs
    // nothing before Play. A count below 1 is animated as one step (ViewerInstance::setAnimationFrame).
    if (settings->particleTraceAnimation()) return std::max(settings->numParticleTraceSteps(), 1);
    if (!settings->modeShapeAnimation() && !settings->cuttingPlaneAnimation()) return stateCount;
    const orv::ug::UnstructGridModel* model = caseObj->model();
    const size_t frames = model ? model->frameCount() : 0;
    return static_cast<int>(std::min<size_t>(frames, static_cast<size_t>(std::numeric_limits<int>::max())));
}

// The animation control follows the frames that Play built, or refused to build, and that the end of the
// animation dropped again.
void SXApplication::takeAnimationFrameCount(cmx::Case* caseObj)
{
    const orv::PtrRef<cmx::AnimationSettings> settings = caseObj->info()->animationSettings();
    if (settings.notNull() && (settings->modeShapeAnimation() || settings->cuttingPlaneAnimation()))
        m_animationControl->setNumFrames(animationFrameCount(caseObj, 0));
}

void SXApplication::takeStateFrameCount(cmx::Case* caseObj, bool builtShort)
{
    const orv::PtrRef<cmx::AnimationSettings> settings = caseObj->info()->animationSettings();
    if (settings.isNull() || settings->particleTraceAnimation() || settings->modeShapeAnimation() ||
        settings->cuttingPlaneAnimation())
        return;
    const size_t listed = settings->animationStateIds().size();
    const size_t frames = caseObj->model() ? caseObj->model()->frameCount() : 0;
    const size_t count = builtShort && frames > 1 && frames < listed ? frames : listed;
    const int shown = static_cast<int>(std::min<size_t>(count, static_cast<size_t>(std::numeric_limits<int>::max())));
    if (shown != m_animationControl->numFrames()) m_animationControl->setNumFrames(shown);
}

void SXApplication::slotStartAnimation()
{
    cmx::Case* caseObj = activeCase();
    // The frames are built with no event let in; a Play that reached here all the same waits for them.
    if (!caseObj || m_viewerInstance->buildingFrames()) return;
    bool started = false;
    {
        SXWaitCursor waitCursor;
        SXProgressScope progress(m_progressControl, "Setting up animation...");
        started = m_viewerInstance->startAnimation(caseObj, m_progressControl);
    }
    // A frame that could not be had: the frames before it play, or Play is refused, and the user is told why
    // (the log has it too). Play refused for another reason (no state of the animation loaded, say) is told the
    // same way.
    const QString refusal = sxFromStr(m_viewerInstance->animationRefusal());
    if (!refusal.isEmpty())
    {
        if (SXMainWindow* window = SXMainWindow::instance()) window->statusBar()->showMessage(refusal, 15000);
        // The control starts its timer once this slot returns: the pause comes after it.
        if (!started) QMetaObject::invokeMethod(m_animationControl, &apx::FrameAnimationControl::pauseIfActive, Qt::QueuedConnection);
        // The frames built before the one that could not be had are the ones that play. The control's frame may be
        // one left out (a state chosen before Play): the control and its list then go on from the frame shown, once
        // this slot has returned, as a step of the animation does.
        else
        {
            takeStateFrameCount(caseObj, true);
            const int played = m_animationControl->numFrames();
            const size_t shownFrame = caseObj->model() ? caseObj->model()->currentFrameIndex() : 0;
            if (m_animationControl->currentFrame() >= played && shownFrame < static_cast<size_t>(played))
            {
                apx::FrameAnimationControl* control = m_animationControl;
                QMetaObject::invokeMethod(
                    control,
                    [control, played, shownFrame] {
                        if (control->numFrames() == played && control->currentFrame() >= played)
                            control->setCurrentFrame(static_cast<int>(shownFrame));
                    },
                    Qt::QueuedConnection);
            }
        }
    }
    takeAnimationFrameCount(caseObj);
    clearStateLocalSelection(caseObj);
}

void SXApplication::slotPauseAnimation()
{
    if (cmx::Case* caseObj = activeCase()) m_viewerInstance->pauseAnimation(caseObj);
}

void SXApplication::slotEndAnimation()
{
    cmx::Case* caseObj = activeCase();
    if (!caseObj || !caseObj->model() || m_viewerInstance->buildingFrames()) return;
    const orv::ug::UnstructGridModel* model = caseObj->model();
    const std::vector<int> stateIds = model->modelSpec().stateIds();
    const std::size_t frame = model->currentFrameIndex();
    const orv::PtrRef<cmx::AnimationSettings> settings = caseObj->info()->animationSettings();
    const bool showsDefault = frame < stateIds.size() && stateIds[frame] == settings->defaultStateId();
    if (!showsDefault) m_animationControl->setCurrentFrame(settings->defaultFrameIndex());

    SXProgressScope progress(m_progressControl, "Generating display model");
    m_viewerInstance->stopAnimation(caseObj, m_progressControl);
    takeAnimationFrameCount(caseObj);
    // After an animation that played fewer frames, the tool bar steps through every state listed again.
    takeStateFrameCount(caseObj, false);
}

void SXApplication::slotSetAnimationFrame(int index)
{
    cmx::Case* caseObj = activeCase();
    if (!caseObj || index < 0 || m_viewerInstance->buildingFrames()) return;
    const std::size_t frame = static_cast<std::size_t>(index);
    cmx::Case* superimposed = superimposedCaseOfActiveView();
    if (m_animationControl->isActive() || caseObj->hasAnimationFrames())
    {
        // A case with no frame to show (no state of it loaded) ends the play at once: the timer would go on
        // ticking, repainting and logging the refusal for as long as the program runs.
        if (!m_viewerInstance->setAnimationFrame(caseObj, frame)) m_animationControl->pauseIfActive();
        if (superimposed) m_viewerInstance->setAnimationFrame(superimposed, frame);
    }
    else
    {
        SXWaitCursor waitCursor;
        SXProgressScope progress(m_progressControl, "Update animation frame");
        m_viewerInstance->setState(caseObj, frame, m_progressControl);
        if (superimposed) m_viewerInstance->setState(superimposed, frame, m_progressControl);
    }
    clearStateLocalSelection(caseObj);
    viewManager()->requestRedraw(*caseObj);
    // The frame is drawn now, and a click is taken (Pause among them: while frames come as fast as they are drawn,
    // a click left for later waits behind them). No frames are built here, and the slots that build them refuse
    // while they are.
    QCoreApplication::processEvents();
}
