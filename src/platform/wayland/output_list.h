#pragma once
#include <cstdint>
#include <optional>
#include <vector>

struct wl_output;
struct zxdg_output_v1;

// The outputs in the order the compositor announced them; the main one,
// where the scene is drawn, is at the top left of the layout.
class OutputList {
 public:
  struct Output {
    std::uint32_t name = 0;  // the registry's
    wl_output* proxy = nullptr;
    std::int32_t modeWidth = 0;
    std::int32_t modeHeight = 0;
    std::int32_t scale = 1;
    std::int32_t transform = 0;  // wl_output.transform
    // Its place in the compositor's layout: xdg-output's logical position
    // where the compositor has it (wlroots puts 0, 0 in wl_output.geometry).
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t logicalWidth = 0;  // xdg-output's, 0 until it says it
    zxdg_output_v1* place = nullptr;
    bool described = false;      // its first "done" has come
  };

  Output& Add(std::uint32_t name, wl_output* proxy);
  // The output gone, or none when no output has the name.
  std::optional<Output> Remove(std::uint32_t name);
  Output* Find(wl_output* proxy);
  Output* FindPlace(const zxdg_output_v1* place);
  const std::vector<Output>& All() const { return outputs_; }
  // The output at the layout's top left: the one at 0,0, else the top-most
  // and then the left-most; the earliest announced of those in one place,
  // so the first announced where the compositor gives no places. Without
  // `leaving`, which is going away.
  const Output* Main(const wl_output* leaving = nullptr) const;

  // The current mode's pixels, turned by the output's transform.
  static std::int32_t PixelWidth(const Output& output);
  static std::int32_t PixelHeight(const Output& output);

 private:
  std::vector<Output> outputs_;
};
