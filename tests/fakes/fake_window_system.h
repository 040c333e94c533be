#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "fakes/fake_clock.h"
#include "platform/window_system.h"
#include "platform/windows_services.h"

// What a test lets happen while a message loop has nothing queued: first
// `timerTicks` ticks of the clock (each makes every live timer due and lets
// `msPerTick` pass), then `action` (posting input, destroying a window, ...).
struct IdleStep {
  std::uint32_t timerTicks = 0;
  std::function<void()> action;
};

// A fault of the program as the fake's fault guard sees it: throw it from a
// collaborator to exercise the guard.
struct FakeFault {};

struct FakeWindow {
  std::string className{};
  std::string title{};
  WindowHandle parent = kNoWindow;
  WindowRect clientRect{0, 0, 0, 0};
  WindowCreation creation{};  // as created; empty for windows the test added
  WindowProcedure* procedure = nullptr;
  DialogProcedure* dialog = nullptr;
  bool alive = true;
};

// One scripted run of the platform's password dialog: the messages the
// nested loop pumps while it is open, then its answer.
struct PasswordDialog {
  std::deque<IdleStep> whileOpen;
  std::int32_t result = 0;
};

// One window system for one thread, with Windows' own services (the
// password dialog is a loop over the same queue), recording what is asked of
// both in one log. The loops (GetMessage, the modal dialog, the password dialog) take posted
// messages first, then the quit message, then due timers, then the next idle
// step; a loop with nothing left would wait forever, which fails the test.
class FakeWindowSystem : public WindowSystem, public WindowsServices {
 public:
  static constexpr std::int32_t kStalledExitCode = 0x57A11ED;
  static constexpr std::uintptr_t kBlackBrush = 0xB1AC;

  explicit FakeWindowSystem(FakeClock& clock);

  // Setup.
  std::string commandLine;
  bool codePage932 = true;  // CharNext steps over a lead byte's trail byte
  ModuleHandle ownModule = 0x400000;
  std::optional<std::uint32_t> platformId = 2;  // none: GetVersionExA fails
  void UseWindows9x() { platformId = 1; }
  WindowRect screenRect{0, 0, 800, 600};
  WindowHandle foreground = kNoWindow;
  std::uintptr_t iconHandle = 0;
  bool failRegisterClass = false;
  bool failCreateWindow = false;
  std::uint32_t msPerTick = 10;
  std::deque<IdleStep> idle;                              // for the thread's GetMessage loop
  std::map<std::string, std::set<std::string>> libraries;  // loadable name -> exported functions
  std::set<std::string> preloaded;                         // already in the process
  InputContext initialInputContext = 0;                    // associated with every new window
  std::map<std::string, std::map<std::string, std::vector<std::uint8_t>>> registry;  // HKCU
  std::deque<PasswordDialog> passwordDialogs;
  std::deque<IdleStep> dialogSteps;  // for DialogBoxParam's modal loop
  WindowRect dialogClientRect{0, 0, 291, 155};
  std::int32_t dpi = 96;  // every window's
  bool faultFilterRunsHandler = true;
  std::int32_t faultExitCode = -2;

  // A window of another program (a preview's parent, a running saver).
  WindowHandle AddWindow(WindowHandle handle, FakeWindow window);
  // The password provider's "ScreenSaveUsePassword" and PASSWORD.CPL.
  void UsePassword(bool withProvider = true);

  // Idle-step builders; "the saver" is the newest window this fake created.
  void ThenTicks(std::uint32_t ticks) { idle.push_back({ticks, {}}); }
  void ThenInput(std::uint32_t message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);
  void Then(std::function<void()> action) { idle.push_back({0, std::move(action)}); }
  IdleStep Input(std::uint32_t message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);
  IdleStep Ticks(std::uint32_t ticks) { return {ticks, {}}; }
  // Posts to the open modal dialog.
  IdleStep DialogInput(std::uint32_t message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);

  void DestroyWindow(WindowHandle window);

  // Inspection.
  WindowHandle newestWindow = kNoWindow;
  WindowHandle openDialog = kNoWindow;
  std::map<WindowHandle, FakeWindow> windows;
  std::vector<WindowClass> classes;      // registered, in order
  std::vector<std::string> calls;        // notable calls in order, e.g. "KillTimer 32767"
  std::vector<Message> posted;           // every PostMessage
  std::vector<Message> dispatched;       // every message a loop dispatched
  std::vector<Message> defaultHandled;   // every DefWindowProc
  std::vector<Message> externalMessages; // messages that reached a window the test added
  std::deque<Message> queue;
  bool quitPosted = false;
  std::int32_t quitCode = 0;
  std::int32_t quitPosts = 0;
  std::int32_t timersSet = 0;
  std::int32_t timersKilled = 0;
  std::int32_t timerMessagesDelivered = 0;
  std::int32_t timerMessagesPeekedAway = 0;
  bool waitsUntilTimersAreDue = false;  // as Linux's window systems, else as Win32
  std::vector<std::uint32_t> timerHolds;  // the tick of each HoldTimerUntil
  std::int32_t cursorHides = 0;
  std::vector<bool> saverRunningChanges;
  std::map<std::string, std::int32_t> loads;  // LoadLibrary successes per name
  std::map<std::string, std::int32_t> frees;
  std::vector<std::pair<WindowHandle, InputContext>> associations;  // ImmAssociateContext calls
  std::map<WindowHandle, InputContext> inputContexts;
  std::vector<WindowHandle> passwordChanges;  // parent of each PwdChangePasswordA
  std::vector<WindowHandle> passwordChecks;   // window of each VerifyScreenSavePwd
  std::int32_t passwordDialogsOpen = 0;
  struct DialogRun {
    ModuleHandle module;
    std::uint32_t templateId;
    WindowHandle parent;
  };
  std::vector<DialogRun> dialogRuns;
  struct MessageBoxShown {
    WindowHandle owner;
    std::string text;
    std::string title;
    std::uint32_t flags;
  };
  std::vector<MessageBoxShown> messageBoxes;
  std::int32_t openRegistryKeys = 0;
  bool guardHandledFault = false;

