// The driver's configuration key, as a test writes and inspects it directly.
#pragma once

#include <glasses/driver_link.h>
#include <glasses/stereo_config.h>

#include <filesystem>
#include <string>

namespace glasses_test {

class ConfigKey {
 public:
  explicit ConfigKey(std::string path = glasses::kVireoConfigKey) : path_(std::move(path)) {}

  const std::string& Path() const { return path_; }
  bool Exists() const;
  void Remove() const;  // with all its values

  // Writes every value the link reads.
  void WriteAll(const StereoConfig& info, const std::string& model, const std::string& video) const;
  void WriteInteger(const std::string& name, int value) const;
  void WriteString(const std::string& name, const std::string& value) const;
  void DeleteValue(const std::string& name) const;
  int ReadInteger(const std::string& name) const;

  // The file that holds the key's values.
  std::filesystem::path ValueFile() const;

 private:
  std::string path_;
};

// A configuration with a value in every field, none of them a default.
StereoConfig SampleConfig();

}  // namespace glasses_test
