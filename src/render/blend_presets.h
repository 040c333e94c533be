#pragma once

class GraphicsDevice;

// Sets the device's blend states to kAdditiveBlend or kAlphaBlend (device_states.h).
void SetAdditiveBlend(GraphicsDevice& device);
void SetAlphaBlend(GraphicsDevice& device);
