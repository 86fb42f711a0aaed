// XQDataXQFxInterface: results derived from stored vectors, tensors and displacements (components,
// magnitudes, von Mises and principal values, principal vectors, displacement vectors): their registration in
// the metadata and their values.

#include "LibUnstructXQFx/Xqfx/XQFxNarrow.h"
#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterface.h"

#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQFloatArray.h"
#include "LibUnstructGrid/Base/XQRealArray.h"
#include "LibUnstructGrid/Base/XQTensorFunctions.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Data/XQDataResultInfoINPArray.h"
#include "LibUnstructGrid/Data/XQDataStateInfo.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterfaceResultRequest.h"
#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterfaceValues.h"

#include <cfloat>
#include <climits>
#include <cstdint>
#include <cmath>
#include <vector>

using namespace XQFxReaderValues;

namespace
{

// The scalar and the vector request differ only in the last text. The other fields are the same in
// both sets, so a change to one of them usually belongs in the other too.
XqfxResultRequestTexts const XQFX_DERIVED_SCALAR_TEXTS = {L"Getting Scalar Result...", false, false,
                                                          XqfxResultRequestTexts::READ_RESULT_IDS,
                                                          "Error applying derived scalar results from XQFx file."};
XqfxResultRequestTexts const XQFX_DERIVED_VECTOR_TEXTS = {L"Getting Scalar Result...", false, false,
                                                          XqfxResultRequestTexts::READ_RESULT_IDS,
                                                          "Error applying derived vector results from XQFx file."};

// Relies on the order of the enumerators: what lies between the two bounds counts as scalar. An
// enumerator inserted in this range would pass the test, but XqfxDerScalar would give FLT_MAX for
// it until it gets a case there.
bool XqfxDerIsScalarOperation(XQFEMResultDeriveOperation operation)
{
    return operation >= XQ_DERIVE_VECTOR_X && operation <= XQ_DERIVE_TENSOR_PRINCIPAL_3;
}

bool XqfxDerIsVectorOperation(XQFEMResultDeriveOperation operation)
{
    // Covers the three principal vectors and the displacement vector, again by enumerator order.
    // The two ranges must not overlap, since the apply methods use them to refuse operations of
    // the other kind.
    return operation >= XQ_DERIVE_TENSOR_PRINCIPAL_VECTOR_1 && operation <= XQ_DERIVE_DISPLACEMENT_VECTOR;
}

// Whether the operation works on a position minus the node's own (a displacement stored as positions).
bool XqfxDerSubtractsNode(XQFEMResultType baseType, bool relative, XQFEMResultDeriveOperation operation)
{
    // Relative displacements are differences already, so subtracting the node again would falsify
    // them. Components and length qualify only with a displacement as base: with a plain vector
    // the same operations use the values as stored.
    return baseType == XQ_RESTYPE_DISPLACEMENT && !relative &&
           ((operation >= XQ_DERIVE_VECTOR_X && operation <= XQ_DERIVE_VECTOR_LENGTH) ||
            operation == XQ_DERIVE_DISPLACEMENT_VECTOR);
}

// The six tensor components widened to double, the shears halved for engineering strain.
void XqfxDerTensor(float const* c, bool halveShears, double* t)
{
    // An engineering shear strain is twice the tensor component, and principal values are defined
    // on the tensor. A stored shear of 0.02 therefore enters as 0.01; the normal components stay
    // as they are.
    double const shear = halveShears ? 0.5 : 1.0;
    t[0] = c[0];
    t[1] = c[1];
    t[2] = c[2];
    t[3] = shear * c[3];
    t[4] = shear * c[4];
    t[5] = shear * c[5];
}

// Looks only at the first count floats, so components beyond those the caller names do not
// influence the result.
bool XqfxDerHasUndefined(float const* c, int count)
{
    for (int k = 0; k < count; ++k)
    {
        if (XQFxReaderSupport::IsUndefinedFloat(c[k]))
        {
            return true;
        }
    }
    return false;
}

// The derived scalar of one base item (count floats) as a float; node is the position to subtract, or null.
// An item with an undefined component gives the undefined marker.
float XqfxDerScalar(XQFEMResultDeriveOperation operation, float const* c, int count, XQVector const* node,
                    bool engineeringStrain)
{
    // Tested before the operation is looked at: an item whose Z is undefined gives an undefined X
    // as well, even if its X is a valid number.
    if (XqfxDerHasUndefined(c, count))
    {
        return FLT_MAX;
    }
    switch (operation)
    {
    case XQ_DERIVE_VECTOR_X:
    case XQ_DERIVE_VECTOR_Y:
    case XQ_DERIVE_VECTOR_Z:
    {
        // The distance from the X enumerator is the component index, so XQ_DERIVE_VECTOR_Z gives
        // 2. X, Y and Z must stay consecutive.
        int const k = operation - XQ_DERIVE_VECTOR_X;
        // The difference is formed in double and narrowed once: a position of 1000.5 on a node at
        // 1000.25 gives 0.25. Indexing from node->x needs x, y and z to lie next to each other in
        // XQVector.
        return node ? XQFxNarrowToFloat(static_cast<double>(c[k]) - (&node->x)[k]) : c[k];
    }
    case XQ_DERIVE_VECTOR_LENGTH:
    {
        float x = c[0];
        float y = c[1];
        float z = c[2];
        // With a stored position (4, 6, 3) and the node at (1, 2, 3) the difference is (3, 4, 0)
        // and the length 5. Without a node it is the length of the stored vector.
        if (node)
        {
            // Narrowed before the subtraction, whereas a single component subtracts in double and
            // narrows afterwards. Changing this order can change the last digits of the length.
            x -= XQFxNarrowToFloat(node->x);
            y -= XQFxNarrowToFloat(node->y);
            z -= XQFxNarrowToFloat(node->z);
        }
        return std::sqrt(x * x + y * y + z * z);
    }
    case XQ_DERIVE_TENSOR_XX:
    case XQ_DERIVE_TENSOR_YY:
    case XQ_DERIVE_TENSOR_ZZ:
    case XQ_DERIVE_TENSOR_XY:
    case XQ_DERIVE_TENSOR_YZ:
    case XQ_DERIVE_TENSOR_ZX:
        // The six floats are stored in the order XX, YY, ZZ, XY, YZ, ZX, the order of the cases
        // above. Shears are given out as stored: engineering strain is not halved here.
        return c[operation - XQ_DERIVE_TENSOR_XX];
    case XQ_DERIVE_TENSOR_VON_MISES:
    {
        double t[6];
        // The shears go in as stored, whatever the strain type. DeriveFromBaseValues does the same
        // by passing its raw components, so both must change together.
        XqfxDerTensor(c, false, t);
        return XQFxNarrowToFloat(XQComputeVonMises(t, 6));
    }
    case XQ_DERIVE_TENSOR_PRINCIPAL_1:
    case XQ_DERIVE_TENSOR_PRINCIPAL_2:
    case XQ_DERIVE_TENSOR_PRINCIPAL_3:
    {
        double t[6];
        XqfxDerTensor(c, engineeringStrain, t);
        // The last argument is a zero-based index: XQ_DERIVE_TENSOR_PRINCIPAL_2 asks for 1.
        return XQFxNarrowToFloat(XQComputePrincipal(t, 6, operation - XQ_DERIVE_TENSOR_PRINCIPAL_1));
    }
    default:
        return FLT_MAX;
    }
}

// The derived vector of one base item (count floats); node is the position to subtract, or null.
XQVector XqfxDerVector(XQFEMResultDeriveOperation operation, float const* c, int count, XQVector const* node,
                       bool engineeringStrain)
{
    // As for scalars, one undefined component makes the whole item undefined, because each
    // operation here needs all the components.
    if (XqfxDerHasUndefined(c, count))
    {
        return XQ_UNDEFINED_VECTOR;
    }
    if (operation == XQ_DERIVE_DISPLACEMENT_VECTOR)
    {
        XQVector v(c[0], c[1], c[2]);
        // A position (4, 6, 3) on a node at (1, 2, 3) gives the displacement (3, 4, 0). A null
        // node means that the stored vector is the displacement itself.
        return node ? XQVector(v.x - node->x, v.y - node->y, v.z - node->z) : v;
    }
    double t[6];
    // Reads six floats, so a principal vector needs a tensor item. ApplyDerivedVectorResultBlock
    // checks perItem for this before it places anything.
    XqfxDerTensor(c, engineeringStrain, t);
    double values[3];
    XQVector directions[3];
    XQComputePrincipals3D(t, values, directions);
    // Index 0 to 2 for the principal vectors 1 to 3. It selects the direction and the value that
    // belong together.
    int const k = operation - XQ_DERIVE_TENSOR_PRINCIPAL_VECTOR_1;
    XQVector const& d = directions[k];
    // Tested before scaling, since multiplying the undefined marker by a principal value would
    // yield something that no longer reads as undefined.
    if (d.IsUndefined())
    {
        return XQ_UNDEFINED_VECTOR;
    }
    // The vector carries the principal value in its length and sign: the direction (0, 1, 0) with
    // the value -20 becomes (0, -20, 0).
    return XQVector(d.x * values[k], d.y * values[k], d.z * values[k]);
}

// The base items of a values block: floats, values per item and item count; a tensor base reads six 1D
// values per item, a vector or displacement base the vectors. False when the block holds no such values.
bool XqfxDerBaseItems(XQFxResultValuesBlock* block, XQFEMResultType baseType, float const** values, int* perItem,
                      int* numItems)
{
    // Any other base type takes the vector branch, displacements included. The integer division
    // drops an incomplete last tensor: 20 floats give 3 items.
    if (baseType == XQ_RESTYPE_TENSOR)
    {
        XQFloatArray const* tensors = block->Get1DValues();
        *values = tensors ? tensors->GetData() : nullptr;
        *perItem = 6;
        *numItems = tensors ? tensors->GetNumItems() / 6 : 0;
    }
    else
    {
        // The vectors are handed on as a flat row of floats, so item k starts at float 3 * k. This
        // needs the three components to be packed without gaps.
        XQVectorFloatArray const* vectors = block->Get3DValues();
        *values = vectors ? &vectors->GetData()->x : nullptr;
        *perItem = 3;
        *numItems = vectors ? vectors->GetNumItems() : 0;
    }
    // The outputs are written even when this is false; callers must then not use them, as the
    // pointer may be null.
    return *values && *numItems > 0;
}

// Outcome of following base links from one info.
enum class XqfxDerRootWalk
{
    // Also the outcome for an info without a base, which is its own root.
    ROOT,      // a root was reached
    CYCLE,     // the links run in a circle
    NO_ROOT    // a link leads to another kind of result or to an ID that its list lacks
};

// Follows m_baseResultID from list to list until an info has no base. A scalar built on a vector
// that is itself built on a displacement takes two steps and ends at the displacement. *root is
// written only for ROOT, so callers set it to null beforehand.
XqfxDerRootWalk XqfxDerWalkToRoot(XQDataResultInfo const* info, XQDatabaseMetaData const* metaData,
                                  XQDataResultInfo const** root)
{
    std::vector<XQDataResultInfo const*> visited;
    XQDataResultInfo const* current = info;
    // A negative base ID means that the result is not derived; 0 is a valid ID.
    while (current->m_baseResultID >= 0)
    {
        // Without this search a circular link would keep the loop running for ever. An info that
        // names itself as base is found on the second pass, after it was noted on the first.
        for (XQDataResultInfo const* seen : visited)
        {
            if (seen == current)
            {
                return XqfxDerRootWalk::CYCLE;
            }
        }
        visited.push_back(current);
        XQDataResultInfoINPArray const* list = nullptr;
        // IDs are unique only within a list, so the base type has to choose the list before the ID
        // is looked up. Scalars cannot serve as a base and end the walk.
        switch (current->m_baseResultType)
        {
        case XQ_RESTYPE_DISPLACEMENT: list = &metaData->m_displacementInfos; break;
        case XQ_RESTYPE_TENSOR: list = &metaData->m_tensorInfos; break;
        case XQ_RESTYPE_VECTOR: list = &metaData->m_vectorInfos; break;
        default: return XqfxDerRootWalk::NO_ROOT;
        }
        current = list->GetByID(current->m_baseResultID);
        if (!current)
        {
            return XqfxDerRootWalk::NO_ROOT;
        }
    }
    *root = current;
    return XqfxDerRootWalk::ROOT;
}

// The base items an apply lays onto the parts; false when there is nothing to lay: an operation of the other
// kind (a fault of the caller), no geometry or no base values.
bool XqfxDerApplyBase(XQDataFEMGeometry const* geometry, XQFxResultValuesBlock* block, XQFEMResultType baseType,
                      bool operationOfKind, float const** values, int* perItem, int* numItems)
{
    // The message marks a wrong call; missing geometry or empty values are ordinary cases and pass
    // silently. The callers turn both into a return of true with nothing placed.
    if (!operationOfKind)
    {
        ZRF_FAIL_MSG("Unhandled derive operation");
        return false;
    }
    // Without a geometry the values are not fetched at all, and the outputs keep what the caller
    // put there.
    return geometry && XqfxDerBaseItems(block, baseType, values, perItem, numItems);
}

} // namespace

