// The plug-in loaded the way the framework loads it, through its three exports only.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/cf_connection_source.h"
#include "host/cf_module.h"
#include "platform/os/dynamic_library.h"

namespace {

// Opens the built plug-in as a shared library and calls it through looked-up function pointers, so
// the tests cover the exported boundary with its raw pointer arguments. SetUp must resolve all
// three symbols before a test body runs, and TearDown closes the library again after each test.
class PluginExportsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    library_ = vcs_os::DynamicLibrary::Open(VCS_PLUGIN_PATH, &error);
    ASSERT_NE(library_, nullptr) << error;
    init_ = reinterpret_cast<PFN_CfInitModule>(library_->Symbol("CfInitModule"));
    exit_ = reinterpret_cast<PFN_CfExitModule>(library_->Symbol("CfExitModule"));
    create_ = reinterpret_cast<PFN_CfCreateInstanceModule>(library_->Symbol("CfCreateInstanceModule"));
    ASSERT_NE(init_, nullptr);
    ASSERT_NE(exit_, nullptr);
    ASSERT_NE(create_, nullptr);
  }
  void TearDown() override {
    // TearDown also runs when an assertion in SetUp failed, so the library may be null here.
    if (library_ != nullptr) {
      EXPECT_TRUE(library_->Close());
    }
  }

  std::unique_ptr<vcs_os::DynamicLibrary> library_;
  PFN_CfInitModule init_ = nullptr;
  PFN_CfExitModule exit_ = nullptr;
  PFN_CfCreateInstanceModule create_ = nullptr;
};

TEST_F(PluginExportsTest, InitAndExitReturnZeroInAnyOrderAnyNumberOfTimes) {
  // The list starts with an exit that has no init before it, and also repeats each call back to
  // back.
  for (auto call : {exit_, init_, init_, exit_, exit_, init_}) EXPECT_EQ(call(), CF_S_OK);
}

TEST_F(PluginExportsTest, FactoryRefusesWhatIsNotItsClassWithoutTouchingTheOutPointer) {
  constexpr CFUUID kForeign = {0xBD5F6084, 0xC63B, 0x41B6, {0xA0, 0x1E, 0x2A, 0x23, 0x69, 0x81, 0x6C, 0xC4}};
  void* sentinel = &sentinel;
  void* out = sentinel;
  EXPECT_EQ(create_(&kForeign, 0, &HmiGfx::IID_IConnectionSource, nullptr, &out), CF_R_CLASS_NOT_AVAILABLE);
  EXPECT_EQ(out, sentinel);
  EXPECT_EQ(create_(&kForeign, 0, &HmiGfx::IID_IConnectionSource, nullptr, nullptr), CF_R_CLASS_NOT_AVAILABLE);
  // A null class id counts as a foreign class, not as a bad pointer.
  EXPECT_EQ(create_(nullptr, 0, &HmiGfx::IID_IConnectionSource, nullptr, &out), CF_R_CLASS_NOT_AVAILABLE);
  EXPECT_EQ(out, sentinel);
  // The class id comes first, before the interface id is looked at.
  EXPECT_EQ(create_(&kForeign, 0, nullptr, nullptr, &out), CF_R_CLASS_NOT_AVAILABLE);
  EXPECT_EQ(create_(&kForeign, 0, nullptr, nullptr, nullptr), CF_R_CLASS_NOT_AVAILABLE);
  EXPECT_EQ(out, sentinel);
  // Only once the class id matches do the other pointers matter: a null interface id gives
  // CF_R_INVALID_POINTER, while a null out pointer gives CF_R_FAIL.
  EXPECT_EQ(create_(&HmiGfx::CLSID_ConnectionSource, 0, nullptr, nullptr, &out), CF_R_INVALID_POINTER);
  EXPECT_EQ(create_(&HmiGfx::CLSID_ConnectionSource, 0, &HmiGfx::IID_IConnectionSource, nullptr, nullptr), CF_R_FAIL);
}

}  // namespace
