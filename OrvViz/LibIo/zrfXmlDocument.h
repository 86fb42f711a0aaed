#pragma once

#include "LibCore/zrfArray.h"
#include "LibCore/zrfObject.h"
#include "LibCore/zrfRef.h"
#include "LibCore/zrfString.h"

namespace zrf {

class XmlElement;

// XML document with one root element, loaded from and saved to files or bytes in memory.
// Text is UTF-8. Loading refuses malformed XML, documents without an element and documents nested
// deeper than maxElementDepth(); the reason is logged on "orv.zrf" and kept in errorText().
class XmlDocument : public Object
{
public:
    // A new document holding only the declaration (version "1.0", encoding "UTF-8", standalone
    // "yes"). Switches the XML library's white-space condensing off for the whole process.
    static ref<XmlDocument> create();
    // Sets the process-wide white-space condensing to !preserve (create() sets it off again).
    static void preserveWhiteSpace(bool preserve);
    // Deepest element nesting that loading accepts.
    static int maxElementDepth();

    // Destroys every top-level node, the declaration included.
    virtual void clear() = 0;
    // The error flag of the underlying document (loading reports through its own result).
    virtual bool error() const = 0;
    // Appends a root element; sets "xmlns" to a non-empty namespace text and "ID" when id >= 0.
    virtual XmlElement* createRootElement(const String& name, int id = -1, const String& namespaceText = String()) = 0;
    // The first top-level element when name is empty or equals its name; otherwise null.
    virtual XmlElement* getRootElement(const String& name) = 0;
    virtual const XmlElement* getRootElement(const String& name) const = 0;

    // Parses the file and appends its root element (with its subtree) to this document.
    virtual bool loadFile(const String& fileName) = 0;
    // Writes the document indented by four spaces. False when the file cannot be written.
    virtual bool saveFile(const String& fileName) = 0;
    // Writes the document without indentation or line breaks. False when the file cannot be written.
    virtual bool saveCompactFile(const String& fileName) = 0;
    // Parses the bytes (no terminating NUL needed) and appends their root element. No bytes empty
    // the document and give true.
    virtual bool setFromRawData(const Array<unsigned char>& bytes) = 0;
    // The document indented by tabs, lines ended by line feeds, without a terminating NUL.
    virtual void getAsRawData(Array<unsigned char>* bytes) const = 0;

    // Why the last load, parse or save failed; "" after a success.
    virtual String errorText() const = 0;
};

} // namespace zrf
