// LayerShellProtocol: the generated layer-shell client header, made includable from C++: it
// names a parameter `namespace`, a C++ keyword, so that one word is renamed while it is read.
#pragma once

#define namespace namespace_
#include "wlr-layer-shell-unstable-v1-client.h"
#undef namespace
