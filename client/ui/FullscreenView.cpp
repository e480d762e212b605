/*
 * Shows a 16-bit scene image in a window, scaled into the client area, with caption, overlay and
 * modal layers, and turns mouse points back into surface points. TViewTransform does the
 * arithmetic and is rebuilt from the current window size when needed. Layers are posted during a
 * frame, made current by CommitLayers and handed to the window by the next Paint, which uploads
 * only what changed and then presents the picture. The drawn pixels stay cached here, so a layer
 * can be uploaded again without drawing it anew.
 */
#include "client/ui/FullscreenView.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "client/ui/GameWindowSizes.h"
#include "client/ui/SceneSmoothing.h"
#include "client/ui/SupersampledText.h"
#include "client/ui/ViewCaption.h"

namespace client {
namespace {

int CeilDiv(std::int64_t n, std::int64_t d) {
  // Integer division already rounds a negative quotient up, so one is added only when the signs
  // agree: 7 / 2 becomes 4, -7 / 2 stays -3.
  std::int64_t q = n / d;
  if (n % d != 0 && ((n < 0) == (d < 0))) ++q;
  return static_cast<int>(q);
}

TFullscreenView* activeView = nullptr;

bool SamePixels(const TA2Image& a, const TA2Image& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height() || a.Empty()) return false;
  return std::memcmp(a.Bits(), b.Bits(), static_cast<std::size_t>(a.Width()) * a.Height() * 2) == 0;
}

}  // namespace

TFullscreenView* ActiveView() { return activeView; }
void SetActiveView(TFullscreenView* view) { activeView = view; }

plat::Rect CaptionedClientArea(plat::Point windowPixels) {
  // The width is fixed first; the height has to be searched for, since the caption's height
  // depends on the client's own size.
  const int w = windowPixels.x - 2 * ViewFrame;
  if (w < 1 || windowPixels.y < 3) return {};
  // The tallest client whose caption, client and bottom frame fill the window; a window the
  // system sized to something else keeps the rest black below.
  int h = windowPixels.y - 1 - ViewFrame;
  while (h > 1 && h + CaptionHeight({w, h}) + ViewFrame > windowPixels.y) --h;
  return {ViewFrame, CaptionHeight({w, h}), w, h};
}

TViewTransform::TViewTransform(plat::Point windowPixels, int surfaceW, int surfaceH, bool captioned)
    : surfaceW_(surfaceW), surfaceH_(surfaceH), captioned_(captioned) {
  clientArea_ = captioned ? CaptionedClientArea(windowPixels)
                          : plat::Rect{0, 0, std::max(windowPixels.x, 0), std::max(windowPixels.y, 0)};
  picture_ = plat::FitPictureInto(clientArea_, windowPixels.x, windowPixels.y, surfaceW, surfaceH, true);
}

plat::Point TViewTransform::ViewToSurface(plat::Point p) const { return picture_.WindowToPicture(p); }

// The first window pixel that maps back to the point, so that what is placed at a surface
// point (a caret, a hint) and the mouse agree.
plat::Point TViewTransform::SurfaceToView(plat::Point p) const {
  const plat::Rect& d = picture_.dest;
  if (picture_.pictureW <= 0 || picture_.pictureH <= 0) return {d.x, d.y};
  // On a 640-pixel picture drawn 960 wide, x 1 falls at 1.5 and is raised to 2. The 64-bit product
  // avoids overflow.
  return {d.x + CeilDiv(static_cast<std::int64_t>(p.x) * d.w, picture_.pictureW),
          d.y + CeilDiv(static_cast<std::int64_t>(p.y) * d.h, picture_.pictureH)};
}

plat::Point TViewTransform::ViewToSurfaceSize(int w, int h) const {
  if (picture_.dest.w <= 0 || picture_.dest.h <= 0) return {w, h};
  return {MulDiv(w, picture_.pictureW, picture_.dest.w), MulDiv(h, picture_.pictureH, picture_.dest.h)};
}

int TViewTransform::ScaledValue(int n) const {
  if (picture_.dest.w <= 0 || picture_.dest.h <= 0 || picture_.pictureH <= 0) return n;
  // The picture keeps its shape, so both axes share one scale.
  return MulDiv(n, picture_.dest.h, picture_.pictureH);
}

bool TViewTransform::InsideSurface(plat::Point view) const {
  if (picture_.dest.w <= 0 || picture_.dest.h <= 0 || !picture_.dest.Contains(view)) return false;
  const plat::Point s = ViewToSurface(view);
  return s.x >= 0 && s.y >= 0 && s.x < surfaceW_ && s.y < surfaceH_;
}

plat::Rect TViewTransform::SurfaceRect() const {
  // Both corners are mapped, rather than the size scaled, so the far edge gets the same rounding
  // as a point placed there.
  const plat::Point a = SurfaceToView({0, 0}), b = SurfaceToView({surfaceW_, surfaceH_});
  return {a.x, a.y, b.x - a.x, b.y - a.y};
}

