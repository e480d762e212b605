// The demo figures as the client sees them: tables through TAnimater, pictures through
// TNvzClass, composed the way a human figure is composed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "client/image/NvzCls.h"
#include "platform/Png.h"
#include "tools/assets/Registry.h"

namespace {

namespace fs = std::filesystem;
using client::TA2Image;
using client::TAnimationRecord;

constexpr int kCodeRow = 29, kCodeLeft = -12;  // the frame-number dots under every figure

class AssetsFigures : public ::testing::Test {
 protected:
  // Builds the demo world once for the whole suite, because the tests only read it. The process id
  // in the name keeps simultaneous runs apart, and remove_all clears what an earlier process with
  // the same id may have left.
  static void SetUpTestSuite() {
    root_ = new fs::path(fs::temp_directory_path() / ("figures_" + std::to_string(::getpid())));
    fs::remove_all(*root_);
    std::ostringstream out, err;
    const std::vector<std::string> args = {"demo-world", root_->string()};
    ASSERT_EQ(tools::assets::RunTool(args, out, err), 0) << err.str();
    summary_ = new std::string(out.str());
  }
  static void TearDownTestSuite() {
    fs::remove_all(*root_);
    delete root_;
    delete summary_;
  }
  AssetsFigures()
      : nvz_(
            ".\\sprite\\", [] { return 1; }, root_->string(), [] { return std::uint64_t{0}; }),
        anim_(root_->string()) {}

  client::TA2ImageLib* Lib(const std::string& name) { return nvz_.GetLib(name, 1); }
  // Returns the first record of the table that matches both action and direction, or null if there
  // is none.
  const client::TAnimationRecord* Find(int table, int action, int dir) {
    for (const auto& r : anim_.GetAnimation(table).Records)
      if (r.Action == action && r.Direction == dir) return &r;
    return nullptr;
  }
  // The body and ten parts of a figure (every part image 1) for frame number F, on the
  // 160 x 160 board with the anchor at (80, 80).
  std::unique_ptr<TA2Image> Compose(bool female, int frame) {
    auto img = std::make_unique<TA2Image>(160, 160);
    // Frame numbers run in groups of 500: 1057 is picture 57 of group 2. Its libraries are 012.nvz
    // for the male body with a12.nvz to j12.nvz for the parts, and 112.nvz with n12.nvz to w12.nvz
    // for the female.
    const int g = frame / 500, i = frame % 500;
    const std::string tail = "1" + std::to_string(g) + ".nvz";
    const TA2Image* body = Lib(std::string(1, female ? '1' : '0') + tail)->Images(i);
    if (body) img->DrawImage(body, body->Px + 80, body->Py + 80, false);
    // Parts go on in letter order over the body, so later ones cover earlier ones. A missing
    // library or picture is passed over silently here; the test that looks up each action and
    // direction is what catches it.
    for (int j = 0; j < 10; ++j) {
      auto* lib = Lib(std::string(1, static_cast<char>((female ? 'n' : 'a') + j)) + tail);
      if (const TA2Image* p = lib ? lib->Images(i) : nullptr) img->DrawImage(p, p->Px + 80, p->Py + 80, true);
    }
    return img;
  }
  // The frame number written under a picture drawn with its anchor at (ax, ay).
  static int ReadCode(const TA2Image& img, int ax, int ay) {
    // Twelve dots stand two pixels apart, highest bit first. Red above 8 is a 1, red from 1 to 8
    // is a 0, and no red means there is no dot, which gives -1. For 57 the last six dots are 1 1 1
    // 0 0 1, and n goes 1, 3, 7, 14, 28, 57.
    int n = 0;
    for (int bit = 0; bit < 12; ++bit) {
      const auto c = client::SplitRGB555(img.Pixel(ax + kCodeLeft + 2 * bit, ay + kCodeRow));
      if (c.r == 0) return -1;
      n = n * 2 + (c.r > 8 ? 1 : 0);
    }
    return n;
  }
  // Turns the pixels into a byte string that can be compared or used as a key. skipRow leaves out
  // one row, for the frame-number dots that would make otherwise equal figures differ; -1 skips
  // nothing.
  static std::string Pixels(const TA2Image& img, int skipRow) {
    std::string s;
    for (int y = 0; y < img.Height(); ++y)
      if (y != skipRow)
        s.append(reinterpret_cast<const char*>(img.Row(y)), img.Width() * sizeof(std::uint16_t));
    return s;
  }
  // The offsets are part of the key, so the same pixels placed differently count as another
  // picture.
  static std::string PictureKey(const TA2Image& p) {
    return std::to_string(p.Px) + "," + std::to_string(p.Py) + ":" + Pixels(p, -1);
  }

