/*
 * Builds variants of a zip container in which chosen XML attributes and element texts, or whole
 * entries, hold other values, and records what an XML reader asks for. SweepFields walks the XML
 * entries and yields the places, SweepGroups packs them, and a SweepMaker writes the container
 * again with values in those places. Rewriting takes two passes: a document is serialised with
 * short tokens in the places, then escaped values replace the tokens while the zip is laid out, so
 * a value of megabytes does not pass through the XML writer. A maker returns its containers by
 * reference to one buffer, which its next container overwrites. SweepReads installs an observer
 * for its lifetime and compares the reads it saw with what a container holds, using the same named
 * paths that the walk produces.
 */
#include "LibUnstructXQFx/Tests/XQFxAttributeSweep.h"

#include "LibCore/zrfArray.h"
#include "LibCore/zrfString.h"
#include "LibIo/zrfXmlDocument.h"
#include "LibIo/zrfXmlAttributeUtf8.h"
#include "LibIo/zrfXmlElement.h"
#include "LibIo/zrfXmlReadObserver.h"
#include "LibUnstructXQFx/Tests/XQFxContainerVariants.h"
#include "LibUnstructXQFx/Tests/XQFxZipCraft.h"

#include <tinyxml.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <deque>
#include <map>
#include <mutex>
#include <set>

namespace xqfxtest {

namespace {

// What a field's place holds, with the field's number and a "Z", while its document is written again; the value
// takes its place in the text.
constexpr char kSweepToken[] = "Sweep0Value0Token";

// The match respects letter case and wants at least one character before the suffix: "a.xml"
// passes, ".xml" and "a.XML" do not.
bool sweepIsXml(std::string const& name)
{
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".xml") == 0;
}

// Dropping the digits gives numbered siblings one kind: "part3.xml" and "part12.xml" both become
// "part.xml", so SweepFields treats their like places as one. Digits in folder names go too.
std::string sweepKind(std::string const& name)
{
    std::string kind;
    for (char c : name)
        if (!std::isdigit(static_cast<unsigned char>(c))) kind.push_back(c);
    return kind;
}

// Null stands for an empty text, a text that does not parse and a document without a root, so
// callers need one test before they walk from the root.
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

// The elements that the reader tells apart by a name they carry, and the attribute that holds it.
struct SweepNaming
{
    char const* element;
    char const* attribute;
};
// Tags outside this table contribute their bare name to a named path, so siblings with such a tag
// share one path and their fields share one label.
constexpr SweepNaming kSweepNamings[] = {{"PropertySet", "classType"}, {"KeyValue", "key"}, {"XQPropertyGroupAPI", "XQClassType"}, {"Property", "ID"}};

// The element's name, with the name it carries in brackets where it is an element of kSweepNamings.
std::string sweepNamedComponent(TiXmlElement const& element)
{
    std::string component = element.ValueStr();
    for (SweepNaming const& naming : kSweepNamings)
    {
        if (component != naming.element) continue;
        // A Property whose ID is 7 becomes "Property[7]"; without the attribute the tag stays
        // bare.
        if (std::string const* name = element.Attribute(std::string(naming.attribute))) component += "[" + *name + "]";
        break;
    }
    return component;
}

// The named path of the element: the named components from its document's root to it.
std::string sweepNamedPath(TiXmlElement const& element)
{
    std::string path = sweepNamedComponent(element);
    // The root's parent is the document node, whose ToElement() is null, and that ends the climb.
    for (TiXmlNode const* node = element.Parent(); node && node->ToElement(); node = node->Parent())
        path = sweepNamedComponent(*node->ToElement()) + "/" + path;
    return path;
}

// Calls visit(element, path, ordinal, named) for every element of the document, in document order: its path of
// element names, which of the document's elements of that path it is, and its named path.
void sweepWalk(zrf::XmlElement* root, std::function<void(zrf::XmlElement*, std::string const&, int, std::string const&)> const& visit)
{
    // Counts run per plain path over the whole document, not per parent: when two A elements under
    // R hold one B each, the second B is "R/A/B" with ordinal 1. SweepFields and Written both
    // count through this walk, which is what lets a field taken from one parse be found again in
    // another.
    std::map<std::string, int> ordinals;
    // A std::function because the lambda has to call itself by name. The recursion goes as deep as
    // the elements are nested.
    std::function<void(zrf::XmlElement*, std::string const&, std::string const&)> walk = [&](zrf::XmlElement* element, std::string const& parent,
                                                                                          std::string const& parentNamed) {
        // Both names are copied before visit runs, so a visitor that overwrites a naming attribute
        // such as "key" leaves the paths of the element's children unchanged.
        std::string const name = zrf::xmlParsedElement(*element)->ValueStr();
        std::string const component = sweepNamedComponent(*zrf::xmlParsedElement(*element));
        std::string const path = parent.empty() ? name : parent + "/" + name;
        std::string const named = parentNamed.empty() ? component : parentNamed + "/" + component;
        visit(element, path, ordinals[path]++, named);
        for (zrf::XmlElement* child = element->firstChildElement(); child; child = child->nextSiblingElement()) walk(child, path, named);
    };
    walk(root, std::string(), std::string());
}

// Appends the value as the text of an attribute or an element holds it: the runs without a character to escape
// whole, so that a value of megabytes is not taken a character at a time.
void sweepAppendEscaped(std::string* text, std::string const& value)
{
    // The line feed is on the list because an XML parser turns a literal one inside an attribute
    // into a space; as a character reference it survives. "a<b" goes out as the run "a", then
    // "&lt;", then the run "b".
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
    // The rest after the last escaped character, which is the whole value when there was none. An
    // offset equal to the size is allowed here and appends nothing.
    text->append(value, at, std::string::npos);
}

// Offsets in a local and a central record.
constexpr size_t kSweepLocalCrc = 14;
constexpr size_t kSweepLocalCompressedSize = 18;
constexpr size_t kSweepLocalSize = 22;
// Unlike the offsets around them, the Header and EndRecord constants are lengths of the fixed
// parts without names, and serve Make's estimate of the buffer size.
constexpr size_t kSweepLocalHeader = 30;
constexpr size_t kSweepCentralOffset = 42;
constexpr size_t kSweepCentralHeader = 46;
constexpr size_t kSweepEndRecord = 22;

} // namespace

