#include "engine/services/ServiceRegistration.h"

#include "engine/scene/FieldCodecs.h"
#include "engine/scene/Registry.h"
#include "engine/services/DollyCart.h"
#include "engine/services/PathFile.h"
#include "engine/services/PathLayout.h"
#include "engine/services/PathPoints.h"
#include "engine/services/SplinePath.h"

namespace df {

void RegisterServiceComponents() {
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
}

}  // namespace df
