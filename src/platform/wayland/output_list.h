#pragma once
#include <cstdint>
#include <optional>
#include <vector>

struct wl_output;

// The outputs in the order the compositor announced them; the first is
// where the scene is drawn.
class OutputList {
 public:
  struct Output {
    std::uint32_t name = 0;  // the registry's
    wl_output* proxy = nullptr;
    std::int32_t modeWidth = 0;
    std::int32_t modeHeight = 0;
    std::int32_t scale = 1;
    std::int32_t transform = 0;  // wl_output.transform
    bool described = false;      // its first "done" has come
  };

  Output& Add(std::uint32_t name, wl_output* proxy);
  // The output gone, or none when no output has the name.
  std::optional<Output> Remove(std::uint32_t name);
  Output* Find(wl_output* proxy);
  const Output* First() const { return outputs_.empty() ? nullptr : &outputs_.front(); }
  const std::vector<Output>& All() const { return outputs_; }

  // The current mode's pixels, turned by the output's transform.
  static std::int32_t PixelWidth(const Output& output);
  static std::int32_t PixelHeight(const Output& output);

 private:
  std::vector<Output> outputs_;
};