// The entries and names vectors run in parallel: the same index means the same zip entry, and
// indexOf leads from a name to that index. The constructor refuses a container for which the two
// differ in length.
struct SweepMaker::Private
{
    // A document written again: its text with the values' places marked, and the escaped value of each place.
    struct Document
    {
        std::string written;
        // Not owned. The strings must live until AppendText has copied them: Container points at
        // the escaped member, Rewritten at strings in a local deque.
        std::vector<std::string const*> values;
    };

    // A copy, so that entry texts can still be read on demand after the caller's vector is gone.
    std::vector<unsigned char> container;
    std::vector<RawZipEntry> entries;
    std::vector<std::string> names;
    // Where a name occurs twice, the first entry keeps it, as emplace does not overwrite.
    std::map<std::string, size_t> indexOf;
    // The entries' texts, read once each when a field first asks for them.
    std::map<size_t, std::string> texts;
    // The last value taken and its escaped text.
    std::string value;
    std::string escaped;
    bool escapedKnown = false;
    // The containers made and their directories, in buffers kept for the next.
    std::vector<unsigned char> bytes;
    // Central records gather here while entries go to bytes, since the directory has to follow the
    // last entry.
    std::vector<unsigned char> directory;

    // Adding to a std::map leaves its other elements where they are, so a returned reference stays
    // valid while further texts are read.
    std::string const& Text(size_t index)
    {
        auto found = texts.find(index);
        if (found == texts.end()) found = texts.emplace(index, ContainerEntryText(container, names[index])).first;
        return found->second;
    }

    // The document of the entry with the fields set, each to what value(field, element) gives (escaped); false
    // when a field is not found.
    bool Written(size_t index, std::vector<SweepField const*> const& fields,
                 std::function<std::string const*(SweepField const&, zrf::XmlElement const&)> const& value, Document* document)
    {
        // Parsed afresh on each call because the tokens are set into the document; the cached text
        // stays as the container has it.
        zrf::ref<zrf::XmlDocument> parsed = sweepParse(Text(index));
        if (parsed.isNull()) return false;
        // Each field's place holds the token and its number; the values follow the numbers.
        std::set<SweepField const*> found;
        sweepWalk(parsed->getRootElement(zrf::String()), [&](zrf::XmlElement* element, std::string const& path, int ordinal, std::string const&) {
            for (SweepField const* field : fields)
            {
                // The named path plays no part in the match. Plain path and ordinal together pick
                // exactly one element of the document.
                if (field->path != path || field->ordinal != ordinal) continue;
                // The third value of a document gets the token followed by "2Z". The closing Z
                // ends the number, so digits that follow in the text cannot run into it.
                zrf::String const token = zrf::String(kSweepToken) + zrf::String(static_cast<int>(document->values.size())) + zrf::String("Z");
                // The value has to be asked for before the token is set, because Rewritten's
                // callback reads the current text from this element.
                document->values.push_back(value(*field, *element));
                if (field->attribute.empty())
                    element->setValueText(token);
                else
                    element->setAttributeString(zrf::String::fromUtf8(field->attribute), token);
                found.insert(field);
            }
        });
        // The test is on elements, not attributes: a field naming an attribute that its element
        // lacks still counts as found, which the fields of SweepInert rely on. A path or ordinal
        // without an element fails the whole document.
        if (found.size() != fields.size()) return false;
        document->written = sweepText(*parsed);
        return true;
    }

