/*
 * Checks how the character picture and the item and magic entries are drawn, using small
 * single-colour images so that one pixel tells which layer won. The picture asks a lookup function
 * for sprite libraries by name, stacks the parts of a feature record around its centre and can
 * then say which part lies under a point. The entry tests draw an icon with lock and key badge,
 * first through the free functions and then through the window. Image owners here hand out raw
 * pointers, so they have to outlive the drawing calls that use them.
 */
#include <map>
#include <memory>
#include <string>

#include "client/actors/CharClass.h"
#include "client/net/uServerMessagesWorld.h"
#include "client/windows/AttribEntryDraw.h"
#include "client/windows/AttribPicture.h"
#include "tests/client/windows/AttribFixture.h"

namespace attribtest {
namespace {

using client::TA2Image;
using client::TA2ImageLib;
using client::TAttribPicture;
using client::TFeature;

// Body and shirt differ from each other and from the background value 31, so a pixel identifies
// its layer.
constexpr std::uint16_t kBody = client::MakeRGB555(10, 0, 0);
constexpr std::uint16_t kShirt = client::MakeRGB555(0, 20, 0);

// Sprite libraries by file name whose frame 57 is one solid rectangle (widths a multiple of 4,
// as images keep them).
class Sprites {
 public:
  // Frames other than kFrame get another colour, so drawing the wrong one shows up at once. The
  // default of 58 makes frame 57 the last; a smaller count gives a library without it.
  void Add(const std::string& name, int w, int h, std::uint16_t colour, int px, int py, int frames = 58) {
    auto lib = std::make_unique<TA2ImageLib>();
    for (int i = 0; i < frames; ++i) {
      auto img = std::make_unique<TA2Image>(w, h, px, py);
      img->Clear(i == TAttribPicture::kFrame ? colour : client::MakeRGB555(31, 31, 0));
      lib->AddImage(std::move(img));
    }
    libs_[name] = std::move(lib);
  }
  // The returned function keeps a pointer to this object and works only while it lives. An unknown
  // name yields null, and the libraries stay owned by the map.
  std::function<TA2ImageLib*(const std::string&)> Lookup() {
    return [this](const std::string& n) {
      auto it = libs_.find(n);
      return it == libs_.end() ? nullptr : it->second.get();
    };
  }

 private:
  std::map<std::string, std::unique_ptr<TA2ImageLib>> libs_;
};

// Builds a human record from (part, image, dye) triples. Part j has its image at byte 5 + 2j and
// its dye right behind it, so part 3 uses bytes 11 and 12; part 0 is the body.
TFeature Feature(std::initializer_list<std::tuple<int, int, int>> parts) {
  TFeature f;
  f.Bytes[0] = client::KindHuman;
  for (auto [j, image, dye] : parts) {
    f.Bytes[5 + 2 * j] = static_cast<std::uint8_t>(image);
    f.Bytes[6 + 2 * j] = static_cast<std::uint8_t>(dye);
  }
  return f;
}

class AttribPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The last two numbers are the offset from the picture's centre, (28,36) in a 56 x 72 picture.
    // The body at -2,-2 therefore starts at (26,34).
    sprites_.Add(client::BodyLibraryName(false, 1, 0), 4, 4, kBody, -2, -2);
    sprites_.Add(client::PartLibraryName(false, 3, 2, 0), 4, 2, kShirt, 0, 0);
    sprites_.Add(client::PartLibraryName(false, 5, 1, 0), 4, 3, kShirt, -1, -1);
    sprites_.Add(client::PartLibraryName(false, 4, 1, 0), 3, 3, kShirt, 0, 0, 10);  // no frame 57
    picture_.Library = sprites_.Lookup();
  }
  // Declared before picture_ and so destroyed after it, since the picture's lookup points into
  // this object.
  Sprites sprites_;
  TAttribPicture picture_;
};

