#pragma once

#include "OrvCore/BoundingBox.h"
#include "OrvCore/Mat4d.h"
#include "OrvCore/PimplPointerHolder.h"
#include "OrvCore/RefCountedObject.h"

namespace zrf {
class OpenGLContext;
class Part;
class Transform;
} // namespace zrf

namespace orv {
namespace vis {

class MarkupClippingData;
class MarkupPartPrivate;

// Base of every piece of markup a MarkupModel shows. A part keeps its own data and turns it into
// framework parts when the model asks before a frame (internal_preRenderUpdatePart); the model
// holds a counted reference to each of its parts.
class MarkupPart : public RefCountedObject
{
public:
    enum PartType : int
    {
        LABELS = 0,
        TRIANGLES = 2,
        INSTANCED_GEOMETRY = 3,
        LINES = 4,
        POINTS = 5,
        FIXED_SIZE_SPHERE = 8
    };

    // Visible, visibility unchanged.
    MarkupPart();
    ~MarkupPart() override;

    virtual PartType type() const = 0;
    // The box of the part's own coordinates (no transformation applied).
    virtual BoundingBox boundingBox() const = 0;
    virtual int priority() const = 0;
    virtual void setPriority(int priority) = 0;
    virtual const Mat4d& transformation() const = 0;
    virtual void setTransformation(const Mat4d& transformation) = 0;

    // Rebuilds the framework parts when the part changed or forceUpdate is set; true when it did.
    // clippingData is null while the model's view clipping is not active.
    virtual bool internal_preRenderUpdatePart(bool forceUpdate, zrf::OpenGLContext* context, MarkupClippingData* clippingData) = 0;
    // The part drawn with the scene, or null.
    virtual zrf::Part* internal_zrfPart() = 0;
    // The part drawn over the scene, or null (the default).
    virtual zrf::Part* internal_zrfOverlayPart();
    // The companion part with which the view tests whether the overlay part's anchors are visible,
    // or null (the default).
    virtual zrf::Part* internal_zrfOverlayDetectVisiblePart();
    // A transform that the model hangs into its transform trees, or null (the default).
    virtual zrf::Transform* internal_zrfTransform();

    bool visible() const;
    // Notes a change only when the value differs from the stored one.
    void setVisible(bool visible);
    // Whether the visibility changed since the last call; clears the note.
    bool internal_checkAndClearVisibilityChanged();

private:
    internal::PimplPointerHolder<MarkupPartPrivate> m_pimpl;
};

} // namespace vis
} // namespace orv
