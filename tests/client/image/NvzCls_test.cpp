/*
 * Builds small image libraries and animation tables in a temporary folder, then checks how they
 * are loaded, kept, released and looked up. A test first writes its files and sets up the
 * services, then constructs the object, because construction already opens the fixed libraries and
 * preloads others. After that it drives loading and sweeping with tick values of its own choosing
 * and reads the loaded entries in order. Destroying the object writes the preload list back to the
 * folder, so where a test makes several objects in a row, one can affect the next.
 */
#include "client/image/NvzCls.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "client/text/TextNotice.h"
#include "client/text/strdb.h"
#include "platform/ByteIo.h"

namespace client {
namespace {

namespace fs = std::filesystem;

// An NVZ1 library of `count` 4x1 images whose first pixel is the image's number + 1.
std::vector<std::uint8_t> Library(int count) {
  std::vector<std::uint8_t> out;
  plat::ByteWriter w(out);
  // The header is 4 + 4 + 4 + 1024 = 1036 bytes, and the images follow directly.
  w.Bytes("NVZ1", 4), w.I32(count), w.I32(0), w.Zeros(1024);
  for (int i = 0; i < count; ++i) {
    // Each image takes 28 bytes: five 32-bit values, of which the first two are the size 4 and 1,
    // then four 16-bit pixels. Library(3) is therefore 1036 + 3 * 28 = 1120 bytes long.
    w.I32(4), w.I32(1), w.I32(0), w.I32(0), w.I32(0);
    w.U16(static_cast<std::uint16_t>(i + 1)), w.Zeros(6);
  }
  return out;
}

// A ".nvd" record file: each line in a 255-byte record with swapped nibbles.
std::vector<std::uint8_t> RecordFile(const std::vector<std::string>& lines) {
  std::vector<std::uint8_t> out;
  for (const auto& line : lines) {
    // The first byte holds the length, so a line must fit in kSdbRecordSize - 1 characters; the
    // copy below does not check this.
    std::vector<std::uint8_t> rec(kSdbRecordSize, 0);
    rec[0] = static_cast<std::uint8_t>(line.size());
    std::copy(line.begin(), line.end(), rec.begin() + 1);
    // The length byte and the zero padding are swapped along with the text; a length of 26 (0x1A)
    // is stored as 0xA1.
    for (auto& b : rec) b = SwapNibbles(b);
    out.insert(out.end(), rec.begin(), rec.end());
  }
  return out;
}

// Gives each test a fresh folder with the two fixed libraries in place: item.nvz with two images
// and newmagic.nvz with one. Messages and text notices end up in the same list, so one check for
// an empty list covers both.
class SpriteFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::path(std::getenv("EON_TEST_OUTPUT") ? std::getenv("EON_TEST_OUTPUT")
                                                    : fs::temp_directory_path()) /
            ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // The folder is named after the test, so an earlier run may have left files in it. An old
    // preload list or library would change what the constructor loads.
    fs::remove_all(root_);
    fs::create_directories(root_ / "sprite");
    Write("item.nvz", Library(2));
    Write("newmagic.nvz", Library(1));
    services_.ShowMessage = [this](const std::string& text, const std::string&) {
      messages_.push_back(text);
    };
  }
  TTextNoticeSink Notices() {
    return [this](const TTextNotice& n) { messages_.push_back(n.text); };
  }
  void Write(const std::string& rel, const std::vector<std::uint8_t>& bytes) {
    std::ofstream f(root_ / rel, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  void WriteText(const std::string& rel, const std::string& text) {
    std::ofstream(root_ / rel, std::ios::binary) << text;
  }
  // The clock callback reads tick_ when it is called, so a test can move time on after
  // construction. The callbacks refer to the fixture, so the object must not outlive it. The
  // default memory figure is 4 GiB, which is above the preload floor.
  std::unique_ptr<TNvzClass> Make(std::uint64_t memory = 1ull << 32) {
    return std::make_unique<TNvzClass>(
        ".\\sprite\\", [this] { return tick_; }, root_.string(), [memory] { return memory; }, services_);
  }
  // Keeps the container's order, which the tests compare along with the names.
  std::vector<std::string> Names(const TNvzClass& n) {
    std::vector<std::string> names;
    for (const auto& e : n.Libraries) names.push_back(e.first);
    return names;
  }

  fs::path root_;
  std::int32_t tick_ = 0;
  std::vector<std::string> messages_;
  TImageLibServices services_;
};

TEST_F(SpriteFolder, StartsEmptyLoadsOnDemandAndKeepsSpellingsApart) {
  Write("sprite/a.nvz", Library(3));
  fs::remove(root_ / "sprite/a.nvz");
  // The sprite folder is empty again at this point and there is no list, so nothing is preloaded.
  // The item and magic images below are available all the same, without an entry in Libraries.
  auto nvz = Make();
  EXPECT_TRUE(nvz->Libraries.empty());
  EXPECT_NE(nvz->GetItemImage(1), nullptr);
  // Images are numbered from 0, so a library of two ends at 1.
  EXPECT_EQ(nvz->GetItemImage(2), nullptr);
  EXPECT_NE(nvz->GetMagicImage(0), nullptr);

  Write("sprite/a.nvz", Library(3));
  EXPECT_EQ(nvz->GetLib("missing.nvz", 5), nullptr);
  TA2ImageLib* a = nvz->GetLib("a.nvz", 5);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->Count(), 3);
  EXPECT_EQ(a->LastUse, 5);
  // A second request returns the same object and moves its LastUse from 5 to 9.
  EXPECT_EQ(nvz->GetLib("a.nvz", 9), a);
  EXPECT_EQ(a->LastUse, 9);
  // Entries are told apart by the exact spelling asked for, so one file on disk can be loaded
  // twice.
  TA2ImageLib* upper = nvz->GetLib("A.nvz", 9);
  EXPECT_NE(upper, a);
  EXPECT_EQ(Names(*nvz), (std::vector<std::string>{"a.nvz", "A.nvz"}));
  EXPECT_TRUE(messages_.empty());
}

TEST_F(SpriteFolder, PolicyErrorPropagatesAndLeavesNoEntry) {
  Write("sprite/bad.nvz", Library(1));
  Write("sprite/good.nvz", Library(1));
  // With an empty list the constructor neither preloads nor scans; a scan would run the policy on
  // bad.nvz before the test asks for it.
  WriteText("sprite/Nvz.b", "");
  std::vector<std::string> checked;
  services_.DataFilePolicy = [&checked](const std::string& name, std::span<const std::uint8_t>) {
    checked.push_back(fs::path(name).filename().string());
    if (name.ends_with("bad.nvz")) throw ECharacterResourceError("refused");
  };
  auto nvz = Make();
  // The libraries it holds from the start are checked too.
  EXPECT_EQ(checked, (std::vector<std::string>{"item.nvz", "newmagic.nvz"}));
  EXPECT_THROW(nvz->GetLib("bad.nvz", 1), ECharacterResourceError);
  EXPECT_NE(nvz->GetLib("good.nvz", 1), nullptr);
  EXPECT_EQ(Names(*nvz), (std::vector<std::string>{"good.nvz"}));
  // A damaged library still gets its entry, with what could be read.
  WriteText("sprite/short.nvz", "NVZ1");
  TA2ImageLib* shortLib = nvz->GetLib("short.nvz", 1);
  ASSERT_NE(shortLib, nullptr);
  // The file ends right after its four-byte mark, before the image count.
  EXPECT_EQ(shortLib->Count(), 0);
}

TEST_F(SpriteFolder, IdleLibraryGoesAtTheFirstSweepAfterItsIdleTime) {
  Write("sprite/a.nvz", Library(1));
  auto nvz = Make();
  nvz->GetLib("a.nvz", 100000);
  struct Step {
    std::int32_t tick;
    std::int32_t lastSweep;
    std::size_t loaded;
  };
  // The steps share one object, so their order matters. A sweep runs when more than 30000 units
  // have passed since the last one: 140000 - 110000 is exactly 30000 and does nothing, while
  // 140001 runs and finds the library idle for 40001 units.
  const Step steps[] = {
      {30000, 0, 1},        // not past the interval yet
      {110000, 110000, 1},  // runs, but the library was used 10,000 units ago
      {139999, 110000, 1},  // idle long enough, but no sweep is due
      {140000, 110000, 1}, {140001, 140001, 0},
  };
  for (const Step& s : steps) {
    nvz->Sweep(s.tick);
    EXPECT_EQ(nvz->LastSweep, s.lastSweep) << s.tick;
    EXPECT_EQ(nvz->Libraries.size(), s.loaded) << s.tick;
  }
}

TEST_F(SpriteFolder, SweepStopsAfterTheReleaseThatPassesTheLimit) {
  for (int i = 0; i < 10; ++i) Write("sprite/" + std::to_string(i) + ".nvz", Library(1));
  auto nvz = Make();
  // The constructor's folder scan has already loaded files from this folder. Clearing gives the
  // ten entries a known order and the same LastUse.
  nvz->Libraries.clear();
  for (int i = 0; i < 10; ++i) nvz->GetLib(std::to_string(i) + ".nvz", 1);
  nvz->Sweep(30001);
  EXPECT_EQ(Names(*nvz), (std::vector<std::string>{"0.nvz", "1.nvz", "2.nvz", "3.nvz", "4.nvz", "5.nvz"}));
  // The sweep works from the end of the list: it releases 9, 8, 7 and 6, then stops and sets the
  // count back to 0.
  EXPECT_EQ(nvz->ReleaseCount, 0);
  nvz->Sweep(45000);  // not due
  EXPECT_EQ(nvz->Libraries.size(), 6u);
  nvz->Sweep(60002);
  EXPECT_EQ(Names(*nvz), (std::vector<std::string>{"0.nvz", "1.nvz"}));
  nvz->Sweep(90003);
  EXPECT_TRUE(nvz->Libraries.empty());
  EXPECT_EQ(nvz->ReleaseCount, 2);  // the count runs on into the next sweep
}

TEST_F(SpriteFolder, PreloadFromTheListInLowerCase) {
  Write("sprite/b.nvz", Library(1));
  Write("sprite/a.nvz", Library(2));
  WriteText("sprite/Nvz.b", "B.NVZ\r\nmissing.nvz\r\n\r\na.nvz\r\n");
  auto nvz = Make();
  // The list is kept as written, blank line included. Only the loaded entries are in lower case,
  // in list order, and the missing file is passed over without a message.
  EXPECT_EQ(nvz->PreloadNames, (std::vector<std::string>{"B.NVZ", "missing.nvz", "", "a.nvz"}));
  EXPECT_EQ(Names(*nvz), (std::vector<std::string>{"b.nvz", "a.nvz"}));
  for (const auto& e : nvz->Libraries) EXPECT_EQ(e.second->LastUse, 0);
  EXPECT_TRUE(messages_.empty());
  // Preloaded entries are never used, so the first sweep may take them.
  nvz->Sweep(30001);
  EXPECT_TRUE(nvz->Libraries.empty());
}

TEST_F(SpriteFolder, PreloadStopsBelowTheMemoryFloor) {
  Write("sprite/a.nvz", Library(1));
  Write("sprite/b.nvz", Library(1));
  WriteText("sprite/Nvz.b", "a.nvz\nb.nvz\n");
  // One below the floor loads nothing, while a figure equal to it loads both. The object is a
  // temporary, so its shutdown has already run when the next statement starts.
  EXPECT_TRUE(Make(TNvzClass::PreloadMemoryFloor - 1)->Libraries.empty());
  WriteText("sprite/Nvz.b", "a.nvz\nb.nvz\n");  // shutdown rewrote the list
  EXPECT_EQ(Make(TNvzClass::PreloadMemoryFloor)->Libraries.size(), 2u);
}

TEST_F(SpriteFolder, PreloadByFolderScan) {
  for (const char* name : {"B.nvz", "a.NVZ", "zeta.nvz", "c.nvz", "notes.txt"})
    Write(std::string("sprite/") + name, Library(1));
  // Each run writes a preload list at shutdown; remove it so the next run scans again.
  const auto scan = [this](std::uint64_t memory) {
    // The names are copied while the temporary object lives; it is destroyed at the end of this
    // statement, so the list it writes exists by the time of the remove.
    const auto names = Names(*Make(memory));
    fs::remove(root_ / "sprite/Nvz.b");
    return names;
  };
  // Files are taken in byte order, upper case before lower: B.nvz, a.NVZ, c.nvz. The entries get
  // lower-case names.
  EXPECT_EQ(scan(1ull << 32), (std::vector<std::string>{"b.nvz", "a.nvz", "c.nvz"}));
  // Low memory: the first file found still loads, nothing after it.
  EXPECT_EQ(scan(1000), (std::vector<std::string>{"b.nvz"}));
  fs::remove(root_ / "sprite/B.nvz");
  fs::remove(root_ / "sprite/a.NVZ");
  fs::remove(root_ / "sprite/c.nvz");
  EXPECT_EQ(scan(1ull << 32),
            (std::vector<std::string>{"zeta.nvz"}));  // "z" files are skipped after the first
}

TEST_F(SpriteFolder, ShutdownWritesTheLibrariesUsedLately) {
  for (const char* name : {"old.nvz", "new.nvz", "mid.nvz"}) Write(std::string("sprite/") + name, Library(1));
  WriteText("sprite/Nvz.b", "");  // an empty list: nothing is preloaded, the folder is not scanned
  {
    auto nvz = Make();
    nvz->GetLib("old.nvz", 1000);
    nvz->GetLib("new.nvz", 50000);
    nvz->GetLib("mid.nvz", 30000);
    // Shutdown measures age against this clock: old.nvz was used 49000 units ago and is dropped,
    // mid.nvz 20000 ago and is kept.
    tick_ = 50000;
  }
  std::ifstream f(root_ / "sprite/Nvz.b", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "new.nvz\r\nmid.nvz\r\n");
  // And the next start loads them ahead.
  EXPECT_EQ(Names(*Make()), (std::vector<std::string>{"new.nvz", "mid.nvz"}));
}

TEST_F(SpriteFolder, FixedLibraries) {
  fs::create_directories(root_ / "ect");
  Write("ect/view.nvz", Library(2));
  // The path differs from the file on disk in case and in its separators, and must still be found.
  TEtcNvzClass view(".\\ect\\View.nvz", root_.string(), services_);
  EXPECT_NE(view.Get(1), nullptr);
  EXPECT_EQ(view.Get(2), nullptr);
  EXPECT_EQ(view.Get(-1), nullptr);
  // A missing file still gives a usable object, whose images are null.
  TEtcNvzClass missing(".\\ect\\sets.nvz", root_.string(), services_);
  EXPECT_EQ(missing.Get(0), nullptr);
  EXPECT_TRUE(messages_.empty());
}

TEST(AnimationCodes, ActionsAndDirections) {
  struct Case {
    const char* text;
    std::int32_t code;
  };
  // Case is ignored. One digit from 1 to 9 adds to the base code, so "turn9" is 10 + 9 = 19, but
  // "HIT0" and "MOVE10" match nothing and give 0. HIT10, HIT11 and the SHIT names have codes of
  // their own, with the R form one higher.
  const Case actions[] = {{"DIE", 1},    {"structed", 2},  {"SeatDown", 3},   {"STANDUP", 4}, {"HELLO", 5},
                          {"TURN", 10},  {"turn9", 19},    {"MOVE", 20},      {"MOVE1", 21},  {"HIT", 30},
                          {"HIT9", 39},  {"TURNNING", 40}, {"TURNNING5", 45}, {"HIT10", 50},  {"hit10r", 51},
                          {"HIT11", 52}, {"HIT11R", 53},   {"SHIT1", 54},     {"SHIT4R", 61}, {"HIT0", 0},
                          {"HIT12", 0},  {"MOVE10", 0},    {"SHIT5", 0},      {"", 0},        {"RUN", 0}};
  for (const Case& c : actions) EXPECT_EQ(ActionCodeOf(c.text), c.code) << c.text;
  // One digit from 0 to 7 must follow the prefix. Anything else gives 0, which cannot be told from
  // a real DR_0.
  const Case dirs[] = {{"DR_0", 0}, {"dr_7", 7}, {"DR_3", 3}, {"DR_8", 0},
                       {"DR_", 0},  {"3", 0},    {"DR_33", 0}};
  for (const Case& c : dirs) EXPECT_EQ(DirectionCodeOf(c.text), c.code) << c.text;
}

TEST_F(SpriteFolder, AnimationTableReadsTheFramesItCounts) {
  const std::vector<std::string> lines = {
      "Key,Name,Action,Direction,Frame,FrameTime,AF,Apx,Apy,BF,Bpx,Bpy,CF,Cpx,Cpy,DF,Dpx,Dpy",
      "1,walk,MOVE,DR_2,3,12,10,1,-1,11,2,-2,12,3,-3,99,99,99",
      "2,odd,JUMP,DR_1,1,5,1,1,1",
      ",comment line",
      "3,hit,hit10r,DR_9,x,7,4,5,6",
      "5,after the gap,DIE,DR_0,1,1,1,1,1",
  };
  // The first line names the columns. Row 1 counts three frames, so the DF group of 99s is not
  // read, and the row with an empty key is ignored.
  const TAnimationTable t = ReadAnimationTable("7.nvd", RecordFile(lines), Notices());
  EXPECT_EQ(t.Name, "7.nvd");
  ASSERT_EQ(t.Records.size(), 2u);  // "2" names no action; "4" is missing and ends the table
  const TAnimationRecord& walk = t.Records[0];
  EXPECT_EQ(walk.Action, 20);
  EXPECT_EQ(walk.Direction, 2);
  EXPECT_EQ(walk.FrameCount, 3);
  EXPECT_EQ(walk.FrameTime, 12);
  EXPECT_EQ((std::vector<int>(walk.Frames.begin(), walk.Frames.begin() + 4)),
            (std::vector<int>{10, 11, 12, 0}));
  EXPECT_EQ(walk.FramePx[2], 3);
  EXPECT_EQ(walk.FramePy[1], -2);
  const TAnimationRecord& hit = t.Records[1];
  EXPECT_EQ(hit.Action, 51);
  EXPECT_EQ(hit.Direction, 0);
  EXPECT_EQ(hit.FrameCount, 0);  // "x" is not a number
  EXPECT_TRUE(messages_.empty());

  // This header has no Direction, position or BF columns, although the row counts two frames.
  const TAnimationTable more = ReadAnimationTable(
      "8.nvd", RecordFile({"Key,Name,Action,Frame,FrameTime,AF", "1,a,HIT,2,1,5"}), Notices());
  ASSERT_EQ(more.Records.size(), 1u);
  EXPECT_EQ(more.Records[0].Frames[0], 5);
  // Missing fields read as 0, each with a notice naming the table and the field.
  EXPECT_EQ(more.Records[0].Direction, 0);
  ASSERT_FALSE(messages_.empty());
  EXPECT_NE(messages_.front().find("8.nvd : Field Not Found : "), std::string::npos) << messages_.front();
}

TEST_F(SpriteFolder, AnimaterFindsTablesByNumber) {
  Write("0.nvd", RecordFile({"Key,Name,Action,Direction,Frame,FrameTime", "1,a,HIT10R,DR_1,0,1"}));
  Write("5.nvd", RecordFile({"Key,Name,Action,Direction,Frame,FrameTime", "1,b,DIE,DR_1,0,1"}));
  Write("151.nvd", RecordFile({"Key,Name,Action,Direction,Frame,FrameTime", "1,c,DIE,DR_1,0,1"}));
  TAnimater anim(root_.string(), Notices());
  // Three files were written, but 151.nvd is not picked up. A number without a table falls back to
  // the first one, here 0.nvd.
  ASSERT_EQ(anim.Tables.size(), 2u);
  EXPECT_EQ(anim.GetAnimation(5).Name, "5.nvd");
  EXPECT_EQ(anim.GetAnimation(151).Name, "0.nvd");
  EXPECT_EQ(anim.GetAnimation(3).Name, "0.nvd");
  EXPECT_TRUE(anim.HasAction(51));
  EXPECT_FALSE(anim.HasAction(1));  // only the first table counts

  // This folder holds no tables. Construction accepts that, but a lookup has no first table to
  // fall back on and throws.
  TAnimater none((root_ / "sprite").string());
  EXPECT_THROW(none.GetAnimation(0), std::out_of_range);
  EXPECT_FALSE(none.HasAction(51));
}

}  // namespace
}  // namespace client
