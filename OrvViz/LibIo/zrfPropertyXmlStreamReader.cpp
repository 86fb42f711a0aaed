#include "LibIo/zrfPropertyXmlStreamReader.h"

#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfLogger.h"
#include "LibCore/zrfPropertySet.h"
#include "LibCore/zrfPropertySetCollection.h"
#include "LibCore/zrfRef.h"
#include "LibCore/zrfString.h"
#include "LibCore/zrfVariant.h"
#include "LibIo/zrfPropertyXmlSerializer.h"
#include "LibIo/zrfXmlDocument.h"
#include "LibIo/zrfXmlNestingCheck.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace zrf {

namespace {

const char* const kCollectionName = "PropertySetCollection";
const char* const kSetName = "PropertySet";

// The figures of what the read holds: the bytes the heap takes for a block of n bytes (its header and rounding,
// whole pages for a block it maps), each value's own block of data (a Variant keeps its bytes in a block of their
// own), a set's value in a node of the set's map beside its key, and a set in a block of its own listed twice
// (the read's list and the collection's, each growing by doubling: three slots a set at their last growth).
constexpr uint64_t heapBytes(uint64_t n)
{
    if (n == 0) return 0;
    if (n >= (uint64_t(128) << 10)) return (n + 16 + 4095) & ~uint64_t(4095);
    const uint64_t chunk = (n + 8 + 15) & ~uint64_t(15);
    return chunk < 32 ? 32 : chunk;
}

// The block of a wide text of that many characters (none while it fits the string itself).
uint64_t wideTextBytes(uint64_t characters)
{
    return characters <= 3 ? 0 : heapBytes((characters + 1) * sizeof(wchar_t));
}

constexpr uint64_t kSetValueNodeBytes = heapBytes(sizeof(std::map<String, Variant>::value_type) + 4 * sizeof(void*));
constexpr uint64_t kSetBytes = heapBytes(sizeof(PropertySet)) + 6 * sizeof(ref<PropertySet>);

// The bytes a value keeps in its block of data (an array's entries are counted as its room is reserved).
uint64_t variantDataBytes(const Variant& value)
{
    switch (value.type())
    {
        case Variant::INT: return heapBytes(sizeof(int));
        case Variant::UINT: return heapBytes(sizeof(unsigned int));
        case Variant::DOUBLE: return heapBytes(sizeof(double));
        case Variant::FLOAT: return heapBytes(sizeof(float));
        case Variant::BOOL: return heapBytes(1);
        case Variant::VEC3D: return heapBytes(3 * sizeof(double));
        case Variant::COLOR3F: return heapBytes(3 * sizeof(float));
        case Variant::STRING: return heapBytes(value.stringLength() * sizeof(wchar_t));
        case Variant::INVALID:
        case Variant::ARRAY: break;
    }
    return 0;
}

// The text as a wide text, its bytes let go before the wide text is used: a long text is not held three times.
String takeWideText(std::string* utf8)
{
    String wide = String::fromUtf8(*utf8);
    std::string().swap(*utf8);
    return wide;
}

// What the read holds, counted against its limit.
class ReadAccount
{
public:
    explicit ReadAccount(uint64_t limit) : m_limit(limit) {}

    // Takes more bytes kept until the read ends (working) or with the sets (held), when they and the passing
    // bytes fit beside what is taken; otherwise remembers the count that passed the limit.
    bool take(uint64_t working, uint64_t held, uint64_t passing = 0)
    {
        uint64_t total = m_working;
        for (uint64_t more : {m_held, working, held, passing}) total = more > UINT64_MAX - total ? UINT64_MAX : total + more;
        if (total > m_limit || total == UINT64_MAX)
        {
            m_passed = total;
            return false;
        }
        m_working += working;
        m_held += held;
        return true;
    }

    uint64_t held() const { return m_held; }
    uint64_t passed() const { return m_passed; }

private:
    const uint64_t m_limit;
    uint64_t m_working = 0;
    uint64_t m_held = 0;
    uint64_t m_passed = 0;
};

// First walk: the child elements of every element named as an array (in any place), in the order of the text,
// so that the second walk gives each array it reads room for its entries once. Stops at the first element
// deeper than a document takes.
class ArrayEntryCounter : public XmlWalkVisitor
{
public:
    explicit ArrayEntryCounter(ReadAccount* account) : m_account(account) {}

    bool startTag(int depth) override
    {
        if (depth > XmlDocument::maxElementDepth())
        {
            m_tooDeep = true;
            return false;
        }
        return true;
    }

    bool attribute(size_t, size_t) override { return true; }

    bool elementName(const std::string& name) override
    {
        if (!m_open.empty() && m_open.back() != kNone) ++m_counts[m_open.back()];
        if (!PropertyXmlSerializer::isArrayElementName(name.c_str()))
        {
            m_open.push_back(kNone);
            return true;
        }
        if (m_counts.size() == m_counts.capacity())
        {
            const size_t grown = std::max<size_t>(16, 2 * m_counts.capacity());
            if (!m_account->take(heapBytes(grown * sizeof(size_t)), 0)) return false;
            m_counts.reserve(grown);
        }
        m_open.push_back(m_counts.size());
        m_counts.push_back(0);
        return true;
    }

