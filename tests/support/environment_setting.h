#pragma once
#include <cstdlib>
#include <string>

// One environment variable set (or, with nullptr, unset) for the life of
// the object, and put back as it was afterwards.
class EnvironmentSetting {
 public:
  EnvironmentSetting(const char* name, const char* value) : mName(name) {
    if (const char* old = std::getenv(name)) {
      mOld = old;
      mHadOld = true;
    }
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  EnvironmentSetting(const char* name, const std::string& value) : EnvironmentSetting(name, value.c_str()) {}
  ~EnvironmentSetting() {
    if (mHadOld) {
      ::setenv(mName, mOld.c_str(), 1);
    } else {
      ::unsetenv(mName);
    }
  }
  EnvironmentSetting(const EnvironmentSetting&) = delete;
  EnvironmentSetting& operator=(const EnvironmentSetting&) = delete;

 private:
  const char* mName;
  std::string mOld;
  bool mHadOld = false;
};
