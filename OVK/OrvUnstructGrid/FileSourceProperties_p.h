#pragma once

// What the block-file and container sources share when they hand a file's or a case's properties to the
// caller: the data library's property sets and images converted to the component's.

#include "OrvUnstructGrid/Convert.h"

#include "OrvCore/Image.h"
#include "OrvCore/ImageResources.h"
#include "OrvCore/PropertyConvert.h"
#include "OrvCore/PropertySet.h"
#include "OrvCore/PropertySetCollection.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Str.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogger.h"
#include "LibCore/zrfOutOfMemoryLog.h"
#include "LibCore/zrfPropertySetCollection.h"
#include "LibUnstructGrid/Base/XQRGBImage.h"

#include <new>

namespace orv {
namespace ug {

// False after a failed assertion when there is no collection to fill or the source is not open.
inline bool fileSourcePropertiesCallValid(const PropertySetCollection* properties, bool open)
{
    if (!properties)
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "propSetCollection", "propSetCollection cannot be NULL");
        return false;
    }
    if (!open)
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "isOpen()", nullptr);
        return false;
    }
    return true;
}

// Adds each property set of collection to properties, its values moved out of the collection's sets (which are
// left empty, so that an array is converted once and not copied first); a null entry is a failed assertion and is
// passed over.
inline void fileSourceAddPropertySets(zrf::PropertySetCollection& collection, PropertySetCollection* properties)
{
    for (size_t i = 0; i < collection.count(); ++i)
    {
        zrf::PropertySet* zrfPropSet = collection.propertySet(i);
        if (!zrfPropSet)
        {
            zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "zrfPropSet", nullptr);
            continue;
        }
        PtrRef<PropertySet> set = PropertyConvert::takePropertySet(zrfPropSet);
        properties->addPropertySet(set.get());
    }
}

// Adds the image to images under its own name, converted in one step. An image that cannot be converted is
// left out alone, logged at error level with its reason through logger (as far as memory lets the message be
// made); false then. Nothing is thrown.
inline bool fileSourceAddImage(const XQRGBImage& xqImage, ImageResources* images, zrf::Logger* logger)
{
    Str reason;
    try
    {
        PtrRef<Image> image = new Image;
        if (Convert::toImage(xqImage, image.get(), &reason))
        {
            images->addImageResource(Convert::toStr(xqImage.GetName()), image.get());
            return true;
        }
    }
    catch (std::bad_alloc const&)
    {
        // Refused below, as far as memory lets its message be made.
    }
    zrf::OutOfMemoryLog::Error(logger, zrf::String(), [&] {
        return zrf::String("The image '%1' is left out: %2")
            .arg(zrf::String::fromUtf8(Convert::toStr(xqImage.GetName()).toUtf8().c_str()))
            .arg(reason.isEmpty() ? zrf::String("there is no memory for it once converted") : zrf::String::fromUtf8(reason.toUtf8().c_str()));
    });
    return false;
}

} // namespace ug
} // namespace orv
