// The module registry and the module's hooks.
#include <gtest/gtest.h>

#include <vector>

#include "module/connection_source_module.h"
#include "module/process_objects.h"
#include "tests/module/registry_entry.h"

namespace HmiGfx::Testing {
namespace {

// Checks that the registry releases the entries it holds on ReleaseRegistry, on replacement under
// the same key, and on destruction of the module. Each CRegistryEntry notes its number when its
// last reference goes, so the list shows which were released and in what order. Id builds keys
// that differ in one byte only.
constexpr CFUUID Id(std::uint8_t first) { return CFUUID{0, 0, 0, {first, 0, 0, 0, 0, 0, 0, 0}}; }

TEST(ModuleRegistryTest, ReleaseRegistryReleasesEveryEntryOnceInKeyOrder) {
  CVantGfxConnectionSourceModule module;
  std::vector<int> released;
  // Added out of order, so the expected 1, 2, 3 cannot come from insertion order.
  for (std::uint8_t key : {3, 1, 2}) {
    module.AddToRegistry(Id(key), new CRegistryEntry([&released, key] { released.push_back(key); }));
  }
  EXPECT_EQ(module.RegistrySize(), 3u);
  module.ReleaseRegistry();
  EXPECT_EQ(released, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(module.RegistrySize(), 0u);
  module.ReleaseRegistry();
  EXPECT_EQ(released.size(), 3u);
}

TEST(ModuleRegistryTest, AReplacedEntryAndTheEntriesLeftAtDestructionAreReleased) {
  std::vector<int> released;
  {
    CVantGfxConnectionSourceModule module;
    module.AddToRegistry(Id(1), new CRegistryEntry([&released] { released.push_back(1); }));
    module.AddToRegistry(Id(1), new CRegistryEntry([&released] { released.push_back(2); }));
    // The replaced entry goes at once; the second stays until the module's scope ends.
    EXPECT_EQ(released, std::vector<int>{1});
    EXPECT_EQ(module.RegistrySize(), 1u);
  }
  EXPECT_EQ(released, (std::vector<int>{1, 2}));
}

TEST(ModuleRegistryTest, HooksReturnZeroInAnyOrderAnyNumberOfTimes) {
  CVantGfxConnectionSourceModule& module = TheModule();
  EXPECT_EQ(module.ExitModule(), CF_S_OK);
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(module.InitModule(), CF_S_OK);
    EXPECT_EQ(module.InitModule(), CF_S_OK);
    EXPECT_EQ(module.ExitModule(), CF_S_OK);
  }
}

}  // namespace
}  // namespace HmiGfx::Testing
