// A test library that needs another library of its own folder.
extern "C" int BaseMarker();
extern "C" int DependentCallsBase() { return BaseMarker() + 1; }
