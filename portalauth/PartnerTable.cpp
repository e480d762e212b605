/*
 * Holds the fixed tables behind partner detection: names by partner number, and prefixes in the
 * order they are tried. Both are static, so the pointer and the span handed out stay valid.
 */
#include "portalauth/PartnerTable.h"

#include <array>

namespace portalauth {

const char* CompanyNameOf(int code) {
  static constexpr std::array<const char*, 20> kNames = {
      "",          "",       "Bixel",    "Kornet", "Excite", "Korean",  "Nownuri_Modem", "Nownuri_Web",
      "Mezzy",     "Sega",   "Wevernet", "Pcbang", "Tvnet",  "KorGame", "Netsgo",        "OneGame",
      "BattleTop", "Hyunju", "Unitel",   "Xinfra"};
  return code >= 0 && code < static_cast<int>(kNames.size()) ? kNames[static_cast<std::size_t>(code)] : "";
}

// The first hit wins, so order matters: parameters that pass the netsgo count test are taken as
// netsgo even if parameter 1 starts with "/nownuri", which stands further down.
std::span<const PrefixRule> PrefixRules() {
  static constexpr std::array<PrefixRule, 14> kRules = {{
      {"/EGPARAM", kExcite},
      {"/mezzy", kMezzy},
      {"/hsega", kSega},
      {"wevernet", kWevernet},
      {"pcbang", kPcbang},
      {"tvnet", kTvnet},
      {"korgame", kKorGame},
      {"moya", kOneGame},
      {"", kNetsgo},
      {"BATTLETOP_GAMEBILLING", kBattleTop},
      {"/nownuri", kNownuriWeb},
      {"hyunju", kHyunju},
      {"Unitel", kUnitel},
      {"WiseTop", kXinfra},
  }};
  return kRules;
}

}  // namespace portalauth
