#pragma once

#include "OrvVisualization/MarkupPart.h"

#include "OrvCore/Color3f.h"
#include "OrvCore/Vec3d.h"

namespace orv {
namespace vis {

class MarkupPartFixedSizeSpherePrivate;

// A headlight-shaded sphere at a 3D position whose radius is given in pixels: it keeps its size on
// screen whatever the camera does. Framework part "Markup:FixedSizeSphere" at priority + 400000
// under a fixed-size transform of one model unit per pixel.
class MarkupPartFixedSizeSphere : public MarkupPart
{
public:
    // White, 10 subdivisions, radius 5 pixels, at the origin, priority 10.
    MarkupPartFixedSizeSphere();
    MarkupPartFixedSizeSphere(const Vec3d& centerPosition, const Color3f& color, double radiusInPixels, unsigned int numberOfSubDivisions);
    ~MarkupPartFixedSizeSphere() override;

    // Setters mark the part for rebuild only when the value changes; no value is limited.
    const Vec3d& centerPosition() const;
    void setCenterPosition(const Vec3d& centerPosition);
    const Color3f& color() const;
    void setColor(const Color3f& color);
    double radiusInPixels() const;
    void setRadiusInPixels(double radiusInPixels);
    // Slices and stacks of the sphere.
    unsigned int numberOfSubDivisions() const;
    void setNumberOfSubDivisions(unsigned int numberOfSubDivisions);

    PartType type() const override;
    // The centre point, without the transformation.
    BoundingBox boundingBox() const override;
    int priority() const override;
    void setPriority(int priority) override;
    // Applied around the centre: the centre is moved by it, the size stays.
    const Mat4d& transformation() const override;
    void setTransformation(const Mat4d& transformation) override;
    bool internal_preRenderUpdatePart(bool forceUpdate, zrf::OpenGLContext* context, MarkupClippingData* clippingData) override;
    zrf::Part* internal_zrfPart() override;
    // The fixed-size transform, which the model hangs into its transform tree.
    zrf::Transform* internal_zrfTransform() override;

private:
    internal::PimplPointerHolder<MarkupPartFixedSizeSpherePrivate> m_pimpl;
};

} // namespace vis
} // namespace orv
