// The exports read from several host threads while the library's event thread changes the state.
#include <gtest/gtest.h>

#include <atomic>
#include <set>

#include "platform/CodePage.h"
#include "tests/portalauth/PortalHost.h"
#include "tests/portalauth/PortalTestSupport.h"

namespace {

using portaltest::PortalHost;
using tools::billing::BillingServer;

// Four threads call three exports without a pause while 40 wrong texts arrive, and count each
// value that no single moment could have produced. The counter is checked only after the threads
// have joined.
TEST(PortalThreads, ExportsFromManyThreadsWhileMessagesArrive) {
  portaltest::ScratchDir dir;
  auto server = BillingServer::Start();
  ASSERT_TRUE(server);
  server->SetMode(BillingServer::Mode::kSilent);
  PortalHost h(PORTAL_WITH_PARTNERS);
  h.Convert("pcbang 127.0.0.1 " + std::to_string(server->Port()));
  ASSERT_EQ(h.checkCompany(), 1);
  ASSERT_TRUE(portaltest::WaitFor([&] { return server->Connections() == 1; }));

  const std::string head =
      *plat::CodePage::EncodeStrict(u"인포샵 서버와의 접속이 끊어졌습니다.  [", plat::CodePage::kKorean);
  std::atomic<bool> stop{false};
  std::atomic<int> bad{0};
  std::vector<std::thread> readers;
  for (int i = 0; i < 4; ++i) {
    readers.emplace_back([&] {
      while (!stop) {
        if (std::string(h.GetCompanyName()) != "Pcbang") ++bad;
        const std::string text = h.ErrorMssage();
        // Two forms are valid: the starting text, or the loss text with some number. A
        // half-written mix of them would match neither.
        if (text != "norvale" && text.rfind(head, 0) != 0) ++bad;
        if (h.CheckNixConnect() > 1) ++bad;
      }
    });
  }
  // Every other text raises the miss counter and rewrites the error text.
  for (int i = 0; i < 40; ++i) ASSERT_TRUE(server->SendText("@other"));
  // Each text adds 5, so 40 of them end at 200. Waiting for that number keeps the readers running
  // until the last rewrite.
  ASSERT_TRUE(portaltest::WaitFor([&] { return std::string(h.ErrorMssage()) == head + "200]"; }));
  stop = true;
  for (auto& t : readers) t.join();
  EXPECT_EQ(bad, 0);
  EXPECT_EQ(h.CheckNixConnect(), 0);
}

}  // namespace
