/*
 * Keeps the data of one case between its setters and getters: the work is done on setting, where
 * texts are cut and the snapshot is copied, and the getters only hand out what is stored.
 */
#include "cmxCaseInfo.h"

#include "cmxShownText.h"

#include <limits>

namespace cmx {

// Zero cannot mean "not set" here, since index 0 is the first case of a file and CaseManager finds
// cases by comparing both values.
CaseInfo::CaseInfo()
    : m_fileId(std::numeric_limits<uint64_t>::max()), m_fileCaseIndex(std::numeric_limits<uint64_t>::max())
{
}

CaseInfo::~CaseInfo() {}

const orv::Str& CaseInfo::name() const { return m_name; }
void CaseInfo::setName(const orv::Str& name) { m_name = ShownText::cut(name); }
const orv::Str& CaseInfo::description() const { return m_description; }
void CaseInfo::setDescription(const orv::Str& description) { m_description = ShownText::cutWrapped(description); }
const orv::Str& CaseInfo::shownName() const { return m_name; }
const orv::Str& CaseInfo::shownDescription() const { return m_description; }

orv::Image* CaseInfo::image() const { return m_image.get(); }

void CaseInfo::setImage(const orv::Image* image)
{
    // The copy is made before the old snapshot is released, so passing this object's own image()
    // works; a pointer got from image() earlier may dangle afterwards.
    m_image = image ? new orv::Image(*image) : nullptr;
}

uint64_t CaseInfo::fileId() const { return m_fileId; }
void CaseInfo::setFileId(uint64_t fileId) { m_fileId = fileId; }
uint64_t CaseInfo::fileCaseIndex() const { return m_fileCaseIndex; }
void CaseInfo::setFileCaseIndex(uint64_t caseIndex) { m_fileCaseIndex = caseIndex; }

orv::PtrRef<AnimationSettings> CaseInfo::animationSettings() const { return m_animationSettings; }
// Shares the object instead of copying it: later changes to the settings show through every
// reference.
void CaseInfo::setAnimationSettings(const orv::PtrRef<AnimationSettings>& settings) { m_animationSettings = settings; }

const CameraSettings& CaseInfo::defaultCameraSettings() const { return m_defaultCamera; }
void CaseInfo::setDefaultCameraSettings(const CameraSettings& settings) { m_defaultCamera = settings; }

const orv::Color3f& CaseInfo::defaultBackgroundTopColor() const { return m_backgroundTop; }
const orv::Color3f& CaseInfo::defaultBackgroundBottomColor() const { return m_backgroundBottom; }

// A single-colour background arrives as the same colour for top and bottom.
void CaseInfo::setDefaultBackgroundColor(const orv::Color3f& top, const orv::Color3f& bottom)
{
    m_backgroundTop = top;
    m_backgroundBottom = bottom;
}

const orv::Str& CaseInfo::customTitle() const { return m_customTitle; }
void CaseInfo::setCustomTitle(const orv::Str& title) { m_customTitle = ShownText::cut(title); }

} // namespace cmx
