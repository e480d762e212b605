#include "client/shell/FMain.h"

#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "client/image/A2Img.h"
#include "platform/ProgramPath.h"

namespace {

TEST(MainCaptionTest, NameAndShortDateTime) {
  std::tm tm{};
  tm.tm_year = 126;
  tm.tm_mon = 11;
  tm.tm_mday = 2;
  tm.tm_hour = 8;
  tm.tm_min = 5;
  tm.tm_sec = 9;
  tm.tm_isdst = -1;
  const std::time_t t = std::mktime(&tm);
  EXPECT_EQ(client::MainCaption("", t), "Eonmark::2026/12/02 08:05:09");
  EXPECT_EQ(client::MainCaption("\xAB\x69\xA4\x68", t), "Eonmark:\xAB\x69\xA4\x68:2026/12/02 08:05:09");

  client::TCaptionWriter writer;
  EXPECT_TRUE(writer.NeedsWrite("a", 1));
  EXPECT_FALSE(writer.NeedsWrite("a", 1));
  EXPECT_TRUE(writer.NeedsWrite("b", 1));
  EXPECT_TRUE(writer.NeedsWrite("b", 2));  // a new window gets it even unchanged
  EXPECT_FALSE(writer.NeedsWrite("b", 2));
}

TEST(TFrmMTest, TheConfiguredFaceIsTheGameFontAndIsWrittenBack) {
  TempFolder dir;
  { std::ofstream(dir.File("ClientIni.ini"), std::ios::binary) << "[FONT]\r\nFontName=DejaVu Sans\r\n"; }
  const std::string cwd = plat::CurrentFolder();
  {
    client::TFrmM main(dir.Path().string());
    EXPECT_EQ(client::A2FontClass().FontName(), "DejaVu Sans");
  }
  plat::SetCurrentFolder(cwd);
  client::A2FontClass().SetFontName("Arial");
  EXPECT_NE(dir.Read("ClientIni.ini").find("FontName=DejaVu Sans"), std::string::npos);
}

// The animation tables report through the notices the main form was given.
TEST(TFrmMTest, TableNoticesGoToTheGivenSink) {
  TempFolder dir;
  {
    std::ofstream f(dir.File("0.nvd"), std::ios::binary);
    f << std::string(254, '\0');  // not a whole number of records
  }
  const std::string cwd = plat::CurrentFolder();
  std::vector<std::string> notices;
  {
    client::TFrmM main(dir.Path().string(), {},
                       [&](const client::TTextNotice& n) { notices.push_back(n.text); });
  }
  plat::SetCurrentFolder(cwd);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].rfind("0.nvd", 0), 0u) << notices[0];
}

}  // namespace