TEST_F(AttribPictureTest, LayersAreDrawnAtTheirOffsetsAroundTheCentre) {
  ASSERT_TRUE(picture_.Compose(Feature({{0, 1, 0}, {3, 2, 0}, {4, 1, 0}})));
  const TA2Image& p = picture_.Image();
  EXPECT_EQ(p.Width(), 56);
  EXPECT_EQ(p.Height(), 72);
  // The body covers (26,34)-(29,37), the shirt (28,36)-(31,37) above it; part 4 has no frame 57.
  struct Case {
    int x, y;
    std::uint16_t colour;
  } cases[] = {{0, 0, 31},       {25, 34, 31},     {26, 34, kBody}, {27, 35, kBody}, {29, 35, kBody},
               {28, 36, kShirt}, {31, 37, kShirt}, {30, 38, 31},    {26, 38, 31}};
  for (const Case& c : cases) EXPECT_EQ(p.Pixel(c.x, c.y), c.colour) << c.x << "," << c.y;
  // Composing an unchanged record reports false: there is nothing to redraw.
  EXPECT_FALSE(picture_.Compose(Feature({{0, 1, 0}, {3, 2, 0}, {4, 1, 0}})));
}

TEST_F(AttribPictureTest, DyeAndRecordChangesRedrawThePicture) {
  ASSERT_TRUE(picture_.Compose(Feature({{0, 1, 0}, {3, 2, 0}})));
  // Only the dye differs from the record before, which must be enough to force a redraw.
  ASSERT_TRUE(picture_.Compose(Feature({{0, 1, 0}, {3, 2, 20}})));
  // Dyes the same shirt frame separately as a reference. Its corner (0,0) corresponds to (28,36)
  // in the picture, because the shirt's offset is 0,0.
  TA2Image expected(4, 2);
  expected.Clear(31);
  std::uint16_t colour = 0;
  int bright = 0;
  client::DyeColor(20, colour, bright);
  expected.DrawImageDyed(sprites_.Lookup()(client::PartLibraryName(false, 3, 2, 0))->Images(57), 0, 0, colour,
                         bright);
  // Without this check a dye that changed nothing would let the next comparison pass as well.
  EXPECT_NE(expected.Pixel(0, 0), kShirt);
  EXPECT_EQ(picture_.Image().Pixel(28, 36), expected.Pixel(0, 0));
  // Without the part the body shows through again.
  ASSERT_TRUE(picture_.Compose(Feature({{0, 1, 0}})));
  EXPECT_EQ(picture_.Image().Pixel(28, 36), kBody);
}

// PartAt leaves out a sprite's left column and top row but counts its right column and bottom row.
// Where parts overlap the higher one wins, and 0 stands both for the body and for no part.
TEST_F(AttribPictureTest, PartUnderThePointerIsTheHighestStrictlyInside) {
  EXPECT_EQ(picture_.PartAt(28, 36), 0);  // nothing composed yet
  ASSERT_TRUE(picture_.Compose(Feature({{0, 1, 0}, {3, 2, 0}, {5, 1, 0}})));
  // Part 5 spans (27,35)-(30,37): strictly inside are x 28-30 and y 36-37; the shirt
  // (28,36)-(31,37) still lies under x 31.
  struct Case {
    int x, y, part;
  } cases[] = {{29, 37, 5}, {28, 36, 5}, {27, 36, 0}, {30, 37, 5}, {31, 37, 3},
               {32, 37, 0}, {28, 35, 0}, {26, 34, 0}, {10, 10, 0}};
  for (const Case& c : cases) EXPECT_EQ(picture_.PartAt(c.x, c.y), c.part) << c.x << "," << c.y;
  // Dropping part 5 from the record uncovers the shirt at the same point, so hits follow the
  // latest composed record.
  ASSERT_TRUE(picture_.Compose(Feature({{0, 1, 0}, {3, 2, 0}})));
  EXPECT_EQ(picture_.PartAt(29, 37), 3);
  EXPECT_EQ(picture_.PartAt(28, 37), 0);  // the shirt's left edge
}

}  // namespace
}  // namespace attribtest

