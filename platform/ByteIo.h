// Bounds-checked little-endian readers and writers over byte buffers.
// Every file and message parser reads through these; none casts structs onto bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// Reads from a fixed span. A read past the end fails (returns false) and puts the
// reader into the failed state; later reads fail too, so a parser may check once at the end.
class ByteReader {
 public:
  ByteReader() = default;
  explicit ByteReader(std::span<const std::uint8_t> data) : data_(data) {}
  ByteReader(const void* data, std::size_t size)
      : data_(static_cast<const std::uint8_t*>(data), size) {}

  std::size_t Position() const { return pos_; }
  std::size_t Size() const { return data_.size(); }
  std::size_t Remaining() const { return ok_ ? data_.size() - pos_ : 0; }
  bool Ok() const { return ok_; }
  bool AtEnd() const { return ok_ && pos_ == data_.size(); }

  bool Seek(std::size_t pos) {
    if (!ok_ || pos > data_.size()) return Fail();
    pos_ = pos;
    return true;
  }
  bool Skip(std::size_t n) {
    if (!Has(n)) return Fail();
    pos_ += n;
    return true;
  }

  bool U8(std::uint8_t& v) { return Le(v); }
  bool U16(std::uint16_t& v) { return Le(v); }
  bool U32(std::uint32_t& v) { return Le(v); }
  bool U64(std::uint64_t& v) { return Le(v); }
  bool I8(std::int8_t& v) { return Signed(v); }
  bool I16(std::int16_t& v) { return Signed(v); }
  bool I32(std::int32_t& v) { return Signed(v); }
  bool I64(std::int64_t& v) { return Signed(v); }

  bool Bytes(void* dest, std::size_t n) {
    if (!Has(n)) return Fail();
    if (n) std::memcpy(dest, data_.data() + pos_, n);
    pos_ += n;
    return true;
  }
  // A view of the next n bytes, consumed.
  bool View(std::span<const std::uint8_t>& out, std::size_t n) {
    if (!Has(n)) return Fail();
    out = data_.subspan(pos_, n);
    pos_ += n;
    return true;
  }
  // A zero-terminated text inside a fixed field of `width` bytes (the text ends at the
  // first zero or at the end of the field); the whole field is consumed.
  bool FixedText(std::string& out, std::size_t width) {
    if (!Has(width)) return Fail();
    const auto* p = reinterpret_cast<const char*>(data_.data() + pos_);
    std::size_t n = 0;
    while (n < width && p[n] != '\0') ++n;
    out.assign(p, n);
    pos_ += width;
    return true;
  }

 private:
  bool Has(std::size_t n) const { return ok_ && n <= data_.size() - pos_; }
  bool Fail() {
    ok_ = false;
    return false;
  }
  template <typename T>
  bool Le(T& v) {
    if (!Has(sizeof(T))) return Fail();
    T r = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) r |= static_cast<T>(data_[pos_ + i]) << (8 * i);
    v = r;
    pos_ += sizeof(T);
    return true;
  }
  template <typename S>
  bool Signed(S& v) {
    std::make_unsigned_t<S> u;
    if (!Le(u)) return false;
    v = static_cast<S>(u);
    return true;
  }

  std::span<const std::uint8_t> data_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

// Appends to a growable buffer, or writes into a fixed span (where a write past the end
// fails and leaves the writer failed, as the reader does).
class ByteWriter {
 public:
  explicit ByteWriter(std::vector<std::uint8_t>& grow) : grow_(&grow) {}
  explicit ByteWriter(std::span<std::uint8_t> fixed) : fixed_(fixed) {}

  std::size_t Position() const { return grow_ ? grow_->size() : pos_; }
  bool Ok() const { return ok_; }

  bool U8(std::uint8_t v) { return Le(v); }
  bool U16(std::uint16_t v) { return Le(v); }
  bool U32(std::uint32_t v) { return Le(v); }
  bool U64(std::uint64_t v) { return Le(v); }
  bool I8(std::int8_t v) { return Le(static_cast<std::uint8_t>(v)); }
  bool I16(std::int16_t v) { return Le(static_cast<std::uint16_t>(v)); }
  bool I32(std::int32_t v) { return Le(static_cast<std::uint32_t>(v)); }
  bool I64(std::int64_t v) { return Le(static_cast<std::uint64_t>(v)); }

  bool Bytes(const void* src, std::size_t n) {
    if (!Reserve(n)) return false;
    const auto* s = static_cast<const std::uint8_t*>(src);
    if (grow_) {
      grow_->insert(grow_->end(), s, s + n);
    } else {
      if (n) std::memcpy(fixed_.data() + pos_, s, n);
      pos_ += n;
    }
    return true;
  }
  bool Zeros(std::size_t n) {
    if (!Reserve(n)) return false;
    if (grow_) {
      grow_->insert(grow_->end(), n, 0);
    } else {
      if (n) std::memset(fixed_.data() + pos_, 0, n);
      pos_ += n;
    }
    return true;
  }
  // A text in a fixed field of `width` bytes: cut to width - 1 bytes, zero-terminated, zero-filled.
  bool FixedText(std::string_view text, std::size_t width) {
    if (width == 0) return true;
    const std::size_t n = text.size() < width - 1 ? text.size() : width - 1;
    return Bytes(text.data(), n) && Zeros(width - n);
  }

 private:
  bool Reserve(std::size_t n) {
    if (!ok_) return false;
    if (!grow_ && n > fixed_.size() - pos_) {
      ok_ = false;
      return false;
    }
    return true;
  }
  template <typename T>
  bool Le(T v) {
    std::uint8_t b[sizeof(T)];
    for (std::size_t i = 0; i < sizeof(T); ++i) b[i] = static_cast<std::uint8_t>(v >> (8 * i));
    return Bytes(b, sizeof(T));
  }

  std::vector<std::uint8_t>* grow_ = nullptr;
  std::span<std::uint8_t> fixed_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

}  // namespace plat
