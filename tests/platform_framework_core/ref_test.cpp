/*
 * Checks creation, copying, ordering and freeing of REF values, and of SREF values, which hold a
 * REF and a name. Copies are tested by changing or freeing the source first and then reading the
 * copy. The fixture's live counts catch a part that a destroy call left behind.
 */
#include "tests/platform_framework_core/value_helpers.h"

namespace cf_core_test {
namespace {

using RefTest = LeakCheckedTest;

TEST_F(RefTest, CreateGivesTheNullRefAndCopiesAreIndependent) {
  CFREF ref = nullptr;
  ASSERT_EQ(CfCreateREF(&ref), CF_S_OK);
  EXPECT_EQ(PartsOf(ref), (Parts{0, 0, 0, 0, 0, 0}));
  ref->part[5] = 9;
  CFREF copy = nullptr;
  ASSERT_EQ(CfCopyREF(ref, &copy), CF_S_OK);
  ASSERT_NE(copy, ref);
  ref->part[5] = 1;
  EXPECT_EQ(copy->part[5], 9u);
  CfDestroyREF(ref);
  CfDestroyREF(copy);
  EXPECT_EQ(CfDestroyREF(nullptr), CF_S_OK);
}

TEST_F(RefTest, LessIsAStrictLexicographicOrder) {
  const Parts low{1, 2, 3, 4, 5, 6};
  struct Row {
    const char* what;
    const Parts* a;
    const Parts* b;
    int aBeforeB;
    int bBeforeA;
  };
  const Parts highFirst{2, 0, 0, 0, 0, 0};
  const Parts highLast{1, 2, 3, 4, 5, 7};
  // As a signed number this first part would be -1 and sort before 2; the row using it expects it
  // after.
  const Parts max{0xFFFFFFFFu, 0, 0, 0, 0, 0};
  const Row rows[] = {
      {"both null", nullptr, nullptr, 0, 0},
      {"null first", nullptr, &low, 1, 0},
      {"equal", &low, &low, 0, 0},
      {"first part decides", &low, &highFirst, 1, 0},
      {"last part decides", &low, &highLast, 1, 0},
      {"parts compare unsigned", &highFirst, &max, 1, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    CFREF a = row.a ? MakeRef(*row.a) : nullptr;
    CFREF b = row.b ? MakeRef(*row.b) : nullptr;
    // Asking both ways round tells equality (0 and 0) from order (1 and 0).
    EXPECT_EQ(CFREFLess(a, b), row.aBeforeB);
    EXPECT_EQ(CFREFLess(b, a), row.bBeforeA);
    CfDestroyREF(a);
    CfDestroyREF(b);
  }
}

TEST_F(RefTest, SrefCopyIsDeepAndDestroyFreesBoth) {
  const Parts parts{1, 2, 3, 4, 5, 6};
  SREF full = MakeSref(&parts, L"Motor");
  SREF copy = nullptr;
  ASSERT_EQ(CfCopySREF(full, &copy), CF_S_OK);
  ASSERT_NE(copy->ref, full->ref);
  ASSERT_NE(copy->name, full->name);
  // The source goes first, so the reads below fail if the copy still shared its REF or name.
  CfDestroySREF(full);
  EXPECT_EQ(PartsOf(copy->ref), parts);
  EXPECT_EQ(Text(copy->name), L"Motor");
  CfDestroySREF(copy);

  SREF empty = nullptr;
  ASSERT_EQ(CfCreateSREF(&empty), CF_S_OK);
  EXPECT_EQ(empty->ref, nullptr);
  EXPECT_EQ(empty->name, nullptr);
  SREF emptyCopy = nullptr;
  ASSERT_EQ(CfCopySREF(empty, &emptyCopy), CF_S_OK);
  EXPECT_EQ(emptyCopy->ref, nullptr);
  EXPECT_EQ(emptyCopy->name, nullptr);
  CfDestroySREF(empty);
  CfDestroySREF(emptyCopy);

  SREF earlier = MakeSref(nullptr, nullptr);
  // Starts as an alias of a live SREF, so the null below shows that the variable was overwritten.
  // The call does not free the old value, which is still destroyed through earlier.
  SREF fromNull = earlier;
  ASSERT_EQ(CfCopySREF(nullptr, &fromNull), CF_S_OK);
  EXPECT_EQ(fromNull, nullptr);
  CfDestroySREF(earlier);
}

}  // namespace
}  // namespace cf_core_test
