#include "LibUnstructDisplay/XQOPart.h"

#include "LibRender/zrfDrawableVectors.h"

// Render parts, displaced vertices and vector drawables of a display part are made elsewhere; until then
// these operations build and change nothing.

bool XQPart::UpdateZrfParts(XQFrameSet*, XQFrameSetPartAttributes*, const XQPart*, int) { return false; }
void XQPart::QuickUpdate(XQQuickUpdateTask, int) {}
bool XQPart::SetVizDataVerticesFromDisplacements(const XQPart*) { return false; }
bool XQPart::SetVizDataVerticesFromModeShapeDisplacements(float) { return false; }
bool XQPart::UpdateNodesChanged(XQFrameSetPartAttributes*) { return false; }
bool XQPart::UpdateZrfPartsForUndeformedModel(XQFrameSet*, XQFrameSetPartAttributes*, const XQPart*) { return false; }
bool XQPart::UpdateZrfEffectsOnGeometryUndeformedModel(XQFrameSet*, XQFrameSetPartAttributes*) { return false; }
int XQPart::GetNumVisibleVectors(const XQResultID&) const { return 0; }

zrf::ref<zrf::DrawableVectors> XQPart::CreateVectorDrawable(const XQPartVectorResult&, const XQVectorSettings&,
                                                            XQColorLegend*, const zrf::Matrix4<float>*, int)
{
    return nullptr;
}
