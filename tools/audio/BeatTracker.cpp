#include "tools/audio/BeatTracker.h"

#include <aubio/aubio.h>

namespace tools::audio {
namespace {

// Onsets from aubio's default 23 ms spectra, every 5.8 ms: finer than the beats they correct.
constexpr unsigned kWindowSamples = 1024;
constexpr unsigned kOnsetHopSamples = 256;

}  // namespace

struct BeatTracker::Aubio {
	aubio_onset_t* onset = nullptr;
	fvec_t* onsetHop = nullptr;
	fvec_t* onsetFound = nullptr;
	unsigned onsetFilled = 0;

	~Aubio()
	{
		if (onset)
			del_aubio_onset(onset);
		if (onsetHop)
			del_fvec(onsetHop);
		if (onsetFound)
			del_fvec(onsetFound);
	}
};

BeatTracker::BeatTracker(int sampleRate) : aubio_(new Aubio), tempo_(sampleRate)
{
	aubio_->onset = new_aubio_onset("default", kWindowSamples, kOnsetHopSamples, static_cast<uint_t>(sampleRate));
	aubio_->onsetHop = new_fvec(kOnsetHopSamples);
	aubio_->onsetFound = new_fvec(1);
}

BeatTracker::~BeatTracker() = default;

void BeatTracker::feed(const float* samples, std::size_t count)
{
	if (aubio_->onset) {
		for (std::size_t i = 0; i < count; ++i) {
			aubio_->onsetHop->data[aubio_->onsetFilled++] = samples[i];
			if (aubio_->onsetFilled < kOnsetHopSamples)
				continue;
			aubio_->onsetFilled = 0;
			aubio_onset_do(aubio_->onset, aubio_->onsetHop, aubio_->onsetFound);
			if (aubio_->onsetFound->data[0] != 0.0f) {
				const double at = aubio_onset_get_last_s(aubio_->onset);
				if (onsets_.empty() || at > onsets_.back())
					onsets_.push_back(at);
			}
		}
	}
	tempo_.feed(samples, count, [this](bool beat) {
		if (!beat)
			return;
		const double at = tempo_.lastBeat();
		if (beats_.empty() || at > beats_.back()) {
			beats_.push_back(at);
			confidences_.push_back(tempo_.confidence());
		}
	});
}

}  // namespace tools::audio
