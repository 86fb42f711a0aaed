#pragma once

#include "LibUnstructGrid/XqfReader/XQDataXQFInterface.h"

#include <memory>

class XQFLmq6Converter;
class XQFSwiftelParser;

/// The block-file reader that data sources create: the reader of XQDataXQFInterface with a parser that
/// also reads the Swiftel binary variant, and a converter that turns the settings blocks of the older viewer
/// generation into legacy property groups when the file stores none of its own.
class XQDataXQFSwiftelInterface : public XQDataXQFInterface
{
public:
    /// A closed reader with a Swiftel parser for no file.
    XQDataXQFSwiftelInterface();
    /// Destroys the converter, then the base reader.
    ~XQDataXQFSwiftelInterface() override;

    /// A new, unopened Swiftel reader with this reader's settings; the caller owns it.
    XQDataInterface* CreateInterface() const override;
    /// The legacy properties stored in the file; when there are none, those converted from the older
    /// settings blocks.
    bool GetLegacyProperties(XQLegacyPropertyGroupAPI* root, XQImageCollection* images) override;
    /// The base reader's displacement records, with their default-displacement marks and scales taken from
    /// the older settings blocks.
    bool GetDisplacementInfo(XQDataResultInfoINPArray* infos) override;

    /// The Swiftel parser (owned by the reader).
    XQFSwiftelParser* GetSwiftelParser() const { return m_swiftelParser; }
    /// The converter of the older settings blocks (owned by the reader).
    XQFLmq6Converter* GetConverter() const { return m_converter.get(); }

private:
    XQFSwiftelParser* m_swiftelParser;
    std::unique_ptr<XQFLmq6Converter> m_converter;
};
