// Every number of the demo data the world hands out, in one place: figure libraries, item
// pictures, the chest sprite, spell pictures, actions and the sounds the demo folder holds.
#pragma once
#include <cstdint>

namespace tools::devserver::figures {

inline constexpr std::uint8_t kKindHuman = 1;
inline constexpr std::uint8_t kKindMonster = 3;
inline constexpr std::uint8_t kHumanTable = 1;    // 1.nvd
inline constexpr std::uint8_t kMonsterTable = 2;  // 2.nvd
inline constexpr std::uint8_t kStateDead = 3;
// Monster libraries z1, z2, z3.
inline constexpr std::uint8_t kSlime = 1;
inline constexpr std::uint8_t kWolf = 2;
inline constexpr std::uint8_t kBat = 3;
// Every human part has image number 1 in the demo libraries.
inline constexpr std::uint8_t kHumanPartImage = 1;
// Figure parts (feature layers) that equipment fills; 0 (the body) and 1 (the hair) are the
// character's own. The character picture numbers its parts the same way.
inline constexpr int kPartClothes = 2;
inline constexpr int kPartTrousers = 3;  // drawn with its belt
inline constexpr int kPartShoes = 4;
inline constexpr int kPartGloves = 5;
inline constexpr int kPartSword = 6;
inline constexpr int kPartShield = 7;
inline constexpr int kPartHelmet = 8;
inline constexpr int kFigureParts = 10;

// "item.nvz": the kind of a picture is its index mod 8.
// Picture 0 would leave a bag slot empty, so the sword is the next picture of its kind.
inline constexpr std::uint16_t kSword = 8;
inline constexpr std::uint16_t kShield = 1;
inline constexpr std::uint16_t kPotion = 2;
inline constexpr std::uint16_t kCoins = 3;
inline constexpr std::uint16_t kGem = 4;
inline constexpr std::uint16_t kHelmet = 7;
// Equipment pictures of the bag (the demo art draws them at these numbers).
inline constexpr std::uint16_t kHat = 20;
inline constexpr std::uint16_t kShirt = 21;
inline constexpr std::uint16_t kBoots = 22;
inline constexpr std::uint16_t kGloves = 23;
inline constexpr std::uint16_t kBelt = 24;
inline constexpr std::uint8_t kItemFlat = 2;      // lies flat, the pickup kind
inline constexpr std::uint8_t kItemStanding = 6;  // drawn in its row and blocks its cell

// "x1.nvz": a chest opening over pictures 0-5.
inline constexpr std::uint16_t kChestSprite = 1;
inline constexpr std::uint16_t kChestLastFrame = 5;
// "y1.nvz": fire, 80 pictures; "y2.nvz" ice, "y3.nvz" poison.
inline constexpr std::uint8_t kFireSpell = 1;
inline constexpr std::uint8_t kIceSpell = 2;
inline constexpr std::uint8_t kPoisonSpell = 3;
inline constexpr std::uint8_t kSpellSpeed = 20;

// Action codes of the animation tables.
inline constexpr std::uint16_t kActionDie = 1;
inline constexpr std::uint16_t kActionStruck = 2;
inline constexpr std::uint16_t kActionHit = 30;

// The demo folder's sounds: the effect library holds "click.wav"; "wav\logon.wav" is music.
inline constexpr char kHitSound[] = "click.wav";
inline constexpr char kMusic[] = "logon.wav";

}  // namespace tools::devserver::figures
