# The view's sound out through SDL's disk driver, which plays in real time into a file.
emberlich_test(TrackPlayerTest LIBS emberlich_view audio_fixture render_tool_run)
