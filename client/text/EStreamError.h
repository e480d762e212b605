// Errors of stream-like sources (tables, the bitmap pack), carrying the exact message.
#pragma once
#include <stdexcept>

namespace client {

class EStreamError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace client
