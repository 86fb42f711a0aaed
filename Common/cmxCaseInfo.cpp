#include "cmxCaseInfo.h"

#include "cmxShownText.h"

#include <limits>
#include <utility>

namespace cmx {

CaseInfo::CaseInfo()
    : m_fileId(std::numeric_limits<uint64_t>::max()), m_fileCaseIndex(std::numeric_limits<uint64_t>::max())
{
}

CaseInfo::~CaseInfo() {}

const orv::Str& CaseInfo::name() const { return m_name; }
void CaseInfo::setName(orv::Str name)
{
    m_name = std::move(name);
    m_shownName = ShownText::cut(m_name);
}
const orv::Str& CaseInfo::description() const { return m_description; }
void CaseInfo::setDescription(orv::Str description)
{
    m_description = std::move(description);
    m_shownDescription = ShownText::cutWrapped(m_description);
}
const orv::Str& CaseInfo::shownName() const { return m_shownName; }
const orv::Str& CaseInfo::shownDescription() const { return m_shownDescription; }

orv::Image* CaseInfo::image() const { return m_image.get(); }

void CaseInfo::setImage(const orv::Image* image)
{
    m_image = image ? new orv::Image(*image) : nullptr;
}

uint64_t CaseInfo::fileId() const { return m_fileId; }
void CaseInfo::setFileId(uint64_t fileId) { m_fileId = fileId; }
uint64_t CaseInfo::fileCaseIndex() const { return m_fileCaseIndex; }
void CaseInfo::setFileCaseIndex(uint64_t caseIndex) { m_fileCaseIndex = caseIndex; }

orv::PtrRef<AnimationSettings> CaseInfo::animationSettings() const { return m_animationSettings; }
void CaseInfo::setAnimationSettings(const orv::PtrRef<AnimationSettings>& settings) { m_animationSettings = settings; }

const CameraSettings& CaseInfo::defaultCameraSettings() const { return m_defaultCamera; }
void CaseInfo::setDefaultCameraSettings(const CameraSettings& settings) { m_defaultCamera = settings; }

const orv::Color3f& CaseInfo::defaultBackgroundTopColor() const { return m_backgroundTop; }
const orv::Color3f& CaseInfo::defaultBackgroundBottomColor() const { return m_backgroundBottom; }

void CaseInfo::setDefaultBackgroundColor(const orv::Color3f& top, const orv::Color3f& bottom)
{
    m_backgroundTop = top;
    m_backgroundBottom = bottom;
}

const orv::Str& CaseInfo::customTitle() const { return m_customTitle; }
void CaseInfo::setCustomTitle(const orv::Str& title) { m_customTitle = ShownText::cut(title); }

} // namespace cmx
