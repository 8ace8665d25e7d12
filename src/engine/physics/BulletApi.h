#pragma once
// Bullet's headers, for the physics module's own sources (game code never includes Bullet).
// Bullet's headers include each other relative to Bullet's include folder, so that folder must
// be on the include path of df_physics itself, not only of the targets that link it.

#if !__has_include(<btBulletDynamicsCommon.h>)
#error "df_physics needs Bullet's include folder (BULLET_INCLUDE_DIRS, /usr/include/bullet) on its own include path: add it to df_physics as PUBLIC or PRIVATE, not only INTERFACE"
#endif

// Bullet's inline box code trips GCC's flow analysis wherever its virtual functions get
// emitted (our padded shapes emit them); the warning is about Bullet's code, not ours.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