int TViewTransform::ScaleHeight() const {
  const plat::Rect r = SurfaceRect();
  // The smaller of the height and three quarters of the width: 1920 by 1080 gives 1080, while 1000
  // by 1080 gives 750.
  return std::max(1, std::min(r.h, static_cast<int>(static_cast<std::int64_t>(r.w) * 480 / 640)));
}

TFullscreenView::TFullscreenView(plat::Window& window, int surfaceW, int surfaceH)
    : window_(window), surfaceW_(surfaceW), surfaceH_(surfaceH) {}

// The window keeps uploaded layers on its own, so they have to be removed here; the window must
// therefore outlive the view.
TFullscreenView::~TFullscreenView() {
  if (mouseTarget_) mouseTarget_->ViewGone();
  if (caption_.uploaded) window_.RemoveLayer(ViewCaptionLayer);
  for (const auto& [id, layer] : layers_)
    if (layer.uploaded) window_.RemoveLayer(id);
  ClearModalLayer();
  if (activeView == this) activeView = nullptr;
}

// pixels() is called only if the owner, revision or rectangle differs or nothing is cached, and
// must return exactly dest.w * dest.h values for the layer to be posted. An unchanged layer still
// has to be posted for each frame, or the next commit leaves it out.
void TFullscreenView::PostLayer(int id, const void* owner, std::uint64_t revision, const plat::Rect& dest,
                                const std::function<std::vector<std::uint32_t>()>& pixels) {
  if (dest.w <= 0 || dest.h <= 0) return;
  TViewLayerCache& c = layers_[id];
  if (c.owner != owner || c.revision != revision || !(c.dest == dest) || c.argb.empty()) {
    c.argb = pixels();
    if (c.argb.size() != static_cast<std::size_t>(dest.w) * dest.h) {
      layers_.erase(id);
      return;
    }
    c.owner = owner;
    c.revision = revision;
    c.dest = dest;
    c.uploaded = false;
  }
  if (std::find(posted_.begin(), posted_.end(), id) == posted_.end()) posted_.push_back(id);
}

void TFullscreenView::CommitLayers() {
  shown_ = std::move(posted_);
  posted_.clear();
  std::sort(shown_.begin(), shown_.end());
}

void TFullscreenView::SetModalLayer(const void* owner, std::uint64_t revision, const plat::Rect& dest,
                                    const std::function<std::vector<std::uint32_t>()>& pixels) {
  if (dest.w <= 0 || dest.h <= 0) return ClearModalLayer();
  TViewLayerCache& c = modal_ ? *modal_ : modal_.emplace();
  // Position is compared apart from size: a box that only moves is uploaded again without being
  // redrawn.
  const bool sameSize = c.dest.w == dest.w && c.dest.h == dest.h;
  if (c.owner != owner || c.revision != revision || !sameSize || c.argb.empty()) {
    std::vector<std::uint32_t> argb = pixels();
    // c lives inside modal_, which ClearModalLayer resets, so the function must return at once.
    if (argb.size() != static_cast<std::size_t>(dest.w) * dest.h) return ClearModalLayer();
    c.argb = std::move(argb);
    c.owner = owner;
    c.revision = revision;
    c.uploaded = false;
  }
  if (!(c.dest == dest)) c.uploaded = false;
  c.dest = dest;
}

void TFullscreenView::ClearModalLayer() {
  if (modal_ && modal_->uploaded) window_.RemoveLayer(ViewModalLayer);
  modal_.reset();
}

// The window keeps the uploaded layers; only what changed is handed over again. While a modal
// box is up, no other layer may cover it.
void TFullscreenView::SyncLayers() {
  const bool modal = modal_.has_value();
  for (auto it = layers_.begin(); it != layers_.end();) {
    const bool shown = !modal && std::find(shown_.begin(), shown_.end(), it->first) != shown_.end();
    if (!shown) {
      if (it->second.uploaded) window_.RemoveLayer(it->first);
      // Only the upload is forgotten; the cached pixels let the layer come back without drawing it
      // again once the modal box closes.
      it->second.uploaded = false;
      // Kept while a modal box runs, and when posted for the frame not yet presented.
      const bool pending = std::find(posted_.begin(), posted_.end(), it->first) != posted_.end();
      if (!modal && !pending) {
        it = layers_.erase(it);
        continue;
      }
    } else if (!it->second.uploaded) {
      // A failed upload leaves the flag false, so the next Paint tries again.
      it->second.uploaded = window_.SetLayer(it->first, {it->second.dest, it->second.argb});
    }
    ++it;
  }
  if (modal && !modal_->uploaded)
    modal_->uploaded = window_.SetLayer(ViewModalLayer, {modal_->dest, modal_->argb});
}

bool TFullscreenView::RouteWindowMouse(const plat::Event& e) {
  if (!mouseTarget_) return false;
  pointer_ = plat::Point{e.x, e.y};
  return mouseTarget_->WindowMouse(e);
}

void TFullscreenView::SetSceneImage(const TA2Image* image, bool notifyFirstPaint) {
  // The image is not copied, so it has to stay alive until replaced. Passing false does not cancel
  // a first-paint notice still waiting.
  image_ = image;
  if (notifyFirstPaint) firstPaintPending_ = true;
}

