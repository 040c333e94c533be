#pragma once

class GraphicsDevice;

// Texture stage 0 opacity = texture alpha × vertex alpha, then either added
// (destination + source × alpha) or laid over (source × alpha + destination × (1 − alpha)).
void SetAdditiveBlend(GraphicsDevice& device);
void SetAlphaBlend(GraphicsDevice& device);
