/*
 * Binds the names that scenes use to the render component types and their member pointers, one
 * Registry chain per class. A field's codec follows from its member's type, which is why
 * RenderCodecs.h is included for the mesh and material fields.
 */
#include "engine/render/RenderRegistration.h"

#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/FollowCamera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/FaceCamera.h"
#include "engine/render/RenderCodecs.h"
#include "engine/render/SeeThrough.h"
#include "engine/render/SightTarget.h"
#include "engine/scene/FieldCodecs.h"
#include "engine/scene/Registry.h"

namespace df {

// Only this file registers FollowCamera, so the names need to be seen only here.
template <>
inline const EnumNames EnumNamesOf<FollowCamera::OffsetSpace> = {{"World", 0}, {"TargetYaw", 1}};

void RegisterRenderComponents() {
  Registry::Class<Camera>("Camera")
      .Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane);
  // offsetSpace is written by name, so the EnumNamesOf specialisation above has to come before
  // this use.
  Registry::Class<FollowCamera>("FollowCamera")
      .Field("follow", &FollowCamera::follow)
      .Field("lookAt", &FollowCamera::lookAt)
      .Field("offset", &FollowCamera::offset)
      .Field("offsetSpace", &FollowCamera::offsetSpace)
      .Field("damping", &FollowCamera::damping)
      .Field("priority", &FollowCamera::priority);
  // Last in every phase, so its LateUpdate sees where everything else moved this frame.
  Registry::Class<CameraBrain>("CameraBrain").Order(kCameraBrainOrder);
  // "material" binds the private shared_, which MeshRenderer's friend declaration allows.
  Registry::Class<MeshRenderer>("MeshRenderer")
      .Field("mesh", &MeshRenderer::mesh)
      .Field("material", &MeshRenderer::shared_)
      .Field("castsShadow", &MeshRenderer::castsShadow);
  Registry::Class<FaceCamera>("FaceCamera").Order(kFaceCameraOrder);
  // Points are in the object's own space; SeeThrough turns them into world positions with its
  // matrix.
  Registry::Class<SightTarget>("SightTarget").Field("points", &SightTarget::points);
  // SeeThrough::Start passes this same order constant to World::SetLateWaker, so the two must
  // change together.
  Registry::Class<SeeThrough>("SeeThrough")
      .Order(kSeeThroughOrder)
      .Field("alpha", &SeeThrough::alpha)
      .Field("fadeSeconds", &SeeThrough::fadeSeconds)
      .Field("reach", &SeeThrough::reach)
      .Field("foreground", &SeeThrough::foreground);
}

}  // namespace df
