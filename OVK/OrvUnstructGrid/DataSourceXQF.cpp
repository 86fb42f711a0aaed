/*
 * Opens an XQF result file as a data source and hands its stored cutting planes and isosurfaces to
 * the model it is assigned to. Opening wraps a new reader in a database and sets that database on
 * the base class; the model assignment and the property export later fetch the reader back from
 * it, so both need an open source. The functions that take a path, apart from opening, work on the
 * file directly and leave that database alone. They serve format checks, snapshots, block
 * summaries and 2D plot data, and report failure through their return value.
 */
#include "OrvUnstructGrid/DataSourceXQF.h"

#include "OrvUnstructGrid/Convert.h"
#include "OrvUnstructGrid/DataSource_p.h"
#include "OrvUnstructGrid/Error.h"
#include "OrvUnstructGrid/FileSourceProperties_p.h"
#include "OrvUnstructGrid/UnstructGridModel.h"
#include "OrvUnstructGrid/UnstructGridModel_p.h"

#include "OrvCore/Image.h"
#include "OrvCore/ImageResources.h"
#include "OrvCore/PropertyConvert.h"
#include "OrvCore/PropertySet.h"
#include "OrvCore/PropertySetCollection.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Str.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfLogger.h"
#include "LibCore/zrfPropertySetCollection.h"
#include "LibCore/zrfRef.h"
#include "LibCore/zrfString.h"
#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Base/XQFloatArray.h"
#include "LibUnstructGrid/Base/XQImageCollection.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQRGBImage.h"
#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Base/XQStringArray.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructDisplay/XQOCutPlane.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOIsoSurface.h"
#include "LibUnstructGrid/Derived/XQCutPlaneParameters.h"
#include "LibUnstructGrid/Derived/XQIsoSurfaceParameters.h"
#include "LibUnstructGrid/Properties/XQLegacyPropertyGroupAPI.h"
#include "LibUnstructGrid/Properties/XQLegacyPropertyIDs.h"
#include "LibUnstructGrid/Properties/XQPropertyGroupIPArray.h"
#include "LibUnstructGrid/Properties/XQPropertyValue.h"
#include "LibUnstructGrid/Xqf/XQF2DPlotDataBlock.h"
#include "LibUnstructGrid/Xqf/XQFBlockType.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"
#include "LibUnstructGrid/XqfReader/XQDataXQFSwiftelInterface.h"
#include "LibUnstructGrid/XqfReader/XQFSwiftelParser.h"
#include "LibUnstructXQFx/Properties/XQOXQFxLegacyPropertyConverter.h"

#include <memory>

