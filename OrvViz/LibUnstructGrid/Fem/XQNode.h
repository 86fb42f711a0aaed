#pragma once

#include "LibUnstructGrid/Base/XQVector.h"

// Value record of one node: user ID, coordinates and source index. Used to read and write single nodes
// of an XQNodes array and as the node records of XQPolygon and XQElement.
class XQNode
{
public:
    // Origin, ID -1, source index -1.
    XQNode() = default;
    // Coordinates, user ID and source index.
    XQNode(double x, double y, double z, int id = -1, int sourceIndex = -1)
        : m_id(id), m_coordinates(x, y, z), m_sourceIndex(sourceIndex)
    {
    }
    // Coordinates as a vector, user ID and source index.
    XQNode(XQVector const& coordinates, int id = -1, int sourceIndex = -1)
        : m_id(id), m_coordinates(coordinates), m_sourceIndex(sourceIndex)
    {
    }

    // Sets coordinates, user ID and source index.
    void Set(XQVector const& coordinates, int id, int sourceIndex)
    {
        m_coordinates = coordinates;
        m_id = id;
        m_sourceIndex = sourceIndex;
    }
    // Adds the vector to the coordinates.
    void DisplaceNode(XQVector const& displacement) { m_coordinates += displacement; }

    // User ID, -1 when not set.
    int GetID() const { return m_id; }
    // Sets the user ID.
    void SetID(int id) { m_id = id; }
    // The coordinates.
    XQVector const& GetCoordinates() const { return m_coordinates; }
    // Sets the coordinates.
    void SetCoordinates(XQVector const& coordinates) { m_coordinates = coordinates; }
    // Source index, -1 when not set.
    int GetSourceIndex() const { return m_sourceIndex; }
    // Sets the source index.
    void SetSourceIndex(int sourceIndex) { m_sourceIndex = sourceIndex; }

private:
    int m_id = -1;
    XQVector m_coordinates;
    int m_sourceIndex = -1;
};
