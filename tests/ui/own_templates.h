// A test whose dialogs come from the templates linked into the test program
// instead of KQ5.DLL.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include "util/module_instance.h"

class OwnTemplatesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        savedInstance = moduleInstance;
        moduleInstance = GetModuleHandleA(nullptr);
    }
    void TearDown() override { moduleInstance = savedInstance; }

    HINSTANCE savedInstance = nullptr;
};
