// The server list read from "Line.nvz", and the address rules the connection uses.
#pragma once
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace client {

struct THostAddr {
  std::string host;
  std::string port;  // as text
  std::string backupHost;
  std::string backupPort;  // as text
  bool gateRoute = true;
  std::string accountService;
  std::string badgeImage;
  std::string displayName;
  bool disabled = false;
};

class THostAddressClass {
 public:
  static constexpr int kMaxEntries = 32;

  // Reads the file; a missing file gives an empty list.
  explicit THostAddressClass(const std::string& fileName);

  int Count() const { return static_cast<int>(names_.size()); }
  // Ignoring case; -1 when absent.
  int IndexOf(std::string_view name) const;

  std::string Name(int index, std::string_view def = {}) const;
  std::string Host(int index, std::string_view def = {}) const;
  std::string Port(int index, std::string_view def = {}) const;
  std::string BackupHost(int index) const;
  int BackupPort(int index) const;
  std::string DisplayName(int index) const;
  // A value starting with "bmps:" names a picture of the bitmap pack; anything else is made
  // an absolute path under the current folder.
  std::string BadgeImage(int index) const;
  bool Enabled(int index) const;
  bool IsGateRoute(int index) const;
  bool SameAccountService(int a, int b) const;
  // The record itself; null out of range.
  const THostAddr* Entry(int index) const;

 private:
  bool Valid(int index) const { return index >= 0 && index < Count(); }

  std::vector<std::string> names_;
  std::vector<THostAddr> entries_;
};

// How many addresses of a host name the same-machine rule looks at.
inline constexpr std::size_t kSameMachineAddresses = 32;

// Addresses found for host names; a name that is missing did not resolve.
using TResolvedHosts = std::map<std::string, std::vector<std::string>>;

// Two host texts name the same machine when equal ignoring case, or when the first is a
// dotted address and the second a host name one of whose first 32 IPv4 addresses it is.
bool IsSameMachine(const std::string& first, const std::string& second, const TResolvedHosts& resolved);
// The same test both ways round.
bool IsSameMachineEitherWay(const std::string& a, const std::string& b, const TResolvedHosts& resolved);
// The names whose addresses IsSameMachineEitherWay needs to compare `other` with each of
// `hosts` (empty ones are skipped), each once.
std::vector<std::string> SameMachineLookups(const std::string& other, const std::vector<std::string>& hosts);

}  // namespace client
