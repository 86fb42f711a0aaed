/*
 * Sets up the About dialog and composes the texts it can show. The static line methods only build
 * strings and need no dialog; the caller passes their results to the two setters.
 */
#include "SXOrvaneAboutBox.h"

#include "SXUI.h"
#include "SXUIMediaHint.h"

#include "ui_SXOrvaneAboutBox.h"

#include "OrvCore/Str.h"
#include "OrvVisualization/VisualizationComponent.h"
#include "PlatformIntegration/Qt/UtilsCore.h"

namespace {

const char* const ABOUT_BUILD_REVISION = "429ea163";

} // namespace

SXOrvaneAboutBox::SXOrvaneAboutBox(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , m_ui(new Ui::SXOrvaneAboutBox_base)
{
    m_ui->setupUi(this);
    // Clears this one flag and keeps the others the caller passed in.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    connect(m_ui->pushButton, SIGNAL(clicked()), this, SLOT(close()));
    connect(this, SIGNAL(rejected()), this, SLOT(close()));
}

// Defined here, where the generated form class is complete; the header only forward-declares it,
// and unique_ptr needs the full type to delete it.
SXOrvaneAboutBox::~SXOrvaneAboutBox() = default;

void SXOrvaneAboutBox::setApplicationName(const QString& text)
{
    m_ui->productLabel->setText(text);
}

void SXOrvaneAboutBox::setOrvaneComponentsVersion(const QString& text)
{
    m_ui->versionLabel->setText(text);
}

QString SXOrvaneAboutBox::productLine()
{
    const SXUIMediaHint* hint = SXUI::instance()->activeMediaHint();
    const QString name = hint ? hint->applicationName() : QString();
    const QString version = hint ? hint->applicationVersion() : QString();
    // Without an active hint both texts are empty and the line shrinks to " -429ea163".
    return QStringLiteral("%1 %2-%3").arg(name, version, QString::fromLatin1(ABOUT_BUILD_REVISION));
}

QString SXOrvaneAboutBox::creditLine()
{
    return QObject::tr("3D graphics by Orvane Visual Kit, the component SDK of Orvane.\n");
}

QString SXOrvaneAboutBox::componentsVersionLine()
{
    return creditLine() + QObject::tr("Version: ") +
           orv::qt::UtilsCore::toQString(orv::vis::VisualizationComponent::versionString());
}
