// portalauth.so loaded with dlopen as a host would, called in the host's order, against the
// billing test server on loopback. PORTAL_WITH_PARTNERS has the stand-in partner modules beside
// it; PORTAL_SHIPPED is the ship folder's copy, which has none.
#include "tests/portalauth/PortalHost.h"

#include <gtest/gtest.h>

#include <future>

#include "eon/Deploy.h"
#include "platform/CodePage.h"
#include "platform/GlobalAtom.h"
#include "tests/portalauth/PortalTestSupport.h"

namespace {

using portaltest::PortalHost;
using portaltest::WaitFor;
using tools::billing::BillingServer;

std::string Korean(std::u16string_view text) {
  return *plat::CodePage::EncodeStrict(text, plat::CodePage::kKorean);
}

class PortalHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = BillingServer::Start();
    // A fatal failure in SetUp keeps the test body from running, so Port() can use server_ without
    // a check.
    ASSERT_TRUE(server_);
  }
  std::string Port() const { return std::to_string(server_->Port()); }
  // The host's order: parameters, the parameter file check, detection.
  std::uint8_t Start(PortalHost& h, const std::string& tag, const std::string& line) {
    // The folder is shared by all cases of a test. Without the removal, the "/now" tag of one case
    // would still be there for the next case, which wants no file.
    std::filesystem::remove(dir_.Path() / "param.dat");
    if (!tag.empty()) dir_.Write("param.dat", tag);
    h.Convert(line);
    // Holds with no "param.dat" at all, and also with a one-line file whose tag differs from the
    // command line, such as "/bixel" against "x".
    EXPECT_EQ(h.CheckParam(), 1);
    return h.checkCompany();
  }

  // Its constructor makes the scratch folder the current directory, where the library looks for
  // "param.dat". It is declared before server_, so the server goes first and the old directory
  // comes back last.
  portaltest::ScratchDir dir_;
  std::unique_ptr<BillingServer> server_;
};

TEST_F(PortalHostTest, EveryPartnerIsRecognised) {
  portaltest::StandInSettings settings(dir_);
  settings.Set("EON_STANDIN_COLOGIN_PORT", Port());
  server_->SetMode(BillingServer::Mode::kSilent);
  const std::string at = " 127.0.0.1 " + Port();
  // An empty company with detected 1 is a valid result: the "mihosoft" tag matches a partner that
  // has no name. With the same tag, "pcbang1" gives "Pcbang", so the command line can still
  // decide. The "/kwg" line needs the tag "/KWG" in exactly that case; with no tag, or with
  // "/kwg", nothing is detected.
  struct Case {
    std::string tag;  // line 1 of "param.dat", none when empty
    std::string line;
    const char* company;
    std::uint8_t detected;
  } cases[] = {
      {"mihosoft", "x" + at, "", 1},
      {"/bixel", "x" + at + " u p", "Bixel", 1},
      {"/KWG", "/kwg a b c d", "Kornet", 1},
      {"", "/EGPARAM=abc", "Excite", 1},
      {"/korean", "/korean" + at, "Korean", 1},
      {"/now", "/now" + at, "Nownuri_Modem", 1},
      {"", "/nownuri_web" + at, "Nownuri_Web", 1},
      {"", "/mezzy" + at, "Mezzy", 1},
      {"", "/hsega" + at + " id", "Sega", 1},
      {"", "wevernet01" + at, "Wevernet", 1},
      {"", "pcbang" + at, "Pcbang", 1},
      {"", "tvnet" + at, "Tvnet", 1},
      {"", "korgame" + at, "KorGame", 1},
      {"", "a b 127.0.0.1 " + Port() + " 0 netsgo 1 h", "Netsgo", 1},
      {"", "moya" + at, "OneGame", 1},
      {"", "BATTLETOP_GAMEBILLING_7" + at, "BattleTop", 1},
      {"", "hyunju" + at, "Hyunju", 1},
      {"", "Unitel localhost " + Port(), "Unitel", 1},
      {"", "WiseTop" + at, "Xinfra", 1},
      // Letter case counts in tags, prefixes must be whole, and the tag file decides only step 1.
      {"", "Wevernet" + at, "", 0},
      {"", "PCBANG" + at, "", 0},
      {"", "wever" + at, "", 0},
      {"", "/kwg a b c d", "", 0},
      {"/kwg", "/kwg a b c d", "", 0},
      {"MIHOSOFT", "x" + at, "", 0},
      {"mihosoft", "pcbang1" + at, "Pcbang", 1},
      {"", "a b c d netsgo f g", "", 0},  // the count value 8 is too small
      {"", "", "", 0},
  };
  for (const auto& c : cases) {
    // A new load for each case, because the company found by the previous case lives in the
    // library's state.
    PortalHost h(PORTAL_WITH_PARTNERS);
    EXPECT_STREQ(h.GetCompanyName(), "");
    EXPECT_EQ(Start(h, c.tag, c.line), c.detected) << c.line;
    EXPECT_STREQ(h.GetCompanyName(), c.company) << c.line;
    EXPECT_EQ(h.comparisonParam(), 1);
    if (!c.detected) {
      // The same text a freshly loaded library reports: failing to detect a partner sets no error
      // of its own.
      EXPECT_STREQ(h.ErrorMssage(), "norvale");
    }
  }
}

