// The partner services the library knows, by number, and the tags that name them.
#pragma once
#include <span>
#include <string_view>

namespace portalauth {

enum PartnerCodes : int {
  kNoPartner = 0,
  kMihosoft = 1,
  kBixel = 2,
  kKornet = 3,
  kExcite = 4,
  kKorean = 5,
  kNownuriModem = 6,
  kNownuriWeb = 7,
  kMezzy = 8,
  kSega = 9,
  kWevernet = 10,
  kPcbang = 11,
  kTvnet = 12,
  kKorGame = 13,
  kNetsgo = 14,
  kOneGame = 15,
  kBattleTop = 16,
  kHyunju = 17,
  kUnitel = 18,
  kXinfra = 19,
};

// "" for numbers outside the table (and for partner 1, which has no name).
const char* CompanyNameOf(int code);

// The prefix tests on parameter 1, in the order they are tried; kNetsgo marks where the
// netsgo count test comes in.
struct PrefixRule {
  std::string_view prefix;
  int code;
};
std::span<const PrefixRule> PrefixRules();

}  // namespace portalauth
