#pragma once

// For use inside the SDK only: the shape every property handler shares. A handler's private part derives
// from PropertyHandlerRecord over itself and the size of its key table, names its handler's key enumeration
// PropertyKey and offers a static keyEnumToPropDef(PropertyKey) (the container property definition of each
// key) and a static classTypeString(). The handler derives from PropertyHandlerBase (or
// ResultPropertyHandlerBase) over its keys and its private part, whose members are defined here; its source
// file instantiates them after the private part.
// The keywords and value types of a handler are turned into SDK strings and types once per process; apply
// operations read each key once through PropertyHandlerReader, which keeps values that are stored with
// another type or that a target's setter would refuse by assertion away from the target.

#include "OrvUnstructGrid/PropertyHandlerBase.h"

#include "OrvCore/Color3f.h"
#include "OrvCore/ImageResources.h"
#include "OrvCore/PropertyConvert.h"
#include "OrvCore/PropertySet.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Str.h"
#include "OrvCore/Variant.h"
#include "OrvCore/Vec3d.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfCodeLocation.h"
#include "LibCore/zrfString.h"
#include "LibCore/zrfVariant.h"
#include "LibUnstructXQFx/Properties/XQFxPropDef.h"

#include <array>
#include <initializer_list>
#include <cstddef>
#include <utility>
#include <vector>

// Code location of the handlers' messages: every handler reports under one file name.
#define ORV_UG_PROPERTY_HANDLER_LOCATION \
    ::zrf::CodeLocation("OrvUnstructGrid/PropertyHandlers", __PRETTY_FUNCTION__, __FUNCTION__, __LINE__)

// A warning on "orv.comp.UnstructGrid"; the message expression is evaluated only when the logger passes
// warnings.
#define ORV_UG_PROPERTY_HANDLER_WARNING(message) \
    do { \
        if (::orv::ug::PropertyHandlerLog::warningsPass()) \
            ::orv::ug::PropertyHandlerLog::warning((message), ORV_UG_PROPERTY_HANDLER_LOCATION); \
    } while (false)

namespace orv {
namespace ug {

// The handlers' logger, looked up at each message.
class PropertyHandlerLog
{
public:
    static bool warningsPass();
    static void warning(const zrf::String& message, const zrf::CodeLocation& location);
    // A refused count, at error level.
    static void error(const zrf::String& message, const zrf::CodeLocation& location);

private:
    PropertyHandlerLog() = delete;
};

// One key of a handler: the keyword as sets store it (ASCII text of the definition) and the value type a
// value under it must have.
struct PropertyHandlerKey
{
    Str keyword;
    const char* text = "";
    Variant::Type type = Variant::INVALID;
};

// The definition that stands for a key outside a handler's table: empty keyword, no type.
XQFxPropDef propertyHandlerEmptyDefinition();

// The ids as an array value of ints, in order (empty for none), as builds write id lists.
Variant propertyHandlerIntArray(const std::vector<int>& values);
// The elements, built as the set stores them, as one array value that takes them over: they are not copied again,
// and no other object is made per element.
Variant propertyHandlerArray(std::vector<zrf::Variant>&& elements);

// The key table of one handler, built on first use from HandlerPrivate::keyEnumToPropDef.
template <class HandlerPrivate, size_t KeyCount>
class PropertyHandlerKeyTable
{
public:
    static const PropertyHandlerKeyTable& instance()
    {
        static const PropertyHandlerKeyTable table;
        return table;
    }

    // The entry of key, or null beyond the table.
    const PropertyHandlerKey* find(int key) const
    {
        return key >= 0 && static_cast<size_t>(key) < KeyCount ? &m_keys[static_cast<size_t>(key)] : nullptr;
    }
    // The entry of a key of the table (apply and build pass only their own enumerators).
    const PropertyHandlerKey& operator[](int key) const { return m_keys[static_cast<size_t>(key)]; }

private:
    PropertyHandlerKeyTable()
    {
        for (size_t i = 0; i < KeyCount; ++i)
        {
            const XQFxPropDef definition =
                HandlerPrivate::keyEnumToPropDef(static_cast<typename HandlerPrivate::PropertyKey>(i));
            m_keys[i].text = definition.keyword() ? definition.keyword() : "";
            m_keys[i].keyword = Str(m_keys[i].text);
            m_keys[i].type = PropertyConvert::toVariantType(definition.valueType());
        }
    }

    std::array<PropertyHandlerKey, KeyCount> m_keys;
};

// Context keys shared by the handlers bound to a result or a part.
class PropertyHandlerContext
{
public:
    // The int under keyword stored in *resultId; false (and *resultId kept) when the value is absent or
    // of another type.
    static bool decodeResultId(const PropertySet* propertySet, const PropertyHandlerKey& key, int* resultId);

private:
    PropertyHandlerContext() = delete;
};

// What the common operations of a handler do with its set; the base of every handler's private part.
template <class HandlerPrivate, size_t KeyCount>
class PropertyHandlerRecord
{
public:
    using KeyTable = PropertyHandlerKeyTable<HandlerPrivate, KeyCount>;

