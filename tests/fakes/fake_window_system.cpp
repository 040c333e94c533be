/*
 * Plays a desktop in memory, so that message loops, windows, timers, modules and the registry can
 * be tested without a real one. Nothing happens by itself: GetMessage, DialogBoxParam and
 * CallVerifyScreenSavePwd each pull from NextMessage with their own list of scripted steps, and a
 * step runs only once no message, quit or due timer is pending. What they pull goes through
 * DispatchMessage to Deliver, which picks the dialog or window procedure. The three loops share
 * one queue, one quit flag and one set of timers, so a nested loop also serves the windows outside
 * it. Many operations leave a line in calls, from which a test can read their order.
 */
#include "fakes/fake_window_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "platform/messages.h"

namespace {

// The gap from 0xA0 to 0xDF holds single-byte characters: 0x83 leads a pair, 0xB1 stands alone.
bool IsLeadByte932(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

std::int32_t CountMessages(const std::vector<Message>& messages, std::uint32_t message) {
  return static_cast<std::int32_t>(
      std::count_if(messages.begin(), messages.end(), [&](const Message& m) { return m.message == message; }));
}

}  // namespace

FakeWindowSystem::FakeWindowSystem(FakeClock& clock) : clock_(clock) {}

// Puts a window in place under a handle the test chooses, replacing what was there. Unlike
// CreateWindowEx it delivers no kCreate and leaves newestWindow alone, so Input does not aim at
// it.
WindowHandle FakeWindowSystem::AddWindow(WindowHandle handle, FakeWindow window) {
  window.alive = true;
  windows[handle] = std::move(window);
  return handle;
}

void FakeWindowSystem::UsePassword(bool withProvider) {
  // The four bytes are a little-endian 32-bit value of 1.
  registry["Control Panel\\Desktop"]["ScreenSaveUsePassword"] = {1, 0, 0, 0};
  // Listing the library with its export is what lets LoadLibrary and then GetProcAddress succeed.
  if (withProvider) libraries["PASSWORD.CPL"] = {"VerifyScreenSavePwd"};
}

// The step reads newestWindow when it runs, not when it is built, so a test can script input
// before the window exists. Its tick count of 0 means that no time passes first.
IdleStep FakeWindowSystem::Input(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  return {0, [this, message, wParam, lParam] { PostMessage(newestWindow, message, wParam, lParam); }};
}

void FakeWindowSystem::ThenInput(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  idle.push_back(Input(message, wParam, lParam));
}

// Aims at the dialog open when the step runs; with nested dialogs that is the innermost.
IdleStep FakeWindowSystem::DialogInput(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  return {0, [this, message, wParam, lParam] { PostMessage(openDialog, message, wParam, lParam); }};
}

std::int32_t FakeWindowSystem::CountPosted(std::uint32_t message) const { return CountMessages(posted, message); }

std::int32_t FakeWindowSystem::CountDefaultHandled(std::uint32_t message) const {
  return CountMessages(defaultHandled, message);
}

// A destroyed window keeps its entry with alive cleared, so finding the handle is not enough.
bool FakeWindowSystem::IsAlive(WindowHandle window) const {
  const auto found = windows.find(window);
  return found != windows.end() && found->second.alive;
}

std::optional<std::uint32_t> FakeWindowSystem::TimerPeriod(WindowHandle window, std::uint32_t id) const {
  const auto found = liveTimers_.find({window, id});
  if (found == liveTimers_.end()) return std::nullopt;
  return found->second;
}

// Destroys a window and then its children, parent first. Messages still queued for them are not
// removed; Deliver drops them later because the window is no longer alive.
void FakeWindowSystem::DestroyWindow(WindowHandle window) {
  if (!IsAlive(window)) return;
  calls.push_back("DestroyWindow " + std::to_string(window));
  // Must come while the window is still alive, since Deliver ignores dead windows.
  Deliver({window, msg::kDestroy, 0, 0});
  // The children are collected before the first is destroyed, because each destruction runs a
  // procedure that may itself change the windows.
  std::vector<WindowHandle> children;
  for (const auto& [handle, child] : windows) {
    if (child.alive && child.parent == window) children.push_back(handle);
  }
  for (const WindowHandle child : children) DestroyWindow(child);
  windows[window].alive = false;
  std::erase_if(liveTimers_, [&](const auto& timer) { return timer.first.window == window; });
  // A tick may already have made a timer due; without this its kTimer would still come out of
  // NextMessage for a dead window.
  std::erase_if(dueTimers_, [&](const TimerKey& timer) { return timer.window == window; });
}

// Stays put on the terminator. A lead byte directly before the terminator counts as one character,
// so the walk cannot step over the end: with code page 932 on, 0x83 0x41 advances by two, but 0x83
// 0x00 by one.
const char* FakeWindowSystem::CharNext(const char* position) {
  const auto byte = static_cast<unsigned char>(*position);
  if (byte == 0) return position;
  if (codePage932 && IsLeadByte932(byte) && position[1] != 0) return position + 2;
  return position + 1;
}

// An unset platformId plays a failing call and leaves id untouched.
bool FakeWindowSystem::GetPlatformId(std::uint32_t& id) {
  if (!platformId) return false;
  id = *platformId;
  return true;
}

void FakeWindowSystem::SetForegroundWindow(WindowHandle window) {
  calls.push_back("SetForegroundWindow " + std::to_string(window));
  foreground = window;
}

WindowHandle FakeWindowSystem::GetParent(WindowHandle window) {
  return IsAlive(window) ? windows[window].parent : kNoWindow;
}

WindowHandle FakeWindowSystem::FindWindow(std::string_view className, std::string_view title) {
  for (const auto& [handle, window] : windows) {
    if (window.alive && window.className == className && window.title == title) return handle;
  }
  return kNoWindow;
}

bool FakeWindowSystem::GetClientRect(WindowHandle window, WindowRect& rect) {
  if (!IsAlive(window)) return false;
  rect = windows[window].clientRect;
  return true;
}

std::uintptr_t FakeWindowSystem::LoadIcon(ModuleHandle, std::uint32_t resource) {
  calls.push_back("LoadIcon " + std::to_string(resource));
  return iconHandle;
}

// As on Win32, a second registration of the same name fails.
bool FakeWindowSystem::RegisterClass(const WindowClass& windowClass) {
  const std::string name(windowClass.className);
  calls.push_back("RegisterClass " + name);
  if (failRegisterClass || std::find(classNames_.begin(), classNames_.end(), name) != classNames_.end()) return false;
  classNames_.push_back(name);
  classes.push_back(windowClass);
  // The kept class takes its name from this object's own copy, so it does not depend on how long
  // the caller's text lives.
  classes.back().className = classNames_.back();
  return true;
}

// The window is entered in full before kCreate, so its procedure can already query it. A procedure
// that answers -1 refuses the creation: the window is destroyed, which also delivers kDestroy, and
// the caller gets kNoWindow.
WindowHandle FakeWindowSystem::CreateWindowEx(const WindowCreation& creation) {
  calls.push_back("CreateWindowEx " + std::string(creation.title));
  if (failCreateWindow) return kNoWindow;
  const auto windowClass = std::find_if(classes.begin(), classes.end(),
                                        [&](const WindowClass& c) { return c.className == creation.className; });
  if (windowClass == classes.end()) return kNoWindow;
  const WindowHandle handle = nextHandle_;
  nextHandle_ += 0x10;
  FakeWindow& window = windows[handle];
  window.className = creation.className;
  window.title = creation.title;
  window.parent = creation.parent;
  window.clientRect = {0, 0, creation.width, creation.height};
  window.creation = creation;
  window.creation.className = window.className;
  window.creation.title = window.title;
  window.procedure = windowClass->procedure;
  newestWindow = handle;
  // Gives the first CallImmAssociateContext on this window a previous context to return.
  inputContexts[handle] = initialInputContext;
  if (Deliver({handle, msg::kCreate, 0, 0}) == -1) {
    DestroyWindow(handle);
    return kNoWindow;
  }
  return handle;
}

// The first name gets 0xC000, the next new one 0xC001. A name seen before keeps its number, since
// try_emplace leaves an existing entry as it is.
std::uint32_t FakeWindowSystem::RegisterWindowMessage(std::string_view name) {
  calls.push_back("RegisterWindowMessage " + std::string(name));
  const auto [entry, added] =
      registeredMessages_.try_emplace(std::string(name), 0xC000u + static_cast<std::uint32_t>(registeredMessages_.size()));
  return entry->second;
}

void FakeWindowSystem::InvalidateRect(WindowHandle window) {
  calls.push_back("InvalidateRect " + std::to_string(window));
}

void FakeWindowSystem::SetCursorNone() {
  calls.push_back("SetCursor none");
  ++cursorHides;
}

// One tick makes each live timer due whatever its period: timers of 40 and 1000 ms both fire. A
// timer whose last message is still waiting does not pile up a second one.
void FakeWindowSystem::Tick() {
  clock_.now += msPerTick;
  for (const auto& [timer, period] : liveTimers_) dueTimers_.insert(timer);
}

// Yields the next message in the order posted messages, quit, due timers, and only then moves the
// script on. After a tick or an action it starts over, as either may have produced something. The
// quit flag is only read here, so a quit seen by a nested loop still reaches the outer GetMessage.
FakeWindowSystem::LoopEnd FakeWindowSystem::NextMessage(std::deque<IdleStep>& steps, Message& message) {
  for (;;) {
    if (!queue.empty()) {
      message = queue.front();
      queue.pop_front();
      return LoopEnd::Message;
    }
    if (quitPosted) return LoopEnd::Quit;
    if (!dueTimers_.empty()) {
      const TimerKey timer = *dueTimers_.begin();
      dueTimers_.erase(dueTimers_.begin());
      message = {timer.window, msg::kTimer, timer.id, 0};
      ++timerMessagesDelivered;
      return LoopEnd::Message;
    }
    if (steps.empty()) return LoopEnd::Stalled;
    IdleStep& step = steps.front();
    if (step.timerTicks > 0) {
      // The step stays in front until its ticks are used up. With timerTicks at 2 and one live
      // timer, two calls each return a kTimer, and the third runs the action.
      --step.timerTicks;
      Tick();
      continue;
    }
    // Taken out and popped before it runs, because the action may append to these steps or enter a
    // loop that consumes them.
    const std::function<void()> action = std::move(step.action);
    steps.pop_front();
    if (action) action();
  }
}

bool FakeWindowSystem::GetMessage(Message& message) {
  switch (NextMessage(idle, message)) {
    case LoopEnd::Message:
      return true;
    case LoopEnd::Quit:
      // The quit is used up here, so a later loop can run again.
      quitPosted = false;
      // Widened through the signed type, so an exit code of -1 arrives with all bits set, as a
      // sign-extended value.
      message = {kNoWindow, msg::kQuit, static_cast<std::uintptr_t>(static_cast<std::intptr_t>(quitCode)), 0};
      return false;
    case LoopEnd::Stalled:
      break;
  }
  // Fails the test and ends the loop with an exit code of its own, where waiting would hang the
  // run.
  ADD_FAILURE() << "the message loop would wait forever: nothing queued and no idle step left";
  message = {kNoWindow, msg::kQuit, static_cast<std::uintptr_t>(kStalledExitCode), 0};
  return false;
}

// Calls the dialog procedure if the window has one, else the window procedure. A window with
// neither stands for another program's, and its messages are kept in externalMessages. A dead or
// unknown window yields 0.
std::intptr_t FakeWindowSystem::Deliver(const Message& message) {
  if (!IsAlive(message.window)) return 0;
  FakeWindow& window = windows[message.window];
  if (window.dialog != nullptr) {
    return window.dialog->HandleDialogMessage(message.window, message.message, message.wParam, message.lParam);
  }
  if (window.procedure != nullptr) {
    return window.procedure->HandleMessage(message.window, message.message, message.wParam, message.lParam);
  }
  externalMessages.push_back(message);
  return 0;
}

// Only messages from a loop are recorded in dispatched; SendMessage and DestroyWindow call Deliver
// directly.
std::intptr_t FakeWindowSystem::DispatchMessage(const Message& message) {
  dispatched.push_back(message);
  return Deliver(message);
}

// Looks at what is pending without moving time, running steps or reporting a quit. The range
// includes both ends, and queued messages come before due timers, as in NextMessage.
bool FakeWindowSystem::PeekMessage(Message& message, WindowHandle window, std::uint32_t first, std::uint32_t last,
                                   std::uint32_t flags) {
  const bool remove = (flags & msg::kPmRemove) != 0;
  const auto matches = [&](WindowHandle target, std::uint32_t number) {
    return (window == kNoWindow || target == window) && number >= first && number <= last;
  };
  const auto queued =
      std::find_if(queue.begin(), queue.end(), [&](const Message& m) { return matches(m.window, m.message); });
  bool found = false;
  if (queued != queue.end()) {
    message = *queued;
    if (remove) queue.erase(queued);
    found = true;
  } else {
    const auto due =
        std::find_if(dueTimers_.begin(), dueTimers_.end(), [&](const TimerKey& t) { return matches(t.window, msg::kTimer); });
    if (due != dueTimers_.end()) {
      message = {due->window, msg::kTimer, due->id, 0};
      if (remove) dueTimers_.erase(due);
      found = true;
    }
  }
  calls.push_back(std::string("PeekMessage ") + (found ? "found" : "none"));
  // Counts timer messages taken out here, which NextMessage therefore never delivers.
  if (found && remove && message.message == msg::kTimer) ++timerMessagesPeekedAway;
  return found;
}

// posted is the lasting record for CountPosted, while queue is emptied by the loops.
void FakeWindowSystem::PostMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                                   std::intptr_t lParam) {
  posted.push_back({window, message, wParam, lParam});
  queue.push_back({window, message, wParam, lParam});
}

