// The game's own transcendental functions: range reduction by split constants, then series whose
// truncation error lies far below an ulp on the reduced range.
#include "engine/math/portable_math.hpp"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace engine::pmath {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kPio2 = 1.5707963267948966;
constexpr double kPio4 = 0.7853981633974483;
constexpr double k3Pio4 = 2.356194490192345;
constexpr double kPio6 = 0.5235987755982989;
constexpr double kTwoOverPi = 0.6366197723675814;
// pi/2 in three parts; the first two have 33 significant bits, so k * part is exact for |k| < 2^20.
constexpr double kPio2Hi = 1.5707963267341256;
constexpr double kPio2Mid = 6.077100506303966e-11;
constexpr double kPio2Lo = 2.0222662487959506e-21;
constexpr double kTanPio12 = 0.2679491924311227;
constexpr double kSqrt3 = 1.7320508075688772;
constexpr double kSqrt2 = 1.4142135623730951;
constexpr double kLn2 = 0.6931471805599453;
// ln 2 in two parts; the first has 42 significant bits, so e * kLn2Hi is exact for |e| < 2^11.
constexpr double kLn2Hi = 0.6931471805598903;
constexpr double kLn2Lo = 5.497923018708371e-14;
constexpr double kInvLn2 = 1.4426950408889634;
// Beyond these exp overflows to infinity or underflows to zero.
constexpr double kExpMax = 709.782712893384;
constexpr double kExpMin = -745.1332191019412;

bool isNaN(double x) { return x != x; }

// sin r and cos r for |r| <= pi/4: Taylor series to r^17 and r^18 (truncation below 1e-19).
double sinKernel(double r) {
    if (r == 0) return r;  // keeps the sign of zero
    const double z = r * r;
    return r + r * z * (-0.16666666666666666 + z * (0.008333333333333333 + z * (-0.0001984126984126984 +
           z * (2.7557319223985893e-06 + z * (-2.505210838544172e-08 + z * (1.6059043836821613e-10 +
           z * (-7.647163731819816e-13 + z * 2.8114572543455206e-15)))))));
}

double cosKernel(double r) {
    const double z = r * r;
    return 1 - 0.5 * z + z * z * (0.041666666666666664 + z * (-0.001388888888888889 + z * (2.48015873015873e-05 +
           z * (-2.755731922398589e-07 + z * (2.08767569878681e-09 + z * (-1.1470745597729725e-11 +
           z * (4.779477332387385e-14 + z * -1.5619206968586225e-16)))))));
}

// x = k pi/2 + r with |r| <= about pi/4; returns k mod 4.
int reduce(double x, double& r) {
    if (std::fabs(x) <= kPio4) {
        r = x;
        return 0;
    }
    if (std::fabs(x) > 1048576.0) x = std::fmod(x, kTwoPi);  // 2^20: see the header
    const double k = std::floor(x * kTwoOverPi + 0.5);
    r = ((x - k * kPio2Hi) - k * kPio2Mid) - k * kPio2Lo;
    return static_cast<int>(static_cast<int64_t>(k) & 3);
}

// atan t for |t| <= tan(pi/12): t - t^3/3 + t^5/5 ... to t^27 (truncation below 1e-18).
double atanKernel(double t) {
    const double z = t * t;
    return t + t * z * (-0.3333333333333333 + z * (0.2 + z * (-0.14285714285714285 + z * (0.1111111111111111 +
           z * (-0.09090909090909091 + z * (0.07692307692307693 + z * (-0.06666666666666667 +
           z * (0.058823529411764705 + z * (-0.05263157894736842 + z * (0.047619047619047616 +
           z * (-0.043478260869565216 + z * (0.04 + z * -0.037037037037037035))))))))))));
}

// atan a for a in [0, 1]: above tan(pi/12), atan a = pi/6 + atan((a sqrt3 - 1) / (a + sqrt3)).
double atanUnit(double a) {
    if (a <= kTanPio12) return atanKernel(a);
    return kPio6 + atanKernel((a * kSqrt3 - 1) / (a + kSqrt3));
}

// e^r for |r| <= ln2 / 2: Taylor series to r^13 (truncation below 5e-18).
double expKernel(double r) {
    return 1 + r * (1 + r * (0.5 + r * (0.16666666666666666 + r * (0.041666666666666664 + r * (0.008333333333333333 +
           r * (0.001388888888888889 + r * (0.0001984126984126984 + r * (2.48015873015873e-05 +
           r * (2.7557319223985893e-06 + r * (2.755731922398589e-07 + r * (2.505210838544172e-08 +
           r * (2.08767569878681e-09 + r * 1.6059043836821613e-10))))))))))));
}

