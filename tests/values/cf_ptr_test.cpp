/*
 * Checks the smart pointer CCfPtr against a fake object that counts its references and reports its
 * own deletion. The tests follow references through copying, moving, adopting, detaching,
 * out-parameters and interface queries. A count that is too high would leave the object alive, and
 * one that is too low would delete it early; both show in the count or in the deleted flag.
 */
#include <gtest/gtest.h>

#include "host/cf_unknown.h"
#include "values/cf_ptr.h"

namespace HmiGfx {
namespace {

// {0E1F7D2A-44B6-4C9E-8E0B-6A2B1C3D4E5F}: an interface only the fakes below answer.
constexpr CFUUID IID_IFakeChild = {0x0E1F7D2A, 0x44B6, 0x4C9E, {0x8E, 0x0B, 0x6A, 0x2B, 0x1C, 0x3D, 0x4E, 0x5F}};

// The protected destructor stops callers from deleting through the interface, so an object can go
// only by way of Release.
struct IFakeChild : ICfUnknown {
  virtual int Answer() = 0;

 protected:
  ~IFakeChild() = default;
};

// Counts what is done to it; deletes itself at the last Release. *deleted is set on deletion.
class CFakeObject final : public IFakeChild {
 public:
  explicit CFakeObject(bool* deleted = nullptr) : deleted_(deleted) {}

  std::uint32_t AddRef() override { return ++count_; }
  std::uint32_t Release() override {
    // The count is copied first because the members no longer exist after delete this.
    const std::uint32_t remaining = --count_;
    if (remaining == 0) delete this;
    return remaining;
  }
  CFRESULT QueryInterface(const CFUUID& interfaceId, void** out) override {
    // Counted before the argument check, so even a call with a null out-pointer is seen.
    ++queries_;
    if (out == nullptr) return CF_R_INVALID_POINTER;
    if (interfaceId == IID_ICfUnknown || interfaceId == IID_IFakeChild) {
      *out = static_cast<IFakeChild*>(this);
      // A successful query gives the caller a reference of its own, which the caller must release.
      AddRef();
      return CF_S_OK;
    }
    *out = nullptr;
    return CF_R_NO_INTERFACE;
  }
  int Answer() override { return 42; }

  std::uint32_t count() const { return count_; }
  int queries() const { return queries_; }
  // Released after the destructor body has run, so deleting a parent also drops its reference to
  // the child.
  CCfPtr<IFakeChild> child;  // may keep another object alive

 private:
  // Private, so the object cannot live on the stack or be deleted from outside; only its own
  // Release can do it.
  ~CFakeObject() {
    if (deleted_ != nullptr) *deleted_ = true;
  }

