/*
 * Gathers hardware details from small device files and from the processor itself. FirstDiskSerial
 * filters and sorts the disk names, then tries up to three sources per disk until one yields a
 * serial. Unreadable files turn into empty strings, which simply move the search on. CpuFeatureEdx
 * is independent of all this.
 */
#include "platform/MachineInfo.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace plat {
namespace {

std::string ReadSmallFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::string data;
  data.resize(512);
  in.read(data.data(), static_cast<std::streamsize>(data.size()));
  // A file shorter than 512 bytes sets the fail state but still delivers its bytes, so gcount
  // gives the true length.
  data.resize(static_cast<std::size_t>(in.gcount()));
  return data;
}

std::string Trim(std::string s) {
  // Zero bytes count as blank, so zero padding cannot make an empty serial look filled.
  auto blank = [](unsigned char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == 0; };
  while (!s.empty() && blank(static_cast<unsigned char>(s.back()))) s.pop_back();
  std::size_t i = 0;
  while (i < s.size() && blank(static_cast<unsigned char>(s[i]))) ++i;
  return s.substr(i);
}

bool IsVirtual(const std::string& name) {
  static const char* kPrefixes[] = {"loop", "ram", "zram", "dm-", "md", "sr", "nbd", "fd"};
  for (const char* p : kPrefixes) {
    // rfind from position 0 tests the start only: "md" matches "md0" but not "cmd0".
    if (name.rfind(p, 0) == 0) return true;
  }
  return false;
}

// The unit serial number page: a 4-byte header (byte 3 is the length), then the serial.
std::string SerialFromVpdPage80(const std::string& page) {
  if (page.size() < 4 || static_cast<unsigned char>(page[1]) != 0x80) return {};
  // Limits the length to the bytes present: a header claiming 20 in a 16-byte page yields 12.
  const std::size_t n = std::min<std::size_t>(static_cast<unsigned char>(page[3]), page.size() - 4);
  return Trim(page.substr(4, n));
}

}  // namespace

std::string FirstDiskSerial(const std::string& sysBlockDir) {
  std::error_code ec;
  std::vector<std::string> names;
  // With ec, a missing folder gives an empty loop instead of a throw.
  for (const auto& entry : std::filesystem::directory_iterator(sysBlockDir, ec)) {
    const std::string name = entry.path().filename().string();
    if (!IsVirtual(name)) names.push_back(name);
  }
  // Directory order is unspecified; sorting makes "first" repeatable.
  std::sort(names.begin(), names.end());
  for (const auto& name : names) {
    const std::filesystem::path device = std::filesystem::path(sysBlockDir) / name / "device";
    std::string serial = Trim(ReadSmallFile(device / "serial"));
    // Virtio block devices report it on the disk itself.
    if (serial.empty()) serial = Trim(ReadSmallFile(device.parent_path() / "serial"));
    if (serial.empty()) serial = SerialFromVpdPage80(ReadSmallFile(device / "vpd_pg80"));
    if (!serial.empty()) return serial;
  }
  return {};
}

std::int32_t CpuFeatureEdx() {
#if defined(__x86_64__) || defined(__i386__)
  unsigned a = 0, b = 0, c = 0, d = 0;
  // The cast keeps the bit pattern, so the result is negative when bit 31 is set.
  if (__get_cpuid(1, &a, &b, &c, &d)) return static_cast<std::int32_t>(d);
#endif
  return 0;
}

}  // namespace plat
