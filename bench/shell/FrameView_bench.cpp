// Presenting one frame through the scaled view (the picture handed to a window that keeps it in
// memory), beside a plain memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "client/ui/A2Input.h"
#include "client/ui/A2Label.h"
#include "client/ui/FullscreenView.h"
#include "client/ui/GameMessageBox.h"

namespace {

client::TA2Image Scene() {
  client::TA2Image scene(640, 480);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) scene.SetPixel(x, y, static_cast<std::uint16_t>((x * 7 + y * 3) & 0x7FFF));
  return scene;
}

// A 1024 x 768 client area (plus caption and frame) showing the scene.
plat::WindowOptions BenchWindow() {
  plat::WindowOptions o;
  o.width = 1026;
  o.height = 812;
  return o;
}

struct ShownScene {
  plat::NullWindow window{BenchWindow()};
  client::TFullscreenView view{window};
  client::TA2Image scene = Scene();
  explicit ShownScene(bool captioned) {
    view.SetCaptioned(captioned);
    view.SetCaptionText(u"Eonmark::2026/12/22 01:00:00");
    view.SetSceneImage(&scene, false);
  }
};

void BM_ViewPaint(benchmark::State& state, bool captioned) {
  ShownScene shown(captioned);
  for (auto _ : state) benchmark::DoNotOptimize(shown.view.Paint());
  state.SetBytesProcessed(state.iterations() * 640 * 480 * 2);
}
BENCHMARK_CAPTURE(BM_ViewPaint, windowed, true);
BENCHMARK_CAPTURE(BM_ViewPaint, full_screen, false);

// The same present while a control's hint shows at the window's resolution: every frame the
// form posts the hint again, as the frame loop does, and the view hands it to the window.
void BM_ViewPaintWithHint(benchmark::State& state) {
  ShownScene shown(true);
  client::TFullscreenView& view = shown.view;
  client::TA2Image& scene = shown.scene;
  std::uint32_t now = 1000;
  client::TA2Input input(nullptr, [&now] { return now; });
  input.SetScaledView(&view);
  client::TA2Form form;
  auto* label = form.Add<client::TA2Label>();
  label->SetBounds(100, 100, 80, 20);
  label->Hint = "A hint at the window's resolution";
  label->ShowHint = true;
  form.Loaded();
  input.Attach(&form);
  form.FormShown();
  plat::Event move;
  move.type = plat::EventType::MouseMove;
  const plat::Point over = view.Transform().SurfaceToView({120, 110});
  move.x = over.x;
  move.y = over.y;
  if (auto s = view.ToSurface(move)) input.HandleEvent(*s);
  now += 500;
  input.Tick();
  if (!input.Hints().Showing()) state.SkipWithError("the hint did not show");
  for (auto _ : state) {
    input.DrawPopups(scene);
    view.CommitLayers();
    benchmark::DoNotOptimize(view.Paint());
  }
  state.SetBytesProcessed(state.iterations() * 640 * 480 * 2);
}
BENCHMARK(BM_ViewPaintWithHint);

// The present while a modal message box is up: the box stands still, the picture is shown again
// every turn of the modal loop.
void BM_ViewPaintWithMessageBox(benchmark::State& state) {
  ShownScene shown(true);
  client::TFullscreenView& view = shown.view;
  client::TNotice notice(u"A message box over the game", u"Eonmark",
                         client::MB_OKCANCEL | client::MB_ICONINFORMATION, true);
  notice.Place({0, 0, 1024, 768});
  for (auto _ : state) {
    view.SetModalLayer(&notice, notice.Revision(), notice.LayerRect(),
                       [&notice] { return notice.LayerPixels(); });
    benchmark::DoNotOptimize(view.Paint());
  }
  state.SetBytesProcessed(state.iterations() * 640 * 480 * 2);
}
BENCHMARK(BM_ViewPaintWithMessageBox);

// The same bytes copied twice (into the composite and into the window's copy).
void BM_Memcpy(benchmark::State& state) {
  const std::vector<std::uint16_t> src(640 * 480, 0x1234);
  std::vector<std::uint16_t> a(src.size()), b(src.size());
  for (auto _ : state) {
    std::memcpy(a.data(), src.data(), src.size() * 2);
    std::memcpy(b.data(), a.data(), a.size() * 2);
    benchmark::DoNotOptimize(b.data());
  }
  state.SetBytesProcessed(state.iterations() * 640 * 480 * 2);
}
BENCHMARK(BM_Memcpy);

}  // namespace
