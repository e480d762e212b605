// Monster pictures: a slime (1), a wolf (2) and a bat (3), and the glows drawn over the first two.
#include <cmath>

#include "tools/assets/DemoWorldFigureArt.h"
#include "tools/assets/FigureCanvas.h"

namespace tools::assets {
namespace {

using client::MakeRGB555;
constexpr double kPi = 3.14159265358979323846;

// How far a frame departs from the standing figure. face is a unit vector, hop, lunge and twitch
// are pixels, swing and flap are factors within -1 to 1, and flat runs from 0 upright to 1 lying.
struct TMonsterPose {
  TPt face;
  double hop = 0, lunge = 0, flat = 0, swing = 0, flap = 0, twitch = 0;
};

TMonsterPose PoseOf(const TFigurePose& p) {
  TMonsterPose m;
  const TStep s = StepOf(p.direction);
  const double len = std::hypot(s.dx, s.dy);
  m.face = {s.dx / len, s.dy / len};
  // A pose without an action keeps its facing and an otherwise neutral stance.
  if (!p.action) return m;
  const double n = p.action->frames, f = p.frame;
  // With four frames t runs 0, 1/3, 2/3, 1 and u runs 1/4 to 1, while phase takes quarter turns
  // and stops short of the full circle, so a looping motion does not show its first frame twice.
  const double t = n > 1 ? f / (n - 1) : 0, u = (f + 1) / n, phase = f / n * 2 * kPi;
  m.flap = std::sin(phase + p.direction);
  switch (p.action->motion) {
    case TMotion::Walk:
      // Four frames give hop 0, 4, 0, 4 but lunge 2, 0, -2, 0 and swing 0, 1, 0, -1, so frames of
      // equal height still differ.
      m.hop = 4 * std::abs(std::sin(phase)), m.swing = std::sin(phase), m.lunge = 2 * std::cos(phase);
      break;
    case TMotion::Fidget:
      m.hop = 2 * std::sin(kPi * t) + t + 0.5, m.swing = 0.2 + 0.3 * t;
      break;
    // Asymmetric so no two frames of a lunge coincide.
    case TMotion::Attack:
      // Ending at 0.8 of the half wave gives lunges of about 1, 6.2, 8 and 5.1 over four frames.
      m.lunge = 1 + 7 * std::sin(kPi * t * 0.8), m.swing = 0.2 + 0.8 * t, m.hop = -1.5,
      m.flap = 1;  // crouched, wings up
      break;
    case TMotion::Hurt:
      m.lunge = -4;
      break;
    case TMotion::Die:
      m.flat = 0.9 * u, m.lunge = -2 * u;  // knocked back as it falls
      break;
    case TMotion::Dead:
      // Variant 0 lies still, variant 1 shifts the body 1 and then 2 pixels to the right, and
      // variant 2 shifts it as far to the left.
      m.flat = 1, m.twitch = (p.action->variant == 2 ? -1 : p.action->variant) * (f + 1);
      break;
    default:
      break;
  }
  return m;
}

// The ellipse stays at a fixed spot, so hops and lunges show against it.
void Ground(TFigureCanvas& c, double rx) { c.Ellipse({0, 22}, rx, 3.5, 31); }

// Drawn over the monster so that even a flattened one shows where it faces.
void Pointer(TFigureCanvas& c, const TMonsterPose& m) {
  c.Line({0, 22}, TPt{m.face.x * 17, 22 + m.face.y * 7}, 1, MakeRGB555(31, 28, 0));
}

// Writes the number as 12 dots, highest bit on the left and light for a 1, so pictures with equal
// poses still differ. Number 5 lights the tenth and twelfth dots; bits above 4095 would be lost.
void FrameCode(TFigureCanvas& c, int number) {
  for (int bit = 0; bit < 12; ++bit)
    c.Dot(kFrameCodeLeft + 2 * bit, kFrameCodeRow,
          (number >> (11 - bit)) & 1 ? MakeRGB555(13, 13, 13) : MakeRGB555(4, 4, 4));
}

void Eyes(TFigureCanvas& c, TPt centre, const TMonsterPose& m, std::uint16_t col, double gap) {
  if (m.face.y < -0.1 || m.flat > 0.7) return;  // turned away, or down
  // At right angles to the facing: looking down sets the eyes left and right, looking right sets
  // one above the other.
  const TPt side{-m.face.y, m.face.x};
  for (double s : {-1.0, 1.0}) c.Disc(centre + side * (s * gap) + TPt{m.face.x * 3, 0}, 1.2, col);
}

// The vertical share is halved because the ground is seen at a slant.
TPt Forward(const TMonsterPose& m, double k) { return {m.face.x * k, m.face.y * k * 0.5}; }

void Slime(TFigureCanvas& c, const TMonsterPose& m) {
  Ground(c, 13);
  // Width is multiplied and height divided by this factor, so the area stays the same. A dead
  // slime has 1.6, which makes radii of about 19 and 6.
  const double squash = 1 + 0.6 * m.flat + 0.12 * m.swing;
  const TPt at = TPt{m.twitch, 12 - m.hop + 5 * m.flat} + Forward(m, m.lunge);
  c.Ellipse(at, 12 * squash, 10 / squash, MakeRGB555(2, 14, 4));
  c.Ellipse(at, 11 * squash, 9 / squash, MakeRGB555(5, 24, 8));
  Eyes(c, at + TPt{0, -2}, m, MakeRGB555(2, 3, 2), 4);
}

void Wolf(TFigureCanvas& c, const TMonsterPose& m) {
  Ground(c, 16);
  const std::uint16_t fur = MakeRGB555(17, 16, 15), dark = MakeRGB555(9, 8, 8);
  const TPt body = TPt{m.twitch, 6 + 8 * m.flat} + Forward(m, m.lunge);
  const TPt along = Forward(m, 9);
  const TPt side{-m.face.y * 3, m.face.x * 1.5};
  for (int leg = 0; leg < 4 && m.flat < 0.5; ++leg) {
    // Legs 0 and 3 swing together against 1 and 2, so diagonal pairs move as in a trot.
    const double s = (leg % 2 ? -1 : 1) * m.swing * (leg < 2 ? 1 : -1);
    const TPt hip = body + along * (leg < 2 ? 0.6 : -0.6) + side * (leg % 2 ? -1 : 1);
    c.Line(hip, hip + TPt{0, 12 - 6 * m.flat} + Forward(m, 4 * s), 2.5, dark);
  }
  c.Line(body - along, body - along * 1.7 + TPt{0, -5}, 2, dark);  // tail
  c.Line(body - along * 0.8, body + along * 0.8, 10 - 2 * m.flat, fur);
  const TPt head = body + along * 1.2 + TPt{0, -5 + 5 * m.flat - m.hop};
  c.Disc(head, 5, fur);
  c.Triangle(head + TPt{-4, -2}, head + TPt{-1, -3}, head + TPt{-3, -8}, dark);  // ears
  c.Triangle(head + TPt{4, -2}, head + TPt{1, -3}, head + TPt{3, -8}, dark);
  Eyes(c, head, m, MakeRGB555(30, 4, 2), 2);
}

void Bat(TFigureCanvas& c, const TMonsterPose& m) {
  Ground(c, 9);
  // A falling bat sinks from 14 pixels towards 0 as flat nears 1, and hop counts only while it is
  // upright.
  const double fly = m.flat > 0 ? 14 * (1 - m.flat) : 14 + m.hop;
  const TPt at = TPt{m.twitch, 18 - fly} + Forward(m, m.lunge);
  const std::uint16_t wing = MakeRGB555(12, 5, 16);
  const double lift = 9 * m.flap * (1 - m.flat);
  for (double s : {-1.0, 1.0})
    c.Triangle(at + TPt{s * 2, -1}, at + TPt{s * 16, -lift - 2}, at + TPt{s * 11, 5 - lift * 0.3}, wing);
  c.Disc(at, 4.5, MakeRGB555(8, 3, 11));
  Eyes(c, at + TPt{0, -1}, m, MakeRGB555(31, 31, 10), 1.6);
}

}  // namespace

client::TA2Image DrawMonsterPicture(int aKind, const TFigurePose& aPose, int aFrameNumber) {
  TFigureCanvas c;
  const TMonsterPose m = PoseOf(aPose);
  if (aKind == 1) Slime(c, m);
  if (aKind == 2) Wolf(c, m);
  if (aKind == 3) Bat(c, m);
  Pointer(c, m);
  FrameCode(c, aFrameNumber);
  return c.Take();
}

client::TA2Image DrawMonsterOverlay(int aKind, const TFigurePose& aPose) {
  TFigureCanvas c;
  const TMonsterPose m = PoseOf(aPose);
  if (aKind == 1) {  // a wet shine on the top of the slime
    // Sits three pixels left of and five above the body centre in Slime and uses the same terms,
    // so it moves with the body.
    const TPt at = TPt{-3 + m.twitch, 7 - m.hop + 5 * m.flat} + Forward(m, m.lunge);
    c.Ellipse(at, 4 * (1 + 0.6 * m.flat), 2, MakeRGB555(28, 31, 28));
  } else if (aKind == 2 && m.flat < 0.7 && m.face.y > -0.1) {  // glowing eyes
    // Repeats the head position from Wolf: 6 + 8 * flat for the body and -5 + 5 * flat for the
    // head make 1 + 13 * flat, and 1.2 times Forward of 9 is Forward of 10.8. The two must change
    // together.
    const TPt head = TPt{m.twitch, 1 + 13 * m.flat - m.hop} + Forward(m, m.lunge) + Forward(m, 10.8);
    const TPt side{-m.face.y, m.face.x};
    for (double s : {-1.0, 1.0})
      c.Disc(head + side * (s * 2) + TPt{m.face.x * 3, 0}, 2.5, MakeRGB555(31, 12, 4));
  }
  return c.Take();
}

}  // namespace tools::assets
