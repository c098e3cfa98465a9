# `emberlich analyse` through the built tool: its table, its picture (tools/analyse) and its refusals.
emberlich_test(AnalyseCommandTest TOOL LIBS audio_fixture)