std::intptr_t FakeWindowSystem::SendMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                                            std::intptr_t lParam) {
  return Deliver({window, message, wParam, lParam});
}

// Only raises a flag: messages already queued are still delivered before a loop sees the quit. A
// second call replaces the exit code.
void FakeWindowSystem::PostQuitMessage(std::int32_t exitCode) {
  calls.push_back("PostQuitMessage " + std::to_string(exitCode));
  quitPosted = true;
  quitCode = exitCode;
  ++quitPosts;
}

std::intptr_t FakeWindowSystem::DefWindowProc(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                                              std::intptr_t lParam) {
  defaultHandled.push_back({window, message, wParam, lParam});
  // As on Win32, a close that the procedure passes on destroys the window.
  if (message == msg::kClose) DestroyWindow(window);
  return 0;
}

// Setting the same id again on a window replaces its period. The timer first comes due at the next
// Tick.
bool FakeWindowSystem::SetTimer(WindowHandle window, std::uint32_t id, std::uint32_t periodMs) {
  calls.push_back("SetTimer " + std::to_string(id) + " " + std::to_string(periodMs));
  if (!IsAlive(window)) return false;
  liveTimers_[{window, id}] = periodMs;
  ++timersSet;
  return true;
}

void FakeWindowSystem::KillTimer(WindowHandle window, std::uint32_t id) {
  calls.push_back("KillTimer " + std::to_string(id));
  if (liveTimers_.erase({window, id}) != 0) ++timersKilled;
  // Also withdraws a tick that has passed but was not yet delivered.
  dueTimers_.erase({window, id});
}

