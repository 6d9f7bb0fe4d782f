// The maps and list in which the name resolver records what it resolved. The caller owns
// them; the resolver only inserts and appends.
#pragma once

#include <map>
#include <vector>

#include "values/cf_ref.h"
#include "values/cf_string.h"

namespace HmiGfx {

// A resolved (non-null) reference and the name it was given by or found under.
using NamesMap = std::map<CCfREF, CCfString>;
// A name that was asked for and did not resolve (its reference is null).
using UnresolvedNamesMap = std::map<CCfString, CCfREF>;
// References in the order the resolver found them; a null reference stands for "not found".
using RefList = std::vector<CCfREF>;

}  // namespace HmiGfx
