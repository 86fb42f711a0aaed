/*
 * Hooks that configure newly made display objects and then hand over to the model, passing the
 * result id so that it can bind its own settings for that result. Part attributes take the same
 * path without an id.
 */
#include "OrvUnstructGrid/FrameSet.h"

#include "OrvUnstructGrid/UnstructGridModel_p.h"

#include "LibUnstructDisplay/XQColorLegend.h"
#include "LibUnstructDisplay/XQScalarSettings.h"
#include "LibUnstructDisplay/XQVectorSettings.h"

namespace orv {
namespace ug {

namespace {
// Levels of a new scalar legend and contour levels of new display scalar settings.
const int FRAME_SET_DEFAULT_LEVEL_COUNT = 10;
} // namespace

FrameSet::FrameSet(UnstructGridModelPrivate* model) : m_model(model)
{
}

FrameSet::~FrameSet()
{
}

void FrameSet::OnNewLegendCreated(XQColorLegend* legend)
{
    if (!legend || legend->GetType() != XQ_LEGEND_TYPE_RESULT) return;
    // Mode, level count and range colours are set first because the level colours and texture are
    // then made from them.
    legend->SetMode(XQ_LEGEND_LEVELS);
    legend->SetNumLevels(FRAME_SET_DEFAULT_LEVEL_COUNT, true);
    legend->SetDrawAboveBelowColors(XQ_OFF);
    legend->UpdateLevelColors(false);
    legend->Generate();
    // A result legend's type id serves as the result id here.
    m_model->updateScalarSettingsFromAPI(legend->GetTypeID());
}

bool FrameSet::OnNewScalarSettings(XQScalarSettings* settings)
{
    if (!settings) return true;
    settings->GetContourLines().SetNumLevels(FRAME_SET_DEFAULT_LEVEL_COUNT);
    m_model->updateScalarSettingsFromAPI(settings->GetResultID());
    return true;
}

void FrameSet::OnNewVectorSettings(XQVectorSettings* settings)
{
    if (settings) m_model->updateVectorSettingsFromAPI(settings->GetResultID());
}

bool FrameSet::UpdatePartAttributes()
{
    const bool updated = XQFrameSet::UpdatePartAttributes();
    // Binding waits for the base update, since it needs the refreshed records; on failure it is
    // skipped.
    if (updated) m_model->synchPartSettings();
    return updated;
}

} // namespace ug
} // namespace orv