std::int32_t FakeWindowSystem::MessageBox(WindowHandle owner, std::string_view text, std::string_view title,
                                          std::uint32_t flags) {
  calls.push_back("MessageBox");
  messageBoxes.push_back({owner, std::string(text), std::string(title), flags});
  return 1;  // IDOK
}

// Runs a modal dialog to its end on dialogSteps. A quit ends it with -1 and stays posted for the
// outer loop; running out of steps fails the test.
std::intptr_t FakeWindowSystem::DialogBoxParam(ModuleHandle module, std::uint32_t templateId, WindowHandle parent,
                                               DialogProcedure& procedure) {
  calls.push_back("DialogBoxParam " + std::to_string(templateId));
  dialogRuns.push_back({module, templateId, parent});
  const WindowHandle dialog = nextHandle_;
  nextHandle_ += 0x10;
  FakeWindow& window = windows[dialog];
  window.className = "#32770";
  window.parent = parent;
  window.clientRect = dialogClientRect;
  window.dialog = &procedure;
  // The outer dialog's handle and result are set aside, so a dialog opened from within another
  // cannot end it.
  const WindowHandle outerDialog = std::exchange(openDialog, dialog);
  const std::optional<std::intptr_t> outerResult = std::exchange(dialogResult_, std::nullopt);

  // The procedure may call EndDialog already here; the loop below then takes no message.
  procedure.HandleDialogMessage(dialog, msg::kInitDialog, 0, 0);
  Message message;
  LoopEnd end = LoopEnd::Message;
  while (!dialogResult_ && (end = NextMessage(dialogSteps, message)) == LoopEnd::Message) DispatchMessage(message);
  if (!dialogResult_ && end == LoopEnd::Stalled) ADD_FAILURE() << "the dialog never ended";
  const std::intptr_t result = dialogResult_.value_or(-1);

  // Comes after the result is read and before the outer dialog is restored, so the kDestroy
  // handler still finds this dialog as openDialog and cannot alter what is returned.
  DestroyWindow(dialog);
  openDialog = outerDialog;
  dialogResult_ = outerResult;
  return result;
}

