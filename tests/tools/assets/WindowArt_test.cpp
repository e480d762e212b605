// The game windows' demo pictures as the windows load them: the bar's back picture through its
// own form, the libraries through TA2ImageLib, every picture at its control's place and size.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "client/image/BmpUtil.h"
#include "client/image/NvzCls.h"
#include "client/windows/AttribEntryDraw.h"
#include "client/windows/ChatManager.h"
#include "client/windows/FAttrib.h"
#include "client/windows/FBottom.h"
#include "platform/IniFile.h"
#include "tests/support/TempDir.h"
#include "tools/assets/DemoWorldWindowArt.h"
#include "tools/assets/Registry.h"
#include "tools/devserver/DevFigures.h"

namespace {

namespace fs = std::filesystem;
using client::TA2Image;
using client::TA2ImageLib;
using client::TRect;

constexpr std::uint16_t kFrameDark = client::MakeRGB555(1, 1, 1);

// The forms read their pictures from the working folder, as the client does.
class TWorkingFolder {
 public:
  explicit TWorkingFolder(const fs::path& aFolder) : old_(fs::current_path()) { fs::current_path(aFolder); }
  ~TWorkingFolder() { fs::current_path(old_); }

 private:
  fs::path old_;
};

std::string Key(const TA2Image& aImage) {
  std::string s = std::to_string(aImage.Width()) + "x" + std::to_string(aImage.Height()) + ":";
  s.append(reinterpret_cast<const char*>(aImage.Bits()), aImage.Width() * aImage.Height() * 2);
  return s;
}

// A place to write into: every channel low.
bool Dark(std::uint16_t c) {
  const auto s = client::SplitRGB555(c);
  return c != 0 && s.r <= 4 && s.g <= 4 && s.b <= 7;
}

// The part of aImage at aRect.
TA2Image Cut(const TA2Image& aImage, const TRect& r) {
  TA2Image part(r.Right - r.Left, r.Bottom - r.Top);
  aImage.GetImage(part, r.Left, r.Top);
  return part;
}

bool Inside(const TRect& r, int x, int y) { return x >= r.Left && y >= r.Top && x < r.Right && y < r.Bottom; }

// aPicture drawn over aBack at (x, y) leaves aBack as it was: the back shows the same there,
// except where aCovered (controls painted later) lies over it.
bool Shows(const TA2Image& aBack, const TA2Image& aPicture, int x, int y,
           const std::vector<TRect>& aCovered = {}) {
  for (int py = 0; py < aPicture.Height(); ++py)
    for (int px = 0; px < aPicture.Width(); ++px) {
      const std::uint16_t c = aPicture.Pixel(px, py);
      const int bx = x + px, by = y + py;
      if (c == 0 || bx < 0 || by < 0 || bx >= aBack.Width() || by >= aBack.Height()) continue;
      bool covered = false;
      for (const TRect& r : aCovered) covered = covered || Inside(r, bx, by);
      if (covered) continue;
      if (aBack.Pixel(bx, by) != c) return false;
    }
  return true;
}

// Names as the client asks for them, resolved from the working folder.
std::unique_ptr<TA2ImageLib> LoadLibrary(const fs::path& aFolder, const std::string& aGameName) {
  TWorkingFolder here(aFolder);
  auto lib = std::make_unique<TA2ImageLib>();
  lib->LoadFromFile(aGameName);
  return lib;
}

class WindowArt : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new eontest::TempDir();
    tools::assets::WriteDemoWindowArt(dir_->Path().string());
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static std::string File(const std::string& aName) { return dir_->File(aName); }
  static std::unique_ptr<TA2ImageLib> Library(const std::string& aGameName) {
    return LoadLibrary(dir_->Path(), aGameName);
  }

  static eontest::TempDir* dir_;
};

eontest::TempDir* WindowArt::dir_ = nullptr;