// Detection fails when the partner is known but its module is not beside the library. Three
// partners report a missing module, while "/korean" has a text of its own about a file that is not
// installed.
TEST_F(PortalHostTest, MissingPartnerModules) {
  struct Case {
    std::string tag;
    std::string line;
    std::u16string_view text;
  } cases[] = {
      {"mihosoft", "x 127.0.0.1 " + Port(), u"인증모듈이 없습니다."},
      {"/bixel", "x 127.0.0.1 " + Port(), u"인증모듈이 없습니다."},
      {"", "/EGPARAM", u"인증모듈이 없습니다."},
      {"/korean", "/korean 127.0.0.1 " + Port(), u"인증파일이 설치되지 않았습니다."},
  };
  for (const auto& c : cases) {
    PortalHost h(PORTAL_SHIPPED);
    EXPECT_EQ(Start(h, c.tag, c.line), 0) << c.line;
    // Read without waiting: the state is already 0 when checkCompany returns.
    EXPECT_EQ(h.CheckNixConnect(), 0);
    EXPECT_EQ(h.ErrorMssage(), Korean(c.text));
  }
  // Three of the lines name the server's real port, so a zero here shows that the library gave up
  // before connecting.
  EXPECT_EQ(server_->Connections(), 0);
}

TEST_F(PortalHostTest, UnloadFreesTheStateAndReloadStartsAfresh) {
  {
    PortalHost h(PORTAL_WITH_PARTNERS);
    ASSERT_EQ(Start(h, "", "pcbang 127.0.0.1 " + Port()), 1);
    // Waiting for the connection makes sure the unload happens with a live connection and not
    // before one exists.
    ASSERT_TRUE(WaitFor([&] { return server_->Connections() == 1; }));
    EXPECT_STREQ(h.GetCompanyName(), "Pcbang");
  }
  PortalHost h(PORTAL_WITH_PARTNERS);
  // Any state that outlived the first load would show up here as "Pcbang".
  EXPECT_STREQ(h.GetCompanyName(), "");
  EXPECT_STREQ(h.ErrorMssage(), "norvale");
  EXPECT_EQ(h.CheckNixConnect(), 1);
}

TEST_F(PortalHostTest, UnloadWhileTheLogInCallRuns) {
  portaltest::StandInSettings settings(dir_);
  settings.Set("EON_STANDIN_COLOGIN_PORT", Port());
  // Keeps the log-in call busy for 300 ms, long enough for the unload below to start while it is
  // still running.
  settings.Set("EON_STANDIN_COLOGIN_DELAY_MS", "300");
  auto h = std::make_unique<PortalHost>(PORTAL_WITH_PARTNERS);
  ASSERT_EQ(Start(*h, "", "/EGPARAM"), 1);
  ASSERT_TRUE(WaitFor([&] {
    const auto log = settings.Log();
    return !log.empty() && log.back().rfind("LogIn ", 0) == 0;
  }));
  // The host lets go of the library while the library's thread is still inside the log-in call.
  auto unloaded = std::async(std::launch::async, [&] { h.reset(); });
  // If the unload hangs, a normal failure would hang too, because the destructor of a future from
  // std::async waits for its task. So the process is ended by hand, after a flush, since _Exit
  // does not write out buffered output.
  if (unloaded.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    ADD_FAILURE() << "unloading the library does not return";
    std::fflush(stdout);
    std::_Exit(1);
  }
  // The release must be the last entry: the log-in object is let go after its call and before the
  // unload returns.
  EXPECT_EQ(settings.Log().back(), "Release CoLogIn");
}

