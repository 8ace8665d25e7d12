#pragma once
// Registers the render components with the component registry, so scenes can use them:
//   Camera        fieldOfView, nearClipPlane, farClipPlane
//   FollowCamera  follow, lookAt, offset, offsetSpace ("World" / "TargetYaw"), damping, priority
//   CameraBrain   (no fields)
//   MeshRenderer  mesh, material (see RenderCodecs.h); "enabled" is the component's own flag
// Call once at start-up, on the main thread, before the first scene is loaded.

namespace df {

void RegisterRenderComponents();

}  // namespace df
