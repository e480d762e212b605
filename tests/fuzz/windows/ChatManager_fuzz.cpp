// The chat manager and its history window under random texts, colours, switches and calls:
// the limits hold, the window's list mirrors the store, and nothing it draws or picks crashes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "client/text/PaperUtf8Wire.h"
#include "client/windows/ChatManager.h"
#include "client/windows/FHistory.h"

namespace {

// Hands out the input front to back. Reading past the end gives zeros, so a script that stops
// mid-step still finishes that step with zero arguments.
class TReader {
 public:
  TReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool More() const { return pos_ < size_; }
  std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  std::uint16_t Word() { return static_cast<std::uint16_t>(Byte() | (Byte() << 8)); }
  // A length byte, then that many bytes.
  std::string Text() {
    // The length is only an upper bound: a length byte of 10 with 3 bytes left gives a 3-byte
    // string.
    const std::size_t n = Byte();
    std::string s;
    while (s.size() < n && More()) s.push_back(static_cast<char>(Byte()));
    return s;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

void Check(bool ok) {
  if (!ok) std::abort();
}

// Called after each step, so a broken rule aborts at the step that broke it.
void CheckInvariants(const client::TChatManager& chat, client::TfrmHistory& history) {
  Check(chat.Lines().size() <= client::TChatManager::MaxLines);
  Check(chat.Partners().size() <= client::TChatManager::MaxPartners);
  // Holds while the history is hidden as well, since the check runs whatever case 7 last did.
  Check(history.List().Count() == static_cast<int>(chat.Lines().size()));
  for (const auto& line : chat.Lines()) {
    Check(!line.Text.empty());
    Check(line.Text.find('\r') == std::string::npos);
  }
  for (const auto& name : chat.Partners()) Check(client::IsValidPlayerName(name));
  // Unlike the partners, the last sender may be empty; any other value must be a valid name.
  Check(chat.LastSender().empty() || client::IsValidPlayerName(chat.LastSender()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TReader in(data, size);
  client::TChatManager chat;
  client::TImageLibServices quiet;
  // An empty hook, so messages raised through it show nothing during a run.
  quiet.ShowMessage = [](const std::string&, const std::string&) {};
  const client::TEtcNvzClass view("absent.nvz", ".", quiet);
  client::TfrmHistory history(chat, view, [] { return 0u; });
  // What is drawn on it is never read back: one picture serves every input.
  static client::TA2Image scene(640, 480);
  std::uint32_t now = 0;
  // At most 64 steps run however long the input is. One byte picks the case, and each case then
  // reads its own arguments from the same stream.
  for (int step = 0; step < 64 && in.More(); ++step) {
    switch (in.Byte() % 12) {
      case 0: {
        // Initialised in turn before the text is read, which fixes the byte order as fg, bg, text;
        // call arguments have no fixed order of evaluation.
        const std::uint16_t fg = in.Word(), bg = in.Word();
        chat.AddChatLines(in.Text(), fg, bg);
        break;
      }
      case 1:
        chat.OnSayNear(in.Text());
        break;
      case 2:
        chat.OnWhisper(in.Text());
        break;
      case 3:
        chat.RecordPartner(in.Text(), (in.Byte() & 1) != 0);
        break;
      case 4: {
        // Read once so that both directions start from the same text.
        const std::string current = in.Text();
        chat.PreviousPartner(current);
        chat.NextPartner(current);
        break;
      }
      case 5:
        // Shared with case 9 and only ever moved forward. 64 steps of at most 65535 add up to
        // 4194240, so it cannot wrap.
        now += in.Word();
        chat.OnNotice(in.Text(), now);
        break;
      case 6: {
        bool* flags[] = {&chat.Filters().ChatFilterOutcry, &chat.Filters().ChatFilterGuild,
                         &chat.Filters().ChatFilterNotice, &chat.Filters().ChatFilterNormal,
                         &chat.Filters().ChatFilterFaction};
        bool*& flag = flags[in.Byte() % 5];
        *flag = !*flag;
        break;
      }
      case 7:
        (in.Byte() & 1) ? history.ShowHistory() : history.HideHistory();
        break;
      case 8:
        // The cast makes words above 32767 negative, so both scroll directions occur: 0xFFFF
        // scrolls by -1.
        history.WheelScroll(static_cast<std::int16_t>(in.Word()));
        break;
      case 9:
        now += in.Word();
        client::DrawChatFrame(chat, scene, now, (in.Byte() & 1) != 0);
        break;
      case 10: {
        // Without lines the modulo below would divide by zero.
        if (chat.Lines().empty()) break;
        const auto& line = chat.Lines()[in.Word() % chat.Lines().size()];
        const std::string name = client::PickSpeaker(line);
        Check(name.empty() || client::IsValidPlayerName(name));
        break;
      }
      case 11:
        history.Paint(scene);
        break;
    }
    CheckInvariants(chat, history);
  }
  return 0;
}
