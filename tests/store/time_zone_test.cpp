/*
 * Checks how the TZ setting becomes a zone name and how ZoneScope changes the zone for a block
 * only. The environment belongs to the whole process, so the fixture saves TZ and TZDIR before a
 * test and puts them back afterwards. In between, setTz switches the zone for the cases.
 */
#include "store/time_zone.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "store/clock.h"
#include "support/temp_dir.h"

namespace mura::store {
namespace {

// TZ and TZDIR as they were before the test.
class TimeZone : public ::testing::Test {
 protected:
  // Copies the text, as a later setenv may invalidate getenv's pointer. An unset variable keeps an
  // empty optional, so TearDown unsets it instead of setting it to "".
  void SetUp() override {
    for (auto& [name, value] : saved_)
      if (const char* v = std::getenv(name)) value = v;
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
    ::tzset();
  }
  // Null unsets TZ, which is not the same as an empty value. tzset makes the C library take up the
  // change.
  static void setTz(const char* value) {
    value ? ::setenv("TZ", value, 1) : ::unsetenv("TZ");
    ::tzset();
  }

 private:
  std::pair<const char*, std::optional<std::string>> saved_[2] = {{"TZ", {}}, {"TZDIR", {}}};
};

TEST_F(TimeZone, TheRunsZoneIsNamedAsAnotherProcessWouldTakeIt) {
  testing::TempDir dir;
  const std::string folder = dir.makeDir("zoneinfo");
  dir.writeFile("zoneinfo/Asia/Tokyo", "TZif2 Tokyo");
  dir.writeFile("zoneinfo/Etc/UTC", "TZif2 UTC");
  dir.writeFile("zoneinfo/Broken", "not a zone file");
  dir.writeFile("copy", "TZif2 a copy of no zone");
  // The link leads into the TZDIR folder, so the rest of its target's path is the zone's name;
  // "copy" lies outside and has none.
  std::filesystem::create_symlink(folder + "/Asia/Tokyo", dir / "localtime");
  ::setenv("TZDIR", folder.c_str(), 1);
  const std::pair<std::string, std::string> cases[] = {
      {"Asia/Tokyo", "Asia/Tokyo"},
      {":Asia/Tokyo", "Asia/Tokyo"},
      {":" + folder + "/Asia/Tokyo", "Asia/Tokyo"},  // a zone file by its path
      {dir / "localtime", "Asia/Tokyo"},             // through a link the administrator made
      {"", "UTC"},
      {":", "UTC"},
      {"UTC", "UTC"},
      {"JST-9", "JST-9"},  // a rule needs no file
      {"<+0545>-5:45", "<+0545>-5:45"},
      {"EST5EDT,M3.2.0,M11.1.0", "EST5EDT,M3.2.0,M11.1.0"},
      {"Europe/Nowhere", ""},  // the C library would silently take UTC
      {"Asia", ""},            // a folder
      {"Broken", ""},
      {"Asia/../Asia/Tokyo", ""},
      {"JST-9\nzone x", ""},
      {dir / "copy", ""},  // no name another process could take
  };
  for (const auto& [tz, zone] : cases) {
    SCOPED_TRACE(tz);
    setTz(tz.c_str());
    EXPECT_EQ(currentZone(), zone);
    // An empty name stands for no usable zone, and zoneKnown must refuse it too.
    EXPECT_EQ(zoneKnown(zone), !zone.empty());
  }
}

TEST_F(TimeZone, AScopePacksInTheZoneAndPutsTheRunsZoneBack) {
  const std::int64_t noon = 1709208000;  // 2024-02-29 12:00 UTC
  for (const char* before : {"UTC", static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(before ? before : "unset");
    setTz(before);
    const std::uint32_t outside = packTimestamp(noon);
    {
      ZoneScope tokyo("JST-9");
      EXPECT_EQ(toLocal(noon).hour, 21);
      // JST-9 is nine hours ahead of UTC, so 12:00 becomes 21:00 on the same day: only the hour
      // field, from bit 11 up, grows by 9.
      EXPECT_EQ(packTimestamp(noon), outside + (9u << 11));
    }
    EXPECT_EQ(packTimestamp(noon), outside);
    const char* after = std::getenv("TZ");
    // Optionals keep an unset TZ apart from an empty one; the scope must restore whichever it
    // found.
    EXPECT_EQ(after ? std::optional<std::string>(after) : std::nullopt,
              before ? std::optional<std::string>(before) : std::nullopt);
    {
      ZoneScope none("");
      EXPECT_EQ(packTimestamp(noon), outside);
    }
  }
}

}  // namespace
}  // namespace mura::store