void TFullscreenView::SetCaptioned(bool on) { captioned_ = on; }

TViewTransform TFullscreenView::Transform() const {
  return TViewTransform(window_.PixelSize(), surfaceW_, surfaceH_, captioned_);
}

// The caption band, drawn again only when its text or size changes (once a second).
void TFullscreenView::SyncCaption(const TViewTransform& aTransform) {
  const plat::Rect client = aTransform.ClientArea();
  const plat::Rect band{ViewFrame, 0, client.w, client.y};
  if (!captioned_ || band.w <= 0 || band.h <= 0) {
    if (caption_.uploaded) window_.RemoveLayer(ViewCaptionLayer);
    caption_ = {};
    return;
  }
  const int scaleH = ScaleHeight({client.w, client.h});
  // The revision field holds the scale height here. Two caches are at work: the strip is drawn
  // anew only for new text, while a changed size just renders the band from it again.
  if (caption_.uploaded && caption_.dest == band && caption_.revision == static_cast<std::uint64_t>(scaleH) &&
      stripText_ == captionText_)
    return;
  if (stripText_ != captionText_ || captionStrip_.Empty()) {
    stripText_ = captionText_;
    DrawCaptionStrip(captionStrip_, stripText_);
  }
  caption_.argb = RenderCaptionBand(captionStrip_, stripText_, band.w, band.h, scaleH);
  caption_.dest = band;
  caption_.revision = static_cast<std::uint64_t>(scaleH);
  caption_.uploaded = window_.SetLayer(ViewCaptionLayer, {band, caption_.argb});
}

bool TFullscreenView::Paint() {
  if (!image_ || image_->Empty()) return false;
  const plat::Point px = window_.PixelSize();
  if (px.x <= 0 || px.y <= 0) return false;
  const TViewTransform t = Transform();
  window_.SetPictureArea(captioned_ ? t.ClientArea() : plat::Rect{});
  SyncCaption(t);
  SyncLayers();
  const TA2Image* shown = image_;
  if (smoothing_ && image_->Width() >= 3 && image_->Height() >= 3) {
    // Most frames repeat the last picture: filter only what changed since.
    if (!SamePixels(*image_, smoothedFrom_)) {
      // A copy is kept because the scene may be redrawn behind the same pointer, which alone would
      // not show the change.
      smoothedFrom_.Assign(*image_);
      SmoothSceneEdges(*image_, smoothed_);
    }
    shown = &smoothed_;
  }
  if (!window_.Present(shown->Bits(), shown->Width(), shown->Height(), shown->Width())) return false;
  if (firstPaintPending_) {
    // Cleared before the callback, so a Paint called from inside it cannot announce the first
    // paint twice.
    firstPaintPending_ = false;
    if (OnFirstPaint) OnFirstPaint();
  }
  return true;
}

std::optional<plat::Event> TFullscreenView::ToSurface(const plat::Event& e) const {
  if (!image_ || image_->Empty()) return std::nullopt;
  const TViewTransform t = Transform();
  if (t.Picture().dest.w <= 0 || t.Picture().dest.h <= 0) return std::nullopt;
  plat::Event out = e;
  pointer_ = plat::Point{e.x, e.y};
  // No bounds test is made here: a point beside the picture still yields an event, and
  // InsideSurface is there to tell.
  const plat::Point s = t.ViewToSurface({e.x, e.y});
  out.x = s.x;
  out.y = s.y;
  return out;
}

void TFullscreenView::SetTextFocus(bool editFocused, const TRect& caret) {
  if (!editFocused) {
    if (window_.TextInputActive()) window_.StopTextInput();
    return;
  }
  const TViewTransform t = Transform();
  const plat::Point a = t.SurfaceToView({caret.Left, caret.Top});
  const plat::Point b = t.SurfaceToView({caret.Right, caret.Bottom});
  // The rectangle is set before text input starts, so input begins with the caret's place known. A
  // caret without width still gets one pixel.
  window_.SetTextInputRect({a.x, a.y, std::max(1, b.x - a.x), std::max(1, b.y - a.y)});
  if (!window_.TextInputActive()) window_.StartTextInput();
}

int TFullscreenView::ScaledCursorSize(plat::Cursor cursor, int base) const {
  const int scaled = std::max(1, ScaledValue(base));
  // With base 32 the text beam stops at 42, even where a picture scale of 2.25 takes other cursors
  // to 72.
  return cursor == plat::Cursor::IBeam ? std::min(scaled, base * 4 / 3) : scaled;
}

void TFullscreenView::SetCursorShape(plat::Cursor cursor) {
  SetCursorCell(cursor, ScaledCursorSize(cursor, 32));
}

void TFullscreenView::SetCursorCell(plat::Cursor cursor, int size) {
  // Shape and size are remembered even if Show fails, so the fallback to the window's cursor stays
  // until one of them changes.
  if (cursor == cursor_ && size == cursorSize_) return;
  cursor_ = cursor;
  cursorSize_ = size;
  if (!cursors_) cursors_ = std::make_unique<plat::ScaledCursors>();
  if (!cursors_->Show(cursor, size)) window_.SetCursor(cursor);
}

}  // namespace client
