/*
 * Implements Window on SDL: an RGB555 picture is converted into a streaming texture, fitted into
 * the picture area and overlaid with ARGB layers. Present gives the picture to a PresentState,
 * uploads it when it changed and draws only when that state says a frame is due, which is why
 * setters that alter the view call Invalidate. Draw composes a frame from the stored textures for
 * both Present and Capture. SDL events become the interface's own, with mouse positions in
 * drawable pixels, while Size and Position stay in SDL's window units.
 */
#include "platform/Window.h"

#include <SDL.h>

#include <cmath>

#include "platform/WindowKeys.h"
#include "platform/WindowPixels.h"
#include "platform/WindowPresent.h"

namespace plat {
namespace {

class SdlWindow final : public Window {
 public:
  explicit SdlWindow(const WindowOptions& o) : keepAspect_(o.keepAspect) {
    // Long compositions arrive whole as SDL_TEXTEDITING_EXT instead of being cut at 32 bytes.
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
      throw WindowError(std::string("video unavailable: ") + SDL_GetError());
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (!o.bordered) flags |= SDL_WINDOW_BORDERLESS;
    win_ = SDL_CreateWindow(o.caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                            o.height, flags);
    if (win_) ren_ = SDL_CreateRenderer(win_, -1, SDL_RENDERER_ACCELERATED);
    if (win_ && !ren_) ren_ = SDL_CreateRenderer(win_, -1, SDL_RENDERER_SOFTWARE);
    // Also covers a failed window, as ren_ is then still null. The error text is copied before
    // Release can change it, and Release is called by hand because a throwing constructor does not
    // run the destructor.
    if (!ren_) {
      std::string why = SDL_GetError();
      Release();
      throw WindowError("cannot create the window: " + why);
    }
    ChooseTextureFormat();
    // A cursor the system cannot make stays null, and SetCursor then keeps the current one.
    arrow_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    ibeam_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_IBEAM);
    hand_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    // Text input starts only when the game asks for it (a chat field gets the focus).
    SDL_StopTextInput();
  }
  ~SdlWindow() override { Release(); }

  // An unchanged picture in an unchanged window is not drawn again: the screen still shows it.
  bool Present(const std::uint16_t* rgb555, int width, int height, int pitchWords) override {
    // pitchWords counts 16-bit pixels, not bytes, and exceeds width when rows are padded.
    if (!rgb555 || width <= 0 || height <= 0 || pitchWords < width) return false;
    // Has to come before Upload, which reads the picture back from state_.
    bool changed = state_.TakePicture(rgb555, width, height, pitchWords);
    if (!tex_ || picture_.x != width || picture_.y != height) {
      if (tex_) SDL_DestroyTexture(tex_);
      tex_ = SDL_CreateTexture(ren_, texFormat_, SDL_TEXTUREACCESS_STREAMING, width, height);
      if (!tex_) {
        // The picture never reached a texture, so the state must not count an identical next one
        // as unchanged. The null tex_ makes the next call try again.
        state_.ForgetPicture();
        return false;
      }
      SDL_SetTextureScaleMode(tex_, SDL_ScaleModeLinear);
      picture_ = {width, height};
      // A new texture is empty, so it needs an upload even if the pixels equal the last ones.
      changed = true;
    }
    if (changed && !Upload()) {
      state_.ForgetPicture();
      return false;
    }
    const Point px = PixelSize();
    if (!state_.Due(changed, px)) return true;
    if (!Draw()) return false;
    SDL_RenderPresent(ren_);
    // Reached only after a successful draw, so a failed frame is not recorded as shown.
    state_.Presented(px);
    return true;
  }

