/*
 * Reads the properties stored for a case in the container, in the current form and in the legacy
 * form, and loads the pictures and geometry they refer to. Both forms start in ReadCaseDocument,
 * which finds the case, parses its document and returns the attribute that names the properties
 * entry. The current form then fills a property set collection and loads textures by name. The
 * legacy form builds a group tree and reworks it in place: pictures and cut surface geometry
 * replace names and block IDs, and the logo joins the view settings. Images are gathered by name
 * and handed to the caller's collection last.
 */
#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterface.h"

#include "LibCore/zrfPropertySet.h"
#include "LibCore/zrfPropertySetCollection.h"
#include "LibCore/zrfShownText.h"
#include "LibIo/zrfXmlDocument.h"
#include "LibIo/zrfXmlElement.h"
#include "LibUnstructGrid/Base/XQImageCollection.h"
#include "LibUnstructGrid/Base/XQRGBImage.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Base/XQVectorFloatArray.h"
#include "LibUnstructGrid/Fem/XQIFS.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructGrid/Properties/XQLegacyPropertyGroupAPI.h"
#include "LibUnstructGrid/Properties/XQLegacyPropertyIDs.h"
#include "LibUnstructGrid/Properties/XQPropertyValue.h"
#include "LibUnstructXQFx/Properties/XQXQFxLegacyProperties.h"
#include "LibUnstructXQFx/Xqfx/XQFxAccess.h"
#include "LibUnstructXQFx/Xqfx/XQFxDatabase.h"
#include "LibUnstructXQFx/Xqfx/XQFxIndexedFaceSetBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxNodeBlock.h"
#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterfaceSupport.h"
#include "LibUnstructXQFx/Zip/XQFxZipArchive.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>

namespace
{

// The most pixels of a logo a view shows across: the largest picture the program draws (a view saved as an
// image at the largest size offered).
constexpr double XQFX_LOGO_SHOWN_MOST = 8192.0;

// The pixels of a logo picture that a view can show across at that scale (0, no bound, for a scale that is not a
// positive number).
int XQFxPropShownPixels(float scale)
{
    // Written as a negated comparison so that NaN is caught as well as zero and negative scales;
    // infinity needs the second test.
    if (!(scale > 0.0f) || !std::isfinite(scale)) return 0;
    // Rounded up, so the bound never falls short: scale 0.5 gives 16384 and scale 3 gives 2731.
    // The limit is applied before the cast, since a tiny scale such as 0.000001 gives about 8.2
    // billion, which an int cannot hold.
    return static_cast<int>(std::min(std::ceil(XQFX_LOGO_SHOWN_MOST / scale), static_cast<double>(INT_MAX)));
}

// Images read by one call, by name; handed out in ascending order of name.
using XQFxPropImageMap = std::map<XQString, zrf::ref<XQRGBImage>>;

void XQFxPropHandOut(XQFxPropImageMap const& images, XQImageCollection* collection)
{
    // Callers that want no images pass null. The collection is filled nowhere else here, so a
    // request that fails early adds nothing to it.
    if (!collection)
    {
        return;
    }
    for (auto const& entry : images)
    {
        collection->AddImage(entry.second.p());
    }
}

bool XQFxPropHasPrecomputedBlocks(XQFxDatabase const* database)
{
    // One block of any of these types is enough, whichever case it belongs to. Without a database
    // the answer is false.
    return database &&
           (database->GetNumBlocks(XQFX_BLOCK_PRECOMPUTED_ITEM) > 0 ||
            database->GetNumBlocks(XQFX_BLOCK_PRECOMPUTED_CUTTING_PLANE) > 0 ||
            database->GetNumBlocks(XQFX_BLOCK_PRECOMPUTED_ISOSURFACE) > 0 ||
            database->GetNumBlocks(XQFX_BLOCK_PRECOMPUTED_ISOVOLUME) > 0 ||
            database->GetNumBlocks(XQFX_BLOCK_PRECOMPUTED_PARTICLE_TRACE_GROUP) > 0);
}

// Copies a property of the group under another ID (replacing), keeping its type.
void XQFxPropCopyProperty(XQLegacyPropertyGroupAPI* group, int fromID, int toID)
{
    XQPropertyValue const* source = group->GetPropertyByID(fromID);
    if (!source)
    {
        return;
    }
    // Copied before the target is created, so the source pointer is not used once the group has
    // changed. The ID is changed on the copy because the assignment below overwrites the whole
    // target, its ID included.
    XQPropertyValue copy(*source);
    copy.SetID(toID);
    if (XQPropertyValue* target = group->AddCreateProperty(toID, true))
    {
        *target = copy;
    }
}

// The attribute of the case document that names an entry in the case's folder. One longer than any entry's name
// can be (with the folder before it) names none: it is neither decoded nor looked for, the value is left empty and
// false returned (logged when a logger is given).
bool XQFxPropEntryAttribute(zrf::XmlElement const& root, char const* attribute, XQString const& folder,
                            zrf::Logger* logger, XQString* value)
{
    *value = XQString();
    if (!XQFxDatabase::EntryNameFits(root, attribute, folder, logger)) return false;
    *value = XQString(root.getAttributeString(attribute, zrf::String()));
    // True says only that the length is acceptable. The value may still be blank, which callers
    // test for themselves.
    return true;
}

// The first line of a name from a file, to be quoted in a message (a name may be long).
zrf::String XQFxPropShown(XQString const& name)
{
    return zrf::String(zrf::ShownText::firstLine(~name, static_cast<size_t>(name.Length())));
}

} // namespace

