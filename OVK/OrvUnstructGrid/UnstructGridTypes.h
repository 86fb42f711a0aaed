#pragma once

namespace orv {
namespace ug {

// Where the values of a result live.
enum ResultMapping
{
    PER_NODE = 1,
    PER_ELEMENT = 2,
    PER_ELEMENT_NODE = 3,
    PER_ELEMENT_SURFACE = 4,
    UNDEFINED_MAPPING = 99
};

// Kind of a result.
enum ResultType
{
    SCALAR = 1,
    VECTOR = 2,
    DISPLACEMENT = 3,
    SYMMETRIC_TENSOR = 4,
    VISIBILITY = 5,
    ELEMENT_RESULT = 6,
    NO_RESULT_TYPE = 7,
    UNDEFINED_RESULT_TYPE = 99
};

enum StrainType
{
    ENGINEERING = 1,
    STANDARD = 2,
    NO_STRAIN_TYPE = 99
};

// How a result is derived from its base result.
enum DeriveOperation
{
    NOT_DERIVED = 0,
    COMPONENT_X = 1,
    COMPONENT_Y = 2,
    COMPONENT_Z = 3,
    MAGNITUDE = 4,
    COMPONENT_XX = 5,
    COMPONENT_YY = 6,
    COMPONENT_ZZ = 7,
    COMPONENT_XY = 8,
    COMPONENT_YZ = 9,
    COMPONENT_ZX = 10,
    VON_MISES = 11,
    PRINCIPAL_1 = 12,
    PRINCIPAL_2 = 13,
    PRINCIPAL_3 = 14,
    PRINCIPAL_VECTOR_1 = 15,
    PRINCIPAL_VECTOR_2 = 16,
    PRINCIPAL_VECTOR_3 = 17,
    DISPLACEMENT_VECTOR = 18,
    UNKNOWN_DERIVE_OPERATION = 99
};

} // namespace ug
} // namespace orv
