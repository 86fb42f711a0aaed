#pragma once

namespace orv {
namespace ug {

// Progress sink of the long operations of the grid component (the update of a grid model's
// visualization). The caller implements it and keeps it alive for the call; the component never deletes
// it. Both functions are called synchronously from the GUI thread inside the operation.
class Progress
{
public:
    virtual ~Progress() {}
    // The work done so far, 0 to 100.
    virtual void update(int percent) = 0;
    // True when the caller wants the operation stopped.
    virtual bool aborted() = 0;
};

} // namespace ug
} // namespace orv
