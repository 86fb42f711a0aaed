/*
 * Reads block files with a Swiftel parser and, when the base reader finds no legacy properties,
 * has a converter derive them from older settings blocks. Reader and converter work on the same
 * parser object.
 */
#include "LibUnstructGrid/XqfReader/XQDataXQFSwiftelInterface.h"

#include "LibUnstructGrid/XqfReader/XQFLmq6Converter.h"
#include "LibUnstructGrid/XqfReader/XQFSwiftelParser.h"

XQDataXQFSwiftelInterface::XQDataXQFSwiftelInterface()
    : m_swiftelParser(new XQFSwiftelParser(XQString()))
{
    SetParser(m_swiftelParser);
    m_converter = std::make_unique<XQFLmq6Converter>(this, m_swiftelParser);
}

XQDataXQFSwiftelInterface::~XQDataXQFSwiftelInterface()
{
    // The converter holds plain pointers to this reader and its parser, so it goes while both
    // still exist.
    m_converter.reset();
}

XQDataInterface* XQDataXQFSwiftelInterface::CreateInterface() const
{
    auto* reader = new XQDataXQFSwiftelInterface();
    reader->CopySettings(this);
    return reader;
}

bool XQDataXQFSwiftelInterface::GetLegacyProperties(XQLegacyPropertyGroupAPI* root, XQImageCollection* images)
{
    if (XQDataXQFInterface::GetLegacyProperties(root, images))
    {
        return true;
    }
    return m_converter->GetLumarq6xProperties(root, images);
}

bool XQDataXQFSwiftelInterface::GetDisplacementInfo(XQDataResultInfoINPArray* infos)
{
    if (!XQDataXQFInterface::GetDisplacementInfo(infos))
    {
        return false;
    }
    return m_converter->GetDisplacementInfo(infos);
}
