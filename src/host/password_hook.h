#pragma once
#include "host/saver_host.h"

class WindowsServices;

// The system's screen-saver-running state; only the Windows 95/98 family has one.
void SetSaverRunning(const SaverHost& host, WindowsServices& services, bool on);

// Loads PASSWORD.CPL's verifier when the user keeps a screen-saver password.
void LoadPasswordHook(SaverHost& host, WindowsServices& services);
void UnloadPasswordHook(SaverHost& host, WindowsServices& services);
