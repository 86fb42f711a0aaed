/*
 * Implements the shared reading, checking and logging behind the property handlers. An apply
 * operation asks the reader for a key; the stored value is found in place, its type is compared
 * with the key's, and the converted value is tested before it reaches the caller's variable. A
 * skipped value leaves that variable as it was and raises the refused flag, which the next lookup
 * through the reader clears, so the flag must be queried straight after the read it concerns. In
 * the other direction, the array helpers build values that a handler stores in its set.
 */
#include "OrvUnstructGrid/PropertyHandlerCommon_p.h"

#include "OrvCore/PropertySet_p.h"
#include "OrvCore/ShownText.h"
#include "OrvCore/Variant_p.h"

#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfLogger.h"

#include <cmath>
#include <cstring>
#include <cwctype>
#include <limits>
#include <utility>

namespace orv {
namespace ug {

namespace {

const char* const PROPERTY_HANDLER_LOGGER = "orv.comp.UnstructGrid";

// One read of PropertyHandlerReader: the value of key taken from the set once and converted by convert,
// then handed out when usable accepts it; a value usable refuses is skipped with the reader's warning.
template <class T, class Convert, class Usable>
bool readPropertyHandlerValue(PropertyHandlerReader& reader, const PropertyHandlerKey& key, T* value,
                              Convert convert, Usable usable)
{
    // stored() has already warned and set the refused flag if the type was wrong, so a plain false
    // is enough here for both the absent and the mistyped case.
    const Variant* stored = reader.stored(key);
    if (!stored) return false;
    T read = convert(*stored);
    // Tested on a local copy, before the caller's variable is written: a refused value leaves the
    // caller's default or earlier value in place.
    if (!usable(read))
    {
        reader.refuse(key);
        return false;
    }
    *value = std::move(read);
    return true;
}

// The usable test of the reads that every value of the key's type passes.
template <class T>
bool propertyHandlerAnyValue(const T&)
{
    return true;
}

} // namespace

bool PropertyHandlerLog::warningsPass()
{
    // The levels are ordered so that a higher one lets more through; a logger set to errors only
    // compares below LEVEL_WARNING, and the warning macro then never builds its message string. A
    // null logger counts as not passing.
    const zrf::Logger* logger = ZRF_LOGGER(PROPERTY_HANDLER_LOGGER);
    return logger && logger->level() >= zrf::Logger::LEVEL_WARNING;
}

void PropertyHandlerLog::warning(const zrf::String& message, const zrf::CodeLocation& location)
{
    if (zrf::Logger* logger = ZRF_LOGGER(PROPERTY_HANDLER_LOGGER)) logger->warning(message, location);
}

void PropertyHandlerLog::error(const zrf::String& message, const zrf::CodeLocation& location)
{
    // Unlike warnings sent through the macro, an error has no level test here ahead of it, so the
    // caller has built its message in any case.
    if (zrf::Logger* logger = ZRF_LOGGER(PROPERTY_HANDLER_LOGGER)) logger->error(message, location);
}

XQFxPropDef propertyHandlerEmptyDefinition()
{
    // The keyword is null rather than empty text, so code that turns the definition into a string
    // must test for null first, as the key table does.
    return XQFxPropDef(nullptr, zrf::Variant::INVALID, nullptr, nullptr, nullptr, false);
}

Variant propertyHandlerIntArray(const std::vector<int>& values)
{
    std::vector<zrf::Variant> elements;
    elements.reserve(values.size());
    for (int value : values) elements.emplace_back(value);
    // Moved, because the parameter is an rvalue reference that takes the elements over; the local
    // vector is not used afterwards.
    return propertyHandlerArray(std::move(elements));
}

Variant propertyHandlerArray(std::vector<zrf::Variant>&& elements)
{
    return VariantPrivate::fromZrf(zrf::Variant(std::move(elements)));
}

bool PropertyHandlerContext::decodeResultId(const PropertySet* propertySet, const PropertyHandlerKey& key,
                                            int* resultId)
{
    const Variant* value = propertySet ? PropertySetPrivate::find(*propertySet, key.keyword) : nullptr;
    // No warning for a mistyped id: the lookup bypasses the reader, so callers learn only that
    // there is no usable context. The match is strict, so an unsigned id is not accepted.
    if (!value || value->type() != Variant::INT) return false;
    *resultId = value->getInt();
    return true;
}

Variant PropertyHandlerReader::value(const PropertyHandlerKey& key, Variant::Type alternative)
{
    const Variant* found = stored(key, alternative);
    return found ? *found : Variant();
}

const Variant* PropertyHandlerReader::stored(const PropertyHandlerKey& key, Variant::Type alternative)
{
    // Cleared at the start of each lookup, even for an absent key. readTogether relies on this
    // when it samples the flag after its first and again after its second read.
    m_refused = false;
    const Variant* found = m_propertySet ? PropertySetPrivate::find(*m_propertySet, key.keyword) : nullptr;
    // A stored but invalid value counts as absent; without this test it would reach the type
    // comparison and could raise a wrong-type warning.
    if (!found || !found->isValid()) return nullptr;
    // INVALID as alternative means that no second type is accepted.
    if (found->type() == key.type || (alternative != Variant::INVALID && found->type() == alternative)) return found;
    refuseType(key);
    return nullptr;
}

void PropertyHandlerReader::refuse(const PropertyHandlerKey& key)
{
    m_refused = true;
    ORV_UG_PROPERTY_HANDLER_WARNING(zrf::String("Invalid value for %1.").arg(zrf::String(key.text)));
}

void PropertyHandlerReader::refuseType(const PropertyHandlerKey& key)
{
    m_refused = true;
    ORV_UG_PROPERTY_HANDLER_WARNING(zrf::String("Wrong value type for %1.").arg(zrf::String(key.text)));
}

bool PropertyHandlerReader::textEquals(const Variant& value, const char* ascii, bool lowerCased)
{
    const zrf::Variant& text = VariantPrivate::toZrf(value);
    if (text.type() != zrf::Variant::STRING) return false;
    const wchar_t* characters = text.stringData();
    const size_t length = text.stringLength();
    // Comparing lengths first rejects most texts without touching their characters and keeps the
    // loop within both texts.
    if (std::strlen(ascii) != length) return false;
    for (size_t i = 0; i < length; ++i)
    {
        // Only the stored text is lowered, so with lowerCased the ASCII text must itself be lower
        // case: a stored "Line" matches "line" but can never match "Line".
        const wchar_t c = lowerCased ? static_cast<wchar_t>(std::towlower(static_cast<wint_t>(characters[i]))) : characters[i];
        // The step through unsigned char keeps a byte above 127 from being sign-extended into a
        // different wide character.
        if (c != static_cast<wchar_t>(static_cast<unsigned char>(ascii[i]))) return false;
    }
    return true;
}

int PropertyHandlerReader::readChoice(const PropertyHandlerKey& key, std::initializer_list<const char*> texts,
                                      bool lowerCased)
{
    const Variant* text = stored(key);
    // A mistyped value also ends here; refused() tells it from a key that is really absent.
    if (!text) return CHOICE_ABSENT;
    int index = 0;
    for (const char* choice : texts)
    {
        // The first match wins: for the choices "a", "b", "c" a stored "b" gives 1. Callers map
        // the index by position, so the order of the list matters.
        if (textEquals(*text, choice, lowerCased)) return index;
        ++index;
    }
    // An unknown text is neither warned about nor marked as refused; that is left to the caller,
    // who can call refuse().
    return CHOICE_UNKNOWN;
}

bool PropertyHandlerReader::isFinite(double value)
{
    return std::isfinite(value);
}

bool PropertyHandlerReader::isUsableColor(const Color3f& color)
{
    // A NaN component passes the colour's own range test, so the components are tested here.
    const float components[] = {color.r(), color.g(), color.b()};
    for (float component : components)
    {
        // Written as a negated range test because both comparisons are false for NaN; testing for
        // "below 0 or above 1" would let NaN through.
        if (!(component >= 0.0f && component <= 1.0f)) return false;
    }
    return true;
}

bool PropertyHandlerReader::isFiniteVector(const Vec3d& vector)
{
    return isFinite(vector.x()) && isFinite(vector.y()) && isFinite(vector.z());
}

bool PropertyHandlerReader::readBool(const PropertyHandlerKey& key, bool* value)
{
    return readPropertyHandlerValue(
        *this, key, value, [](const Variant& stored) { return stored.getBool(); }, propertyHandlerAnyValue<bool>);
}

bool PropertyHandlerReader::readInt(const PropertyHandlerKey& key, int* value)
{
    return readPropertyHandlerValue(
        *this, key, value, [](const Variant& stored) { return stored.getInt(); }, propertyHandlerAnyValue<int>);
}

bool PropertyHandlerReader::readIntAtLeast(const PropertyHandlerKey& key, int minimum, int* value)
{
    // With the largest int as upper bound, only the minimum can refuse a value.
    return readIntInRange(key, minimum, std::numeric_limits<int>::max(), value);
}

bool PropertyHandlerReader::readIntInRange(const PropertyHandlerKey& key, int minimum, int maximum, int* value)
{
    return readPropertyHandlerValue(
        *this, key, value, [](const Variant& stored) { return stored.getInt(); },
        [minimum, maximum](int read) { return read >= minimum && read <= maximum; });
}

bool PropertyHandlerReader::readUInt(const PropertyHandlerKey& key, unsigned int* value)
{
    return readPropertyHandlerValue(
        *this, key, value, [](const Variant& stored) { return stored.getUInt(); },
        propertyHandlerAnyValue<unsigned int>);
}

bool PropertyHandlerReader::readDouble(const PropertyHandlerKey& key, double* value)
{
    return readPropertyHandlerValue(
        *this, key, value, [](const Variant& stored) { return stored.getDouble(); }, isFinite);
}

bool PropertyHandlerReader::readFloat(const PropertyHandlerKey& key, float* value)
{
    return readPropertyHandlerValue(
        *this, key, value, [](const Variant& stored) { return stored.getFloat(); },
        [](float read) { return isFinite(read); });
}

bool PropertyHandlerReader::readFloatInRange(const PropertyHandlerKey& key, float minimum, float maximum, float* value)
{
    return readPropertyHandlerValue(
        *this, key, value, [](const Variant& stored) { return stored.getFloat(); },
        [minimum, maximum](float read) { return read >= minimum && read <= maximum; });
}

bool PropertyHandlerReader::readColor(const PropertyHandlerKey& key, Color3f* value)
{
    return readPropertyHandlerValue(
        *this, key, value, [](const Variant& stored) { return stored.getColor3f(); }, isUsableColor);
}

bool PropertyHandlerReader::readVec3d(const PropertyHandlerKey& key, Vec3d* value)
{
    return readPropertyHandlerValue(
        *this, key, value, [](const Variant& stored) { return stored.getVec3d(); }, isFiniteVector);
}

const Variant* PropertyHandlerReader::storedOfType(const PropertyHandlerKey& key)
{
    m_refused = false;
    const Variant* stored = m_propertySet ? PropertySetPrivate::find(*m_propertySet, key.keyword) : nullptr;
    if (!stored || !stored->isValid()) return nullptr;
    if (stored->type() == key.type) return stored;
    refuseType(key);
    return nullptr;
}

bool PropertyHandlerReader::readString(const PropertyHandlerKey& key, Str* value)
{
    const Variant* stored = storedOfType(key);
    if (!stored) return false;
    *value = stored->getString();
    return true;
}

bool PropertyHandlerReader::readShownText(const PropertyHandlerKey& key, Str* value)
{
    const Variant* stored = storedOfType(key);
    if (!stored) return false;
    const zrf::Variant& text = VariantPrivate::toZrf(*stored);
    *value = ShownText::cut(text.stringData(), text.stringLength());
    return true;
}

Image* PropertyHandlerReader::readImageName(const PropertyHandlerKey& key, const ImageResources* images)
{
    const Variant* stored = storedOfType(key);
    if (!stored) return nullptr;
    const zrf::Variant& name = VariantPrivate::toZrf(*stored);
    // The type is checked before images is looked at, so a mistyped name is warned about even
    // without an image store. A name that matches no image gives null with refused() still false.
    return images ? images->imageResource(name.stringData(), name.stringLength()) : nullptr;
}

bool PropertyHandlerReader::readIntArray(const PropertyHandlerKey& key, std::vector<int>* value)
{
    // Read where they are stored, straight into ints: no object is made per entry.
    const std::vector<zrf::Variant>* elements = readArrayElements(key, Variant::INT);
    // An empty array is not a failure: its elements pointer is non-null, so the read answers true
    // and the caller's vector becomes empty.
    if (!elements) return false;
    std::vector<int> ints;
    ints.reserve(elements->size());
    for (const zrf::Variant& element : *elements) ints.push_back(element.getInt());
    *value = std::move(ints);
    return true;
}

const std::vector<zrf::Variant>* PropertyHandlerReader::readArrayInPlace(const PropertyHandlerKey& key)
{
    const Variant* stored = storedOfType(key);
    // The pointer refers into the set's own storage, so the caller must finish with it before
    // changing the set.
    return stored ? &VariantPrivate::toZrf(*stored).arrayElements() : nullptr;
}

const std::vector<zrf::Variant>* PropertyHandlerReader::readArrayElements(const PropertyHandlerKey& key, Variant::Type elementType)
{
    const std::vector<zrf::Variant>* stored = readArrayInPlace(key);
    if (!stored) return nullptr;
    const std::vector<zrf::Variant>& elements = *stored;
    for (const zrf::Variant& element : elements)
    {
        // The whole array is checked before anything is handed out, so callers never take a
        // partial list: 3, 7 and then a text gives null, not 3 and 7. The return at the first
        // mismatch also limits this to one warning per array.
        if (PropertyConvert::toVariantType(element.type()) != elementType)
        {
            refuseType(key);
            return nullptr;
        }
    }
    return &elements;
}

} // namespace ug
} // namespace orv