  bool SetLayer(int id, const Layer& layer) override {
    // Comes before the checks because a rejected layer also removes the one stored under this id.
    state_.Invalidate();
    const Rect& r = layer.dest;
    // The array must match the size exactly: a 20 by 10 layer needs 200 pixels.
    if (r.w <= 0 || r.h <= 0 || layer.argb.size() != static_cast<std::size_t>(r.w) * r.h) {
      RemoveLayer(id);
      return false;
    }
    // A new id gets an empty entry here, so the failure paths below must erase it; Draw expects a
    // texture in each entry.
    SdlLayer& l = layers_[id];
    // Moving a layer keeps its texture; only another size needs a new one.
    if (!l.tex || l.size.x != r.w || l.size.y != r.h) {
      if (l.tex) SDL_DestroyTexture(l.tex);
      l.tex = SDL_CreateTexture(ren_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, r.w, r.h);
      if (!l.tex) {
        layers_.erase(id);
        return false;
      }
      SDL_SetTextureBlendMode(l.tex, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(l.tex, SDL_ScaleModeNearest);
      l.size = {r.w, r.h};
    }
    l.dest = r;
    if (SDL_UpdateTexture(l.tex, nullptr, layer.argb.data(), r.w * 4) != 0) {
      RemoveLayer(id);
      return false;
    }
    return true;
  }
  void RemoveLayer(int id) override {
    const auto it = layers_.find(id);
    if (it == layers_.end()) return;
    state_.Invalidate();
    if (it->second.tex) SDL_DestroyTexture(it->second.tex);
    layers_.erase(it);
  }
  std::vector<int> LayerIds() const override {
    std::vector<int> ids;
    // The map yields ids in ascending order, the order in which Draw stacks the layers.
    for (const auto& [id, layer] : layers_) ids.push_back(id);
    return ids;
  }

  std::vector<Event> PollEvents() override {
    std::vector<Event> out;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      // The screen lost what we drew, or the window changed: the next frame is drawn anew.
      if (e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET) state_.Invalidate();
      Translate(e, out);
    }
    for (const Event& ev : out)
      if (ev.type == EventType::Exposed || ev.type == EventType::Resized || ev.type == EventType::Restored)
        state_.Invalidate();
    return out;
  }

  void SetKeepAspect(bool keep) override {
    if (keep != keepAspect_) state_.Invalidate();
    keepAspect_ = keep;
  }
  bool KeepAspect() const override { return keepAspect_; }
  void SetPictureArea(const Rect& area) override {
    if (!(area == area_)) state_.Invalidate();
    area_ = area;
  }
  Rect PictureArea() const override { return area_; }
  // Worked out from the current drawable size on each call, so it follows a resize without stored
  // state.
  PictureTransform Transform() const override {
    const Point px = PixelSize();
    return FitPictureInto(area_, px.x, px.y, picture_.x, picture_.y, keepAspect_);
  }

