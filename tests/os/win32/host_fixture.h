// Every test here runs on the real Windows table.
#pragma once

#include <gtest/gtest.h>

#include "os/api.h"
#include "os/host.h"

class Win32Host : public ::testing::Test {
protected:
    void SetUp() override { os::setApi(os::hostApi()); }
};