std::vector<XQDataXQFxInterface::PictureKey> const& XQDataXQFxInterface::GetPictureKeys()
{
    // Pairs a property set's class type with the key that holds its picture name.
    // LoadReferencedResources ignores sets of other class types, so a new kind of set with a
    // picture needs a row here. Each class type may have one row only, as the last match would
    // win.
    static std::vector<PictureKey> const keys = {
        {"part_settings", "texture_image_name"}, {"isovolume", "texture_image_name"}, {"overlay_image", "image_name"}};
    return keys;
}

std::vector<XQDataXQFxInterface::LegacyReadItem> const& XQDataXQFxInterface::GetLegacyReadItems()
{
    // Each row gives a group class, a property of it and the kind of thing read for it.
    // GetLegacyCaseProperties picks rows by kind: the cut surface rows are cleared when the
    // geometry cannot be had, and the cube rows are the faces it imports.
    static std::vector<LegacyReadItem> const items = {
        {XQ_CT_PART_ATTRIBUTES, XQ_PS_PA_TX_TEXTURE_IMAGE_PTR, LEGACY_PART_TEXTURE},
        {XQ_CT_CUT_SURFACE, XQ_PP_CU_PART_IFS_PTR, LEGACY_CUT_SURFACE},
        {XQ_CT_CUT_SURFACE, XQ_PN_CU_NODES_PTR, LEGACY_CUT_SURFACE},
        {XQ_CT_NAVIGATION_CUBE, XQ_PG_NC_POS_X_IMAGE, LEGACY_CUBE_FACE},
        {XQ_CT_NAVIGATION_CUBE, XQ_PG_NC_NEG_X_IMAGE, LEGACY_CUBE_FACE},
        {XQ_CT_NAVIGATION_CUBE, XQ_PG_NC_POS_Y_IMAGE, LEGACY_CUBE_FACE},
        {XQ_CT_NAVIGATION_CUBE, XQ_PG_NC_NEG_Y_IMAGE, LEGACY_CUBE_FACE},
        {XQ_CT_NAVIGATION_CUBE, XQ_PG_NC_POS_Z_IMAGE, LEGACY_CUBE_FACE},
        {XQ_CT_NAVIGATION_CUBE, XQ_PG_NC_NEG_Z_IMAGE, LEGACY_CUBE_FACE},
        {XQ_CT_VIEW_SETTINGS, XQ_PG_VS_LO_LOGO_IMAGE, LEGACY_LOGO}};
    return items;
}

