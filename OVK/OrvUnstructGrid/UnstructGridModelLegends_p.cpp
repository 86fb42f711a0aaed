// The grid model's colour source (element sets or element types as a category result), the copying of
// the node-averaging choices into the display model, and the overlay colour legends handed to the views.

#include "OrvUnstructGrid/UnstructGridModel_p.h"

#include "OrvUnstructGrid/Convert.h"
#include "OrvUnstructGrid/DataSource.h"
#include "OrvUnstructGrid/DataSource_p.h"
#include "OrvUnstructGrid/OverlayColorLegend_p.h"
#include "OrvUnstructGrid/ScalarSettings.h"

#include "OrvCore/Color3f.h"
#include "OrvCore/Constants.h"
#include "OrvCore/ShownText.h"

#include "LibCore/zrfAssert.h"
#include "LibRender/zrfOverlayColorLegendContinuousDomain.h"
#include "LibRender/zrfRenderState.h"
#include "LibUnstructDisplay/XQColorLegend.h"
#include "LibUnstructDisplay/XQColorLegendHandler.h"
#include "LibUnstructDisplay/XQOCutPlane.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQOFrameSetSetAttributes.h"
#include "LibUnstructDisplay/XQOIsoSurface.h"
#include "LibUnstructDisplay/XQOIsoVolume.h"
#include "LibUnstructDisplay/XQScalarSettings.h"
#include "LibUnstructDisplay/XQVectorSettings.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQFrameSetPartIdent.h"
#include "LibUnstructGrid/Data/XQDataSetInfo.h"
#include "LibUnstructGrid/Base/XQRealRange.h"
#include "LibUnstructGrid/Base/XQResultIDArray.h"
#include "LibUnstructGrid/Data/XQDataFEMModel.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Data/XQDataScalarResult.h"
#include "LibUnstructGrid/Data/XQDataSet.h"
#include "LibUnstructGrid/Data/XQDataSetManager.h"
#include "LibUnstructGrid/Data/XQDataState.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Derived/XQCutPlaneParameters.h"
#include "LibUnstructGrid/Derived/XQIsoParametersBase.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMGeometry.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQFEMElement.h"
#include "LibRender/zrfDrawableGeo.h"
#include "LibViewing/zrfEffect.h"
#include "LibViewing/zrfModelBasicList.h"
#include "LibViewing/zrfPart.h"

#include <algorithm>
#include <limits>
#include <set>

