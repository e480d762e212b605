// The layered drawing of one effect frame.
#include "client/actors/uEffectCls.h"
#include "client/image/A2Img.h"

namespace client {

namespace {

// Blend tables by role (indexes into BlendTables()).
constexpr int kScreen = 0, kDodge = 1, kBright = 2, kSoftScreen = 3;

enum class TLayerDraw { None, Plain, Blend, Darken };

struct TLayerStyle {
  TLayerDraw How = TLayerDraw::None;
  int Table = kScreen;
};

// Only layer A can come out undrawn, when its mode is outside 1 to 4. Layers B and C fall back to
// the screen blend for modes they do not name, and layer D darkens whatever its mode.
TLayerStyle StyleOf(TEffectLayer aLayer, std::uint8_t aMode, bool aAltBlend) {
  switch (aLayer) {
    case TEffectLayer::A:
      switch (aMode) {
        case 1:
          return {TLayerDraw::Plain};
        case 2:
          return {TLayerDraw::Blend, kDodge};
        case 3:
          // Start sets this flag for effect numbers 3000 to 3011; it changes nothing but mode 3 of
          // layer A.
          return {TLayerDraw::Blend, aAltBlend ? kSoftScreen : kScreen};
        case 4:
          return {TLayerDraw::Blend, kBright};
        default:
          return {};
      }
    case TEffectLayer::B:
      return aMode == 1 ? TLayerStyle{TLayerDraw::Plain} : TLayerStyle{TLayerDraw::Blend, kScreen};
    case TEffectLayer::C:
      return {TLayerDraw::Blend, aMode == 4 ? kBright : kScreen};
    case TEffectLayer::D:
      return {TLayerDraw::Darken};
  }
  return {};
}

// Drawn in this order, each when its bit is asked for.
constexpr struct {
  unsigned Bit;
  TEffectLayer Layer;
} kOrder[] = {{LayerBitB, TEffectLayer::B},
              {LayerBitA, TEffectLayer::A},
              {LayerBitC, TEffectLayer::C},
              {LayerBitD, TEffectLayer::D}};

}  // namespace

void TEffectClass::Draw(const TEffectScreen& aScreen, int aDirection, int aX, int aY,
                        unsigned aLayers) const {
  if (!aScreen.Surface || aScreen.Now < StartAt) return;
  const TEffectFrame* frame = CurrentFrame();
  // A frame also proves that Data is set, which the lines below rely on.
  if (!frame) return;
  int x = Kind == EffectKindAtPoint ? X : aX;
  int y = Kind == EffectKindAtPoint ? Y : aY;
  // Direction 8 stands for none and takes no offset; the test also keeps the index inside the
  // eight entries.
  if (aDirection >= 0 && aDirection < 8) {
    x += Data->DirOffsets[static_cast<std::size_t>(aDirection)].Dx;
    y += Data->DirOffsets[static_cast<std::size_t>(aDirection)].Dy;
  }
  y += 24;
  for (const auto& o : kOrder) {
    if (!(aLayers & o.Bit)) continue;
    const TEffectLayerRef ref = frame->Layer(o.Layer);
    const auto& pictures = Data->LayerOf(o.Layer);
    // Loading does not compare indexes with the picture counts, so it is done here. A layer that
    // is off or has no such picture is skipped, and the others are still drawn.
    if (ref.Index < 0 || ref.Index >= static_cast<int>(pictures.size())) continue;
    const TXDib* dib = &pictures[static_cast<std::size_t>(ref.Index)];
    // With x = 100 after the direction offset, a layer X of -20 and a screen offset of -50, the
    // picture lands at 30.
    const int sx = x + ref.X + aScreen.OffsetX, sy = y + ref.Y + aScreen.OffsetY;
    const TLayerStyle style = StyleOf(o.Layer, ref.Mode, AltBlend);
    switch (style.How) {
      case TLayerDraw::Plain:
        aScreen.Surface->DrawXDib(dib, sx, sy, false);
        break;
      case TLayerDraw::Darken:
        aScreen.Surface->DrawXDib(dib, sx, sy, true);
        break;
      case TLayerDraw::Blend:
        // Table has a meaning for this style only; the others leave it at its default.
        aScreen.Surface->DrawXDibBlend(dib, sx, sy, BlendTables()[style.Table]);
        break;
      case TLayerDraw::None:
        break;
    }
  }
}

}  // namespace client
