/*
 * Draws a demo human as separate pictures, one for the body and one for each worn part, plus the
 * trail of a sword stroke. DrawHumanPicture works out the skeleton of the pose and hands it to the
 * one painter chosen by the part number. As all painters take their points from that same
 * skeleton, the pictures of one pose fit together when laid over each other at a common anchor.
 */
#include "tools/assets/DemoWorldFigureArt.h"

#include <cmath>

#include "tools/assets/FigureSkeleton.h"

namespace tools::assets {
namespace {

using client::MakeRGB555;

constexpr std::uint16_t kShadow = 31;  // darkens the ground under the sprite

struct TLook {
  std::uint16_t skin, skinEdge, hair;
};

TLook LookOf(bool female) {
  return female ? TLook{MakeRGB555(29, 22, 19), MakeRGB555(17, 10, 8), MakeRGB555(27, 20, 5)}
                : TLook{MakeRGB555(26, 19, 13), MakeRGB555(13, 8, 5), MakeRGB555(14, 8, 3)};
}

// Writes the number from bit 11 on the left, one dot every second column: 5 lights the dots at x =
// 6 and x = 10. Bits above the twelfth are dropped, so numbers from 4096 on would repeat earlier
// codes.
void FrameCode(TFigureCanvas& c, int number) {
  for (int bit = 0; bit < 12; ++bit) {
    const bool on = (number >> (11 - bit)) & 1;
    c.Dot(kFrameCodeLeft + 2 * bit, kFrameCodeRow, on ? MakeRGB555(13, 13, 13) : MakeRGB555(4, 4, 4));
  }
}

// The near side is drawn last; depth grows towards the viewer.
int FarSide(const TSkeleton& k) { return k.right.y > 0 ? 1 : 0; }

void Limb(TFigureCanvas& c, TPt a, TPt b, TPt e, double w, std::uint16_t col) {
  c.Line(a, b, w, col);
  c.Line(b, e, w, col);
}

// Paints from back to front: ground marks, far arm, legs, torso, head, near arm. Changing the
// order changes what covers what.
void Body(TFigureCanvas& c, const TSkeleton& k, const TLook& look, int number) {
  c.Ellipse({0, 22}, 12, 3.5, kShadow);
  // The facing mark: a yellow pointer on the ground from the feet.
  const TPt tip = TPt{0, 22} + TPt{k.face.x * 15, k.face.y * 7};
  c.Line({0, 22}, tip, 1, MakeRGB555(31, 28, 0));
  c.Disc(tip, 1.5, MakeRGB555(31, 28, 0));
  // Side 0 is the right one: when right.y is above 0 it is nearer the viewer, and side 1 becomes
  // the far side.
  const int far = FarSide(k), near = 1 - far;
  const auto arm = [&](int s) { c.Line(k.shoulder[s], k.hand[s], 3, look.skin); };
  arm(far);
  for (int s : {far, near}) Limb(c, k.hip, k.knee[s], k.foot[s], 4, look.skin);
  // The edge colour goes down 2 wider and the skin over it, leaving an outline of one pixel on
  // each side; the head does the same with its two radii.
  c.Line(k.neck + TPt{0, 3}, k.hip, 10 * k.thin + 2, look.skinEdge);
  c.Line(k.neck + TPt{0, 3}, k.hip, 10 * k.thin, look.skin);
  c.Disc(k.head, 6.5, look.skinEdge);
  c.Disc(k.head, 5.5, look.skin);
  if (!k.away) {  // eyes look where the figure faces
    const TPt e = k.head + TPt{k.face.x * 2.5, k.face.y * 1 + 0.5};
    for (double s : {-1.0, 1.0})
      c.Dot(static_cast<int>(std::lround(e.x + s * 2 * k.thin)), static_cast<int>(std::lround(e.y)),
            MakeRGB555(2, 2, 8));
  }
  arm(near);
  // With face (0, 1) the pointer's tip lands at row 22 + 7 = 29, the row of the dots, so the dots
  // must overwrite it.
  FrameCode(c, number);  // last, so nothing of the figure hides it
}

void Undershirt(TFigureCanvas& c, const TSkeleton& k) {
  c.Line(k.neck + TPt{0, 3}, k.hip + TPt{0, -1}, 9 * k.thin, MakeRGB555(28, 28, 29));
}

void Hair(TFigureCanvas& c, const TSkeleton& k, bool female, const TLook& look) {
  // Seen from behind, the hair sits lower and is taller to cover the back of the head; otherwise
  // it moves up to leave the lower face bare.
  const TPt top = k.head + TPt{-k.face.x * 1.5, k.away ? 0.5 : -2.5};
  c.Ellipse(top, 6.5, k.away ? 6 : 4, look.hair);
  if (female)
    for (double s : {-1.0, 1.0})
      c.Line(k.head + TPt{s * 4.5 * k.thin - k.face.x * 2, 0}, k.neck + TPt{s * 5 * k.thin - k.face.x * 3, 7},
             3, look.hair);
}

// Dyed parts are pure green shades; undyed they read as green cloth.
void Upper(TFigureCanvas& c, const TSkeleton& k) {
  const std::uint16_t cloth = MakeRGB555(0, 20, 0), trim = MakeRGB555(25, 4, 4);
  c.Line(k.neck + TPt{0, 5}, k.hip + TPt{0, -2}, 10 * k.thin + 1, cloth);
  for (int s = 0; s < 2; ++s) c.Line(k.shoulder[s], (k.shoulder[s] + k.hand[s]) * 0.5, 4, cloth);
  c.Line(k.neck + TPt{-3 * k.thin, 4}, k.neck + TPt{3 * k.thin, 4}, 2, trim);
}

void Lower(TFigureCanvas& c, const TSkeleton& k, bool female) {
  const std::uint16_t cloth = MakeRGB555(0, 12, 0), belt = MakeRGB555(20, 15, 1);
  if (female) {
    // The skirt hangs from the hip to 1.3 times the way to the middle of the knees: knees 10 below
    // the hip put the hem 13 below.
    const TPt down = (k.knee[0] + k.knee[1]) * 0.5 - k.hip;
    const TPt hem = k.hip + down * 1.3;
    c.Triangle(k.hip + TPt{0, -2}, hem + TPt{-9 * k.thin - 2, 0}, hem + TPt{9 * k.thin + 2, 0}, cloth);
  } else {
    for (int s = 0; s < 2; ++s)
      Limb(c, k.hip, k.knee[s], k.knee[s] + (k.foot[s] - k.knee[s]) * 0.6, 5, cloth);
  }
  c.Line(k.hip + TPt{-5 * k.thin, -1}, k.hip + TPt{5 * k.thin, -1}, 2, belt);
}

void Shoes(TFigureCanvas& c, const TSkeleton& k) {
  for (int s = 0; s < 2; ++s)
    c.Ellipse(k.foot[s] + TPt{k.face.x, 0.5}, 3 + 1.5 * std::abs(k.face.x), 2, MakeRGB555(9, 5, 2));
}

void Gloves(TFigureCanvas& c, const TSkeleton& k) {
  for (int s = 0; s < 2; ++s) c.Disc(k.hand[s], 2.2, MakeRGB555(20, 6, 24));
}

// Extends the line from shoulder to hand by 17 pixels: an arm of (6, 8) has length 10 and puts the
// tip (10.2, 13.6) past the hand. The lower bound of 1 avoids a division by zero when hand and
// shoulder meet; the blade then has no length.
TPt SwordTip(const TSkeleton& k) {
  const TPt along = k.hand[0] - k.shoulder[0];
  return k.hand[0] + along * (17 / std::max(1.0, std::hypot(along.x, along.y)));
}

void Sword(TFigureCanvas& c, const TSkeleton& k) {
  const TPt tip = SwordTip(k);
  // The 17 must match the blade length in SwordTip, so that dir has length 1 and the guard below
  // keeps its size.
  const TPt dir = (tip - k.hand[0]) * (1.0 / 17);
  c.Line(k.hand[0], tip, 2, MakeRGB555(24, 26, 30));
  const TPt guard{-dir.y * 3, dir.x * 3};
  c.Line(k.hand[0] + dir * 1.5 - guard, k.hand[0] + dir * 1.5 + guard, 1.5, MakeRGB555(28, 22, 2));
}

void Shield(TFigureCanvas& c, const TSkeleton& k) {
  const TPt at = k.hand[1] + TPt{k.face.x * 2, 0};
  c.Ellipse(at, 5 * (0.5 + 0.5 * k.thin), 6, MakeRGB555(3, 6, 18));
  c.Ellipse(at, 4 * (0.5 + 0.5 * k.thin), 5, MakeRGB555(5, 11, 27));
  c.Dot(static_cast<int>(std::lround(at.x)), static_cast<int>(std::lround(at.y)), MakeRGB555(30, 30, 30));
}

void Helmet(TFigureCanvas& c, const TSkeleton& k) {
  c.Ellipse(k.head + TPt{0, -3}, 6.5, 3.5, MakeRGB555(18, 18, 21));
  c.Line(k.head + TPt{0, -6}, k.head + TPt{-k.face.x * 4, -10}, 2, MakeRGB555(30, 3, 3));
}

void Cape(TFigureCanvas& c, const TSkeleton& k) {
  const std::uint16_t col = MakeRGB555(25, 11, 0);
  const TPt low = (k.knee[0] + k.knee[1]) * 0.5;
  // Tested before the sideways case, since a figure turned away at a slant can also have a large
  // face.x.
  if (k.away) {
    c.Triangle(k.shoulder[0], k.shoulder[1], low + TPt{0, 2}, col);
    c.Triangle(k.shoulder[0], low + TPt{6, 2}, low + TPt{-6, 2}, col);
  } else if (std::abs(k.face.x) > 0.5) {  // from the side it trails behind the back
    const TPt behind{-k.face.x * 5, 0};
    c.Triangle(k.neck + TPt{0, 2} + behind * 0.6, low + behind * 1.6, k.hip + behind * 0.9, col);
  } else {  // from the front only its edges show beside the shoulders
    for (int s = 0; s < 2; ++s) {
      // The sign comes from where the shoulder lies on the screen, not from its index, because the
      // sides swap as the figure turns.
      const double out = k.shoulder[s].x < k.neck.x ? -1 : 1;
      c.Line(k.shoulder[s] + TPt{out * 2.5, 0}, k.hip + TPt{out * (7 * k.thin + 3), 2}, 2, col);
    }
  }
}

}  // namespace

// Joins the sword tips of frames 0 to aPose.frame, the newest stretch brightest: frame 3 gives two
// dim lines and a bright one. Frame 0 has no line yet. Sharing SwordTip with Sword makes the trail
// end at the blade's tip.
client::TA2Image DrawStrikeTrail(const TFigurePose& aPose) {
  TFigureCanvas c;
  if (!aPose.action) return c.Take();
  TPt last = SwordTip(SkeletonOf({aPose.action, aPose.direction, 0}));
  for (int f = 1; f <= aPose.frame; ++f) {
    const TPt tip = SwordTip(SkeletonOf({aPose.action, aPose.direction, f}));
    c.Line(last, tip, 3, f == aPose.frame ? MakeRGB555(28, 31, 31) : MakeRGB555(16, 24, 28));
    last = tip;
  }
  return c.Take();
}

// A pose without an action, or an unknown part number, gives the picture of an empty board.
// aFrameNumber reaches only the body, so worn parts carry no dots.
client::TA2Image DrawHumanPicture(int aPart, bool aFemale, const TFigurePose& aPose, int aFrameNumber) {
  TFigureCanvas c;
  if (!aPose.action) return c.Take();
  const TSkeleton k = SkeletonOf(aPose);
  const TLook look = LookOf(aFemale);
  switch (aPart) {
    case -1:
      Body(c, k, look, aFrameNumber);
      break;
    case 0:
      Undershirt(c, k);
      break;
    case 1:
      Hair(c, k, aFemale, look);
      break;
    case 2:
      Upper(c, k);
      break;
    case 3:
      Lower(c, k, aFemale);
      break;
    case 4:
      Shoes(c, k);
      break;
    case 5:
      Gloves(c, k);
      break;
    case 6:
      Sword(c, k);
      break;
    case 7:
      Shield(c, k);
      break;
    case 8:
      Helmet(c, k);
      break;
    case 9:
      Cape(c, k);
      break;
    default:
      break;
  }
  return c.Take();
}

}  // namespace tools::assets