namespace orv {
namespace ug {

namespace {

// Its address is also passed to openWithinMemory, so it has to stay a plain function without
// arguments.
zrf::Logger* xqfSourceLogger()
{
    return ZRF_LOGGER("orv.comp.UnstructGrid.xqf");
}

// A plain block parser that has parsed the whole file, or null when the file does not parse.
std::unique_ptr<XQFParser> parseXqfSourceFile(const Str& path)
{
    std::unique_ptr<XQFParser> parser(new XQFParser(Convert::toXQString(path)));
    // Null is the sole sign of failure here. Each caller turns it into its own result: -1 for the
    // plot count, an empty string for the file info, false for the plot data.
    if (!parser->ParseFile()) return nullptr;
    return parser;
}

// A stored result id as the parameters take it: the id without a section.
XQResultID xqfSourceStoredResult(const XQPropertyValue& value)
{
    // Just the inner id is taken over and -1 fills the section place, so a stored id 12 becomes
    // (12, -1) whatever section it was stored with.
    return XQResultID(value.GetResultID().GetResultID(), -1);
}

// The surface colour of a stored plane or isosurface from the part-attribute groups of its id (context 3),
// in order: a group's part colour, else its diffuse front colour; groups without either leave it.
void xqfSourceApplyPartColors(const XQPropertyGroupIPArray& partAttributes, int id, XQByteColor* color)
{
    // The loop runs on after a match, so the last group of the id that has a colour decides. With
    // two groups for id 7, the first with a part colour and the second with just a diffuse front
    // colour, the diffuse colour of the second is the result.
    for (int i = 0; i < partAttributes.GetSize(); ++i)
    {
        const XQLegacyPropertyGroupAPI* group = partAttributes.GetAt(i);
        // A null entry or one of another class is reported and passed over, so that the remaining
        // groups still count.
        if (!group)
        {
            zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "pPartAttributesGroup", nullptr);
            continue;
        }
        if (group->GetClassType() != XQ_CT_PART_ATTRIBUTES)
        {
            zrf::Assert::handleFailedAssert(__FILE__, __LINE__,
                                            "pPartAttributesGroup->GetClassType() == XQ_CT_PART_ATTRIBUTES", nullptr);
            continue;
        }
        // Part-attribute groups carry the id of their plane or isosurface in context 3, while the
        // plane and isosurface groups carry their own id in context 1.
        if (group->GetContext(3) != id) continue;
        // The colour is written only when one of the two properties exists, so the caller must
        // pass in one that already holds a usable default.
        if (const XQPropertyValue* partColor = group->GetPropertyByID(XQ_PC_PA_PART_COLOR))
        {
            *color = partColor->GetByteColor();
        }
        else if (const XQPropertyValue* diffuse = group->GetPropertyByID(XQ_PC_PA_DIFFUSE_FRONT))
        {
            *color = diffuse->GetByteColor();
        }
    }
}

// The stored group is one of the kind asked for; false after the failed assertion.
bool xqfSourceCheckStoredGroup(const XQLegacyPropertyGroupAPI* group, int classType, const char* classText)
{
    // The null test has to come first because the class test calls into the group. The text is
    // used for the assertion message alone; a caller that changes the class type must change the
    // text with it.
    if (!group)
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "pGroup", nullptr);
        return false;
    }
    if (group->GetClassType() != classType)
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, classText, nullptr);
        return false;
    }
    return true;
}

// Adds the file's stored cutting planes to the manager with their stored settings.
void xqfSourceAddStoredCuttingPlanes(XQDataXQFSwiftelInterface* reader, XQCutPlaneManager* manager)
{
    XQPropertyGroupIPArray planes;
    XQPropertyGroupIPArray partAttributes;
    // One call fills both lists. The part attributes are for all planes together, which is why
    // each plane searches the whole list for its own id further down.
    reader->GetLegacyCutplaneProperties(&planes, &partAttributes);
    for (int i = 0; i < planes.GetSize(); ++i)
    {
        const XQLegacyPropertyGroupAPI* group = planes.GetAt(i);
        if (!xqfSourceCheckStoredGroup(group, XQ_CT_CUTPLANE, "pGroup->GetClassType() == XQ_CT_CUTPLANE")) continue;
        const int id = group->GetContext(1);
        if (manager->Find(id) >= 0)
        {
            // The manager holds one entry per id: a second group of the id has no plane to describe.
            ZRF_LOG_WARNING(xqfSourceLogger(), zrf::String("Duplicate precomputed cutting plane id %1 skipped").arg(id));
            continue;
        }
        const int index = manager->Add(id, false);
        // A negative index from Add gives null for both pointers, so the single test below covers
        // a refused entry as well as missing parameters or attributes.
        XQCutPlaneParameters* params = index >= 0 ? manager->GetParameters(index) : nullptr;
        XQCutPlaneAttributes* attr = index >= 0 ? manager->GetAttributes(index) : nullptr;
        if (!params || !attr)
        {
            zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "pParams && pAttr", nullptr);
            continue;
        }
        // Each stored property is optional. One that is absent leaves the new entry's own value in
        // place, so nothing is reset here.
        if (const XQPropertyValue* value = group->GetPropertyByID(XQ_PV_CP_POSITION)) params->SetPos(value->GetVector());
        if (const XQPropertyValue* value = group->GetPropertyByID(XQ_PV_CP_NORMAL)) params->SetNormal(value->GetVector());
        if (const XQPropertyValue* value = group->GetPropertyByID(XQ_PR_CP_MAP_SCALAR_RES_ID))
        {
            params->SetMapScalarID(xqfSourceStoredResult(*value));
        }
        if (const XQPropertyValue* value = group->GetPropertyByID(XQ_PR_CP_MAP_VECTOR_RES_ID))
        {
            params->SetMapVectorID(xqfSourceStoredResult(*value));
        }
        if (const XQPropertyValue* value = group->GetPropertyByID(XQ_PF_CP_GRID_SPACING))
        {
            params->SetGridSpacing(value->GetFloat(), false);
        }
        if (const XQPropertyValue* value = group->GetPropertyByID(XQ_PI_CP_ASSOCIATED_CLIP_PLANE_ID))
        {
            // The sign of the stored clip plane id alone matters: 0 or 4 turns clipping on, -1
            // turns it off. The id itself is not kept, and without the property the flag stays as
            // it was.
            attr->clipping = value->GetInt() >= 0;
        }
        xqfSourceApplyPartColors(partAttributes, id, &attr->surfaceColor);
        params->SetPrecomputed(true);
    }
}

