/*
 * Each drawing call is answered from bookkeeping alone: creation hands out a number from one
 * shared counter, and ending or deleting takes that number off the live sets. Most calls also
 * append a line of text to `calls`, so a test can compare order and arguments as strings.
 * Selection is remembered for each DC and object kind, and text output and measuring look there
 * for the font in effect. A font or text colour therefore counts only for text drawn after it was
 * set. Live sets that end up empty show that what was made was also released.
 */
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/canvas.h"

// A canvas that draws nothing and records every call; it keeps the pixels
// set and the texts drawn, and which objects are still alive.
class RecordingCanvas final : public Canvas {
 public:
  std::vector<std::string> calls;
  std::map<std::pair<std::int32_t, std::int32_t>, ColorRef> pixels;  // the last SetPixel at each place
  struct Text {
    std::int32_t x;
    std::int32_t y;
    std::string text;
    ColorRef colour;
    std::optional<FontRequest> font;  // the one selected, its face left out
  };
  // Left empty, text measures 0 wide. It receives the request as stored in `fonts`, with the face
  // cleared, so a result can depend on the other fields but not on the face.
  std::function<std::int32_t(const FontRequest&, std::string_view)> extent;
  std::vector<Text> texts;
  // `fontIndex_` holds positions in this list, so removing entries while their fonts are in use
  // would break the lookup in `SelectedFont`.
  std::vector<FontRequest> fonts;
  std::vector<std::string> fontFaces;  // the requests' face names, kept
  std::set<std::uintptr_t> liveObjects;
  std::set<DcHandle> liveDcs;

  DcHandle GetDC(WindowHandle window) override { return NewDc("GetDC " + std::to_string(window)); }
  void ReleaseDC(WindowHandle window, DcHandle dc) override { EndDc("ReleaseDC " + std::to_string(window), dc); }
  DcHandle BeginPaint(WindowHandle window) override { return NewDc("BeginPaint " + std::to_string(window)); }
  void EndPaint(WindowHandle window, DcHandle dc) override { EndDc("EndPaint " + std::to_string(window), dc); }
  DcHandle CreateCompatibleDC(DcHandle dc) override { return NewDc("CreateCompatibleDC " + Handle(dc)); }
  bool DeleteDC(DcHandle dc) override {
    EndDc("DeleteDC", dc);
    return true;
  }
  GdiObject CreateCompatibleBitmap(DcHandle, std::int32_t width, std::int32_t height) override {
    return NewObject("CreateCompatibleBitmap " + std::to_string(width) + "x" + std::to_string(height), "bitmap");
  }
  GdiObject CreatePen(std::int32_t, std::int32_t, ColorRef) override { return NewObject("CreatePen", "pen"); }
  GdiObject CreateSolidBrush(ColorRef colour) override { return NewObject("CreateSolidBrush " + std::to_string(colour), "brush"); }
  // The request and its face go to the same position in `fonts` and `fontFaces`; the handle is
  // then mapped to that position, so the push has to come first.
  GdiObject CreateFont(const FontRequest& request) override {
    fonts.push_back(request);
    fonts.back().face = {};
    fontFaces.emplace_back(request.face);
    const GdiObject font = NewObject("CreateFont", "font");
    fontIndex_[font] = fonts.size() - 1;
    return font;
  }
  GdiObject SelectObject(DcHandle dc, GdiObject object) override {
    calls.push_back("SelectObject " + Handle(dc) + " " + Handle(object));
    // A DC starts with a stock object of each kind, numbered from 0x5000.
    GdiObject& selected = selected_[{dc, kinds_[object]}];
    // The lookup above has already added the entry, so the size counts it: the first selection on
    // a fresh canvas returns 0x5001. Selecting a second bitmap into the same DC returns the first
    // bitmap.
    if (selected == 0) selected = 0x5000 + selected_.size();
    const GdiObject previous = selected;
    selected = object;
    return previous;
  }
  bool DeleteObject(GdiObject object) override {
    calls.push_back("DeleteObject " + Handle(object));
    // True only for an object still alive; a second delete of the same handle is logged but
    // returns false.
    return liveObjects.erase(object) == 1;
  }
  ColorRef SetTextColor(DcHandle, ColorRef colour) override {
    calls.push_back("SetTextColor " + std::to_string(colour));
    // One colour serves the whole canvas, whichever DC is named; it starts at 0.
    const ColorRef previous = textColour_;
    textColour_ = colour;
    return previous;
  }
  std::int32_t SetBkMode(DcHandle, std::int32_t mode) override {
    calls.push_back("SetBkMode " + std::to_string(mode));
    return 2;
  }
  void Rectangle(DcHandle, std::int32_t, std::int32_t, std::int32_t, std::int32_t) override { calls.push_back("Rectangle"); }
  void FillRect(DcHandle dc, std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                GdiObject brush) override {
    calls.push_back("FillRect " + Handle(dc) + " " + std::to_string(left) + "," + std::to_string(top) + "," +
                    std::to_string(right) + "," + std::to_string(bottom) + " " + Handle(brush));
  }
  void MoveTo(DcHandle, std::int32_t, std::int32_t) override { calls.push_back("MoveTo"); }
  void LineTo(DcHandle, std::int32_t, std::int32_t) override { calls.push_back("LineTo"); }
  // Pixels stay out of `calls` and are only counted. Two calls for one place leave one entry in
  // `pixels` but raise `pixelCalls` by 2. The DC is ignored, so all DCs share one map.
  void SetPixel(DcHandle, std::int32_t x, std::int32_t y, ColorRef colour) override {
    ++pixelCalls;
    pixels[{x, y}] = colour;
  }
  void TextOut(DcHandle dc, std::int32_t x, std::int32_t y, std::string_view text) override {
    calls.push_back("TextOut " + std::string(text));
    // Colour and font are copied now, so later selections leave this record as it is.
    texts.push_back({x, y, std::string(text), textColour_, SelectedFont(dc)});
  }
  // What `extent` says for the font selected into the DC; 0 without it.
  std::int32_t TextExtent(DcHandle dc, std::string_view text) override {
    const std::optional<FontRequest> font = SelectedFont(dc);
    return extent && font ? extent(*font, text) : 0;
  }
  void SetScale(DcHandle dc, std::int32_t dpi) override {
    calls.push_back("SetScale " + Handle(dc) + " " + std::to_string(dpi));
  }
  void BitBlt(DcHandle destination, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
              DcHandle source, std::int32_t sourceX, std::int32_t sourceY) override {
    // Logs as, for example, "BitBlt #256 0,0 800x600 #257 0,0": destination, size, then source.
    // `FillRect` logs its four edges instead of a size.
    calls.push_back("BitBlt " + Handle(destination) + " " + std::to_string(x) + "," + std::to_string(y) + " " +
                    std::to_string(width) + "x" + std::to_string(height) + " " + Handle(source) + " " +
                    std::to_string(sourceX) + "," + std::to_string(sourceY));
  }
  void StretchBlt(DcHandle destination, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                  DcHandle source, std::int32_t sourceX, std::int32_t sourceY, std::int32_t sourceWidth,
                  std::int32_t sourceHeight) override {
    calls.push_back("StretchBlt " + Handle(destination) + " " + std::to_string(x) + "," + std::to_string(y) + " " +
                    std::to_string(width) + "x" + std::to_string(height) + " " + Handle(source) + " " +
                    std::to_string(sourceX) + "," + std::to_string(sourceY) + " " + std::to_string(sourceWidth) +
                    "x" + std::to_string(sourceHeight));
  }

