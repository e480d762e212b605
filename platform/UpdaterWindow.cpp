/*
 * Drives one borderless SDL window for a caller that runs its own loop. Create closes an earlier
 * window, starts SDL video and makes the window and its renderer. WaitEvent then hands back one
 * translated event at a time, and Present uploads a picture into a cached texture and stretches it
 * over the window. The SDL objects live in Impl, and closing the window leaves video running until
 * the UpdaterWindow itself goes.
 */
#include "platform/UpdaterWindow.h"

#include <SDL2/SDL.h>

namespace plat {
namespace {

// One SDL video start per window; SDL counts them.
class VideoUse {
 public:
  bool Acquire() {
    // One object holds at most one start, which keeps repeated calls balanced with the single stop
    // in the destructor.
    if (held_) return true;
    held_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    return held_;
  }
  ~VideoUse() {
    if (held_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

 private:
  bool held_ = false;
};

ScreenRect FromSdl(const SDL_Rect& r) { return {r.x, r.y, r.w, r.h}; }

}  // namespace

std::optional<MonitorRects> MonitorUnderMouse() {
  // Held only for this call, so the query also works before a window exists.
  VideoUse video;
  if (!video.Acquire() || SDL_GetNumVideoDisplays() < 1) return std::nullopt;
  int mx = 0, my = 0;
  SDL_GetGlobalMouseState(&mx, &my);
  const SDL_Point p{mx, my};
  // Display 0 stays chosen when the mouse lies within none of the bounds.
  int index = 0;
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect r;
    if (SDL_GetDisplayBounds(i, &r) == 0 && SDL_PointInRect(&p, &r)) {
      index = i;
      break;
    }
  }
  SDL_Rect bounds, work;
  if (SDL_GetDisplayBounds(index, &bounds) != 0) return std::nullopt;
  if (SDL_GetDisplayUsableBounds(index, &work) != 0) work = bounds;
  return MonitorRects{FromSdl(bounds), FromSdl(work)};
}

struct UpdaterWindow::Impl {
  // Outlives the body of ~Impl, so video is still up while Destroy frees the window.
  VideoUse video;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int textureW = 0, textureH = 0;
  SDL_Cursor* cursor = nullptr;
  std::uint32_t windowId = 0;

  ~Impl() { Destroy(); }
  void Destroy() {
    // The texture goes before the renderer that made it, and the renderer before its window.
    if (cursor) SDL_FreeCursor(cursor);
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    // Cleared pointers let Destroy run again, as it does when Close is followed by destruction.
    cursor = nullptr;
    texture = nullptr;
    renderer = nullptr;
    window = nullptr;
  }
};

UpdaterWindow::UpdaterWindow() : impl_(std::make_unique<Impl>()) {}
UpdaterWindow::~UpdaterWindow() = default;

bool UpdaterWindow::Create(const std::string& title, const ScreenRect& placement, std::string* error) {
  Close();
  const auto fail = [error] {
    if (error) *error = SDL_GetError();
    return false;
  };
  if (!impl_->video.Acquire()) return fail();
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  impl_->window = SDL_CreateWindow(title.c_str(), placement.x, placement.y, placement.w, placement.h,
                                   SDL_WINDOW_BORDERLESS | SDL_WINDOW_SHOWN);
  if (!impl_->window) return fail();
  // Flags of 0 leave the choice of driver to SDL; the explicit software request is the second try.
  impl_->renderer = SDL_CreateRenderer(impl_->window, -1, 0);
  if (!impl_->renderer) impl_->renderer = SDL_CreateRenderer(impl_->window, -1, SDL_RENDERER_SOFTWARE);
  if (!impl_->renderer) {
    // The error text is taken before Destroy, whose SDL calls could replace it.
    const bool r = fail();
    impl_->Destroy();
    return r;
  }
  impl_->windowId = SDL_GetWindowID(impl_->window);
  return true;
}

void UpdaterWindow::Close() { impl_->Destroy(); }
bool UpdaterWindow::IsOpen() const { return impl_->window != nullptr; }

int UpdaterWindow::Width() const {
  int w = 0;
  if (impl_->window) SDL_GetWindowSize(impl_->window, &w, nullptr);
  return w;
}

int UpdaterWindow::Height() const {
  int h = 0;
  if (impl_->window) SDL_GetWindowSize(impl_->window, nullptr, &h);
  return h;
}

WindowEvent UpdaterWindow::WaitEvent(int timeoutMs) {
  SDL_Event e;
  WindowEvent out;
  // A negative time-out becomes 0 and polls without waiting. A time-out and an event with no
  // translation both return Kind::None, so None does not prove that the time is up.
  if (!SDL_WaitEventTimeout(&e, timeoutMs < 0 ? 0 : timeoutMs)) return out;
  switch (e.type) {
    case SDL_QUIT:
      out.kind = WindowEvent::Kind::CloseRequest;
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) out.kind = WindowEvent::Kind::CloseRequest;
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        out.kind = WindowEvent::Kind::Exposed;
      }
      break;
    case SDL_KEYDOWN:
      // Alt+F4 asks to close even where the window manager leaves it to the program.
      if (e.key.keysym.sym == SDLK_F4 && (e.key.keysym.mod & KMOD_ALT)) {
        out.kind = WindowEvent::Kind::CloseRequest;
      }
      break;
    case SDL_MOUSEMOTION:
      out = {WindowEvent::Kind::MouseMove, e.motion.x, e.motion.y};
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT) out = {WindowEvent::Kind::MouseUp, e.button.x, e.button.y};
      break;
    default:
      break;
  }
  return out;
}

