#pragma once

#include "LibIo/zrfXmlElement.h"

#include <tinyxml.h>

namespace zrf {

// XmlElement on a TinyXML element: the TinyXML node and the interface are the same object. Every
// element of a framework document is of this class.
class XmlElementImpl : public XmlElement, public TiXmlElement
{
public:
    // An element named by UTF-8 text.
    explicit XmlElementImpl(const std::string& utf8Name);
    ~XmlElementImpl() override;

    XmlElementImpl(const XmlElementImpl&) = delete;
    XmlElementImpl& operator=(const XmlElementImpl&) = delete;

    void setAttributeBool(const String& name, bool value) override;
    void setAttributeString(const String& name, const String& value) override;
    void setAttributeInt(const String& name, int value) override;
    void setAttributeInt64(const String& name, int64_t value) override;
    void setAttributeFloat(const String& name, float value) override;
    void setAttributeDouble(const String& name, double value) override;
    void setAttributeVector(const String& name, const Vector3<double>& value) override;
    void setAttributeColor(const String& name, const Color3f& value) override;

    bool getAttributeBool(const String& name, bool defaultValue, bool* found = nullptr) const override;
    String getAttributeString(const String& name, const String& defaultValue, bool* found = nullptr) const override;
    int getAttributeInt(const String& name, int defaultValue, bool* found = nullptr) const override;
    int64_t getAttributeInt64(const String& name, int64_t defaultValue, bool* found = nullptr) const override;
    float getAttributeFloat(const String& name, float defaultValue, bool* found = nullptr) const override;
    double getAttributeDouble(const String& name, double defaultValue, bool* found = nullptr) const override;
    Vector3<double> getAttributeVector(const String& name, const Vector3<double>& defaultValue, bool* found = nullptr) const override;
    Color3f getAttributeColor(const String& name, const Color3f& defaultValue, bool* found = nullptr) const override;
    void getAttributes(std::vector<String>* names, std::vector<String>* values) const override;

    XmlElement* firstChildElement() override;
    const XmlElement* firstChildElement() const override;
    XmlElement* firstChildElement(const String& name) override;
    const XmlElement* firstChildElement(const String& name) const override;
    XmlElement* nextSiblingElement() override;
    const XmlElement* nextSiblingElement() const override;
    XmlElement* nextSiblingElement(const String& name) override;
    const XmlElement* nextSiblingElement(const String& name) const override;

    XmlElement* addChildElement(const String& name, const String& valueText = String()) override;
    bool removeChildElement(XmlElement* element) override;

    String name() const override;
    String valueText() const override;
    String shownValueText() const override;
    bool setValueText(const String& text) override;

    // Appends the element source (attributes, text children, then child elements, recursively) as
    // the last child of this element, taking over its attribute values and texts (source keeps its
    // structure with those emptied). False, taking nothing further, when the subtree is nested
    // deeper than maxDepth levels below this element.
    bool takeElementChild(TiXmlElement& source, int maxDepth);
    // Takes over the attributes and text children of source into this element (creating attributes
    // or replacing values in place): the strings are swapped, so a long value is not copied.
    void takeAttributesAndText(TiXmlElement& source);

    // The interface of a TinyXML element of a framework document (null for null).
    static XmlElementImpl* fromTiXml(TiXmlElement* element);
    static const XmlElementImpl* fromTiXml(const TiXmlElement* element);

    // The raw value of the attribute, or null when missing.
    const std::string* rawAttribute(const String& name) const;
};

} // namespace zrf
