// Hmi::ErrorText: a description of its own for every code the simulated runtime uses.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "host/hmi_runtime.h"

namespace {

// Must stay equal to the text that getDescription returns for a code without an entry, since the
// tests compare against it literally.
const std::string kGeneric = "unknown runtime error";

// Returning std::string copies the characters before any temporary in the expression is destroyed.
std::string Describe(std::uint32_t code, bool withCode) {
  return Hmi::ErrorText::getDescription(code, withCode).c_str();
}

TEST(ErrorTextTest, KnownCodesHaveTheirOwnDescription) {
  const std::uint32_t known[] = {9u,          0x80118001u, 0x80118004u, 0x80118006u, 0x8011800Eu,
                                 0x80118019u, 0x8011801Fu, 0x80B18004u, 0x80B1801Fu};
  std::set<std::string> seen;
  for (std::uint32_t code : known) {
    SCOPED_TRACE(code);
    const std::string text = Describe(code, false);
    EXPECT_FALSE(text.empty());
    EXPECT_NE(text, kGeneric);
    // Inserting a text already in the set yields false, which exposes two codes that share a
    // description.
    EXPECT_TRUE(seen.insert(text).second) << "shared description: " << text;
  }
}

TEST(ErrorTextTest, OtherCodesGetTheGenericDescription) {
  // 0x80118002 lies between the known 0x80118001 and 0x80118004, so matching by range would be
  // caught.
  for (std::uint32_t code : {0u, 1u, 0x80000000u, 0x80118002u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(Describe(code, false), kGeneric);
  }
}

// The code is padded to eight digits, so 9 becomes 0x00000009, for known and unknown codes alike.
TEST(ErrorTextTest, WithCodeAppendsTheCodeInHex) {
  EXPECT_EQ(Describe(0x12345678u, true), kGeneric + " (0x12345678)");
  EXPECT_EQ(Describe(9u, true), Describe(9u, false) + " (0x00000009)");
  EXPECT_EQ(Describe(0x8011800Eu, true), Describe(0x8011800Eu, false) + " (0x8011800E)");
}

}  // namespace
