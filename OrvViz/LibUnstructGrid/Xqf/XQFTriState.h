#pragma once

// Three-valued setting used by the block-file classes: the data-section state of the parser and the node
// reference mode of the element and face set blocks.
namespace zrf
{

/// Neither (0), true (1) or false (2).
enum TriState : int
{
    TS_UNDEFINED = 0,
    TS_TRUE = 1,
    TS_FALSE = 2
};

} // namespace zrf
