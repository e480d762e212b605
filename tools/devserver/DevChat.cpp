// Speech: whispers between players, the townsman's remarks and the sounds of the place.
#include "tools/devserver/DevFigures.h"
#include "tools/devserver/DevRealm.h"
#include "tools/devserver/DevTexts.h"

namespace tools::devserver {

// "@紙條 name text": the note goes to that player, and back to the writer as sent.
bool TDevRealm::Whisper(TDevBeing& from, const std::string& line) {
  const std::string word = text::kWhisperWord;
  if (line.rfind(word + " ", 0) != 0) return false;
  const std::size_t nameAt = line.find_first_not_of(' ', word.size());
  const std::size_t nameEnd = nameAt == std::string::npos ? std::string::npos : line.find(' ', nameAt);
  if (nameEnd == std::string::npos) return true;  // a note with no words goes nowhere
  const std::string name = line.substr(nameAt, nameEnd - nameAt);
  const std::string words = line.substr(nameEnd + 1);
  for (auto& [id, b] : beings_) {
    if (b.kind != TDevBeing::TKind::Player || b.name != name || !b.deliver) continue;
    b.deliver(client::TSmWhisper{"", from.name + "> " + words}.Build());
    from.deliver(client::TSmWhisper{"", name + "\" " + words}.Build());
    return true;
  }
  from.deliver(client::TSmSay{0x7fe0, 0, text::kNobodyThere}.Build());
  return true;
}

void TDevRealm::Chatter(std::uint64_t now) {
  if (now >= nextSpeechMs_) {
    nextSpeechMs_ = now + options_.speechGapMs;
    if (const TDevBeing* npc = Being(npc_)) {
      static const char* kLines[] = {text::kNpcGreeting, text::kNpcWarning, text::kNpcChest};
      const std::string line = kLines[Random(0, 2)];
      BroadcastNear(npc->Cell(), client::TSmSayNear{npc_, npc->name + ": " + line}.Build());
    }
  }
  if (now >= nextAmbienceMs_) {
    nextAmbienceMs_ = now + options_.ambienceGapMs;
    for (auto& [id, b] : beings_)
      if (b.deliver)
        b.deliver(client::TSmSound{figures::kHitSound, static_cast<std::int16_t>(b.show.x + Random(-8, 8)),
                                   static_cast<std::int16_t>(b.show.y)}
                      .Build());
  }
}

TDevAnswer TDevRealm::CaptureNotice(std::uint32_t id) {
  TDevBeing* b = Find(id);
  if (!b || !b->deliver) return TDevAnswer::Ignored;
  const std::string line =
      "devserver: " + b->name + " at " + std::to_string(b->show.x) + ":" + std::to_string(b->show.y);
  b->deliver(client::TSmText{line, client::SM_CAPTURE}.Build());
  return TDevAnswer::Done;
}

}  // namespace tools::devserver
