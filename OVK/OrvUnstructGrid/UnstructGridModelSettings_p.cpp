// The settings tables of the grid model: part, scalar, vector, displacement and mirror settings, their
// binding to the display model's records, and the result ranges.
#include "OrvUnstructGrid/UnstructGridModel_p.h"

#include "OrvUnstructGrid/DataSource.h"
#include "OrvUnstructGrid/DataSourceDirectory.h"
#include "OrvUnstructGrid/DataSource_p.h"
#include "OrvUnstructGrid/DisplacementSettings.h"
#include "OrvUnstructGrid/DisplacementSettings_p.h"
#include "OrvUnstructGrid/MirrorSettings_p.h"
#include "OrvUnstructGrid/PartSettings.h"
#include "OrvUnstructGrid/PartSettings_p.h"
#include "OrvUnstructGrid/ResultInfo.h"
#include "OrvUnstructGrid/ScalarSettings.h"
#include "OrvUnstructGrid/ScalarSettings_p.h"
#include "OrvUnstructGrid/VectorSettings.h"
#include "OrvUnstructGrid/VectorSettings_p.h"

#include "LibCore/zrfAssert.h"
#include "LibUnstructDisplay/XQColorLegend.h"
#include "LibUnstructDisplay/XQColorLegendHandler.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQScalarSettings.h"
#include "LibUnstructDisplay/XQVectorSettings.h"
#include "LibUnstructGrid/Base/XQRealMinMax.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"

