/*
 * Describes the host from uname, sysconf, the thread library and a hash of the machine id. The
 * result is built once on the first current() call and then shared as a mutable object until
 * reset() fills it afresh.
 */
#include "engine/platform/system_info.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <thread>
#include <sys/utsname.h>
#include <unistd.h>

#include "engine/base/static_reset.h"

namespace engine {
namespace {

const StaticResetEntry kReset{"engine::SystemInfo", [] { SystemInfo::reset(); }};

std::string hashedMachineId() {
  std::ifstream in("/etc/machine-id");
  std::string id;
  std::getline(in, id);
  // A file that cannot be opened also ends here, as getline then leaves id empty.
  if (id.empty()) return "n/a";
  // FNV-1a, salted, so the raw machine id never leaves the process.
  std::uint64_t h = 14695981039346656037ULL;
  // The prefix is part of the hash: changing it changes the identifier of every machine.
  for (char c : std::string("engine-device:") + id) {
    // Without the cast, a negative char would sign-extend and flip the upper bits too.
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ULL;
  }
  // 16 zero-padded hex digits plus the terminator.
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

}  // namespace

SystemInfo SystemInfo::headlessDefaults() {
  SystemInfo s;
  utsname u{};
  if (uname(&u) == 0) {
    s.operatingSystem = std::string(u.sysname) + " " + u.release;
    s.deviceModel = std::string("PC (") + u.machine + ")";
    s.deviceName = u.nodename;
  } else {
    s.operatingSystem = "Linux";
    s.deviceModel = "PC";
    s.deviceName = "localhost";
  }
  s.deviceType = DeviceType::Desktop;
  s.deviceUniqueIdentifier = hashedMachineId();
  // hardware_concurrency may return 0 when the count is unknown.
  s.processorCount = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
  // sysconf gives -1 on failure, which leaves the size at 0. Example: 4194304 pages of 4096 bytes
  // give 16384 MiB.
  if (pages > 0 && pageSize > 0)
    s.systemMemorySize = static_cast<int>(static_cast<long long>(pages) * pageSize / (1024 * 1024));
  s.graphicsDeviceName = "Null Device";
  return s;
}

SystemInfo& SystemInfo::current() {
  static SystemInfo info = headlessDefaults();
  return info;
}

// Assigns into the existing object, so references from current() stay valid.
void SystemInfo::reset() { current() = headlessDefaults(); }

}  // namespace engine