    // Appends the document's text with the values in their places; false when its marks do not match them.
    bool AppendText(Document const& document)
    {
        // Values are looked up by the number in the mark, so the order in which the writer puts
        // out attributes does not matter.
        std::string const token(kSweepToken);
        std::string const& written = document.written;
        size_t at = 0;
        size_t replaced = 0;
        for (size_t place = written.find(token); place != std::string::npos; place = written.find(token, at))
        {
            // The token has 17 characters. For a mark with number 3 at place 100, number is 117,
            // end is 118, and copying goes on from 119.
            size_t const number = place + token.size();
            size_t const end = written.find('Z', number);
            if (end == std::string::npos) return false;
            size_t const index = std::strtoul(written.substr(number, end - number).c_str(), nullptr, 10);
            if (index >= document.values.size()) return false;
            bytes.insert(bytes.end(), written.begin() + static_cast<std::ptrdiff_t>(at), written.begin() + static_cast<std::ptrdiff_t>(place));
            std::string const& value = *document.values[index];
            bytes.insert(bytes.end(), value.begin(), value.end());
            at = end + 1;
            ++replaced;
        }
        bytes.insert(bytes.end(), written.begin() + static_cast<std::ptrdiff_t>(at), written.end());
        // Fewer replacements than values means that a mark was lost, for example when one place
        // was listed twice and the second token overwrote the first.
        return replaced == document.values.size();
    }

