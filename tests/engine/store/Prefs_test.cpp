// The game's access point: calls go to the installed store, or to an in-memory one.

#include "engine/store/Prefs.h"

#include <gtest/gtest.h>

#include "tests/engine/store/TempDir.h"

namespace df {
namespace {

TEST(Prefs, WorksWithNoStoreInstalled) {
  Prefs::Use(nullptr);
  EXPECT_FALSE(Prefs::Current().isPersistent());
  EXPECT_EQ(Prefs::GetInt("PrefsTest.Absent", 9), 9);
  Prefs::SetInt("PrefsTest.Level", 4);
  EXPECT_TRUE(Prefs::HasKey("PrefsTest.Level"));
  EXPECT_EQ(Prefs::GetInt("PrefsTest.Level", 1), 4);
  Prefs::DeleteKey("PrefsTest.Level");
  EXPECT_EQ(Prefs::GetInt("PrefsTest.Level", 1), 1);
}

TEST(Prefs, GoesToTheInstalledStoreUntilUninstalled) {
  test::TempDir dir;
  const auto file = dir / "prefs.db";
  Prefs::Use(nullptr);
  Prefs::SetInt("Coin", 111);  // in the fallback store, not the file
  {
    auto store = Store::Open(file);
    Prefs::Use(store.get());
    EXPECT_FALSE(Prefs::HasKey("Coin"));
    Prefs::SetInt("Coin", 7);
    Prefs::SetInt("Level", 2);
    EXPECT_EQ(store->GetInt("Coin"), 7);
    Prefs::DeleteAll();
    EXPECT_TRUE(store->All().empty());
    Prefs::SetInt("Level", 3);
    Prefs::Use(nullptr);
  }
  EXPECT_EQ(Prefs::GetInt("Coin"), 111);
  EXPECT_FALSE(Prefs::HasKey("Level"));

  auto reopened = Store::Open(file);
  EXPECT_EQ(reopened->All(), (std::map<std::string, std::int32_t>{{"Level", 3}}));
}

}  // namespace
}  // namespace df