namespace orv {
namespace ug {

namespace {

// Keeps one settings object per part or result id in the model's tables, so repeated requests for
// an id return the same object. The creating lookups ask the data source's directory before they
// add an entry, while the existing* lookups only search and return null on a miss. Part settings
// can be made before there is a frame set: they start on a record of their own, and
// synchPartSettings later carries their values over to the frame set's record. Scalar, vector and
// displacement settings need the frame set from the start. The update...FromAPI methods work the
// other way round and bind table entries to display objects the frame set already holds.
const DataSourceDirectory* settingsTableDirectory(const PtrRef<DataSource>& dataSource)
{
    return dataSource.notNull() ? dataSource->directory() : nullptr;
}

// Whether the directory lists a result of the type with the id, the names left in place: a name may be long, and
// the settings of a result are asked for at each property that names it.
bool settingsTableDirectoryHas(const DataSourceDirectory& directory, ResultType type, int resultId)
{
    bool listed = false;
    // The callback runs on after a match, so the result is accumulated: with ids 3, 7, 9 and
    // resultId 7 it goes false, true, true. Assigning the comparison alone would let the 9 reset
    // it.
    directory.readResultNames(type, [&listed, resultId](int id, const wchar_t*, size_t) { listed = listed || id == resultId; });
    return listed;
}

// The index of the part in the results database's geometry information, -1 when the part is not listed.
int settingsTablePartIndex(const DataSource* dataSource, size_t geometryIndex, int partId)
{
    // Null is passed down the chain, so a missing source, database or metadata all end at the one
    // check on geoInfo below.
    const DataSourcePrivate* dataSourcePrivate = DataSourcePrivate::get(dataSource);
    const XQDatabase* database = dataSourcePrivate ? dataSourcePrivate->database() : nullptr;
    const XQDatabaseMetaData* metaData = database ? database->GetMetaData() : nullptr;
    const XQDataFEMGeometryInfo* geoInfo = nullptr;
    // The bound is compared as size_t, so the index is narrowed to int only once it is known to
    // lie below the array's int size.
    if (metaData && geometryIndex < static_cast<size_t>(metaData->m_femGeometryInfos.GetSize()))
    {
        geoInfo = metaData->m_femGeometryInfos[static_cast<int>(geometryIndex)];
    }
    ZRF_ASSERT_RETURN_VALUE(geoInfo, -1);
    return geoInfo->m_partInfos.GetPartIndex(partId);
}

} // namespace

// ---- Part settings ----

PartSettings* UnstructGridModelPrivate::partSettings(size_t globalGeometryIndex, int partId)
{
    const DataSourceDirectory* directory = settingsTableDirectory(m_dataSource);
    if (!directory) return nullptr;
    // Follows the directory's current geometry count: new geometries get empty maps, and if the
    // count has shrunk, the maps past the end go, along with the table's references to their
    // settings.
    m_partSettings.resize(directory->geometryCountPerState());
    ZRF_ASSERT_RETURN_VALUE(globalGeometryIndex < m_partSettings.size(), nullptr);

    std::map<int, PtrRef<PartSettings>>& parts = m_partSettings[globalGeometryIndex];
    // One search gives both the answer and the insertion place. With parts 2, 5, 9 and partId 7 it
    // stops at 9; the key differs, so 9 becomes the hint and the new entry goes in just before it.
    const auto found = parts.lower_bound(partId);
    if (found != parts.end() && found->first == partId) return found->second.get();

    // Detached until the display model has a record for the part (synchPartSettings).
    PtrRef<PartSettings> settings(new PartSettings);
    zrf::ref<XQFrameSetPartAttributes> record(new XQFrameSetPartAttributes);
    // The geometry index is stored as the model id of the ident. synchPartSettings reads the same
    // number back from the frame set's records as the index into m_partSettings, so the two must
    // stay the same numbering.
    record->SetFrameSetPartIdent(XQFrameSetPartIdent(static_cast<int>(globalGeometryIndex), partId));
    // The defaults are chosen by the part's position in the geometry information, not by its id.
    record->SetDefaultAttributes(settingsTablePartIndex(m_dataSource.get(), globalGeometryIndex, partId));
    settings->internal_private()->bind(record.p());
    parts.emplace_hint(found, partId, settings);
    return settings.get();
}

// Leaves the table's size alone, so a geometry index beyond what the last resize covered simply
// counts as having no settings.
PartSettings* UnstructGridModelPrivate::existingPartSettings(size_t geometryIndex, int partId) const
{
    if (geometryIndex >= m_partSettings.size()) return nullptr;
    const std::map<int, PtrRef<PartSettings>>& parts = m_partSettings[geometryIndex];
    const auto found = parts.find(partId);
    return found != parts.end() ? found->second.get() : nullptr;
}

// Brings the table in line with the frame set's part records. Settings made earlier move onto the
// display record with their values, and a record without settings gets a new object. Settings
// whose part has no record in the frame set stay on their own record. Without a directory or a
// frame set nothing changes.
void UnstructGridModelPrivate::synchPartSettings()
{
    const DataSourceDirectory* directory = settingsTableDirectory(m_dataSource);
    FrameSet* frameSet = m_xqFrameSet.p();
    if (!directory || !frameSet) return;
    m_partSettings.resize(directory->geometryCountPerState());

    // One pass over the records, one map lookup each; a record already bound is left alone.
    const int recordCount = frameSet->GetNumParts();
    for (int i = 0; i < recordCount; ++i)
    {
        XQFrameSetPartAttributes* record = frameSet->GetPartAttributes(i);
        ZRF_ASSERT(record);
        if (!record) continue;
        const XQFrameSetPartIdent& ident = record->GetFrameSetPartIdent();
        const int geometryIndex = ident.GetFEMModelID();
        if (geometryIndex < 0 || static_cast<size_t>(geometryIndex) >= m_partSettings.size())
        {
            // A part the reader refused leaves its slot in the frame empty, and the record made for the slot names
            // no geometry: no settings stand for it.
            ZRF_LOG_ERROR(m_logger, zrf::String("geometryIndex >= 0 && static_cast<size_t>(geometryIndex) < m_partSettings.size(): "
                                                "no part settings for the part record %1 of geometry index %2")
                                        .arg(i)
                                        .arg(geometryIndex));
            continue;
        }

        std::map<int, PtrRef<PartSettings>>& parts = m_partSettings[static_cast<size_t>(geometryIndex)];
        const int partId = ident.GetPartID();
        const auto found = parts.lower_bound(partId);
        if (found != parts.end() && found->first == partId)
        {
            PartSettingsPrivate* settingsPrivate = found->second->internal_private();
            if (settingsPrivate->record() != record)
            {
                // Copy must come before bind: the values set so far live in the old record, and
                // after bind record() would be the new one, so the copy would read from its own
                // target and those values would be lost.
                record->Copy(*settingsPrivate->record());
                settingsPrivate->bind(record);
            }
        }
        else
        {
            // Nobody has asked for this part yet, so the settings take the display record as it is
            // and no values are copied.
            PtrRef<PartSettings> settings(new PartSettings);
            settings->internal_private()->bind(record);
            parts.emplace_hint(found, partId, settings);
        }
    }
}

// ---- Scalar settings ----

ScalarSettings* UnstructGridModelPrivate::scalarSettings(int resultId)
{
    // An entry already in the table is returned before the directory is consulted, so it stays
    // reachable even if the directory no longer lists the result.
    const auto found = m_scalarSettings.find(resultId);
    if (found != m_scalarSettings.end()) return found->second.get();

    const DataSourceDirectory* directory = settingsTableDirectory(m_dataSource);
    FrameSet* frameSet = m_xqFrameSet.p();
    // A directory also proves that m_dataSource is not null, which the id conversion below relies
    // on.
    if (!directory || !frameSet || !settingsTableDirectoryHas(*directory, SCALAR, resultId)) return nullptr;

    PtrRef<ScalarSettings> settings(new ScalarSettings);
    const XQResultID xqId = DataSourcePrivate::get(m_dataSource.get())->getXQResultID(XQ_RESTYPE_SCALAR, resultId);
    ScalarSettingsPrivate* settingsPrivate = settings->internal_private();

    // The hooks store a second settings object bound to the same display objects; the entry made here
    // replaces it below.
    XQScalarSettings* displaySettings = frameSet->GetScalarSettings(xqId);
    if (!displaySettings)
    {
        zrf::ref<XQScalarSettings> created(new XQScalarSettings);
        created->SetResultID(xqId);
        // Bound before the frame set is given the object and its hook is called, so the settings
        // are already attached when other code reacts to the addition.
        settingsPrivate->bindSettings(created.p());
        frameSet->AddScalarSettings(created.p());
        frameSet->OnNewScalarSettings(created.p());
    }
    else
    {
        settingsPrivate->bindSettings(displaySettings);
    }

    // The legend is looked up on its own, since the frame set may have display settings for the
    // result but no legend, or the reverse.
    XQColorLegend* legend = frameSet->GetColorLegend(XQ_LEGEND_TYPE_RESULT, xqId);
    if (!legend)
    {
        zrf::ref<XQColorLegend> created(new XQColorLegend);
        created->SetType(XQ_LEGEND_TYPE_RESULT);
        created->SetTypeID(xqId);
        settingsPrivate->bindLegend(created.p());
        frameSet->GetLegendHandler()->AddLegend(created.p());
        frameSet->OnNewLegendCreated(created.p());
    }
    else
    {
        settingsPrivate->bindLegend(legend);
    }

    settingsPrivate->bindFrameSet(frameSet);
    // Assignment, not emplace: if a hook has already stored an entry for the id, emplace would
    // keep that one, and the object returned here would be released with the local reference.
    m_scalarSettings[resultId] = settings;
    return settings.get();
}

ScalarSettings* UnstructGridModelPrivate::existingScalarSettings(int resultId) const
{
    const auto found = m_scalarSettings.find(resultId);
    return found != m_scalarSettings.end() ? found->second.get() : nullptr;
}

// Makes or refreshes the entry for a result without asking the directory. An existing
// ScalarSettings object is kept and only rebound, so pointers handed out earlier stay good.
// Without a frame set the entry is still made, but left unbound.
void UnstructGridModelPrivate::updateScalarSettingsFromAPI(XQResultID id)
{
    // The key is the result id alone; the second number of an XQResultID plays no part. Indexing
    // inserts a null reference for a new id, which the next line fills.
    PtrRef<ScalarSettings>& entry = m_scalarSettings[id.GetResultID()];
    if (entry.isNull()) entry = new ScalarSettings;
    FrameSet* frameSet = m_xqFrameSet.p();
    if (!frameSet) return;
    ScalarSettingsPrivate* settingsPrivate = entry->internal_private();
    settingsPrivate->bindFrameSet(frameSet);
    // Each binding is replaced only when the frame set has the object; otherwise the previous one
    // stays.
    if (XQScalarSettings* displaySettings = frameSet->GetScalarSettings(id)) settingsPrivate->bindSettings(displaySettings);
    if (XQColorLegend* legend = frameSet->GetColorLegend(XQ_LEGEND_TYPE_RESULT, id)) settingsPrivate->bindLegend(legend);
}

// ---- Vector settings ----

VectorSettings* UnstructGridModelPrivate::vectorSettings(int resultId)
{
    const auto found = m_vectorSettings.find(resultId);
    if (found != m_vectorSettings.end()) return found->second.get();

    const DataSourceDirectory* directory = settingsTableDirectory(m_dataSource);
    FrameSet* frameSet = m_xqFrameSet.p();
    if (!directory || !frameSet || !settingsTableDirectoryHas(*directory, VECTOR, resultId)) return nullptr;

    PtrRef<VectorSettings> settings(new VectorSettings);
    zrf::ref<XQVectorSettings> displaySettings(new XQVectorSettings);
    // Set before the object is added, so that the frame set receives it with its result id.
    displaySettings->SetResultID(XQResultID(resultId, -1));
    settings->internal_private()->m_settings = displaySettings;
    frameSet->AddVectorSettings(displaySettings.p());
    m_vectorSettings[resultId] = settings;
    return settings.get();
}

VectorSettings* UnstructGridModelPrivate::existingVectorSettings(int resultId) const
{
    const auto found = m_vectorSettings.find(resultId);
    return found != m_vectorSettings.end() ? found->second.get() : nullptr;
}

// The counterpart of updateScalarSettingsFromAPI, with only the display settings to attach: the
// VectorSettings object survives and its m_settings is exchanged when the frame set has settings
// for the id.
void UnstructGridModelPrivate::updateVectorSettingsFromAPI(XQResultID id)
{
    PtrRef<VectorSettings>& entry = m_vectorSettings[id.GetResultID()];
    if (entry.isNull()) entry = new VectorSettings;
    FrameSet* frameSet = m_xqFrameSet.p();
    if (!frameSet) return;
    if (XQVectorSettings* displaySettings = frameSet->GetVectorSettings(id)) entry->internal_private()->m_settings = displaySettings;
}

// ---- Displacement settings ----

DisplacementSettings* UnstructGridModelPrivate::displacementSettings(int resultId)
{
    const auto found = m_displacementSettings.find(resultId);
    if (found != m_displacementSettings.end()) return found->second.get();

    const DataSourceDirectory* directory = settingsTableDirectory(m_dataSource);
    FrameSet* frameSet = m_xqFrameSet.p();
    // The directory is checked here because createAddDisplacementSettingsForResult does not do it.
    if (!directory || !frameSet || !settingsTableDirectoryHas(*directory, DISPLACEMENT, resultId))
    {
        return nullptr;
    }

    return createAddDisplacementSettingsForResult(resultId);
}

// Stores a new object without looking for an old one, so callers must first make sure the id has
// no entry; otherwise the old object is replaced while pointers to it may still be in use. The
// update also calls this directly, for the generator's displacement result.
DisplacementSettings* UnstructGridModelPrivate::createAddDisplacementSettingsForResult(int resultId)
{
    FrameSet* frameSet = m_xqFrameSet.p();
    const XQDatabase* database = frameSet ? frameSet->GetDatabase() : nullptr;
    ZRF_ASSERT_RETURN_VALUE(database, nullptr);
    // A factor set earlier for the id stays recorded in the database and is applied again.
    const double recordedFactor = database->GetDisplacementScaleFactor(resultId);
    PtrRef<DisplacementSettings> settings(new DisplacementSettings);
    DisplacementSettingsPrivate* settingsPrivate = settings->internal_private();
    // The frame set and the result id are filled in before setScaleFactor is called on the object.
    settingsPrivate->m_frameSet = frameSet;
    settingsPrivate->m_resultId = resultId;
    // A value above 1e308, close to the largest double, is taken as no recorded factor. A recorded
    // 2.5 is applied; the largest double, about 1.8e308, is passed over and the new object keeps
    // its initial state.
    if (!(recordedFactor > 1e308)) settingsPrivate->setScaleFactor(recordedFactor);
    m_displacementSettings[resultId] = settings;
    return settings.get();
}

DisplacementSettings* UnstructGridModelPrivate::existingDisplacementSettings(int resultId) const
{
    const auto found = m_displacementSettings.find(resultId);
    return found != m_displacementSettings.end() ? found->second.get() : nullptr;
}

// ---- Mirror settings ----

MirrorSettings& UnstructGridModelPrivate::mirrorSettings()
{
    // Both checks hold only if bindMirrorSettings has run since m_xqFrameSet was last assigned.
    ZRF_ASSERT(m_xqFrameSet.notNull());
    ZRF_ASSERT(m_mirrorSettings.internal_private()->m_frameSet == m_xqFrameSet.p());
    return m_mirrorSettings;
}

const MirrorSettings& UnstructGridModelPrivate::mirrorSettings() const
{
    ZRF_ASSERT(m_xqFrameSet.notNull());
    ZRF_ASSERT(m_mirrorSettings.internal_private()->m_frameSet == m_xqFrameSet.p());
    return m_mirrorSettings;
}

// To be called again whenever m_xqFrameSet changes, since the mirror settings keep their own copy
// of the pointer and would go on naming the previous frame set.
void UnstructGridModelPrivate::bindMirrorSettings()
{
    m_mirrorSettings.internal_private()->m_frameSet = m_xqFrameSet.p();
}

// ---- Result ranges ----

namespace {

// Writes both outputs or neither. Without a source, a frame set or a valid range the caller's
// values stay, so a caller that passes in 1 and -1 and gets them back knows that no range was
// found.
void settingsTableRange(const PtrRef<DataSource>& dataSource, const FrameSet* frameSet, XQFEMResultType type,
                        int resultId, double* min, double* max)
{
    if (dataSource.isNull() || !frameSet) return;
    const XQResultID xqId = DataSourcePrivate::get(dataSource.get())->getXQResultID(type, resultId);
    XQRealMinMax range;
    // The two getters take their arguments in opposite order: the range first for vectors, the id
    // first for scalars.
    const bool valid = type == XQ_RESTYPE_VECTOR ? frameSet->GetVectorMinMax(&range, xqId)
                                                 : frameSet->GetScalarMinMax(xqId, &range);
    // Success of the getter is not enough; the range it filled must be valid too before it is
    // handed on.
    if (!valid || !range.IsValid(false)) return;
    *min = range.GetMin();
    *max = range.GetMax();
}

} // namespace

// Both pointers are required: if either is null, the other is not written.
void UnstructGridModelPrivate::scalarRange(int resultId, double* min, double* max) const
{
    // Tested apart from the assertion, so the method also returns early where a failed assertion
    // lets the program continue.
    if (!min || !max)
    {
        ZRF_ASSERT_MSG(min && max, "Min and max cannot be NULL");
        return;
    }
    settingsTableRange(m_dataSource, m_xqFrameSet.p(), XQ_RESTYPE_SCALAR, resultId, min, max);
}

// Same contract as scalarRange; the vector type makes settingsTableRange ask the frame set for the
// vector range instead.
void UnstructGridModelPrivate::vectorRange(int resultId, double* min, double* max) const
{
    if (!min || !max)
    {
        ZRF_ASSERT_MSG(min && max, "Min and max cannot be NULL");
        return;
    }
    settingsTableRange(m_dataSource, m_xqFrameSet.p(), XQ_RESTYPE_VECTOR, resultId, min, max);
}

} // namespace ug
} // namespace orv
