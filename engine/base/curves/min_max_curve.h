// A value given as a constant, a random pick between two constants, a curve, or a random
// blend between two curves (particle settings).
#pragma once
#include "engine/base/curves/animation_curve.h"
#include "engine/base/enum.h"
#include "engine/base/math/mathf.h"

namespace engine {

ENGINE_ENUM(MinMaxCurveMode, (Constant, 0), (Curve, 1), (TwoCurves, 2), (TwoConstants, 3))

struct MinMaxCurve {
  MinMaxCurveMode mode = MinMaxCurveMode::Constant;
  float constantMin = 0.0f;
  float constantMax = 0.0f;  // the value in Constant mode
  AnimationCurve curveMin;
  AnimationCurve curveMax;  // the curve in Curve mode
  float curveMultiplier = 1.0f;

  MinMaxCurve() = default;
  MinMaxCurve(float constant) : constantMax(constant) {}  // NOLINT: a plain number converts
  MinMaxCurve(float lo, float hi) : mode(MinMaxCurveMode::TwoConstants), constantMin(lo), constantMax(hi) {}
  MinMaxCurve(float multiplier, AnimationCurve curve)
      : mode(MinMaxCurveMode::Curve), curveMax(std::move(curve)), curveMultiplier(multiplier) {}
  MinMaxCurve(float multiplier, AnimationCurve lo, AnimationCurve hi)
      : mode(MinMaxCurveMode::TwoCurves), curveMin(std::move(lo)), curveMax(std::move(hi)),
        curveMultiplier(multiplier) {}

  float constant() const { return constantMax; }

  // time: normalised position in the effect (0..1); lerpFactor: the per-particle random in [0, 1].
  float evaluate(float time, float lerpFactor = 1.0f) const {
    switch (mode) {
      case MinMaxCurveMode::Constant:
        return constantMax;
      case MinMaxCurveMode::TwoConstants:
        return mathf::lerpUnclamped(constantMin, constantMax, lerpFactor);
      case MinMaxCurveMode::Curve:
        return curveMax.evaluate(time) * curveMultiplier;
      case MinMaxCurveMode::TwoCurves:
        return mathf::lerpUnclamped(curveMin.evaluate(time), curveMax.evaluate(time), lerpFactor) * curveMultiplier;
    }
    return constantMax;
  }
};

}  // namespace engine