    // Keeps a reference to the set (also after the failed assertion, when execution goes on).
    explicit PropertyHandlerRecord(PropertySet* propSet)
    {
        ZRF_ASSERT(propSet && isValidPropertySet(*propSet));
        m_propertySet = propSet;
    }

    static const KeyTable& keys() { return KeyTable::instance(); }

    // Made once per process and handed out in place: every set of a case is tested against each class it may
    // be, and a copy at each test would cost an allocation per set and class.
    static const Str& propertySetClassType()
    {
        static const Str classType(HandlerPrivate::classTypeString());
        return classType;
    }

    // Exact comparison of the class type, letter case included.
    static bool isValidPropertySet(const PropertySet& propSet) { return propSet.classType() == propertySetClassType(); }

    Variant propertyValue(int key) const
    {
        const PropertyHandlerKey* entry = keys().find(key);
        if (!entry) HandlerPrivate::keyEnumToPropDef(static_cast<typename HandlerPrivate::PropertyKey>(key));
        if (m_propertySet.isNull()) return Variant();
        return m_propertySet->value(entry ? entry->keyword : Str());
    }

    // Stores the value under the key, taken over (an array built for the set is not copied again).
    void setPropertyValue(int key, Variant data)
    {
        const XQFxPropDef propDef =
            HandlerPrivate::keyEnumToPropDef(static_cast<typename HandlerPrivate::PropertyKey>(key));
        ZRF_ASSERT(data.type() == PropertyConvert::toVariantType(propDef.valueType()));
        if (m_propertySet.isNull()) return;
        const PropertyHandlerKey* entry = keys().find(key);
        m_propertySet->setValue(entry ? entry->keyword : Str(), std::move(data));
    }

    PropertySet* propertySet() const { return m_propertySet.get(); }

private:
    PtrRef<PropertySet> m_propertySet;
};

// Reads the keys of one set for an apply operation. Every read takes the value once from the set; a read
// answers true only for a value its caller can hand to the target:
// - an absent key answers false, silently;
// - a value of another type than the key's is skipped with the warning "Wrong value type for %1.";
// - a value the target's setter refuses by assertion (a colour component outside 0 to 1, a number that is
//   not finite, a value outside a range the caller names) is skipped with "Invalid value for %1.".
// refused() tells whether the last read skipped a present value.
class PropertyHandlerReader
{
public:
    // set may be null (every key is then absent).
    explicit PropertyHandlerReader(const PropertySet* propertySet) : m_propertySet(propertySet) {}

    // The value when it has the key's type (or the alternative type, when not INVALID); else invalid.
    Variant value(const PropertyHandlerKey& key, Variant::Type alternative = Variant::INVALID);
    // The value under the key, read in place where the set stores it (valid while the set is unchanged), when it
    // has the key's type (or the alternative type); null when absent, and (warned) when of another type.
    const Variant* stored(const PropertyHandlerKey& key, Variant::Type alternative = Variant::INVALID);

    bool readBool(const PropertyHandlerKey& key, bool* value);
    bool readInt(const PropertyHandlerKey& key, int* value);
    // An int of at least minimum.
    bool readIntAtLeast(const PropertyHandlerKey& key, int minimum, int* value);
    // An int within minimum to maximum.
    bool readIntInRange(const PropertyHandlerKey& key, int minimum, int maximum, int* value);
    bool readUInt(const PropertyHandlerKey& key, unsigned int* value);
    // A finite double.
    bool readDouble(const PropertyHandlerKey& key, double* value);
    // A finite float.
    bool readFloat(const PropertyHandlerKey& key, float* value);
    // A float within minimum to maximum.
    bool readFloatInRange(const PropertyHandlerKey& key, float minimum, float maximum, float* value);
    // A colour whose components lie within 0 to 1.
    bool readColor(const PropertyHandlerKey& key, Color3f* value);
    // A vector with finite components.
    bool readVec3d(const PropertyHandlerKey& key, Vec3d* value);
    // A text, read in place and copied once, into value.
    bool readString(const PropertyHandlerKey& key, Str* value);
    // A text that is shown (a title, a label): the part any view shows of it (ShownText::cut), cut where it is
    // read from the set; the whole text stays in the set, read in place and never copied.
    bool readShownText(const PropertyHandlerKey& key, Str* value);
    // A text that names an image of the case's images: the image it names, the name read in place and compared
    // with the names the images have, never copied (a name from a file may be of any length). Null when the key
    // is absent or of another type (warned), or names no image of images (which may be null).
    Image* readImageName(const PropertyHandlerKey& key, const ImageResources* images);
    // An array of ints, in array order; an element of another type skips the array whole with the wrong-type
    // warning of the key.
    bool readIntArray(const PropertyHandlerKey& key, std::vector<int>* value);
    // The elements of an array read in place where the set stores them (valid while the set is unchanged), of
    // whatever types, for a caller that checks each as it takes it into its own values: no object is made per
    // element and the array is not copied. Null when the key is absent, and (warned) when the value is not an array.
    const std::vector<zrf::Variant>* readArrayInPlace(const PropertyHandlerKey& key);
    // The elements of an array whose every element has elementType, read in place where the set stores them
    // (valid while the set is unchanged), so that a caller takes them into its own values without an object made
    // per element; null when the key is absent, and (warned) when the value or an element is of another type (the
    // array is skipped whole).
    const std::vector<zrf::Variant>* readArrayElements(const PropertyHandlerKey& key, Variant::Type elementType);

