#pragma once
// SDL2 and SDL2_ttf, opened when the window code first needs them: a program that never shows a
// window does not load them and the fifty-odd libraries they pull in. The window code calls them
// as sdl::SDL_Name(...), through a table filled from the libraries.
#include <SDL.h>
#include <SDL_ttf.h>

#include <string>
#include <utility>

// Every SDL2 and SDL2_ttf function the window code calls (SDL_BlitSurface and TTF_GetError are
// macros for SDL_UpperBlit and SDL_GetError).
#define BLOCKHOLD_SDL_FUNCTIONS(X)                                                                                    \
  X(SDL_ConvertSurfaceFormat) X(SDL_CreateRGBSurfaceWithFormat) X(SDL_CreateRGBSurfaceWithFormatFrom)                 \
  X(SDL_CreateRenderer) X(SDL_CreateSoftwareRenderer) X(SDL_CreateTexture) X(SDL_CreateTextureFromSurface)            \
  X(SDL_CreateWindow) X(SDL_DestroyRenderer) X(SDL_DestroyTexture) X(SDL_DestroyWindow) X(SDL_FreeSurface)            \
  X(SDL_GetClipRect) X(SDL_GetCurrentDisplayMode) X(SDL_GetCurrentVideoDriver) X(SDL_GetDisplayUsableBounds)          \
  X(SDL_GetError) X(SDL_GetRendererInfo) X(SDL_GetRendererOutputSize) X(SDL_GetTextureScaleMode)                      \
  X(SDL_GetWindowDisplayIndex) X(SDL_GetWindowID) X(SDL_GetWindowSize) X(SDL_InitSubSystem) X(SDL_IntersectRect)      \
  X(SDL_LockSurface) X(SDL_PollEvent) X(SDL_QueryTexture) X(SDL_QuitSubSystem) X(SDL_RWFromConstMem)                  \
  X(SDL_RenderClear) X(SDL_RenderCopy) X(SDL_RenderCopyExF) X(SDL_RenderCopyF) X(SDL_RenderFillRectF)                 \
  X(SDL_RenderFlush) X(SDL_RenderGeometry) X(SDL_RenderGetClipRect) X(SDL_RenderIsClipEnabled) X(SDL_RenderPresent)   \
  X(SDL_RenderSetClipRect) X(SDL_SetClipRect) X(SDL_SetHint) X(SDL_SetRenderDrawBlendMode) X(SDL_SetRenderDrawColor)  \
  X(SDL_SetSurfaceBlendMode) X(SDL_SetTextureAlphaMod) X(SDL_SetTextureBlendMode) X(SDL_SetTextureColorMod)           \
  X(SDL_SoftStretchLinear) X(SDL_StartTextInput) X(SDL_UnlockSurface) X(SDL_UpdateTexture) X(SDL_UpperBlit)           \
  X(TTF_CloseFont) X(TTF_FontAscent) X(TTF_FontDescent) X(TTF_GlyphIsProvided32) X(TTF_GlyphMetrics32) X(TTF_Init)     \
  X(TTF_OpenFontRW) X(TTF_Quit) X(TTF_RenderUTF8_Blended) X(TTF_SetFontStyle) X(TTF_SizeUTF8)

namespace engine::window::sdl {

struct Api {
#define BLOCKHOLD_SDL_SLOT(name) decltype(&::name) name = nullptr;
  BLOCKHOLD_SDL_FUNCTIONS(BLOCKHOLD_SDL_SLOT)
#undef BLOCKHOLD_SDL_SLOT
};

// Opens the libraries once; false, with the reason, when they cannot be opened or lack a function.
bool Load(std::string* error = nullptr);
// The table; opened on first use, and the program stops with the reason when that fails (the
// window checks Load before anything else).
const Api& Get();

#define BLOCKHOLD_SDL_CALL(name)                       \
  template <class... A>                                \
  inline decltype(auto) name(A&&... args) {            \
    return Get().name(std::forward<A>(args)...);       \
  }
BLOCKHOLD_SDL_FUNCTIONS(BLOCKHOLD_SDL_CALL)
#undef BLOCKHOLD_SDL_CALL

}  // namespace engine::window::sdl