// ---- Registration in the metadata --------------------------------------------------------------------------

void XQDataXQFxInterface::AddDerivedResultInfos(XQDatabaseMetaData* metaData)
{
    // Works through vectors, tensors and displacements in this order, appends the derived infos to
    // the scalar and vector lists and finally regroups both. The order of the passes and the ID
    // steps decide which ID a derived result gets, so changing either renumbers the results that
    // follow. Call it once per metadata object: vectors and tensors are not checked for earlier
    // registration.
    ZRF_ASSERT_RETURN(metaData);
    XQDataResultInfoINPArray* scalars = &metaData->m_scalarInfos;
    XQDataResultInfoINPArray* vectors = &metaData->m_vectorInfos;
    // Counted in 64 bits: stored IDs near the largest int leave no room for derived ones, which are then not
    // offered (a result ID is an int).
    int64_t nextScalar = GetNextResultInfoID(*scalars);
    int64_t nextVector = GetNextResultInfoID(*vectors);
    bool outOfIDs = false;
    auto registerInfo = [&](XQFEMResultType type, XQDataResultInfo const& base, XQFEMResultDeriveOperation operation,
                            int64_t id) {
        // The callers keep counting after an ID was refused, which 64 bits allow without overflow.
        // The flag collects all refusals for a single log entry at the end.
        if (id > INT_MAX)
        {
            outOfIDs = true;
            return;
        }
        RegisterNewDerivedResultInfo(metaData, type, base, operation, type == XQ_RESTYPE_SCALAR ? scalars : vectors,
                                     static_cast<int>(id));
    };

    // Copies: registering appends to the lists being walked.
    auto copies = [](XQDataResultInfoINPArray const& infos) {
        std::vector<XQDataResultInfo> out;
        for (int i = 0; i < infos.GetSize(); ++i)
        {
            if (infos[i])
            {
                out.push_back(*infos[i]);
            }
        }
        return out;
    };
    // The copy is taken before the later passes append principal and displacement vectors, so
    // those get no components or length of their own. Displacements receive theirs directly in the
    // last pass.
    for (XQDataResultInfo const& vector : copies(*vectors))
    {
        for (int k = 0; k < 4; ++k)
        {
            // k runs over X, Y, Z and length, so these four enumerators must be consecutive.
            registerInfo(XQ_RESTYPE_SCALAR, vector, static_cast<XQFEMResultDeriveOperation>(XQ_DERIVE_VECTOR_X + k),
                         nextScalar + 1 + k);
        }
        // Each base takes a block of five IDs, of which the first stays free. With 9 as the
        // highest stored scalar ID, counting starts at 10: the first vector gets 11 to 14, the
        // second 16 to 19.
        nextScalar += 5;
    }
    // The position in this table sets the ID offset: XX gets +1, von Mises +10. The loop below
    // runs to a fixed 10, so an added entry needs a new limit and a larger step.
    static XQFEMResultDeriveOperation const TENSOR_SCALARS[] = {
        XQ_DERIVE_TENSOR_XX,          XQ_DERIVE_TENSOR_YY,          XQ_DERIVE_TENSOR_ZZ,
        XQ_DERIVE_TENSOR_XY,          XQ_DERIVE_TENSOR_YZ,          XQ_DERIVE_TENSOR_ZX,
        XQ_DERIVE_TENSOR_PRINCIPAL_1, XQ_DERIVE_TENSOR_PRINCIPAL_2, XQ_DERIVE_TENSOR_PRINCIPAL_3,
        XQ_DERIVE_TENSOR_VON_MISES};
    for (XQDataResultInfo const& tensor : copies(metaData->m_tensorInfos))
    {
        for (int k = 0; k < 10; ++k)
        {
            registerInfo(XQ_RESTYPE_SCALAR, tensor, TENSOR_SCALARS[k], nextScalar + 1 + k);
        }
        // Ten results and the free first ID: starting at 15, the tensor uses 16 to 25 and the next
        // block starts at 26.
        nextScalar += 11;
        for (int k = 0; k < 3; ++k)
        {
            registerInfo(XQ_RESTYPE_VECTOR, tensor,
                         static_cast<XQFEMResultDeriveOperation>(XQ_DERIVE_TENSOR_PRINCIPAL_VECTOR_1 + k), nextVector + 1 + k);
        }
        // Vector IDs are counted apart from scalar IDs, so the same number can occur in both
        // lists. Starting at 5, the principal vectors get 6, 7 and 8, and the next block starts at
        // 9.
        nextVector += 4;
    }
    for (XQDataResultInfo const& displacement : copies(metaData->m_displacementInfos))
    {
        // Looks for a displacement vector on this base that the vector list already holds, for
        // instance one stored with the metadata. If there is one, its scalars are skipped as well
        // and no IDs are used up.
        bool derivedAlready = false;
        for (int i = 0; i < vectors->GetSize() && !derivedAlready; ++i)
        {
            XQDataResultInfo const* vector = (*vectors)[i];
            derivedAlready = vector && vector->m_baseResultID == displacement.GetID() &&
                             vector->m_deriveOperation == XQ_DERIVE_DISPLACEMENT_VECTOR;
        }
        if (derivedAlready)
        {
            continue;
        }
        registerInfo(XQ_RESTYPE_VECTOR, displacement, XQ_DERIVE_DISPLACEMENT_VECTOR, nextVector + 1);
        // A block of two, one ID free and one used: starting at 9, the vector gets 10 and counting
        // goes on at 11.
        nextVector += 2;
        for (int k = 0; k < 4; ++k)
        {
            registerInfo(XQ_RESTYPE_SCALAR, displacement, static_cast<XQFEMResultDeriveOperation>(XQ_DERIVE_VECTOR_X + k),
                         nextScalar + 1 + k);
        }
        nextScalar += 5;
    }
    if (outOfIDs)
    {
        XQFX_READER_LOG(zrf::String("Result IDs leave no room for derived results, some are not offered (DB ID %1)")
                            .arg(m_pDatabase ? m_pDatabase->GetID() : -1));
    }
    // Has to follow all registrations: these append at the end, so the lists are grouped only once
    // nothing more is added.
    OrderByRoot(metaData, XQ_RESTYPE_SCALAR);
    OrderByRoot(metaData, XQ_RESTYPE_VECTOR);
}

