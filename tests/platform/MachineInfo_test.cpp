/*
 * Builds a small block-device tree in a temporary folder and checks which disk's serial number is
 * picked from it, then checks that the processor's feature word does not change between calls.
 */
#include "platform/MachineInfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/TempDir.h"

namespace plat {
namespace {

namespace fs = std::filesystem;

// An ofstream does not create folders, so they are made first. The stream is a temporary and
// closes at the end of the statement, so the bytes are on file before the next check reads them.
void Put(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

TEST(MachineInfo, FirstDiskSerialSkipsVirtualDevicesAndTrims) {
  eontest::TempDir dir;
  const fs::path root = dir.Path() / "block";
  Put(root / "loop0/device/serial", "LOOPSERIAL\n");
  Put(root / "sdb/device/serial", "SECOND\n");
  Put(root / "sda/device/model", "no serial here\n");
  // The unit serial number page: header 00 80 00 len, then the serial.
  Put(root / "sda/device/vpd_pg80", std::string("\x00\x80\x00\x08  ABC123", 12));
  // sda has no serial file but wins over sdb through its page: the length byte 8 covers two spaces
  // and ABC123.
  EXPECT_EQ(FirstDiskSerial(root.string()), "ABC123");
  Put(root / "nvme0n1/device/serial", "  S4EWNX0  \n");
  EXPECT_EQ(FirstDiskSerial(root.string()), "S4EWNX0");
  fs::remove_all(root);
  // Virtio disks keep theirs beside the device, not in it.
  Put(root / "vda/device/vendor", "0x1af4\n");
  Put(root / "vda/serial", "BHYVE-7A1C");
  EXPECT_EQ(FirstDiskSerial(root.string()), "BHYVE-7A1C");
  fs::remove_all(root);
  EXPECT_EQ(FirstDiskSerial(root.string()), "");
}

TEST(MachineInfo, CpuFeatureWordIsStable) {
  const auto edx = CpuFeatureEdx();
#if defined(__x86_64__)
  EXPECT_NE(edx & (1 << 25), 0) << "every x86-64 processor has SSE";
#endif
  EXPECT_EQ(CpuFeatureEdx(), edx);
}

}  // namespace
}  // namespace plat
