#pragma once
#include <cstdint>
#include <string_view>

#include "platform/canvas.h"
#include "settings/panel_layout.h"

// Redraws the whole panel into a client area of width x height pixels,
// through `windowDc`, the window's context, in one copy of an off-screen
// bitmap, refreshing HitTable entries 3 to 7. The frame spans the client
// area; the controls and texts keep their places at 96 dpi and are drawn
// scaled to `dpi`.
void PaintPanel(Canvas& canvas, DcHandle windowDc, std::int32_t width, std::int32_t height, std::int32_t dpi,
                PanelState& panel, const Settings& settings);

// One control, with the pen and brush selected into `dc`.
void DrawSlider(Canvas& canvas, DcHandle dc, std::int32_t left, std::int32_t top, std::int32_t width,
                std::int32_t height, std::int32_t percent);
void DrawButton(Canvas& canvas, DcHandle dc, std::int32_t left, std::int32_t top, std::int32_t width,
                std::int32_t height, std::string_view label);
