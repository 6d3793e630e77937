#pragma once
// Drawing straight into the frame's ARGB8888 surface, pixel for pixel as SDL's software renderer
// draws the same calls: its blended fills and its colour- or alpha-modulated copies go through a
// generic loop one pixel at a time, these through tables and whole rows.
#include "engine/window/sdl_api.h"

#include <cstdint>

namespace engine::window {

// The pixels SDL's software renderer covers for a float rectangle (corner truncated, sides at
// least one pixel), cut to the clip when one is given and to the surface. False when none is left.
bool CoveredRect(const SDL_Surface& dst, const SDL_FRect& rect, const SDL_Rect* clip, SDL_Rect& out);

// A filled rectangle in the colour: written when opaque, alpha-blended otherwise.
void FillRect(SDL_Surface& dst, const SDL_FRect& rect, SDL_Color color, const SDL_Rect* clip);

// Whether a copy with these modulations takes SDL's modulating loop (any of them short of 255).
inline bool Modulated(SDL_Color mod) { return mod.r != 255 || mod.g != 255 || mod.b != 255 || mod.a != 255; }

// Copies an ARGB8888 picture at its own size with its top-left corner at `rect`'s (truncated),
// colour and alpha modulated by `mod`, alpha-blended, as SDL's renderer copies a blended
// texture whose modulation is not all 255.
void BlitModulated(SDL_Surface& dst, const SDL_Surface& src, const SDL_FRect& rect, SDL_Color mod,
                   const SDL_Rect* clip);

}  // namespace engine::window