TEST_F(WindowArt, TheBarsBackPictureHasAWellUnderEveryPlaceAndItsButtonsDrawnWhereTheyAre) {
  TWorkingFolder here(dir_->Path());
  client::TChatManager chat;
  plat::IniFile ini(File("ClientIni.ini"));
  client::TFrmBottom bar(
      chat, ini, [] { return 0u; }, [] { return 0u; });
  const TA2Image& back = bar.Form().BackImage();
  ASSERT_FALSE(back.Empty());
  // The surface keeps the form's own size: the picture is exactly that big.
  EXPECT_EQ(back.Width(), bar.Form().Surface().Width());
  EXPECT_EQ(back.Height(), client::TFrmBottom::kHeight);
  EXPECT_EQ(Cut(back, {0, 0, client::TFrmBottom::kWidth, back.Height()}).Width(), 640);
  for (int y = 0; y < back.Height(); ++y)
    for (int x = 0; x < client::TFrmBottom::kWidth; ++x) ASSERT_NE(back.Pixel(x, y), 0) << x << "," << y;

  std::vector<std::string> wells = {"EdChat",   "LbChat",    "LbPos",      "PGSkillLevel1", "PGSkillLevel2",
                                    "PGEnergy", "PGInPower", "PgOutPower", "PgMagic",       "PgLife"};
  for (int i = 0; i < 8; ++i) wells.push_back("lblShortcut" + std::to_string(i));
  for (const std::string& name : wells) {
    SCOPED_TRACE(name);
    const client::TA2Control* c = bar.Find(name);
    ASSERT_NE(c, nullptr);
    const TRect r = c->SurfaceRect();
    for (const auto& [x, y] : {std::pair{r.Left, r.Top},
                               {r.Right - 1, r.Bottom - 1},
                               {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}})
      EXPECT_TRUE(Dark(back.Pixel(x, y))) << x << "," << y;
    // The well ends where the control ends: its sunken frame lies just outside.
    EXPECT_EQ(back.Pixel(r.Left - 1, (r.Top + r.Bottom) / 2), kFrameDark);
    if (r.Top > 0) EXPECT_EQ(back.Pixel((r.Left + r.Right) / 2, r.Top - 1), kFrameDark);
  }
  for (int i = 0; i < 4; ++i) {
    const TRect r = bar.UseMagic(i).SurfaceRect();
    EXPECT_TRUE(Dark(back.Pixel(r.Left + 2, (r.Top + r.Bottom) / 2))) << i;
  }

  const auto buttons = Library("ect\\bottombtn.nvz");
  ASSERT_EQ(buttons->Count(), 18);
  const char* names[] = {"BtnSelMagic", "BtnWAttrib",   "A2Button1", "BtnItem", "BtnMagic",
                         "BtnMystery",  "BtnBestMagic", "BtnSkill",  "BtnExit"};
  // Controls paint in this order: a later button covers an earlier one where they meet.
  std::vector<TRect> later;
  for (int i = 8; i >= 0; --i) {
    SCOPED_TRACE(names[i]);
    const client::TA2Control* c = bar.Find(names[i]);
    ASSERT_NE(c, nullptr);
    const TA2Image* up = buttons->Images(2 * i);
    const TA2Image* down = buttons->Images(2 * i + 1);
    ASSERT_TRUE(up && down);
    // Pictures are stored in widths of 4: the control's width rounded up.
    EXPECT_EQ(up->Width(), (c->Width + 3) / 4 * 4);
    EXPECT_EQ(up->Height(), c->Height);
    EXPECT_NE(Key(*up), Key(*down));
    EXPECT_TRUE(Shows(back, *up, c->Left, c->Top, later));
    later.push_back(c->SurfaceRect());
  }
}

TEST_F(WindowArt, TheCrestAboveTheBarRingsTheEnergyIndicatorAndTopsTheAssistButton) {
  TWorkingFolder here(dir_->Path());
  client::TChatManager chat;
  plat::IniFile ini(File("ClientIni.ini"));
  client::TFrmBottom bar(
      chat, ini, [] { return 0u; }, [] { return 0u; });
  const auto crest = Library("ect\\upbottom.nvz");
  ASSERT_EQ(crest->Count(), 1);
  const TA2Image& up = *crest->Images(0);
  EXPECT_EQ(up.Width(), bar.Form().Surface().Width());
  constexpr int kAbove = 33;  // the bar draws it this far above its top
  EXPECT_EQ(up.Height(), kAbove);

  const client::TA2Control* energy = bar.Find("EnergyLabel");
  ASSERT_NE(energy, nullptr);
  const int cx = energy->Left + energy->Width / 2;
  // Dark inside the ring where the indicator shows, gold around it, see-through beside it.
  EXPECT_TRUE(Dark(up.Pixel(cx, kAbove + energy->Top + 4)));
  EXPECT_NE(up.Pixel(cx, kAbove - energy->Width / 2 - 4), 0);
  EXPECT_EQ(up.Pixel(cx - 60, kAbove - 5), 0);
  EXPECT_EQ(up.Pixel(cx + 60, kAbove - 5), 0);

  const client::TA2Control* assist = bar.Find("A2Button1");
  ASSERT_LT(assist->Top, 0);
  const auto buttons = Library("ect\\bottombtn.nvz");
  EXPECT_TRUE(Shows(up, *buttons->Images(4), assist->Left, kAbove + assist->Top));
  EXPECT_NE(up.Pixel(assist->Left + assist->Width / 2, kAbove + assist->Top), 0);
}

