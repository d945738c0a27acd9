#pragma once
// Settings-file helpers shared by the tests of the settings record and the configuration
// program: the default VORPAK.INI as it lies on disk, and a search path pointed into a
// temporary drive for the life of a test.

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_drive.h"

// The default record as the configuration program saves it, built byte by byte.
inline std::string DefaultSettingsFileImage() {
    std::string bytes(278, '\0');
    bytes.replace(0, 2, "VP");
    bytes[2] = 6;
    bytes[4] = 25;
    bytes[8] = 1;  // mm-dd-yy
    bytes[10] = static_cast<char>(0xB0);
    const char colours[] = {0x1E, 0x1B, 0x70, ',', 0x1A, 0x18, 0x1F, 0x1F};
    bytes[24] = 1;  // brief eXecute headings
    bytes.replace(32, sizeof colours, colours, sizeof colours);
    bytes.replace(119, 5, "E.EXE");
    bytes[271] = 3;
    return bytes;
}

// VPK_HOME and PATH point at C:\home and C:\path of the drives, DPATH and XPATH are unset;
// the old values come back when the object goes.
class SettingsSearchPath {
  public:
    explicit SettingsSearchPath(const TempDrives& drives) {
        for (const char* variable : {"VPK_HOME", "PATH", "DPATH", "XPATH"}) {
            const char* value = std::getenv(variable);
            saved_.emplace_back(variable, value ? std::optional<std::string>(value) : std::nullopt);
        }
        setenv("VPK_HOME", drives.Host('C', "home").c_str(), 1);
        setenv("PATH", drives.Host('C', "path").c_str(), 1);
        unsetenv("DPATH");
        unsetenv("XPATH");
    }
    ~SettingsSearchPath() {
        for (const auto& [variable, value] : saved_) {
            if (value) {
                setenv(variable.c_str(), value->c_str(), 1);
            } else {
                unsetenv(variable.c_str());
            }
        }
    }
    SettingsSearchPath(const SettingsSearchPath&) = delete;
    SettingsSearchPath& operator=(const SettingsSearchPath&) = delete;

  private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};
