#pragma once
// Registration of the physics components with the component registry, so that scenes and
// templates can give objects bodies and colliders:
//
//   {"class": "Rigidbody", "fields": {"mass": 2, "useGravity": false, "freezeRotation": true}}
//   {"class": "BoxCollider", "fields": {"center": [0, 0.5, 0], "size": [1, 1, 1],
//                                       "isTrigger": true}}
//
// Rigidbody: mass, drag, angularDrag, useGravity, isKinematic, freezeRotation,
//   freezeRotationX/Y/Z, freezePositionX/Y/Z.
// BoxCollider: center, size, isTrigger. SphereCollider: center, radius, isTrigger.
// CapsuleCollider: center, radius, height, direction (0 = X, 1 = Y, 2 = Z), isTrigger.

namespace df {

// Call once at start-up, on the main thread, before loading scenes.
void RegisterPhysicsComponents();

}  // namespace df
