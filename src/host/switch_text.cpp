/*
 * Steps over the program's name, quoted or not, and the blanks behind it. For "my saver.scr" in
 * quotes followed by /s, the result points at /s.
 */
#include "host/switch_text.h"

#include "platform/window_system.h"

namespace {

// Where char is signed, bytes from 0x80 up would compare below a blank and cut the name short.
unsigned char ByteAt(const char* position) { return static_cast<unsigned char>(*position); }

}  // namespace

const char* FindSwitchText(const char* commandLine, WindowSystem& windows) {
  const char* position = commandLine;
  if (ByteAt(position) == '"') {
    do {
      position = windows.CharNext(position);
    } while (ByteAt(position) != 0 && ByteAt(position) != '"');
    if (ByteAt(position) == '"') ++position;
  } else if (ByteAt(position) > ' ') {
    do {
      position = windows.CharNext(position);
    } while (ByteAt(position) > ' ');
  }
  while (ByteAt(position) != 0 && ByteAt(position) <= ' ') position = windows.CharNext(position);
  return position;
}
