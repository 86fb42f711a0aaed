#pragma once

class XQVector;
class XQVector4;

/// 4x4 double matrix stored column by column: element (row r, column c) at index 4*c + r,
/// translation at indices 12..14. Points are column vectors (p' = M*p); in A*B, B applies first.
/// The default is the identity. The undefined matrix holds DBL_MAX everywhere; the test reads index 0.
class XQMatrix4
{
public:
    /// The identity.
    constexpr XQMatrix4()
        : m_values{1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0}
    {
    }
    /// All sixteen elements set to the value.
    explicit constexpr XQMatrix4(double value)
        : m_values{value, value, value, value, value, value, value, value,
                   value, value, value, value, value, value, value, value}
    {
    }

    /// Element-wise copy.
    void Set(const XQMatrix4& m) { *this = m; }
    /// All elements 0.
    void SetZero() { SetAllElements(0.0); }
    /// All elements the value.
    void SetAllElements(double value);
    /// The identity.
    void LoadIdentity();
    /// Diagonal within XQFeq(1e-12) of 1 and every other element below 1e-60 in magnitude.
    bool IsIdentity() const;
    /// All elements DBL_MAX.
    void SetUndefined() { SetAllElements(1.7976931348623157e308); }
    /// True when element 0 is greater than 1e308.
    bool IsUndefined() const { return m_values[0] > 1e308; }
    /// Sixteen doubles in storage order.
    void SetFromArray(const double* values);
    /// Sixteen doubles in storage order.
    void GetAsArray(double* values) const;

    /// The four elements of a column; any column outside 1..3 gives column 0.
    double* operator[](int column) { return m_values + 4 * ((column >= 1 && column <= 3) ? column : 0); }
    /// The four elements of a column; any column outside 1..3 gives column 0.
    const double* operator[](int column) const { return m_values + 4 * ((column >= 1 && column <= 3) ? column : 0); }
    /// Element by storage index 0..15 (unchecked).
    double Get(int index) const { return m_values[index]; }
    /// Element (row, column) (unchecked).
    double Get(int row, int column) const { return m_values[4 * column + row]; }
    /// Sets element (row, column) (unchecked).
    void Set(int row, int column, double value) { m_values[4 * column + row] = value; }
    /// The sixteen elements in storage order.
    double* GetData() { return m_values; }
    /// The sixteen elements in storage order.
    const double* GetData() const { return m_values; }

    /// Exact comparison of all elements.
    bool operator==(const XQMatrix4& o) const;
    /// Exact negation of operator==.
    bool operator!=(const XQMatrix4& o) const { return !(*this == o); }

    XQMatrix4& operator+=(const XQMatrix4& o);
    XQMatrix4& operator-=(const XQMatrix4& o);
    XQMatrix4& operator*=(double s);
    /// Divides every element (no test for 0).
    XQMatrix4& operator/=(double s);
    /// this = this * b; b may be this matrix.
    XQMatrix4& operator*=(const XQMatrix4& b);
    XQMatrix4 operator+() const { return *this; }
    XQMatrix4 operator-() const;

    /// this = T * this: the translation applies after the existing transformation.
    void Translate(const XQVector& t);
    /// this = T * this.
    void Translate(double x, double y, double z);
    /// this = this * T: the translation applies before the existing transformation.
    void TranslatePost(double x, double y, double z);
    /// this = S * this (rows 0..2 scaled).
    void Scale(double x, double y, double z);
    /// this = R * this, R the right-handed rotation by the angle (radians) about the axis.
    void RotateAxisAngle(double x, double y, double z, double angle);
    /// this = R * this, R the right-handed rotation by the angle (radians) about the axis.
    void RotateAxisAngle(const XQVector& axis, double angle);
    /// this = R^T * this: the rotation by the opposite angle (row-vector convention).
    void Rotate_Deprecated(double x, double y, double z, double angle);
    /// this = R^T * this.
    void Rotate_Deprecated(const XQVector& axis, double angle);
    /// The rotation of the quaternion in the upper block; translation 0, element 15 = 1.
    void SetFromRotationQuat(const XQVector4& q);
    /// As SetFromRotationQuat with the transposed block.
    void SetFromRotQuat_Deprecated(const XQVector4& q);
    /// The quaternion of the upper 3x3 block.
    void GetRotationQuat(XQVector4* q) const;
    /// The quaternion of the transposed upper 3x3 block.
    void GetRotQuat_Deprecated(XQVector4* q) const;
    /// Columns 0..2 become the vectors, column 3 becomes (0, 0, 0, 1).
    void SetFromAxes(const XQVector& x, const XQVector& y, const XQVector& z);
    /// Columns 0..2 (first three rows) to each output given.
    void GetAsAxes(XQVector* x, XQVector* y, XQVector* z) const;
    /// The rotation converting coordinates in frame b (axes b1, b2) into frame a (axes a1, a2).
    void SetToCoordSysTransformation(const XQVector& a1, const XQVector& a2, const XQVector& b1, const XQVector& b2);
    /// Writes a block of rows x columns from (row, column), values column by column (unchecked).
    void SetSubMatrix(const double* values, int column, int row, int columns, int rows);
    /// Fills the block with one value (unchecked).
    void SetSubMatrix(double value, int column, int row, int columns, int rows);
    /// Reads the block column by column (unchecked).
    void GetSubMatrix(double* values, int column, int row, int columns, int rows) const;
    /// The transpose.
    XQMatrix4 GetTransposed() const;
    /// Transposes in place.
    void Transpose();
    /// Determinant.
    double Determinant() const;
    /// Inverts in place; false (unchanged) when |det| < 1e-60.
    bool Invert();
    /// The inverse; all zeros when |det| < 1e-60.
    XQMatrix4 GetInverse() const;

private:
    double m_values[16];
};

XQMatrix4 operator+(const XQMatrix4& a, const XQMatrix4& b);
XQMatrix4 operator-(const XQMatrix4& a, const XQMatrix4& b);
XQMatrix4 operator*(const XQMatrix4& a, double s);
XQMatrix4 operator*(double s, const XQMatrix4& a);
XQMatrix4 operator/(const XQMatrix4& a, double s);
/// a * b (b applies first).
XQMatrix4 operator*(const XQMatrix4& a, const XQMatrix4& b);

/// Exact (with the flag) or XQFeq(1e-12) comparison of all elements in storage order.
bool XQMatrixEqual(const XQMatrix4& a, const XQMatrix4& b, bool exact);
/// result = a * b; result may be a or b.
void XQMatrixMultiply(const XQMatrix4& a, const XQMatrix4& b, XQMatrix4* result);
/// result = adjugate of m (transpose of the cofactor matrix); result may be m.
void XQMatrixAdjoint(const XQMatrix4& m, XQMatrix4* result);
/// result = inverse of m; false and result untouched when |det| < 1e-60.
bool XQMatrixInverse(const XQMatrix4& m, XQMatrix4* result);
