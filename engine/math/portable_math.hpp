// Sines, arc tangents, exponentials and logarithms computed by the game's own code, so that every
// build gets the same bits from the same inputs. The C libraries of the desktop (glibc, which also
// picks FMA variants by CPU) and of the browser (musl) round these differently in the last bit now
// and then, and a seeded battle grows such a bit into a different fight. Everything that feeds the
// simulation calls these instead of <cmath>'s; drawing and sound may keep <cmath>.
//
// Only + - * /, sqrt and exact operations (floor, fmod, fabs, copysign, bit moves) are used, each
// exactly rounded by IEEE 754 on every target, in an order the source fixes (the file is compiled
// with -ffp-contract=off, so no fused multiply-add changes a rounding). Accuracy against glibc: at
// most 3 ulp in double; pow's error grows with |exponent * log base| (about 140 ulp at 1e60); the
// float overloads round the double result (1 ulp). Arguments of sin, cos and tan beyond 2^20
// radians are reduced modulo a rounded 2 pi: the same bits everywhere, but an error of about
// 4e-17 times the argument.
#pragma once

namespace engine::pmath {

double sin(double radians);
double cos(double radians);
double tan(double radians);
double asin(double x);  // [-pi/2, pi/2]; NaN outside [-1, 1]
double acos(double x);  // [0, pi]; NaN outside [-1, 1]
double atan(double x);
double atan2(double y, double x);  // C's quadrants, signed zeros and infinities
double exp(double x);
double exp2(double x);
double log(double x);   // NaN below 0, -inf at 0
double log2(double x);  // exact for powers of two
double pow(double base, double exponent);  // C's special cases; small integer exponents multiply

inline float sin(float radians) { return static_cast<float>(sin(static_cast<double>(radians))); }
inline float cos(float radians) { return static_cast<float>(cos(static_cast<double>(radians))); }
inline float tan(float radians) { return static_cast<float>(tan(static_cast<double>(radians))); }
inline float asin(float x) { return static_cast<float>(asin(static_cast<double>(x))); }
inline float acos(float x) { return static_cast<float>(acos(static_cast<double>(x))); }
inline float atan(float x) { return static_cast<float>(atan(static_cast<double>(x))); }
inline float atan2(float y, float x) { return static_cast<float>(atan2(static_cast<double>(y), static_cast<double>(x))); }
inline float exp(float x) { return static_cast<float>(exp(static_cast<double>(x))); }
inline float exp2(float x) { return static_cast<float>(exp2(static_cast<double>(x))); }
inline float log(float x) { return static_cast<float>(log(static_cast<double>(x))); }
inline float log2(float x) { return static_cast<float>(log2(static_cast<double>(x))); }
inline float pow(float base, float exponent) {
    return static_cast<float>(pow(static_cast<double>(base), static_cast<double>(exponent)));
}

}  // namespace engine::pmath
