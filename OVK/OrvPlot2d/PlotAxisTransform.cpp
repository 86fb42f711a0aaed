/*
 * Converts between the units of the curve values and those written on the labels. Positions use
 * factor and constant, distances the factor alone.
 */
#include "OrvPlot2d/PlotAxisTransform.h"

#include "LibCore/zrfAssert.h"

namespace orv {
namespace plt {

PlotAxisTransform::PlotAxisTransform() : m_linear(1.0), m_constant(0.0)
{
}

double PlotAxisTransform::toUser(double axisValue) const
{
    return axisValue * m_linear + m_constant;
}

double PlotAxisTransform::toAxis(double userValue) const
{
    ZRF_ASSERT(m_linear != 0.0);
    // With factor 2 and constant 10, user 20 gives axis 5, which toUser maps back to 20.
    return (userValue - m_constant) / m_linear;
}

double PlotAxisTransform::toUserUnit(double axisDistance) const
{
    // With factor 2 and constant 10, a distance of 5 becomes 10, whereas position 5 becomes 20.
    return axisDistance * m_linear;
}

double PlotAxisTransform::toAxisUnit(double userDistance) const
{
    return userDistance / m_linear;
}

void PlotAxisTransform::getTransform(double* linear, double* constant) const
{
    ZRF_ASSERT_RETURN(linear && constant);
    *linear = m_linear;
    *constant = m_constant;
}

void PlotAxisTransform::setTransform(double linear, double constant)
{
    ZRF_ASSERT(linear != 0.0);
    m_linear = linear;
    m_constant = constant;
}

void PlotAxisTransform::reset()
{
    m_linear = 1.0;
    m_constant = 0.0;
}

} // namespace plt
} // namespace orv