namespace attribtest {
namespace {

TEST_F(TFrmAttribTest, CharacterPictureShowsPartNamesAndDragsTheHeldPart) {
  Sprites sprites;
  sprites.Add(client::BodyLibraryName(false, 1, 0), 4, 4, kBody, -2, -2);
  // At 8 x 8 and offset -4,-4 the shirt covers (24,32)-(31,39), which puts the centre pixel well
  // inside its edges.
  sprites.Add(client::PartLibraryName(false, 3, 2, 0), 8, 8, kShirt, -4, -4);
  win_->Picture().Library = sprites.Lookup();
  win_->ComposeCharacterPicture(Feature({{0, 1, 0}, {3, 2, 0}}));
  ASSERT_NE(win_->LbChar().Image(), nullptr);
  EXPECT_EQ(win_->LbChar().Image()->Pixel(28, 36), kShirt);

  Bytes wear(21, 0);
  wear[0] = client::SM_WEARNAME;
  // The wear index equals the part number, which is how the hovered shirt finds the name Robe.
  wear[1] = 3;
  PutText(wear, 2, "Robe");
  Feed(wear);
  const auto o = win_->LbChar().SurfaceOrigin();
  // Mouse events are in screen coordinates: window corner, plus the surface's origin, plus the
  // picture pixel (28,36).
  const int sx = client::TFrmAttrib::kLeft + o.x + 28, sy = client::TFrmAttrib::kTop + o.y + 36;
  plat::Event e;
  e.type = plat::EventType::MouseMove;
  e.x = sx;
  e.y = sy;
  win_->Input(e);
  EXPECT_EQ(win_->StatusCaption(), "Robe");

  std::vector<client::TDragItem> drags;
  win_->Links.StartDrag = [&](const client::TDragItem& d) { drags.push_back(d); };
  // The event keeps the hover position, so the press lands on the shirt. The move 60 pixels to the
  // left then starts one drag, whose source index is the part pressed rather than what lies under
  // the pointer now.
  e.type = plat::EventType::MouseDown;
  e.button = plat::MouseButton::Left;
  e.clicks = 1;
  win_->Input(e);
  e.type = plat::EventType::MouseMove;
  e.x = sx - 60;
  win_->Input(e);
  ASSERT_EQ(drags.size(), 1u);
  EXPECT_EQ(drags[0].SourceKind, 2);
  EXPECT_EQ(drags[0].SourceIndex, 3);
}

}  // namespace
}  // namespace attribtest

namespace attribtest {
namespace {

constexpr std::uint16_t kGreen = client::MakeRGB555(0, 31, 0);
constexpr std::uint16_t kFrameColour = client::MakeRGB555(5, 5, 5), kIcon = client::MakeRGB555(0, 0, 20);
constexpr std::uint16_t kBadgeF6 = client::MakeRGB555(20, 20, 0), kLock1 = client::MakeRGB555(31, 0, 0),
                        kLock2 = client::MakeRGB555(31, 0, 31);

// Supplies sprites 12 (item), 0 (frame) and 9 (icon) and 26 badges, of which 11, 24 and 25 are
// coloured. The images member points back into this object, so copies of it are usable only as
// long as the object exists.
class EntryImages {
 public:
  EntryImages() {
    for (int i = 0; i < 26; ++i) {
      auto img = std::make_unique<TA2Image>(4, 4);
      img->Clear(i == 11 ? kBadgeF6 : i == 24 ? kLock1 : i == 25 ? kLock2 : 0);
      badges_.AddImage(std::move(img));
    }
    item_.Clear(kGreen);
    frame_.Clear(kFrameColour);
    icon_.Clear(kIcon);
    images.Badges = &badges_;
    images.Sprite = [this](std::int32_t n) -> const TA2Image* {
      return n == 12 ? &item_ : n == 0 ? &frame_ : n == 9 ? &icon_ : nullptr;
    };
  }
  client::TEntryImages images;
  TA2Image item_{4, 4}, frame_{4, 4}, icon_{4, 4};

