/*
 * Notifies synchronously: each update must return before the next observer is called.
 */
#include "client/core/observer.h"

void Subject::attach(Observer* observer) { observers_.push_back(observer); }

void Subject::notify() {
  for (Observer* observer : observers_) observer->update(this);
}
