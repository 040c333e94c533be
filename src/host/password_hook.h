#pragma once
#include "host/saver_host.h"

class WindowSystem;

// The system's screen-saver-running state; only the Windows 95/98 family has one.
void SetSaverRunning(const SaverHost& host, WindowSystem& windows, bool on);

// Loads PASSWORD.CPL's verifier when the user keeps a screen-saver password.
void LoadPasswordHook(SaverHost& host, WindowSystem& windows);
void UnloadPasswordHook(SaverHost& host, WindowSystem& windows);
