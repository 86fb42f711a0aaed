#pragma once

#include "LibUnstructGrid/Base/XQProgress.h"

namespace orv {
namespace ug {

class Progress;

// Hands the data and display libraries' progress reports and abort checks to a caller's Progress (null
// allowed: nothing is reported and nothing aborts). Status texts are not forwarded.
class LkAPIProgress : public XQProgress
{
public:
    explicit LkAPIProgress(Progress* progress) : m_progress(progress) {}

    void OnUpdateProgress(int percent) override;
    bool OnCheckAbort() override;

private:
    Progress* m_progress;
};

} // namespace ug
} // namespace orv
