// build_id.cpp — the program's build ID, read from its own ELF notes: a
// recording names the program that made it. The browser's program has none
// (os/web/system.cpp).
//
// Owns: ProgramBuildId. Leans on: the dynamic linker (dl_iterate_phdr).
#include <link.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "platform_state.h"

namespace {

// The build-ID note of the program itself (the first object the dynamic
// linker lists), as hex.
int FindBuildId(dl_phdr_info* info, size_t, void* out) {
  std::string& id = *static_cast<std::string*>(out);
  for (int i = 0; i < info->dlpi_phnum; i++) {
    const ElfW(Phdr)& ph = info->dlpi_phdr[i];
    if (ph.p_type != PT_NOTE) continue;
    const uint8_t* p = (const uint8_t*)(info->dlpi_addr + ph.p_vaddr);
    const uint8_t* end = p + ph.p_memsz;
    while (p + 12 <= end) {
      uint32_t namesz, descsz, type;
      std::memcpy(&namesz, p, 4);
      std::memcpy(&descsz, p + 4, 4);
      std::memcpy(&type, p + 8, 4);
      const uint8_t* name = p + 12;
      const uint8_t* desc = name + ((namesz + 3) & ~3u);
      if (desc + descsz > end) break;
      if (type == NT_GNU_BUILD_ID && namesz == 4 && std::memcmp(name, "GNU", 4) == 0) {
        static const char hex[] = "0123456789abcdef";
        for (uint32_t k = 0; k < descsz; k++) {
          id += hex[desc[k] >> 4];
          id += hex[desc[k] & 15];
        }
        return 1;
      }
      p = desc + ((descsz + 3) & ~3u);
    }
  }
  return 1;  // only the program itself
}

}  // namespace

const std::string& ProgramBuildId() {
  static const std::string id = [] {
    std::string found;
    dl_iterate_phdr(FindBuildId, &found);
    return found.empty() ? std::string("unknown") : found;
  }();
  return id;
}
