# The dispatch's failure paths, in-process with a small plugin of the kit.
emberlich_test(DispatchKitTest GL)
