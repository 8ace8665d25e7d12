# Bullet, SQLite and simdjson built into the desktop program from the sources tools/native-deps
# readied in DF_DEPS_DIR (Debian's own versions). Every function in its own section, so that
# linking keeps only what the game uses; the shared libraries are mapped whole. Defines what
# the system's libraries would: BULLET_INCLUDE_DIRS, BULLET_LIBRARIES, SQLite::SQLite3 and
# (where the folder has it: one readied before it was added has not) simdjson::simdjson.
file(GLOB df_bullet_src LIST_DIRECTORIES true "${DF_DEPS_DIR}/src/bullet-*/src")
list(LENGTH df_bullet_src df_bullet_count)
if(NOT df_bullet_count EQUAL 1 OR NOT EXISTS "${DF_DEPS_DIR}/sqlite/sqlite3.c")
  message(FATAL_ERROR "DF_DEPS_DIR (${DF_DEPS_DIR}) must be the folder tools/native-deps readied "
    "(src/bullet-*/src and sqlite/sqlite3.c)")
endif()

# Not our code: its warnings are not ours to mend, and a sanitized build checks our code only.
# (These targets are made before the project's own compile options are set.)
set(df_dep_options -w -fno-sanitize=all -ffunction-sections -fdata-sections)

set(BULLET_LIBRARIES)
foreach(lib BulletDynamics BulletCollision LinearMath)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${df_bullet_src}/${lib}/*.cpp")
  # Parts of Bullet the game never uses (concave meshes, articulated bodies, vehicles and
  # characters, other solvers, joints, the multithreaded world, the simple world) are not
  # compiled at all: they would only be dropped at link time.
  list(FILTER srcs EXCLUDE REGEX "/(Gimpact|Featherstone|MLCPSolvers|Vehicle|Character)/")
  # (btConeTwistConstraint.cpp and btGeneric6DofConstraint.cpp stay: the world's debug drawing
  # of joints, a virtual function the linker must keep, calls one function of each.)
  list(FILTER srcs EXCLUDE REGEX
       "/bt(Generic6DofSpring2?|Hinge2?|Slider|Universal|Fixed|Gear)Constraint\\.cpp$")
  list(FILTER srcs EXCLUDE REGEX
       "/bt(NNCGConstraintSolver|SimpleDynamicsWorld|DiscreteDynamicsWorldMt|SimulationIslandManagerMt|SequentialImpulseConstraintSolverMt|BatchedConstraints|CollisionDispatcherMt)\\.cpp$")
  add_library(df_${lib} STATIC ${srcs})
  target_include_directories(df_${lib} SYSTEM PUBLIC "${df_bullet_src}")
  target_compile_options(df_${lib} PRIVATE ${df_dep_options})
  list(APPEND BULLET_LIBRARIES df_${lib})
endforeach()
target_link_libraries(df_BulletDynamics PUBLIC df_BulletCollision)
target_link_libraries(df_BulletCollision PUBLIC df_LinearMath)
set(BULLET_INCLUDE_DIRS "${df_bullet_src}")

# The store's few statements on a few rows run seldom: SQLite is built for size.
enable_language(C)
add_library(df_sqlite3 STATIC "${DF_DEPS_DIR}/sqlite/sqlite3.c")
target_include_directories(df_sqlite3 SYSTEM PUBLIC "${DF_DEPS_DIR}/sqlite")
# The system facts SQLite's configure finds on Debian, and the options of Debian's own build
# that change how the store behaves. Without HAVE_USLEEP every wait for a lock (the busy
# timeout, a reader waiting on another's log) sleeps whole seconds.
target_compile_definitions(df_sqlite3 PRIVATE SQLITE_OMIT_LOAD_EXTENSION
  HAVE_USLEEP=1 HAVE_FDATASYNC=1 HAVE_GMTIME_R=1 HAVE_LOCALTIME_R=1 HAVE_ISNAN=1
  HAVE_MALLOC_H=1 HAVE_MALLOC_USABLE_SIZE=1 HAVE_STRCHRNUL=1 HAVE_UTIME=1
  HAVE_PREAD=1 HAVE_PREAD64=1 HAVE_PWRITE=1 HAVE_PWRITE64=1
  HAVE_STDINT_H=1 HAVE_INTTYPES_H=1 HAVE_UNISTD_H=1
  SQLITE_THREADSAFE=1 SQLITE_SECURE_DELETE SQLITE_USE_URI=1 SQLITE_MAX_SCHEMA_RETRY=25)
# The store's database is a few pages: its page cache takes them one by one as they are read
# rather than room for twenty at the first read.
target_compile_definitions(df_sqlite3 PRIVATE SQLITE_DEFAULT_PCACHE_INITSZ=0)
target_compile_options(df_sqlite3 PRIVATE ${df_dep_options} -Os -g0)
target_link_libraries(df_sqlite3 PUBLIC Threads::Threads m)
add_library(SQLite::SQLite3 ALIAS df_sqlite3)

# The fast JSON reader, as Debian builds it (threads on, optimised for speed).
if(EXISTS "${DF_DEPS_DIR}/simdjson/simdjson.cpp")
  add_library(df_simdjson STATIC "${DF_DEPS_DIR}/simdjson/simdjson.cpp")
  target_include_directories(df_simdjson SYSTEM PUBLIC "${DF_DEPS_DIR}/simdjson")
  target_compile_definitions(df_simdjson PUBLIC SIMDJSON_THREADS_ENABLED=1)
  target_compile_options(df_simdjson PRIVATE ${df_dep_options} -O3 -g0)
  target_link_libraries(df_simdjson PUBLIC Threads::Threads)
  add_library(simdjson::simdjson ALIAS df_simdjson)
  set(simdjson_FOUND TRUE)
endif()
