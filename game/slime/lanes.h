// Small lane types for the slime's faster jobs: a kernel written once as a template over a lane type
// runs four floats at a time with SSE2 (Lanes4) or eight at a time with AVX2 (Lanes8). Both give
// each lane exactly the single-precision operation the scalar code does: no fused multiply-add, and
// comparisons with the scalar operators' meaning for NaN.
//
// Lanes8's functions are compiled for AVX2 and only run where the processor has it. A kernel for
// Lanes8 (a template compiled for the baseline instruction set) must run through OnLanes8 below,
// a function for AVX2 marked gnu::flatten that inlines the whole kernel into itself. Called out of
// line instead, the kernel would pass eight-float values to Lanes8's functions in another calling
// convention than theirs, so OnLanes8 refuses to compile without optimisation (when nothing is
// inlined). Files that instantiate kernels for Lanes8 disable -Wpsabi, which warns about that
// calling convention in the kernels' own (never called) out-of-line copies.
//
// Besides arithmetic, the types move the slime's records between memory and lanes: runs of (x, y, z)
// triples, four floats of each of a group of records with a fixed stride, and the like. Lanes8 does
// that with Lanes4's shuffles on both of its halves at once.
#pragma once

#if defined(__SSE2__)

#include <emmintrin.h>
#include <immintrin.h>
#include <xmmintrin.h>

#include <cstddef>
#include <cstdint>

#define SLIME_LANES4 [[gnu::always_inline]] inline

namespace Blobmesh {

// True when this processor has AVX2 (computed once).
inline bool ProcessorHasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

// Four floats with SSE2.
struct Lanes4 {
  using F = __m128;   // four floats
  using D = __m128d;  // two doubles: one half of F, widened
  static constexpr int kWidth = 4;
  using Narrower = void;  // the narrowest lane type

  SLIME_LANES4 static F Set(float v) { return _mm_set1_ps(v); }
  SLIME_LANES4 static F Zero() { return _mm_setzero_ps(); }
  SLIME_LANES4 static F Load(const float* p) { return _mm_loadu_ps(p); }
  SLIME_LANES4 static void Store(float* p, F v) { _mm_storeu_ps(p, v); }

  SLIME_LANES4 static F Add(F a, F b) { return _mm_add_ps(a, b); }
  SLIME_LANES4 static F Sub(F a, F b) { return _mm_sub_ps(a, b); }
  SLIME_LANES4 static F Mul(F a, F b) { return _mm_mul_ps(a, b); }
  SLIME_LANES4 static F Div(F a, F b) { return _mm_div_ps(a, b); }
  SLIME_LANES4 static F Sqrt(F a) { return _mm_sqrt_ps(a); }
  // a < b ? a : b and a > b ? a : b: b when either is NaN.
  SLIME_LANES4 static F Min(F a, F b) { return _mm_min_ps(a, b); }
  SLIME_LANES4 static F Max(F a, F b) { return _mm_max_ps(a, b); }
  SLIME_LANES4 static F Abs(F a) { return _mm_andnot_ps(_mm_set1_ps(-0.0f), a); }

