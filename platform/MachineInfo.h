// Facts about this machine that stay the same from run to run (used for the login's machine identity).
#pragma once
#include <cstdint>
#include <string>

namespace plat {

// Serial number of the first disk that reports one (block devices in name order, virtual
// devices skipped), spaces trimmed; empty when none does. `sysBlockDir` is for tests.
std::string FirstDiskSerial(const std::string& sysBlockDir = "/sys/block");

// The EDX register of processor identification function 1; 0 where the instruction is absent.
std::int32_t CpuFeatureEdx();

}  // namespace plat
