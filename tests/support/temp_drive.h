#pragma once
// Temporary directories mapped as drives, for tests that touch real files. The table is
// replaced for the life of the object; everything below the temporary root is removed after.

#include <string>
#include <string_view>

class TempDrives {
  public:
    // One directory per letter ("CD" gives C: and D:), each its own drive.
    explicit TempDrives(std::string_view letters = "C");
    ~TempDrives();
    TempDrives(const TempDrives&) = delete;
    TempDrives& operator=(const TempDrives&) = delete;

    const std::string& Root() const { return root_; }  // the temporary host directory
    std::string Host(char letter, std::string_view relative = "") const;
    // Creates a file (and its parent directories) with the given content.
    void MakeFile(char letter, std::string_view relative, std::string_view content = "") const;
    void MakeDir(char letter, std::string_view relative) const;
    bool Exists(char letter, std::string_view relative) const;
    std::string ReadFile(char letter, std::string_view relative) const;

  private:
    std::string root_;
};
