// The class factory of the module object, with a fake component in place of the real one.
#include <gtest/gtest.h>

#include "host/cf_core.h"
#include "module/connection_source_module.h"
#include "platform/framework_core/framework_core_control.h"
#include "tests/module/fake_connection_source.h"

namespace HmiGfx::Testing {
namespace {

// Checks the ways CreateInstance can end: foreign class id, null out pointer, failed allocation,
// failed OnConstruct, unanswered interface, and success. The module is built with
// CreateFakeConnectionSource, so each test sets its wishes in g_factoryRecord, calls Create, and
// compares the result code, the out pointer and the recorded counts. SetUp clears the record, and
// TearDown requires that the objects and strings made during the test are gone.
constexpr CFUUID kOneByteOff = {0xBD5F6084, 0xC63B, 0x41B6, {0xA0, 0x1E, 0x2A, 0x23, 0x69, 0x81, 0x6C, 0xC4}};
constexpr CFUUID kZeroId = {};

class ModuleFactoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_factoryRecord = FactoryRecord{};
    strings_ = cf_core_standin::LiveStrings();
  }
  void TearDown() override {
    // Covers only objects made since the record was last reset. Tests that reset it in a loop
    // therefore check destroyed themselves in each round.
    EXPECT_EQ(g_factoryRecord.created, g_factoryRecord.destroyed) << "objects left alive";
    EXPECT_EQ(cf_core_standin::LiveStrings(), strings_) << "strings left alive";
  }

  CFRESULT Create(const CFUUID& classId, const CFUUID& interfaceId, CFSTR name, void** out) {
    return module_.CreateInstance(classId, 0x1234, interfaceId, name, out);
  }

  CVantGfxConnectionSourceModule module_{&CreateFakeConnectionSource};

 private:
  std::uint32_t strings_ = 0;
};

TEST_F(ModuleFactoryTest, AForeignClassIdIsRefusedWithoutTouchingTheOutPointer) {
  struct Row {
    const char* name;
    const CFUUID& classId;
  };
  const Row rows[] = {{"an interface id", IID_IConnectionSource}, {"one byte off", kOneByteOff}, {"all zero", kZeroId}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The variable holds its own address, a non-null value, so even a null written by the factory
    // would be noticed.
    void* sentinel = &sentinel;
    void* out = sentinel;
    EXPECT_EQ(Create(row.classId, IID_IConnectionSource, nullptr, &out), CF_R_CLASS_NOT_AVAILABLE);
    EXPECT_EQ(out, sentinel);
    // With a foreign class id the null out pointer does not change the answer, so the class id is
    // checked first. The same null with the right class id gives CF_R_FAIL.
    EXPECT_EQ(Create(row.classId, IID_IConnectionSource, nullptr, nullptr), CF_R_CLASS_NOT_AVAILABLE);
  }
  EXPECT_EQ(g_factoryRecord.created, 0);
}

TEST_F(ModuleFactoryTest, ANullOutPointerFailsBeforeAnythingIsBuilt) {
  EXPECT_EQ(Create(CLSID_ConnectionSource, IID_IConnectionSource, nullptr, nullptr), CF_R_FAIL);
  EXPECT_EQ(g_factoryRecord.created, 0);
}

TEST_F(ModuleFactoryTest, AnObjectThatCannotBeMadeGivesOutOfMemoryAndNull) {
  g_factoryRecord.allocationFails = true;
  // Starts non-null, so the null seen below must have been written by the factory.
  void* out = &out;
  EXPECT_EQ(Create(CLSID_ConnectionSource, IID_IConnectionSource, nullptr, &out), CF_R_OUT_OF_MEMORY);
  EXPECT_EQ(out, nullptr);
}

