/*
 * Collects memory figures in bytes and prints them as five lines in KB or MB for the cheat menu.
 * Each read of the text takes a new snapshot, and nothing is cached.
 */
#include "core/debug/tools/system_info_in_cheat_gui.h"

#include <malloc.h>

#include "core/cheats/cheat_gui_attributes.h"
#include "engine/platform/system_info.h"

namespace Vt::Essentials {

namespace {
std::string fill(const char* pattern, long long value) {
  std::string out = pattern;
  const std::string v = std::to_string(value);
  // The search resumes behind the inserted digits, so the loop ends and replaces each placeholder
  // once; 3 is the length of "{0}".
  for (auto p = out.find("{0}"); p != std::string::npos; p = out.find("{0}", p + v.size())) out.replace(p, 3, v);
  return out;
}
}  // namespace

SystemInfoInCheatGUI::Figures SystemInfoInCheatGUI::current() {
  Figures f;
  // The size is widened before multiplying, since 4096 MB is 4'294'967'296 bytes and would
  // overflow 32 bits.
  f.systemMemory = static_cast<long long>(engine::SystemInfo::current().systemMemorySize) * 1'048'576LL;
#if defined(__GLIBC__)
  // Without glibc these figures keep their initial 0.
  const struct mallinfo2 m = mallinfo2();
  // Blocks obtained through mmap are counted apart from the arena, so they are added to both sums.
  f.heapAllocated = static_cast<long long>(m.uordblks + m.hblkhd);
  f.hostReserved = static_cast<long long>(m.arena + m.hblkhd);
  f.hostAllocated = f.heapAllocated;
#endif
  // The graphics layer reports no driver allocations; 0 stands for unknown.
  f.videoMemory = 0;
  return f;
}

std::string SystemInfoInCheatGUI::format(const Figures& f) {
  // Integer division rounds down: 1'535 bytes print as 1 KB.
  return fill("RAM: {0} MB\n", f.systemMemory / 1'048'576) + fill("malloc: {0} KB\n", f.heapAllocated / 1'024) +
         fill("VideoMem: {0} MB\n", f.videoMemory / 1'048'576) + fill("HostTotal: {0} KB\n", f.hostReserved / 1'024) +
         fill("HostAlloc: {0} KB", f.hostAllocated / 1'024);
}

std::string SystemInfoInCheatGUI::MemoryInfoText() const { return format(current()); }

void SystemInfoInCheatGUI::reflect(engine::TypeBuilder<SystemInfoInCheatGUI>& t) {
  t.property("MemoryInfoText", &SystemInfoInCheatGUI::MemoryInfoText).attr(CheatGui::CheatGuiDisplayable());
}

}  // namespace Vt::Essentials