  // Masks: all bits set in a lane where the comparison holds (false for NaN but in NotEqual).
  SLIME_LANES4 static F Le(F a, F b) { return _mm_cmple_ps(a, b); }
  SLIME_LANES4 static F Ge(F a, F b) { return _mm_cmpge_ps(a, b); }
  SLIME_LANES4 static F Gt(F a, F b) { return _mm_cmpgt_ps(a, b); }
  SLIME_LANES4 static F NotEqual(F a, F b) { return _mm_cmpneq_ps(a, b); }
  SLIME_LANES4 static F And(F a, F b) { return _mm_and_ps(a, b); }
  SLIME_LANES4 static F Or(F a, F b) { return _mm_or_ps(a, b); }
  SLIME_LANES4 static F Select(F mask, F a, F b) { return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b)); }
  // Bit q set when lane q of the mask is.
  SLIME_LANES4 static int Bits(F mask) { return _mm_movemask_ps(mask); }
  // Bit q set when lane q of v has the bits of p[q].
  SLIME_LANES4 static int SameBits(F v, const float* p) {
    const __m128i same = _mm_cmpeq_epi32(_mm_castps_si128(v), _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    return _mm_movemask_ps(_mm_castsi128_ps(same));
  }

  // Lane q of r0 .. r3 becomes lane 0 .. 3 of row q.
  SLIME_LANES4 static void Transpose(F& r0, F& r1, F& r2, F& r3) { _MM_TRANSPOSE4_PS(r0, r1, r2, r3); }

  // Four consecutive (x, y, z) triples (12 floats) into x, y and z, and back.
  SLIME_LANES4 static void LoadTriples(const float* p, F& x, F& y, F& z) {
    const F a = _mm_loadu_ps(p);      // x0 y0 z0 x1
    const F b = _mm_loadu_ps(p + 4);  // y1 z1 x2 y2
    const F c = _mm_loadu_ps(p + 8);  // z2 x3 y3 z3
    x = _mm_shuffle_ps(a, _mm_shuffle_ps(b, c, _MM_SHUFFLE(1, 1, 2, 2)), _MM_SHUFFLE(2, 0, 3, 0));
    y = _mm_shuffle_ps(_mm_shuffle_ps(a, b, _MM_SHUFFLE(0, 0, 1, 1)), _mm_shuffle_ps(b, c, _MM_SHUFFLE(2, 2, 3, 3)),
                       _MM_SHUFFLE(2, 0, 2, 0));
    z = _mm_shuffle_ps(_mm_shuffle_ps(a, b, _MM_SHUFFLE(1, 1, 2, 2)), _mm_shuffle_ps(c, c, _MM_SHUFFLE(3, 3, 0, 0)),
                       _MM_SHUFFLE(2, 0, 2, 0));
  }
  SLIME_LANES4 static void StoreTriples(float* p, F x, F y, F z) {
    const F a = _mm_shuffle_ps(_mm_unpacklo_ps(x, y), _mm_shuffle_ps(z, x, _MM_SHUFFLE(1, 1, 0, 0)),
                               _MM_SHUFFLE(2, 0, 1, 0));
    const F b = _mm_shuffle_ps(_mm_shuffle_ps(y, z, _MM_SHUFFLE(1, 1, 1, 1)), _mm_unpackhi_ps(x, y),
                               _MM_SHUFFLE(1, 0, 2, 0));
    const F c = _mm_shuffle_ps(_mm_shuffle_ps(z, x, _MM_SHUFFLE(3, 3, 2, 2)), _mm_shuffle_ps(y, z, _MM_SHUFFLE(3, 3, 3, 3)),
                               _MM_SHUFFLE(2, 0, 2, 0));
    _mm_storeu_ps(p, a);
    _mm_storeu_ps(p + 4, b);
    _mm_storeu_ps(p + 8, c);
  }

  // The four floats at first + q × stride for each lane q, as four lanes each (a: the first floats
  // of the records, d: the fourth), and back.
  SLIME_LANES4 static void LoadRecords(const float* first, size_t stride, F& a, F& b, F& c, F& d) {
    a = _mm_loadu_ps(first);
    b = _mm_loadu_ps(first + stride);
    c = _mm_loadu_ps(first + 2 * stride);
    d = _mm_loadu_ps(first + 3 * stride);
    Transpose(a, b, c, d);
  }
  SLIME_LANES4 static void StoreRecords(float* first, size_t stride, F a, F b, F c, F d) {
    Transpose(a, b, c, d);
    _mm_storeu_ps(first, a);
    _mm_storeu_ps(first + stride, b);
    _mm_storeu_ps(first + 2 * stride, c);
    _mm_storeu_ps(first + 3 * stride, d);
  }
  // Three floats at first + q × stride for each lane q (x, y, z); the floats after them stay.
  SLIME_LANES4 static void StoreTriplesStrided(float* first, size_t stride, F x, F y, F z) {
    F w = _mm_setzero_ps();
    Transpose(x, y, z, w);
    const F rows[4] = {x, y, z, w};
    for (size_t q = 0; q < 4; ++q) {
      float* p = first + q * stride;
      _mm_storel_pi(reinterpret_cast<__m64*>(p), rows[q]);
      _mm_store_ss(p + 2, _mm_movehl_ps(rows[q], rows[q]));
    }
  }
  // Per lane q, six floats at p + 6q: (ax, ay, az, bx, by, bz).
  SLIME_LANES4 static void StorePairsOfTriples(float* p, F ax, F ay, F az, F bx, F by, F bz) {
    Transpose(ax, ay, az, bx);                 // row q: ax ay az bx of lane q
    const F yz01 = _mm_unpacklo_ps(by, bz);  // by0 bz0 by1 bz1
    const F yz23 = _mm_unpackhi_ps(by, bz);  // by2 bz2 by3 bz3
    _mm_storeu_ps(p, ax);
    _mm_storel_pi(reinterpret_cast<__m64*>(p + 4), yz01);
    _mm_storeu_ps(p + 6, ay);
    _mm_storeh_pi(reinterpret_cast<__m64*>(p + 10), yz01);
    _mm_storeu_ps(p + 12, az);
    _mm_storel_pi(reinterpret_cast<__m64*>(p + 16), yz23);
    _mm_storeu_ps(p + 18, bx);
    _mm_storeh_pi(reinterpret_cast<__m64*>(p + 22), yz23);
  }

  // Doubles: lanes 0, 1 (low) or 2, 3 (high) widened, and two halves rounded back to floats.
  SLIME_LANES4 static D WidenLow(F v) { return _mm_cvtps_pd(v); }
  SLIME_LANES4 static D WidenHigh(F v) { return _mm_cvtps_pd(_mm_movehl_ps(v, v)); }
  SLIME_LANES4 static F Narrow(D low, D high) { return _mm_movelh_ps(_mm_cvtpd_ps(low), _mm_cvtpd_ps(high)); }
  SLIME_LANES4 static D SetD(double v) { return _mm_set1_pd(v); }
  SLIME_LANES4 static D AddD(D a, D b) { return _mm_add_pd(a, b); }
  SLIME_LANES4 static D MulD(D a, D b) { return _mm_mul_pd(a, b); }
  // Bit j set when the low 32 bits of double j, masked with `mask` (below 2^31), lie strictly
  // between `below` and `above`.
  SLIME_LANES4 static int LowBitsBetween(D v, uint32_t mask, uint32_t below, uint32_t above) {
    const __m128i low = _mm_and_si128(_mm_castpd_si128(v), _mm_set1_epi64x(mask));
    // The masked high words are 0 and compare false; only the low words' verdicts are kept.
    const __m128i within = _mm_and_si128(_mm_cmpgt_epi32(low, _mm_set1_epi64x(below)),
                                         _mm_cmplt_epi32(low, _mm_set1_epi64x(above)));
    const int words = _mm_movemask_ps(_mm_castsi128_ps(within));  // bit 2j: double j
    return (words & 1) | ((words >> 1) & 2);
  }
};