    // True when the last read skipped a present value (wrong type or refused value).
    bool refused() const { return m_refused; }

    // Skips a present value that the caller refuses: "Invalid value for %1.".
    void refuse(const PropertyHandlerKey& key);
    // Skips a present value of another type than the caller reads: "Wrong value type for %1.".
    void refuseType(const PropertyHandlerKey& key);

    // Reads two keys that apply only together, through readFirst and readSecond (each one read of this
    // reader): true when both gave a value. When one gave a value and the other is absent, warns with
    // message (not when a present value was skipped, which has warned already).
    template <class ReadFirst, class ReadSecond>
    bool readTogether(ReadFirst readFirst, ReadSecond readSecond, const char* message)
    {
        const bool hasFirst = readFirst();
        const bool firstRefused = m_refused;
        const bool hasSecond = readSecond();
        const bool secondRefused = m_refused;
        if (hasFirst && hasSecond) return true;
        if ((hasFirst || hasSecond) && !firstRefused && !secondRefused) ORV_UG_PROPERTY_HANDLER_WARNING(message);
        return false;
    }

    // Whether a text value, read where the set stores it, equals the ASCII text; lowerCased compares it lowered
    // a character at a time as Str::toLower lowers it. False for a value that is no text.
    static bool textEquals(const Variant& value, const char* ascii, bool lowerCased);

    // A text that names one of a list of choices, read where the set stores it and compared with each (see
    // textEquals): its index among texts; CHOICE_ABSENT when the key is absent (or, warned, of another type),
    // CHOICE_UNKNOWN when the text is none of them.
    static constexpr int CHOICE_ABSENT = -2;
    static constexpr int CHOICE_UNKNOWN = -1;
    int readChoice(const PropertyHandlerKey& key, std::initializer_list<const char*> texts, bool lowerCased);

    // The checks behind the reads, for callers that check array elements themselves.
    static bool isFinite(double value);
    static bool isUsableColor(const Color3f& color);
    static bool isFiniteVector(const Vec3d& vector);

private:
    // The value under the key, read in place, when it has the key's type; null when absent, and (warned) when of
    // another type.
    const Variant* storedOfType(const PropertyHandlerKey& key);

    const PropertySet* m_propertySet;
    bool m_refused = false;
};

// The members of the handlers' public bases; a handler's source file instantiates them for its own keys and
// private part (template class PropertyHandlerBase<Keys, HandlerPrivate>;).
template <class Keys, class HandlerPrivate>
PropertyHandlerBase<Keys, HandlerPrivate>::PropertyHandlerBase(HandlerPrivate* privatePart) : m_pimpl(privatePart)
{
}

template <class Keys, class HandlerPrivate>
PropertyHandlerBase<Keys, HandlerPrivate>::~PropertyHandlerBase()
{
}

template <class Keys, class HandlerPrivate>
Str PropertyHandlerBase<Keys, HandlerPrivate>::propertySetClassType()
{
    return HandlerPrivate::propertySetClassType();
}

template <class Keys, class HandlerPrivate>
bool PropertyHandlerBase<Keys, HandlerPrivate>::isValidPropertySet(const PropertySet& propSet)
{
    return HandlerPrivate::isValidPropertySet(propSet);
}

template <class Keys, class HandlerPrivate>
Variant PropertyHandlerBase<Keys, HandlerPrivate>::propertyValue(PropertyKey key) const
{
    return m_pimpl->propertyValue(key);
}

template <class Keys, class HandlerPrivate>
void PropertyHandlerBase<Keys, HandlerPrivate>::setPropertyValue(PropertyKey key, Variant data)
{
    m_pimpl->setPropertyValue(key, std::move(data));
}

template <class Keys, class HandlerPrivate>
bool ResultPropertyHandlerBase<Keys, HandlerPrivate>::decodeContext(int* resultId) const
{
    ZRF_ASSERT_RETURN_VALUE(resultId, false);
    return PropertyHandlerContext::decodeResultId(
        this->m_pimpl->propertySet(), this->m_pimpl->keys()[Keys::CONTEXT_RESULT_ID], resultId);
}

template <class Keys, class HandlerPrivate>
void ResultPropertyHandlerBase<Keys, HandlerPrivate>::encodeContext(int resultId)
{
    this->setPropertyValue(Keys::CONTEXT_RESULT_ID, Variant(resultId));
}

} // namespace ug
} // namespace orv