// The common first step of the property requests. On success the case info and the parsed document
// are filled in and the value is the attribute's text, possibly blank. A false result has two
// forms: with fits true, the case or its document could not be had; with fits false, both are
// there and only the named value was too long.
bool XQDataXQFxInterface::ReadCaseDocument(int caseID, char const* attribute, bool logErrors, XQFxInfoCase* info,
                                           zrf::ref<zrf::XmlDocument>* document, XQString* value, bool* fits)
{
    *value = XQString();
    // Starts as true so that the early returns below do not look like an overlong name.
    if (fits) *fits = true;
    if (!m_pAccess->GetCaseByID(caseID, info, nullptr, false))
    {
        if (logErrors)
        {
            XQFX_READER_LOG(zrf::String("Error accessing file."));
        }
        return false;
    }
    // The call above can succeed for a case that does not exist; the ID of -1 tells.
    if (info->m_id == -1)
    {
        if (logErrors)
        {
            XQFX_READER_LOG(zrf::String("The specified case does not exist (case ID %1)").arg(caseID));
        }
        return false;
    }
    // Parsed once while the container is open, whichever property request comes first.
    if (!info->m_xmlFile.IsBlank()) *document = m_pAccess->ReadXmlDocument(info->m_xmlFile, XQFxAccess::LOG_ERRORS);
    if (info->m_xmlFile.IsBlank() || document->isNull())
    {
        if (logErrors)
        {
            XQFX_READER_LOG(zrf::String("Cannot read Case.xml file for case ID %1.").arg(caseID));
        }
        return false;
    }
    zrf::XmlElement const* root = (*document)->getRootElement("Case");
    if (!root)
    {
        if (logErrors)
        {
            XQFX_READER_LOG(zrf::String("Invalid Case.xml file (case ID %1)").arg(caseID));
        }
        return false;
    }
    // Without logErrors the logger is withheld too, so a mere test for properties does not report
    // an overlong name.
    const bool valueFits = XQFxPropEntryAttribute(*root, attribute, info->m_folder, logErrors ? GetLogger() : nullptr, value);
    if (fits) *fits = valueFits;
    return valueFits;
}

bool XQDataXQFxInterface::ReadPropertiesFromArchive(int caseID, zrf::PropertySetCollection* properties)
{
    XQFxInfoCase info;
    zrf::ref<zrf::XmlDocument> document;
    XQString value;
    bool fits = true;
    if (!ReadCaseDocument(caseID, "XQFxProperties", true, &info, &document, &value, &fits))
    {
        // ReadCaseDocument has already logged the other failures; this adds which file is missing
        // as a result of an overlong name.
        if (!fits)
        {
            XQFX_READER_LOG(zrf::String("Cannot read properties file for case ID %1.").arg(caseID));
        }
        return false;
    }
    // A case that names no properties entry is not an error: the collection stays as it was passed
    // in.
    if (value.IsBlank())
    {
        return true;
    }
    XQString const entry = info.m_folder + XQFxAccess::GetPathSeparator() + value;
    if (!m_pAccess->ReadProperties(entry, properties))
    {
        XQFX_READER_LOG(zrf::String("Cannot read properties file for case ID %1.").arg(caseID));
        return false;
    }
    return true;
}

bool XQDataXQFxInterface::GetCaseProperties(int caseID, zrf::PropertySetCollection* properties,
                                            XQImageCollection* images)
{
    if (!ReadPropertiesFromArchive(caseID, properties))
    {
        return false;
    }
    // The case is looked up again for its folder, because ReadPropertiesFromArchive keeps its case
    // info to itself.
    XQFxInfoCase info;
    if (!m_pAccess->GetCaseByID(caseID, &info, nullptr, false))
    {
        XQFX_READER_LOG(zrf::String("Error accessing file."));
        return false;
    }
    // The result is not passed on: a texture that cannot be read is logged, but the properties
    // still count as read.
    LoadReferencedResources(properties, images, info.m_folder);
    return true;
}

