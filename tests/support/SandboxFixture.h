#pragma once

// A GoogleTest fixture that is a Sandbox: TEST_F(SandboxFixture, ...) { file("C:\\a.tmp"); ... }

#include <gtest/gtest.h>

#include "support/Sandbox.h"

namespace tidora {

class SandboxFixture : public ::testing::Test, public Sandbox {};

}  // namespace tidora