void FakeWindowSystem::EndDialog(WindowHandle dialog, std::intptr_t result) {
  calls.push_back("EndDialog " + std::to_string(result));
  // Only notes the result; the window lives on until DialogBoxParam next checks its loop
  // condition. A call for a dialog that is not the innermost has no effect.
  if (dialog == openDialog) dialogResult_ = result;
}

// The first name gets 0x10000000, the second 0x10010000. A name keeps its handle even after it is
// freed.
ModuleHandle FakeWindowSystem::ModuleOf(const std::string& name) {
  const auto [entry, added] =
      moduleHandles_.try_emplace(name, 0x10000000u + 0x10000u * static_cast<ModuleHandle>(moduleHandles_.size()));
  return entry->second;
}

ModuleHandle FakeWindowSystem::LoadLibrary(std::string_view name) {
  const std::string library(name);
  if (!libraries.contains(library)) {
    calls.push_back("LoadLibrary " + library + " missing");
    return 0;
  }
  calls.push_back("LoadLibrary " + library);
  ++loads[library];
  return ModuleOf(library);
}

ModuleHandle FakeWindowSystem::GetLoadedModule(std::string_view name) {
  const std::string library(name);
  const auto count = [&](const std::map<std::string, std::int32_t>& counts) {
    const auto found = counts.find(library);
    return found == counts.end() ? 0 : found->second;
  };
  // Loads are counted as on Win32: after two loads and one free the module is still there.
  const bool loaded = preloaded.contains(library) || count(loads) > count(frees);
  return loaded ? ModuleOf(library) : 0;
}

