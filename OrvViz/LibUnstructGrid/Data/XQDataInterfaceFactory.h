#pragma once

#include "LibUnstructGrid/Data/XQDataInterfaceInfo.h"

class XQDataInterface;
class XQStringArray;

/// Interface type of no reader.
inline constexpr int XQ_INTERFACE_NONE = 0;
/// Interface type of the block file reader.
inline constexpr int XQ_INTERFACE_XQF = 1;
/// Interface type of the container reader.
inline constexpr int XQ_INTERFACE_XQFX = 2;

/// Factory side of a reader: its interface type and settings, its description, the test whether files are
/// in its format and the creation of a fresh reader of the same kind. Every reader is its own factory
/// (XQDataInterface derives from this class).
class XQDataInterfaceFactory
{
public:
    /// Type 0, compute node average on, display-model flag off.
    XQDataInterfaceFactory() = default;
    /// Destroys the factory.
    virtual ~XQDataInterfaceFactory() = default;

    XQDataInterfaceFactory(const XQDataInterfaceFactory&) = delete;
    XQDataInterfaceFactory& operator=(const XQDataInterfaceFactory&) = delete;

    /// Description of the reader (name, file-dialog text, file mask).
    virtual XQDataInterfaceInfo GetInfo() const = 0;
    /// Whether the first file name of the list names a file in the reader's format.
    virtual bool IsDatabase(const XQStringArray& fileNames) const = 0;
    /// A new, closed reader of the same kind with the same settings; owned by the caller.
    virtual XQDataInterface* CreateInterface() const = 0;

    /// The interface type (XQ_INTERFACE_XQF, XQ_INTERFACE_XQFX, or 0).
    int GetType() const { return m_type; }
    /// Copies the compute-node-average setting of another factory (nothing else); null copies nothing.
    void CopySettings(const XQDataInterfaceFactory* other);
    /// Whether the database computes node averages of the scalar and vector results read through it.
    bool GetComputeNodeAverage() const { return m_computeNodeAverage; }
    /// Sets whether node averages are computed.
    void SetComputeNodeAverage(bool computeNodeAverage) { m_computeNodeAverage = computeNodeAverage; }
    /// Whether the reader serves a display model only.
    bool IsDisplayModelInterface() const { return m_displayModelInterface; }

protected:
    /// A factory of the given interface type (used by the reader constructors).
    explicit XQDataInterfaceFactory(int type) : m_type(type) {}

    int m_type = XQ_INTERFACE_NONE;        ///< fixed at construction
    bool m_computeNodeAverage = true;      ///< node averages of loaded scalar and vector results
    bool m_displayModelInterface = false;  ///< no reader of the system sets it
};
