#pragma once

#include "LibCore/zrfWorkCounter.h"

#include <atomic>
#include <string>

class TiXmlElement;

namespace zrf {

// What a program reads of its XML documents, told as it reads: each attribute asked for by name (found or not),
// each element's text, each child element asked for by name (found or not). A test sets one to learn which
// fields of a document a reader reads; unset (the default), a read costs one load and a branch. Every read is also
// a unit of the program's work count (zrf::WorkCounter), observed or not.
class XmlReadObserver
{
public:
    virtual ~XmlReadObserver() = default;
    // Called from the reading thread; an observer of readers on several threads guards itself.
    virtual void attributeRead(const TiXmlElement& element, const std::string& name) = 0;
    virtual void textRead(const TiXmlElement& element) = 0;
    virtual void childRead(const TiXmlElement& parent, const std::string& name) = 0;
};

namespace xmlread {
extern std::atomic<XmlReadObserver*> g_observer;
}

// The observer told of every read from now on (null for none); the caller keeps it alive while it is set.
void setXmlReadObserver(XmlReadObserver* observer);

inline XmlReadObserver* xmlReadObserver()
{
    return xmlread::g_observer.load(std::memory_order_acquire);
}

inline void xmlNoteAttributeRead(const TiXmlElement& element, const std::string& name)
{
    WorkCounter::add(1);
    if (XmlReadObserver* observer = xmlReadObserver()) observer->attributeRead(element, name);
}

inline void xmlNoteTextRead(const TiXmlElement& element)
{
    WorkCounter::add(1);
    if (XmlReadObserver* observer = xmlReadObserver()) observer->textRead(element);
}

inline void xmlNoteChildRead(const TiXmlElement& parent, const std::string& name)
{
    WorkCounter::add(1);
    if (XmlReadObserver* observer = xmlReadObserver()) observer->childRead(parent, name);
}

} // namespace zrf
