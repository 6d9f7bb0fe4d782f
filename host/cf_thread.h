// The framework core's thread object and the command interface it executes.
#pragma once

#include "host/cf_unknown.h"

namespace HmiShd {

// Something the thread object can execute.
struct ICommand : ICfUnknown {
  virtual void Execute() = 0;

 protected:
  ~ICommand() = default;
};

// {35164298-9D85-452D-8E4E-9D704B4933A9}
inline constexpr CFUUID IID_ICommand = {0x35164298, 0x9D85, 0x452D, {0x8E, 0x4E, 0x9D, 0x70, 0x4B, 0x49, 0x33, 0xA9}};

}  // namespace HmiShd

// One worker thread with a queue. Post returns at once from any thread; the worker takes
// its own reference on the command, executes it once and releases it. Commands run one at
// a time in posting order. Stop(true) returns once the thread has ended; every command
// still queued then is released exactly once without being executed.
struct ICfThreadObject : ICfUnknown {
  virtual CFRESULT Post(HmiShd::ICommand* command, bool flag, bool* accepted) = 0;
  virtual CFRESULT Start(CFSTR name) = 0;
  virtual CFRESULT Stop(bool wait) = 0;

 protected:
  ~ICfThreadObject() = default;
};

// {23B9C895-CB56-4F9D-9BE0-17B046E244B2}
inline constexpr CFUUID CLSID_CfThreadObject = {0x23B9C895, 0xCB56, 0x4F9D, {0x9B, 0xE0, 0x17, 0xB0, 0x46, 0xE2, 0x44, 0xB2}};
// {FE8330AA-6698-4C7C-9F3F-7207E06765C1}
inline constexpr CFUUID IID_ICfThreadObject = {0xFE8330AA, 0x6698, 0x4C7C, {0x9F, 0x3F, 0x72, 0x07, 0xE0, 0x67, 0x65, 0xC1}};