namespace orv {
namespace ug {

namespace {

// Key shared by the generated result in each FEM model, its legend, its scalar settings, its
// metadata record and the generator's fringe id. No real scalar result may use this number, as the
// update deletes scalars by it before adding its own.
const int kColorSourceResultId = 999999999;
const XQResultID kColorSourceXQId(kColorSourceResultId, -1);

// The scalar result record of the id in the database's metadata, or null.
XQDataResultInfo* legendScalarResultInfo(XQDatabaseMetaData* metaData, int resultId)
{
    // Metadata or a results array may be missing; both count as "not found", so callers need only
    // one null check. The returned record still belongs to the metadata.
    if (!metaData) return nullptr;
    XQDataResultInfoINPArray* infos = metaData->GetResults(XQ_RESTYPE_SCALAR);
    if (!infos) return nullptr;
    for (int i = 0; i < infos->GetSize(); ++i)
    {
        if ((*infos)[i] && (*infos)[i]->GetID() == resultId) return (*infos)[i];
    }
    return nullptr;
}

// The name of a set in the metadata as the legend shows it, its first line (ShownText::firstLine, read in place:
// the metadata keeps the whole name, and an export writes that), or "Set ID: %1" with its id when it has none.
Str legendSetName(const XQDatabaseMetaData* metaData, int setId)
{
    Str name;
    // The null check sits in the loop condition, so without metadata the name stays empty and the
    // id text below is used.
    for (int i = 0; metaData && i < metaData->m_setInfos.GetSize(); ++i)
    {
        const XQDataSetInfo* info = metaData->m_setInfos[i];
        if (info && info->GetID() == setId)
        {
            name = ShownText::firstLine(~info->m_name, static_cast<size_t>(std::max(0, info->m_name.Length())));
            break;
        }
    }
    // Also reached when the set exists but its first line is empty. Set 12 without a name then
    // shows as "Set ID: 12".
    if (name.isEmpty()) name = Str("Set ID: %1").arg(setId);
    return name;
}

// These two overloads give the surface and volume managers one name for their count, which lets
// the generic lambda in updateNodeAveragingSettings serve both.
int legendIsoCount(const XQIsoSurfaceManager& manager)
{
    return manager.GetNumSurfaces();
}

int legendIsoCount(const XQIsoVolumeManager& manager)
{
    return manager.GetNumVolumes();
}

// Linear search by part identity rather than index. Returns null when the frame set has no such
// part, which callers must expect because the model specification can name parts the frame set
// does not hold.
const XQFrameSetPartAttributes* legendPartAttributes(const FrameSet& frameSet, const XQFrameSetPartIdent& ident)
{
    for (int i = 0; i < frameSet.GetNumParts(); ++i)
    {
        const XQFrameSetPartAttributes* attr = frameSet.GetPartAttributes(i);
        if (attr && attr->GetFrameSetPartIdent() == ident) return attr;
    }
    return nullptr;
}

bool legendIdListed(const XQResultIDArray& ids, const XQResultID& id)
{
    // Find gives an index, so zero is a hit and only a negative value means absent.
    return ids.Find(id) >= 0;
}

// Maps byte channels to the 0 to 1 range: 255 gives 1.0 and 51 gives 0.2. The float divisor
// matters, as an integer division would turn all values below 255 into 0.
Color3f legendColor3f(const zrf::Color3ub& color)
{
    return Color3f(color.r() / 255.0f, color.g() / 255.0f, color.b() / 255.0f);
}

Color3f legendColor3f(const XQByteColor& color)
{
    return Color3f(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f);
}

// The node-averaging choice of a result's existing settings; false without them.
bool legendExistingNodeAveraged(const UnstructGridModelPrivate& model, const XQResultID& id)
{
    // A negative id means nothing is mapped, so there are no settings to look up.
    if (id.GetResultID() < 0) return false;
    const ScalarSettings* settings = model.existingScalarSettings(id.GetResultID());
    return settings && settings->nodeAveragedValues();
}

// Whether any texture coordinate of the drawable lies within a legend's range: v in the defined half,
// u strictly inside the range's part of the texture. Stops at the first.
bool legendTextureCoordsWithinRange(const zrf::DrawableGeo& geo)
{
    const zrf::Array<zrf::Vector2<float>>* coords = geo.textureCoordArray();
    if (!coords) return false;
    const size_t count = coords->size();
    for (size_t i = 0; i < count; ++i)
    {
        const zrf::Vector2<float>& uv = (*coords)[i];
        // For example (0.5, 0.25) counts, while (0.995, 0.25) lies outside the range part of the
        // texture and (0.5, 0.75) in the other half. One hit is enough for the caller, so large
        // geometries are rarely scanned to the end when values are in range.
        if (uv.y() < 0.5f && uv.x() > 0.01f && uv.x() < 0.99f) return true;
    }
    return false;
}

} // namespace

// ---- Colour source ----

void UnstructGridModelPrivate::updateModelColorSource()
{
    FrameSet* frameSet = m_xqFrameSet.p();
    XQDatabase* database = frameSet ? frameSet->GetDatabase() : nullptr;
    ZRF_ASSERT(database && frameSet);
    if (!database || !frameSet) return;
    XQFrameGenerator* generator = frameSet->GetGenerator();
    const ModelSpec::ModelColorSource source = m_modelSpec.modelColorSource();

    // An explicit fringe result takes precedence over the colour source. Either condition removes
    // what an earlier run left behind.
    if (m_modelSpec.fringesResultId() != -1 || source == ModelSpec::NONE)
    {
        // Reset only when the generator still points at the colour source; a real fringe result
        // chosen in the meantime must stay.
        if (generator->GetFringeResultID() == kColorSourceXQId) generator->SetFringeResultID(XQResultID(-1, -1));
        // The result was added to each FEM model of each state, so it has to be removed from all
        // of them.
        for (int s = 0; s < database->GetNumStates(); ++s)
        {
            XQDataState* state = database->GetState(s);
            if (!state) continue;
            for (int m = 0; m < state->GetNumFEMModels(); ++m)
            {
                if (XQDataFEMModel* femModel = state->GetFEMModel(m)) femModel->DeleteScalarByID(kColorSourceXQId);
            }
        }
        return;
    }

    XQDataSetManager* setManager = database->GetSetManager();
    if (source == ModelSpec::SETS)
    {
        // Set membership is read from the set manager further down, so the sets named in the
        // metadata must be loaded first. A failed read returns before the result, the legend and
        // the fringe id are touched.
        XQIntArray setIds;
        database->GetMetaData()->GetAllSetIDs(&setIds);
        if (!database->AddSets(&setIds, nullptr))
        {
            ZRF_LOG_ERROR(m_logger, zrf::String("Error reading sets."));
            return;
        }
        // Refreshes the per-set attributes once the sets are loaded; the level colours below are
        // taken from them by set index.
        frameSet->UpdateSetAttributes();
    }

    // One per-element result of undefined values for each part with elements.
    const double undefinedValue = std::numeric_limits<double>::max();
    // First pass: give each model a fresh result filled with undefined values. The second pass
    // then writes only the elements that have a category.
    for (int s = 0; s < database->GetNumStates(); ++s)
    {
        XQDataState* state = database->GetState(s);
        if (!state) continue;
        for (int m = 0; m < state->GetNumFEMModels(); ++m)
        {
            XQDataFEMModel* femModel = state->GetFEMModel(m);
            const XQDataFEMGeometry* geometry = femModel ? femModel->GetGeometry() : nullptr;
            if (!geometry) continue;
            // Drops the result of an earlier run, so that a repeated update does not leave two
            // scalars with the same id in the model.
            femModel->DeleteScalarByID(kColorSourceXQId);
            XQDataScalarResult* result = new XQDataScalarResult;
            result->SetID(kColorSourceXQId);
            femModel->AddScalar(result);
            for (int p = 0; p < geometry->GetNumParts(); ++p)
            {
                const XQDataFEMPart* part = geometry->GetPart(p);
                const int elementCount = part ? part->GetNumElements() : 0;
                if (elementCount > 0)
                {
                    XQDataPartScalarResult* partResult = new XQDataPartScalarResult;
                    partResult->SetResultMapping(XQFEM_RESMAPPING_ELEMENT);
                    partResult->SetNumResults(elementCount);
                    // Elements that belong to no element set keep this value. It lies far outside
                    // the category range, and the "No Set" legend entry shows the legend's
                    // undefined colour for them.
                    partResult->SetAllValues(undefinedValue);
                    result->AddPart(partResult);
                }
                else
                {
                    // The empty entry keeps part indices in step with the geometry. With parts of
                    // 10, 0 and 4 elements the entries are result, null, result, so the third part
                    // is still found at index 2 in the second pass.
                    result->AddPart(nullptr);
                }
            }
        }
    }

    // The values, and the categories met on the way (ascending).
    std::set<int> categories;
    // Second pass over the same states, models and parts. The categories are gathered over all of
    // them, so one legend covers every state.
    for (int s = 0; s < database->GetNumStates(); ++s)
    {
        XQDataState* state = database->GetState(s);
        if (!state) continue;
        for (int m = 0; m < state->GetNumFEMModels(); ++m)
        {
            XQDataFEMModel* femModel = state->GetFEMModel(m);
            const XQDataFEMGeometry* geometry = femModel ? femModel->GetGeometry() : nullptr;
            if (!geometry) continue;
            XQDataScalarResult* colorScalarRes = femModel->GetScalarByID(kColorSourceXQId);
            ZRF_ASSERT(colorScalarRes);
            if (!colorScalarRes) continue;
            for (int p = 0; p < geometry->GetNumParts(); ++p)
            {
                const XQDataFEMPart* part = geometry->GetPart(p);
                XQDataPartScalarResult* partResult = colorScalarRes->GetPart(p);
                // The element count test matches the first pass: parts without elements have a
                // null entry and nothing to write.
                if (!part || !partResult || part->GetNumElements() <= 0) continue;
                const int elementCount = part->GetNumElements();
                if (source == ModelSpec::ELEMENT_TYPES)
                {
                    const XQDataFEMElements* elements = part->GetElements();
                    for (int e = 0; e < elementCount; ++e)
                    {
                        // The numeric element type is itself the category value, and it is cast
                        // back to the type when the legend entries are named.
                        const int type = static_cast<int>(elements->GetElementType(e));
                        partResult->SetValue(e, type);
                        categories.insert(type);
                    }
                }
                else if (setManager)
                {
                    for (int setIndex = 0; setIndex < setManager->GetNumSets(); ++setIndex)
                    {
                        const XQDataSet* set = setManager->GetSet(setIndex);
                        if (!set || set->GetType() != XQ_ITEM_ELEMENT) continue;
                        // The category is the set's index in the manager, not its id; colours and
                        // names below are looked up by the same index. It is inserted before the
                        // membership test, so a set with no element in this part still gets its
                        // level.
                        categories.insert(setIndex);
                        const std::vector<XQDataSetItem>& items = set->itemSet();
                        const XQDataSetItem first(geometry->GetID(), part->GetID(), 0);
                        // Relies on the items being sorted by geometry, part and element. The
                        // search jumps to element 0 of this part and the loop ends where the part
                        // changes: with (1,1,5), (1,2,0), (1,2,7), (1,3,1) and part 2 of geometry
                        // 1, it visits only the middle two.
                        auto it = std::lower_bound(items.begin(), items.end(), first);
                        for (; it != items.end() && it->GetGeometryID() == geometry->GetID() && it->GetPartID() == part->GetID(); ++it)
                        {
                            const int e = it->GetElementIndex();
                            // The bounds check skips items whose index does not fit this part in
                            // this state. Sets are visited in ascending order, so an element in
                            // sets 0 and 2 ends up with 2.
                            if (e >= 0 && e < elementCount) partResult->SetValue(e, setIndex);
                        }
                    }
                }
            }
        }
    }

    XQColorLegend* legend = frameSet->GetColorLegend(XQ_LEGEND_TYPE_RESULT, kColorSourceXQId);
    // Created on the first run and reused afterwards. The local reference ends with this block, so
    // the plain pointer used from here on depends on the handler keeping the legend.
    if (!legend)
    {
        zrf::ref<XQColorLegend> created(frameSet->CreateColorLegend());
        created->SetType(XQ_LEGEND_TYPE_RESULT);
        created->SetTypeID(kColorSourceXQId);
        frameSet->GetLegendHandler()->AddLegend(created.p());
        legend = created.p();
    }
    legend->SetMode(XQ_LEGEND_LEVELS);
    // Its values are labels: mode-shape frames show the same category colours as the undeformed model.
    legend->SetCategoryLevels(true);
    // The categories keep their levels: the automatic range of the generation would stretch them over
    // the smallest and largest category value.
    XQScalarSettings* displaySettings = frameSet->GetScalarSettings(kColorSourceXQId);
    if (!displaySettings)
    {
        zrf::ref<XQScalarSettings> created(new XQScalarSettings);
        created->SetResultID(kColorSourceXQId);
        frameSet->AddScalarSettings(created.p());
        displaySettings = created.p();
    }
    displaySettings->SetAutoFullRange(false);

    XQRealRange range;
    if (!categories.empty())
    {
        // The level count must be set before the loop, which reads and writes levels by index from
        // 0 up to this count.
        legend->SetNumLevels(static_cast<int>(categories.size()), true);
        int k = 0;
        for (int value : categories)
        {
            XQLegendLevel level = legend->GetLevel(k);
            // Each level is centred on its integer: category 3 covers 2.5 to 3.5, so the stored
            // value sits in the middle, clear of the borders to its neighbours.
            level.SetRange(XQRealRange(value - 0.5, value + 0.5), false);
            XQByteColor color;
            if (source == ModelSpec::SETS)
            {
                // A set index beyond the attributes, or one with null attributes, falls back to
                // the default colour for that index.
                const XQFrameSetSetAttributes* attributes = value < frameSet->GetNumSetAttributes() ? frameSet->GetSetAttributes(value) : nullptr;
                color = attributes ? attributes->GetColor() : XQFrameSetSetAttributes::GetDefaultSetColor(value);
            }
            else
            {
                // Coloured by position among the types present, not by type value: types 3 and 7
                // take default colours 0 and 1. The same type can therefore change colour when the
                // model contains other types.
                color = XQFrameSetPartAttributes::GetDefaultPartColor(k);
            }
            level.SetColor(color, 255);
            legend->SetLevel(k, level);
            ++k;
        }
        // Spans the outer edges of the first and last level. Categories 2 and 5 give 1.5 to 5.5;
        // the set is ordered, so its ends are the smallest and largest value.
        range = XQRealRange(*categories.begin() - 0.5, *categories.rbegin() + 0.5);
    }
    else
    {
        legend->SetNumLevels(1, true);
        legend->SetRange(XQRealRange(0.0, 1.0), true);
    }
    // Without categories the range stays invalid: nothing is coloured by a set or type.
    legend->SetRange(range, false);
    // Comes after all level and range changes, and before the overlay entries below ask the legend
    // for their colours.
    legend->Generate();

    XQDatabaseMetaData* metaData = database->GetMetaData();
    // isScalarResultInUse rejects ids that have no metadata record, so the generated result needs
    // one too. It is found again on later runs and added only once; its name is set below to match
    // the current source.
    XQDataResultInfo* info = legendScalarResultInfo(metaData, kColorSourceResultId);
    if (!info && metaData)
    {
        info = new XQDataResultInfo;
        info->m_id = kColorSourceResultId;
        info->m_resultType = XQ_RESTYPE_SCALAR;
        info->m_resultMapping = XQFEM_RESMAPPING_ELEMENT;
        // The values are computed by this method for each state, not read along with it.
        info->m_loadWithState = false;
        metaData->GetResults(XQ_RESTYPE_SCALAR)->Add(info);
    }

    // The same overlay object is kept and refilled, so a pointer handed out by overlayColorLegends
    // shows the new categories.
    if (m_colorSourceLegend.isNull()) m_colorSourceLegend = new vis::OverlayCategoryLegend;
    m_colorSourceLegend->removeAllCategories();
    if (source == ModelSpec::ELEMENT_TYPES)
    {
        m_colorSourceLegend->setTitle("Element Types");
        if (info) info->m_name = XQString("Element Types");
        // Walks the categories backwards, so the highest type value becomes the first entry.
        for (auto it = categories.rbegin(); it != categories.rend(); ++it)
        {
            // The colour is asked from the result legend instead of being worked out again, which
            // keeps the overlay entry equal to what the model shows.
            m_colorSourceLegend->addCategory(Convert::toStr(XQFEMGetElementName(static_cast<XQFEMElementType>(*it))),
                                             legendColor3f(legend->mapToColor(*it)));
        }
    }
    else
    {
        m_colorSourceLegend->setTitle("Sets");
        if (info) info->m_name = XQString("Sets");
        // Stands for the elements left at the undefined value in the first pass.
        m_colorSourceLegend->addCategory("No Set", legendColor3f(legend->GetUndefinedColor()));
        const int setCount = setManager ? setManager->GetNumSets() : 0;
        for (int setIndex = 0; setIndex < setCount; ++setIndex)
        {
            const XQDataSet* set = setManager->GetSet(setIndex);
            if (!set) continue;
            // The name is found by set id, the colour by set index; the two must not be swapped.
            Str name = legendSetName(metaData, set->GetID());
            m_colorSourceLegend->addCategory(name, legendColor3f(legend->mapToColor(setIndex)));
        }
    }

    // Set last, when the values, the legend and the scalar settings are in place for the generator
    // to use.
    generator->SetFringeResultID(kColorSourceXQId);
}

// ---- Node averaging ----

void UnstructGridModelPrivate::updateNodeAveragingSettings()
{
    FrameSet* frameSet = m_xqFrameSet.p();
    if (!frameSet) return;
    XQFrameGenerator* generator = frameSet->GetGenerator();

    // The fringe result is resolved per part, since single parts can have a result of their own
    // that differs from the model's.
    for (int i = 0; i < frameSet->GetNumParts(); ++i)
    {
        XQFrameSetPartAttributes* attr = frameSet->GetPartAttributes(i);
        ZRF_ASSERT(attr);
        if (!attr) continue;
        const XQResultID fringes = generator->GetEffectiveFringesResultID(attr->GetFrameSetPartIdent());
        // Parts without a fringe result keep their present fringes type.
        if (fringes.GetResultID() < 0) continue;
        const ScalarSettings* settings = scalarSettings(fringes.GetResultID());
        // Both outcomes are written, so switching averaging off also resets the part. Missing
        // settings count as not averaged.
        attr->GetScalarAttributes().SetFringesType(settings && settings->nodeAveragedValues() ? XQ_FRINGES_SCALAR_NODE_AVERAGED : XQ_FRINGES_SCALAR);
    }

    const int contourId = m_modelSpec.contourLinesResultId();
    if (contourId >= 0)
    {
        if (const ScalarSettings* settings = scalarSettings(contourId))
        {
            // The display settings are stored under the database's id for the result, so the
            // model's id has to be translated first.
            const XQResultID id = DataSourcePrivate::get(m_dataSource.get())->getXQResultID(XQ_RESTYPE_SCALAR, contourId);
            XQScalarSettings* displaySettings = frameSet->GetScalarSettings(id);
            ZRF_ASSERT(displaySettings);
            if (displaySettings) displaySettings->GetContourLines().SetNodeAveragedValues(settings->nodeAveragedValues());
        }
    }

    // Writes the flag only if settings exist for the vector result. The callers preset it with the
    // parameter's current value, so without settings that value is written back unchanged. The
    // scalar flags differ: they fall back to false.
    auto vectorNodeAveraged = [&](const XQResultID& vectorId, bool* flag) {
        if (vectorId.GetResultID() < 0) return;
        if (const XQVectorSettings* vectorSettings = frameSet->GetVectorSettings(XQResultID(vectorId.GetResultID(), -1)))
        {
            *flag = vectorSettings->GetShowNodeAverageValues();
        }
    };

    XQCutPlaneManager* planes = frameSet->GetCutPlaneManager();
    for (int i = 0; planes && i < planes->GetNumPlanes(); ++i)
    {
        XQCutPlaneParameters* parameters = planes->GetParameters(i);
        if (!parameters) continue;
        // Uses only settings that already exist; a plane with no mapped scalar or no settings gets
        // false.
        parameters->SetUsePerNodeScalarResult(legendExistingNodeAveraged(*this, planes->GetMapScalarID(i)));
        bool vectorFlag = parameters->GetUsePerNodeVectorResult();
        vectorNodeAveraged(planes->GetMapVectorID(i), &vectorFlag);
        parameters->SetUsePerNodeVectorResult(vectorFlag);
    }

    // Works for both manager types because they offer the same accessors apart from the count,
    // which legendIsoCount covers. A null manager ends the loop at once.
    auto isoNodeAveraged = [&](auto* manager) {
        for (int i = 0; manager && i < legendIsoCount(*manager); ++i)
        {
            XQIsoParametersBase* parameters = manager->GetParameters(i);
            if (!parameters) continue;
            // The result that shapes the surface and the one that colours it can differ, so each
            // has its own flag taken from its own settings.
            parameters->SetUsePerNodeScalarResultForCompute(legendExistingNodeAveraged(*this, manager->GetIsoScalarID(i)));
            parameters->SetUsePerNodeScalarResultForMap(legendExistingNodeAveraged(*this, manager->GetMapScalarID(i)));
            bool vectorFlag = parameters->GetUsePerNodeVectorResult();
            vectorNodeAveraged(manager->GetMapVectorID(i), &vectorFlag);
            parameters->SetUsePerNodeVectorResult(vectorFlag);
        }
    };
    isoNodeAveraged(frameSet->GetIsoSurfaceManager());
    isoNodeAveraged(frameSet->GetIsoVolumeManager());
}

// ---- Results in use ----

bool UnstructGridModelPrivate::isScalarResultInUse(int resultId)
{
    FrameSet* frameSet = m_xqFrameSet.p();
    XQDatabase* database = frameSet ? frameSet->GetDatabase() : nullptr;
    // Without a metadata record the result does not exist for the database, and no display setting
    // can make it count as used.
    if (!database || !legendScalarResultInfo(database->GetMetaData(), resultId)) return false;

    // The colour source result is created by the model and is unknown to the data source, so its
    // id is used as it is. Other ids are translated, because the frame set lists results under
    // their database ids.
    XQResultID databaseId(resultId, -1);
    if (m_dataSource.notNull() && resultId != kColorSourceResultId)
    {
        databaseId = DataSourcePrivate::get(m_dataSource.get())->getXQResultID(XQ_RESTYPE_SCALAR, resultId);
    }
    XQResultIDArray derivedIds;
    frameSet->GetColorLegendResultIDs(&derivedIds, false);
    // A result the frame set lists itself is in use whatever the part attributes say.
    if (legendIdListed(derivedIds, databaseId)) return true;

    if (const ScalarSettings* settings = scalarSettings(resultId))
    {
        // Filtering elements by a result uses it even when no part shows its fringes.
        if (settings->isFringesElementFilteringEnabled()) return true;
    }

    const int partCount = frameSet->GetNumParts();
    // Being the selected fringe result is not enough: at least one part must have its fringes
    // switched on.
    if (resultId == m_modelSpec.fringesResultId())
    {
        for (int i = 0; i < partCount; ++i)
        {
            const XQFrameSetPartAttributes* attr = frameSet->GetPartAttributes(i);
            if (attr && attr->GetScalarAttributes().GetFringes()) return true;
        }
    }
    // Results assigned to single parts. Only the part named by the entry is checked, and a part
    // that the frame set does not hold does not count.
    for (const auto& entry : m_modelSpec.internal_partFringesResultIdMap())
    {
        if (entry.second != resultId) continue;
        const XQFrameSetPartAttributes* attr =
            legendPartAttributes(*frameSet, XQFrameSetPartIdent(static_cast<int>(entry.first.first), entry.first.second));
        if (attr && attr->GetScalarAttributes().GetFringes()) return true;
    }
    // Same rule for contour lines: the result must be selected and at least one part must draw
    // them.
    if (resultId == m_modelSpec.contourLinesResultId())
    {
        for (int i = 0; i < partCount; ++i)
        {
            const XQFrameSetPartAttributes* attr = frameSet->GetPartAttributes(i);
            if (attr && attr->GetScalarAttributes().GetContourLines()) return true;
        }
    }
    return false;
}

// ---- Overlay colour legends ----

void UnstructGridModelPrivate::syncOverlayColorLegends()
{
    FrameSet* frameSet = m_xqFrameSet.p();
    if (!frameSet) return;
    XQResultIDArray legendResults;
    frameSet->GetGenerator()->GetScalarIDs(&legendResults, true, true, true);

    // The result legends that should have an overlay entry, in handler order. Those set never to
    // display are left out here, so overlayColorLegends has only the two other modes to decide on.
    std::vector<XQColorLegend*> kept;
    XQColorLegendHandler* handler = frameSet->GetLegendHandler();
    for (int i = 0; i < handler->GetNumLegends(); ++i)
    {
        XQColorLegend* legend = handler->GetLegend(i);
        ZRF_ASSERT(legend);
        if (!legend) continue;
        if (legend->GetType() != XQ_LEGEND_TYPE_RESULT || legend->GetDisplay() == XQ_LEGEND_DISPLAY_NEVER) continue;
        if (legendIdListed(legendResults, legend->GetTypeID())) kept.push_back(legend);
    }

    zrf::Font* tickMarksFont = m_legendTickMarksFont.notNull() ? m_legendTickMarksFont->internal_zrfFont() : nullptr;
    zrf::Font* titleFont = m_legendTitleFont.notNull() ? m_legendTitleFont->internal_zrfFont() : nullptr;
    // Compares entry by entry, so a changed order, result or font leads to a rebuild. When nothing
    // differs the existing objects stay, and views keep the same overlay items from one call to
    // the next.
    if (m_legends.size() == kept.size())
    {
        bool same = true;
        for (size_t j = 0; same && j < kept.size(); ++j)
        {
            const OverlayColorLegendPrivate* entry = m_legends[j]->internal_private();
            same = entry->m_resultId == kept[j]->GetTypeID() && entry->m_zrfLegend->tickMarksFont() == tickMarksFont &&
                   entry->m_zrfLegend->titleFont() == titleFont;
        }
        if (same) return;
    }

    // All entries are replaced, even if only one differs. Overlay pointers handed out earlier are
    // no longer held by this list after this.
    m_legends.clear();
    for (XQColorLegend* legend : kept)
    {
        PtrRef<OverlayColorLegend> entry(new OverlayColorLegend);
        OverlayColorLegendPrivate* entryPrivate = entry->internal_private();
        entryPrivate->m_zrfLegend = new zrf::OverlayColorLegendContinuousDomain(tickMarksFont);
        entryPrivate->m_zrfLegend->setTitleFont(titleFont);
        entryPrivate->m_zrfLegend->setSizeHint(zrf::Vec2ui(300, 300));
        // Only the result id is stored, not the legend pointer; overlayColorLegends looks the
        // legend up again on each call.
        entryPrivate->m_resultId = legend->GetTypeID();
        m_legends.push_back(entry);
    }
}

// Synchronises the entries first, then fills each from its legend and returns those to be shown.
// The pointers are not owned by the caller: the model's references keep the items alive until a
// later call rebuilds the list.
std::vector<vis::OverlayItem*> UnstructGridModelPrivate::overlayColorLegends()
{
    std::vector<vis::OverlayItem*> items;
    syncOverlayColorLegends();
    FrameSet* frameSet = m_xqFrameSet.p();
    if (!frameSet) return items;

    for (size_t i = 0; i < m_legends.size(); ++i)
    {
        ZRF_ASSERT(m_legends[i].notNull());
        if (m_legends[i].isNull()) continue;
        OverlayColorLegendPrivate* entry = m_legends[i]->internal_private();
        zrf::OverlayColorLegendContinuousDomain* zrfOverlayLegend = entry->m_zrfLegend.p();
        const XQResultID resultId = entry->m_resultId;
        ZRF_ASSERT(zrfOverlayLegend && (resultId.GetResultID() >= 0));
        if (!zrfOverlayLegend || resultId.GetResultID() < 0) continue;
        XQColorLegend* legend = frameSet->GetColorLegend(XQ_LEGEND_TYPE_RESULT, resultId);
        ZRF_ASSERT(legend);
        if (!legend) continue;
        // Done on each call, also for entries that were kept, because the synchronisation compares
        // only ids and fonts and would not notice changed levels or colours.
        legend->configureOverlayColorLegend(zrfOverlayLegend);
        const XQLegendDisplay display = legend->GetDisplay();
        // The usage check goes through the parts and settings, so it runs only for legends that
        // depend on it.
        if (display == XQ_LEGEND_DISPLAY_ALWAYS ||
            (display == XQ_LEGEND_DISPLAY_WITH_RESULT && isScalarResultInUse(resultId.GetResultID())))
        {
            items.push_back(m_legends[i].get());
        }
    }

    // The opposite of the clean-up condition in updateModelColorSource. That path leaves the
    // overlay object in place, so this test is what hides it when a fringe result is chosen or the
    // source is switched off.
    if (m_colorSourceLegend.notNull() && m_modelSpec.fringesResultId() == -1 && m_modelSpec.modelColorSource() != ModelSpec::NONE)
    {
        items.push_back(m_colorSourceLegend.get());
    }
    return items;
}

void UnstructGridModelPrivate::updateColorLegendsNoValueText()
{
    FrameSet* frameSet = m_xqFrameSet.p();
    if (!frameSet) return;
    XQColorLegendHandler* handler = frameSet->GetLegendHandler();
    const XQString noResultText = Convert::toXQString(m_noResultTickMarksText);
    // With no text configured, the override is cleared on every legend of the handler, including
    // those the generator does not list and the loop below would not reach.
    if (m_noResultTickMarksText.isEmpty())
    {
        for (int i = 0; i < handler->GetNumLegends(); ++i)
        {
            if (XQColorLegend* legend = handler->GetLegend(i)) legend->SetAllTickMarksOverrideText(XQString());
        }
    }

    XQResultIDArray legendResults;
    frameSet->GetGenerator()->GetScalarIDs(&legendResults, true, true, true);
    for (int i = 0; i < legendResults.GetNumItems(); ++i)
    {
        XQColorLegend* legend = frameSet->GetColorLegend(XQ_LEGEND_TYPE_RESULT, legendResults.Get(i));
        if (!legend) continue;
        // Written in both cases, so a text set earlier disappears as soon as values come back into
        // the legend's range.
        legend->SetAllTickMarksOverrideText(anyResultWithinRange(legend) ? XQString() : noResultText);
    }
}

// Judges by the generated geometry instead of the result values: it looks for drawables that use
// this legend's texture and tests their texture coordinates. True is also the answer whenever the
// geometry cannot decide, so that the legend keeps its normal tick marks.
bool UnstructGridModelPrivate::anyResultWithinRange(XQColorLegend* legend)
{
    ZRF_ASSERT(legend);
    FrameSet* frameSet = m_xqFrameSet.p();
    if (!legend || !frameSet) return true;

    // Used only as identities to compare with the effects' render states, hence the untyped
    // pointers.
    const void* textureBindings = legend->gocLegendTextureBindings();
    // Null without fixed function support, which switches off the second comparison below.
    const void* textureMappingFF =
        m_openGLCapabilities.supportsFixedFunction() ? static_cast<const void*>(legend->gocLegendTextureMappingFF()) : nullptr;

    const XQResultID resultId(legend->GetTypeID().GetResultID(), -1);
    XQFrameGenerator* generator = frameSet->GetGenerator();
    const XQResultIDArray* fringesIds = generator->GetAllFringesResultIDs();
    const bool isFringes = fringesIds && legendIdListed(*fringesIds, resultId);
    // The generator hands over the array, so it is released here, after its last use and before
    // the first return that follows.
    delete fringesIds;
    // Results that are not used as fringes, such as contour lines only, are not judged by texture
    // coordinates.
    if (!isFringes) return true;

    // Vectors coloured by the fringe result show its colours without this being checked through
    // the texture search, so the callers return true early when they find such vectors.
    auto vectorsByFringes = [&](const XQResultID& vectorId) {
        if (vectorId.GetResultID() < 0) return false;
        const XQVectorSettings* vectorSettings = frameSet->GetVectorSettings(XQResultID(vectorId.GetResultID(), -1));
        return vectorSettings && vectorSettings->GetColorMode() == XQ_VECTOR_FRINGES_COLOR;
    };
    const XQCutPlaneManager* planes = frameSet->GetCutPlaneManager();
    for (int i = 0; planes && i < planes->GetNumPlanes(); ++i)
    {
        // Only the result id is compared. The plane must map this result and also show vectors or
        // grid vectors coloured by it.
        if (planes->GetMapScalarID(i).GetResultID() != resultId.GetResultID()) continue;
        const XQCutPlaneAttributes* attributes = planes->GetAttributes(i);
        if (attributes && (attributes->showVectors || attributes->showGridVectors) && vectorsByFringes(planes->GetMapVectorID(i))) return true;
    }
    const XQIsoSurfaceManager* isoSurfaces = frameSet->GetIsoSurfaceManager();
    for (int i = 0; isoSurfaces && i < isoSurfaces->GetNumSurfaces(); ++i)
    {
        if (isoSurfaces->GetMapScalarID(i).GetResultID() == resultId.GetResultID() && vectorsByFringes(isoSurfaces->GetMapVectorID(i))) return true;
    }

    // All frames are searched, so one frame with a value in range keeps the normal tick marks for
    // the whole animation.
    for (int f = 0; f < frameSet->GetNumFrames(); ++f)
    {
        XQFrame* frame = frameSet->GetFrame(f);
        zrf::ModelBasicList* model = frame ? frame->GetZrfModel() : nullptr;
        if (!model) continue;
        for (size_t p = 0; p < model->partCount(); ++p)
        {
            zrf::Part* part = model->part(p);
            if (!part) continue;
            // Other kinds of drawable have no texture coordinate array to test here and are passed
            // over.
            const zrf::DrawableGeo* geo = dynamic_cast<const zrf::DrawableGeo*>(part->drawable());
            const zrf::Effect* effect = part->effect();
            if (!geo || !effect) continue;
            // A part belongs to this legend when its effect holds the very same state object, by
            // shader texture binding or by fixed function mapping. The null checks matter: an
            // effect without that state would otherwise match a legend without one.
            const bool usesLegend = (textureBindings && effect->renderStateOfType(zrf::RenderState::TEXTURE_BINDINGS) == textureBindings) ||
                                    (textureMappingFF && effect->renderStateOfType(zrf::RenderState::TEXTURE_MAPPING_FF) == textureMappingFF);
            if (usesLegend && legendTextureCoordsWithinRange(*geo)) return true;
        }
    }
    // No part using this legend has a coordinate in range, so the caller shows the replacement
    // text.
    return false;
}

} // namespace ug
} // namespace orv