// Adds the file's stored isosurfaces to the manager with their stored settings.
void xqfSourceAddStoredIsosurfaces(XQDataXQFSwiftelInterface* reader, XQIsoSurfaceManager* manager)
{
    XQPropertyGroupIPArray surfaces;
    XQPropertyGroupIPArray partAttributes;
    reader->GetLegacyIsoSurfaceProperties(&surfaces, &partAttributes);
    for (int i = 0; i < surfaces.GetSize(); ++i)
    {
        const XQLegacyPropertyGroupAPI* group = surfaces.GetAt(i);
        if (!xqfSourceCheckStoredGroup(group, XQ_CT_ISO_SURFACE, "pGroup->GetClassType() == XQ_CT_ISO_SURFACE")) continue;
        const int id = group->GetContext(1);
        // The first group of an id wins; a later one is logged and skipped, so it cannot overwrite
        // settings already taken over.
        if (manager->Find(id) >= 0)
        {
            ZRF_LOG_WARNING(xqfSourceLogger(), zrf::String("Duplicate precomputed isosurface id %1 skipped").arg(id));
            continue;
        }
        const int index = manager->Add(id, false);
        // Parameters are required, but attributes are not: they hold just the colour here, so
        // their absence is dealt with at the end and does not drop the surface.
        XQIsoSurfaceParameters* params = index >= 0 ? manager->GetParameters(index) : nullptr;
        if (!params)
        {
            zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "pParams", nullptr);
            continue;
        }
        if (const XQPropertyValue* value = group->GetPropertyByID(XQ_PF_IS_ISO_SCALAR_VALUE))
        {
            params->SetIsoScalarValue(value->GetFloat());
        }
        // The file names the mapped scalar under either key; the newer one wins.
        if (const XQPropertyValue* value = group->GetPropertyByID(XQ_PR_IS_ISO_SCALAR_RESULT_ID))
        {
            params->SetMapScalarID(xqfSourceStoredResult(*value));
        }
        // This must stay after the block for the other key, since it wins by overwriting. With 5
        // under the first key and 8 under this one the mapped scalar is 8; with the first key
        // alone it stays 5.
        if (const XQPropertyValue* value = group->GetPropertyByID(XQ_PR_IS_MAP_SCALAR_RESULT_ID))
        {
            params->SetMapScalarID(xqfSourceStoredResult(*value));
        }
        if (const XQPropertyValue* value = group->GetPropertyByID(XQ_PR_IS_MAP_VECTOR_RESULT_ID))
        {
            params->SetMapVectorID(xqfSourceStoredResult(*value));
        }
        // Tells whether the file has a colour group for this surface. Missing attributes are worth
        // an assertion only then, because only then would a stored colour be lost.
        bool hasColorGroup = false;
        for (int k = 0; k < partAttributes.GetSize() && !hasColorGroup; ++k)
        {
            const XQLegacyPropertyGroupAPI* partGroup = partAttributes.GetAt(k);
            hasColorGroup = partGroup && partGroup->GetContext(3) == id;
        }
        XQIsoSurfaceAttributes* attr = manager->GetAttributes(index);
        // The assertion does not end the pass: the surface is kept without its stored colour and
        // is still marked as precomputed below.
        if (hasColorGroup && !attr)
        {
            zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "pAttr", nullptr);
        }
        else if (attr)
        {
            xqfSourceApplyPartColors(partAttributes, id, &attr->color);
        }
        params->SetPrecomputed(true);
    }
}

} // namespace