bool XQDataXQFxInterface::LoadReferencedResources(const zrf::PropertySetCollection* properties,
                                                  XQImageCollection* images, XQString caseFolder)
{
    if (!properties)
    {
        return true;
    }
    XQString const separator = XQFxAccess::GetPathSeparator();
    XQFxPropImageMap loaded;
    // Holds every name attempted, read or not, so a texture used by several sets is read once and
    // a failing one is logged once.
    std::map<XQString, bool> tried;
    bool allRead = true;
    for (size_t i = 0; i < properties->count(); ++i)
    {
        zrf::PropertySet const* set = properties->propertySet(i);
        if (!set)
        {
            continue;
        }
        zrf::String const& classType = set->classType();
        char const* key = nullptr;
        // Finds the key for this class type. It stays null for sets that refer to no picture, and
        // those are skipped below.
        for (PictureKey const& entry : GetPictureKeys())
        {
            if (classType == zrf::String(entry.classType))
            {
                key = entry.key;
            }
        }
        zrf::Variant const* value = key ? set->storedValue(key) : nullptr;
        if (!value || !value->isValid())
        {
            continue;
        }
        if (value->stringLength() > XQFxZipArchive::MAX_NAME_BYTES)
        {
            // Longer than any entry's name can be: no texture of the archive has it. Its text is neither copied
            // into entry names to be looked for nor kept; the message quotes its first line.
            zrf::String const text = value->getString();
            std::wstring const shown = zrf::ShownText::firstLine(text.c_str(), text.size());
            XQFX_READER_LOG(zrf::String("Error reading texture '%1'").arg(zrf::String(shown)));
            allRead = false;
            continue;
        }
        XQString const name(value->getString());
        if (name.IsBlank() || tried.count(name) > 0)
        {
            continue;
        }
        tried[name] = true;
        // For the name wood the entry is PartTexture_wood.raw in the Textures folder of the case,
        // or PartTexture_wood.jpg when the archive has no raw one. The second is not looked up
        // first, so a texture with neither file fails in ReadImage and is logged with the jpg
        // name.
        XQString const stem = caseFolder + separator + XQString(L"Textures") + separator + XQString(L"PartTexture_") + name;
        XQString entry = stem + XQString(L".raw");
        if (!m_pAccess->IsFileInArchive(entry))
        {
            entry = stem + XQString(L".jpg");
        }
        zrf::ref<XQRGBImage> image(new XQRGBImage);
        if (!m_pAccess->ReadImage(entry, image.p()))
        {
            // One unreadable texture costs only its own image.
            XQFX_READER_LOG(zrf::String("Error reading texture '%1'").arg(zrf::String(entry)));
            allRead = false;
            continue;
        }
        // Named as the property set names it, without the folder, prefix or suffix of the entry.
        image->SetName(name);
        loaded[name] = image;
    }
    XQFxPropHandOut(loaded, images);
    return allRead;
}

// Gives the tree as the document stores it: no groups are removed and no pictures or cut surface
// geometry are fetched, unlike in GetLegacyCaseProperties.
bool XQDataXQFxInterface::ReadLegacyPropertiesFromArchive(int caseID, XQLegacyPropertyGroupAPI* root)
{
    XQFxInfoCase info;
    zrf::ref<zrf::XmlDocument> document;
    XQString value;
    bool fits = true;
    if (!ReadCaseDocument(caseID, "Properties", true, &info, &document, &value, &fits))
    {
        if (!fits)
        {
            XQFX_READER_LOG(zrf::String("Cannot read Properties.xml file for case ID %1").arg(caseID));
        }
        return false;
    }
    if (value.IsBlank())
    {
        return true;
    }
    return ReadLegacyDocument(caseID, info.m_folder + XQFxAccess::GetPathSeparator() + value, root);
}

bool XQDataXQFxInterface::ReadLegacyDocument(int caseID, XQString const& entry, XQLegacyPropertyGroupAPI* root)
{
    zrf::ref<zrf::XmlDocument> document = m_pAccess->ReadXmlDocument(entry, XQFxAccess::LOG_ERRORS);
    if (document.isNull())
    {
        XQFX_READER_LOG(zrf::String("Cannot read Properties.xml file for case ID %1").arg(caseID));
        return false;
    }
    // The document is only needed while the groups are created from it. A failure of that step is
    // passed on without a message here.
    return XQXQFxLegacyProperties().CreateProperties(*document, root);
}

