#pragma once
// A path layout: a compact template file that describes a stretch of world by a path and what
// stands along it. Loading one (as any template is loaded, by asset path) expands it into an
// ordinary template: a root object carrying the path, with one child per placed copy.
//
//   {"path": {"points": [[0, 0, 0], [0, 0, 60]], "closed": false, "up": [0, 1, 0]},
//                               or "path": "path/long.json" (a path file)
//    "name": "Level_01",       the root object's name (default: the file's stem)
//    "components": [...],      more components of the root, as in a template file; id 1 is
//                              the root's SplinePath, so {"ref": 1} names the path
//    "strips": [Strip, ...],   templates stretched along the path
//    "items": [Item, ...]}     templates placed at a distance along the path
//   Strip: {"template": "templates/ground.json", "from": 0, "to": 60,
//           "width": 6, "thickness": 1, "offset": 0, "height": 0, "piece": 5,
//           "name": ..., "tag": ...}
//     The stretch [from, to] is cut into equal pieces no longer than `piece` (default 5); each
//     copy lies along the chord between the path's points at the ends of its piece, and is
//     scaled to (width, thickness, chord length), so a unit-sized template centred on its
//     origin becomes a slab whose top lies `height` above the path. On bends each piece
//     reaches past its joints just enough to close the gap on the outside of the bend.
//   Item:  {"template": "templates/saw.json", "at": 25, "offset": -1.5, "height": 0,
//           "rotation": [0, 90, 0], "scale": [1, 1, 1], "name": ..., "tag": ..., "active": ...,
//           "fields": {"Class": {...}}}
//     One copy at `at` world units along the path, `offset` units to the path's right (its
//     local +X there) and `height` units up, turned as the path is there and then by
//     `rotation` (Euler degrees in that frame). `fields` are set on the copy's root components
//     as for a template instance.
//
// Distances are local units along the path (world units for an unscaled root). Every fault is
// a LoadError naming the layout file, the entry ("items[3]", "strips[0]", "path") and the field
// ("at", "template"): unknown keys, wrong types, numbers beyond ±1e7, a distance below 0 or
// past the end of the path, a strip whose `to` is not past its `from` or that its `piece` would
// cut into more than 10,000 copies (20,000 for all strips together), more than 100 strips or
// 1,000 items, a path beyond the limits of SplineCurve::Check (1,000 points, coordinates within
// ±10,000), a template file that does not exist. Faults
// inside the expanded document (a bad field value) are reported by the template parser against
// the same file.
//
// Checks: once a layout has expanded, every check set with SetCheck is given what it placed
// (Layout below), so a layer that knows what the templates mean can refuse a
// layout that loads but cannot work, with the same kind of error, or log a warning about it.
//
// Threads: Expand touches no World; it may run on the loading thread. Checks run on the thread
// that expands.

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"

namespace df {

class SplineCurve;

class PathLayout {
 public:
  // One strip or item as the layout placed it. Distances and offsets in the path's units.
  struct Placement {
    std::string entry;         // "strips[0]", "items[3]"
    std::string templatePath;  // asset path of the placed template
    float at = 0.0f;           // items: distance along the path
    float from = 0.0f;         // strips: the stretch covered
    float to = 0.0f;
    float offset = 0.0f;       // to the path's right
    float height = 0.0f;
    float width = 0.0f;        // strips: across the path
    Vec3 scale{1, 1, 1};       // items
    Vec3 rotation{0, 0, 0};    // items: Euler degrees in the path's frame there
    Vec3 position{0, 0, 0};    // items: where the copy stands, in the layout's own frame
    Quat turn{1, 0, 0, 0};     // items: the copy's rotation in that frame
  };
  // What a check is given: the layout file, its document, its path and its placements in file
  // order. Lives only during the check.
  struct Layout {
    const std::string& file;
    const nlohmann::json& document;
    const SplineCurve& curve;
    std::vector<Placement> strips;
    std::vector<Placement> items;

    // Throws LoadError(file, entry, field, message).
    [[noreturn]] void Fail(const std::string& entry, const std::string& field,
                           const std::string& message) const;
    // Logs (information) the same line with "warning: " before the message; the load goes on.
    void Warn(const std::string& entry, const std::string& field,
              const std::string& message) const;
  };
  using Check = std::function<void(const Layout&)>;

  // Sets (or, with an empty check, removes) the check named `name`; setting one name again
  // replaces it, so a registration may run more than once. Call on the main thread before
  // loading; checks run in name order.
  static void SetCheck(const std::string& name, Check check);

  // The key that marks a template file as a path layout.
  static constexpr const char* kKey = "path";

  // The template document {"object": ...} that `document` describes. Throws LoadError naming
  // `fileName`.
  [[nodiscard]] static nlohmann::json Expand(const nlohmann::json& document,
                                             const std::string& fileName);

  // Makes template loads accept path layouts (RegisterTemplateFormat). Called by the service
  // registration at start-up.
  static void Register();
};

}  // namespace df
