#include "LibUnstructXQFx/Tests/XQFxAttributeSweep.h"

#include "LibCore/zrfArray.h"
#include "LibCore/zrfString.h"
#include "LibIo/zrfXmlDocument.h"
#include "LibIo/zrfXmlElement.h"
#include "LibUnstructXQFx/Tests/XQFxContainerVariants.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <set>

namespace xqfxtest {

namespace {

// What a field's place holds, with the field's number and a "Z", while its document is written again; the value
// takes its place in the text.
constexpr char kSweepToken[] = "Sweep0Value0Token";

bool sweepIsXml(std::string const& name)
{
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".xml") == 0;
}

std::string sweepKind(std::string const& name)
{
    std::string kind;
    for (char c : name)
        if (!std::isdigit(static_cast<unsigned char>(c))) kind.push_back(c);
    return kind;
}

zrf::ref<zrf::XmlDocument> sweepParse(std::string const& text)
{
    zrf::ref<zrf::XmlDocument> document = zrf::XmlDocument::create();
    if (text.empty()) return zrf::ref<zrf::XmlDocument>();
    zrf::Array<unsigned char> bytes(reinterpret_cast<unsigned char const*>(text.data()), text.size());
    if (!document->setFromRawData(bytes) || !document->getRootElement(zrf::String())) return zrf::ref<zrf::XmlDocument>();
    return document;
}

std::string sweepText(zrf::XmlDocument const& document)
{
    zrf::Array<unsigned char> bytes;
    document.getAsRawData(&bytes);
    return std::string(reinterpret_cast<char const*>(bytes.ptr()), bytes.size());
}

// Calls visit(element, path, ordinal) for every element of the document, in document order.
void sweepWalk(zrf::XmlElement* root, std::function<void(zrf::XmlElement*, std::string const&, int)> const& visit)
{
    std::map<std::string, int> ordinals;
    std::function<void(zrf::XmlElement*, std::string const&)> walk = [&](zrf::XmlElement* element, std::string const& parent) {
        std::string const path = parent.empty() ? element->name().toUtf8String() : parent + "/" + element->name().toUtf8String();
        visit(element, path, ordinals[path]++);
        for (zrf::XmlElement* child = element->firstChildElement(); child; child = child->nextSiblingElement()) walk(child, path);
    };
    walk(root, std::string());
}

// Appends the value as the text of an attribute or an element holds it: the runs without a character to escape
// whole, so that a value of megabytes is not taken a character at a time.
void sweepAppendEscaped(std::string* text, std::string const& value)
{
    static char const kEscaped[] = "&<>\"\n";
    size_t at = 0;
    for (size_t place = value.find_first_of(kEscaped); place != std::string::npos; place = value.find_first_of(kEscaped, at))
    {
        text->append(value, at, place - at);
        switch (value[place])
        {
        case '&': *text += "&amp;"; break;
        case '<': *text += "&lt;"; break;
        case '>': *text += "&gt;"; break;
        case '"': *text += "&quot;"; break;
        default: *text += "&#x0A;"; break;
        }
        at = place + 1;
    }
    text->append(value, at, std::string::npos);
}

// The container with the fields of each entry set, each to the value that value(field) gives.
std::vector<unsigned char> sweepSet(std::vector<unsigned char> const& container, std::vector<SweepField> const& fields,
                                    std::function<std::string(SweepField const&, zrf::XmlElement const&)> const& value)
{
    std::map<std::string, std::vector<SweepField const*>> byEntry;
    for (SweepField const& field : fields) byEntry[field.entry].push_back(&field);
    std::vector<unsigned char> bytes = container;
    for (auto const& [entry, entryFields] : byEntry)
    {
        zrf::ref<zrf::XmlDocument> document = sweepParse(ContainerEntryText(bytes, entry));
        if (document.isNull()) return {};
        // Each field's place holds the token and its number; the values follow the numbers.
        std::vector<std::string> values;
        std::set<SweepField const*> found;
        sweepWalk(document->getRootElement(zrf::String()), [&](zrf::XmlElement* element, std::string const& path, int ordinal) {
            for (SweepField const* field : entryFields)
            {
                if (field->path != path || field->ordinal != ordinal) continue;
                zrf::String const token = zrf::String(kSweepToken) + zrf::String(static_cast<int>(values.size())) + zrf::String("Z");
                values.push_back(value(*field, *element));
                if (field->attribute.empty())
                    element->setValueText(token);
                else
                    element->setAttributeString(zrf::String::fromUtf8(field->attribute), token);
                found.insert(field);
            }
        });
        if (found.size() != entryFields.size()) return {};
        std::string const written = sweepText(*document);
        std::string text;
        size_t valueBytes = 0;
        for (std::string const& v : values) valueBytes += v.size() + v.size() / 8;
        text.reserve(written.size() + valueBytes);
        std::string const token(kSweepToken);
        size_t at = 0;
        size_t replaced = 0;
        for (size_t place = written.find(token); place != std::string::npos; place = written.find(token, at))
        {
            size_t const number = place + token.size();
            size_t const end = written.find('Z', number);
            if (end == std::string::npos) return {};
            size_t const index = std::strtoul(written.substr(number, end - number).c_str(), nullptr, 10);
            if (index >= values.size()) return {};
            text.append(written, at, place - at);
            sweepAppendEscaped(&text, values[index]);
            at = end + 1;
            ++replaced;
        }
        text.append(written, at, std::string::npos);
        if (replaced != values.size()) return {};
        bytes = ContainerWithEntryText(bytes, entry, text);
        if (bytes.empty()) return {};
    }
    return bytes;
}

} // namespace

