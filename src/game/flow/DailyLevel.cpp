/*
 * Turns a calendar day into a level request and the level's text. A day travels as one yyyymmdd
 * number: ParseDate and Today produce it, and Seed, Difficulty and FormatDate each derive one part
 * of the request from it. DayNumber turns it into a running count, which Difficulty needs for the
 * weekday. Nothing is stored, so equal days give equal requests.
 */
#include "game/flow/DailyLevel.h"

#include <chrono>

#include "game/flow/LevelGenerator.h"

namespace df::game {

int DailyLevel::ParseDate(std::string_view s) {
  // The length is tested first, which makes the indexes 4 and 7 valid.
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') return 0;
  int parts[3] = {0, 0, 0};
  const std::size_t from[3] = {0, 5, 8}, len[3] = {4, 2, 2};
  for (int i = 0; i < 3; ++i) {
    for (std::size_t k = from[i]; k < from[i] + len[i]; ++k) {
      if (s[k] < '0' || s[k] > '9') return 0;
      parts[i] = parts[i] * 10 + (s[k] - '0');
    }
  }
  const int y = parts[0], m = parts[1], d = parts[2];
  if (y < 2000 || m < 1 || m > 12 || d < 1) return 0;
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  // February gains a day in leap years: 2028-02-29 passes, 2027-02-29 gives 0.
  if (d > kDays[m - 1] + (m == 2 && leap ? 1 : 0)) return 0;
  return y * 10000 + m * 100 + d;
}

std::string DailyLevel::FormatDate(int day) {
  auto two = [](int v) { return std::string(1, static_cast<char>('0' + v / 10)) + static_cast<char>('0' + v % 10); };
  return std::to_string(day / 10000) + "-" + two(day / 100 % 100) + "-" + two(day % 100);
}

int DailyLevel::Today() {
  using namespace std::chrono;
  const long long seconds = duration_cast<std::chrono::seconds>(system_clock::now().time_since_epoch()).count();
  // Division truncates toward zero, so times before 1970 are shifted first to round down: -1
  // second is day -1, not 0. Adding 719468 counts from 0000-03-01.
  long long z = (seconds >= 0 ? seconds : seconds - 86399) / 86400 + 719468;
  // Civil from days: the inverse of DayNumber.
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  const long long d = doy - (153 * mp + 2) / 5 + 1;
  // Months count from March, which puts the leap day at the year's end; 10 and 11 are January and
  // February of the next civil year.
  const long long m = mp < 10 ? mp + 3 : mp - 9;
  const long long y = yoe + era * 400 + (m <= 2 ? 1 : 0);
  return static_cast<int>(y * 10000 + m * 100 + d);
}

int DailyLevel::DayNumber(int day) {
  // Days from civil (the proleptic Gregorian calendar), in whole numbers only.
  int y = day / 10000;
  const int m = day / 100 % 100, d = day % 100;
  y -= m <= 2 ? 1 : 0;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  // For 20270104 the year becomes 2026, so era is 5, yoe 26, doy 306 + 3 = 309 and doe 9805,
  // giving day 20822.
  const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

std::uint32_t DailyLevel::Seed(int day) {
  // A mix of the date's digits, so neighbouring days give unrelated levels.
  std::uint64_t z = static_cast<std::uint64_t>(day) * 0x9E3779B97F4A7C15ull + 0xDA11;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<std::uint32_t>((z ^ (z >> 31)) & 0xFFFFFFFFu);
}

int DailyLevel::Difficulty(int day) {
  // 1970-01-01 was a Thursday: Monday is 0, Sunday 6.
  const int weekday = ((DayNumber(day) + 3) % 7 + 7) % 7;
  // Monday gives 250 and Sunday 850. 20270104 is day 20822, and 20825 % 7 is 0, a Monday.
  return 250 + 100 * weekday;
}

std::string DailyLevel::Generate(int day) {
  LevelRequest request;  // as GeneratedLevels::Daily asks for it
  request.seed = Seed(day);
  request.difficulty = Difficulty(day);
  request.name = "Daily_" + FormatDate(day);
  return LevelGenerator::Generate(request);
}

}  // namespace df::game
