// The name resolver: client items into framework references, system designations into
// host system ids.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "host/cf_types.h"
#include "host/hmi_variables.h"
#include "host/system_source.h"
#include "resolution/name_maps.h"
#include "module/thread_annotations.h"
#include "values/cf_ptr.h"
#include "values/cf_ref.h"
#include "values/cf_string.h"
#include "values/cf_variant.h"

namespace HmiGfx {

class CNameIdReply;

// Resolves SREF items into references and records each reference <-> name pair in the
// caller's maps. Single names and references go to the "SystemSource" plug-in, obtained on
// first use and then held for the resolver's life; the names of an array go to the
// runtime's name service in one request, and that lookup blocks the calling thread until
// the answer has arrived. Its owner (broker, command, subscription handle) may call it from
// several threads; only the acquisition of the plug-in is locked.
class CVantHelper {
 public:
  CVantHelper() = default;
  ~CVantHelper();
  CVantHelper(const CVantHelper&) = delete;
  CVantHelper& operator=(const CVantHelper&) = delete;

  // True when the plug-in is held afterwards. A failed attempt is not remembered.
  bool ValidateSystemSource();
  // Holds the plug-in that source holds (obtaining it there first when needed), so that the
  // resolvers of many requests share one plug-in instead of asking for it each time. Nothing
  // when source cannot obtain it or this one holds one already.
  void UseSystemSourceOf(CVantHelper& source);
  // A null reference when the name is not known or the plug-in is missing.
  CCfREF GetIdFromName(std::uint32_t kind, CCfString name);
  // An empty string when the reference is not known or the plug-in is missing.
  CCfString GetNameFromId(std::uint32_t kind, const CCfREF& ref);

  // items: type 52 (one SREF) or an array whose elements are SREFs, one-dimensional and held
  // directly (IsSrefItems); anything else gives CF_R_INVALID_ARGUMENTS, nothing read. With systemNames, a name without "::" gets "::" appended
  // before it is looked up and recorded. refs receives the items that carry a reference
  // first, in item order, then the name-service answers, ascending by name, then a null
  // reference for each name that the answer did not give (recorded as unresolved).
  CFRESULT GetRefsFromSRefArray(std::uint32_t kind, const CFVARIANT* items, RefList& refs,
                                UnresolvedNamesMap& unresolved, NamesMap& names, bool systemNames);
  // The same for items that are the caller's own copy, which it does not read again: each
  // reference and name is moved out of its SREF instead of copied (the SREF is left without
  // them). The caller has checked them with IsSrefItems (which refuses items held by reference).
  CFRESULT TakeRefsFromSRefArray(std::uint32_t kind, const CFVARIANT& ownItems, RefList& refs,
                                 UnresolvedNamesMap& unresolved, NamesMap& names, bool systemNames);

  // Appends one UIntegerVar (the reference's first part) per system designation that names
  // a system. One that names none (a name not known, a null reference, a system id 0) adds
  // no id but is counted in unknown; a name of it goes into unresolved.
  CFRESULT GfxSystemIds2HmiSystemIdArray(const CFVARIANT& systems, DynVar& hostList, UnresolvedNamesMap& unresolved,
                                         std::uint32_t& unknown);

 private:
  using ResolveOperation = CFRESULT (ISystemSource::*)(std::uint32_t, ICfArrayVariant*, ICfArrayVariant**);

  // Element 0 of the plug-in's answer for one input value, converted to targetType, or
  // an empty variant.
  CCfVariant ResolveOne(ResolveOperation operation, std::uint32_t kind, CCfVariant& input, CFVARTYPE targetType);
  // GetNameFromId for a reference the caller holds: the lookup borrows it (ref is the same
  // reference again afterwards).
  CCfString NameOf(std::uint32_t kind, CCfREF& ref);
  bool AcquireSystemSource() VCS_REQUIRES(lock_);

  // Whether an item's reference is copied or moved out of the item.
  enum class ItemRefs { kCopy, kTake };
  static CCfREF ItemRef(SREF item, ItemRefs use);
  static CCfString ItemName(SREF item, ItemRefs use);

  CFRESULT AddItems(std::uint32_t kind, const CFVARIANT* items, RefList& refs, UnresolvedNamesMap& unresolved,
                    NamesMap& names, bool systemNames, ItemRefs use);
  // items: checked with IsSrefItems.
  CFRESULT AddCheckedItems(std::uint32_t kind, const CFVARIANT& items, RefList& refs, UnresolvedNamesMap& unresolved,
                           NamesMap& names, bool systemNames, ItemRefs use);
  CFRESULT AddSingleItem(std::uint32_t kind, SREF item, RefList& refs, UnresolvedNamesMap& unresolved,
                         NamesMap& names, bool systemNames, ItemRefs use);
  CFRESULT AddArrayItems(std::uint32_t kind, CFSAFEARRAY* items, RefList& refs, UnresolvedNamesMap& unresolved,
                         NamesMap& names, bool systemNames, ItemRefs use);
  void AddReferenceItem(std::uint32_t kind, CCfREF ref, RefList& refs, UnresolvedNamesMap& unresolved,
                        NamesMap& names);
  void NameReferences(std::uint32_t kind, RefList& refs, std::size_t first, UnresolvedNamesMap& unresolved,
                      NamesMap& names);
  void LookUpPendingNames(const std::vector<CCfString>& pending, RefList& refs, UnresolvedNamesMap& unresolved,
                          NamesMap& names);
  CCfPtr<CNameIdReply> AskNameService(const std::vector<TextVar>& names);

  static void AddToMaps(const CCfREF& ref, const CCfString& name, UnresolvedNamesMap& unresolved, NamesMap& names);

  CRecursiveMutex lock_;                // taken for the acquisition of systemSource_
  CCfPtr<ISystemSource> systemSource_;  // written once under lock_, never changed after
  std::atomic<bool> sourceHeld_{false};  // set (release) after systemSource_ is written
};

}  // namespace HmiGfx
