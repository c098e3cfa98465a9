# A track's analysis on generated tracks: decoding, loudness, onsets, beats and bars, cues.
emberlich_test(AudioAnalysisTest LIBS emberlich_tool render_tool_run audio_fixture)
emberlich_test(BeatGridTest LIBS emberlich_tool)
emberlich_test(TrackCuesTest LIBS emberlich_tool)
emberlich_test(LiveAudioTest LIBS emberlich_tool audio_fixture)
emberlich_test(HostileSoundTest LIBS emberlich_tool render_tool_run audio_fixture)
emberlich_test(TrackReadingTest LIBS emberlich_tool render_tool_run audio_fixture)
