#pragma once

#include "OrvCore/PimplPointerHolder.h"
#include "OrvCore/RefCountedObject.h"

#include <cstddef>
#include <vector>

namespace orv {

class Color3f;
class Mat4d;
class Vec3d;

namespace ug {

class CuttingPlaneData;
class CuttingPlanePrivate;
class UnstructGridModelPrivate;

// One cutting plane of a grid model: a plane through the model on which a section is computed from every
// part it cuts, optionally coloured by a scalar result, with vectors of a vector result, contour lines of a
// scalar result, and optionally clipping the model away behind it.
//
// The plane owns its computation parameters and display attributes; added to a model
// (UnstructGridModel::addCuttingPlane) it shares them with the model's display, so every setter acts on
// the shown plane and the model's next update recomputes what changed. Parameter setters (point, normal,
// results, vector grid, computation flags, per-frame matrices) make the model recompute the plane; the
// attribute setters only change how it is drawn. Reading back what was computed (sampling, data) needs
// the plane to be in a model.
//
// A precomputed plane (created by the model from the planes stored in a result file) refuses changes of
// its geometry and results. Misuse is met by assertions; when execution continues after one, the call
// changes nothing (a query answers the undefined value or no data).
class CuttingPlane : public RefCountedObject
{
public:
    // Property texts: "surface", "surface_mesh", "surface_outline_mesh", "line", "outline".
    enum DrawStyle : int
    {
        SURFACE = 0,
        SURFACE_MESH = 1,
        SURFACE_OUTLINE_MESH = 2,
        LINES = 3,
        OUTLINE = 4
    };
    // Property texts: "absolute", "relative".
    enum SpacingMode : int
    {
        // In model units.
        ABSOLUTE = 0,
        // A fraction of the longer side of the plane's extent inside the frame's bounding box.
        RELATIVE = 1
    };

    // Point (0,0,0), normal (0,0,1), no results, vector grid spacing 0.025 RELATIVE, visible, surface
    // visible, white, opacity 1, specular intensity 0.5, draw style SURFACE, in no model.
    CuttingPlane();
    ~CuttingPlane() override;
    CuttingPlane(const CuttingPlane&) = delete;
    CuttingPlane& operator=(const CuttingPlane&) = delete;

    // ---- Drawing (take effect when the plane's render parts are next rebuilt) ----
    bool visible() const;
    void setVisible(bool visible);
    bool highlight() const;
    void setHighlight(bool highlight);
    // Whether the section surface itself is drawn. Setting it always makes the model recompute the plane.
    bool planeSurfaceVisible() const;
    void setPlaneSurfaceVisible(bool visible);
    // Whether the plane clips the model (the side the normal points to stays).
    bool clipping() const;
    void setClipping(bool clipping);
    // Colour of the section without a mapped scalar; components 0 to 1 (assertion otherwise).
    Color3f surfaceColor() const;
    void setSurfaceColor(const Color3f& color);
    // Not range-checked.
    float opacity() const;
    void setOpacity(float opacity);
    // 0 to 1 (assertion otherwise).
    float specularIntensity() const;
    void setSpecularIntensity(float intensity);
    // The section takes the colour of the part it cuts.
    bool useSourcePartColor() const;
    void setUseSourcePartColor(bool use);
    // Draw the faces of the cut elements instead of the planar section.
    bool crinkleCutSurface() const;
    void setCrinkleCutSurface(bool crinkleCut);
    // Values above OUTLINE are ignored. LINES and OUTLINE map the scalar per node at the next computation.
    DrawStyle drawStyle() const;
    void setDrawStyle(DrawStyle drawStyle);
    // Draw the lines of the vector grid.
    bool gridLinesVisible() const;
    void setGridLinesVisible(bool visible);
    // Draw only the in-plane component of the vectors.
    bool projectVectorsOnPlane() const;
    void setProjectVectorsOnPlane(bool project);

    // ---- Computation (the model recomputes the plane when one changes) ----
    // A point on the plane; refused by assertion on a precomputed plane.
    Vec3d point() const;
    void setPoint(const Vec3d& point);
    // The normal, stored as given (not normalised); refused by assertion on a precomputed plane.
    Vec3d normal() const;
    void setNormal(const Vec3d& normal);
    // Scalar result mapped as fringes, -1 for none. On a precomputed plane only a negative id is accepted.
    int mapScalarResultId() const;
    void setMapScalarResultId(int resultId);
    // Vector result drawn as arrows on a regular grid, -1 for none; an id >= 0 switches the grid and its
    // vectors on, a negative one off. On a precomputed plane only a negative id is accepted.
    int mapVectorResultId() const;
    void setMapVectorResultId(int resultId);
    // Scalar result whose contour lines are drawn on the section, -1 for none. On a precomputed plane only
    // a negative id is accepted.
    int mapContourLinesResultId() const;
    void setMapContourLinesResultId(int resultId);
    // Spacing of the vector grid; refused by assertion on a precomputed plane.
    double vectorGridSpacing() const;
    SpacingMode vectorGridSpacingMode() const;
    void setVectorGridSpacing(SpacingMode mode, double spacing);
    // Cut only the visible parts and elements.
    bool computeFromVisibleParts() const;
    void setComputeFromVisibleParts(bool visibleOnly);
    // When the model shows the undeformed model too, also cut it.
    bool alsoComputeFromUndeformedModel() const;
    void setAlsoComputeFromUndeformedModel(bool also);
    // The section comes stored in the result file.
    bool isPrecomputed() const;

    // One matrix per frame that moves the plane in that frame; frames beyond the matrices use the plane as
    // set. Allowed on precomputed planes; always makes the model recompute the plane.
    size_t transformationMatrixFrameCount() const;
    // frameIndex must be below transformationMatrixFrameCount() (assertion "Invalid index"; then a zero
    // matrix).
    Mat4d frameTransformationMatrix(size_t frameIndex) const;
    // An empty list removes the matrices.
    void setPerFrameTransformationMatrices(const std::vector<Mat4d>& matrices);

    // ---- Read back (the plane must be in a model: assertion otherwise, then undefined values / no data) ----
    // The mapped scalar at a point of the section in the first frame showing the state, or the largest
    // double. triangleIndex counts the triangles of all the frame's pieces of the plane together (as a pick
    // hit reports it); orv::UNDEFINED_SIZE_T searches every triangle.
    double sampleScalarValue(int stateId, const Vec3d& point, size_t triangleIndex) const;
    // The mapped vector there, or three largest doubles.
    Vec3d sampleVector(int stateId, const Vec3d& point, size_t triangleIndex) const;
    // Appends the plane's section in the first frame showing the state to data (not cleared first);
    // nothing for a state the model does not show. data must not be null. Splits the pieces' vertices
    // for drawing once (as drawing does).
    void data(int stateId, CuttingPlaneData* data);
    // As data(), restricted to one geometry index (orv::UNDEFINED_SIZE_T for all) and one part id (-1 for
    // all). With a part id the source part index arrays are not filled.
    void partData(int stateId, size_t geometryIndex, int partId, CuttingPlaneData* data);

    CuttingPlanePrivate* internal_private();
    const CuttingPlanePrivate* internal_private() const;

private:
    friend class UnstructGridModelPrivate;
    internal::PimplPointerHolder<CuttingPlanePrivate> m_pimpl;
};

} // namespace ug
} // namespace orv
