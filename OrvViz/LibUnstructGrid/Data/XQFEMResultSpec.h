#pragma once

class XQDataFEMGeometry;

/// Names one result that a reader is to deliver: state, FEM model, result and section (-1: not set) and
/// the geometry whose parts the reader builds one per-part result for. Holds one reference to the
/// geometry.
class XQFEMResultSpec
{
public:
    /// All IDs -1, the further integer 1, no geometry.
    XQFEMResultSpec() = default;
    /// Copies the integers and takes a reference to the source's geometry.
    XQFEMResultSpec(const XQFEMResultSpec& other);
    /// Copies the integers, releases the own geometry and references the source's.
    XQFEMResultSpec& operator=(const XQFEMResultSpec& other);
    /// Releases the geometry.
    virtual ~XQFEMResultSpec();

    /// The geometry, or null.
    XQDataFEMGeometry* GetFEMGeometry() const { return m_femGeometry; }
    /// Releases the current geometry and references the new one (null allowed); the same pointer does
    /// nothing.
    void SetFEMGeometry(XQDataFEMGeometry* geometry);

    int m_stateID = -1;     ///< state of the result
    int m_femModelID = -1;  ///< FEM model of the result
    int m_resultID = -1;    ///< result ID (of an XQDataResultInfo)
    int m_sectionID = -1;   ///< result section; -1 for a result without sections
    int m_reserved = 1;     ///< copied with the request, otherwise unused

private:
    XQDataFEMGeometry* m_femGeometry = nullptr;
};