    // Lays the container out into bytes: the entries of the fields as stored entries of their documents written
    // again, the others as they are; false (bytes empty) when a field is not found.
    bool Make(std::vector<SweepField> const& fields, std::function<std::string const*(SweepField const&, zrf::XmlElement const&)> const& value,
              std::vector<SweepEntryText> const& replaced = {})
    {
        // Clearing keeps the capacity, so containers of similar size made one after another reuse
        // the same memory.
        bytes.clear();
        directory.clear();
        // Grouped by entry so that a document is parsed and written once, however many of its
        // fields are set.
        std::map<size_t, std::vector<SweepField const*>> byEntry;
        for (SweepField const& field : fields)
        {
            auto const index = indexOf.find(field.entry);
            if (index == indexOf.end()) return false;
            byEntry[index->second].push_back(&field);
        }
        std::map<size_t, Document> documents;
        for (auto const& [index, entryFields] : byEntry)
            if (!Written(index, entryFields, value, &documents[index])) return false;
        // An entry replaced whole is a document without places.
        for (SweepEntryText const& entry : replaced)
        {
            auto const index = indexOf.find(entry.first);
            // An entry is either swept by fields or replaced whole, and replaced once at most; a
            // second claim on it fails the container.
            if (index == indexOf.end() || documents.count(index->second)) return false;
            // Without values, a text that happens to contain kSweepToken makes AppendText return
            // false, since no number can be below zero values.
            documents[index->second].written = entry.second;
        }
        // Sizes the buffer up front so that large values do not make it grow by repeated copying.
        // The sum is slightly high, as the tokens in the written texts are counted along with the
        // values that replace them. A name counts twice, once in the local header and once in the
        // directory.
        size_t total = kSweepEndRecord;
        for (auto const& [index, document] : documents)
        {
            total += kSweepLocalHeader + kSweepCentralHeader + 2 * names[index].size() + document.written.size();
            for (std::string const* v : document.values) total += v->size();
        }
        for (size_t i = 0; i < entries.size(); ++i)
            if (!documents.count(i)) total += entries[i].local.size() + entries[i].central.size();
        bytes.reserve(total);
        for (size_t i = 0; i < entries.size(); ++i)
        {
            size_t const offset = bytes.size();
            auto const document = documents.find(i);
            if (document == documents.end())
            {
                bytes.insert(bytes.end(), entries[i].local.begin(), entries[i].local.end());
                size_t const central = directory.size();
                directory.insert(directory.end(), entries[i].central.begin(), entries[i].central.end());
                // The local record is copied unchanged, but its position moves when an entry
                // before it has grown or shrunk, so the copied central record needs the new
                // offset.
                ZipPatch32(&directory, central + kSweepCentralOffset, static_cast<uint32_t>(offset));
                continue;
            }
            // A stored entry: its sizes and checksum are known once its text is laid out.
            std::string const& name = names[i];
            // The local header in zip order. Method 0 means stored, so the text goes in without
            // compression and both sizes are equal. Checksum and sizes start as zeros that are
            // patched below; the positions kSweepLocalCrc and following count from this signature.
            ZipPut32(&bytes, 0x04034b50);
            ZipPut16(&bytes, 20);
            ZipPut16(&bytes, 0);
            ZipPut16(&bytes, 0);
            ZipPut32(&bytes, 0);
            ZipPut32(&bytes, 0);
            ZipPut32(&bytes, 0);
            ZipPut32(&bytes, 0);
            ZipPut16(&bytes, static_cast<uint32_t>(name.size()));
            ZipPut16(&bytes, 0);
            bytes.insert(bytes.end(), name.begin(), name.end());
            size_t const textAt = bytes.size();
            // On failure bytes already holds earlier entries and this header. The callers of Make
            // clear the buffer when it returns false.
            if (!AppendText(document->second)) return false;
            size_t const length = bytes.size() - textAt;
            // In a zip size field 0xffffffff refers to a ZIP64 record, so a text of that length or
            // more is refused. The limit also keeps the casts to 32 bits below exact.
            if (length >= 0xffffffffu) return false;
            // Taken over the bytes as laid out: for a stored entry these are also the uncompressed
            // bytes that the zip checksum covers.
            uint32_t const crc = static_cast<uint32_t>(crc32(0L, bytes.data() + textAt, static_cast<uInt>(length)));
            ZipPatch32(&bytes, offset + kSweepLocalCrc, crc);
            ZipPatch32(&bytes, offset + kSweepLocalCompressedSize, static_cast<uint32_t>(length));
            ZipPatch32(&bytes, offset + kSweepLocalSize, static_cast<uint32_t>(length));
            // The central record repeats the checksum and sizes patched into the local header;
            // readers may go by either, so the two have to agree.
            ZipPut32(&directory, 0x02014b50);
            ZipPut16(&directory, 45);
            ZipPut16(&directory, 45);
            ZipPut16(&directory, 0);
            ZipPut16(&directory, 0);
            ZipPut32(&directory, 0);
            ZipPut32(&directory, crc);
            ZipPut32(&directory, static_cast<uint32_t>(length));
            ZipPut32(&directory, static_cast<uint32_t>(length));
            ZipPut16(&directory, static_cast<uint32_t>(name.size()));
            for (int field = 0; field < 4; ++field) ZipPut16(&directory, 0); // extra, comment, disk, internal
            ZipPut32(&directory, 0);
            ZipPut32(&directory, static_cast<uint32_t>(offset));
            directory.insert(directory.end(), name.begin(), name.end());
        }
        // The end record needs the start of the directory, taken before the central records are
        // appended.
        size_t const directoryAt = bytes.size();
        bytes.insert(bytes.end(), directory.begin(), directory.end());
        uint32_t const count = static_cast<uint32_t>(std::min<size_t>(entries.size(), 0xffff));
        ZipPut32(&bytes, 0x06054b50);
        ZipPut32(&bytes, 0);
        ZipPut16(&bytes, count);
        ZipPut16(&bytes, count);
        ZipPut32(&bytes, static_cast<uint32_t>(directory.size()));
        ZipPut32(&bytes, static_cast<uint32_t>(directoryAt));
        ZipPut16(&bytes, 0);
        return true;
    }
};

SweepMaker::SweepMaker(std::vector<unsigned char> const& container) : d(new Private)
{
    d->entries = SplitZip(container);
    d->names = ContainerEntryNames(container);
    // Entries and names are matched by index, so a differing count makes the maker invalid.
    // indexOf then stays empty and a lookup of any field or entry fails.
    if (d->names.size() != d->entries.size()) d->entries.clear();
    if (d->entries.empty()) return;
    d->container = container;
    for (size_t i = 0; i < d->names.size(); ++i) d->indexOf.emplace(d->names[i], i);
}

SweepMaker::~SweepMaker() = default;

bool SweepMaker::IsValid() const
{
    return !d->entries.empty();
}

// The escaped form of the last value is kept, so one long value swept through many groups is
// escaped once. The result refers to the shared buffer: copy it to keep it past the next call of
// Container, Rewritten or Entries. An empty vector means failure.
std::vector<unsigned char> const& SweepMaker::Container(std::vector<SweepField> const& fields, std::string const& value)
{
    if (!d->escapedKnown || d->value != value)
    {
        d->value = value;
        d->escaped.clear();
        sweepAppendEscaped(&d->escaped, value);
        d->escapedKnown = true;
    }
    // All places point at this one string, so setting many fields does not multiply the value
    // before it is laid out.
    std::string const* escaped = &d->escaped;
    if (!d->Make(fields, [escaped](SweepField const&, zrf::XmlElement const&) { return escaped; })) d->bytes.clear();
    return d->bytes;
}

