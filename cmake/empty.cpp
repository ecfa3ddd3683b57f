// The host window library has no sources of its own: it is platform/host's
// objects, taken whole (cmake/DuopanelInstall.cmake).