// Creates the info, appends it to targetInfos, lists its ID in the states that have the base, and
// keeps a copy for FindDerivedResult. It does not check newID; the caller must pass one that is
// unused in the target list.
void XQDataXQFxInterface::RegisterNewDerivedResultInfo(XQDatabaseMetaData* metaData, XQFEMResultType resultType,
                                                       const XQDataResultInfo& baseInfo,
                                                       XQFEMResultDeriveOperation operation,
                                                       XQDataResultInfoINPArray* targetInfos, int newID)
{
    ZRF_ASSERT_RETURN(metaData && targetInfos);
    auto* info = new XQDataResultInfo();
    info->m_id = newID;
    info->m_resultType = resultType;
    // The base link is the pair of ID and type. XqfxDerWalkToRoot needs both, as the type picks
    // the list in which the ID is searched.
    info->m_baseResultID = baseInfo.GetID();
    info->m_baseResultType = baseInfo.m_resultType;
    info->m_deriveOperation = operation;
    info->SetDerivedName(baseInfo.m_name);
    // The derived values are placed item by item where the base values are, so the mapping must be
    // that of the base.
    info->m_resultMapping = baseInfo.m_resultMapping;
    info->m_strainType = baseInfo.m_strainType;
    info->m_sectionIDs = baseInfo.m_sectionIDs;
    XQStringArray const names = baseInfo.GetAttributeNames();
    for (int i = 0; i < names.GetNumItems(); ++i)
    {
        info->SetAttribute(names[i], baseInfo.GetAttributeValue(names[i]));
    }
    targetInfos->Add(info);

    // The derived result exists in exactly the states that hold its base.
    XQFEMResultType const baseType = baseInfo.m_resultType;
    for (int s = 0; s < metaData->m_stateInfos.GetSize(); ++s)
    {
        XQDataStateInfo* state = metaData->m_stateInfos[s];
        if (!state)
        {
            continue;
        }
        // Null either because the state has no such list or because the base type is not one of
        // these three. In both cases the state is not excluded below.
        XQIntArray const* baseList = baseType == XQ_RESTYPE_DISPLACEMENT ? state->GetDisplacementResultIDs()
                                     : baseType == XQ_RESTYPE_TENSOR     ? state->GetTensorResultIDs()
                                     : baseType == XQ_RESTYPE_VECTOR     ? state->GetVectorResultIDs()
                                                                         : nullptr;
        bool const checked =
            baseType == XQ_RESTYPE_DISPLACEMENT || baseType == XQ_RESTYPE_TENSOR || baseType == XQ_RESTYPE_VECTOR;
        // With base tensor 5, a state that lists 5 and 7 gets the new ID, while one that lists
        // only 7 is passed over.
        if (checked && baseList && baseList->Find(baseInfo.GetID()) < 0)
        {
            continue;
        }
        // The ID is added only where the state already has a list for this kind of result; no list
        // is created for it.
        if (resultType == XQ_RESTYPE_SCALAR && state->GetScalarResultIDs())
        {
            state->AddScalarResultID(newID);
        }
        else if (resultType == XQ_RESTYPE_VECTOR && state->GetVectorResultIDs())
        {
            state->AddVectorResultID(newID);
        }
    }
    // Copied last, when name, attributes and sections are set. Later changes to the object in the
    // metadata do not reach this copy.
    m_derivedResultInfos.push_back(*info);
}

