// Preloaded into vorel-host for the leak check: libraries stay mapped until
// the process ends, so memory that a plug-in (or the system libraries it
// loaded) still holds at exit is seen as held, not as lost. Leaks proper,
// memory nothing points at any more, are found all the same.
extern "C" __attribute__((visibility("default"))) int dlclose(void*) { return 0; }
