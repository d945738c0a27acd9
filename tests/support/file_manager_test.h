#pragma once
// A test of the file manager that starts and ends with all of vpk's state reset (the fixtures
// of vpk's tests reset it the same way). Header only: tests that use it link vpk_startup.

#include <gtest/gtest.h>

#include "manager/startup/file_manager_state.h"

class FileManagerTest : public ::testing::Test {
  protected:
    void SetUp() override { ResetFileManagerState(); }
    void TearDown() override { ResetFileManagerState(); }
};