// One more than the highest ID, or 0 if the list is empty or holds only negative IDs: 3, 9 and a
// null entry give 10.
int64_t XQDataXQFxInterface::GetNextResultInfoID(const XQDataResultInfoINPArray& infos)
{
    int64_t next = 0;
    for (int i = 0; i < infos.GetSize(); ++i)
    {
        if (infos[i] && infos[i]->GetID() >= next)
        {
            // Widened before adding 1, so the largest int gives 2147483648 instead of overflowing.
            // AddDerivedResultInfos then refuses IDs based on it.
            next = static_cast<int64_t>(infos[i]->GetID()) + 1;
        }
    }
    return next;
}

// Regroups the scalar or vector list by the kind of result each entry finally stems from. Within a
// group the entries keep their order, so results of the same base stay together as they were
// registered.
void XQDataXQFxInterface::OrderByRoot(XQDatabaseMetaData* metaData, XQFEMResultType resultType)
{
    ZRF_ASSERT_RETURN(metaData);
    XQDataResultInfoINPArray* list = resultType == XQ_RESTYPE_SCALAR   ? &metaData->m_scalarInfos
                                     : resultType == XQ_RESTYPE_VECTOR ? &metaData->m_vectorInfos
                                                                       : nullptr;
    if (!list)
    {
        ZRF_FAIL_MSG("Unhandled result type");
        return;
    }
    // Groups: not derived, derived from a vector, from a tensor, from a displacement, anything else.
    std::vector<XQDataResultInfo*> groups[5];
    for (int i = 0; i < list->GetSize(); ++i)
    {
        XQDataResultInfo* info = (*list)[i];
        if (!info)
        {
            // Null entries are kept, so that the write-back fills exactly as many places as the
            // list has.
            groups[4].push_back(info);
            continue;
        }
        info->m_resultType = resultType;
        XQDataResultInfo const* root = nullptr;
        XqfxDerRootWalk const walk = XqfxDerWalkToRoot(info, metaData, &root);
        int group = 4;
        // Entries on a circular link have no root and are treated as not derived. Comparing
        // pointers finds an entry that is its own root.
        if (walk == XqfxDerRootWalk::CYCLE || (walk == XqfxDerRootWalk::ROOT && root == info))
        {
            group = 0;
        }
        else if (walk == XqfxDerRootWalk::ROOT)
        {
            // The kind of the root counts, not that of the direct base: a component of a
            // displacement vector belongs to the displacements (3), not to the vectors (1).
            group = root->m_resultType == XQ_RESTYPE_VECTOR         ? 1
                    : root->m_resultType == XQ_RESTYPE_TENSOR       ? 2
                    : root->m_resultType == XQ_RESTYPE_DISPLACEMENT ? 3
                                                                    : 4;
        }
        groups[group].push_back(info);
    }
    // Every entry went into exactly one group, so i ends at the size of the list and no pointer is
    // lost or doubled. Only the order changes, not the objects.
    int i = 0;
    for (auto const& group : groups)
    {
        for (XQDataResultInfo* info : group)
        {
            (*list)[i++] = info;
        }
    }
}

