#pragma once
#include <cstdint>

#include "settings/panel_layout.h"

// The panel's mouse rules over its state and the settings it edits.

// A move of the pointer to (x, y); true when the panel must be repainted.
bool MovePointer(PanelState& panel, Settings& settings, std::int32_t x, std::int32_t y);

enum class PressOutcome {
  Nothing,
  Repaint,  // a slider changed or started a drag
  Save,     // SET
  Cancel,
};

// A press of the left button at (x, y).
PressOutcome PressButton(PanelState& panel, Settings& settings, std::int32_t x, std::int32_t y);

// Releasing the left button ends any drag.
void ReleaseButton(PanelState& panel);
