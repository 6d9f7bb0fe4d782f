// The base of every runtime value; its destructor anchors the class's type information
// in this library.
#include "host/hmi_variables.h"

Variable::~Variable() = default;
