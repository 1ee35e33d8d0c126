// Subject and Observer: change notification of the settings to the
// controllers that depend on them.
//
// A Subject keeps the observers in the order they were attached and calls
// each one's update, in that order, when notify runs. It neither owns its
// observers nor ever removes one: they must outlive it or never be notified
// again. An observer that needs the settings casts the subject to
// qel::config_controler (dynamic_cast) and reads the fields it needs.
//
// Thread safety: none of its own. attach and notify run on one thread (the UI
// thread); update runs on the thread that called notify, before it returns.
#pragma once

#include <list>

class Subject;

class Observer {
 public:
  virtual ~Observer() = default;

  virtual void update(Subject* subject) = 0;
};

class Subject {
 public:
  virtual ~Subject() = default;

  // Appends an observer; attaching one twice notifies it twice.
  void attach(Observer* observer);

  // Calls update(this) on each observer in attach order.
  void notify();

  // The observers in attach order.
  const std::list<Observer*>& observers() const { return observers_; }

 private:
  std::list<Observer*> observers_;
};
