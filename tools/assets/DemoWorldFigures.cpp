/*
 * Draws the demo's figures, items, spells and objects and writes them as picture libraries and
 * animation tables. WriteDemoFigures creates the folders, runs the human, monster and thing
 * writers in turn and prints a summary. For humans and monsters one layout drives both the
 * pictures and the table, so picture i of a group is the one the records call group * 500 + i.
 */
#include "tools/assets/DemoWorldFigures.h"

#include <filesystem>

#include "tools/assets/DemoWorldFigureArt.h"
#include "tools/assets/DemoWorldFigureLayout.h"
#include "tools/assets/DemoWorldThingsArt.h"
#include "tools/assets/DemoWorldWindowArt.h"
#include "tools/assets/FigureWriters.h"
#include "tools/assets/Registry.h"

namespace tools::assets {
namespace {

namespace fs = std::filesystem;

void WriteLibrary(const fs::path& file, const std::vector<client::TA2Image>& pictures) {
  std::vector<const client::TA2Image*> refs;
  for (const auto& p : pictures) refs.push_back(&p);
  WriteFileBytes(file.string(), EncodeNvz1(refs));
}

void WriteHumans(const fs::path& dir, const fs::path& sprite) {
  // The poses hold pointers into this layout's actions, so it has to live until the last picture
  // is drawn.
  const TFigureLayout layout = BuildHumanLayout();
  for (const bool female : {false, true}) {
    const char digit = female ? '1' : '0', first = female ? 'n' : 'a';
    for (int g = 0; g < kFigureGroups; ++g) {
      const auto& poses = layout.pictures[g];
      // Part -1 is the body, whose file name starts with the sex digit; the other parts count on
      // from the first letter. For a female, part 3 of group 2 goes to q12.nvz.
      for (int part = -1; part < kHumanParts; ++part) {
        std::vector<client::TA2Image> pictures;
        // Gap indices get a picture too, since leaving one out would shift the later pictures away
        // from their records.
        for (std::size_t i = 0; i < poses.size(); ++i)
          pictures.push_back(DrawHumanPicture(part, female, poses[i], g * 500 + static_cast<int>(i)));
        const char lead = part < 0 ? digit : static_cast<char>(first + part);
        WriteLibrary(sprite / (std::string(1, lead) + "1" + std::to_string(g) + ".nvz"), pictures);
      }
    }
  }
  std::vector<client::TA2Image> trails;
  // One trail per pose of the hit group keeps a trail's index equal to that of the body picture
  // under it.
  for (const auto& pose : layout.pictures[2]) trails.push_back(DrawStrikeTrail(pose));
  WriteLibrary(sprite / "_111.nvz", trails);
  WriteFileBytes((dir / (std::to_string(kHumanTable) + ".nvd")).string(),
                 EncodeAnimationTable(layout.records));
}

void WriteMonsters(const fs::path& dir, const fs::path& sprite) {
  const TFigureLayout layout = BuildMonsterLayout();
  const auto& poses = layout.pictures[0];
  for (int kind = 1; kind <= 3; ++kind) {
    std::vector<client::TA2Image> pictures, glows;
    for (std::size_t i = 0; i < poses.size(); ++i) {
      pictures.push_back(DrawMonsterPicture(kind, poses[i], static_cast<int>(i)));
      glows.push_back(DrawMonsterOverlay(kind, poses[i]));
    }
    const std::string name = "z" + std::to_string(kind);
    WriteLibrary(sprite / (name + ".nvz"), pictures);
    // Kind 3 gets no overlay file, as DrawMonsterOverlay draws nothing for it.
    if (kind != 3) WriteLibrary(sprite / (name + "m.nvz"), glows);
  }
  WriteFileBytes((dir / (std::to_string(kMonsterTable) + ".nvd")).string(),
                 EncodeAnimationTable(layout.records));
}

void WriteThings(const fs::path& dir, const fs::path& sprite) {
  std::vector<client::TA2Image> items = DrawItemPictures(kDemoItemCount);
  // Works on the item list in place, so it has to run before the list is written.
  PutEquipmentPictures(items);
  WriteLibrary(dir / "item.nvz", items);
  WriteLibrary(dir / "newmagic.nvz", DrawSpellIcons(12));
  WriteLibrary(sprite / "x1.nvz", DrawChestPictures(kDemoObjectFrames));
  WriteLibrary(sprite / "x2.nvz", DrawGatePictures(kDemoObjectFrames));
  WriteLibrary(sprite / "y1.nvz", DrawSpellPictures(10, 0));
  WriteLibrary(sprite / "y2.nvz", DrawSpellPictures(5, 1));
  WriteLibrary(sprite / "y3.nvz", DrawSpellPictures(4, 2));
}

}  // namespace

void WriteDemoFigures(const std::string& dir, std::ostream& out) {
  const fs::path root(dir), sprite = root / "sprite";
  std::error_code ec;
  // Creating the sprite folder also creates the root above it. A folder that already exists sets
  // no error.
  fs::create_directories(sprite, ec);
  if (ec) throw ToolError("cannot create " + sprite.string() + ": " + ec.message());
  WriteHumans(root, sprite);
  WriteMonsters(root, sprite);
  WriteThings(root, sprite);
  // The spell counts are plain text here, so a change to the DrawSpellPictures arguments in
  // WriteThings needs a change here as well.
  out << "figures: humans table " << kHumanTable << " (parts image 1, groups 0-4), monsters table "
      << kMonsterTable << " z1-z3 (overlays z1m z2m), strike overlay _111, items 0-" << kDemoItemCount - 1
      << " (" << kHatPicture << "-" << kBeltPicture
      << " hat, shirt, boots, gloves, belt), objects x1 chest x2 gate (pictures 0-" << kDemoObjectFrames - 1
      << "), spells y1 (80) y2 (40) y3 (32)\n";
}

}  // namespace tools::assets
