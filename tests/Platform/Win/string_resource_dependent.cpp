// A library without string resources of its own that depends on one that carries some.
extern "C" int StringResourceModuleMarker();

extern "C" int StringResourceDependentMarker() {
    return StringResourceModuleMarker();
}