// Returns false only when the case or its properties document cannot be had. Once the tree is
// built, a picture or cut surface that fails is left out and logged and the result stays true.
bool XQDataXQFxInterface::GetLegacyCaseProperties(int caseID, XQLegacyPropertyGroupAPI* root, XQImageCollection* images)
{
    ZRF_ASSERT_RETURN_VALUE(root != nullptr, false);
    XQFxInfoCase info;
    zrf::ref<zrf::XmlDocument> caseDocument;
    XQString value;
    bool fits = true;
    if (!ReadCaseDocument(caseID, "Properties", true, &info, &caseDocument, &value, &fits))
    {
        if (!fits)
        {
            XQFX_READER_LOG(zrf::String("Cannot read Properties.xml file for case ID %1").arg(caseID));
        }
        return false;
    }
    // Without a legacy entry the request ends here, before the logo in the case document is
    // considered.
    if (value.IsBlank())
    {
        return true;
    }
    if (!ReadLegacyDocument(caseID, info.m_folder + XQFxAccess::GetPathSeparator() + value, root))
    {
        return false;
    }
    if (XQFxPropHasPrecomputedBlocks(m_pDatabase))
    {
        // With precomputed blocks present, these features are registered from the database instead
        // (see AddPrecomputedIsosurfaces), so the groups describing them are dropped before the
        // loop below looks at the tree.
        root->RemoveAllGroupsOfType(XQ_CT_CUTPLANE);
        root->RemoveAllGroupsOfType(XQ_CT_ISO_SURFACE);
        root->RemoveAllGroupsOfType(XQ_CT_ISO_VOLUME);
    }

    int const databaseID = m_pDatabase ? m_pDatabase->GetID() : -1;
    // The images collected here stay referenced until they are handed out at the end. Names that
    // could not be read go into the second map, so parts sharing a bad texture cause one read and
    // one pair of messages.
    XQFxPropImageMap kept;
    std::map<XQString, bool> refused;
    XQLegacyPropertyGroupAPI* viewSettings = nullptr;
    for (int g = 0; g < root->GetNumGroups(); ++g)
    {
        XQLegacyPropertyGroupAPI* group = root->GetGroup(g);
        if (!group)
        {
            continue;
        }
        int const classType = group->GetClassType();
        // Part attributes need the model ID (context value 2); shorter contexts are left as they are.
        bool const partAttributes = classType == XQ_CT_PART_ATTRIBUTES && group->GetNumContextItems() >= 3;
        if (partAttributes)
        {
            group->SetContext(2, 0);
            XQPropertyValue* texture = group->GetPropertyByID(XQ_PS_PA_TX_TEXTURE_IMAGE_PTR);
            // When only the name property exists it is given the pointer property's ID, so later
            // readers find the texture under one ID. Its value is still the name. A name that is
            // not blank implies that texture is not null, which the branches below rely on.
            if (!texture && (texture = group->GetPropertyByID(XQ_PS_PA_TX_TEXTURE_IMAGE_NAME)) != nullptr)
            {
                texture->SetID(XQ_PS_PA_TX_TEXTURE_IMAGE_PTR);
            }
            XQString const name = texture ? texture->GetAsString() : XQString();
            if (!name.IsBlank() && refused.count(name) > 0)
            {
                texture->SetString(XQString());
            }
            else if (!name.IsBlank() && kept.count(name) == 0)
            {
                zrf::ref<XQRGBImage> image(new XQRGBImage);
                if (m_pAccess->ReadImage(name, image.p()))
                {
                    image->SetName(name);
                    kept[name] = image;
                }
                else
                {
                    // Only the texture is left out (its name blanked): the part keeps its other settings.
                    XQFX_READER_LOG(zrf::String("Error reading texture '%1'").arg(XQFxPropShown(name)));
                    XQFX_READER_LOG(zrf::String("The part texture '%1' is left out (case ID %2)")
                                        .arg(XQFxPropShown(name))
                                        .arg(caseID));
                    refused[name] = true;
                    texture->SetString(XQString());
                }
            }
        }
        if (classType == XQ_CT_FRAME_GENERATOR_SETTINGS)
        {
            // The same model 0 that the part attributes above are moved to.
            group->AddInt(XQ_PI_FG_FEM_MODEL_IDS, 0, true);
        }
        // The import runs inside the condition, after the context test, because it reads context
        // value 1 as the cut surface ID. A group with a shorter context is not imported and keeps
        // its values.
        if (classType == XQ_CT_CUT_SURFACE && group->GetNumContextItems() >= 2 &&
            !ImportCutSurfaceGeometry(caseID, databaseID, group))
        {
            // Its geometry is left out (no face set, no nodes); the other groups stay.
            XQFX_READER_LOG(zrf::String("Cut surface %1 is left out (case ID %2)").arg(group->GetContext(1)).arg(caseID));
            for (LegacyReadItem const& item : GetLegacyReadItems())
            {
                // After a failed import these properties still hold block IDs, as the import
                // writes its pointers last. They are turned into null pointers so that an ID is
                // not left where geometry is expected; absent properties stay absent.
                XQPropertyValue* property = item.kind == LEGACY_CUT_SURFACE ? group->GetPropertyByID(item.propertyID) : nullptr;
                if (property) property->SetPointer(nullptr);
            }
        }
        if (classType == XQ_CT_NAVIGATION_CUBE)
        {
            for (LegacyReadItem const& face : GetLegacyReadItems())
            {
                if (face.kind != LEGACY_CUBE_FACE) continue;
                XQPropertyValue* property = group->GetPropertyByID(face.propertyID);
                // An absent property counts as success, so in the failure branch the property
                // exists and still holds the name that the message quotes.
                if (!ImportRGBImageProperty(caseID, property))
                {
                    // Only this face is left out (as a face without picture); the others are read.
                    XQFX_READER_LOG(zrf::String("The navigation cube face '%1' is left out (case ID %2)")
                                        .arg(XQFxPropShown(property->GetString()))
                                        .arg(caseID));
                    property->SetPointer(nullptr);
                    continue;
                }
                // Blank and non-text properties come back with a null pointer and no image, so the
                // cast is tested before the image is kept.
                auto* image = property ? dynamic_cast<XQRGBImage*>(property->GetPointer()) : nullptr;
                if (image && kept.count(image->GetName()) == 0)
                {
                    kept[image->GetName()] = zrf::ref<XQRGBImage>(image);
                }
            }
        }
        if (classType == XQ_CT_VIEW_SETTINGS)
        {
            // With several view settings groups, the last one receives the logo.
            viewSettings = group;
        }
        if (partAttributes)
        {
            // The diffuse colours replace stored part colours, front and back separately. A part
            // with front diffuse red and part colour blue ends up red; one without a diffuse
            // colour keeps blue.
            XQFxPropCopyProperty(group, XQ_PC_PA_DIFFUSE_FRONT, XQ_PC_PA_PART_COLOR);
            XQFxPropCopyProperty(group, XQ_PC_PA_DIFFUSE_BACK, XQ_PC_PA_PART_COLOR_BACK);
        }
    }

    // The logo comes from the case document, not the legacy properties. The root element needs no
    // test, since ReadCaseDocument fails without it.
    zrf::XmlElement const* logo = caseDocument->getRootElement("Case")->firstChildElement("Logo");
    XQString const imageFile(logo ? logo->getAttributeString("ImageFilename", zrf::String()) : zrf::String());
    // Made at the size it is shown: no view shows more than XQFX_LOGO_SHOWN_MOST pixels of it across, so a
    // larger picture is averaged down as it is read and its scale grows as much, to be drawn as large.
    float const scaleX = logo ? logo->getAttributeFloat("ScaleX", 1.0f) : 1.0f;
    float const scaleY = logo ? logo->getAttributeFloat("ScaleY", 1.0f) : 1.0f;
    int reduction = 1;
    zrf::ref<XQRGBImage> image(logo ? new XQRGBImage : nullptr);
    // The bounds follow from the two scales, and the reduction applied is returned so that the
    // scales can be corrected below. It stays 1 if nothing is changed.
    if (logo && !m_pAccess->ReadImage(imageFile, image.p(), XQFxPropShownPixels(scaleX), XQFxPropShownPixels(scaleY), &reduction))
    {
        // Only the logo is left out: the view settings and every other group stay as stored.
        XQFX_READER_LOG(zrf::String("Unable to read texture image"));
        XQFX_READER_LOG(zrf::String("The logo picture '%1' is left out (case ID %2)").arg(XQFxPropShown(imageFile)).arg(caseID));
        // Skips the block below, so no view settings group is created just for a logo that cannot
        // be shown.
        logo = nullptr;
    }
    if (logo)
    {
        if (!viewSettings)
        {
            // The local reference ends with this block while viewSettings goes on being used, so
            // the root must hold the group by then.
            zrf::ref<XQLegacyPropertyGroupAPI> created(new XQLegacyPropertyGroupAPI);
            created->SetClassType(XQ_CT_VIEW_SETTINGS);
            created->SetID(root->GetUnusedGroupID());
            root->AddGroup(created.p());
            viewSettings = created.p();
        }
        // The container's file name is part of the image name, which keeps logos of different
        // containers apart. The view settings store the same string, so the two must stay
        // identical.
        XQString const name = m_pAccess->GetFilename() + XQString(L"|") + imageFile;
        image->SetName(name);
        kept[name] = image;
        viewSettings->AddBool(XQ_PB_VS_LO_LOGO_SHOW, true, true);
        viewSettings->AddString(XQ_PG_VS_LO_LOGO_IMAGE, name, true);
        viewSettings->AddInt(XQ_PI_VS_LO_LOGO_POSITION, logo->getAttributeInt("Position", 2), true);
        // A picture reduced by 3 with a stored scale of 1.0 gets 3.0, and so covers the same width
        // as the full picture would.
        viewSettings->AddFloat(XQ_PF_VS_LO_LOGO_XSCALE, scaleX * static_cast<float>(reduction), true);
        viewSettings->AddFloat(XQ_PF_VS_LO_LOGO_YSCALE, scaleY * static_cast<float>(reduction), true);
        viewSettings->AddInt(XQ_PI_VS_LO_LOGO_XOFFSET, logo->getAttributeInt("OffsetX", 5), true);
        viewSettings->AddInt(XQ_PI_VS_LO_LOGO_YOFFSET, logo->getAttributeInt("OffsetY", 5), true);
    }
    XQFxPropHandOut(kept, images);
    return true;
}

