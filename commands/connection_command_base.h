// CConnectionCommandBase: what every connection command shares. The broker creates a command
// with new (count 0) and hands it over; from then on only the thread that executes it (the
// worker, or the caller's thread for a subscription) touches its maps and resolver.
#pragma once

#include <cstdint>
#include <optional>

#include "host/cf_thread.h"
#include "host/hmi_variables.h"
#include "resolution/name_maps.h"
#include "resolution/vant_helper.h"
#include "threading/thread_command.h"

namespace HmiGfx {

template <class TTraits>
class CCallbackChannel;
class CCfVariant;

class CConnectionCommandBase : public HmiShd::CThreadCommand {
 public:
  // The broker moves the maps of its own resolution in before it posts the command.
  void TakeMaps(UnresolvedNamesMap&& unresolved, NamesMap&& names);

  // Executes the lambda command at once on the calling thread (it is not posted). A null
  // command (its allocation failed) is reported as a precondition and nothing is called.
  static void InvokeCallback(HmiShd::ICommand* pThrdCommand);

  // Appends a host identifier per non-null reference, in order, each with elementId when
  // one is given; the references are taken over and destroyed at the end.
  static void AppendHostIds(DynVar& hostList, RefList refs, std::optional<std::uint32_t> elementId = std::nullopt);

  // The command's resolver uses the system-source plug-in that resolver holds (its creator's),
  // instead of obtaining one of its own.
  void ShareSystemSource(CVantHelper& resolver) { resolver_.UseSystemSourceOf(resolver); }

 protected:
  CConnectionCommandBase() = default;
  // The resolver goes first, then the names map, then the unresolved-names map.
  ~CConnectionCommandBase() override = default;

  UnresolvedNamesMap& UnresolvedNames() { return unresolvedNames_; }
  NamesMap& Names() { return names_; }
  CVantHelper& Resolver() { return resolver_; }

  // Resolves the client's items as connections with the command's resolver, into its maps.
  // False, with nothing resolved, when they are not an SREF or an array of SREF.
  bool ResolveItemRefs(const CCfVariant& items, RefList& refs);
  // The same for the command's own copy of the items, which it does not read again: the
  // references are moved out of it instead of copied.
  bool TakeItemRefs(const CCfVariant& ownItems, RefList& refs);

  // The first steps of a command on its own copy of the client's items (whose references it
  // takes, TakeItemRefs): items that are no SREF, and items of
  // which no reference came back, end the request after one CF_R_INVALID_ARGUMENTS to the
  // client (the latter traced as invalid arguments from function). Otherwise true, with a
  // host identifier per resolved item appended to hostIds (none when nothing resolved).
  // Defined in commands/item_resolution.h.
  template <class TTraits>
  bool ResolveHostIds(const CCfVariant& items, const CCallbackChannel<TTraits>& channel, const char* function,
                      DynVar& hostIds);

 private:
  UnresolvedNamesMap unresolvedNames_;
  NamesMap names_;
  CVantHelper resolver_;
};

}  // namespace HmiGfx