// Goes from the handle to the library name and then to its exports; 0 means an unknown module or a
// missing export. A function keeps the address it got first, which ExpectFunction later turns back
// into a name.
ProcAddress FakeWindowSystem::GetProcAddress(ModuleHandle module, std::string_view name) {
  for (const auto& [library, handle] : moduleHandles_) {
    if (handle != module) continue;
    const auto exports = libraries.find(library);
    if (exports == libraries.end() || !exports->second.contains(std::string(name))) return 0;
    for (const auto& [address, function] : functions_) {
      if (function.first == library && function.second == name) return address;
    }
    const ProcAddress address = 0x20000000u + static_cast<ProcAddress>(functions_.size());
    functions_[address] = {library, std::string(name)};
    return address;
  }
  return 0;
}

void FakeWindowSystem::FreeLibrary(ModuleHandle module) {
  for (const auto& [library, handle] : moduleHandles_) {
    if (handle != module) continue;
    calls.push_back("FreeLibrary " + library);
    ++frees[library];
    return;
  }
  ADD_FAILURE() << "FreeLibrary of a module that was never loaded";
}

// The addresses are mere numbers and cannot be called, so the Call methods check here that the
// caller holds the right one. A mismatch fails the test but lets the call go on.
void FakeWindowSystem::ExpectFunction(ProcAddress function, std::string_view name) {
  const auto found = functions_.find(function);
  if (found == functions_.end() || found->second.second != name) {
    ADD_FAILURE() << "called " << name << " through an address that is not that function";
  }
}

