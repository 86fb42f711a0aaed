#pragma once

#include "LibIo/zrfXmlDocument.h"

#include <tinyxml.h>

#include <cstdio>

namespace zrf {

class XmlElementImpl;

// XmlDocument on a TinyXML document: the TinyXML node and the interface are the same object.
// Parsing works in a separate TinyXML document whose tree is then copied into this one.
class XmlDocumentImpl : public XmlDocument, public TiXmlDocument
{
public:
    // A document holding only the declaration.
    XmlDocumentImpl();
    ~XmlDocumentImpl() override;

    XmlDocumentImpl(const XmlDocumentImpl&) = delete;
    XmlDocumentImpl& operator=(const XmlDocumentImpl&) = delete;

    void clear() override;
    bool error() const override;
    XmlElement* createRootElement(const String& name, int id = -1, const String& namespaceText = String()) override;
    XmlElement* getRootElement(const String& name) override;
    const XmlElement* getRootElement(const String& name) const override;
    bool loadFile(const String& fileName) override;
    bool saveFile(const String& fileName) override;
    bool saveCompactFile(const String& fileName) override;
    bool setFromRawData(const Array<unsigned char>& bytes) override;
    void getAsRawData(Array<unsigned char>* bytes) const override;
    String errorText() const override;

    // Replaces the first node when it is a declaration, else appends a new declaration.
    void setDeclaration(const String& version, const String& encoding, const String& standalone);
    // Appends the first top-level element of a parsed document, taking over its values and texts
    // (its root gets "xmlns" with the framework's namespace unless the source sets its own). False,
    // leaving this document unchanged, when the parsed document has no element.
    bool setFromTiXmlDoc(TiXmlDocument& parsed);

    // The "xmlns" written on roots taken over from parsed text.
    static const char* const NAMESPACE_URI;

private:
    // Parses the text (padded with NULs, see padXmlText) into parsed; false with the error text set
    // when the text nests too deeply or does not parse.
    bool parseText(const std::string& text, const String& source, TiXmlDocument* parsed);
    // Records and logs a failure; returns false.
    bool fail(const String& message);

    String m_errorText;
};

} // namespace zrf
