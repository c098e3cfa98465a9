#include "tools/params/ParamKeys.h"

#include <algorithm>

namespace tools {

float ParamTrack::valueAt(double seconds) const
{
	// The first key later than `seconds`: of keys at the same time the last one has arrived.
	const auto next = std::upper_bound(keys.begin(), keys.end(), seconds,
		[](double at, const ParamKey& key) { return at < key.seconds; });
	if (next == keys.begin())
		return keys.front().value;
	if (next == keys.end())
		return keys.back().value;
	const ParamKey& before = *(next - 1);
	if (ease == Ease::Step)
		return before.value;
	double t = (seconds - before.seconds) / (next->seconds - before.seconds);
	if (ease == Ease::Smooth)
		t = t * t * (3.0 - 2.0 * t);
	return static_cast<float>(before.value + (next->value - before.value) * t);
}

}  // namespace tools