// Puts the fields' own values back through the same steps as Container: the entries are likewise
// serialised again and stored, and only the values differ.
std::vector<unsigned char> const& SweepMaker::Rewritten(std::vector<SweepField> const& fields)
{
    // A deque, because emplace_back leaves its existing elements in place and the documents keep
    // pointers to them until Make returns. A vector would move the strings as it grows.
    std::deque<std::string> escaped;
    auto const value = [&escaped](SweepField const& field, zrf::XmlElement const& element) {
        escaped.emplace_back();
        sweepAppendEscaped(&escaped.back(),
                           field.attribute.empty() ? element.valueText().toUtf8String()
                                                   : element.getAttributeString(zrf::String::fromUtf8(field.attribute), zrf::String()).toUtf8String());
        return &escaped.back();
    };
    if (!d->Make(fields, value)) d->bytes.clear();
    return d->bytes;
}

std::vector<unsigned char> const& SweepMaker::Entries(std::vector<SweepEntryText> const& entries)
{
    // Without fields there is no place to ask a value for, so the null function is not called.
    if (!d->Make({}, nullptr, entries)) d->bytes.clear();
    return d->bytes;
}

std::string const& SweepMaker::Content(std::string const& entry)
{
    // Static so that the returned reference outlives the call. An unknown entry and an empty one
    // look the same to the caller.
    static std::string const none;
    auto const index = d->indexOf.find(entry);
    return index == d->indexOf.end() ? none : d->Text(index->second);
}

std::string SweepField::Label() const
{
    return kind + " " + (named.empty() ? path : named) + (attribute.empty() ? std::string("#text") : "@" + attribute);
}

// Looks at characters, not at number syntax: "1 2.5 -3e4" passes, and so does "1-2". "nan" fails
// on its first letter, and an empty text or a lone "-" fails for want of a digit.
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

