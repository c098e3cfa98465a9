# The view's sound out through SDL's disk driver, which plays in real time into a file.
emberlich_test(TrackPlayerTest LIBS emberlich_view audio_fixture render_tool_run)
# What OSC asks of the view, in-process: requests, preset names, one frame's share, taps, complaints.
emberlich_test(OscRequestsTest LIBS emberlich_view plugin_params)
# The view's OSC datagrams taken apart without the socket: messages, bundles and junk.
emberlich_test(OscDatagramTest LIBS emberlich_view)