    bool endTag(int) override
    {
        m_open.pop_back();
        return true;
    }

    bool tooDeep() const { return m_tooDeep; }
    const std::vector<size_t>& counts() const { return m_counts; }

private:
    static constexpr size_t kNone = static_cast<size_t>(-1);
    ReadAccount* m_account;
    std::vector<size_t> m_counts;
    std::vector<size_t> m_open; // the index in m_counts of each open element, kNone for one that is no array
    bool m_tooDeep = false;
};

// Second walk: the sets, built as the text is walked, as the serializer reads them from a document: the first
// "PropertySetCollection" of the root, each of its "PropertySet" children, each child of a set a value under its
// "key", the children of an array its entries; everything else is passed over.
class PropertySetBuilder : public XmlWalkVisitor
{
public:
    PropertySetBuilder(const char* rootName, const std::vector<size_t>& arrayCounts, ReadAccount* account)
        : m_rootName(rootName)
        , m_arrayCounts(arrayCounts)
        , m_account(account)
    {
    }

    bool startTag(int depth) override
    {
        // Attributes and text that follow belong to this element, until one within it ends.
        m_depth = depth;
        m_open = depth;
        if (m_frames.size() < static_cast<size_t>(depth)) m_frames.resize(static_cast<size_t>(depth));
        return true;
    }

    bool attribute(size_t, size_t) override { return true; }

    bool elementName(const std::string& name) override
    {
        Frame& frame = m_frames[static_cast<size_t>(m_depth - 1)];
        const Role parent = m_depth > 1 ? m_frames[static_cast<size_t>(m_depth - 2)].role : NONE;
        const bool arrayName = PropertyXmlSerializer::isArrayElementName(name.c_str());
        const size_t ordinal = m_arrayOrdinal;
        if (arrayName) ++m_arrayOrdinal;

        frame.role = IGNORED;
        frame.array = false;
        frame.hasKey = false;
        frame.hasText = false;
        frame.key.clear();
        frame.text.clear();
        frame.classType.clear();
        frame.set = ref<PropertySet>();
        frame.entries.clear();
        switch (parent)
        {
            case NONE:
                if (m_rootSeen) break;
                m_rootSeen = true;
                if (!m_rootName) frame.role = name == kCollectionName ? COLLECTION : IGNORED;
                else frame.role = name == m_rootName ? ROOT : IGNORED;
                if (frame.role == COLLECTION) m_collectionSeen = true;
                if (frame.role != IGNORED) m_rootFound = true;
                break;
            case ROOT:
                if (m_collectionSeen || name != kCollectionName) break;
                m_collectionSeen = true;
                frame.role = COLLECTION;
                break;
            case COLLECTION:
                if (name == kSetName) frame.role = SET;
                break;
            case SET:
                if (!openSet(&m_frames[static_cast<size_t>(m_depth - 2)])) return false;
                frame.role = VALUE;
                break;
            case VALUE:
            case ENTRY:
                if (m_frames[static_cast<size_t>(m_depth - 2)].array) frame.role = ENTRY;
                break;
            case IGNORED: break;
        }
        if (frame.role != VALUE && frame.role != ENTRY) return true;

        frame.name = name;
        if (!arrayName) return true;
        // The entries' room, taken once: at most one entry a child element.
        frame.array = true;
        const size_t count = ordinal < m_arrayCounts.size() ? m_arrayCounts[ordinal] : 0;
        if (count > 0)
        {
            if (!m_account->take(0, heapBytes(static_cast<uint64_t>(count) * sizeof(Variant)))) return false;
            frame.entries.reserve(count);
        }
        return true;
    }

    bool attributeValue(const std::string& name, std::string* value) override
    {
        Frame& frame = m_frames[static_cast<size_t>(m_depth - 1)];
        if (frame.role == VALUE && name == "key")
        {
            frame.key.swap(*value);
            frame.hasKey = true;
        }
        else if (frame.role == SET && name == "classType")
        {
            frame.classType.swap(*value);
        }
        return true;
    }

    bool text(std::string* value) override
    {
        Frame& frame = m_frames[static_cast<size_t>(m_open - 1)];
        if ((frame.role == VALUE || frame.role == ENTRY) && !frame.array && !frame.hasText)
        {
            frame.text.swap(*value);
            frame.hasText = true;
        }
        return true;
    }

    bool endTag(int depth) override
    {
        Frame& frame = m_frames[static_cast<size_t>(depth - 1)];
        m_open = depth - 1;
        switch (frame.role)
        {
            case SET:
                if (!openSet(&frame)) return false;
                m_sets.push_back(frame.set);
                frame.set = ref<PropertySet>();
                return true;
            case VALUE:
            case ENTRY: return endValue(depth, &frame);
            case NONE:
            case ROOT:
            case COLLECTION:
            case IGNORED: break;
        }
        return true;
    }

