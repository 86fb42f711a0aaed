#pragma once

#include "OrvCore/PimplPointerHolder.h"
#include "OrvCore/RefCountedObject.h"

namespace orv {

class Image;

namespace ug {

class PartSettingsTexturePrivate;

// The texture of a part, part of its PartSettings and stored in the same display record.
class PartSettingsTexture : public RefCountedObject
{
public:
    // Bound to no record: only the object a PartSettings hands out is usable.
    PartSettingsTexture();
    ~PartSettingsTexture() override;

    // An image switches the texture on (the image is held and copied into the record); null switches it
    // off. image() answers the image last set, or one made from the record's image; null without one.
    Image* image();
    void setImage(Image* image);
    bool environmentMapping() const;
    void setEnvironmentMapping(bool enable);
    // 4.0 by default. 1.0 clamps the texture at its edges; any other factor repeats it that many times.
    float repeatFactor() const;
    void setRepeatFactor(float factor);
    // Automatic image scale; true by default.
    bool autoScaling() const;
    void setAutoScaling(bool enable);
    // The texture modulates the part colour (true, the default) or replaces it.
    bool modulate() const;
    void setModulate(bool modulate);
    bool filterNearest() const;
    void setFilterNearest(bool nearest);

    PartSettingsTexturePrivate* internal_private();
    const PartSettingsTexturePrivate* internal_private() const;

private:
    internal::PimplPointerHolder<PartSettingsTexturePrivate> m_pimpl;
};

} // namespace ug
} // namespace orv
