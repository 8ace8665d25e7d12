/*
 * Binds the class and field names that scene files use to the service components and their
 * members, and makes template loads accept path layouts. The strings are part of the file format:
 * a member can be renamed freely, but changing its string breaks files that use it.
 */
#include "engine/services/ServiceRegistration.h"

#include "engine/scene/FieldCodecs.h"
#include "engine/scene/Registry.h"
#include "engine/services/CurveSculptModifier.h"
#include "engine/services/DollyCart.h"
#include "engine/services/MeshDeformer.h"
#include "engine/services/PathFile.h"
#include "engine/services/PathLayout.h"
#include "engine/services/PathPoints.h"
#include "engine/services/SplinePath.h"

namespace df {

void RegisterServiceComponents() {
  // PathLayout::Expand writes a "SplinePath" component with "points", "closed" and "up", so these
  // names must stay in step with it. "file" is read through the PathFile codec while the scene is
  // parsed.
  Registry::Class<SplinePath>("SplinePath")
      .Field("points", &SplinePath::points)
      .Field("closed", &SplinePath::closed)
      .Field("up", &SplinePath::up)
      .Field("file", &SplinePath::file);
  Registry::Class<DollyCart>("DollyCart")
      .Field("path", &DollyCart::path)
      .Field("speed", &DollyCart::speed)
      .Field("position", &DollyCart::position);
  PathLayout::Register();
  Registry::Class<MeshDeformer>("MeshDeformer");
  using Sculpt = CurveSculptModifier;
  Registry::Class<Sculpt>("CurveSculptModifier")
      .Field("xOffsetAxis", &Sculpt::xOffsetAxis)
      .Field("yOffsetAxis", &Sculpt::yOffsetAxis)
      .Field("zOffsetAxis", &Sculpt::zOffsetAxis)
      .Field("xOffsetCurve", &Sculpt::xOffsetCurve)
      .Field("yOffsetCurve", &Sculpt::yOffsetCurve)
      .Field("zOffsetCurve", &Sculpt::zOffsetCurve)
      .Field("xOffsetAmount", &Sculpt::xOffsetAmount)
      .Field("yOffsetAmount", &Sculpt::yOffsetAmount)
      .Field("zOffsetAmount", &Sculpt::zOffsetAmount)
      .Field("sculptFromCentre", &Sculpt::sculptFromCentre);
}

}  // namespace df
