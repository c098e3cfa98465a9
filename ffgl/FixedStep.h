#pragma once
// The environment variable through which a host that renders frame by frame, rather than in
// real time, fixes the plugin's frame step: a step in seconds, which the plugin reads once per
// process before its first frame.

namespace ffgl {

constexpr const char* kFixedStepVariable = "RARUZ_FIXED_DT";

}  // namespace ffgl