const XQDataResultInfo* XQDataXQFxInterface::GetRootResultInfo(const XQDataResultInfo* info,
                                                               const XQDatabaseMetaData* metaData) const
{
    ZRF_ASSERT_RETURN_VALUE(info && metaData, nullptr);
    XQDataResultInfo const* root = nullptr;
    // A circular and a broken link both give null here. Otherwise the pointer is info itself or an
    // entry of the metadata, not a copy, so the caller must not delete it.
    return XqfxDerWalkToRoot(info, metaData, &root) == XqfxDerRootWalk::ROOT ? root : nullptr;
}

// Type and ID are both needed, because scalar and vector IDs are counted separately. Without a
// match the caller gets a default-constructed info, not an error. Only results registered through
// RegisterNewDerivedResultInfo are found.
XQDataResultInfo XQDataXQFxInterface::FindDerivedResult(const XQFEMResultType& resultType, int resultID) const
{
    for (XQDataResultInfo const& info : m_derivedResultInfos)
    {
        if (info.m_resultType == resultType && info.GetID() == resultID)
        {
            return info;
        }
    }
    return XQDataResultInfo();
}

XQFxResultBlock* XQDataXQFxInterface::GetBaseResultBlockFromDeriveOperation(XQResultID resultID,
                                                                            XQFEMResultDeriveOperation operation)
{
    if (operation >= XQ_DERIVE_VECTOR_X && operation <= XQ_DERIVE_VECTOR_LENGTH)
    {
        XQFxResultBlock* block = GetResultBlock(XQ_RESTYPE_VECTOR, resultID);
        // Components and length exist for vectors and for displacements, and the operation alone
        // does not tell which. If both have a block with this ID, the vector is taken.
        return block ? block : GetResultBlock(XQ_RESTYPE_DISPLACEMENT, resultID);
    }
    // Spans the scalar and the vector operations on tensors, as the principal vectors follow the
    // scalars in the enumeration.
    if (operation >= XQ_DERIVE_TENSOR_XX && operation <= XQ_DERIVE_TENSOR_PRINCIPAL_VECTOR_3)
    {
        return GetResultBlock(XQ_RESTYPE_TENSOR, resultID);
    }
    if (operation == XQ_DERIVE_DISPLACEMENT_VECTOR)
    {
        return GetResultBlock(XQ_RESTYPE_DISPLACEMENT, resultID);
    }
    return nullptr;
}

