// The sweeps' instruction paths: vectors of doubles and the few operations the passes apply to
// them, each lane getting exactly what a scalar loop would give it. The build forbids
// contraction into fused multiply-add, and the wide path is compiled for AVX2 without FMA.
//
// Products are written in assembly so that, when both factors are NaN, the result is the first
// factor's NaN on every path and for scalars as for vectors: the compiler treats multiplication
// as commutative and would choose the order freely, differently on each path, and the two would
// then leave NaNs of different signs. The second factor may come from memory (a broadcast
// pivot entry, aligned to its vector).
//
// Vectors pass by reference: a 256-bit vector passed by value ties a function to the wide path's
// calling convention. The wide path's helpers carry no target attribute of their own (an
// inlined callee may not have a target that its caller lacks); they are compiled for AVX2 only
// as part of the wide sweeps, which inline them. Only sweep.cc includes this.
#ifndef DGSEL_LP_LANES_H_
#define DGSEL_LP_LANES_H_

#include <cstdint>

namespace dgsel::lanes {

// The lanes of m whose sign bit is set (a true comparison sets every bit), lane l as bit l, for
// the paths that take no assembly.
template <typename Mask, int32_t kLanes, typename Lanes>
[[gnu::always_inline]] inline uint32_t sign_bits(const Lanes& m) {
  const Mask bits = (Mask)m;
  uint32_t out = 0;
  for (int32_t l = 0; l < kLanes; ++l) out |= (bits[l] < 0 ? 1u : 0u) << l;
  return out;
}

#if defined(__x86_64__)

struct BaselinePath {
  typedef double Lanes __attribute__((vector_size(16), __may_alias__));
  typedef double Unaligned __attribute__((vector_size(16), aligned(8), __may_alias__));
  typedef int64_t Mask __attribute__((vector_size(16)));
  static constexpr int32_t kLanes = 2;

  [[gnu::always_inline]] static void times(const Lanes& a, const Lanes& b, Lanes& product) {
    product = a;
    asm("mulpd %1, %0" : "+x"(product) : "xm"(b));
  }
  [[gnu::always_inline]] static double times(double a, double b) {
    asm("mulsd %1, %0" : "+x"(a) : "x"(b));
    return a;
  }
  // The lanes of m whose sign bit is set (a true comparison sets every bit), lane l as bit l.
  [[gnu::always_inline]] static uint32_t signs(const Lanes& m) {
    uint32_t bits;
    asm("movmskpd %1, %0" : "=r"(bits) : "x"(m));
    return bits;
  }
};

struct WidePath {
  typedef double Lanes __attribute__((vector_size(32), __may_alias__));
  typedef double Unaligned __attribute__((vector_size(32), aligned(8), __may_alias__));
  typedef int64_t Mask __attribute__((vector_size(32)));
  static constexpr int32_t kLanes = 4;

#ifdef __clang__
  [[gnu::always_inline]] static uint32_t signs(const Lanes& m) {
    return sign_bits<Mask, kLanes>(m);
  }
  // clang checks the size of an assembly operand where the helper is defined, before it is
  // inlined into the AVX2 sweep, and rejects a 256-bit one there. Its builds (the fuzz
  // targets) take the plain products, which differ only in the sign of a NaN times a NaN.
  [[gnu::always_inline]] static void times(const Lanes& a, const Lanes& b, Lanes& product) {
    product = a * b;
  }
  [[gnu::always_inline]] static double times(double a, double b) { return a * b; }
#else
  [[gnu::always_inline]] static void times(const Lanes& a, const Lanes& b, Lanes& product) {
    asm("vmulpd %2, %1, %0" : "=x"(product) : "x"(a), "xm"(b));
  }
  [[gnu::always_inline]] static double times(double a, double b) {
    double product;
    asm("vmulsd %2, %1, %0" : "=x"(product) : "x"(a), "x"(b));
    return product;
  }
  [[gnu::always_inline]] static uint32_t signs(const Lanes& m) {
    uint32_t bits;
    asm("vmovmskpd %1, %0" : "=r"(bits) : "x"(m));
    return bits;
  }
#endif
};

#else

// Other processors take one plain path: the compiler's vector products, each lane one
// correctly rounded multiplication as in a scalar loop. Every result is the x86-64 build's
// but, where the processor's own rules differ, the sign of a NaN: the NaN of a NaN times a NaN,
// and the NaN an invalid operation makes (ARM's is positive, x86-64's negative).
struct BaselinePath {
  typedef double Lanes __attribute__((vector_size(16), __may_alias__));
  typedef double Unaligned __attribute__((vector_size(16), aligned(8), __may_alias__));
  typedef int64_t Mask __attribute__((vector_size(16)));
  static constexpr int32_t kLanes = 2;

  [[gnu::always_inline]] static void times(const Lanes& a, const Lanes& b, Lanes& product) {
    product = a * b;
  }
  [[gnu::always_inline]] static double times(double a, double b) { return a * b; }
  [[gnu::always_inline]] static uint32_t signs(const Lanes& m) {
    return sign_bits<Mask, kLanes>(m);
  }
};

#endif

template <typename Path>
[[gnu::always_inline]] inline void splat(double v, typename Path::Lanes& lanes) {
  for (int32_t l = 0; l < Path::kLanes; ++l) lanes[l] = v;
}

template <typename Path>
[[gnu::always_inline]] inline void load(const double* from, typename Path::Lanes& lanes) {
  lanes = *reinterpret_cast<const typename Path::Unaligned*>(from);
}

template <typename Path>
[[gnu::always_inline]] inline void store(double* to, const typename Path::Lanes& lanes) {
  *reinterpret_cast<typename Path::Unaligned*>(to) = lanes;
}

// x -= o * f, lane by lane: an entry's update by a step whose factor is o and whose pivot column
// has f in the entry's row.
template <typename Path>
[[gnu::always_inline]] inline void subtract_scaled(typename Path::Lanes& x,
                                                   const typename Path::Lanes& o,
                                                   const typename Path::Lanes& f) {
  typename Path::Lanes product;
  Path::times(o, f, product);
  x = x - product;
}

// The reduced costs d with their signs turned for positions at a lower bound: chkopt's scan
// takes a position only when that turned value is at least 0 (d > 0 at an upper bound, d <= 0
// at a lower bound, either zero included), and compares it, its magnitude, with the best
// one's. `turns` holds each position's sign to turn by, -0.0 at a lower bound and 0.0 at an
// upper one. A NaN stays a NaN, which no comparison takes.
template <typename Path>
[[gnu::always_inline]] inline void turn_for_bounds(const typename Path::Lanes& d,
                                                   const double* turns,
                                                   typename Path::Lanes& turned) {
  typedef typename Path::Mask Mask;
  typename Path::Lanes by;
  load<Path>(turns, by);
  turned = (typename Path::Lanes)((Mask)d ^ (Mask)by);
}

// Lane by lane, the larger of the two; a NaN in x never is.
template <typename Path>
[[gnu::always_inline]] inline void keep_larger(typename Path::Lanes& most,
                                               const typename Path::Lanes& x) {
  most = x > most ? x : most;
}

}  // namespace dgsel::lanes

#endif  // DGSEL_LP_LANES_H_
