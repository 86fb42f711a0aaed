#pragma once

#include "LibUnstructGrid/Base/XQAIP.h"
#include "LibUnstructGrid/Base/XQPartID.h"
#include "LibUnstructGrid/Data/XQDataSet.h"

class XQDatabase;
class XQIntArray;

// Reference-counting array of sets whose added sets get the manager as their manager.
using XQDataSetIPArray = XQAIP<XQDataSet*, XQARC<XQDataSet*>, XQDataSetManager*, XQAP<XQDataSet*, XQDataSetManager*>>;

// The sets of one results database, in the order in which they were added; each slot holds one reference
// (a slot may be empty). Keeps set IDs unique: a set added with a negative ID receives the lowest unused
// ID, a taken ID is refused. Not reference-counted: the database creates and destroys it.
class XQDataSetManager
{
public:
    // No sets; remembers the database (not counted, may be null).
    explicit XQDataSetManager(XQDatabase* database);
    // Releases every set.
    virtual ~XQDataSetManager();
    XQDataSetManager(XQDataSetManager const&) = delete;
    XQDataSetManager& operator=(XQDataSetManager const&) = delete;

    // The database that created the manager.
    XQDatabase* GetDatabase() const { return m_database; }

    // Number of slots.
    int GetNumSets() const { return m_sets.GetSize(); }
    // Sets the slot count; sets in removed slots are released, new slots are empty, 0 frees the array.
    // Returns true.
    bool SetNumSets(int n);
    // The set in a slot (may be null); index within 0 to count-1.
    XQDataSet* GetSet(int index) { return m_sets[index]; }
    // The set in a slot (may be null); index within 0 to count-1.
    XQDataSet const* GetSet(int index) const { return m_sets[index]; }
    // The set of the first non-empty slot with the ID, or null.
    XQDataSet* GetSetByID(int id);
    // The set of the first non-empty slot with the ID, or null.
    XQDataSet const* GetSetByID(int id) const;
    // The index of that slot, or -1.
    int GetSetIndex(int id) const { return m_sets.FindID(id); }
    // Appends the ID of every non-empty slot, in slot order.
    void GetSetIDs(XQIntArray* ids) const;
    // The lowest ID, 0 or more, that no set of the manager has.
    int GetUnusedID() const { return m_sets.FindUnusedID(0); }

    // Adds a set (a negative ID is first replaced by the lowest unused one) and makes this its manager;
    // returns its index, or -1 (set not added nor referenced) when its ID is taken or the set is null.
    int AddSet(XQDataSet* set);
    // Puts a set into an existing slot, releasing the set there and making this its manager; a negative ID
    // is first replaced by the lowest unused one. Nothing happens when the slot holds the set already or
    // any set of the manager (the slot's own included) has its ID.
    void SetSet(int index, XQDataSet* set);
    // Releases and removes a slot (an empty one too); false for an index outside 0 to count-1.
    bool DeleteSet(int index);
    // Releases and removes the first non-empty slot with the ID; false when there is none.
    bool DeleteSetByID(int id);
    // Null: releases every set and frees the array; otherwise removes, for each ID in turn, the first set
    // with that ID (absent IDs are skipped). Returns true.
    bool DeleteSetsByID(XQIntArray const* ids);

    // Sum of the item counts of all sets.
    int GetTotalNumItems() const;
    // The ID of the first set holding the item, among the listed slot indices in list order (out-of-range
    // indices and empty slots passed over), or among all sets when the list is null; -1 when none.
    int Find(XQDataSetItem const& item, XQIntArray const* setIndices) const;
    // ORs 4 into the flag byte of every element of the part that belongs to one of the listed element
    // sets (item type element). Other bytes and bits are untouched; element indices outside 0 to
    // numElements-1 are passed over.
    void UpdatePerElementFlagForPart(XQPartID partID, XQIntArray const& setIDs, unsigned char* elementFlags,
                                     int numElements) const;

private:
    XQDataSetIPArray m_sets;
    XQDatabase* m_database;
};