// Passes the id to the base class and opens nothing; open later gives the same id to the database.
DataSourceXQF::DataSourceXQF(int dataSourceId) : DataSourceInterface(dataSourceId)
{
}

DataSourceXQF::~DataSourceXQF()
{
}

// The database is set on the source after the reader has accepted the file, so a refused file
// leaves isOpen false and another open can follow.
bool DataSourceXQF::open(const Str& path, Error* error)
{
    if (isOpen())
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "!isOpen()", nullptr);
        return false;
    }
    // A file that needs more memory than there is is refused as any other: what the open made is freed.
    return DataSourcePrivate::openWithinMemory(this, &xqfSourceLogger, path, error, [&] {
        XQDataXQFSwiftelInterface* reader = new XQDataXQFSwiftelInterface;
        // The database owns the reader from here on.
        zrf::ref<XQDatabase> database = new XQDatabase(reader);
        // Open is given no path, so the file name has to be on the database before the call.
        database->m_id = id();
        database->SetFilename(Convert::toXQString(path));
        XQError xqError;
        if (!database->Open(nullptr, &xqError))
        {
            ZRF_LOG_ERROR(xqfSourceLogger(), zrf::String("Error opening XQF file. (UnstructError: %1) '%2'")
                                                 .arg(static_cast<int>(xqError.GetError()))
                                                 .arg(zrf::String(path.c_str())));
            // A failure the reader gave no code for must not read as success.
            const Error::Code code = XQErrorCodeToErrorCode(xqError);
            Error::safeSetErrorCode(error, code != Error::NO_ERROR ? code : Error::FILE_OPEN_ERROR);
            return false;
        }
        // The raw reader pointer is still valid here because the database keeps the reader alive.
        database->m_description = reader->GetXQFInfo();
        // The directory update takes no argument and works from the source's own database, so the
        // database must be set first.
        internal_setDatabase(database.p());
        updateDirectoryFromDatabase();
        return true;
    });
}

void DataSourceXQF::close()
{
    // Without a successful open there is no database and the call does nothing.
    XQDatabase* database = internal_database();
    if (database) database->Close();
}

bool DataSourceXQF::isOpen() const
{
    return internal_database() != nullptr;
}