bool XQDataXQFxInterface::ImportCutSurfaceGeometry(int caseID, int databaseID, XQLegacyPropertyGroupAPI* group)
{
    // On entry the two pointer properties hold block IDs as integers. An absent one gives -1 and
    // normally ends as a block that is not found.
    int const ifsID = group->GetIntByID(XQ_PP_CU_PART_IFS_PTR, -1);
    int const nodesID = group->GetIntByID(XQ_PN_CU_NODES_PTR, -1);
    int const cutSurfaceID = group->GetContext(1);
    auto* ifsBlock = m_pDatabase ? static_cast<XQFxIndexedFaceSetBlock*>(
                                       m_pDatabase->GetBlockByID(XQFX_BLOCK_INDEXED_FACE_SET, ifsID))
                                 : nullptr;
    // Also taken when there is no database, so the code below may use m_pDatabase without another
    // test.
    if (!ifsBlock)
    {
        XQFX_READER_LOG(zrf::String("Cannot find IFS block %1 for cut surface %2. (case ID %3) (DB ID %4)")
                            .arg(ifsID)
                            .arg(cutSurfaceID)
                            .arg(caseID)
                            .arg(databaseID));
        return false;
    }
    auto* nodeBlock = static_cast<XQFxNodeBlock*>(m_pDatabase->GetBlockByID(XQFX_BLOCK_NODES, nodesID));
    if (!nodeBlock)
    {
        XQFX_READER_LOG(zrf::String("Cannot find nodes block %1 for cut surface %2. (case ID %3) (DB ID %4)")
                            .arg(nodesID)
                            .arg(cutSurfaceID)
                            .arg(caseID)
                            .arg(databaseID));
        return false;
    }
    if (!ifsBlock->ReadBlock() || !nodeBlock->ReadBlock())
    {
        XQFX_READER_LOG(zrf::String("Error reading block (DB ID %1)").arg(databaseID));
        return false;
    }
    zrf::ref<XQIFS> ifs(ifsBlock->GetIFS());
    if (!ifs.p())
    {
        XQFX_READER_LOG(zrf::String("Error creating IFS for cut surface %1. (case ID %2) (DB ID %3)")
                            .arg(cutSurfaceID)
                            .arg(caseID)
                            .arg(databaseID));
        return false;
    }
    zrf::ref<XQNodes> nodes(new XQNodes);
    // An empty node block is no failure: the group then gets an empty node object.
    if (nodeBlock->GetNodes().GetNumItems() > 0)
    {
        XQVectorArray coordinates;
        nodeBlock->GetNodes(&coordinates);
        nodes->CopyNodeArray(coordinates);
    }
    // Both pointers are written only after everything has succeeded, replacing the block IDs under
    // the same property IDs. A failure above therefore leaves the group unchanged.
    group->AddPointer(XQ_PP_CU_PART_IFS_PTR, ifs.p(), true);
    group->AddPointer(XQ_PN_CU_NODES_PTR, nodes.p(), true);
    return true;
}

