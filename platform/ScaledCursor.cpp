/*
 * Draws pointer pictures from small character maps and makes them the SDL pointer. DrawCursor
 * scales a map by nearest pixel into RGBA memory and places the hot spot; it needs no SDL call.
 * Show wraps that picture in a surface, builds an SDL cursor from it and keeps the cursor in
 * made_, so a shape and size is drawn again only if making it failed. The destructor frees the
 * kept cursors.
 */
#include "platform/ScaledCursor.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <span>
#include <string_view>

namespace plat {
namespace {

constexpr int kCell = 32;

// 'X' black, 'o' white, ' ' clear; the unscaled shapes in a 32-pixel cell.
constexpr std::string_view kArrow[] = {"X",           "XX",         "XoX",        "XooX",      "XoooX",
                                       "XooooX",      "XoooooX",    "XooooooX",   "XoooooooX", "XooooooooX",
                                       "XoooooXXXXX", "XooXooX",    "XoX XooX",   "XX  XooX",  "X    XooX",
                                       "     XooX",   "      XooX", "      XooX", "       XX"};
constexpr std::string_view kIBeam[] = {"ooo ooo", "oXXoXXo", "ooXXXoo", "  oXo  ", "  oXo  ", "  oXo  ",
                                       "  oXo  ", "  oXo  ", "  oXo  ", "  oXo  ", "  oXo  ", "  oXo  ",
                                       "  oXo  ", "ooXXXoo", "oXXoXXo", "ooo ooo"};

// The pointing hand; its hot spot is the fingertip.
constexpr std::string_view kHand[] = {
    "     XX",          "    XooX",         "    XooX",         "    XooX",         "    XooX",
    "    XooXXX",       "    XooXooXXX",    "    XooXooXooXX",  " XX XooXooXooXoX", "XooXXooooooooXoX",
    "XooooooooooooooX", " XoooooooooooooX", "  XooooooooooooX", "  XoooooooooooX",  "   XooooooooooX",
    "   XoooooooooX",   "    XooooooooX",   "    XooooooooX",   "    XXXXXXXXXX"};
// Column of the first 'X' in the top row of kHand, in unscaled pixels; a change to the drawing may
// have to move it.
constexpr int kHandTipX = 5;

// Copying bytes rather than shifting keeps R, G, B, A in memory order on either endianness, which
// is the layout SDL_PIXELFORMAT_RGBA32 names.
std::uint32_t Rgba(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  std::uint32_t v;
  const std::uint8_t bytes[4] = {r, g, b, a};
  std::memcpy(&v, bytes, 4);
  return v;
}

}  // namespace

CursorImage DrawCursor(Cursor shape, int cellPixels) {
  const bool ibeam = shape == Cursor::IBeam, hand = shape == Cursor::Hand;
  using Rows = std::span<const std::string_view>;
  // A shape that is neither the I-beam nor the hand gets the arrow.
  const Rows rows = ibeam ? Rows(kIBeam) : hand ? Rows(kHand) : Rows(kArrow);
  const int rowCount = static_cast<int>(rows.size());
  int baseW = 0;
  for (int i = 0; i < rowCount; ++i) baseW = std::max(baseW, static_cast<int>(rows[i].size()));
  const int cell = std::max(1, cellPixels);
  CursorImage img;
  // Rounds up so that no part of the edge is lost. The arrow is 11 by 19, so a cell of 48 gives
  // 16.5 by 28.5, stored as 17 by 29.
  img.width = std::max(1, (baseW * cell + kCell - 1) / kCell);
  img.height = std::max(1, (rowCount * cell + kCell - 1) / kCell);
  img.rgba.assign(static_cast<std::size_t>(img.width) * img.height, 0);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      // Maps back to the unscaled shape: at a cell of 48, x = 16 reads column 16 * 32 / 48 = 10,
      // the arrow's last.
      const int by = y * kCell / cell, bx = x * kCell / cell;
      // Rows differ in length; pixels beyond a row's end keep the zero from assign and stay clear.
      if (by >= rowCount || bx >= static_cast<int>(rows[by].size())) continue;
      const char c = rows[by][static_cast<std::size_t>(bx)];
      if (c == ' ') continue;
      const std::uint8_t v = c == 'X' ? 0 : 255;
      img.rgba[static_cast<std::size_t>(y) * img.width + x] = Rgba(v, v, v, 255);
    }
  // The arrow's tip, the I-beam's middle, the hand's fingertip; kept inside the picture.
  img.hotX = ibeam ? img.width / 2 : hand ? std::min(img.width - 1, kHandTipX * cell / kCell) : 0;
  // The unscaled I-beam is 7 by 16, so its hot spot is (3, 8), on the stem.
  img.hotY = ibeam ? img.height / 2 : 0;
  return img;
}

ScaledCursors::~ScaledCursors() {
  for (auto& [key, cursor] : made_) SDL_FreeCursor(cursor);
}

bool ScaledCursors::Show(Cursor shape, int cellPixels) {
  const auto key = std::make_pair(static_cast<int>(shape), cellPixels);
  auto it = made_.find(key);
  if (it == made_.end()) {
    CursorImage img = DrawCursor(shape, cellPixels);
    // The surface borrows the pixels of img, which therefore has to outlive it. The cursor keeps
    // its own picture, so the surface can go right after.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(img.rgba.data(), img.width, img.height, 32,
                                                        img.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    SDL_Cursor* c = SDL_CreateColorCursor(s, img.hotX, img.hotY);
    SDL_FreeSurface(s);
    // A failure is not stored, so the next Show with the same key tries again.
    if (!c) return false;
    it = made_.emplace(key, c).first;
  }
  SDL_SetCursor(it->second);
  return true;
}

}  // namespace plat