// Needs an open source and a non-null model; otherwise it asserts and returns with the model
// unchanged.
void DataSourceXQF::internal_wasAssignedToModel(UnstructGridModel* model)
{
    ZRF_ASSERT_RETURN(model);
    XQDatabase* database = internal_database();
    ZRF_ASSERT_RETURN(database);
    // The database hands out its reader by a general interface. The cast gets back the type that
    // open created, which the queries for stored planes and surfaces need.
    auto* reader = dynamic_cast<XQDataXQFSwiftelInterface*>(database->GetDataInterface());
    ZRF_ASSERT_RETURN(reader);
    XQFrameSet* frameSet = model->internal_xqFrameSet();
    UnstructGridModelPrivate* modelPrivate = model->internal_private();

    // The manager entries are made first, then the model adds its precomputed planes. That call
    // receives no list, so the order must be kept; the isosurfaces below follow the same pattern.
    if (reader->HasPrecomputedCuttingPlanes())
    {
        xqfSourceAddStoredCuttingPlanes(reader, frameSet->GetCutPlaneManager());
        modelPrivate->addPrecomputedCuttingPlanes();
    }
    if (reader->HasPrecomputedIsosurfaces())
    {
        xqfSourceAddStoredIsosurfaces(reader, frameSet->GetIsoSurfaceManager());
        modelPrivate->addPrecomputedIsosurfaces();
    }
}

// True means that at least one property set was delivered. Images are added before the sets are
// counted, so a file with images but no sets returns false with the images already handed over.
bool DataSourceXQF::fileProperties(PropertySetCollection* properties, ImageResources* images)
{
    // Must come before the database is used, since the pointer is null on a source that is not
    // open.
    if (!fileSourcePropertiesCallValid(properties, isOpen())) return false;
    XQDatabase* database = internal_database();
    auto* reader = dynamic_cast<XQDataXQFSwiftelInterface*>(database->GetDataInterface());
    ZRF_ASSERT_RETURN_VALUE(reader, false);
    // The converter below takes the metadata by reference, so it must exist by then.
    ZRF_ASSERT_RETURN_VALUE(database->GetMetaData(), false);

    zrf::ref<XQLegacyPropertyGroupAPI> root = new XQLegacyPropertyGroupAPI;
    zrf::ref<XQImageCollection> xqImages = new XQImageCollection;
    if (!reader->GetLegacyProperties(root.p(), xqImages.p())) return false;

    const XQFxLegacyPropertyConverter converter(*root, *database->GetMetaData());
    const zrf::ref<zrf::PropertySetCollection> converted = converter.convertToXQFx3Properties();
    for (int i = 0; i < xqImages->GetNumImages(); ++i)
    {
        const XQRGBImage* xqImage = xqImages->GetImage(i);
        if (!xqImage)
        {
            zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "pImage", nullptr);
            continue;
        }
        // The image store may be null as long as the file has no images; it is required once there
        // is one to deliver.
        ZRF_ASSERT_RETURN_VALUE(images, false);
        fileSourceAddImage(*xqImage, images, xqfSourceLogger());
    }
    if (converted.isNull() || converted->count() == 0) return false;
    fileSourceAddPropertySets(*converted, properties);
    return true;
}

bool DataSourceXQF::isXQFFile(const Str& path)
{
    // The inner parentheses are needed: without them the line would declare a function named
    // parser instead of creating an object.
    XQFSwiftelParser parser((XQString()));
    return parser.IsXQFFile(Convert::toXQString(path));
}

bool DataSourceXQF::snapshotImage(const Str& path, Image* image)
{
    if (!image)
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "image", "image cannot be NULL");
        return false;
    }
    // The snapshot is read into a temporary, so the caller's image is not touched until the final
    // conversion.
    zrf::ref<XQRGBImage> xqImage = new XQRGBImage;
    if (!XQDataXQFInterface::GetSnapshotImage(Convert::toXQString(path), xqImage.p())) return false;
    // A successful read that yields no bytes counts as having no snapshot.
    if (xqImage->GetNumImageBytes() <= 0) return false;
    return Convert::toImage(*xqImage, image);
}

int DataSourceXQF::plotDataCount(const Str& path)
{
    const std::unique_ptr<XQFParser> parser = parseXqfSourceFile(path);
    // Keeps two cases apart: 0 is a file that parses but holds no 2D plots, -1 is a file that does
    // not parse.
    return parser ? parser->GetNumBlocks(XQF_2DPLOTDATA) : -1;
}

