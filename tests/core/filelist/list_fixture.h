#pragma once
// Hand-built drives linked into the model's ring, records with dates and sizes, and the
// labels of a list ("A\name") for comparing orders.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/file_list.h"
#include "core/file_sort.h"
#include "core/filespec.h"
#include "core/tree.h"
#include "model_fixture.h"

inline uint16_t RecordDate(int year, int month, int day) {
    int twoDigit = year < 2000 ? year - 1900 : year - 2000;
    return static_cast<uint16_t>(day | month << 5 | twoDigit << 9);
}

// Links hand-built drives into the ring for the life of the object (first one current).
class HandRing {
  public:
    explicit HandRing(std::vector<DiskInfo*> disks) {
        for (size_t i = 0; i < disks.size(); ++i) {
            disks[i]->next = disks[(i + 1) % disks.size()];
            disks[i]->prev = disks[(i + disks.size() - 1) % disks.size()];
        }
        gTree.firstDisk = gTree.pdiCurrent = disks.front();
        gTree.lastDisk = disks.back();
        gTree.diskCount = static_cast<uint16_t>(disks.size());
        disks_ = disks;
    }
    ~HandRing() {
        for (DiskInfo* d : disks_) d->next = d->prev = nullptr;
        gTree.firstDisk = gTree.lastDisk = gTree.pdiCurrent = nullptr;
        gTree.psiCurrent = nullptr;
        gTree.diskCount = 0;
    }

  private:
    std::vector<DiskInfo*> disks_;
};

class ListTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetModel();
        ResetFilespec();
        ResetSort();
        ResetFileLists();
        InstallFileListModel();
    }
    void TearDown() override {
        ResetModel();
        ResetFilespec();
        ResetSort();
        ResetFileLists();
    }

    static FileEntry& Add(SubdirInfo* dir, const std::string& name, uint64_t size = 1,
                          uint16_t date = RecordDate(1995, 1, 1), uint16_t time = 0) {
        FileEntry& e = AddRecord(dir, name, size);
        e.date = date;
        e.time = time;
        return e;
    }

    // "dir\name" with the directory's path below its root ("" for the root itself).
    static std::string Label(const FileEntry* e) {
        std::string path = e->Owner()->FullPath();
        return path.substr(0, 1) + ":" + path.substr(3) + "\\" + EntryName(*e);
    }
    static std::vector<std::string> Labels(const std::vector<FileEntry*>& entries) {
        std::vector<std::string> out;
        for (const FileEntry* e : entries) out.push_back(Label(e));
        return out;
    }
};
