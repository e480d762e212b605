/*
 * Computes joint positions for one pose in two stages. ParamsOf turns the action and frame into a
 * few body parameters (swing, drop, lean, hand targets), without regard to direction. SkeletonOf
 * then projects them along the facing direction, placing hips and neck first because shoulders,
 * hands and knees are derived from them, and finally tips the whole figure over when the pose is
 * tilted. Screen y grows downwards, so lowering the body adds to y while lift is applied along an
 * upward vector.
 */
#include "tools/assets/FigureSkeleton.h"

#include <cmath>

namespace tools::assets {
namespace {

constexpr double kPi = 3.14159265358979323846;

struct TPoseParams {
  double swing = 0;     // legs: right forward when positive
  double armSwing = 0;  // arms, a quarter turn behind the legs when walking
  double drop = 0;      // hips lowered
  double bob = 0;       // head and chest raised (negative) or lowered
  double lean = 0;      // upper body pushed forward
  double tilt = 0;      // turned over towards the facing side, radians
  bool hands[2] = {false, false};
  double reach[2] = {0, 0}, lift[2] = {0, 0}, spread[2] = {0, 0};  // hand targets when set
};

// Sets a target relative to the shoulder that replaces the hanging arm. A later call for the same
// hand overwrites the earlier one, which lets a motion override its stance.
void Hand(TPoseParams& p, int s, double reach, double lift, double spread = 0) {
  p.hands[s] = true, p.reach[s] = reach, p.lift[s] = lift, p.spread[s] = spread;
}

void Stance(TPoseParams& p, int stance) {
  if (stance == 1) Hand(p, 0, 7, 8), Hand(p, 1, 6, 6);        // guard
  if (stance == 4) p.drop += 5, p.lean += 2;                  // crouch
  if (stance == 5) Hand(p, 0, 0, 8, 9), Hand(p, 1, 0, 8, 9);  // arms wide
}

TPoseParams ParamsOf(const TFigureAction& a, int frame) {
  TPoseParams p;
  const double n = a.frames;
  // A run of one frame would divide by zero here, so it stays at the start of the motion.
  const double t = a.frames > 1 ? frame / (n - 1) : 0;  // 0 ... 1 over the run
  // Never 0, so the first frame already shows movement and the last reaches the full pose: four
  // frames give 0.25, 0.5, 0.75 and 1.
  const double u = (frame + 1) / n;                     // 1/n ... 1
  // Stops one step short of a full turn, so a looping walk does not show its first pose twice.
  const double phase = frame / n * 2 * kPi;
  switch (a.motion) {
    case TMotion::Idle:
      Stance(p, a.variant);
      break;
    case TMotion::Fidget:
      Stance(p, a.variant);
      p.bob = -2 * std::sin(kPi * t);
      Hand(p, 0, 2 + 4 * t, 4 + 16 * std::sin(kPi * t));
      break;
    case TMotion::Walk:
      Stance(p, a.variant);
      // Offset so that no two frames of a step share a leg position, nor match standing.
      p.swing = std::sin(phase + 0.4);
      p.bob = -1.5 * std::abs(std::sin(phase));
      p.armSwing = std::cos(phase);
      break;
    case TMotion::Hello:
      Hand(p, 1, 2 + (frame % 2 ? 4 : -2), 20 + frame, frame % 2 ? 5 : 1);
      break;
    case TMotion::Hurt:
      // The negative tilt tips the figure back, away from where it faces.
      p.tilt = -0.2 * u, Hand(p, 0, -3, 10, 4), Hand(p, 1, -3, 10, 4);
      break;
    case TMotion::Die:
      // At u = 1 the tilt and drop equal those of Dead, so the body does not jump when that motion
      // follows.
      p.tilt = kPi / 2 * u, p.drop = 2 * u, Hand(p, 0, 2 + 4 * (1 - u), 2 + 10 * (1 - u));
      break;
    case TMotion::SitDown:
      // Ends at a drop of 11, the value the seated motions hold; StandUp runs from near there back
      // to 0.
      p.drop = 11 * u, Hand(p, 0, -3, 3), Hand(p, 1, -3, 3);
      break;  // reaching back
    case TMotion::StandUp:
      p.drop = 11 * (1 - u), p.lean = 3, Hand(p, 0, 5, -5), Hand(p, 1, 5, -5);
      break;
    case TMotion::Seated:
      p.drop = 11;
      break;
    case TMotion::SeatedFidget:
      p.drop = 11, p.bob = frame ? -2 : 0, Hand(p, 0, 4, frame ? 14 : 6);
      break;
    case TMotion::SeatedShuffle:
      p.drop = 11, p.lean = frame ? 3 : -1;
      break;
    case TMotion::Dead:  // still, twitching, or dragged along
      p.tilt = kPi / 2, p.drop = 2;
      if (a.variant == 1) Hand(p, 0, 3 + 2 * frame, 6);
      if (a.variant == 2) p.swing = frame % 2 ? 0.4 : -0.4;
      break;
    case TMotion::Attack: {
      // Each style swings the weapon through its own arc.
      const double from = (-60 + a.variant * 17) * kPi / 180, to = (150 - a.variant * 11) * kPi / 180;
      // Variant 0 sweeps from -60 to 150 degrees, variant 2 from -26 to 128. Angle 0 points
      // forward and 90 up.
      const double ang = from + (to - from) * t;
      Hand(p, 0, 13 * std::cos(ang), 13 * std::sin(ang) + 2, 3 * t);
      p.lean = 3 * std::sin(kPi * t);
      p.swing = -0.3 + 0.09 * a.variant;
      break;
    }
    case TMotion::HeavyAttack: {
      const bool back = a.variant % 2;  // the held variants come back up
      // Odd variants rise from -40 to 110 degrees, even ones come down from 110 to -40.
      const double ang = (back ? -40 + 150 * t : 110 - 150 * t) * kPi / 180;
      // The radius is 14, 11, 10 and 7 for variants 0 to 3.
      const double r = (a.variant < 2 ? 14 : 10) - (back ? 3 : 0);
      Hand(p, 0, r * std::cos(ang), r * std::sin(ang) + 4);
      Hand(p, 1, r * std::cos(ang) - 1, r * std::sin(ang) + 3);
      p.bob = -4 * std::sin(kPi * t);
      p.swing = 0.6;
      break;
    }
    case TMotion::Cast: {
      const double h = 3 + a.variant * 2 + 5 * t;
      const double wide = a.variant % 2 ? 4 + 6 * t : 1;
      // The hands pull in by half of what they spread, so wide gestures sit closer to the body.
      Hand(p, 0, 9 - wide / 2, h, wide), Hand(p, 1, 9 - wide / 2, h, wide);
      p.lean = -1 + 2 * t;
      break;
    }
  }
  return p;
}

TPt Rotate(TPt q, TPt pivot, double angle) {
  const TPt r = q - pivot;
  return pivot +
         TPt{r.x * std::cos(angle) - r.y * std::sin(angle), r.x * std::sin(angle) + r.y * std::cos(angle)};
}

}  // namespace

TSkeleton SkeletonOf(const TFigurePose& aPose) {
  TSkeleton k;
  const TStep step = StepOf(aPose.direction);
  const double len = std::hypot(step.dx, step.dy);
  k.face = {step.dx / len, step.dy / len};
  // A quarter turn with y pointing down: facing the viewer (0, 1) gives (-1, 0), so the figure's
  // right is on the left of the screen.
  k.right = {-k.face.y, k.face.x};
  k.away = k.face.y < -0.1;
  // Gives 0.35 for a pure side view and 1 when facing straight up or down the screen.
  k.thin = 0.35 + 0.65 * std::abs(k.face.y);
  // Without an action the default parameters give a plain standing figure.
  const TPoseParams p = aPose.action ? ParamsOf(*aPose.action, aPose.frame) : TPoseParams{};
  // Forward movement counts half vertically, to suggest ground seen at a slant.
  const TPt fwd{k.face.x, k.face.y * 0.5}, up{0, -1};
  const TPt side{k.right.x * k.thin, k.right.y * 1.5};
  k.hip = TPt{0, -1 + p.drop} + fwd * (p.lean * 0.3);
  k.neck = TPt{0, -19 + p.drop + p.bob} + fwd * p.lean;
  k.head = k.neck + TPt{0, -7};
  for (int s = 0; s < 2; ++s) {
    const double sign = s ? -1 : 1;
    const double swing = sign * p.swing;
    k.shoulder[s] = k.neck + TPt{0, 2} + side * (6 * sign);
    const TPt hang = k.shoulder[s] + TPt{0, 14} + fwd * (-4 * sign * p.armSwing) + side * (1.5 * sign);
    k.hand[s] =
        p.hands[s] ? k.shoulder[s] + fwd * p.reach[s] + up * p.lift[s] + side * (p.spread[s] * sign) : hang;
    // Only the foot that swings forward is lifted: a swing of 0.5 moves it 3 units ahead and 1 up,
    // while the other goes 3 back and stays on the ground.
    k.foot[s] = TPt{0, 22} + side * (3.5 * sign) + fwd * (6 * swing) + up * (swing > 0 ? 2 * swing : 0);
    // Knees come forward when the hips drop (crouching, sitting).
    k.knee[s] = (k.hip + k.foot[s]) * 0.5 + side * sign + fwd * (p.drop * 0.7);
    // Done after the knee, which is meant to come from the foot's unshifted place. A crouch, with
    // a drop of 5, does not get here.
    if (p.drop > 8) k.foot[s] = k.foot[s] + fwd * 5;
  }
  if (p.tilt != 0) {
    // A positive angle turns the head to the right of the screen, so the sign flips for figures
    // facing left to keep them falling forwards.
    const double angle = p.tilt * (k.face.x < 0 ? -1 : 1);
    const TPt pivot{0, 18};
    k.lying = std::abs(p.tilt) / (kPi / 2);
    // Only the joints turn; face, right, away and thin keep their upright values.
    for (TPt* q : {&k.head, &k.neck, &k.hip, &k.shoulder[0], &k.shoulder[1], &k.hand[0], &k.hand[1],
                   &k.knee[0], &k.knee[1], &k.foot[0], &k.foot[1]})
      *q = Rotate(*q, pivot, angle);
  }
  return k;
}

}  // namespace tools::assets
