/*
 * Loads server entries from an ini file and decides whether two host texts mean one machine. The
 * constructor does all the reading and filtering and fills two parallel vectors that share one
 * index; the accessors only look at them, and an index out of range gives a default rather than an
 * error. The comparison half resolves nothing itself: a caller collects names with
 * SameMachineLookups, resolves them and hands the answers to IsSameMachineEitherWay.
 */
#include "client/net/uHostAddr.h"

#include <algorithm>
#include <charconv>
#include <filesystem>

#include "platform/AsciiCase.h"
#include "platform/Fs.h"
#include "platform/IniFile.h"
#include "platform/Resolver.h"

namespace client {
namespace {

// Strips spaces and control characters at both ends; the unsigned cast keeps bytes from 128 up,
// negative where char is signed, from counting as blanks.
std::string Trim(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return std::string(s.substr(b, e - b));
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && plat::SameText(s.substr(0, prefix.size()), prefix);
}

// A decimal port 1..65535, else 0.
int PortNumber(std::string_view text) {
  const std::string t = Trim(text);
  int v = 0;
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  // The whole trimmed text must be one number: " 7000 " gives 7000, while "7000x" stops before the
  // end and "70000" is out of range, so both give 0.
  if (t.empty() || ec != std::errc() || p != t.data() + t.size() || v < 1 || v > 65535) return 0;
  return v;
}

bool ReadBool(const plat::IniFile& ini, const std::string& section, const char* key, bool def) {
  return ini.ReadInteger(section, key, def ? 1 : 0) != 0;
}

}  // namespace

THostAddressClass::THostAddressClass(const std::string& fileName) {
  const plat::IniFile ini(fileName);
  std::error_code ec;
  if (!std::filesystem::exists(ini.Path(), ec)) return;
  // Sections count from 1, so a Count of 3 reads Server1 to Server3. Sections past the cap are not
  // read, and a negative count reads none.
  const int count = std::min(ini.ReadInteger("Servers", "Count", 0), kMaxEntries);
  for (int n = 1; n <= count; ++n) {
    const std::string section = "Server" + std::to_string(n);
    if (!ReadBool(ini, section, "Enabled", true)) continue;
    const std::string name = Trim(ini.ReadString(section, "Name", ""));
    // Names are unique ignoring case, so IndexOf has one answer; the first accepted entry of a
    // name wins.
    if (name.empty() || IndexOf(name) >= 0) continue;
    THostAddr e;
    e.host = Trim(ini.ReadString(section, "Host", ""));
    const int port = ini.ReadInteger(section, "Port", 0);
    e.port = std::to_string(port);
    e.disabled = ReadBool(ini, section, "Disabled", false);
    // A disabled entry is kept even without a usable host or port, so it still has an index and a
    // name; Enabled() reports false for it.
    if (!e.disabled && (e.host.empty() || port < 1 || port > 65535)) continue;
    e.backupHost = Trim(ini.ReadString(section, "BackupHost", ""));
    // The port defaults to the main one, so a backup may differ by host alone. An empty backupHost
    // is the one sign of "no backup", hence it is cleared for a bad port or a pair that repeats
    // the main address.
    e.backupPort = ini.ReadString(section, "BackupPort", e.port);
    if (PortNumber(e.backupPort) == 0 || (e.backupHost == e.host && e.backupPort == e.port))
      e.backupHost.clear();
    e.gateRoute = plat::SameText(ini.ReadString(section, "Route", "gate"), "gate");
    e.accountService = ini.ReadString(section, "AccountService", "");
    e.badgeImage = Trim(ini.ReadString(section, "BadgeImage", ""));
    e.displayName = Trim(ini.ReadString(section, "DisplayName", name));
    // Both vectors grow together, after the last check. Skipped sections leave no gap, so an index
    // need not be the section number minus one.
    names_.push_back(name);
    entries_.push_back(std::move(e));
  }
}

int THostAddressClass::IndexOf(std::string_view name) const {
  for (int i = 0; i < Count(); ++i) {
    if (plat::SameText(names_[i], name)) return i;
  }
  return -1;
}

const THostAddr* THostAddressClass::Entry(int index) const {
  return Valid(index) ? &entries_[index] : nullptr;
}

std::string THostAddressClass::Name(int index, std::string_view def) const {
  return Valid(index) ? names_[index] : std::string(def);
}
std::string THostAddressClass::Host(int index, std::string_view def) const {
  return Valid(index) ? entries_[index].host : std::string(def);
}
std::string THostAddressClass::Port(int index, std::string_view def) const {
  return Valid(index) ? entries_[index].port : std::string(def);
}
std::string THostAddressClass::BackupHost(int index) const {
  return Valid(index) ? entries_[index].backupHost : "";
}

int THostAddressClass::BackupPort(int index) const {
  if (!Valid(index) || entries_[index].backupHost.empty()) return 0;
  return PortNumber(entries_[index].backupPort);
}

std::string THostAddressClass::DisplayName(int index) const {
  if (!Valid(index)) return {};
  return entries_[index].displayName.empty() ? names_[index] : entries_[index].displayName;
}

std::string THostAddressClass::BadgeImage(int index) const {
  if (!Valid(index)) return {};
  std::string value =
      entries_[index].badgeImage.empty() ? names_[index] + ".bmp" : entries_[index].badgeImage;
  // Pack pictures are returned untouched, since turning them into a disk path would destroy the
  // prefix.
  if (StartsWithNoCase(value, "bmps:")) return value;
  std::error_code ec;
  const auto path = std::filesystem::absolute(plat::Fs::GamePathOnDisk(".", value), ec);
  return ec ? value : path.lexically_normal().string();
}

bool THostAddressClass::Enabled(int index) const { return Valid(index) && !entries_[index].disabled; }
bool THostAddressClass::IsGateRoute(int index) const { return Valid(index) && entries_[index].gateRoute; }

bool THostAddressClass::SameAccountService(int a, int b) const {
  // Two empty services do not match, so entries that name none are not taken to share accounts.
  return Valid(a) && Valid(b) && !entries_[a].accountService.empty() &&
         entries_[a].accountService == entries_[b].accountService;
}

namespace {

// A dotted address against a host name: only then do addresses decide.
bool NeedsLookup(const std::string& first, const std::string& second) {
  return !plat::SameText(first, second) && plat::IsDottedIPv4(first) && !second.empty() &&
         !plat::IsDottedIPv4(second);
}

}  // namespace

bool IsSameMachine(const std::string& first, const std::string& second, const TResolvedHosts& resolved) {
  if (plat::SameText(first, second)) return true;
  // Two different host names count as different machines even if they share an address; so does a
  // name absent from the map.
  if (!NeedsLookup(first, second)) return false;
  const auto it = resolved.find(second);
  if (it == resolved.end()) return false;
  const auto& addresses = it->second;
  const auto end =
      addresses.begin() + static_cast<std::ptrdiff_t>(std::min(addresses.size(), kSameMachineAddresses));
  return std::find(addresses.begin(), end, first) != end;
}

bool IsSameMachineEitherWay(const std::string& a, const std::string& b, const TResolvedHosts& resolved) {
  return IsSameMachine(a, b, resolved) || IsSameMachine(b, a, resolved);
}

std::vector<std::string> SameMachineLookups(const std::string& other, const std::vector<std::string>& hosts) {
  std::vector<std::string> names;
  const auto add = [&names](const std::string& name) {
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  };
  for (const auto& host : hosts) {
    if (host.empty()) continue;
    // In a mixed pair only the host name needs resolving: a dotted `other` asks for each named
    // host, a named `other` is added once however many hosts are dotted.
    if (NeedsLookup(host, other)) add(other);
    if (NeedsLookup(other, host)) add(host);
  }
  return names;
}

}  // namespace client