std::string SweepField::Label() const
{
    return kind + " " + path + (attribute.empty() ? std::string("#text") : "@" + attribute);
}

bool SweepField::HoldsNumbers() const
{
    bool digit = false;
    for (char c : written)
    {
        if (std::isdigit(static_cast<unsigned char>(c)))
            digit = true;
        else if (!std::strchr(" \t\r\n+-.eE", c))
            return false;
    }
    return digit;
}

std::vector<SweepField> SweepFields(std::vector<unsigned char> const& container)
{
    std::vector<SweepField> fields;
    std::set<std::string> seen;
    for (std::string const& entry : ContainerEntryNames(container))
    {
        if (!sweepIsXml(entry)) continue;
        zrf::ref<zrf::XmlDocument> document = sweepParse(ContainerEntryText(container, entry));
        if (document.isNull()) continue;
        std::string const kind = sweepKind(entry);
        sweepWalk(document->getRootElement(zrf::String()), [&](zrf::XmlElement* element, std::string const& path, int ordinal) {
            auto add = [&](std::string const& attribute) {
                SweepField field{kind, entry, path, ordinal, attribute,
                                 attribute.empty() ? element->valueText().toUtf8String()
                                                   : element->getAttributeString(zrf::String::fromUtf8(attribute), zrf::String()).toUtf8String()};
                if (seen.insert(field.Label()).second) fields.push_back(field);
            };
            std::vector<zrf::String> names, values;
            element->getAttributes(&names, &values);
            for (zrf::String const& name : names) add(name.toUtf8String());
            // An element without elements holds a text where it has one, or where it has nothing else (an empty
            // list is written as an element without text).
            if (!element->firstChildElement() && (!element->valueText().isEmpty() || names.empty())) add(std::string());
        });
    }
    return fields;
}

namespace {

constexpr size_t kSweepTextBytes = size_t(8) << 20;
constexpr int kSweepTextLines = 2048;
constexpr size_t kSweepArrayEntries = 1000000;

std::string sweepArray(size_t numEntries)
{
    std::string array;
    array.reserve(2 * numEntries);
    for (size_t i = 0; i < numEntries; ++i) array += i ? " 1" : "1";
    return array;
}

} // namespace

std::string SweepValueWithin(size_t index, size_t mostBytes)
{
    SweepValue const& value = SweepValues()[index];
    if (value.text.size() <= mostBytes) return value.text;
    if (index == SWEEP_LONG_TEXT) return SweepText(mostBytes, mostBytes >= 2 * kSweepTextLines ? kSweepTextLines : static_cast<int>(mostBytes / 2));
    if (index == SWEEP_LONG_ARRAY) return sweepArray(std::max<size_t>(1, (mostBytes + 1) / 2));
    return value.text;
}

std::vector<SweepValue> const& SweepValues()
{
    static std::vector<SweepValue> const values = [] {
        std::string const array = sweepArray(kSweepArrayEntries);
        std::vector<std::string> const texts = {SweepText(kSweepTextBytes, kSweepTextLines), array, "-1", "0", "2147483647", "2147483648",
                                                "5e-324", "1e308", "nan", "inf"};
        std::vector<SweepValue> made;
        for (size_t i = 0; i < kNumSweepValues; ++i) made.push_back({kSweepValueNames[i], texts[i]});
        return made;
    }();
    return values;
}

std::string SweepText(size_t numBytes, int numLines)
{
    std::string text(numBytes, 'x');
    for (size_t i = 0; i < numBytes; ++i) text[i] = static_cast<char>('a' + i % 26);
    size_t const line = numLines > 1 ? numBytes / static_cast<size_t>(numLines) : 0;
    for (int i = 1; line > 0 && i < numLines; ++i) text[static_cast<size_t>(i) * line - 1] = '\n';
    return text;
}

std::vector<unsigned char> SweepContainer(std::vector<unsigned char> const& container, std::vector<SweepField> const& fields,
                                          std::string const& value)
{
    return sweepSet(container, fields, [&value](SweepField const&, zrf::XmlElement const&) { return value; });
}

std::vector<unsigned char> SweepRewritten(std::vector<unsigned char> const& container, std::vector<SweepField> const& fields)
{
    return sweepSet(container, fields, [](SweepField const& field, zrf::XmlElement const& element) {
        return field.attribute.empty() ? element.valueText().toUtf8String()
                                       : element.getAttributeString(zrf::String::fromUtf8(field.attribute), zrf::String()).toUtf8String();
    });
}

std::vector<std::vector<SweepField>> SweepGroups(std::vector<SweepField> const& fields, size_t valueBytes, size_t mostBytes)
{
    std::vector<std::vector<SweepField>> groups;
    size_t bytes = 0;
    for (SweepField const& field : fields)
    {
        if (groups.empty() || groups.back().back().kind != field.kind || bytes + valueBytes > mostBytes)
        {
            groups.emplace_back();
            bytes = 0;
        }
        groups.back().push_back(field);
        bytes += valueBytes;
    }
    return groups;
}

std::string KeepSweepFile(std::string const& name, std::vector<unsigned char> const& bytes)
{
    char const* folder = std::getenv("ORV_SWEEP_OUTPUT_DIR");
    if (!folder || !*folder) return std::string();
    std::string const path = std::string(folder) + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<char const*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return out ? path : std::string();
}

std::string SweepFileName(std::string const& text)
{
    std::string name;
    for (char c : text) name.push_back(std::isalnum(static_cast<unsigned char>(c)) ? c : '-');
    return name;
}

} // namespace xqfxtest