  std::int32_t CountPosted(std::uint32_t message) const;
  std::int32_t CountDefaultHandled(std::uint32_t message) const;
  bool IsAlive(WindowHandle window) const;
  // Period of a live timer, none when it is not running.
  std::optional<std::uint32_t> TimerPeriod(WindowHandle window, std::uint32_t id) const;
  std::size_t LiveTimers() const { return liveTimers_.size(); }

  // WindowSystem.
  const char* CommandLine() override { return commandLine.c_str(); }
  const char* CharNext(const char* position) override;
  ModuleHandle OwnModule() override { return ownModule; }
  bool IsWindow(WindowHandle window) override { return IsAlive(window); }
  WindowHandle GetForegroundWindow() override { return foreground; }
  void SetForegroundWindow(WindowHandle window) override;
  WindowHandle GetParent(WindowHandle window) override;
  WindowHandle FindWindow(std::string_view className, std::string_view title) override;
  bool GetClientRect(WindowHandle window, WindowRect& rect) override;
  std::int32_t DpiForWindow(WindowHandle) override { return dpi; }
  void InvalidateRect(WindowHandle window) override;
  WindowRect ScreenRect() override { return screenRect; }
  std::uintptr_t LoadIcon(ModuleHandle module, std::uint32_t resource) override;
  std::uintptr_t BlackBrush() override { return kBlackBrush; }
  bool RegisterClass(const WindowClass& windowClass) override;
  WindowHandle CreateWindowEx(const WindowCreation& creation) override;
  std::uint32_t RegisterWindowMessage(std::string_view name) override;
  void SetCursorNone() override;
  bool GetMessage(Message& message) override;
  void TranslateMessage(const Message&) override {}
  std::intptr_t DispatchMessage(const Message& message) override;
  bool PeekMessage(Message& message, WindowHandle window, std::uint32_t first, std::uint32_t last,
                   std::uint32_t flags) override;
  void PostMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;
  std::intptr_t SendMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                            std::intptr_t lParam) override;
  void PostQuitMessage(std::int32_t exitCode) override;
  std::intptr_t DefWindowProc(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                              std::intptr_t lParam) override;
  bool SetTimer(WindowHandle window, std::uint32_t id, std::uint32_t periodMs) override;
  void KillTimer(WindowHandle window, std::uint32_t id) override;
  bool WaitsUntilTimersAreDue() override { return waitsUntilTimersAreDue; }
  void HoldTimerUntil(WindowHandle, std::uint32_t, std::uint32_t tick) override { timerHolds.push_back(tick); }
  std::int32_t MessageBox(WindowHandle owner, std::string_view text, std::string_view title,
                          std::uint32_t flags) override;
  std::intptr_t DialogBoxParam(ModuleHandle module, std::uint32_t templateId, WindowHandle parent,
                               DialogProcedure& procedure) override;
  void EndDialog(WindowHandle dialog, std::intptr_t result) override;
  std::int32_t RunGuarded(const std::function<std::int32_t()>& body, const std::function<void()>& onFault) override;

  // WindowsServices.
  bool GetPlatformId(std::uint32_t& id) override;
  ModuleHandle LoadLibrary(std::string_view name) override;
  ModuleHandle GetLoadedModule(std::string_view name) override;
  ProcAddress GetProcAddress(ModuleHandle module, std::string_view name) override;
  void FreeLibrary(ModuleHandle module) override;
  void CallPwdChangePassword(ProcAddress function, std::string_view provider, WindowHandle parent) override;
  std::int32_t CallVerifyScreenSavePwd(ProcAddress function, WindowHandle window) override;
  InputContext CallImmAssociateContext(ProcAddress function, WindowHandle window, InputContext context) override;
  std::int32_t RegOpenKey(std::string_view path, RegistryKey& key) override;
  std::int32_t RegQueryValue(RegistryKey key, std::string_view name, std::uint8_t* data,
                             std::uint32_t& size) override;
  void RegCloseKey(RegistryKey key) override;
  void SetScreenSaverRunning(bool on) override;

 private:
  struct TimerKey {
    WindowHandle window;
    std::uint32_t id;
    auto operator<=>(const TimerKey&) const = default;
  };
  enum class LoopEnd { Message, Quit, Stalled };

  LoopEnd NextMessage(std::deque<IdleStep>& steps, Message& message);
  std::intptr_t Deliver(const Message& message);
  void Tick();
  ModuleHandle ModuleOf(const std::string& name);
  std::string FunctionName(ProcAddress function) const;
  void ExpectFunction(ProcAddress function, std::string_view name);

  FakeClock& clock_;
  WindowHandle nextHandle_ = 0x1000;
  std::map<TimerKey, std::uint32_t> liveTimers_;
  std::set<TimerKey> dueTimers_;
  std::map<std::string, ModuleHandle> moduleHandles_;
  std::map<ProcAddress, std::pair<std::string, std::string>> functions_;
  std::map<std::string, std::uint32_t> registeredMessages_;
  std::map<RegistryKey, std::string> openKeys_;
  RegistryKey nextKey_ = 0x80;
  std::optional<std::intptr_t> dialogResult_;
  std::deque<std::string> classNames_;  // the registered classes' names live here
};
