#pragma once

// Set by the GL tests' main: GL runs without clip control.
extern bool glTestsWithoutClipControl;