Str DataSourceXQF::fileContentsInfo(const Str& path)
{
    const std::unique_ptr<XQFParser> parser = parseXqfSourceFile(path);
    if (!parser) return Str();
    zrf::String info("XQF file info:\n");
    // The path is appended, not substituted, so that a "%" in it stays as it is.
    info += zrf::String("Filename: ");
    info += zrf::String(path.c_str());
    info += zrf::String("\nTotal num blocks: %1\n\n").arg(parser->GetNumBlocks());
    // Counts through the type numbers from 0, so the block types must stay consecutive with
    // XQF_NUM_BLOCK_TYPES as their end. Types without blocks are left out: three blocks of a
    // single type give one line with count 3.
    for (int type = 0; type < XQF_NUM_BLOCK_TYPES; ++type)
    {
        const int count = parser->GetNumBlocks(static_cast<XQFBlockType>(type));
        if (count > 0) info += zrf::String("Block: %1 - Count: %2\n").arg(XQFGetBlockKeyword(type)).arg(count);
    }
    return Str(info.toStdWString());
}

// Results are appended to whatever the three lists already hold. All refusals come before the
// first append, so a false return leaves the lists as they were.
bool DataSourceXQF::read2dPlotData(const Str& path, size_t plotIndex, std::vector<Str>* names, std::vector<Str>* units,
                                   std::vector<std::vector<double>>* values)
{
    ZRF_ASSERT_RETURN_VALUE(names && units && values, false);
    const std::unique_ptr<XQFParser> parser = parseXqfSourceFile(path);
    if (!parser) return false;
    // With 2 plot blocks the indexes 0 and 1 pass and 2 is refused. Testing before the cast to int
    // below also ensures that the index fits into an int.
    if (plotIndex >= static_cast<size_t>(parser->GetNumBlocks(XQF_2DPLOTDATA))) return false;
    auto* block = dynamic_cast<XQF2DPlotDataBlock*>(parser->GetBlockByIndex(XQF_2DPLOTDATA, static_cast<int>(plotIndex)));
    ZRF_ASSERT_RETURN_VALUE(block, false);
    if (!block->ReadBlock()) return false;
    const int variableCount = block->GetNumVariables();
    if (variableCount <= 0) return false;

    const XQStringArray& xqNames = block->GetVariableNames();
    const XQStringArray& xqUnits = block->GetVariableUnits();
    const XQIntArray& xqTypes = block->GetVariableTypes();
    // The number of names is the measure for the other lists. Units may be missing altogether: 3
    // names go with 3 units or with none, but not with 2.
    const int nameCount = xqNames.GetNumItems();
    // The lists come from the file: a block whose lists do not fit is refused, not trusted.
    if (xqUnits.GetNumItems() != nameCount && xqUnits.GetNumItems() != 0)
    {
        ZRF_LOG_ERROR(xqfSourceLogger(), "names.size() == units.size() || units.size() == 0");
        return false;
    }
    // The types are compared by count alone and are not passed on to the caller.
    if (xqTypes.GetNumItems() != nameCount)
    {
        ZRF_LOG_ERROR(xqfSourceLogger(), "names.size() == types.size()");
        return false;
    }
    for (int i = 0; i < nameCount; ++i) names->push_back(Convert::toStr(xqNames[i]));
    for (int i = 0; i < xqUnits.GetNumItems(); ++i) units->push_back(Convert::toStr(xqUnits[i]));
    // Counts the entries already present, because the new columns are added behind them.
    values->reserve(values->size() + static_cast<size_t>(nameCount));
    for (int i = 0; i < nameCount; ++i)
    {
        const XQFloatArray& xqValues = block->GetValues(i);
        const float* data = xqValues.GetData();
        // Copies the floats into a new vector of doubles. Each variable keeps its own number of
        // values, so a caller must not assume columns of equal length.
        values->emplace_back(data, data + xqValues.GetNumItems());
    }
    return true;
}

} // namespace ug
} // namespace orv
