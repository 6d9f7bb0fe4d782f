// Plug-ins by key: registered factories, unknown keys and bad arguments.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "host/cf_core.h"
#include "host/norv_foundation.h"
#include "platform/foundation/foundation_control.h"

namespace {

// A plug-in that counts its references and its deletion.
class FakePlugin final : public ICfUnknown {
 public:
  // The counter is borrowed and must outlive the plug-in, since the destructor writes to it.
  explicit FakePlugin(std::atomic<int>* deleted) : deleted_(deleted) {}
  std::uint32_t AddRef() override { return ++references_; }
  std::uint32_t Release() override {
    // References start at 0, so whoever creates the object must call AddRef before handing it out.
    // The result is kept in a local because the object may be gone by the return.
    const std::uint32_t remaining = --references_;
    if (remaining == 0) delete this;
    return remaining;
  }
  CFRESULT QueryInterface(const CFUUID&, void** out) override {
    if (out != nullptr) *out = nullptr;
    return CF_R_NO_INTERFACE;
  }

 private:
  // Private, so outside code can end the object only through Release.
  ~FakePlugin() { ++*deleted_; }
  std::atomic<std::uint32_t> references_{0};
  std::atomic<int>* deleted_;
};

// The key as the framework hands it over.
class Key {
 public:
  // The string is owned by this object and freed in the destructor, so a pointer from get is good
  // only while the Key lives.
  explicit Key(const wchar_t* text) { CfCreateString(text, &text_); }
  ~Key() { CfDestroyString(text_); }
  CFSTR get() const { return text_; }

 private:
  CFSTR text_ = nullptr;
};

class PluginRegistryTest : public ::testing::Test {
 protected:
  // The registered factories capture the fixture, so they have to be removed before it is
  // destroyed. Both keys are removed whichever the test used, which relies on removing an unknown
  // key being harmless.
  void TearDown() override {
    norv_standin::UnregisterPlugin(L"SystemSource");
    norv_standin::UnregisterPlugin(L"Second");
    EXPECT_EQ(deleted_.load(), created_);
  }
  norv_standin::PluginFactory CountingFactory() {
    return [this](ICfUnknown** plugin) {
      // Counts factory calls, so a created_ of 0 proves that the registry never reached the
      // factory.
      ++created_;
      *plugin = new FakePlugin(&deleted_);
      (*plugin)->AddRef();
      return CF_S_OK;
    };
  }

  int created_ = 0;
  std::atomic<int> deleted_{0};
};

TEST_F(PluginRegistryTest, RegisteredFactoryGivesThePluginWithOneReference) {
  norv_standin::RegisterPlugin(L"SystemSource", CountingFactory());
  Key key(L"SystemSource");
  ICfUnknown* plugin = nullptr;
  ASSERT_EQ(CreateMainPluginByKey(key.get(), &plugin), CF_S_OK);
  ASSERT_NE(plugin, nullptr);
  // The factory's AddRef took the count from 0 to 1, so a result of 0 shows that the registry kept
  // no reference of its own.
  EXPECT_EQ(plugin->Release(), 0u);
  EXPECT_EQ(deleted_.load(), 1);
}

TEST_F(PluginRegistryTest, UnknownOrRemovedKeyGivesNoInterface) {
  norv_standin::RegisterPlugin(L"SystemSource", CountingFactory());
  // The first key differs from the registered one in case only, so matching is case-sensitive.
  for (const wchar_t* text : {L"systemsource", L"", L"Other"}) {
    // Marks the failing row by the length of its key, for example 12 for the first and 5 for the
    // last.
    SCOPED_TRACE(std::wstring(text).size());
    Key key(text);
    ICfUnknown* plugin = reinterpret_cast<ICfUnknown*>(0x1);  // must be overwritten with null
    EXPECT_EQ(CreateMainPluginByKey(key.get(), &plugin), CF_R_NO_INTERFACE);
    EXPECT_EQ(plugin, nullptr);
  }
  norv_standin::UnregisterPlugin(L"SystemSource");
  Key key(L"SystemSource");
  ICfUnknown* plugin = nullptr;
  EXPECT_EQ(CreateMainPluginByKey(key.get(), &plugin), CF_R_NO_INTERFACE);
  EXPECT_EQ(created_, 0);
}

TEST_F(PluginRegistryTest, NullArgumentsAreRefused) {
  norv_standin::RegisterPlugin(L"SystemSource", CountingFactory());
  Key key(L"SystemSource");
  EXPECT_EQ(CreateMainPluginByKey(key.get(), nullptr), CF_R_INVALID_POINTER);
  ICfUnknown* plugin = nullptr;
  EXPECT_EQ(CreateMainPluginByKey(nullptr, &plugin), CF_R_INVALID_POINTER);
  EXPECT_EQ(plugin, nullptr);
  EXPECT_EQ(created_, 0);
}

TEST_F(PluginRegistryTest, FactoryFailureIsPassedOnAndLaterRegistrationReplaces) {
  // This factory fails without writing its out pointer, and the caller must still see null.
  norv_standin::RegisterPlugin(L"SystemSource", [](ICfUnknown**) { return CF_R_CLASS_NOT_AVAILABLE; });
  Key key(L"SystemSource");
  ICfUnknown* plugin = nullptr;
  EXPECT_EQ(CreateMainPluginByKey(key.get(), &plugin), CF_R_CLASS_NOT_AVAILABLE);
  EXPECT_EQ(plugin, nullptr);

  // Registered again with no removal in between; the success below shows that the newer factory
  // took over the key.
  norv_standin::RegisterPlugin(L"SystemSource", CountingFactory());
  ASSERT_EQ(CreateMainPluginByKey(key.get(), &plugin), CF_S_OK);
  plugin->Release();
}

TEST_F(PluginRegistryTest, FactoryMayUseTheRegistry) {
  // A plug-in that brings its own helper plug-in registers it while it is being made.
  norv_standin::RegisterPlugin(L"SystemSource", [this](ICfUnknown** plugin) {
    norv_standin::RegisterPlugin(L"Second", CountingFactory());
    Key second(L"Second");
    // Re-enters the registry while the outer factory is still running, so the registry must not
    // hold a non-recursive lock during a factory call.
    return CreateMainPluginByKey(second.get(), plugin);
  });
  Key key(L"SystemSource");
  ICfUnknown* plugin = nullptr;
  ASSERT_EQ(CreateMainPluginByKey(key.get(), &plugin), CF_S_OK);
  plugin->Release();
  // Only the inner factory counts. The outer one passes on the same plug-in with its one
  // reference, so the single Release above is enough to delete it.
  EXPECT_EQ(created_, 1);
}

}  // namespace
