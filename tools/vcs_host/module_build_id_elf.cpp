/*
 * Finds the GNU build id of a 64-bit ELF file by reading it from disk, without loading it. The
 * file header leads to the section table, and each note section is read whole and searched until
 * one yields an id. A file that does not fit gives an empty text, an unreadable section is
 * skipped.
 */
#include <elf.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include "tools/vcs_host/module_build_id.h"

namespace vcs_host {

namespace {

template <class T>
bool ReadAt(std::ifstream& file, std::uint64_t offset, T* out, std::size_t count = 1) {
  file.seekg(static_cast<std::streamoff>(offset));
  file.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(sizeof(T) * count));
  return static_cast<bool>(file);
}

// The GNU build-id note among the notes of one section.
std::string BuildIdIn(const std::vector<unsigned char>& notes) {
  std::size_t at = 0;
  // Names and descriptors are padded to four bytes: a length of 5 takes 8, a length of 4 stays 4.
  const auto align4 = [](std::size_t n) { return (n + 3) & ~std::size_t{3}; };
  while (at + sizeof(Elf64_Nhdr) <= notes.size()) {
    Elf64_Nhdr header;
    std::memcpy(&header, notes.data() + at, sizeof header);
    const std::size_t name = at + sizeof header;
    const std::size_t desc = name + align4(header.n_namesz);
    // Covers the name as well, which ends before desc, so the reads below stay inside the buffer.
    if (desc + header.n_descsz > notes.size()) return "";
    if (header.n_type == NT_GNU_BUILD_ID && header.n_namesz == 4 &&
        std::memcmp(notes.data() + name, "GNU", 4) == 0) {
      std::string hex;
      char digits[3];
      for (std::size_t i = 0; i < header.n_descsz; ++i) {
        std::snprintf(digits, sizeof digits, "%02x", notes[desc + i]);
        hex += digits;
      }
      return hex;
    }
    at = desc + align4(header.n_descsz);
  }
  return "";
}

}  // namespace

std::string ModuleBuildId(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  Elf64_Ehdr elf;
  // The entry size must match because the table is read straight into an array of Elf64_Shdr.
  if (!file || !ReadAt(file, 0, &elf) || std::memcmp(elf.e_ident, ELFMAG, SELFMAG) != 0 ||
      elf.e_ident[EI_CLASS] != ELFCLASS64 || elf.e_shentsize != sizeof(Elf64_Shdr) || elf.e_shnum > 4096) {
    return "";
  }
  std::vector<Elf64_Shdr> sections(elf.e_shnum);
  if (sections.empty() || !ReadAt(file, elf.e_shoff, sections.data(), sections.size())) return "";
  for (const Elf64_Shdr& section : sections) {
    // The limit keeps a damaged size field from causing a huge allocation.
    if (section.sh_type != SHT_NOTE || section.sh_size > 4096) continue;
    std::vector<unsigned char> notes(section.sh_size);
    if (!ReadAt(file, section.sh_offset, notes.data(), notes.size())) continue;
    if (std::string id = BuildIdIn(notes); !id.empty()) return id;
  }
  return "";
}

}  // namespace vcs_host
