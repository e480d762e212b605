// One description per message layout, run by both directions.
//
// Adding a message (server or client side alike):
//   1. a struct with its fields (keep it an aggregate: callers brace-initialise it);
//   2. in it, `static constexpr TLayout kLayout{code, size}` (add `TSize::Exact` when only that
//      size counts, `TParse::Strict` when a field that runs past the end refuses the message),
//      one `template <class Io, class M> static void Fields(Io& io, M& m)` that names the
//      fields in wire order through io (At, U8, U16, U32, I16, I32, Raw, Name, WordString,
//      Const, Rest), and `EON_MESSAGE_LAYOUT(TheStruct)`, which gives Parse, Build and ==;
//   3. its line in TServerLayouts or TClientLayouts, which the round-trip tests and the fuzz
//      target walk.
// Fields runs with TMessageReader (Parse, M non-const) and with TMessageWriter (Build, M const),
// so the offsets can never disagree between client and devserver.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <type_traits>
#include <vector>

#include "client/net/uMessages.h"

namespace client {

enum class TSize : std::uint8_t { AtLeast, Exact };
enum class TParse : std::uint8_t { Lenient, Strict };

// A code of -1: the struct carries its code as a field (several codes share the layout).
inline constexpr int kAnyCode = -1;

struct TLayout {
  int code;
  std::size_t size;  // the least (or the only) size the message may have, code byte included
  TSize sizeRule = TSize::AtLeast;
  TParse parse = TParse::Lenient;

  constexpr bool Fits(std::span<const std::uint8_t> m) const {
    if (m.empty() || (code != kAnyCode && m[0] != code)) return false;
    return sizeRule == TSize::Exact ? m.size() == size : m.size() >= size;
  }
};

// Lenient layouts keep what was read in bounds (a missing text reads empty); strict ones and
// failed constants give nothing.
template <class T>
std::optional<T> ParseLayout(std::span<const std::uint8_t> message) {
  constexpr TLayout layout = T::kLayout;
  if (!layout.Fits(message)) return std::nullopt;
  T out{};
  TMessageReader r(message);
  r.At(1);
  T::Fields(r, out);
  if (r.ConstMismatch() || (layout.parse == TParse::Strict && !r.Ok())) return std::nullopt;
  return out;
}

template <class T>
std::vector<std::uint8_t> BuildLayout(const T& m) {
  constexpr TLayout layout = T::kLayout;
  TMessageWriter w(layout.code == kAnyCode ? 0 : static_cast<std::uint8_t>(layout.code), layout.size);
  T::Fields(w, m);
  return w.Take();
}

// Every layout of one direction, for the code that must visit them all.
template <class... T>
struct TLayoutList {
  template <class F>
  static void ForEach(F&& f) {
    (f(std::type_identity<T>{}), ...);
  }
};

}  // namespace client

#define EON_MESSAGE_LAYOUT(T)                                                                            \
  static std::optional<T> Parse(std::span<const std::uint8_t> m) { return ::client::ParseLayout<T>(m); } \
  std::vector<std::uint8_t> Build() const { return ::client::BuildLayout(*this); }                       \
  friend bool operator==(const T&, const T&) = default
