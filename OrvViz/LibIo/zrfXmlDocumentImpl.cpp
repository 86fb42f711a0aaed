/*
 * Keeps a TinyXML document behind the framework's interface and moves it to and from files and
 * byte arrays. Both loading paths bring the text into one padded string, check its nesting, parse
 * it into a temporary document and only then build a new root here from the parsed one. A load
 * that fails on the way therefore leaves the nodes already held untouched. Loading and saving
 * empty the stored error text first, and failures go through one helper that stores and logs the
 * reason.
 */
#include "LibIo/zrfXmlDocumentImpl.h"

#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfLogger.h"
#include "LibIo/zrfFile.h"
#include "LibIo/zrfXmlElementImpl.h"
#include "LibIo/zrfXmlNestingCheck.h"

#include <fstream>
#include <string>

namespace zrf {

const char* const XmlDocumentImpl::NAMESPACE_URI = "urn:orv:zrf:xml";

namespace {

const int kMaxElementDepth = 256;

// TinyXML steps over a whole UTF-8 sequence by its lead byte, also when the text ends inside it: NULs
// after the text keep such a step within the buffer, where the next read meets a NUL.
const size_t kXmlTextPadding = 3;

// Call this last, once the text has its final length: the NULs count in size(), while readers of
// c_str() stop at the first of them.
void padXmlText(std::string* text)
{
    text->append(kXmlTextPadding, '\0');
}

} // namespace

ref<XmlDocument> XmlDocument::create()
{
    TiXmlBase::SetCondenseWhiteSpace(false);
    return ref<XmlDocument>(new XmlDocumentImpl);
}

void XmlDocument::preserveWhiteSpace(bool preserve)
{
    TiXmlBase::SetCondenseWhiteSpace(!preserve);
}

int XmlDocument::maxElementDepth()
{
    return kMaxElementDepth;
}

XmlDocumentImpl::XmlDocumentImpl()
{
    setDeclaration(String("1.0"), String("UTF-8"), String("yes"));
}

XmlDocumentImpl::~XmlDocumentImpl() = default;

// Overwrites the declaration in place when it is the first node. Otherwise the new one goes to the
// end, which is the front only while the document is empty, as it is in the constructor.
void XmlDocumentImpl::setDeclaration(const String& version, const String& encoding, const String& standalone)
{
    TiXmlDeclaration declaration(version.toUtf8String(), encoding.toUtf8String(), standalone.toUtf8String());
    TiXmlNode* first = FirstChild();
    if (first && first->ToDeclaration())
    {
        *first->ToDeclaration() = declaration;
        return;
    }
    LinkEndChild(new TiXmlDeclaration(declaration));
}

void XmlDocumentImpl::clear()
{
    Clear();
}

bool XmlDocumentImpl::error() const
{
    return Error();
}

XmlElement* XmlDocumentImpl::createRootElement(const String& name, int id, const String& namespaceText)
{
    XmlElementImpl* root = new XmlElementImpl(name.toUtf8String());
    if (!namespaceText.isEmpty()) root->setAttributeString(String("xmlns"), namespaceText);
    if (id >= 0) root->setAttributeInt(String("ID"), id);
    // From here the document owns the element; the returned pointer is good until clear() or the
    // document's destruction.
    LinkEndChild(root);
    return root;
}

XmlElement* XmlDocumentImpl::getRootElement(const String& name)
{
    // RootElement() skips the declaration and gives the first element only, so a later top-level
    // element is not found even when its name matches.
    XmlElementImpl* root = XmlElementImpl::fromTiXml(RootElement());
    if (!root) return nullptr;
    if (!name.isEmpty() && root->name() != name) return nullptr;
    return root;
}

const XmlElement* XmlDocumentImpl::getRootElement(const String& name) const
{
    const XmlElementImpl* root = XmlElementImpl::fromTiXml(RootElement());
    if (!root) return nullptr;
    if (!name.isEmpty() && root->name() != name) return nullptr;
    return root;
}

// Returns false in every case so that a caller can log, store the reason and leave in one
// statement.
bool XmlDocumentImpl::fail(const String& message)
{
    m_errorText = message;
    ZRF_LOG_ERROR(LogManager::instance()->logger(String("orv.zrf")), message);
    return false;
}

bool XmlDocumentImpl::parseText(const std::string& text, const String& source, TiXmlDocument* parsed)
{
    // This has to come before Parse(): TinyXML descends into child elements by recursion, so very
    // deep nesting could exhaust the stack before any error is reported.
    if (!XmlNestingCheck::isWithinDepth(text.c_str(), kMaxElementDepth))
    {
        return fail(String("Cannot read XML %1: elements nest deeper than %2 levels").arg(source).arg(kMaxElementDepth));
    }

    parsed->Parse(text.c_str(), nullptr, TIXML_DEFAULT_ENCODING);

    if (parsed->Error())
    {
        String message = String("Cannot read XML %1: %2").arg(source).arg(String(parsed->ErrorDesc()));
        // Rows count from 1; an error without a known position gives no positive row, and the
        // message then omits it.
        if (parsed->ErrorRow() > 0) message += String(" (line %1, column %2)").arg(parsed->ErrorRow()).arg(parsed->ErrorCol());
        return fail(message);
    }
    return true;
}

bool XmlDocumentImpl::loadFile(const String& fileName)
{
    m_errorText = String();
    const String source = String("file '") + fileName + "'";

    FILE* file = File::fopen(fileName, String("rb"));
    if (!file) return fail(String("Cannot open XML file '%1'").arg(fileName));

    // The nesting check and the parser read the same text, taken once from the file.
    std::string text;
    char buffer[65536];
    size_t count = 0;
    while ((count = fread(buffer, 1, sizeof(buffer), file)) > 0) text.append(buffer, count);
    // fread() returns 0 at the end of the file and on an error alike; ferror() tells them apart
    // and must be asked before the stream is closed.
    const bool readFailed = ferror(file) != 0;
    fclose(file);
    if (readFailed) return fail(String("Cannot read XML file '%1'").arg(fileName));

    // Line ends as a file load gives them to the parser: CR LF and a lone CR become LF.
    std::string::size_type out = 0;
    // Compacts in place, which works because out never runs ahead of in. The five characters a,
    // CR, LF, CR, b become a, LF, LF, b: the LF after the first CR is skipped, the lone CR is
    // replaced, and out ends at 4.
    for (std::string::size_type in = 0; in < text.size(); ++in)
    {
        if (text[in] == '\r')
        {
            text[out++] = '\n';
            if (in + 1 < text.size() && text[in + 1] == '\n') ++in;
        }
        else
        {
            text[out++] = text[in];
        }
    }
    text.resize(out);
    padXmlText(&text);

    TiXmlDocument parsed;
    if (!parseText(text, source, &parsed)) return false;

    if (!setFromTiXmlDoc(parsed)) return fail(String("Cannot read XML %1: the document holds no element").arg(source));
    return true;
}

bool XmlDocumentImpl::saveFile(const String& fileName)
{
    m_errorText = String();
    FILE* file = File::fopen(fileName, String("w"));
    if (!file) return fail(String("Cannot open file '%1' for writing").arg(fileName));

    const bool written = SaveFile(file);
    // Closing writes out what is still buffered, so a full disk may show only here. It runs even
    // after a failed write, so the file is not left open.
    const bool closed = fclose(file) == 0;
    if (!written || !closed) return fail(String("Cannot write XML file '%1'").arg(fileName));
    return true;
}

bool XmlDocumentImpl::saveCompactFile(const String& fileName)
{
    m_errorText = String();
    std::ofstream stream(fileName.toUtf8String(), std::ios::out | std::ios::trunc | std::ios::binary);
    if (!stream.is_open()) return fail(String("Cannot open file '%1' for writing").arg(fileName));

    stream << static_cast<const TiXmlDocument&>(*this);
    stream.flush();
    stream.close();
    // Checked after close() because a failure in writing, flushing or closing stays set on the
    // stream, so one test covers them all.
    if (stream.fail()) return fail(String("Cannot write XML file '%1'").arg(fileName));
    return true;
}

bool XmlDocumentImpl::setFromRawData(const Array<unsigned char>& bytes)
{
    m_errorText = String();
    const size_t size = bytes.size();
    if (size == 0)
    {
        clear();
        return true;
    }

    // A terminating NUL is not part of the text; every other byte is.
    const char* data = reinterpret_cast<const char*>(bytes.ptr());
    // Only one NUL is dropped, and size is at least 1 here. A single NUL byte gives length 0 yet
    // still goes to parseText() instead of emptying the document.
    const size_t length = data[size - 1] == '\0' ? size - 1 : size;
    std::string text;
    text.reserve(length + kXmlTextPadding); // room for the padding: a long text is not copied again to grow
    text.assign(data, length);
    padXmlText(&text);

    const String source("data");
    TiXmlDocument parsed;
    if (!parseText(text, source, &parsed)) return false;
    if (!setFromTiXmlDoc(parsed)) return fail(String("Cannot read XML data: the document holds no element"));
    return true;
}

void XmlDocumentImpl::getAsRawData(Array<unsigned char>* bytes) const
{
    if (!bytes) return;

    TiXmlPrinter printer;
    printer.SetIndent("\t");
    printer.SetLineBreak("\n");
    Accept(&printer);

    if (printer.Size() == 0)
    {
        bytes->clear();
        return;
    }
    bytes->assign(reinterpret_cast<const unsigned char*>(printer.CStr()), printer.Size());
}

String XmlDocumentImpl::errorText() const
{
    return m_errorText;
}

// Takes over the root element alone; the parsed declaration and anything else at top level stay
// behind. The new root is appended, so after a second load without clear() getRootElement() still
// looks at the earlier one.
bool XmlDocumentImpl::setFromTiXmlDoc(TiXmlDocument& parsed)
{
    TiXmlElement* sourceRoot = parsed.RootElement();
    if (!sourceRoot) return false;

    XmlElementImpl* root = static_cast<XmlElementImpl*>(createRootElement(String::fromUtf8(sourceRoot->ValueStr()), -1, String(NAMESPACE_URI)));
    root->takeAttributesAndText(*sourceRoot);
    // The loop steps on from element after handing it over, so takeElementChild() must leave it
    // linked among its siblings. The root uses one of the 256 levels, which leaves 255 for each
    // child's subtree.
    for (TiXmlElement* element = sourceRoot->FirstChildElement(); element; element = element->NextSiblingElement())
    {
        // The text passed the nesting check, so the depth limit only guards against misuse.
        if (!root->takeElementChild(*element, kMaxElementDepth - 1)) break;
    }
    return true;
}

} // namespace zrf