  void SetFullScreen(bool on) override {
    state_.Invalidate();
    SDL_SetWindowFullscreen(win_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  }
  // SDL's desktop flag contains the plain full-screen bit, so either mode gives true.
  bool IsFullScreen() const override { return SDL_GetWindowFlags(win_) & SDL_WINDOW_FULLSCREEN_DESKTOP; }
  void SetBordered(bool on) override {
    state_.Invalidate();
    SDL_SetWindowBordered(win_, on ? SDL_TRUE : SDL_FALSE);
  }
  void SetDragBand(int pixels) override {
    dragBand_ = pixels > 0 ? pixels : 0;
    // SDL keeps this pointer for its callback, so the object must stay at its address while the
    // window lives.
    SDL_SetWindowHitTest(win_, dragBand_ ? &SdlWindow::HitTest : nullptr, this);
  }
  void SetSize(int width, int height) override {
    state_.Invalidate();
    SDL_SetWindowSize(win_, width, height);
  }
  Point Size() const override {
    Point p;
    SDL_GetWindowSize(win_, &p.x, &p.y);
    return p;
  }
  Point PixelSize() const override {
    Point p;
    // Window units stand in when the renderer cannot tell its output size.
    if (SDL_GetRendererOutputSize(ren_, &p.x, &p.y) != 0) p = Size();
    return p;
  }
  void SetPosition(int x, int y) override { SDL_SetWindowPosition(win_, x, y); }
  Point Position() const override {
    Point p;
    SDL_GetWindowPosition(win_, &p.x, &p.y);
    return p;
  }
  void SetCaption(const std::string& utf8) override { SDL_SetWindowTitle(win_, utf8.c_str()); }
  std::string Caption() const override { return SDL_GetWindowTitle(win_); }
  bool HasFocus() const override { return SDL_GetWindowFlags(win_) & SDL_WINDOW_INPUT_FOCUS; }
  bool IsMinimized() const override { return SDL_GetWindowFlags(win_) & SDL_WINDOW_MINIMIZED; }
  Rect DisplayBounds() const override { return Display(false); }
  Rect DisplayUsableBounds() const override { return Display(true); }

  void SetCursor(Cursor cursor) override {
    state_.Invalidate();
    SDL_Cursor* c = cursor == Cursor::IBeam ? ibeam_ : cursor == Cursor::Hand ? hand_ : arrow_;
    if (c) SDL_SetCursor(c);
  }
  void StartTextInput() override { SDL_StartTextInput(); }
  void StopTextInput() override { SDL_StopTextInput(); }
  bool TextInputActive() const override { return SDL_IsTextInputActive(); }
  void SetTextInputRect(const Rect& caret) override {
    // The caret comes in drawable pixels, but SDL wants window points. Both corners are converted
    // and then subtracted: at double density, a caret at x 100 and 3 wide spans 50 to 51, so its
    // width is 1.
    const Point a = ToScreen({caret.x, caret.y}), b = ToScreen({caret.x + caret.w, caret.y + caret.h});
    SDL_Rect r{a.x, a.y, b.x - a.x, b.y - a.y};
    SDL_SetTextInputRect(&r);
  }
  std::uint8_t CurrentModifiers() const override {
    return ModifiersOf(static_cast<Uint16>(SDL_GetModState()));
  }

  void SetClipboardText(const std::string& utf8) override { SDL_SetClipboardText(utf8.c_str()); }
  std::string ClipboardText() const override {
    char* t = SDL_GetClipboardText();
    std::string out = t ? t : "";
    // SDL allocated the text, so SDL must free it.
    SDL_free(t);
    return out;
  }

  Png::RgbaImage Capture() const override {
    const Point px = PixelSize();
    // Four bytes a pixel: 640 by 480 takes 1,228,800. Nothing is presented here, so the visible
    // window stays as it is.
    Png::RgbaImage img{px.x, px.y, std::vector<std::uint8_t>(static_cast<std::size_t>(px.x) * px.y * 4)};
    // The back buffer is undefined after a flip, so draw the last picture again and read it.
    if (px.x <= 0 || px.y <= 0 || !Draw() ||
        SDL_RenderReadPixels(ren_, nullptr, SDL_PIXELFORMAT_ABGR8888, img.pixels.data(), px.x * 4) != 0)
      throw WindowError(std::string("cannot read the window: ") + SDL_GetError());
    return img;
  }

 private:
  // The texture takes the renderer's own 32-bit layout, so nothing converts it again on upload.
  void ChooseTextureFormat() {
    SDL_RendererInfo info;
    // On failure, or when no listed format matches, the defaults stay: ARGB8888 with red high.
    if (SDL_GetRendererInfo(ren_, &info) != 0) return;
    for (Uint32 i = 0; i < info.num_texture_formats; ++i) {
      // The first match in the renderer's own order wins. RGB888 and BGR888 are 32-bit too, with
      // an unused byte in place of alpha.
      const Uint32 f = info.texture_formats[i];
      if (f == SDL_PIXELFORMAT_ARGB8888 || f == SDL_PIXELFORMAT_RGB888) {
        texFormat_ = f;
        // Must agree with texFormat_, or ConvertRgb555 would swap red and blue.
        red_ = RedAt::High;
        return;
      }
      if (f == SDL_PIXELFORMAT_ABGR8888 || f == SDL_PIXELFORMAT_BGR888) {
        texFormat_ = f;
        red_ = RedAt::Low;
        return;
      }
    }
  }

  bool Upload() {
    void* pixels = nullptr;
    int pitch = 0;
    // Locked memory need not hold the old pixels, so the whole picture is written every time.
    if (SDL_LockTexture(tex_, nullptr, &pixels, &pitch) != 0) return false;
    const Point s = state_.PictureSize();
    // SDL's pitch is in bytes and the converter's in 32-bit pixels: 2560 bytes become 640. The
    // stored picture is read with a pitch equal to its width.
    ConvertRgb555(state_.Picture().data(), s.x, static_cast<std::uint32_t*>(pixels), pitch / 4, s.x, s.y,
                  red_);
    SDL_UnlockTexture(tex_);
    return true;
  }

  bool Draw() const {
    // Black shows wherever the picture leaves the window uncovered.
    SDL_SetRenderDrawColor(ren_, 0, 0, 0, 255);
    SDL_RenderClear(ren_);
    // Before the first picture a plain black frame counts as drawn, without layers.
    if (!tex_) return true;
    const Rect d = Transform().dest;
    const SDL_Rect dest{d.x, d.y, d.w, d.h};
    if (SDL_RenderCopy(ren_, tex_, nullptr, &dest) != 0) return false;
    // A higher id covers a lower one. Layer rectangles are used as drawable pixels and are not
    // fitted like the picture.
    for (const auto& [id, l] : layers_) {
      const SDL_Rect r{l.dest.x, l.dest.y, l.dest.w, l.dest.h};
      if (SDL_RenderCopy(ren_, l.tex, nullptr, &r) != 0) return false;
    }
    return true;
  }

  // Window points to drawable pixels and back; equal unless the display is high-DPI.
  Point ToPixels(int x, int y) const {
    const Point s = Size(), px = PixelSize();
    // Avoids a division by zero for a window without size.
    if (s.x <= 0 || s.y <= 0) return {x, y};
    // The product is formed in 64 bits so that it cannot overflow. With 800 points shown on 1600
    // pixels, x 100 becomes 200.
    return {static_cast<int>(static_cast<long long>(x) * px.x / s.x),
            static_cast<int>(static_cast<long long>(y) * px.y / s.y)};
  }
  Point ToScreen(Point p) const {
    const Point s = Size(), px = PixelSize();
    if (px.x <= 0 || px.y <= 0) return p;
    return {static_cast<int>(static_cast<long long>(p.x) * s.x / px.x),
            static_cast<int>(static_cast<long long>(p.y) * s.y / px.y)};
  }

  Rect Display(bool usable) const {
    int index = SDL_GetWindowDisplayIndex(win_);
    SDL_Rect r{0, 0, 0, 0};
    // An unknown display gives an all-zero rectangle.
    if (index < 0 || (usable ? SDL_GetDisplayUsableBounds(index, &r) : SDL_GetDisplayBounds(index, &r)) != 0)
      r = {0, 0, 0, 0};
    return {r.x, r.y, r.w, r.h};
  }

  static SDL_HitTestResult HitTest(SDL_Window*, const SDL_Point* area, void* data) {
    const auto* self = static_cast<const SdlWindow*>(data);
    // SDL passes window points while the band is in drawable pixels. At double density, y 10 is
    // pixel 20 and lies just outside a band of 20.
    return self->ToPixels(area->x, area->y).y < self->dragBand_ ? SDL_HITTEST_DRAGGABLE : SDL_HITTEST_NORMAL;
  }

  // Adds at most one event: a return inside the switch drops the SDL event, a break leads to the
  // push_back at the end.
  void Translate(const SDL_Event& e, std::vector<Event>& out) const {
    Event ev;
    switch (e.type) {
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        ev.type = e.type == SDL_KEYDOWN ? EventType::KeyDown : EventType::KeyUp;
        ev.vk = VirtualKeyOf(e.key.keysym.sym);
        // Keys without a virtual code are dropped.
        if (!ev.vk) return;
        ev.mods = ModifiersOf(e.key.keysym.mod);
        ev.repeat = e.key.repeat != 0;
        break;
      case SDL_TEXTINPUT:
        ev.type = EventType::TextInput;
        ev.text = e.text.text;
        break;
      case SDL_TEXTEDITING:
        ev.type = EventType::TextEditing;
        ev.text = e.edit.text;
        ev.editStart = e.edit.start;
        ev.editLength = e.edit.length;
        break;
      case SDL_TEXTEDITING_EXT:
        // The text is ours to free, also when it is empty.
        ev.type = EventType::TextEditing;
        ev.text = e.editExt.text ? e.editExt.text : "";
        SDL_free(e.editExt.text);
        ev.editStart = e.editExt.start;
        ev.editLength = e.editExt.length;
        break;
      case SDL_MOUSEMOTION: {
        ev.type = EventType::MouseMove;
        const Point p = ToPixels(e.motion.x, e.motion.y);
        ev.x = p.x;
        ev.y = p.y;
        // SDL's motion event carries no modifiers, so the keyboard state at translation time is
        // used.
        ev.mods = ModifiersOf(static_cast<Uint16>(SDL_GetModState()));
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        ev.type = e.type == SDL_MOUSEBUTTONDOWN ? EventType::MouseDown : EventType::MouseUp;
        ev.button = ButtonOf(e.button.button);
        if (ev.button == MouseButton::None) return;
        const Point p = ToPixels(e.button.x, e.button.y);
        ev.x = p.x;
        ev.y = p.y;
        ev.clicks = e.button.clicks;
        ev.mods = ModifiersOf(static_cast<Uint16>(SDL_GetModState()));
        break;
      }
      case SDL_MOUSEWHEEL: {
        ev.type = EventType::MouseWheel;
        float notches = e.wheel.preciseY;
        // Undoes the reversed sign of a flipped wheel, so both settings report the same direction
        // alike.
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
        // Half a notch gives 60. A movement of 0.004 gives 0.48, rounds to 0 and is dropped below.
        ev.wheel = static_cast<int>(std::lround(notches * 120.0f));
        const Point p = ToPixels(e.wheel.mouseX, e.wheel.mouseY);
        ev.x = p.x;
        ev.y = p.y;
        ev.mods = ModifiersOf(static_cast<Uint16>(SDL_GetModState()));
        if (ev.wheel == 0) return;
        break;
      }
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          // SDL sends this for changes made by the user and by the program alike. The size
          // reported is in drawable pixels, like the mouse positions.
          case SDL_WINDOWEVENT_SIZE_CHANGED: {
            ev.type = EventType::Resized;
            const Point px = PixelSize();
            ev.width = px.x;
            ev.height = px.y;
            break;
          }
          case SDL_WINDOWEVENT_EXPOSED:
            ev.type = EventType::Exposed;
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            ev.type = EventType::FocusGained;
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            ev.type = EventType::FocusLost;
            break;
          case SDL_WINDOWEVENT_MINIMIZED:
            ev.type = EventType::Minimized;
            break;
          case SDL_WINDOWEVENT_RESTORED:
            ev.type = EventType::Restored;
            break;
          // By default SDL also sends SDL_QUIT when the last window is closed, so one click can
          // yield two Quit events.
          case SDL_WINDOWEVENT_CLOSE:
            ev.type = EventType::Quit;
            break;
          default:
            return;
        }
        break;
      case SDL_QUIT:
        ev.type = EventType::Quit;
        break;
      default:
        return;
    }
    out.push_back(std::move(ev));
  }

