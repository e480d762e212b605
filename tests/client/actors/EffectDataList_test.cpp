/*
 * Checks the shared store of effect data: entries are found by name, counted per user and read
 * from the effect folder on first use. Acquire raises a count and Release lowers it, but an entry
 * whose count has reached zero is only freed by a later Release. The tests write small effect
 * files, change them between calls and use the number of frames to tell whether data came from
 * memory or from disk.
 */
#include <gtest/gtest.h>

#include "client/actors/uEffectData.h"
#include "client/image/A2Img.h"
#include "tests/client/actors/EffectFixtures.h"

namespace {

using namespace effect_test;
using client::TEffectDataClass;
using client::TEffectDataList;

// The frames are empty; only their number matters, as it tells one version of a file from another.
Efd WithFrames(int n) {
  Efd e;
  for (int i = 0; i < n; ++i) e.records.push_back(Record(1, {}));
  return e;
}

std::vector<std::string> Names(const TEffectDataList& list) {
  std::vector<std::string> names;
  for (const auto& e : list.Entries()) names.push_back(e.Data->Name);
  return names;
}

TEST(EffectDataList, SharesDataAndCountsItsUsers) {
  EffectFolder folder;
  folder.WriteEffect(1, WithFrames(1));
  folder.WriteEffect(2, WithFrames(2));
  TEffectDataList list(folder.Root());
  TEffectDataClass* a = list.Acquire("_1.eft");
  TEffectDataClass* b = list.Acquire("_2.eft");
  EXPECT_EQ(list.Acquire("_1.eft"), a);
  EXPECT_EQ(a->Name, "_1.eft");
  EXPECT_EQ(a->Frames.size(), 1u);
  EXPECT_EQ(b->Frames.size(), 2u);
  EXPECT_EQ(list.RefCount("_1.eft"), 2);
  EXPECT_EQ(list.RefCount("_2.eft"), 1);
  // A name that is not in the list gives -1, which sets it apart from 0, an entry that is held
  // without users.
  EXPECT_EQ(list.RefCount("_3.eft"), -1);

  list.Release(a);
  list.Release(a);
  EXPECT_EQ(list.RefCount("_1.eft"), 0);
  // Unused data stays until the next release, and is used again when asked for meanwhile.
  folder.WriteEffect(1, WithFrames(5));
  // The file now has five frames, but the same object comes back with its one frame, so an entry
  // still in the list is not read again.
  EXPECT_EQ(list.Acquire("_1.eft"), a);
  EXPECT_EQ(a->Frames.size(), 1u);
  EXPECT_EQ(list.RefCount("_1.eft"), 1);

  list.Release(a);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"_1.eft", "_2.eft"}));
  // Entries already at zero are freed before the count is lowered. In the other order _2 would go
  // in this same call. From here on a points to freed data and must not be used.
  list.Release(b);  // frees _1, lowers _2
  EXPECT_EQ(Names(list), (std::vector<std::string>{"_2.eft"}));
  EXPECT_EQ(list.RefCount("_2.eft"), 0);
  // Asked for again after being freed: read anew from the file.
  TEffectDataClass* again = list.Acquire("_1.eft");
  EXPECT_EQ(again->Frames.size(), 5u);
  EXPECT_EQ(list.RefCount("_1.eft"), 1);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"_2.eft", "_1.eft"}));
  // A null pointer lowers no count but still frees the unused entries.
  list.Release(nullptr);  // frees _2 only
  EXPECT_EQ(Names(list), (std::vector<std::string>{"_1.eft"}));
}

TEST(EffectDataList, NamesAreExactButFilesAreFoundInAnyCase) {
  EffectFolder folder;
  folder.Write("_7.EFT", Encode(WithFrames(3)), "EFFECT");
  TEffectDataList list(folder.Root());
  TEffectDataClass* d = list.Acquire("_7.eft");
  EXPECT_EQ(d->Name, "_7.eft");
  EXPECT_EQ(d->Frames.size(), 3u);
  // Another spelling is another entry (of the same file).
  TEffectDataClass* other = list.Acquire("_7.Eft");
  EXPECT_NE(other, d);
  EXPECT_EQ(other->Frames.size(), 3u);
  EXPECT_EQ(list.Entries().size(), 2u);
}

TEST(EffectDataList, MissingOrDamagedFilesGiveEmptyData) {
  EffectFolder folder;
  Bytes cut = Encode(WithFrames(2));
  // One missing byte at the end makes the whole file count as damaged: the first frame is not kept
  // either.
  cut.resize(cut.size() - 1);
  folder.Write("_5.eft", cut);
  folder.Write("_6.eft", {});
  std::filesystem::create_directories(folder.Root() + "/effect/_8.eft");  // a folder, not a file
  TEffectDataList list(folder.Root());
  for (const char* name : {"_4.eft", "_5.eft", "_6.eft", "_8.eft", "..\\effect\\_5.eft"}) {
    SCOPED_TRACE(name);
    TEffectDataClass* d = list.Acquire(name);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Name, name);
    EXPECT_TRUE(d->Frames.empty());
    EXPECT_EQ(d->Version, -1);
    // A failed load still makes an entry with one user, so callers get a pointer they can release
    // like any other.
    EXPECT_EQ(list.RefCount(name), 1);
  }
}

}  // namespace