TEST_F(WindowArt, TheCharacterWindowsPicturesLieAtItsControls) {
  client::TFrmAttrib window([] { return 0u; }, [] { return 0u; });
  const TA2Image back = [] {
    TWorkingFolder here(dir_->Path());
    return client::LoadFormPicture("ect\\attribbase.nvz");
  }();
  ASSERT_EQ(back.Width(), client::TFrmAttrib::kWidth);
  ASSERT_EQ(back.Height(), client::TFrmAttrib::kHeight);
  std::vector<const client::TA2Control*> places = {&window.LbChar(), &window.LbVirtue(),
                                                   &window.LbWindowName()};
  for (int i = 0; i < 8; ++i) places.push_back(&window.AttribLabel(i));
  for (int i = 0; i < 3; ++i) places.push_back(&window.Gauge(i));
  for (int i = 0; i < 30; ++i) places.push_back(&window.ItemLabel(i));
  for (const client::TA2Control* c : places) {
    const TRect r = c->SurfaceRect();
    SCOPED_TRACE(std::to_string(r.Left) + "," + std::to_string(r.Top));
    // The sunken frame on the place's own border, the face dark inside.
    EXPECT_EQ(back.Pixel(r.Left, (r.Top + r.Bottom) / 2), kFrameDark);
    EXPECT_NE(back.Pixel(r.Left - 1, (r.Top + r.Bottom) / 2), kFrameDark);
    EXPECT_EQ(back.Pixel((r.Left + r.Right) / 2, r.Top), kFrameDark);
    EXPECT_NE(back.Pixel((r.Left + r.Right) / 2, r.Top - 1), kFrameDark);
    EXPECT_TRUE(Dark(back.Pixel((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2)));
  }

  const auto left = Library("ect\\attribleft.nvz");
  ASSERT_EQ(left->Count(), 1);
  // Drawn left of the window, it fills the strip the scene gives up while the window shows.
  EXPECT_EQ(640 - left->Images(0)->Width() - client::TFrmAttrib::kWidth, 448);
  EXPECT_EQ(left->Images(0)->Height(), client::TFrmAttrib::kHeight);

  const auto tabs = Library("ect\\attribtab.nvz");
  ASSERT_EQ(tabs->Count(), 6);
  std::set<std::string> distinct;
  for (int i = 0; i < 3; ++i) {
    for (int state = 0; state < 2; ++state) {
      const TA2Image& t = *tabs->Images(2 * i + state);
      EXPECT_EQ(t.Width(), window.Tab(i).Width);
      EXPECT_EQ(t.Height(), window.Tab(i).Height);
      distinct.insert(Key(t));
    }
  }
  EXPECT_EQ(distinct.size(), 6u);
}

TEST_F(WindowArt, BadgesAndLockMarksComposeIntoEntriesWhereTheWindowPutsThem) {
  const auto badges = Library(".\\ect\\funcimg.nvz");
  ASSERT_EQ(badges->Count(), 26);
  TA2Image item(20, 20);
  item.Clear(client::MakeRGB555(20, 20, 20));
  const client::TEntryImages images{
      [&](std::int32_t n) -> const TA2Image* { return n == 5 ? &item : nullptr; }, badges.get()};
  const int potion = 5;
  const TA2Image plain = client::DrawItemEntry(images, potion, 0, 0, -1);
  std::set<std::string> entries{Key(plain)};
  for (int key = 0; key < 8; ++key) {
    const TA2Image& badge = *badges->Images(10 + key);
    SCOPED_TRACE(key);
    // At (1, 1) of a 32 x 32 entry, clear of the lock mark's corner.
    EXPECT_LE(1 + badge.Width(), client::kEntrySize - 14);
    EXPECT_LE(1 + badge.Height(), client::kEntrySize - 12);
    const TA2Image entry = client::DrawItemEntry(images, potion, 0, 0, key);
    EXPECT_TRUE(Shows(entry, badge, 1, 1));
    entries.insert(Key(entry));
  }
  for (const int lock : {1, 2}) {
    const TA2Image& mark = *badges->Images(lock == 1 ? 24 : 25);
    // Entries draw it at (width - 14, height - 12), the storage window at (20, 18).
    EXPECT_LE(mark.Width(), 12);
    EXPECT_LE(mark.Height(), 12);
    const TA2Image entry = client::DrawItemEntry(images, potion, 0, lock, -1);
    EXPECT_TRUE(Shows(entry, mark, client::kEntrySize - 14, client::kEntrySize - 12));
    entries.insert(Key(entry));
  }
  // Every key name and both locks look different.
  EXPECT_EQ(entries.size(), 11u);
}

TEST_F(WindowArt, GuildEnergyHasAPictureForEveryLevelAtTheLabelsSize) {
  client::TFrmAttrib window([] { return 0u; }, [] { return 0u; });
  const auto guild = Library(".\\ect\\guildimg.nvz");
  ASSERT_EQ(guild->Count(), 11);
  std::set<std::string> distinct;
  for (int level = 0; level <= 10; ++level) {
    const TA2Image& picture = *guild->Images(level);
    EXPECT_EQ(picture.Width(), window.GuildEnergy().Width);
    EXPECT_EQ(picture.Height(), window.GuildEnergy().Height);
    distinct.insert(Key(picture));
  }
  EXPECT_EQ(distinct.size(), 11u);
}

// The whole demo folder: the window pictures beside the rest, equipment in the item library, the
// history window's frame in the view library.
TEST(WindowArtInDemoWorld, ItemsAndViewPicturesFitTheirWindows) {
  namespace fig = tools::devserver::figures;
  eontest::TempDir dir;
  std::ostringstream out, err;
  const std::vector<std::string> args = {"demo-world", dir.Path().string()};
  ASSERT_EQ(tools::assets::RunTool(args, out, err), 0) << err.str();
  {
    TWorkingFolder here(dir.Path());
    for (const char* name :
         {"0.nvz", "ect\\upbottom.nvz", "ect\\bottombtn.nvz", "ect\\attribbase.nvz", "ect\\attribleft.nvz",
          "ect\\attribtab.nvz", ".\\ect\\funcimg.nvz", ".\\ect\\guildimg.nvz"})
      EXPECT_TRUE(client::DataFileExists(name)) << name;
  }
  const auto items = LoadLibrary(dir.Path(), "item.nvz");
  const client::TEntryImages images{[&](std::int32_t n) -> const TA2Image* { return items->Images(n); },
                                    nullptr};
  const TA2Image empty = client::DrawItemEntry(images, 0, 0, 0, -1);
  struct TCase {
    int picture;
    bool dyeable;
  };
  const TCase cases[] = {{fig::kShield, false},
                         {fig::kPotion, true},
                         {fig::kCoins, false},
                         {fig::kGem, true},
                         {fig::kHelmet, false},
                         {20, true},
                         {21, true},
                         {22, true},
                         {23, true},
                         {24, true}};
  std::set<std::string> distinct;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.picture);
    const TA2Image* picture = items->Images(c.picture);
    ASSERT_NE(picture, nullptr);
    EXPECT_LE(picture->Width(), client::kEntrySize);
    EXPECT_LE(picture->Height(), client::kEntrySize);
    const TA2Image entry = client::DrawItemEntry(images, c.picture, 0, 0, -1);
    EXPECT_NE(Key(entry), Key(empty));
    // Colour index 3 dyes the pure green parts only.
    EXPECT_EQ(Key(client::DrawItemEntry(images, c.picture, 3, 0, -1)) != Key(entry), c.dyeable);
    distinct.insert(Key(*picture));
  }
  EXPECT_EQ(distinct.size(), std::size(cases));
  // Picture 0 is the sword on the ground; in a bag it means an empty slot.
  EXPECT_NE(items->Images(fig::kSword), nullptr);

  const client::TEtcNvzClass view(".\\ect\\view.nvz", dir.Path().string());
  ASSERT_EQ(view.Lib.Count(), 25);
  struct TSize {
    int picture, width, height;
  };
  // Frames 13-16 and the list 17 at their labels' sizes; scroll buttons and thumbs 16 wide.
  const TSize sizes[] = {{13, 460, 20},  {14, 16, 320}, {15, 16, 320}, {16, 460, 23},
                         {17, 436, 320}, {4, 16, 24},   {5, 16, 24},   {6, 16, 16},
                         {7, 16, 16},    {8, 16, 16},   {9, 16, 16},   {24, 340, 110}};
  for (const TSize& s : sizes) {
    SCOPED_TRACE(s.picture);
    ASSERT_NE(view.Get(s.picture), nullptr);
    EXPECT_EQ(view.Get(s.picture)->Width(), s.width);
    EXPECT_EQ(view.Get(s.picture)->Height(), s.height);
  }
  // Pressed and normal scroll pictures differ; up and down point different ways.
  std::set<std::string> scroll;
  for (int i = 4; i <= 9; ++i) scroll.insert(Key(*view.Get(i)));
  EXPECT_EQ(scroll.size(), 6u);
}

}  // namespace
