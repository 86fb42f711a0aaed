#pragma once

namespace orv {
namespace plt {

// Linear relation between axis units (the curve values) and user units (the numbers written on the
// labels): user = axis * linear + constant. The identity by default.
class PlotAxisTransform
{
public:
    PlotAxisTransform();

    double toUser(double axisValue) const;
    // Asserts "m_linear != 0.0".
    double toAxis(double userValue) const;
    // Distances.
    double toUserUnit(double axisDistance) const;
    double toAxisUnit(double userDistance) const;

    // Both pointers are required ("linear && constant").
    void getTransform(double* linear, double* constant) const;
    // A zero linear factor fails "linear != 0.0"; the values are stored all the same.
    void setTransform(double linear, double constant);
    void reset();

    double linear() const { return m_linear; }
    double constant() const { return m_constant; }

private:
    double m_linear;
    double m_constant;
};

} // namespace plt
} // namespace orv
