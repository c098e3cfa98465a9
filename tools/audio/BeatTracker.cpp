#include "tools/audio/BeatTracker.h"

#include <aubio/aubio.h>

namespace tools::audio {
namespace {

// aubio's own defaults at 44.1 kHz: 23 ms spectra every 11.6 ms.
constexpr unsigned kWindowSamples = 1024;
constexpr unsigned kHopSamples = 512;
// Onsets every 5.8 ms: finer than the beats they correct.
constexpr unsigned kOnsetHopSamples = 256;

}  // namespace

struct BeatTracker::Aubio {
	aubio_tempo_t* tempo = nullptr;
	fvec_t* hop = nullptr;
	fvec_t* found = nullptr;
	unsigned filled = 0;
	aubio_onset_t* onset = nullptr;
	fvec_t* onsetHop = nullptr;
	fvec_t* onsetFound = nullptr;
	unsigned onsetFilled = 0;

	~Aubio()
	{
		if (tempo)
			del_aubio_tempo(tempo);
		if (hop)
			del_fvec(hop);
		if (found)
			del_fvec(found);
		if (onset)
			del_aubio_onset(onset);
		if (onsetHop)
			del_fvec(onsetHop);
		if (onsetFound)
			del_fvec(onsetFound);
	}
};

BeatTracker::BeatTracker(int sampleRate) : aubio_(new Aubio)
{
	aubio_->tempo = new_aubio_tempo("default", kWindowSamples, kHopSamples, static_cast<uint_t>(sampleRate));
	aubio_->hop = new_fvec(kHopSamples);
	aubio_->found = new_fvec(1);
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
	if (!aubio_->tempo)
		return;
	for (std::size_t i = 0; i < count; ++i) {
		aubio_->hop->data[aubio_->filled++] = samples[i];
		if (aubio_->filled < kHopSamples)
			continue;
		aubio_->filled = 0;
		aubio_tempo_do(aubio_->tempo, aubio_->hop, aubio_->found);
		if (aubio_->found->data[0] != 0.0f) {
			const double at = aubio_tempo_get_last_s(aubio_->tempo);
			if (beats_.empty() || at > beats_.back()) {
				beats_.push_back(at);
				confidences_.push_back(aubio_tempo_get_confidence(aubio_->tempo));
			}
		}
	}
}

}  // namespace tools::audio
