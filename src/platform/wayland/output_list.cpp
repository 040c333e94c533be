/*
 * Keeps outputs in a plain vector and finds one by registry name, wl_output or xdg-output with a
 * linear search. Find and FindPlace give a pointer through which an output's fields can be filled
 * in, and Main decides afresh from those positions on every call. Such pointers, and the reference
 * from Add, point into the vector, so look the output up again after an Add or Remove.
 */
#include "platform/wayland/output_list.h"

#include <algorithm>

namespace {

// wl_output.transform: 90 and 270, flipped or not, turn the output on its side.
bool OnItsSide(std::int32_t transform) { return (transform & 1) != 0; }

}  // namespace

OutputList::Output& OutputList::Add(std::uint32_t name, wl_output* proxy) {
  Output output;
  output.name = name;
  output.proxy = proxy;
  return outputs_.emplace_back(output);
}

std::optional<OutputList::Output> OutputList::Remove(std::uint32_t name) {
  const auto found = std::find_if(outputs_.begin(), outputs_.end(), [name](const Output& o) { return o.name == name; });
  if (found == outputs_.end()) return std::nullopt;
  // Copied before the erase, so the caller still has the proxies, which are not destroyed here.
  Output gone = *found;
  outputs_.erase(found);
  return gone;
}

const OutputList::Output* OutputList::Main(const wl_output* leaving) const {
  const Output* main = nullptr;
  for (const Output& output : outputs_) {
    if (leaving && output.proxy == leaving) continue;
    if (output.x == 0 && output.y == 0) return &output;
    // With outputs at 1920,0 and -1280,0 the second wins: the same y, a smaller x.
    if (!main || output.y < main->y || (output.y == main->y && output.x < main->x)) main = &output;
  }
  return main;
}

OutputList::Output* OutputList::Find(wl_output* proxy) {
  const auto found =
      std::find_if(outputs_.begin(), outputs_.end(), [proxy](const Output& o) { return o.proxy == proxy; });
  return found == outputs_.end() ? nullptr : &*found;
}

OutputList::Output* OutputList::FindPlace(const zxdg_output_v1* place) {
  const auto found =
      std::find_if(outputs_.begin(), outputs_.end(), [place](const Output& o) { return o.place == place; });
  return found == outputs_.end() ? nullptr : &*found;
}

std::int32_t OutputList::PixelWidth(const Output& output) {
  return OnItsSide(output.transform) ? output.modeHeight : output.modeWidth;
}

std::int32_t OutputList::PixelHeight(const Output& output) {
  return OnItsSide(output.transform) ? output.modeWidth : output.modeHeight;
}
