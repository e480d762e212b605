// The arrow, I-beam and hand pointers drawn at a size of our choosing, so that the pointer grows with
// the scaled game picture. Shapes are ours (no system theme needed).
#pragma once
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "platform/Window.h"

struct SDL_Cursor;

namespace plat {

struct CursorImage {
  int width = 0;
  int height = 0;
  int hotX = 0;
  int hotY = 0;
  std::vector<std::uint32_t> rgba;  // R, G, B, A bytes of each pixel in memory order
};

// The shape for a cursor cell of `cellPixels` (32 is the unscaled cell), at least 1 pixel.
CursorImage DrawCursor(Cursor shape, int cellPixels);

// Owns the cursors it made; the window's video subsystem must be up while it lives.
class ScaledCursors {
 public:
  ScaledCursors() = default;
  ~ScaledCursors();
  ScaledCursors(const ScaledCursors&) = delete;
  ScaledCursors& operator=(const ScaledCursors&) = delete;

  // Makes it the pointer; false when the system refused (the caller keeps the system cursor).
  bool Show(Cursor shape, int cellPixels);

 private:
  std::map<std::pair<int, int>, SDL_Cursor*> made_;
};

}  // namespace plat