// 2^e for e in [-1022, 1023], built from its bits.
double twoTo(int e) {
    const uint64_t bits = static_cast<uint64_t>(e + 1023) << 52;
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// v * 2^k for k in [-1075, 1024], rounded once.
double scale(double v, int k) {
    if (k > 1023) {
        v *= twoTo(1023);
        k -= 1023;
    } else if (k < -1022) {
        v *= twoTo(-1022);
        k += 1022;
    }
    return v * twoTo(k);
}

// log m for m in [sqrt(1/2), sqrt(2)): with f = m - 1 and s = f / (2 + f), log m = 2 atanh s
// = f - s (f - R), R = 2s^2/3 + 2s^4/5 + ... to s^20 (truncation below 1e-17).
double logKernel(double m) {
    const double f = m - 1;
    const double s = f / (2 + f);
    const double z = s * s;
    const double R = z * (0.6666666666666666 + z * (0.4 + z * (0.2857142857142857 + z * (0.2222222222222222 +
                     z * (0.18181818181818182 + z * (0.15384615384615385 + z * (0.13333333333333333 +
                     z * (0.11764705882352941 + z * (0.10526315789473684 + z * 0.09523809523809523)))))))));
    return f - s * (f - R);
}

// A finite x > 0 as m * 2^e with m in [sqrt(1/2), sqrt(2)).
double split(double x, int& e) {
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    int adjust = 0;
    if ((bits >> 52) == 0) {  // subnormal: make it normal first
        x *= 18014398509481984.0;  // 2^54
        std::memcpy(&bits, &x, sizeof bits);
        adjust = -54;
    }
    e = static_cast<int>(bits >> 52) - 1023 + adjust;
    bits = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1023} << 52);
    double m;
    std::memcpy(&m, &bits, sizeof m);
    if (m >= kSqrt2) {
        m *= 0.5;
        ++e;
    }
    return m;
}

// x^n for a whole n with |n| <= 64, by squaring.
double powWhole(double x, int n) {
    double result = 1, factor = x;
    for (int k = n < 0 ? -n : n; k > 0; k >>= 1) {
        if (k & 1) result *= factor;
        factor *= factor;
    }
    return n < 0 ? 1 / result : result;
}

}  // namespace

double sin(double x) {
    if (isNaN(x) || std::isinf(x)) return kNaN;
    double r;
    switch (reduce(x, r)) {
        case 0: return sinKernel(r);
        case 1: return cosKernel(r);
        case 2: return -sinKernel(r);
        default: return -cosKernel(r);
    }
}

double cos(double x) {
    if (isNaN(x) || std::isinf(x)) return kNaN;
    double r;
    switch (reduce(x, r)) {
        case 0: return cosKernel(r);
        case 1: return -sinKernel(r);
        case 2: return -cosKernel(r);
        default: return sinKernel(r);
    }
}

double tan(double x) {
    if (isNaN(x) || std::isinf(x)) return kNaN;
    double r;
    const int quarter = reduce(x, r);
    const double s = sinKernel(r), c = cosKernel(r);
    return quarter % 2 == 0 ? s / c : -c / s;
}

double atan(double x) {
    if (isNaN(x)) return x;
    const double a = std::fabs(x);
    return std::copysign(a > 1 ? kPio2 - atanUnit(1 / a) : atanUnit(a), x);
}

double atan2(double y, double x) {
    if (isNaN(x) || isNaN(y)) return x + y;
    if (y == 0) return std::signbit(x) ? std::copysign(kPi, y) : y;
    if (x == 0) return std::copysign(kPio2, y);
    if (std::isinf(x)) {
        if (std::isinf(y)) return std::copysign(x > 0 ? kPio4 : k3Pio4, y);
        return std::copysign(x > 0 ? 0.0 : kPi, y);
    }
    if (std::isinf(y)) return std::copysign(kPio2, y);
    const double a = atan(std::fabs(y / x));
    return std::copysign(x > 0 ? a : kPi - a, y);
}

double asin(double x) {
    if (!(std::fabs(x) <= 1)) return kNaN;
    return atan2(x, std::sqrt((1 - x) * (1 + x)));
}

double acos(double x) {
    if (!(std::fabs(x) <= 1)) return kNaN;
    return atan2(std::sqrt((1 - x) * (1 + x)), x);
}

double exp(double x) {
    if (isNaN(x)) return x;
    if (x > kExpMax) return kInf;
    if (x < kExpMin) return 0;
    const double k = std::floor(x * kInvLn2 + 0.5);
    const double r = (x - k * kLn2Hi) - k * kLn2Lo;
    return scale(expKernel(r), static_cast<int>(k));
}

double exp2(double x) {
    if (isNaN(x)) return x;
    if (x >= 1024) return kInf;
    if (x < -1075) return 0;
    const double k = std::floor(x + 0.5);
    return scale(expKernel((x - k) * kLn2), static_cast<int>(k));
}

double log(double x) {
    if (isNaN(x) || x < 0) return kNaN;
    if (x == 0) return -kInf;
    if (std::isinf(x)) return x;
    int e = 0;
    const double m = split(x, e);
    return e * kLn2Hi + (logKernel(m) + e * kLn2Lo);
}

double log2(double x) {
    if (isNaN(x) || x < 0) return kNaN;
    if (x == 0) return -kInf;
    if (std::isinf(x)) return x;
    int e = 0;
    const double m = split(x, e);
    return e + logKernel(m) * kInvLn2;
}

double pow(double x, double y) {
    if (y == 0 || x == 1) return 1;
    if (isNaN(x) || isNaN(y)) return x + y;
    const double a = std::fabs(x);
    if (std::isinf(y)) {
        if (a == 1) return 1;
        return (a > 1) == (y > 0) ? kInf : 0;
    }
    const bool whole = std::floor(y) == y;
    const bool odd = whole && std::fabs(y) < 9007199254740992.0 && std::fmod(y, 2) != 0;  // below 2^53
    if (a == 0 || std::isinf(a)) {
        const double v = (a == 0) == (y < 0) ? kInf : 0;
        return odd && std::signbit(x) ? -v : v;
    }
    if (x < 0 && !whole) return kNaN;
    const double v = whole && std::fabs(y) <= 64 ? powWhole(a, static_cast<int>(y)) : exp(y * log(a));
    return x < 0 && odd ? -v : v;
}

}  // namespace engine::pmath
