#pragma once
// A data file that cannot be used: unreadable, malformed JSON, or content that does not fit
// (unknown class or field, wrong type, dangling reference...). Loaders throw it; the app logs
// what() and exits with code 2. what() is one line naming where the fault is:
//   "scenes/game.json: Game/Dude/Hand: component Player field moveSpeed: expected a number,
//    got string \"fast\""
// Empty pieces are left out ("scenes/game.json: cannot read: No such file or directory").

#include <stdexcept>
#include <string>

namespace df {

struct LoadError : std::runtime_error {
  LoadError(std::string file, std::string objectPath, std::string field, std::string message);

  std::string file;        // asset path (or the path given) of the faulty file
  std::string objectPath;  // "Game/Dude/Hand", "objects[2]"; empty for file-level faults
  std::string field;       // "component Player field moveSpeed", "position"; may be empty
  std::string message;     // what is wrong, without the location
  // Set by whoever wrote what() to the log on its way up (the scene manager, which logs a bad
  // scene where it fails), so that the last catcher logs it only if nobody did.
  bool logged = false;
};

}  // namespace df