void UpdaterWindow::Present(const Picture32& picture) {
  if (!impl_->renderer || picture.width <= 0 || picture.height <= 0) return;
  // The texture is reused while the picture keeps its size. After a failed creation the pointer is
  // null, so the next call tries again.
  if (!impl_->texture || impl_->textureW != picture.width || impl_->textureH != picture.height) {
    if (impl_->texture) SDL_DestroyTexture(impl_->texture);
    impl_->texture = SDL_CreateTexture(impl_->renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                       picture.width, picture.height);
    impl_->textureW = picture.width;
    impl_->textureH = picture.height;
    if (!impl_->texture) return;
    SDL_SetTextureScaleMode(impl_->texture, SDL_ScaleModeLinear);
  }
  // The pitch is in bytes, four a pixel: a picture 300 wide has rows of 1200. The vector must hold
  // width * height pixels.
  SDL_UpdateTexture(impl_->texture, nullptr, picture.pixels.data(), picture.width * 4);
  SDL_RenderClear(impl_->renderer);
  // Null rectangles stretch the whole texture over the whole window, so the two may differ in
  // size.
  SDL_RenderCopy(impl_->renderer, impl_->texture, nullptr, nullptr);
  SDL_RenderPresent(impl_->renderer);
}

bool UpdaterWindow::SetCursor(const Picture32& image, int hotX, int hotY) {
  // The surface borrows the image's pixels, so it must not outlive this call; the cast is there
  // because SDL takes a non-const pointer.
  SDL_Surface* s =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(image.pixels.data()), image.width,
                                         image.height, 32, image.width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return false;
  SDL_Cursor* c = SDL_CreateColorCursor(s, hotX, hotY);
  SDL_FreeSurface(s);
  if (!c) return false;
  // The old cursor is freed only once the new one exists, so a refusal leaves it in place.
  if (impl_->cursor) SDL_FreeCursor(impl_->cursor);
  impl_->cursor = c;
  SDL_SetCursor(c);
  return true;
}

void UpdaterWindow::ResetCursor() {
  // The default cursor becomes active first, so the one freed next is no longer in use.
  SDL_SetCursor(SDL_GetDefaultCursor());
  if (impl_->cursor) SDL_FreeCursor(impl_->cursor);
  impl_->cursor = nullptr;
}

void UpdaterWindow::ShowError(const std::string& caption, const std::string& text) {
  // With no window open the parent is null and the box stands alone.
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), impl_->window);
}

}  // namespace plat
