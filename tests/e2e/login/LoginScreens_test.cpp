/*
 * Drives the login and selection screens through input events and direct calls, and checks the
 * outcome in three places: the screens' own state, the calls noted by the recording host and the
 * codes the servers received. A connected test adds its servers first, since their ports go into
 * the server list, then builds the screens, starts the login and waits until it is ready. Other
 * tests hand messages straight to the screens and need no server. Pauses before a send let the
 * pacing of the send gate run out, so that a missing request can be blamed on the rule under test.
 * The two keyboard tests call plain functions and need none of this.
 */
#include <gtest/gtest.h>

#include "client/login/LoginTexts.h"
#include "client/net/uNetTexts.h"
#include "client/net/uRequests.h"
#include "client/net/uServerMessages.h"
#include "tests/e2e/login/LoginFixture.h"
#include "tools/devserver/DevTexts.h"

namespace logintest {
namespace {

using client::KeyboardKeyAt;
namespace lt = client::login_text;
namespace nt = client::net_text;

TEST(OnScreenKeyboard, HitAreas) {
  // The points sit on key edges, which belong to the key: "1" reaches from (30, 4) to (51, 25),
  // and one pixel further in x or y hits nothing, given as an empty string. Enter has two parts,
  // one ending at x 298 and one starting at x 300, so (299, 60) between them is a miss.
  const struct {
    int x, y;
    const char* key;
  } cases[] = {
      {30, 4, "1"},       {51, 25, "1"}, {52, 10, ""},       {51, 26, ""},       {30, 3, ""},
      {332, 10, "<-"},    {333, 10, ""}, {42, 30, "q"},      {295, 51, "p"},     {296, 40, ""},
      {66, 40, ""},       {49, 56, "a"}, {275, 77, "l"},     {62, 82, "z"},      {239, 103, "m"},
      {240, 90, ""},      {62, 104, ""}, {300, 30, "Enter"}, {332, 77, "Enter"}, {280, 56, "Enter"},
      {298, 77, "Enter"}, {290, 55, ""}, {299, 60, ""},      {310, 78, ""},      {20, 90, ""},
      {0, 0, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(KeyboardKeyAt(c.x, c.y), c.key) << c.x << "," << c.y;
}

TEST(OnScreenKeyboard, ShiftedTexts) {
  // Shift gives capitals for letters and the symbol for digits, while the "<-" key keeps its name,
  // since it stands for an action and not for text.
  const struct {
    const char* key;
    bool shift;
    const char* text;
  } cases[] = {{"a", false, "a"}, {"a", true, "A"},  {"1", true, "!"},  {"0", true, ")"},
               {"9", true, "("},  {"5", false, "5"}, {"<-", true, "<-"}};
  for (const auto& c : cases) EXPECT_EQ(client::KeyboardKeyText(c.key, c.shift), c.text) << c.key;
}

class LoginScreens : public LoginFixture {};

// The configured face (code page 950 in the configuration) reaches the screens' drop-down lists.
TEST_F(LoginScreens, TheConfiguredFontFaceIsTheListsFace) {
  // The first name is six bytes in code page 950 and must come out as three characters. An empty
  // setting falls back to Arial.
  struct Case {
    std::string configured, face;
  } cases[] = {{"\xB2\xD3\xA9\xFA\xC5\xE9", "細明體"}, {"Arial", "Arial"}, {"", "Arial"}};
  for (const Case& c : cases) {
    host_.fontName = c.configured;
    // Selection goes first because it refers to the login screen. New screens are built for each
    // name, after the host's setting has changed.
    selection_.reset();
    logon_.reset();
    // Port 1 is never contacted, because this test does not start the login.
    MakeScreens({Entry("One", 1)});
    EXPECT_EQ(selection_->BirthplaceBox().FontName, c.face);
    EXPECT_EQ(client::LoginFontFace(host_), c.face);
  }
}

// The whole way from the login screen into the world, by events only.
TEST_F(LoginScreens, TypedLoginCreateAndSelectEntersTheWorld) {
  auto& server = AddServer(GateOptions("One"));
  MakeScreens({Entry("One", server.Port())});
  StartLogin();
  EXPECT_EQ(logon_->Caption(), "Eonmark [One]");
  ASSERT_TRUE(LoginReady());
  EXPECT_EQ(logon_->InfoText(), tools::devserver::text::kWelcome);

  Type(*logon_, kAccount);
  Key(*logon_, plat::vk::Return);  // on to the password
  // Moving to the password field brings up the on-screen keyboard, though the password is then
  // typed as ordinary text.
  EXPECT_TRUE(logon_->KeyboardShown());
  Type(*logon_, kPassword);
  EXPECT_EQ(logon_->PasswordField().Text(), kPassword);
  const client::TA2Image loginFrame = Frame(*logon_);
  // Frame starts from black, so this colour proves that the login picture was read from the pack
  // and painted.
  EXPECT_EQ(loginFrame.Pixel(400, 420), kLoginFill) << SavePng(loginFrame, "login");
  RunFor(300);  // the send gate paces each code
  Key(*logon_, plat::vk::Return);
  ASSERT_TRUE(RunUntil([&] { return selection_->Visible(); })) << SavePng(Frame(*logon_), "login-wait");
  EXPECT_FALSE(logon_->Visible());
  // The account has no characters yet, so the screen opens the creation panel by itself; creation
  // is enabled because birthplaces have arrived.
  EXPECT_TRUE(selection_->Entries().empty());
  EXPECT_TRUE(selection_->CreatePanelVisible());
  EXPECT_EQ(selection_->Birthplaces().size(), 2u);
  EXPECT_TRUE(selection_->CreateEnabled());

  Click(*selection_, 200, 292);  // the name field
  Type(*selection_, "Hero");
  Click(*selection_, 185, 325);  // the man button
  EXPECT_FALSE(selection_->Female());
  RunFor(300);
  Click(*selection_, 200, 355);  // create
  ASSERT_TRUE(RunUntil([&] { return selection_->Entries().size() == 1; }));
  // Entries are written as name, colon, server, and cards are looked up by the same text.
  EXPECT_EQ(selection_->Entries()[0], "Hero:One");
  EXPECT_EQ(selection_->SelectedIndex(), 0);  // the list grew: the new one is selected
  EXPECT_EQ(selection_->InfoText(), tools::devserver::text::kCreated);
  // The server announced cards with the list; the new one arrives for the current request.
  ASSERT_TRUE(RunUntil([&] { return selection_->HasCard("Hero:One"); }));
  // Creating the character must not cause a second card request; its card is accepted under the
  // number of the first one.
  EXPECT_EQ(CountCode(client::CM_CARDREQ), 1);
  EXPECT_FALSE(selection_->Female());  // the card's gender
  const client::TA2Image selFrame = Frame(*selection_);
  // Cards are 72 pixels wide and stand side by side from (193, 38). The middle of the first is x
  // 229 and of the second x 301. The first is drawn as selected, and the second slot shows the
  // normal card although the list has one entry.
  EXPECT_EQ(selFrame.Pixel(193 + 36, 38 + 110), kCardSelectedFill) << SavePng(selFrame, "selection");
  EXPECT_EQ(selFrame.Pixel(193 + 72 + 36, 38 + 110), kCardFill) << SavePng(selFrame, "selection");

  RunFor(300);
  Click(*selection_, 150, 395);  // select
  ASSERT_TRUE(RunUntil([&] { return host_.characterWindow; }));
  EXPECT_FALSE(selection_->Visible());
  EXPECT_TRUE(RunUntil([&] { return host_.GameGot(client::SM_NEWMAP); }));
  EXPECT_EQ(CountCode(client::CM_SELCHAR), 1);
  // The rest of the game sends through the login form's gate, on the same connection.
  ASSERT_TRUE(host_.sendGate);
  EXPECT_TRUE(host_.sendGate(client::BuildCaptureNotice()));
  EXPECT_TRUE(RunUntil([&] { return CountCode(client::CM_CAPTURENOTICE) == 1; }));
  selection_.reset();
  logon_.reset();
  // The login screen must take its gate back when it is destroyed; otherwise the game would go on
  // sending through an object that is gone.
  EXPECT_FALSE(host_.sendGate);
}

TEST_F(LoginScreens, LocalLoginChecks) {
  auto& server = AddServer(GateOptions("One"));
  MakeScreens({Entry("One", server.Port())});
  StartLogin();
  ASSERT_TRUE(LoginReady());
  // The rows mark the limits: 18 characters are sent, 19 are refused for either field. With
  // Return, a password of three characters sends nothing and four are enough. Return with a
  // one-character account, or with a comma in the account, takes the focus away from the password
  // field, while a comma in the password leaves it there.
  const struct {
    std::string account, password;
    bool byEnter;
    int logins;          // requests the server gets
    bool focusPassword;  // after the attempt
    std::string info;    // empty: not checked
  } cases[] = {
      {std::string(18, 'a'), "abcd", false, 1, false, ""},
      {std::string(19, 'a'), "abcd", false, 0, true, lt::kTooLong},
      {"ab", std::string(19, 'p'), false, 0, true, lt::kTooLong},
      {"ab", "abc", true, 0, true, ""},
      {"ab", "abcd", true, 1, false, ""},
      {"a", "abcd", true, 0, false, ""},
      {"a,b", "abcd", true, 0, false, ""},
      {"ab", "ab,cd", true, 0, true, ""},
  };
  // A running total, because CountCode covers the whole connection and all rows share it: 1 after
  // the first row, still 1 after the fourth, 2 after the fifth.
  int expected = 0;
  for (const auto& c : cases) {
    logon_->AccountField().SetText(c.account);
    logon_->PasswordField().SetText(c.password);
    // Return acts on the focused control, and an earlier row may have moved the focus, so each row
    // starts from the password field.
    logon_->Form().Host->SetFocusedControl(&logon_->PasswordField());
    // Without this pause a refused row could pass merely because the gate held the request back.
    RunFor(300);
    if (c.byEnter) {
      Key(*logon_, plat::vk::Return);
    } else {
      logon_->LoginClick();
    }
    expected += c.logins;
    // Long enough for a request to reach the server, including one that should not have been sent.
    RunFor(100);
    EXPECT_EQ(CountCode(client::CM_LOGIN), expected) << c.account << "/" << c.password;
    EXPECT_EQ(logon_->Form().Host->FocusedControl() == &logon_->PasswordField(), c.focusPassword)
        << c.account;
    if (!c.info.empty()) {
      EXPECT_EQ(logon_->InfoText(), c.info);
    }
    // None of these accounts is in the store, so the server refuses the login. The next row needs
    // the fields enabled again.
    if (c.logins) {
      ASSERT_TRUE(RunUntil([&] { return logon_->AccountField().Enabled(); }));
    }
  }
  // Esc empties both fields.
  logon_->AccountField().SetText("someone");
  Key(*logon_, plat::vk::Escape);
  EXPECT_TRUE(logon_->AccountField().Text().empty());
  EXPECT_TRUE(logon_->PasswordField().Text().empty());
}

TEST_F(LoginScreens, OnScreenKeyboardTypesTheBoundPassword) {
  auto& server = AddServer(GateOptions("One"));
  MakeScreens({Entry("One", server.Port())});
  // The keyboard's place is a fixed corner plus a random shift. With 5 as the random value the
  // corner (8, 140) becomes (13, 145), as checked below.
  host_.randomValue = 5;
  StartLogin();
  ASSERT_TRUE(LoginReady());
  Click(*logon_, 130, 338);  // the password field
  ASSERT_TRUE(logon_->KeyboardShown());
  const plat::Point o = logon_->KeyboardOrigin();
  EXPECT_EQ(o.x, 8 + 5);
  EXPECT_EQ(o.y, 140 + 5);
  // Offset (45, 40) lies on the q key and (40, 10) and (35, 10) on the 1 key. With and without
  // shift the clicks add q, Q, ! and 1; the click at (66, 40) falls in the gap after q and adds
  // nothing.
  Click(*logon_, o.x + 45, o.y + 40);                   // w
  Click(*logon_, o.x + 45, o.y + 40, plat::kModShift);  // W
  Click(*logon_, o.x + 40, o.y + 10, plat::kModShift);  // !
  Click(*logon_, o.x + 35, o.y + 10);                   // 1
  Click(*logon_, o.x + 66, o.y + 40);                   // between keys: nothing
  EXPECT_EQ(logon_->PasswordField().Text(), "qQ!1");
  Click(*logon_, o.x + 300, o.y + 10);  // <-
  EXPECT_EQ(logon_->PasswordField().Text(), "qQ!");
  EXPECT_EQ(logon_->PasswordField().CaretPos(), 3);

  // Pressed key drawn in its own colour over the keyboard.
  logon_->Form().OnMouseDown(plat::MouseButton::Left, 0, o.x + 52 + 5, o.y + 36 + 5);
  const client::TA2Image frame = Frame(*logon_);
  bool pressedColour = false;
  // Scans the area of the q key, and one pixel in the pressed colour is enough, because the letter
  // and the edges may cover others.
  for (int y = o.y + 30; y < o.y + 52; ++y)
    for (int x = o.x + 42; x <= o.x + 64; ++x)
      pressedColour |= frame.Pixel(x, y) == client::MakeRGB555(25, 6, 5);
  EXPECT_TRUE(pressedColour) << SavePng(frame, "keyboard");

  // Enter with an empty account still presses login; the server then refuses it.
  RunFor(300);
  // The keyboard's Enter goes to login without the length check that the Return key applies: in
  // LocalLoginChecks a one-character account sends nothing.
  Click(*logon_, o.x + 310, o.y + 40);
  ASSERT_TRUE(RunUntil([&] { return CountCode(client::CM_LOGIN) == 1; }));
  ASSERT_TRUE(RunUntil([&] { return logon_->InfoText() == tools::devserver::text::kLoginFailed; }));
  Click(*logon_, 130, 305);  // the account field: the keyboard goes away
  EXPECT_FALSE(logon_->KeyboardShown());
}

TEST_F(LoginScreens, ConnectionFailuresShowTheirWords) {
  // A port nobody listens on, found by opening and closing a server.
  int deadPort = 0;
  {
    auto& probe = AddServer(GateOptions("Gone"));
    // The number is copied out first, since clearing the servers destroys the probe that the
    // reference points to.
    deadPort = probe.Port();
    servers_.clear();
  }
  MakeScreens({Entry("One", deadPort)});
  StartLogin();
  // Given 10 seconds of test time in place of the usual 5, as this waits for connecting to be
  // given up.
  ASSERT_TRUE(RunUntil([&] { return logon_->InfoText() == nt::kConnectFailed; }, 10000))
      << logon_->InfoText();
  EXPECT_TRUE(logon_->AccountField().Enabled());
  // The box is awaited separately because it may come later than the words on the screen, and
  // back() needs a non-empty list.
  ASSERT_TRUE(RunUntil([&] { return !host_.boxes.empty(); }));
  EXPECT_EQ(host_.boxes.back().first, nt::kProductName);
  EXPECT_EQ(host_.boxes.back().second, nt::kConnectionEnded);
  EXPECT_GE(host_.closes, 1);
}

TEST_F(LoginScreens, ForgedGateIsAVersionError) {
  auto options = GateOptions("One");
  // Must be set before AddServer, which takes the options over when it starts the server.
  options.misbehave.wrongSignature = true;
  auto& server = AddServer(options);
  MakeScreens({Entry("One", server.Port())});
  StartLogin();
  ASSERT_TRUE(RunUntil([&] { return logon_->InfoText() == nt::kVersionError; })) << logon_->InfoText();
  ASSERT_TRUE(RunUntil([&] { return !host_.boxes.empty(); }));
  EXPECT_EQ(host_.boxes.back().first, nt::kVersionError);
  // Searching backwards from position 0 can match just at the start, so this tests that the text
  // begins with the prefix.
  EXPECT_EQ(host_.boxes.back().second.rfind(nt::kVisitPrefix, 0), 0u);
  // No account data may go to a gate whose signature did not verify.
  EXPECT_EQ(CountCode(client::CM_LOGIN), 0);
}

TEST_F(LoginScreens, DataVersionCheckStopsBeforeConnecting) {
  auto& server = AddServer(GateOptions("One"));
  MakeScreens({Entry("One", server.Port())});
  // Set before StartLogin, which is where the version check has its effect.
  host_.dataVersionOk = false;
  StartLogin();
  // Gives a wrongly started connection time to show up at the server before its absence is
  // checked.
  RunFor(200);
  EXPECT_TRUE(host_.quit);
  ASSERT_EQ(host_.boxes.size(), 1u);
  EXPECT_EQ(host_.boxes[0].second, nt::kVersionError);
  EXPECT_TRUE(server.Connections().empty());
}

// The home page file is named the Windows way; the folder may spell it in any case.
TEST_F(LoginScreens, NewUserPageIsReadWhateverTheFileNamesCase) {
  MakeScreens({Entry("One", 1)});
  const struct {
    const char* file;
    const char* url;  // nullptr: the built-in page
  } cases[] = {
      {"page.ini", "http://example.test/reg"}, {"Page.Ini", "http://example.test/other"}, {nullptr, nullptr}};
  for (const auto& c : cases) {
    // On a case-sensitive file system these are separate files, and one left from the row before
    // could be read instead. Removing a file that does not exist is no error.
    for (const char* old : {"page.ini", "Page.Ini", "PAGE.INI"}) std::filesystem::remove(old);
    // Binary mode keeps the Windows line ends as written on any platform.
    if (c.file) std::ofstream(c.file, std::ios::binary) << "[HOMEPAGE]\r\nREGIST=" << c.url << "\r\n";
    host_.pages.clear();
    // One login screen serves all rows, so the file has to be read at the click and not when the
    // screen is built.
    logon_->NewUserClick();
    ASSERT_EQ(host_.pages.size(), 1u);
    EXPECT_EQ(host_.pages[0], c.url ? std::string(c.url) : std::string(deploy::RegisterPage));
  }
}

TEST_F(LoginScreens, MissingServerListConnectsNowhere) {
  // Earlier tests leave their list in the shared folder, so it has to be removed for this case.
  std::filesystem::remove("Line.nvz");
  logon_ = std::make_unique<client::TFrmLogOn>(loop_, host_, "Line.nvz");
  StartLogin();
  RunFor(200);
  EXPECT_EQ(logon_->InfoText(), lt::kConnectingHint);
  EXPECT_FALSE(logon_->Connection().ConnectWanted());
}

// The server's endings of the login phase, and what is left to the game's dispatchers.
TEST_F(LoginScreens, ServerEndingsAndForwarding) {
  const auto payload = [](const std::vector<std::uint8_t>& m) {
    // A payload is the message length in two bytes, low byte first, and then the message: 300
    // bytes would be written as 0x2C, 0x01.
    std::vector<std::uint8_t> p = {static_cast<std::uint8_t>(m.size()),
                                   static_cast<std::uint8_t>(m.size() >> 8)};
    p.insert(p.end(), m.begin(), m.end());
    return p;
  };
  // The first two rows carry the same message, and the visible bottom bar alone decides: without
  // it the login phase ends with a box, with it the message goes to the game. The answer is false
  // just for the first row; close and version messages are answered with true although they are
  // not forwarded.
  const struct {
    const char* what;
    std::vector<std::uint8_t> message;
    bool bottomBar;
    bool answer;          // the dispatcher's answer
    std::string caption;  // of the box; empty: none
    std::string text;
    bool closes, forwarded;
  } cases[] = {
      {"kind 5 at login", client::TSmMessage{5, "bye"}.Build(), false, false, nt::kProductName,
       nt::kConnectionEnded, true, false},
      {"kind 5 in the world", client::TSmMessage{5, "bye"}.Build(), true, true, "", "", false, true},
      {"close", client::TSmClose{0, "maintenance"}.Build(), false, true, nt::kProductName, "maintenance",
       true, false},
      {"version", client::TSmVersion{1}.Build(), false, true, nt::kVersionError,
       std::string(nt::kVisitPrefix) + deploy::HomePage + nt::kUpdateSuffix, true, false},
      {"other code", client::TSmSay{1, 0, "hello"}.Build(), false, true, "", "", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Assigned in place, so the address that the screens hold stays valid while the records of the
    // row before are dropped.
    host_ = RecordingHost(clock_);
    MakeScreens({Entry("One", 9)});
    host_.bottomBar = c.bottomBar;
    EXPECT_EQ(logon_->DispatchLoginPhase(payload(c.message)), c.answer);
    RunFor(200);  // the main form closes a moment after the box
    ASSERT_EQ(host_.boxes.size(), c.caption.empty() ? 0u : 1u);
    if (!c.caption.empty()) {
      EXPECT_EQ(host_.boxes[0].first, c.caption);
      EXPECT_EQ(host_.boxes[0].second, c.text);
    }
    EXPECT_EQ(host_.closes > 0, c.closes);
    // The first byte of a message is its code, which is what GameGot looks for.
    EXPECT_EQ(host_.GameGot(c.message[0]), c.forwarded);
  }
}

// A connection lost on the selection screen waits for the select button, which starts over.
TEST_F(LoginScreens, LostOnSelectionStartsOverWithSelect) {
  auto& server = AddServer(GateOptions("One"));
  MakeScreens({Entry("One", server.Port())});
  StartLogin();
  ASSERT_TRUE(LoginReady());
  logon_->AccountField().SetText(kAccount);
  logon_->PasswordField().SetText(kPassword);
  RunFor(300);
  logon_->LoginClick();
  ASSERT_TRUE(RunUntil([&] { return selection_->Visible(); }));
  // Read before the servers are cleared, since the reference is dead afterwards.
  const int port = server.Port();
  servers_.clear();  // the server goes away
  ASSERT_TRUE(RunUntil([&] { return selection_->InfoText() == nt::kSelectionLost; }))
      << selection_->InfoText();
  // Unlike a failure on the login screen, this one shows no box and does not close the main form;
  // the words on the selection screen are all the player gets.
  EXPECT_TRUE(host_.boxes.empty());
  EXPECT_EQ(host_.closes, 0);
  EXPECT_TRUE(selection_->Birthplaces().empty());
  EXPECT_FALSE(selection_->CreateEnabled());

  auto options = GateOptions("One");
  // The server list still names the old port, so the replacement has to listen on the same one to
  // be found.
  options.port = static_cast<std::uint16_t>(port);
  AddServer(options);
  selection_->SelectClick();
  EXPECT_TRUE(logon_->Visible());
  EXPECT_FALSE(selection_->Visible());
  // Starting over empties the account field, so the player has to type the login again.
  EXPECT_TRUE(logon_->AccountField().Text().empty());
  ASSERT_TRUE(LoginReady());
  EXPECT_EQ(logon_->CurrentServer(), "One");
}

// Lists, paging and the local refusals, fed as the server's messages would be.
TEST_F(LoginScreens, SelectionListPagingAndRefusals) {
  auto& server = AddServer(GateOptions("One"));
  MakeScreens({Entry("One", server.Port())});
  StartLogin();
  ASSERT_TRUE(LoginReady());
  // Shown without logging in: the lists are fed by hand, and the connection is there to count what
  // the buttons send.
  selection_->ShowSelection();

  selection_->CharList("a1:One,a2:One,a3:One");
  EXPECT_EQ(selection_->Entries().size(), 3u);
  EXPECT_FALSE(selection_->PagingVisible());
  selection_->CharList("");
  EXPECT_TRUE(selection_->Entries().empty());

  selection_->ClearCards();
  selection_->CharList("a1:One,a2:One,a3:One,a4:One,a5:One,a6:One,a7:One");
  // Seven characters are sent, but the list keeps six.
  ASSERT_EQ(selection_->Entries().size(), 6u);
  selection_->PageStep(1);
  // A page holds five entries, so six entries make two pages and the second starts at index 5.
  // Turning the page also selects the first entry on it.
  EXPECT_EQ(selection_->PageOffset(), 5);
  EXPECT_EQ(selection_->PageLabel(), "2/2");
  EXPECT_TRUE(selection_->PagingVisible());
  EXPECT_TRUE(selection_->PrevEnabled());
  EXPECT_FALSE(selection_->NextEnabled());
  EXPECT_EQ(selection_->SelectedIndex(), 5);

  // Cards: only the current request number and only entries of the list.
  const auto card = [&](std::int16_t number, const std::string& name, const std::string& srv) {
    std::vector<std::uint8_t> m(75, 0);
    m[0] = 250, m[1] = 1, m[2] = 1;
    m[3] = static_cast<std::uint8_t>(number & 0xff), m[4] = static_cast<std::uint8_t>(number >> 8);
    std::copy(name.begin(), name.end(), m.begin() + 7);
    std::copy(srv.begin(), srv.end(), m.begin() + 28);
    selection_->CardMessage(m);
  };
  const std::int16_t current = selection_->RequestNumber();
  card(current, "a2", "One");
  card(current, "zz", "One");
  card(static_cast<std::int16_t>(current - 1), "a3", "One");
  EXPECT_TRUE(selection_->HasCard("a2:One"));
  EXPECT_FALSE(selection_->HasCard("zz:One"));
  EXPECT_FALSE(selection_->HasCard("a3:One"));

  // Local refusals send nothing.
  const std::string longEntry = std::string(16, 'n') + ":One";  // 20 characters
  selection_->ClearCards();
  selection_->CharList(longEntry);
  RunFor(300);
  selection_->DeleteClick();
  EXPECT_EQ(selection_->InfoText(), lt::kDeleteTooLong);
  RunFor(300);
  selection_->SelectClick();  // 20 characters are allowed
  ASSERT_TRUE(RunUntil([&] { return CountCode(client::CM_SELCHAR) == 1; }));
  // Checked after the select request has arrived: one connection keeps its order, so a delete sent
  // earlier would already be counted.
  EXPECT_EQ(CountCode(client::CM_DELCHAR), 0);

  selection_->ClearCards();
  selection_->CharList("");
  ASSERT_TRUE(selection_->CreatePanelVisible());
  const struct {
    std::string name;
    const char* info;
  } refusals[] = {{"a", lt::kNameTooShort}, {"a,b", lt::kNoSpecial}};
  // The click is called directly and no pause is needed between rows, because each name is refused
  // before anything is sent.
  for (const auto& r : refusals) {
    selection_->NameField().SetText(r.name);
    selection_->CreateClick();
    EXPECT_EQ(selection_->InfoText(), r.info) << r.name;
  }
  RunFor(100);
  EXPECT_EQ(CountCode(client::CM_NEWCHAR), 0);
}

// Picking a character of the other server logs in there with the same account.
TEST_F(LoginScreens, OtherServerOfTheAccountServiceLogsInAgain) {
  auto& one = AddServer(GateOptions("One"));
  auto& two = AddServer(GateOptions("Two"));
  MakeScreens({Entry("One", one.Port()), Entry("Two", two.Port())});
  // Put straight into the store that both servers share, and before the login, so that the first
  // character list already contains it.
  ASSERT_EQ(store_->CreateCharacter(kAccount, {"far", true, "south", 3, 4, "Two"}),
            tools::devserver::TCreateResult::Created);
  StartLogin();
  ASSERT_TRUE(LoginReady());
  logon_->AccountField().SetText(kAccount);
  logon_->PasswordField().SetText(kPassword);
  RunFor(300);
  logon_->LoginClick();
  ASSERT_TRUE(RunUntil([&] { return selection_->Visible(); }));
  // One and Two share the account service: One lists the character that lives on Two.
  ASSERT_EQ(selection_->Entries(), std::vector<std::string>{"far:Two"});
  RunFor(300);  // the login code is paced across connections too
  // The entry belongs to another server, so the click does not just select it but switches the
  // server and starts a new login at once, with the account typed before.
  selection_->CardClick(0);
  EXPECT_EQ(logon_->CurrentServer(), "Two");
  EXPECT_EQ(host_.remembered, "Two");
  EXPECT_TRUE(logon_->ReloginInProgress());
  // Index 1 is the server Two, in the order of the AddServer calls. The login must arrive there
  // without anyone typing again.
  ASSERT_TRUE(RunUntil([&] { return CountCode(client::CM_LOGIN, 1) == 1; }))
      << logon_->InfoText() << " " << ServerCodes(1).size() << " " << logon_->Connection().Verified();
  ASSERT_TRUE(RunUntil([&] { return !logon_->ReloginInProgress() && selection_->Visible(); }));
  EXPECT_FALSE(logon_->Visible());
  RunFor(300);
  selection_->SelectClick();
  ASSERT_TRUE(RunUntil([&] { return host_.characterWindow; }));
  // The selection has to reach Two alone; One, which supplied the list, must not get it.
  EXPECT_EQ(CountCode(client::CM_SELCHAR, 1), 1);
  EXPECT_EQ(CountCode(client::CM_SELCHAR, 0), 0);
}

// The birthplace chooser reads its names as code page 950 only with the "birthplace-big5" switch;
// otherwise the game-text decoding applies.
TEST_F(LoginScreens, BirthplaceCodePageFollowsTheSwitch) {
  auto& server = AddServer(GateOptions("One"));
  client::TSmBirthplaces places;
  places.count = 2;
  // The last byte, 0x63, is also the ASCII letter c, so reading byte by byte would break the
  // second character.
  places.names[0] = "\xA4\xA4\xC3\x63";  // two Big5 characters
  places.names[1] = "Harbour";
  const auto message = places.Build();
  for (const bool big5 : {false, true}) {
    host_.birthplaceBig5 = big5;
    MakeScreens({Entry("One", server.Port())});
    // Birthplaces come in through the same entry point as cards, so the message can be handed over
    // without a connection.
    selection_->CardMessage(message);
    ASSERT_EQ(selection_->Birthplaces(), (std::vector<std::string>{places.names[0], "Harbour"})) << big5;
    auto& box = selection_->BirthplaceBox();
    // The decoded text is the same in both runs, so this value is what shows that the switch has
    // reached the box.
    EXPECT_EQ(box.GameTextCodePage, big5 ? 950u : 0u) << big5;
    EXPECT_EQ(box.DecodeItem(places.names[0]), u"\u4E2D\u58E2") << big5;
    // The box keeps the bytes as the server sent them; decoding is for display.
    EXPECT_EQ(box.Text(), places.names[0]) << big5;
  }
}

// While a connection to another server is being made the fields are disabled and drawn black.
TEST_F(LoginScreens, DisabledFieldsAreBlack) {
  auto& one = AddServer(GateOptions("One"));
  auto silent = GateOptions("Two");
  // A gate that says nothing keeps the connection to Two unfinished, so the fields stay disabled
  // while the frame is taken.
  silent.misbehave.silentGate = true;
  auto& two = AddServer(silent);
  MakeScreens({Entry("One", one.Port()), Entry("Two", two.Port())});
  StartLogin();
  ASSERT_TRUE(LoginReady());
  struct Probe {
    const char* what;
    int x, y;
  };
  // Both points lie inside the empty fields. While enabled, the fields let the picture behind show
  // through, so the login fill is expected there first.
  const Probe probes[] = {{"account", 240, 300}, {"password", 220, 333}};
  const client::TA2Image ready = Frame(*logon_);
  for (const auto& p : probes)
    EXPECT_EQ(ready.Pixel(p.x, p.y), kLoginFill) << p.what << SavePng(ready, "fields-enabled");

  logon_->PickServer("Two");
  RunFor(100);
  ASSERT_FALSE(logon_->AccountField().Enabled());
  const client::TA2Image connecting = Frame(*logon_);
  for (const auto& p : probes)
    EXPECT_EQ(connecting.Pixel(p.x, p.y), 0) << p.what << SavePng(connecting, "fields-disabled");
  // Outside the fields the picture stays.
  EXPECT_EQ(connecting.Pixel(400, 420), kLoginFill) << SavePng(connecting, "fields-disabled");
}

// The pointer over the screens: the hand over the server badge and the creation portrait, the
// I-beam over the fields, the arrow elsewhere.
TEST_F(LoginScreens, PointerShapes) {
  auto& server = AddServer(GateOptions("One"));
  MakeScreens({Entry("One", server.Port())});
  StartLogin();
  // Made visible by hand, without a login, since CursorAt needs just the layout.
  selection_->SetVisible(true);
  // The portrait is part of the creation panel: no hand while the panel is hidden.
  ASSERT_FALSE(selection_->CreatePanelVisible());
  EXPECT_EQ(selection_->CursorAt({318, 200}), plat::Cursor::Arrow);
  selection_->CharList("");  // no characters: the panel invites creation
  ASSERT_TRUE(selection_->CreatePanelVisible());
  struct Case {
    const char* what;
    client::TFormShell* form;
    int x, y;
    plat::Cursor want;
  };
  // Each point is the corner of a control plus a small step inward; for the badge, (50, 50) is
  // near the middle of its 104 by 100 picture.
  const Case cases[] = {
      {"badge", selection_.get(), 86 + 50, 50 + 50, plat::Cursor::Hand},
      {"portrait", selection_.get(), 308 + 10, 190 + 10, plat::Cursor::Hand},
      {"name field", selection_.get(), 187 + 10, 285 + 8, plat::Cursor::IBeam},
      {"select button", selection_.get(), 122 + 10, 384 + 10, plat::Cursor::Arrow},
      {"account", logon_.get(), 120 + 10, 298 + 8, plat::Cursor::IBeam},
      {"password", logon_.get(), 120 + 10, 331 + 8, plat::Cursor::IBeam},
      {"login button", logon_.get(), 53 + 10, 362 + 10, plat::Cursor::Arrow},
  };
  for (const Case& c : cases) EXPECT_EQ(c.form->CursorAt({c.x, c.y}), c.want) << c.what;
}

// Birthplaces that arrive before the first character list are dropped with the cards the list
// replaces; creation waits for the next birthplace list instead of sending an empty one.
TEST_F(LoginScreens, BirthplacesBeforeTheFirstListLeaveCreationDisabled) {
  // No server is started for port 9; the messages below are handed to the screen directly.
  MakeScreens({Entry("One", 9)});
  StartLogin();
  ASSERT_EQ(logon_->CurrentServer(), "One");
  client::TSmBirthplaces places;
  places.count = 2;
  places.names[0] = "Harbour";
  places.names[1] = "Hill";
  selection_->CardMessage(places.Build());
  // Proves that the birthplaces were taken in, so that the disabled button after the list is due
  // to the list.
  ASSERT_TRUE(selection_->CreateEnabled());

  selection_->CharList("");
  EXPECT_TRUE(selection_->Birthplaces().empty());
  EXPECT_FALSE(selection_->CreateEnabled());
  EXPECT_FALSE(selection_->BirthplaceBox().Enabled());

  // The same message sent again restores both the chooser and the button, so the drop is not
  // permanent.
  selection_->CardMessage(places.Build());
  EXPECT_EQ(selection_->Birthplaces(), (std::vector<std::string>{"Harbour", "Hill"}));
  EXPECT_TRUE(selection_->CreateEnabled());
  EXPECT_TRUE(selection_->BirthplaceBox().Enabled());
}

// The version box names the same home page as the connection's failure notice: the setting.
TEST_F(LoginScreens, TheVersionBoxShowsTheConfiguredHomePage) {
  // Written here and not through MakeScreens, which builds the login screen without a settings
  // argument. The temporary stream closes the file before the screen reads it.
  std::ofstream("Line.nvz", std::ios::trunc) << "[Servers]\nCount=1\n[Server1]\n" << Entry("One", 9);
  client::TLogOnSettings settings = client::TLogOnSettings::Deployment();
  settings.homePage = "http://updates.example.test/eonmark";
  // If both addresses were equal, the last check could not tell the setting from the built-in
  // page.
  ASSERT_NE(settings.homePage, deploy::HomePage);
  logon_ = std::make_unique<client::TFrmLogOn>(loop_, host_, "Line.nvz", settings);
  const auto m = client::TSmVersion{1}.Build();
  std::vector<std::uint8_t> payload = {static_cast<std::uint8_t>(m.size()),
                                       static_cast<std::uint8_t>(m.size() >> 8)};
  payload.insert(payload.end(), m.begin(), m.end());
  EXPECT_TRUE(logon_->DispatchLoginPhase(payload));
  // The box is shown during the dispatch itself, so the clock need not move first.
  ASSERT_EQ(host_.boxes.size(), 1u);
  EXPECT_EQ(host_.boxes[0].first, nt::kVersionError);
  EXPECT_EQ(host_.boxes[0].second, std::string(nt::kVisitPrefix) + settings.homePage + nt::kUpdateSuffix);
}

}  // namespace
}  // namespace logintest
