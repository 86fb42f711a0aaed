#pragma once

#include "LibUnstructGrid/Base/XQBox.h"
#include "LibUnstructGrid/Base/XQRefCountClass.h"
#include "LibUnstructGrid/Base/XQVector.h"

class XQIntArray;
class XQNode;
class XQVectorArray;

// The nodes of one FEM part: contiguous double coordinates, optional user node IDs and source indices,
// a cached bounding box and a version counter. Elements and face sets refer to nodes by their 0-based
// index. Reference-counted; owners share it through SafeAddRef/SafeRelease.
//
// Every operation that changes coordinates or the node count increments the version and marks the
// cached box stale, so owners that remember the version rebuild their derived data. Indices are not
// validated: callers pass indices below the node count.
class XQNodes : public XQRefCountClass
{
public:
    // Empty coordinate array; empty ID and source-index arrays when asked for, else none.
    explicit XQNodes(bool withIDs = false, bool withSourceIndices = false);
    // Takes ownership of the given arrays (IDs and source indices may be null; null coordinates give an
    // empty coordinate array).
    XQNodes(XQVectorArray* coordinates, XQIntArray* ids, XQIntArray* sourceIndices);
    // Takes ownership of caller buffers of count items allocated with new[] (ids and sourceIndices may be
    // null).
    XQNodes(XQVector* coordinates, int count, int* ids, int* sourceIndices);
    // Deletes the owned arrays.
    ~XQNodes() override;

    XQNodes(XQNodes const&) = delete;
    XQNodes& operator=(XQNodes const&) = delete;

    // Deep copy of coordinates, IDs and source indices (when the source has them), box, stale flag and
    // version. Returns true.
    bool Copy(XQNodes const& other);

    // Resizes every present array to n items keeping the first ones (n = 0 frees them); bumps the version
    // and marks the box stale. Returns true.
    virtual bool SetNumNodes(int n);

    // Number of nodes (the coordinate count).
    int GetNumNodes() const;
    // True when i is a node index.
    bool IsValidNodeIdx(int i) const { return i >= 0 && i < GetNumNodes(); }

    // The coordinate array (never null).
    XQVectorArray* GetNodeArray() { return m_coordinates; }
    // The coordinate array (never null).
    XQVectorArray const* GetNodeArray() const { return m_coordinates; }
    // Pointer to the coordinates (null while nothing is allocated).
    XQVector* GetNodePtr();
    // Pointer to the coordinates (null while nothing is allocated).
    XQVector const* GetNodePtr() const;
    // The coordinates of node i (unchecked).
    XQVector const& GetNodeCoordinates(int i) const;
    // The ID array, or null.
    XQIntArray* GetIDArray() { return m_ids; }
    // The ID array, or null.
    XQIntArray const* GetIDArray() const { return m_ids; }
    // The source-index array, or null.
    XQIntArray* GetSourceIndexArray() { return m_sourceIndices; }
    // The source-index array, or null.
    XQIntArray const* GetSourceIndexArray() const { return m_sourceIndices; }
    // User ID of node i, -1 without an ID array.
    int GetID(int i) const;
    // Source index of node i, -1 without a source-index array.
    int GetSourceIndex(int i) const;

    // Replaces the coordinate array (takes ownership; the old one is deleted unless it is the same;
    // null gives an empty array). Stale, version bumped.
    void SetNodeArray(XQVectorArray* coordinates);
    // Makes the coordinates a copy of the array. Stale, version bumped. Returns true.
    bool CopyNodeArray(XQVectorArray const& coordinates);
    // The coordinate array adopts a buffer of count items allocated with new[]. Stale, version bumped.
    void SetNodePtr(XQVector* coordinates, int count);
    // The coordinate array uses a caller buffer without owning it (it must outlive its use). Stale,
    // version bumped.
    void SetSharedNodePtr(XQVector* coordinates, int count);
    // Replaces the ID array (takes ownership; may be null).
    void SetIDArray(XQIntArray* ids);
    // Replaces the source-index array (takes ownership; may be null).
    void SetSourceIndexArray(XQIntArray* sourceIndices);
    // Creates the ID array when missing and assigns the given contents.
    void CopyIDArray(XQIntArray const& ids);
    // Creates the source-index array when missing and assigns the given contents.
    void CopySourceIndexArray(XQIntArray const& sourceIndices);
    // Hands a buffer allocated with new[] to the ID array, which owns it; the ID array must exist.
    void SetIDPtr(int* ids, int count);
    // Hands a foreign buffer to the ID array without ownership; the ID array must exist.
    void SetSharedIDPtr(int* ids, int count);
    // Hands a buffer allocated with new[] to the source-index array; the array must exist.
    void SetSourceIndexPtr(int* sourceIndices, int count);
    // Hands a foreign buffer to the source-index array without ownership; the array must exist.
    void SetSharedSourceIndexPtr(int* sourceIndices, int count);

    // Appends a node (ID and source index go to their arrays when present) and returns its index.
    int AddGrow(XQVector const& coordinates, int id = -1, int sourceIndex = -1);
    // Appends count nodes. Returns true.
    bool AddGrow(XQNode const* nodes, int count);
    // Inserts a node before index in every present array. Returns true.
    bool Insert(int index, XQVector const& coordinates, int id = -1, int sourceIndex = -1);
    // Inserts a node before index in every present array. Returns true.
    bool Insert(int index, XQNode const& node);
    // Removes node index from every present array. Returns true.
    bool Delete(int index);
    // Removes count consecutive nodes from index on. Returns true.
    bool Delete(int index, int count);
    // Copies coordinates, ID (-1 without IDs) and source index (-1 without) of node index.
    void GetNode(int index, XQNode* node) const;
    // Sets the coordinates; the node's ID and source index are written when at least 0 and the array
    // exists. Returns true.
    bool Set(int index, XQNode const& node);
    // Adds the vector to every coordinate (undefined ones too).
    void DisplaceNodes(XQVector const& displacement);
    // Multiplies every coordinate by the factor.
    void ScaleNodes(double factor);
    // Multiplies every coordinate by per-axis factors.
    void ScaleNodes(double sx, double sy, double sz);
    // Makes this from + (to - from) * factor for the node count of from; with withIDs the IDs and source
    // indices of from are copied, else dropped. to must have at least as many nodes as from. The box is
    // recomputed. Returns true.
    bool CreateInterpolatedNodes(XQNodes const& from, XQNodes const& to, double factor, bool withIDs);

    // Index of the first node with the user ID, -1 without an ID array or when absent.
    int Find(int id) const;

    // Recomputes the box from the coordinates and clears the stale flag.
    void ComputeBoundingBox();
    // Null without nodes; recomputes a stale box, copies it to out when given and returns the cached box.
    XQBox const* GetBoundingBox(XQBox* out);
    // Null without nodes; copies the cached box (stale or not) to out when given and returns it.
    XQBox const* GetBoundingBox(XQBox* out) const;
    // Takes the given box and clears the stale flag.
    void SetBoundingBox(XQBox const& box);
    // True when the cached box no longer matches the coordinates.
    bool IsBoundingBoxStale() const { return m_box.IsStale(); }

    // Change counter of the coordinates and node count; compare with a remembered value.
    int GetVersion() const { return m_version; }
    // Records a change made directly through the arrays: bumps the version and marks the box stale.
    void Modified();

private:
    void FreeArrays();

    XQVectorArray* m_coordinates = nullptr;
    XQIntArray* m_ids = nullptr;
    XQIntArray* m_sourceIndices = nullptr;
    XQBox m_box; // its flag byte is the stale flag
    int m_version = 0;
};
