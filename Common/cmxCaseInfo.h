#pragma once

#include "cmxAnimationSettings.h"
#include "cmxCameraSettings.h"

#include "OrvCore/Color3f.h"
#include "OrvCore/Image.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/RefCountedObject.h"
#include "OrvCore/Str.h"

#include <cstdint>

namespace cmx {

// What the case layer knows of one case of a file: name, description (HTML for container cases), snapshot,
// the file id and the case's index in its file; completed by the case manager with the animation settings,
// default camera, background colours and custom title when the case is built. Shared by reference between
// the file interface, the case manager and the case.
class CaseInfo : public orv::RefCountedObject
{
public:
    // Empty texts, no image, file id and case index all bits set, no animation settings.
    CaseInfo();
    ~CaseInfo() override;

    // The name (ShownText::cut) and the description (ShownText::cutWrapped) as views and panels show them. A text
    // from a file may be of any length: it is cut once here, where it enters the case, and only the cut is kept;
    // the whole text stays in the file. The shown forms are the same texts.
    const orv::Str& name() const;
    void setName(const orv::Str& name);
    const orv::Str& description() const;
    void setDescription(const orv::Str& description);
    const orv::Str& shownName() const;
    const orv::Str& shownDescription() const;

    // The stored snapshot, or null.
    orv::Image* image() const;
    // Stores a copy of the image (null removes the stored one).
    void setImage(const orv::Image* image);

    uint64_t fileId() const;
    void setFileId(uint64_t fileId);
    uint64_t fileCaseIndex() const;
    void setFileCaseIndex(uint64_t caseIndex);

    // A new reference to the animation settings; null before the case is built.
    orv::PtrRef<AnimationSettings> animationSettings() const;
    void setAnimationSettings(const orv::PtrRef<AnimationSettings>& settings);

    const CameraSettings& defaultCameraSettings() const;
    void setDefaultCameraSettings(const CameraSettings& settings);

    const orv::Color3f& defaultBackgroundTopColor() const;
    const orv::Color3f& defaultBackgroundBottomColor() const;
    void setDefaultBackgroundColor(const orv::Color3f& top, const orv::Color3f& bottom);

    // The view's title from the case's properties, as the view shows it: cut once when set (ShownText::cut).
    const orv::Str& customTitle() const;
    void setCustomTitle(const orv::Str& title);

private:
    orv::Str m_name;
    orv::Str m_description;
    orv::PtrRef<orv::Image> m_image;
    uint64_t m_fileId;
    uint64_t m_fileCaseIndex;
    orv::PtrRef<AnimationSettings> m_animationSettings;
    CameraSettings m_defaultCamera;
    orv::Color3f m_backgroundTop;
    orv::Color3f m_backgroundBottom;
    orv::Str m_customTitle;
};

} // namespace cmx
