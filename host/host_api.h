// Visibility of the symbols the host libraries export. The module is built with hidden
// visibility; what it imports from the host must stay visible so that vtables, type
// information and functions resolve against the host's shared libraries.
#pragma once

// The stand-ins of the host libraries define it empty when they build themselves.
#if !defined(HOST_API)
#if defined(_WIN32)
#define HOST_API __declspec(dllimport)
#else
#define HOST_API __attribute__((visibility("default")))
#endif
#endif