  // Textures go before their renderer, and the renderer before the window. The null checks allow
  // for a half-built object. Runs once per object, from the failing constructor or the destructor,
  // because the last call balances one successful SDL_InitSubSystem.
  void Release() {
    for (auto& [id, l] : layers_)
      if (l.tex) SDL_DestroyTexture(l.tex);
    layers_.clear();
    if (tex_) SDL_DestroyTexture(tex_);
    if (ren_) SDL_DestroyRenderer(ren_);
    if (win_) SDL_DestroyWindow(win_);
    if (arrow_) SDL_FreeCursor(arrow_);
    if (ibeam_) SDL_FreeCursor(ibeam_);
    if (hand_) SDL_FreeCursor(hand_);
    tex_ = nullptr;
    ren_ = nullptr;
    win_ = nullptr;
    arrow_ = ibeam_ = hand_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // size belongs to the texture and dest is where it is drawn; SetLayer compares size to decide on
  // reuse.
  struct SdlLayer {
    Rect dest;
    Point size;
    SDL_Texture* tex = nullptr;
  };

  SDL_Window* win_ = nullptr;
  SDL_Renderer* ren_ = nullptr;
  std::map<int, SdlLayer> layers_;
  SDL_Texture* tex_ = nullptr;
  SDL_Cursor* arrow_ = nullptr;
  SDL_Cursor* ibeam_ = nullptr;
  SDL_Cursor* hand_ = nullptr;
  // The size of the picture in tex_, not of the window.
  Point picture_;
  Uint32 texFormat_ = SDL_PIXELFORMAT_ARGB8888;
  RedAt red_ = RedAt::High;
  PresentState state_;
  Rect area_;
  bool keepAspect_;
  int dragBand_ = 0;
};

}  // namespace

// Throws WindowError when video, window or renderer cannot be had; it does not return null.
std::unique_ptr<Window> Window::Create(const WindowOptions& options) {
  return std::make_unique<SdlWindow>(options);
}

}  // namespace plat