 private:
  TA2ImageLib badges_;
};

TEST(AttribEntryDraw, ItemPictureLockAndBadge) {
  EntryImages e;
  TA2Image dyed(4, 4);
  std::uint16_t colour = 0;
  int bright = 0;
  client::DyeColor(20, colour, bright);
  dyed.DrawImageDyed(&e.item_, 0, 0, colour, bright);
  // Lock 1 draws badge image 24 and lock 2 image 25, while key 1 draws image 11. Lock 0 and key -1
  // draw no badge.
  struct Case {
    int dye, lock, key;
    std::uint16_t centre, lockPixel, badgePixel;
  } cases[] = {{0, 1, 1, kGreen, kLock1, kBadgeF6},
               {20, 2, -1, dyed.Pixel(0, 0), kLock2, 0},
               {0, 0, 1, kGreen, 0, kBadgeF6}};
  for (const Case& c : cases) {
    const TA2Image p = client::DrawItemEntry(e.images, 12, c.dye, c.lock, c.key);
    EXPECT_EQ(p.Width(), 32);
    // A 4 x 4 item in a 32 x 32 entry starts at (32 - 4) / 2 = 14.
    EXPECT_EQ(p.Pixel(14, 14), c.centre) << c.dye;  // a 4 x 4 item centred
    EXPECT_EQ(p.Pixel(18, 20), c.lockPixel) << c.lock;
    EXPECT_EQ(p.Pixel(1, 1), c.badgePixel) << c.key;
    EXPECT_EQ(p.Pixel(30, 30), 0);
  }
  EXPECT_NE(dyed.Pixel(0, 0), kGreen);
  // Sprite 0 does exist in this set, so an empty centre proves that image 0 counts as no item.
  EXPECT_EQ(client::DrawItemEntry(e.images, 0, 0, 0, -1).Pixel(14, 14), 0);  // image 0: cleared
}

// The frame starts at (0,0) and the 4 x 4 icon at (4,3), so the icon ends at (7,6) and (8,7) stays
// empty.
TEST(AttribEntryDraw, MagicFrameIconAndBadge) {
  EntryImages e;
  const TA2Image p = client::DrawMagicEntry(e.images, 9, 1);
  EXPECT_EQ(p.Pixel(1, 1), kBadgeF6);
  EXPECT_EQ(p.Pixel(0, 0), kFrameColour);
  EXPECT_EQ(p.Pixel(7, 3), kIcon);  // the badge covers (1,1)-(4,4)
  EXPECT_EQ(p.Pixel(4, 6), kIcon);
  EXPECT_EQ(p.Pixel(7, 6), kIcon);
  EXPECT_EQ(p.Pixel(8, 7), 0);
  // Drawn without a badge, since the badge would cover the icon's corner (4,3). Icon 0 leaves that
  // corner empty.
  EXPECT_EQ(client::DrawMagicEntry(e.images, 0, -1).Pixel(4, 3), 0);
}

TEST_F(TFrmAttribTest, BindingsRepaintTheBadgesOfOldAndNewEntries) {
  EntryImages e;
  win_->Images = e.images;
  Feed(ItemMessage(0, "Herb", 1, 12));
  EXPECT_EQ(win_->ItemPicture(0).Pixel(1, 1), 0);
  // Value 1 at key 1 binds item slot 0: entries count from 1 here, which leaves 0 free to mean
  // unbound.
  Feed(client::TSmHotkeys{{0, 1, 0, 0, 0, 0, 0, 0}}.Build());
  EXPECT_EQ(win_->ItemPicture(0).Pixel(1, 1), kBadgeF6);
  // The message's colour index 3 dyes the item.
  EXPECT_EQ(win_->ItemPicture(0).Pixel(14, 14), client::DrawItemEntry(e.images, 12, 3, 0, -1).Pixel(14, 14));
  EXPECT_NE(win_->ItemPicture(0).Pixel(14, 14), kGreen);
  // A message without bindings must also take the badge off the entry that had one.
  Feed(client::TSmHotkeys{}.Build());
  EXPECT_EQ(win_->ItemPicture(0).Pixel(1, 1), 0);
}

}  // namespace
}  // namespace attribtest
