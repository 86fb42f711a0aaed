#include "SXViewerWidgetManager.h"

#include "SXViewerWidget.h"

#include "OrvVisualization/OpenGLContextGroup.h"

bool SXViewerWidgetManager::sm_antiAliasing = true;

SXViewerWidgetManager::SXViewerWidgetManager(orv::vis::OpenGLContextGroup* contextGroup)
    : m_contextGroup(contextGroup), m_synchronizedNavigation(false), m_useAutomaticRotationPoint(false)
{
}

SXViewerWidgetManager::~SXViewerWidgetManager() = default;

orv::vis::OpenGLContextGroup* SXViewerWidgetManager::contextGroup() { return m_contextGroup.get(); }
size_t SXViewerWidgetManager::numViewerWidgets() const { return m_widgets.size(); }
SXViewerWidget* SXViewerWidgetManager::viewerWidget(size_t index) { return m_widgets[index]; }
SXViewerWidget* SXViewerWidgetManager::viewerWidgetById(size_t) { return nullptr; }
SXViewerWidget* SXViewerWidgetManager::addCreateViewerWidget(QWidget*, size_t) { return nullptr; }
bool SXViewerWidgetManager::add(SXViewerWidget*, size_t) { return false; }
void SXViewerWidgetManager::clear() {}
bool SXViewerWidgetManager::setActiveViewerWidgetId(size_t) { return false; }
size_t SXViewerWidgetManager::activeViewerWidgetId() const { return static_cast<size_t>(-1); }
SXViewerWidget* SXViewerWidgetManager::activeViewerWidget() { return nullptr; }
cmx::View* SXViewerWidgetManager::activeView() { return nullptr; }
const std::list<size_t>& SXViewerWidgetManager::activeWidgetIdsHistory() const { return m_activeHistory; }
bool SXViewerWidgetManager::updateActiveWidget(const std::list<size_t>&) { return false; }
void SXViewerWidgetManager::handleViewerWidgetDestruction(const SXViewerWidget&) {}
void SXViewerWidgetManager::setSynchronizedNavigation(bool on) { m_synchronizedNavigation = on; }
bool SXViewerWidgetManager::synchronizedNavigation() const { return m_synchronizedNavigation; }
void SXViewerWidgetManager::synchronizeNavigation(SXViewerWidget*) {}
void SXViewerWidgetManager::setUseAutomaticRotationPoint(bool on) { m_useAutomaticRotationPoint = on; }
bool SXViewerWidgetManager::useAutomaticRotationPoint() const { return m_useAutomaticRotationPoint; }
void SXViewerWidgetManager::setAntiAliasing(bool on) { sm_antiAliasing = on; }
bool SXViewerWidgetManager::antiAliasing() { return sm_antiAliasing; }
void SXViewerWidgetManager::setZoomNavigation(bool) {}
void SXViewerWidgetManager::moveEyeOutsideModelBoundingBox(cmx::View*) {}
void SXViewerWidgetManager::removeIdFromHistory(size_t) {}
