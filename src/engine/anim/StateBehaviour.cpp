/*
 * Keeps one process-wide map from behaviour names to factories, behind a reader-writer lock:
 * lookups from several threads can run together, while registration holds the lock alone.
 */
#include "engine/anim/StateBehaviour.h"

#include <map>
#include <mutex>
#include <shared_mutex>

namespace df {
namespace {

struct Table {
  std::shared_mutex mutex;  // written at start-up, read by controller parsing on any thread
  std::map<std::string, StateBehaviours::Factory, std::less<>> factories;
};

Table& table() {
  static Table t;
  return t;
}

}  // namespace

void StateBehaviours::Add(const std::string& name, Factory factory) {
  Table& t = table();
  std::unique_lock lock(t.mutex);
  t.factories[name] = std::move(factory);
}

bool StateBehaviours::Has(std::string_view name) {
  Table& t = table();
  std::shared_lock lock(t.mutex);
  return t.factories.find(name) != t.factories.end();
}

std::unique_ptr<StateBehaviour> StateBehaviours::Create(std::string_view name) {
  Table& t = table();
  // The factory is copied out and called after the lock is released, so a behaviour's constructor
  // may use this registry itself without deadlocking.
  Factory factory;
  {
    std::shared_lock lock(t.mutex);
    auto it = t.factories.find(name);
    if (it == t.factories.end()) return nullptr;
    factory = it->second;
  }
  return factory();
}

}  // namespace df