TEST_F(ModuleFactoryTest, EachAnsweredInterfaceGivesTheObjectWithTheCallersOneReference) {
  CFSTR name = nullptr;
  ASSERT_EQ(CfCreateString(L"creation name", &name), CF_S_OK);
  for (const CFUUID* interfaceId : {&IID_ICfUnknown, &IID_ICfComponentLifecycle, &IID_IConnectionSource}) {
    SCOPED_TRACE(interfaceId->Data1);
    // Without this reset the counts would run on, and the second interface id would see constructs
    // at 2 instead of 1.
    g_factoryRecord = FactoryRecord{};
    void* out = nullptr;
    ASSERT_EQ(Create(CLSID_ConnectionSource, *interfaceId, name, &out), CF_S_OK);
    ASSERT_NE(g_factoryRecord.last, nullptr);
    // The cast goes through IConnectionSource first because the fake has two bases, whose
    // addresses can differ. Casting the object straight to void* could give another address than
    // the interface pointer.
    EXPECT_EQ(out, static_cast<void*>(static_cast<IConnectionSource*>(g_factoryRecord.last)));
    EXPECT_EQ(g_factoryRecord.constructs, 1);
    EXPECT_TRUE(g_factoryRecord.classIdAtConstruct == CLSID_ConnectionSource) << "class id stored before OnConstruct";
    EXPECT_EQ(g_factoryRecord.nameAtConstruct, L"creation name") << "name stored before OnConstruct";

    auto* source = static_cast<IConnectionSource*>(out);
    // A count of 2 after one AddRef means that 1 was held before. The two releases then go 2, 1,
    // 0, and the last one deletes the object. A reference leaked by the factory would show here as
    // 3.
    EXPECT_EQ(source->AddRef(), 2u) << "the caller holds exactly one reference";
    EXPECT_EQ(source->Release(), 1u);
    EXPECT_EQ(source->Release(), 0u);
    EXPECT_EQ(g_factoryRecord.finalReleases, 1);
    EXPECT_EQ(g_factoryRecord.destroyed, 1);
  }
  CfDestroyString(name);
}

TEST_F(ModuleFactoryTest, TheObjectKeepsItsOwnCopyOfTheName) {
  CFSTR name = nullptr;
  ASSERT_EQ(CfCreateString(L"pane 3", &name), CF_S_OK);
  void* out = nullptr;
  ASSERT_EQ(Create(CLSID_ConnectionSource, IID_IConnectionSource, name, &out), CF_S_OK);
  // The caller's string goes before the name is read back, so the object cannot be relying on the
  // caller's memory.
  CfDestroyString(name);
  EXPECT_STREQ(g_factoryRecord.last->Name().Text(), L"pane 3");
  static_cast<IConnectionSource*>(out)->Release();

  ASSERT_EQ(Create(CLSID_ConnectionSource, IID_IConnectionSource, nullptr, &out), CF_S_OK);
  EXPECT_TRUE(g_factoryRecord.last->Name().IsEmpty()) << "a null name leaves the name empty";
  static_cast<IConnectionSource*>(out)->Release();
}

TEST_F(ModuleFactoryTest, AFailedStepAbandonsTheObjectWithoutARelease) {
  struct Row {
    const char* name;
    CFRESULT constructResult;
    const CFUUID& interfaceId;
    CFRESULT expected;
    int queries;
  };
  // A failed OnConstruct ends the call before any query, hence 0 queries, and its code reaches the
  // caller unchanged; the second row shows this for a code other than the named ones. The last row
  // gets past OnConstruct, makes its one query, and returns that query's failure.
  const Row rows[] = {
      {"OnConstruct fails", CF_R_INVALID_ARGUMENTS, IID_IConnectionSource, CF_R_INVALID_ARGUMENTS, 0},
      {"OnConstruct fails with another code", 0x80001234u, IID_IConnectionSource, 0x80001234u, 0},
      {"interface not answered", CF_S_OK, IID_ICfArrayVariant, CF_R_NO_INTERFACE, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    g_factoryRecord = FactoryRecord{};
    g_factoryRecord.constructResult = row.constructResult;
    void* out = &out;
    EXPECT_EQ(Create(CLSID_ConnectionSource, row.interfaceId, nullptr, &out), row.expected);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(g_factoryRecord.queries, row.queries);
    // OnFinalRelease still runs once on the abandoned object, although the fake's Release, which
    // would normally call it, is not used.
    EXPECT_EQ(g_factoryRecord.finalReleases, 1);
    EXPECT_EQ(g_factoryRecord.destroyed, 1);
    EXPECT_EQ(g_factoryRecord.releases, 0) << "an abandoned object is deleted directly";
  }
}

}  // namespace
}  // namespace HmiGfx::Testing
