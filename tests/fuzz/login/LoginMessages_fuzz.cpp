// The selection screen's card and list readers and the devserver's card request reader.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "client/login/FSelChar.h"
#include "tools/devserver/DevCards.h"

// Feeds one input to three parsers, and traps if an accepted card has a name or server over 21
// bytes or if a split piece is empty or contains a comma.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  if (const auto card = client::ParseCardData(bytes)) {
    if (card->name.size() > 21 || card->server.size() > 21) __builtin_trap();
  }
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const auto& piece : client::SplitCharList(text, 6)) {
    if (piece.empty() || piece.find(',') != std::string::npos) __builtin_trap();
  }
  // The result is dropped, so this call only has to return.
  tools::devserver::ParseCardRequest(bytes);
  return 0;
}