// Returns the first place of each label, in container order and then document order. Repeated
// elements without a distinguishing name, and like places in numbered entries, thus give one
// field. SweepGroups depends on fields of one kind being neighbours to pack them well.
std::vector<SweepField> SweepFields(std::vector<unsigned char> const& container)
{
    std::vector<SweepField> fields;
    std::set<std::string> seen;
    for (std::string const& entry : ContainerEntryNames(container))
    {
        if (!sweepIsXml(entry)) continue;
        zrf::ref<zrf::XmlDocument> document = sweepParse(ContainerEntryText(container, entry));
        // An XML entry that does not parse contributes nothing here, and SweepDataEntries leaves
        // it out as well.
        if (document.isNull()) continue;
        std::string const kind = sweepKind(entry);
        sweepWalk(document->getRootElement(zrf::String()), [&](zrf::XmlElement* element, std::string const& path, int ordinal, std::string const& named) {
            auto add = [&](std::string const& attribute) {
                // The named path is left empty where it equals the plain one; users of the field
                // fall back to path then.
                SweepField field{kind, entry, path, ordinal, attribute,
                                 attribute.empty() ? element->valueText().toUtf8String()
                                                   : element->getAttributeString(zrf::String::fromUtf8(attribute), zrf::String()).toUtf8String(),
                                 named == path ? std::string() : named};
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

// 8388608 bytes, which over 2048 lines makes 4096 bytes a line, line feed included.
constexpr size_t kSweepTextBytes = size_t(8) << 20;
constexpr int kSweepTextLines = 2048;
constexpr size_t kSweepArrayEntries = 1000000;

// Entries are parted by single spaces, so n of them take 2n - 1 bytes: three give "1 1 1", five
// bytes.
std::string sweepArray(size_t numEntries)
{
    std::string array;
    array.reserve(2 * numEntries);
    for (size_t i = 0; i < numEntries; ++i) array += i ? " 1" : "1";
    return array;
}

} // namespace

// Only the long text and the long array can shrink to the limit; the other values are returned
// whole even when they exceed it. The index is not checked and must be below the number of values.
std::string SweepValueWithin(size_t index, size_t mostBytes)
{
    SweepValue const& value = SweepValues()[index];
    if (value.text.size() <= mostBytes) return value.text;
    // From 4096 bytes up the text keeps its 2048 lines. Below that it gets one line for two bytes:
    // a limit of 100 gives 50 lines.
    if (index == SWEEP_LONG_TEXT) return SweepText(mostBytes, mostBytes >= 2 * kSweepTextLines ? kSweepTextLines : static_cast<int>(mostBytes / 2));
    // A limit of 10 gives (10 + 1) / 2 = 5 entries, which take 9 bytes. At least one entry is
    // made, even for a limit of 0.
    if (index == SWEEP_LONG_ARRAY) return sweepArray(std::max<size_t>(1, (mostBytes + 1) / 2));
    return value.text;
}

std::vector<SweepValue> const& SweepValues()
{
    // Built on first use and then shared, since the long texts take megabytes.
    static std::vector<SweepValue> const values = [] {
        std::string const array = sweepArray(kSweepArrayEntries);
        // The order has to match kSweepValueNames and the constants SWEEP_LONG_TEXT and
        // SWEEP_LONG_ARRAY, which index this list, and it needs at least kNumSweepValues texts.
        // 2147483647 and 2147483648 lie on either side of the 32-bit signed limit, 5e-324 is the
        // smallest positive double, and 1e308 fits a double but not a float.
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
    // The last line takes the remainder: 10 bytes in 3 lines give line = 3 and line feeds at 2 and
    // 5, so "ab", "de" and "ghij". With more lines than bytes the division gives 0 and no line
    // feed is set, which keeps the index below from falling under zero.
    size_t const line = numLines > 1 ? numBytes / static_cast<size_t>(numLines) : 0;
    for (int i = 1; line > 0 && i < numLines; ++i) text[static_cast<size_t>(i) * line - 1] = '\n';
    return text;
}

std::vector<unsigned char> SweepContainer(std::vector<unsigned char> const& container, std::vector<SweepField> const& fields,
                                          std::string const& value)
{
    // The maker is a temporary, so its buffer is copied into the result before it goes. For many
    // containers from one source a SweepMaker that is kept saves splitting the zip again.
    return SweepMaker(container).Container(fields, value);
}

std::vector<unsigned char> SweepRewritten(std::vector<unsigned char> const& container, std::vector<SweepField> const& fields)
{
    return SweepMaker(container).Rewritten(fields);
}

// Counts valueBytes for each field, so with 3 and a limit of 10 a group takes three fields, as a
// fourth would reach 12. A value above the limit leaves a field in a group of its own. Fields of
// one kind that are not neighbours end up in different groups.
std::vector<std::vector<SweepField>> SweepGroups(std::vector<SweepField> const& fields, size_t valueBytes, size_t mostBytes)
{
    std::vector<std::vector<SweepField>> groups;
    size_t bytes = 0;
    for (SweepField const& field : fields)
    {
        // The inner back() is valid because a new group receives its first field in the same turn
        // of the loop.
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

std::vector<SweepEntryValue> const& SweepEntryValues()
{
    // The word is the bit pattern put into binary entries, the text the form for text entries.
    // They need not be the same number: 0x7f7fffff is the largest finite float, while its text
    // 1e308 lies beyond a float's range.
    static std::vector<SweepEntryValue> const values = {{"minus_1", 0xffffffffu, "-1"},
                                                        {"zero", 0u, "0"},
                                                        {"int_max", 0x7fffffffu, "2147483647"},
                                                        {"int_min", 0x80000000u, "-2147483648"},
                                                        {"largest_float", 0x7f7fffffu, "1e308"},
                                                        {"infinity", 0x7f800000u, "inf"},
                                                        {"nan", 0x7fc00000u, "nan"}};
    return values;
}

std::vector<std::string> SweepDataEntries(std::vector<unsigned char> const& container)
{
    std::vector<std::string> names;
    for (std::string const& entry : ContainerEntryNames(container))
        if (!sweepIsXml(entry)) names.push_back(entry);
    return names;
}

std::string SweepEntryKind(std::string const& entry)
{
    return sweepKind(entry);
}

namespace {

// The content of the entry with each number of a text entry (".txt" in any letter case, as the reader tells
// them) given by swap(number), its lines kept; empty for an entry of any other kind.
template <class SWAP>
std::string sweepTextNumbers(std::string const& content, std::string const& entry, SWAP swap)
{
    // A name shorter than four characters has no such extension, and the length test keeps substr
    // from starting before the name.
    std::string extension = entry.size() >= 4 ? entry.substr(entry.size() - 4) : std::string();
    for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (extension != ".TXT") return std::string();
    // A number: a run without white space that holds a digit ("UNDEF" stays).
    std::string swept;
    swept.reserve(content.size());
    size_t at = 0;
    while (at < content.size())
    {
        // The last word has no white space after it; the search then gives npos, which min turns
        // into the content's end.
        size_t const end = std::min(content.find_first_of(" \t\r\n", at), content.size());
        if (end == at)
        {
            swept.push_back(content[at++]);
            continue;
        }
        std::string const word = content.substr(at, end - at);
        // One digit is enough, so "x2" is replaced as well: with "-1" the line "1 UNDEF x2"
        // becomes "-1 UNDEF -1".
        bool const number = std::any_of(word.begin(), word.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
        swept += number ? swap(word) : word;
        at = end;
    }
    return swept;
}

} // namespace

std::string SweepEntryContent(std::string const& content, std::string const& entry, SweepEntryValue const& value)
{
    std::string swept = sweepTextNumbers(content, entry, [&value](std::string const&) { return value.text; });
    // An empty result for content that is not empty means that the entry is not a text entry, and
    // the binary form below applies.
    if (!swept.empty() || content.empty()) return swept;
    swept = content;
    // Whole four-byte words are overwritten, lowest byte first, so 0x7f800000 is laid down as 00
    // 00 80 7f. The size stays the same, and a tail of one to three bytes keeps its content: of 10
    // bytes, the last 2 remain.
    for (size_t at = 0; at + 4 <= swept.size(); at += 4)
        for (size_t b = 0; b < 4; ++b) swept[at + b] = static_cast<char>((value.word >> (8 * b)) & 0xffu);
    return swept;
}

// The counterpart of SweepEntryContent that keeps the numbers but matches the growth of the text:
// for the value "2147483647" the number "7" becomes nine spaces and "7". A number at least as long
// as the value gets no padding. Content of other entries, which keep their size anyway, is
// returned unchanged.
std::string SweepEntryInert(std::string const& content, std::string const& entry, SweepEntryValue const& value)
{
    std::string const inert = sweepTextNumbers(content, entry, [&value](std::string const& number) {
        return std::string(value.text.size() > number.size() ? value.text.size() - number.size() : 0, ' ') + number;
    });
    return inert.empty() ? content : inert;
}

// Moves the values to attributes with a new name on the same elements, so the original attributes
// and texts stay as they were while the document takes up the same values. A text field becomes
// the attribute "sweep_inert_text".
std::vector<SweepField> SweepInert(std::vector<SweepField> const& fields)
{
    std::vector<SweepField> inert = fields;
    for (SweepField& field : inert)
    {
        std::string name = field.attribute.empty() ? std::string("text") : field.attribute;
        // A colon would make the part before it a namespace prefix, so "a:b" ends up as
        // "sweep_inert_a_b".
        std::replace(name.begin(), name.end(), ':', '_');
        field.attribute = "sweep_inert_" + name;
    }
    return inert;
}

// Keeps reads as text keys: "path@name" and "path#text" in fields, "path/name" in children.
// Unwritten and UnwrittenElements build the same forms from a container, so a change to one has to
// be made in the others. Being sets, they hold a repeated read once.
struct SweepReads::Private : zrf::XmlReadObserver
{
    void attributeRead(TiXmlElement const& element, std::string const& name) override { Note(sweepNamedPath(element) + "@" + name); }
    void textRead(TiXmlElement const& element) override { Note(sweepNamedPath(element) + "#text"); }
    void childRead(TiXmlElement const& parent, std::string const& name) override { NoteChild(sweepNamedPath(parent) + "/" + name); }

    // The caller builds the key before the call, so the lock covers just the insertion.
    void Note(std::string const& read)
    {
        std::lock_guard<std::mutex> lock(mutex);
        fields.insert(read);
    }
    void NoteChild(std::string const& read)
    {
        std::lock_guard<std::mutex> lock(mutex);
        children.insert(read);
    }

    // Where the container's elements lie, by named path: the first of each.
    struct Place
    {
        std::string kind;
        std::string entry;
        std::string path;
        int ordinal = 0;
        std::string named;
    };
    static void Places(std::vector<unsigned char> const& container, std::map<std::string, Place>* places, std::set<std::string>* children)
    {
        for (std::string const& entry : ContainerEntryNames(container))
        {
            if (!sweepIsXml(entry)) continue;
            zrf::ref<zrf::XmlDocument> document = sweepParse(ContainerEntryText(container, entry));
            if (document.isNull()) continue;
            sweepWalk(document->getRootElement(zrf::String()), [&](zrf::XmlElement* element, std::string const& path, int ordinal, std::string const& named) {
                // emplace keeps the first element of a named path, whose entry and ordinal later
                // stand for the others.
                places->emplace(named, Place{sweepKind(entry), entry, path, ordinal, named});
                // The element as its parent asks for it: by its name alone.
                size_t const slash = named.rfind('/');
                // Only the last component loses its brackets: "Root/PropertySet[a]/Property[7]" is
                // stored as "Root/PropertySet[a]/Property", the form that childRead notes.
                children->insert((slash == std::string::npos ? std::string() : named.substr(0, slash + 1)) + zrf::xmlParsedElement(*element)->ValueStr());
            });
        }
    }

    // Keeps the sweep's own walks of a container out of the record while it lives.
    struct Paused
    {
        // The destructor puts the observer back on whichever way the scope is left.
        explicit Paused(Private* observer) : observer(observer) { zrf::setXmlReadObserver(nullptr); }
        ~Paused() { zrf::setXmlReadObserver(observer); }
        Private* observer;
    };

    // Guards fields and children, which the observer callbacks fill while other threads may ask
    // for the count or the results.
    std::mutex mutex;
    std::set<std::string> fields;
    std::set<std::string> children;
};

SweepReads::SweepReads() : d(new Private)
{
    // The destructor sets no observer instead of an earlier one, so the lifetimes of two
    // SweepReads should not overlap.
    zrf::setXmlReadObserver(d.get());
}

SweepReads::~SweepReads()
{
    // Has to come before d is destroyed, which follows this body; otherwise a later read would
    // call into a freed observer.
    zrf::setXmlReadObserver(nullptr);
}

// Distinct reads of both sorts. The sets are not emptied, so a higher count than before means that
// something new was asked for.
size_t SweepReads::Count() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->fields.size() + d->children.size();
}

std::vector<SweepField> SweepReads::Unwritten(std::vector<unsigned char> const& container) const
{
    // Declared first, so it is destroyed last and the walks below leave no trace in the record.
    Private::Paused const paused(d.get());
    std::set<std::string> read;
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        // Copied under the lock and used without it, so the parsing below does not hold up a
        // thread that notes a read.
        read = d->fields;
    }
    std::set<std::string> written;
    for (SweepField const& field : SweepFields(container))
        written.insert((field.named.empty() ? field.path : field.named) + (field.attribute.empty() ? std::string("#text") : "@" + field.attribute));
    std::map<std::string, Private::Place> places;
    std::set<std::string> children;
    Private::Places(container, &places, &children);
    std::vector<SweepField> unwritten;
    for (std::string const& field : read)
    {
        if (written.count(field)) continue;
        // The last mark is the right one, because names in brackets may contain either character
        // while an XML attribute name cannot: "Property[a#1]@Value" splits at the "@".
        size_t const mark = field.find_last_of("@#");
        // An element that the container does not hold is one of another document than the container's.
        auto const place = places.find(field.substr(0, mark));
        if (place == places.end()) continue;
        Private::Place const& at = place->second;
        // Placed on the first element with that named path, with an empty written value as the
        // container has none. Path and ordinal are filled in, so a SweepMaker can find the element
        // as it does for the fields of SweepFields.
        unwritten.push_back(SweepField{at.kind, at.entry, at.path, at.ordinal, field[mark] == '@' ? field.substr(mark + 1) : std::string(),
                                       std::string(), at.named == at.path ? std::string() : at.named});
    }
    return unwritten;
}

std::vector<std::string> SweepReads::UnwrittenElements(std::vector<unsigned char> const& container) const
{
    Private::Paused const paused(d.get());
    std::set<std::string> read;
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        read = d->children;
    }
    std::map<std::string, Private::Place> places;
    std::set<std::string> children;
    Private::Places(container, &places, &children);
    std::vector<std::string> unwritten;
    for (std::string const& child : read)
    {
        if (children.count(child)) continue;
        size_t const slash = child.rfind('/');
        // The key always has a slash, put there by childRead. A parent that the container lacks
        // belongs to some other document, and its child is passed over.
        auto const parent = places.find(child.substr(0, slash));
        if (parent == places.end()) continue;
        // Given as a text, not as a SweepField, since there is no element in the container that a
        // field could point to.
        unwritten.push_back(parent->second.kind + " " + child);
    }
    return unwritten;
}

// An empty result means that nothing was kept: the variable is unset or empty, or the stream
// failed. The folder has to exist, as opening a file does not create it.
std::string KeepSweepFile(std::string const& name, std::vector<unsigned char> const& bytes)
{
    char const* folder = std::getenv("ORV_SWEEP_OUTPUT_DIR");
    if (!folder || !*folder) return std::string();
    std::string const path = std::string(folder) + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<char const*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return out ? path : std::string();
}

// Slashes, spaces and brackets in a label become dashes, which makes it one path component.
// Different texts can share a name: "a/b" and "a:b" both give "a-b".
std::string SweepFileName(std::string const& text)
{
    std::string name;
    for (char c : text) name.push_back(std::isalnum(static_cast<unsigned char>(c)) ? c : '-');
    return name;
}

} // namespace xqfxtest