void FakeWindowSystem::CallPwdChangePassword(ProcAddress function, std::string_view provider, WindowHandle parent) {
  ExpectFunction(function, "PwdChangePasswordA");
  calls.push_back("PwdChangePasswordA " + std::string(provider) + " " + std::to_string(parent));
  passwordChanges.push_back(parent);
}

// Plays the next scripted password dialog: messages are dispatched until its own steps run out,
// which here is the normal end and no failure, or a quit is posted. Then the scripted result is
// returned.
std::int32_t FakeWindowSystem::CallVerifyScreenSavePwd(ProcAddress function, WindowHandle window) {
  ExpectFunction(function, "VerifyScreenSavePwd");
  calls.push_back("VerifyScreenSavePwd open");
  passwordChecks.push_back(window);
  if (passwordDialogs.empty()) {
    ADD_FAILURE() << "a password dialog opened that the test did not script";
    return 0;
  }
  // Removed before its loop runs, since a message handled inside may open the next dialog.
  PasswordDialog dialog = std::move(passwordDialogs.front());
  passwordDialogs.pop_front();
  ++passwordDialogsOpen;
  Message message;
  while (NextMessage(dialog.whileOpen, message) == LoopEnd::Message) DispatchMessage(message);
  --passwordDialogsOpen;
  calls.push_back("VerifyScreenSavePwd closed");
  return dialog.result;
}

InputContext FakeWindowSystem::CallImmAssociateContext(ProcAddress function, WindowHandle window,
                                                       InputContext context) {
  ExpectFunction(function, "ImmAssociateContext");
  calls.push_back("ImmAssociateContext " + std::to_string(context));
  associations.emplace_back(window, context);
  // Returns the context it replaces, so that the caller can put it back later.
  return std::exchange(inputContexts[window], context);
}

std::int32_t FakeWindowSystem::RegOpenKey(std::string_view path, RegistryKey& key) {
  if (!registry.contains(std::string(path))) return 2;  // ERROR_FILE_NOT_FOUND
  // Each open yields a fresh key, even for the same path, and openRegistryKeys shows whether all
  // were closed.
  key = nextKey_++;
  openKeys_[key] = std::string(path);
  ++openRegistryKeys;
  return 0;
}

// size goes in as the buffer's capacity and comes out as the value's length. For a value of 4
// bytes and a size of 2, size becomes 4, data stays untouched and the caller can retry with enough
// room.
std::int32_t FakeWindowSystem::RegQueryValue(RegistryKey key, std::string_view name, std::uint8_t* data,
                                             std::uint32_t& size) {
  const auto path = openKeys_.find(key);
  if (path == openKeys_.end()) return 6;  // ERROR_INVALID_HANDLE
  const auto& values = registry[path->second];
  const auto value = values.find(std::string(name));
  if (value == values.end()) return 2;
  const auto length = static_cast<std::uint32_t>(value->second.size());
  if (length > size) {
    size = length;
    return 234;  // ERROR_MORE_DATA
  }
  std::copy(value->second.begin(), value->second.end(), data);
  size = length;
  return 0;
}

void FakeWindowSystem::RegCloseKey(RegistryKey key) {
  // Closing an unknown or already closed key changes nothing, so the count cannot fall below the
  // keys really open.
  if (openKeys_.erase(key) != 0) --openRegistryKeys;
}

void FakeWindowSystem::SetScreenSaverRunning(bool on) {
  calls.push_back(std::string("SetScreenSaverRunning ") + (on ? "on" : "off"));
  saverRunningChanges.push_back(on);
}

// Stands in for structured exception handling, with FakeFault as the fault. If the filter
// declines, the fault travels on to the caller; otherwise onFault runs and faultExitCode replaces
// the body's result. Other exceptions are not caught.
std::int32_t FakeWindowSystem::RunGuarded(const std::function<std::int32_t()>& body,
                                          const std::function<void()>& onFault) {
  try {
    return body();
  } catch (const FakeFault&) {
    if (!faultFilterRunsHandler) throw;
    guardHandledFault = true;
    onFault();
    return faultExitCode;
  }
}