// ---- Requests ----------------------------------------------------------------------------------------------

bool XQDataXQFxInterface::GetDerivedScalar(int baseResultID, XQFEMResultType baseType,
                                           XQFEMResultDeriveOperation operation, const XQFEMResultSpec& spec,
                                           XQDataScalarResult* result, XQProgress* progress, XQError* error)
{
    ZRF_ASSERT_RETURN_VALUE(result && m_pDatabase, false);
    XqfxResultRequest request(*this, GetLogger(), XQFX_DERIVED_SCALAR_TEXTS, spec, progress, error);
    // The block is looked up under the ID of the base, while spec.m_resultID names the derived
    // result that is being filled. The two must not be confused.
    XQFxResultBlock* block = request.FindBlock(baseType, baseResultID);
    if (!block)
    {
        return false;
    }
    // Both settings belong to the whole block, so they are read once here and passed along with
    // each values block.
    bool const relative = block->GetRelativeDisplacementResults();
    bool const engineeringStrain = block->GetStrainType() == XQ_STRAIN_ENGINEERING;
    // Control returns through the lambda, with a values block and its mapping, and goes on to
    // ApplyDerivedScalarResultBlock. The captured references are valid because they are used
    // during this call.
    return XqfxApplyMappedValues(request, block, result, spec.m_resultID,
                                 [&](XQFxResultValuesBlock* values, XQFEMResultMappingType mapping) {
        return ApplyDerivedScalarResultBlock(spec.GetFEMGeometry(), values, baseType, operation, mapping, result, relative,
                                             engineeringStrain);
    });
}

// Takes the same path as GetDerivedScalar with the vector texts and ends in
// ApplyDerivedVectorResultBlock. Changes to the lookup or to the captured settings normally
// concern both.
bool XQDataXQFxInterface::GetDerivedVector(int baseResultID, XQFEMResultType baseType,
                                           XQFEMResultDeriveOperation operation, const XQFEMResultSpec& spec,
                                           XQDataVectorResult* result, XQProgress* progress, XQError* error)
{
    ZRF_ASSERT_RETURN_VALUE(result && m_pDatabase, false);
    XqfxResultRequest request(*this, GetLogger(), XQFX_DERIVED_VECTOR_TEXTS, spec, progress, error);
    XQFxResultBlock* block = request.FindBlock(baseType, baseResultID);
    if (!block)
    {
        return false;
    }
    bool const relative = block->GetRelativeDisplacementResults();
    bool const engineeringStrain = block->GetStrainType() == XQ_STRAIN_ENGINEERING;
    return XqfxApplyMappedValues(request, block, result, spec.m_resultID,
                                 [&](XQFxResultValuesBlock* values, XQFEMResultMappingType mapping) {
        return ApplyDerivedVectorResultBlock(spec.GetFEMGeometry(), values, baseType, operation, mapping, result, relative,
                                             engineeringStrain);
    });
}

// ---- Applying base values ----------------------------------------------------------------------------------