    bool anyElement() const { return m_rootSeen; }
    bool rootFound() const { return m_rootFound; }
    bool collectionFound() const { return m_collectionSeen && m_rootFound; }
    std::vector<ref<PropertySet>>& sets() { return m_sets; }

private:
    enum Role
    {
        NONE,
        ROOT,
        COLLECTION,
        SET,
        VALUE,
        ENTRY,
        IGNORED
    };

    // An open element the read looks at; kept for the next element at its depth, its strings' room with it.
    struct Frame
    {
        Role role = NONE;
        bool array = false;
        std::string name;
        bool hasKey = false;
        std::string key;
        bool hasText = false;
        std::string text;
        std::string classType;
        ref<PropertySet> set;
        std::vector<Variant> entries;
    };

    // Makes the set of a "PropertySet" element once its attributes are read.
    bool openSet(Frame* frame)
    {
        if (frame->set.notNull()) return true;
        const String classType = takeWideText(&frame->classType);
        if (!m_account->take(0, kSetBytes + wideTextBytes(classType.size()))) return false;
        frame->set = new PropertySet(classType);
        return true;
    }

    bool endValue(int depth, Frame* frame)
    {
        Variant value;
        if (frame->array)
        {
            value = Variant(std::move(frame->entries));
        }
        else
        {
            // The text as a wide text and the value made of it, at most as large, are held for a moment.
            const uint64_t passing = 2 * heapBytes((static_cast<uint64_t>(frame->text.size()) + 1) * sizeof(wchar_t));
            if (!m_account->take(0, 0, passing)) return false;
            value = PropertyXmlSerializer::variantFromValueText(frame->name.c_str(), takeWideText(&frame->text));
            if (!value.isValid()) return true;
            if (!m_account->take(0, variantDataBytes(value))) return false;
        }
        if (!value.isValid()) return true;

        if (frame->role == ENTRY)
        {
            m_frames[static_cast<size_t>(depth - 2)].entries.push_back(std::move(value));
            return true;
        }
        if (!frame->hasKey) return true;
        const String key = takeWideText(&frame->key);
        if (key.isEmpty()) return true;
        if (!m_account->take(0, kSetValueNodeBytes + wideTextBytes(key.size()))) return false;
        m_frames[static_cast<size_t>(depth - 2)].set->setValue(key, std::move(value));
        return true;
    }

    const char* m_rootName;
    const std::vector<size_t>& m_arrayCounts;
    ReadAccount* m_account;
    std::vector<Frame> m_frames; // by depth, from the root
    int m_depth = 0; // of the last start tag
    int m_open = 0;  // of the innermost open element
    size_t m_arrayOrdinal = 0;
    bool m_rootSeen = false;
    bool m_rootFound = false;
    bool m_collectionSeen = false;
    std::vector<ref<PropertySet>> m_sets;
};

void logDamaged(const String& reason)
{
    ZRF_LOG_ERROR(LogManager::instance()->logger(String("orv.zrf")), String("Cannot read XML data: %1").arg(reason));
}

} // namespace

PropertyXmlStreamReader::Result PropertyXmlStreamReader::read(std::string text, const char* rootName, uint64_t limit,
                                                              PropertySetCollection* collection, uint64_t* held)
{
    if (held) *held = 0;
    if (!collection || text.empty()) return NO_ROOT;

    // As a document reads its text (white space kept as it stands), padded.
    TiXmlBase::SetCondenseWhiteSpace(false);
    if (text.back() == '\0') text.pop_back();
    text.append(TEXT_PADDING, '\0');
    ReadAccount account(limit);
    if (!account.take(heapBytes(text.capacity() + 1), 0))
    {
        if (held) *held = account.passed();
        return BEYOND_LIMIT;
    }

    ArrayEntryCounter counter(&account);
    const XmlWalkEnd counted = XmlNestingCheck::walkDocument(text.c_str(), counter);
    if (counted == XmlWalkEnd::STOPPED && !counter.tooDeep())
    {
        if (held) *held = account.passed();
        return BEYOND_LIMIT;
    }
    if (counted != XmlWalkEnd::PARSED)
    {
        logDamaged(counter.tooDeep() ? String("elements nest deeper than %1 levels").arg(XmlDocument::maxElementDepth())
                                     : String("the text does not parse"));
        return DAMAGED;
    }

    PropertySetBuilder builder(rootName, counter.counts(), &account);
    const XmlWalkEnd built = XmlNestingCheck::walkDocument(text.c_str(), builder);
    if (built == XmlWalkEnd::STOPPED)
    {
        if (held) *held = account.passed();
        return BEYOND_LIMIT;
    }
    if (built != XmlWalkEnd::PARSED) return DAMAGED; // the first walk read it whole
    if (!builder.anyElement())
    {
        logDamaged(String("the document holds no element"));
        return DAMAGED;
    }
    if (!builder.rootFound()) return NO_ROOT;
    if (!builder.collectionFound()) return NO_COLLECTION;

    for (const ref<PropertySet>& set : builder.sets()) collection->addPropertySet(set.p());
    if (held) *held = account.held();
    return READ;
}

} // namespace zrf