#pragma GCC push_options
#pragma GCC target("avx2")

// Eight floats with AVX2 (without FMA).
struct Lanes8 {
  using F = __m256;
  using D = __m256d;  // four doubles
  static constexpr int kWidth = 8;
  using Narrower = Lanes4;  // for a run's last elements

  static F Set(float v) { return _mm256_set1_ps(v); }
  static F Zero() { return _mm256_setzero_ps(); }
  static F Load(const float* p) { return _mm256_loadu_ps(p); }
  static void Store(float* p, F v) { _mm256_storeu_ps(p, v); }

  static F Add(F a, F b) { return _mm256_add_ps(a, b); }
  static F Sub(F a, F b) { return _mm256_sub_ps(a, b); }
  static F Mul(F a, F b) { return _mm256_mul_ps(a, b); }
  static F Div(F a, F b) { return _mm256_div_ps(a, b); }
  static F Sqrt(F a) { return _mm256_sqrt_ps(a); }
  static F Min(F a, F b) { return _mm256_min_ps(a, b); }
  static F Max(F a, F b) { return _mm256_max_ps(a, b); }
  static F Abs(F a) { return _mm256_andnot_ps(_mm256_set1_ps(-0.0f), a); }

  static F Le(F a, F b) { return _mm256_cmp_ps(a, b, _CMP_LE_OQ); }
  static F Ge(F a, F b) { return _mm256_cmp_ps(a, b, _CMP_GE_OQ); }
  static F Gt(F a, F b) { return _mm256_cmp_ps(a, b, _CMP_GT_OQ); }
  static F NotEqual(F a, F b) { return _mm256_cmp_ps(a, b, _CMP_NEQ_UQ); }
  static F And(F a, F b) { return _mm256_and_ps(a, b); }
  static F Or(F a, F b) { return _mm256_or_ps(a, b); }
  static F Select(F mask, F a, F b) { return _mm256_or_ps(_mm256_and_ps(mask, a), _mm256_andnot_ps(mask, b)); }
  static int Bits(F mask) { return _mm256_movemask_ps(mask); }
  static int SameBits(F v, const float* p) {
    const __m256i same =
        _mm256_cmpeq_epi32(_mm256_castps_si256(v), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
    return _mm256_movemask_ps(_mm256_castsi256_ps(same));
  }

  // Lanes 0 .. 3 and 4 .. 7 as Lanes4, and back.
  static Lanes4::F Low(F v) { return _mm256_castps256_ps128(v); }
  static Lanes4::F High(F v) { return _mm256_extractf128_ps(v, 1); }
  static F Join(Lanes4::F low, Lanes4::F high) { return _mm256_set_m128(high, low); }

  // Four floats at `low` in lanes 0 .. 3 and four at `high` in lanes 4 .. 7, and back.
  static F Load2x4(const float* low, const float* high) { return _mm256_set_m128(_mm_loadu_ps(high), _mm_loadu_ps(low)); }
  static void Store2x4(float* low, float* high, F v) {
    _mm_storeu_ps(low, Low(v));
    _mm_storeu_ps(high, High(v));
  }
  // Lanes4::Transpose within each half: lane q of r0 .. r3 becomes lane 0 .. 3 of row q, and lane
  // q + 4 lane 4 .. 7 of row q.
  static void TransposeHalves(F& r0, F& r1, F& r2, F& r3) {
    const F t0 = _mm256_unpacklo_ps(r0, r1), t1 = _mm256_unpacklo_ps(r2, r3);
    const F t2 = _mm256_unpackhi_ps(r0, r1), t3 = _mm256_unpackhi_ps(r2, r3);
    r0 = _mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(1, 0, 1, 0));
    r1 = _mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(3, 2, 3, 2));
    r2 = _mm256_shuffle_ps(t2, t3, _MM_SHUFFLE(1, 0, 1, 0));
    r3 = _mm256_shuffle_ps(t2, t3, _MM_SHUFFLE(3, 2, 3, 2));
  }

  // The movements below are Lanes4's, done on both halves at once: the eight-float shuffles work
  // within each half, so with triples 0 .. 3 (records 0 .. 3) in the low half and 4 .. 7 in the
  // high one, each is half the instructions of two Lanes4 calls.
  static void LoadTriples(const float* p, F& x, F& y, F& z) {
    const F a = Load2x4(p, p + 12);      // x0 y0 z0 x1 | x4 y4 z4 x5
    const F b = Load2x4(p + 4, p + 16);  // y1 z1 x2 y2 | y5 z5 x6 y6
    const F c = Load2x4(p + 8, p + 20);  // z2 x3 y3 z3 | z6 x7 y7 z7
    x = _mm256_shuffle_ps(a, _mm256_shuffle_ps(b, c, _MM_SHUFFLE(1, 1, 2, 2)), _MM_SHUFFLE(2, 0, 3, 0));
    y = _mm256_shuffle_ps(_mm256_shuffle_ps(a, b, _MM_SHUFFLE(0, 0, 1, 1)), _mm256_shuffle_ps(b, c, _MM_SHUFFLE(2, 2, 3, 3)),
                          _MM_SHUFFLE(2, 0, 2, 0));
    z = _mm256_shuffle_ps(_mm256_shuffle_ps(a, b, _MM_SHUFFLE(1, 1, 2, 2)), _mm256_shuffle_ps(c, c, _MM_SHUFFLE(3, 3, 0, 0)),
                          _MM_SHUFFLE(2, 0, 2, 0));
  }
  static void StoreTriples(float* p, F x, F y, F z) {
    const F a = _mm256_shuffle_ps(_mm256_unpacklo_ps(x, y), _mm256_shuffle_ps(z, x, _MM_SHUFFLE(1, 1, 0, 0)),
                                  _MM_SHUFFLE(2, 0, 1, 0));
    const F b = _mm256_shuffle_ps(_mm256_shuffle_ps(y, z, _MM_SHUFFLE(1, 1, 1, 1)), _mm256_unpackhi_ps(x, y),
                                  _MM_SHUFFLE(1, 0, 2, 0));
    const F c = _mm256_shuffle_ps(_mm256_shuffle_ps(z, x, _MM_SHUFFLE(3, 3, 2, 2)),
                                  _mm256_shuffle_ps(y, z, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(2, 0, 2, 0));
    Store2x4(p, p + 12, a);
    Store2x4(p + 4, p + 16, b);
    Store2x4(p + 8, p + 20, c);
  }
  static void LoadRecords(const float* first, size_t stride, F& a, F& b, F& c, F& d) {
    a = Load2x4(first, first + 4 * stride);
    b = Load2x4(first + stride, first + 5 * stride);
    c = Load2x4(first + 2 * stride, first + 6 * stride);
    d = Load2x4(first + 3 * stride, first + 7 * stride);
    TransposeHalves(a, b, c, d);
  }
  static void StoreRecords(float* first, size_t stride, F a, F b, F c, F d) {
    TransposeHalves(a, b, c, d);
    Store2x4(first, first + 4 * stride, a);
    Store2x4(first + stride, first + 5 * stride, b);
    Store2x4(first + 2 * stride, first + 6 * stride, c);
    Store2x4(first + 3 * stride, first + 7 * stride, d);
  }
  // As Lanes4's, but each triple goes out as four floats, the fourth read and written back
  // unchanged (fewer, wider stores).
  static void StoreTriplesStrided(float* first, size_t stride, F x, F y, F z) {
    F w = _mm256_setzero_ps();
    TransposeHalves(x, y, z, w);
    const F rows[4] = {x, y, z, w};
    for (size_t q = 0; q < 4; ++q) {
      float* a = first + q * stride;
      float* b = first + (q + 4) * stride;
      _mm_storeu_ps(a, _mm_blend_ps(Low(rows[q]), _mm_loadu_ps(a), 8));
      _mm_storeu_ps(b, _mm_blend_ps(High(rows[q]), _mm_loadu_ps(b), 8));
    }
  }
  static void StorePairsOfTriples(float* p, F ax, F ay, F az, F bx, F by, F bz) {
    TransposeHalves(ax, ay, az, bx);       // row q: ax ay az bx of lane q | of lane q + 4
    const F yzLow = _mm256_unpacklo_ps(by, bz);   // by0 bz0 by1 bz1 | lanes 4, 5
    const F yzHigh = _mm256_unpackhi_ps(by, bz);  // by2 bz2 by3 bz3 | lanes 6, 7
    for (int half = 0; half < 2; ++half) {
      float* o = p + 24 * half;
      const Lanes4::F yz01 = half == 0 ? Low(yzLow) : High(yzLow);
      const Lanes4::F yz23 = half == 0 ? Low(yzHigh) : High(yzHigh);
      _mm_storeu_ps(o, half == 0 ? Low(ax) : High(ax));
      _mm_storel_pi(reinterpret_cast<__m64*>(o + 4), yz01);
      _mm_storeu_ps(o + 6, half == 0 ? Low(ay) : High(ay));
      _mm_storeh_pi(reinterpret_cast<__m64*>(o + 10), yz01);
      _mm_storeu_ps(o + 12, half == 0 ? Low(az) : High(az));
      _mm_storel_pi(reinterpret_cast<__m64*>(o + 16), yz23);
      _mm_storeu_ps(o + 18, half == 0 ? Low(bx) : High(bx));
      _mm_storeh_pi(reinterpret_cast<__m64*>(o + 22), yz23);
    }
  }

  static D WidenLow(F v) { return _mm256_cvtps_pd(Low(v)); }
  static D WidenHigh(F v) { return _mm256_cvtps_pd(High(v)); }
  static F Narrow(D low, D high) { return Join(_mm256_cvtpd_ps(low), _mm256_cvtpd_ps(high)); }
  static D SetD(double v) { return _mm256_set1_pd(v); }
  static D AddD(D a, D b) { return _mm256_add_pd(a, b); }
  static D MulD(D a, D b) { return _mm256_mul_pd(a, b); }
  static int LowBitsBetween(D v, uint32_t mask, uint32_t below, uint32_t above) {
    const __m256i low = _mm256_and_si256(_mm256_castpd_si256(v), _mm256_set1_epi64x(mask));
    const __m256i within = _mm256_and_si256(_mm256_cmpgt_epi32(low, _mm256_set1_epi64x(below)),
                                            _mm256_cmpgt_epi32(_mm256_set1_epi64x(above), low));
    const int words = _mm256_movemask_ps(_mm256_castsi256_ps(within));  // bit 2j: double j
    return (words & 1) | ((words >> 1) & 2) | ((words >> 2) & 4) | ((words >> 3) & 8);
  }
};

#pragma GCC pop_options

// Calls kernel(Lanes8{}) where `wide` is set and the processor has AVX2, else kernel(Lanes4{}).
// Each runs in a function that inlines the whole kernel (see above).
template <class Kernel>
[[gnu::flatten]] void OnLanes4(const Kernel& kernel) {
  kernel(Lanes4{});
}
template <class Kernel>
[[gnu::target("avx2"), gnu::flatten]] void OnLanes8(const Kernel& kernel) {
#if !defined(__OPTIMIZE__)
  static_assert(sizeof(Kernel) == 0, "eight-lane kernels are only correct inlined whole: compile with -O1 or more");
#endif
  kernel(Lanes8{});
}
template <class Kernel>
void OnWidestLanes(bool wide, const Kernel& kernel) {
  if (wide && ProcessorHasAvx2()) {
    OnLanes8(kernel);
  } else {
    OnLanes4(kernel);
  }
}

}  // namespace Blobmesh

#endif  // __SSE2__