bool XQDataXQFxInterface::ApplyDerivedScalarResultBlock(const XQDataFEMGeometry* geometry, XQFxResultValuesBlock* block,
                                                        XQFEMResultType baseType, XQFEMResultDeriveOperation operation,
                                                        XQFEMResultMappingType mapping, XQDataScalarResult* result,
                                                        bool relative, bool engineeringStrain)
{
    ZRF_ASSERT_RETURN_VALUE(block && result, false);
    // A mapping that cannot be placed is a failure, unlike the case below, where there is merely
    // nothing to place and the result is true.
    if (!IsPlaceableMapping(mapping))
    {
        return false;
    }
    float const* values = nullptr;
    int perItem = 0;
    int numItems = 0;
    if (!XqfxDerApplyBase(geometry, block, baseType, XqfxDerIsScalarOperation(operation), &values, &perItem, &numItems))
    {
        return true;
    }
    // Only with nodal mapping is the target index a node index. For other mappings nodes + i would
    // pick an unrelated position.
    bool const subtract = mapping == XQFEM_RESMAPPING_NODES && XqfxDerSubtractsNode(baseType, relative, operation);
    XqfxPlaceOnParts<XQDataPartScalarResult>(geometry, block, mapping, numItems, result,
                                             [&](XQDataFEMPart const* part, double* to) {
        XQVector const* nodes = subtract ? part->GetNodes()->GetNodePtr() : nullptr;
        // i is the place in the part, k the item in the block: with six floats per item, k = 2
        // reads from float 12 on. nodes and to are captured by value because they are locals of
        // the outer lambda, which has returned when this one runs.
        return [&, nodes, to](int i, int k) {
            float const value =
                XqfxDerScalar(operation, values + perItem * k, perItem, nodes ? nodes + i : nullptr, engineeringStrain);
            to[i] = WidenFloat(value);
        };
    });
    return true;
}

bool XQDataXQFxInterface::ApplyDerivedVectorResultBlock(const XQDataFEMGeometry* geometry, XQFxResultValuesBlock* block,
                                                        XQFEMResultType baseType, XQFEMResultDeriveOperation operation,
                                                        XQFEMResultMappingType mapping, XQDataVectorResult* result,
                                                        bool relative, bool engineeringStrain)
{
    ZRF_ASSERT_RETURN_VALUE(block && result, false);
    if (!IsPlaceableMapping(mapping))
    {
        return false;
    }
    float const* values = nullptr;
    int perItem = 0;
    int numItems = 0;
    if (!XqfxDerApplyBase(geometry, block, baseType, XqfxDerIsVectorOperation(operation), &values, &perItem, &numItems))
    {
        return true;
    }
    // Principal vectors need six components per item, a displacement vector three.
    if ((operation == XQ_DERIVE_DISPLACEMENT_VECTOR) != (perItem == 3))
    {
        // A principal vector on a vector base (three floats) and a displacement vector on a tensor
        // base (six) both stop here with nothing placed. The first would otherwise read beyond its
        // item.
        return true;
    }
    bool const subtract = mapping == XQFEM_RESMAPPING_NODES && XqfxDerSubtractsNode(baseType, relative, operation);
    XqfxPlaceOnParts<XQDataPartVectorResult>(geometry, block, mapping, numItems, result,
                                             [&](XQDataFEMPart const* part, XQVector* to) {
        XQVector const* nodes = subtract ? part->GetNodes()->GetNodePtr() : nullptr;
        // Same indices and same capture by value as in the scalar method: i addresses the part and
        // its nodes, k the block.
        return [&, nodes, to](int i, int k) {
            to[i] = XqfxDerVector(operation, values + perItem * k, perItem, nodes ? nodes + i : nullptr, engineeringStrain);
        };
    });
    return true;
}

// ---- Plain computations ------------------------------------------------------------------------------------

