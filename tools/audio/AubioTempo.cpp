#include "tools/audio/AubioTempo.h"

#include <aubio/aubio.h>

namespace tools::audio {
namespace {

constexpr unsigned kWindowSamples = 1024;
constexpr unsigned kHopSamples = 512;

}  // namespace

struct AubioTempo::Aubio {
	aubio_tempo_t* tempo = nullptr;
	fvec_t* hop = nullptr;
	fvec_t* found = nullptr;
	unsigned filled = 0;

	~Aubio()
	{
		if (tempo)
			del_aubio_tempo(tempo);
		if (hop)
			del_fvec(hop);
		if (found)
			del_fvec(found);
	}
};

AubioTempo::AubioTempo(int sampleRate) : aubio_(new Aubio)
{
	aubio_->tempo = new_aubio_tempo("default", kWindowSamples, kHopSamples, static_cast<uint_t>(sampleRate));
	aubio_->hop = new_fvec(kHopSamples);
	aubio_->found = new_fvec(1);
}

AubioTempo::~AubioTempo() = default;

void AubioTempo::feed(const float* samples, std::size_t count, const AfterHop& afterHop)
{
	if (!aubio_->tempo)
		return;
	for (std::size_t i = 0; i < count; ++i) {
		aubio_->hop->data[aubio_->filled++] = samples[i];
		if (aubio_->filled < kHopSamples)
			continue;
		aubio_->filled = 0;
		aubio_tempo_do(aubio_->tempo, aubio_->hop, aubio_->found);
		afterHop(aubio_->found->data[0] != 0.0f);
	}
}

double AubioTempo::lastBeat() const
{
	return aubio_->tempo ? aubio_tempo_get_last_s(aubio_->tempo) : 0.0;
}

double AubioTempo::bpm() const
{
	return aubio_->tempo ? aubio_tempo_get_bpm(aubio_->tempo) : 0.0;
}

double AubioTempo::confidence() const
{
	return aubio_->tempo ? aubio_tempo_get_confidence(aubio_->tempo) : 0.0;
}

}  // namespace tools::audio
