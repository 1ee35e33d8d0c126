#include "engine/thread_base.h"

#include "platform/win32/event.h"
#include "platform/win32/thread.h"

#include "tests/platform/fail_thread_creation.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

using tarvex::wxThread;

// A thread whose body waits for a go signal, then loops until asked to stop
// (or returns at once when told to); it reports its start and its destruction.
class Probe : public wxThread {
 public:
  struct Signals {
    platform::event go{platform::event::manual_reset};
    platform::event entered;
    platform::event destroyed;
    std::atomic<bool> ran{false};
    std::atomic<bool> sawStop{false};
  };

  Probe(Signals& signals, bool joinable, bool loopUntilStopped)
      : wxThread(joinable), signals_(signals), loop_(loopUntilStopped) {}
  ~Probe() override { signals_.destroyed.set(); }

 protected:
  int Entry() override {
    signals_.ran = true;
    signals_.entered.set();
    signals_.go.wait();
    while (loop_ && !TestDestroy()) platform::sleep_ms(1);
    signals_.sawStop = TestDestroy();
    return 42;
  }

 private:
  Signals& signals_;
  const bool loop_;
};

TEST(WxThread, DetachedThreadDeletesItself) {
  Probe::Signals s;
  auto* t = new Probe(s, false, false);
  ASSERT_EQ(0, t->Create());
  ASSERT_EQ(0, t->Run());
  s.go.set();
  EXPECT_TRUE(s.destroyed.wait(5000));
  EXPECT_TRUE(s.ran);
}

TEST(WxThread, JoinableThreadIsJoinedWithItsExitCode) {
  Probe::Signals s;
  Probe t(s, true, false);
  ASSERT_EQ(0, t.Create());
  EXPECT_EQ(wxThread::StateNew, t.GetState());
  ASSERT_EQ(0, t.Run());
  s.go.set();
  EXPECT_EQ(42, t.Wait());
  EXPECT_EQ(wxThread::StateExited, t.GetState());
  EXPECT_EQ(42, t.Wait());  // a second join does not wait
}

TEST(WxThread, CreateAfterARunReturnsTwo) {
  Probe::Signals s;
  Probe t(s, true, false);
  ASSERT_EQ(0, t.Create());
  EXPECT_EQ(2, t.Create());  // one system thread per object
  ASSERT_EQ(0, t.Run());
  EXPECT_EQ(2, t.Create());
  EXPECT_EQ(1, t.Run());
  s.go.set();
  t.Wait();
  EXPECT_EQ(2, t.Create());
}

TEST(WxThread, StartGateHoldsTheBodyUntilRun) {
  Probe::Signals s;
  Probe t(s, true, false);
  ASSERT_EQ(0, t.Create());
  EXPECT_FALSE(s.entered.wait(50));
  ASSERT_EQ(0, t.Run());
  EXPECT_TRUE(s.entered.wait(5000));
  s.go.set();
  t.Wait();
}

TEST(WxThread, DeleteOfAJoinableThreadWaitsForItsBody) {
  Probe::Signals s;
  Probe t(s, true, true);
  ASSERT_EQ(0, t.Create());
  ASSERT_EQ(0, t.Run());
  s.go.set();
  ASSERT_TRUE(s.entered.wait(5000));
  EXPECT_EQ(0, t.Delete());  // TestDestroy sees the request; Delete returns after Entry
  EXPECT_TRUE(s.sawStop);
  EXPECT_EQ(wxThread::StateExited, t.GetState());
  EXPECT_EQ(0, t.Delete());  // a second Delete does not wait
}

TEST(WxThread, DeleteOfADetachedThreadReturnsAtOnce) {
  Probe::Signals s;
  auto* t = new Probe(s, false, true);
  ASSERT_EQ(0, t->Create());
  ASSERT_EQ(0, t->Run());
  ASSERT_TRUE(s.entered.wait(5000));
  EXPECT_EQ(0, t->Delete());  // the body still waits for go: Delete did not wait
  EXPECT_FALSE(s.destroyed.wait(0));
  s.go.set();
  EXPECT_TRUE(s.destroyed.wait(5000));
  EXPECT_TRUE(s.sawStop);
}

TEST(WxThread, DeleteBeforeRunDeletesWithoutRunningEntry) {
  Probe::Signals s;
  auto* t = new Probe(s, false, false);
  ASSERT_EQ(0, t->Create());
  EXPECT_EQ(0, t->Delete());
  EXPECT_TRUE(s.destroyed.wait(5000));
  EXPECT_FALSE(s.ran);
}

TEST(WxThread, JoinableDeletedBeforeRunEndsWithoutEntry) {
  Probe::Signals s;
  {
    Probe t(s, true, false);
    ASSERT_EQ(0, t.Create());
    EXPECT_EQ(0, t.Delete());  // returns once the thread has ended
    EXPECT_EQ(1, t.Run());
    EXPECT_EQ(-1, t.Wait());
  }
  {
    Probe t(s, true, false);  // destroyed by its owner while waiting at the gate
    ASSERT_EQ(0, t.Create());
  }
  platform::sleep_ms(20);
  EXPECT_FALSE(s.ran);
}

TEST(WxThread, FailedCreateLeavesTheObjectToItsCreator) {
  ASSERT_NO_FATAL_FAILURE(qel_test::FailThreadCreation());

  Probe::Signals s;
  auto* t = new Probe(s, false, false);
  EXPECT_EQ(1, t->Create());
  EXPECT_EQ(wxThread::StateExited, t->GetState());
  EXPECT_EQ(1, t->Run());
  EXPECT_EQ(0, t->Delete());
  EXPECT_FALSE(s.destroyed.wait(20));  // nobody freed it...
  delete t;                            // ...so its creator does
  EXPECT_FALSE(s.ran);
}

TEST(WxThread, ManyDetachedThreadsEndAndDeleteThemselves) {
  constexpr int kThreads = 50;
  Probe::Signals s[kThreads];
  for (auto& signals : s) {
    auto* t = new Probe(signals, false, false);
    ASSERT_EQ(0, t->Create());
    ASSERT_EQ(0, t->Run());
    signals.go.set();
  }
  for (auto& signals : s) EXPECT_TRUE(signals.destroyed.wait(5000));
}

}  // namespace
