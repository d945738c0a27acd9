// Detecting an archive's definition: signatures, name rules, program checks, self-extractors.

#include <gtest/gtest.h>

#include <cstdlib>

#include "archive_fixtures.h"
#include "manager/archive/archive_detect.h"
#include "support/file_manager_test.h"
#include "support/temp_drive.h"

using namespace archive_fixtures;

namespace {

// Builds archiver definitions as text, parses them into a list and asks the detector which one
// fits a sample file written to a temporary drive. The fixture replaces PATH with a directory
// holding a single stub program, so a test decides by the program's name whether a definition's
// tool is installed. Tables of cases then pair a file name and its bytes with the expected
// definition. The detector's message is checked as well as its result.
std::string Def(const std::string& name, const std::string& type, const std::string& offset,
                const std::string& program, const std::string& signature) {
    // One field goes on each line. The run of eight line ends closes the -x command and leaves
    // seven empty lines before the -d command, so dropping one would shift all the later fields.
    return name + "\n" + type + "\n" + offset + "\n" + program + " -l\n" + program +
           " -x\n\n\n\n\n\n\n\n" + program + " -d\n" + signature +
           "\n-----\n-----\n0\n0\n1\n0\n2\n";
}

// Gives each test its own drive, definition list and environment; File and Detect are used as a
// pair, one writing the sample and the other examining it.
class DetectTest : public FileManagerTest {
  protected:
    void SetUp() override {
        FileManagerTest::SetUp();
        drives_.MakeDir('C', "home");
        drives_.MakeFile('C', "bin/packer", "#!/bin/sh\nexit 0\n");
        // The stub has to be executable to count as a program. This runs before PATH is replaced,
        // because chmod would not be found in the new one.
        ASSERT_EQ(RunIn(drives_.Host('C', "bin"), "chmod 755 packer"), 0);
        // Copied into a string, since the pointer from getenv may not outlast the setenv below. An
        // unset PATH is kept as empty text.
        oldPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
        setenv("PATH", drives_.Host('C', "bin").c_str(), 1);
        setenv("VPK_HOME", drives_.Host('C', "home").c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", oldPath_.c_str(), 1);
        unsetenv("VPK_HOME");
        FileManagerTest::TearDown();
    }
    // May be called again within a test: the self-extractor test relies on the second call leaving
    // none of the earlier definitions in the list.
    ArchiverDef* Load(const std::string& entries) {
        EXPECT_EQ(ParseArchiverDefs("21\n" + entries, list_), kDefsLoaded);
        return list_.head;
    }
    // Writing a name again replaces its bytes, as the two "setup.bin" cases do; each is examined
    // before the next is written.
    std::string File(const std::string& name, const std::string& bytes) {
        drives_.MakeFile('C', name, bytes);
        return drives_.Host('C', name);
    }
    const ArchiverDef* Detect(const std::string& path, std::string& message) {
        return DetectArchiver(path, list_.head, message);
    }

    TempDrives drives_{"C"};
    ArchiverList list_;
    std::string oldPath_;
};

}  // namespace

TEST_F(DetectTest, SignaturesNameRulesAndProgramChecks) {
    // The order matters: "Zip packer" and "Later zip" have the same signature and the first is
    // expected to win. The doubled backslashes put the escapes into the definition as text, while
    // the sample files hold the real bytes.
    Load(Def("Missing tool", "ZZZ", "0", "notinstalled", "MISS") +
         Def("Zip packer", "ZIP", "0", "packer", "PK\\x03\\x04") +
         Def("Arc packer", "ARC", "0", "packer", "ARC1") +
         Def("Tail packer", "TAL", "-4", "packer", "TAIL") +
         Def("Later zip", "ZIP", "0", "packer", "PK\\x03\\x04"));
    // For the offset -4 the signature is compared at the end of the file: "data ... TAIL" has 13
    // bytes, so TAIL starts at 9. "AI" has two bytes and no such position.
    struct Case {
        const char* name;
        std::string bytes;
        const char* expected;  // name of the definition, or null
        bool message;
    } cases[] = {
        {"a.zip", "PK\x03\x04rest", "Zip packer", false},
        {"X.ZIP", "not a zip at all", "Zip packer", false},  // the name rule
        {"DATA.BIN", "ARC1 data", nullptr, false},           // ARC needs its extension
        {"DATA.ARC", "ARC1 data", "Arc packer", false},
        {"t.dat", "data ... TAIL", "Tail packer", false},
        {"short", "AI", nullptr, false},  // shorter than the tail offset
        {"m.dat", "MISS the program", nullptr, true},
        {"plain.txt", "hello", nullptr, false},
    };
    for (const auto& c : cases) {
        // Starts with text in it, so an empty message afterwards proves that the detector cleared
        // it.
        std::string message = "stale";
        const ArchiverDef* d = Detect(File(c.name, c.bytes), message);
        // No definition is compared as an empty name, which lets one check serve both outcomes.
        EXPECT_EQ(d ? d->name : "", c.expected ? c.expected : "") << c.name;
        EXPECT_EQ(message.empty(), !c.message) << c.name << ": " << message;
        if (c.message) {
            EXPECT_EQ(message,
                      "Archiver error: [5] - Cannot find any supporting archiver for this file");
        }
    }
    // A file that does not exist gives the same answer as one that matches nothing: no definition
    // and no message.
    std::string message = "stale";
    EXPECT_EQ(Detect(drives_.Host('C', "missing.zip"), message), nullptr);
    EXPECT_EQ(message, "");
}

TEST_F(DetectTest, SelfExtractingExecutables) {
    const std::string stub = "MZ" + std::string(3000, '\x90');
    // The length of 10 is given because the literal contains zero bytes, which would otherwise end
    // the string early. In a ZIP local header the last two bytes are the method: 8 here, 0x63 in
    // the next sample.
    std::string zipInExe = stub + std::string("PK\x03\x04\x14\x00\x00\x00\x08\x00", 10);
    std::string zipLike = stub + std::string("PK\x03\x04\x14\x00\x00\x00\x63\x00", 10);
    // The mark stands at offset 502 here and at 1202 in the next sample; the first must be found
    // and the second not, so the search has to stop somewhere between them.
    std::string arjInExe = "MZ" + std::string(500, 'x') + "aRJsfX" + std::string(100, 'x');
    std::string arjTooLate = "MZ" + std::string(1200, 'x') + "aRJsfX";
    // RSFX stands at offset 28 in this sample and in notExe, which differs in lacking the MZ at
    // the start.
    std::string rarInExe = "MZ" + std::string(26, 'x') + "RSFX" + std::string(100, 'x');
    std::string notExe = std::string(28, 'x') + "RSFX" + std::string(100, 'x');

    Load(Def("Zip packer", "ZIP", "0", "packer", "PK\\x03\\x04") +
         Def("arj packer", "ARJ", "0", "notinstalled", "\\x60\\xEA") +
         Def("RAR packer", "RAR", "0", "notinstalled", "Rar!"));
    struct Case {
        const char* name;
        std::string bytes;
        const char* expected;
    } cases[] = {
        {"setup.bin", zipInExe, "Zip packer"},
        {"setup.bin", zipLike, nullptr},    // method 0x63 is no ZIP local header
        {"a.bin", arjInExe, "arj packer"},  // found without checking its programs
        {"b.bin", arjTooLate, nullptr},
        {"c.bin", rarInExe, "RAR packer"},
        {"D.EXE", notExe, "RAR packer"},  // the name alone makes it an executable
        {"d.bin", notExe, nullptr},
    };
    for (const auto& c : cases) {
        std::string message = "stale";
        const ArchiverDef* d = Detect(File(c.name, c.bytes), message);
        EXPECT_EQ(d ? d->name : "", c.expected ? c.expected : "") << c.name;
        EXPECT_EQ(message, "") << c.name;
    }

    // Without a definition whose name begins with "RAR" (exact case) the mark finds nothing.
    Load(Def("Zip packer", "ZIP", "0", "packer", "PK\\x03\\x04") +
         Def("rar lower", "RAR", "0", "packer", "Rar!"));
    std::string message = "stale";
    // The same bytes gave "RAR packer" in the table above. "rar lower" has the type RAR and an
    // installed program, so the case of its name is what rules it out.
    EXPECT_EQ(Detect(File("e.bin", rarInExe), message), nullptr);
    EXPECT_EQ(message, "");
}
