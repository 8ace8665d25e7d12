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
// cut into more than 10,000 copies, a template file that does not exist. Faults
// inside the expanded document (a bad field value) are reported by the template parser against
// the same file.
//
// Threads: Expand touches no World; it may run on the loading thread.

#include <string>

#include <nlohmann/json.hpp>

namespace df {

class PathLayout {
 public:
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
