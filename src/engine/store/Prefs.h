#pragma once
// The game's access point to the persistent store: static calls that forward to the Store the
// app installed with Use(). With none installed they use an in-memory store of their own (one
// per EngineContext), so tests and tools that never open a file still read defaults and write
// without crashing.
//
// Threads: main thread only, like the Store behind it. Lifetimes: Use() does not take
// ownership; the app keeps its Store alive while installed and calls Use(nullptr) before
// destroying it.

#include <cstdint>
#include <string_view>

#include "engine/store/Store.h"

namespace df {

class Prefs {
 public:
  // Installs `store` (not owned); nullptr goes back to the built-in in-memory store.
  static void Use(Store* store) noexcept;
  // The store the calls below go to; the app ends its frames and flushes through it.
  [[nodiscard]] static Store& Current();

  [[nodiscard]] static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) {
    return Current().GetInt(key, defaultValue);
  }
  [[nodiscard]] static bool HasKey(std::string_view key) { return Current().HasKey(key); }
  static void SetInt(std::string_view key, std::int32_t value) { Current().SetInt(key, value); }
  static void DeleteKey(std::string_view key) { Current().DeleteKey(key); }
  static void DeleteAll() { Current().DeleteAll(); }
};

}  // namespace df