  int pixelCalls = 0;

  static std::string Handle(std::uintptr_t handle) { return "#" + std::to_string(handle); }

 private:
  DcHandle NewDc(const std::string& call) {
    const DcHandle dc = next_++;
    calls.push_back(call + " -> " + Handle(dc));
    liveDcs.insert(dc);
    return dc;
  }
  void EndDc(const std::string& call, DcHandle dc) {
    // The handle is logged even if it is not live; erasing an unknown one changes nothing.
    calls.push_back(call + " " + Handle(dc));
    liveDcs.erase(dc);
  }
  GdiObject NewObject(const std::string& call, const std::string& kind) {
    const GdiObject object = next_++;
    kinds_[object] = kind;
    calls.push_back(call + " -> " + Handle(object));
    liveObjects.insert(object);
    return object;
  }

  std::optional<FontRequest> SelectedFont(DcHandle dc) const {
    // `find` rather than `[]`, which would add an entry and shift the numbers given to later stock
    // objects.
    const auto selected = selected_.find({dc, "font"});
    if (selected == selected_.end()) return std::nullopt;
    const auto index = fontIndex_.find(selected->second);
    if (index == fontIndex_.end()) return std::nullopt;
    return fonts[index->second];
  }

  // DCs and objects share this counter and no number is reused, so selections left behind by an
  // ended DC cannot be mistaken for a new one's. The first handle, 0x100, appears in the log as
  // "#256".
  std::uintptr_t next_ = 0x100;
  std::map<GdiObject, std::size_t> fontIndex_;
  ColorRef textColour_ = 0;
  std::map<GdiObject, std::string> kinds_;
  std::map<std::pair<DcHandle, std::string>, GdiObject> selected_;
};
