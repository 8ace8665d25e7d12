#pragma once
// The level of the day: one generated level per calendar day (UTC), the same for every player
// on every platform, made from the date alone. Days are whole numbers yyyymmdd (20270104).
//
// The day's difficulty follows the week: easiest on Mondays, hardest on Sundays. The day's
// best result and the days played in a row are kept in the store by LevelManager.
// Threads: any (Today reads the system clock).

#include <cstdint>
#include <string>
#include <string_view>

namespace df::game {

class DailyLevel {
 public:
  // "2027-01-04" -> 20270104; 0 for anything that is not a date from 2000-01-01 to 9999-12-31.
  [[nodiscard]] static int ParseDate(std::string_view text);
  // 20270104 -> "2027-01-04".
  [[nodiscard]] static std::string FormatDate(int day);
  // Today's date in UTC.
  [[nodiscard]] static int Today();
  // Days since 1970-01-01 (a proleptic Gregorian count), so two days' distance is a subtraction.
  [[nodiscard]] static int DayNumber(int day);
  // What makes the day's level.
  [[nodiscard]] static std::uint32_t Seed(int day);
  [[nodiscard]] static int Difficulty(int day);  // per mille
  // The level file's text of the day.
  [[nodiscard]] static std::string Generate(int day);
};

}  // namespace df::game