  bool* deleted_;
  // Starts at 0 and not 1: the first holder built from the raw pointer brings it to 1. Code that
  // adopts the object must call AddRef first.
  std::uint32_t count_ = 0;
  int queries_ = 0;
};

TEST(CfPtrTest, EachHolderOwnsExactlyOneReference) {
  bool deleted = false;
  auto* object = new CFakeObject(&deleted);
  {
    CCfPtr<CFakeObject> first(object);
    EXPECT_EQ(object->count(), 1u);
    CCfPtr<CFakeObject> second(first);
    CCfPtr<CFakeObject> third;
    third = first;
    third = second;  // the same pointer: nothing changes
    EXPECT_EQ(object->count(), 3u);
    CCfPtr<CFakeObject> moved(std::move(second));
    EXPECT_FALSE(second);
    // The move handed the reference over without adding one: first, third and moved make 3.
    EXPECT_EQ(object->count(), 3u);
    moved.Release();
    // The second Release finds the holder empty and does nothing; otherwise the count would drop
    // to 1.
    moved.Release();
    EXPECT_EQ(object->count(), 2u);
    EXPECT_EQ(third->Answer(), 42);
  }
  EXPECT_TRUE(deleted);
}

TEST(CfPtrTest, AdoptTakesTheCallersReference) {
  bool deleted = false;
  auto* object = new CFakeObject(&deleted);
  // Stands for the reference a caller already owns.
  object->AddRef();
  {
    CCfPtr<CFakeObject> held = CCfPtr<CFakeObject>::Adopt(object);
    // Adopt adds none; building the holder from the raw pointer would have made it 2.
    EXPECT_EQ(object->count(), 1u);
    // Detach gives the reference to raw without releasing it, so it must be adopted again or the
    // object would leak.
    CFakeObject* raw = held.Detach();
    EXPECT_FALSE(held);
    held = CCfPtr<CFakeObject>::Adopt(raw);
  }
  EXPECT_TRUE(deleted);
}

TEST(CfPtrTest, OutPtrOnlyOffersAnEmptySlot) {
  CCfPtr<IFakeChild> holder;
  IFakeChild** slot = holder.OutPtr();
  ASSERT_NE(slot, nullptr);
  auto* object = new CFakeObject;
  // A callee returns a pointer together with a reference, which the holder then owns.
  object->AddRef();
  *slot = object;  // what a callee does with its out-parameter
  EXPECT_EQ(holder.get(), object);
  EXPECT_EQ(holder.OutPtr(), nullptr) << "a held pointer must not be overwritten";

  IFakeChild** again = holder.ReleaseAndGetAddressOf();  // deletes object
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(*again, nullptr);
}

TEST(CfPtrTest, AssignmentKeepsTheNewObjectAliveWhileTheOldGoes) {
  bool parentDeleted = false;
  bool childDeleted = false;
  auto* parent = new CFakeObject(&parentDeleted);
  auto* child = new CFakeObject(&childDeleted);
  parent->child = CCfPtr<IFakeChild>(child);
  CCfPtr<IFakeChild> holder(parent);
  // The new pointer must get its reference before the old one is released. The child goes from 1
  // to 2, then the parent is deleted and takes one away, leaving 1. In the opposite order the
  // child would be deleted with the parent and holder would dangle.
  holder = parent->child.get();  // the parent holds the only other reference of the child
  EXPECT_TRUE(parentDeleted);
  ASSERT_FALSE(childDeleted);
  EXPECT_EQ(child->count(), 1u);
  holder = CCfPtr<IFakeChild>();
  EXPECT_TRUE(childDeleted);
}

TEST(CfPtrTest, QueryFrom) {
  auto* object = new CFakeObject;
  const CCfPtr<ICfUnknown> source(object);
  const CCfPtr<ICfUnknown> empty;

  CCfPtr<IFakeChild> found;
  ASSERT_EQ(CCfPtr<IFakeChild>::QueryFrom(source, &found, IID_IFakeChild), CF_S_OK);
  EXPECT_EQ(found.get(), static_cast<IFakeChild*>(object));
  EXPECT_EQ(object->count(), 2u);

  struct Row {
    const char* name;
    // A reference and not a copy, since a copied holder would add to the count checked below.
    const CCfPtr<ICfUnknown>& source;
    const CFUUID& id;
    CFRESULT expected;
  };
  const Row rows[] = {
      {"empty source", empty, IID_IFakeChild, CF_R_INVALID_POINTER},
      {"interface not answered", source, IID_ICfArrayVariant, CF_R_NO_INTERFACE},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // This holder raises the count to 3. Finding 2 after the call shows that its reference was
    // released although the query failed.
    CCfPtr<IFakeChild> destination(object);  // emptied first, whatever follows
    EXPECT_EQ(CCfPtr<IFakeChild>::QueryFrom(row.source, &destination, row.id), row.expected);
    EXPECT_FALSE(destination);
    EXPECT_EQ(object->count(), 2u);
  }

  const int queries = object->queries();
  EXPECT_EQ(CCfPtr<IFakeChild>::QueryFrom(source, nullptr, IID_IFakeChild), CF_R_INVALID_ARGUMENTS);
  // The null destination is refused before the object is asked.
  EXPECT_EQ(object->queries(), queries);
}

}  // namespace
}  // namespace HmiGfx
