// The DUOPANEL_* settings: one snapshot of the environment, parsed on demand.
#include <win32/settings.h>

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <vector>

// Looks up DUOPANEL_* variables in a copy of the environment, taken at the first lookup, and
// converts their text to the type asked for. The typed getters go through String, which locks,
// copies the value out and unlocks, so parsing runs without the lock. An absent name gives the
// fallback silently; text that does not parse gives it too, with one line on stderr per name.
// Later changes to the environment are seen only after Reload.
extern char** environ;

namespace win32::settings {
namespace {

constexpr std::string_view kPrefix = "DUOPANEL_";

struct Snapshot {
  std::mutex mutex;
  bool taken = false;
  std::map<std::string, std::string, std::less<>> values;
  std::set<std::string, std::less<>> reported;  // names whose bad value was already reported

  // The caller holds the mutex; locking it here again would deadlock, as std::mutex is not
  // recursive.
  void TakeLocked() {
    values.clear();
    reported.clear();
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
      const std::string_view text(*entry);
      const std::size_t equals = text.find('=');
      // The prefix stays part of the key, so lookups pass the full name, such as "DUOPANEL_DEBUG".
      if (equals == std::string_view::npos || !text.starts_with(kPrefix)) continue;
      // Splits at the first '=', so a value may contain more of them. If a name occurs twice,
      // emplace keeps the first.
      values.emplace(std::string(text.substr(0, equals)), std::string(text.substr(equals + 1)));
    }
    taken = true;
  }
};

Snapshot& TheSnapshot() {
  static Snapshot* snapshot = new Snapshot;  // never destroyed: usable during exit
  return *snapshot;
}

void ReportBadValue(std::string_view name, const std::string& value, const char* expected) {
  Snapshot& snapshot = TheSnapshot();
  {
    std::lock_guard lock(snapshot.mutex);
    // The insertion fails when the name is already there, which keeps a setting that is read often
    // from repeating its message. Reload empties the set, so a value that is still bad is reported
    // again.
    if (!snapshot.reported.emplace(name).second) return;
  }
  std::fprintf(stderr, "duopanel: %.*s=\"%s\" is not %s; using the default\n", static_cast<int>(name.size()),
               name.data(), value.c_str(), expected);
}

std::optional<int> ParseInt(std::string_view text) {
  // from_chars takes a minus but no plus, so the plus is removed by hand. Without this check "+-5"
  // would lose its plus and read as -5.
  if (text.starts_with("+-")) return std::nullopt;
  if (text.starts_with('+')) text.remove_prefix(1);
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used up: "12px" stops at 'p' and is refused, as is a number that does
  // not fit an int.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// "1280x1024x32" into its positive numbers; nothing unless there are exactly
// `count` of them.
std::optional<std::vector<int>> ParseDimensions(std::string_view text, std::size_t count) {
  std::vector<int> numbers;
  while (true) {
    const std::size_t cross = text.find_first_of("xX");
    const std::string_view part = text.substr(0, cross);
    // ParseInt would accept a sign, so the first character must be a digit. The empty part left by
    // "1280x" or "x1024" is refused here too.
    if (part.empty() || !std::isdigit(static_cast<unsigned char>(part.front()))) return std::nullopt;
    const auto number = ParseInt(part);
    if (!number || *number <= 0) return std::nullopt;
    numbers.push_back(*number);
    if (cross == std::string_view::npos) break;
    text.remove_prefix(cross + 1);
  }
  if (numbers.size() != count) return std::nullopt;
  return numbers;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

std::optional<std::string> String(std::string_view name) {
  Snapshot& snapshot = TheSnapshot();
  std::lock_guard lock(snapshot.mutex);
  if (!snapshot.taken) snapshot.TakeLocked();
  // The std::less<> comparator lets the map be searched with a string_view without building a
  // string.
  const auto it = snapshot.values.find(name);
  if (it == snapshot.values.end()) return std::nullopt;
  return it->second;
}

std::string String(std::string_view name, std::string_view fallback) {
  return String(name).value_or(std::string(fallback));
}

int Int(std::string_view name, int fallback) {
  const auto text = String(name);
  if (!text) return fallback;
  if (const auto value = ParseInt(*text)) return *value;
  ReportBadValue(name, *text, "a whole number");
  return fallback;
}

bool Bool(std::string_view name, bool fallback) {
  const auto text = String(name);
  if (!text) return fallback;
  // Letter case does not matter, so "Yes" and "ON" count. An empty value matches neither list and
  // is reported as bad.
  for (const char* yes : {"1", "true", "yes", "on"})
    if (EqualsIgnoringCase(*text, yes)) return true;
  for (const char* no : {"0", "false", "no", "off"})
    if (EqualsIgnoringCase(*text, no)) return false;
  ReportBadValue(name, *text, "1 or 0");
  return fallback;
}

Extent Size(std::string_view name, Extent fallback) {
  const auto text = String(name);
  if (!text) return fallback;
  if (const auto numbers = ParseDimensions(*text, 2)) return {(*numbers)[0], (*numbers)[1]};
  ReportBadValue(name, *text, "WIDTHxHEIGHT");
  return fallback;
}

ExtentAndDepth SizeAndDepth(std::string_view name, ExtentAndDepth fallback) {
  const auto text = String(name);
  if (!text) return fallback;
  if (const auto numbers = ParseDimensions(*text, 3)) return {(*numbers)[0], (*numbers)[1], (*numbers)[2]};
  ReportBadValue(name, *text, "WIDTHxHEIGHTxDEPTH");
  return fallback;
}

void Reload() {
  Snapshot& snapshot = TheSnapshot();
  std::lock_guard lock(snapshot.mutex);
  snapshot.TakeLocked();
}

}  // namespace win32::settings
