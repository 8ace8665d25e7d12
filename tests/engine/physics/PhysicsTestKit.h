#pragma once
// A small physics scene for tests: a World, its Engine and a PhysicsWorld wired to it the way
// the app wires them, builders for the usual objects, and a component that records the contact
// events its object hears.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/EngineHost.h"

namespace df::test {

// Records "TriggerEnter Gate", "CollisionExit Ground", ... (kind, then the other object's name).
// The optional callbacks run inside the hook, for tests that act during dispatch.
class ContactLog : public Component {
 public:
  struct Entry {
    std::string kind;
    std::string other;
    Collision collision;  // pointers are stale after the call; only the values are read
  };
  std::vector<Entry> entries;
  std::function<void(Collider&)> onTriggerEnter;
  std::function<void(Collision&)> onCollisionEnter;

  [[nodiscard]] int Count(std::string_view kind, std::string_view other = {}) const {
    int n = 0;
    for (const auto& e : entries) n += e.kind == kind && (other.empty() || e.other == other);
    return n;
  }
  [[nodiscard]] std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(e.kind + " " + e.other);
    return out;
  }

  void OnTriggerEnter(Collider& other) override {
    entries.push_back({"TriggerEnter", other.gameObject().name, {}});
    if (onTriggerEnter) onTriggerEnter(other);
  }
  void OnTriggerExit(Collider& other) override {
    entries.push_back({"TriggerExit", other.gameObject().name, {}});
  }
  void OnCollisionEnter(Collision& c) override {
    entries.push_back({"CollisionEnter", c.gameObject->name, c});
    if (onCollisionEnter) onCollisionEnter(c);
  }
  void OnCollisionExit(Collision& c) override {
    entries.push_back({"CollisionExit", c.gameObject->name, c});
  }
};

// Runs `fn` in each FixedUpdate, the way game code drives bodies.
class EachStep : public Component {
 public:
  std::function<void(EachStep&)> fn;
  void FixedUpdate() override {
    if (fn) fn(*this);
  }
};

class PhysicsTest : public ::testing::Test, protected df::test::EngineHost {
 protected:
  PhysicsTest() { Log::SetStderrLevel(LogLevel::Error); }

  // Frames of exactly one physics step each.
  void Steps(int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame(Time::kFixedStep);
  }

  GameObject* Object(const std::string& name, Vec3 position, Transform* parent = nullptr) {
    GameObject* go = world.CreateObject(name, parent);
    go->transform().SetPosition(position);
    return go;
  }

  // A static box whose top face is at `top`, centred on (x, z).
  GameObject* Ground(const std::string& name = "Ground", float top = 0.0f, Vec3 size = {20, 1, 20},
                     float x = 0.0f, float z = 0.0f) {
    GameObject* go = Object(name, {x, top - size.y / 2, z});
    go->AddComponent<BoxCollider>()->SetSize(size);
    return go;
  }

  GameObject* Trigger(const std::string& name, Vec3 position, Vec3 size) {
    GameObject* go = Object(name, position);
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetIsTrigger(true);
    return go;
  }

  // A dynamic body with an upright capsule (radius 0.5, height 2): it rests with its origin 1
  // above the ground.
  GameObject* Dude(const std::string& name, Vec3 position, Transform* parent = nullptr) {
    GameObject* go = Object(name, position, parent);
    go->AddComponent<Rigidbody>();
    go->AddComponent<CapsuleCollider>();
    return go;
  }

  GameObject* Ball(const std::string& name, Vec3 position, float radius = 0.5f) {
    GameObject* go = Object(name, position);
    go->AddComponent<Rigidbody>();
    go->AddComponent<SphereCollider>()->SetRadius(radius);
    return go;
  }

  static ContactLog* Listen(GameObject* go) {
    if (auto* log = go->GetComponent<ContactLog>()) return log;
    return go->AddComponent<ContactLog>();
  }
};

}  // namespace df::test