// Turns a property holding a picture's entry name into one pointing at the picture. True also
// covers having nothing to import: an absent property is left alone, and a blank or non-text one
// becomes a null pointer. On false the property keeps its name for the caller's message.
bool XQDataXQFxInterface::ImportRGBImageProperty(int caseID, XQPropertyValue* property)
{
    if (!property)
    {
        return true;
    }
    if (property->GetPropertyType() != XQ_PT_STRING)
    {
        property->SetPointer(nullptr);
        return true;
    }
    XQString const text = property->GetString();
    if (text.IsBlank())
    {
        property->SetPointer(nullptr);
        return true;
    }
    zrf::ref<XQRGBImage> image(new XQRGBImage);
    if (!m_pAccess->ReadImage(text, image.p()))
    {
        XQFX_READER_LOG(zrf::String("Unable to read texture image"));
        return false;
    }
    // For case 3 the entry cube/front.png gives the image name 3_front.png; an entry without a
    // slash is used whole. The case ID keeps equally named files of different cases apart.
    int const slash = text.Find(L'/', -1, false);
    XQString const fileName = slash >= 0 ? text.Mid(slash + 1) : text;
    image->SetName(XQString(zrf::String("%1_%2").arg(caseID).arg(zrf::String(fileName))));
    property->SetPointer(image.p());
    return true;
}

