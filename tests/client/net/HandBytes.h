// Messages written out by hand for the layout tests: plain bytes, texts padded to a field,
// word strings.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

namespace client::test {

class THand {
 public:
  explicit THand(std::initializer_list<int> bytes = {}) { Add(bytes); }
  THand& Add(std::initializer_list<int> bytes) {
    for (int b : bytes) bytes_.push_back(static_cast<std::uint8_t>(b));
    return *this;
  }
  // The text, then zeros up to the field's width.
  THand& Text(std::string_view text, std::size_t width) {
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    bytes_.resize(bytes_.size() + width - text.size(), 0);
    return *this;
  }
  THand& Zeros(std::size_t n) {
    bytes_.resize(bytes_.size() + n, 0);
    return *this;
  }
  // Little-endian count, then the bytes.
  THand& Word(std::string_view text) {
    Add({static_cast<int>(text.size() & 0xFF), static_cast<int>(text.size() >> 8)});
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    return *this;
  }
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
  operator const std::vector<std::uint8_t>&() const { return bytes_; }
  operator std::span<const std::uint8_t>() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace client::test
