// Makes every later thread creation of the test process fail, by setting a
// default stack larger than the address space. Each test case runs in a process
// of its own, so only the calling case is affected.
#pragma once

#include <gtest/gtest.h>

#include <pthread.h>

#include <cstddef>

namespace qel_test {

inline void FailThreadCreation() {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  ASSERT_EQ(0, pthread_attr_setstacksize(&attr, std::size_t(1) << 47));
  ASSERT_EQ(0, pthread_setattr_default_np(&attr));
  pthread_attr_destroy(&attr);
}

}  // namespace qel_test
