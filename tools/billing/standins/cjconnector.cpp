// Stand-in for the connector kit: writes "CJK1" on the socket it is given and answers
// EON_STANDIN_CONNECTORKEY (default 1).
#include <cstdint>

#include "platform/TcpServerSocket.h"
#include "tools/billing/standins/StandIn.h"

extern "C" __attribute__((visibility("default"))) std::int32_t ConnectorKey(std::int32_t socket) {
  using namespace tools::billing;
  static const std::uint8_t kHello[] = {'C', 'J', 'K', '1'};
  const bool sent = plat::SocketSendAll(socket, kHello);
  StandInRecord(std::string("ConnectorKey sent=") + (sent ? "1" : "0"));
  return std::atoi(StandInSetting("EON_STANDIN_CONNECTORKEY", "1").c_str());
}
