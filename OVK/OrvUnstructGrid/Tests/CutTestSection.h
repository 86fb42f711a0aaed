#pragma once

// Where a frame shows a cutting plane's section, read from the frame's display; shared by the cutting-plane tests.

#include "LibUnstructDisplay/XQOCutPlaneDisplay.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructGrid/Derived/XQFeatureExtractionResult.h"

#include <cmath>
#include <cstddef>

// The position along y of the plane's section in a frame (the mean of its vertices), NaN without one.
inline double cutTestSectionY(const XQFrame* frame, int planeIndex)
{
    const XQDisplayCutPlane* display = frame ? frame->GetCutPlane(planeIndex) : nullptr;
    double sum = 0.0;
    size_t count = 0;
    for (int i = 0; display && i < display->GetNumFeatureExtractionResults(); ++i)
    {
        const XQFeatureExtractionResult* piece = display->GetFeatureExtractionResults(i);
        const zrf::Array<zrf::Vec3f>* vertices = piece ? piece->CurrentVertexArray() : nullptr;
        for (size_t v = 0; vertices && v < vertices->size(); ++v)
        {
            sum += (*vertices)[v].y();
            ++count;
        }
    }
    return count > 0 ? sum / static_cast<double>(count) : std::nan("");
}
