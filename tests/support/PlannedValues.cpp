#include "PlannedValues.h"

#include "tools/audio/PresetMaps.h"
#include "tools/cli/ClipValues.h"
#include "tools/cli/Command.h"
#include "tools/session/PluginLocation.h"
#include "tools/session/PluginSession.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Relative names in a command line are the working folder's, as for the tool.
class InFolder {
public:
	explicit InFolder(const std::string& folder)
	{
		char here[4096];
		previous_ = getcwd(here, sizeof here) ? here : ".";
		EXPECT_EQ(chdir(folder.c_str()), 0) << folder;
	}
	~InFolder()
	{
		// Nothing to do if it fails: the folder came from getcwd a moment ago.
		if (chdir(previous_.c_str()) != 0)
			return;
	}

private:
	std::string previous_;
};

}  // namespace

Series plannedValues(const std::vector<std::string>& args, const std::string& folder)
{
	return plannedRender(args, folder).values;
}

PlannedRender plannedRender(const std::vector<std::string>& args, const std::string& folder)
{
	const InFolder inFolder(folder);
	std::string error;
	std::optional<tools::RenderOptions> options = tools::parseRenderOptions(args, &error);
	EXPECT_TRUE(options) << error;
	if (!options)
		return {};
	// As a render joins them before it reads the track.
	const std::optional<std::vector<tools::audio::ParamMapText>> maps =
		tools::audio::mapsWithPreset(options->preset, options->audio.maps, &error);
	EXPECT_TRUE(maps) << error;
	if (!maps)
		return {};
	options->audio.maps = *maps;
	const std::unique_ptr<tools::PluginSession> session = tools::PluginSession::open(options->frame.plugin, &error);
	EXPECT_TRUE(session) << error;
	if (!session)
		return {};
	std::optional<tools::audio::RenderAudio> track;
	long frames = options->frames;
	if (!options->audio.file.empty()) {
		track = tools::audio::RenderAudio::prepare(options->audio, options->frame.bpm, &error);
		EXPECT_TRUE(track) << error;
		if (!track)
			return {};
		// As a render of a sequence or a clip: the track's length unless --frames says otherwise.
		if (!options->framesGiven)
			frames = track->framesFor(options->frame.fps);
	}
	PlannedRender planned;
	try {
		std::vector<std::string> notes;
		const tools::ClipValues values =
			tools::ClipValues::plan(*options, frames, session->params(), track ? &*track : nullptr, &notes);
		std::vector<float> frame;
		for (long at = 0; at < frames; ++at) {
			values.at(at, &frame);
			for (const host::ParamDesc& desc : session->params())
				planned.values[desc.name].push_back(frame[desc.index]);
			// As the render's instance asks the track at the written frame's clip time.
			planned.beats.push_back(track ? track->beatAt(values.seconds(at)) : std::nullopt);
		}
	} catch (const tools::CommandFailure& failure) {
		ADD_FAILURE() << failure.message;
	}
	return planned;
}