  // Set before the first test and deleted after the last. Each test builds its own nvz_ and anim_
  // from this directory, so the suite setup has to have run by then.
  static fs::path* root_;
  static std::string* summary_;
  client::TNvzClass nvz_;
  client::TAnimater anim_;
};
fs::path* AssetsFigures::root_ = nullptr;
std::string* AssetsFigures::summary_ = nullptr;

// Gives 45 names: ten written out, three bases alone and with 1 to 5, HIT1 to HIT9, and SHIT1 to
// SHIT4 with and without R. Over eight directions that makes 360 lookups in table 1.
std::vector<std::string> HumanActions() {
  std::vector<std::string> a = {"DIE", "STRUCTED", "SEATDOWN", "STANDUP", "HELLO",
                                "HIT", "HIT10",    "HIT10R",   "HIT11",   "HIT11R"};
  for (const char* base : {"TURN", "TURNNING", "MOVE"}) {
    a.push_back(base);
    for (int s = 1; s <= 5; ++s) a.push_back(base + std::to_string(s));
  }
  for (int k = 1; k <= 9; ++k) a.push_back("HIT" + std::to_string(k));
  for (int k = 1; k <= 4; ++k)
    a.push_back("SHIT" + std::to_string(k)), a.push_back("SHIT" + std::to_string(k) + "R");
  return a;
}

TEST_F(AssetsFigures, SummaryNamesTheNumbersTheServerUses) {
  EXPECT_NE(summary_->find("humans table 1"), std::string::npos) << *summary_;
  EXPECT_NE(summary_->find("monsters table 2 z1-z3"), std::string::npos) << *summary_;
  // The data check still finds the held strike in the first table.
  EXPECT_TRUE(anim_.HasAction(51));
}

TEST_F(AssetsFigures, EveryHumanActionAndDirectionHasFramesInBothSexesLibraries) {
  for (const auto& name : HumanActions()) {
    const int action = client::ActionCodeOf(name);
    for (int d = 0; d < 8; ++d) {
      SCOPED_TRACE(name + " DR_" + std::to_string(d));
      const TAnimationRecord* r = Find(1, action, d);
      ASSERT_NE(r, nullptr);
      ASSERT_GE(r->FrameCount, 1);
      for (int f = 0; f < r->FrameCount; ++f) {
        const int g = r->Frames[f] / 500, i = r->Frames[f] % 500;
        for (const bool female : {false, true}) {
          const std::string tail = "1" + std::to_string(g) + ".nvz";
          const std::string body = std::string(1, female ? '1' : '0') + tail;
          ASSERT_NE(Lib(body), nullptr) << body;
          // A picture is drawn at the anchor plus (Px, Py), so inside the picture the anchor lies
          // at (-Px, -Py). With Px = -40 the first dot is at x = 40 - 12 = 28.
          const TA2Image* picture = Lib(body)->Images(i);
          ASSERT_NE(picture, nullptr) << body << " " << i;
          // The picture at that index is the one drawn for that frame number.
          EXPECT_EQ(ReadCode(*picture, -picture->Px, -picture->Py), r->Frames[f]) << body;
          for (int j = 0; j < 10; ++j) {
            const std::string part = std::string(1, static_cast<char>((female ? 'n' : 'a') + j)) + tail;
            ASSERT_NE(Lib(part), nullptr) << part;
            EXPECT_NE(Lib(part)->Images(i), nullptr) << part << " " << i;
          }
        }
      }
    }
  }
}

TEST_F(AssetsFigures, PartLibrariesOfAGroupHoldTheSameNumberOfPicturesForBothSexes) {
  for (int g = 0; g < 5; ++g) {
    const std::string tail = "1" + std::to_string(g) + ".nvz";
    // One set for the bodies and parts of both sexes, 22 libraries a group. A single index
    // addresses them together, so the set must end up holding one count.
    std::set<int> counts;
    for (const char lead : std::string("01abcdefghijnopqrstuvw")) {
      auto* lib = Lib(std::string(1, lead) + tail);
      ASSERT_NE(lib, nullptr) << lead << tail;
      counts.insert(lib->Count());
    }
    EXPECT_EQ(counts.size(), 1u) << "group " << g;
    EXPECT_GT(*counts.begin(), 0);
  }
  // The selection cards draw pictures 57, 159-163 and 18-23 of group 0.
  for (const int i : {57, 159, 163, 18, 23}) EXPECT_NE(Lib("a10.nvz")->Images(i), nullptr) << i;
}

TEST_F(AssetsFigures, ClothesAndTrousersTakeADye) {
  struct Case {
    std::string lib;
    bool dyed;
  } cases[] = {{"c10.nvz", true}, {"d10.nvz", true}, {"p10.nvz", true}, {"q10.nvz", true},
               {"b10.nvz", false}, {"g10.nvz", false}, {"j10.nvz", false}};
  for (const auto& c : cases) {
    const TA2Image* p = Lib(c.lib)->Images(57);
    ASSERT_NE(p, nullptr) << c.lib;
    TA2Image plain(160, 160), red(160, 160);
    plain.DrawImage(p, 0, 0, true);
    // The same picture goes on two equal boards, once plain and once dyed red, and the pixels that
    // differ are those the dye reached. A part that takes no dye must come out identical, not
    // merely close.
    red.DrawImageDyed(p, 0, 0, client::MakeRGB555(31, 0, 0), 3);
    int changed = 0;
    for (int i = 0; i < 160 * 160; ++i) changed += plain.Bits()[i] != red.Bits()[i];
    if (c.dyed) {
      EXPECT_GT(changed, 20) << c.lib;
    } else {
      EXPECT_EQ(changed, 0) << c.lib;
    }
  }
}

TEST_F(AssetsFigures, ComposedFramesDifferBetweenDirectionsActionsAndFrames) {
  for (const bool female : {false, true}) {
    std::map<std::string, std::string> seen;  // picture -> which frame showed it
    for (const auto& name : HumanActions()) {
      for (int d = 0; d < 8; ++d) {
        const TAnimationRecord* r = Find(1, client::ActionCodeOf(name), d);
        ASSERT_NE(r, nullptr);
        for (int f = 0; f < r->FrameCount; ++f) {
          // The frame-number row is left out: the figure itself must differ.
          const std::string key = Pixels(*Compose(female, r->Frames[f]), 80 + kCodeRow);
          const std::string what = name + " DR_" + std::to_string(d) + " frame " + std::to_string(f);
          // emplace does not overwrite: if the picture was seen before, fresh is false and the
          // iterator leads to the label of the earlier frame for the message. Two records that
          // share a frame number fail here too, since they compose the same picture.
          const auto [it, fresh] = seen.emplace(key, what);
          EXPECT_TRUE(fresh) << what << " looks like " << it->second << (female ? " (female)" : "");
        }
      }
    }
  }
  // The two sexes differ too.
  EXPECT_NE(Pixels(*Compose(false, 57), -1), Pixels(*Compose(true, 57), -1));
}

TEST_F(AssetsFigures, MovesCarryTheFigureFromTheOldCellIntoTheNewOne) {
  // Directions start at up and go round clockwise, with y growing downwards. A cell is 32 by 24
  // pixels.
  static constexpr int kDx[8] = {0, 1, 1, 1, 0, -1, -1, -1}, kDy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
  for (const auto& [table, actions] : std::map<int, std::vector<std::string>>{
           {1, {"MOVE", "MOVE1", "MOVE2", "MOVE3", "MOVE4", "MOVE5"}}, {2, {"MOVE", "MOVE3"}}}) {
    for (const auto& name : actions) {
      for (int d = 0; d < 8; ++d) {
        SCOPED_TRACE(name + " DR_" + std::to_string(d) + " table " + std::to_string(table));
        const TAnimationRecord* r = Find(table, client::ActionCodeOf(name), d);
        ASSERT_NE(r, nullptr);
        ASSERT_GE(r->FrameCount, 2);
        // From cell (0,0) to the neighbour: the anchor relative to the old cell's anchor.
        double last = 1e9;
        for (int f = 0; f < r->FrameCount; ++f) {
          // FramePx and FramePy are measured from the new cell, so adding the step gives the place
          // as seen from the old one. In direction 2 with an offset of (-24, 0), x = 32 - 24 = 8:
          // 8 from the old cell and 24 from the new.
          const double x = kDx[d] * 32 + r->FramePx[f], y = kDy[d] * 24 + r->FramePy[f];
          const double toNew = std::hypot(x - kDx[d] * 32, y - kDy[d] * 24);
          // The distance must shrink with every frame, so a figure may neither pause nor slip
          // back. The first frame is compared with 1e9 and passes.
          EXPECT_LT(toNew, last) << "frame " << f;
          if (f == 0) {
            EXPECT_LT(std::hypot(x, y), toNew) << "the first frame starts nearer the old cell";
          }
          last = toNew;
        }
        EXPECT_EQ(last, 0) << "the last frame stands on the new cell";
      }
    }
  }
}

TEST_F(AssetsFigures, MonstersHaveEveryActionWithPicturesAndOverlays) {
  for (const char* name :
       {"TURN", "TURNNING", "MOVE", "HIT", "STRUCTED", "DIE", "TURN3", "TURNNING3", "MOVE3"}) {
    for (int d = 0; d < 8; ++d) {
      const TAnimationRecord* r = Find(2, client::ActionCodeOf(name), d);
      ASSERT_NE(r, nullptr) << name << " " << d;
      // The three monsters share table 2, and the frame number is the picture index as it stands,
      // without the groups of 500 used for humans.
      for (int kind = 1; kind <= 3; ++kind) {
        auto* lib = Lib("z" + std::to_string(kind) + ".nvz");
        ASSERT_NE(lib, nullptr) << kind;
        for (int f = 0; f < r->FrameCount; ++f) {
          const TA2Image* p = lib->Images(r->Frames[f]);
          ASSERT_NE(p, nullptr) << name << " " << d << " " << f;
          EXPECT_EQ(ReadCode(*p, -p->Px, -p->Py), r->Frames[f]);
        }
      }
    }
  }
  // Every frame of every record shows a different pose, the frame-number dots left aside.
  for (int kind = 1; kind <= 3; ++kind) {
    std::map<std::string, std::string> poses;
    for (const auto& r : anim_.GetAnimation(2).Records) {
      for (int f = 0; f < r.FrameCount; ++f) {
        const TA2Image* p = Lib("z" + std::to_string(kind) + ".nvz")->Images(r.Frames[f]);
        // The board places the picture by its offsets, so a shift alone counts as another pose.
        // The dots fall on row 80 + 29 = 109, which the key leaves out.
        TA2Image board(160, 160);
        board.DrawImage(p, p->Px + 80, p->Py + 80, true);
        const std::string what =
            std::to_string(r.Action) + " DR_" + std::to_string(r.Direction) + " frame " + std::to_string(f);
        const auto [it, fresh] = poses.emplace(Pixels(board, 80 + kCodeRow), what);
        EXPECT_TRUE(fresh) << "monster " << kind << ": " << what << " looks like " << it->second;
      }
    }
  }
  // A glow is looked up by the monster's own frame number, so both libraries need the same number
  // of pictures.
  EXPECT_EQ(Lib("z1m.nvz")->Count(), Lib("z1.nvz")->Count());
  EXPECT_EQ(Lib("z2m.nvz")->Count(), Lib("z2.nvz")->Count());
  EXPECT_EQ(Lib("z3m.nvz"), nullptr);  // the bat has no glow
}

TEST_F(AssetsFigures, StrikeOverlayGrowsWithTheSwing) {
  auto* trails = Lib("_111.nvz");
  ASSERT_NE(trails, nullptr);
  EXPECT_EQ(trails->Count(), Lib("012.nvz")->Count());
  for (int action = 30; action <= 39; ++action) {
    for (int d = 0; d < 8; ++d) {
      const TAnimationRecord* r = Find(1, action, d);
      ASSERT_NE(r, nullptr);
      int lastArea = -1;
      for (int f = 0; f < r->FrameCount; ++f) {
        // This library matches group 2 picture by picture, so a strike frame outside 1000 to 1499
        // would be paired with the wrong trail.
        ASSERT_EQ(r->Frames[f] / 500, 2) << action;
        const TA2Image* p = trails->Images(r->Frames[f] % 500);
        ASSERT_NE(p, nullptr);
        int area = 0;
        for (int i = 0; i < p->Width() * p->Height(); ++i) area += p->Bits()[i] != 0;
        // Nothing before the swing starts; then each frame keeps the trail so far.
        if (f == 0) {
          EXPECT_EQ(area, 0) << "action " << action << " DR_" << d;
        }
        EXPECT_GE(area, lastArea) << "action " << action << " DR_" << d << " frame " << f;
        lastArea = area;
      }
      EXPECT_GT(lastArea, 20) << "action " << action << " DR_" << d;
    }
  }
}

TEST_F(AssetsFigures, ThingsHaveDistinctPictures) {
  struct Case {
    std::string name;
    int count, perDirection;
  } cases[] = {{"x1.nvz", 6, 0}, {"x2.nvz", 6, 0}, {"y1.nvz", 80, 10}, {"y2.nvz", 40, 5}, {"y3.nvz", 32, 4}};
  for (const auto& c : cases) {
    auto* lib = Lib(c.name);
    ASSERT_NE(lib, nullptr) << c.name;
    ASSERT_EQ(lib->Count(), c.count) << c.name;
    // Equal pictures fall together in the set, so its size reaches the library's count only if
    // they all differ.
    std::set<std::string> pictures;
    for (int i = 0; i < lib->Count(); ++i) pictures.insert(PictureKey(*lib->Images(i)));
    EXPECT_EQ(static_cast<int>(pictures.size()), c.count) << c.name;
  }
  ASSERT_EQ(nvz_.ItemLib.Count(), 80);
  std::set<std::string> items;
  for (int i = 0; i < 80; ++i) items.insert(PictureKey(*nvz_.GetItemImage(i)));
  EXPECT_EQ(items.size(), 80u);
  EXPECT_GT(nvz_.MagicLib.Count(), 0);
}

// A sheet of composed frames for a person to look at: every direction standing, a walk, a
// strike, a fall; both sexes; the monsters; items. Written when EON_TEST_OUTPUT is set.
TEST_F(AssetsFigures, ContactSheet) {
  constexpr int kCell = 140;
  std::vector<std::vector<std::unique_ptr<TA2Image>>> rows;
  // Composes the frames of one record. With no such record the row stays empty, and the check made
  // before drawing the sheet reports it. Actions 30 to 39 also get their trail lightened on top.
  const auto recordRow = [&](bool female, const char* action, int dir) {
    std::vector<std::unique_ptr<TA2Image>> row;
    const auto* r = Find(1, client::ActionCodeOf(action), dir);
    for (int f = 0; r && f < r->FrameCount; ++f) {
      row.push_back(Compose(female, r->Frames[f]));
      if (r->Action >= 30 && r->Action <= 39) {
        const TA2Image* trail = Lib("_111.nvz")->Images(r->Frames[f] % 500);
        row.back()->DrawImageLighten(trail, trail->Px + 80, trail->Py + 80, 20);
      }
    }
    rows.push_back(std::move(row));
  };
  for (const bool female : {false, true}) {
    std::vector<std::unique_ptr<TA2Image>> turns;
    for (int d = 0; d < 8; ++d) turns.push_back(Compose(female, Find(1, 10, d)->Frames[0]));
    rows.push_back(std::move(turns));
    recordRow(female, "MOVE", 2);
    recordRow(female, "HIT", 3);
    recordRow(female, "DIE", 5);
    recordRow(female, "SHIT1", 4);
  }
  for (int kind = 1; kind <= 3; ++kind) {
    std::vector<std::unique_ptr<TA2Image>> row;
    for (int d = 0; d < 8; ++d) {
      auto img = std::make_unique<TA2Image>(160, 160);
      const TA2Image* p = Lib("z" + std::to_string(kind) + ".nvz")->Images(Find(2, 30, d)->Frames[1]);
      img->DrawImage(p, p->Px + 80, p->Py + 80, true);
      // The third monster has no glow library, so null is expected here and its picture stays as
      // drawn.
      if (auto* glows = Lib("z" + std::to_string(kind) + "m.nvz")) {
        const TA2Image* glow = glows->Images(Find(2, 30, d)->Frames[1]);
        img->DrawImageLighten(glow, glow->Px + 80, glow->Py + 80, 20);
      }
      row.push_back(std::move(img));
    }
    rows.push_back(std::move(row));
  }
  // Stops at eight pictures or at the end of the library. A step of 10 over the 80 pictures of
  // y1.nvz takes 0, 10 and so on to 70; x1.nvz has six and gives a short row.
  const auto libraryRow = [&](client::TA2ImageLib* lib, int first, int step) {
    std::vector<std::unique_ptr<TA2Image>> row;
    for (int i = first; row.size() < 8 && i < lib->Count(); i += step) {
      auto img = std::make_unique<TA2Image>(160, 160);
      const TA2Image* p = lib->Images(i);
      img->DrawImage(p, p->Px + 80, p->Py + 70, true);
      row.push_back(std::move(img));
    }
    rows.push_back(std::move(row));
  };
  libraryRow(&nvz_.ItemLib, 0, 1);
  libraryRow(Lib("x1.nvz"), 0, 1);
  libraryRow(Lib("x2.nvz"), 0, 1);
  libraryRow(Lib("y1.nvz"), 0, 10);
  TA2Image sheet(8 * kCell, static_cast<int>(rows.size()) * kCell);
  sheet.Clear(client::MakeRGB555(10, 14, 8));
  for (std::size_t y = 0; y < rows.size(); ++y) {
    ASSERT_FALSE(rows[y].empty()) << "row " << y;
    for (std::size_t x = 0; x < rows[y].size() && x < 8; ++x) {
      const TA2Image& cell = *rows[y][x];
      bool drawn = false;
      for (int i = 0; i < cell.Width() * cell.Height(); ++i) drawn |= cell.Bits()[i] != 0;
      EXPECT_TRUE(drawn) << "row " << y << " cell " << x;
      // The cut is 70 pixels square from (45, 40), so its last row is 109 and just takes in the
      // dots below an anchor at (80, 80).
      TA2Image part(kCell / 2, kCell / 2);
      cell.GetImage(part, 45, 40);
      part.Resize(kCell, kCell);  // twice the size, so a reader sees every pixel
      sheet.DrawImageShadow(&part, static_cast<int>(x) * kCell, static_cast<int>(y) * kCell, 31,
                            client::ShadowTable());
    }
  }
  // The checks above run either way; only the PNG depends on the variable.
  if (const char* out = std::getenv("EON_TEST_OUTPUT")) {
    plat::Png::RgbaImage png{sheet.Width(), sheet.Height(), {}};
    for (int y = 0; y < sheet.Height(); ++y)
      for (int x = 0; x < sheet.Width(); ++x) {
        const auto c = client::SplitRGB555(sheet.Pixel(x, y));
        // Five-bit channels are multiplied by 8, so full brightness comes out as 248, not 255. The
        // image starts with no pixels and grows row by row from the top.
        png.pixels.insert(png.pixels.end(),
                          {static_cast<std::uint8_t>(c.r * 8), static_cast<std::uint8_t>(c.g * 8),
                           static_cast<std::uint8_t>(c.b * 8), 255});
      }
    fs::create_directories(out);
    plat::Png::WriteRgba((fs::path(out) / "figures_contact_sheet.png").string(), png);
  }
}

}  // namespace