TEST_F(PortalHostTest, FourLostConnectionTexts) {
  const std::string head = Korean(u"인포샵 서버와의 접속이 끊어졌습니다.");
  // The server says something other than "@IsConnect" five times.
  {
    PortalHost h(PORTAL_WITH_PARTNERS);
    server_->SetMode(BillingServer::Mode::kSilent);
    ASSERT_EQ(Start(h, "", "tvnet 127.0.0.1 " + Port()), 1);
    ASSERT_TRUE(WaitFor([&] { return server_->Connections() == 1; }));
    // Each wrong text adds 5 to the miss counter, so five of them give 5 * 5 = 25, the number in
    // the expected text.
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(server_->SendText("@YesConnect"));
    ASSERT_TRUE(WaitFor([&] { return h.CheckNixConnect() == 0; }));
    EXPECT_EQ(h.ErrorMssage(), head + "  [25]");
  }
  // The server closes.
  {
    PortalHost h(PORTAL_WITH_PARTNERS);
    ASSERT_EQ(Start(h, "", "tvnet 127.0.0.1 " + Port()), 1);
    // The count runs over the whole test and the first block made connection 1, so this block's
    // connection is number 2.
    ASSERT_TRUE(WaitFor([&] { return server_->Connections() == 2; }));
    server_->CloseConnection();
    ASSERT_TRUE(WaitFor([&] { return h.CheckNixConnect() == 0; }));
    // Written out instead of using head, because this text has no blank between its first two
    // words.
    EXPECT_EQ(h.ErrorMssage(), Korean(u"인포샵서버와의 접속이 끊어졌습니다."));
  }
  // Nobody listens.
  {
    // Keeping the port bound while it refuses connections stops another process from taking it and
    // answering.
    auto refusing = plat::TcpServerSocket::Bind(0, false);
    PortalHost h(PORTAL_WITH_PARTNERS);
    ASSERT_EQ(Start(h, "", "tvnet 127.0.0.1 " + std::to_string(refusing->Port())), 1);
    ASSERT_TRUE(WaitFor([&] { return h.CheckNixConnect() == 0; }));
    EXPECT_EQ(h.ErrorMssage(), head + "[SocketError]");
  }
}

// The one test on the real 5-second timer: two libraries at once (the two copies are separate
// objects), one never connected and one keeping its connection alive.
TEST_F(PortalHostTest, RealKeepAliveTimer) {
  PortalHost idle(PORTAL_SHIPPED);
  PortalHost live(PORTAL_WITH_PARTNERS);
  // No parameters were converted, so no partner is found and this copy never connects. Its state
  // is still 1 until the timer has run.
  EXPECT_EQ(idle.checkCompany(), 0);
  ASSERT_EQ(Start(live, "", "pcbang 127.0.0.1 " + Port()), 1);
  EXPECT_EQ(idle.CheckNixConnect(), 1);
  // The limit of 8 seconds leaves room for one full 5-second period plus the exchange of the three
  // texts.
  ASSERT_TRUE(server_->WaitForTexts(3, 8000));
  EXPECT_EQ(server_->Texts(), (std::vector<std::string>{"@IsConnect", "@norvale", "@YesConnect"}));
  EXPECT_EQ(live.CheckNixConnect(), 1);
  ASSERT_TRUE(WaitFor([&] { return idle.CheckNixConnect() == 0; }, 2000));
  EXPECT_EQ(idle.ErrorMssage(), Korean(u"인포샵 서버와의 접속이 끊어졌습니다."));
}

TEST_F(PortalHostTest, KornetPacketOnTheBuiltInPort) {
  // The "/kwg" line has no address, so the partner uses its built-in host and port 9000. The test
  // can only run where that port is free and the configured host is this machine.
  auto kornet = BillingServer::Start(9000);
  if (!kornet) GTEST_SKIP() << "port 9000 is taken on this machine";
  if (std::string(deploy::KornetHost) != "127.0.0.1")
    GTEST_SKIP() << "the deployment's Kornet host is not local";
  // Set before Start, because checkCompany begins the connection and the packet may arrive at
  // once.
  kornet->ExpectConnectPacket(256);
  PortalHost h(PORTAL_WITH_PARTNERS);
  ASSERT_EQ(Start(h, "/KWG", "/kwg alice secret ticket zone"), 1);
  ASSERT_TRUE(WaitFor([&] { return kornet->ConnectPacket().size() == 256; }));
  // Parameters 2 to 5 go to offsets 16, 32, 48 and 64, after a 16-byte head. Everything else must
  // be zero, so the whole packet is compared.
  std::vector<std::uint8_t> want(256, 0);
  for (const auto& [at, text] : std::vector<std::pair<std::size_t, std::string>>{
           {0, "KwGwMGS CONNECT "}, {16, "alice"}, {32, "secret"}, {48, "ticket"}, {64, "zone"}}) {
    std::copy(text.begin(), text.end(), want.begin() + at);
  }
  EXPECT_EQ(kornet->ConnectPacket(), want);
  EXPECT_EQ(h.CheckNixConnect(), 1);
}

