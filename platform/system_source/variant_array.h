// The plug-in's own read-only array of variants (ICfArrayVariant), in which it hands back the
// results of ResolveNames and ResolveIds. It owns its variants; read from any thread.
#pragma once

#include <cstdint>
#include <vector>

#include "host/cf_unknown.h"
#include "platform/system_source/plugin_object.h"

namespace system_source_standin::detail {

class VariantArray final : public PluginObject<ICfArrayVariant> {
 public:
  // Takes ownership of the variants' contents.
  explicit VariantArray(std::vector<CFVARIANT> values) : values_(std::move(values)) {}

  CFRESULT GetCount(std::uint32_t* count) override;
  CFRESULT GetAt(std::uint32_t index, CFVARIANT* value) override;
  CFRESULT GetAtPtr(std::uint32_t index, const CFVARIANT** value) override;

 protected:
  const CFUUID& OwnId() const override { return IID_ICfArrayVariant; }

 private:
  ~VariantArray() override;
  std::vector<CFVARIANT> values_;
};

}  // namespace system_source_standin::detail
