#pragma once

#include "LibCore/zrfColor3f.h"
#include "LibCore/zrfPropertySet.h"
#include "LibCore/zrfPropertySetCollection.h"
#include "LibCore/zrfRef.h"
#include "LibCore/zrfString.h"

class XQDatabaseMetaData;
class XQFxLPC_ScalarSettingsBundleAPI;
class XQFxPropDef;
class XQLegacyPropertyGroupAPI;
class XQPropertyValue;

/// Turns the view settings of a result file held as legacy property groups (a root group whose child groups
/// carry a class type, context integers and properties by numeric ID) into the ordered collection of container
/// property sets that the grid component applies.
///
/// Only the root's child groups are read, in index order; a property counts by the first value with its ID.
/// The metadata tells which scalar and vector result IDs exist. Neither the groups nor the metadata are owned
/// or changed, and both must outlive the converter, which keeps no other state: every conversion gives the
/// same result. Absent groups and properties simply produce no sets or keys; nothing is reported.
class XQFxLegacyPropertyConverter
{
public:
    /// Converter over the root group of the legacy settings and the metadata of the open database.
    XQFxLegacyPropertyConverter(XQLegacyPropertyGroupAPI const& legacyProps, XQDatabaseMetaData const& metaData);

    /// A new collection holding, in this order: result selection, state selection, colour mappers with their
    /// overlay legends, scalar settings, vector settings, particle-trace groups, set selection, then the sets
    /// of the view, background, animation, camera, part, cutting-plane, isosurface, isovolume and mirror
    /// groups. Never null; empty when nothing converts.
    zrf::ref<zrf::PropertySetCollection> convertToXQFx3Properties() const;

    // ---- Shared operations ----

    /// The first set of the class type in the collection; when there is none, a new empty set of that class
    /// type is appended and returned. Asserts a non-null collection (then gives null).
    static zrf::PropertySet* gocPropertySetOfClass(zrf::String const& classType, zrf::PropertySetCollection* collection);
    /// Stores the legacy value under the definition's keyword, converted to the definition's kind (INT, UINT,
    /// DOUBLE, FLOAT, BOOL or VEC3D). Nothing for a null value, and nothing for a negative integer under a
    /// UINT definition (older files mean "unset" by -1). Any other kind asserts "Variant type not supported".
    static void setFromXqPropertyValue(zrf::PropertySet* set, XQFxPropDef const& def, XQPropertyValue const* value);
    /// Stores the result ID of a result-ID value (the section ID dropped), or the integer of an integer value,
    /// as INT under the definition's keyword. Nothing for a null value or a value of another type. Asserts a
    /// non-null set and an INT definition.
    static void setIntFromXqPropertyValueResultId(zrf::PropertySet* set, XQFxPropDef const& def,
                                                  XQPropertyValue const* value);

    // ---- Predicates over the legacy groups of one scalar result ----

    /// True when some level holds top and bottom colours that differ.
    bool hasDifferentTopAndBottomColorLevels(XQFxLPC_ScalarSettingsBundleAPI* bundle) const;
    /// True when the level colours differ from those the legend's colour scheme gives its levels. False
    /// without a level count equal to the number of level groups; levels whose index is out of range count
    /// for nothing.
    bool hasCustomLevelsColorScheme(XQFxLPC_ScalarSettingsBundleAPI* bundle) const;
    /// True when the levels span equal value ranges (within one per cent), or when the level count does not
    /// match the level groups or there are none.
    bool hasUniformLevels(XQFxLPC_ScalarSettingsBundleAPI* bundle) const;
    /// True when every level has the same relative size; false without a legend, without a matching level
    /// count, with a level lacking a size or a negative first size.
    bool hasEqualSizeLevels(XQFxLPC_ScalarSettingsBundleAPI* bundle) const;

    // ---- Queries over the part attributes of derived objects ----

    /// Visibility, colour and draw style ("surface", "surface_mesh", "surface_outline_mesh", "line" or
    /// "outline") of a cutting plane from its part attributes; visible grey "surface" without any.
    void cuttingPlaneSettings(int cuttingPlaneId, bool* visible, zrf::Color3f* color, zrf::String* drawStyle) const;
    /// False when the isosurface's part attributes hide it (draw style 7 or not visible); true without any.
    bool isIsosurfaceGeometryVisible(int isosurfaceId) const;
    /// False when the isovolume's part attributes hide it (draw style 7 or not visible); true without any.
    bool isIsovolumeGeometryVisible(int isovolumeId) const;
    /// The isosurface's colour from its part attributes (grey without one); *drawFringes (may be null) takes
    /// the fringe flag of the groups read. The caller clears the flag first.
    zrf::Color3f isosurfaceColor(int isosurfaceId, bool* drawFringes) const;
    /// The isovolume's colour, as isosurfaceColor.
    zrf::Color3f isovolumeColor(int isovolumeId, bool* drawFringes) const;

private:
    void processResultSelection(zrf::PropertySetCollection* collection, bool* contourLinesResultSelected) const;
    void processStateSelection(zrf::PropertySetCollection* collection) const;
    void produceColorMappers(zrf::PropertySetCollection* collection) const;
    void processScalarSettings(zrf::PropertySetCollection* collection) const;
    void processVectorSettings(zrf::PropertySetCollection* collection) const;
    void processParticleTraces(zrf::PropertySetCollection* collection) const;
    void processSets(zrf::PropertySetCollection* collection) const;
    bool isNodeAverageEnabled() const;

    // The pass over the view, part and derived-object groups, followed by the camera projection.
    void processGroupPass(zrf::PropertySetCollection* collection, bool contourLinesResultSelected) const;
    void processCuttingPlane(XQLegacyPropertyGroupAPI const& group, zrf::PropertySetCollection* collection) const;
    void processIsosurface(XQLegacyPropertyGroupAPI const& group, zrf::PropertySetCollection* collection) const;
    void processIsovolume(XQLegacyPropertyGroupAPI const& group, zrf::PropertySetCollection* collection) const;
    // First visibility answer of the part attributes of a derived object of a part type.
    bool isDerivedGeometryVisible(int partType, int id) const;
    // First colour of the part attributes of a derived object of a part type.
    zrf::Color3f derivedGeometryColor(int partType, int id, bool* drawFringes) const;

    XQLegacyPropertyGroupAPI const& m_legacyProps;
    XQDatabaseMetaData const& m_metaData;
};
