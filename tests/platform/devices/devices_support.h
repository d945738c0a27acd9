#pragma once
// Helpers of the device tests: small host files and scripts.

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/scoped_env.h"

inline std::string ReadHostFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

inline void WriteHostFile(const std::string& path, const std::string& content) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

// A shell script that finds the system's tools whatever PATH the test set.
inline void WriteHostScript(const std::string& path, const std::string& body) {
    WriteHostFile(path, "#!/bin/sh\nPATH=/usr/bin:/bin\n" + body);
    chmod(path.c_str(), 0755);
}

inline bool HostExists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}
