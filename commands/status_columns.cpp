/*
 * Fills one row's status cell; Detach hands the converted value over to the column, so destroying
 * the temporary does not clear it.
 */
#include "commands/status_columns.h"

#include "commands/variable_conversion.h"

namespace HmiGfx {

void StatusColumns::WriteDetails(Hmi::IConnectionValue& entry, const ColumnData<kCount>& data,
                                 std::uint32_t row) const {
  Variable* value = nullptr;
  entry.GetElementValue(kStatusElement, &value);
  if (value == nullptr) return;
  Cell<CFVARIANT>(data[kStatusColumn], row) = ToVariant(value).Detach();
}

}  // namespace HmiGfx
