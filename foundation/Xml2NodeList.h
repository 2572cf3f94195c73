#pragma once

#include "Xml2Node.h"

#include <vector>

// The nodes of a selection, in document order.
using Xml2NodeList = std::vector<Xml2Node>;
