// Dates given by a user on the command line: the forms taken, and days no calendar has refused
// instead of moved into the next month.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "reports/log_dates.h"
#include "log_fixture.h"

namespace mura {
namespace {

TEST(IsoDates, TakeTheDocumentedFormsAndRefuseImpossibleDays) {
  testing::useUtc();
  const std::int64_t march1 = 1709251200;  // 2024-03-01T00:00:00Z
  struct Case {
    const char* text;
    std::optional<std::int64_t> time;
  };
  const Case cases[] = {
      {"2024-03-01", march1},
      {"2024-03-01T08:00", march1 + 8 * 3600},
      {"2024-03-01 08:00:30", march1 + 8 * 3600 + 30},
      {"2024-03-01T08:00+01:00", march1 + 7 * 3600},
      {"2024-03-01T08:00-0500", march1 + 13 * 3600},
      {"2024-03-01Z", march1},
      {"2024-02-29", march1 - 86400},  // a leap day
      {"2000-02-29", 951782400},
      {"2024-02-30", std::nullopt},
      {"2023-02-29", std::nullopt},
      {"1900-02-29", std::nullopt},
      {"2024-04-31", std::nullopt},
      {"2024-13-01", std::nullopt},
      {"2024-03-01T24:00", std::nullopt},
      {"2024-3-1", std::nullopt},
      {"yesterday", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parseIsoDate(c.text), c.time) << c.text;
}

}  // namespace
}  // namespace mura
