// Links every library of the browser build's dependency prefix and uses each one for real:
// a falling body in a Bullet world, an SQLite database in memory and one in a file (the store's
// journal mode included), an image through stb, JSON and vector maths. Built and run under node by
// tools/web-deps; prints "deps ok" and exits 0 only when every part behaved.
#include <btBulletDynamicsCommon.h>
#include <sqlite3.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <cmath>
#include <cstdio>
#include <glm/glm.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

int failures = 0;

void Check(bool ok, const std::string& what) {
  if (!ok) {
    std::printf("FAIL: %s\n", what.c_str());
    ++failures;
  }
}

void CheckBullet() {
  Check(sizeof(btScalar) == sizeof(float), "Bullet is built in single precision");
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
  world.setGravity(btVector3(0, -10, 0));

  btStaticPlaneShape groundShape(btVector3(0, 1, 0), 0);
  btRigidBody ground(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &groundShape));
  world.addRigidBody(&ground);

  btSphereShape ballShape(0.5f);
  btVector3 inertia;
  ballShape.calculateLocalInertia(1, inertia);
  btTransform start;
  start.setIdentity();
  start.setOrigin(btVector3(0, 5, 0));
  btDefaultMotionState motion(start);
  btRigidBody ball(btRigidBody::btRigidBodyConstructionInfo(1, &motion, &ballShape, inertia));
  world.addRigidBody(&ball);

  for (int i = 0; i < 240; ++i) world.stepSimulation(1.0f / 60, 1, 1.0f / 60);
  const float y = ball.getCenterOfMassPosition().y();
  Check(std::fabs(y - 0.5f) < 0.05f, "the ball comes to rest on the ground (y=" + std::to_string(y) + ")");
  world.removeRigidBody(&ball);
  world.removeRigidBody(&ground);
}

// Runs one statement and returns the first column of its first row (or "" / an error mark).
std::string Query(sqlite3* db, const char* sql) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
    return std::string("error: ") + sqlite3_errmsg(db);
  }
  std::string result;
  const int rc = sqlite3_step(st);
  if (rc == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(st, 0);
    result = text ? reinterpret_cast<const char*>(text) : "";
  } else if (rc != SQLITE_DONE) {
    result = std::string("error: ") + sqlite3_errmsg(db);
  }
  sqlite3_finalize(st);
  return result;
}

void CheckSqlite(const char* path, const char* journal) {
  const std::string where = std::string("sqlite ") + path + " ";
  sqlite3* db = nullptr;
  Check(sqlite3_open(path, &db) == SQLITE_OK, where + "opens");
  if (journal) {
    const std::string mode = Query(db, (std::string("PRAGMA journal_mode=") + journal).c_str());
    Check(mode == journal, where + "journal mode " + journal + " (got '" + mode + "')");
  }
  Query(db, "CREATE TABLE kv(k TEXT PRIMARY KEY, v TEXT)");
  Query(db, "BEGIN");
  Query(db, "INSERT INTO kv VALUES('level','3')");
  Query(db, "INSERT OR REPLACE INTO kv VALUES('level','4')");
  Query(db, "COMMIT");
  const std::string v = Query(db, "SELECT v FROM kv WHERE k='level'");
  Check(v == "4", where + "reads back what it wrote (got '" + v + "')");
  sqlite3_close(db);
}

void CheckStb() {
  // A 2x2 picture through the PNG writer and reader.
  const unsigned char pixels[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
  std::vector<unsigned char> png;
  auto sink = [](void* ctx, void* data, int size) {
    auto* bytes = static_cast<unsigned char*>(data);
    static_cast<std::vector<unsigned char>*>(ctx)->insert(
        static_cast<std::vector<unsigned char>*>(ctx)->end(), bytes, bytes + size);
  };
  Check(stbi_write_png_to_func(sink, &png, 2, 2, 3, pixels, 6) != 0, "stb writes a PNG");
  int w = 0, h = 0, n = 0;
  std::unique_ptr<unsigned char, void (*)(void*)> back(
      stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &n, 3), stbi_image_free);
  Check(back && w == 2 && h == 2 && back.get()[3] == 0 && back.get()[4] == 255,
        "stb reads the PNG back");
}

}  // namespace

int main() {
  CheckBullet();
  CheckSqlite(":memory:", nullptr);
  CheckSqlite("/tmp/deps_check_wal.db", "wal");
  CheckSqlite("/tmp/deps_check_delete.db", "delete");
  CheckStb();
  const auto j = nlohmann::json::parse(R"({"v": [3, 4]})");
  Check(glm::length(glm::vec2(j["v"][0].get<float>(), j["v"][1].get<float>())) == 5.0f,
        "json and glm");
  if (failures == 0) std::printf("deps ok\n");
  return failures == 0 ? 0 : 1;
}