TEST_F(PortalHostTest, NetsgoPacketAndPortStepping) {
  // The line carries the name as parameter 2 and the atom number as parameter 7, both standing for
  // the same string. An atom of 0 means that adding it failed.
  const auto atom = plat::GlobalAddAtom("player7");
  ASSERT_NE(atom, 0);
  auto ports = portaltest::RefusingPortBeforeServer();
  ASSERT_TRUE(ports.server);
  ports.server->ExpectConnectPacket(256);
  // The server listens on the port after this one: if first is 5000, it is at 5001. The command
  // line names only 5000, so a packet at the server proves the step.
  const int first = ports.refusing->Port();
  PortalHost h(PORTAL_WITH_PARTNERS);
  const std::string line =
      "go player7 127.0.0.1 " + std::to_string(first) + " 2 netsgo " + std::to_string(atom) + " end";
  ASSERT_EQ(Start(h, "", line), 1);
  EXPECT_STREQ(h.GetCompanyName(), "Netsgo");
  // The first port refuses; the next one has the server.
  ASSERT_TRUE(WaitFor([&] { return ports.server->ConnectPacket().size() == 256; }));
  std::vector<std::uint8_t> want(256, 0);
  // The line has eight parameters and the count value is 9, so a ninth, empty one is listed as
  // well. Each is followed by a blank, which gives two blanks after "end".
  const std::string text = "emlaunch.exe " + line + "  ";
  std::copy(text.begin(), text.end(), want.begin());
  EXPECT_EQ(ports.server->ConnectPacket(), want);
  EXPECT_EQ(h.CheckNixConnect(), 1);
}

// One zero from LookupUser is not final: the library asks a second time and fails only after that.
// The two equal log lines show that there is no third call.
TEST_F(PortalHostTest, LookupUserAnsweringZeroTwiceFails) {
  portaltest::StandInSettings settings(dir_);
  settings.Set("EON_STANDIN_LOOKUPUSER", "0,0");
  settings.Set("EON_STANDIN_PASSWORD", "pw");
  PortalHost h(PORTAL_WITH_PARTNERS);
  ASSERT_EQ(Start(h, "/bixel", "/bixel 127.0.0.1 " + Port() + " bob pw"), 1);
  ASSERT_TRUE(WaitFor([&] { return h.CheckNixConnect() == 0; }));
  EXPECT_EQ(h.ErrorMssage(), Korean(u"인증이 실패했습니다."));
  EXPECT_EQ(settings.Log(), (std::vector<std::string>{"LookupUser socket=yes user=bob password=ok",
                                                      "LookupUser socket=yes user=bob password=ok"}));
}

// The partner's server replies with a single byte: 0 accepts and leaves the state at 1, while 3
// means the ID is already in use.
TEST_F(PortalHostTest, KoreanPartnersOneByteAnswer) {
  struct Case {
    std::uint8_t answer;
    std::uint8_t state;
  } cases[] = {{0, 1}, {3, 0}};
  for (const auto& c : cases) {
    portaltest::StandInSettings settings(dir_);
    settings.Set("EON_STANDIN_URLCHK", "ok7");
    auto server = BillingServer::Start();
    // Five bytes are two for the length, low byte first, and three for "ok7".
    server->ExpectConnectPacket(5, {c.answer});
    PortalHost h(PORTAL_WITH_PARTNERS);
    ASSERT_EQ(Start(h, "/korean", "/korean 127.0.0.1 " + std::to_string(server->Port())), 1);
    ASSERT_TRUE(WaitFor([&] { return server->ConnectPacket().size() == 5; }));
    EXPECT_EQ(server->ConnectPacket(), (std::vector<std::uint8_t>{3, 0, 'o', 'k', '7'}));
    if (c.state == 0) {
      ASSERT_TRUE(WaitFor([&] { return h.CheckNixConnect() == 0; }));
      EXPECT_EQ(h.ErrorMssage(), Korean(u"이미 사용중 인 아이디입니다."));
    } else {
      // Nothing signals acceptance, so the test watches for 100 ms that the state does not change.
      EXPECT_FALSE(WaitFor([&] { return h.CheckNixConnect() != 1; }, 100)) << "an accepted answer failed";
    }
  }
}

TEST_F(PortalHostTest, ParameterFileWithANoticeSaysNo) {
  PortalHost h(PORTAL_SHIPPED);
  // The lines after the tag make a mismatch count: "other" is turned down, while "ABC" matches
  // "abc" because case is ignored here.
  dir_.Write("param.dat", "abc\r\nNotice\r\nPlease start from the portal.\r\n");
  h.Convert("other");
  EXPECT_EQ(h.CheckParam(), 0);
  h.Convert("ABC");
  EXPECT_EQ(h.CheckParam(), 1);
  dir_.Write("list.txt", "p2\r\np3\r\n");
  // Parameter 2 names the file. Unlike a missing "param.dat", a missing file here gives 0.
  EXPECT_EQ(h.KoreanCheckParam("first list.txt"), 1);
  EXPECT_EQ(h.KoreanCheckParam("first none.txt"), 0);
}

}  // namespace
