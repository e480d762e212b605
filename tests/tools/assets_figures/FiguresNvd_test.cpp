// The nvd command writes tables the client reads back; its inspect view prints them.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "client/image/NvzCls.h"
#include "tests/client/shell/TempFolder.h"
#include "tools/assets/FigureWriters.h"
#include "tools/assets/Registry.h"

namespace {

// Each test works in its own temporary folder: Text writes in.txt, Run turns it into a table, and
// Read decodes that table with the client's reader. notices_ gathers what the reader complains
// about and is not cleared between calls.
class FiguresNvd : public ::testing::Test {
 protected:
  int Run(std::vector<std::string> args) {
    out_.str(""), err_.str("");
    return tools::assets::RunTool(args, out_, err_);
  }
  // Binary mode keeps the \r\n of the test text as written. The stream is a temporary, so it is
  // closed and flushed at the end of the statement, before Run opens the file.
  void Text(const std::string& text) { std::ofstream(dir_.File("in.txt"), std::ios::binary) << text; }
  client::TAnimationTable Read(const std::string& name) {
    const std::string bytes = dir_.Read(name);
    return client::ReadAnimationTable(
        name, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
        [this](const client::TTextNotice& n) { notices_.push_back(n.text); });
  }
  TempFolder dir_;
  std::ostringstream out_, err_;
  std::vector<std::string> notices_;
};

TEST_F(FiguresNvd, WritesRecordsTheClientReadsBack) {
  // A # line, CRLF ends and an empty line are mixed in, and none of them may yield a record. The
  // direction is given once as DR_2 and once as a bare 7.
  Text(
      "# a walk and a held strike\r\nMOVE DR_2 5 12:-26:0 13:-21:-1 14:0:0\r\n\r\nhit10r 7 10 1500:3:-4\r\n");
  ASSERT_EQ(Run({"nvd", dir_.File("t.nvd"), dir_.File("in.txt")}), 0) << err_.str();
  const auto table = Read("t.nvd");
  EXPECT_TRUE(notices_.empty());
  ASSERT_EQ(table.Records.size(), 2u);
  const auto& move = table.Records[0];
  EXPECT_EQ(move.Action, 20);
  EXPECT_EQ(move.Direction, 2);
  EXPECT_EQ(move.FrameTime, 5);
  ASSERT_EQ(move.FrameCount, 3);
  // A frame is written FRAME:PX:PY, so 13:-21:-1 lands at index 1 of three parallel arrays.
  EXPECT_EQ(move.Frames[1], 13);
  EXPECT_EQ(move.FramePx[1], -21);
  EXPECT_EQ(move.FramePy[1], -1);
  const auto& hit = table.Records[1];
  EXPECT_EQ(hit.Action, 51);
  EXPECT_EQ(hit.Direction, 7);
  EXPECT_EQ(hit.FrameCount, 1);
  // 1500 does not fit in a byte, so this also covers wide frame numbers.
  EXPECT_EQ(hit.Frames[0], 1500);
  EXPECT_EQ(hit.FramePy[0], -4);

  ASSERT_EQ(Run({"inspect", dir_.File("t.nvd")}), 0) << err_.str();
  EXPECT_NE(out_.str().find("animation table\n2 animation records\n"), std::string::npos) << out_.str();
  EXPECT_NE(out_.str().find("action 20 DR_2 time 5: 12(-26,0) 13(-21,-1) 14(0,0)\n"), std::string::npos)
      << out_.str();
  EXPECT_NE(out_.str().find("action 51 DR_7 time 10: 1500(3,-4)\n"), std::string::npos);
}

// The extension alone must not choose the inspect view. This table comes from sdb with columns
// Key, Name and Frame, so it has to be shown as an ordinary record table.
TEST_F(FiguresNvd, OtherRecordTablesNamedNvdKeepThePlainView) {
  std::ofstream(dir_.File("list.csv"), std::ios::binary) << "Key,Name,Frame\n5,x,3\n";
  ASSERT_EQ(Run({"sdb", dir_.File("list.nvd"), dir_.File("list.csv")}), 0) << err_.str();
  ASSERT_EQ(Run({"inspect", dir_.File("list.nvd")}), 0) << err_.str();
  EXPECT_NE(out_.str().find(": record table\n"), std::string::npos) << out_.str();
}

TEST_F(FiguresNvd, TheLongestRecordDecidesTheFrameLetters) {
  std::string frames;
  for (int i = 0; i < 16; ++i) frames += " " + std::to_string(i) + ":0:0";
  // The one-frame record comes first, so a table sized from its first record would lose frames 1
  // to 15 of the second.
  Text("TURN 0 20 1:0:0\nTURNNING 0 20" + frames + "\n");
  ASSERT_EQ(Run({"nvd", dir_.File("t.nvd"), dir_.File("in.txt")}), 0) << err_.str();
  const auto table = Read("t.nvd");
  EXPECT_TRUE(notices_.empty());  // a short record still has every field it reads
  ASSERT_EQ(table.Records.size(), 2u);
  EXPECT_EQ(table.Records[1].FrameCount, 16);
  EXPECT_EQ(table.Records[1].Frames[15], 15);
}

TEST_F(FiguresNvd, BadInputIsRefusedNamingTheLine) {
  std::string many;
  // One frame over the limit of 26.
  for (int i = 0; i < 27; ++i) many += " 1:0:0";
  std::string wide;
  // Twenty frames pass the count limit, so here the byte limit has to refuse the record. The
  // expected text leaves out the exact size.
  for (int i = 0; i < 20; ++i) wide += " 1000:-100:-100";
  const struct {
    std::string text, error;
  } cases[] = {
      {"WALK 0 5 1:0:0\n", "line 1: no action is called \"WALK\""},
      {"TURN\nMOVE DR_8 5 1:0:0\n", "line 1: expected ACTION DIRECTION"},
      {"TURN 0 20 1:0:0\nMOVE DR_8 5 1:0:0\n", "line 2: direction DR_8 is not 0-7"},
      {"TURN 0 x 1:0:0\n", "line 1: frame time \"x\" is not a whole number"},
      {"TURN 0 20 1:0\n", "line 1: frame \"1:0\" is not FRAME:PX:PY"},
      {"TURN 0 20" + many + "\n", "line 1: 27 frames, a record holds at most 26"},
      {"TURN 0 20" + wide + "\n", "bytes, a record holds at most 254"},
      {"# nothing\n", "in.txt: no records"},
  };
  for (const auto& c : cases) {
    Text(c.text);
    EXPECT_EQ(Run({"nvd", dir_.File("t.nvd"), dir_.File("in.txt")}), 1) << c.text;
    EXPECT_NE(err_.str().find(c.error), std::string::npos) << c.text << " gave " << err_.str();
    // The file name is checked apart from the message, because most cases expect only the line
    // number and the reason.
    EXPECT_NE(err_.str().find("in.txt"), std::string::npos) << err_.str();
  }
  EXPECT_EQ(Run({"nvd", dir_.File("t.nvd")}), 1);
  EXPECT_NE(err_.str().find("usage: nvd OUT.nvd IN.txt"), std::string::npos);
}

TEST_F(FiguresNvd, WriterRefusesRecordsTheTableCannotHold) {
  using tools::assets::TNvdRecord;
  // The encoder is called directly, so its own checks are tested without the text parser in front.
  // A record needs at least one frame, and a direction below 0 is refused while 7, the highest,
  // passes.
  EXPECT_THROW(tools::assets::EncodeAnimationTable({TNvdRecord{"TURN", 0, 20, {}}}),
               tools::assets::ToolError);
  EXPECT_THROW(tools::assets::EncodeAnimationTable({TNvdRecord{"TURN", -1, 20, {{1, 0, 0}}}}),
               tools::assets::ToolError);
  EXPECT_NO_THROW(tools::assets::EncodeAnimationTable({TNvdRecord{"SHIT4R", 7, 20, {{1, 0, 0}}}}));
}

}  // namespace
