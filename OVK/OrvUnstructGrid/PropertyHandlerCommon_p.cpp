#include "OrvUnstructGrid/PropertyHandlerCommon_p.h"

#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfLogger.h"

#include <cmath>

namespace orv {
namespace ug {

namespace {

const char* const PROPERTY_HANDLER_LOGGER = "orv.comp.UnstructGrid";

} // namespace

bool PropertyHandlerLog::warningsPass()
{
    const zrf::Logger* logger = ZRF_LOGGER(PROPERTY_HANDLER_LOGGER);
    return logger && logger->level() >= zrf::Logger::LEVEL_WARNING;
}

void PropertyHandlerLog::warning(const zrf::String& message, const zrf::CodeLocation& location)
{
    if (zrf::Logger* logger = ZRF_LOGGER(PROPERTY_HANDLER_LOGGER)) logger->warning(message, location);
}

XQFxPropDef propertyHandlerEmptyDefinition()
{
    return XQFxPropDef(nullptr, zrf::Variant::INVALID, nullptr, nullptr, nullptr, false);
}

bool PropertyHandlerContext::decodeResultId(const PropertySet* propertySet, const PropertyHandlerKey& key,
                                            int* resultId)
{
    if (!propertySet) return false;
    const Variant value = propertySet->value(key.keyword);
    if (value.type() != Variant::INT) return false;
    *resultId = value.getInt();
    return true;
}

Variant PropertyHandlerReader::value(const PropertyHandlerKey& key, Variant::Type alternative)
{
    m_refused = false;
    if (!m_propertySet) return Variant();
    Variant stored = m_propertySet->value(key.keyword);
    if (!stored.isValid()) return stored;
    if (stored.type() == key.type || (alternative != Variant::INVALID && stored.type() == alternative)) return stored;
    m_refused = true;
    ORV_UG_PROPERTY_HANDLER_WARNING(zrf::String("Wrong value type for %1.").arg(zrf::String(key.text)));
    return Variant();
}

void PropertyHandlerReader::refuse(const PropertyHandlerKey& key)
{
    m_refused = true;
    ORV_UG_PROPERTY_HANDLER_WARNING(zrf::String("Invalid value for %1.").arg(zrf::String(key.text)));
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
    const Variant stored = this->value(key);
    if (!stored.isValid()) return false;
    *value = stored.getBool();
    return true;
}

bool PropertyHandlerReader::readInt(const PropertyHandlerKey& key, int* value)
{
    const Variant stored = this->value(key);
    if (!stored.isValid()) return false;
    *value = stored.getInt();
    return true;
}

bool PropertyHandlerReader::readIntAtLeast(const PropertyHandlerKey& key, int minimum, int* value)
{
    const Variant stored = this->value(key);
    if (!stored.isValid()) return false;
    const int read = stored.getInt();
    if (read < minimum)
    {
        refuse(key);
        return false;
    }
    *value = read;
    return true;
}

bool PropertyHandlerReader::readUInt(const PropertyHandlerKey& key, unsigned int* value)
{
    const Variant stored = this->value(key);
    if (!stored.isValid()) return false;
    *value = stored.getUInt();
    return true;
}

bool PropertyHandlerReader::readDouble(const PropertyHandlerKey& key, double* value)
{
    const Variant stored = this->value(key);
    if (!stored.isValid()) return false;
    const double read = stored.getDouble();
    if (!isFinite(read))
    {
        refuse(key);
        return false;
    }
    *value = read;
    return true;
}

bool PropertyHandlerReader::readFloat(const PropertyHandlerKey& key, float* value)
{
    const Variant stored = this->value(key);
    if (!stored.isValid()) return false;
    const float read = stored.getFloat();
    if (!isFinite(read))
    {
        refuse(key);
        return false;
    }
    *value = read;
    return true;
}

bool PropertyHandlerReader::readFloatInRange(const PropertyHandlerKey& key, float minimum, float maximum, float* value)
{
    const Variant stored = this->value(key);
    if (!stored.isValid()) return false;
    const float read = stored.getFloat();
    if (!(read >= minimum && read <= maximum))
    {
        refuse(key);
        return false;
    }
    *value = read;
    return true;
}

bool PropertyHandlerReader::readColor(const PropertyHandlerKey& key, Color3f* value)
{
    const Variant stored = this->value(key);
    if (!stored.isValid()) return false;
    const Color3f read = stored.getColor3f();
    if (!isUsableColor(read))
    {
        refuse(key);
        return false;
    }
    *value = read;
    return true;
}

bool PropertyHandlerReader::readVec3d(const PropertyHandlerKey& key, Vec3d* value)
{
    const Variant stored = this->value(key);
    if (!stored.isValid()) return false;
    const Vec3d read = stored.getVec3d();
    if (!isFiniteVector(read))
    {
        refuse(key);
        return false;
    }
    *value = read;
    return true;
}

bool PropertyHandlerReader::readString(const PropertyHandlerKey& key, Str* value)
{
    const Variant stored = this->value(key);
    if (!stored.isValid()) return false;
    *value = stored.getString();
    return true;
}

bool PropertyHandlerReader::readArray(const PropertyHandlerKey& key, std::vector<Variant>* value)
{
    const Variant stored = this->value(key);
    if (!stored.isValid()) return false;
    *value = stored.getArray();
    return true;
}

} // namespace ug
} // namespace orv
