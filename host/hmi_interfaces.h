// The runtime's interfaces: the object model, the collections it answers with, the
// connection, name and tag-value services, and the reply interfaces the module implements.
// Every operation that calls back does so later, on one of the runtime's own threads.
#pragma once

#include <cstdint>

#include "host/hmi_variables.h"
#include "host/host_api.h"

namespace Hmi {

// Slot order: AddRef, Release, QueryInterface, destructor. Ids compare with UuidVar's equality.
class IHmiUnknown {
 public:
  virtual std::uint32_t AddRef() = 0;
  virtual std::uint32_t Release() = 0;
  virtual std::uint32_t QueryInterface(const UuidVar& interfaceId, void** out) = 0;

 protected:
  virtual ~IHmiUnknown() = default;
};

// Iterator over a collection. The caller owns it and ends it with Destroy.
template <class TEntry>
class IHmiIterator {
 public:
  virtual void Destroy() = 0;
  virtual void Advance() = 0;
  virtual IHmiIterator* Clone() const = 0;
  virtual TEntry* Current() const = 0;  // borrowed from the collection; null at the end
  virtual bool IsEqual(const IHmiIterator& other) const = 0;

 protected:
  ~IHmiIterator() = default;
};

// A list the runtime hands to a reply. Entries are borrowed while the list is referenced.
template <class TEntry>
class IHmiCollection : public IHmiUnknown {
 public:
  virtual IHmiIterator<TEntry>* Begin() = 0;
  virtual IHmiIterator<TEntry>* End() = 0;
  virtual std::uint32_t Count() = 0;
};

// One connection of a read or status answer.
class IConnectionValue : public IHmiUnknown {
 public:
  virtual std::uint32_t GetResult(std::uint32_t* code) = 0;
  virtual std::uint32_t GetIdentifier(PerixIdentifierVar* identifier) = 0;
  // Four pointers owned by the entry, each may be null: number A, text B, number C, text D.
  virtual std::uint32_t GetFields(UIntegerVar** numberA, TextVar** textB, UIntegerVar** numberC, TextVar** textD) = 0;
  // *value: owned by the entry, or null when the element has no value.
  virtual std::uint32_t GetElementValue(std::uint32_t elementId, Variable** value) = 0;
};
using IConnectionValueList = IHmiCollection<IConnectionValue>;

// One per-connection outcome of a mode or write request.
class IConnectionError : public IHmiUnknown {
 public:
  virtual std::uint32_t GetResult(std::uint32_t* code) = 0;
  virtual std::uint32_t GetIdentifier(PerixIdentifierVar* identifier) = 0;
};
using IConnectionErrorList = IHmiCollection<IConnectionError>;

// One object found by a name-service query.
class INameObject : public IHmiUnknown {
 public:
  virtual std::uint32_t GetKind(std::uint32_t* kind) = 0;
  virtual std::uint32_t GetAttributeCount(std::uint32_t* count) = 0;
  virtual std::uint32_t GetIdentifier(PerixIdentifierVar* identifier, std::uint32_t* value) = 0;
  virtual std::uint32_t GetName(TextVar* name, TextVar* secondText, std::uint32_t languageId) = 0;
};
using INameObjectList = IHmiCollection<INameObject>;

// One value of a tag-value delivery.
class ITagValueEntry : public IHmiUnknown {
 public:
  virtual std::uint32_t GetResult(std::uint32_t* code) = 0;
  virtual std::uint32_t GetIdentifier(PerixIdentifierVar* identifier) = 0;
  // *value: owned by the entry, may stay null; the other two outputs are informational.
  virtual std::uint32_t GetValue(Variable** value, std::uint64_t* timeStamp, std::uint32_t* quality) = 0;
};
using ITagValueCollection = IHmiCollection<ITagValueEntry>;

// Reply interfaces the module implements. The last call of one request passes moreFollows 0.
class IHmiConnectionReadReply : public IHmiUnknown {
 public:
  virtual void OnRead(std::uint32_t result, std::uint32_t context, IConnectionValueList* values,
                      std::uint32_t moreFollows) = 0;
};

class IHmiConnectionCommandReply : public IHmiUnknown {
 public:
  virtual void OnDisable(std::uint32_t result, std::uint32_t context, IConnectionErrorList* errors,
                         std::uint32_t moreFollows) = 0;
  virtual void OnEnable(std::uint32_t result, std::uint32_t context, IConnectionErrorList* errors,
                        std::uint32_t moreFollows) = 0;
};

class IHmiConnectionWriteReply : public IHmiUnknown {
 public:
  virtual void OnWrite(std::uint32_t result, std::uint32_t context, IConnectionErrorList* errors,
                       std::uint32_t moreFollows) = 0;
};

class INameReadReply : public IHmiUnknown {
 public:
  // names[i] (TextVar) belongs to identifiers[i] (PerixIdentifierVar); either may be null.
  virtual void OnNameIds(std::uint32_t result, std::uint32_t context, const DynVar* names,
                         const DynVar* identifiers, const Variable* extra, std::uint32_t moreFollows) = 0;
  virtual void OnRead(std::uint32_t result, std::uint32_t context, INameObjectList* objects,
                      std::uint32_t moreFollows) = 0;
  virtual void OnProgress(std::uint32_t done, std::uint32_t total, std::uint32_t context) = 0;
};

// The runtime's subscription object, delivered by OnSubscribed.
class ITagSubscription : public IHmiUnknown {
 public:
  virtual std::uint32_t AddItems(const DynVar& identifiers) = 0;
  virtual std::uint32_t RemoveItems(const DynVar& identifiers) = 0;
  virtual std::uint32_t End() = 0;
};

class ITagValueNotification : public IHmiUnknown {
 public:
  // Slot 4 without a context, slot 5 with one; Microsoft's compiler lists overloads the last
  // declared first, so there they are declared the other way round.
#if defined(_MSC_VER)
  virtual void OnValues(std::uint32_t result, std::uint32_t value, ITagValueCollection* values,
                        const Variable* context) = 0;
  virtual void OnValues(std::uint32_t result, std::uint32_t value, ITagValueCollection* values) = 0;
#else
  virtual void OnValues(std::uint32_t result, std::uint32_t value, ITagValueCollection* values) = 0;
  virtual void OnValues(std::uint32_t result, std::uint32_t value, ITagValueCollection* values,
                        const Variable* context) = 0;
#endif
  virtual void OnQuality(std::uint32_t quality) = 0;
  virtual void OnState(std::uint32_t state) = 0;
  virtual void OnSubscribed(std::uint32_t result, ITagSubscription* subscription) = 0;
};

// The runtime's services. A failure result means the reply will never be called.
class IHmiConnection : public IHmiUnknown {
 public:
  virtual std::uint32_t ReadStatus(const DynVar& identifiers, IHmiConnectionReadReply* reply) = 0;
  virtual std::uint32_t ReadDetails(const DynVar& identifiers, IHmiConnectionReadReply* reply) = 0;
  virtual std::uint32_t WriteAddress(const PerixIdentifierVar& identifier, const TextVar& address,
                                     IHmiConnectionWriteReply* reply) = 0;
  virtual std::uint32_t Disable(const DynVar& identifiers, IHmiConnectionCommandReply* reply) = 0;
  virtual std::uint32_t Enable(const DynVar& identifiers, IHmiConnectionCommandReply* reply) = 0;
  virtual std::uint32_t WriteParameters(const PerixIdentifierVar& identifier, const MappingVar& parameters,
                                        IHmiConnectionWriteReply* reply) = 0;
};

class IName : public IHmiUnknown {
 public:
  virtual std::uint32_t LookupNamesById(const DynVar& identifiers, INameReadReply* reply) = 0;  // not used here
  virtual std::uint32_t LookupIdsByName(const DynVar& names, const DynVar& kinds, INameReadReply* reply) = 0;
  virtual std::uint32_t ReadAttributes(const DynVar& identifiers, const DynVar& attributes,
                                       INameReadReply* reply) = 0;  // not used here
  virtual std::uint32_t ReadObjects(const DynVar& systems, const DynVar& namePatterns, const DynVar& kinds,
                                    const DynVar& identifiers, const TextVar& text, std::uint32_t languageId,
                                    std::uint32_t depth, std::int16_t flags, const DynVar& attributeNames,
                                    INameReadReply* reply) = 0;
};

// Only SubscribeTags is used here; the operations before it keep their places.
class ITagValue : public IHmiUnknown {
 public:
  virtual std::uint32_t ReadTags(const DynVar& identifiers, ITagValueNotification* sink) = 0;
  virtual std::uint32_t WriteTags(const DynVar& identifiers, const DynVar& values) = 0;
  virtual std::uint32_t ReadTagNames(const DynVar& identifiers, INameReadReply* reply) = 0;
  virtual std::uint32_t BrowseTags(const TextVar& pattern, INameReadReply* reply) = 0;
  virtual std::uint32_t GetTagCount(std::uint32_t* count) = 0;
  virtual std::uint32_t Flush() = 0;
  // The runtime keeps its own reference on the sink while it may call it.
  virtual std::uint32_t SubscribeTags(const DynVar& identifiers, ITagValueNotification* sink) = 0;
};

HOST_API extern const UuidVar IID_IHmiUnknown;
HOST_API extern const UuidVar IID_IHmiConnection;
HOST_API extern const UuidVar IID_IName;
HOST_API extern const UuidVar IID_ITagValue;
HOST_API extern const UuidVar IID_IHmiConnectionReadReply;
HOST_API extern const UuidVar IID_IHmiConnectionCommandReply;
HOST_API extern const UuidVar IID_IHmiConnectionWriteReply;
HOST_API extern const UuidVar IID_INameReadReply;
HOST_API extern const UuidVar IID_ITagValueNotification;
HOST_API extern const UuidVar IID_ITagSubscription;

}  // namespace Hmi
