// The dependency of the dependent test library; found only through the dependent's $ORIGIN run path.
extern "C" int BaseMarker() { return 17; }
