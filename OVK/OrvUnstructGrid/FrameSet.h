#pragma once

#include "LibUnstructDisplay/XQOFrameSet.h"

namespace orv {
namespace ug {

class UnstructGridModelPrivate;

// The grid model's display model: a frame set whose hooks bind the model's settings objects to the
// display objects the frame generator makes (display scalar and vector settings, scalar legends and
// part-attribute records).
class FrameSet : public XQFrameSet
{
public:
    // model (not null) owns the frame set and outlives it.
    explicit FrameSet(UnstructGridModelPrivate* model);
    ~FrameSet() override;

    // A scalar legend (type 0) gets level mode with 10 even levels and no above/below-range colours,
    // its level colours and texture again, and the model's scalar settings of its result bound to it.
    // Legends of other types are left alone.
    void OnNewLegendCreated(XQColorLegend* legend) override;
    // Sets 10 contour levels and binds the model's scalar settings of the result; true.
    bool OnNewScalarSettings(XQScalarSettings* settings) override;
    // Binds the model's vector settings of the result.
    void OnNewVectorSettings(XQVectorSettings* settings) override;
    // The base's update of the part-attribute records, then, when it succeeded, the model binds its
    // part settings to the records.
    bool UpdatePartAttributes() override;

    UnstructGridModelPrivate* model() const { return m_model; }

private:
    UnstructGridModelPrivate* m_model;
};

} // namespace ug
} // namespace orv
