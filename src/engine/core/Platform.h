#pragma once
// What the platform the program is built for offers the engine. The browser build runs on
// one thread: work that elsewhere goes to a background thread (the store's writer, scene
// parses) is done inline at the same point of the frame, so runs and traces are the same.

namespace df {

#if defined(__EMSCRIPTEN__)
inline constexpr bool kHasThreads = false;
// Files live in memory and are copied whole into the browser's own storage: a disk that
// fills up under a store is not a thing, and every byte a file holds is copied each time.
inline constexpr bool kFilesOnDisk = false;
#else
inline constexpr bool kHasThreads = true;
inline constexpr bool kFilesOnDisk = true;
#endif

}  // namespace df
