#pragma once

#include "LibCore/zrfRef.h"
#include "LibUnstructDisplay/XQColorLegend.h"

// A levels legend of that many even levels over the range, generated unless asked not to be.
inline zrf::ref<XQColorLegend> XQLegendTestLevels(int numLevels, double min, double max, bool generate = true)
{
    zrf::ref<XQColorLegend> legend = new XQColorLegend;
    legend->SetMode(XQ_LEGEND_LEVELS);
    legend->SetRange(XQRealRange(min, max), false);
    legend->SetNumLevels(numLevels, true);
    if (generate) {
        legend->Generate();
    }
    return legend;
}
