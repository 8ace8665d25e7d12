#pragma once
// What part of space a camera's picture can show: the test the renderer uses to skip drawing
// objects that lie wholly outside the picture.
//
// The test takes a box in an object's own coordinates (a mesh's bounds) together with the
// matrix from those coordinates to clip space (projection × view × model), so the box is
// tested as the object holds it: moved, turned, scaled (also unevenly, mirrored or squashed
// flat). It is conservative: a box that reaches into the picture always passes; one that lies
// wholly outside passes only near a corner of the view, where it crosses no single side's
// plane (drawing it then costs time but changes no pixel).

#include "engine/core/Math.h"

namespace df {

// Whether any part of the box from `boundsMin` to `boundsMax` (local coordinates) may lie inside
// the view volume of OpenGL clip space (-w <= x, y, z <= w) under `localToClip`. False only when
// the whole box is outside one of the six sides: left, right, bottom, top, nearer than the
// near plane or beyond the far one.
[[nodiscard]] bool BoxMayBeInView(const Mat4& localToClip, Vec3 boundsMin, Vec3 boundsMax) noexcept;

}  // namespace df
