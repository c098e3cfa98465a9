#include "tools/bench/LiveSettle.h"

#include "tools/audio/AudioDecode.h"
#include "tools/audio/LiveTempo.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

namespace tools::bench {
namespace {

constexpr std::size_t kPiece = 512;  // one capture buffer
// How near the true tempo the heard one must come, as a share of it.
constexpr double kNear = 0.04;
// The tempo levels a listener could also tap: settling on one of them is reported apart.
constexpr double kOtherLevels[] = { 0.5, 2.0 / 3.0, 0.75, 4.0 / 3.0, 1.5, 2.0 };

struct Truth {
	std::vector<double> beats;  // seconds
	std::vector<int> inBar;     // 1 for a downbeat
	double firstNote = 0.0;
};

Truth readTruth(const std::filesystem::path& wav)
{
	Truth truth;
	std::filesystem::path beats = wav;
	std::ifstream in(beats.replace_extension(".beats"));
	double seconds = 0.0, position = 0.0;
	while (in >> seconds >> position) {
		truth.beats.push_back(seconds);
		truth.inBar.push_back(static_cast<int>(position));
	}
	std::filesystem::path meta = wav;
	std::ifstream json(meta.replace_extension(".meta.json"));
	std::stringstream text;
	text << json.rdbuf();
	const std::string all = text.str();
	const std::size_t key = all.find("\"first_note\":");
	if (key != std::string::npos)
		truth.firstNote = std::atof(all.c_str() + key + 13);
	return truth;
}

// The true tempo at `seconds`: the median spacing of the beats around it.
double trueBpm(const Truth& truth, double seconds)
{
	const auto next = std::lower_bound(truth.beats.begin(), truth.beats.end(), seconds);
	const long at = std::clamp<long>(next - truth.beats.begin(), 1, static_cast<long>(truth.beats.size()) - 1);
	std::vector<double> gaps;
	for (long i = std::max(1L, at - 3); i <= std::min<long>(static_cast<long>(truth.beats.size()) - 1, at + 3); ++i)
		gaps.push_back(truth.beats[static_cast<std::size_t>(i)] - truth.beats[static_cast<std::size_t>(i - 1)]);
	std::nth_element(gaps.begin(), gaps.begin() + static_cast<long>(gaps.size() / 2), gaps.end());
	return 60.0 / gaps[gaps.size() / 2];
}

struct Settling {
	double seconds = -1.0;       // after the first note, at the true level; below 0: never
	double anyLevel = -1.0;      // the same at any level a listener could tap
	double level = 0.0;          // the level it ends at, as a multiple of the true tempo
	double finalBpm = 0.0;
	double heard = 0.0;
};

double median(std::vector<double> values)
{
	if (values.empty())
		return -1.0;
	std::sort(values.begin(), values.end());
	const std::size_t middle = values.size() / 2;
	return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

}  // namespace

int runLiveSettle(const std::string& folder)
{
	std::vector<std::filesystem::path> wavs;
	std::error_code error;
	for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
		std::filesystem::path beats = entry.path();
		if (entry.path().extension() == ".wav" && std::filesystem::exists(beats.replace_extension(".beats")))
			wavs.push_back(entry.path());
	}
	std::sort(wavs.begin(), wavs.end());
	if (wavs.empty()) {
		std::fprintf(stderr, "emberlich_bench: no WAV with its .beats in %s\n", folder.c_str());
		return 1;
	}
	std::printf("%-28s %8s %10s %10s %8s %10s %10s %10s\n", "track (live tempo)", "true bpm", "settled s", "any level", "level",
		"final bpm", "beat off", "bars right");
	std::vector<double> settled;
	std::vector<double> anyLevel;
	std::vector<double> phaseOffsets;
	std::vector<double> barShares;
	std::chrono::steady_clock::duration feeding{};
	std::chrono::steady_clock::duration longest{};  // of one capture buffer
	double heard = 0.0;
	for (const std::filesystem::path& wav : wavs) {
		const Truth truth = readTruth(wav);
		if (truth.beats.size() < 2)
			continue;
		tools::audio::LiveTempo tempo(tools::audio::kAnalysisSampleRate);
		std::vector<float> pending;
		std::vector<std::pair<double, double>> phaseOffs;  // seconds, beats
		std::vector<std::pair<double, bool>> barsRight;    // seconds, whether the bar is counted right
		Settling result;
		double lastOff = truth.firstNote, lastOffAnyLevel = truth.firstNote;
		auto hear = [&](const float* samples, std::size_t count) {
			const auto before = std::chrono::steady_clock::now();
			tempo.feed(samples, count);
			const auto took = std::chrono::steady_clock::now() - before;
			feeding += took;
			longest = std::max(longest, took);
			const double now = tempo.heardSeconds();
			const double truthBpm = trueBpm(truth, now);
			const double ratio = tempo.bpm() / truthBpm;
			if (std::fabs(ratio - 1.0) > kNear)
				lastOff = std::max(lastOff, now);
			bool atALevel = std::fabs(ratio - 1.0) <= kNear;
			for (double level : kOtherLevels)
				atALevel = atALevel || std::fabs(ratio / level - 1.0) <= kNear;
			if (!atALevel)
				lastOffAnyLevel = std::max(lastOffAnyLevel, now);
			result.level = ratio;
			// Where in its beat the bar phase says `now` is, against where the true beats put it.
			const auto next = std::upper_bound(truth.beats.begin(), truth.beats.end(), now);
			const std::optional<tools::BeatCue> cue = tempo.beatAt(now);
			if (cue && next != truth.beats.begin() && next != truth.beats.end()) {
				const double expected = (now - *(next - 1)) / (*next - *(next - 1));
				const double heardBeats = cue->barPhase * 4.0;
				double off = heardBeats - std::floor(heardBeats) - expected;
				off -= std::round(off);
				phaseOffs.push_back({ now, std::fabs(off) });
				// The bar's beat the nearest true beat falls on, heard and true.
				const bool nearer = expected < 0.5;
				const long heardInBar = std::lround(heardBeats + (nearer ? -expected : 1.0 - expected)) % 4;
				const int trueInBar = nearer ? truth.inBar[static_cast<std::size_t>(next - truth.beats.begin() - 1)]
											 : truth.inBar[static_cast<std::size_t>(next - truth.beats.begin())];
				barsRight.push_back({ now, heardInBar == trueInBar - 1 });
			}
		};
		std::string why;
		const bool read = tools::audio::decodeAudio(wav.string(), [&](const float* samples, std::size_t count) {
			pending.insert(pending.end(), samples, samples + count);
			std::size_t at = 0;
			for (; at + kPiece <= pending.size(); at += kPiece)
				hear(pending.data() + at, kPiece);
			pending.erase(pending.begin(), pending.begin() + static_cast<long>(at));
		}, &why);
		if (!read) {
			std::fprintf(stderr, "emberlich_bench: %s\n", why.c_str());
			continue;
		}
		result.heard = tempo.heardSeconds();
		heard += result.heard;
		result.finalBpm = tempo.bpm();
		// Settled only if it was near for the last few seconds heard, not just at the end.
		if (lastOff < result.heard - 5.0)
			result.seconds = lastOff - truth.firstNote;
		if (lastOffAnyLevel < result.heard - 5.0)
			result.anyLevel = lastOffAnyLevel - truth.firstNote;
		settled.push_back(result.seconds >= 0.0 ? result.seconds : result.heard);
		anyLevel.push_back(result.anyLevel >= 0.0 ? result.anyLevel : result.heard);
		// How far off the beat the bar phase runs once the tempo has settled, on average.
		double offSum = 0.0;
		long offCount = 0;
		for (const auto& [when, off] : phaseOffs) {
			if (result.seconds >= 0.0 && when > lastOff) {
				offSum += off;
				++offCount;
			}
		}
		const double phaseOff = offCount > 0 ? offSum / static_cast<double>(offCount) : -1.0;
		long right = 0;
		for (const auto& [when, isRight] : barsRight)
			right += result.seconds >= 0.0 && when > lastOff && isRight ? 1 : 0;
		const double barShare = offCount > 0 ? static_cast<double>(right) / static_cast<double>(offCount) : -1.0;
		if (barShare >= 0.0)
			barShares.push_back(barShare);
		if (phaseOff >= 0.0)
			phaseOffsets.push_back(phaseOff);
		char at[16], any[16];
		std::snprintf(at, sizeof at, result.seconds >= 0.0 ? "%.1f" : "never", result.seconds);
		std::snprintf(any, sizeof any, result.anyLevel >= 0.0 ? "%.1f" : "never", result.anyLevel);
		std::printf("%-28s %8.1f %10s %10s %8.2f %10.2f %10.2f %10.2f\n", wav.stem().c_str(), trueBpm(truth, result.heard), at,
			any, result.level, result.finalBpm, phaseOff, barShare);
		std::fflush(stdout);
	}
	// A track that never settles counts as all its length, so the median stays honest.
	std::printf("%-28s %8s %10.1f %10.1f %8s %10s %10.2f %10.2f\n", "median", "", median(settled), median(anyLevel), "", "",
		median(phaseOffsets), median(barShares));
	if (heard > 0.0)
		std::printf("live tempo: %.2f ms to hear each second of sound, at most %.2f ms for a buffer of %zu samples\n",
			std::chrono::duration<double, std::milli>(feeding).count() / heard,
			std::chrono::duration<double, std::milli>(longest).count(), kPiece);
	return 0;
}

}  // namespace tools::bench