bool XQDataXQFxInterface::HasProperties(int caseID)
{
    XQFxInfoCase info;
    zrf::ref<zrf::XmlDocument> document;
    XQString value;
    bool fits = true;
    // A name that names no entry leaves the legacy document to be looked for.
    if (!ReadCaseDocument(caseID, "XQFxProperties", false, &info, &document, &value, &fits) && fits)
    {
        // Reached when the case or its document could not be had. After an overlong name both are
        // filled in and the value is empty, so the search goes on to the legacy entry.
        return false;
    }
    XQString const separator = XQFxAccess::GetPathSeparator();
    // Naming an entry is not enough, it must be in the archive; otherwise the legacy entry gets
    // its turn. Neither file is parsed, so true does not promise that it can be read.
    if (!value.IsBlank() && m_pAccess->IsFileInArchive(info.m_folder + separator + value))
    {
        return true;
    }
    // The document and its root are present on each path that gets here, because ReadCaseDocument
    // checks both before it looks at the attribute.
    zrf::XmlElement const* root = document->getRootElement("Case");
    XQString legacy;
    return XQFxPropEntryAttribute(*root, "Properties", info.m_folder, nullptr, &legacy) && !legacy.IsBlank() &&
           m_pAccess->IsFileInArchive(info.m_folder + separator + legacy);
}
