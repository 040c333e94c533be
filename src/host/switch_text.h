#pragma once

class WindowSystem;

// The part of the raw command line behind the program's name and the blanks
// after it, stepping character by character as the platform's code page does.
const char* FindSwitchText(const char* commandLine, WindowSystem& windows);