void XQDataXQFxInterface::ComputeDerivedScalarArray(XQFEMResultDeriveOperation operation, XQFEMResultType baseType,
                                                    XQFEMResultMappingType mapping, bool relative,
                                                    bool engineeringStrain, const float* baseValues, int numBaseValues,
                                                    int valuesPerItem, const XQDataFEMPart* part, XQFloatArray* out) const
{
    ZRF_ASSERT_RETURN(out);
    // An incomplete last item is dropped, and missing values or a step of 0 give an empty output.
    int const numItems = baseValues && valuesPerItem > 0 ? numBaseValues / valuesPerItem : 0;
    // Operations before XQ_DERIVE_TENSOR_XX work on vectors. Items may be longer than needed: with
    // nine values per tensor the step is nine, and the first six are used.
    int const needed = operation >= XQ_DERIVE_TENSOR_XX ? 6 : 3;
    // Sized before the checks, so the caller gets one entry per item even for an operation that
    // cannot be computed. Each path below must then fill all entries.
    out->AllocForOverwrite(numItems);
    float* to = out->GetData();
    // Items that are too short give undefined values without a message; only an operation of the
    // wrong kind is reported.
    if (!XqfxDerIsScalarOperation(operation) || valuesPerItem < needed)
    {
        if (!XqfxDerIsScalarOperation(operation))
        {
            ZRF_FAIL_MSG("Unhandled derive operation");
        }
        for (int k = 0; k < numItems; ++k)
        {
            to[k] = FLT_MAX;
        }
        return;
    }
    // Positions are subtracted node by node: base item k is the part node whose source index is k.
    std::vector<XQVector const*> nodeOfItem;
    if (part && part->GetNodes() && mapping == XQFEM_RESMAPPING_NODES &&
        XqfxDerSubtractsNode(baseType, relative, operation))
    {
        // Null stands for an item that no node of this part refers to; nothing is subtracted from
        // it.
        nodeOfItem.assign(static_cast<size_t>(numItems), nullptr);
        XQNodes const* nodes = part->GetNodes();
        XQIntArray const* source = nodes->GetSourceIndexArray();
        XQVector const* coordinates = nodes->GetNodePtr();
        for (int i = 0; i < nodes->GetNumNodes(); ++i)
        {
            // Without a source index for the node, its own position in the part is used. With the
            // source indices 4 and 0, node 0 belongs to item 4 and node 1 to item 0.
            int const k = source && i < source->GetNumItems() ? (*source)[i] : i;
            // One comparison rejects both ends: -1 becomes a very large unsigned number and fails
            // like an index beyond the last item. Nodes of the part without a base value are thus
            // skipped.
            if (static_cast<unsigned>(k) < static_cast<unsigned>(numItems))
            {
                nodeOfItem[static_cast<size_t>(k)] = coordinates + i;
            }
        }
    }
    for (int k = 0; k < numItems; ++k)
    {
        XQVector const* node = nodeOfItem.empty() ? nullptr : nodeOfItem[static_cast<size_t>(k)];
        // The step is valuesPerItem, but only the needed components are passed, so an undefined
        // value further back in the item does not matter.
        to[k] = XqfxDerScalar(operation, baseValues + valuesPerItem * k, needed, node, engineeringStrain);
    }
}

bool XQDataXQFxInterface::DeriveFromBaseValues(XQFEMResultDeriveOperation operation, const XQRealArray& baseItem,
                                               double* scalar, XQVector* vector, bool* isScalar,
                                               bool engineeringStrain) const
{
    // Derives from a single item in double, without a node position: a displacement item must
    // already be the displacement. *isScalar tells which of the two outputs was written; when the
    // return value is false, neither was.
    ZRF_ASSERT_RETURN_VALUE(scalar && vector && isScalar, false);
    *isScalar = true;
    if (!XqfxDerIsScalarOperation(operation) && !XqfxDerIsVectorOperation(operation))
    {
        ZRF_FAIL_MSG("Unhandled derive operation");
        return false;
    }
    bool const tensor = operation >= XQ_DERIVE_TENSOR_XX && operation <= XQ_DERIVE_TENSOR_PRINCIPAL_VECTOR_3;
    // Checked before any access, as the cases below read up to six components without looking at
    // the size again.
    if (baseItem.GetNumItems() < (tensor ? 6 : 3))
    {
        return false;
    }
    // c holds the components as given, t the tensor with halved shears for engineering strain.
    // Principal values and vectors use t; single components and von Mises use c, as in
    // XqfxDerScalar.
    double const* c = baseItem.GetData();
    double t[6] = {};
    if (tensor)
    {
        double const shear = engineeringStrain ? 0.5 : 1.0;
        for (int k = 0; k < 6; ++k)
        {
            t[k] = k < 3 ? c[k] : shear * c[k];
        }
    }
    switch (operation)
    {
    case XQ_DERIVE_VECTOR_X:
    case XQ_DERIVE_VECTOR_Y:
    case XQ_DERIVE_VECTOR_Z: *scalar = c[operation - XQ_DERIVE_VECTOR_X]; return true;
    case XQ_DERIVE_VECTOR_LENGTH: *scalar = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]); return true;
    case XQ_DERIVE_TENSOR_VON_MISES: *scalar = XQComputeVonMises(c, 6); return true;
    case XQ_DERIVE_TENSOR_PRINCIPAL_1:
    case XQ_DERIVE_TENSOR_PRINCIPAL_2:
    case XQ_DERIVE_TENSOR_PRINCIPAL_3:
        *scalar = XQComputePrincipal(t, 6, operation - XQ_DERIVE_TENSOR_PRINCIPAL_1);
        return true;
    case XQ_DERIVE_DISPLACEMENT_VECTOR:
        *isScalar = false;
        *vector = XQVector(c[0], c[1], c[2]);
        return true;
    default: break;
    }
    // Only tensor components and principal vectors are left at this point, and the enumeration has
    // the components first. XQ_DERIVE_TENSOR_YZ, for example, reads index 4.
    if (operation <= XQ_DERIVE_TENSOR_ZX)
    {
        *scalar = c[operation - XQ_DERIVE_TENSOR_XX];
        return true;
    }
    *isScalar = false;
    double values[3];
    XQVector directions[3];
    XQComputePrincipals3D(t, values, directions);
    // Picks direction and value with the same index and scales as XqfxDerVector does, so that a
    // single item and a whole block give matching vectors.
    int const k = operation - XQ_DERIVE_TENSOR_PRINCIPAL_VECTOR_1;
    XQVector const& d = directions[k];
    *vector = d.IsUndefined() ? XQ_UNDEFINED_VECTOR : XQVector(d.x * values[k], d.y * values[k], d.z * values[k]);
    return true;
}
