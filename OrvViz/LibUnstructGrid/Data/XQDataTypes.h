#pragma once

// Codes shared by the results database, its readers and its users.

/// Kind of a result.
enum XQFEMResultType : int
{
    XQ_RESTYPE_NONE = 0,          // no type
    XQ_RESTYPE_SCALAR = 1,        // scalar, 1 component
    XQ_RESTYPE_VECTOR = 2,        // vector, 3 components
    XQ_RESTYPE_DISPLACEMENT = 3,  // displacement applied to node positions, 3 components
    XQ_RESTYPE_VISIBILITY = 4,    // per-element visibility bytes
    XQ_RESTYPE_TENSOR = 5,        // symmetric tensor, 6 components (xx, yy, zz, xy, yz, zx)
    XQ_RESTYPE_ELEMENT = 6        // position (element) result
};

/// Where the values of a result live.
enum XQFEMResultMappingType : int
{
    XQFEM_RESMAPPING_NODES = 1,          // one value per node
    XQFEM_RESMAPPING_ELEMENT = 2,        // one value per element
    XQFEM_RESMAPPING_ELEMENT_NODES = 3,  // one value per element-node reference, in connectivity order
    XQFEM_RESMAPPING_ELEMENT_FACE = 4,   // one value per element face, in block-wide surface order
    XQFEM_RESMAPPING_UNKNOWN = 99        // unknown
};

/// How a derived result is computed from its base result.
enum XQFEMResultDeriveOperation : int
{
    XQ_DERIVE_NONE = 0,
    XQ_DERIVE_VECTOR_X = 1,
    XQ_DERIVE_VECTOR_Y = 2,
    XQ_DERIVE_VECTOR_Z = 3,
    XQ_DERIVE_VECTOR_LENGTH = 4,
    XQ_DERIVE_TENSOR_XX = 5,
    XQ_DERIVE_TENSOR_YY = 6,
    XQ_DERIVE_TENSOR_ZZ = 7,
    XQ_DERIVE_TENSOR_XY = 8,
    XQ_DERIVE_TENSOR_YZ = 9,
    XQ_DERIVE_TENSOR_ZX = 10,
    XQ_DERIVE_TENSOR_VON_MISES = 11,
    XQ_DERIVE_TENSOR_PRINCIPAL_1 = 12,
    XQ_DERIVE_TENSOR_PRINCIPAL_2 = 13,
    XQ_DERIVE_TENSOR_PRINCIPAL_3 = 14,
    XQ_DERIVE_TENSOR_PRINCIPAL_VECTOR_1 = 15,
    XQ_DERIVE_TENSOR_PRINCIPAL_VECTOR_2 = 16,
    XQ_DERIVE_TENSOR_PRINCIPAL_VECTOR_3 = 17,
    XQ_DERIVE_DISPLACEMENT_VECTOR = 18,
    XQ_DERIVE_UNKNOWN = 99
};

/// Kind of strain of a strain result.
enum XQFEMStrainType : int
{
    XQ_STRAIN_NONE = 0,
    XQ_STRAIN_ENGINEERING = 1,
    XQ_STRAIN_STANDARD = 2
};

/// Kind of physics of a simulation (texts in XQDataFEMSimulationInfo).
enum XQFEMSimulationType : int
{
    XQ_SIMULATION_STRUCTURAL = 0,
    XQ_SIMULATION_THERMAL = 1,
    XQ_SIMULATION_ELECTRIC = 2,
    XQ_SIMULATION_MAGNETIC = 3,
    XQ_SIMULATION_FLUID = 4,
    XQ_SIMULATION_ACOUSTIC = 5,
    XQ_SIMULATION_DIFFUSION = 6,
    XQ_SIMULATION_OTHER = 7
};

/// Kind of analysis of a simulation (texts in XQDataFEMSimulationInfo).
enum XQFEMSolutionType : int
{
    XQ_SOLUTION_STATIC = 0,
    XQ_SOLUTION_STEADY_STATE = 1,
    XQ_SOLUTION_VIBRATION = 2,
    XQ_SOLUTION_BUCKLING = 3,
    XQ_SOLUTION_TRANSIENT = 4,
    XQ_SOLUTION_SUPERELEMENT = 5,
    XQ_SOLUTION_FREQUENCY_RESPONSE = 6,
    XQ_SOLUTION_COMPLEX_EIGENVALUES = 7,
    XQ_SOLUTION_QUASI_STATIC = 8,
    XQ_SOLUTION_OUTPUT = 9,
    XQ_SOLUTION_SINGULAR = 10,
    XQ_SOLUTION_OTHER = 11
};

/// How one value of an element is formed from several values (nodes, element nodes, faces).
enum XQInterpolationType : int
{
    XQ_INTERPOLATE_AVERAGE = 0,
    XQ_INTERPOLATE_MINIMUM = 1,
    XQ_INTERPOLATE_MAXIMUM = 2
};

/// Arrow style of a position-result vector.
enum XQVectorType : int
{
    XQ_VECTOR_NORMAL_ARROW = 1,
    XQ_VECTOR_REVERSE_ARROW = 2,
    XQ_VECTOR_DOUBLE_ARROW = 3,
    XQ_VECTOR_NORMAL_ARROW_OUTLINE = 4,
    XQ_VECTOR_SYMMETRIC_ARROW = 101,
    XQ_VECTOR_SYMMETRIC_REVERSE_ARROW = 102,
    XQ_VECTOR_SYMMETRIC_DOUBLE_ARROW = 103,
    XQ_VECTOR_SYMMETRIC_LINE = 104,
    XQ_VECTOR_SYMMETRIC_BARRED_LINE = 105
};

/// Field by which XQDataValueCollection::SortValues orders.
enum XQDataValueSortBy : int
{
    XQ_SORT_BY_RESULT_ID = 0,
    XQ_SORT_BY_STATE_ID = 1,
    XQ_SORT_BY_PART_ID = 2,
    XQ_SORT_BY_ITEM_ID = 3
};

/// Threshold above which a value that came from single-precision data is undefined (2.99e38 as float,
/// widened). The largest float lies above it.
inline constexpr double XQ_UNDEFINED_FLOAT_THRESHOLD = 2.9899999662667713e38;
/// Threshold above which a double value is undefined.
inline constexpr double XQ_UNDEFINED_REAL_THRESHOLD = 1e308;
