// The pool of reply sinks: a sink is kept only once the runtime has let it go, comes back
// without the previous answer, counts as held by nobody while idle, and goes with the pool.
#include <gtest/gtest.h>

#include "host/norv_foundation.h"
#include "platform/foundation/foundation_control.h"
#include "replies/connection_read_reply.h"
#include "replies/live_sinks.h"
#include "replies/reply_sink_pool.h"
#include "tests/replies/fake_list.h"
#include "values/cf_ptr.h"

namespace HmiGfx::Testing {
namespace {

using Pool = CReplySinkPool<CConectionReadReply>;
using List = FakeList<Hmi::IConnectionValue>;

bool IsSignalled(NORVEVENT event) { return NorvWaitForSingleEvent(event, 0) != NORV_WAIT_TIMEOUT; }

class ReplySinkPoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    liveEvents_ = norv_standin::LiveEvents();
    liveSinks_ = LiveSinks();
  }
  void TearDown() override {
    EXPECT_EQ(norv_standin::LiveEvents(), liveEvents_) << "the pool's end destroys its idle sinks' events";
    EXPECT_EQ(LiveSinks(), liveSinks_);
  }

  std::uint32_t liveEvents_ = 0;
  std::uint32_t liveSinks_ = 0;
};

TEST_F(ReplySinkPoolTest, ReleasedSinkComesBackWithoutItsAnswer) {
  List list;
  Pool pool;
  CCfPtr<CConectionReadReply> sink = pool.Take();
  ASSERT_TRUE(sink);
  CConectionReadReply* const made = sink.get();
  sink->OnRead(0, 0, &list, 0);
  ASSERT_TRUE(IsSignalled(sink->Event()));

  pool.GiveBack(std::move(sink));
  EXPECT_EQ(pool.IdleCount(), 1u);
  EXPECT_EQ(list.References(), 0u) << "the answer's list is let go when the sink becomes idle";
  EXPECT_EQ(LiveSinks(), liveSinks_) << "an idle sink is held by nobody";

  const CCfPtr<CConectionReadReply> again = pool.Take();
  EXPECT_EQ(again.get(), made);
  EXPECT_EQ(LiveSinks(), liveSinks_ + 1);
  EXPECT_FALSE(IsSignalled(again->Event()));
  EXPECT_EQ(again->Result(), CF_R_FAIL);
  EXPECT_TRUE(again->ValueLists().empty());
}

// The runtime's reference stands for an answer that may still come (a request that timed out).
TEST_F(ReplySinkPoolTest, SinkTheRuntimeStillHoldsIsNotKept) {
  List lateList;
  Pool pool;
  CCfPtr<CConectionReadReply> sink = pool.Take();
  CConectionReadReply* const held = sink.get();
  held->AddRef();  // the runtime's
  pool.GiveBack(std::move(sink));
  EXPECT_EQ(pool.IdleCount(), 0u);
  EXPECT_EQ(LiveSinks(), liveSinks_ + 1) << "the runtime's hold keeps the sink alive";

  const CCfPtr<CConectionReadReply> next = pool.Take();
  EXPECT_NE(next.get(), held);
  held->OnRead(0, 0, &lateList, 0);  // the late answer
  EXPECT_FALSE(IsSignalled(next->Event()));
  EXPECT_TRUE(next->ValueLists().empty());
  held->Release();
  EXPECT_EQ(lateList.References(), 0u);
}

TEST_F(ReplySinkPoolTest, KeepsNoMoreThanItsCapacity) {
  Pool pool;
  std::vector<CCfPtr<CConectionReadReply>> taken;
  for (std::size_t i = 0; i < Pool::kCapacity + 1; ++i) taken.push_back(pool.Take());
  for (CCfPtr<CConectionReadReply>& sink : taken) pool.GiveBack(std::move(sink));
  EXPECT_EQ(pool.IdleCount(), Pool::kCapacity);
  EXPECT_EQ(LiveSinks(), liveSinks_);
}

}  // namespace
}  // namespace HmiGfx::Testing
